// Univariate > "ANOVA etc. (several samples)" > "Two-way ANOVA", "Two-way
// repeated measures ANOVA" and "One-way ANCOVA" as the user reaches them:
// the menu command on a selection, every combo item, Copy on every page,
// the graph of means and the ANCOVA plot, and the selections refused. The
// numbers are R's (gen_twoway_reference.R; the same data as twoway_test.cpp
// and ancova_test.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "anova/ancovaUnit.h"
#include "anova/twowayUnit.h"
#include "anova/twowayrmUnit.h"
#include "graph/graphrender.h"
#include "graph/graphsymbols.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/drawntexts.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"
#include "support/svgmarks.h"

namespace {

bool contains(const Treporttext *r, const std::string &s) { return r->text().find(s) != std::string::npos; }

// Every page copied: the graph pages as a picture, the others as text.
void copyeverypage(Tanalysisframe &w, std::initializer_list<int> graphpages) {
    for (int i = 0; i < w.TabControl1->count(); ++i) {
        w.TabControl1->setCurrentIndex(i);
        QApplication::clipboard()->clear();
        w.copyButton->click();
        if (std::find(graphpages.begin(), graphpages.end(), i) != graphpages.end())
            EXPECT_FALSE(QApplication::clipboard()->image().isNull()) << i;
        else
            EXPECT_FALSE(QApplication::clipboard()->text().isEmpty()) << i;
    }
}

// A window the run left on screen (a refused first run leaves it hidden).
bool shown(const QWidget *w) { return w && w->isVisible(); }

int countobjects(const grcontext &g, otype kind) {
    int n = 0;
    for (const grobject &o : g.grobjects)
        n += o.otyp == kind;
    return n;
}

class TwowayWindowTest : public AnalysisWindowFixture<TtwowayANOVAForm> {
  protected:
    TwowayWindowTest() : AnalysisWindowFixture("MenuItemTwoway") {}

    // The balanced 2 x 3 design, two values per cell.
    TtwowayANOVAForm *balanced(std::vector<const char *> y = {"4.2", "5.1", "6.3", "5.9", "7.7", "8.4", "3.9", "4.4",
                                                              "7.1", "6.6", "9.8", "10.5"},
                               std::vector<const char *> a = {"a1", "a1", "a1", "a1", "a1", "a1", "a2", "a2", "a2",
                                                              "a2", "a2", "a2"}) {
        column(4, "A", a, "Group");
        column(5, "B", {"b1", "b1", "b2", "b2", "b3", "b3", "b1", "b1", "b2", "b2", "b3", "b3"}, "Group");
        column(6, "y", y);
        selectcells(4, firstdatarow, 6, firstdatarow + 11);
        return runidle();
    }
};

TEST_F(TwowayWindowTest, FromTheMenuThroughModelsAndPosthocViews) {
    Tdialogrecorder rec;
    TtwowayANOVAForm *w = balanced();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Two-way ANOVA");
    ASSERT_EQ(w->TabControl1->count(), 3);
    EXPECT_EQ(w->TabControl1->tabText(2), "Tukey's post-hoc");
    // R: anova(lm(y ~ A * B)).
    const Treporttext *r = w->anova_HTMLText;
    EXPECT_TRUE(contains(r, "<b>A:</b><ind x=\"100\">1.84083<ind x=\"200\">1<ind x=\"250\">1.84083<ind "
                            "x=\"350\">9.016<ind x=\"450\">0.02392<br>"))
        << r->text();
    EXPECT_TRUE(contains(r, "<b>Interaction:</b><ind x=\"100\">3.38167<ind x=\"200\">2"));
    EXPECT_TRUE(contains(r, "<b>Within:</b><ind x=\"100\">1.225<ind x=\"200\">6<ind x=\"250\">0.204167<br>"));
    EXPECT_TRUE(contains(r, "<b>Total:</b><ind x=\"100\">50.8292<ind x=\"200\">11<br>"));

    // Post hoc views: TukeyHSD p adj of A, Q of B, the 9 unconfounded pairs.
    Tresultgrid &g = *w->TMSFMXGrid2;
    EXPECT_EQ(g.cells(1, 2), "0.02392");
    EXPECT_EQ(g.cells(2, 1), "0.02392");
    EXPECT_EQ(g.cellcolor(1, 2), significantcolor);
    w->posthocCombo->setCurrentIndex(1);
    EXPECT_EQ(g.cells(1, 2), "4.246"); // R: 0.78333 / sqrt(MS within / 6)
    w->posthocCombo->setCurrentIndex(2);
    EXPECT_EQ(g.colcount(), 4);
    EXPECT_EQ(g.cells(0, 3), "b3");
    EXPECT_EQ(g.cells(1, 2), "0.001542");
    w->posthocCombo->setCurrentIndex(3);
    EXPECT_EQ(g.cells(1, 2), "9.185"); // R: 2.075 / sqrt(MS within / 4)
    w->posthocCombo->setCurrentIndex(4);
    ASSERT_EQ(g.rowcount(), 10);
    EXPECT_EQ(g.cells(2, 0), "Q");
    EXPECT_EQ(g.cells(0, 1), "a1-b1");
    EXPECT_EQ(g.cells(1, 1), "a1-b2");
    EXPECT_EQ(g.cells(3, 1), "0.09197"); // ptukey(Q, 5, 6, lower.tail = FALSE)

    // Random model: F of A over MS interaction, the four components.
    w->anovaCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(contains(r, "<ind x=\"350\">1.089<ind x=\"450\">0.4063<br>")) << r->text();
    EXPECT_TRUE(contains(r, "<b>Components of variance:</b><br><b>Var(A):</b><ind x=\"150\">0.025<br>"));
    EXPECT_TRUE(
        contains(r, "<b>Var(A x B):</b><ind x=\"150\">0.743333<br><b>Var(error):</b><ind x=\"150\">0.204167<br>"));
    // Nested: B within A, no interaction line, the grid hidden.
    w->anovaCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(contains(r, "<b>B(A):</b><ind x=\"100\">47.7633<ind x=\"200\">4<")) << r->text();
    EXPECT_FALSE(contains(r, "Interaction"));
    EXPECT_TRUE(w->TMSFMXGrid2->isHidden());
    w->anovaCombo->setCurrentIndex(0);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->TMSFMXGrid2->isHidden());

    copyeverypage(*w, {1});
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Group column names holding the markup's own characters are shown as
// typed in every model's table (the numbers are R's, as in the road above).
TEST_F(TwowayWindowTest, GroupNamesWithMarkupCharactersAreShownAsTyped) {
    ASSERT_NE(balanced(), nullptr);
    draftof(*form)->setcell(4, colnamerow, "a<b> & c");
    draftof(*form)->setcell(5, colnamerow, "<e>");
    TtwowayANOVAForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::pair<int, const char *> models[] = {{0, "a<b> & c:\t1.84083"},
                                                   {0, "\n<e>:\t"},
                                                   {1, "Var(a<b> & c x <e>):\t0.743333"},
                                                   {2, "<e>(a<b> & c):\t47.7633"}};
    for (const auto &[model, want] : models) {
        w->anovaCombo->setCurrentIndex(model);
        ASSERT_TRUE(waitidle(*w));
        const std::string text = w->anova_HTMLText->toPlainText().toStdString();
        EXPECT_NE(text.find(want), std::string::npos) << model << ": " << text;
    }
}

TEST_F(TwowayWindowTest, UnbalancedRandomModelGetsTheNote) {
    column(4, "A", {"a1", "a1", "a1", "a1", "a1", "a1", "a2", "a2", "a2", "a2", "a2", "a2", "a1"}, "Group");
    column(5, "B", {"b1", "b1", "b2", "b2", "b3", "b3", "b1", "b1", "b2", "b2", "b3", "b3", "b1"}, "Group");
    column(6, "y", {"4.2", "5.1", "6.3", "5.9", "7.7", "8.4", "3.9", "4.4", "7.1", "6.6", "9.8", "10.5", "4.8"});
    selectcells(4, firstdatarow, 6, firstdatarow + 12);
    TtwowayANOVAForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->anovaCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    // The weighted-means sums of the R script: SS A 3.18478, SS within 1.24.
    EXPECT_TRUE(contains(w->anova_HTMLText, "<b>A:</b><ind x=\"100\">3.18478<ind x=\"200\">1<"));
    EXPECT_TRUE(w->anova_HTMLText->text().ends_with(
        "<br>Unbalanced design (unequal N), components of variance not available<br>"))
        << w->anova_HTMLText->text();
}

// Unequal cells, also after values left out, are said beside the table:
// R's warpbreaks with "?" in rows 1, 2 and 30 (cells 7, 9, 9 / 8, 9, 9). The
// interaction keeps the weighted-means figures of gen_twoway_reference.R
// (SS 1379.5, F 6.169; R's sequential anova gives 1377.08 and 6.158). A
// balanced design with one value left out becomes unbalanced; the complete
// balanced design reads as before, with neither note.
TEST_F(TwowayWindowTest, UnbalancedDesignAndValuesLeftOutAreSaid) {
    const std::string unbalanced = "<br>Unbalanced design (unequal N): the main effects are not adjusted for each "
                                   "other, and the sums of squares need not add up to the total<br>";
    const std::vector<const char *> breaks = {
        "?",  "?",  "54", "25", "70", "52", "51", "26", "67", "18", "21", "29", "17", "12", "18", "35", "30", "36",
        "36", "21", "24", "18", "10", "43", "28", "15", "26", "27", "14", "?",  "19", "29", "31", "41", "20", "44",
        "42", "26", "19", "16", "39", "28", "21", "39", "29", "20", "21", "24", "17", "13", "15", "15", "16", "28"};
    std::vector<const char *> wool, tension;
    for (int i = 0; i < 54; ++i) {
        wool.push_back(i < 27 ? "A" : "B");
        tension.push_back(i % 27 < 9 ? "L" : i % 27 < 18 ? "M" : "H");
    }
    Tdialogrecorder rec;
    column(4, "wool", wool, "Group");
    column(5, "tension", tension, "Group");
    column(6, "breaks", breaks);
    selectcells(4, firstdatarow, 6, firstdatarow + 53);
    TtwowayANOVAForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const Treporttext *r = w->anova_HTMLText;
    EXPECT_TRUE(contains(r, "<b>Interaction:</b><ind x=\"100\">1379.5<ind x=\"200\">2<ind x=\"250\">689.748"
                            "<ind x=\"350\">6.169<")) << r->text();
    EXPECT_TRUE(contains(r, "<b>Total:</b><ind x=\"100\">9224.04<ind x=\"200\">50<br>" + unbalanced +
                                "<br>3 missing values left out of column breaks<br>"))
        << r->text();

    TtwowayANOVAForm *b = balanced();
    EXPECT_EQ(b, w);
    EXPECT_FALSE(contains(r, "Unbalanced")) << r->text();
    EXPECT_FALSE(contains(r, "left out")) << r->text();
    EXPECT_TRUE(r->text().ends_with("<b>Total:</b><ind x=\"100\">50.8292<ind x=\"200\">11<br>")) << r->text();
    balanced({"4.2", "5.1", "6.3", "?", "7.7", "8.4", "3.9", "4.4", "7.1", "6.6", "9.8", "10.5"});
    EXPECT_TRUE(r->text().ends_with(unbalanced + "<br>1 missing value left out of column y<br>")) << r->text();
}

TEST_F(TwowayWindowTest, GraphOfMeansSeriesFlipAndCategoryAxis) {
    TtwowayANOVAForm *w = balanced();
    ASSERT_NE(w, nullptr);
    const grcontext &g = *w->graph.plot.grc;
    // "Factor A": 3 series (the B levels) of 2 points over the A levels.
    ASSERT_TRUE(g.legendstringlist);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"B: b1", "B: b2", "B: b3"}));
    EXPECT_EQ(*g.xlabelstringlist, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(countobjects(g, otype::Dot) + countobjects(g, otype::Cross) + countobjects(g, otype::Square), 6);
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 3);
    EXPECT_EQ(g.ylabeltext, "y");
    w->graph.BRadio->setChecked(true);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"A: a1", "A: a2"}));
    EXPECT_EQ(countobjects(g, otype::Dot) + countobjects(g, otype::Cross), 6);
    EXPECT_EQ(g.xscaleend, 4);
    w->graph.flipCheck->setChecked(true);
    EXPECT_TRUE(g.flipaxes);
    EXPECT_EQ(g.yscalestart, 0);
    EXPECT_EQ(g.yscaleend, 4);
}


// Every axis and series of the graph of means is named: the category axis
// by its factor (the group column "A" or "B"), the value axis by the data
// column "y", the legend's lines by factor and level; so also with the axes
// turned, where the category names stand on the left.
TEST_F(TwowayWindowTest, GraphOfMeansNamesItsFactors) {
    TtwowayANOVAForm *w = balanced();
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    struct Case {
        bool factorB, flip;
        const char *category;
        std::vector<std::string> legend;
    } const cases[] = {
        {false, false, "A", {"B: b1", "B: b2", "B: b3"}},
        {true, false, "B", {"A: a1", "A: a2"}},
        {true, true, "B", {"A: a1", "A: a2"}},
        {false, true, "A", {"B: b1", "B: b2", "B: b3"}},
    };
    for (const Case &c : cases) {
        (c.factorB ? w->graph.BRadio : w->graph.ARadio)->setChecked(true);
        w->graph.flipCheck->setChecked(c.flip);
        const std::vector<std::string> texts = drawntexts(*w->graph.plot.grc);
        auto has = [&](const std::string &t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
        EXPECT_TRUE(has(c.category)) << c.category << c.flip;
        EXPECT_TRUE(has("y")) << c.category << c.flip;
        for (const std::string &entry : c.legend)
            EXPECT_TRUE(has(entry)) << entry << c.flip;
        if (c.flip && c.factorB)
            keepscreenshot(*w, "twoway-means-flipped.png");
        if (!c.flip && !c.factorB)
            keepscreenshot(*w, "twoway-means.png");
    }
}

TEST(MeansGraph, SeventeenthSeriesUsesTheDotAgain) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    grcontextP g = creategraph(&image, nullptr, nullptr);
    Tcellmeans m;
    m.r = 1;
    m.c = 17;
    m.meang.setlength(2, 18);
    for (int b = 1; b <= 17; ++b) {
        m.meang[1][b] = b;
        m.bnames.push_back("b" + std::to_string(b));
    }
    m.anames = {"a1"};
    meansplot(*g, m, false, false);
    // One symbol per series, in series order after their lines.
    std::vector<otype> symbols;
    for (const grobject &o : g->grobjects)
        if (o.otyp != otype::Line && o.otyp != otype::Polyline)
            symbols.push_back(o.otyp);
    ASSERT_EQ(symbols.size(), 17u);
    EXPECT_EQ(symbols[0], otype::Dot);
    EXPECT_EQ(symbols[1], otype::Cross);
    EXPECT_EQ(symbols[16], otype::Dot);
    EXPECT_EQ(g->legendcolors.length(), 18);
    freegraph(g);
}

TEST_F(TwowayWindowTest, RefusalsAndTheFailedRun) {
    Tdialogrecorder rec;
    // A "?" level in a row with a value: refused before anything is sized.
    EXPECT_FALSE(shown(balanced({"4.2", "5.1", "6.3", "5.9", "7.7", "8.4", "3.9", "4.4", "7.1", "6.6", "9.8", "10.5"},
                                {"a1", "a1", "a1", "a1", "a1", "?", "a2", "a2", "a2", "a2", "a2", "a2"})));
    EXPECT_EQ(rec.lasttext(), "Group column can not contain unknown values");
    // The same "?" in a row without a value is ignored.
    rec.clear();
    TtwowayANOVAForm *w = balanced({"4.2", "5.1", "6.3", "5.9", "7.7", "?", "3.9", "4.4", "7.1", "6.6", "9.8", "10.5"},
                                   {"a1", "a1", "a1", "a1", "a1", "?", "a2", "a2", "a2", "a2", "a2", "a2"});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(contains(w->anova_HTMLText, "<b>Within:</b><ind x=\"100\">"));
    delete w;

    // A cell without values: one message, "FAIL", the grid only its header.
    rec.clear();
    w = balanced({"4.2", "5.1", "?", "?", "7.7", "8.4", "3.9", "4.4", "7.1", "6.6", "9.8", "10.5"});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"One or more groups is empty, perhaps try nested ANOVA"});
    EXPECT_EQ(w->anova_HTMLText->text(), "FAIL");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 2), "");
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 0), "a1");
    // The graph leaves the empty cell out: 5 points.
    EXPECT_EQ(countobjects(*w->graph.plot.grc, otype::Dot) + countobjects(*w->graph.plot.grc, otype::Cross) +
                  countobjects(*w->graph.plot.grc, otype::Square),
              5);
    w->posthocCombo->setCurrentIndex(4);
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 1);

    // Refusals keep the window as it was.
    rec.clear();
    selectcells(5, firstdatarow, 6, firstdatarow + 11);
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.lasttext(), "Must have at least 4 rows and exactly 3 columns (two group columns, one data)");
    EXPECT_EQ(w->anova_HTMLText->text(), "FAIL");
    rec.clear();
    column(6, "y", {"1", "1", "2", "2", "3", "3", "4", "4", "5", "5", "6", "6"});
    selectcells(4, firstdatarow, 6, firstdatarow + 11);
    runidle();
    EXPECT_EQ(rec.lasttext(), "Zero variance - ANOVA failed");
    rec.clear();
    column(6, "y", {"1", "2", "3", "4", "5", "6", "", "", "", "", "", ""});
    column(4, "A", {"a1", "a1", "a1", "a2", "a2", "a2", "", "", "", "", "", ""}, "Group");
    column(5, "B", {"b1", "b2", "b3", "b1", "b2", "b3", "", "", "", "", "", ""}, "Group");
    selectcells(4, firstdatarow, 6, firstdatarow + 5);
    runidle();
    EXPECT_EQ(rec.lasttext(),
              "Need more than one value for each level combination (use 2-way ANOVA without replication)");
    EXPECT_EQ(w->anova_HTMLText->text(), "FAIL");
}

// The post hoc view lays out the shown analysis: it says nothing again, and
// while a new selection waits for its analysis it keeps the earlier names.
TEST_F(TwowayWindowTest, ThePosthocViewLaysOutTheShownAnalysis) {
    Tdialogrecorder rec;
    TtwowayANOVAForm *w = balanced({"4.2", "5.1", "?", "?", "7.7", "8.4", "3.9", "4.4", "7.1", "6.6", "9.8", "10.5"});
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rec.errors(), std::vector<std::string>{"One or more groups is empty, perhaps try nested ANOVA"});
    rec.clear();
    w->posthocCombo->setCurrentIndex(2);
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 0), "b1");

    column(5, "B", {"c1", "c1", "c2", "c2", "c3", "c3", "c1", "c1", "c2", "c2", "c3", "c3"}, "Group");
    column(6, "y", {"4.2", "5.1", "6.3", "5.9", "7.7", "8.4", "3.9", "4.4", "7.1", "6.6", "9.8", "10.5"});
    selectcells(4, firstdatarow, 6, firstdatarow + 11);
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(w->processing);
    w->posthocCombo->setCurrentIndex(3);
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 0), "b1");
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 0), "c1");
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 2), "9.185"); // Q of B, as in the road above
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(TwowayWindowTest, TooManyLevelCombinationsAreRefusedFirst) {
    // 1001 levels of each factor would need a table of about 10^6 cells.
    Tdialogrecorder rec;
    const int n = 1001;
    if (form->sheet.rowcount() < firstdatarow + 1200)
        draftof(*form)->setrowcount(firstdatarow + 1200);
    column(4, "A", {}, "Group");
    column(5, "B", {}, "Group");
    column(6, "y", {});
    for (int i = 0; i < n; ++i) {
        draftof(*form)->setcell(4, firstdatarow + i, "a" + std::to_string(i));
        draftof(*form)->setcell(5, firstdatarow + i, "b" + std::to_string(i));
        draftof(*form)->setcell(6, firstdatarow + i, std::to_string(i % 7));
    }
    selectcells(4, firstdatarow, 6, firstdatarow + n - 1);
    EXPECT_FALSE(shown(runidle()));
    EXPECT_EQ(rec.lasttext(), "Too many level combinations (at most 1000000)");

    // 600 levels of A against one of B fit the cell tables, but not the
    // 179700 pairs of the post hoc table: the analysis alone is shown.
    rec.clear();
    for (int i = 0; i < n; ++i)
        draftof(*form)->setcell(5, firstdatarow + i, "b");
    selectcells(4, firstdatarow, 6, firstdatarow + 1199);
    for (int i = 0; i < 1200; ++i)
        draftof(*form)->setcell(4, firstdatarow + i, "a" + std::to_string(i / 2));
    for (int i = 0; i < 1200; ++i)
        draftof(*form)->setcell(6, firstdatarow + i, std::to_string(i % 7));
    for (int i = n; i < 1200; ++i)
        draftof(*form)->setcell(5, firstdatarow + i, "b");
    TtwowayANOVAForm *w = runidle();
    ASSERT_TRUE(shown(w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Too many pairs for the post hoc table (at most 100000)"});
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 1);
    EXPECT_TRUE(contains(w->anova_HTMLText, "<b>Within:</b><ind x=\"100\">"));
}

class RepmeasWindowTest : public AnalysisWindowFixture<TtwowayrepmeasForm> {
  protected:
    RepmeasWindowTest() : AnalysisWindowFixture("twowayrepmeasMenuItem") {}

    // a = 2, b = 3, s = 4 in long form (R's expand.grid(s, B, A) order);
    // rows as given, the last row of the selection `last`.
    TtwowayrepmeasForm *design(int rows = 24, const char *subject1 = "s1", const char *b5 = "b2") {
        const char *y[] = {"10", "12", "11", "14", "13", "15", "13", "17", "15", "18", "17", "21",
                           "11", "12", "14", "13", "16", "19", "18", "20", "22", "25", "23", "24"};
        const char *subjects[] = {"s1", "s2", "s3", "s4"};
        const char *blevels[] = {"b1", "b2", "b3"};
        std::vector<std::string> a, b, s, v;
        for (int i = 0; i < 24; ++i) {
            a.push_back(i < 12 ? "a1" : "a2");
            b.push_back(blevels[(i / 4) % 3]);
            s.push_back(subjects[i % 4]);
            v.push_back(y[i]);
        }
        s[0] = subject1;
        b[4] = b5;
        for (int i = 0; i < 24; ++i) {
            draftof(*form)->setcell(4, firstdatarow + i, a[static_cast<std::size_t>(i)]);
            draftof(*form)->setcell(5, firstdatarow + i, b[static_cast<std::size_t>(i)]);
            draftof(*form)->setcell(6, firstdatarow + i, s[static_cast<std::size_t>(i)]);
            draftof(*form)->setcell(7, firstdatarow + i, v[static_cast<std::size_t>(i)]);
        }
        column(4, "A", {}, "Group");
        column(5, "B", {}, "Group");
        column(6, "Subject", {}, "Group");
        column(7, "y", {});
        selectcells(4, firstdatarow, 7, firstdatarow + rows - 1);
        return runidle();
    }
};

TEST_F(RepmeasWindowTest, FromTheMenu) {
    Tdialogrecorder rec;
    TtwowayrepmeasForm *w = design();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle(), "Two-way repeated measures ANOVA");
    // R: summary(aov(y ~ A * B + Error(s / (A * B)))).
    const Treporttext *r = w->anova_HTMLText;
    EXPECT_TRUE(contains(r, "<b>Factor A:</b><ind x=\"100\">70.0417<ind x=\"200\">1<ind x=\"250\">70.0417<ind "
                            "x=\"350\">29.49<ind x=\"450\">0.01225<br>"))
        << r->text();
    EXPECT_TRUE(contains(r, "<b>Factor B:</b><ind x=\"100\">289<ind x=\"200\">2<ind x=\"250\">144.5<ind "
                            "x=\"350\">236.5<ind x=\"450\">1.967E-06<br>"));
    EXPECT_TRUE(contains(r, "<b>A x B:</b><ind x=\"100\">25.3333<ind x=\"200\">2<ind x=\"250\">12.6667<ind "
                            "x=\"350\">19<ind x=\"450\">0.002536<br>"));
    EXPECT_TRUE(contains(r, "<b>A x subj:</b><ind x=\"100\">7.125<ind x=\"200\">3<ind x=\"250\">2.375<br>"));
    EXPECT_TRUE(contains(r, "<b>B x subj:</b><ind x=\"100\">3.66667<ind x=\"200\">6"));
    EXPECT_TRUE(contains(r, "<b>A x B x sub:</b><ind x=\"100\">4<ind x=\"200\">6"));
    EXPECT_TRUE(contains(r, "<b>Total:</b><ind x=\"100\">")) << r->text();
    EXPECT_TRUE(r->text().ends_with("<ind x=\"200\">23"));
    const grcontext &g = *w->graph.plot.grc;
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"B: b1", "B: b2", "B: b3"}));
    w->graph.BRadio->setChecked(true);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"A: a1", "A: a2"}));
    w->graph.flipCheck->setChecked(true);
    copyeverypage(*w, {1});
}

TEST_F(RepmeasWindowTest, LayoutRefusals) {
    Tdialogrecorder rec;
    const std::string layout = "Each subject must have exactly one entry for each combination of levels";
    EXPECT_FALSE(shown(design(23)));
    EXPECT_EQ(rec.lasttext(), layout);
    rec.clear();
    EXPECT_FALSE(shown(design(24, "s1", "b1"))); // subject 1 has a1-b1 twice
    EXPECT_EQ(rec.lasttext(), layout);
    rec.clear();
    EXPECT_FALSE(shown(design(24, "?")));
    EXPECT_EQ(rec.lasttext(), "Group column can not contain unknown values");
    rec.clear();
    draftof(*form)->setcell(7, firstdatarow + 6, "");
    selectcells(4, firstdatarow, 7, firstdatarow + 23);
    draftof(*form)->setcell(6, firstdatarow, "s1");
    draftof(*form)->setcell(5, firstdatarow + 4, "b2");
    EXPECT_FALSE(shown(runidle()));
    EXPECT_EQ(rec.lasttext(), "Missing values not allowed (row 7)");
    rec.clear();
    selectcells(5, firstdatarow, 7, firstdatarow + 23);
    EXPECT_FALSE(shown(runidle()));
    EXPECT_EQ(rec.lasttext(), "Must have at least 4 rows and exactly 4 columns (three group columns, one data)");
}

class AncovaWindowTest : public AnalysisWindowFixture<TancovaForm> {
  protected:
    AncovaWindowTest() : AnalysisWindowFixture("MenuItemANCOVA") {}

    TancovaForm *threegroups() {
        column(4, "x1", {"1", "2", "3", "4", "5"});
        column(5, "g1", {"2.1", "3.9", "6.2", "7.8", "10.1"});
        column(6, "x2", {"1.5", "2.5", "3.5", "4.5", "6"});
        column(7, "g2", {"4.2", "5.1", "7.9", "9.2", "12.5"});
        column(8, "x3", {"2", "3", "4", "5", "7"});
        column(9, "g3", {"6.1", "6.8", "9.4", "10.2", "13.9"});
        selectcells(4, firstdatarow, 9, firstdatarow + 4);
        return runidle();
    }
};

TEST_F(AncovaWindowTest, FromTheMenuThroughEveryPage) {
    Tdialogrecorder rec;
    TancovaForm *w = threegroups();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle(), "One-way ANCOVA");
    // R: anova(lm(y ~ x + g)) and the slopes comparison.
    const Treporttext *r = w->ancova_HTMLText;
    EXPECT_TRUE(contains(r, "<b>Adj. mean:</b><ind x=\"100\">2.81636<ind x=\"200\">2<ind x=\"250\">1.40818<ind "
                            "x=\"350\">5.789<ind x=\"450\">0.01916<br>"))
        << r->text();
    EXPECT_TRUE(contains(r, "<b>Adj. error:</b><ind x=\"100\">2.67599<ind x=\"200\">11<ind x=\"250\">0.243272<br>"));
    EXPECT_TRUE(contains(r, "<b>Adj. total:</b><ind x=\"100\">5.49235<ind x=\"200\">13<br>"));
    EXPECT_TRUE(
        contains(r, "<b><i>F</i> :</b><ind x=\"100\">3.028<br><b><i>p</i> (same)</b><ind x=\"100\">0.09871<br>"));
    const Tresultgrid &g = *w->TMSFMXGrid1;
    EXPECT_EQ(g.cells(2, 0), "Adjusted mean");
    EXPECT_EQ(g.cells(0, 2), "g2");
    EXPECT_EQ(g.cells(2, 1), "7.0997");
    EXPECT_EQ(g.cells(3, 3), "1.5959");
    // Three groups: 15 symbols, 3 lines, 15 labels shown with "Row labels".
    const grcontext &c = *w->plot.grc;
    EXPECT_EQ(countobjects(c, otype::Dot), 15);
    EXPECT_EQ(countobjects(c, otype::Line), 3);
    int visible = 0;
    w->labelsCheck->setChecked(true);
    for (const grobject &o : w->plot.grc->grobjects)
        visible += o.otyp == otype::Txt && o.visible;
    EXPECT_EQ(visible, 15);
    copyeverypage(*w, {1});
}

// The plot had neither axis titles nor a legend: which line is which group,
// and what runs along each axis, could not be read off it. The axes are
// titled by the covariate and the dependent variable (their columns' names
// when every group's columns share them), and the legend names each group
// in its colour by what tells it apart: its y column, or, where the y
// columns share a name, the covariate's with it, or the group's number.
// Before, pairs named alike gave a legend of "Weight" twice.
TEST_F(AncovaWindowTest, ThePlotTitlesItsAxesAndNamesItsGroups) {
    struct Tcase {
        const char *name;
        std::vector<const char *> names; // x1, y1, x2, y2
        const char *xtitle, *ytitle;
        std::vector<std::string> legend;
    };
    const Tcase cases[] = {
        {"columns named by group", {"x1", "g1", "x2", "g2"}, "Covariate", "Dependent variable", {"g1", "g2"}},
        {"one covariate, one variable",
         {"Length", "Weight", "Length", "Weight"},
         "Length",
         "Weight",
         {"Group 1: Weight", "Group 2: Weight"}},
        {"covariates apart",
         {"Length 2019", "Weight", "Length 2020", "Weight"},
         "Covariate",
         "Weight",
         {"Length 2019, Weight", "Length 2020, Weight"}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        column(4, c.names[0], {"1", "2", "3", "4", "5"});
        column(5, c.names[1], {"2.1", "3.9", "6.2", "7.8", "10.1"});
        column(6, c.names[2], {"1.5", "2.5", "3.5", "4.5", "6"});
        column(7, c.names[3], {"4.2", "5.1", "7.9", "9.2", "12.5"});
        selectcells(4, firstdatarow, 7, firstdatarow + 4);
        Tdialogrecorder rec;
        TancovaForm *w = runidle();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
        w->TabControl1->setCurrentIndex(1);
        QApplication::processEvents();
        grcontext &g = *w->plot.grc;
        const std::vector<std::string> texts = drawntexts(g);
        auto drawn = [&](const std::string &t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
        EXPECT_TRUE(drawn(c.xtitle)) << c.xtitle;
        EXPECT_TRUE(drawn(c.ytitle)) << c.ytitle;
        ASSERT_TRUE(g.legend);
        ASSERT_TRUE(g.legendstringlist);
        EXPECT_EQ(*g.legendstringlist, c.legend);
        for (const std::string &entry : c.legend)
            EXPECT_TRUE(drawn(entry)) << entry;
        // Each entry in its group's colour: the colour of the group's line.
        std::vector<TAlphaColor> lines;
        for (const grobject &o : g.grobjects)
            if (o.otyp == otype::Line)
                lines.push_back(o.Color);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(g.legendcolors[1], lines[0]);
        EXPECT_EQ(g.legendcolors[2], lines[1]);
        keepscreenshot(*w, std::string(c.name) == "columns named by group" ? "ancova-plot.png"
                           : std::string(c.name) == "covariates apart" ? "ancova-plot-covariates.png"
                                                                        : "ancova-plot-named.png");
    }
}

// The covariate axis started exactly at the smallest covariate, so that the
// points there were cut in half by the y axis, on screen and in the files:
// every symbol and line now stands inside the axes, at the window's size
// and a larger one.
TEST_F(AncovaWindowTest, TheMarksStandInsideTheAxes) {
    Tdialogrecorder rec;
    TancovaForm *w = threegroups();
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    QApplication::processEvents();
    for (const QSize size : {QSize(0, 0), QSize(1100, 800)}) {
        SCOPED_TRACE(size.width());
        if (!size.isEmpty()) {
            w->resize(size);
            QApplication::processEvents();
        }
        grcontext &g = *w->plot.grc;
        EXPECT_EQ(svgmarkframefault(g), "");
        const char *shot = size.isEmpty() ? "ancova-marks-inside.png" : "ancova-marks-inside-large.png";
        keepscreenshot(*w, shot);
        keepsvg(g, (std::string(shot) + ".svg").c_str());
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(AncovaWindowTest, Refusals) {
    Tdialogrecorder rec;
    column(4, "x1", {"1", "2", "3"});
    column(5, "y1", {"1", "2", "4"});
    column(6, "x2", {"1", "2", "3"});
    column(7, "y2", {"2", "3", "3"});
    struct Tcase {
        int lastcol, lastrow;
        const char *message;
    };
    for (const Tcase &c :
         {Tcase{5, 2, "At least four columns required"}, Tcase{6, 2, "Even number of columns required"},
          Tcase{7, 1, "At least three points are required in each group"}}) {
        rec.clear();
        selectcells(4, firstdatarow, c.lastcol, firstdatarow + c.lastrow);
        EXPECT_FALSE(shown(runidle())) << c.message;
        EXPECT_EQ(rec.lasttext(), c.message);
    }
    rec.clear();
    column(7, "y2", {"2", "3", ""});
    column(8, "x3", {"1", "2", "3", "4"});
    column(9, "y3", {"1", "2", "4"});
    selectcells(4, firstdatarow, 9, firstdatarow + 3);
    EXPECT_FALSE(shown(runidle()));
    EXPECT_EQ(rec.lasttext(), "Unequal number of points in x/y columns");
    // A group without a used row.
    rec.clear();
    column(6, "x2", {"1", "2", "?"});
    column(7, "y2", {"?", "?", "3"});
    selectcells(4, firstdatarow, 7, firstdatarow + 2);
    EXPECT_FALSE(shown(runidle()));
    EXPECT_EQ(rec.lasttext(), "At least three points are required in each group");
}

TEST_F(AncovaWindowTest, EqualValuesCloseTheWindowAndZeroErrorShowsNA) {
    Tdialogrecorder rec;
    TancovaForm *w = threegroups();
    ASSERT_NE(w, nullptr);
    QPointer<TancovaForm> alive(w);
    // Exactly parallel lines: F and p "NA", the rest stays.
    column(4, "x1", {"1", "2", "3"});
    column(5, "g1", {"1", "2", "3"});
    column(6, "x2", {"1", "2", "3"});
    column(7, "g2", {"2", "3", "4"});
    selectcells(4, firstdatarow, 7, firstdatarow + 2);
    EXPECT_EQ(runidle(), w);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(contains(w->ancova_HTMLText, "<ind x=\"350\">NA<ind x=\"450\">NA<br>")) << w->ancova_HTMLText->text();
    EXPECT_TRUE(contains(w->ancova_HTMLText, "<b><i>F</i> :</b><ind x=\"100\">NA<br>"));
    EXPECT_EQ(w->TMSFMXGrid1->cells(3, 1), "1");

    column(4, "x1", {"2", "2", "2"});
    runidle();
    EXPECT_EQ(rec.lasttext(), "Group contains all equal x values");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(TwowayWindowTest, HelpShowsTheManualPage) {
    Tmanualfolder manual({"twowayanova.html"});
    TtwowayANOVAForm *w = balanced();
    ASSERT_NE(w, nullptr);
    expecthelp(*w, "twowayanova.html");
}

TEST_F(RepmeasWindowTest, HelpShowsTheManualPage) {
    Tmanualfolder manual({"twowayrepmeas.html"});
    TtwowayrepmeasForm *w = design();
    ASSERT_NE(w, nullptr);
    expecthelp(*w, "twowayrepmeas.html");
}

TEST_F(AncovaWindowTest, HelpShowsTheManualPage) {
    Tmanualfolder manual({"ancova.html"});
    TancovaForm *w = threegroups();
    ASSERT_NE(w, nullptr);
    expecthelp(*w, "ancova.html");
}

} // namespace
