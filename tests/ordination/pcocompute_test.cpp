// The principal coordinates computation and the distance-index table, against
// R's cmdscale (tests/ordination/gen_pco_reference.R writes
// pco_reference.inc).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numlib/distanceindex.h"
#include "numlib/eigen.h"
#include "ordination/pcocompute.h"
#include "platform/dialogs.h"

namespace {

using Rows = std::vector<std::vector<double>>;

struct Tpcocase {
    int measure;       // index of the distance-index table
    int exponentindex; // "c=1", "c=2", "c=4", "c=6"
    Rows x;            // the selection
    std::vector<double> eig;   // cmdscale(...)$eig, all M
    Rows points;               // $points / sqrt(eig): unscaled coordinates, k columns
};

#include "pco_reference.inc"

Tmyarray pcocomputeselection(const Rows &x) {
    Tmyarray a;
    a.numrows = static_cast<int>(x.size());
    a.numcolumns = x.empty() ? 0 : static_cast<int>(x[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = x[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        a.rownames.push_back("r" + std::to_string(i));
    }
    for (int j = 1; j <= a.numcolumns; ++j) {
        a.colnames.push_back("c" + std::to_string(j));
        a.datatypes.push_back("-");
    }
    return a;
}

struct Named {
    const char *name;
    const Tpcocase *c;
};

class PcoReference : public ::testing::TestWithParam<Named> {
  protected:
    static void check(const Tpcocase &c);
};

// Eigenvalues to 1e-10 of the largest, percentages of sum |eig| over all M,
// min(M, N) listed, and the unscaled coordinates up to the sign of each
// column (1e-8: the vectors of the leading, well separated eigenvalues); by
// the library's own decomposition and by LAPACK's.
class Lapackmin {
  public:
    explicit Lapackmin(int n) : saved_(symeigenlapackmin()) { setsymeigenlapackmin(n); }
    ~Lapackmin() { setsymeigenlapackmin(saved_); }

  private:
    int saved_;
};

TEST_P(PcoReference, MatchesCmdscale) {
    for (int lapackmin : {symeigenlapackmin(), 2}) {
        SCOPED_TRACE(lapackmin);
        const Lapackmin route(lapackmin);
        check(*GetParam().c);
    }
}

void PcoReference::check(const Tpcocase &c) {
    Tdialogrecorder rec;
    Tpcooptions o;
    o.measure = c.measure;
    o.exponentindex = c.exponentindex;
    const Tmyarray data = pcocomputeselection(c.x);
    const Tpcoresult r = pcocompute(data, o);
    ASSERT_EQ(r.status, Tpcostatus::ok) << rec.lasttext();
    EXPECT_TRUE(rec.shown().empty());
    const int M = data.numrows;
    ASSERT_EQ(static_cast<int>(c.eig.size()), M);
    EXPECT_EQ(r.numlisted, std::min(M, data.numcolumns));
    double big = 0.0, sumabs = 0.0;
    for (double e : c.eig) {
        big = std::max(big, std::fabs(e));
        sumabs += std::fabs(e);
    }
    for (int i = 1; i <= M; ++i)
        EXPECT_NEAR(r.d[i], c.eig[static_cast<std::size_t>(i - 1)], 1e-10 * big) << "eigenvalue " << i;
    EXPECT_NEAR(r.total, sumabs, 1e-10 * sumabs);
    for (int i = 1; i <= r.numlisted; ++i)
        EXPECT_NEAR(r.percent[i], 100.0 * c.eig[static_cast<std::size_t>(i - 1)] / sumabs, 1e-8);
    // Axes: the leading eigenvalues above 1e-10 of the largest, never a
    // negative one; their roots are held for the scaled scores.
    for (int k = 1; k <= r.numaxes; ++k) {
        EXPECT_GT(r.d[k], 1e-10 * big);
        EXPECT_NEAR(r.root[k], std::sqrt(c.eig[static_cast<std::size_t>(k - 1)]), 1e-8 * std::sqrt(big));
    }
    if (r.numaxes < r.numlisted) {
        EXPECT_LE(r.d[r.numaxes + 1], 1e-10 * big);
    }
    const int k = static_cast<int>(c.points[0].size());
    ASSERT_LE(k, r.numlisted);
    for (int j = 1; j <= k; ++j) {
        const double sign = r.v[1][j] * c.points[0][static_cast<std::size_t>(j - 1)] < 0 ? -1.0 : 1.0;
        for (int i = 1; i <= M; ++i)
            EXPECT_NEAR(sign * r.v[i][j], c.points[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)],
                        1e-8)
                << "row " << i << " coordinate " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Measures, PcoReference,
                         ::testing::Values(Named{"Euclidean_c2", &kEuclid2}, Named{"Euclidean_c1", &kEuclid1},
                                           Named{"Euclidean_c4", &kEuclid4}, Named{"Euclidean_c6", &kEuclid6},
                                           Named{"BrayCurtis_c1", &kBray1}, Named{"BrayCurtis_c2", &kBray2},
                                           Named{"Morisita_c2", &kMorisita2}, Named{"Jaccard_c2", &kJaccard2},
                                           Named{"Userdistance_c2", &kUserdist2},
                                           Named{"Usersimilarity_c2", &kUsersim2}),
                         [](const auto &info) { return std::string(info.param.name); });

// Negative eigenvalues (Euclidean distances to the fourth power) come last,
// are listed with negative percentages, and are never axes.
TEST(Pco, NegativeEigenvaluesListedNeverAxes) {
    Tdialogrecorder rec;
    Tpcooptions o;
    o.exponentindex = 2;
    const Tmyarray data = pcocomputeselection(kEuclid4.x);
    const Tpcoresult r = pcocompute(data, o);
    ASSERT_EQ(r.status, Tpcostatus::ok);
    EXPECT_LT(r.d[data.numrows], 0.0);
    EXPECT_LT(r.percent[r.numlisted], 0.0);
    EXPECT_LE(r.numaxes, 5);
}

// Two rows: one coordinate carries everything; the second eigenvalue is 0 up
// to rounding, listed, and no axis: rounding noise of a zero, however far
// it lies above 0, stays below 1e-10 of the largest eigenvalue.
TEST(Pco, TwoRows) {
    Tdialogrecorder rec;
    const Tpcoresult r = pcocompute(pcocomputeselection({{1, 2, 3}, {4, 6, 3}}), {});
    ASSERT_EQ(r.status, Tpcostatus::ok);
    EXPECT_EQ(r.numlisted, 2);
    EXPECT_NEAR(r.d[1], 12.5, 1e-12); // d^2/2 with d = 5
    EXPECT_NEAR(r.percent[1], 100.0, 1e-10);
    EXPECT_NEAR(r.d[2], 0.0, 1e-12);
    EXPECT_EQ(r.numaxes, 1);
    EXPECT_NEAR(std::fabs(r.v[1][1]), std::sqrt(0.5), 1e-12);
}

// A stop heard in the distances ends the run there, with no message and
// nothing to show: the decomposition never begins.
TEST(Pco, AStopEndsTheRunInTheDistances) {
    Tdialogrecorder rec;
    int asked = 0;
    Trunhooks stop;
    stop.progress = [&asked](int) {
        ++asked;
        return false;
    };
    const Tpcoresult r = pcocompute(pcocomputeselection({{1, 2, 3}, {4, 6, 3}, {2, 5, 1}}), {}, stop);
    EXPECT_EQ(r.status, Tpcostatus::stopped);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(r.numlisted, 0);
    EXPECT_EQ(r.d.length(), 0);
}

// Identical rows give a constant centred matrix: refused before the
// decomposition, with nothing to show.
TEST(Pco, IdenticalRowsRefused) {
    Tdialogrecorder rec;
    const Tpcoresult r = pcocompute(pcocomputeselection({{1, 2}, {1, 2}, {1, 2}}), {});
    EXPECT_EQ(r.status, Tpcostatus::degenerate);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"All distances between rows are zero: nothing to ordinate"});
    EXPECT_EQ(r.numlisted, 0);
    EXPECT_EQ(r.d.length(), 0);
}

// Failures of the distance routine stop the run with the routine's message.
struct Failcase {
    int measure;
    Rows x;
    const char *message;
};

class PcoDistanceFailure : public ::testing::TestWithParam<Failcase> {};

TEST_P(PcoDistanceFailure, StopsWithTheRoutinesMessage) {
    const Failcase &c = GetParam();
    Tdialogrecorder rec;
    Tpcooptions o;
    o.measure = c.measure;
    const Tpcoresult r = pcocompute(pcocomputeselection(c.x), o);
    EXPECT_EQ(r.status, Tpcostatus::failed);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    EXPECT_EQ(r.numlisted, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcoDistanceFailure,
    ::testing::Values(
        // Two rows with no common known value.
        Failcase{0, {{1, MISSING}, {MISSING, 2}, {3, 4}}, "Matrix contains pairs of rows with no common known values"},
        // A user-supplied matrix that is not square: refused, not read past
        // its last column.
        Failcase{DISTINDEX_USERDIST, {{0, 1}, {1, 0}, {2, 3}}, "User-supplied matrix must be square"},
        Failcase{DISTINDEX_USERSIM, {{1, 0.5}, {0.5, 1}, {0.2, 0.3}}, "User-supplied matrix must be square"}));

// Data far from the origin, as survey coordinates near 10^6 and 10^9 are:
// the Euclidean case moved by such an offset gives cmdscale's eigenvalues of
// the plain data (distances do not change when every row moves alike), by
// the library's own decomposition and by LAPACK's reduction taken a column
// at a time. The differences keep the digits the offset leaves: 10^6 takes
// 20 of a double's 53 bits, 10^9 takes 30.
TEST(Pco, OffsetDataGiveThePlainEigenvalues) {
    const Tpcocase &c = kEuclid2;
    double big = 0.0;
    for (double e : c.eig)
        big = std::max(big, std::fabs(e));
    for (const double offset : {1e6, 1e9})
        for (int lapackmin : {symeigenlapackmin(), 2}) {
            SCOPED_TRACE(std::to_string(offset) + " lapack from " + std::to_string(lapackmin));
            const Lapackmin route(lapackmin);
            Rows x = c.x;
            for (auto &row : x)
                for (double &v : row)
                    v += offset;
            Tdialogrecorder rec;
            Tpcooptions o;
            o.measure = c.measure;
            o.exponentindex = c.exponentindex;
            const Tpcoresult r = pcocompute(pcocomputeselection(x), o);
            ASSERT_EQ(r.status, Tpcostatus::ok) << rec.lasttext();
            const double tol = (offset < 1e7 ? 1e-8 : 1e-5) * big;
            for (int i = 1; i <= static_cast<int>(c.eig.size()); ++i)
                EXPECT_NEAR(r.d[i], c.eig[static_cast<std::size_t>(i - 1)], tol) << "eigenvalue " << i;
        }
}

// Huge and tiny data: the Euclidean cases times 2^k give cmdscale's
// coordinates, percentages and axes, and the roots of its eigenvalues times
// 2^(k c/2); an eigenvalue times 2^(k c) that a double cannot hold is
// infinite, never a wrong number. The powers of such distances overflow or
// vanish unless the distances are divided by a power of two first.
TEST(Pco, HugeAndTinyDataGiveThePlainCoordinates) {
    for (const Named &n : {Named{"Euclidean_c2", &kEuclid2}, Named{"Euclidean_c1", &kEuclid1},
                           Named{"Euclidean_c4", &kEuclid4}, Named{"Euclidean_c6", &kEuclid6}})
        for (const int k : {600, -600, 900, -900}) {
            SCOPED_TRACE(std::string(n.name) + " times 2^" + std::to_string(k));
            const Tpcocase &c = *n.c;
            const int power = PCO_EXPONENTS[c.exponentindex];
            Rows x = c.x;
            for (auto &row : x)
                for (double &v : row)
                    v = std::ldexp(v, k);
            Tdialogrecorder rec;
            Tpcooptions o;
            o.measure = c.measure;
            o.exponentindex = c.exponentindex;
            const Tpcoresult r = pcocompute(pcocomputeselection(x), o);
            ASSERT_EQ(r.status, Tpcostatus::ok) << rec.lasttext();
            EXPECT_TRUE(rec.shown().empty());
            const Tpcoresult plain = pcocompute(pcocomputeselection(c.x), o);
            EXPECT_EQ(r.numaxes, plain.numaxes);
            double sumabs = 0.0, big = 0.0;
            for (double e : c.eig) {
                sumabs += std::fabs(e);
                big = std::max(big, std::fabs(e));
            }
            for (int i = 1; i <= r.numlisted; ++i) {
                EXPECT_NEAR(r.percent[i], 100.0 * c.eig[static_cast<std::size_t>(i - 1)] / sumabs, 1e-8);
                const double want = std::ldexp(c.eig[static_cast<std::size_t>(i - 1)], k * power);
                if (std::isfinite(want) && std::fabs(want) > 1e-300)
                    EXPECT_NEAR(r.d[i], want, 1e-10 * std::ldexp(big, k * power));
                else
                    EXPECT_TRUE(!std::isfinite(r.d[i]) || std::fabs(r.d[i]) <= 1e-300) << r.d[i];
            }
            for (int j = 1; j <= r.numaxes; ++j) {
                const double root = std::ldexp(std::sqrt(c.eig[static_cast<std::size_t>(j - 1)]), k * power / 2);
                if (std::isfinite(root) && root > 1e-300) {
                    EXPECT_NEAR(r.root[j], root, 1e-8 * root);
                }
            }
            const int kk = static_cast<int>(c.points[0].size());
            for (int j = 1; j <= kk; ++j) {
                const double sign = r.v[1][j] * c.points[0][static_cast<std::size_t>(j - 1)] < 0 ? -1.0 : 1.0;
                for (int i = 1; i <= static_cast<int>(x.size()); ++i)
                    EXPECT_NEAR(sign * r.v[i][j],
                                c.points[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)], 1e-8);
            }
        }
}

// Distances that are not finite are refused before the decomposition: no
// infinity or NaN reaches the tables.
TEST(Pco, InfiniteDistancesRefused) {
    Tdialogrecorder rec;
    const Tpcoresult r = pcocompute(pcocomputeselection({{0, 0}, {1.5e308, 0}, {0, -1.5e308}}), {});
    EXPECT_EQ(r.status, Tpcostatus::failed);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Values too large for the analysis: the transformed distances overflow"});
}

// Raup-Crick draws from the library's shared generator: two runs differ.
TEST(Pco, RaupCrickTwiceDiffers) {
    Tdialogrecorder rec;
    Tpcooptions o;
    o.measure = 16;
    const Tmyarray data = pcocomputeselection(kEuclid2.x);
    const Tpcoresult a = pcocompute(data, o);
    const Tpcoresult b = pcocompute(data, o);
    ASSERT_EQ(a.status, Tpcostatus::ok);
    ASSERT_EQ(b.status, Tpcostatus::ok);
    bool differ = false;
    for (int i = 1; i <= data.numrows; ++i)
        differ = differ || a.d[i] != b.d[i];
    EXPECT_TRUE(differ);
}

// The decomposition of a large matrix hears a stop between the rows of the
// powers, the passes over the matrix before the decomposition, the columns
// of its reduction and the blocks of its vectors: a stop at any of its
// questions gives `stopped`, no figures and no message, where the same
// hooks never stopping give the run without hooks.
TEST(Pco, AStopInTheDecompositionLeavesNothingAndSaysNothing) {
    const Lapackmin lapack(1);
    const int M = 140, N = 3;
    TarrayDD carr(M + 1, M + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j)
            carr[i][j] = std::hypot(std::sin(i) - std::sin(j), std::cos(0.7 * i) - std::cos(0.7 * j)) +
                         (i == j ? 0.0 : 0.01 * ((i * j) % 7));
    Tdialogrecorder rec;
    const Tpcoresult plain = pcofromdistances(carr, M, N, 1);
    ASSERT_EQ(plain.status, Tpcostatus::ok);
    int asks = 0;
    Trunhooks counting;
    counting.clock = [t = 0.0]() mutable { return t += 1.0; };
    counting.progress = [&asks](int) {
        ++asks;
        return true;
    };
    const Tpcoresult heard = pcofromdistances(carr, M, N, 1, counting);
    ASSERT_EQ(heard.status, Tpcostatus::ok);
    for (int i = 1; i <= M; ++i)
        ASSERT_EQ(heard.d[i], plain.d[i]) << i;
    ASSERT_GE(asks, 3);
    for (int stopat = 1; stopat <= asks; ++stopat) {
        int asked = 0;
        Trunhooks h = counting;
        h.progress = [&asked, stopat](int) { return ++asked < stopat; };
        const Tpcoresult r = pcofromdistances(carr, M, N, 1, h);
        EXPECT_EQ(r.status, Tpcostatus::stopped) << stopat;
        EXPECT_EQ(asked, stopat);
    }
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// The whole run, the distances' rows and their mirroring included, hears a
// stop at every one of its questions (a clock that moves a second at each
// reading makes each question ask): told to stop at the k-th, for every k
// of the run, it ends there with `stopped`, no figures and no message; never
// told, it gives the numbers of the run without hooks, bit for bit.
TEST(Pco, AStopAtEveryQuestionOfTheWholeRunLeavesNothing) {
    const Lapackmin lapack(1);
    Rows x;
    for (int i = 0; i < 70; ++i)
        x.push_back({std::sin(0.3 * i), std::cos(1.1 * i), static_cast<double>((i * 7) % 5)});
    const Tmyarray a = pcocomputeselection(x);
    Tdialogrecorder rec;
    const Tpcoresult plain = pcocompute(a, {});
    ASSERT_EQ(plain.status, Tpcostatus::ok);
    int asks = 0;
    Trunhooks counting;
    counting.clock = [t = 0.0]() mutable { return t += 1.0; };
    counting.progress = [&asks](int) {
        ++asks;
        return true;
    };
    const Tpcoresult heard = pcocompute(a, {}, counting);
    ASSERT_EQ(heard.status, Tpcostatus::ok);
    EXPECT_EQ(heard.d, plain.d);
    EXPECT_EQ(heard.v, plain.v);
    ASSERT_GT(asks, 2 * 70) << "each row of the distances and of their mirror asks";
    for (int stopat = 1; stopat <= asks; ++stopat) {
        int asked = 0;
        Trunhooks h = counting;
        h.progress = [&asked, stopat](int) { return ++asked < stopat; };
        const Tpcoresult r = pcocompute(a, {}, h);
        EXPECT_EQ(r.status, Tpcostatus::stopped) << stopat;
        EXPECT_EQ(asked, stopat);
        EXPECT_EQ(r.numlisted, 0) << stopat;
        EXPECT_EQ(r.d.length(), 0) << stopat;
        EXPECT_EQ(r.v.length(), 0) << stopat;
    }
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// More rows than the memory budget allows are refused before anything is
// allocated, with a message naming the limit.
TEST(Pco, TooManyRowsRefused) {
    Tdialogrecorder rec;
    Tmyarray data; // no cells: the size alone decides
    data.numrows = pcomaxrows() + 1;
    data.numcolumns = 3;
    const Tpcoresult r = pcocompute(data, {});
    EXPECT_EQ(r.status, Tpcostatus::toolarge);
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_NE(rec.lasttext().find(std::to_string(pcomaxrows())), std::string::npos) << rec.lasttext();
    EXPECT_GE(pcomaxrows(), 10000);
}

// "Mixed" asks for its measures on every computation.
class Countingchooser : public Tmixedchooser {
  public:
    void choose(const Tmixedcounts &, Tmixedchoice &) override { ++calls; }
    int calls = 0;
};

TEST(Pco, MixedAsksEveryTime) {
    Tdialogrecorder rec;
    Countingchooser chooser;
    Tpcooptions o;
    o.measure = DISTINDEX_MIXED;
    o.chooser = &chooser;
    const Tmyarray data = pcocomputeselection(kEuclid2.x);
    EXPECT_EQ(pcocompute(data, o).status, Tpcostatus::ok);
    EXPECT_EQ(pcocompute(data, o).status, Tpcostatus::ok);
    EXPECT_EQ(chooser.calls, 2);
}

// The table: 25 entries in the combo box's order, each the measure of that
// name, the last three "Mixed" and the user-supplied matrices.
TEST(Distanceindex, TableOverTheMeasureList) {
    const auto list = distanceindexlist();
    ASSERT_EQ(list.size(), 25u);
    const auto measures = measurelist();
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_STREQ(list[i].name, measures[static_cast<std::size_t>(list[i].measure)].name) << i;
    EXPECT_STREQ(list[0].name, "Euclidean");
    EXPECT_STREQ(list[21].name, "Tamura");
    EXPECT_STREQ(list[22].name, "Mixed");
    EXPECT_STREQ(list[23].name, "User-supplied similarity");
    EXPECT_STREQ(list[24].name, "User-supplied distance");
    TarrayDD out;
    int32_t error = 0;
    distanceindex(25, TarrayDD(3, 3), out, 2, 2, error);
    EXPECT_EQ(error, 1);
}

// Gower centring equals J A J with J = I - 11'/n (rows and columns then sum to
// 0), on a matrix that is not symmetric.
TEST(Distanceindex, GowerCentringIsJAJ) {
    const Rows a0 = {{1, 2, 6, -1}, {3, 4, 0, 2}, {5, 1, 2, 7}, {0.5, -3, 8, 1}};
    const int n = 4;
    TarrayDD a(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            a[i][j] = a0[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    transform(a);
    auto J = [&](int i, int j) { return (i == j ? 1.0 : 0.0) - 1.0 / n; };
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = 0.0;
            for (int k = 1; k <= n; ++k)
                for (int l = 1; l <= n; ++l)
                    s += J(i, k) * a0[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(l - 1)] * J(l, j);
            EXPECT_NEAR(a[i][j], s, 1e-13) << i << "," << j;
        }
}

} // namespace
