// The Help menu: "Open Help" hands the whole manual to the desktop's PDF
// viewer, "About Zorv" shows the about box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextBrowser>

#include "app/aboutUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "support/mainformfixture.h"
#include "support/manualfolder.h"

namespace {

// Drives the Help menu of a live main form by firing its actions, then looks at what appeared: a
// path handed to the viewer recorder, or a window parented to the form. The recorders are set up
// before the action fires, so they are in place for whatever it opens. Windows that close
// themselves are checked only after the pending deferred deletes have been delivered.
class HelpMenuTest : public MainFormFixture {
  protected:
    // A failed ASSERT returns from this helper only, so the calling test still runs its own checks
    // afterwards.
    void trigger(const char *name) {
        QAction *a = form->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // Direct children only: a window counts when the form itself is its parent, not when it is
    // nested deeper.
    template <class T> QList<T *> windows() { return form->findChildren<T *>(Qt::FindDirectChildrenOnly); }
};

TEST_F(HelpMenuTest, OpenHelpHandsTheManualToThePdfViewer) {
    Tdialogrecorder rec;
    Tmanualfolder manual;
    const std::string pdf = manual.addpage("../downloads/zorv4manual.pdf");
    Tviewerrecorder viewer;
    trigger("MenuItemHelp2");
    ASSERT_EQ(viewer.opened.size(), 1u);
    EXPECT_EQ(viewer.opened[0], pdf);
    // deleteLater only posts an event, so it is delivered here by hand; otherwise a window already
    // due for deletion would still be counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows<ThelpForm>().isEmpty()) << "no empty help window is left behind";
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(HelpMenuTest, OpenHelpWithoutTheManualSaysSoInAHelpWindow) {
    Tdialogrecorder rec;
    // Unlike the test above, no page is added, so the action has to fall back to the help window.
    Tmanualfolder manual;
    Tviewerrecorder viewer;
    trigger("MenuItemHelp2");
    EXPECT_TRUE(viewer.opened.empty());
    const auto helps = windows<ThelpForm>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_TRUE(helps[0]->isVisible());
    EXPECT_TRUE(helps[0]->WebBrowser1->toPlainText().contains("../downloads/zorv4manual.pdf"));
}

TEST_F(HelpMenuTest, AboutShowsTheBoxWhichFreesItselfWhenClosed) {
    Tdialogrecorder rec;
    trigger("MenuItemAbout1");
    auto boxes = windows<TaboutForm>();
    ASSERT_EQ(boxes.size(), 1);
    // QPointer turns null when the box is destroyed, which the check after closing relies on.
    QPointer<TaboutForm> about = boxes[0];
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->size(), QSize(433, 265));
    EXPECT_TRUE(about->HTMLText->toPlainText().contains("Zorv"));
    EXPECT_EQ(about->Circle1->size(), QSize(97, 97));
    // The icon fades in over ten seconds from nothing.
    EXPECT_EQ(about->FloatAnimation1->state(), QAbstractAnimation::Running);
    EXPECT_EQ(about->FloatAnimation1->duration(), 10000);
    EXPECT_EQ(about->FloatAnimation1->startValue().toDouble(), 0.0);
    EXPECT_EQ(about->FloatAnimation1->endValue().toDouble(), 1.0);
    EXPECT_LT(about->Circle1opacity->opacity(), 0.5);
    // Jumps to the end of the animation instead of waiting ten seconds.
    about->FloatAnimation1->setCurrentTime(10000);
    EXPECT_EQ(about->Circle1opacity->opacity(), 1.0);

    EXPECT_EQ(about->closeButton->text(), "Close");
    about->closeButton->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
    trigger("MenuItemAbout1");
    boxes = windows<TaboutForm>();
    ASSERT_EQ(boxes.size(), 1) << "the next About makes a new box";
    EXPECT_TRUE(boxes[0]->isVisible());
    EXPECT_TRUE(rec.shown().empty());
}

} // namespace
