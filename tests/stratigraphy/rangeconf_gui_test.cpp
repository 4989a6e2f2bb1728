// Stratigraphy > "Range confidence interval" and "Distrib. free range conf.
// interval" as the user reaches them: typed values or a selection, the
// report, grid and plot, Copy, Print and every refusal. The numbers are base
// R's, from gen_rangeconf_reference.R (signif(v, 5) of the published
// formulas, the total range through the bisection transcribed there).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "stratigraphy/rangeconfUnit.h"
#include "stratigraphy/rangefreeUnit.h"
#include "graph/graphscale.h"
#include "support/analysiswindowfixture.h"
#include "support/menusweep.h"
#include "support/screenshot.h"

namespace {

// ---- Classical intervals ----

// The whole report from its nine pairs: oldest, youngest and total range at
// 80, 95 and 99 %.
std::string report(const std::vector<std::pair<const char *, const char *>> &p) {
    const char *const conf[3] = {"80% conf: (", "95% conf: (", "99% conf: ("};
    const char *const heads[3] = {"<b>Oldest occurrence</b><br>", "<b>Youngest occurrence</b><br>",
                                  "<b>Total range:</b><br>"};
    std::string s;
    for (int b = 0; b < 3; ++b) {
        s += heads[b];
        for (int k = 0; k < 3; ++k) {
            const auto &[lo, hi] = p[static_cast<std::size_t>(3 * b + k)];
            s += std::string(conf[k]) + lo + ", " + hi + ")<br>";
        }
        if (b < 2)
            s += "<br>";
    }
    return s;
}

class RangeconfWindowTest : public AnalysisWindowFixture<TrangeconfForm> {
  protected:
    RangeconfWindowTest() : AnalysisWindowFixture("MenuItemRangeConf") {}
    void TearDown() override {
        setdecimalseparator('.');
        AnalysisWindowFixture::TearDown();
    }

    static void typein(TrangeconfForm &w, const char *H, const char *x1, const char *x2) {
        w.NEdit->setText(qs(H));
        w.x1Edit->setText(qs(x1));
        w.x2Edit->setText(qs(x2));
        clickidle(w, *w.computeButton);
    }
};

TEST_F(RangeconfWindowTest, InitialInputsReportCopyAndPrint) {
    Tdialogrecorder rec;
    TrangeconfForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Confidence interval on stratigraphic range");
    expecthelp(*w, "rangeconf.html");
    EXPECT_EQ(w->NEdit->text(), "5");
    EXPECT_EQ(w->x1Edit->text(), "0");
    EXPECT_EQ(w->x2Edit->text(), "1");
    EXPECT_EQ(w->p_HTMLText->text(), "");

    clickidle(*w, *w->computeButton);
    EXPECT_EQ(w->p_HTMLText->text(), report({{"-0.49535", "0"}, {"-1.1147", "0"}, {"-2.1623", "0"},
                                             {"1", "1.4953"}, {"1", "2.1147"}, {"1", "3.1623"},
                                             {"-0.72068", "1.7207"}, {"-1.4647", "2.4647"}, {"-2.707", "3.707"}}));
    QApplication::clipboard()->clear();
    w->copyButton->click();
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied, w->p_HTMLText->plaintext());
    EXPECT_NE(copied.find("Oldest occurrence\r\n80% conf: (-0.49535, 0)\r\n"), std::string::npos) << copied;

    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    {
        Tprinttopdf printer(pdf.toStdString());
        w->printButton->click();
        EXPECT_EQ(printer.asked, 1);
    }
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(RangeconfWindowTest, ReportsAgainstR) {
    TrangeconfForm *w = run();
    ASSERT_NE(w, nullptr);
    const struct {
        const char *H, *x1, *x2;
        char separator;
        std::vector<std::pair<const char *, const char *>> pairs;
    } cases[] = {
        // One-sided factors 4, 19 and 99.
        {"2", "0", "1", '.', {{"-4", "0"}, {"-19", "0"}, {"-99", "0"}, {"1", "5"}, {"1", "20"}, {"1", "100"},
                              {"-6.3166", "7.3166"}, {"-28.829", "29.829"}, {"-148.83", "149.83"}}},
        // The exact root would print 74.988; the bracket's end gives 74.989.
        {"10", "100", "150", '.', {{"90.209", "100"}, {"80.252", "100"}, {"66.595", "100"}, {"150", "159.79"},
                                   {"150", "169.75"}, {"150", "183.41"}, {"86.056", "163.94"},
                                   {"74.989", "175.01"}, {"60.103", "189.9"}}},
        {"10", "100", "150", ',', {{"90,209", "100"}, {"80,252", "100"}, {"66,595", "100"}, {"150", "159,79"},
                                   {"150", "169,75"}, {"150", "183,41"}, {"86,056", "163,94"},
                                   {"74,989", "175,01"}, {"60,103", "189,9"}}},
        // Either separator is read whatever the locale.
        {"5", "0,0", "1.0", ',', {{"-0,49535", "0"}, {"-1,1147", "0"}, {"-2,1623", "0"}, {"1", "1,4953"},
                                  {"1", "2,1147"}, {"1", "3,1623"}, {"-0,72068", "1,7207"}, {"-1,4647", "2,4647"},
                                  {"-2,707", "3,707"}}},
        // A youngest datum below the oldest: a negative range, no message.
        {"5", "1", "0", '.', {{"1.4953", "1"}, {"2.1147", "1"}, {"3.1623", "1"}, {"0", "-0.49535"},
                              {"0", "-1.1147"}, {"0", "-2.1623"}, {"1.7207", "-0.72068"}, {"2.4647", "-1.4647"},
                              {"3.707", "-2.707"}}},
    };
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        setdecimalseparator(c.separator);
        typein(*w, c.H, c.x1, c.x2);
        EXPECT_EQ(w->p_HTMLText->text(), report(c.pairs)) << c.H << " " << c.x1 << " " << c.x2 << " " << c.separator;
        EXPECT_TRUE(rec.shown().empty());
    }
}

TEST_F(RangeconfWindowTest, InvalidInputsReplaceTheReport) {
    TrangeconfForm *w = run();
    ASSERT_NE(w, nullptr);
    const struct {
        const char *H, *x1, *x2, *message;
    } cases[] = {
        {"1", "0", "1", "Invalid value for number of horizons<br>"},
        {"0", "0", "1", "Invalid value for number of horizons<br>"},
        {"5.5", "0", "1", "Invalid value for number of horizons<br>"},
        {"abc", "0", "1", "Invalid value for number of horizons<br>"},
        {"-3", "abc", "1", "Invalid value for number of horizons<br>"},
        {"5", "abc", "1", "Invalid value for oldest occurrence date<br>"},
        {"5", "abc", "abc", "Invalid value for oldest occurrence date<br>"},
        {"5", "0", "abc", "Invalid value for youngest occurrence date<br>"},
        {"5", "0", "", "Invalid value for youngest occurrence date<br>"},
    };
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        w->NEdit->setText("5");
        w->x1Edit->setText("0");
        w->x2Edit->setText("1");
        clickidle(*w, *w->computeButton);
        typein(*w, c.H, c.x1, c.x2);
        EXPECT_EQ(w->p_HTMLText->text(), c.message) << c.H << " " << c.x1 << " " << c.x2;
        EXPECT_TRUE(rec.shown().empty());
    }
}

// ---- Distribution-free intervals ----

class RangefreeWindowTest : public AnalysisWindowFixture<TrangefreeForm> {
  protected:
    RangefreeWindowTest() : AnalysisWindowFixture("MenuItemRangeFree") {}

    // Columns from the first data column on, each named and selected together
    // down to the longest.
    TrangefreeForm *taxa(const std::vector<std::pair<const char *, std::vector<const char *>>> &cols) {
        std::size_t rows = 0;
        for (std::size_t j = 0; j < cols.size(); ++j) {
            column(firstdatacol + static_cast<int>(j), cols[j].first, cols[j].second);
            rows = std::max(rows, cols[j].second.size());
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + static_cast<int>(cols.size()) - 1,
                    firstdatarow + static_cast<int>(rows) - 1);
        return runidle();
    }

    // The lines at column x, each as (y1, y2) with y1 <= y2: the ticks (from
    // x - 0.1 to x + 0.1) and the vertical lines, sorted.
    static std::vector<std::pair<double, double>> ticks(const TrangefreeForm &w, double x) {
        std::vector<std::pair<double, double>> t;
        for (const grobject &o : w.plot.grc->grobjects)
            if (o.otyp == otype::Line && o.y1 == o.y2 && std::abs(o.x1 - (x - 0.1)) < 1e-12 &&
                std::abs(o.x2 - (x + 0.1)) < 1e-12)
                t.emplace_back(o.y1, o.y2);
        std::sort(t.begin(), t.end());
        return t;
    }
    static std::vector<std::pair<double, double>> verticals(const TrangefreeForm &w, double x) {
        std::vector<std::pair<double, double>> v;
        for (const grobject &o : w.plot.grc->grobjects)
            if (o.otyp == otype::Line && o.x1 == x && o.x2 == x)
                v.emplace_back(std::min(o.y1, o.y2), std::max(o.y1, o.y2));
        std::sort(v.begin(), v.end());
        return v;
    }

    // Ten levels with gaps 1..9 and a missing cell inside; six levels with
    // gaps 0.5, 3, 1, 10, 2.
    const std::vector<const char *> ten{"1", "2", "", "4", "7", "11", "16", "22", "29", "37", "46"};
    const std::vector<const char *> six{"0", "0.5", "3.5", "4.5", "14.5", "16.5"};
};

using Tpairs = std::vector<std::pair<double, double>>;

TEST_F(RangefreeWindowTest, GridPlotAndLevelsAgainstR) {
    Tdialogrecorder rec;
    TrangefreeForm *w = taxa({{"Ten", ten}, {"Six", six}});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Distrib. free range conf. intervals");
    expecthelp(*w, "rangefree.html");
    ASSERT_EQ(w->TabControl1->count(), 2);
    EXPECT_EQ(w->TabControl1->tabText(0), "Numbers");
    EXPECT_EQ(w->TabControl1->tabText(1), "Plot");

    // Ranks from pbinom(0:N, N, C) with the strict rule; a gap of rank k of
    // the ten levels is k. A rank that does not exist ("*") has no bound
    // either: "*" there too, never a gap of 0.
    const Tresultgrid &g = *w->stringgrid1;
    ASSERT_EQ(g.colcount(), 4);
    ASSERT_EQ(g.rowcount(), 13);
    const std::vector<std::vector<std::string>> want{
        {"", "", "Ten", "Six"},
        {"C=0.5", "Lower rank", "2", "*"},    {"", "Upper rank", "8", "*"},
        {"", "Lower bound", "2", "*"},        {"", "Upper bound", "8", "*"},
        {"C=0.8", "Lower rank", "5", "2"},    {"", "Upper rank", "*", "*"},
        {"", "Lower bound", "5", "1"},        {"", "Upper bound", "*", "*"},
        {"C=0.95", "Lower rank", "7", "4"},   {"", "Upper rank", "*", "*"},
        {"", "Lower bound", "7", "3"},        {"", "Upper bound", "*", "*"},
    };
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(g.cells(c, r), want[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) << c << "," << r;

    // The plot at C = 0.5: ticks 2 and 8 below 1 and above 46, joined.
    ASSERT_TRUE(w->plot.grc);
    const grcontext &p = *w->plot.grc;
    EXPECT_EQ(objectcount(p, otype::Dot), 16);
    EXPECT_EQ(ticks(*w, 1), (Tpairs{{-7, -7}, {-1, -1}, {48, 48}, {54, 54}}));
    EXPECT_EQ(verticals(*w, 1), (Tpairs{{-7, -1}, {48, 54}}));
    EXPECT_EQ(p.xscalestart, 0);
    EXPECT_EQ(p.xscaleend, 3);
    EXPECT_EQ(p.xlabelstringlist, (std::vector<std::string>{"Ten", "Six"}));

    // The level only redraws from the bounds kept: a changed sheet is not
    // read again.
    draftof(*form)->setcell(firstdatacol, firstdatarow + 1, "3");
    w->Radio80->setChecked(true);
    EXPECT_EQ(objectcount(*w->plot.grc, otype::Dot), 16);
    EXPECT_EQ(ticks(*w, 1), (Tpairs{{-4, -4}, {51, 51}}));
    EXPECT_EQ(verticals(*w, 1), (Tpairs{{-6.5, -4}, {51, 53.5}}));
    // Six levels at 0.8: a lower bound of 1 below 0 and above 16.5.
    EXPECT_EQ(ticks(*w, 2), (Tpairs{{-1, -1}, {17.5, 17.5}}));
    EXPECT_EQ(verticals(*w, 2), (Tpairs{{-1.5, -1}, {17.5, 18}}));
    w->Radio95->setChecked(true);
    EXPECT_EQ(ticks(*w, 1), (Tpairs{{-6, -6}, {53, 53}}));
    EXPECT_EQ(verticals(*w, 1), (Tpairs{{-9.5, -6}, {53, 56.5}}));
    w->Radio50->setChecked(true);
    // Six levels at 0.5: no lower bound (0) and no upper one.
    EXPECT_EQ(ticks(*w, 2), (Tpairs{{0, 0}, {16.5, 16.5}}));
    EXPECT_EQ(verticals(*w, 2), (Tpairs{{0, 0}, {16.5, 16.5}}));

    w->TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
    w->TabControl1->setCurrentIndex(1);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    const QImage got = QApplication::clipboard()->image();
    EXPECT_FALSE(got.isNull());
    EXPECT_EQ(got, w->plot.bitmap.convertToFormat(got.format()));
    keepscreenshot(*w, "rangefree_plot.png");

    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    {
        Tprinttopdf printer(pdf.toStdString());
        w->printButton->click();
    }
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(rec.shown().empty());
}

// A taxon found six times at one level: its range has no height, its gaps
// are 0. The plot still shows it: the dots at that level, inside a view
// that has height.
TEST_F(RangefreeWindowTest, AConstantColumnIsDrawn) {
    Tdialogrecorder rec;
    TrangefreeForm *w = taxa({{"Flat", {"12", "12", "12", "12", "12", "12"}}});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->TabControl1->setCurrentIndex(1);
    QApplication::processEvents();
    const grcontext &p = *w->plot.grc;
    EXPECT_LT(p.yscalestart, 12.0);
    EXPECT_GT(p.yscaleend, 12.0);
    double x = 1, y = 12;
    toscreen(p, x, y);
    int dark = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            dark += qGray(w->plot.bitmap.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy)) < 100;
    EXPECT_GT(dark, 4) << "the dots at the level";
    keepscreenshot(*w, "rangefree_constant.png");
}

// Bounds of many digits in the grid's 100-pixel columns: shown rounded to
// the digits that fit, never cut off with an ellipsis.
TEST_F(RangefreeWindowTest, LongBoundsAreShownWhole) {
    Tdialogrecorder rec;
    TrangefreeForm *w = taxa({{"Thirds",
                               {"0", "0.333333333333333", "1", "2", "3.33333333333333", "5", "7", "9.33333333333333",
                                "12", "15", "18.3333333333333"}}});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->TabControl1->setCurrentIndex(0);
    QApplication::processEvents();
    const Tresultgrid &g = *w->stringgrid1;
    bool long_ = false;
    for (int r = 1; r < g.rowcount(); ++r)
        long_ = long_ || g.cells(2, r).size() >= 15;
    EXPECT_TRUE(long_) << "a bound of many digits to show";
    EXPECT_EQ(cutnumber(g), "");
    keepscreenshot(*w, "rangefree_numbers.png");
}

TEST_F(RangefreeWindowTest, TooFewLevelsChangeNothing) {
    const std::vector<const char *> five{"1", "2", "", "4", "7", "11"};
    {
        // On a first opening the window does not appear.
        Tdialogrecorder rec;
        TrangefreeForm *w = taxa({{"Five", five}});
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 6 levels must be given in each column"});
        EXPECT_TRUE(w == nullptr || !w->isVisible());
    }
    TrangefreeForm *w = taxa({{"Ten", ten}});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    const std::string before = gridtotext(*w->stringgrid1);
    const std::vector<grobject> objects = w->plot.grc->grobjects;
    w->Radio80->setChecked(true);
    const std::vector<grobject> objects80 = w->plot.grc->grobjects;
    w->Radio50->setChecked(true);

    // A later column too short: nothing changes, the earlier selection's
    // bounds still draw at every level.
    Tdialogrecorder rec;
    EXPECT_EQ(taxa({{"Six", six}, {"Five", five}}), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 6 levels must be given in each column"});
    EXPECT_EQ(gridtotext(*w->stringgrid1), before);
    EXPECT_EQ(w->cols, 1);
    EXPECT_EQ(w->plot.grc->grobjects.size(), objects.size());
    w->Radio80->setChecked(true);
    ASSERT_EQ(w->plot.grc->grobjects.size(), objects80.size());
    EXPECT_EQ(ticks(*w, 1), (Tpairs{{-4, -4}, {51, 51}}));
    EXPECT_EQ(ticks(*w, 2), Tpairs{});
}

} // namespace
