// Stratigraphy > "Ranking-Scaling" from the menu: the selection taken
// without computing, Compute with the three counters against the
// transcription of the published method (gen_ranking_reference.py), the
// messages of the four parameters in their order, a tolerance that is no
// number leaving everything as it was, the well threshold changed between
// runs, and the guard while the run is a task.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "graph/graphscale.h"
#include "graph/textmeasure.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "stratigraphy/rankingUnit.h"
#include "support/analysiswindowfixture.h"
#include "platform/resultgrid.h"
#include "support/screenshot.h"
#include "support/separator.h"

namespace {

struct Trascreference {
    int M, C;
    std::vector<double> cells; // row by row
    Trankingoptions options;
    int N, interchanges, cycles, passes;
    std::vector<int> rank;
    std::vector<int> irange;
    std::vector<int> ircode;
    std::vector<double> qdar;
    std::vector<int> ssize;
    std::vector<double> wgt, st;
};

#include "stratigraphy/ranking_reference.inc"

class RankingWindowTest : public AnalysisWindowFixture<TrankingForm> {
  protected:
    RankingWindowTest() : AnalysisWindowFixture("MenuItemRASC") {}

    // The reference sheet selected; an empty text leaves a cell empty.
    void lay(const Trascreference &r, const std::vector<std::pair<int, int>> &empty = {}) {
        texts_.assign(static_cast<std::size_t>(r.M), std::vector<std::string>(static_cast<std::size_t>(r.C)));
        for (int w = 0; w < r.M; ++w)
            for (int c = 0; c < r.C; ++c) {
                char buf[40];
                std::snprintf(buf, sizeof buf, "%.17g", r.cells[static_cast<std::size_t>(w * r.C + c)]);
                texts_[static_cast<std::size_t>(w)][static_cast<std::size_t>(c)] = buf;
            }
        for (auto [w, c] : empty)
            texts_[static_cast<std::size_t>(w)][static_cast<std::size_t>(c)].clear();
        std::vector<std::vector<const char *>> rows;
        for (const auto &row : texts_) {
            rows.emplace_back();
            for (const std::string &t : row)
                rows.back().push_back(t.c_str());
        }
        table(rows);
    }

    TrankingForm *open(const Trascreference &r) {
        lay(r);
        TrankingForm *w = run();
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }

    static void set(TrankingForm &w, const char *well, const char *tol, const char *pair, const char *scaling) {
        w.TMSFMXEdit1->setText(QString::fromUtf8(well));
        w.TMSFMXEdit2->setText(QString::fromUtf8(tol));
        w.TMSFMXEdit3->setText(QString::fromUtf8(pair));
        w.TMSFMXEdit4->setText(QString::fromUtf8(scaling));
    }

    static bool computed(TrankingForm &w) {
        w.goButton->click();
        return waitidle(w);
    }

    static std::vector<std::string> counters(const TrankingForm &w) {
        return {w.Label8->text().toStdString(), w.Label6->text().toStdString(), w.Label10->text().toStdString()};
    }

  private:
    std::vector<std::vector<std::string>> texts_;
};

TEST_F(RankingWindowTest, FromTheMenuToTheCounters) {
    Tdialogrecorder rec;
    TrankingForm *w = open(cycle_ref);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "Ranking-scaling");
    expecthelp(*w, "ranking.html");
    // taking the selection computes nothing
    EXPECT_EQ(w->M, cycle_ref.M);
    EXPECT_EQ(w->N, cycle_ref.C);
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(counters(*w), (std::vector<std::string>{"0", "0", "0"}));
    for (auto [e, text] : {std::pair{w->TMSFMXEdit1, "1"}, {w->TMSFMXEdit2, "0"}, {w->TMSFMXEdit3, "1"},
                           {w->TMSFMXEdit4, "1"}})
        EXPECT_EQ(e->text().toStdString(), text);

    w->goButton->click();
    // The hand-back waits for the event loop: the window is busy till then.
    ASSERT_TRUE(w->processing);
    EXPECT_FALSE(w->goButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    w->goButton->click(); // nothing: disabled
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->goButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    // gen_ranking_reference.py, the cycle sheet: 102 interchanges, one
    // cycle, one scaling pass
    EXPECT_EQ(counters(*w), (std::vector<std::string>{"102", "1", "1"}));
    ASSERT_EQ(w->result.N, cycle_ref.N);
    for (int p = 1; p <= w->result.N; ++p)
        EXPECT_EQ(w->result.ircode[p], cycle_ref.ircode[static_cast<std::size_t>(p - 1)]);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->closeButton->click();
    EXPECT_FALSE(w->isVisible());
}

// The parameters: each bad one replaced after its message, in the order
// well, pair, scaling, tolerance.
struct Tparamcase {
    const char *name;
    const char *well, *tol, *pair, *scaling;
    char separator;
    std::vector<std::string> messages;
    Trankingoptions want;
};
void PrintTo(const Tparamcase &c, std::ostream *os) { *os << c.name; }

class RankingParameters : public RankingWindowTest, public ::testing::WithParamInterface<Tparamcase> {};

TEST_P(RankingParameters, MessagesAndValues) {
    const Tparamcase &c = GetParam();
    Separator sep(c.separator);
    TrankingForm *w = open(clean_ref);
    ASSERT_NE(w, nullptr);
    set(*w, c.well, c.tol, c.pair, c.scaling);
    Tdialogrecorder rec;
    ASSERT_TRUE(computed(*w));
    EXPECT_EQ(rec.errors(), c.messages);
    EXPECT_EQ(w->options.kc, c.want.kc);
    EXPECT_EQ(w->options.mc1, c.want.mc1);
    EXPECT_EQ(w->options.mc2, c.want.mc2);
    EXPECT_EQ(w->options.tol, c.want.tol);
    EXPECT_EQ(w->result.options.tol, c.want.tol);
    EXPECT_NE(w->Label6->text().toStdString(), "0");
}

const std::string wellmsg = "Invalid well threshold, using 1";
const std::string pairmsg = "Invalid pair threshold, using 1";
const std::string scalemsg = "Invalid scaling pair threshold, using 1";
const std::string tolmsg = "Invalid tolerance value, using 0";

INSTANTIATE_TEST_SUITE_P(
    Cases, RankingParameters,
    ::testing::Values(Tparamcase{"defaults", "1", "0", "1", "1", '.', {}, {1, 1, 1, 0.0}},
                      Tparamcase{"well_not_whole", "1.5", "0", "1", "1", '.', {wellmsg}, {1, 1, 1, 0.0}},
                      Tparamcase{"well_negative", "-3", "0", "1", "1", '.', {wellmsg}, {1, 1, 1, 0.0}},
                      Tparamcase{"zero_accepted", "0", "0", "0", "0", '.', {}, {0, 0, 0, 0.0}},
                      Tparamcase{"pair_negative", "2", "0", "-1", "3", '.', {pairmsg}, {2, 1, 3, 0.0}},
                      Tparamcase{"scaling_text", "2", "0", "2", "y", '.', {scalemsg}, {2, 2, 1, 0.0}},
                      Tparamcase{"tolerance_negative", "1", "-0.5", "1", "1", '.', {tolmsg}, {1, 1, 1, 0.0}},
                      Tparamcase{"point_under_point", "1", "0.5", "1", "1", '.', {}, {1, 1, 1, 0.5}},
                      Tparamcase{"comma_under_point", "1", "0,5", "1", "1", '.', {}, {1, 1, 1, 0.5}},
                      Tparamcase{"point_under_comma", "1", "0.5", "1", "1", ',', {}, {1, 1, 1, 0.5}},
                      Tparamcase{"comma_under_comma", "1", "0,5", "1", "1", ',', {}, {1, 1, 1, 0.5}},
                      Tparamcase{"four_bad_in_order", "x", "-1", "1.5", "-2", '.',
                                 {wellmsg, pairmsg, scalemsg, tolmsg}, {1, 1, 1, 0.0}}),
    [](const auto &info) { return std::string(info.param.name); });

// A tolerance that is no number: its message, no run, the last results and
// counters kept.
TEST_F(RankingWindowTest, ToleranceNotANumberChangesNothing) {
    TrankingForm *w = open(cycle_ref);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(computed(*w));
    const auto before = counters(*w);
    const TarrayE qdar = w->result.qdar;
    set(*w, "3", "x", "1", "1");
    Tdialogrecorder rec;
    w->goButton->click();
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"'x' is not a valid floating point value"});
    EXPECT_EQ(counters(*w), before);
    EXPECT_EQ(w->result.qdar.length(), qdar.length());
    for (int p = 1; p < qdar.length(); ++p)
        EXPECT_EQ(w->result.qdar[p], qdar[p]);
    EXPECT_EQ(w->options.kc, 1);
}

// A ranking stopped at a limit: its message, the two ranking counters as
// they were, and the scaling done on the order reached.
TEST_F(RankingWindowTest, LimitKeepsTheRankingCounters) {
    TrankingForm *w = open(cycle_ref);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(computed(*w));
    for (auto [cycles, interchanges, message] :
         {std::tuple{RASC_MAXCYCLES, 50, RASC_MSG_INTERCHANGES}, {1, RASC_MAXINTERCHANGES, RASC_MSG_CYCLES}}) {
        w->options.maxcycles = cycles;
        w->options.maxinterchanges = interchanges;
        w->Label6->setText(QStringLiteral("0"));
        Tdialogrecorder rec;
        ASSERT_TRUE(computed(*w));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{message});
        EXPECT_EQ(counters(*w), (std::vector<std::string>{"102", "1", "1"})) << message;
        EXPECT_EQ(w->result.ircode.length(), cycle_ref.N + 1);
    }
}

// Every Compute starts from the data taken: at 1 then at 3 as at 3 at once.
TEST_F(RankingWindowTest, ThresholdChangedBetweenRuns) {
    auto summary = [](const Trasc &r) {
        std::vector<double> v{static_cast<double>(r.N), static_cast<double>(r.passes)};
        for (int p = 1; p <= r.N; ++p)
            v.insert(v.end(), {r.rank[p], static_cast<double>(r.ircode[p]), r.qdar[p],
                               static_cast<double>(r.irange[p][1]), static_cast<double>(r.irange[p][2])});
        return v;
    };
    TrankingForm *w = open(noisy_ref);
    ASSERT_NE(w, nullptr);
    set(*w, "6", "0", "1", "1");
    ASSERT_TRUE(computed(*w));
    const auto direct = summary(w->result);
    EXPECT_LT(w->result.N, noisy_ref.C);
    set(*w, "1", "0", "1", "1");
    ASSERT_TRUE(computed(*w));
    EXPECT_EQ(w->result.N, noisy_ref.C);
    set(*w, "6", "0", "1", "1");
    ASSERT_TRUE(computed(*w));
    EXPECT_EQ(summary(w->result), direct);
}

// An empty cell is no occurrence: with the well threshold at the number of
// wells, a column with an empty cell is not kept.
TEST_F(RankingWindowTest, EmptyCellIsNoOccurrence) {
    Tdialogrecorder rec;
    lay(cycle_ref, {{0, 0}});
    TrankingForm *w = run();
    ASSERT_NE(w, nullptr);
    set(*w, "12", "0", "1", "1");
    ASSERT_TRUE(computed(*w));
    // columns 4 and 5 miss wells 10 to 12; column 1 now misses well 1
    EXPECT_EQ(w->result.N, 2);
    EXPECT_EQ(w->result.eventindices[1], 2);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The tables after Compute, against the transcription's results: position
// N on the first row, the range texts from its bounds, the scaled order with
// its distances, the last row only position and event; Copy by tab.
TEST_F(RankingWindowTest, TablesAndCopyByTab) {
    Tdialogrecorder rec;
    TrankingForm *w = open(cycle_ref);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->graphsetButton2->isEnabled()); // before the first Compute
    EXPECT_FALSE(w->wellSpin->isEnabled());
    ASSERT_TRUE(computed(*w));
    EXPECT_TRUE(w->wellSpin->isEnabled());
    const int N = cycle_ref.N;
    const Tresultgrid &r = *w->rankingGrid;
    ASSERT_EQ(r.rowcount(), N + 1);
    EXPECT_EQ(r.cells(0, 0), "Position");
    EXPECT_EQ(r.cells(1, 0), "Range");
    EXPECT_EQ(r.cells(2, 0), "Event");
    for (int p = 1; p <= N; ++p) {
        const int row = N + 1 - p;
        const auto k = static_cast<std::size_t>(p - 1);
        const int a = cycle_ref.irange[2 * k] - p + 1, b = cycle_ref.irange[2 * k + 1] - p - 1;
        EXPECT_EQ(r.cells(0, row), std::to_string(p));
        EXPECT_EQ(r.cells(1, row), a == 0 && b == 0 ? "" : std::to_string(a) + "-" + std::to_string(b)) << p;
        EXPECT_EQ(r.cells(2, row), "c" + std::to_string(cycle_ref.rank[k])) << p;
    }
    const Tresultgrid &s = *w->scalingGrid;
    ASSERT_EQ(s.rowcount(), N + 1);
    ASSERT_EQ(s.colcount(), 7);
    EXPECT_EQ(s.cells(6, 0), "Stdev");
    for (int p = 1; p <= N; ++p) {
        const int row = N + 1 - p;
        const auto k = static_cast<std::size_t>(p - 1);
        EXPECT_EQ(s.cells(1, row), "c" + std::to_string(cycle_ref.ircode[k])) << p;
        if (p == N) {
            for (int c = 2; c <= 6; ++c)
                EXPECT_EQ(s.cells(c, row), "") << c;
            continue;
        }
        const double d = cycle_ref.qdar[k + 1] - cycle_ref.qdar[k];
        EXPECT_NEAR(cellnumber(s, 2, row), d, 5e-4 * std::max(1.0, std::fabs(d))) << p;
        EXPECT_NEAR(cellnumber(s, 3, row), cycle_ref.qdar[k + 1], 5e-4 * std::max(1.0, cycle_ref.qdar[k + 1])) << p;
        EXPECT_EQ(s.cells(4, row), std::to_string(cycle_ref.ssize[k])) << p;
        EXPECT_NEAR(cellnumber(s, 6, row), cycle_ref.st[k], 5e-4 * std::max(1.0, std::fabs(cycle_ref.st[k]))) << p;
    }
    // the code of a distance of one pair at 4 digits (position 4: 999.9999)
    ASSERT_EQ(cycle_ref.st[3], 999.9999);
    EXPECT_EQ(s.cells(6, N + 1 - 4), "1000");
    // Copy: nothing on "Control", the grids as text, the graphs as bitmaps.
    QClipboard *clip = QApplication::clipboard();
    clip->setText(QStringLiteral("before"));
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_EQ(clip->text().toStdString(), "before");
    for (auto [tab, grid] : {std::pair{1, w->rankingGrid}, {2, w->scalingGrid}}) {
        w->TabControl1->setCurrentIndex(tab);
        w->copyButton->click();
        EXPECT_EQ(clip->text().toStdString(), gridtotext(*grid)) << tab;
    }
    for (auto [tab, plot] : {std::pair{3, &w->plot1}, {4, &w->plot2}, {5, &w->plot3}, {6, &w->plot4}}) {
        w->TabControl1->setCurrentIndex(tab);
        clip->clear();
        w->copyButton->click();
        const QImage got = clip->image();
        ASSERT_FALSE(got.isNull()) << tab;
        EXPECT_EQ(got, plot->bitmap.convertToFormat(got.format())) << tab;
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(RankingWindowTest, NoEventLeavesHeaderRows) {
    TrankingForm *w = open(cycle_ref);
    ASSERT_NE(w, nullptr);
    set(*w, "13", "0", "1", "1");
    ASSERT_TRUE(computed(*w));
    EXPECT_EQ(w->rankingGrid->rowcount(), 1);
    EXPECT_EQ(w->scalingGrid->rowcount(), 1);
    EXPECT_EQ(objectcount(*w->plot3.grc, otype::Line), 0);
    EXPECT_EQ(objectcount(*w->plot2.grc, otype::Dot), 0);
}

// The dendrogram of the scaled sequence as a user reads it: one pair of blue
// lines per merge; each event's name right-aligned just left of its leaf
// (the line's left end, at distance 0) and centred on that line; beneath
// the tree an axis of interevent distance from 0, with its ticks where the
// tree's distances lie and its title, and no axis of row numbers. Laid out
// again, with the names still beside their leaves, when the picture is
// resized.
TEST_F(RankingWindowTest, Dendrogram) {
    TrankingForm *w = open(noisy_ref);
    ASSERT_NE(w, nullptr);
    set(*w, "2", "0", "2", "3"); // the reference's parameters
    ASSERT_TRUE(computed(*w));
    w->TabControl1->setCurrentIndex(5);
    QApplication::processEvents();
    const grcontext &g = *w->plot3.grc;
    const int N = w->result.N;
    ASSERT_GE(N, 3);
    // the last merge is the largest gap of the scaled order (noisy_ref.qdar)
    double glast = 0;
    for (std::size_t k = 1; k < noisy_ref.qdar.size(); ++k)
        glast = std::max(glast, noisy_ref.qdar[k] - noisy_ref.qdar[k - 1]);
    const auto pixel = [&g](double x, double y) {
        toscreen(g, x, y);
        return std::pair{x, y};
    };
    const auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(g.axes) << "no axis of row numbers";
        int tree = 0;
        for (const grobject &o : g.grobjects)
            tree += o.otyp == otype::Line && o.Color == 0xFF0000FFu;
        EXPECT_EQ(tree, 2 * (N - 1) + 1); // a branch and a merge for each but the lowest, and its branch
        const int W = w->plot3.bitmap.width(), H = w->plot3.bitmap.height();
        const auto [leafx, _] = pixel(0, 1);
        int names = 0;
        for (const grobject &o : g.grobjects) {
            if (o.otyp != otype::TxtRight || o.x1 >= 0)
                continue;
            ++names;
            const auto [px, py] = pixel(o.x1, o.y1);
            EXPECT_NEAR(o.y1, std::round(o.y1), 1e-12) << o.text << " stands on its leaf's row";
            EXPECT_GT(px, leafx - 12) << o.text << " beside its leaf";
            EXPECT_LT(px, leafx) << o.text;
            const double tw = textmeasure().measure(o.text, g.font, g.fontsize).width;
            EXPECT_GE(px - tw, 0) << o.text << " inside the picture";
            EXPECT_TRUE(py > 0 && py < H) << o.text;
        }
        EXPECT_EQ(names, N);
        // the axis: its title centred under the tree, ticks from 0 to the
        // last merge at the tree's own scale
        bool title = false;
        std::vector<double> ticks;
        for (const grobject &o : g.grobjects)
            if (o.otyp == otype::TxtCenter) {
                if (o.text == "Interevent distance")
                    title = true;
                else
                    ticks.push_back(o.x1);
            }
        EXPECT_TRUE(title);
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_EQ(ticks.front(), 0.0);
        EXPECT_LE(ticks.back(), glast * (1 + 1e-9));
        for (const grobject &o : g.grobjects)
            if (o.otyp == otype::TxtCenter && o.text != "Interevent distance") {
                double v = 0;
                ASSERT_TRUE(trystrtofloat(o.text, v)) << o.text;
                EXPECT_NEAR(v, o.x1, 1e-9 * std::max(1.0, glast)) << "the tick's label is its distance";
                const auto [px, py] = pixel(o.x1, o.y1);
                EXPECT_TRUE(px >= 0 && px <= W && py > pixel(0, 1).second && py < H) << o.text;
            }
        // the tree's widest merge lies inside the picture
        EXPECT_LT(pixel(glast, 1).first, W);
    };
    check("at first");
    w->resize(w->width() + 200, w->height() + 120);
    QApplication::processEvents();
    ASSERT_EQ(w->plot3.bitmap.size(), w->plot3.paintbox->size());
    check("resized");
    keepscreenshot(*w, "ranking_dendrogram.png");
}

// Complete data: every well holds every event, so the event distribution is
// one level. It is drawn, in red, across the middle of the graph.
TEST_F(RankingWindowTest, EventDistributionOfCompleteData) {
    table({{"1", "2", "3", "4"}, {"2", "1", "3", "4"}, {"1", "3", "2", "4"}});
    TrankingForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(computed(*w));
    w->TabControl1->setCurrentIndex(3);
    QApplication::processEvents();
    const grcontext &g = *w->plot1.grc;
    EXPECT_LT(g.yscalestart, 4.0);
    EXPECT_GT(g.yscaleend, 4.0);
    const QImage &b = w->plot1.bitmap;
    double x = 2, y = 4;
    toscreen(g, x, y);
    int red = 0;
    std::string seen;
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = b.pixelColor(static_cast<int>(x), static_cast<int>(y) + dy);
        red += c.red() > 200 && c.red() - c.green() > 80 && c.green() == c.blue();
        seen += c.name().toStdString() + " ";
    }
    EXPECT_GT(red, 0) << "the level line is drawn: " << seen;
    keepscreenshot(*w, "ranking_eventdistribution.png");
}

// Scattergrams and variance on wells of 4, 4, 2, 1, 4 and 0 events: no point
// for a 0, a line and band only for wells of three points or more, a bar for
// the chosen event only in such wells; the controls redraw without
// computing.
TEST_F(RankingWindowTest, ScattergramsAndVariance) {
    Tdialogrecorder rec;
    table({{"1", "2", "3", "4"},
           {"2", "3", "4", "5"},
           {"1", "0", "0", "2"},
           {"0", "0", "5", "0"},
           {"3", "4", "5", "7"},
           {"0", "0", "0", "0"}});
    TrankingForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(computed(*w));
    const int runs = w->computecount;
    EXPECT_EQ(w->wellSpin->maximum(), 6);
    EXPECT_EQ(w->varianceSpin->maximum(), 4);
    const grcontext &s = *w->plot2.grc;
    EXPECT_EQ(objectcount(s, otype::Dot), 4);
    EXPECT_EQ(w->wellLabel->text().toStdString(), "r1");
    w->LOCCheck->setChecked(true);
    EXPECT_EQ(objectcount(s, otype::Polyline), 3);
    for (auto [well, dots] : {std::pair{3, 2}, {4, 1}, {6, 0}}) {
        w->wellSpin->setValue(well);
        EXPECT_EQ(objectcount(s, otype::Dot), dots) << well;
        EXPECT_EQ(objectcount(s, otype::Polyline), 0) << well;
    }
    w->wellSpin->setValue(5);
    EXPECT_EQ(objectcount(s, otype::Polyline), 3);
    // the band: +-2 sigma of the residuals about the red curve
    std::vector<const grobject *> lines;
    for (const grobject &o : s.grobjects)
        if (o.otyp == otype::Polyline)
            lines.push_back(&o);
    ASSERT_EQ(lines.size(), 3u);
    const double up = lines[1]->pointlisty[0] - lines[0]->pointlisty[0];
    EXPECT_GT(up, 0.0);
    EXPECT_NEAR(lines[0]->pointlisty[49] - lines[2]->pointlisty[49], up, 1e-9);
    w->labelCheck->setChecked(true);
    w->scaledoptseqCheck->setChecked(true);
    w->TabControl1->setCurrentIndex(4);
    QApplication::processEvents();
    keepscreenshot(*w, "ranking_scattergram.png");
    w->rankdepthCheck->setChecked(true);
    EXPECT_EQ(objectcount(s, otype::Polyline), 3);

    const grcontext &v = *w->plot4.grc;
    // event c1: wells 1, 2 and 5 have a line; well 3 has c1 but two points
    EXPECT_EQ(objectcount(v, otype::Rec), 3);
    ASSERT_TRUE(v.xlabelstringlist.has_value());
    EXPECT_EQ(v.xlabelstringlist->size(), 6u);
    EXPECT_EQ(v.xscalestart, 0.0);
    EXPECT_EQ(v.xscaleend, 7.0);
    w->varianceSpin->setValue(3);
    EXPECT_EQ(w->eventLabel->text().toStdString(), "c3");
    EXPECT_EQ(objectcount(v, otype::Rec), 3);
    w->rankdepthvarCheck->setChecked(true);
    w->scaledoptseqvarCheck->setChecked(true);
    EXPECT_EQ(objectcount(v, otype::Rec), 3);
    EXPECT_EQ(w->computecount, runs);
    // an event the threshold dropped has no bar, only the well names
    set(*w, "4", "0", "1", "1");
    ASSERT_TRUE(computed(*w));
    w->varianceSpin->setValue(2);
    EXPECT_EQ(objectcount(v, otype::Rec), 0);
    EXPECT_EQ(v.xlabelstringlist->size(), 6u);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
