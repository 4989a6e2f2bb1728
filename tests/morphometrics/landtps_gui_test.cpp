// Geometry > Landmarks (2D) > "Thin-plate splines" as the user reaches it:
// the grid from the mean shape onto a specimen with its vectors, links and
// dots, the options that redraw it (factors, strains, grid off, grid lines,
// extended grid, a specimen as from shape keeping the box), the refusals
// that leave the graph empty (a missing coordinate in the chosen specimen,
// coincident from landmarks), Copy and Help; and the same nodes from the
// graph engine's grid over the window's rectangle.
// With ZORV_SCREENSHOTS set to a folder, the window with expansion factors
// and principal strains is saved there as the desktop draws it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graph/tpsgrid.h"
#include "morphometrics/landTPSUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "support/analysiswindowfixture.h"
#include "support/framedsymbols.h"
#include "support/screenshot.h"
#include "support/shapeview.h"

namespace {

using Rows = std::vector<std::vector<const char *>>;

// Four specimens of six landmarks; r4 lacks y2.
const Rows specimens = {
    {"0", "0", "4", "0.3", "4.2", "3.9", "0.1", "4.1", "2", "2.2", "1.1", "3"},
    {"0.2", "-0.1", "4.3", "0.1", "4", "4.4", "-0.2", "3.8", "2.4", "2", "1", "3.3"},
    {"-0.1", "0.2", "3.8", "0", "4.5", "4.1", "0.3", "4.3", "1.8", "2.5", "1.3", "2.8"},
    {"0.1", "0.1", "4.1", "?", "4.1", "4", "0", "4", "2.1", "2.1", "1.2", "3.1"},
};

class LandTPSWindowTest : public AnalysisWindowFixture<TlandTPSForm> {
  protected:
    LandTPSWindowTest() : AnalysisWindowFixture("MenuItemLm2dTPS") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    TlandTPSForm *open(const Rows &rows) {
        table(rows);
        return runidle();
    }
    static const grcontext &graph(TlandTPSForm &w) { return *w.plot1.grc; }
    // The objects of one kind, layer and colour.
    static int count(const grcontext &g, otype kind, int tag, TAlphaColor colour) {
        int n = 0;
        for (const auto &o : g.grobjects)
            n += o.otyp == kind && o.tag == tag && o.Color == colour;
        return n;
    }
    static int cells(const grcontext &g) { return count(g, otype::Polygon, 0, 0xFF0000FFu); }
};

TEST_F(LandTPSWindowTest, FromTheMenuTheGridFromTheMeanShapeWithVectorsAndLinks) {
    // Links: a line, a polygon, and two the drawing cannot use (a landmark
    // above 6, a single landmark).
    form->landmarkpolygons = {{1, 2}, {3, 4, 6}, {1, 9}, {5}};
    Tdialogrecorder rec;
    TlandTPSForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle().toStdString(), "Thin-plate spline deformation");
    EXPECT_EQ(w->k, 6);
    EXPECT_EQ(w->M, 4);
    ASSERT_EQ(w->fromCombo->count(), 5);
    EXPECT_EQ(w->fromCombo->itemText(0).toStdString(), "Mean shape");
    EXPECT_EQ(w->fromCombo->itemText(4).toStdString(), "r4");
    ASSERT_EQ(w->toCombo->count(), 4);
    EXPECT_EQ(w->toCombo->itemText(0).toStdString(), "r1");
    EXPECT_EQ(w->fromCombo->currentIndex(), 0);
    EXPECT_EQ(w->toCombo->currentIndex(), 0);

    const grcontext &g = graph(*w);
    EXPECT_FALSE(g.axes);
    EXPECT_FALSE(g.frame);
    // 20 grid lines: 19 x 19 cells through 400 mapped nodes, outlines only.
    EXPECT_EQ(w->last.grid.x.size(), 400u);
    EXPECT_EQ(cells(g), 19 * 19);
    EXPECT_FALSE(g.colorscale);
    EXPECT_EQ(objectcount(g, otype::Dot), 6);
    // The two-landmark link as a black line and the polygon link alone in
    // layer 1; the six vectors on top (layer 3).
    EXPECT_EQ(count(g, otype::Line, 1, 0xFF000000u), 1);
    EXPECT_EQ(count(g, otype::Line, 3, 0xFF000000u), 6);
    ASSERT_EQ(count(g, otype::Polygon, 1, 0xFF000000u), 1);
    for (const auto &o : g.grobjects)
        if (o.otyp == otype::Polygon && o.tag == 1) {
            EXPECT_EQ(o.pointlistx.size(), 3u);
            EXPECT_EQ(o.pointlistx[2], 1.1); // landmark 6 of r1
            EXPECT_TRUE(o.force_nofill);
        }

    QApplication::processEvents();
    EXPECT_EQ(shapeviewfault(g), "") << "the configuration in its own proportions";

    // Copy puts the graph's bitmap on the clipboard; Help its page.
    QApplication::clipboard()->clear();
    w->copyButton->click();
    const QImage got = QApplication::clipboard()->image();
    EXPECT_FALSE(got.isNull());
    EXPECT_EQ(got, w->plot1.bitmap.convertToFormat(got.format()));
    expecthelp(*w, "landspline.html");
}

TEST_F(LandTPSWindowTest, OptionsRedrawTheGrid) {
    TlandTPSForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    const grcontext &g = graph(*w);

    w->jacobiCheck->setChecked(true);

    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(g.colorscale);
    EXPECT_EQ(g.colorscalemin, w->last.grid.factormin);
    EXPECT_EQ(g.colorscalemax, w->last.grid.factormax);
    EXPECT_LT(g.colorscalemin, g.colorscalemax);
    for (const auto &o : g.grobjects)
        if (o.otyp == otype::Polygon && o.tag == 0) {
            EXPECT_EQ(o.fillColor, 0xFF808080u);
            EXPECT_TRUE(o.colormapped);
            EXPECT_FALSE(o.force_nofill);
        }

    // Strains: per landmark a black major and a maroon minor axis, each with
    // its value, above the grid and the vectors (layer 3) on a white box,
    // legible over the coloured cells and the lines.
    w->strainCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(count(g, otype::Line, 1, 0xFF800000u), 6);
    EXPECT_EQ(objectcount(g, otype::Txt), 12);
    for (const auto &o : g.grobjects)
        if (o.otyp == otype::Txt) {
            EXPECT_EQ(o.tag, 3) << o.text;
            EXPECT_EQ(o.fillColor, 0xFFFFFFFFu) << o.text;
        }
    // The displacement vectors are painted after the boxes (the same layer,
    // later in the list), so that a box never hides a short vector.
    {
        std::size_t lastbox = 0, vectors = 0;
        for (std::size_t i = 0; i < g.grobjects.size(); ++i) {
            const grobject &o = g.grobjects[i];
            if (o.otyp == otype::Txt)
                lastbox = i;
        }
        for (std::size_t i = 0; i < g.grobjects.size(); ++i) {
            const grobject &o = g.grobjects[i];
            if (o.otyp == otype::Line && o.Color == 0xFF000000u && o.tag == 3) {
                EXPECT_GT(i, lastbox);
                ++vectors;
            }
        }
        EXPECT_EQ(vectors, 6u);
    }

    w->gridlinesSpin->setValue(4);

    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(cells(g), 9);
    EXPECT_EQ(w->last.grid.x.size(), 16u);

    // Grid off: no cell, the factors and grid lines disabled, the colour
    // scale as the last grid left it.
    w->splineCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(cells(g), 0);
    EXPECT_FALSE(w->jacobiCheck->isEnabled());
    EXPECT_FALSE(w->gridlinesSpin->isEnabled());
    EXPECT_TRUE(g.colorscale);
    w->splineCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->jacobiCheck->isEnabled());

    // "Extend grid x" widens the grid from 1.5 to 2 box widths.
    const Tlandtpsbox box = w->box;
    const double width = box.xend - box.xstart;
    EXPECT_DOUBLE_EQ((w->last.x1 - w->last.x0) / width, 1.5);
    w->extendxCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_DOUBLE_EQ((w->last.x1 - w->last.x0) / width, 2);
    EXPECT_DOUBLE_EQ((w->last.y1 - w->last.y0) / (box.yend - box.ystart), 1.5);

    // A specimen as from shape keeps the box of the mean shape.
    w->fromCombo->setCurrentIndex(3);
    ASSERT_TRUE(waitidle(*w));
    w->toCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->error, 0);
    EXPECT_EQ(w->box.xstart, box.xstart);
    EXPECT_EQ(w->box.yend, box.yend);
    // Vectors off: only the strain axes are lines.
    w->vectorCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    w->strainCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(objectcount(g, otype::Line), 0);
}

// The graph engine's grid over the window's rectangle has the window's
// nodes: one spline core under both.
TEST_F(LandTPSWindowTest, TheGraphEnginesGridHasTheWindowsNodes) {
    TlandTPSForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    w->toCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    w->jacobiCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const Tlandtps &t = w->last;
    QImage bitmap(400, 400, QImage::Format_ARGB32_Premultiplied);
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    ASSERT_TRUE(addtpsgrid(*grc, t.fx, t.fy, t.tx, t.ty, t.k, true, t.x0, t.y0, t.x1, t.y1, t.grid.n));
    const grcontext &g = graph(*w);
    std::vector<const grobject *> mine;
    for (const auto &o : g.grobjects)
        if (o.otyp == otype::Polygon && o.tag == 0)
            mine.push_back(&o);
    ASSERT_EQ(mine.size(), grc->grobjects.size());
    for (std::size_t c = 0; c < mine.size(); ++c) {
        EXPECT_EQ(mine[c]->pointlistx, grc->grobjects[c].pointlistx) << c;
        EXPECT_EQ(mine[c]->pointlisty, grc->grobjects[c].pointlisty) << c;
        EXPECT_EQ(mine[c]->more().fillValue, grc->grobjects[c].more().fillValue) << c;
    }
    EXPECT_EQ(grc->colorscalemin, g.colorscalemin);
    EXPECT_EQ(grc->colorscalemax, g.colorscalemax);
}

TEST_F(LandTPSWindowTest, RefusedDrawingsLeaveTheGraphEmpty) {
    Tdialogrecorder rec;
    TlandTPSForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    // A missing coordinate in the chosen specimen is refused; in another it
    // only moves the mean shape.
    w->toCombo->setCurrentIndex(3);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.lasttext(), "Missing values not allowed (row r4)");
    EXPECT_EQ(w->error, 1);
    EXPECT_TRUE(graph(*w).grobjects.empty());
    rec.clear();
    w->toCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(cells(graph(*w)), 19 * 19);
    w->fromCombo->setCurrentIndex(4);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.lasttext(), "Missing values not allowed (row r4)");
    EXPECT_TRUE(graph(*w).grobjects.empty());

    // Two from landmarks at one place: the spline has no solution. The
    // window opens with an empty graph.
    deletewindows([](QWidget *x) { return dynamic_cast<TlandTPSForm *>(x) != nullptr; });
    rec.clear();
    TlandTPSForm *c = open({{"0", "0", "1", "0", "1", "1", "0", "0"}, {"0", "0", "1.1", "0", "1", "1.2", "0.1", "0"}});
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    c->fromCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*c));
    EXPECT_EQ(rec.lasttext(), "Error in Gauss - singular matrix");
    EXPECT_TRUE(graph(*c).grobjects.empty());
}

// A size column before the coordinates makes an odd count: refused with a
// message, no window. The window run on data A, closed, and run again on
// data B (the same shapes, 100 times larger and far away) draws B's target
// landmarks in a view around B, not A's picture in A's view; run once more
// on A from the menu while it is open, it draws A again.
TEST_F(LandTPSWindowTest, AnOddColumnCountIsRefusedAndEachRunDrawsItsOwnData) {
    Rows sized;
    for (const auto &r : specimens) {
        sized.push_back({"10"});
        sized.back().insert(sized.back().end(), r.begin(), r.end());
    }
    Tdialogrecorder rec;
    table(sized);
    TlandTPSForm *odd = runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Even number of columns required (x/y)"});
    EXPECT_TRUE(odd == nullptr || !odd->isVisible()) << "no window for 13 columns";
    deletewindows([](QWidget *x) { return dynamic_cast<TlandTPSForm *>(x) != nullptr; });

    // B: every coordinate c becomes 1000 + 100 c.
    Rows far;
    std::vector<std::string> texts;
    texts.reserve(specimens.size() * specimens[0].size());
    for (const auto &r : specimens) {
        far.emplace_back();
        for (const char *c : r) {
            texts.push_back(std::string(c) == "?" ? "?" : floattostrg(1000 + 100 * std::stod(c), 15));
            far.back().push_back(nullptr);
        }
    }
    for (std::size_t i = 0, t = 0; i < far.size(); ++i)
        for (auto &c : far[i])
            c = texts[t++].c_str();
    struct Run {
        const char *name;
        const Rows &rows;
        double offset, scale;
        bool close;
    };
    for (const Run &d : {Run{"A", specimens, 0, 1, true}, Run{"B", far, 1000, 100, false},
                         Run{"A again", specimens, 0, 1, true}}) {
        rec.clear();
        TlandTPSForm *w = open(d.rows);
        ASSERT_NE(w, nullptr) << d.name;
        ASSERT_TRUE(w->isVisible()) << d.name;
        EXPECT_TRUE(rec.shown().empty()) << d.name << ": " << rec.lasttext();
        const grcontext &g = graph(*w);
        // The target r1 as dots, and the view around the box of its shapes.
        double lo = 1e300, hi = -1e300;
        int dots = 0;
        for (const auto &o : g.grobjects)
            if (o.otyp == otype::Dot) {
                const double want = d.offset + d.scale * std::stod(specimens[0][static_cast<std::size_t>(2 * dots)]);
                EXPECT_NEAR(o.x1, want, 1e-9 * (1 + std::fabs(want))) << d.name << " dot " << dots;
                lo = std::min(lo, o.x1);
                hi = std::max(hi, o.x1);
                ++dots;
            }
        EXPECT_EQ(dots, 6) << d.name;
        const double width = hi - lo;
        EXPECT_NEAR(w->box.xstart, d.offset + d.scale * -0.1, 0.3 * d.scale) << d.name;
        EXPECT_LE(g.xscalestart, lo) << d.name;
        EXPECT_GE(g.xscaleend, hi) << d.name;
        EXPECT_LT(g.xscaleend - g.xscalestart, 4 * width) << d.name << ": the view is B's own";
        EXPECT_LT(g.yscaleend - g.yscalestart, 4 * width) << d.name;
        if (!d.close)
            continue;
        w->closeButton->click();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The specimens at the size Procrustes fitting gives them (centred, unit
// centroid size in round terms), where the strain crosses have the length
// they are drawn for.
TEST_F(LandTPSWindowTest, FactorsAndStrainsPicture) {
    form->landmarkpolygons = {{1, 2, 3, 4}, {5, 6}};
    std::vector<std::vector<std::string>> texts;
    for (const auto &row : specimens) {
        texts.emplace_back();
        for (std::size_t c = 0; c < row.size(); ++c)
            texts.back().push_back(std::string(row[c]) == "?" ? "?" : floattostrg((std::stod(row[c]) - 2) / 8, 15));
    }
    Rows scaled;
    for (const auto &row : texts) {
        scaled.emplace_back();
        for (const std::string &t : row)
            scaled.back().push_back(t.c_str());
    }
    TlandTPSForm *w = open(scaled);
    ASSERT_NE(w, nullptr);
    w->resize(760, 560);
    w->toCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    w->jacobiCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    w->strainCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    QApplication::processEvents();
    EXPECT_EQ(w->error, 0);
    EXPECT_EQ(cells(graph(*w)), 19 * 19);
    keepscreenshot(*w, "landtps_factors_strains.png");
}

#include "support/displaydata.inc"

// The gorilla skulls of shapes (gorf.dat, gorm.dat) from the mean shape to
// a female and to a male, with principal strains: the displacement vectors
// struck through the strain values beside the landmarks. Every value drawn
// stands clear of the vectors, the axes of strain, the landmarks and the
// other values, inside the frame, at the window's size and larger.
TEST_F(LandTPSWindowTest, GorillaStrainValuesClearOfTheVectors) {
    std::vector<std::vector<std::string>> texts;
    for (const auto *set : {&gorf_landmarks, &gorm_landmarks})
        for (const auto &row : *set) {
            texts.emplace_back();
            for (double v : row)
                texts.back().push_back(floattostrg(v, 15));
        }
    Rows rows;
    for (const auto &row : texts) {
        rows.emplace_back();
        for (const std::string &t : row)
            rows.back().push_back(t.c_str());
    }
    Tdialogrecorder rec;
    TlandTPSForm *w = open(rows);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->strainCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    for (const int to : {0, 40})
        for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
            SCOPED_TRACE("to specimen " + std::to_string(to + 1) + (size.isEmpty() ? "" : ", larger"));
            if (!size.isEmpty())
                w->resize(size);
            w->toCombo->setCurrentIndex(to);
            ASSERT_TRUE(waitidle(*w));
            QApplication::processEvents();
            EXPECT_EQ(w->error, 0);
            const grcontext &g = graph(*w);
            EXPECT_EQ(labelcoverfault(g), "");
            EXPECT_EQ(labelframefault(g), "");
            EXPECT_EQ(drawnlabels(g).size(), 16u); // two values at each of the eight landmarks
            if (to == 0)
                keepscreenshot(*w, size.isEmpty() ? "landtps-gorilla-strains.png" : "landtps-gorilla-strains-large.png");
        }
}

} // namespace
