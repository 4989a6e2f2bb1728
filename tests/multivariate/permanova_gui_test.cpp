// Multivariate > Tests > "One-way PERMANOVA" and "Two-way PERMANOVA" as the
// user reaches them: group columns and data columns selected, the menu
// command, the report, the pairwise grid, repeated measures, Copy, Help, and
// the runs the windows refuse. Numbers from
// tests/multivariate/gen_permanova_reference.R (vegan's adonis2).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <string>
#include <vector>

#include "multivariate/permanovaUnit.h"
#include "multivariate/twowaypermanovaUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"

namespace {

// The data of permanova_test.cpp: groups a, b, c of 5 rows, the same five
// subjects in each.
const char *const kcells[15][4] = {
    {"a", "0.4", "1.1", "4.7"},  {"a", "2.4", "10.1", "3.9"}, {"a", "1.4", "4.2", "1.9"}, {"a", "1.6", "2.7", "1.4"},
    {"a", "0.6", "3.6", "1"},    {"b", "6.3", "1.9", "2.2"},  {"b", "4.2", "10.2", "4.8"}, {"b", "3.3", "6.1", "3.4"},
    {"b", "5.4", "7.7", "6"},    {"b", "3.9", "5.5", "5.2"},  {"c", "1.4", "4.4", "5"},    {"c", "2", "2.4", "3.6"},
    {"c", "3.8", "6.6", "0.2"},  {"c", "2.2", "1.6", "6.1"},  {"c", "0.2", "2.9", "4.4"}};

// The rows hold pointers to string literals, which live as long as the program, so the returned
// vector stays valid after the call. Each row is one group letter followed by three data cells,
// still as text, the way a user would type them.
std::vector<std::vector<const char *>> referencerows() {
    std::vector<std::vector<const char *>> rows;
    for (const auto &r : kcells)
        rows.push_back({r[0], r[1], r[2], r[3]});
    return rows;
}

// Group columns from column 4 (typed "Group"), then the data columns; all
// selected.
template <class W> class PermanovaFixture : public AnalysisWindowFixture<W> {
  protected:
    using AnalysisWindowFixture<W>::AnalysisWindowFixture;
    // Writes into the draft from column 4 on and then selects exactly what it wrote. Rows must not
    // be empty and must be equally long, since the width is read from the first one. Nothing is
    // erased first: cells, types and names of an earlier, larger call stay in the sheet, so a test
    // that goes from two group columns to one has to clear the type of column 5 itself.
    void filldata(const std::vector<std::vector<const char *>> &rows, int groupcolumns) {
        for (int k = 0; k < groupcolumns; ++k) {
            // The base class depends on W, so form has to be reached through this; a bare name
            // would not be looked up there.
            draftof(*this->form)->setcell(4 + k, typerow, "Group");
            draftof(*this->form)->setcell(4 + k, colnamerow, k == 0 ? "Site" : "Season");
        }
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = 0; j < rows[i].size(); ++j)
                draftof(*this->form)->setcell(4 + static_cast<int>(j), firstdatarow + static_cast<int>(i), rows[i][j]);
        // With 15 rows of 4 cells this selects columns 4 to 7 and rows firstdatarow to
        // firstdatarow + 14. Leftovers of a longer earlier call lie outside the rectangle and so
        // do not enter the run.
        this->selectcells(4, firstdatarow, 3 + static_cast<int>(rows[0].size()),
                          firstdatarow + static_cast<int>(rows.size()) - 1);
    }
};

class PermanovaWindowTest : public PermanovaFixture<TpermanovaForm> {
  protected:
    PermanovaWindowTest() : PermanovaFixture("MenuItemOnePermanova") {}
};

class TwowayPermanovaWindowTest : public PermanovaFixture<TtwowaypermanovaForm> {
  protected:
    TwowayPermanovaWindowTest() : PermanovaFixture("MenuItemTwoPermanova") {}
};

// A report shorter than n is returned whole, as substr clamps the length, so a truncated report
// fails the comparison and gets printed instead of throwing.
std::string prefix(const std::string &report, std::size_t n) { return report.substr(0, n); }

// One window is carried through all the stages, and each stage starts from the state the one
// before left: the default run, the pairwise views, a repeated measures run, then Copy and Help.
// Moving a stage changes what the later ones see.
TEST_F(PermanovaWindowTest, TheRoadFromTheMenuToTheResults) {
    Tdialogrecorder rec;
    filldata(referencerows(), 1);
    TpermanovaForm *w = this->runidle();
    // A fatal check, because everything below dereferences w.
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "One-way PERMANOVA");
    ASSERT_EQ(w->TabControl1->count(), 2);
    EXPECT_EQ(w->TabControl1->tabText(0), "Summary");
    EXPECT_EQ(w->TabControl1->tabText(1), "Pairwise");
    EXPECT_EQ(w->corrCombo->count(), 25);
    EXPECT_EQ(w->corrCombo->currentText(), "Euclidean");
    EXPECT_EQ(w->NEdit->text(), "9999");
    EXPECT_FALSE(w->repmeasCheck->isChecked());
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->recomputeButton->isEnabled());

    // adonis2(dist(x) ~ g): SST 213.8, SSW 154.86, F 2.2836.
    const std::string head = "<b>PERMANOVA</b><br><br><b>Similarity index:</b><ind x=\"200\">Euclidean<br>"
                             "<b>Permutation <i>N</i>:</b><ind x=\"200\">9999<br>"
                             "<b>Total sum of squares:</b><ind x=\"200\">213.8<br>"
                             "<b>Within-group sum of squares:</b><ind x=\"200\">154.9<br>"
                             "<b><i>F</i>:</b><ind x=\"200\">2.284<br>"
                             "<b><i>p</i> (same):</b><ind x=\"200\">";
    const std::string report = w->TMSFMXHTMLText1->text();
    EXPECT_EQ(prefix(report, head.size()), head) << report;
    // The p value is left out of the fixed text above because it comes from random permutations.
    // Four standard errors are 4 * sqrt(0.0737 * 0.9263 / 9999) = 0.0105, so anything from about
    // 0.063 to 0.084 passes.
    EXPECT_NEAR(w->result.p, 0.0737, 4 * std::sqrt(0.0737 * 0.9263 / 9999));

    // The grid in its four views.
    const Tresultgrid &g = *w->pairGrid;
    // Three groups and one heading column make four. Index 0 holds the group names in both
    // directions, and the groups count from 1, so a is 1 and c is 3, matching the indices of the
    // pair tables.
    ASSERT_EQ(g.colcount(), 4);
    EXPECT_EQ(g.cells(1, 0), "a");
    EXPECT_EQ(g.cells(0, 3), "c");
    const Tpairtables &t = w->result.pairs;
    // Views 0 and 1 must both print the plain p values, view 2 the Bonferroni values and view 3
    // the F values. The combo box alone switches them; no Recompute is clicked in between.
    for (int view = 0; view < 4; ++view) {
        w->pairwiseCombo->setCurrentIndex(view);
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) {
                // A group is not compared with itself, so the diagonal has to stay blank in every
                // view rather than show a 0 or a 1.
                if (a == b) {
                    EXPECT_EQ(g.cells(a, b), "");
                    continue;
                }
                const double shown = view == 2 ? t.bonfvals[a][b] : view == 3 ? t.stat[a][b] : t.pvals[a][b];
                EXPECT_EQ(g.cells(a, b), resulttext(shown, 4)) << view;
            }
    }
    EXPECT_EQ(w->pairwiseCombo->itemText(3), "F values");
    // F of the pair a-b on its own rows: adonis2 3.1941764852454355.
    EXPECT_EQ(g.cells(2, 1), "3.194");

    // Repeated measures: adonis2(d ~ subject + g) F 2.5491, residual 92.487.
    w->repmeasCheck->setChecked(true);
    // Ticking the box is not enough, the new design takes effect with Recompute. The error sum is
    // smaller than the within-group sum, 92.487 against 154.86, because the differences between
    // subjects are taken out. F is then (213.8 - 154.86) / 2 over 92.487 / 8, which is 2.549.
    w->recomputeButton->click();
    EXPECT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    const std::string rm = w->TMSFMXHTMLText1->text();
    EXPECT_NE(rm.find("<b>Error sum of squares:</b><ind x=\"200\">92.49<br><b><i>F</i>:</b><ind x=\"200\">2.549<br>"),
              std::string::npos)
        << rm;

    // Copy of each tab, Help.
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Copy follows the current tab: on the first it must give the report as plain text without the
    // markup, on the second the grid. The tab is therefore set before each copy.
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_EQ(clipboard->text().toStdString(), w->TMSFMXHTMLText1->plaintext());
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "permanova.html");
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// Begins with selections refused on a first run, where no window may stay open, and then takes one
// good window through bad counts, bad designs and a refused computation. From there on the point
// is that a refusal leaves the earlier results as they were.
TEST_F(PermanovaWindowTest, RefusedSelectionsCountsAndDesigns) {
    Tdialogrecorder rec;
    struct Tcase {
        std::vector<std::vector<const char *>> rows;
        const char *message;
    };
    const std::vector<Tcase> cases = {
        {{{"a", "1"}, {"a", "2"}, {"a", "3"}}, "At least two groups required"},
        {{{"a", "1"}, {"a", "2"}, {"?", "3"}, {"b", "4"}}, "Group column can not contain unknown values"},
    };
    // The recorder is cleared on each turn, so the comparison with a one-element vector demands
    // this message, once, and no other. A null window and a hidden one both count as no window.
    for (const Tcase &c : cases) {
        rec.clear();
        filldata(c.rows, 1);
        TpermanovaForm *w = this->runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << c.message;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
    // Groups of identical rows.
    rec.clear();
    // Both groups have no spread at all, so the within-group sum is 0 and F would divide by it.
    // Unlike the two cases above this shows up only in the computation, not when the group column
    // is read.
    filldata({{"a", "1"}, {"a", "1"}, {"b", "2"}, {"b", "2"}}, 1);
    {
        // Found by the task: the new window goes with its message.
        const TpermanovaForm *w = this->runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
    }
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero within-group sum of squares"});

    rec.clear();
    filldata(referencerows(), 1);
    TpermanovaForm *w = this->runidle();
    ASSERT_NE(w, nullptr);
    // The report of a good run, kept to show that the refused counts below do not touch it.
    const std::string report = w->TMSFMXHTMLText1->text();
    struct Tcount {
        const char *text, *message;
    };
    // The first text is no integer at all, the second is an integer outside the accepted range;
    // each has its own message. The comparison of the report after waitidle shows that no run with
    // a substituted count took place.
    for (const Tcount &c : {Tcount{"x", "'x' is not a valid integer value"},
                            Tcount{"-1", "Permutation N: must be a whole number from 0 to 10000000"}}) {
        rec.clear();
        w->NEdit->setText(QString::fromLatin1(c.text));
        w->recomputeButton->click();
        EXPECT_TRUE(waitidle(*w));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);
    }
    rec.clear();
    // Zero is the lowest count accepted. With no permutations p is (0 + 1) / (0 + 1) = 1 for the
    // whole test and for each pair, which the grid prints as a plain 1.
    w->NEdit->setText(QStringLiteral("0"));
    w->recomputeButton->click();
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(w->result.p, 1.0);
    EXPECT_EQ(w->pairGrid->cells(2, 1), "1");

    // Repeated measures on unequal groups, then on interleaved ones: refused,
    // the box unticked, the results kept; Recompute then runs without.
    const std::string zero = w->TMSFMXHTMLText1->text();
    w->repmeasCheck->setChecked(true);
    // The first selection has groups of 3 and 2 rows; the second has two rows in each group but in
    // the order a, b, a, b, so only the arrangement is at fault.
    for (const auto &rows : std::vector<std::vector<std::vector<const char *>>>{
             {{"a", "1"}, {"a", "2"}, {"a", "4"}, {"b", "3"}, {"b", "5"}},
             {{"a", "1"}, {"b", "2"}, {"a", "4"}, {"b", "3"}}}) {
        rec.clear();
        // A refusal unticks the box, so it has to be ticked again for the second selection to be
        // tried as repeated measures.
        w->repmeasCheck->setChecked(true);
        filldata(rows, 1);
        this->runidle();
        EXPECT_FALSE(w->repmeasCheck->isChecked());
        EXPECT_EQ(w->TMSFMXHTMLText1->text(), zero);
    }
    // The recorder was cleared at the start of each turn, so what is left here belongs to the
    // interleaved selection, the last one.
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Repeated measures requires each group in one block of consecutive rows"});
    rec.clear();
    // The sheet still has the four interleaved rows selected, yet Recompute must work on the
    // selection the window kept. The 15 checked below is the row count of the reference data, not
    // the 5 or 4 of the refused selections.
    w->recomputeButton->click();
    EXPECT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(w->result.M, 15);

    // A new selection that the computation itself refuses: the earlier one
    // comes back with its results, and Recompute works on it.
    rec.clear();
    const std::string shown = w->TMSFMXHTMLText1->text();
    filldata({{"a", "1"}, {"a", "1"}, {"b", "2"}, {"b", "2"}}, 1);
    // The same pointer must come back: the open window is reused for a new selection, and it has
    // to outlive the refusal, while a window newly made for refused data does not stay.
    EXPECT_EQ(this->runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero within-group sum of squares"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), shown);
    // Guards the dereference on the next line. The kept selection must again be the 15 reference
    // rows and not the 4 refused ones, or Recompute would run on data that do not match the report
    // shown.
    ASSERT_TRUE(w->arr);
    EXPECT_EQ(w->arr->numrows, 15);
    rec.clear();
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(w->result.M, 15);
}

TEST_F(TwowayPermanovaWindowTest, TheRoadAndItsRefusals) {
    Tdialogrecorder rec;
    // 2 x 3 cells of 4 rows (the two-way data of permanova_test.cpp).
    const char *const cells[24][4] = {
        {"a2", "b3", "0.3", "5.7"}, {"a1", "b2", "2.2", "2.6"}, {"a2", "b3", "6", "2.7"},   {"a1", "b3", "9.7", "0.2"},
        {"a1", "b2", "2.8", "0.8"}, {"a1", "b1", "1.2", "1.8"}, {"a2", "b1", "3.8", "3.3"}, {"a2", "b2", "1.5", "7.9"},
        {"a1", "b3", "2.6", "0.2"}, {"a2", "b1", "9.2", "5.4"}, {"a2", "b3", "6.4", "2.7"}, {"a2", "b3", "7.8", "8"},
        {"a2", "b1", "3.4", "0.9"}, {"a2", "b1", "8.1", "2"},   {"a1", "b1", "3.6", "0.6"}, {"a1", "b1", "6.9", "3.8"},
        {"a1", "b3", "2", "1.8"},   {"a1", "b2", "0.4", "2.2"}, {"a2", "b2", "4.2", "3.3"}, {"a1", "b1", "2.1", "2.3"},
        {"a2", "b2", "7.2", "0.3"}, {"a1", "b3", "8.1", "1.3"}, {"a2", "b2", "3.3", "2.1"}, {"a1", "b2", "2.9", "2.9"}};
    std::vector<std::vector<const char *>> rows;
    for (const auto &r : cells)
        rows.push_back({r[0], r[1], r[2], r[3]});
    // Two group columns, so columns 4 and 5 are typed as groups and named Site and Season, the
    // names the report must show for its factors. Columns 6 and 7 hold the data.
    filldata(rows, 2);
    TtwowaypermanovaForm *w = this->runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Two-way PERMANOVA");
    EXPECT_EQ(w->corrCombo->count(), 25);
    EXPECT_EQ(w->NEdit->text(), "9999");
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    // adonis2(dist(y) ~ A * B, by = "terms"): SS 35.222, 23.361, 22.214,
    // 216.33, 297.13; df 1, 2, 2, 18, 23; F 2.9307, 0.97187, 0.92417.
    const Ttwowayresult &t = w->result;
    // The whole report is compared, not only its head. The three p values are random, so they are
    // taken from the window's own result and formatted to the five digits of the other numbers;
    // the rest is fixed, as in 23.361 / 2 = 11.68 for the mean square of Season.
    const std::string report = w->TMSFMXHTMLText1->text();
    const std::string want =
        "<b>Two-way PERMANOVA</b><br><br><b>Similarity index:</b><ind x=\"100\">Euclidean<br>"
        "<b>Permutation <i>N</i>:</b><ind x=\"100\">9999<br><br>"
        "<b>Source</b><ind x=\"100\"><b>Sum of sqrs</b><ind x=\"180\"><b>df</b><ind x=\"220\"><b>Mean square</b>"
        "<ind x=\"300\"><b><i>F</i></b><ind x=\"380\"><b><i>p</i></b><br>"
        "<b>Site</b><ind x=\"100\">35.222<ind x=\"180\">1<ind x=\"220\">35.222<ind x=\"300\">2.9307<ind x=\"380\">" +
        resulttext(t.p[0], 5) +
        "<br><b>Season</b><ind x=\"100\">23.361<ind x=\"180\">2<ind x=\"220\">11.68<ind x=\"300\">0.97187"
        "<ind x=\"380\">" +
        resulttext(t.p[1], 5) +
        "<br><b>Interaction</b><ind x=\"100\">22.214<ind x=\"180\">2<ind x=\"220\">11.107<ind x=\"300\">0.92417"
        "<ind x=\"380\">" +
        resulttext(t.p[2], 5) +
        "<br><b>Residual</b><ind x=\"100\">216.33<ind x=\"180\">18<ind x=\"220\">12.018<br>"
        "<b>Total</b><ind x=\"100\">297.13<ind x=\"180\">23<br>";
    EXPECT_EQ(report, want);
    // vegan's p of 9999 permutations 0.0696: both Monte Carlo.
    EXPECT_NEAR(t.p[0], 0.0696, 4 * std::sqrt(2 * 0.0696 * 0.9304 / 9999));

    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->TMSFMXHTMLText1->plaintext());
    // Declared before the click on Help so that the page can be found, and alive until the end of
    // the test, while the help window shows it.
    Tmanualfolder manual({"permanova-twoway.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    // Exactly one help window, checked fatally because the next line takes the first element.
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(),
              ThelpForm::pagepath("permanova-twoway.html"));

    // Refusals keep the report; the counts too.
    struct Tcase {
        std::vector<std::vector<const char *>> rows;
        int groupcolumns;
        const char *message;
    };
    // Each selection breaks one rule: a single group column, a first factor with only the level a,
    // four cells of one row each, five rows over four cells, and an unknown value in the second
    // factor. Five rows over four cells have a replicate in one cell, so they must be called
    // unbalanced and not unreplicated.
    const std::vector<Tcase> cases = {
        {{{"a", "1", "2"}, {"b", "2", "3"}, {"b", "3", "1"}}, 1, "Two group columns required"},
        {{{"a", "x", "1"}, {"a", "y", "2"}, {"a", "x", "3"}, {"a", "y", "4"}}, 2,
         "At least two levels required for each factor"},
        {{{"a", "x", "1"}, {"a", "y", "2"}, {"b", "x", "3"}, {"b", "y", "4"}}, 2, "No replication, not supported"},
        {{{"a", "x", "1"}, {"a", "y", "2"}, {"b", "x", "3"}, {"b", "y", "4"}, {"a", "x", "5"}}, 2,
         "Unbalanced design, not supported"},
        {{{"a", "x", "1"}, {"a", "?", "2"}, {"b", "x", "3"}, {"b", "y", "4"}, {"a", "x", "5"}}, 2,
         "Group column can not contain unknown values"},
    };
    for (const Tcase &c : cases) {
        rec.clear();
        // Column 5 is still typed as a group column from the run above, and filldata sets types
        // but never removes them. Without this the first case, meant to have one group column,
        // would be read as having two.
        draftof(*form)->setcell(5, typerow, "");
        filldata(c.rows, c.groupcolumns);
        this->runidle();
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);
    }
    // Only the number of messages is checked here; their wording is checked in the one-way test.
    for (const char *count : {"x", "-1"}) {
        rec.clear();
        w->NEdit->setText(QString::fromLatin1(count));
        w->recomputeButton->click();
        EXPECT_TRUE(waitidle(*w));
        EXPECT_EQ(rec.errors().size(), 1u);
        EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);
    }
    rec.clear();
    w->NEdit->setText(QStringLiteral("0"));
    w->recomputeButton->click();
    EXPECT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    // After five refused selections and two refused counts the window must still compute on its
    // first 24 rows.
    EXPECT_EQ(w->result.M, 24);
    EXPECT_EQ(w->result.p[0], 1.0);
}

// The report names the index its results were computed with: a new choice
// in the combo box shows beside the old results until Recompute, and Copy
// takes the name with them. Both windows, one table.
template <class W> void expectreportnamesitsindex(W &w) {
    // Captures the window by reference, so each call reads the text as it is then. The line end is
    // part of the search, so an index whose name merely begins with the given one does not match.
    const auto named = [&w](const char *index) {
        return w.TMSFMXHTMLText1->plaintext().find(std::string("Similarity index:\t") + index + "\r\n") !=
               std::string::npos;
    };
    EXPECT_TRUE(named("Euclidean")) << w.TMSFMXHTMLText1->plaintext();
    const std::string before = w.TMSFMXHTMLText1->text();
    // Only the choice changes here and Recompute is not yet clicked, so the text must be identical
    // to the last character. A report that read the combo box while being drawn would already say
    // Bray-Curtis over Euclidean numbers.
    w.corrCombo->setCurrentIndex(w.corrCombo->findText(QStringLiteral("Bray-Curtis")));
    EXPECT_EQ(w.TMSFMXHTMLText1->text(), before) << "the shown results are still the Euclidean ones";
    w.recomputeButton->click();
    EXPECT_TRUE(waitidle(w));
    EXPECT_TRUE(named("Bray-Curtis")) << w.TMSFMXHTMLText1->plaintext();
    // The old name must be gone as well, so that the new report replaces the old one instead of
    // being added to it.
    EXPECT_FALSE(named("Euclidean"));
    QApplication::clipboard()->clear();
    w.copyButton->click();
    EXPECT_NE(QApplication::clipboard()->text().toStdString().find("Similarity index:\tBray-Curtis"),
              std::string::npos);
}

TEST_F(PermanovaWindowTest, TheReportNamesTheIndexOfItsResults) {
    Tdialogrecorder rec;
    // Rows differ within both groups, so neither index leads to a zero within-group sum, and all
    // values are positive, which keeps the Bray-Curtis denominators above 0.
    filldata({{"a", "1", "2"}, {"a", "2", "4"}, {"a", "1", "3"}, {"b", "5", "1"}, {"b", "6", "2"}, {"b", "4", "1"}}, 1);
    TpermanovaForm *w = this->runidle();
    ASSERT_NE(w, nullptr);
    // Set after the first run, so only the Bray-Curtis run uses 99 permutations. No p value is
    // checked here, so a small count is enough.
    w->NEdit->setText(QStringLiteral("99"));
    expectreportnamesitsindex(*w);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

TEST_F(TwowayPermanovaWindowTest, TheReportNamesTheIndexOfItsResults) {
    Tdialogrecorder rec;
    // Two levels by two with two rows in each cell is the smallest design that is both balanced
    // and replicated. It has one data column, so each row is two group labels and a number.
    filldata({{"a1", "b1", "1"}, {"a1", "b1", "2"}, {"a1", "b2", "3"}, {"a1", "b2", "5"},
              {"a2", "b1", "4"}, {"a2", "b1", "7"}, {"a2", "b2", "6"}, {"a2", "b2", "9"}},
             2);
    TtwowaypermanovaForm *w = this->runidle();
    ASSERT_NE(w, nullptr);
    w->NEdit->setText(QStringLiteral("99"));
    expectreportnamesitsindex(*w);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// Group column names holding the markup's own characters are shown as
// typed in the table of sources.
TEST_F(TwowayPermanovaWindowTest, GroupNamesWithMarkupCharactersAreShownAsTyped) {
    filldata({{"a1", "b1", "1"}, {"a1", "b1", "2"}, {"a1", "b2", "3"}, {"a1", "b2", "5"},
              {"a2", "b1", "4"}, {"a2", "b1", "7"}, {"a2", "b2", "6"}, {"a2", "b2", "9"}},
             2);
    // Has to come after filldata, which writes Site and Season into these same cells, and before
    // the run, which takes the names from the sheet.
    draftof(*form)->setcell(4, colnamerow, "Si<t>e & co");
    draftof(*form)->setcell(5, colnamerow, "<Season>");
    TtwowaypermanovaForm *w = this->runidle();
    ASSERT_NE(w, nullptr);
    // The text is read back from the displayed document, after the markup has been interpreted. A
    // name put into the report unescaped would lose its angle brackets here as if they were tags.
    // The newline before and the tab after pin the name to the first column of the table.
    const std::string text = w->TMSFMXHTMLText1->toPlainText().toStdString();
    EXPECT_NE(text.find("\nSi<t>e & co\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\n<Season>\t"), std::string::npos) << text;
}

// Kimura's distance is undefined for sequences that differ by four
// transitions and a transversion in eight sites (P 1/2, Q 1/8, 1 - 2P - Q <
// 0; ape's dist.dna(model = "K80") gives none): the run is refused with the
// measure's message alone, which names the pair, and nothing else.
TEST_F(PermanovaWindowTest, AMeasureThatRefusesAPairSaysSoOnce) {
    Tdialogrecorder rec;
    // The fourth row is the odd one. Against the first it gives 1 - 2 * 1/2 - 1/8 = -1/8, and
    // against the second, where the last site agrees, 1 - 1 - 0 = 0, which is undefined too. So it
    // fails against each of the other five rows, and a message per pair would show up as more than
    // one.
    const std::vector<std::vector<const char *>> sequences = {
        {"a", "1", "1", "1", "1", "3", "3", "2", "2"}, {"a", "1", "1", "1", "1", "3", "3", "2", "1"},
        {"a", "1", "1", "1", "1", "3", "3", "2", "2"}, {"b", "4", "4", "4", "4", "3", "3", "2", "1"},
        {"b", "1", "1", "1", "1", "3", "3", "2", "2"}, {"b", "1", "1", "1", "1", "3", "3", "2", "2"}};
    filldata(sequences, 1);
    // The first run uses the default index, which accepts these rows, so that a window exists in
    // which Kimura can be chosen.
    TpermanovaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const int kimura = w->corrCombo->findText(QStringLiteral("Kimura"));
    // findText gives -1 for a missing entry, and setting that would clear the choice instead of
    // selecting Kimura.
    ASSERT_GE(kimura, 0);
    w->corrCombo->setCurrentIndex(kimura);
    rec.clear();
    clickidle(*w, *w->recomputeButton);
    ASSERT_EQ(rec.errors().size(), 1u) << rec.lasttext();
    // rfind with start 0 can match only at the very beginning, so this is a test of the prefix.
    // The row numbers that follow are left open, as several pairs would do.
    EXPECT_EQ(rec.errors()[0].rfind("Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows ", 0), 0u)
        << rec.errors()[0];
}

} // namespace
