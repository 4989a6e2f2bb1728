// Start-point matching of tangent-angle coefficients and the outline drawn
// back from them. The least distance over start-point angles against numpy
// and SciPy (hanglematch_reference.inc, made by gen_hanglematch_reference.py:
// the squared distance on a grid of 10^5 angles refined by
// scipy.optimize.minimize_scalar(method="bounded", options={"xatol": 1e-12})),
// the ellipse redrawn from its coefficients against the digitised ellipse;
// the rest are identities: turned copies of one outline end with equal
// coefficients, shifts that are known by construction, a literal two-store
// reading of the tree's joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "morphometrics/hanglematch.h"
#include "support/near.h"

namespace {

#include "hanglematch_reference.inc"

using cplx = std::complex<double>;
constexpr double hanglematchpi = std::numbers::pi;
constexpr int NCOEFF = 25, NCOLS = 23, NFFT = 1024;

// Outline coefficients, harmonic 2 first (spectrum index 3).
using Toutline = std::vector<cplx>;

// The outline with its start point moved by the angle h.
Toutline turned(const Toutline &a, double h) {
    Toutline b(a.size());
    for (std::size_t c = 0; c < a.size(); ++c)
        b[c] = a[c] * std::polar(1.0, static_cast<double>(c + 2) * h);
    return b;
}

// The outline moved by whole sample steps, the phase reduced exactly.
Toutline stepped(const Toutline &a, int steps) {
    Toutline b(a.size());
    for (std::size_t c = 0; c < a.size(); ++c) {
        int j = static_cast<int>(c + 2) * steps % NFFT;
        j += j < 0 ? NFFT : 0;
        b[c] = a[c] * cplx(std::cos(2.0 * hanglematchpi * j / NFFT), std::sin(2.0 * hanglematchpi * j / NFFT));
    }
    return b;
}

// A smooth outline: harmonic 2 dominates and the others fall as 1/n^3, so
// the squared distance to a turned copy has one valley over whole steps.
Toutline smoothoutline() {
    Toutline a(NCOLS);
    a[0] = {0.3, -0.2};
    for (int c = 1; c < NCOLS; ++c)
        a[static_cast<std::size_t>(c)] = cplx(0.05, 0.03 * (c % 2 == 0 ? 1 : -1)) / std::pow(c + 1.0, 3);
    return a;
}

// A random smooth outline: amplitudes falling as 1/(k - 1)^2.
Toutline randomoutline(std::mt19937 &g) {
    std::normal_distribution<double> z;
    Toutline a(NCOLS);
    for (int c = 0; c < NCOLS; ++c)
        a[static_cast<std::size_t>(c)] = cplx(z(g), z(g)) / std::pow(c + 2.0, 2);
    return a;
}

struct Ttables {
    TarrayDD re, im;
};

Ttables tables(const std::vector<Toutline> &outlines) {
    const int Nr = static_cast<int>(outlines.size());
    Ttables t{TarrayDD(Nr + 1, NCOLS + 1), TarrayDD(Nr + 1, NCOLS + 1)};
    for (int i = 1; i <= Nr; ++i)
        for (int c = 1; c <= NCOLS; ++c) {
            t.re[i][c] = outlines[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c - 1)].real();
            t.im[i][c] = outlines[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c - 1)].imag();
        }
    return t;
}

// The largest difference between the coefficients of rows i and j.
double rowdiff(const Ttables &t, int i, int j) {
    double d = 0.0;
    for (int c = 1; c <= NCOLS; ++c)
        d = std::max({d, std::fabs(t.re[i][c] - t.re[j][c]), std::fabs(t.im[i][c] - t.im[j][c])});
    return d;
}

// Harmonic-major tables C[k][i], k = 3..IMAX, of the given outlines.
Ttables harmonicmajor(const std::vector<Toutline> &outlines, int IMAX) {
    const int Nr = static_cast<int>(outlines.size());
    Ttables t{TarrayDD(IMAX + 1, Nr + 1), TarrayDD(IMAX + 1, Nr + 1)};
    for (int i = 1; i <= Nr; ++i)
        for (int k = 3; k <= IMAX; ++k) {
            t.re[k][i] = outlines[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k - 3)].real();
            t.im[k][i] = outlines[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k - 3)].imag();
        }
    return t;
}

// ---------------------------------------------------------------------------
// DIST and CMEAN

TEST(Hanglematchdist, LeastDistanceAndAngleAgreeWithAGridRefinedBySciPy) {
    for (const auto &rc : distcases) {
        SCOPED_TRACE(rc.name);
        Toutline a(NCOLS), b(NCOLS);
        for (std::size_t c = 0; c < NCOLS; ++c) {
            a[c] = {rc.are[c], rc.aim[c]};
            b[c] = {rc.bre[c], rc.bim[c]};
        }
        const Ttables t = harmonicmajor({a, b}, NCOEFF);
        double dmin = -1.0, smin = -99.0;
        DIST(NCOEFF, 1, 2, t.re, t.im, dmin, smin);
        EXPECT_TRUE(near(dmin, rc.dmin, 0.0, 1e-9));
        EXPECT_TRUE(near(smin, rc.smin, 0.0, 1e-6));
        EXPECT_GT(smin, -hanglematchpi);
        EXPECT_LE(smin, hanglematchpi);
    }
}

TEST(Hanglematchdist, AnOutlineAgainstItselfIsAtDistanceZeroAtAngleZero) {
    std::mt19937 g(7);
    const Ttables t = harmonicmajor({randomoutline(g), smoothoutline()}, NCOEFF);
    for (int i = 1; i <= 2; ++i) {
        double dmin = -1.0, smin = -1.0;
        DIST(NCOEFF, i, i, t.re, t.im, dmin, smin);
        EXPECT_EQ(dmin, 0.0);
        EXPECT_EQ(smin, 0.0);
    }
}

TEST(Hanglematchdist, AWalkThatNeverSettlesEndsAtTheStepGuard) {
    // A coefficient that is not a number makes every slope NaN: no stop of
    // the walk's own ever comes, and only the guard ends it.
    std::mt19937 g(31);
    Toutline a = randomoutline(g), b = randomoutline(g);
    b[2] = {std::nan(""), 0.0};
    const Ttables t = harmonicmajor({a, b}, NCOEFF);
    double dmin = 0.0, smin = 0.0;
    DIST(NCOEFF, 1, 2, t.re, t.im, dmin, smin);
    EXPECT_TRUE(std::isnan(dmin));
    // The tree finishes too, with the outline's own coefficients turned.
    Ttables tt = tables({a, b, randomoutline(g), randomoutline(g)});
    const Thtreeresult r = HTREE(NCOEFF, 4, tt.re, tt.im, {}, 1);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.joins.size(), 3u);
}

TEST(Hanglematchdist, WeightedMeanOfTurnedColumnsByHand) {
    // k = 3: 0.25 * 1 * e^(2i pi/2) + 0.75 * 2 * e^(-2i pi/4) = -0.25 - 1.5i;
    // k = 4: 0.25 * i * e^(3i pi/2) + 0.75 * 1 * e^(-3i pi/4)
    //      = 0.25 - 0.75 (1 + i) / sqrt 2.
    TarrayDD re(5, 3), im(5, 3);
    re[3][1] = 1.0;
    im[4][1] = 1.0;
    re[3][2] = 2.0;
    re[4][2] = 1.0;
    CMEAN(4, 1, 2, re, im, 0.25, 0.75, hanglematchpi / 2, -hanglematchpi / 4);
    const double h = 0.75 / std::numbers::sqrt2;
    EXPECT_TRUE(near(re[3][1], -0.25, 0.0, 1e-15));
    EXPECT_TRUE(near(im[3][1], -1.5, 0.0, 1e-15));
    EXPECT_TRUE(near(re[4][1], 0.25 - h, 0.0, 1e-15));
    EXPECT_TRUE(near(im[4][1], -h, 0.0, 1e-15));
    EXPECT_EQ(re[3][2], 2.0); // column inj is read only
    EXPECT_EQ(re[4][2], 1.0);
    EXPECT_EQ(im[3][2], 0.0);
}

// ---------------------------------------------------------------------------
// HMATCH

struct Tcopycase {
    int offset;            // the second copy's start, in steps after the first's
    int shift1, shift2;    // the centred shifts
};

class Hanglematchhmatch : public ::testing::TestWithParam<Tcopycase> {};

TEST_P(Hanglematchhmatch, TwoCopiesMeetAndTheShiftsAreCentredTowardsZero) {
    // The second copy moves by -offset onto the first; the mean of the two
    // shifts, truncated towards zero, is then taken back from both:
    // 0 and -4 give 2 and -2, 0 and -3 give 1 and -2.
    const Tcopycase tc = GetParam();
    for (const Thmatchmean mean : {Thmatchmean::running, Thmatchmean::recomputed}) {
        const Toutline a = smoothoutline();
        Ttables t = tables({a, stepped(a, tc.offset)});
        const TarrayI s = HMATCH(NFFT, NCOEFF, 2, t.re, t.im, {}, mean);
        EXPECT_EQ(s[1], tc.shift1);
        EXPECT_EQ(s[2], tc.shift2);
        EXPECT_LT(rowdiff(t, 1, 2), 1e-12);
        // Each is its own outline turned by its shift.
        const Ttables want = tables({stepped(a, tc.shift1)});
        for (int c = 1; c <= NCOLS; ++c) {
            EXPECT_TRUE(near(t.re[1][c], want.re[1][c], 0.0, 1e-14));
            EXPECT_TRUE(near(t.im[1][c], want.im[1][c], 0.0, 1e-14));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, Hanglematchhmatch,
                         ::testing::Values(Tcopycase{4, 2, -2}, Tcopycase{3, 1, -2}, Tcopycase{-3, -1, 2},
                                           Tcopycase{0, 0, 0}));

TEST(Hanglematchhmatchcases, OneOutlineComesBackUnchanged) {
    std::mt19937 g(3);
    const Ttables before = tables({randomoutline(g)});
    Ttables t = before;
    const TarrayI s = HMATCH(NFFT, NCOEFF, 1, t.re, t.im);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(t.re, before.re);
    EXPECT_EQ(t.im, before.im);
}

TEST(Hanglematchhmatchcases, SeveralCopiesAllEndWithEqualCoefficients) {
    const Toutline a = smoothoutline();
    std::vector<Toutline> copies;
    for (const int off : {0, 7, -5, 12, 3, -9})
        copies.push_back(stepped(a, off));
    Ttables t = tables(copies);
    HMATCH(NFFT, NCOEFF, static_cast<int>(copies.size()), t.re, t.im);
    for (int i = 2; i <= static_cast<int>(copies.size()); ++i)
        EXPECT_LT(rowdiff(t, 1, i), 1e-12) << "copy " << i;
}

TEST(Hanglematchhmatchcases, RunningAndRecomputedMeansMakeTheSameMoves) {
    // Different outlines, each turned by a few steps: the shifts of the two
    // ways of forming the mean of the others agree, and so do the tables.
    std::mt19937 g(11);
    std::uniform_int_distribution<int> off(-20, 20);
    const Toutline base = smoothoutline();
    std::vector<Toutline> outlines;
    for (int i = 0; i < 14; ++i) {
        Toutline o = stepped(base, off(g));
        const Toutline noise = randomoutline(g);
        for (std::size_t c = 0; c < o.size(); ++c)
            o[c] += 0.02 * noise[c];
        outlines.push_back(o);
    }
    Ttables a = tables(outlines), b = tables(outlines);
    const int Nr = static_cast<int>(outlines.size());
    const TarrayI sa = HMATCH(NFFT, NCOEFF, Nr, a.re, a.im, {}, Thmatchmean::running);
    const TarrayI sb = HMATCH(NFFT, NCOEFF, Nr, b.re, b.im, {}, Thmatchmean::recomputed);
    EXPECT_EQ(sa, sb);
    bool moved = false;
    for (int i = 1; i <= Nr; ++i) {
        moved = moved || sa[i] != 0;
        for (int c = 1; c <= NCOLS; ++c) {
            EXPECT_EQ(a.re[i][c], b.re[i][c]);
            EXPECT_EQ(a.im[i][c], b.im[i][c]);
        }
    }
    EXPECT_TRUE(moved);
}

TEST(Hanglematchhmatchcases, ProgressOfBothMatchingsAtMostEvery50ms) {
    // A clock that advances 1 ms at every reading: every report must be at
    // least 50 readings after the one before.
    std::mt19937 g(5);
    std::vector<Toutline> outlines;
    for (int i = 0; i < 40; ++i)
        outlines.push_back(stepped(smoothoutline(), i % 9 - 4));
    Ttables t = tables(outlines);
    double now = 0.0;
    std::vector<double> reported;
    Trunhooks hooks;
    hooks.clock = [&] { return now += 0.001; };
    hooks.progress = [&](int percent) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
        reported.push_back(now);
        return true;
    };
    HMATCH(NFFT, NCOEFF, 40, t.re, t.im, hooks);
    ASSERT_GE(reported.size(), 2u);
    for (std::size_t i = 1; i < reported.size(); ++i)
        EXPECT_GE(reported[i] - reported[i - 1], 0.05 - 1e-9);
    for (int i = 2; i <= 40; ++i)
        EXPECT_LT(rowdiff(t, 1, i), 1e-12);
    // The tree likewise, its pair table on one thread and on several.
    for (const int threads : {1, 3}) {
        reported.clear();
        Ttables u = tables(outlines);
        EXPECT_TRUE(HTREE(NCOEFF, 40, u.re, u.im, hooks, threads).ok);
        // The clock is read only on the calling thread: on several threads
        // the others may take every row of the pair table, and the joins
        // alone read it fewer than 50 times, so no report is due.
        if (threads == 1)
            ASSERT_GE(reported.size(), 1u);
        for (std::size_t i = 1; i < reported.size(); ++i)
            EXPECT_GE(reported[i] - reported[i - 1], 0.05 - 1e-9) << threads;
    }
}

TEST(Hanglematchhmatchcases, AStopEndsBothMatchingsAndLeavesTheTablesAsTheyCame) {
    // The hooks say stop at their first question, 50 ms into the run.
    std::vector<Toutline> outlines;
    for (int i = 0; i < 40; ++i)
        outlines.push_back(stepped(smoothoutline(), i % 9 - 4));
    const Ttables before = tables(outlines);
    double now = 0.0;
    int asked = 0;
    Trunhooks hooks;
    hooks.clock = [&] { return now += 0.001; };
    hooks.progress = [&](int) {
        ++asked;
        return false;
    };
    const auto untouched = [&before](const Ttables &t) {
        for (int i = 1; i <= 40; ++i)
            for (int c = 1; c <= NCOLS; ++c)
                if (t.re[i][c] != before.re[i][c] || t.im[i][c] != before.im[i][c])
                    return false;
        return true;
    };
    Ttables t = tables(outlines);
    HMATCH(NFFT, NCOEFF, 40, t.re, t.im, hooks);
    EXPECT_EQ(asked, 1); // not asked again after the stop
    EXPECT_TRUE(untouched(t));
    for (const int threads : {1, 3}) {
        asked = 0;
        Ttables u = tables(outlines);
        const Thtreeresult r = HTREE(NCOEFF, 40, u.re, u.im, hooks, threads);
        EXPECT_EQ(asked, 1) << threads;
        EXPECT_FALSE(r.ok) << threads;
        EXPECT_TRUE(r.stopped) << threads;
        EXPECT_TRUE(r.joins.empty()) << threads;
        EXPECT_TRUE(untouched(u)) << threads;
    }
}

// ---------------------------------------------------------------------------
// HTREE

// The tree read literally: two sequential stores, each join reading the rows
// written last (row i: its i - 1 distances, then its i - 1 angles) and
// writing the surviving rows into the other, the first live row's entry
// becoming the nearest pair unconditionally. On the public DIST and CMEAN.
struct Ttwostore {
    TarrayE shift;
    std::vector<Thtreejoin> joins;
};

Ttwostore twostoretree(const std::vector<Toutline> &outlines) {
    const int Nr = static_cast<int>(outlines.size());
    Ttables M = harmonicmajor(outlines, NCOEFF);
    std::vector<int> SIZE(static_cast<std::size_t>(Nr + 1), 1), CL(static_cast<std::size_t>(Nr + 1));
    std::vector<char> instore(static_cast<std::size_t>(Nr + 1), 1);
    Ttwostore out{TarrayE(Nr + 1), {}};
    std::vector<double> store[2];
    int cur = 0;
    Thtreejoin best;
    bool first = true;
    std::vector<double> D(static_cast<std::size_t>(Nr + 1)), S(static_cast<std::size_t>(Nr + 1));
    CL[1] = 1;
    for (int i = 2; i <= Nr; ++i) {
        for (int j = 1; j < i; ++j) {
            DIST(NCOEFF, j, i, M.re, M.im, D[j], S[j]);
            if (first || D[j] <= best.d)
                best = {j, i, D[j], S[j]};
            first = false;
        }
        CL[static_cast<std::size_t>(i)] = i;
        store[cur].insert(store[cur].end(), D.begin() + 1, D.begin() + i);
        store[cur].insert(store[cur].end(), S.begin() + 1, S.begin() + i);
    }
    for (int step = 1; step < Nr; ++step) {
        const Thtreejoin j = best;
        out.joins.push_back(j);
        const int I = j.I, J = j.J;
        const double n = SIZE[static_cast<std::size_t>(I)] + SIZE[static_cast<std::size_t>(J)];
        const double FI = SIZE[static_cast<std::size_t>(I)] / n, FJ = SIZE[static_cast<std::size_t>(J)] / n;
        const double SI = -FJ * j.s, SJ = FI * j.s;
        CMEAN(NCOEFF, I, J, M.re, M.im, FI, FJ, SI, SJ);
        SIZE[static_cast<std::size_t>(I)] = static_cast<int>(n);
        SIZE[static_cast<std::size_t>(J)] = 0;
        for (int m = 1; m <= Nr; ++m) {
            if (CL[static_cast<std::size_t>(m)] == I)
                out.shift[m] += SI;
            if (CL[static_cast<std::size_t>(m)] == J) {
                out.shift[m] += SJ;
                CL[static_cast<std::size_t>(m)] = I;
            }
        }
        const std::vector<double> &in = store[cur];
        std::vector<double> &outstore = store[1 - cur];
        outstore.clear();
        std::size_t pos = 0;
        bool firstrow = true;
        for (int i = 2; i <= Nr; ++i) {
            if (!instore[static_cast<std::size_t>(i)])
                continue;
            for (int m = 1; m < i; ++m) {
                D[static_cast<std::size_t>(m)] = in[pos + static_cast<std::size_t>(m - 1)];
                S[static_cast<std::size_t>(m)] = in[pos + static_cast<std::size_t>(i - 1 + m - 1)];
            }
            pos += 2 * static_cast<std::size_t>(i - 1);
            if (i == J) {
                instore[static_cast<std::size_t>(i)] = 0;
                continue;
            }
            for (int m = 1; m < i; ++m) {
                if (SIZE[static_cast<std::size_t>(m)] == 0)
                    continue;
                if (I == m || I == i)
                    DIST(NCOEFF, m, i, M.re, M.im, D[static_cast<std::size_t>(m)], S[static_cast<std::size_t>(m)]);
                if (firstrow || D[static_cast<std::size_t>(m)] <= best.d)
                    best = {m, i, D[static_cast<std::size_t>(m)], S[static_cast<std::size_t>(m)]};
                firstrow = false;
            }
            outstore.insert(outstore.end(), D.begin() + 1, D.begin() + i);
            outstore.insert(outstore.end(), S.begin() + 1, S.begin() + i);
        }
        cur = 1 - cur;
    }
    return out;
}

TEST(Hanglematchhtree, TwoSingleOutlinesTurnByHalfTheAngleEach) {
    const Toutline a = smoothoutline();
    Ttables t = tables({a, turned(a, 0.5)});
    const Thtreeresult r = HTREE(NCOEFF, 2, t.re, t.im);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.joins.size(), 1u);
    EXPECT_EQ(r.joins[0].I, 1);
    EXPECT_EQ(r.joins[0].J, 2);
    EXPECT_TRUE(near(r.joins[0].s, -0.5, 0.0, 1e-9)); // the second turned back onto the first
    EXPECT_TRUE(near(r.joins[0].d, 0.0, 0.0, 1e-12));
    EXPECT_EQ(r.shift[1], -r.joins[0].s / 2);
    EXPECT_EQ(r.shift[2], r.joins[0].s / 2);
    EXPECT_LT(rowdiff(t, 1, 2), 1e-12);
}

TEST(Hanglematchhtree, APairJoiningASingleOutlineTurnsByAThirdAndTheSingleByTwoThirds) {
    std::mt19937 g(13);
    const Toutline a = randomoutline(g), wobble = randomoutline(g), far = randomoutline(g);
    Toutline b = turned(a, 0.2), c = turned(a, -1.0);
    for (std::size_t k = 0; k < a.size(); ++k) {
        b[k] += 0.001 * wobble[k];
        c[k] += 0.05 * far[k];
    }
    Ttables t = tables({a, b, c});
    const Thtreeresult r = HTREE(NCOEFF, 3, t.re, t.im);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.joins.size(), 2u);
    EXPECT_EQ(r.joins[0].I, 1);
    EXPECT_EQ(r.joins[0].J, 2);
    EXPECT_EQ(r.joins[1].I, 1);
    EXPECT_EQ(r.joins[1].J, 3);
    const double s1 = r.joins[0].s, s2 = r.joins[1].s;
    EXPECT_TRUE(near(s1, -0.2, 0.0, 1e-3));
    // The pair's mean lies near the first outline turned by -s1/2 = 0.1.
    EXPECT_TRUE(near(s2, 1.1, 0.0, 0.05));
    EXPECT_TRUE(near(r.shift[1], -s1 / 2 - s2 / 3, 0.0, 1e-15));
    EXPECT_TRUE(near(r.shift[2], s1 / 2 - s2 / 3, 0.0, 1e-15));
    EXPECT_TRUE(near(r.shift[3], 2 * s2 / 3, 0.0, 1e-15));
}

TEST(Hanglematchhtree, TurnedCopiesOfOneOutlineEndWithEqualCoefficients) {
    std::mt19937 g(17);
    const Toutline a = randomoutline(g);
    std::vector<Toutline> copies;
    for (const double h : {0.0, 0.3, -1.2, 2.5, 0.9, -2.9})
        copies.push_back(turned(a, h));
    Ttables t = tables(copies);
    ASSERT_TRUE(HTREE(NCOEFF, static_cast<int>(copies.size()), t.re, t.im).ok);
    for (int i = 2; i <= static_cast<int>(copies.size()); ++i)
        EXPECT_LT(rowdiff(t, 1, i), 1e-12) << "copy " << i;
}

TEST(Hanglematchhtree, OneOutlineComesBackUnchanged) {
    std::mt19937 g(19);
    const Ttables before = tables({randomoutline(g)});
    Ttables t = before;
    const Thtreeresult r = HTREE(NCOEFF, 1, t.re, t.im);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.joins.empty());
    EXPECT_EQ(r.shift[1], 0.0);
    EXPECT_EQ(t.re, before.re);
    EXPECT_EQ(t.im, before.im);
}

TEST(Hanglematchhtree, TheTableJoinsAsTheTwoStoresOnAnyNumberOfThreads) {
    // Random outlines with exact copies among them, so that pairs tie at
    // distance 0 and the later pair must win.
    std::mt19937 g(23);
    std::vector<Toutline> outlines;
    for (int i = 0; i < 9; ++i)
        outlines.push_back(randomoutline(g));
    outlines.insert(outlines.begin() + 4, outlines[1]);
    outlines.push_back(outlines[1]);
    outlines.push_back(turned(outlines[6], 1.3));
    outlines.push_back(outlines[2]);
    const int Nr = static_cast<int>(outlines.size());
    const Ttwostore want = twostoretree(outlines);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        Ttables t = tables(outlines);
        const Thtreeresult r = HTREE(NCOEFF, Nr, t.re, t.im, {}, threads);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.joins.size(), want.joins.size());
        for (std::size_t i = 0; i < want.joins.size(); ++i) {
            EXPECT_EQ(r.joins[i].I, want.joins[i].I) << "join " << i;
            EXPECT_EQ(r.joins[i].J, want.joins[i].J) << "join " << i;
            EXPECT_EQ(r.joins[i].d, want.joins[i].d) << "join " << i;
            EXPECT_EQ(r.joins[i].s, want.joins[i].s) << "join " << i;
        }
        EXPECT_EQ(r.shift, want.shift);
        for (int m = 1; m <= Nr; ++m) {
            const Toutline w = turned(outlines[static_cast<std::size_t>(m - 1)], want.shift[m]);
            for (int c = 1; c <= NCOLS; ++c) {
                EXPECT_TRUE(near(t.re[m][c], w[static_cast<std::size_t>(c - 1)].real(), 0.0, 1e-14));
                EXPECT_TRUE(near(t.im[m][c], w[static_cast<std::size_t>(c - 1)].imag(), 0.0, 1e-14));
            }
        }
    }
}

TEST(Hanglematchhtree, TablesAboveTheBudgetAreRefusedUntouched) {
    // 16 bytes a pair: 11585 outlines fit in 1 GiB, 11586 do not.
    static_assert(int64_t{HANGLE_HTREEMAX} * (HANGLE_HTREEMAX - 1) / 2 * 16 <= HANGLE_HTREEBUDGET);
    static_assert(int64_t{HANGLE_HTREEMAX + 1} * HANGLE_HTREEMAX / 2 * 16 > HANGLE_HTREEBUDGET);
    EXPECT_STREQ(HANGLE_MSG_HTREETOOMANY, "Too many outlines for Htree (at most 11585)");
    const int Nr = HANGLE_HTREEMAX + 1;
    TarrayDD re(Nr + 1, NCOLS + 1), im(Nr + 1, NCOLS + 1);
    re[1][1] = 0.5;
    const TarrayDD before = re;
    const Thtreeresult r = HTREE(NCOEFF, Nr, re, im);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(re, before);
}

// ---------------------------------------------------------------------------
// The outline drawn back

// scipy.spatial.procrustes's disparity of two planar point sets: both centred
// and scaled to unit Frobenius norm, the second turned (or mirrored) onto the
// first; 1 - (s1 + s2)^2 with s1, s2 the singular values of A^T B, whose sum
// is sqrt(|A^T B|_F^2 + 2 |det A^T B|) for 2 x 2.
double procrustesdisparity(const std::vector<double> &ax, const std::vector<double> &ay,
                           const std::vector<double> &bx, const std::vector<double> &by) {
    auto standard = [](std::vector<double> x, std::vector<double> y) {
        const double n = static_cast<double>(x.size());
        double mx = 0, my = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            mx += x[i] / n;
            my += y[i] / n;
        }
        double ss = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] -= mx;
            y[i] -= my;
            ss += x[i] * x[i] + y[i] * y[i];
        }
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] /= std::sqrt(ss);
            y[i] /= std::sqrt(ss);
        }
        return std::pair{x, y};
    };
    const auto [px, py] = standard(ax, ay);
    const auto [qx, qy] = standard(bx, by);
    double m11 = 0, m12 = 0, m21 = 0, m22 = 0;
    for (std::size_t i = 0; i < px.size(); ++i) {
        m11 += px[i] * qx[i];
        m12 += px[i] * qy[i];
        m21 += py[i] * qx[i];
        m22 += py[i] * qy[i];
    }
    const double sum = std::sqrt(m11 * m11 + m12 * m12 + m21 * m21 + m22 * m22 + 2 * std::fabs(m11 * m22 - m12 * m21));
    return 1.0 - sum * sum;
}

// The centroid of points 1..1024 and point 1025 equal to point 1.
void expectclosedandcentred(const Thangleshape &s) {
    ASSERT_EQ(s.X.length(), NFFT + 2);
    double mx = 0.0, my = 0.0;
    for (int i = 1; i <= NFFT; ++i) {
        mx += s.X[i];
        my += s.Y[i];
    }
    EXPECT_TRUE(near(mx / NFFT, 0.0, 0.0, 1e-12));
    EXPECT_TRUE(near(my / NFFT, 0.0, 0.0, 1e-12));
    EXPECT_EQ(s.X[NFFT + 1], s.X[1]);
    EXPECT_EQ(s.Y[NFFT + 1], s.Y[1]);
    // Closed as integrated: the last step is as long as its neighbour
    // rather than a jump, and the curve's length is 2 pi.
    double len = 0.0;
    for (int i = 2; i <= NFFT + 1; ++i)
        len += std::hypot(s.X[i] - s.X[i - 1], s.Y[i] - s.Y[i - 1]);
    EXPECT_TRUE(near(len, 2 * hanglematchpi, 1e-4, 0.0));
    EXPECT_EQ(s.endx * s.endx + s.endy * s.endy + 1.0, 1.0);
}

TEST(Hanglematchshape, ProcrustesDisparityAsSciPy) {
    std::vector<double> cx, cy;
    for (int i = 0; i < NFFT; ++i) {
        cx.push_back(std::cos(2 * hanglematchpi * i / NFFT));
        cy.push_back(std::sin(2 * hanglematchpi * i / NFFT));
    }
    EXPECT_TRUE(near(procrustesdisparity(ellipsex, ellipsey, cx, cy), circledisparity, 1e-12, 1e-15));
}

TEST(Hanglematchshape, AnEllipseRedrawnFrom23ModesMatchesTheDigitisedEllipse) {
    TarrayDD re(2, NCOLS + 1), im(2, NCOLS + 1);
    for (int c = 1; c <= NCOLS; ++c) {
        re[1][c] = ellipsere[static_cast<std::size_t>(c - 1)];
        im[1][c] = ellipseim[static_cast<std::size_t>(c - 1)];
    }
    const Thangleshape s = hangleshape(re, im, 1, 23);
    ASSERT_EQ(s.status, Thangleshapestatus::ok);
    expectclosedandcentred(s);
    const std::vector<double> x(s.X.begin() + 1, s.X.begin() + 1 + NFFT), y(s.Y.begin() + 1, s.Y.begin() + 1 + NFFT);
    EXPECT_LT(procrustesdisparity(ellipsex, ellipsey, x, y), 1e-4);
}

TEST(Hanglematchshape, OneModeIsAnOvalCentredOnZeroClosedAtOnce) {
    Ttables t = tables({smoothoutline()});
    const Thangleshape s = hangleshape(t.re, t.im, 1, 1);
    ASSERT_EQ(s.status, Thangleshapestatus::ok);
    EXPECT_EQ(s.corrections, 0);
    expectclosedandcentred(s);
    // Harmonic 2 alone: the second half of the curve is the first turned
    // by half a turn about the centre.
    for (int i = 1; i <= NFFT / 2; ++i) {
        EXPECT_TRUE(near(s.X[i + NFFT / 2], -s.X[i], 0.0, 1e-12));
        EXPECT_TRUE(near(s.Y[i + NFFT / 2], -s.Y[i], 0.0, 1e-12));
    }
}

TEST(Hanglematchshape, OutlinesAtEveryNumberOfModesClose) {
    std::mt19937 g(29);
    Ttables t = tables({smoothoutline(), randomoutline(g)});
    for (int o = 1; o <= 2; ++o)
        for (const int h : {2, 5, 11, 23}) {
            SCOPED_TRACE(o * 100 + h);
            const Thangleshape s = hangleshape(t.re, t.im, o, h);
            ASSERT_EQ(s.status, Thangleshapestatus::ok);
            EXPECT_LE(s.corrections, HANGLE_SHAPECORRECTIONS);
            expectclosedandcentred(s);
        }
}

TEST(Hanglematchshape, ACurveThatCannotBeClosedGivesUpAfter100Corrections) {
    EXPECT_STREQ(HANGLE_MSG_NOTCLOSED, "FAILED: curve did not close");
    EXPECT_STREQ(HANGLE_MSG_ARGZERO, "FAILED: NEED TO CATER FOR THE CASE ARG=0");
    Ttables t = tables({smoothoutline()});
    t.re[1][3] = std::nan("");
    const Thangleshape s = hangleshape(t.re, t.im, 1, 5);
    EXPECT_EQ(s.status, Thangleshapestatus::notclosed);
    EXPECT_EQ(s.corrections, HANGLE_SHAPECORRECTIONS);
    EXPECT_EQ(s.X.length(), 0);
    EXPECT_EQ(s.Y.length(), 0);
}

TEST(Hanglematchshape, ACorrectionWithoutSolutionGivesNoCurve) {
    // Harmonics 2..18 found by a search over random outlines: the damped
    // corrections walk onto a fold of the end point's map, where its
    // Jacobian determinant comes out exactly 0 at the 25th pass.
    const std::vector<cplx> c = {
        {0.08007969225283261, -1.774253806639539},    {-0.84245974643629928, -3.4480570612906112},
        {-1.0258770833542592, -0.67655842186067938},  {-0.340416502565351, 0.61278848335548541},
        {-0.19766759444120605, -0.1520025845024108},  {-0.13035145711449472, 0.33000263607024377},
        {-0.11503810890614781, -0.63758940773020534}, {-0.31756330237797492, 0.21747985229909095},
        {-0.52844908542978219, -0.25526371232788042}, {0.038326169686990048, 0.043320734070620565},
        {0.013973180694043961, -0.10985165151435049}, {-0.2506691248823863, -0.052914537464845784},
        {-0.056625146577279455, 0.24107108614087866}, {-0.22329306113859798, -0.11904886397159455},
        {0.15807958533681707, 0.39230849460825307},   {-0.20168419909979168, 0.083431905788697747},
        {-0.29215092893036643, -0.12007445898927213}};
    Toutline o(NCOLS);
    std::copy(c.begin(), c.end(), o.begin());
    const Ttables t = tables({o});
    const Thangleshape s = hangleshape(t.re, t.im, 1, 17);
    EXPECT_EQ(s.status, Thangleshapestatus::argzero);
    EXPECT_EQ(s.corrections, 24);
    EXPECT_EQ(s.X.length(), 0);
}

} // namespace
