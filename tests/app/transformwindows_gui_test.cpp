// The windows that write into the sheet, as the user reaches them from the
// menu: Transform > Box-Cox, Remove size from distances and Compositional data
// transforms, and Edit > "Counter ...". Each is opened on typed cells, an
// option changed, the result written back and undone; and the selections and
// entries each refuses, with their messages.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/boxcoxUnit.h"
#include "app/compositionalUnit.h"
#include "app/counterUnit.h"
#include "app/importfileUnit.h"
#include "app/remsizedistUnit.h"
#include "app/sheetgrid.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/helpUnit.h"
#include "platform/numformat.h"
#include "platform/qttone.h"
#include "platform/tone.h"
#include "sheet/counter.h"
#include "support/mainformfixture.h"
#include "support/manualfolder.h"
#include "support/near.h"
#include "support/pathologicalsheet.h"
#include "support/separator.h"

namespace {

#include "../sheet/transformwindows_reference.inc"

using Strings = std::vector<std::string>;
using Cols = std::vector<Strings>;

// Types text into an edit key by key, replacing what it held ("" empties
// it), and ends the entry with Enter.
void typeinto(QLineEdit *e, const std::string &text) {
    e->selectAll();
    if (text.empty()) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(e, &del);
    }
    for (char ch : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(e, &key);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(e, &enter);
}

void presskey(QWidget *w, char ch) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
    QApplication::sendEvent(w, &key);
}

double number(const std::string &text) {
    double v = 0.0;
    EXPECT_TRUE(trystrtofloat(text, v)) << text;
    return v;
}

class TransformWindows : public MainFormFixture {
  protected:
    void TearDown() override {
        deletewindows([this](QWidget *w) { return dynamic_cast<Tform *>(w) && w != form.get(); });
        MainFormFixture::TearDown();
    }

    // Data columns from column 4, cells from the first data row ("" empty),
    // the rectangle of them selected; taken as one undo step, as typing them
    // would have been, and the sheet then counts as saved.
    void lay(const std::vector<Strings> &cols, const Strings &types = {}) {
        std::size_t rows = 0;
        {
            Ttestdraft d(*form);
            for (std::size_t c = 0; c < cols.size(); ++c) {
                const int col = firstdatacol + static_cast<int>(c);
                d->setcell(col, colnamerow, std::string(1, static_cast<char>('A' + c)));
                if (c < types.size())
                    d->setcell(col, typerow, types[c]);
                for (std::size_t r = 0; r < cols[c].size(); ++r)
                    d->setcell(col, firstdatarow + static_cast<int>(r), cols[c][r]);
                rows = std::max(rows, cols[c].size());
            }
            for (std::size_t r = 0; r < rows; ++r)
                d->setcell(namecol, firstdatarow + static_cast<int>(r), "S" + std::to_string(r + 1));
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + static_cast<int>(cols.size()) - 1,
                    firstdatarow + static_cast<int>(rows) - 1);
        marksaved(*form);
    }

    std::string cell(int c, int r) { return form->sheet.cell(firstdatacol + c, firstdatarow + r); }

    Strings column(int c, int rows) {
        Strings s;
        for (int r = 0; r < rows; ++r)
            s.push_back(cell(c, r));
        return s;
    }

    template <class T> T *run(const char *item) {
        auto *action = form->findChild<QAction *>(QString::fromLatin1(item));
        EXPECT_TRUE(action && action->isEnabled()) << item;
        if (action)
            action->trigger();
        return findwindow<T>();
    }

    void undo() { form->findChild<QAction *>(QStringLiteral("MenuItemUndo"))->trigger(); }
};

Strings texts(const double *v, std::size_t n, int digits = 17) {
    Strings s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(floattostrg(v[i], digits));
    return s;
}

// ---- Box-Cox -------------------------------------------------------------

TEST_F(TransformWindows, BoxcoxEstimatesChangesLambdaWritesLogarithmsAndUndoes) {
    const Strings x = texts(boxcoxskewed_x, 10);
    lay(Cols{x});
    Tdialogrecorder rec;
    TboxcoxForm *w = run<TboxcoxForm>("MenuItemBoxcox");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowTitle(), "Box-Cox transformation");
    // scipy.stats.boxcox(x) and boxcox_llf, the latter moved to the N - 1
    // variance (gen_transformwindows_reference.py).
    EXPECT_TRUE(near(w->lambdaval, boxcoxskewed_lambda, 0, 1e-5));
    EXPECT_EQ(w->lambdaEdit->text().toStdString(), floattostrg(boxcoxskewed_lambda, 6));
    EXPECT_EQ(w->loglikeLabel->text().toStdString(), floattostrg(boxcoxskewed_loglik, 6));

    typeinto(w->lambdaEdit, "4"); // accepted, but the likelihood rejects the end
    EXPECT_EQ(w->lambdaval, 4.0);
    EXPECT_EQ(w->loglikeLabel->text(), "-1E100");
    typeinto(w->lambdaEdit, "0.5");
    EXPECT_EQ(w->lambdaval, 0.5);
    typeinto(w->lambdaEdit, "");
    EXPECT_EQ(w->lambdaval, 0.0);
    EXPECT_TRUE(rec.shown().empty());

    w->computeButton->click();
    QApplication::processEvents();
    EXPECT_EQ(findwindow<TboxcoxForm>(), nullptr) << "Transform closes the window";
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(cell(0, r), floattostrg(std::log(boxcoxskewed_x[r]), 15)) << r;
    EXPECT_TRUE(form->dirty());
    undo();
    EXPECT_EQ(column(0, 10), x);
}

// The letters A, C, G, T, U read as 1 to 4 for the estimate, but the
// transform never writes numbers over them: nothing is written, the window
// stays for another selection, and the message names the first letter.
TEST_F(TransformWindows, BoxcoxWritesNoNumberOverLetters) {
    const Strings x{"A", "C", "G", "T", "2.5"};
    lay(Cols{x});
    Tdialogrecorder rec;
    TboxcoxForm *w = run<TboxcoxForm>("MenuItemBoxcox");
    ASSERT_NE(w, nullptr);
    w->computeButton->click();
    QApplication::processEvents();
    EXPECT_EQ(rec.errors(), (Strings{"Nothing was written: the cell \"A\" in row S1 column A and 3 other cells hold "
                                     "text, which a command never replaces by a number (a single letter A, C, G, T or "
                                     "U is read as a number only as the input of an analysis). Leave the text cells "
                                     "out of the selection."}));
    EXPECT_EQ(column(0, 5), x);
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(findwindow<TboxcoxForm>(), w);
}

// A typed exponent can carry a value past the largest double; the sheet
// then keeps its values, takes no undo step and stays unchanged, and the
// window stays open for another exponent.
TEST_F(TransformWindows, BoxcoxRefusesResultsBeyondTheLargestNumber) {
    const Strings x{"1E300", "2", "3", "5"};
    lay(Cols{x});
    TboxcoxForm *w = run<TboxcoxForm>("MenuItemBoxcox");
    ASSERT_NE(w, nullptr);
    typeinto(w->lambdaEdit, "4");
    EXPECT_EQ(w->lambdaval, 4.0);
    const bool dirty = form->dirty();
    const std::size_t undosteps = form->live().history().size();
    const int undoat = form->live().historypos();
    Tdialogrecorder rec;
    w->computeButton->click();
    QApplication::processEvents();
    EXPECT_EQ(rec.errors(), Strings{"The results are too large to be written"});
    EXPECT_EQ(column(0, 4), x);
    EXPECT_FALSE(dirty);
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(form->live().history().size(), undosteps) << "no undo snapshot";
    EXPECT_EQ(form->live().historypos(), undoat);
    EXPECT_EQ(findwindow<TboxcoxForm>(), w);
}

// At lambda 1 the transform is x - 1, which is x itself this near the largest
// double; written back with 15 digits, each value must still read as a
// number, not as a text beyond the largest double.
TEST_F(TransformWindows, BoxcoxWritesValuesNearTheLargestNumberAsNumbers) {
    const double big = std::numeric_limits<double>::max();
    const double x[] = {big, std::nextafter(big, 0.0), big - 5e292, big - 2e292};
    lay(Cols{texts(x, 4)});
    TboxcoxForm *w = run<TboxcoxForm>("MenuItemBoxcox");
    ASSERT_NE(w, nullptr);
    typeinto(w->lambdaEdit, "1");
    EXPECT_EQ(w->lambdaval, 1.0);
    Tdialogrecorder rec;
    w->computeButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(near(number(cell(0, r)), x[r], 1e-15, 0)) << cell(0, r);
    EXPECT_TRUE(form->dirty());
}

TEST_F(TransformWindows, BoxcoxWritesPooledColumnsBackToTheirOwnRows) {
    lay(Cols{{"0.5", "1.5", "2", "8", ""}, {"a", "b", "c", "d", "e"}, {"", "", "3", "4.5", "6"}}, {"-", "String", "-"});
    Tdialogrecorder rec;
    TboxcoxForm *w = run<TboxcoxForm>("MenuItemBoxcox");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_TRUE(near(w->lambdaval, boxcoxpooled_lambda, 0, 1e-5));
    w->computeButton->click();
    EXPECT_TRUE(rec.shown().empty());
    const int rows0[] = {0, 1, 2, 3}, rows2[] = {2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(number(cell(0, rows0[i])), boxcoxpooled_y[i], 1e-6, 1e-7)) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(number(cell(2, rows2[i])), boxcoxpooled_y[4 + i], 1e-6, 1e-7)) << i;
    EXPECT_EQ(cell(0, 4), "");
    EXPECT_EQ(cell(2, 0), "");
    EXPECT_EQ(column(1, 5), (Strings{"a", "b", "c", "d", "e"}));
}

TEST_F(TransformWindows, BoxcoxSaysWhatItAddsToZeroAndNegativeValues) {
    Separator comma(',');
    const struct {
        Strings cells;
        const char *text;
    } cases[] = {
        {{"-2,5", "-1", "0", "0,5", "2", "3", "7"}, "Adding 3,5 to avoid zero or negative input values"},
        {{"0", "1", "3", "4"}, "Adding 1 to avoid zero or negative input values"},
    };
    for (const auto &c : cases) {
        lay(Cols{c.cells});
        Tdialogrecorder rec;
        TboxcoxForm *w = run<TboxcoxForm>("MenuItemBoxcox");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(rec.lasttext(), c.text);
        EXPECT_TRUE(w->isVisible());
        delete w;
    }
}

TEST_F(TransformWindows, BoxcoxRefusesEntriesAndKeepsLambda) {
    lay(Cols{texts(boxcoxskewed_x, 10)});
    TboxcoxForm *w = run<TboxcoxForm>("MenuItemBoxcox");
    ASSERT_NE(w, nullptr);
    const double lambda = w->lambdaval;
    const struct {
        const char *text;
        const char *message;
    } cases[] = {{"x", "Invalid numerical value"},
                 {"4.5", "Lambda must be between -4 and 4"},
                 {"-7", "Lambda must be between -4 and 4"}};
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        typeinto(w->lambdaEdit, c.text);
        EXPECT_EQ(rec.errors(), Strings{c.message}) << c.text;
        EXPECT_EQ(w->lambdaval, lambda) << c.text;
    }
    Tdialogrecorder rec;
    typeinto(w->lambdaEdit, "-");
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->lambdaval, 0.0);
}

TEST_F(TransformWindows, BoxcoxRefusesValuesWithoutSpread) {
    for (const Strings &cells : {Strings{"3", "3", "3"}, Strings{"3"}, Strings{"?", "2", ""}}) {
        lay(Cols{cells});
        Tdialogrecorder rec;
        TboxcoxForm *w = run<TboxcoxForm>("MenuItemBoxcox");
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(rec.errors(), Strings{"At least two different values are needed"});
    }
}

TEST_F(TransformWindows, TransformsWriteNothingWhenTheirCellsHaveLeftTheSheet) {
    // Box-Cox on rows 3..12 of column 4, compositional and size removal on
    // the same block; the sheet then loses its rows below row 5, which is a
    // change of the sheet since the windows read it.
    lay(Cols{{"1", "2", "4", "8"}, {"3", "1", "2", "5"}});
    auto shrink = [&] { draftof(*form)->setrowcount(firstdatarow + 2); };
    const auto check = [&](Tform *w, QPushButton *go) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        shrink();
        const Tsheet::Cells before = form->sheet.snapshot();
        Tdialogrecorder rec;
        go->click();
        ASSERT_EQ(rec.errors().size(), 1u);
        EXPECT_TRUE(rec.errors()[0].starts_with("The sheet changed since this window read it: its cells changed, so "
                                                "nothing was written. Choose Transform > "))
            << rec.errors()[0];
        EXPECT_EQ(cell(0, 0), before.columns[firstdatacol]->texts[firstdatarow]);
        EXPECT_FALSE(form->dirty());
        draftof(*form)->setrowcount(102);
        lay(Cols{{"1", "2", "4", "8"}, {"3", "1", "2", "5"}});
    };
    auto *b = run<TboxcoxForm>("MenuItemBoxcox");
    check(b, b->computeButton);
    auto *c = run<TcompositionalForm>("MenuItemCompositional");
    check(c, c->computeButton);
    auto *s = run<TremsizedistForm>("MenuItemRemSizeDist");
    check(s, s->computeButton);
}

// ---- Remove size from distances -----------------------------------------

std::vector<Strings> sizecolumns() {
    std::vector<Strings> cols(3);
    for (int i = 0; i < 18; ++i)
        cols[static_cast<std::size_t>(i % 3)].push_back(floattostrg(sizeX[i], 17));
    return cols;
}

// The values are written with all their digits (15 significant), not rounded.
TEST_F(TransformWindows, RemoveSizeWritesFifteenDigitsAroundAGroupColumnAndUndoes) {
    std::vector<Strings> cols = sizecolumns();
    cols.insert(cols.begin() + 1, Strings{"x", "y", "x", "y", "x", "y"});
    lay(cols, {"-", "Group", "-", "-"});
    Tdialogrecorder rec;
    TremsizedistForm *w = run<TremsizedistForm>("MenuItemRemSizeDist");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Remove size from distances");
    EXPECT_TRUE(w->RadioIsoBurnaby->isChecked());
    w->RadioAlloBurnaby->setChecked(true);
    w->computeButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(findwindow<TremsizedistForm>(), nullptr);
    const int sheetcol[] = {0, 2, 3};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c) // numpy on log10(X), see gen_transformwindows_reference.py
            EXPECT_TRUE(near(number(cell(sheetcol[c], r)), sizeallo[r * 3 + c], 1e-11, 1e-14)) << r << "," << c;
    EXPECT_EQ(column(1, 6), (Strings{"x", "y", "x", "y", "x", "y"}));
    EXPECT_TRUE(form->dirty());
    undo();
    EXPECT_EQ(column(0, 6), cols[0]);
    EXPECT_EQ(column(3, 6), cols[3]);
}

TEST_F(TransformWindows, RemoveSizeFillsMissingCellsWithColumnMeans) {
    // One column: Allometric vs. standard gives its mean, 4, also in the
    // missing cell.
    lay(Cols{{"2", "?", "6"}});
    TremsizedistForm *w = run<TremsizedistForm>("MenuItemRemSizeDist");
    ASSERT_NE(w, nullptr);
    w->RadioAlloStandard->setChecked(true);
    w->computeButton->click();
    EXPECT_EQ(column(0, 3), (Strings{"4", "4", "4"}));
}

TEST_F(TransformWindows, RemoveSizeAgainstStandardChecksEveryValueBeforeWriting) {
    std::vector<Strings> cols = sizecolumns();
    cols.push_back({"1", "2", "0", "4", "5", "6"});
    lay(cols);
    const Tsheet::Cells before = form->sheet.snapshot();
    TremsizedistForm *w = run<TremsizedistForm>("MenuItemRemSizeDist");
    ASSERT_NE(w, nullptr);
    w->RadioAlloStandard->setChecked(true);
    Tdialogrecorder rec;
    w->computeButton->click();
    EXPECT_EQ(rec.errors(), Strings{"Can not log-transform zero or negative values"});
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(column(c, 6), cols[static_cast<std::size_t>(c)]);
    EXPECT_FALSE(form->dirty());
}

TEST_F(TransformWindows, RemoveSizeRefusesFewerThanTwoRows) {
    lay(Cols{{"2"}, {"3"}});
    Tdialogrecorder rec;
    TremsizedistForm *w = run<TremsizedistForm>("MenuItemRemSizeDist");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rec.errors(), Strings{"At least two rows are needed"});
}

// ---- Compositional -------------------------------------------------------

// The values are written with all their digits (15 significant), not rounded.
TEST_F(TransformWindows, CompositionalReplacesZerosWritesFifteenDigitsAndUndoes) {
    std::vector<Strings> cols(4);
    for (int i = 0; i < 16; ++i)
        cols[static_cast<std::size_t>(i % 4)].push_back(floattostrg(compX[i], 17));
    cols.insert(cols.begin() + 2, Strings{"p", "q", "r", "s"});
    lay(cols, {"-", "-", "String", "-", "-"});
    Tdialogrecorder rec;
    TcompositionalForm *w = run<TcompositionalForm>("MenuItemCompositional");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Compositional data");
    EXPECT_TRUE(w->haszero);
    EXPECT_EQ(w->zeroEdit->text(), "0.01");
    EXPECT_TRUE(w->alrRadio->isChecked());
    w->ilrRadio->setChecked(true);
    w->computeButton->click();
    EXPECT_TRUE(rec.shown().empty());
    const int sheetcol[] = {0, 1, 3, 4};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) // numpy, gen_transformwindows_reference.py; 4 parts, 3 coordinates
            if (c < 3)
                EXPECT_TRUE(near(number(cell(sheetcol[c], r)), compilr[r * 4 + c], 1e-12, 1e-14)) << r << "," << c;
            else
                EXPECT_EQ(cell(sheetcol[c], r), "") << r;
    EXPECT_EQ(column(2, 4), (Strings{"p", "q", "r", "s"}));
    undo();
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(column(c, 4), cols[static_cast<std::size_t>(c)]);
}

TEST_F(TransformWindows, CompositionalThresholdEntries) {
    lay(Cols{{"2"}, {"0"}, {"8"}});
    TcompositionalForm *w = run<TcompositionalForm>("MenuItemCompositional");
    ASSERT_NE(w, nullptr);
    const struct {
        const char *text;
        const char *message; // nullptr: accepted
        double zeroval;
    } cases[] = {{"0.5", nullptr, 0.5},
                 {"x", "Invalid numerical value", 0.5},
                 {"0", "Zero threshold must be positive", 0.5},
                 {"", nullptr, 0.01},
                 {"0.02", nullptr, 0.02},
                 {"-", nullptr, 0.01}};
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        typeinto(w->zeroEdit, c.text);
        EXPECT_EQ(rec.errors(), c.message ? Strings{c.message} : Strings{}) << c.text;
        EXPECT_EQ(w->zeroval, c.zeroval) << c.text;
    }
    // (2, 0, 8) with 0.01 becomes (1.998, 0.01, 7.992); ALR divides by the last.
    // Written with all their digits: -ln 4 and ln(0.01 / 7.992) to 15.
    w->computeButton->click();
    EXPECT_EQ(cell(0, 0), "-1.38629436111989");
    EXPECT_TRUE(near(number(cell(1, 0)), std::log(0.01 / 7.992), 1e-14, 0));
    EXPECT_EQ(cell(2, 0), "0");
}

TEST_F(TransformWindows, CompositionalRefusesRowsItCannotTransform) {
    const struct {
        std::vector<Strings> cols;
        const char *threshold;
        const char *message;
        bool opens;
    } cases[] = {
        {{{"1", "2"}, {"-1", "2"}}, nullptr, "Negative values not allowed for compositional data", false},
        {{{"1", "2"}, {"?", "2"}}, nullptr, "Missing values not supported", false},
        {{{"1", "0"}, {"2", "0"}}, nullptr, "Row S2 sums to zero", true},
        {{{"1", "0.5"}, {"2", "0"}}, "0.5", "Zero threshold too large (row S2)", true},
    };
    for (const auto &c : cases) {
        lay(c.cols);
        const Tsheet::Cells before = form->sheet.snapshot();
        Tdialogrecorder rec;
        TcompositionalForm *w = run<TcompositionalForm>("MenuItemCompositional");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->isVisible(), c.opens) << c.message;
        if (c.opens) {
            if (c.threshold)
                typeinto(w->zeroEdit, c.threshold);
            w->computeButton->click();
        }
        EXPECT_EQ(rec.errors(), Strings{c.message});
        EXPECT_EQ(column(0, 2), c.cols[0]);
        EXPECT_EQ(column(1, 2), c.cols[1]);
        EXPECT_FALSE(form->dirty());
        delete w;
    }
}

TEST_F(TransformWindows, HelpOpensEachWindowsManualPage) {
    lay(Cols{{"1", "2", "4"}, {"3", "1", "2"}});
    Tdialogrecorder rec;
    Tmanualfolder manual({"boxcox.html", "compositional.html"});
    struct Tcase {
        QWidget *window;
        QAbstractButton *help;
        const char *page;
    };
    auto *boxcox = run<TboxcoxForm>("MenuItemBoxcox");
    auto *compositional = run<TcompositionalForm>("MenuItemCompositional");
    for (const Tcase &c : {Tcase{boxcox, boxcox->helpButton, "boxcox.html"},
                           Tcase{compositional, compositional->helpButton, "compositional.html"}}) {
        c.help->click();
        const auto helps = c.window->findChildren<ThelpForm *>();
        ASSERT_EQ(helps.size(), 1) << c.page;
        EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath(c.page));
    }
    EXPECT_TRUE(rec.shown().empty());
}

// ---- Counter -------------------------------------------------------------

class CounterWindow : public TransformWindows {
  protected:
    TcounterForm *open(int c0, int r0, int c1, int r1) {
        form->sheetview().selectcells(TgridRect{c0, r0, c1, r1});
        return run<TcounterForm>("MenuItemCounter");
    }
    static std::vector<int> counts(const TcounterForm &w) {
        std::vector<int> v;
        for (const Tcpanel *c : w.cpanels)
            v.push_back(c->count);
        return v;
    }
    static std::vector<int> bars(const TcounterForm &w) {
        std::vector<int> v;
        for (const Tcpanel *c : w.cpanels)
            v.push_back(c->progressbar->value());
        return v;
    }
};

TEST_F(CounterWindow, CountsKeysAndButtonsAndWritesOnlyChangedCounts) {
    lay(Cols{{"2"}, {"x"}, {"5"}, {"2.7"}});
    Tdialogrecorder rec;
    TcounterForm *w = open(firstdatacol, firstdatarow, firstdatacol + 3, firstdatarow);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Counter, row 1");
    EXPECT_EQ(counts(*w), (std::vector<int>{2, 0, 5, 2}));
    EXPECT_EQ(w->Edit1->text(), "9");
    EXPECT_EQ(w->cpanels[0]->namelabel->text(), "A");
    EXPECT_EQ(w->cpanels[2]->plusbutton->text(), "+ 3");

    presskey(w, '3');
    w->cpanels[0]->plusbutton->click();
    w->cpanels[1]->minusbutton->click(); // at 0: nothing, not logged
    w->cpanels[0]->minusbutton->click();
    EXPECT_EQ(counts(*w), (std::vector<int>{2, 0, 6, 2}));
    EXPECT_EQ(w->Edit1->text(), "10");
    EXPECT_EQ(w->logMemo->toPlainText(), "C\nA\nA -");

    w->closeButton->click();
    QApplication::processEvents();
    EXPECT_EQ(findwindow<TcounterForm>(), nullptr);
    // Untouched counters keep their cells' own texts.
    EXPECT_EQ((Strings{cell(0, 0), cell(1, 0), cell(2, 0), cell(3, 0)}), (Strings{"2", "x", "6", "2.7"}));
    EXPECT_TRUE(form->dirty());
    undo();
    EXPECT_EQ(cell(2, 0), "5");
}

TEST_F(CounterWindow, BarsAreSharesOfTheTotal) {
    lay(Cols{{"2"}, {"x"}, {"5"}});
    TcounterForm *w = open(firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(counts(*w), (std::vector<int>{2, 0, 5}));
    EXPECT_EQ(w->Edit1->text(), "7");
    EXPECT_EQ(bars(*w), (std::vector<int>{28, 0, 71}));
}

TEST_F(CounterWindow, ClosingWithoutCountingChangesNothing) {
    lay(Cols{{"?"}, {"2.7"}, {"word"}});
    TcounterForm *w = open(firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow);
    ASSERT_NE(w, nullptr);
    const std::size_t history = form->live().history().size();
    w->close();
    EXPECT_EQ((Strings{cell(0, 0), cell(1, 0), cell(2, 0)}), (Strings{"?", "2.7", "word"}));
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(form->live().history().size(), history);
}

// Counts not yet written to the sheet are unsaved changes when the main
// window closes: they go into the sheet first, so the close asks about them.
TEST_F(CounterWindow, ClosingTheMainWindowCountsUnwrittenCountsAsUnsaved) {
    lay(Cols{{"2"}, {"5"}});
    TcounterForm *w = open(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow);
    ASSERT_NE(w, nullptr);
    marksaved(*form);
    w->cpanels[1]->plusbutton->click();
    Tdialogrecorder rec;
    rec.queueconfirm(Tanswer::no);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::confirm);
    EXPECT_EQ(rec.shown()[0].text, "There are unsaved changes. Do you really want to quit?");
    EXPECT_EQ(cell(1, 0), "6");
    EXPECT_TRUE(form->dirty());
}

// Counts not yet written belong to the sheet they were counted in. A command
// that replaces the sheet (File > Open, File > New, the text import) writes
// them there first and asks about them as unsaved changes, and closes the
// counter before the sheet is replaced, so no count lands in another file's
// cells and none is lost without a question.
TEST_F(CounterWindow, CountsAreAskedAboutBeforeTheSheetIsReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string other = dir.filePath("a.dat").toStdString();
    const std::string text = dir.filePath("t.txt").toStdString();
    std::string error;
    ASSERT_TRUE(savewholefile(other, ":\t\t\t-\t-\t\r\n\t\t\tA\tB\t\r\n\t\t\t10\t20\t\r\n", error)) << error;
    ASSERT_TRUE(savewholefile(text, "10\t20\n", error)) << error;
    const auto importwindow = [this] { return form->findChild<TimportfileForm *>(); };
    struct Troad {
        const char *what;
        const char *question;
        std::function<void()> before;  // what the user did before counting
        std::function<void()> replace; // the command that replaces the sheet
    };
    const Troad roads[] = {
        {"File > Open", "There are unsaved changes. Do you really want to open another file?", [] {},
         [&] {
             Tfiledialogrecorder files;
             files.queue(Tfilechoice{other, 1});
             form->MenuOpenClick();
         }},
        {"File > New", "There are unsaved changes. Do you really want to delete all?", [] {},
         [&] { form->MenuNewClick(); }},
        {"the text import", "There are unsaved changes. Do you really want to open another file?",
         [&] {
             Tfiledialogrecorder files;
             files.queue(Tfilechoice{text, 1});
             form->MenuOpenClick();
             ASSERT_NE(importwindow(), nullptr);
         },
         [&] { importwindow()->okButton->click(); }},
    };
    for (const Troad &road : roads) {
        SCOPED_TRACE(road.what);
        lay(Cols{{"2"}, {"5"}});
        Tdialogrecorder rec;
        road.before();
        ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
        TcounterForm *w = open(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow);
        ASSERT_NE(w, nullptr);
        w->cpanels[1]->plusbutton->click();

        // No: the counts are in their own sheet, the counter counts on.
        rec.queueconfirm(Tanswer::no);
        road.replace();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::confirm);
        EXPECT_EQ(rec.shown()[0].text, road.question);
        EXPECT_EQ(cell(1, 0), "6");
        EXPECT_TRUE(form->dirty());
        EXPECT_EQ(findwindow<TcounterForm>(), w);
        w->cpanels[1]->plusbutton->click();

        // Yes: the counter closes with its counts written, then the sheet is
        // replaced; Undo brings the counted sheet back.
        rec.clear();
        rec.queueconfirm(Tanswer::yes);
        road.replace();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(rec.shown().size(), 1u) << rec.lasttext();
        EXPECT_EQ(findwindow<TcounterForm>(), nullptr);
        EXPECT_NE(cell(1, 0), "7") << "no count in the new sheet";
        EXPECT_NE(cell(1, 0), "6");
        undo();
        EXPECT_EQ(cell(1, 0), "7") << "the counts went into the sheet they were counted in";
        deletewindows([](QWidget *t) { return qobject_cast<TimportfileForm *>(t) != nullptr; });
        marksaved(*form);
    }
}

// The counter counts into fixed cells of one row. A command that moves,
// inserts or removes rows or columns, or brings back another state of the
// sheet, first writes the pending counts into their own cells as one undo
// step and closes the counter, so no count lands in another sample's cells.
TEST_F(CounterWindow, CountsLandInTheirOwnSampleWhenRowsMove) {
    // The text of sample `row`'s cell in column `col`, found by their names
    // wherever the command put them (transposed too).
    const auto sample = [this](const char *row, const char *col) -> std::string {
        const Tsheet &sh = form->sheet;
        for (int c = firstdatacol; c < sh.colcount(); ++c)
            for (int r = firstdatarow; r < sh.rowcount(); ++r)
                if ((sh.cell(namecol, r) == row && sh.cell(c, colnamerow) == col) ||
                    (sh.cell(namecol, r) == col && sh.cell(c, colnamerow) == row))
                    return sh.cell(c, r);
        return "<none>";
    };
    const auto samples = [&] {
        return Strings{sample("S1", "A"), sample("S1", "B"), sample("S2", "A"),
                       sample("S2", "B"), sample("S3", "A"), sample("S3", "B")};
    };
    const Strings counted{"3", "30", "1", "11", "2", "20"};
    const Strings laid{"3", "30", "1", "10", "2", "20"};
    struct Troad {
        const char *what;
        std::function<void(Tdialogrecorder &)> command;
    };
    const Troad roads[] = {
        {"Sort ascending",
         [&](Tdialogrecorder &) {
             form->sheetview().selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol, firstdatarow + 2});
             run<QWidget>("sortascMenuItem");
         }},
        {"Transpose", [&](Tdialogrecorder &) { run<QWidget>("MenuItemTranspose"); }},
        {"Insert more rows",
         [&](Tdialogrecorder &rec) {
             rec.queueinput("1");
             run<QWidget>("MenuItemInsertrows");
         }},
        {"a row dragged",
         [&](Tdialogrecorder &) {
             form->dragRadio->setChecked(true);
             form->MainGrid->verticalHeader()->moveSection(firstdatarow, firstdatarow - 1); // S2 to S1's place
             form->selectRadio->setChecked(true);
         }},
    };
    for (const Troad &road : roads) {
        SCOPED_TRACE(road.what);
        form->initializeGrid();
        lay(Cols{{"3", "1", "2"}, {"30", "10", "20"}});
        TcounterForm *w = open(firstdatacol, firstdatarow + 1, firstdatacol + 1, firstdatarow + 1);
        ASSERT_NE(w, nullptr);
        w->cpanels[1]->plusbutton->click();
        Tdialogrecorder rec;
        road.command(rec);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(findwindow<TcounterForm>(), nullptr) << "the counter closed";
        if (TcounterForm *left = findwindow<TcounterForm>())
            left->close(); // the counts it would write now
        EXPECT_EQ(samples(), counted);
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
        EXPECT_TRUE(form->dirty());

        // The command and the counts are two steps of the history.
        undo();
        EXPECT_EQ(samples(), counted);
        EXPECT_EQ(form->sheet.cell(namecol, firstdatarow + 1), "S2");
        undo();
        EXPECT_EQ(samples(), laid);
    }

    // Undo and Redo themselves write no count, which would be a step of its
    // own and cut the redo branch: the counts stay pending in the window, and
    // go into their own row on the content in place when it closes.
    form->initializeGrid();
    lay(Cols{{"3", "1", "2"}, {"30", "10", "20"}});
    draftof(*form)->setcell(12, 12, "x"); // a step for Undo to take back
    TcounterForm *w = open(firstdatacol, firstdatarow + 1, firstdatacol + 1, firstdatarow + 1);
    ASSERT_NE(w, nullptr);
    w->cpanels[1]->plusbutton->click();
    Tdialogrecorder rec;
    undo();
    EXPECT_EQ(form->sheet.cell(12, 12), "");
    EXPECT_EQ(samples(), laid);
    form->findChild<QAction *>(QStringLiteral("MenuItemRedo"))->trigger();
    EXPECT_EQ(form->sheet.cell(12, 12), "x");
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(findwindow<TcounterForm>(), w) << "the counter stays open";
    w->close();
    EXPECT_EQ(samples(), counted);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    undo();
    EXPECT_EQ(samples(), laid);
    EXPECT_EQ(form->sheet.cell(12, 12), "x");
}

TEST_F(CounterWindow, TonesAndKeysOfManyCounters) {
    draftof(*form)->setcolcount(firstdatacol + 40);
    std::vector<Strings> cols(40, Strings{""});
    lay(cols);
    TcounterForm *w = open(firstdatacol, firstdatarow, firstdatacol + 39, firstdatarow);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->N, 40);
    EXPECT_EQ(w->cpanels[9]->plusbutton->text(), "+ 0");
    EXPECT_EQ(w->cpanels[35]->plusbutton->text(), "+ Z");
    for (int k = 36; k < 40; ++k)
        EXPECT_EQ(w->cpanels[static_cast<std::size_t>(k)]->plusbutton->text(), "+");
    Ttonerecorder tones;
    presskey(w, '1');
    EXPECT_TRUE(tones.played().empty()) << "no tone unless asked for";
    w->beepCheck->setChecked(true);
    for (char k : {'1', '3', 'c', '0', 'z'})
        presskey(w, k);
    using P = Trecordingtone::Played;
    EXPECT_EQ(tones.played(), (std::vector<P>{{440, 130}, {493, 130}, {880, 130}, {739, 130}, {3322, 130}}));
    std::vector<int> want(40, 0);
    want[0] = 2, want[2] = 1, want[12] = 1, want[9] = 1, want[35] = 1;
    EXPECT_EQ(counts(*w), want);
    // No key reaches counter 37; the other keys do nothing.
    for (char k : {'A', '-', '+', ' '})
        presskey(w, k);
    EXPECT_EQ(counts(*w), want);
    w->cpanels[36]->plusbutton->click();
    EXPECT_EQ(w->cpanels[36]->count, 1);
    EXPECT_EQ(tones.played().back(), (P{3520, 130}));
}

TEST_F(CounterWindow, BeepEveryTenSoundsOnMultiplesOfTheTotal) {
    lay(Cols{{"7"}, {"1"}});
    TcounterForm *w = open(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow);
    ASSERT_NE(w, nullptr);
    w->beep10Check->setChecked(true);
    Ttonerecorder tones;
    presskey(w, '2'); // 9
    presskey(w, '2'); // 10: counter 2's tone, 466 Hz
    presskey(w, '1'); // 11
    EXPECT_EQ(tones.played(), (std::vector<Trecordingtone::Played>{{466, 130}}));
}

TEST_F(CounterWindow, RunningAgainWritesTheCountsMadeSoFar) {
    lay(Cols{{"1", "4"}});
    TcounterForm *w = open(firstdatacol, firstdatarow, firstdatacol, firstdatarow);
    ASSERT_NE(w, nullptr);
    presskey(w, '1');
    TcounterForm *again = open(firstdatacol, firstdatarow + 1, firstdatacol, firstdatarow + 1);
    EXPECT_EQ(again, w);
    EXPECT_EQ(cell(0, 0), "2");
    EXPECT_EQ(counts(*w), std::vector<int>{4});
    EXPECT_EQ(w->windowTitle(), "Counter, row 2");
}

// A column the counter counted into has gone: the sheet changed since the
// counter read its row, so no count is written, the gone cell nor the others,
// and the window says so and stays open once to show the counts.
TEST_F(CounterWindow, SkipsCountersWhoseCellHasGone) {
    lay(Cols{{"1"}, {"1"}});
    TcounterForm *w = open(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow);
    ASSERT_NE(w, nullptr);
    presskey(w, '1');
    presskey(w, '2');
    draftof(*form)->setcolcount(firstdatacol + 1);
    const std::size_t steps = form->live().history().size();
    Tdialogrecorder rec;
    w->close();
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_TRUE(rec.errors()[0].starts_with("The sheet changed since this window read it: its cells changed, so "
                                            "nothing was written."));
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(form->sheet.colcount(), firstdatacol + 1);
    EXPECT_EQ(form->live().history().size(), steps);
    EXPECT_TRUE(w->isVisible()) << "the counts stay shown";
    EXPECT_EQ(counts(*w), (std::vector<int>{2, 2}));
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(findwindow<TcounterForm>(), nullptr) << "closed the second time, writing nothing";
    EXPECT_EQ(cell(0, 0), "1");
}

TEST_F(CounterWindow, TheProgramsToneIsSkippedWithoutAudioOutput) {
    // The test machines have no sound device: the tone must neither fail nor
    // wait.
    Tqttone t;
    t.beep(440, countertonemilliseconds);
    t.beep(493, countertonemilliseconds);
    t.stop();
}

TEST_F(CounterWindow, RefusesSelectionsThatAreNotOneDataRow) {
    lay(Cols{{"1", "2"}, {"3", "4"}});
    const struct {
        TgridRect sel;
        const char *message;
    } cases[] = {
        {{firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 1}, "Must select one row only"},
        {{firstdatacol, colnamerow, firstdatacol + 1, colnamerow}, "Must select one data row"},
        {{colorcol, firstdatarow, namecol, firstdatarow}, "Must select one row and at least one data column"},
    };
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        TcounterForm *w = open(c.sel.left, c.sel.top, c.sel.right, c.sel.bottom);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(rec.errors(), Strings{c.message});
    }
}

} // namespace

namespace {

// The pathological sheet under each transform, its button pressed: a message
// or numbers written, never NaN or infinity in the sheet.
class TransformSweep : public TransformWindows, public ::testing::WithParamInterface<const char *> {};

TEST_P(TransformSweep, PathologicalSelectionsGiveNumbersOrAMessage) {
    const int last = firstdatarow + pathologicalrows - 1;
    const TgridRect selections[] = {{4, firstdatarow, 10, last}, {5, firstdatarow, 8, last},
                                    {4, firstdatarow, 10, firstdatarow}, {8, firstdatarow, 8, last},
                                    {10, firstdatarow, 10, firstdatarow}, {9, firstdatarow, 9, last},
                                    {6, firstdatarow, 6, last}};
    fillpathological(*draftof(*form));
    const Tsheet::Cells start = form->sheet.snapshot();
    for (const TgridRect &sel : selections) {
        SCOPED_TRACE(std::to_string(sel.left) + ".." + std::to_string(sel.right) + " x " + std::to_string(sel.top) +
                     ".." + std::to_string(sel.bottom));
        draftof(*form)->restore(start);
        selectcells(sel.left, sel.top, sel.right, sel.bottom);
        Tdialogrecorder rec;
        auto *action = form->findChild<QAction *>(QString::fromLatin1(GetParam()));
        action->trigger();
        Tform *w = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<Tform *>(t); f && f != static_cast<QWidget *>(form.get()) && f->isVisible())
                w = f;
        if (w) {
            if (auto *go = w->findChild<QPushButton *>(QStringLiteral("computeButton")))
                go->click();
        } else {
            EXPECT_FALSE(rec.errors().empty());
        }
        for (int c = sel.left; c <= sel.right; ++c)
            for (int r = sel.top; r <= sel.bottom; ++r) {
                const std::string t = form->sheet.cell(c, r);
                EXPECT_TRUE(t.find("NAN") == std::string::npos && t.find("INF") == std::string::npos)
                    << c << "," << r << " holds " << t;
            }
        for (QWidget *t : QApplication::topLevelWidgets())
            if (dynamic_cast<Tform *>(t) && t != form.get())
                delete t;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TransformSweep,
                         ::testing::Values("MenuItemBoxcox", "MenuItemRemSizeDist", "MenuItemCompositional"));

} // namespace
