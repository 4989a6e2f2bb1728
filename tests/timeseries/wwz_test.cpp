// The weighted wavelet Z-transform without a window: cells against a numpy
// script of weighted least squares (gen_wwz_reference.py), the grids and the
// cone of influence for times 1..100, a sinusoid's ridge, shuffled rows, a
// singular cell, threads, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "timeseries/wwz.h"

namespace {

struct Twwzcell {
    int i, j;
    double z;
};
#include "timeseries/wwz_reference.inc"

using Tcells = std::vector<std::optional<double>>;
Tcolumns columns(const std::vector<Tcells> &cols) {
    Tcolumns c;
    for (const Tcells &cells : cols) {
        auto col = std::make_unique<Tcolumn>();
        col->name = "c";
        col->nall = static_cast<int>(cells.size());
        col->vec = TarrayE(col->nall + 1);
        for (int i = 1; i <= col->nall; ++i)
            col->vec[i] = cells[static_cast<std::size_t>(i - 1)].value_or(MISSING);
        c.columnlist.push_back(std::move(col));
    }
    c.numcolumns = static_cast<int>(cols.size());
    return c;
}

Twwz transform(const Tcells &t, const Tcells &x, int threads = 1) {
    TarrayE dt, dx;
    int n = 0;
    EXPECT_EQ(wwzseries(columns({t, x}), dt, dx, n), Twwzerror::none);
    return wwz(dt, dx, n, Trunhooks{}, threads);
}

// The fixture's rows in a shuffled order, as cells.
void fixture(Tcells &t, Tcells &x, bool shuffled) {
    const int n = static_cast<int>(wwztimes.size());
    for (int k = 0; k < n; ++k) {
        const int i = shuffled ? (k * 37) % n : k; // 37 is prime to 60
        t.push_back(wwztimes[static_cast<std::size_t>(i)]);
        x.push_back(wwzvalues[static_cast<std::size_t>(i)]);
    }
}

TEST(Wwz, CellsAgainstWeightedLeastSquares) {
    Tcells t, x;
    fixture(t, x, false);
    const Twwz r = transform(t, x);
    ASSERT_EQ(r.ntau, wwzntau);
    ASSERT_EQ(r.nfreq, 1001);
    for (const Twwzcell &c : wwzcells)
        EXPECT_NEAR(r.all[c.i][c.j], c.z, 1e-9 * std::max(c.z, 1.0)) << c.i << " " << c.j;
    // Any row order gives the sorted result bit for bit, on any threads.
    Tcells ts, xs;
    fixture(ts, xs, true);
    const Twwz s = transform(ts, xs, 4);
    EXPECT_EQ(s.all, r.all);
    EXPECT_EQ(s.tau, r.tau);
}

// Times 1..100: 401 (or 400) grid times from 1, 1001 frequencies from 1/99
// to 100/99; the cone factor (4 pi / (6 + sqrt 38)) / sqrt 2, 100,000 at the
// ends; a sinusoid of period 10 has its highest Z at frequency 1/10 in the
// middle of the series (below the Nyquist frequency 1/2: at unit spacing
// 0.9 is its alias).
TEST(Wwz, GridsConeAndRidge) {
    Tcells t, x;
    for (int i = 1; i <= 100; ++i) {
        t.push_back(i);
        x.push_back(std::sin(2 * std::numbers::pi * i / 10.0));
    }
    const Twwz r = transform(t, x, 2);
    EXPECT_TRUE(r.ntau == 401 || r.ntau == 400);
    EXPECT_EQ(r.tau[1], 1);
    EXPECT_NEAR(r.freq[1], 1 / 99.0, 1e-15);
    EXPECT_NEAR(r.freq[1001], 100 / 99.0, 1e-12);
    EXPECT_NEAR(r.coi[1], 100000, 1e-6);
    EXPECT_NEAR(r.coi[r.ntau], 100000, 1e-6);
    const double F = (4 * std::numbers::pi / (6 + std::sqrt(38.0))) / std::numbers::sqrt2;
    EXPECT_NEAR(r.coi[11], 1 / (F * r.dtstep * 10), 1e-12);
    const int mid = (r.ntau + 1) / 2;
    int best = 1;
    for (int j = 1; j <= r.nfreq && r.freq[j] < 0.5; ++j)
        if (r.all[mid][j] > r.all[mid][best])
            best = j;
    EXPECT_NEAR(r.freq[best], 0.1, 0.5 * (r.freq[2] - r.freq[1]));
}

// Four points at one time and the others far out of reach: at that time
// and a high frequency the cosine and sine columns are constant, the normal
// matrix singular: Z = 0.
TEST(Wwz, SingularCell) {
    TarrayE dt(41), dx(41);
    for (int k = 1; k <= 40; ++k) {
        dt[k] = k <= 4 ? 0.0 : 1000.0 + k;
        dx[k] = std::sin(0.7 * k);
    }
    int nstart = 1;
    EXPECT_EQ(wwzcell(dt, dx, 40, 0.0, 0.5, nstart), 0);
}

TEST(Wwz, Refusals) {
    Tcells t32, x32, t33, x33;
    for (int i = 1; i <= 33; ++i) {
        t33.push_back(i);
        x33.push_back(std::sin(i));
    }
    t32 = Tcells(t33.begin(), t33.end() - 1);
    x32 = Tcells(x33.begin(), x33.end() - 1);
    x32[5] = std::nullopt;
    x33[5] = std::nullopt;
    Tcells same(40, 2.0), vals(40, 1.0);
    struct Tcase {
        std::vector<Tcells> cols;
        Twwzerror e;
    };
    const Tcase cases[] = {
        {{t33}, Twwzerror::notwocolumns},
        {{t33, x32}, Twwzerror::unequal},
        {{t32, x32}, Twwzerror::toofew},
        {{t33, x33}, Twwzerror::none},
        {{same, vals}, Twwzerror::equaltimes},
    };
    for (const Tcase &c : cases) {
        TarrayE dt, dx;
        int n = 0;
        EXPECT_EQ(wwzseries(columns(c.cols), dt, dx, n), c.e);
        if (c.e == Twwzerror::none) {
            EXPECT_EQ(n, 32);
        }
    }
    EXPECT_STREQ(wwzmessage(Twwzerror::toofew), "At least 32 values must be given");
    EXPECT_STREQ(wwzmessage(Twwzerror::equaltimes), "Times must not all be equal");
}

} // namespace
