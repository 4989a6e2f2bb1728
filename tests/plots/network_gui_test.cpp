// Plot > Network plot driven from the menu: the rescaled similarity against
// R, edges at the cutoffs, node radii, the circular and force-directed
// layouts, the refusals, a failing measure and a cancelled layout.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graph/graphprefUnit.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"
#include "plots/network.h"
#include "plots/networkUnit.h"
#include "plotwindowfixture.h"
#include "support/screenshot.h"
#include "support/svglabels.h"

namespace {

// tests/plots/gen_network_reference.R: x = rows (1,2,3) (4,0,1) (2,2,2)
// (0,5,1); rescale(s) = (s - min(s)) * 100 / (max(s) - min(s)) over the
// whole matrix.
// rescale(1 - as.matrix(vegan::vegdist(x, "bray")))
constexpr std::array<double, 16> brayref = {
    100, 22.2222222222222, 79.6296296296296, 38.8888888888889, 22.2222222222222, 100, 44.4444444444444, 0,
    79.6296296296296, 44.4444444444444, 100, 38.8888888888889, 38.8888888888889, 0, 38.8888888888889, 100};
// rescale(-as.matrix(dist(x)))
constexpr std::array<double, 16> euclidref = {
    100, 35.6079083783215, 77.9136947850307, 41.5651290209222, 35.6079083783215, 100, 53.1478714334182, 0,
    77.9136947850307, 53.1478714334182, 100, 41.5651290209222, 41.5651290209222, 0, 41.5651290209222, 100};

class NetworkWindow : public PlotWindowTest {
  protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        column(1, "A", {"1", "4", "2", "0"});
        column(2, "B", {"2", "0", "2", "5"});
        column(3, "C", {"3", "1", "2", "1"});
    }
    // The window's tasks handed back (its matrix and layout, then their
    // drawing).
    static void idle(TnetworkForm &w) { EXPECT_TRUE(waitidle(w)); }
    TnetworkForm *run(int first, int last, int count) {
        select(first, last, count);
        TnetworkForm *w = open<TnetworkForm>("MenuItemNetwork");
        if (w)
            idle(*w);
        return w;
    }
    static void expectmatrix(const TnetworkForm &w, const std::array<double, 16> &ref) {
        ASSERT_EQ(w.M, 4);
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                EXPECT_NEAR(w.carr(i, j), ref[static_cast<std::size_t>((i - 1) * 4 + j - 1)], 1e-9) << i << "," << j;
    }
    static std::vector<const grobject *> edges(const grcontext &g) { return objects(g, otype::Line); }
};

TEST_F(NetworkWindow, RescaledSimilarityAgainstR) {
    Tdialogrecorder rec;
    auto *w = run(1, 3, 4);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(w->windowTitle(), "Network plot");
    EXPECT_EQ(w->corrCombo->count(), 25);
    EXPECT_EQ(w->corrCombo->currentText(), "Euclidean");
    expectmatrix(*w, euclidref);
    w->corrCombo->setCurrentText("Bray-Curtis");
    idle(*w);
    expectmatrix(*w, brayref);

    // Cutoff 50: the pairs (1,3) at 77.9 and (2,3) at 53.1 only.
    w->corrCombo->setCurrentIndex(0);
    idle(*w);
    const grcontext &g = *w->grc;
    ASSERT_EQ(edges(g).size(), 2u);
    // node 3 with 1, then with 2
    EXPECT_NEAR(edges(g)[0]->width, (77.9136947850307 - 50) * 2.5 / 50 + 0.25, 1e-9);
    EXPECT_NEAR(edges(g)[1]->width, (53.1478714334182 - 50) * 2.5 / 50 + 0.25, 1e-9);
    EXPECT_EQ(w->maxcard, 2);
    // circular: node 1 at (1, 0), node 2 at the top; base 0.5 below 20 rows
    const auto nodes = objects(g, otype::Bubble);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_NEAR(nodes[0]->x1, 1, 1e-12);
    EXPECT_NEAR(nodes[1]->y1, 1, 1e-12);
    EXPECT_NEAR(nodes[2]->r, 0.5 * (2.0 / 2) / 4 + 0.01, 1e-12);
    EXPECT_NEAR(nodes[3]->r, 0.01, 1e-12);
    w->scalenodesCheck->setChecked(false);
    idle(*w);
    EXPECT_NEAR(objects(*w->grc, otype::Bubble)[3]->r, 0.5 / 4, 1e-12);
    w->edgelengthCheck->setChecked(false);
    idle(*w);
    EXPECT_EQ(edges(*w->grc)[0]->width, -1);
    EXPECT_EQ(w->grc->xscalestart, -1.1);
    EXPECT_EQ(w->grc->yscaleend, 1.1);

    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
    w->graphsetButton->click();
    EXPECT_NE(prefwindow(*w->grc), nullptr);
    EXPECT_TRUE(rec.errors().empty());
}

// Kimura's distance of two saturated sequences (rows 1 and 3 differ at
// every site: P = 1 under Kimura's transitions 1<->4, 2<->3, no distance, as
// ape's dist.dna(model = "K80") gives none) is refused naming the pair by
// the rows' names (it named them by number).
TEST_F(NetworkWindow, AnUndefinedPairIsNamedByTheRowsNames) {
    column(4, "s1", {"1", "1", "4"});
    column(5, "s2", {"1", "1", "4"});
    column(6, "s3", {"3", "3", "3"});
    column(7, "s4", {"2", "1", "2"});
    rows(namecol, {"Homo", "Pan", "Gorilla"});
    Tdialogrecorder rec;
    auto *w = run(4, 7, 3);
    ASSERT_NE(w, nullptr);
    rec.clear();
    w->corrCombo->setCurrentText("Kimura");
    idle(*w);
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows Homo and Gorilla"});
}

TEST_F(NetworkWindow, CutoffsAndTheirRefusal) {
    auto *w = run(1, 3, 4);
    ASSERT_NE(w, nullptr);
    Tdialogrecorder rec;
    // 0 joins every pair
    w->cutoffEdit->setText("0");
    w->cutoffEditChange();
    idle(*w);
    EXPECT_EQ(edges(*w->grc).size(), 6u);
    // above 100 joins none: every node gets the smallest radius
    w->cutoffEdit->setText("101");
    w->cutoffEditChange();
    idle(*w);
    EXPECT_TRUE(edges(*w->grc).empty());
    EXPECT_EQ(w->maxcard, 1);
    for (const grobject *o : objects(*w->grc, otype::Bubble))
        EXPECT_NEAR(o->r, 0.01, 1e-12);
    w->algoCombo->setCurrentIndex(1);
    idle(*w);
    for (const grobject *o : objects(*w->grc, otype::Bubble))
        EXPECT_NEAR(o->r, 0.005, 1e-12);
    // exactly 100: the diagonal pairs never count, identical rows would; none
    // here, and the width formula is not divided by 0
    w->cutoffEdit->setText("100");
    w->cutoffEditChange();
    idle(*w);
    EXPECT_TRUE(rec.errors().empty());
    w->cutoffEdit->setText("half");
    w->cutoffEditChange();
    idle(*w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Invalid value for cutoff"});
    EXPECT_EQ(w->cutoff, 100);
    // a new selection resets the cutoff to 50
    w->execute();
    idle(*w);
    EXPECT_EQ(w->cutoff, 50);
    EXPECT_EQ(w->cutoffEdit->text(), "50");
}

// A layout chosen while the window draws is not lost: the drawing, of the
// layout about to go, stops, and the computation follows it.
TEST_F(NetworkWindow, ALayoutChosenWhileItDrawsIsComputedAfterTheDrawing) {
    auto *w = run(1, 3, 4);
    ASSERT_NE(w, nullptr);
    const std::vector<double> circle = w->Vposx;
    w->labelsCheck->setChecked(true);
    ASSERT_TRUE(w->processing); // the drawing
    setrandseed(7);
    w->algoCombo->setCurrentIndex(1);
    idle(*w);
    EXPECT_NE(w->Vposx, circle);
    // Node 4 has no edge: the smallest radius of the force-directed layout.
    const auto nodes = objects(*w->grc, otype::Bubble);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_NEAR(nodes[3]->r, 0.005, 1e-12);
    EXPECT_EQ(objects(*w->grc, otype::Txt).size(), 4u);
}

TEST_F(NetworkWindow, IdenticalRowsAreJoinedWithTheWidestEdge) {
    column(1, "A", {"1", "1", "7"});
    column(2, "B", {"2", "2", "0"});
    auto *w = run(1, 2, 3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->carr(1, 2), 100);
    w->cutoffEdit->setText("100");
    w->cutoffEditChange();
    idle(*w);
    ASSERT_EQ(edges(*w->grc).size(), 1u);
    EXPECT_EQ(edges(*w->grc)[0]->width, 0.25);
}

TEST_F(NetworkWindow, BaseRadiusGrowsAtTwentyRows) {
    for (int rowsn : {19, 20}) {
        for (int i = 0; i < rowsn; ++i) {
            draftof(*form)->setcell(firstdatacol + 4, firstdatarow + i, std::to_string(i * i % 7));
            draftof(*form)->setcell(firstdatacol + 5, firstdatarow + i, std::to_string(i));
        }
        draftof(*form)->setcell(firstdatacol + 4, colnamerow, "P");
        draftof(*form)->setcell(firstdatacol + 5, colnamerow, "Q");
        auto *w = run(5, 6, rowsn);
        ASSERT_NE(w, nullptr);
        w->scalenodesCheck->setChecked(false);
        idle(*w);
        EXPECT_NEAR(objects(*w->grc, otype::Bubble)[0]->r, (rowsn >= 20 ? 1.0 : 0.5) / rowsn, 1e-12);
        w->scalenodesCheck->setChecked(true);
        idle(*w);
    }
}

TEST_F(NetworkWindow, ForceDirectedLayoutIsSeededFiniteAndBounded) {
    // rows 5 and 6 duplicate rows 1 and 2: coincident nodes
    column(1, "A", {"1", "4", "2", "0", "1", "4", "1", "1"});
    column(2, "B", {"2", "0", "2", "5", "2", "0", "2", "2"});
    column(3, "C", {"3", "1", "2", "1", "3", "1", "3", "3"});
    auto *w = run(1, 3, 8);
    ASSERT_NE(w, nullptr);
    setrandseed(7);
    w->algoCombo->setCurrentIndex(1);
    idle(*w);
    const std::vector<double> x1 = w->Vposx, y1 = w->Vposy;
    for (std::size_t i = 1; i < x1.size(); ++i) {
        EXPECT_TRUE(std::isfinite(x1[i]) && std::isfinite(y1[i]));
        EXPECT_LE(std::abs(x1[i]), 1 + 1e-12);
        EXPECT_LE(std::abs(y1[i]), 1 + 1e-12);
    }
    setrandseed(7);
    w->redrawButton->click();
    idle(*w);
    EXPECT_EQ(w->Vposx, x1);
    EXPECT_EQ(w->Vposy, y1);
    // options of the drawing keep the layout, "Redraw" makes a new one
    w->labelsCheck->setChecked(true);
    idle(*w);
    EXPECT_EQ(w->Vposx, x1);
    EXPECT_EQ(objects(*w->grc, otype::Txt).size(), 8u);
    w->redrawButton->click();
    idle(*w);
    EXPECT_NE(w->Vposx, x1);

    // A stopped layout keeps the previous one: Stop is offered while the
    // run is under way, and what it brings is dropped.
    const std::vector<double> kept = w->Vposx;
    w->redrawButton->click();
    EXPECT_TRUE(w->processing);
    EXPECT_FALSE(w->redrawButton->isEnabled());
    EXPECT_TRUE(w->taskstopButton->isVisibleTo(w) && w->taskstopButton->isEnabled());
    w->taskstopButton->click();
    idle(*w);
    EXPECT_EQ(w->Vposx, kept);
    EXPECT_TRUE(w->redrawButton->isEnabled());
    EXPECT_FALSE(w->taskstopButton->isVisibleTo(w));
}

// The computation hears its hooks in the matrix (asked at its first row)
// and in the layout (asked at every iteration): stopped there, it says so
// and hands back nothing of use.
TEST(NetworkCompute, HearsAStopInTheMatrixAndInTheLayout) {
    const int M = 30;
    TarrayDD data(M + 1, 3);
    for (int i = 1; i <= M; ++i) {
        data[i][1] = (i * 37) % 11;
        data[i][2] = (i * 13) % 7;
    }
    struct Tcase {
        bool force;
        int stopat; // the per cent from which the hooks say stop
        bool ok;
    };
    for (const Tcase c : {Tcase{false, 101, true}, Tcase{true, 101, true}, Tcase{false, 0, false},
                          Tcase{true, 30, false}}) {
        SCOPED_TRACE(c.stopat);
        Trunhooks hooks;
        int asked = 0;
        hooks.progress = [&](int percent) {
            ++asked;
            return percent < c.stopat;
        };
        // A clock that stands still: the matrix asks once, at 0 per cent;
        // the layout then asks at every iteration, 0 to 99 per cent.
        hooks.clock = [] { return 0.0; };
        setrandseed(3);
        const Tnetworkresult r = networkcompute(0, data, M, 2, 50, c.force, nullptr, hooks);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.stopped, !c.ok);
        if (c.ok) {
            EXPECT_EQ(r.M, M);
            EXPECT_EQ(r.x.size(), static_cast<std::size_t>(M) + 1);
        }
        EXPECT_GE(asked, 1);
    }
}

// Coincident nodes from the start: every pair's distance is 0 and no force
// is defined; the layout stays finite and all-equal axes map to 0.
TEST(ForceLayout, AllSimilarNodesStayFinite) {
    Tmeasurematrix carr;
    carr.square = TarrayDD(4, 4);
    carr.square.fill(100);
    std::vector<double> x, y;
    setrandseed(1);
    ASSERT_TRUE(forcelayout(carr, 3, 50, x, y, {}));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(std::isfinite(x[static_cast<std::size_t>(i)]) && std::isfinite(y[static_cast<std::size_t>(i)]));
    Tmeasurematrix same;
    same.square = TarrayDD(3, 3);
    same.square.fill(5);
    rescalesimilarity(same, 2);
    EXPECT_EQ(same(1, 2), 100);
}

// A computed matrix is kept as one triangle: rescaled and counted, it gives
// what its square gives. A user's matrix that is not symmetric stays square:
// the scale runs over both halves and each node counts its own row. By hand:
// "User-supplied similarity" of rows (9 0 0), (9 9 0), (9 9 9) is v - 9,
// rescaled (s + 9) 100 / 9 to rows (100 0 0), (100 100 0), (100 100 100);
// at 50, node 1 has no edge, node 2 one, node 3 two.
TEST(NetworkMatrix, TriangleAsTheSquareAndAnAsymmetricMatrixKeptWhole) {
    const int M = 7;
    TarrayDD data(M + 1, 3);
    for (int i = 1; i <= M; ++i) {
        data[i][1] = (i * 37) % 11;
        data[i][2] = (i * 13) % 7;
    }
    Tmeasurematrix t;
    ASSERT_TRUE(networksimilarity(0, data, M, 2, t, nullptr));
    ASSERT_TRUE(t.packed);
    Tmeasurematrix sq;
    t.triangle.tosquare(sq.square);
    rescalesimilarity(t, M);
    rescalesimilarity(sq, M);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j)
            ASSERT_EQ(t(i, j), sq(i, j)) << i << "," << j;
    TarrayI ct, cs;
    EXPECT_EQ(countedges(t, M, 50, ct), countedges(sq, M, 50, cs));
    EXPECT_EQ(ct, cs);

    TarrayDD user(4, 4);
    const double rows[3][3] = {{9, 0, 0}, {9, 9, 0}, {9, 9, 9}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            user[i][j] = rows[i - 1][j - 1];
    Tmeasurematrix u;
    ASSERT_TRUE(networksimilarity(DISTINDEX_USERSIM, user, 3, 3, u, nullptr));
    EXPECT_FALSE(u.packed);
    rescalesimilarity(u, 3);
    EXPECT_EQ(u(1, 2), 0.0);
    EXPECT_EQ(u(2, 1), 100.0);
    TarrayI card;
    EXPECT_EQ(countedges(u, 3, 50, card), 2);
    EXPECT_EQ(card[1], 0);
    EXPECT_EQ(card[2], 1);
    EXPECT_EQ(card[3], 2);
}

// The repulsion split over threads gives the layout of one thread, bit for bit.
TEST(ForceLayout, ThreadsGiveTheSerialLayout) {
    const int M = 240;
    Tmeasurematrix carr;
    carr.square = TarrayDD(M + 1, M + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j)
            carr.square[i][j] = (i * 37 + j * 37) % 101;
    std::vector<double> x1, y1, x4, y4;
    setrandseed(11);
    ASSERT_TRUE(forcelayout(carr, M, 50, x1, y1, {}, 1));
    setrandseed(11);
    ASSERT_TRUE(forcelayout(carr, M, 50, x4, y4, {}, 4));
    EXPECT_EQ(x1, x4);
    EXPECT_EQ(y1, y4);
}

// The layout as the textbook writes it: repulsion node by node, then
// attraction edge by edge (i ascending, j < i), then the moves.
void edgelooplayout(const TarrayDD &carr, int M, double cutoff, std::vector<double> &x, std::vector<double> &y) {
    const auto n = static_cast<std::size_t>(M) + 1;
    x.assign(n, 0);
    y.assign(n, 0);
    std::vector<double> dx(n), dy(n);
    for (std::size_t i = 1; i < n; ++i) {
        x[i] = randomfloat() - 0.5;
        y[i] = randomfloat() - 0.5;
    }
    const double k = std::sqrt(100.0 / M), reach2 = 100.0 / M, mindist2 = 1e-18;
    double t = 0.5;
    for (int iter = 1; iter <= 200; ++iter) {
        for (std::size_t i = 1; i < n; ++i) {
            dx[i] = dy[i] = 0;
            for (std::size_t j = 1; j < n; ++j) {
                const double ex = x[i] - x[j], ey = y[i] - y[j], d2 = ex * ex + ey * ey;
                if (j != i && d2 >= mindist2 && d2 <= reach2) {
                    dx[i] += ex * (k * k / (2 * d2));
                    dy[i] += ey * (k * k / (2 * d2));
                }
            }
        }
        if (iter % 5 != 0)
            for (std::size_t i = 2; i < n; ++i)
                for (std::size_t j = 1; j < i; ++j) {
                    const double ex = x[i] - x[j], ey = y[i] - y[j], d = std::sqrt(ex * ex + ey * ey);
                    if (carr[i][j] < cutoff || d < 1e-9)
                        continue;
                    dx[i] -= ex * (d / (2 * k));
                    dy[i] -= ey * (d / (2 * k));
                    dx[j] += ex * (d / (2 * k));
                    dy[j] += ey * (d / (2 * k));
                }
        for (std::size_t i = 1; i < n; ++i) {
            const double D = std::sqrt(dx[i] * dx[i] + dy[i] * dy[i]);
            x[i] = std::clamp(x[i] + (D > t ? t * dx[i] / D : dx[i]), -5.0, 5.0);
            y[i] = std::clamp(y[i] + (D > t ? t * dy[i] / D : dy[i]), -5.0, 5.0);
        }
        t *= 0.99;
    }
    for (auto *v : {&x, &y}) {
        const double lo = *std::min_element(v->begin() + 1, v->end()), hi = *std::max_element(v->begin() + 1, v->end());
        for (std::size_t i = 1; i < n; ++i)
            (*v)[i] = hi > lo ? ((*v)[i] - lo) * 2 / (hi - lo) - 1 : 0;
    }
}

// The forces summed node by node (several nodes at a time, over threads)
// give the edge loop's layout bit for bit: counts of nodes that leave each
// possible remainder of a group, the default thread count and others, and
// rows repeated so that nodes coincide.
TEST(ForceLayout, NodeByNodeSumsGiveTheEdgeLoopLayout) {
    for (int M : {201, 60, 203, 62}) {
        SCOPED_TRACE(M);
        Tmeasurematrix carr;
        carr.square = TarrayDD(M + 1, M + 1);
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= M; ++j)
                carr.square[i][j] = (i % 7 == 0 || j % 7 == 0) ? 100 : (i * 31 + j * 31) % 101;
        std::vector<double> xr, yr;
        setrandseed(5);
        edgelooplayout(carr.square, M, 50, xr, yr);
        for (int threads : {0, 1, 3}) {
            SCOPED_TRACE(threads);
            std::vector<double> x, y;
            setrandseed(5);
            ASSERT_TRUE(forcelayout(carr, M, 50, x, y, {}, threads));
            EXPECT_EQ(x, xr);
            EXPECT_EQ(y, yr);
        }
    }
}

struct NetworkguiRefusal {
    const char *what;
    int index, columns, rows;
    const char *cell; // written into row 1 of column A
    const char *message;
};

class NetworkRefusal : public NetworkWindow, public ::testing::WithParamInterface<NetworkguiRefusal> {};

// A measure that fails draws nothing new: a first run is refused, a later
// one keeps the matrix and layout.
TEST_P(NetworkRefusal, FirstRunRefusedLaterRunKeepsTheMatrix) {
    const NetworkguiRefusal &r = GetParam();
    auto *w = run(1, 3, 4);
    ASSERT_NE(w, nullptr);
    draftof(*form)->setcell(firstdatacol, firstdatarow, r.cell);
    select(1, r.columns, r.rows);
    Tdialogrecorder rec;
    if (r.index > 0) {
        w->execute(); // Euclidean on the new data
        idle(*w);
        ASSERT_TRUE(rec.errors().empty());
        w->corrCombo->setCurrentIndex(r.index);
        idle(*w);
    } else {
        w->execute();
        idle(*w);
    }
    ASSERT_FALSE(rec.errors().empty());
    if (*r.message) {
        EXPECT_EQ(rec.errors().front(), r.message);
    }
    // the matrix of the last successful run, whole and finite
    ASSERT_EQ(w->carr.size(), 4);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            EXPECT_TRUE(std::isfinite(w->carr(i, j)));
    if (r.index == 0)
        expectmatrix(*w, euclidref);
    EXPECT_EQ(w->Vposx.size(), 5u);
}

// A new selection is kept only once its first run has drawn: a first run
// whose measure fails (rows 1 and 2 share no known column) leaves the
// window hidden, as a refused selection does; an open window keeps its
// selection, matrix and layout.
TEST_F(NetworkWindow, ASelectionWhoseRunFailsIsNotKept) {
    column(4, "D", {"1", "", "3"});
    column(5, "E", {"", "2", "4"});
    Tdialogrecorder rec;
    auto *w = run(4, 5, 3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Matrix contains pairs of rows with no common known values"});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->arr, nullptr);

    rec.clear();
    select(1, 3, 4);
    w->execute();
    idle(*w);
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    expectmatrix(*w, euclidref);
    select(4, 5, 3);
    w->execute();
    idle(*w);
    EXPECT_EQ(rec.errors().size(), 1u);
    EXPECT_TRUE(w->isVisible());
    ASSERT_NE(w->arr, nullptr);
    EXPECT_EQ(w->arr->numrows, 4);
    expectmatrix(*w, euclidref);
}

// An empty cell of a user's matrix is no distance: taken as 2147483647 it
// rescaled every other pair to 100. It is refused, naming the cell.
TEST_F(NetworkWindow, AnEmptyCellOfAUserMatrixIsRefusedNamingIt) {
    auto *w = run(1, 3, 3);
    ASSERT_NE(w, nullptr);
    draftof(*form)->setcell(firstdatacol + 1, firstdatarow + 2, "");
    select(1, 3, 3);
    Tdialogrecorder rec;
    w->execute(); // Euclidean leaves the empty cell out
    idle(*w);
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    w->corrCombo->setCurrentIndex(23);
    idle(*w);
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors().front(), "User-supplied matrix has an empty cell (row 3, column 2)");
}

INSTANTIATE_TEST_SUITE_P(
    Selections, NetworkRefusal,
    ::testing::Values(NetworkguiRefusal{"onerow", 0, 3, 1, "1", "At least 2 rows and 2 columns required"},
                      NetworkguiRefusal{"onecolumn", 0, 1, 4, "1", "At least 2 rows and 2 columns required"},
                      NetworkguiRefusal{"nonsquare", 23, 3, 4, "1", "User-supplied matrix must be square"},
                      NetworkguiRefusal{"badsequence", 18, 3, 4, "9", ""}),
    [](const auto &info) { return std::string(info.param.what); });


// Names of the nodes stood under the node circles of their neighbours: each
// name now stands clear of every circle's outline, every edge and every
// other name, or is counted as left out.
TEST_F(NetworkWindow, NodeNamesStandClearOfCirclesAndEdges) {
    column(1, "A", {"1", "4", "2", "0", "1", "4", "1", "1", "3", "2", "5", "0"});
    column(2, "B", {"2", "0", "2", "5", "2", "1", "2", "2", "1", "4", "0", "3"});
    column(3, "C", {"3", "1", "2", "1", "3", "1", "3", "4", "2", "2", "1", "5"});
    rows(namecol, {"Alpine meadow", "Beech wood", "Cliff", "Dune", "Estuary", "Fen", "Garrigue", "Heath",
                   "Inselberg", "Juniper scrub", "Karst", "Lagoon"});
    auto *w = run(1, 3, 12);
    ASSERT_NE(w, nullptr);
    w->labelsCheck->setChecked(true);
    idle(*w);
    for (const int width : {0, 1000}) {
        SCOPED_TRACE(width);
        if (width > 0) {
            w->resize(width, w->height());
            QCoreApplication::processEvents();
            idle(*w);
        }
        EXPECT_EQ(svglabelfault(*w->grc), "");
        keepscreenshot(*w, width > 0 ? "network-names-wide.png" : "network-names.png");
    }
}

} // namespace
