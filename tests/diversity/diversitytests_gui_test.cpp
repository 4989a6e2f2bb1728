// The Diversity menu's "Diversity permutation test", "Diversity t test",
// "SHE analysis" and "Diversity profiles" as the user reaches them: each road
// from the menu to its grid, report or graph (numbers against R,
// gen_diversitytests_reference.R), the busy permutation run, the profiles'
// bootstrap, and the refusals with their messages.
// With ZORV_SCREENSHOTS set to a folder, the SHE plot and the profiles with
// their limits are saved there as the desktop draws them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "diversity/divcompareUnit.h"
#include "diversity/divfamilyUnit.h"
#include "diversity/divttestUnit.h"
#include "diversity/sheUnit.h"
#include "frames/plotpage.h"
#include "graph/graphrender.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/framedsymbols.h"

namespace {

#include "diversity/diversitytests_reference.inc"

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

std::string g(double x, int P) { return floattostrg(x, P, 2); }

// The cells of a reference vector as the sheet takes them.
std::vector<std::string> texts(const std::vector<double> &x) {
    std::vector<std::string> t;
    for (double v : x)
        t.push_back(floattostrg(v, 17));
    return t;
}

template <class W> class DiversityTestsFixture : public AnalysisWindowFixture<W> {
  protected:
    using Base = AnalysisWindowFixture<W>;
    using Base::column;
    explicit DiversityTestsFixture(const char *item) : Base(item) {}
    void SetUp() override {
        Base::SetUp();
        setdecimalseparator('.');
    }
    // Reference columns from the first data column on, selected.
    void columns(const std::vector<std::pair<const char *, std::vector<double>>> &cols) {
        int c = firstdatacol;
        std::size_t rows = 0;
        for (const auto &[name, x] : cols) {
            const std::vector<std::string> t = texts(x);
            std::vector<const char *> cells;
            for (const std::string &s : t)
                cells.push_back(s.c_str());
            column(c++, name, cells);
            rows = std::max(rows, x.size());
        }
        this->selectcells(firstdatacol, firstdatarow, c - 1, firstdatarow + static_cast<int>(rows) - 1);
    }
    // Runs each case after emptying the sheet's first columns; each shows
    // its message and leaves the window's output as it was.
    struct Tcase {
        std::function<void()> arrange;
        const char *message;
    };
    void refusals(W &w, const std::vector<Tcase> &cases, const std::function<std::string()> &output) {
        const std::string before = output();
        for (const Tcase &k : cases) {
            for (int col = firstdatacol; col < firstdatacol + 5; ++col)
                for (int r = colnamerow; r < firstdatarow + 14; ++r)
                    draftof(*this->form)->setcell(col, r, "");
            k.arrange();
            Tdialogrecorder rec;
            this->run();
            waitidle(w);
            ASSERT_EQ(rec.shown().size(), 1u) << k.message;
            EXPECT_EQ(rec.shown()[0].text, k.message);
            EXPECT_EQ(output(), before) << k.message;
        }
    }
};

// ---- Permutation test ----

class DivcompareWindowTest : public DiversityTestsFixture<TdivcompareForm> {
  protected:
    DivcompareWindowTest() : DiversityTestsFixture("MenuItemComparediv") {}
};

TEST_F(DivcompareWindowTest, TheRoadWithUnbiasedDisabledWhileItRuns) {
    Tdialogrecorder rec;
    columns({{"a", kPermA}, {"b", kPermB}});
    TdivcompareForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Diversity permutation test");
    ASSERT_TRUE(w->processing);
    EXPECT_FALSE(w->unbiasCheck->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->unbiasCheck->isEnabled());
    EXPECT_TRUE(rec.shown().empty());

    const Tresultgrid &t = *w->divpermGrid;
    const char *titles[] = {"Taxa S", "Individuals", "Dominance", "Shannon H", "Evenness e^H/S", "Simpson indx",
                            "Menhinick", "Margalef", "Equitability J", "Fisher alpha", "Berger-Parker"};
    for (int r = 1; r <= 11; ++r)
        EXPECT_EQ(t.cells(0, r), titles[r - 1]);
    EXPECT_EQ(t.cells(3, 0), "Perm p(eq)");
    EXPECT_EQ(t.cells(1, 0), "a");
    EXPECT_EQ(t.cells(1, 1), "10");
    EXPECT_EQ(t.cells(1, 2), "58");
    EXPECT_EQ(t.cells(2, 2), "49");
    // Rows 3..11 in the order D, H, E, 1-D, Menhinick, Margalef, J, alpha, BP.
    const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int c = 1; c <= 2; ++c) {
        const std::vector<double> &ref = c == 1 ? kPermStatsA : kPermStatsB;
        for (int r = 3; r <= 11; ++r)
            if (r != 10) {
                EXPECT_EQ(t.cells(c, r), g(ref[static_cast<std::size_t>(order[r - 3])], 4)) << c << " " << r;
            }
        EXPECT_NEAR(cellnumber(t, c, 10), ref[8], 1e-3 * ref[8]);
    }
    // The permutation keeps both sizes: N is not tested.
    EXPECT_EQ(t.cells(3, 2), "not tested");
    for (int r : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        const double p = cellnumber(t, 3, r);
        EXPECT_GE(p, 0.0001) << r;
        EXPECT_LE(p, 1) << r;
    }
    expectcopyandhelp(*w, t, "diversityperm.html");

    // "Unbiased" runs the test again: H raised by (S - 1)/(2N).
    w->unbiasCheck->setChecked(true);
    ASSERT_TRUE(w->processing);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(t.cells(1, 4), g(kPermStatsA[2] + 9.0 / (2 * 58), 4));

    // The permutations can be stopped: "Stop" is offered while they run, and
    // a stopped run shows nothing of itself (before, no Stop was shown).
    const std::string shown = gridtotext(t);
    w->unbiasCheck->setChecked(false);
    ASSERT_TRUE(w->processing);
    ASSERT_TRUE(w->taskstopButton->isVisible());
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(gridtotext(t), shown);
    EXPECT_FALSE(w->taskstopButton->isVisible());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(DivcompareWindowTest, RefusalsAndFaults) {
    Tdialogrecorder rec;
    columns({{"a", kPermA}, {"b", kPermB}});
    TdivcompareForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    refusals(*w,
             {{[&] { columns({{"a", {1, 2, 3}}, {"b", {1, 2, 3}}, {"c", {1, 2, 3}}}); },
               "Two columns must be selected"}},
             [&] { return gridtotext(*w->divpermGrid); });
    // A total above 30000: refused with N (20001 + 10004, a fraction and a
    // value below 1 not counted) and what to do, before any figure; the
    // earlier results stay whole.
    const std::string before = gridtotext(*w->divpermGrid);
    columns({{"big", {20000.7, 1, 0.5}}, {"b", {10001, 3, 0}}});
    rec.clear();
    run();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text,
              "Error in permutation, N>30000: the two samples hold N = 30005 individuals in all, and the random tables "
              "hold at most 30000; the Diversity t test compares samples of any size");
    EXPECT_EQ(gridtotext(*w->divpermGrid), before);
    EXPECT_NE(before.find("Perm p(eq)"), std::string::npos);
    // A single taxon present: the tables' own fault.
    columns({{"a", {15, 0}}, {"b", {5, 0}}});
    rec.clear();
    run();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Error 1 in permutation");
    EXPECT_EQ(w->divpermGrid->cells(1, 1), "1");
    EXPECT_EQ(w->divpermGrid->cells(3, 4), "");
    // A sample without individuals: said so, no p values.
    columns({{"a", {3, 2, 1}}, {"none", {0, 0, 0}}});
    rec.clear();
    run();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Sample none has no individuals");
    for (int r = 1; r <= 11; ++r)
        EXPECT_EQ(w->divpermGrid->cells(3, r), "") << r;
}

// ---- t tests ----

class DivttestWindowTest : public DiversityTestsFixture<TdivttestForm> {
  protected:
    DivttestWindowTest() : DiversityTestsFixture("MenuItemDiversityT") {}
};

TEST_F(DivttestWindowTest, TheRoad) {
    Tdialogrecorder rec;
    columns({{"a", kPermA}, {"b", kPermB}});
    TdivttestForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Diversity t tests");
    EXPECT_TRUE(rec.shown().empty());
    const auto pair = [](const char *caption, double a, double b) {
        return std::string(caption) + "<ind x=\"100\">" + g(a, 5) + "<ind x=\"200\">" + caption + "<ind x=\"300\">" +
               g(b, 5) + "<br>";
    };
    const auto test = [](const std::vector<double> &r) {
        return "<b><i>t</i>:</b><ind x=\"100\">" + g(r[0], 5) + "<br><b>df:</b><ind x=\"100\">" + g(r[1], 5) +
               "<br><b><i>p</i>(same):</b><ind x=\"100\">" + g(r[2], 5) + "<br>";
    };
    const std::string expected = "<b>Shannon index</b><br><br><b>a</b><ind x=\"200\"><b>b</b><br>" +
                                 pair("<b><i>H</i>:</b>", kHutA[1], kHutB[1]) +
                                 pair("<b>Variance:</b>", kHutA[2], kHutB[2]) + "<br>" + test(kTH) + "<br>" +
                                 "<b>Simpson index</b><br><br>" + pair("<b><i>D</i>:</b>", kHutA[3], kHutB[3]) +
                                 pair("<b>Variance:</b>", kHutA[4], kHutB[4]) + "<br>" + test(kTD);
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), expected);
    expecthelp(*w, "diversityttest.html");

    // One taxon in each: neither test has a variance; both sections stay.
    columns({{"x", {10, 0, 0}}, {"y", {0, 6, 0}}});
    runidle();
    const std::string &t = w->TMSFMXHTMLText1->text();
    EXPECT_NE(t.find("<b>Variance:</b><ind x=\"100\">0<ind x=\"200\"><b>Variance:</b><ind x=\"300\">0<br><br>"
                     "t test failed due to zero variance<br><br><b>Simpson index</b>"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("<b><i>D</i>:</b><ind x=\"100\">1<ind x=\"200\">"), std::string::npos) << t;
    EXPECT_EQ(t.substr(t.size() - 42), "t test failed due to zero variance<br><br>");
}

TEST_F(DivttestWindowTest, Refusals) {
    columns({{"a", kPermA}, {"b", kPermB}});
    TdivttestForm *w = runidle();
    ASSERT_NE(w, nullptr);
    refusals(*w,
             {{[&] { columns({{"a", {1, 2, 3}}}); }, "Two columns must be selected"},
              {[&] { columns({{"a", {1, 2, 3}}, {"b", {1, 2}}}); }, "At least three values must be given"},
              {[&] { columns({{"a", {1, 2, 3}}, {"b", {1, 0, 0}}}); },
               "At least two individuals must be given in each column"}},
             [&] { return w->TMSFMXHTMLText1->text(); });
}

// ---- SHE ----

class SheWindowTest : public DiversityTestsFixture<TsheForm> {
  protected:
    SheWindowTest() : DiversityTestsFixture("MenuItemSHE") {}
};

TEST_F(SheWindowTest, TheRoad) {
    Tdialogrecorder rec;
    columns({{"a", kPermA}, {"b", kPermB}, {"c", kSheC}});
    TsheForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 4);
    const char *titles[] = {"Sample", "N", "ln N", "ln S", "H", "ln E"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(t.cells(c, 0), titles[c]);
    for (int i = 1; i <= 3; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(t.cells(0, i), std::to_string(i));
        EXPECT_EQ(t.cells(1, i), g(kSheN[k], 15));
        EXPECT_EQ(t.cells(2, i), g(std::log(kSheN[k]), 5));
        EXPECT_EQ(t.cells(3, i), g(std::log(kSheS[k]), 5));
        EXPECT_EQ(t.cells(4, i), g(kSheH[k], 5));
        EXPECT_EQ(t.cells(5, i), g(kSheH[k] - std::log(kSheS[k]), 5));
    }
    const grcontext *p = w->plot(0).grc.get();
    EXPECT_EQ(objectcount(*p, otype::Polyline), 3);
    EXPECT_EQ(p->xlabeltext, "N");
    EXPECT_EQ(p->ylabeltext, "Diversity");
    ASSERT_TRUE(p->legendstringlist.has_value());
    EXPECT_EQ(*p->legendstringlist, (std::vector<std::string>{"ln S", "ln E", "H"}));
    w->lognCheck->setChecked(true);
    EXPECT_EQ(w->plot(0).grc->xlabeltext, "ln N");
    w->flipCheck->setChecked(true);
    EXPECT_EQ(w->plot(0).grc->xlabeltext, "Diversity");
    EXPECT_EQ(w->plot(0).grc->ylabeltext, "ln N");
    w->flipCheck->setChecked(false);
    w->lognCheck->setChecked(false);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, t, "she.html");
    w->TabControl1->setCurrentIndex(0);
    keep(*w, "she_plot.png");
}

#include "support/plotdata.inc"

// The first and the last N, and the lowest ln E, are ends of the axes: the
// points there lay on the side frames and on the bottom frame. vegan's dune,
// its first six sites pooled in turn: every point is drawn whole, against N
// and ln N, upright and flipped.
TEST_F(SheWindowTest, PointsAtTheEndsOfTheAxesAreDrawnWhole) {
    const char *names[] = {"s1", "s2", "s3", "s4", "s5", "s6"};
    std::vector<std::pair<const char *, std::vector<double>>> sites;
    for (std::size_t j = 0; j < 6; ++j)
        sites.emplace_back(names[j], dune_data[j]);
    columns(sites);
    Tdialogrecorder rec;
    TsheForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    QApplication::processEvents();
    for (const bool logn : {false, true})
        for (const bool flip : {false, true}) {
            SCOPED_TRACE(std::string(logn ? "ln N" : "N") + (flip ? ", flipped" : ""));
            w->lognCheck->setChecked(logn);
            w->flipCheck->setChecked(flip);
            QApplication::processEvents();
            EXPECT_EQ(symbolframefault(*w->plot(0).grc), "");
            if (!logn && !flip)
                keep(*w, "she-dune.png");
        }
}

TEST_F(SheWindowTest, Refusals) {
    columns({{"a", kPermA}, {"b", kPermB}});
    TsheForm *w = runidle();
    ASSERT_NE(w, nullptr);
    refusals(*w,
             {{[&] { columns({{"a", {1, 2, 3}}}); }, "At least two columns must be selected"},
              {[&] { columns({{"a", {1}}, {"b", {2}}}); }, "At least two rows must be selected"},
              {[&] {
                   column(firstdatacol, "a", {"1", "2", "3"});
                   column(firstdatacol + 1, "b", {"1", "", "3"});
                   selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 2);
               },
               "Missing values not supported in SHE analysis"},
              {[&] { columns({{"a", {0, 0, 0}}, {"b", {1, 2, 3}}}); }, "First column contains all zero counts"}},
             [&] { return gridtotext(*w->TMSFMXGrid1); });
}

// ---- Profiles ----

class DivfamilyWindowTest : public DiversityTestsFixture<TdivfamilyForm> {
  protected:
    DivfamilyWindowTest() : DiversityTestsFixture("MenuItemDivprofiles") {}
};

TEST_F(DivfamilyWindowTest, TheRoadWithLimits) {
    Tdialogrecorder rec;
    columns({{"a", kPermA}, {"b", kPermB}, {"zero", {0, 0, 0}}});
    TdivfamilyForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(rec.shown().empty());
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 101);
    ASSERT_EQ(t.colcount(), 4);
    EXPECT_EQ(t.cells(0, 0), "alpha");
    EXPECT_EQ(t.cells(0, 1), "0");
    EXPECT_EQ(t.cells(0, 26), "1");
    EXPECT_EQ(t.cells(0, 100), "3.96");
    for (int l = 1; l <= 100; ++l) {
        EXPECT_EQ(t.cells(1, l), g(kHillA[static_cast<std::size_t>(l - 1)], 5)) << l;
        EXPECT_EQ(t.cells(2, l), g(kHillB[static_cast<std::size_t>(l - 1)], 5)) << l;
        EXPECT_EQ(t.cells(3, l), "NA") << l; // no individuals: no curve either
    }
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 2);
    EXPECT_EQ(w->plot(0).grc->xlabeltext, "alpha");

    // "95% confidence": the bootstrap runs once, as the window's task.
    w->bootCheck->setChecked(true);
    ASSERT_TRUE(w->processing);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->haveboot);
    ASSERT_EQ(t.colcount(), 10);
    EXPECT_EQ(t.cells(1, 0), "a");
    EXPECT_EQ(t.cells(2, 0), "Boot lo");
    EXPECT_EQ(t.cells(3, 0), "Boot hi");
    for (int l : {1, 26, 100}) {
        EXPECT_LE(cellnumber(t, 2, l), cellnumber(t, 3, l)) << l;
        EXPECT_LE(cellnumber(t, 3, l), 12) << l;
    }
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 6);
    keep(*w, "profiles_limits.png");
    // Unchecked: the limits leave the graph, the table keeps them.
    w->bootCheck->setChecked(false);
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 2);
    EXPECT_EQ(t.colcount(), 10);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, t, "diversityprofiles.html");
}

// Two samples: the default scheme gave the second the last colour of
// viridis, a pale yellow (253, 231, 36) whose thin line all but vanished on
// white. Every stroke colour of the SVG the plot writes (the curves and the
// legend's swatches) has a contrast of at least 3:1 against white, by the
// relative luminance of WCAG 2.1 (linearised sRGB).
TEST_F(DivfamilyWindowTest, TheCurvesAreReadableOnWhite) {
    columns({{"a", kPermA}, {"b", kPermB}});
    TdivfamilyForm *w = runidle();
    ASSERT_NE(w, nullptr);
    grcontext &g = *w->plot(0).grc;
    g.svg = true;
    drawgraph(g);
    g.svg = false;
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    int strokes = 0;
    const std::string &svg = g.svgfile;
    for (std::size_t p = svg.find("stroke=\"rgb("); p != std::string::npos; p = svg.find("stroke=\"rgb(", p + 1)) {
        int r = 0, gr = 0, b = 0;
        ASSERT_EQ(std::sscanf(svg.c_str() + p, "stroke=\"rgb(%d,%d,%d)", &r, &gr, &b), 3);
        const double l = 0.2126 * linear(r / 255.0) + 0.7152 * linear(gr / 255.0) + 0.0722 * linear(b / 255.0);
        EXPECT_GE(1.05 / (l + 0.05), 3) << "rgb(" << r << "," << gr << "," << b << ")";
        ++strokes;
    }
    EXPECT_GE(strokes, 4); // two curves, two swatches
    keep(*w, "profiles_two_samples.png");
}

// A missing cell takes its column's mean: 4, ?, 2 is profiled as 4, 3, 2.
TEST_F(DivfamilyWindowTest, MissingCellsTakeTheColumnMean) {
    Tdialogrecorder rec;
    column(firstdatacol, "gap", {"4", "", "2"});
    column(firstdatacol + 1, "filled", {"4", "3", "2"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 2);
    TdivfamilyForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 1), "3");
    for (int l = 1; l <= 100; ++l)
        EXPECT_EQ(w->TMSFMXGrid1->cells(1, l), w->TMSFMXGrid1->cells(2, l)) << l;
}

TEST_F(DivfamilyWindowTest, Refusals) {
    columns({{"a", kPermA}, {"b", kPermB}});
    TdivfamilyForm *w = runidle();
    ASSERT_NE(w, nullptr);
    refusals(*w, {{[&] { columns({{"a", {1}}, {"b", {2}}}); }, "At least two rows must be selected"}},
             [&] { return gridtotext(*w->TMSFMXGrid1); });
}

} // namespace
