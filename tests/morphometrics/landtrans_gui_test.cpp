// The landmark transform window as the user reaches it from Transform >
// Landmarks > "Transform (2D)": its buttons and angle box, the write-back
// with its digits, separator and undo step, and the selections and sheets it
// refuses.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

#include "morphometrics/landtransUnit.h"
#include "platform/dialogs.h"
#include "support/mainformfixture.h"
#include "support/separator.h"

namespace {

using Strings = std::vector<std::string>;

TlandtransForm *openlandtrans() {
    TlandtransForm *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<TlandtransForm *>(w))
            found = f;
    return found;
}

// Types text at the end of what the edit holds, key by key.
void typeinto(QLineEdit *e, const std::string &text) {
    e->setFocus();
    e->end(false);
    for (char ch : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(e, &key);
    }
}

class LandtransWindow : public MainFormFixture {
  protected:
    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<TlandtransForm *>(w) != nullptr; });
        MainFormFixture::TearDown();
    }

    // Rows of cells from the first data row and column, the columns named
    // A, B, ..., the rectangle selected; kept as the undo state the sheet
    // starts from, and counted as saved.
    void lay(const std::vector<Strings> &rows) {
        {
            Ttestdraft d(*form);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const int row = firstdatarow + static_cast<int>(r);
                d->setcell(namecol, row, "S" + std::to_string(r + 1));
                for (std::size_t c = 0; c < rows[r].size(); ++c)
                    d->setcell(firstdatacol + static_cast<int>(c), row, rows[r][c]);
            }
            for (std::size_t c = 0; c < rows[0].size(); ++c)
                d->setcell(firstdatacol + static_cast<int>(c), colnamerow, std::string(1, char('A' + c)));
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + static_cast<int>(rows[0].size()) - 1,
                    firstdatarow + static_cast<int>(rows.size()) - 1);
        marksaved(*form);
    }

    std::vector<Strings> cells(int rows, int cols) {
        std::vector<Strings> out(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                out[static_cast<std::size_t>(r)].push_back(form->sheet.cell(firstdatacol + c, firstdatarow + r));
        return out;
    }

    TlandtransForm *run() {
        auto *action = form->findChild<QAction *>(QStringLiteral("MenuItemLMtrans"));
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        return openlandtrans();
    }

    void ok(TlandtransForm *w) {
        w->computeButton->click();
        QApplication::processEvents();
    }

    void undo() { form->findChild<QAction *>(QStringLiteral("MenuItemUndo"))->trigger(); }
};

TEST_F(LandtransWindow, OpensModelessWithItsDefaults) {
    lay({{"1", "3", "5", "3"}});
    Tdialogrecorder rec;
    TlandtransForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowTitle(), "Transform landmarks");
    const struct {
        QRadioButton *button;
        const char *caption;
        bool checked;
    } radios[] = {
        {w->rot0Radio, "0", true},
        {w->rotm90Radio, "-90", false},
        {w->rot90Radio, "90", false},
        {w->rot180Radio, "180", false},
        {w->rotarbRadio, "Arbitrary", false},
        {w->flipnoneRadio, "None", true},
        {w->fliptopRadio, "Top-bottom", false},
        {w->flipleftRadio, "Left-right", false},
    };
    for (const auto &r : radios) {
        EXPECT_EQ(r.button->text(), r.caption);
        EXPECT_EQ(r.button->isChecked(), r.checked) << r.caption;
    }
    EXPECT_EQ(w->rotEdit->text(), "0");
    EXPECT_FALSE(w->rotEdit->isEnabled());
    w->rotarbRadio->click();
    EXPECT_TRUE(w->rotEdit->isEnabled());
    w->rot180Radio->click();
    EXPECT_FALSE(w->rotEdit->isEnabled());
    EXPECT_EQ(w->computeButton->text(), "OK");
    EXPECT_EQ(w->closeButton->text(), "Close");
    EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("helpButton")), nullptr);

    w->closeButton->click();
    QApplication::processEvents();
    EXPECT_EQ(openlandtrans(), nullptr);
    EXPECT_EQ(cells(1, 4), (std::vector<Strings>{{"1", "3", "5", "3"}}));
    EXPECT_FALSE(form->dirty());
}

// Each setting of the buttons and the angle box on a rectangle 4 wide and 2
// high with its corner at (1, 3): relative to its centroid (3, 4) the
// corners are (-2, -1), (2, -1), (2, 1), (-2, 1), and each result is worked
// out by hand from the turn and mirror named.
TEST_F(LandtransWindow, ButtonsAndAngleChooseTheTransform) {
    const struct {
        const char *what;
        const char *rotation, *flip;
        const char *angle; // typed after "Arbitrary" is checked; nullptr types nothing
        Strings errors;
        Strings expected;
    } cases[] = {
        {"0", "rot0Radio", "flipnoneRadio", nullptr, {}, {"-2", "-1", "2", "-1", "2", "1", "-2", "1"}},
        // (x, y) -> (-y, x), then x negated
        {"-90 left-right", "rotm90Radio", "flipleftRadio", nullptr, {}, {"-1", "-2", "-1", "2", "1", "2", "1", "-2"}},
        // (x, y) -> (y, -x)
        {"90", "rot90Radio", "flipnoneRadio", nullptr, {}, {"-1", "2", "-1", "-2", "1", "-2", "1", "2"}},
        // (x, y) -> (-x, -y), then y negated
        {"180 top-bottom", "rot180Radio", "fliptopRadio", nullptr, {}, {"2", "-1", "-2", "-1", "-2", "1", "2", "1"}},
        {"Arbitrary 90 as -90", "rotarbRadio", "flipnoneRadio", "90", {}, {"1", "-2", "1", "2", "-1", "2", "-1", "-2"}},
        // "90a" is refused as it is typed; the 90 typed before it holds
        {"Arbitrary with an invalid angle", "rotarbRadio", "flipnoneRadio", "90a", {"Invalid numerical value"},
         {"1", "-2", "1", "2", "-1", "2", "-1", "-2"}},
        {"Arbitrary never edited", "rotarbRadio", "flipnoneRadio", nullptr, {},
         {"-2", "-1", "2", "-1", "2", "1", "-2", "1"}},
        // cos 30 = sqrt(3)/2, sin 30 = 1/2: (-2, -1) -> (1/2 - sqrt(3), -1 - sqrt(3)/2),
        // and so on, to 15 significant digits
        {"Arbitrary 30", "rotarbRadio", "flipnoneRadio", "30", {},
         {"-1.23205080756888", "-1.86602540378444", "2.23205080756888", "0.133974596215561", "1.23205080756888",
          "1.86602540378444", "-2.23205080756888", "-0.133974596215561"}},
    };
    for (const auto &c : cases) {
        lay({{"1", "3", "5", "3", "5", "5", "1", "5"}});
        TlandtransForm *w = run();
        ASSERT_NE(w, nullptr) << c.what;
        w->findChild<QRadioButton *>(QString::fromLatin1(c.rotation))->click();
        w->findChild<QRadioButton *>(QString::fromLatin1(c.flip))->click();
        Tdialogrecorder rec;
        if (c.angle) {
            w->rotEdit->selectAll();
            w->rotEdit->del();
            typeinto(w->rotEdit, c.angle);
        }
        EXPECT_EQ(rec.errors(), c.errors) << c.what;
        ok(w);
        EXPECT_EQ(openlandtrans(), nullptr) << c.what << ": OK closes the window";
        EXPECT_EQ(cells(1, 8), std::vector<Strings>{c.expected}) << c.what;
    }
}

// Fifteen significant digits, so that the values the user keeps are not
// rounded, two exponent digits at least, the locale's separator; an empty
// cell is written back as its column's mean, moved like the others; one undo
// step restores every cell.
TEST_F(LandtransWindow, OkWritesFifteenDigitsAndUndoRestoresEveryCell) {
    const struct {
        char separator;
        std::vector<Strings> sheet, written;
    } cases[] = {
        // x mean 0.123456789 and y mean 0: the differences are +-0.123456789
        {'.', {{"0", "0", "0.246913578", "0"}}, {{"-0.123456789", "0", "0.123456789", "0"}}},
        {',', {{"0", "0", "0,246913578", "0"}}, {{"-0,123456789", "0", "0,123456789", "0"}}},
        {'.', {{"0", "0", "0.00002", "0"}}, {{"-1E-05", "0", "1E-05", "0"}}},
        // B is (0, mean 0) = (0, 0); x mean 2, y mean 0.5: row 2 B becomes -0.5
        {'.', {{"0", "0", "2", "0"}, {"2", "", "4", "2"}}, {{"-2", "-0.5", "0", "-0.5"}, {"0", "-0.5", "2", "1.5"}}},
    };
    for (const auto &c : cases) {
        Separator sep(c.separator);
        lay(c.sheet);
        const int rows = static_cast<int>(c.sheet.size());
        TlandtransForm *w = run();
        ASSERT_NE(w, nullptr);
        Tdialogrecorder rec;
        ok(w);
        EXPECT_TRUE(rec.shown().empty());
        EXPECT_EQ(cells(rows, 4), c.written);
        EXPECT_TRUE(form->dirty());
        undo();
        EXPECT_EQ(cells(rows, 4), c.sheet) << "one undo step";
    }
}

// A coordinate column of nothing but "?" has no mean to be filled with; the
// transform would otherwise take the missing value for a number and move
// every point by it.
TEST_F(LandtransWindow, ColumnWithoutValuesIsRefusedByName) {
    lay({{"1", "?", "3", "4"}, {"2", "?", "5", "6"}});
    Tdialogrecorder rec;
    TlandtransForm *w = run();
    EXPECT_EQ(rec.errors(), Strings{"No values for variable B"});
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(cells(2, 4), (std::vector<Strings>{{"1", "?", "3", "4"}, {"2", "?", "5", "6"}}));
    EXPECT_FALSE(form->dirty());
}

// Rows deleted while the window is open take the extracted cells out of the
// sheet: nothing is written, the sheet says why, and OK closes the window.
TEST_F(LandtransWindow, RowsDeletedMeanwhileWriteNothing) {
    lay({{"1", "3", "5", "3"}, {"2", "4", "6", "8"}});
    TlandtransForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    // the second specimen's row goes; the first one's stays, and keeps its values
    draftof(*form)->deleterows(firstdatarow + 1, form->sheet.rowcount() - firstdatarow - 1);
    ASSERT_EQ(form->sheet.rowcount(), firstdatarow + 1);
    const std::size_t undosteps = form->live().history().size();
    marksaved(*form);
    Tdialogrecorder rec;
    ok(w);
    // The sheet changed since the window read it: refused as a whole.
    EXPECT_EQ(rec.errors(), Strings{"The sheet changed since this window read it: its cells changed, so nothing was "
                                    "written. Choose Transform > Landmarks > Transform (2D) again to read the "
                                    "selection as it is now."});
    EXPECT_EQ(openlandtrans(), nullptr);
    EXPECT_EQ(cells(1, 4), (std::vector<Strings>{{"1", "3", "5", "3"}}));
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(form->live().history().size(), undosteps);
}

} // namespace
