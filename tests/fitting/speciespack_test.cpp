// Species packing: per-taxon Gaussian fits against leastsq from the same
// start values (gen_speciespack_reference.py), and the taxa that get no fit:
// all zero, present at one gradient value, fewer than three pairs, no pair.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fitting/speciespack.h"

namespace {

struct Ttaxon {
    const char *name;
    std::vector<double> abundance;
    double maximum, optimum, tolerance;
};

#include "speciespack_reference.inc"

constexpr int kRows = 16;

// The gradient, the reference taxa, then the special columns.
TarrayDD table(const std::vector<std::vector<double>> &extra) {
    const int ntax = static_cast<int>(std::size(kTaxa) + extra.size());
    TarrayDD a(kRows + 1, ntax + 2);
    for (int i = 1; i <= kRows; ++i) {
        a[i][1] = kGradient[static_cast<std::size_t>(i - 1)];
        int t = 2;
        for (const Ttaxon &tx : kTaxa)
            a[i][t++] = tx.abundance[static_cast<std::size_t>(i - 1)];
        for (const auto &col : extra)
            a[i][t++] = col[static_cast<std::size_t>(i - 1)];
    }
    return a;
}

// The gradient multiplied by 2^kx and the abundances by 2^ky: the optimum
// and tolerance of leastsq multiplied by 2^kx, the maximum by 2^ky.
struct Tscales {
    int kx, ky;
};

class SpeciesPackAtScale : public ::testing::TestWithParam<Tscales> {};

TEST_P(SpeciesPackAtScale, FitsEveryTaxonLikeLeastsq) {
    const int kx = GetParam().kx, ky = GetParam().ky;
    TarrayDD a = table({});
    const int N = static_cast<int>(std::size(kTaxa));
    for (int i = 1; i <= kRows; ++i)
        for (int j = 1; j <= N + 1; ++j)
            if (isknown(a[i][j]))
                a[i][j] = std::ldexp(a[i][j], j == 1 ? kx : ky);
    const Tspeciespackresult r = speciespackcompute(a, kRows, N);
    EXPECT_EQ(r.minx, std::ldexp(1.0, kx));
    EXPECT_EQ(r.maxx, std::ldexp(20.0, kx));
    EXPECT_EQ(r.tvec[6], MISSING);
    for (int t = 1; t <= N; ++t) {
        const Ttaxon &tx = kTaxa[t - 1];
        SCOPED_TRACE(tx.name);
        const double maximum = std::ldexp(tx.maximum, ky), optimum = std::ldexp(tx.optimum, kx),
                     tolerance = std::ldexp(tx.tolerance, kx);
        EXPECT_NEAR(r.avec[t], maximum, 1e-7 * maximum);
        EXPECT_NEAR(r.bvec[t], optimum, 1e-7 * optimum);
        EXPECT_NEAR(r.cvec[t], tolerance, 1e-7 * tolerance);
        EXPECT_NEAR(speciespackcurve(r, t, optimum), maximum, 1e-6 * maximum);
    }
}

INSTANTIATE_TEST_SUITE_P(Powers, SpeciesPackAtScale,
                         ::testing::Values(Tscales{0, 0}, Tscales{600, 600}, Tscales{-600, -600}, Tscales{-600, 600},
                                           Tscales{900, -900}),
                         [](const auto &info) {
                             auto name = [](int k) {
                                 return k == 0 ? std::string("1") : (k > 0 ? "2to" : "2tominus") + std::to_string(std::abs(k));
                             };
                             return "x" + name(info.param.kx) + "y" + name(info.param.ky);
                         });

TEST(SpeciesPack, TaxaWithoutAFit) {
    const double M = MISSING;
    std::vector<double> zeros(kRows, 0.0), single(kRows, 0.0), two(kRows, M), none(kRows, M), negative(kRows, M);
    zeros[5] = 4;   // the row without gradient value counts nowhere
    single[2] = 5;  // present at 3.533 only
    single[5] = 9;  // not the maximum: its row has no gradient value
    two[0] = 2;     // (1, 2) and (2.267, 4): the minimiser refuses two pairs
    two[1] = 4;
    none[5] = 3;
    negative[0] = 2; // a sum of abundances of 0: no weighted mean
    negative[1] = -2;
    negative[2] = 0;
    const int N0 = static_cast<int>(std::size(kTaxa));
    const Tspeciespackresult r = speciespackcompute(table({zeros, single, two, none, negative}), kRows, N0 + 5);

    struct Tcase {
        const char *what;
        int t;
        double a, b, c;
    } cases[] = {
        {"all zero: flat", N0 + 1, 0, 1, 1},
        {"one gradient value: a hundredth of the range", N0 + 2, 5, 3.533, (20.0 - 1.0) / 100},
        {"two pairs: the start values", N0 + 3, 4, (1 * 2 + 2.267 * 4) / 6.0,
         std::sqrt((std::pow(1 - (2 + 9.068) / 6.0, 2) + std::pow(2.267 - (2 + 9.068) / 6.0, 2)) / 2)},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(r.avec[c.t], c.a, 1e-12);
        EXPECT_NEAR(r.bvec[c.t], c.b, 1e-12);
        EXPECT_NEAR(r.cvec[c.t], c.c, 1e-12);
    }
    EXPECT_EQ(speciespackcurve(r, N0 + 1, 7.5), 0);
    for (int t : {N0 + 4, N0 + 5}) {
        EXPECT_EQ(r.avec[t], MISSING) << t;
        EXPECT_EQ(r.bvec[t], MISSING) << t;
        EXPECT_EQ(r.cvec[t], MISSING) << t;
        EXPECT_EQ(speciespackcurve(r, t, 5), MISSING) << t;
    }
    // The other taxa are as fitted alone.
    EXPECT_NEAR(r.bvec[1], kTaxa[0].optimum, 1e-7 * kTaxa[0].optimum);
}

// A taxon whose abundance doubles at every step of the gradient has no
// Gaussian of least squares: the curve fits ever better as the optimum and
// the tolerance run off together (a Gaussian far from its optimum is an
// exponential), so the minimiser spends its budget of 100 (3 + 1)
// evaluations and says so; a taxon with a peak inside the gradient
// converges. The two-pair taxon of TaxaWithoutAFit keeps its start values
// unmarked (the minimiser refuses it before any evaluation).
TEST(SpeciesPack, SaysWhichFitsDidNotConverge) {
    const double peak[] = {0, 1, 3, 7, 9, 6, 2, 1}, doubling[] = {1, 2, 4, 8, 16, 32, 64, 128};
    TarrayDD a(9, 4);
    for (int i = 1; i <= 8; ++i) {
        a[i][1] = i;
        a[i][2] = peak[i - 1];
        a[i][3] = doubling[i - 1];
    }
    const Tspeciespackresult r = speciespackcompute(a, 8, 2);
    ASSERT_EQ(r.notconverged.size(), 3u);
    EXPECT_EQ(r.notconverged[1], 0);
    EXPECT_GE(r.notconverged[2], 400);
    // Not a minimum: with log a = 3.5 ln 2 + (ln 2)^2 c^2 / 2 and
    // b = 4.5 + c^2 ln 2, log f(x) = (x - 1) ln 2 - (x - 4.5)^2 / (2 c^2), which
    // tends to the data's log 2^(x - 1) as c grows; at c = 30 the sum of squares is
    // already below that of the minimiser's last point.
    auto sse = [&](double loga, double b, double c) {
        double s = 0;
        for (int i = 1; i <= 8; ++i) {
            const double f = std::exp(loga - (i - b) * (i - b) / (2 * c * c));
            s += (doubling[i - 1] - f) * (doubling[i - 1] - f);
        }
        return s;
    };
    const double ln2 = std::log(2.0), c = 30;
    EXPECT_LT(sse(3.5 * ln2 + ln2 * ln2 * c * c / 2, 4.5 + c * c * ln2, c),
              sse(std::log(r.avec[2]), r.bvec[2], r.cvec[2]))
        << r.avec[2] << " " << r.bvec[2] << " " << r.cvec[2];
}

TEST(SpeciesPack, NoGradientValueAtAll) {
    TarrayDD a(3, 3);
    a[1][1] = a[2][1] = MISSING;
    a[1][2] = 1;
    a[2][2] = 2;
    const Tspeciespackresult r = speciespackcompute(a, 2, 1);
    EXPECT_GT(r.minx, r.maxx);
    EXPECT_EQ(r.avec[1], MISSING);
}

} // namespace
