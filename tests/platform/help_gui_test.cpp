// The help window over a manual folder of the test's own: a page that exists,
// one that does not, and the whole manual as a PDF document for the desktop's
// viewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTextBrowser>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/windowhelpers.h"
#include "support/manualfolder.h"

namespace {

struct Thelpcase {
    const char *name;
    const char *page;        // what the caller asks for
    bool present;            // the file is in the manual folder
    bool viewerworks;        // the desktop's viewer starts
    bool toviewer;           // the page goes to the viewer
    bool shown;              // the help window stays on screen
    const char *showntext;   // a text the window shows, "" when not shown
};

const Thelpcase helpcases[] = {
    {"page", "radar.html", true, true, false, true, "page radar.html"},
    {"missingpage", "radar.html", false, true, false, true, "The manual page radar.html is not available."},
    {"manualpdf", "../downloads/zorv4manual.pdf", true, true, true, false, ""},
    {"missingpdf", "../downloads/zorv4manual.pdf", false, true, false, true,
     "The manual page ../downloads/zorv4manual.pdf is not available."},
    {"noviewer", "../downloads/zorv4manual.pdf", true, false, true, true, "No viewer could be started for"},
};

class HelpWindowTest : public ::testing::TestWithParam<Thelpcase> {};

TEST_P(HelpWindowTest, ShowsThePageOrSaysWhyNot) {
    const Thelpcase &c = GetParam();
    Tdialogrecorder rec;
    Tmanualfolder manual;
    const std::string expected = c.present ? manual.addpage(c.page) : "";
    Tviewerrecorder viewer(c.viewerworks);
    QWidget owner;
    QPointer<ThelpForm> help = showhelppage(owner, c.page);
    ASSERT_FALSE(help.isNull());
    EXPECT_EQ(help->parentWidget(), &owner);
    EXPECT_EQ(help->isVisible(), c.shown);
    if (c.toviewer) {
        ASSERT_EQ(viewer.opened.size(), 1u);
        EXPECT_EQ(viewer.opened[0], expected) << "the name resolved against the manual's folder";
        EXPECT_EQ(viewer.opened[0].find(".."), std::string::npos);
    } else {
        EXPECT_TRUE(viewer.opened.empty());
    }
    if (c.shown) {
        EXPECT_EQ(help->windowTitle(), "Help");
        EXPECT_TRUE(help->WebBrowser1->toPlainText().contains(QString::fromUtf8(c.showntext)))
            << help->WebBrowser1->toPlainText().toStdString();
        if (c.present && !c.toviewer) {
            EXPECT_EQ(help->WebBrowser1->source().toLocalFile().toStdString(), expected);
        }
    } else {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(help.isNull()) << "a window that showed nothing is freed";
    }
    EXPECT_TRUE(rec.shown().empty()) << "no message box: the window itself says it";
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpWindowTest, ::testing::ValuesIn(helpcases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HelpWindow, TheManualFolderDefaultsToOneBesideTheProgram) {
    setmanualfolder("");
    EXPECT_EQ(manualfolder(), (QCoreApplication::applicationDirPath() + "/manual").toStdString());
    Tmanualfolder manual;
    EXPECT_EQ(manualfolder(), manual.folder());
    EXPECT_EQ(ThelpForm::pagepath("../downloads/zorv4manual.pdf"),
              (QFileInfo(QString::fromStdString(manual.folder())).path() + "/downloads/zorv4manual.pdf").toStdString());
}

TEST(HelpWindow, IsCaptionedHelpAndEightHundredByFiveHundred) {
    // Before it is shown: a screen smaller than that shrinks it to fit.
    QWidget owner;
    ThelpForm help(&owner);
    EXPECT_EQ(help.windowTitle(), "Help");
    EXPECT_EQ(help.size(), QSize(800, 500));
    EXPECT_TRUE(help.isWindow());
}

TEST(HelpWindow, ClosingFreesItAndItsOwnerTakesItAlong) {
    Tmanualfolder manual({"a.html"});
    QPointer<ThelpForm> closed, kept;
    {
        QWidget owner;
        closed = showhelppage(owner, "a.html");
        kept = showhelppage(owner, "a.html");
        ASSERT_NE(closed.data(), kept.data()) << "a new window per call";
        closed->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(closed.isNull());
        EXPECT_FALSE(kept.isNull());
    }
    EXPECT_TRUE(kept.isNull());
}

} // namespace
