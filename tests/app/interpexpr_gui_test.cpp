// Transform > Evaluate expression and Transform > Regular interpolation as the
// user drives them: from the menu, typing into the windows and pressing their
// buttons, with the sheet, the changed flag, the undo history and the
// messages checked after each step.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "app/expressionUnit.h"
#include "app/reginterpolUnit.h"
#include "app/windowregistry.h"
#include "platform/dialogs.h"
#include "support/mainformfixture.h"
#include "support/testlocale.h"

namespace {

// Adds the start-up windows to the main form's fixture. The expression window is one of those
// windows and is there before a test begins, while an interpolation window comes into being only
// when its menu command runs, so the two are looked up in different ways.
class TransformWindowsTest : public MainFormFixture {
  protected:
    // The main form is built before the start-up windows, and TearDown goes the other way round,
    // so the base class takes its form down last.
    void SetUp() override {
        MainFormFixture::SetUp();
        createstartupwindows();
    }
    // Some tests end with an interpolation window still open, the refusal tests among them. It is
    // no start-up window, so destroystartupwindows() is not relied on for it and it is deleted
    // here by its type; otherwise the next test's interpolationwindow() could find it.
    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<TreginterpolForm *>(w) != nullptr; });
        destroystartupwindows();
        MainFormFixture::TearDown();
    }

    // The ASSERT lines return from this helper only, not from the test that called it. A missing
    // or disabled action therefore fails the test but lets it run on, which is why callers check
    // the window pointer before they use it.
    void trigger(const char *name) {
        auto *a = form->menuBar()->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        QApplication::processEvents();
    }
    // Writes the texts downwards from the given row, all through one draft that lives until the
    // function returns. put(4, 3, {"1", "2"}) fills rows 3 and 4 of column 4.
    void put(int col, int row, std::vector<const char *> texts) {
        Ttestdraft d(*form);
        for (const char *t : texts)
            d->setcell(col, row++, t);
    }
    // Both row bounds are inclusive: texts(4, 3, 6) gives the four cells of rows 3, 4, 5 and 6.
    std::vector<std::string> texts(int col, int row0, int row1) const {
        std::vector<std::string> v;
        for (int r = row0; r <= row1; ++r)
            v.push_back(form->sheet.cell(col, r));
        return v;
    }
    // The tests compare this length before and after a command: one more means that the command
    // made a single undo step, the same length that it made none.
    std::size_t snapshots() const { return form->live().history().size(); }

    // The cast gives nullptr when the window does not exist or has another class, so a test can
    // assert on the result.
    TexpressionForm *expressionwindow() {
        return qobject_cast<TexpressionForm *>(startupwindow(Tstartupwindow::expression));
    }
    // The menu command hands back no pointer, so the window is searched among the application's
    // top-level widgets. nullptr means that none exists, hidden ones included, and the test of
    // refused selections relies on that.
    TreginterpolForm *interpolationwindow() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<TreginterpolForm *>(w))
                return f;
        return nullptr;
    }
    // sendEvent delivers the key press before it returns, so the edit box can be checked on the
    // next line without running the event loop.
    void key(QWidget *w, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};

using Tstrs = std::vector<std::string>;

// ---- Evaluate expression ----------------------------------------------------

TEST_F(TransformWindowsTest, ExpressionComputesTheSelectionAsOneUndoStep) {
    Tdialogrecorder rec;
    put(4, 3, {"1", "2", "?", "4"});
    // Marks the sheet as saved after the test data are in, so that dirty() further down speaks of
    // the computation alone.
    marksaved(*form);
    selectcells(4, 3, 4, 6);
    trigger("MenuItemExpr");
    TexpressionForm *w = expressionwindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Evaluate expression");
    // The list leaves out the sheet's first four columns, so its item 0 stands for sheet column 4,
    // the one headed A.
    ASSERT_EQ(w->colListBox->count(), form->sheet.colcount() - 4);
    EXPECT_EQ(w->colListBox->item(0)->text(), "%A");
    // Clicking "x (current cell)" and "*" inserts "x" and "*".
    w->Edit1->clear();
    // Emitting the list's signal runs the window's handler directly, with no need for mouse
    // positions. The insert("2") that follows lands behind the "*", so the handlers leave the
    // cursor after what they inserted.
    emit w->valListBox->itemClicked(w->valListBox->item(0));
    emit w->opsListBox->itemClicked(w->opsListBox->item(2));
    w->Edit1->insert("2");
    EXPECT_EQ(w->Edit1->text(), "x*2");
    // A function goes in as plain text at the cursor, even where the result is no valid
    // expression. The box is therefore set back to x*2 before Compute is pressed.
    emit w->funListBox->itemClicked(w->funListBox->item(0));
    EXPECT_EQ(w->Edit1->text(), "x*2abs ()");
    w->Edit1->setText("x*2");

    const std::size_t before = snapshots();
    w->computeButton->click();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // x*2 turns 1, 2 and 4 into 2, 4 and 8; the missing value in the third row stays "?" and stops
    // nothing.
    EXPECT_EQ(texts(4, 3, 6), (Tstrs{"2", "4", "?", "8"}));
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(snapshots(), before + 1);
    form->undo();
    EXPECT_EQ(texts(4, 3, 6), (Tstrs{"1", "2", "?", "4"})) << "one undo step takes the whole computation back";
    w->closeButton->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(expressionwindow(), w) << "closing only hides it";
}

// The letters A, C, G, T, U read as 1 to 4 for analyses, but a computed
// value never replaces them, as it replaces no other text: the identity over
// a column of letters, and a doubling over a transposed sheet whose group
// labels became data cells, write nothing and name the first text cell.
TEST_F(TransformWindowsTest, ExpressionWritesNoNumberOverText) {
    // first is the text cell that the message must name and others is how many more text cells the
    // selection holds. In the first case A is named and C, G and T make 3; in the second the gap
    // does not count, so C is named and G and T make 2.
    struct Tcase {
        const char *name;
        bool transposed;
        const char *expression;
        const char *top; // the first cell of the column of letters
        const char *first;
        int others;
    };
    // A sequence's gap "-" is missing to the expression, as "?" is: its cell
    // is not written (no number replaces the gap) and is no text refused.
    for (const Tcase &c : {Tcase{"identity over letters", false, "x", "A", "A", 3},
                           Tcase{"a constant over a gap and letters", false, "1", "-", "C", 2},
                           Tcase{"doubling over transposed labels", true, "x*2", "", "a", 1}}) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        // All cases share one form, so the data area is emptied before each of them.
        draftof(*form)->clearcells(firstdatacol, firstdatarow);
        if (c.transposed) {
            // The columns a, g and 1, 2 become the rows a, 1 and g, 2 of columns 4 and 5 when
            // transposed. The selection of two by two cells then holds the texts a and g, so a is
            // named with 1 other cell.
            draftof(*form)->setcell(4, typerow, "Group");
            put(4, 3, {"a", "g"});
            put(5, 3, {"1", "2"});
            trigger("MenuItemTranspose");
            ASSERT_EQ(texts(4, 3, 4), (Tstrs{"a", "1"}));
            selectcells(4, 3, 5, 4);
        } else {
            put(4, 3, {c.top, "C", "G", "T", "2.5"});
            selectcells(4, 3, 4, 7);
        }
        marksaved(*form);
        // Taken before the command, this keeps the old texts of every column for the comparison
        // after Compute.
        const Tsheet::Cells start = form->sheet.snapshot();
        const std::size_t before = snapshots();
        trigger("MenuItemExpr");
        TexpressionForm *w = expressionwindow();
        ASSERT_NE(w, nullptr);
        // The same expression window serves all the cases, so its history is compared with its
        // length before this case, not with zero.
        const std::size_t expressions = w->history.size();
        w->Edit1->setText(c.expression);
        // Counted right before the click, so that only what Compute itself shows can add to it.
        const std::size_t shown = rec.shown().size();
        w->computeButton->click();
        ASSERT_EQ(rec.shown().size(), shown + 1);
        // The message has a singular and a plural wording; the transposed case is the one that
        // covers the singular.
        const std::string others = c.others == 1 ? " and 1 other cell hold text"
                                                 : " and " + std::to_string(c.others) + " other cells hold text";
        // In the gap case the "-" sits in row 3 and the first real text, C, one row below it. In
        // the other two cases the named cell is in row 3.
        const int firstrow = std::string(c.first) == "C" ? 4 : 3;
        EXPECT_EQ(rec.lasttext(), std::string("Nothing was written: the cell \"") + c.first + "\" in row " +
                                      form->sheet.cell(namecol, firstrow) + " column " +
                                      form->sheet.cell(4, colnamerow) +
                                      others +
                                      ", which a command never replaces by a number (a single letter A, C, G, T or "
                                      "U is read as a number only as the input of an analysis). Leave the text "
                                      "cells out of the selection.");
        const Tsheet::Cells now = form->sheet.snapshot();
        // The texts are compared through the column pointers, so a column that was copied but kept
        // its contents would still pass.
        for (std::size_t k = 0; k < now.columns.size(); ++k)
            EXPECT_EQ(now.columns[k]->texts, start.columns[k]->texts) << "column " << k;
        EXPECT_FALSE(form->dirty());
        EXPECT_EQ(snapshots(), before);
        EXPECT_EQ(w->history.size(), expressions) << "an expression that wrote nothing joins no history";
        w->closeButton->click();
    }
}

// The window belongs to the document it was opened on: after File > New
// (and after Undo back across it) its list shows the columns of the
// document in place, and the first Compute after the change writes nothing
// into the other document and says why; the next one computes in it.
TEST_F(TransformWindowsTest, ExpressionFollowsTheDocumentInPlace) {
    Tdialogrecorder rec;
    // A column name that a new sheet does not have lets the test tell the two documents apart.
    draftof(*form)->setcell(4, colnamerow, "height");
    put(4, 3, {"1", "2"});
    marksaved(*form);
    selectcells(4, 3, 4, 4);
    trigger("MenuItemExpr");
    TexpressionForm *w = expressionwindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->colListBox->item(0)->text(), "%height");
    w->Edit1->setText("x*2");
    // Reads the list anew at each call, since its contents have to change while the window stays
    // open.
    const auto listed = [&] {
        std::vector<std::string> names;
        for (int k = 0; k < w->colListBox->count(); ++k)
            names.push_back(w->colListBox->item(k)->text().toStdString());
        return names;
    };
    // Builds the expected entries from the sheet in place. Putting a bare "%" in front is enough
    // here because none of these names needs quotes.
    const auto columns = [&] {
        std::vector<std::string> names;
        for (int c = firstdatacol; c < form->sheet.colcount(); ++c)
            names.push_back("%" + form->sheet.cell(c, colnamerow));
        return names;
    };

    trigger("MenuNew");
    // If the new sheet also had a column called height, an outdated list could pass the check
    // below.
    ASSERT_NE(form->sheet.cell(4, colnamerow), "height");
    EXPECT_EQ(listed(), columns()) << "the list shows the new document's columns";
    // The draft is a temporary that ends with this statement, so the 5 is in the sheet before the
    // selection and the history length are taken.
    Ttestdraft(*form)->setcell(4, 3, "5");
    marksaved(*form);
    selectcells(4, 3, 4, 3);
    const std::size_t before = snapshots();
    const std::size_t shown = rec.shown().size();
    // The box still holds x*2 from the first document. This press must not turn the 5 into a 10,
    // although the selection is valid in the new sheet.
    w->computeButton->click();
    ASSERT_EQ(rec.shown().size(), shown + 1);
    EXPECT_EQ(rec.lasttext(), "The sheet changed since this window read it: another document is open now, so "
                              "nothing was written. The column list shows this document's columns now: select the "
                              "cells and press Compute again to compute in it.");
    EXPECT_EQ(form->sheet.cell(4, 3), "5");
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(snapshots(), before);
    // Nothing changed since the refusal, so the same press now goes through: 5 times 2 gives 10,
    // and no further message is shown.
    w->computeButton->click();
    EXPECT_EQ(rec.shown().size(), shown + 1) << rec.lasttext();
    EXPECT_EQ(form->sheet.cell(4, 3), "10") << "the second Compute computes in the document in place";

    // Back across New: the first document, and its columns in the list.
    form->undo();
    form->undo();
    form->undo();
    // The three undos lead back past the computed 10 and past File > New, so the named column of
    // the first document is in place again.
    ASSERT_EQ(form->sheet.cell(4, colnamerow), "height");
    EXPECT_EQ(listed(), columns());
    EXPECT_EQ(texts(4, 3, 4), (Tstrs{"1", "2"}));
    // Coming back by Undo counts as a change of document too, so the first press is refused again.
    // That makes shown + 2 messages in all, and 1 and 2 are not doubled.
    w->computeButton->click();
    EXPECT_EQ(rec.shown().size(), shown + 2);
    EXPECT_EQ(texts(4, 3, 4), (Tstrs{"1", "2"})) << "nothing computed into the document come back";
}

TEST_F(TransformWindowsTest, AnErrorAtCell100LeavesSheetAndHistoriesUntouched) {
    // The data reach down to sheet row 122, so the sheet gets 130 rows to hold them.
    draftof(*form)->setrowcount(130);
    // Value k goes into sheet row 2 + k, so the zero for k = 100 lies in sheet row 102, the
    // hundredth data row. The message counts it as row 100.
    for (int k = 1; k <= 120; ++k)
        draftof(*form)->setcell(4, 2 + k, std::to_string(k == 100 ? 0 : k));
    selectcells(4, 3, 4, 122);
    trigger("MenuItemExpr");
    TexpressionForm *w = expressionwindow();
    const Tsheet::Cells start = form->sheet.snapshot();
    const std::size_t before = snapshots();
    struct Tcase {
        const char *expr;
        const char *message;
    };
    // 1/x computes 99 cells before it meets the zero, so it shows that results already worked out
    // are not left in the sheet. The other two expressions are refused with a message that names
    // no row.
    const Tcase cases[] = {{"1/x", "Math error (row 100) - aborting"},
                           {"2*7 mod x", "Expected operator - aborting"},
                           {"1e", " - aborting"}};
    for (const Tcase &c : cases) {
        // A recorder for each case keeps the count of errors at one per click.
        Tdialogrecorder rec;
        w->Edit1->setText(c.expr);
        w->computeButton->click();
        ASSERT_EQ(rec.errors().size(), 1u) << c.expr;
        EXPECT_EQ(rec.errors()[0], c.message);
        // The snapshot holds its columns by pointer, and here the pointers themselves are
        // compared. The test thus demands that no column was even replaced by a copy with equal
        // contents.
        for (int col = 0; col < form->sheet.colcount(); ++col)
            EXPECT_EQ(form->sheet.snapshot().columns[static_cast<std::size_t>(col)],
                      start.columns[static_cast<std::size_t>(col)]) << c.expr;
        EXPECT_FALSE(form->dirty());
        EXPECT_EQ(snapshots(), before);
        EXPECT_TRUE(w->history.empty()) << "a failed expression is not remembered";
    }
}

TEST_F(TransformWindowsTest, ArrowKeysWalkTheHistory) {
    Tdialogrecorder rec;
    put(4, 3, {"1"});
    selectcells(4, 3, 4, 3);
    trigger("MenuItemExpr");
    TexpressionForm *w = expressionwindow();
    for (const char *e : {"x+1", "x*3", "x-2"}) {
        w->Edit1->setText(e);
        w->computeButton->click();
    }
    // Each result is the input of the next expression, as the selection stays on the cell: 1 + 1 =
    // 2, 2 * 3 = 6, 6 - 2 = 4.
    EXPECT_EQ(form->sheet.cell(4, 3), "4");
    EXPECT_EQ(w->Edit1->text(), "x-2");
    // After Compute the box still shows the newest entry, x-2, so the walk starts there and the
    // first Up has to move past it.
    key(w->Edit1, Qt::Key_Up);
    EXPECT_EQ(w->Edit1->text(), "x*3") << "the first Up shows the one before";
    key(w->Edit1, Qt::Key_Up);
    EXPECT_EQ(w->Edit1->text(), "x+1");
    key(w->Edit1, Qt::Key_Up);
    EXPECT_EQ(w->Edit1->text(), "x+1") << "the oldest stays";
    key(w->Edit1, Qt::Key_Down);
    EXPECT_EQ(w->Edit1->text(), "x*3");
    key(w->Edit1, Qt::Key_Down);
    EXPECT_EQ(w->Edit1->text(), "x-2");
    // There is one place below the newest entry, the empty box. A further Down stays there and
    // does not wrap round to the oldest entry.
    key(w->Edit1, Qt::Key_Down);
    EXPECT_EQ(w->Edit1->text(), "") << "past the newest the box is empty";
    key(w->Edit1, Qt::Key_Down);
    EXPECT_EQ(w->Edit1->text(), "");
    EXPECT_TRUE(rec.shown().empty());
}

// Every column the Columns list offers is read by the evaluator: names with
// accents, Cyrillic or Japanese letters bare, names with a blank or a quote
// in quotes, clicked into the expression under either decimal separator.
TEST_F(TransformWindowsTest, ExpressionReadsEveryColumnItsListOffers) {
    // item is the entry expected in the list for each name. A name in quotes doubles the quotes
    // inside it, so say "hi" becomes %"say ""hi""".
    const struct {
        const char *name;
        const char *item;
    } columns[] = {
        {"Länge", "%Länge"},
        {"длина", "%длина"},
        {"長さ", "%長さ"},
        {"leaf width", "%\"leaf width\""},
        {"say \"hi\"", "%\"say \"\"hi\"\"\""},
    };
    // Column 4 holds the x values 1 and 2 and receives the results; the named columns follow from
    // column 5 on.
    put(4, 3, {"1", "2"});
    int col = 5;
    for (const auto &c : columns) {
        Ttestdraft d(*form);
        d->setcell(col, colnamerow, c.name);
        // One cell is written with a point and the other with a comma, and both must be read as
        // numbers under every locale tried.
        d->setcell(col, 3, "0.25");
        d->setcell(col, 4, "0,5");
        ++col;
    }
    for (const char *locale : testlocales) {
        Testlocale guard(locale);
        // Read after the locale is set, so the expected texts carry the mark that the program
        // writes under this locale.
        const std::string mark(1, decimalseparator());
        selectcells(4, 3, 4, 4);
        trigger("MenuItemExpr");
        TexpressionForm *w = expressionwindow();
        ASSERT_NE(w, nullptr);
        for (std::size_t k = 0; k < std::size(columns); ++k) {
            SCOPED_TRACE(std::string(locale) + " " + columns[k].name);
            // Item 0 is column 4, which holds x, so the named columns start at item 1.
            QListWidgetItem *item = w->colListBox->item(static_cast<int>(k) + 1);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text().toStdString(), columns[k].item);
            Tdialogrecorder rec;
            w->Edit1->clear();
            emit w->colListBox->itemClicked(item);
            // The constant 2,5 is typed with a comma under each locale, also where the point is
            // the decimal mark.
            w->Edit1->insert("*2,5+x");
            w->computeButton->click();
            EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
            // The first row gives 0.25 * 2.5 + 1 = 1.625 and the second 0.5 * 2.5 + 2 = 3.25,
            // written with the locale's own mark.
            EXPECT_EQ(texts(4, 3, 4), (Tstrs{"1" + mark + "625", "3" + mark + "25"}));
            // The results went into the x column itself, so they are taken back before the next
            // name is tried.
            form->undo();
            EXPECT_EQ(texts(4, 3, 4), (Tstrs{"1", "2"}));
        }
    }
}

// ---- Regular interpolation --------------------------------------------------

TEST_F(TransformWindowsTest, InterpolationAppliesBySpacingAndByCount) {
    // wantx and wanty are the cells expected from row 3 down. The empty text at the end of the
    // first case checks that nothing is written below the last point.
    struct Tcase {
        const char *button;
        const char *text;
        Tstrs wantx, wanty;
    };
    // The positions run from 0 to 6. A spacing of 2 gives the four points 0, 2, 4 and 6, and a
    // count of 7 gives a spacing of 6 / (7 - 1) = 1.
    const Tcase cases[] = {
        {"dtButton", "2", {"0", "2", "4", "6", ""}, {"0", "20", "40", "60", ""}},
        {"nButton", "7", {"0", "1", "2", "3", "4", "5", "6"}, {"0", "10", "20", "30", "40", "50", "60"}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.button);
        Tdialogrecorder rec;
        // The case before has rewritten the sheet, so each one starts again from an empty grid.
        form->initializeGrid();
        put(4, 3, {"0", "1", "3", "6"});
        // Every value is ten times its position, so linear interpolation must give ten times the
        // new position wherever a point falls.
        put(5, 3, {"0", "10", "30", "60"});
        selectcells(4, 3, 5, 6);
        marksaved(*form);
        trigger("MenuItemReginter");
        // A QPointer turns null when its object is deleted, which lets the test see at the end
        // that the window is gone.
        QPointer<TreginterpolForm> w = interpolationwindow();
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), "Regular interpolation");
        EXPECT_EQ(w->nLabel->text(), "4");
        // Four points over a length of 6 leave three intervals, so the mean spacing offered is 6 /
        // 3 = 2.
        EXPECT_EQ(w->dtLabel->text(), "2");
        EXPECT_EQ(w->nEdit->text(), "4");
        EXPECT_EQ(w->dtEdit->text(), "2");
        EXPECT_TRUE(w->linearRadio->isChecked());
        const std::size_t before = snapshots();
        auto *edit = std::string(c.button) == "dtButton" ? w->dtEdit : w->nEdit;
        edit->setText(c.text);
        w->findChild<QPushButton *>(c.button)->click();
        QApplication::processEvents();
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        // The last row is 2 plus the number of expected texts: five texts are read from rows 3 to
        // 7, seven from rows 3 to 9.
        EXPECT_EQ(texts(4, 3, 2 + static_cast<int>(c.wantx.size())), c.wantx);
        EXPECT_EQ(texts(5, 3, 2 + static_cast<int>(c.wanty.size())), c.wanty);
        EXPECT_TRUE(form->dirty());
        EXPECT_EQ(snapshots(), before + 1);
        // A window closed with deleteLater() is freed by a DeferredDelete event, which
        // processEvents() does not necessarily handle here, so these events are sent explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w) << "Apply closes and frees the window";
    }
}

// The interpolation rewrites its columns whole: a letter among them, read
// as a number for the series, would be lost, so Apply writes nothing, says
// which cell holds text, and keeps the window.
TEST_F(TransformWindowsTest, InterpolationWritesNoNumberOverLetters) {
    Tdialogrecorder rec;
    put(4, 3, {"0", "1", "3", "6"});
    // The letter stands in the second data row, sheet row 4, which is the row that the message has
    // to name.
    put(5, 3, {"0", "C", "30", "60"});
    selectcells(4, 3, 5, 6);
    marksaved(*form);
    trigger("MenuItemReginter");
    QPointer<TreginterpolForm> w = interpolationwindow();
    ASSERT_TRUE(w);
    const std::size_t before = snapshots();
    const std::size_t shown = rec.shown().size();
    // Seven points would need rows 3 to 9, so the empty cell in row 7 also shows that no part of
    // the series was written.
    w->nEdit->setText("7");
    w->findChild<QPushButton *>("nButton")->click();
    QApplication::processEvents();
    ASSERT_EQ(rec.shown().size(), shown + 1);
    EXPECT_EQ(rec.lasttext(), "Nothing was written: the cell \"C\" in row " + form->sheet.cell(namecol, 4) +
                                  " column " + form->sheet.cell(5, colnamerow) +
                                  " holds text, which a command never replaces by a number (a single letter A, C, "
                                  "G, T or U is read as a number only as the input of an analysis). Leave the text "
                                  "cells out of the selection.");
    EXPECT_EQ(texts(5, 3, 7), (Tstrs{"0", "C", "30", "60", ""}));
    EXPECT_EQ(texts(4, 3, 7), (Tstrs{"0", "1", "3", "6", ""}));
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(snapshots(), before);
    // The pointer is tested first, so a window that was freed fails the check and does not crash
    // the test.
    EXPECT_TRUE(w && w->isVisible());
}

TEST_F(TransformWindowsTest, ALongSeriesOffersItsCountAsAWholeNumber) {
    Tdialogrecorder rec;
    const int M = 12345;
    {
        auto draft = draftof(*form); // one change of the sheet, as a paste makes it
        // The last index used is firstdatarow + M - 1, so the sheet needs firstdatarow + M rows.
        draft->setrowcount(firstdatarow + M);
        for (int i = 0; i < M; ++i) {
            draft->setcell(4, firstdatarow + i, std::to_string(i));
            // With evenly spaced positions, resampling to the same count must return the same
            // series, so the last value stays 2 * 12344 = 24688.
            draft->setcell(5, firstdatarow + i, std::to_string(2 * i));
        }
    }
    selectcells(4, firstdatarow, 5, firstdatarow + M - 1);
    trigger("MenuItemReginter");
    QPointer<TreginterpolForm> w = interpolationwindow();
    ASSERT_TRUE(w);
    // A count of five digits has to appear in full, with no exponent and no rounding, as the
    // button below reads it back from the box.
    EXPECT_EQ(w->nLabel->text(), "12345");
    EXPECT_EQ(w->nEdit->text(), "12345");
    w->nButton->click(); // the count as offered
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(form->sheet.cell(5, firstdatarow + M - 1), std::to_string(2 * (M - 1)));
}

TEST_F(TransformWindowsTest, AStringOnlySelectionChangesNothing) {
    Tdialogrecorder rec;
    // The column's type makes the difference to the letters above: cells of a String column are
    // passed over silently, where text in an untyped column brings a message.
    draftof(*form)->setcell(4, typerow, "String");
    put(4, 3, {"a", "b"});
    selectcells(4, 3, 4, 4);
    trigger("MenuItemExpr");
    TexpressionForm *w = expressionwindow();
    w->Edit1->setText("x*2");
    const std::size_t before = snapshots();
    w->computeButton->click();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(texts(4, 3, 4), (Tstrs{"a", "b"}));
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(snapshots(), before);
}

TEST_F(TransformWindowsTest, InterpolationRefusalsKeepTheWindowAndTheSheet) {
    put(4, 3, {"0", "1", "3", "6"});
    put(5, 3, {"0", "10", "30", "60"});
    selectcells(4, 3, 5, 6);
    trigger("MenuItemReginter");
    TreginterpolForm *w = interpolationwindow();
    ASSERT_NE(w, nullptr);
    const Tsheet::Cells start = form->sheet.snapshot();
    const std::size_t before = snapshots();
    // The cases point at widgets inside the one window opened above, so they are valid only as
    // long as no refusal closes it.
    struct Tcase {
        QLineEdit *edit;
        QPushButton *button;
        QRadioButton *method;
        const char *text;
        const char *message;
    };
    // The last case asks for 6 / 0.0000001, about 60 million points, which is past the limit of
    // 10000000 cells whatever else the sheet holds. The methods vary too, so that no refusal
    // depends on the linear one.
    const Tcase cases[] = {
        {w->dtEdit, w->dtButton, w->linearRadio, "abc", "Invalid numerical value"},
        {w->dtEdit, w->dtButton, w->linearRadio, "0", "Invalid numerical value"},
        {w->nEdit, w->nButton, w->linearRadio, "1", "Invalid N value"},
        {w->nEdit, w->nButton, w->quadraticRadio, "x", "Invalid N value"},
        {w->dtEdit, w->dtButton, w->nearestRadio, "0.0000001", "Too many points: the sheet would exceed 10000000 cells"},
    };
    for (const Tcase &c : cases) {
        Tdialogrecorder rec;
        c.method->setChecked(true);
        c.edit->setText(c.text);
        c.button->click();
        QApplication::processEvents();
        ASSERT_EQ(rec.errors().size(), 1u) << c.text;
        EXPECT_EQ(rec.errors()[0], c.message);
        EXPECT_TRUE(w->isVisible()) << c.text;
        EXPECT_EQ(form->sheet.rowcount(), start.rowcount);
        // The columns are compared by pointer, so a refusal must leave the very same column
        // objects in place.
        EXPECT_EQ(form->sheet.snapshot().columns[4], start.columns[4]);
        EXPECT_EQ(form->sheet.snapshot().columns[5], start.columns[5]);
        EXPECT_FALSE(form->dirty());
        EXPECT_EQ(snapshots(), before);
    }
}

TEST_F(TransformWindowsTest, InterpolationRefusesASelectionItCannotResample) {
    // c1 is the right-hand column of the selection. With 4 only one column is selected; with 5
    // there are two, but all three positions are 1 and there is no length to divide.
    struct Tcase {
        int c1;
        const char *message;
    };
    put(4, 3, {"1", "1", "1"});
    put(5, 3, {"5", "6", "7"});
    const Tcase cases[] = {{4, "Need at least two selected columns"}, {5, "Need at least two different positions"}};
    for (const Tcase &c : cases) {
        Tdialogrecorder rec;
        selectcells(4, 3, c.c1, 5);
        trigger("MenuItemReginter");
        // Runs any deletion still pending, so that a window given up while opening is no longer
        // among the top-level widgets when the test looks for it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(interpolationwindow(), nullptr) << "no window is left behind";
    }
}

// Apply rewrites the selected columns only: with a row name of its own and
// another column holding data on those rows it asks first, saying that they
// will no longer line up; No keeps the sheet and the window, Yes applies.
// A row without a position is named when the window opens.
TEST_F(TransformWindowsTest, InterpolationAsksBeforeOtherDataFallOutOfLine) {
    // The third row has no position. It is left out, so the window counts 4 points although five
    // rows are selected.
    put(4, 3, {"0", "1", "?", "3", "6"});
    put(5, 3, {"0", "10", "20", "30", "60"});
    put(6, 3, {"5", "6", "7", "8", "9"});
    draftof(*form)->setcell(6, colnamerow, "Taxa");
    // Row 5 is the row with the "?". Its name must turn up in the opening message, and it also
    // makes the row names something that can fall out of line.
    draftof(*form)->setcell(namecol, 5, "286.4 cm");
    selectcells(4, 3, 5, 7);
    Tdialogrecorder rec;
    trigger("MenuItemReginter");
    TreginterpolForm *w = interpolationwindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::message);
    EXPECT_EQ(rec.shown()[0].text, "A row without a position is left out of the interpolation: 286.4 cm");
    EXPECT_EQ(w->nLabel->text(), "4");
    const Tsheet::Cells start = form->sheet.snapshot();
    const std::size_t before = snapshots();
    const std::string question = "Only the selected columns are rewritten: the row names and the data in column "
                                 "Taxa stay on their rows and will no longer line up with the interpolated "
                                 "series. Continue?";
    // Cancel has to count as No here: both leave the columns and the history as they were.
    for (Tanswer answer : {Tanswer::no, Tanswer::cancel}) {
        rec.clear();
        // The answer is queued before the click because the question is asked and answered while
        // click() runs.
        rec.queueconfirm(answer);
        w->dtEdit->setText("2");
        w->dtButton->click();
        QApplication::processEvents();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::confirm);
        EXPECT_EQ(rec.shown()[0].text, question);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(form->sheet.snapshot().columns[4], start.columns[4]);
        EXPECT_EQ(form->sheet.snapshot().columns[5], start.columns[5]);
        EXPECT_EQ(snapshots(), before);
    }
    rec.clear();
    rec.queueconfirm(Tanswer::yes);
    // The spacing box still holds 2 from the refused attempts, so the same request is now carried
    // out.
    w->dtButton->click();
    QApplication::processEvents();
    // The new series has four points where five rows were selected, so the row left over is
    // emptied.
    EXPECT_EQ(texts(4, 3, 7), (Tstrs{"0", "2", "4", "6", ""}));
    EXPECT_EQ(texts(5, 3, 7), (Tstrs{"0", "20", "40", "60", ""}));
    EXPECT_EQ(texts(6, 3, 7), (Tstrs{"5", "6", "7", "8", "9"})) << "the other column stays as it was";
    EXPECT_EQ(snapshots(), before + 1);
}

} // namespace
