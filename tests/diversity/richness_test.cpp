// Rarefaction by individuals and by samples, quadrat richness, beta
// diversity and taxonomic distinctness against vegan and scripts of their
// definitions (gen_diversity_reference.R, which names each source).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diversity/betadiversity.h"
#include "diversity/counttable.h"
#include "diversity/quadratrichness.h"
#include "diversity/rarefaction.h"
#include "diversity/taxdistinctness.h"
#include "numlib/random.h"
#include "numlib/specialfunctions.h"
#include "sheet/negativecounts.h"
#include "support/near.h"
#include "support/stophooks.h"

namespace {

struct Trarefyrow {
    int n;
    double E, se, so, expH, invD;
};

#include "diversity/diversity_reference.inc"

// A 1-based matrix of the rows.
TarrayDD matrix(const std::vector<std::vector<double>> &rows) {
    const int r = static_cast<int>(rows.size()), c = static_cast<int>(rows[0].size());
    TarrayDD m(r + 1, c + 1);
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j)
            m[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return m;
}

// Hooks whose uniform deviates are frac(k * 0.6180339887498949), or
// frac(k * step) for another step, k = 1, 2, ... in the order drawn.
Trunhooks stubhooks(double step = 0.6180339887498949) {
    Trunhooks h;
    h.uniforms = [k = 0LL, step](double *out, int32_t count) mutable {
        for (int32_t i = 0; i < count; ++i) {
            const double x = static_cast<double>(++k) * step;
            out[i] = x - std::floor(x);
        }
    };
    return h;
}

// ---- individual rarefaction ----

TEST(IndividualRarefaction, AgreesWithVeganAndTheHypergeometricScriptAtEveryRow) {
    const TarrayDD x = matrix(kRarefyTable);
    Trarefaction r;
    ASSERT_EQ(individualrarefaction(x, 10, 3, false, 1, r), "");
    ASSERT_EQ(r.step, 1);
    ASSERT_EQ(r.R, 101);
    for (int j = 1; j <= 3; ++j) {
        const auto &rows = kRarefyRows[static_cast<std::size_t>(j - 1)];
        ASSERT_EQ(r.veclens[j], static_cast<int>(rows.size()));
        for (const Trarefyrow &w : rows) {
            const int k = w.n;
            ASSERT_EQ(r.nv[k], w.n);
            EXPECT_TRUE(near(r.rfv[k][j], w.E, 1e-9, 0)) << "sample " << j << " n " << k;
            EXPECT_TRUE(near(r.sdv[k][j], w.se, 1e-9, 1e-12)) << "sample " << j << " n " << k;
            EXPECT_TRUE(near(r.sdvopen[k][j], w.so, 1e-9, 1e-12)) << "sample " << j << " n " << k;
            EXPECT_TRUE(near(r.hrfv[k][j], w.expH, 1e-9, 0)) << "sample " << j << " n " << k;
            EXPECT_TRUE(near(r.drfv[k][j], w.invD, 1e-9, 0)) << "sample " << j << " n " << k;
        }
        // Rows past the sample's total stay empty.
        if (r.veclens[j] < r.R) {
            EXPECT_EQ(r.rfv[r.R][j], 0.0);
        }
    }
    EXPECT_EQ(r.smallestindx, 40);
}

TEST(IndividualRarefaction, FirstAndLastRows) {
    const TarrayDD x = matrix(kRarefyTable);
    Trarefaction r;
    ASSERT_EQ(individualrarefaction(x, 10, 3, false, 1, r), "");
    const int sobs[] = {8, 9, 8};
    for (int j = 1; j <= 3; ++j) {
        // q_i from differences of lngamma: 1 to rounding.
        EXPECT_NEAR(r.rfv[1][j], 1, 1e-11);
        EXPECT_DOUBLE_EQ(r.hrfv[1][j], 1);
        EXPECT_DOUBLE_EQ(r.drfv[1][j], 1);
        EXPECT_EQ(r.sdvopen[1][j], 0);
        const int last = r.veclens[j];
        EXPECT_NEAR(r.rfv[last][j], sobs[j - 1], 1e-12);
        EXPECT_EQ(r.sdv[last][j], 0);
    }
}

TEST(IndividualRarefaction, StepRule) {
    struct Tcase {
        int64_t A;
        bool byone;
        int64_t step;
    };
    const Tcase cases[] = {{1000, false, 1},       {1001, false, 10},        {10000, false, 10},
                           {10001, false, 100},    {100000, false, 100},     {100001, false, 1000},
                           {1000000, false, 1000}, {1000001, false, 10000},  {5000000, true, 1}};
    for (const Tcase &c : cases)
        EXPECT_EQ(rarefactionstep(c.A, c.byone), c.step) << c.A;
}

// A largest total of 1,001 gives step 10 and rows 1, 11, ..., 991; a sample
// below the step has no rows, and then the smallest row count is 0.
TEST(IndividualRarefaction, TotalsAroundTheStep) {
    TarrayDD x(4, 3);
    x[1][1] = 500; x[2][1] = 300; x[3][1] = 201;
    x[1][2] = 3; x[2][2] = 2; x[3][2] = 4;
    Trarefaction r;
    ASSERT_EQ(individualrarefaction(x, 3, 2, false, 1, r), "");
    EXPECT_EQ(r.step, 10);
    EXPECT_EQ(r.R, 100);
    EXPECT_EQ(r.nv[1], 1);
    EXPECT_EQ(r.nv[2], 11);
    EXPECT_EQ(r.nv[100], 991);
    EXPECT_EQ(r.veclens[1], 100);
    EXPECT_EQ(r.veclens[2], 0);
    EXPECT_EQ(r.smallestindx, 0);
    // "Step by one" gives every size.
    ASSERT_EQ(individualrarefaction(x, 3, 2, true, 1, r), "");
    EXPECT_EQ(r.R, 1001);
    EXPECT_EQ(r.veclens[2], 9);
    EXPECT_NEAR(r.rfv[9][2], 3, 1e-12);
}

// Rows spread over threads give the same numbers as one thread.
TEST(IndividualRarefaction, ThreadsChangeNothing) {
    TarrayDD x(61, 3);
    for (int i = 1; i <= 60; ++i) {
        x[i][1] = (i * 37) % 23 + (i % 7 == 0 ? 40 : 0);
        x[i][2] = (i * 11) % 5;
    }
    Trarefaction one, many;
    ASSERT_EQ(individualrarefaction(x, 60, 2, true, 1, one), "");
    ASSERT_EQ(individualrarefaction(x, 60, 2, true, 8, many), "");
    EXPECT_EQ(one.rfv, many.rfv);
    EXPECT_EQ(one.sdv, many.sdv);
    EXPECT_EQ(one.sdvopen, many.sdvopen);
    EXPECT_EQ(one.hrfv, many.hrfv);
    EXPECT_EQ(one.drfv, many.drfv);
}

// The grouping of equal counts and of pair sums, and the hypergeometric
// terms built outward from the mode, against the formulas term by term as
// written (every taxon, every pair, every m, each probability from lngamma)
// on a sample of N = 2,500 (step 10) with many equal counts.
TEST(IndividualRarefaction, AgreesWithTheFormulasTermByTerm) {
    const int S = 40;
    TarrayDD x(S + 1, 2);
    int64_t N = 0;
    for (int i = 1; i <= S; ++i) {
        x[i][1] = i <= 8 ? 1 : i <= 12 ? 2 : (i * i * 7) % 157 + 3;
        N += static_cast<int64_t>(x[i][1]);
    }
    x[1][1] += 2500 - N;
    N = 2500;
    Trarefaction r;
    ASSERT_EQ(individualrarefaction(x, S, 1, false, 4, r), "");
    ASSERT_EQ(r.step, 10);
    ASSERT_EQ(r.veclens[1], 250);
    auto lnperm = [](double n, double k) { return lngamma(n + 1) - lngamma(n - k + 1); };
    auto bico = [](double a, double b) { return lngamma(a + 1) - lngamma(b + 1) - lngamma(a - b + 1); };
    double F1 = 0, F2 = 0, Sobs = 0;
    for (int i = 1; i <= S; ++i) {
        F1 += x[i][1] == 1;
        F2 += x[i][1] == 2;
        Sobs += x[i][1] >= 1;
    }
    const double Schao = Sobs + F1 * F1 / (2 * F2);
    for (int k = 1; k <= 250; k += 7) {
        const double n = static_cast<double>(r.nv[k]), dN = static_cast<double>(N);
        std::vector<double> q(S + 1);
        double E = 0, V = 0;
        for (int i = 1; i <= S; ++i) {
            const double Ni = x[i][1];
            q[static_cast<std::size_t>(i)] = dN - Ni < n ? 0 : std::exp(lnperm(dN - Ni, n) - lnperm(dN, n));
            E += 1 - q[static_cast<std::size_t>(i)];
            V += q[static_cast<std::size_t>(i)] * (1 - q[static_cast<std::size_t>(i)]);
        }
        for (int i = 1; i <= S; ++i)
            for (int h = i + 1; h <= S; ++h) {
                const double rest = dN - x[i][1] - x[h][1];
                if (rest >= n)
                    V += 2 * std::exp(lnperm(rest, n) - lnperm(dN, n));
                V -= 2 * q[static_cast<std::size_t>(i)] * q[static_cast<std::size_t>(h)];
            }
        double U = -E * E / Schao;
        for (int i = 1; i <= S; ++i)
            U += std::pow(1 - std::pow(1 - n / dN, x[i][1]), 2);
        double H = 0, D = 0;
        for (int m = 1; m <= static_cast<int>(n); ++m) {
            double f = 0;
            for (int i = 1; i <= S; ++i)
                if (x[i][1] >= m && dN - x[i][1] >= n - m)
                    f += std::exp(bico(x[i][1], m) + bico(dN - x[i][1], n - m) - bico(dN, n));
            const double p = m / n;
            H -= p * std::log(p) * f;
            D += p * p * f;
        }
        EXPECT_TRUE(near(r.rfv[k][1], E, 1e-12, 0)) << n;
        EXPECT_TRUE(near(r.sdv[k][1], V < 1e-6 ? 0 : std::sqrt(V), 1e-10, 0)) << n;
        EXPECT_TRUE(near(r.sdvopen[k][1], n == 1 || U < 1e-6 ? 0 : std::sqrt(U), 1e-12, 0)) << n;
        // The term-by-term exp H carries the rounding of lngamma near
        // ln 2500! (about 4e-12 in each of six terms); ours is exact to
        // rounding (below).
        EXPECT_TRUE(near(r.hrfv[k][1], std::exp(H), 5e-11, 0)) << n;
        EXPECT_TRUE(near(r.drfv[k][1], 1 / D, 1e-11, 0)) << n;
    }
    // exp H at n = 71 and 141 from exact binomial coefficients (Python 3:
    // math.comb, each probability an exactly rounded quotient of integers,
    // summed in double precision).
    EXPECT_TRUE(near(r.hrfv[8][1], 20.546671600228343, 1e-14, 0));
    EXPECT_TRUE(near(r.hrfv[15][1], 22.96789496597895, 1e-14, 0));
}

// A table whose result would not fit is refused before anything is made.
TEST(IndividualRarefaction, HugeTotalsAreRefused) {
    TarrayDD x(4, 2);
    x[1][1] = 1e12; x[2][1] = 5; x[3][1] = 1;
    Trarefaction r;
    EXPECT_EQ(individualrarefaction(x, 3, 1, false, 1, r),
              "Too many subsample sizes: at most 25000000 values (sizes times samples)");
    x[1][1] = 3e7;
    EXPECT_EQ(individualrarefaction(x, 3, 1, true, 1, r),
              "Too many subsample sizes: at most 25000000 values (sizes times samples)");
}

TEST(CountTable, MissingBeforeNegativeNamingTheRow) {
    Tmyarray a;
    a.numrows = 3;
    a.numcolumns = 2;
    a.arr = matrix({{1, 2}, {3, -1}, {4, 5}});
    a.rownames = {"Abra", "Bufo", "Cyprea"};
    EXPECT_EQ(countsrefusal(a), "Negative values not allowed (row Bufo)");
    a.arr[3][1] = MISSING;
    EXPECT_EQ(countsrefusal(a), "Missing values not allowed (row Cyprea)");
    a.arr[3][1] = 0;
    a.arr[2][2] = 0.5;
    EXPECT_EQ(countsrefusal(a), "");
}

// Separate columns may start on different rows: the name is that of the
// sheet row holding the topmost negative cell.
TEST(CountTable, ColumnsNameTheSheetRowOfTheTopmostNegative) {
    Tcolumns c;
    c.firstrow = 5;
    c.numrows = 4;
    c.rownames = {"Abra", "Bufo", "Cyprea", "Dentalium"};
    auto column = [](int firstrow, std::vector<double> v) {
        auto col = std::make_unique<Tcolumn>();
        col->firstrow = firstrow;
        col->nall = static_cast<int>(v.size());
        col->vec.setlength(col->nall + 1);
        for (int k = 1; k <= col->nall; ++k)
            col->vec[k] = v[static_cast<std::size_t>(k - 1)];
        return col;
    };
    c.columnlist.push_back(column(5, {1, MISSING, 3, -1}));
    c.columnlist.push_back(column(6, {2, -4, 0}));
    c.numcolumns = 2;
    EXPECT_EQ(negativecountrefusal(c), "Negative values not allowed (row Cyprea)");
    c.columnlist[1]->vec[2] = 0;
    EXPECT_EQ(negativecountrefusal(c), "Negative values not allowed (row Dentalium)");
    c.columnlist[0]->vec[4] = 0;
    EXPECT_EQ(negativecountrefusal(c), "");
}

// ---- sample rarefaction ----

TEST(SampleRarefaction, AgreesWithVeganExactAccumulation) {
    const TarrayDD x = matrix(kMaoTable);
    TarrayE tau, sigma;
    samplerarefaction(x, 9, 6, tau, sigma);
    for (int h = 1; h <= 6; ++h) {
        EXPECT_TRUE(near(tau[h], kMaoTau[static_cast<std::size_t>(h - 1)], 1e-12, 1e-12)) << h;
        EXPECT_TRUE(near(sigma[h], kMaoSigma[static_cast<std::size_t>(h - 1)], 1e-10, 1e-12)) << h;
    }
    // tau(H) is S_obs = 8 and sigma(H) = sqrt(S_obs (1 - S_obs / S)), S =
    // 8 + 5/6 * 3^2 / (2 * 2) with Q1 = 3, Q2 = 2.
    EXPECT_NEAR(tau[6], 8, 1e-12);
    const double S = 8 + 5.0 / 6 * 9 / 4;
    EXPECT_NEAR(sigma[6], std::sqrt(8 * (1 - 8 / S)), 1e-12);
}

TEST(SampleRarefaction, PresenceRules) {
    TarrayDD x = matrix(kMaoTable);
    TarrayE tau, sigma, tau0, sigma0;
    samplerarefaction(x, 9, 6, tau0, sigma0);
    // A missing cell is an absence: as a 0, not as a presence.
    x[3][1] = MISSING;
    samplerarefaction(x, 9, 6, tau, sigma);
    EXPECT_EQ(tau, tau0);
    EXPECT_EQ(sigma, sigma0);
    // Nothing present: all zeros.
    TarrayDD none(4, 4);
    samplerarefaction(none, 3, 3, tau, sigma);
    for (int h = 1; h <= 3; ++h) {
        EXPECT_EQ(tau[h], 0);
        EXPECT_EQ(sigma[h], 0);
    }
}

// With Q2 = 0 the estimate takes Q1 (Q1 - 1) / (2 (Q2 + 1)), still with
// (H - 1)/H: four taxa each in one of 4 samples, one in all: S = 5 + 3/4 * 4
// * 3 / 2 = 9.5; sigma(H) = sqrt(5 (1 - 5 / 9.5)).
TEST(SampleRarefaction, NoDoubletons) {
    const TarrayDD x = matrix({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}});
    TarrayE tau, sigma;
    samplerarefaction(x, 5, 4, tau, sigma);
    EXPECT_NEAR(tau[4], 5, 1e-12);
    EXPECT_NEAR(tau[1], 2, 1e-12); // the mean taxa per sample
    EXPECT_NEAR(sigma[4], std::sqrt(5 * (1 - 5 / 9.5)), 1e-12);
}

// ---- quadrat richness ----

TEST(QuadratRichness, EstimatorsAndDeviationsInTheThreeChaoCases) {
    for (const Tquadratcase &c : kQuadratCases) {
        const TarrayDD x = matrix(c.x);
        const int n = static_cast<int>(c.x.size()), m = static_cast<int>(c.x[0].size());
        const Tquadratrichness r = quadratrichness(x, n, m, 2, stubhooks());
        EXPECT_EQ(r.observed.sobs, c.sobs) << c.name;
        EXPECT_TRUE(near(r.observed.chao2, c.chao2, 1e-13, 0)) << c.name;
        EXPECT_TRUE(near(r.observed.jack1, c.jack1, 1e-13, 0)) << c.name;
        EXPECT_TRUE(near(r.observed.jack2, c.jack2, 1e-13, 0)) << c.name;
        EXPECT_TRUE(near(r.observed.boot, c.boot, 1e-13, 0)) << c.name;
        EXPECT_TRUE(near(r.sdchao2, c.sdchao2, 1e-13, 0)) << c.name;
        EXPECT_TRUE(near(r.sdjack1, c.sdjack1, 1e-13, 1e-15)) << c.name;
    }
}

// m = 2: the second jackknife's Q2 term vanishes; jack2 = S_obs + Q1 / 2.
// Missing cells are absences, abundances all count alike.
TEST(QuadratRichness, TwoSamplesAndPresenceRules) {
    const TarrayDD x = matrix({{3, 0}, {1, 7}, {MISSING, 2}, {0, 0.5}, {MISSING, 0}});
    const Tquadratrichness r = quadratrichness(x, 5, 2, 1, stubhooks());
    EXPECT_EQ(r.observed.sobs, 4);
    EXPECT_DOUBLE_EQ(r.observed.jack2, 4 + 3.0 / 2);
    EXPECT_DOUBLE_EQ(r.observed.jack1, 4 + 3.0 / 2);
}

// Nothing present: Chao 2's deviation is 0/0, shown as "NA".
TEST(QuadratRichness, NothingPresent) {
    const TarrayDD x = matrix({{0, 0, 0}, {0, MISSING, 0}});
    const Tquadratrichness r = quadratrichness(x, 2, 3, 3, stubhooks());
    EXPECT_EQ(r.observed.sobs, 0);
    EXPECT_FALSE(std::isfinite(r.sdchao2));
    EXPECT_NE(quadratreport(r).find("<b>Chao 2:</b><ind x=\"100\">0<ind x=\"200\">NA<br>"), std::string::npos);
}

// The resampling with a stub source, against the same resampling scripted
// in R; then with the program's generator against R's own replicate(1000)
// within 4 standard errors of the difference.
TEST(QuadratRichness, Resampling) {
    const Tquadratcase &c = kQuadratCases[0];
    const TarrayDD x = matrix(c.x);
    const Tquadratrichness r = quadratrichness(x, 8, 5, 5, stubhooks(0.137));
    const double Tquadratestimates::*fields[] = {&Tquadratestimates::chao2, &Tquadratestimates::jack1,
                                                 &Tquadratestimates::jack2, &Tquadratestimates::boot};
    for (std::size_t f = 0; f < 4; ++f) {
        EXPECT_TRUE(near(r.mean.*fields[f], kQuadratStubMeans[f], 1e-13, 0)) << f;
        EXPECT_TRUE(near(r.sd.*fields[f], kQuadratStubSds[f], 1e-12, 0)) << f;
    }
    setrandomseed(-2);
    const Tquadratrichness s = quadratrichness(x, 8, 5, 1000, Trunhooks{});
    for (std::size_t f = 0; f < 4; ++f)
        EXPECT_NEAR(s.mean.*fields[f], kQuadratRMeans[f], 4 * std::sqrt(2.0) * kQuadratRSes[f]) << f;
    // A fixed seed reproduces the run.
    setrandomseed(-2);
    const Tquadratrichness again = quadratrichness(x, 8, 5, 1000, Trunhooks{});
    EXPECT_EQ(again.mean.chao2, s.mean.chao2);
    EXPECT_EQ(again.sd.boot, s.sd.boot);
}

TEST(QuadratRichness, ReportText) {
    Tquadratrichness r;
    r.observed = {7, 7.8, 9.4, 10.3, 8.1488};
    r.sdchao2 = 1.5084944665313016;
    r.sdjack1 = 0.9797958971132712;
    r.mean = {7, 7.48, 8.12, 9.2, 7.067136};
    r.sd = {0, 1.17983049630021, 0.9757, 1.76174629, 0.6028536};
    EXPECT_EQ(quadratreport(r),
              "<b>Original data set:<ind x=\"200\">Standard devs:</b><br><br><b>Observed S:</b><ind x=\"100\">7<br>"
              "<b>Chao 2:</b><ind x=\"100\">7.8<ind x=\"200\">1.50849<br>"
              "<b>Jackknife 1:</b><ind x=\"100\">9.4<ind x=\"200\">0.979796<br>"
              "<b>Jackknife 2:</b><ind x=\"100\">10.3<ind x=\"200\">NA<br>"
              "<b>Bootstrap:</b><ind x=\"100\">8.1488<ind x=\"200\">NA<br><br>"
              "<b>Bootstrap replicates, means:<ind x=\"200\">Standard devs:</b><br><br>"
              "<b>Chao 2:</b><ind x=\"100\">7.48<ind x=\"200\">1.17983<br>"
              "<b>Jackknife 1:</b><ind x=\"100\">8.12<ind x=\"200\">0.9757<br>"
              "<b>Jackknife 2:</b><ind x=\"100\">9.2<ind x=\"200\">1.76175<br>"
              "<b>Bootstrap:</b><ind x=\"100\">7.06714<ind x=\"200\">0.602854<br>"
              // The forms, named: dune's classic Chao 2 is 32.14 where this one gives 30.95.
              "<br>Chao 2 in its bias-corrected form, S + (m - 1)/m Q1 (Q1 - 1) / (2 (Q2 + 1)), Q1 and Q2 the taxa "
              "found in one and in two samples; standard deviation of Jackknife 1 by Heltshe and Forrester "
              "(1983)<br>");
}

// ---- beta diversity ----

TEST(BetaDiversity, PairsAgreeWithBetadiver) {
    const TarrayDD x = matrix(kBetaTable);
    for (int i = 0; i < nbetaindices; ++i) {
        const TarrayDD d = betapairwise(x, 7, 5, static_cast<Tbetaindex>(i));
        const double tol = static_cast<Tbetaindex>(i) == Tbetaindex::routledge ? 1e-6 : 1e-13;
        for (int a = 1; a <= 4; ++a)
            for (int b = 1; b <= 4; ++b)
                EXPECT_NEAR(d[a][b], kBetaPairs[static_cast<std::size_t>(i)][static_cast<std::size_t>(a - 1)]
                                              [static_cast<std::size_t>(b - 1)],
                            tol)
                    << betaindexname(static_cast<Tbetaindex>(i)) << " " << a << "," << b;
    }
}

// The pairs ask the hooks before each sample's row: a stop at the k-th
// question ends there with no matrix; never told to stop, the heard run
// gives the plain one's matrix, with its per cent in order.
TEST(BetaDiversity, PairsHearAStop) {
    const TarrayDD x = matrix(kBetaTable);
    const TarrayDD plain = betapairwise(x, 7, 5, Tbetaindex::whittaker);
    {
        Tstopat never;
        TarrayDD d;
        ASSERT_TRUE(betapairwise(x, 7, 5, Tbetaindex::whittaker, d, never.hooks));
        EXPECT_EQ(never.asked(), 5);
        EXPECT_TRUE(never.orderly());
        for (int a = 1; a <= 5; ++a)
            for (int b = 1; b <= 5; ++b)
                if (a != b)
                    EXPECT_EQ(d[a][b], plain[a][b]) << a << "," << b;
    }
    for (int k = 1; k <= 5; ++k) {
        Tstopat at(k);
        TarrayDD d;
        EXPECT_FALSE(betapairwise(x, 7, 5, Tbetaindex::whittaker, d, at.hooks)) << k;
        EXPECT_EQ(at.asked(), k);
        EXPECT_EQ(d.length(), 0) << k;
    }
}

TEST(BetaDiversity, GlobalValuesInColumnOrder) {
    const TarrayDD x = matrix(kBetaTable);
    const Tbetavalues v = betadiversity(x, 7, {1, 2, 3, 4, 5});
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(v[i], kBetaGlobal[i], i == 3 ? 1e-6 : 1e-13) << betaindexname(static_cast<Tbetaindex>(i));
    // Only the gains and losses depend on the order of the columns.
    const Tbetavalues w = betadiversity(x, 7, {1, 3, 2, 4, 5});
    EXPECT_EQ(w[0], v[0]);
    EXPECT_EQ(w[3], v[3]);
    EXPECT_NE(w[2], v[2]);
}

TEST(BetaDiversity, EdgeCases) {
    // Identical samples: 0 for every index (Routledge within its single
    // precision logarithms).
    const TarrayDD same = matrix({{1, 4}, {0, 0}, {2, 1}, {MISSING, 0}});
    const Tbetavalues s = betadiversity(same, 4, {1, 2});
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(s[i], 0, 1e-6) << i;
    // No taxon in common and equal richness: Whittaker 1.
    const TarrayDD apart = matrix({{1, 0}, {1, 0}, {0, 3}, {0, 1}});
    EXPECT_DOUBLE_EQ(betadiversity(apart, 4, {1, 2})[0], 1);
    // A pair without presence is NA even for Cody; globally without any
    // presence every index but Cody's count of changes is undefined.
    const TarrayDD empty = matrix({{0, 0, 1}, {MISSING, 0, 0}});
    EXPECT_TRUE(std::isnan(betapairwise(empty, 2, 3, Tbetaindex::cody)[1][2]));
    EXPECT_EQ(betapairwise(empty, 2, 3, Tbetaindex::cody)[1][3], 0.5);
    const TarrayDD none = matrix({{0, 0}, {0, MISSING}});
    const Tbetavalues n = betadiversity(none, 2, {1, 2});
    EXPECT_EQ(betareport(n), "<b>Global beta diversities</b><br><br><b>Whittaker:</b><ind x=\"150\">NA<br>"
                             "<b>Harrison:</b><ind x=\"150\">NA<br><b>Cody:</b><ind x=\"150\">0<br>"
                             "<b>Routledge:</b><ind x=\"150\">NA<br><b>Wilson-Shmida:</b><ind x=\"150\">NA<br>"
                             "<b>Mourelle:</b><ind x=\"150\">NA<br><b>Harrison 2:</b><ind x=\"150\">NA<br>"
                             "<b>Williams:</b><ind x=\"150\">NA<br>");
}

// ---- taxonomic distinctness ----

// The table with its genus and family columns as the selection gives them.
Tmyarray taxa(const std::vector<std::vector<double>> &rows, const std::vector<std::vector<int>> &groups) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(rows[0].size());
    a.arr = matrix(rows);
    a.numgroups = static_cast<int>(groups.size());
    for (int l = 1; l <= a.numgroups; ++l) {
        TarrayI &g = a.groupnums(l);
        g.setlength(a.numrows + 1);
        for (int i = 1; i <= a.numrows; ++i)
            g[i] = groups[static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(i - 1)];
    }
    return a;
}

TEST(TaxonomicDistinctness, ValuesAgreeWithTaxondiveAndLimitsWithTheScriptedShuffle) {
    const Tmyarray a = taxa(kDistinctTable, {{1, 1, 2, 3, 3, 4}, {1, 1, 1, 2, 2, 2}});
    std::vector<Tdistinctsample> r;
    ASSERT_EQ(taxdistinctness(a, 40, stubhooks(), r), "");
    ASSERT_EQ(r.size(), 3u);
    for (std::size_t s = 0; s < 2; ++s) {
        ASSERT_TRUE(r[s].valid);
        EXPECT_TRUE(near(r[s].delta, kDistinctDelta[s], 1e-14, 0));
        EXPECT_TRUE(near(r[s].deltastar, kDistinctDeltaStar[s], 1e-14, 0));
    }
    // A single taxon: no values and no limits.
    EXPECT_FALSE(r[2].valid);
    for (std::size_t s = 0; s < 3; ++s) {
        const Tdistinctlimits &w = kDistinctStubLimits[s];
        EXPECT_EQ(r[s].validreplicates, w.valid) << s;
        if (w.valid == 0)
            continue;
        EXPECT_NEAR(r[s].dlo, w.dlo, 1e-14) << s;
        EXPECT_NEAR(r[s].dhi, w.dhi, 1e-14) << s;
        EXPECT_NEAR(r[s].slo, w.slo, 1e-14) << s;
        EXPECT_NEAR(r[s].shi, w.shi, 1e-14) << s;
    }
}

// Replicates drawing one taxon only are left out; the limits come from the
// valid ones.
TEST(TaxonomicDistinctness, LeftOutReplicates) {
    const Tmyarray a = taxa(kDominatedTable, {{1, 1, 2, 2}});
    std::vector<Tdistinctsample> r;
    ASSERT_EQ(taxdistinctness(a, 40, stubhooks(), r), "");
    for (std::size_t s = 0; s < 2; ++s) {
        const Tdistinctlimits &w = kDominatedStubLimits[s];
        EXPECT_EQ(r[s].validreplicates, w.valid) << s;
        EXPECT_NEAR(r[s].dlo, w.dlo, 1e-14) << s;
        EXPECT_NEAR(r[s].dhi, w.dhi, 1e-14) << s;
        EXPECT_NEAR(r[s].slo, w.slo, 1e-14) << s;
        EXPECT_NEAR(r[s].shi, w.shi, 1e-14) << s;
    }
}

TEST(TaxonomicDistinctness, EdgeCases) {
    // One lowest-level group: every distance 1, Delta* = 1.
    const Tmyarray one = taxa({{2, 1}, {3, 1}, {1, 0}}, {{5, 5, 5}});
    std::vector<Tdistinctsample> r;
    ASSERT_EQ(taxdistinctness(one, 10, stubhooks(), r), "");
    EXPECT_DOUBLE_EQ(r[0].deltastar, 1);
    EXPECT_DOUBLE_EQ(r[1].deltastar, 1);
    // A sample holding all pooled individuals: its limits are its values.
    const Tmyarray all = taxa({{2}, {3}, {1}}, {{1, 1, 2}});
    ASSERT_EQ(taxdistinctness(all, 25, stubhooks(), r), "");
    EXPECT_EQ(r[0].validreplicates, 25);
    EXPECT_DOUBLE_EQ(r[0].dlo, r[0].delta);
    EXPECT_DOUBLE_EQ(r[0].shi, r[0].deltastar);
    // Tables beyond the budgets are refused before anything is made.
    const Tmyarray crowd = taxa({{1e8}, {1}, {0}}, {{1, 1, 2}});
    EXPECT_EQ(taxdistinctness(crowd, 10, stubhooks(), r), "Too many individuals: at most 100000000 in all samples");
    Tmyarray many;
    many.numrows = maxdistincttaxa + 1;
    many.numcolumns = 1;
    many.numgroups = 1;
    EXPECT_EQ(taxdistinctness(many, 10, stubhooks(), r), "Too many taxa: at most 20000");
    // One group column: distances 1 and 2.
    std::vector<const TarrayI *> levels{&all.group1nums};
    EXPECT_EQ(taxondistance(levels, 1, 2), 1);
    EXPECT_EQ(taxondistance(levels, 1, 3), 2);
}

// A taxon whose group is "?" (no group) shares it with no other taxon, not
// even with another of unknown group: two such taxa meet only at the next
// level, so Delta* of one individual each is that level's distance, 2.
TEST(TaxonomicDistinctness, AnUnknownGroupMatchesNothing) {
    const Tmyarray a = taxa({{1}, {1}}, {{MISSING_INT, MISSING_INT}, {1, 1}});
    std::vector<const TarrayI *> levels{&a.group1nums, &a.group2nums};
    EXPECT_EQ(taxondistance(levels, 1, 2), 2);
    std::vector<Tdistinctsample> r;
    ASSERT_EQ(taxdistinctness(a, 10, stubhooks(), r), "");
    ASSERT_TRUE(r[0].valid);
    EXPECT_DOUBLE_EQ(r[0].deltastar, 2);
}

// The run asks its hooks by time before every sample and every row of it,
// with the per cent of samples done, and gives the table it gives without
// hooks. Told to stop at the k-th question (before the first sample, at its
// first row, at the last row of all) it ends there: no refusal, out holds
// only stopped, and no question follows.
TEST(IndividualRarefaction, StopsAtTheRowItIsToldTo) {
    const TarrayDD x = matrix(kRarefyTable);
    Trarefaction plain, r;
    ASSERT_EQ(individualrarefaction(x, 10, 3, false, 1, plain), "");
    Tstopat never;
    ASSERT_EQ(individualrarefaction(x, 10, 3, false, 1, r, never.hooks), "");
    EXPECT_FALSE(r.stopped);
    const int questions = 3 + plain.veclens[1] + plain.veclens[2] + plain.veclens[3];
    ASSERT_EQ(never.asked(), questions);
    EXPECT_TRUE(never.orderly());
    EXPECT_EQ(never.percents.front(), 0);
    EXPECT_EQ(never.percents[static_cast<std::size_t>(1 + plain.veclens[1])], 33) << "before the second sample";
    EXPECT_EQ(never.percents.back(), 100);
    EXPECT_EQ(r.rfv, plain.rfv);
    for (int k : {1, 2, questions}) {
        SCOPED_TRACE(k);
        Tstopat stop(k);
        Trarefaction s;
        s.R = 7;
        EXPECT_EQ(individualrarefaction(x, 10, 3, false, 1, s, stop.hooks), "");
        EXPECT_EQ(stop.asked(), k);
        EXPECT_TRUE(s.stopped);
        EXPECT_EQ(s.R, 0);
        EXPECT_EQ(s.rfv.length(), 0);
    }
}

// Mao's tau asks its hooks by time before every h, with the per cent of h
// done, and gives what it gives without hooks; told to stop at the k-th
// question it returns false there, asking no more.
TEST(SampleRarefaction, StopsAtTheSampleCountItIsToldTo) {
    const TarrayDD x = matrix(kMaoTable);
    TarrayE tau0, sigma0, tau, sigma;
    ASSERT_TRUE(samplerarefaction(x, 9, 6, tau0, sigma0));
    Tstopat never;
    ASSERT_TRUE(samplerarefaction(x, 9, 6, tau, sigma, never.hooks));
    EXPECT_EQ(never.percents, (std::vector<int>{0, 16, 33, 50, 66, 83}));
    EXPECT_EQ(tau, tau0);
    EXPECT_EQ(sigma, sigma0);
    for (int k : {1, 4, 6}) {
        SCOPED_TRACE(k);
        Tstopat stop(k);
        EXPECT_FALSE(samplerarefaction(x, 9, 6, tau, sigma, stop.hooks));
        EXPECT_EQ(stop.asked(), k);
    }
}

} // namespace
