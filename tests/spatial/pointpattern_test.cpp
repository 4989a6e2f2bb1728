// Point patterns against randomness and kernel density maps, against R:
// spatstat.explore::Kest (isotropic correction), dist/cut, vegan::spantree
// and MASS::kde2d, and the kernels' formulas summed directly; the simulated
// patterns come from the golden-ratio stub, which the R script draws alike.
// Values from gen_pointpattern_reference.R (run once, pasted).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "numlib/random.h"
#include "patternfixture.h"
#include "support/runclocks.h"
#include "spatial/kerneldensity.h"
#include "spatial/pointpattern.h"

using namespace pointpattern;

namespace {

using patternfixture::stubhooks;
using patternfixture::X;
using patternfixture::Y;

void expectnear(const std::vector<double> &got, const std::vector<double> &want, double rel) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(got[k], want[k], rel * std::max(1.0, std::fabs(want[k]))) << "at " << k;
}

} // namespace

// Kest(ppp(x, y, owin(enlarged)), r = c(0, d), correction = "isotropic")$iso
// times (n - 1)/n: spatstat divides by n(n - 1), we by n^2. No pair of the
// fixture lies at a d_k (spatstat counts d <= r, we d < r).
TEST(RipleyK, MatchesSpatstatIsotropic) {
    const Trectangle w = analysisrectangle(X, Y);
    const std::vector<double> d = ripleydistances(w, 10);
    const std::vector<double> K = ripleyk(X, Y, w, w.area(), d);
    expectnear(K,
               {0, 0, 0, 0, 0.42111400920693171, 2.57476004612841258, 3.47730500964594169, 3.84859784177967379,
                5.51729801309144197, 8.17131034281356783},
               1e-12);
    // K is proportional to the area typed in; the edge correction stays.
    const std::vector<double> K2 = ripleyk(X, Y, w, 2.5 * w.area(), d);
    for (std::size_t k = 0; k < K.size(); ++k)
        EXPECT_NEAR(K2[k], 2.5 * K[k], 1e-12 * std::max(1.0, K[k]));
    EXPECT_NEAR(ripleyl(std::numbers::pi * 4), 2.0, 1e-15);
}

// A wide rectangle (the shorter side sets the distances) whose circles cross
// two edges or pass a corner: 60 points x_j = 6 frac(j phi), y_j = 2.5
// frac(j sqrt 2), 25 distances. The same Kest call; no pair lies within
// 1.5e-3 of a d_k.
TEST(RipleyK, MatchesSpatstatOnAWideRectangle) {
    std::vector<double> x, y;
    for (int j = 1; j <= 60; ++j) {
        const double u = j * 0.6180339887498949, v = j * 1.4142135623730951;
        x.push_back(6 * (u - std::floor(u)));
        y.push_back(2.5 * (v - std::floor(v)));
    }
    const Trectangle w = analysisrectangle(x, y);
    const std::vector<double> K = ripleyk(x, y, w, w.area(), ripleydistances(w, 25));
    expectnear(K,
               {0,
                0,
                0,
                0,
                0.21135070095196890,
                0.21135070095196890,
                0.21135070095196890,
                0.21135070095196890,
                0.21135070095196890,
                0.50937480772737265,
                0.50937480772737265,
                1.01846876880889559,
                1.01846876880889559,
                1.01846876880889559,
                1.26951212487665321,
                1.74772633756449336,
                1.74772633756449336,
                2.12552090602010058,
                2.12552090602010058,
                2.22882710705933551,
                2.96353337002538098,
                3.79025182069519584,
                3.79025182069519584,
                4.75855784853646568,
                4.87652260163330542},
               1e-12);
}

// Two points at distance r: nothing at d_k <= r, (w1 + w2) A / 4 beyond;
// coincident points (distance 0, weight 1) count at every distance.
TEST(RipleyK, PairAtADistanceAndCoincidentPoints) {
    Trectangle w;
    w.minx = 0, w.maxx = 10, w.miny = 0, w.maxy = 10;
    const std::vector<double> d{1, 2, 3, 4};
    // Both circles of radius 2 lie inside the square: weights 1.
    const std::vector<double> K = ripleyk({4, 6}, {5, 5}, w, 100, d);
    expectnear(K, {0, 0, 50, 50}, 1e-15);
    const std::vector<double> K0 = ripleyk({4, 4, 6}, {5, 5, 5}, w, 90, d);
    // Ordered coincident pairs 2 at every d; the pairs at 2 from d = 3 on: 4 more.
    expectnear(K0, {20, 20, 60, 60}, 1e-15);
    // Near a corner the circle's outside part raises the weight: a circle of
    // radius 2 about (1, 5) has 2 acos(1/2) = 2 pi/3 outside, weight 3/2.
    const std::vector<double> Kedge = ripleyk({1, 3}, {5, 5}, w, 100, d);
    // Point 2 at (3, 5): the circle of radius 2 stays inside (x - 2 = 1 > 0).
    expectnear(Kedge, {0, 0, (1.5 + 1) * 100 / 4, (1.5 + 1) * 100 / 4}, 1e-14);
}

// The envelope of 400 stub patterns: positions 10 and 390 of the sorted
// Kest values of the same patterns in R; the same on 1 and 4 threads.
TEST(RipleyK, EnvelopeOfStubPatternsMatchesR) {
    const Trectangle w = analysisrectangle(X, Y);
    const std::vector<double> lo{0,
                                 1.4656349832424624,
                                 1.4656349832424624,
                                 2.9708277997597521,
                                 2.9708277997597521,
                                 4.4826025411970809,
                                 4.4826025411970809,
                                 6.5223093179265090,
                                 8.2172070387980281,
                                 8.2172070387980281};
    const std::vector<double> hi{0,
                                 2.0686009130665646,
                                 2.0686009130665646,
                                 3.8052979757099674,
                                 3.8052979757099674,
                                 5.1123198235199609,
                                 5.1123198235199609,
                                 7.5335662505939469,
                                 9.3644351917970088,
                                 9.3644351917970088};
    for (int threads : {1, 4}) {
        const Tripleyresult r = ripleyrun(X, Y, w, w.area(), 10, stubhooks(), threads);
        EXPECT_FALSE(r.stopped);
        expectnear(r.Klo, lo, 1e-12);
        expectnear(r.Khi, hi, 1e-12);
    }
}

// The library's generator: a seed reproduces the envelope on any number of
// threads, and a second run continues the sequence (another envelope).
TEST(RipleyK, SeededRunsAgreeAcrossThreadsAndContinueTheSequence) {
    const Trectangle w = analysisrectangle(X, Y);
    setrandomseed(-2);
    const Tripleyresult one = ripleyrun(X, Y, w, w.area(), 10, {}, 1);
    const Tripleyresult again = ripleyrun(X, Y, w, w.area(), 10, {}, 1);
    setrandomseed(-2);
    const Tripleyresult four = ripleyrun(X, Y, w, w.area(), 10, {}, 4);
    EXPECT_EQ(one.Klo, four.Klo);
    EXPECT_EQ(one.Khi, four.Khi);
    EXPECT_EQ(one.K, again.K);
    EXPECT_NE(one.Khi, again.Khi);
}

// table(cut(dist(xy), seq(0, D, length = B + 1), right = FALSE)) with D half
// the diagonal, mean(dist(xy)), and the 999 stub patterns' envelope (25th,
// 974th), mean counts and two-sided p.
TEST(CorrelationLength, MatchesR) {
    const Trectangle w = analysisrectangle(X, Y);
    std::vector<double> f;
    EXPECT_NEAR(pairdistances(X, Y, correlationclasses(w, 10), f), 2.5802321741275325, 1e-13);
    expectnear(f, {0, 0, 1, 5, 3, 6, 8, 5, 7, 7}, 0);
    for (int threads : {1, 4}) {
        const Tlengthresult r = lengthrun(X, Y, w, 10, false, stubhooks(), threads);
        expectnear(r.f, f, 0);
        expectnear(r.flo, {0, 6, 5, 3, 5, 3, 1, 0, 0, 6}, 0);
        expectnear(r.fhi, {0, 8, 6, 5, 6, 5, 3, 1, 2, 12}, 0);
        expectnear(r.fmean,
                   {0.0, 7.10510510510510507, 5.36236236236236241, 4.48148148148148184, 5.80880880880880923,
                    3.74274274274274266, 1.51851851851851860, 0.56356356356356352, 1.42542542542542550,
                    8.67267267267267350},
                   1e-13);
        EXPECT_NEAR(r.simulatedmean, 2.172134142383376, 1e-13);
        EXPECT_DOUBLE_EQ(r.p, 0.001);
    }
}

// Two points: their distance is the whole diagonal, 2D, so no class counts
// it while the mean is that distance.
TEST(CorrelationLength, TwoPointsCountInNoClass) {
    const std::vector<double> x{0, 3}, y{0, 4};
    const Trectangle w = analysisrectangle(x, y);
    std::vector<double> f;
    EXPECT_DOUBLE_EQ(pairdistances(x, y, correlationclasses(w, 5), f), 5.0);
    expectnear(f, {0, 0, 0, 0, 0}, 0);
}

// vegan::spantree(dist(xy))$dist: the mean of the sorted edges; D is one
// eighth of the diagonal, beyond every edge of the fixture, so the classes
// are checked on the stub patterns (R: cut of their spantree edges).
TEST(SpanningTree, MatchesVegan) {
    const Trectangle w = analysisrectangle(X, Y);
    std::vector<double> m;
    EXPECT_NEAR(spantreelengths(X, Y, spantreeclasses(w, 4), m), 1.1532332918253221, 1e-13);
    expectnear(m, {0, 0, 0, 0}, 0);
    for (int threads : {1, 4}) {
        const Tlengthresult r = lengthrun(X, Y, w, 4, true, stubhooks(), threads);
        expectnear(r.flo, {0, 6, 0, 1}, 0);
        expectnear(r.fhi, {0, 8, 0, 3}, 0);
        expectnear(r.fmean, {0, 7.1051051051051051, 0, 2.2572572572572573}, 1e-13);
        EXPECT_NEAR(r.simulatedmean, 0.67335254288823754, 1e-13);
        EXPECT_DOUBLE_EQ(r.p, 0.001);
    }
    // Coincident points: an edge of length 0 in class 1.
    const std::vector<double> x{0, 0, 8}, y{0, 0, 8};
    const double mean = spantreelengths(x, y, spantreeclasses(analysisrectangle(x, y), 2), m);
    EXPECT_DOUBLE_EQ(mean, std::hypot(8.0, 8.0) / 2);
    expectnear(m, {1, 0}, 0);
}

// A simulation as far from the simulated mean as the data counts, whatever
// the rounding; none at all gives the least p, 1/(S + 1).
TEST(MonteCarlo, TiesCountAndTheLeastPIsOneOverSPlusOne) {
    Tsimulation s;
    s.statistics = {1, 2, 3, 4, 5};
    EXPECT_DOUBLE_EQ(s.montecarlop(5), 3.0 / 6);     // |1-3| and |5-3| reach 2
    EXPECT_DOUBLE_EQ(s.montecarlop(3 + 2 * (1 + 1e-12)), 3.0 / 6);
    EXPECT_DOUBLE_EQ(s.montecarlop(100), 1.0 / 6);
}

namespace {

// Rows top to bottom, R's matrices (kde2d's z transposed, rows flipped).
struct Tdensitycase {
    kerneldensity::Tkernel kernel;
    std::vector<double> rows;
};

const std::vector<Tdensitycase> densitycases{
    {kerneldensity::Tkernel::gaussian,
     {0.51620052222221424, 0.57287542465561636, 0.34108150119526798, 0.30349473304869123, 0.30713179590700412,
      0.62436368659501185, 0.87534505304530996, 0.80230262626877091, 0.80684246650678348, 0.65841003138134135,
      0.57879318065411123, 0.98694022945927218, 1.09308013281608218, 1.11275830442853030, 0.71745433839121897,
      0.62855676475803124, 0.96913144175783916, 1.05019156536698843, 1.09952841832949133, 0.62380179513158973,
      0.45931574774021905, 0.80573891669722353, 0.96566191122024470, 0.87320987136707551, 0.47441780344223927,
      0.18229560136734049, 0.49826693034604419, 0.64501206830285396, 0.41844990736101162, 0.19271277448517271}},
    {kerneldensity::Tkernel::paraboloid,
     {0.45608625239772221, 0.35750097222190252, 0, 0, 0.012126194863923934,
      0.39771738869220513, 0.49902547737089759, 0.35734937841213854, 0.087076885940099491, 0.580089886902544816,
      0, 0.42229971746028677, 0.75783392358267188, 0.414926404431196327, 0.253762375792244921,
      0.43155016370775701, 0.34286058045083823, 0.19312849054545256, 0.581342655351947624, 0.024299808731468857,
      0.29748834432933080, 0.23553562714098236, 0.60411263358584810, 0.322110378144029819, 0.343329625423270335,
      0, 0.29390449084649961, 0.41434719541996412, 0, 0}},
    {kerneldensity::Tkernel::triangular,
     {0.41209242231541349, 0.29291830353593323, 0, 0, 0.0081261390109902652,
      0.33769098733959052, 0.47809927582627137, 0.29275722442005242, 0.060369795804935664, 0.6868436151515767696,
      0, 0.36389427237980965, 0.67067826781228912, 0.358279276972456318, 0.1928299733023940143,
      0.37915562632926292, 0.27759736203245111, 0.14148772165798451, 0.693704340194773339, 0.0163703595135042748,
      0.23280492555121321, 0.17694114864717056, 0.56816083945601914, 0.246953951128109223, 0.2780810436912773409,
      0, 0.22942047495743673, 0.30987442311372748, 0, 0}},
    {kerneldensity::Tkernel::uniform,
     {1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 0, 1, 2, 0, 0}},
};

} // namespace

// kde2d(x, y, h = 4 r, n = c(N, M), lims = the square) times 2n for the
// Gaussian; the bounded kernels summed directly in R (the uniform as counts
// of points closer than r, over pi r^2). 6 rows by 5 columns, r = 0.9.
TEST(KernelDensity, MatchesRForEveryKernel) {
    kerneldensity::Tdensityoptions o;
    kerneldensity::boundgridding(X, Y, o.minx, o.maxx, o.miny, o.maxy);
    o.radius = 0.9;
    o.rows = 6;
    o.columns = 5;
    const double uniform = 1 / (std::numbers::pi * 0.81);
    for (const Tdensitycase &c : densitycases)
        for (int threads : {1, 3}) {
            o.kernel = c.kernel;
            o.threads = threads;
            const kerneldensity::Tdensitymap m = kerneldensity::kerneldens(X, Y, o, {});
            std::vector<double> want = c.rows;
            if (c.kernel == kerneldensity::Tkernel::uniform)
                for (double &v : want)
                    v *= uniform;
            expectnear(m.z, want, 1e-12);
        }
}

// More points than the Gaussian's block of x factors (2048): every node is
// the plain sum over all points of exp(-d^2 / (2 r^2)) / (pi r^2), the
// definition summed directly here, on one thread and on three.
TEST(KernelDensity, TheGaussianOfManyPointsIsThePlainSum) {
    std::vector<double> x, y;
    for (int k = 1; k <= 5000; ++k) {
        const double a = k * 0.6180339887498949, b = k * 0.7548776662466927;
        x.push_back(10 * (a - std::floor(a)));
        y.push_back(10 * (b - std::floor(b)));
    }
    kerneldensity::Tdensityoptions o;
    kerneldensity::boundgridding(x, y, o.minx, o.maxx, o.miny, o.maxy);
    o.radius = 1.5;
    o.rows = 4;
    o.columns = 3;
    for (int threads : {1, 3}) {
        o.threads = threads;
        const kerneldensity::Tdensitymap m = kerneldensity::kerneldens(x, y, o, {});
        ASSERT_FALSE(m.stopped);
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 3; ++j) {
                const double nx = o.minx + (j - 1) * (o.maxx - o.minx) / 2;
                const double ny = o.miny + (4 - i) * (o.maxy - o.miny) / 3;
                double sum = 0;
                for (std::size_t k = 0; k < x.size(); ++k) {
                    const double d2 = (nx - x[k]) * (nx - x[k]) + (ny - y[k]) * (ny - y[k]);
                    sum += std::exp(-d2 / (2 * 1.5 * 1.5));
                }
                const double want = sum / (std::numbers::pi * 1.5 * 1.5);
                EXPECT_NEAR(m.at(i, j), want, 1e-12 * want) << i << " " << j << " on " << threads;
            }
    }
}

// Told to stop at its second question, a map of every kernel stops within
// its first row: the hooks are asked between points, not once per block of
// rows, and the map says it stopped.
TEST(KernelDensity, StopsBetweenPoints) {
    std::vector<double> x, y;
    for (int k = 1; k <= 3000; ++k) {
        const double a = k * 0.6180339887498949, b = k * 0.7548776662466927;
        x.push_back(a - std::floor(a));
        y.push_back(b - std::floor(b));
    }
    kerneldensity::Tdensityoptions o;
    kerneldensity::boundgridding(x, y, o.minx, o.maxx, o.miny, o.maxy);
    o.radius = 2; // every point within r of every node
    o.threads = 1;
    for (const Tdensitycase &c : densitycases) {
        o.kernel = c.kernel;
        int asked = 0;
        Trunhooks hooks;
        hooks.clock = steppingclock();
        hooks.progress = [&asked](int percent) {
            EXPECT_GE(percent, 0);
            EXPECT_LE(percent, 100);
            return ++asked < 2;
        };
        const kerneldensity::Tdensitymap m = kerneldensity::kerneldens(x, y, o, hooks);
        EXPECT_TRUE(m.stopped);
        EXPECT_EQ(asked, 2);
        // Nothing of the second row was summed.
        for (int j = 1; j <= o.columns; ++j)
            EXPECT_EQ(m.at(2, j), 0.0);
    }
}

// A point exactly at r from a node adds nothing to a bounded kernel.
TEST(KernelDensity, PointAtTheRadiusAddsNothing) {
    kerneldensity::Tdensityoptions o;
    o.minx = 0, o.maxx = 4, o.miny = 0, o.maxy = 4;
    o.rows = o.columns = 5; // nodes at whole numbers
    o.radius = 1;
    o.kernel = kerneldensity::Tkernel::uniform;
    const kerneldensity::Tdensitymap m = kerneldensity::kerneldens({2}, {2}, o, {});
    const double one = 1 / std::numbers::pi;
    EXPECT_DOUBLE_EQ(m.at(3, 3), one); // the node on the point
    EXPECT_EQ(m.at(3, 2), 0.0);        // one node away: d = r
    EXPECT_EQ(m.at(2, 3), 0.0);
}
