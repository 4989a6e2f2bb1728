// The Diversity menu's rarefaction, quadrat richness, beta diversity and
// taxonomic distinctness windows as the user reaches them: each from its
// menu item on a selection, its numbers against the references of
// gen_diversity_reference.R, its options, Copy on every page, Help, and the
// refusals that keep the earlier results.
// With ZORV_SCREENSHOTS set to a folder, the rarefaction curves with their
// bands and the sample rarefaction band are saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "diversity/betadivUnit.h"
#include "diversity/distinctUnit.h"
#include "diversity/quadratUnit.h"
#include "diversity/rarefactUnit.h"
#include "diversity/samprarefactUnit.h"
#include "frames/plotpage.h"
#include "graph/graphscale.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"

namespace {

struct Trarefyrow {
    int n;
    double E, se, so, expH, invD;
};

#include "diversity/diversity_reference.inc"
#include "diversity/bci5.inc"

// The numbers of a reference table as cell texts.
std::vector<std::vector<std::string>> texts(const std::vector<std::vector<double>> &rows) {
    std::vector<std::vector<std::string>> t;
    for (const auto &r : rows) {
        t.emplace_back();
        for (double v : r)
            t.back().push_back(v == MISSING ? "?" : floattostrg(v, 17));
    }
    return t;
}

template <class W> class RichnessWindowTest : public AnalysisWindowFixture<W> {
  protected:
    using AnalysisWindowFixture<W>::AnalysisWindowFixture;
    void SetUp() override {
        AnalysisWindowFixture<W>::SetUp();
        setdecimalseparator('.');
    }
    // The numbers as a selected block from the first data column, columns
    // named c1, c2, .., rows r1, r2, ..
    void numbers(const std::vector<std::vector<double>> &rows, int col0 = firstdatacol) {
        const auto t = texts(rows);
        std::vector<std::vector<const char *>> cells;
        for (const auto &r : t) {
            cells.emplace_back();
            for (const std::string &s : r)
                cells.back().push_back(s.c_str());
        }
        this->table(cells, col0);
    }
    // Copy with a page showing puts its grid's text on the clipboard.
    static void expectgridcopy(Tanalysisframe &w, const Tresultgrid &g) {
        QApplication::clipboard()->clear();
        w.copyButton->click();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
    }
    static void expectreportcopy(Tanalysisframe &w, const Treporttext &r) {
        QApplication::clipboard()->clear();
        w.copyButton->click();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), r.plaintext());
        EXPECT_NE(r.plaintext().find('\t'), std::string::npos);
    }
    static void expectgraphcopy(Tanalysisframe &w, int k) {
        QApplication::clipboard()->clear();
        w.copyButton->click();
        const QImage got = QApplication::clipboard()->image();
        EXPECT_EQ(got, w.plot(k).bitmap.convertToFormat(got.format()));
    }
    // Each arrangement is refused with its message and leaves the window's
    // outputs as they were (compared through `outputs`).
    struct Trefusal {
        std::function<void()> arrange;
        const char *message;
    };
    void expectrefusals(W &, const std::vector<Trefusal> &cases, const std::function<std::string()> &outputs) {
        const std::string before = outputs();
        Tdialogrecorder rec;
        for (const Trefusal &k : cases) {
            k.arrange();
            rec.clear();
            this->runidle();
            ASSERT_EQ(rec.shown().size(), 1u) << k.message;
            EXPECT_EQ(rec.shown()[0].text, k.message);
            EXPECT_EQ(outputs(), before) << k.message;
        }
    }
    // An empty block of 12 x 12 cells from column c on.
    void clearblock(int c) {
        for (int col = c; col < c + 12; ++col) {
            draftof(*this->form)->setcell(col, typerow, "");
            for (int r = firstdatarow; r < firstdatarow + 12; ++r)
                draftof(*this->form)->setcell(col, r, "");
        }
    }
};

// ---- individual rarefaction ----

class RarefactWindowTest : public RichnessWindowTest<TrarefactForm> {
  protected:
    RarefactWindowTest() : RichnessWindowTest("MenuItemRarefactInd") {}
};

TEST_F(RarefactWindowTest, TheRoadWithThreeSamples) {
    Tdialogrecorder rec;
    numbers(kRarefyTable);
    TrarefactForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Individual rarefaction");
    EXPECT_EQ(w->sampleCombo->count(), 4);
    EXPECT_EQ(w->sampleCombo->currentText(), "All");
    EXPECT_TRUE(w->oneNCheck->isEnabled());

    // The table: sizes 1..101, each sample with its conditional one-sigma
    // errors, rows past its total empty.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 102);
    ASSERT_EQ(g.colcount(), 7);
    EXPECT_EQ(g.cells(0, 0), "Samp size");
    EXPECT_EQ(g.cells(1, 0), "c1");
    EXPECT_EQ(g.cells(2, 0), "Std.err 1s");
    EXPECT_EQ(g.cells(3, 0), "c2");
    EXPECT_EQ(g.cells(0, 101), "101");
    for (int j = 1; j <= 3; ++j)
        for (const Trarefyrow &r : kRarefyRows[static_cast<std::size_t>(j - 1)]) {
            EXPECT_NEAR(cellnumber(g, 2 * j - 1, r.n), r.E, 5e-6 * r.E);
            EXPECT_NEAR(cellnumber(g, 2 * j, r.n), r.se, 5e-6 * r.se + 1e-12);
        }
    EXPECT_EQ(g.cells(3, 41), "");

    // Two sigma, unconditional.
    w->confCombo->setCurrentIndex(2);
    w->gridCombo->setCurrentIndex(1);
    EXPECT_EQ(g.cells(2, 0), "Std.err 2s");
    EXPECT_NEAR(cellnumber(g, 2, 30), 2 * kRarefyRows[0][29].so, 1e-5 * kRarefyRows[0][29].so);

    // The graph: a curve and two band lines per sample in its own colour,
    // each named at its end.
    const grcontext &c = *w->plot(0).grc;
    EXPECT_EQ(objectcount(c, otype::Polyline), 9);
    EXPECT_EQ(objectcount(c, otype::Txt), 3);
    EXPECT_EQ(c.xlabeltext, "Specimens");
    EXPECT_EQ(c.ylabeltext, "Taxa S (95% confidence)");
    EXPECT_EQ(c.title, "");

    // One sample: red curve, blue band, no name, its name as the title.
    w->sampleCombo->setCurrentIndex(2);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 3);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Txt), 0);
    EXPECT_EQ(w->plot(0).grc->title, "c2");
    w->sampleCombo->setCurrentIndex(0);
    w->confCombo->setCurrentIndex(1);

    // Copy: the graph, then the table; Help.
    w->TabControl1->setCurrentIndex(0);
    expectgraphcopy(*w, 0);
    w->TabControl1->setCurrentIndex(1);
    expectgridcopy(*w, g);
    expecthelp(*w, "rarefaction.html");
    w->TabControl1->setCurrentIndex(0);
    keepscreenshot(*w, "rarefaction_curves.png");
}

// The other indices have no errors: both choices go to "None" and are
// disabled, and stay "None" when the richness comes back enabled.
// The first five plots of BCI (tests/diversity/gen_rarefaction_bci.R):
// at most 101 species (specnumber(BCI)[5]); the upper 95% band lines reach a
// little higher. The richness axis ends at the first tick past the highest
// line, which lies between 90 and 105: with 11 tick positions over about
// 0..104 the step is 10.4 rounded up to 15, so the axis ends at 105 (by
// hand), not near twice the data; every curve's name is drawn inside the
// plot area.
TEST_F(RarefactWindowTest, TheRichnessAxisEndsNearTheDataAndEveryCurveIsNamed) {
    Tdialogrecorder rec;
    draftof(*form)->setrowcount(firstdatarow + static_cast<int>(kBci5.size()) + 2);
    numbers(kBci5);
    TrarefactForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    const grcontext &g = *w->plot(0).grc;
    double highest = 0;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Polyline)
            for (double y : o.pointlisty)
                highest = std::max(highest, y);
    EXPECT_GT(highest, 90);
    EXPECT_LE(highest, 105);
    EXPECT_EQ(g.yscalestart, 0);
    EXPECT_DOUBLE_EQ(g.yscaleend, 105);
    std::vector<std::string> named;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Txt && o.visible && !outsideview(g, o.x1, o.y1))
            named.push_back(o.text);
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{"c1", "c2", "c3", "c4", "c5"}));
    keepscreenshot(*w, "rarefaction-bci5.png");
}

TEST_F(RarefactWindowTest, IndicesAndTheirOptions) {
    numbers(kRarefyTable);
    TrarefactForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const Tresultgrid &g = *w->TMSFMXGrid1;
    struct Tcase {
        int index;
        const char *ytitle;
        double Trarefyrow::*field;
        bool logarithm;
    };
    const Tcase cases[] = {{1, "Shannon exp(H)", &Trarefyrow::expH, false},
                           {2, "Simpson 1/D", &Trarefyrow::invD, false},
                           {3, "Shannon H", &Trarefyrow::expH, true}};
    for (const Tcase &k : cases) {
        w->indexCombo->setCurrentIndex(k.index);
        EXPECT_EQ(w->confCombo->currentText(), "None");
        EXPECT_EQ(w->gridCombo->currentText(), "None");
        EXPECT_FALSE(w->confCombo->isEnabled());
        EXPECT_FALSE(w->gridCombo->isEnabled());
        EXPECT_EQ(w->plot(0).grc->ylabeltext, k.ytitle);
        EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 3);
        ASSERT_EQ(g.colcount(), 4);
        const Trarefyrow &r = kRarefyRows[2][49];
        const double want = k.logarithm ? std::log(r.*k.field) : r.*k.field;
        EXPECT_NEAR(cellnumber(g, 3, 50), want, 5e-6 * want);
    }
    w->indexCombo->setCurrentIndex(0);
    EXPECT_TRUE(w->confCombo->isEnabled());
    EXPECT_TRUE(w->gridCombo->isEnabled());
    EXPECT_EQ(w->confCombo->currentText(), "None");
    EXPECT_EQ(w->plot(0).grc->ylabeltext, "Taxa S");
}

// "Plot for smallest N": one value per sample at the smallest total, with
// its bar, the sample names on the x axis; "Step by one" recomputes.
TEST_F(RarefactWindowTest, SmallestNAndStepByOne) {
    std::vector<std::vector<double>> big = kRarefyTable;
    big[0][2] = 940; // the third sample's total becomes 1,001: step 10
    numbers(big);
    TrarefactForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->result.step, 10);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 101);
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 100), "991");
    w->oneNCheck->setChecked(true);
    EXPECT_FALSE(w->sampleCombo->isEnabled());
    const grcontext &c = *w->plot(0).grc;
    // Totals 50 and 40 hold 5 and 4 rows: the smallest row is n = 31.
    EXPECT_EQ(c.title, "Rarefaction to N=31");
    EXPECT_TRUE(c.xlabels);
    EXPECT_EQ(c.xlabelstringlist, (std::vector<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(objectcount(c, otype::Vertbarline), 3);
    EXPECT_EQ(c.xscalestart, 0);
    EXPECT_EQ(c.xscaleend, 4);
    w->CheckBox1->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->result.step, 1);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 1002);
    EXPECT_EQ(w->plot(0).grc->title, "Rarefaction to N=40");
}

TEST_F(RarefactWindowTest, OneSampleAndRefusals) {
    std::vector<std::vector<double>> one;
    for (const auto &r : kRarefyTable)
        one.push_back({r[0]});
    numbers(one);
    TrarefactForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->oneNCheck->isEnabled());
    EXPECT_FALSE(w->oneNCheck->isChecked());
    const int c = firstdatacol + 4;
    expectrefusals(*w,
                   {{[&] { clearblock(c); numbers({{1, 2}, {3, 4}}, c); }, "More than two rows must be given"},
                    {[&] { clearblock(c); numbers({{1, 2}, {3, MISSING}, {5, 6}}, c); },
                     "Missing values not allowed (row r2)"},
                    {[&] { clearblock(c); numbers({{1, 2}, {3, 4}, {-5, 6}}, c); },
                     "Negative values not allowed (row r3)"}},
                   [&] { return gridtotext(*w->TMSFMXGrid1) + w->sampleCombo->itemText(1).toStdString(); });
}

// "Step by one" on a total of 30,000,000 would need 30,000,001 sizes: it is
// refused with its message, the box goes back and the results stay.
TEST_F(RarefactWindowTest, StepByOneBeyondTheBudget) {
    Tdialogrecorder rec;
    numbers({{29999998}, {1}, {1}});
    TrarefactForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->result.step, 10000);
    const std::string table = gridtotext(*w->TMSFMXGrid1);
    w->CheckBox1->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Too many subsample sizes: at most 25000000 values (sizes times samples)");
    EXPECT_FALSE(w->CheckBox1->isChecked());
    EXPECT_EQ(w->result.step, 10000);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table);
}

// ---- sample rarefaction ----

class SamprarefactWindowTest : public RichnessWindowTest<TsamprarefactForm> {
  protected:
    SamprarefactWindowTest() : RichnessWindowTest("MenuItemMaotau") {}
};

TEST_F(SamprarefactWindowTest, TheRoad) {
    Tdialogrecorder rec;
    numbers(kMaoTable);
    TsamprarefactForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Sample rarefaction");
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 7);
    ASSERT_EQ(g.colcount(), 3);
    EXPECT_EQ(g.cells(0, 0), "Samples");
    EXPECT_EQ(g.cells(1, 0), "Taxa");
    EXPECT_EQ(g.cells(2, 0), "Std.err 1s");
    for (int h = 1; h <= 6; ++h) {
        EXPECT_EQ(g.cells(0, h), std::to_string(h));
        EXPECT_EQ(g.cells(1, h), resulttext(kMaoTau[static_cast<std::size_t>(h - 1)], 5));
        EXPECT_EQ(g.cells(2, h), resulttext(kMaoSigma[static_cast<std::size_t>(h - 1)], 5));
    }
    w->gridCombo->setCurrentIndex(1);
    EXPECT_EQ(g.cells(2, 0), "Std.err 2s");
    EXPECT_EQ(g.cells(2, 6), resulttext(2 * kMaoSigma[5], 5));
    w->gridCombo->setCurrentIndex(2);
    EXPECT_EQ(g.colcount(), 2);

    const grcontext &c = *w->plot(0).grc;
    EXPECT_EQ(objectcount(c, otype::Polyline), 3);
    EXPECT_EQ(c.xlabeltext, "Samples");
    EXPECT_EQ(c.ylabeltext, "Taxa (95% confidence)");
    w->confCheck->setChecked(false);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 1);
    EXPECT_EQ(w->plot(0).grc->ylabeltext, "Taxa");
    w->confCheck->setChecked(true);

    w->TabControl1->setCurrentIndex(0);
    expectgraphcopy(*w, 0);
    w->TabControl1->setCurrentIndex(1);
    expectgridcopy(*w, g);
    expecthelp(*w, "samprarefact.html");
    w->TabControl1->setCurrentIndex(0);
    keepscreenshot(*w, "sample_rarefaction.png");

    const int col = firstdatacol + 8;
    expectrefusals(*w,
                   {{[&] { clearblock(col); numbers({{1}, {3}, {4}}, col); },
                     "Need at least two rows (taxa) and two columns (samples)"},
                    {[&] { clearblock(col); numbers({{1, 2, 0}}, col); },
                     "Need at least two rows (taxa) and two columns (samples)"}},
                   [&] { return gridtotext(g); });
}

// A missing cell is an absence, not a presence.
TEST_F(SamprarefactWindowTest, MissingCellsAreAbsences) {
    std::vector<std::vector<double>> x = kMaoTable;
    x[2][0] = MISSING;
    numbers(x);
    TsamprarefactForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 6), resulttext(kMaoTau[5], 5));
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 1), resulttext(kMaoTau[0], 5));
}

// ---- quadrat richness ----

class QuadratWindowTest : public RichnessWindowTest<TquadratForm> {
  protected:
    QuadratWindowTest() : RichnessWindowTest("MenuItemQuadrat") {}
};

TEST_F(QuadratWindowTest, TheRoad) {
    Tdialogrecorder rec;
    const Tquadratcase &k = kQuadratCases[0];
    numbers(k.x);
    setrandomseed(-2);
    TquadratForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Quadrat richness");
    auto g6 = [](double v) { return floattostrg(v, 6); };
    const std::string observed =
        "<b>Original data set:<ind x=\"200\">Standard devs:</b><br><br><b>Observed S:</b><ind x=\"100\">7<br>"
        "<b>Chao 2:</b><ind x=\"100\">" + g6(k.chao2) + "<ind x=\"200\">" + g6(k.sdchao2) + "<br>"
        "<b>Jackknife 1:</b><ind x=\"100\">" + g6(k.jack1) + "<ind x=\"200\">" + g6(k.sdjack1) + "<br>"
        "<b>Jackknife 2:</b><ind x=\"100\">" + g6(k.jack2) + "<ind x=\"200\">NA<br>"
        "<b>Bootstrap:</b><ind x=\"100\">" + g6(k.boot) + "<ind x=\"200\">NA<br><br>"
        "<b>Bootstrap replicates, means:<ind x=\"200\">Standard devs:</b><br><br><b>Chao 2:</b><ind x=\"100\">";
    const std::string &text = w->TMSFMXHTMLText1->text();
    EXPECT_EQ(text.substr(0, observed.size()), observed);
    // The seeded run gives the same report again.
    setrandomseed(-2);
    w->execute();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), text);
    expectreportcopy(*w, *w->TMSFMXHTMLText1);
    expecthelp(*w, "quadratrichness.html");

    const int col = firstdatacol + 8;
    expectrefusals(*w, {{[&] { clearblock(col); numbers({{1}, {0}, {1}}, col); }, "At least two columns (samples) required"}},
                   [&] { return w->TMSFMXHTMLText1->text(); });
}

// ---- beta diversity ----

class BetadivWindowTest : public RichnessWindowTest<TbetadivForm> {
  protected:
    BetadivWindowTest() : RichnessWindowTest("MenuItemBeta") {}
};

TEST_F(BetadivWindowTest, TheRoad) {
    Tdialogrecorder rec;
    numbers(kBetaTable);
    TbetadivForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Beta diversity");
    const std::string &report = w->TMSFMXHTMLText1->text();
    EXPECT_EQ(report.rfind("<b>Global beta diversities</b><br><br><b>Whittaker:</b><ind x=\"150\">" +
                               floattostrg(kBetaGlobal[0], 5) + "<br>",
                           0),
              0u);
    EXPECT_NE(report.find("<b>Williams:</b><ind x=\"150\">" + floattostrg(kBetaGlobal[7], 5) + "<br>"), std::string::npos);

    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 6);
    ASSERT_EQ(g.colcount(), 6);
    EXPECT_EQ(g.cells(2, 0), "c2");
    EXPECT_EQ(g.cells(0, 2), "c2");
    for (int i = 0; i < 8; ++i) {
        w->indexCombo->setCurrentIndex(i);
        ASSERT_TRUE(waitidle(*w));
        for (int a = 1; a <= 4; ++a)
            for (int b = 1; b <= 4; ++b) {
                if (a == b) {
                    EXPECT_EQ(g.cells(b, a), "0");
                    continue;
                }
                const double want = kBetaPairs[static_cast<std::size_t>(i)][static_cast<std::size_t>(a - 1)]
                                              [static_cast<std::size_t>(b - 1)];
                EXPECT_NEAR(cellnumber(g, b, a), want, 5e-5 * std::fabs(want) + 1e-12) << i;
            }
    }
    w->TabControl1->setCurrentIndex(0);
    expectreportcopy(*w, *w->TMSFMXHTMLText1);
    w->TabControl1->setCurrentIndex(1);
    expectgridcopy(*w, g);
    expecthelp(*w, "betadiversity.html");

    const int col = firstdatacol + 8;
    expectrefusals(*w, {{[&] { clearblock(col); numbers({{1}, {0}, {1}}, col); }, "At least two columns (samples) required"}},
                   [&] { return w->TMSFMXHTMLText1->text() + gridtotext(g); });
}

// Two samples without any presence: "NA" in the pair's cells, and globally
// every index but Cody's.
TEST_F(BetadivWindowTest, NoPresence) {
    numbers({{0, MISSING}, {0, 0}});
    TbetadivForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 2), "NA");
    EXPECT_EQ(w->TMSFMXGrid1->cells(2, 1), "NA");
    EXPECT_NE(w->TMSFMXHTMLText1->text().find("<b>Whittaker:</b><ind x=\"150\">NA<br>"), std::string::npos);
}

// ---- taxonomic distinctness ----

class DistinctWindowTest : public RichnessWindowTest<TdistinctForm> {
  protected:
    DistinctWindowTest() : RichnessWindowTest("MenuItemDistinct") {}
    // Genus and family columns, then the three samples.
    void taxa(int c = firstdatacol) {
        column(c, "Genus", {"A", "A", "B", "C", "C", "D"}, "Group");
        column(c + 1, "Family", {"F", "F", "F", "G", "G", "G"}, "Group");
        const auto t = texts(kDistinctTable);
        for (int j = 0; j < 3; ++j) {
            std::vector<const char *> cells;
            for (const auto &r : t)
                cells.push_back(r[static_cast<std::size_t>(j)].c_str());
            column(c + 2 + j, ("s" + std::to_string(j + 1)).c_str(), cells);
        }
        for (int i = 0; i < 6; ++i)
            draftof(*form)->setcell(namecol, firstdatarow + i, "r" + std::to_string(i + 1));
        selectcells(c, firstdatarow, c + 4, firstdatarow + 5);
    }
};

TEST_F(DistinctWindowTest, TheRoad) {
    Tdialogrecorder rec;
    taxa();
    TdistinctForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Taxonomic distinctness with pooled 95% conf.");
    const Tresultgrid &g = *w->distinctGrid;
    ASSERT_EQ(g.rowcount(), 7);
    ASSERT_EQ(g.colcount(), 4);
    const char *titles[] = {"Diversity", "Lower limit", "Upper limit", "Distinctness", "Lower limit", "Upper limit"};
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(g.cells(0, r), titles[r - 1]);
    EXPECT_EQ(g.cells(1, 0), "s1");
    for (int s = 1; s <= 2; ++s) {
        EXPECT_EQ(g.cells(s, 1), resulttext(kDistinctDelta[static_cast<std::size_t>(s - 1)], 4));
        EXPECT_EQ(g.cells(s, 4), resulttext(kDistinctDeltaStar[static_cast<std::size_t>(s - 1)], 4));
        // The limits enclose nothing in particular, but are ordered.
        EXPECT_LE(cellnumber(g, s, 2), cellnumber(g, s, 3));
        EXPECT_LE(cellnumber(g, s, 5), cellnumber(g, s, 6));
    }
    // The single-taxon sample stays empty.
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(g.cells(3, r), "");
    // The window keeps no selection.
    EXPECT_EQ(w->arr, nullptr);
    // The unit of the values is said (vegan's taxa2dist scales the longest
    // path to 100: with two levels, its values are ours times 100/3).
    EXPECT_TRUE(w->stepsLabel->isVisible());
    EXPECT_EQ(w->stepsLabel->text().toStdString(),
              "Path lengths in steps of 1 between levels: taxa first in one group in group column l are l apart "
              "(L + 1 when never, L the number of group columns)");
    expectgridcopy(*w, g);
    expecthelp(*w, "distinctness.html");

    const int c = firstdatacol + 8;
    expectrefusals(
        *w,
        {{[&] { clearblock(c); numbers({{1, 2}, {3, 4}}, c); }, "At least one Group column must be included"},
         {[&] { clearblock(c); column(c, "G", {"a"}, "Group"); column(c + 1, "x", {"3"});
                selectcells(c, firstdatarow, c + 1, firstdatarow); },
          "At least two rows must be selected"},
         {[&] { clearblock(c); column(c, "G", {"a", "b"}, "Group"); column(c + 1, "x", {"3", "?"});
                draftof(*form)->setcell(namecol, firstdatarow + 1, "Bufo");
                selectcells(c, firstdatarow, c + 1, firstdatarow + 1); },
          "Missing values not allowed (row Bufo)"}},
        [&] { return gridtotext(g); });
}

} // namespace
