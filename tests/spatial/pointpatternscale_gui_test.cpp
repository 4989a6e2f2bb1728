// Ripley's K and the correlation length windows on a pattern whose
// coordinates are huge or tiny: the twelve points of pointpattern_gui_test.cpp
// times 2^600, 2^-600, 2^900 and 2^-900 give the R references of the plain
// pattern, the distances and L times the scale, K (in squared units, beyond
// a double at each of these scales) "NA", and the counts as they are; a
// pattern of tiny coordinates has an area, only a line of points has none.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "spatial/corrlengthUnit.h"
#include "spatial/ripleyUnit.h"
#include "support/analysiswindowfixture.h"

namespace {

const std::vector<double> pointsx{0.31, 2.47, 1.13, 3.92, 4.05, 0.88, 2.71, 3.35, 1.64, 4.48, 0.12, 2.02};
const std::vector<double> pointsy{1.27, 0.44, 3.81, 2.66, 0.93, 2.14, 3.07, 1.58, 0.21, 3.49, 3.96, 2.31};

// The number a cell or label shows, brought back from the scale 2^k.
double shownat(const std::string &text, int k) {
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    EXPECT_EQ(end, text.c_str() + text.size()) << "\"" << text << "\" is no number";
    return std::ldexp(v, -k);
}

template <class W> class ScaledPointWindowTest : public AnalysisWindowFixture<W> {
  protected:
    using Base = AnalysisWindowFixture<W>;
    explicit ScaledPointWindowTest(const char *item) : Base(item) {}
    void SetUp() override {
        Base::SetUp();
        setdecimalseparator('.');
    }
    // Opens the window on x and y times 2^k; does not wait for the task.
    W *open(const std::vector<double> &x, const std::vector<double> &y, int k) {
        std::vector<std::string> tx, ty;
        for (std::size_t i = 0; i < x.size(); ++i) {
            char a[40], b[40];
            std::snprintf(a, sizeof a, "%.17g", std::ldexp(x[i], k));
            std::snprintf(b, sizeof b, "%.17g", std::ldexp(y[i], k));
            tx.push_back(a);
            ty.push_back(b);
        }
        std::vector<const char *> cx, cy;
        for (std::size_t i = 0; i < x.size(); ++i) {
            cx.push_back(tx[i].c_str());
            cy.push_back(ty[i].c_str());
        }
        this->column(firstdatacol, "x", cx);
        this->column(firstdatacol + 1, "y", cy);
        this->selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + static_cast<int>(x.size()) - 1);
        return this->run();
    }
};

class RipleyScaleTest : public ScaledPointWindowTest<TripleyForm> {
  protected:
    RipleyScaleTest() : ScaledPointWindowTest("MenuItemRipley") {}
};
class CorrlengthScaleTest : public ScaledPointWindowTest<TcorrlengthForm> {
  protected:
    CorrlengthScaleTest() : ScaledPointWindowTest("MenuItemCorrlength") {}
};

} // namespace

// Kest(..., correction = "isotropic")$iso x (n - 1)/n at d_50 and d_100 of
// 100: 0.42111400920693171 and 8.17131034281356783 (gen_pointpattern_reference.R);
// d_l = l R/100, R = 3.75 * 1.001/2 half the shorter side of the enlarged
// rectangle, and in R: sqrt(K/pi) = 0.36612122629131766, 1.61276435513481586
// and sqrt(K/pi) - d = -0.57231627370868221, -0.26411064486518399.
TEST_F(RipleyScaleTest, HugeAndTinyPatternsGiveTheReferenceInTheirUnits) {
    struct Row {
        int row;
        double d, K, L, Lminusd;
    };
    const Row rows[] = {{50, 0.93843749999999992, 0.42111400920693171, 0.36612122629131766, -0.57231627370868221},
                        {100, 1.87687499999999985, 8.17131034281356783, 1.61276435513481586, -0.26411064486518399}};
    for (int k : {0, 600, -600, 900, -900}) {
        SCOPED_TRACE(k);
        Tdialogrecorder rec;
        TripleyForm *w = open(pointsx, pointsy, k);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(waitidle(*w));
        EXPECT_TRUE(rec.shown().empty());
        ASSERT_TRUE(w->isVisible());
        const Tresultgrid &g = *w->TMSFMXGrid1;
        ASSERT_EQ(g.rowcount(), 101);
        for (const Row &r : rows) {
            EXPECT_NEAR(shownat(g.cells(0, r.row), k), r.d, 1e-4 * r.d) << r.row;
            // K carries the square of the scale: no double holds it.
            if (k == 0)
                EXPECT_NEAR(shownat(g.cells(1, r.row), 0), r.K, 1e-4 * r.K) << r.row;
            else
                EXPECT_EQ(g.cells(1, r.row), "NA") << r.row;
            EXPECT_NEAR(shownat(g.cells(2, r.row), k), r.L, 1e-4 * r.L) << r.row;
            EXPECT_NEAR(shownat(g.cells(3, r.row), k), r.Lminusd, 1e-4 * std::fabs(r.Lminusd)) << r.row;
            // The envelope's L brackets nothing in particular but is a
            // length of the pattern's size.
            for (int c : {6, 7}) {
                const double L = shownat(g.cells(c, r.row), k);
                EXPECT_GT(L, 0.1 * r.L) << r.row << " " << c;
                EXPECT_LT(L, 10 * r.L) << r.row << " " << c;
            }
        }
    }
}

// Points on one vertical line have no area however large or small; twelve
// points near 2^-600 have one, though it is below the least double.
TEST_F(RipleyScaleTest, ZeroAreaIsALineAtEveryScale) {
    for (int k : {0, 600, -600, 900, -900}) {
        SCOPED_TRACE(k);
        Tdialogrecorder rec;
        TripleyForm *w = open({1, 1, 1}, {4, 5, 6}, k);
        if (w) {
            EXPECT_FALSE(w->isVisible());
        }
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, "Zero area");
    }
}

// table(cut(dist(xy), seq(0, D, length = 11), right = FALSE)),
// mean(dist(xy)) = 2.5802321741275325 and the class centres
// (1:10 - 0.5) * D/10, D = sqrt(4.36^2 + 3.75^2)/2, in R.
TEST_F(CorrlengthScaleTest, HugeAndTinyPatternsGiveTheReferenceInTheirUnits) {
    const char *counts[] = {"0", "0", "1", "5", "3", "6", "8", "5", "7", "7"};
    const double centres[] = {0.14377086805051992, 0.43131260415155970, 0.71885434025259953, 1.00639607635363926,
                              1.29393781245467920, 1.58147954855571893, 1.86902128465675865, 2.15656302075779838,
                              2.44410475685883855, 2.73164649295987827};
    for (int k : {0, 600, -600, 900, -900}) {
        SCOPED_TRACE(k);
        Tdialogrecorder rec;
        TcorrlengthForm *w = open(pointsx, pointsy, k);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(waitidle(*w));
        EXPECT_TRUE(rec.shown().empty());
        ASSERT_TRUE(w->isVisible());
        EXPECT_NEAR(shownat(w->distLabel->text().toStdString(), k), 2.5802321741275325, 5e-4 * 2.58);
        w->binsEdit->setText("10");
        w->computeButton->click();
        ASSERT_TRUE(waitidle(*w));
        const Tresultgrid &g = *w->TMSFMXGrid1;
        ASSERT_EQ(g.rowcount(), 11);
        for (int c = 1; c <= 10; ++c) {
            EXPECT_NEAR(shownat(g.cells(0, c), k), centres[c - 1], 1e-4 * centres[c - 1]) << c;
            EXPECT_EQ(g.cells(1, c), counts[c - 1]) << c;
        }
        // The simulated mean distance is a distance of the pattern's size.
        const double expected = shownat(w->expLabel->text().toStdString(), k);
        EXPECT_GT(expected, 1);
        EXPECT_LT(expected, 4);
    }
}
