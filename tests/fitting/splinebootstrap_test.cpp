// The smoothing spline bootstrap: replicate draws against a script of their
// description (gen_splinebootstrap_reference.py), the limits as order
// statistics of known replicate values, the attempt budget with every
// attempt refused and with the 1000th acceptance at the last attempt,
// thread independence (results and where the generator is left), repeated
// x, and the refusal of sizes beyond the memory budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fitting/splinebootstrap.h"
#include "platform/rtlrandom.h"

namespace {

// The window's data made by hand: x sorted and distinct unless merged
// by the caller.
Tsplinedata data(int ncols, const std::vector<double> &x, const std::vector<double> &y, double dy,
                 const std::vector<double> &interp = {}) {
    Tsplinedata d;
    d.ncols = ncols;
    d.npoints = static_cast<int>(x.size());
    d.x = onebased(x);
    d.y = onebased(y);
    d.dy = TarrayE(d.npoints + 1, dy);
    d.interpx = onebased(interp);
    d.ninterp = static_cast<int>(interp.size());
    TarrayE xs = d.x, index(d.npoints + 1);
    for (int k = 1; k <= d.npoints; ++k)
        index[k] = k;
    d.npointsred = mergeequalx(d.npoints, xs, index, d.y, d.dy, d.xred, d.yred, d.dyred);
    return d;
}

TEST(SplineBootstrap, ReplicatesFollowTheDrawsInPointOrder) {
    Tsplinedata d = data(7, {1, 2, 3, 0.5}, {1, 2, 1.5, 3}, 0.5);
    d.dx1 = onebased({0.1, 1.5, 3, 0.2});
    d.dx2 = onebased({0, 2.5, 3, 0}); // point 3: both interval cells were missing
    d.dy2 = onebased({0.2, 0, 0.3, 0.1}); // point 2: the seventh cell was missing
    int k = 0;
    const std::function<double()> stub = [&k] {
        double whole = 0;
        return std::modf(0.1 + ++k * 0.6180339887498949, &whole);
    };
    // The generator script's output.
    const std::vector<std::vector<double>> want = {
        {0.9064426747612464, 2.454101966249685, 3.0, 0.3884687686444347},
        {1.2488675060243404, 2.0, 1.5914906760175596, 2.9909740307313504},
        {0.8749163317193192, 2.3983738762488436, 3.0, 0.22928560320913555},
        {1.1848475535040732, 2.0, 1.5150317623731908, 3.0523845011232216}};
    Tgasdev cache;
    for (int rep = 0; rep < 2; ++rep) {
        TarrayE xs, ys;
        splinereplicate(d, cache, stub, xs, ys);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_NEAR(xs[i], want[static_cast<std::size_t>(2 * rep)][static_cast<std::size_t>(i - 1)], 1e-14)
                << rep << " x" << i;
            EXPECT_NEAR(ys[i], want[static_cast<std::size_t>(2 * rep + 1)][static_cast<std::size_t>(i - 1)], 1e-14)
                << rep << " y" << i;
        }
    }
    EXPECT_EQ(k, 18);
    EXPECT_EQ(cache.iset, 0);
    EXPECT_NEAR(cache.gset, 0.5238450112322142, 1e-14);
}

// Two points: every replicate is the line through its two perturbed
// points, so its value at x = 1 is y*_1 = 1 + 0.5 g and at x = 3 it is y*_2;
// the normal deviates alternate between the points. The data multiplied by
// 2^k give every limit and the band's x multiplied by 2^k.
class SplineBootstrapAtScale : public ::testing::TestWithParam<int> {};

TEST_P(SplineBootstrapAtScale, LimitsAreThe25thAnd975thReplicateValues) {
    const int k = GetParam();
    const double u = std::ldexp(1.0, k);
    const Tsplinedata d = data(4, {u, 3 * u}, {u, 2 * u}, 0.5 * u, {u, 3 * u});
    Tgasdev cache, again;
    setrandseed(99);
    const Tsplinebootstrap b = splinebootstrap(d, false, cache, {}, {}, 2);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.attempts, 1000);
    setrandseed(99);
    std::vector<double> first, second, diff;
    for (int r = 0; r < 1000; ++r) {
        first.push_back(std::ldexp(1 + 0.5 * gasdev(again, {}), k));
        second.push_back(std::ldexp(2 + 0.5 * gasdev(again, {}), k));
        diff.push_back(second.back() - first.back());
    }
    for (auto *v : {&first, &second, &diff})
        std::sort(v->begin(), v->end());
    const double tol = 1e-12 * u;
    EXPECT_NEAR(b.interplo[1], first[24], tol);
    EXPECT_NEAR(b.interphi[1], first[974], tol);
    EXPECT_NEAR(b.interplo[2], second[24], tol);
    EXPECT_NEAR(b.interphi[2], second[974], tol);
    EXPECT_NEAR(b.difflo[1], diff[24], tol);
    EXPECT_NEAR(b.diffhi[1], diff[974], tol);
    // The band: 50 points from x = 1 to 3 in 49 steps, its ends the points.
    EXPECT_EQ(b.confx[1], u);
    EXPECT_NEAR(b.confx[2], (1 + 2.0 / 49) * u, 1e-15 * u);
    EXPECT_EQ(b.confx[50], 3.0 * u);
    EXPECT_NEAR(b.conflo[1], first[24], tol);
    EXPECT_NEAR(b.confhi[50], second[974], tol);
    EXPECT_EQ(again.iset, cache.iset);
    EXPECT_EQ(again.gset, cache.gset);
}

INSTANTIATE_TEST_SUITE_P(Powers, SplineBootstrapAtScale, ::testing::Values(0, 600, -600),
                         [](const auto &info) {
                             const int k = info.param;
                             return k == 0 ? std::string("plain")
                                           : (k > 0 ? "times2to" : "times2tominus") + std::to_string(std::abs(k));
                         });

// Six points, each replicate cross-validated and fitted: the same seed
// gives y and dy multiplied by 2^k (x by 2^-k) the plain data's limits of y
// multiplied by 2^k (the band's x by 2^-k), also where squares of the data
// overflow or underflow.
TEST(SplineBootstrap, ScaledDataGiveScaledLimits) {
    const std::vector<double> x{1, 2, 3, 4, 5, 6}, y{1, 2.5, 2, 4, 3.5, 5}, at{1.5, 4.5};
    Tgasdev cache;
    setrandseed(7);
    const Tsplinebootstrap plain = splinebootstrap(data(4, x, y, 0.5, at), false, cache, {}, {});
    ASSERT_TRUE(plain.ok);
    for (int k : {600, -600}) {
        auto times = [](std::vector<double> v, int e) {
            for (double &t : v)
                t = std::ldexp(t, e);
            return v;
        };
        Tgasdev again;
        setrandseed(7);
        const Tsplinebootstrap b =
            splinebootstrap(data(4, times(x, -k), times(y, k), std::ldexp(0.5, k), times(at, -k)), false, again, {}, {});
        ASSERT_TRUE(b.ok) << k;
        EXPECT_EQ(b.attempts, plain.attempts) << k;
        auto same = [k](const TarrayE &got, const TarrayE &want, int e, const char *what) {
            ASSERT_EQ(got.length(), want.length()) << what;
            for (int i = 1; i < want.length(); ++i)
                EXPECT_NEAR(got[i], std::ldexp(want[i], e), 1e-12 * std::abs(std::ldexp(want[i], e)))
                    << what << " " << i << " k " << k;
        };
        same(b.interplo, plain.interplo, k, "interplo");
        same(b.interphi, plain.interphi, k, "interphi");
        same(b.difflo, plain.difflo, k, "difflo");
        same(b.diffhi, plain.diffhi, k, "diffhi");
        same(b.confx, plain.confx, -k, "confx");
        same(b.conflo, plain.conflo, k, "conflo");
        same(b.confhi, plain.confhi, k, "confhi");
    }
}

TEST(SplineBootstrap, NoMonotoneFactorUsesUpTheAttempts) {
    // A sine far outside its small uncertainties: no factor up to 10 makes
    // the leave-one-out fits monotone.
    std::vector<double> x, y;
    for (int i = 1; i <= 6; ++i) {
        x.push_back(i);
        y.push_back(std::sin(i));
    }
    const Tsplinedata d = data(2, x, y, 0.01);
    Tgasdev cache;
    const Tsplinebootstrap b = splinebootstrap(d, true, cache, {}, {}, 2);
    EXPECT_FALSE(b.ok);
    EXPECT_FALSE(b.stopped);
    EXPECT_EQ(b.attempts, splinemaxattempts);
    EXPECT_EQ(b.accepted, 0);
}

TEST(SplineBootstrap, TheLastAttemptCanBringTheLastReplicate) {
    // x drawn from [0, 1] at every point: each attempt takes 8 deviates (4
    // x, two normal pairs, each accepted at once). Odd attempts put every x
    // at 0.5 (one merged point: refused), even ones spread them.
    Tsplinedata d = data(6, {0.2, 0.4, 0.6, 0.8}, {1, 2, 1.5, 3}, 0.5, {0.5});
    d.dx1 = TarrayE(5, 0.0);
    d.dx2 = TarrayE(5, 1.0);
    for (int threads : {1, 4}) {
        long calls = 0;
        const std::function<double()> stub = [&calls] {
            const long c = calls++;
            const long attempt = c / 8 + 1;
            const int p = static_cast<int>(c % 8);
            if (p == 1 || p == 2 || p == 5 || p == 6)
                return p % 2 ? 0.5 : 0.75;
            if (attempt % 2)
                return 0.5;
            return p == 0 ? 0.1 : p == 3 ? 0.4 : p == 4 ? 0.6 : 0.9;
        };
        Tgasdev cache;
        const Tsplinebootstrap b = splinebootstrap(d, false, cache, stub, {}, threads);
        EXPECT_TRUE(b.ok) << threads;
        EXPECT_EQ(b.attempts, 2000) << threads;
        EXPECT_EQ(b.accepted, 1000) << threads;
        EXPECT_EQ(calls, 16000) << threads;
        EXPECT_EQ(cache.iset, 0) << threads;
    }
}

TEST(SplineBootstrap, ThreadsAndRepeatsGiveTheSameLimits) {
    // Repeated x without x uncertainties: merged in each replicate. Two
    // seeded runs, on one thread and on four.
    const Tsplinedata d = data(4, {1, 1, 2, 3, 3, 4}, {1, 1.4, 2, 1.5, 1.9, 3}, 0.3, {1.5, 2.5, 3.5});
    std::vector<Tsplinebootstrap> runs;
    std::vector<int32_t> after;
    std::vector<Tgasdev> caches;
    for (int threads : {1, 4}) {
        setrandseed(2024);
        Tgasdev cache;
        runs.push_back(splinebootstrap(d, false, cache, {}, {}, threads));
        after.push_back(randseed());
        caches.push_back(cache);
    }
    ASSERT_TRUE(runs[0].ok);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(std::isfinite(runs[0].interplo[k]) && std::isfinite(runs[0].interphi[k])) << k;
        EXPECT_LE(runs[0].interplo[k], runs[0].interphi[k]) << k;
    }
    for (int b = 1; b <= 50; ++b)
        EXPECT_TRUE(std::isfinite(runs[0].conflo[b]) && std::isfinite(runs[0].confhi[b])) << b;
    for (std::size_t r = 1; r < runs.size(); ++r) {
        EXPECT_TRUE(runs[r].interplo == runs[0].interplo && runs[r].interphi == runs[0].interphi) << r;
        EXPECT_TRUE(runs[r].difflo == runs[0].difflo && runs[r].diffhi == runs[0].diffhi) << r;
        EXPECT_TRUE(runs[r].conflo == runs[0].conflo && runs[r].confhi == runs[0].confhi) << r;
        EXPECT_EQ(after[r], after[0]) << r;
        EXPECT_EQ(caches[r].iset, caches[0].iset) << r;
        EXPECT_EQ(caches[r].gset, caches[0].gset) << r;
    }
}

// Asked by time before each replicate's fit, not once per block: with a
// clock that moves at every reading, hooks that say stop at their k-th
// question are asked k times, on one thread or four (whose others never
// ask; this one then makes only its share of the fits), inside the first
// block or later.
TEST(SplineBootstrap, AStopIsHeardBeforeAnyReplicatesFit) {
    const Tsplinedata d = data(4, {1, 2, 3}, {1, 3, 2}, 0.5, {1.5});
    for (const int threads : {1, 4})
        for (const int stopat : {1, 2, 57, threads == 1 ? 350 : 60}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, stop at " + std::to_string(stopat));
            int asked = 0;
            Trunhooks h;
            h.clock = [t = 0.0]() mutable { return t += 1.0; };
            h.progress = [&asked, stopat](int) { return ++asked < stopat; };
            Tgasdev cache;
            const Tsplinebootstrap s = splinebootstrap(d, false, cache, {}, h, threads);
            EXPECT_FALSE(s.ok);
            EXPECT_TRUE(s.stopped);
            EXPECT_EQ(asked, stopat);
        }
}

TEST(SplineBootstrap, StopsWhenToldAndRefusesWhatMemoryCannotHold) {
    const Tsplinedata d = data(4, {1, 2, 3}, {1, 3, 2}, 0.5, {1.5});
    Trunhooks stop;
    stop.progress = [](int) { return false; };
    Tgasdev cache;
    const Tsplinebootstrap s = splinebootstrap(d, false, cache, {}, stop, 1);
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.stopped);

    Tsplinedata big = d;
    big.ninterp = splinemaxbootinterp() + 1; // never read: refused first
    const Tsplinebootstrap r = splinebootstrap(big, false, cache, {}, {}, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "The bootstrap takes at most " + std::to_string(splinemaxbootinterp()) +
                             " interpolation points: its replicates would exceed the memory budget of 4 GB");
}

} // namespace
