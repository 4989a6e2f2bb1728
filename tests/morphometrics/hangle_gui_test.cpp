// Geometry > Hangle Fourier (2D outlines) > "Hangle coefficients" from the
// menu: the table of harmonics 2 to 24 against numpy's transform of an
// ellipse's exact tangent angles, each option recomputing, the refused
// selections and failed runs keeping the table, the guard while computing,
// the messages of the rows, Copy, Help, the outline drawn back and a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "morphometrics/hangleUnit.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"
#include "support/shapeview.h"

namespace {

#include "morphometrics/hangle_reference.inc"

using Row = std::vector<double>;
using Table = std::vector<Row>;

// Irregular anticlockwise outlines of different lengths.
const Row blob = {3.0, 0.1, 2.6, 1.5, 1.4, 2.3, 0.2, 2.9, -1.1, 2.4, -2.3, 1.6,
                  -3.1, 0.2, -2.4, -1.3, -1.0, -2.1, 0.4, -2.6, 1.8, -2.2, 2.7, -1.0};
const Row pear = {2.0, 0.0, 1.6, 1.1, 0.7, 1.5, -0.4, 1.2, -1.6, 0.9, -2.4, 0.2,
                  -2.3, -0.7, -1.5, -1.2, -0.3, -1.4, 0.8, -1.3, 1.7, -0.8};
const Row kidney = {2.5, 0.3, 2.1, 1.4, 1.0, 1.7, 0.1, 1.1, -0.9, 1.6, -2.0, 1.3, -2.6, 0.2, -2.2, -0.9,
                    -1.1, -1.6, 0.3, -1.8, 1.6, -1.5};
const Table outlines = {blob, pear, kidney};

// The ellipse x = 2 cos t, y = sin t at 2000 points equally spaced in arc
// length (gen_hangle_reference.py).
Row ellipse() {
    Row v;
    for (double t : ellipse_t2000) {
        v.push_back(2.0 * std::cos(t));
        v.push_back(std::sin(t));
    }
    return v;
}

class HangleWindowTest : public AnalysisWindowFixture<ThangleForm> {
  protected:
    HangleWindowTest() : AnalysisWindowFixture("MenuItemHangle2") {}

    // The rows named o1, o2, ..., columns x1 y1 x2 y2 ..., as wide as the
    // widest, shorter rows ending in empty cells; NaN leaves a cell empty.
    void lay(const Table &x) {
        std::size_t N = 0;
        for (const Row &r : x)
            N = std::max(N, r.size());
        if (form->sheet.colcount() < firstdatacol + static_cast<int>(N) + 1)
            draftof(*form)->setcolcount(firstdatacol + static_cast<int>(N) + 1);
        for (std::size_t j = 0; j < N; ++j)
            draftof(*form)->setcell(firstdatacol + static_cast<int>(j), colnamerow,
                                (j % 2 == 0 ? "x" : "y") + std::to_string(j / 2 + 1));
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, "o" + std::to_string(i + 1));
            for (std::size_t j = 0; j < N; ++j) {
                std::string text;
                if (j < x[i].size() && !std::isnan(x[i][j])) {
                    char buf[40];
                    std::snprintf(buf, sizeof buf, "%.17g", x[i][j]);
                    text = buf;
                }
                draftof(*form)->setcell(firstdatacol + static_cast<int>(j), row, text);
            }
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + static_cast<int>(N) - 1,
                    firstdatarow + static_cast<int>(x.size()) - 1);
    }

    // The menu command on the laid rows, served until the computation has
    // handed back.
    ThangleForm *open(const Table &x) {
        lay(x);
        ThangleForm *w = run();
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }

    static std::vector<std::string> cells(const ThangleForm &w) {
        std::vector<std::string> all;
        for (int r = 0; r < w.coeffGrid->rowcount(); ++r)
            for (int c = 0; c < w.coeffGrid->colcount(); ++c)
                all.push_back(w.coeffGrid->cells(c, r));
        return all;
    }

    static const grobject *polygon(const ThangleForm &w) {
        if (!w.plot.grc)
            return nullptr;
        for (const grobject &o : w.plot.grc->grobjects)
            if (o.otyp == otype::Polygon)
                return &o;
        return nullptr;
    }
};

TEST_F(HangleWindowTest, FromTheMenuToTheTable) {
    Tdialogrecorder rec;
    Row e = ellipse();
    ThangleForm *w = open({e, blob, pear});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Hangle Fourier shape analysis");
    EXPECT_EQ(w->startCombo->currentText(), "Match all (Hmatch)");
    EXPECT_EQ(w->smoothCombo->currentText(), "5");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_EQ(w->coeffGrid->rowcount(), 4);
    ASSERT_EQ(w->coeffGrid->colcount(), 47);
    EXPECT_EQ(w->coeffGrid->cells(0, 0), "");
    for (int n = 2; n <= 24; ++n) {
        EXPECT_EQ(w->coeffGrid->cells(2 * n - 3, 0), "cos " + std::to_string(n));
        EXPECT_EQ(w->coeffGrid->cells(2 * n - 2, 0), "sin " + std::to_string(n));
    }
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(w->coeffGrid->cells(0, r), "o" + std::to_string(r));

    // Without smoothing and with the start kept, the ellipse's harmonics are
    // numpy.fft.fft of its exact tangent angles / 1024.
    w->smoothCombo->setCurrentIndex(0);
    ASSERT_TRUE(waitidle(*w));
    w->startCombo->setCurrentIndex(0);
    ASSERT_TRUE(waitidle(*w));
    for (int n = 2; n <= 24; ++n) {
        EXPECT_NEAR(cellnumber(*w->coeffGrid, 2 * n - 3, 1), ellipse_specre[n], 1e-4) << n;
        EXPECT_NEAR(cellnumber(*w->coeffGrid, 2 * n - 2, 1), ellipse_specim[n], 1e-4) << n;
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    keepscreenshot(*w, "hangle_table.png");
    expectcopyandhelp(*w, *w->coeffGrid, "hangle.html");
}

TEST_F(HangleWindowTest, EachOptionRecomputes) {
    Tdialogrecorder rec;
    ThangleForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    std::vector<std::vector<std::string>> seen{cells(*w)};
    auto expectnew = [&](const char *what) {
        ASSERT_TRUE(waitidle(*w)) << what;
        const auto now = cells(*w);
        for (const auto &before : seen)
            EXPECT_NE(now, before) << what;
        seen.push_back(now);
    };
    w->startCombo->setCurrentIndex(0);
    expectnew("None");
    for (int position : {1, 2, 3, 5}) {
        w->startCombo->setCurrentIndex(position);
        expectnew(w->startCombo->currentText().toStdString().c_str());
    }
    // "3rd harmonic" and "4th harmonic" put harmonics 2 and 3 (list
    // position, not the harmonic of the text) on the negative imaginary axis.
    for (int position : {2, 3}) {
        w->startCombo->setCurrentIndex(position);
        ASSERT_TRUE(waitidle(*w));
        for (int r = 1; r <= 3; ++r) {
            EXPECT_NEAR(cellnumber(*w->coeffGrid, 2 * position - 3, r), 0.0, 1e-12) << position << " " << r;
            EXPECT_LT(cellnumber(*w->coeffGrid, 2 * position - 2, r), 0.0) << position << " " << r;
        }
    }
    seen.clear();
    seen.push_back(cells(*w));
    for (int position : {0, 1, 3, 4, 5}) {
        w->smoothCombo->setCurrentIndex(position);
        expectnew(w->smoothCombo->currentText().toStdString().c_str());
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(HangleWindowTest, BusyWhileComputing) {
    Tdialogrecorder rec;
    ThangleForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    w->startCombo->setCurrentIndex(0);
    // The hand-back waits for the event loop: the window is busy till then.
    ASSERT_TRUE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_FALSE(w->startCombo->isEnabled());
    EXPECT_FALSE(w->smoothCombo->isEnabled());
    EXPECT_TRUE(w->AniIndicator1->isVisible());
    // a second menu call only raises the window
    lay({blob, {0, 0, 1, 0}});
    EXPECT_EQ(run(), w);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->startCombo->isEnabled());
    EXPECT_FALSE(w->AniIndicator1->isVisible());
    EXPECT_EQ(w->coeffGrid->rowcount(), 4);
}

// Refusals of the selection: a new window stays hidden, an open one keeps
// its selection and table, and its options go on working on them.
struct Trefusal {
    const char *name;
    Table rows;
    std::string message;
};
void PrintTo(const Trefusal &c, std::ostream *os) { *os << c.name; }

class HangleRefusal : public HangleWindowTest, public ::testing::WithParamInterface<Trefusal> {};

TEST_P(HangleRefusal, KeepsTheSelectionAndTable) {
    const Trefusal &c = GetParam();
    {
        Tdialogrecorder rec;
        lay(c.rows);
        ThangleForm *w = run();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
    Tdialogrecorder rec;
    ThangleForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    const auto before = cells(*w);
    lay(c.rows);
    run();
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    EXPECT_EQ(cells(*w), before);
    w->smoothCombo->setCurrentIndex(3);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->coeffGrid->rowcount(), 4);
    EXPECT_EQ(w->coeffGrid->cells(0, 3), "o3");
    EXPECT_EQ(rec.errors().size(), 1u);
}

const double NA = std::nan("");
INSTANTIATE_TEST_SUITE_P(
    Selections, HangleRefusal,
    ::testing::Values(Trefusal{"sevencolumns", {{0, 0, 1, 0, 1, 1, 0}}, "At least 8 columns required (four x/y pairs)"},
                      Trefusal{"oneemptyofeight",
                               {{0, 0, 1, 0, 1, 1, 0, 1}, {0, 0, 1, NA, 1, 1, 0, 1}},
                               "At least 8 columns required (four x/y pairs), rowo2"},
                      Trefusal{"ninefull",
                               {{0, 0, 1, 0, 1, 1, 0, 1, 5}},
                               "Even number of columns required (x/y pairs), rowo1"}),
    [](const auto &info) { return std::string(info.param.name); });

// The failures a computation meets: the message, then an idle window with
// the table it had.
TEST_F(HangleWindowTest, FailedRunsLeaveAnIdleWindowWithItsTable) {
    Tdialogrecorder rec;
    {
        // a first computation that fails leaves nothing on show
        ThangleForm *w = open({blob, {0, 0, 1, 1, 0, 0, 1, 1}});
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Fewer than three distinct points (row o2)"});
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->processing);
        rec.clear();
    }
    ThangleForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    const auto before = cells(*w);
    w->newtonlimit = 0;
    w->startCombo->setCurrentIndex(0);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Curve fit failed (row o1)"});
    EXPECT_EQ(cells(*w), before);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->startCombo->isEnabled());
    EXPECT_FALSE(w->AniIndicator1->isVisible());

    w->newtonlimit = HANGLE_NEWTONLIMIT;
    rec.clear();
    lay({blob, {0, 0, 1, 1, 0, 0, 1, 1}});
    run();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Fewer than three distinct points (row o2)"});
    EXPECT_EQ(cells(*w), before);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_FALSE(w->processing);
}

// The rows' messages in row order, under the once-per-computation rules.
TEST_F(HangleWindowTest, MessagesOfTheRows) {
    Tdialogrecorder rec;
    Row closed = blob;
    closed.push_back(blob[0]);
    closed.push_back(blob[1]);
    const Row midsided = {0, 0, 1, 0, 2, 0, 1, std::sqrt(3.0)};
    ThangleForm *w = open({closed, midsided, closed, midsided});
    ASSERT_NE(w, nullptr);
    using K = Trecordingdialogs::Kind;
    const auto shown = rec.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, K::message);
    EXPECT_EQ(shown[0].text, "Warning: Have discarded duplicate of point");
    EXPECT_EQ(shown[1].kind, K::error);
    EXPECT_EQ(shown[1].text, "Warning: Angle between segments exceeds 90 degrees, row o2");
    EXPECT_EQ(shown[2].kind, K::message);
    EXPECT_EQ(shown[2].text, "Warning: Have discarded duplicate of point");
    EXPECT_EQ(w->coeffGrid->rowcount(), 5);
}

TEST_F(HangleWindowTest, TheOutlineDrawnBack) {
    Tdialogrecorder rec;
    ThangleForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    ASSERT_EQ(w->shapeCombo->count(), 3);
    const grobject *p = polygon(*w);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pointlistx.size(), 1025u);
    EXPECT_EQ(w->plot.grc->title, "Shape 1");
    QApplication::processEvents();
    EXPECT_EQ(shapeviewfault(*w->plot.grc), "");
    const std::vector<double> first = p->pointlistx;
    w->shapeCombo->setCurrentIndex(2);
    EXPECT_FALSE(w->processing); // only redrawn
    p = polygon(*w);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w->plot.grc->title, "Shape 3");
    EXPECT_NE(p->pointlistx, first);
    w->modeSpin->setValue(12);
    QApplication::processEvents();
    // Copy on the Shapes tab takes the drawing
    QApplication::clipboard()->clear();
    w->copyButton->click();
    const QImage got = QApplication::clipboard()->image();
    EXPECT_FALSE(got.isNull());
    EXPECT_EQ(got, w->plot.bitmap.convertToFormat(got.format()));
    keepscreenshot(*w, "hangle_shape.png");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Both matchings from the option box recompute every row; the shape list
// and the number of modes only draw again. Pictures of a matched outline at
// 5 and 23 modes.
TEST_F(HangleWindowTest, MatchedOutlinesRedrawnAt5And23Modes) {
    Tdialogrecorder rec;
    ThangleForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    ASSERT_EQ(w->startCombo->currentText(), "Match all (Hmatch)");
    const auto hmatched = cells(*w);
    w->startCombo->setCurrentIndex(5);
    EXPECT_TRUE(w->processing);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NE(cells(*w), hmatched);
    w->startCombo->setCurrentIndex(4);
    EXPECT_TRUE(w->processing);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(cells(*w), hmatched);

    w->shapeCombo->setCurrentIndex(1);
    const auto table = cells(*w);
    std::vector<std::vector<double>> drawn;
    for (const int modes : {5, 23}) {
        w->modeSpin->setValue(modes);
        EXPECT_FALSE(w->processing) << modes;
        const grobject *p = polygon(*w);
        ASSERT_NE(p, nullptr) << modes;
        ASSERT_EQ(p->pointlistx.size(), 1025u);
        EXPECT_EQ(p->pointlistx.front(), p->pointlistx.back());
        EXPECT_EQ(p->pointlisty.front(), p->pointlisty.back());
        EXPECT_EQ(p->Color, 0xFF0000FFu);
        EXPECT_EQ(w->plot.grc->title, "Shape 2");
        QApplication::processEvents();
        EXPECT_EQ(shapeviewfault(*w->plot.grc), "") << modes;
        drawn.push_back(p->pointlistx);
        QApplication::processEvents();
        keepscreenshot(*w, modes == 5 ? "hangle_matched5.png" : "hangle_matched23.png");
    }
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_EQ(cells(*w), table);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// A curve the closing corrections cannot close: the message, no objects in
// the graph and the picture before left on show.
TEST_F(HangleWindowTest, AShapeThatCannotBeClosedKeepsThePicture) {
    Tdialogrecorder rec;
    ThangleForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    ASSERT_NE(polygon(*w), nullptr);
    const QImage before = w->plot.bitmap.copy();
    // Harmonics 2..18 on which the damped corrections reach a zero
    // determinant (hanglematch_test.cpp), then one that is not a number.
    const double re[] = {0.08007969225283261,   -0.84245974643629928, -1.0258770833542592, -0.340416502565351,
                         -0.19766759444120605,  -0.13035145711449472, -0.11503810890614781, -0.31756330237797492,
                         -0.52844908542978219,  0.038326169686990048, 0.013973180694043961, -0.2506691248823863,
                         -0.056625146577279455, -0.22329306113859798, 0.15807958533681707,  -0.20168419909979168,
                         -0.29215092893036643};
    const double im[] = {-1.774253806639539,    -3.4480570612906112,  -0.67655842186067938, 0.61278848335548541,
                         -0.1520025845024108,   0.33000263607024377,  -0.63758940773020534, 0.21747985229909095,
                         -0.25526371232788042,  0.043320734070620565, -0.10985165151435049, -0.052914537464845784,
                         0.24107108614087866,   -0.11904886397159455, 0.39230849460825307,  0.083431905788697747,
                         -0.12007445898927213};
    for (int c = 1; c <= HANGLE_COLUMNS; ++c) {
        w->outcoeffsre[1][c] = c <= 17 ? re[c - 1] : 0.0;
        w->outcoeffsim[1][c] = c <= 17 ? im[c - 1] : 0.0;
    }
    w->modeSpin->setValue(17);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"FAILED: NEED TO CATER FOR THE CASE ARG=0"});
    EXPECT_EQ(polygon(*w), nullptr);
    EXPECT_EQ(w->plot.bitmap, before);
    rec.clear();
    w->outcoeffsre[1][3] = std::nan("");
    w->modeSpin->setValue(5);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"FAILED: curve did not close"});
    EXPECT_EQ(polygon(*w), nullptr);
    EXPECT_EQ(w->plot.bitmap, before);
    // The next outline is drawn again.
    rec.clear();
    w->shapeCombo->setCurrentIndex(1);
    EXPECT_NE(polygon(*w), nullptr);
    EXPECT_NE(w->plot.bitmap, before);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The graph's settings hold over redraws and recomputations; a menu call
// starts a fresh graph.
TEST_F(HangleWindowTest, TheGraphKeepsItsSettingsUntilTheNextMenuCall) {
    Tdialogrecorder rec;
    ThangleForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->plot.grc);
    EXPECT_FALSE(w->plot.grc->axes);
    w->plot.grc->axes = true;
    w->modeSpin->setValue(9);
    EXPECT_TRUE(w->plot.grc->axes);
    w->startCombo->setCurrentIndex(5);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_TRUE(w->plot.grc);
    EXPECT_TRUE(w->plot.grc->axes);
    EXPECT_EQ(open(outlines), w);
    ASSERT_TRUE(w->plot.grc);
    EXPECT_FALSE(w->plot.grc->axes);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
