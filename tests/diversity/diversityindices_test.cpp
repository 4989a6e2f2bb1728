// Alpha diversity indices and their bootstrap limits: the figures against
// vegan 2.6-4 (gen_diversityindices_reference.R), the small cases whose
// values follow by hand, the positions and rules that turn replicates into
// limits, and the resampling against R's multinomial sampler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "diversity/diversityindices.h"
#include "numlib/random.h"

namespace {

struct Tdivreference {
    const char *name;
    std::vector<double> x;
    double H, D, Dunb, Hunb, brillouin, alpha, chao1;
};
struct Tmomentreference {
    double mean, sd;
};

#include "diversity/diversityindices_reference.inc"

TarrayE counts(const std::vector<double> &x) {
    TarrayE n(static_cast<int>(x.size()) + 1);
    for (std::size_t i = 0; i < x.size(); ++i)
        n[static_cast<int>(i) + 1] = x[i];
    return n;
}

// Every figure of the reference samples, plain and unbiased.
TEST(DiversityIndices, AgreeWithVegan) {
    for (const Tdivreference &r : kIndices) {
        SCOPED_TRACE(r.name);
        const TarrayE n = counts(r.x);
        const Tdivcolumn c = computeone(n, false);
        EXPECT_EQ(c.Sall, static_cast<int>(r.x.size()));
        EXPECT_EQ(c.totnall, std::accumulate(r.x.begin(), r.x.end(), 0.0));
        EXPECT_NEAR(c.shannonall, r.H, 1e-13);
        EXPECT_NEAR(c.Dall, r.D, 1e-14);
        EXPECT_NEAR(c.brillall, r.brillouin, 1e-12);
        EXPECT_NEAR(c.alphaall, r.alpha, 1e-4);
        EXPECT_DOUBLE_EQ(c.chao1all, r.chao1);
        // Unbiased changes D and H only, H raised by (S - 1)/(2N).
        const Tdivcolumn u = computeone(n, true);
        EXPECT_NEAR(u.Dall, r.Dunb, 1e-13);
        EXPECT_NEAR(u.shannonall, r.Hunb, 1e-13);
        EXPECT_GE(u.shannonall, c.shannonall);
        EXPECT_EQ(u.brillall, c.brillall);
        EXPECT_EQ(u.alphaall, c.alphaall);
        EXPECT_EQ(u.chao1all, c.chao1all);
    }
}

// The derived indices of small samples, by hand.
TEST(DiversityIndices, SmallSamplesByHand) {
    const auto v = [](const Tdivcolumn &c, int k, bool plot = false) { return divindexvalue(c, k, plot); };

    // One taxon of 10.
    const Tdivcolumn one = computeone(counts({10}), false);
    EXPECT_EQ(v(one, ixS), 1);
    EXPECT_EQ(v(one, ixH), 0);
    EXPECT_EQ(v(one, ixD), 1);
    EXPECT_EQ(v(one, ixsimpr), 0);
    EXPECT_EQ(v(one, ixE), 1);
    EXPECT_TRUE(std::isnan(v(one, ixJ)));  // an empty cell in the grid
    EXPECT_EQ(v(one, ixJ, true), 0);       // 0 in the plot
    EXPECT_EQ(v(one, ixberger), 1);
    EXPECT_EQ(v(one, ixchao1), 1);

    // 1, 1, 2, 5: F1 = 2, F2 = 1.
    EXPECT_EQ(computeone(counts({1, 1, 2, 5}), false).chao1all, 4.5);

    // Five singletons: no root for alpha; Chao-1 = 5 + 20/2.
    const Tdivcolumn five = computeone(counts({1, 1, 1, 1, 1}), false);
    EXPECT_TRUE(std::isnan(five.alphaall));
    EXPECT_EQ(five.chao1all, 15);

    // Fractional 1.5 and 2.5: N = 4, N_int = 3, nmax = 2; the grid divides
    // by N, the plot by N_int.
    const Tdivcolumn frac = computeone(counts({1.5, 2.5}), false);
    EXPECT_EQ(frac.sumall, 4);
    EXPECT_EQ(frac.totnall, 3);
    EXPECT_EQ(frac.nmaxall, 2);
    EXPECT_EQ(v(frac, ixmenhin), 1);
    EXPECT_DOUBLE_EQ(v(frac, ixmenhin, true), 2 / std::sqrt(3.0));
    EXPECT_EQ(v(frac, ixberger), 0.5);
    EXPECT_DOUBLE_EQ(v(frac, ixberger, true), 2.0 / 3);
    EXPECT_DOUBLE_EQ(v(frac, ixmargalef), 1 / std::log(3.0));

    // A single individual: Margalef "0" in the grid, and no unbiased D.
    const Tdivcolumn single = computeone(counts({1}), true);
    EXPECT_TRUE(std::isnan(v(single, ixmargalef)));
    EXPECT_EQ(v(single, ixmargalef, true), 0);
    EXPECT_TRUE(std::isnan(single.Dall));
    EXPECT_TRUE(std::isnan(v(single, ixsimpr)));
}

// Fisher's alpha: the root of S = a ln(1 + N/a), defined for 0 < S < N.
TEST(DiversityIndices, FisherAlphaBisection) {
    EXPECT_NEAR(fisheralpha(58, 2), kAlpha58S2, 5e-5);
    EXPECT_NEAR(fisheralpha(58, 11), kAlpha58S11, 5e-5);
    // Roots far above 1000, where many taxa hold few individuals. R 4.2:
    //   f <- function(N, S) uniroot(function(a) a * log1p(N / a) - S,
    //                               c(1e-4, 1e15), tol = 1e-13, maxiter = 10000)$root
    //   f(1e6, 8000)   1187.44832383411
    //   f(5e6, 1e6)    375883.458843755
    //   f(1e6, 999000) 499333444.474042
    // The last is ill-conditioned (d/da of a ln(1 + N/a) is about N^2/(2a^2),
    // 2e-6 there, against rounding of S times 1e-16): 1e-9 of alpha.
    EXPECT_NEAR(fisheralpha(1e6, 8000), 1187.44832383411, 5e-5);
    EXPECT_NEAR(fisheralpha(5e6, 1e6), 375883.458843755, 5e-5);
    EXPECT_NEAR(fisheralpha(1e6, 999000), 499333444.474042, 1e-9 * 499333444.474042);
    // S = N: alpha unbounded (vegan's fisher.alpha warns and gives about
    // 2.7e8 there): no number to show, and 0 would read as none.
    EXPECT_TRUE(std::isnan(fisheralpha(7, 7)));
    EXPECT_TRUE(std::isnan(fisheralpha(1e6, 1e6)));
    EXPECT_EQ(fisheralpha(58, 0), 0);     // no taxa
    EXPECT_DOUBLE_EQ(fx(2, 6, 1), 2 * std::log(4.0) - 1);
}

// The sorted positions: trunc(0.025 B) and trunc(0.975 B), within 1..B.
TEST(DiversityBootstrap, LimitPositions) {
    struct Tcase {
        int64_t B, lo, hi;
    };
    for (const Tcase &c : {Tcase{1, 1, 1}, {2, 1, 1}, {39, 1, 38}, {40, 1, 39}, {9999, 249, 9749},
                           {100000000, 2500000, 97500000}}) {
        EXPECT_EQ(divbootlo(c.B), c.lo) << c.B;
        EXPECT_EQ(divboothi(c.B), c.hi) << c.B;
    }
    EXPECT_EQ(divbootbytes(9999), 9LL * 10000 * 8);
}

// Replicates whose sorted values are known: the replicate at sorted
// position i of index k holds i * scale[k] (S: 2 + (i - 1) div 1000), given
// in a shuffled order. Percentiles read positions 249 and 9749; Centered
// centres the half distance on the observed value.
TEST(DiversityBootstrap, PercentileAndCenteredRules) {
    const int64_t B = 9999;
    const double scale[nreps] = {0, 1e-4, 2e-4, 3e-4, 4e-5, 5e-5, 6e-5, 7e-4, 8e-3};
    std::vector<int> order(B);
    std::iota(order.begin(), order.end(), 1);
    for (std::size_t i = 0; i < order.size(); ++i) // a fixed shuffle
        std::swap(order[i], order[(i * 7919 + 13) % order.size()]);
    Tdivreplicates made;
    made.B = B;
    for (int k = 0; k < nreps; ++k) {
        made.v[static_cast<std::size_t>(k)].assign(B + 1, 0.0);
        for (int64_t r = 1; r <= B; ++r) {
            const int i = order[static_cast<std::size_t>(r - 1)];
            made.v[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)] =
                k == repS ? 2 + (i - 1) / 1000 : i * scale[k];
        }
    }
    // The sorted values at 249 and 9749 (S: 2 and 11).
    auto sorted = [&](int k, int i) { return k == repS ? 2.0 + (i - 1) / 1000 : i * scale[k]; };
    const Tdivcolumn obs = computeone(counts({25, 10, 8, 5, 3, 2, 2, 1, 1, 1}), false); // N = 58, S = 10
    const double N = 58, lnN = std::log(58.0);

    Tdivreplicates reps = made;
    const Tdivlimits p = divlimits(reps, obs, Tboottype::percentiles);
    EXPECT_EQ(p.Sboot.lo, 2);
    EXPECT_EQ(p.Sboot.hi, 11);
    struct Tread {
        Tdivlimit Tdivlimits::*field;
        int rep;
    };
    const Tread reads[] = {{&Tdivlimits::simpboot, repD},   {&Tdivlimits::simprboot, repsimpr},
                           {&Tdivlimits::shannonboot, repH}, {&Tdivlimits::brillboot, repHB},
                           {&Tdivlimits::evenboot, repE},    {&Tdivlimits::equitboot, repJ},
                           {&Tdivlimits::bergerboot, repBP}, {&Tdivlimits::chao1boot, repC}};
    for (const Tread &r : reads) {
        EXPECT_DOUBLE_EQ((p.*r.field).lo, sorted(r.rep, 249)) << r.rep;
        EXPECT_DOUBLE_EQ((p.*r.field).hi, sorted(r.rep, 9749)) << r.rep;
    }
    EXPECT_DOUBLE_EQ(p.menhinboot.lo, 2 / std::sqrt(N));
    EXPECT_DOUBLE_EQ(p.menhinboot.hi, 11 / std::sqrt(N));
    EXPECT_DOUBLE_EQ(p.margalefboot.lo, 1 / lnN);
    EXPECT_DOUBLE_EQ(p.margalefboot.hi, 10 / lnN);
    EXPECT_NEAR(p.alphaboot.lo, kAlpha58S2, 5e-5);
    EXPECT_NEAR(p.alphaboot.hi, kAlpha58S11, 5e-5);

    reps = made;
    const Tdivlimits c = divlimits(reps, obs, Tboottype::centered);
    auto half = [&](int k) { return (sorted(k, 9749) - sorted(k, 249)) / 2; };
    const double S = 10, H = obs.shannonall, D = obs.Dall;
    EXPECT_DOUBLE_EQ(c.Sboot.lo, S - 4.5);
    EXPECT_DOUBLE_EQ(c.Sboot.hi, S + 4.5);
    EXPECT_DOUBLE_EQ(c.simpboot.lo, D - half(repD));
    EXPECT_DOUBLE_EQ(c.simprboot.lo, 1 - (D + half(repsimpr)));
    EXPECT_DOUBLE_EQ(c.simprboot.hi, 1 - (D - half(repsimpr)));
    EXPECT_DOUBLE_EQ(c.shannonboot.hi, H + half(repH));
    EXPECT_DOUBLE_EQ(c.brillboot.lo, obs.brillall - half(repHB));
    EXPECT_DOUBLE_EQ(c.chao1boot.hi, obs.chao1all + half(repC));
    EXPECT_DOUBLE_EQ(c.evenboot.lo, std::exp(H) / S - half(repE));
    EXPECT_DOUBLE_EQ(c.equitboot.hi, H / std::log(S) + half(repJ));
    EXPECT_DOUBLE_EQ(c.bergerboot.lo, 25 / N - half(repBP));
    EXPECT_DOUBLE_EQ(c.menhinboot.lo, (S - 4.5) / std::sqrt(N));
    EXPECT_DOUBLE_EQ(c.margalefboot.hi, (S - 1 + 4.5) / lnN);
    EXPECT_NEAR(c.alphaboot.lo, obs.alphaall - (kAlpha58S11 - kAlpha58S2) / 2, 1e-4);
    EXPECT_NEAR(c.alphaboot.hi, obs.alphaall + (kAlpha58S11 - kAlpha58S2) / 2, 1e-4);
}

// The replicates of the 'tail' sample against R's rmultinom: mean and
// standard deviation of D and H, plain and unbiased, within 4 Monte Carlo
// standard errors of the difference of two runs of 9999.
TEST(DiversityBootstrap, ReplicatesAgreeWithRMultinomial) {
    const TarrayE n = counts({25, 10, 8, 5, 3, 2, 2, 1, 1, 1});
    for (bool unbiased : {false, true}) {
        setrandomseed(-78);
        Tdivreplicates reps;
        ASSERT_TRUE(bootstrapone(n, computeone(n, unbiased), 9999, unbiased, {}, 0, reps));
        struct Tcheck {
            int rep;
            Tmomentreference ref;
        };
        for (const Tcheck &c : {Tcheck{repD, unbiased ? kBootDunb : kBootD}, {repH, unbiased ? kBootHunb : kBootH}}) {
            const std::vector<double> &v = reps.v[static_cast<std::size_t>(c.rep)];
            double m = 0, ss = 0;
            for (int r = 1; r <= 9999; ++r)
                m += v[static_cast<std::size_t>(r)];
            m /= 9999;
            for (int r = 1; r <= 9999; ++r)
                ss += (v[static_cast<std::size_t>(r)] - m) * (v[static_cast<std::size_t>(r)] - m);
            const double sd = std::sqrt(ss / 9998);
            const double semean = std::sqrt(2.0 / 9999) * c.ref.sd;
            const double sesd = std::sqrt(2.0 / (2 * 9998)) * c.ref.sd;
            EXPECT_NEAR(m, c.ref.mean, 4 * semean) << c.rep << " unbiased " << unbiased;
            EXPECT_NEAR(sd, c.ref.sd, 4 * sesd) << c.rep << " unbiased " << unbiased;
        }
        // Each replicate keeps its individuals: S* never exceeds S and
        // Chao-1* never falls below S*.
        for (int r = 1; r <= 9999; ++r) {
            EXPECT_LE(reps.v[repS][static_cast<std::size_t>(r)], 10);
            EXPECT_GE(reps.v[repC][static_cast<std::size_t>(r)], reps.v[repS][static_cast<std::size_t>(r)]);
        }
    }
}

// A seeded run repeats; B = 1 and B = 39 read their limits from positions
// 1..B; a one-taxon sample has S limits 1 and J* = 0; progress once per
// sample, and a stop ends the run.
TEST(DiversityBootstrap, RunsOfSeveralSamples) {
    const std::vector<TarrayE> samples = {counts({25, 10, 8, 5, 3, 2, 2, 1, 1, 1}), counts({12}),
                                          counts({3, 2, 3, 4, 4, 5, 4, 7, 5, 5})};
    setrandomseed(-5);
    const Tdivrun a = divcompute(samples, false, Tboottype::percentiles, 999, {});
    setrandomseed(-5);
    std::vector<int> seen;
    Trunhooks hooks;
    hooks.progress = [&](int percent) {
        if (seen.empty() || seen.back() != percent)
            seen.push_back(percent);
        return true;
    };
    const Tdivrun b = divcompute(samples, false, Tboottype::percentiles, 999, hooks);
    ASSERT_EQ(a.limits.size(), 3u);
    ASSERT_EQ(b.limits.size(), 3u);
    EXPECT_EQ(seen, (std::vector<int>{0, 33, 66}));
    for (int k = 0; k < ndivindices; ++k)
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(divindexlimit(a.cols[c], a.limits[c], k).lo, divindexlimit(b.cols[c], b.limits[c], k).lo);
            EXPECT_EQ(divindexlimit(a.cols[c], a.limits[c], k).hi, divindexlimit(b.cols[c], b.limits[c], k).hi);
        }
    // One taxon: S* = 1 always, so J* = 0 and E* = 1.
    EXPECT_EQ(a.limits[1].Sboot.lo, 1);
    EXPECT_EQ(a.limits[1].Sboot.hi, 1);
    EXPECT_EQ(a.limits[1].equitboot.lo, 0);
    EXPECT_EQ(a.limits[1].equitboot.hi, 0);
    EXPECT_EQ(a.limits[1].evenboot.lo, 1);
    // Individuals: N_int as both limits.
    EXPECT_EQ(divindexlimit(a.cols[2], a.limits[2], ixN).lo, 42);

    // B = 1: both limits are the one replicate's value; Centered gives the
    // observed value twice. B = 39: the smallest replicate and the 38th.
    const TarrayE &n = samples[0];
    const Tdivcolumn obs = computeone(n, false);
    for (int64_t B : {1, 39}) {
        setrandomseed(-9);
        Tdivreplicates reps;
        ASSERT_TRUE(bootstrapone(n, obs, B, false, {}, 0, reps));
        std::vector<double> h = reps.v[repH];
        std::sort(h.begin() + 1, h.end());
        Tdivreplicates copy = reps;
        const Tdivlimits p = divlimits(copy, obs, Tboottype::percentiles);
        EXPECT_EQ(p.shannonboot.lo, h[1]) << B;
        EXPECT_EQ(p.shannonboot.hi, h[B == 1 ? 1 : 38]) << B;
        EXPECT_GT(p.shannonboot.lo, 0) << B;
        if (B == 1) {
            copy = reps;
            const Tdivlimits c = divlimits(copy, obs, Tboottype::centered);
            EXPECT_EQ(c.shannonboot.lo, obs.shannonall);
            EXPECT_EQ(c.shannonboot.hi, obs.shannonall);
        }
    }

    // A stop asked for at the second sample.
    hooks.progress = [](int percent) { return percent < 30; };
    const Tdivrun stopped = divcompute(samples, false, Tboottype::centered, 99, hooks);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.limits.size(), 1u);
}

// Fractional counts draw N_int individuals: with 1.5 and 2.5 every replicate
// holds 3, so Brillouin* = (ln 3! - sum ln x!) / 4 takes only the values of
// the splits of 3.
TEST(DiversityBootstrap, FractionalCountsDrawWholeIndividuals) {
    const TarrayE n = counts({1.5, 2.5});
    setrandomseed(-3);
    Tdivreplicates reps;
    ASSERT_TRUE(bootstrapone(n, computeone(n, false), 500, false, {}, 0, reps));
    const double split30 = 0, split21 = (std::log(6.0) - std::log(2.0)) / 4;
    for (int r = 1; r <= 500; ++r) {
        const double hb = reps.v[repHB][static_cast<std::size_t>(r)];
        EXPECT_TRUE(std::fabs(hb - split30) < 1e-12 || std::fabs(hb - split21) < 1e-12) << hb;
    }
}

TEST(DiversityIndices, PositiveCountsSkipMissingZerosAndNegatives) {
    const TarrayE n = positivecounts(counts({3, 0, MISSING, -2, 1.5, 4}));
    ASSERT_EQ(n.length(), 4);
    EXPECT_EQ(n[1], 3);
    EXPECT_EQ(n[2], 1.5);
    EXPECT_EQ(n[3], 4);
}

} // namespace
