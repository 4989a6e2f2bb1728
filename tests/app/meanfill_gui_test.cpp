// Every window that fills missing cells with their column's mean says so:
// how many cells of which columns, where its results are first read (a note
// under its tables, a paragraph of its report, or a message where the
// filled values are written back into the sheet). One table of the windows,
// each run from the menu on a sheet with three empty cells.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/form.h"
#include "platform/reporttext.h"
#include "support/analysiswindowfixture.h"
#include "support/mainformfixture.h"

namespace {

enum class Tsaid { note, report, message };

struct Tfillcase {
    const char *menuitem;
    const char *window;               // its object name; "" for a command without one
    int c0, c1;                       // the selected columns (4 a group column, 5.. c1..c6)
    std::vector<const char *> inputs; // answers to the window's questions
    Tsaid said;
};

// c1..c6 in columns 5..10 of eight rows of counts, c2 empty in row 2 and c3
// in rows 5 and 7; a group column (4) of two groups of four.
const std::vector<std::vector<const char *>> kCells = {
    {"12", "3", "7", "1", "9", "4"},  {"8", "?", "5", "2", "7", "6"},  {"15", "6", "9", "3", "4", "2"},
    {"4", "9", "2", "8", "6", "7"},   {"7", "2", "?", "5", "8", "3"},  {"10", "7", "6", "6", "3", "9"},
    {"6", "5", "?", "9", "5", "5"},   {"9", "8", "3", "4", "2", "8"},
};
const char *const kWant = "3 cells (c2 1, c3 2) filled with the mean of its column";

const Tfillcase kCases[] = {
    {"MenuItemCA", "correspondForm", 5, 10, {}, Tsaid::note},
    {"MenuItemDetrend", "detrendForm", 5, 10, {}, Tsaid::note},
    {"MenuItemCCA", "ccaForm", 5, 10, {"2"}, Tsaid::note},
    {"MenuItemRDA", "rdaForm", 5, 10, {"2"}, Tsaid::report},
    {"MenuItemPLS", "plsForm", 5, 10, {"2"}, Tsaid::note},
    {"MenuItemDiscrim", "discrimForm", 4, 7, {}, Tsaid::note},
    {"MenuItemKmeans", "kmeansForm", 5, 10, {"2"}, Tsaid::note},
    {"MenuItemMultiple", "linmultipleForm", 5, 8, {}, Tsaid::report},
    {"MenuItemMultivarReg", "linmultivarForm", 5, 8, {}, Tsaid::report},
    {"MenuItemMultimulti", "linmultimultiForm", 5, 8, {"2"}, Tsaid::note},
    {"MenuItemDivprofiles", "divfamilyForm", 5, 10, {}, Tsaid::note},
    {"MenuItemLm2dLinreg", "landlinregForm", 5, 9, {}, Tsaid::report},
    {"MenuItemLMtrans", "", 5, 10, {}, Tsaid::message},
    {"MenuItemRemSizeDist", "", 5, 10, {}, Tsaid::message},
    {"MenuItemBookstein", "", 5, 10, {}, Tsaid::message},
};

class MeanFillTest : public MainFormFixture, public ::testing::WithParamInterface<Tfillcase> {
  protected:
    void TearDown() override {
        deletewindows([this](QWidget *w) { return w != form.get() && dynamic_cast<Tform *>(w) != nullptr; });
        MainFormFixture::TearDown();
    }
    void fill() {
        Ttestdraft sdraft(*form);
        Tsheet &s = *sdraft;
        s.setcell(4, typerow, "Group");
        s.setcell(4, colnamerow, "Site");
        for (int j = 0; j < 6; ++j)
            s.setcell(5 + j, colnamerow, "c" + std::to_string(j + 1));
        for (std::size_t i = 0; i < kCells.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            s.setcell(4, row, i < 4 ? "a" : "b");
            for (std::size_t j = 0; j < kCells[i].size(); ++j)
                s.setcell(5 + static_cast<int>(j), row, kCells[i][j]);
        }
    }
    QWidget *window(const char *name) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
};

TEST_P(MeanFillTest, SaysWhichCellsItFilled) {
    const Tfillcase &c = GetParam();
    fill();
    selectcells(c.c0, firstdatarow, c.c1, firstdatarow + static_cast<int>(kCells.size()) - 1);
    Tdialogrecorder rec;
    for (const char *answer : c.inputs)
        rec.queueinput(std::string(answer));
    auto *action = form->findChild<QAction *>(QString::fromLatin1(c.menuitem));
    ASSERT_NE(action, nullptr) << c.menuitem;
    action->trigger();
    QApplication::processEvents();
    if (c.said == Tsaid::message) {
        // Remove size and the landmark transform say it before they write;
        // Bookstein after it.
        std::vector<std::string> messages;
        for (const auto &d : rec.shown())
            if (d.kind == Trecordingdialogs::Kind::message)
                messages.push_back(d.text);
        EXPECT_EQ(messages, std::vector<std::string>{"Missing values: " + std::string(kWant) +
                                                     "; they are written back with the others"})
            << rec.lasttext();
        return;
    }
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    QWidget *w = window(c.window);
    ASSERT_NE(w, nullptr) << c.window;
    // A window whose computation runs as a task shows it at the hand-back.
    if (const auto *a = qobject_cast<const Tanalysisframe *>(w)) {
        ASSERT_TRUE(waitidle(*a));
    }
    if (c.said == Tsaid::note) {
        auto *note = w->findChild<QLabel *>(QStringLiteral("missingNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->isHidden());
        EXPECT_EQ(note->text().toStdString(), "Missing values: " + std::string(kWant));
    } else {
        bool found = false;
        for (Treporttext *r : w->findChildren<Treporttext *>())
            found = found || r->text().find("<b>Missing values:</b> " + std::string(kWant)) != std::string::npos;
        EXPECT_TRUE(found) << c.menuitem;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MeanFillTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Tfillcase> &i) { return std::string(i.param.menuitem); });

// The partial correlations fill missing cells with column means, the other
// statistics leave out the pairs with a missing value: the note comes and
// goes with the statistic.
TEST_F(MeanFillTest, PartialCorrelationsSayItTheOthersDoNot) {
    fill();
    selectcells(5, firstdatarow, 8, firstdatarow + static_cast<int>(kCells.size()) - 1);
    Tdialogrecorder rec;
    form->findChild<QAction *>(QStringLiteral("MenuItemCorr"))->trigger();
    QApplication::processEvents();
    auto *w = qobject_cast<Tanalysisframe *>(window("correlationForm"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    auto *note = w->findChild<QLabel *>(QStringLiteral("missingNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isHidden());
    w->findChild<QRadioButton *>(QStringLiteral("partialRadio"))->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text().toStdString(), "Missing values: " + std::string(kWant));
    w->findChild<QRadioButton *>(QStringLiteral("kendallRadio"))->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(note->isHidden());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// Nothing missing, nothing said.
TEST_F(MeanFillTest, NothingMissingNothingSaid) {
    fill();
    draftof(*form)->setcell(6, firstdatarow + 1, "4");
    draftof(*form)->setcell(7, firstdatarow + 4, "4");
    draftof(*form)->setcell(7, firstdatarow + 6, "4");
    selectcells(5, firstdatarow, 10, firstdatarow + static_cast<int>(kCells.size()) - 1);
    Tdialogrecorder rec;
    form->findChild<QAction *>(QStringLiteral("MenuItemCA"))->trigger();
    QApplication::processEvents();
    QWidget *w = window("correspondForm");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->findChild<QLabel *>(QStringLiteral("missingNote"))->isHidden());
    form->findChild<QAction *>(QStringLiteral("MenuItemBookstein"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
