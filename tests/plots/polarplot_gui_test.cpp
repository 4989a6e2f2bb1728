// Plot > Polar plot driven from the menu: points in both angle conventions,
// negative radii, missing values, spokes, labels, hulls, the three grids with
// their direction labels and radius values, grouped mode and the refusals.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "graph/graphprefUnit.h"
#include "platform/dialogs.h"
#include "graph/graphscale.h"
#include "plots/polarplotUnit.h"
#include "plotwindowfixture.h"
#include "support/screenshot.h"
#include "support/svgmarks.h"
#include "support/svglabels.h"

namespace {

constexpr double eps = 1e-12;

std::vector<const grobject *> lines(const grcontext &g, int layer) {
    std::vector<const grobject *> out;
    for (const grobject *o : objects(g, otype::Line))
        if (o->tag == layer)
            out.push_back(o);
    return out;
}

const grobject *label(const grcontext &g, const std::string &text) {
    for (const grobject *o : objects(g, otype::TxtCenter))
        if (o->text == text)
            return o;
    return nullptr;
}

class PolarWindow : public PlotWindowTest {
  protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        // angle 0 radius 1, angle 90 radius 2, a missing radius, angle 0
        // radius -3
        column(1, "Angle", {"0", "90", "45", "0"});
        column(2, "Radius", {"1", "2", "?", "-3"});
        rows(namecol, {"r1", "r2", "r3", "r4"});
    }
    TpolarplotForm *run(int first, int last, int count) {
        select(first, last, count);
        return open<TpolarplotForm>("MenuItemPolar");
    }
};

TEST_F(PolarWindow, PointsSpokesAndLabelsInBothConventions) {
    Tdialogrecorder rec;
    auto *w = run(1, 2, 4);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(w->windowTitle(), "Polar plot");
    const grcontext &g = *w->grc;
    EXPECT_FALSE(g.axes);
    EXPECT_TRUE(g.polargrid);
    EXPECT_FALSE(g.legend);
    EXPECT_EQ(g.xlabeltext, "Angle");
    EXPECT_EQ(g.ylabeltext, "Radius");
    // R = |-3|: the view holds 1.25 R each way, on one scale
    EXPECT_EQ(g.equalextent[0], -3.75);
    EXPECT_EQ(g.equalextent[3], 3.75);
    EXPECT_TRUE(g.equalscales);

    w->arrowCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    auto spokes = lines(*w->grc, 1);
    ASSERT_EQ(spokes.size(), 3u); // none for the missing radius
    EXPECT_NEAR(spokes[0]->x2, 1, eps);
    EXPECT_NEAR(spokes[0]->y2, 0, eps);
    EXPECT_NEAR(spokes[1]->x2, 0, eps);
    EXPECT_NEAR(spokes[1]->y2, 2, eps);
    EXPECT_NEAR(spokes[2]->x2, -3, eps); // negative radius: the opposite side
    EXPECT_NEAR(spokes[2]->y2, 0, eps);
    EXPECT_EQ(spokes[0]->width, 2);
    EXPECT_EQ(spokes[0]->Color, w->columns->rowcolors[1]);

    // Compass: 0 at the top, 90 on the right.
    w->geoCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    spokes = lines(*w->grc, 1);
    ASSERT_EQ(spokes.size(), 3u);
    EXPECT_NEAR(spokes[0]->x2, 0, eps);
    EXPECT_NEAR(spokes[0]->y2, 1, eps);
    EXPECT_NEAR(spokes[1]->x2, 2, eps);
    EXPECT_NEAR(spokes[1]->y2, 0, eps);
    EXPECT_NEAR(spokes[2]->y2, -3, eps);

    // Labels exist always and show only when checked; none for the missing row.
    auto visible = [&] {
        int n = 0, shown = 0;
        for (const grobject *o : objects(*w->grc, otype::Txt))
            if (o->Color == 0xFF0000FFu) {
                ++n;
                shown += o->visible;
            }
        return std::pair{n, shown};
    };
    EXPECT_EQ(visible(), (std::pair{3, 0}));
    w->labelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(visible(), (std::pair{3, 3}));

    w->lineCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(objects(*w->grc, otype::Polyline).size(), 1u);
    w->convexCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_FALSE(objects(*w->grc, otype::Polygon).empty());
    w->pointsCheck->setChecked(false);
    EXPECT_TRUE(waitidle(*w));

    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
    w->graphsetButton->click();
    EXPECT_NE(prefwindow(*w->grc), nullptr);
    EXPECT_TRUE(rec.errors().empty());
}

// Resizing: the graph's height is the window's width less the 181 pixels of
// the option panel, and the graph is drawn again at that height; a window
// narrower than the panel leaves the height as it was.
// An angle column without its last value beside a radius column without its
// first: the values pair by sheet row.
TEST_F(PolarWindow, ColumnsStartingOnOtherRowsPairByRow) {
    column(4, "A", {"90", "0", "90", ""});
    column(5, "R", {"", "2", "3", "4"});
    Tdialogrecorder rec;
    auto *w = run(4, 5, 4);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    const auto dots = objects(*w->grc, otype::Dot);
    ASSERT_EQ(dots.size(), 2u);
    // angle 0 radius 2 and angle 90 radius 3, counter-clockwise from east
    EXPECT_NEAR(dots[0]->x1, 2, 1e-12);
    EXPECT_NEAR(dots[0]->y1, 0, 1e-12);
    EXPECT_NEAR(dots[1]->x1, 0, 1e-12);
    EXPECT_NEAR(dots[1]->y1, 3, 1e-12);
}

// The rings are circles and the directions true, at the default size and
// wider or taller: one scale on x and y. Before, the plot area's 1.2 : 1
// drew the rings as ellipses and the 30 degree direction at 34.7 degrees.
TEST_F(PolarWindow, RingsAreCirclesAndDirectionsTrueAtAnySize) {
    Tdialogrecorder rec;
    auto *w = run(1, 2, 4);
    ASSERT_NE(w, nullptr);
    w->fineRadio->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    for (const QSize size : {QSize(0, 0), QSize(1000, 500), QSize(520, 900)}) {
        SCOPED_TRACE(size.width());
        if (!size.isEmpty()) {
            w->resize(size);
            QCoreApplication::processEvents();
            EXPECT_TRUE(waitidle(*w));
        }
        grcontext &g = *w->grc;
        EXPECT_NEAR(g.scalex / g.scaley, 1, 0.01);
        for (const double degrees : {30.0, 60.0, 120.0, 150.0}) {
            const double t = degrees * std::numbers::pi / 180;
            double x0 = 0, y0 = 0, x = std::cos(t), y = std::sin(t);
            toscreen(g, x0, y0);
            toscreen(g, x, y);
            EXPECT_NEAR(std::atan2(y0 - y, x - x0) * 180 / std::numbers::pi, degrees, 0.5);
        }
        // The frameless plot's rings and names whole in the file.
        EXPECT_EQ(svgclipfault(g), "");
        const char *shot = size.isEmpty()                   ? "polar-rings.png"
                           : size.width() > size.height() ? "polar-rings-wide.png"
                                                          : "polar-rings-tall.png";
        keepscreenshot(*w, shot);
        keepsvg(g, (std::string(shot) + ".svg").c_str());
    }
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(PolarWindow, GraphHeightFollowsTheWindowWidth) {
    Tdialogrecorder rec;
    auto *w = run(1, 2, 4);
    ASSERT_NE(w, nullptr);
    for (int width : {640, 520, 700}) {
        SCOPED_TRACE(width);
        w->resize(width, w->height());
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitidle(*w));
        EXPECT_EQ(w->width(), width);
        EXPECT_EQ(w->PaintBox1->height(), width - 181);
        EXPECT_EQ(w->bitmap.height(), width - 181);
    }
    const int before = w->PaintBox1->height();
    QResizeEvent narrow(QSize(150, w->height()), w->size());
    QCoreApplication::sendEvent(w, &narrow);
    EXPECT_EQ(w->PaintBox1->height(), before);
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(PolarWindow, FineGridRunsClockwiseFromTheTopInTheCompassConvention) {
    auto *w = run(1, 2, 4);
    ASSERT_NE(w, nullptr);
    const double R = 3, d = 1.1 * R;
    EXPECT_EQ(lines(*w->grc, 0).size(), 12u);
    EXPECT_EQ(objects(*w->grc, otype::Ellipse).size(), 4u);
    EXPECT_EQ(objects(*w->grc, otype::Ellipse)[0]->x2, 0.75);
    EXPECT_EQ(lines(*w->grc, 0)[0]->Color, 0xFFD3D3D3u);
    // Where the builder puts each direction's name (its anchor: the label
    // placement may draw it beside, clear of a point there).
    // mathematical: 0 on the right, 90 at the top, counter-clockwise
    EXPECT_NEAR(label(*w->grc, "0")->x1r, d, eps);
    EXPECT_NEAR(label(*w->grc, "90")->y1r, d, eps);
    EXPECT_NEAR(label(*w->grc, "30")->y1r, d / 2, eps);
    EXPECT_NE(label(*w->grc, "330"), nullptr);
    w->geoCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_NEAR(label(*w->grc, "0")->x1r, 0, eps);
    EXPECT_NEAR(label(*w->grc, "0")->y1r, d, eps);
    EXPECT_NEAR(label(*w->grc, "30")->x1r, d / 2, eps); // right of the top
    EXPECT_NEAR(label(*w->grc, "90")->x1r, d, eps);
    EXPECT_NEAR(label(*w->grc, "180")->y1r, -d, eps);
    EXPECT_NEAR(label(*w->grc, "270")->x1r, -d, eps);

    w->radvalsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    std::vector<std::string> values;
    for (const grobject *o : objects(*w->grc, otype::Txt))
        if (o->tag == 2 && o->Color == claBlack)
            values.push_back(o->text);
    EXPECT_EQ(values, (std::vector<std::string>{"0.75", "1.5", "2.25", "3"}));

    // Coarse: two circles and two axes.
    w->coarseRadio->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(objects(*w->grc, otype::Ellipse).size(), 2u);
    EXPECT_EQ(lines(*w->grc, 0).size(), 2u);
    EXPECT_NEAR(label(*w->grc, "0")->y1r, d, eps);   // compass: 0 at the top
    EXPECT_NEAR(label(*w->grc, "90")->x1r, d, eps);
    w->geoCheck->setChecked(false);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_NEAR(label(*w->grc, "0")->x1r, d, eps);
    EXPECT_NEAR(label(*w->grc, "270")->y1r, -d, eps);

    w->noneRadio->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_TRUE(objects(*w->grc, otype::Ellipse).empty());
    EXPECT_TRUE(lines(*w->grc, 0).empty());
    EXPECT_TRUE(objects(*w->grc, otype::TxtCenter).empty());
}

TEST_F(PolarWindow, GroupByColumnsGivesEachPairItsSymbolAndColour) {
    column(3, "B", {"10", "20"});
    column(4, "C", {"1", "1"});
    auto *w = run(1, 2, 4);
    ASSERT_NE(w, nullptr);
    w->columnCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->grc->legend); // one pair stays in sheet mode
    select(1, 4, 4);
    w->execute();
    w->columnCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    EXPECT_TRUE(g.legend);
    ASSERT_TRUE(g.legendstringlist);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"Angle", "B"}));
    EXPECT_EQ(objects(g, otype::Dot).size(), 3u);   // pair 1, less its missing row
    EXPECT_EQ(objects(g, otype::Cross).size(), 2u); // pair 2's "Plus"
}

struct PolarplotguiRefusal {
    const char *what;
    int first, last;
    const char *message;
};

class PolarRefusal : public PolarWindow, public ::testing::WithParamInterface<PolarplotguiRefusal> {};

TEST_P(PolarRefusal, KeepsTheWindowHidden) {
    const PolarplotguiRefusal &r = GetParam();
    column(3, "Short", {"1", "2"});
    column(4, "Name", {"a", "b", "c", "d"});
    draftof(*form)->setcell(firstdatacol + 3, typerow, "String");
    Tdialogrecorder rec;
    select(r.first, r.last, 4);
    QAction *a = form->menuBar()->findChild<QAction *>(QStringLiteral("MenuItemPolar"));
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    ASSERT_EQ(rec.errors(), std::vector<std::string>{r.message});
    for (QWidget *t : QApplication::topLevelWidgets()) {
        if (auto *p = dynamic_cast<TpolarplotForm *>(t)) {
            EXPECT_FALSE(p->isVisible());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, PolarRefusal,
    ::testing::Values(PolarplotguiRefusal{"odd", 1, 3, "Even number of columns required"},
                      PolarplotguiRefusal{"unequal", 2, 3, "Unequal number of points in x/y columns"},
                      PolarplotguiRefusal{"text", 3, 4, "Column \"Name\" holds text and cannot be plotted"}),
    [](const auto &info) { return std::string(info.param.what); });


// A point at 180 degrees on the outermost ring stood under the direction's
// name "180" (and one at 0 under "0"): the names of directions are drawn
// where they find room, clear of points, rings and spokes, in both
// conventions and at a wider window.
TEST_F(PolarWindow, DirectionNamesStandClearOfThePoints) {
    column(1, "Angle", {"0", "90", "180", "270", "180", "0"});
    column(2, "Radius", {"3", "2", "3", "1", "2.9", "2.95"});
    auto *w = run(1, 2, 6);
    ASSERT_NE(w, nullptr);
    for (const bool geo : {false, true})
        for (const int width : {0, 1000}) {
            SCOPED_TRACE(std::to_string(geo) + " " + std::to_string(width));
            w->geoCheck->setChecked(geo);
            EXPECT_TRUE(waitidle(*w));
            if (width > 0) {
                w->resize(width, w->height());
                QCoreApplication::processEvents();
                EXPECT_TRUE(waitidle(*w));
            }
            EXPECT_EQ(svglabelfault(*w->grc), "");
            keepscreenshot(*w, geo ? "polar-names-compass.png" : "polar-names.png");
        }
}

} // namespace
