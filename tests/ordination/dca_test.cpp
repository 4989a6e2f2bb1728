// Detrended correspondence analysis without a window: the run against
// vegan's decorana, the routines on hand cases, and the edge cases of the
// store and the axis extraction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ordination/dca.h"
#include "platform/dialogs.h"
#include "support/stophooks.h"

namespace {

// Reference values from vegan 2.6-4 (R 4.x), written by
// tests/ordination/gen_dca_reference.R:
//   decorana(X, iweigh = 0, iresc = 4, ira = 0, mk = s, short = 0) for s = 2, 26, 99:
//     $evals.decorana; trunc(100 * scores(m, display = "sites"/"species", origin = FALSE))
//   decorana(X, ira = 1): $evals and the scores the same way; cca(X)$CA$eig[1]
// X is vegan's varespec (24 sites x 44 species) and an 18 x 12 random sparse
// table of Poisson counts.
#include "dca_reference.inc"

using Table = std::vector<std::vector<double>>;

TarrayDD todata(const Table &t) {
    const int rows = static_cast<int>(t.size()), cols = static_cast<int>(t[0].size());
    TarrayDD d(rows + 1, cols + 1);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            d[i][j] = t[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return d;
}

Tdcaresult run(const Table &t, bool detrend, int segments) {
    Tdcaoptions o;
    o.detrend = detrend;
    o.segments = segments;
    return dcacompute(todata(t), static_cast<int>(t.size()), static_cast<int>(t[0].size()), o);
}

// Scores of axes 1..3 against vegan's: equal up to the sign of each axis,
// and within one hundredth, as the truncation of values that differ in
// their last bits may fall either side of a whole number.
void expectscores(const TarrayEE &ours, const Table &ref, const std::string &what) {
    ASSERT_EQ(ours.length(), static_cast<int>(ref.size()) + 1) << what;
    for (int k = 1; k <= 3; ++k) {
        double dot = 0.0;
        for (std::size_t i = 0; i < ref.size(); ++i)
            dot += ours[static_cast<int>(i) + 1][k] * ref[i][static_cast<std::size_t>(k - 1)];
        const double sign = dot < 0 ? -1.0 : 1.0;
        for (std::size_t i = 0; i < ref.size(); ++i)
            EXPECT_NEAR(ours[static_cast<int>(i) + 1][k], sign * ref[i][static_cast<std::size_t>(k - 1)], 1.0)
                << what << " row " << i + 1 << " axis " << k;
    }
}

struct Decoranacase {
    const char *name;
    const Table *data;
    int segments;
    const std::vector<double> *eig;
    const Table *rows;
    const Table *cols;
};

class DcaAgainstVegan : public ::testing::TestWithParam<Decoranacase> {};

// The table multiplied by 2^p gives the same: only proportions count.
TEST_P(DcaAgainstVegan, EigenvaluesAndScores) {
    const Decoranacase &c = GetParam();
    for (int p : {0, 600, -600}) {
        SCOPED_TRACE(p);
        Table t = *c.data;
        for (auto &row : t)
            for (double &v : row)
                v = std::ldexp(v, p);
        Tdialogrecorder rec;
        const Tdcaresult r = run(t, true, c.segments);
        ASSERT_EQ(r.status, Tdcastatus::ok);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        for (int k = 1; k <= 4; ++k)
            EXPECT_NEAR(r.eigenvalue[k], (*c.eig)[static_cast<std::size_t>(k - 1)], 1e-7) << "axis " << k;
        expectscores(r.rowscores, *c.rows, "sample");
        expectscores(r.colscores, *c.cols, "species");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Decorana, DcaAgainstVegan,
    ::testing::Values(
        Decoranacase{"varespec2", &varespec_data, 2, &varespec_s2_eig, &varespec_s2_rows, &varespec_s2_cols},
        Decoranacase{"varespec26", &varespec_data, 26, &varespec_s26_eig, &varespec_s26_rows, &varespec_s26_cols},
        Decoranacase{"varespec99", &varespec_data, 99, &varespec_s99_eig, &varespec_s99_rows, &varespec_s99_cols},
        Decoranacase{"random2", &random_data, 2, &random_s2_eig, &random_s2_rows, &random_s2_cols},
        Decoranacase{"random26", &random_data, 26, &random_s26_eig, &random_s26_rows, &random_s26_cols},
        Decoranacase{"random99", &random_data, 99, &random_s99_eig, &random_s99_rows, &random_s99_cols}),
    [](const auto &info) { return std::string(info.param.name); });

// Detrending off is reciprocal averaging: decorana(X, ira = 1), whose first
// eigenvalue is that of correspondence analysis, cca(X)$CA$eig[1].
TEST(Dca, PlainReciprocalAveraging) {
    struct Case {
        const Table *data;
        const std::vector<double> *eig, *ca1;
        const Table *rows, *cols;
    };
    const Case cases[] = {{&varespec_data, &varespec_ra_eig, &varespec_ca_eig1, &varespec_ra_rows, &varespec_ra_cols},
                          {&random_data, &random_ra_eig, &random_ca_eig1, &random_ra_rows, &random_ra_cols}};
    for (const Case &c : cases) {
        Tdialogrecorder rec;
        const Tdcaresult r = run(*c.data, false, 26);
        ASSERT_EQ(r.status, Tdcastatus::ok);
        for (int k = 1; k <= 4; ++k)
            EXPECT_NEAR(r.eigenvalue[k], (*c.eig)[static_cast<std::size_t>(k - 1)], 1e-7) << "axis " << k;
        EXPECT_NEAR(r.eigenvalue[1], (*c.ca1)[0], 1e-9);
        expectscores(r.rowscores, *c.rows, "sample");
        expectscores(r.colscores, *c.cols, "species");
    }
}

// Large stores sum on several threads, each sum in the same order, and read
// narrow copies of the entries when those hold the same numbers: the
// results are identical to the last bit on any number of threads and in
// either layout. varespec's cover values are not floats exactly, so only
// the counts of the random table are ever narrow.
TEST(Dca, ThreadsAndLayoutsGiveIdenticalResults) {
    Tdialogrecorder rec;
    for (const Table *t : {&varespec_data, &random_data}) {
        for (bool detrend : {true, false}) {
            const Tdcaresult serial = run(*t, detrend, 26);
            setdcaparallelmin(1);
            for (bool narrow : {true, false}) {
                setdcanarrow(narrow);
                for (int threads : {1, 2, 3, 8}) {
                    SCOPED_TRACE(testing::Message() << "detrend " << detrend << " narrow " << narrow << " threads "
                                                    << threads);
                    setdcathreads(threads);
                    const Tdcaresult parallel = run(*t, detrend, 26);
                    for (int k = 1; k <= 4; ++k)
                        EXPECT_EQ(parallel.eigenvalue[k], serial.eigenvalue[k]);
                    EXPECT_TRUE(parallel.rowscores == serial.rowscores);
                    EXPECT_TRUE(parallel.colscores == serial.colscores);
                }
            }
            setdcanarrow(true);
            setdcathreads(0);
            setdcaparallelmin(dcaparallelmin);
        }
    }
}

// The narrow copies are made only when they hold the same numbers: every
// value a float exactly and every index within 16 bits.
TEST(DcaRoutines, NarrowCopiesOnlyWhenExact) {
    struct Case {
        const char *name;
        int cols;       // of a 4-row table of ones
        double special; // put in row 1, last column
        bool narrow;
    };
    const Case cases[] = {{"counts", 5, 7, true},          {"half", 5, 2.5, true},
                          {"tenth", 5, 0.1, false},        {"beyond float", 5, 1e300, false},
                          {"65535 species", 65535, 1, true}, {"65536 species", 65536, 1, false}};
    for (const Case &c : cases) {
        TarrayDD d(5, c.cols + 1);
        for (int i = 1; i <= 4; ++i)
            d[i][i] = 1;
        d[1][c.cols] = c.special;
        Tdcastore store;
        ASSERT_TRUE(QUIKIN(d, 4, c.cols, dcacapacity, store)) << c.name;
        EXPECT_EQ(store.narrow, c.narrow) << c.name;
        if (!store.narrow)
            continue;
        for (int e = 1; e < store.entryvalue.length(); ++e) {
            EXPECT_EQ(store.entryspecies16[e], store.entryspecies[e]) << c.name;
            EXPECT_EQ(static_cast<double>(store.entryvalue32[e]), store.entryvalue[e]) << c.name;
        }
    }
}

// The spin value s gives s + 4 internal segments within 14..50.
TEST(Dca, SegmentCountFromSpin) {
    const std::pair<int, int> cases[] = {{2, 14}, {10, 14}, {26, 30}, {46, 50}, {99, 50}};
    for (const auto &[spin, mk] : cases) {
        Tdialogrecorder rec;
        EXPECT_EQ(run(random_data, true, spin).mk, mk) << "spin " << spin;
    }
}

TEST(DcaRoutines, CutupSegments) {
    // width (10 - 0)/(14 - 4) = 1: segment trunc(x) + 3 within 3..12.
    const TarrayE x = vec1({0.0, 0.99, 2.5, 7.0, 10.0});
    TarrayI seg(6);
    ASSERT_TRUE(CUTUP(x, seg, 5, 14));
    const int expected[] = {3, 3, 5, 10, 12};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(seg[i], expected[i - 1]) << "sample " << i;
    // Equal scores leave nothing to cut (the axis then fails).
    EXPECT_FALSE(CUTUP(vec1({0.3, 0.3, 0.3}), seg, 3, 14));
}

TEST(DcaRoutines, DetrendHandCase) {
    // Samples 1 and 2 (totals 1) in segment 3, sample 3 (total 2) in 4, 14
    // segments. Segment sums s3 = 3, t3 = 2, s4 = 8, t4 = 2; running means
    // z2 = 3/2, z3 = z4 = 11/4, z5 = 8/2, z6.. = 0; smoothed s3 = 7/3,
    // s4 = 9.5/3, subtracted from the samples of those segments.
    TarrayE x = vec1({1.0, 2.0, 4.0});
    const TarrayE total = vec1({1.0, 1.0, 2.0});
    TarrayI seg(4);
    seg[1] = 3;
    seg[2] = 3;
    seg[3] = 4;
    DETRND(x, total, seg, 3, 14);
    EXPECT_NEAR(x[1], 1.0 - 7.0 / 3, 1e-9);
    EXPECT_NEAR(x[2], 2.0 - 7.0 / 3, 1e-9);
    EXPECT_NEAR(x[3], 4.0 - 9.5 / 3, 1e-9);
}

TEST(DcaRoutines, SmoothPasses) {
    TarrayE positive = vec1({1, 4, 2, 8, 5});
    EXPECT_EQ(SMOOTH(positive, 5), 3);
    // One pass by hand on (1, 4, 2, 8, 5), then two more.
    TarrayE once = vec1({1, 4, 2, 8, 5});
    const double p1[] = {0.75 * 1 + 0.25 * 4, 0.25 * 1 + 0.5 * 4 + 0.25 * 2, 0.25 * 4 + 0.5 * 2 + 0.25 * 8,
                         0.25 * 2 + 0.5 * 8 + 0.25 * 5, 0.25 * 8 + 0.75 * 5};
    EXPECT_EQ(SMOOTH(once, 5), 3);
    double p2[5], p3[5];
    auto pass = [](const double *a, double *b) {
        b[0] = 0.75 * a[0] + 0.25 * a[1];
        for (int k = 1; k < 4; ++k)
            b[k] = 0.25 * a[k - 1] + 0.5 * a[k] + 0.25 * a[k + 1];
        b[4] = 0.25 * a[3] + 0.75 * a[4];
    };
    pass(p1, p2);
    pass(p2, p3);
    for (int k = 1; k <= 5; ++k)
        EXPECT_NEAR(once[k], p3[k - 1], 1e-12);
    // A zero third element resets the counter: at least one more pass.
    TarrayE gap = vec1({1, 1, 0, 1, 1});
    EXPECT_GE(SMOOTH(gap, 5), 4);
    // z[1] is not tested; z[2] only for exactly 0.
    TarrayE first = vec1({-1, 1, 1, 1});
    EXPECT_EQ(SMOOTH(first, 4), 3);
}

// A store from a small table (rows are samples).
Tdcastore storeof(const Table &t) {
    Tdcastore s;
    EXPECT_TRUE(QUIKIN(todata(t), static_cast<int>(t.size()), static_cast<int>(t[0].size()), dcacapacity, s));
    return s;
}

TEST(DcaRoutines, SingleSpeciesSampleWeighsOneTenThousandth) {
    const Tdcastore store = storeof({{5, 0}, {1, 3}});
    TarrayE total, sptotal;
    dcatotals(store, 2, total, sptotal);
    TarrayE x = vec1({0.0, 1.0}), y = vec1({0.0, 1.0});
    TarrayE zn(101), zv(101);
    ASSERT_TRUE(SEGMNT(x, y, zn, zv, 2, store, total));
    EXPECT_NEAR(zn[1], 1 - 0.9999, 1e-12);
    // The other sample: 1 - (1 + 9)/16.
    EXPECT_NEAR(zn[2], 1 - 10.0 / 16, 1e-12);
}

// A band table: species j occurs in samples j .. j+2, so the gradient is
// long; the same species all in every sample make it short.
Table bandtable(int samples, bool long_gradient) {
    const int species = samples + 2;
    Table t(static_cast<std::size_t>(samples), std::vector<double>(static_cast<std::size_t>(species), 0.0));
    for (int i = 0; i < samples; ++i)
        for (int j = 0; j < species; ++j) {
            const bool present = long_gradient ? (j >= i && j <= i + 2) : true;
            if (present)
                t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1 + ((i * 7 + j * 3) % 5);
        }
    return t;
}

TEST(DcaRoutines, StretchSegmentsFollowAxisLength) {
    struct Case {
        bool longgradient;
        int segments;
    };
    for (const Case c : {Case{false, 10}, Case{true, 45}}) {
        const Table t = bandtable(40, c.longgradient);
        const Tdcastore store = storeof(t);
        TarrayE total, sptotal;
        dcatotals(store, store.N, total, sptotal);
        TarrayE y(store.N + 1), x(store.MI + 1);
        for (int j = 1; j <= store.N; ++j)
            y[j] = c.longgradient ? j : 0.01 * ((j * 37) % 11);
        YXMULT(y, x, store);
        for (int i = 1; i <= store.MI; ++i)
            x[i] /= total[i];
        int segments = -1;
        ASSERT_TRUE(STRTCH(x, y, 0.0, store, total, &segments));
        EXPECT_EQ(segments, c.segments);
        // The axis starts at 0 after the rescaling.
        double xmax = 0, xmin = 0;
        XMAXMI(x, xmax, xmin, store.MI);
        EXPECT_NEAR(xmin, 0.0, 1e-9);
        EXPECT_GT(xmax, 0.0);
    }
}

TEST(DcaRoutines, AxisStartsAtZeroAfterRescaling) {
    Tdialogrecorder rec;
    const Tdcastore store = storeof(random_data);
    Tdcawork w;
    w.store = &store;
    dcatotals(store, store.N, w.sampletotal, w.speciestotal);
    TarrayE x(store.MI + 1), y(store.N + 1);
    double eig = -1;
    ASSERT_TRUE(EIGY(x, y, eig, 0, 4, 0.0, w));
    EXPECT_NEAR(eig, random_s26_eig[0], 1e-7);
    double xmax = 0, xmin = 0;
    XMAXMI(x, xmax, xmin, store.MI);
    EXPECT_NEAR(xmin, 0.0, 1e-9);
}

// Two groups of samples sharing no species: the first eigenvalue is 1 (above
// 0.999), the axis is not rescaled and its largest absolute species score is
// scaled to 1.
TEST(Dca, DisjointGroupsAreNotRescaled) {
    const Table t = {{3, 1, 2, 0, 0, 0}, {1, 4, 1, 0, 0, 0}, {2, 2, 5, 0, 0, 0},
                     {0, 0, 0, 2, 1, 3}, {0, 0, 0, 1, 3, 1}, {0, 0, 0, 4, 2, 2}};
    const Tdcastore store = storeof(t);
    Tdcawork w;
    w.store = &store;
    dcatotals(store, store.N, w.sampletotal, w.speciestotal);
    TarrayE x(store.MI + 1), y(store.N + 1);
    double eig = 0;
    ASSERT_TRUE(EIGY(x, y, eig, 0, 4, 0.0, w));
    EXPECT_GT(eig, 0.999);
    double ymax = 0, ymin = 0;
    XMAXMI(y, ymax, ymin, store.N);
    EXPECT_NEAR(std::max(ymax, -ymin), 1.0, 1e-12);
    // Rescaled axes start at 0; this one is centred instead.
    EXPECT_LT(ymin, -0.1);
}

TEST(Dca, HundredthsTruncateTowardZero) {
    const std::pair<double, double> cases[] = {{1.239, 123}, {-0.456, -45}, {0.999, 99}, {-0.009, 0}, {2.0, 200}};
    for (const auto &[v, shown] : cases)
        EXPECT_EQ(dcahundredths(v), shown) << v;
}

// Zeros, negative and missing values are absences: a row without a positive
// value gets no scores and the others keep the scores they have without it.
TEST(Dca, RowsAndColumnsWithoutPositiveValues) {
    Tdialogrecorder rec;
    Table t = random_data;
    for (auto &row : t)
        row.insert(row.begin() + 3, row[0] > 0 ? -row[0] : 0.0); // a column of zeros and negatives
    t.insert(t.begin() + 5, std::vector<double>(t[0].size(), 0.0));
    t[5][1] = -2;
    t[5][7] = MISSING;
    const Tdcaresult r = run(t, true, 26);
    const Tdcaresult plain = run(random_data, true, 26);
    ASSERT_EQ(r.status, Tdcastatus::ok);
    // The empty species keeps its number, so the iteration starts from a
    // slightly different vector: equal within the convergence tolerance.
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(r.eigenvalue[k], plain.eigenvalue[k], 1e-7);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(isknown(r.rowscores[6][k]));
        EXPECT_FALSE(isknown(r.colscores[4][k]));
        for (int i = 1; i <= plain.rows; ++i)
            EXPECT_NEAR(r.rowscores[i < 6 ? i : i + 1][k], plain.rowscores[i][k], 1.0) << "row " << i;
        for (int j = 1; j <= plain.cols; ++j)
            EXPECT_NEAR(r.colscores[j < 4 ? j : j + 1][k], plain.colscores[j][k], 1.0) << "column " << j;
    }
    EXPECT_TRUE(rec.shown().empty());
}

// Values near the largest double, whose totals overflow, are kept divided
// by a power of two: the results are those of the same proportions in small
// numbers, to the last bit, and nothing fails.
TEST(Dca, ValuesNearTheLargestDoubleGiveThePlainResults) {
    const Table plain = {{3, 3, 1}, {3, 1, 3}, {1, 3, 3}, {1, 2, 3}};
    Table huge = plain;
    for (auto &row : huge)
        for (double &v : row)
            v = std::ldexp(v, 1020);
    for (bool detrend : {true, false}) {
        Tdialogrecorder rec;
        const Tdcaresult a = run(plain, detrend, 26), b = run(huge, detrend, 26);
        ASSERT_EQ(b.status, Tdcastatus::ok);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_EQ(b.failedaxis, a.failedaxis);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(b.eigenvalue[k], a.eigenvalue[k]) << k;
            for (int i = 1; i <= 4; ++i)
                EXPECT_EQ(b.rowscores[i][k], a.rowscores[i][k]) << i << " " << k;
            for (int j = 1; j <= 3; ++j)
                EXPECT_EQ(b.colscores[j][k], a.colscores[j][k]) << j << " " << k;
        }
    }
}

TEST(Dca, SmallestTableIsComputed) {
    Tdialogrecorder rec;
    const Tdcaresult r = run({{1, 2}, {3, 1}, {2, 2}, {0, 5}}, true, 26);
    ASSERT_EQ(r.status, Tdcastatus::ok);
    EXPECT_TRUE(isknown(r.eigenvalue[1]));
}

// The store is sized from the table: 1,200 samples of 1,000 species with
// 1,100,000 positive values (more than the 1,000,000 of a store of fixed
// size, which refused it) are ordinated, the eigenvalues vegan's.
// R 4.2.2, vegan 2.6-4 (tests/ordination/gen_dca_reference.R, "large"):
//   x <- outer(1:1200, 1:1000, function(i, j) ifelse((i + 2 * j) %% 12 == 0, 0,
//          1 + ((i * i + 3 * j) %% 7) + floor(8 * exp(-((i / 1200 - j / 1000) * 4)^2))))
//   decorana(x, iweigh = 0, iresc = 4, ira = 0, mk = 26, short = 0)$evals.decorana;
//   decorana(x, ira = 1)$evals
TEST(Dca, TablesBeyondAMillionPositiveValuesAreOrdinated) {
    Tdialogrecorder rec;
    const int rows = 1200, cols = 1000;
    TarrayDD d(rows + 1, cols + 1);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) {
            const double g = (static_cast<double>(i) / rows - static_cast<double>(j) / cols) * 4;
            d[i][j] = (i + 2 * j) % 12 == 0 ? 0 : 1 + (i * i + 3 * j) % 7 + std::floor(8 * std::exp(-g * g));
        }
    ASSERT_EQ(dcacountentries(d, rows, cols), 1100000);
    struct Tcase {
        bool detrend;
        double eig[4];
    };
    const Tcase cases[] = {
        {true, {0.10822679005373929, 0.042519696093427178, 0.018228598922739012, 0.01808333041940953}},
        {false, {0.10822679005373929, 0.049440058820357291, 0.042506229001168995, 0.024414268317858742}},
    };
    for (const Tcase &c : cases) {
        Tdcaoptions o;
        o.detrend = c.detrend;
        const Tdcaresult r = dcacompute(d, rows, cols, o);
        ASSERT_EQ(r.status, Tdcastatus::ok) << c.detrend;
        for (int k = 1; k <= 4; ++k)
            EXPECT_NEAR(r.eigenvalue[k], c.eig[k - 1], 1e-7) << "axis " << k << " detrending " << c.detrend;
    }
    EXPECT_TRUE(rec.errors().empty());
}

// Above what the store can count (given small here) the table is refused
// with the count, the limit and what to do, and nothing is stored.
TEST(Dca, MoreEntriesThanTheStoreCountsAreRefused) {
    Tdialogrecorder rec;
    TarrayDD d(4, 4);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            d[i][j] = i + j;
    Tdcastore store;
    EXPECT_FALSE(QUIKIN(d, 3, 3, 8, store));
    EXPECT_EQ(store.MI, 0);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"No more space for data: 9 positive values, more than the 8 a "
                                                     "run can hold. Select fewer samples or species."});
    // Exactly the capacity is taken.
    d[3][3] = 0;
    EXPECT_TRUE(QUIKIN(d, 3, 3, 8, store));
    EXPECT_EQ(store.samplelast[store.MI], 8);
}

// Samples of one composition (identical rows, or rows that differ by a
// factor) leave no variation: refused with one message that says so, before
// any axis is tried (an eigenanalysis failure would blame the method), and
// no eigenvalue or score is given.
TEST(Dca, RowsOfOneProfileAreRefusedBeforeAnyAxis) {
    const Table cases[] = {{{1, 2, 3}, {2, 4, 6}, {1, 2, 3}, {3, 6, 9}},
                           {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}};
    for (const Table &t : cases)
        for (int segments : {2, 26, 99}) {
            Tdialogrecorder rec;
            const Tdcaresult r = run(t, true, segments);
            EXPECT_EQ(r.status, Tdcastatus::novariation);
            EXPECT_EQ(rec.errors(),
                      std::vector<std::string>{"All rows have the same proportions: no variation to ordinate"});
            for (int k = 1; k <= 4; ++k)
                EXPECT_FALSE(isknown(r.eigenvalue[k]));
        }
}

// Axis 2 of two samples: the detrended first axis leaves their scores
// equal on axis 2, which cannot be segmented.
TEST(Dca, LaterAxisFailureKeepsEarlierAxes) {
    Tdialogrecorder rec;
    const Tdcaresult r = run({{4, 1, 0}, {1, 4, 0}, {4, 1, 0}, {1, 4, 0}}, true, 26);
    ASSERT_EQ(r.status, Tdcastatus::ok);
    ASSERT_GE(r.failedaxis, 2);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Eigenanalysis failed for axis " + std::to_string(r.failedaxis)});
    EXPECT_TRUE(isknown(r.eigenvalue[1]));
    EXPECT_TRUE(isknown(r.rowscores[1][1]));
    EXPECT_FALSE(isknown(r.eigenvalue[r.failedaxis]));
}

// The run asks its hooks by time in every round of every axis: with a
// clock that moves at every reading it asks many times, at 0, 25, 50 and 75
// per cent (the axes begun) and gives the results it gives without hooks.
// Told to stop at the k-th question, whether before the store is loaded
// (1), in the first axis or in the last, it ends there: status stopped, no
// message, no eigenvalue or score, and no question after the stop.
TEST(Dca, StopsAtTheQuestionItIsToldTo) {
    Tdialogrecorder rec;
    const Tdcaresult plain = run(varespec_data, true, 26);
    Tstopat never;
    Tdcaoptions o;
    const int rows = static_cast<int>(varespec_data.size()), cols = static_cast<int>(varespec_data[0].size());
    const Tdcaresult r = dcacompute(todata(varespec_data), rows, cols, o, never.hooks);
    ASSERT_EQ(r.status, Tdcastatus::ok);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(r.eigenvalue[k], plain.eigenvalue[k]);
    EXPECT_TRUE(never.orderly());
    for (int p : {0, 25, 50, 75})
        EXPECT_NE(std::find(never.percents.begin(), never.percents.end(), p), never.percents.end()) << p;
    const int total = never.asked();
    ASSERT_GT(total, 20);
    for (int k : {1, 2, 3, total / 2, total - 1}) {
        SCOPED_TRACE(k);
        Tstopat stop(k);
        const Tdcaresult s = dcacompute(todata(varespec_data), rows, cols, o, stop.hooks);
        EXPECT_EQ(s.status, Tdcastatus::stopped);
        EXPECT_EQ(stop.asked(), k);
        for (int a = 1; a <= 4; ++a)
            EXPECT_FALSE(isknown(s.eigenvalue.length() > a ? s.eigenvalue[a] : MISSING));
        EXPECT_EQ(s.rowscores.length(), 0);
    }
    EXPECT_TRUE(rec.errors().empty());
}

} // namespace
