// The non-metric MDS computation: the choice among the eleven runs, rotation
// and orientation, R² per axis, environmental correlations and the group
// distances; loose agreement with MASS::isoMDS
// (tests/ordination/gen_nmds_reference.R).
#include <gtest/gtest.h>

#include <limits>
#include <new>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "numlib/distanceindex.h"
#include "ordination/nmdscompute.h"
#include "platform/dialogs.h"

namespace {

using Rows = std::vector<std::vector<double>>;

Tmyarray nmdscomputeselection(const Rows &x, const std::vector<int> &groups = {}) {
    Tmyarray a;
    a.numrows = static_cast<int>(x.size());
    a.numcolumns = x.empty() ? 0 : static_cast<int>(x[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    a.group1nums = TarrayI(a.numrows + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = x[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        a.rownames.push_back("r" + std::to_string(i));
        a.group1nums[i] = groups.empty() ? 1 : groups[static_cast<std::size_t>(i - 1)];
    }
    for (int j = 1; j <= a.numcolumns; ++j) {
        a.colnames.push_back("c" + std::to_string(j));
        a.datatypes.push_back("-");
    }
    const int G = groups.empty() ? 1 : *std::max_element(groups.begin(), groups.end());
    a.numgroups1 = G;
    for (int g = 1; g <= G; ++g)
        a.group1names.push_back(G == 1 ? "All" : "g" + std::to_string(g));
    return a;
}

// A fixed stream of 30-bit deviates (a plain LCG), for reproducible starts.
Trunhooks nmdscomputeseeded(uint32_t seed) {
    Trunhooks h;
    auto state = std::make_shared<uint32_t>(seed);
    h.randomindex = [state](int32_t range) {
        *state = *state * 1664525u + 1013904223u;
        return static_cast<int32_t>((*state >> 2) % static_cast<uint32_t>(range));
    };
    return h;
}

double pearson(const std::vector<double> &a, const std::vector<double> &b) {
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

// The twelve rows of gen_nmds_reference.R: two clusters along a gradient.
const Rows clusters = {{1, 2, 0, 3},   {2, 1, 1, 3},   {3, 4, 0, 2},   {4, 3, 1, 2},
                       {5, 6, 0, 1},   {6, 5, 1, 1},   {11, 12, 5, 9}, {12, 11, 6, 9},
                       {13, 14, 5, 8}, {14, 13, 6, 8}, {15, 16, 5, 7}, {16, 15, 6, 7}};

// MASS::isoMDS(dist(x), k = 2)$points, from gen_nmds_reference.R.
const Rows isomds = {{-10.43530506, 1.481110122}, {-10.09321842, 1.851619328}, {-8.241310476, -0.5529185739},
                     {-7.901333077, -0.1806502211}, {-6.047834291, -2.586662928}, {-5.700645988, -2.210134686},
                     {5.687101645, 2.206087501},  {6.035658058, 2.58459558},   {7.892192279, 0.1862058293},
                     {8.242886596, 0.568934415},  {10.09397026, -1.877284469}, {10.46783848, -1.470901896}};

} // namespace

// Fixtures where the principal-coordinates run must be kept: two rows (one
// pair, stress 0 everywhere), all dissimilarities equal (every run the same
// stress), and rank-faithful dissimilarities without ties (stress 0 at once:
// points on a line with all gaps different).
TEST(NmdsCompute, PrincipalCoordinatesRunKeptOnTies) {
    struct Tcase {
        const char *name;
        Rows x;
        bool zerostress;
    };
    const Tcase cases[] = {
        {"two rows", {{1, 5}, {3, 2}}, true},
        {"all equal", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, false},
        {"rank faithful", {{0, 0}, {1, 0}, {3, 0}, {7, 0}, {15, 0}}, true},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        for (int p : {2, 3}) {
            Tdialogrecorder rec;
            Tnmdsoptions o;
            o.p = p;
            o.threads = 1;
            const Tnmdsresult2 r = nmdscompute(nmdscomputeselection(c.x), o, nmdscomputeseeded(7));
            ASSERT_EQ(r.status, Tnmdsstatus::ok);
            EXPECT_EQ(r.bestrun, 1);
            ASSERT_EQ(r.stresses.size(), 11u);
            if (c.zerostress)
                EXPECT_EQ(r.stresses[0], 0.0);
            else
                for (double s : r.stresses)
                    EXPECT_EQ(s, r.stresses[0]);
            for (int a = 1; a <= p; ++a)
                EXPECT_LE(r.axis(a)[1], r.axis(a)[r.N]) << "axis " << a;
        }
    }
}

TEST(NmdsCompute, TwoRowsOrderedOnTheFirstAxis) {
    Tdialogrecorder rec;
    const Tnmdsresult2 r = nmdscompute(nmdscomputeselection({{1, 5}, {3, 2}}), {}, nmdscomputeseeded(1));
    ASSERT_EQ(r.status, Tnmdsstatus::ok);
    EXPECT_EQ(r.beststress, 0.0);
    EXPECT_LT(r.vec1[1], r.vec1[2]);
    ASSERT_EQ(r.ntbnd, 1);
    EXPECT_EQ(r.shepvec1[1], 1.0);
    EXPECT_EQ(r.shepvec2[1], 1.0);
}

// The kept run is the first of lowest stress in run order: a later run
// replaces run 1 only when strictly better. Run for several seeded streams on
// data that no configuration fits exactly, so that the runs differ.
TEST(NmdsCompute, BestRunIsFirstStrictMinimum) {
    const Rows x = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, 0, 1}, {0, 2, 2}, {1, 2, 0}};
    bool laterkept = false;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        Tdialogrecorder rec;
        Tnmdsoptions o;
        o.threads = 1;
        o.measure = 1; // a non-Euclidean measure: the start need not be best
        const Tnmdsresult2 r = nmdscompute(nmdscomputeselection(x), o, nmdscomputeseeded(seed));
        ASSERT_EQ(r.status, Tnmdsstatus::ok);
        const auto first = std::min_element(r.stresses.begin(), r.stresses.end());
        EXPECT_EQ(r.bestrun, 1 + static_cast<int>(first - r.stresses.begin()));
        EXPECT_EQ(r.beststress, *first);
        laterkept = laterkept || r.bestrun > 1;
    }
    EXPECT_TRUE(laterkept) << "no stream made a later run strictly better";
}

// Points that coincide have no configuration to show: rows that are all
// the same (every dissimilarity 0, so the principal-coordinates start is one
// point), and random starts that put every point at one spot (a stub source
// repeating one value). Refused with one message and nothing to show.
TEST(NmdsCompute, CoincidingPointsAreRefused) {
    struct Tcase {
        const char *name;
        Rows x;
        bool constantstarts;
    };
    const Tcase cases[] = {
        {"equal rows", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, false},
        {"constant starts", clusters, true},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        for (int threads : {1, 4}) {
            Tdialogrecorder rec;
            Trunhooks h = nmdscomputeseeded(3);
            if (c.constantstarts)
                h.randomindex = [](int32_t) { return 12345; };
            Tnmdsoptions o;
            o.threads = threads;
            const Tnmdsresult2 r = nmdscompute(nmdscomputeselection(c.x), o, h);
            EXPECT_EQ(r.status, Tnmdsstatus::failed);
            EXPECT_EQ(rec.errors(), std::vector<std::string>{"All points coincide"});
            EXPECT_EQ(r.vec1.length(), 0);
        }
    }
}

// A dissimilarity that is not finite leaves the principal-coordinates start
// without a decomposition: the computation stops with its own message, last
// and once, and nothing to show.
TEST(NmdsCompute, FailedStartDecompositionIsRefused) {
    Tdialogrecorder rec;
    Tnmdsoptions o;
    o.threads = 1;
    o.measure = DISTINDEX_USERDIST;
    const double inf = std::numeric_limits<double>::infinity();
    const Tnmdsresult2 r = nmdscompute(
        nmdscomputeselection({{0, 1, 2, inf, 4}, {1, 0, 3, 2, 1}, {2, 3, 0, 5, 2}, {inf, 2, 5, 0, 3}, {4, 1, 2, 3, 0}}),
        o, nmdscomputeseeded(3));
    EXPECT_EQ(r.status, Tnmdsstatus::failed);
    const std::string own = "The eigenanalysis of the principal coordinates start did not converge";
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), own);
    EXPECT_EQ(std::ranges::count(rec.errors(), own), 1);
    EXPECT_EQ(r.vec1.length(), 0);
}

// Only the ranks of the dissimilarities count: the data in other units give
// the same stresses and configuration, also where the squares of the
// dissimilarities overflow (2^600) or underflow (2^-600).
TEST(NmdsCompute, SameResultsInAnyUnits) {
    Tdialogrecorder rec;
    Tnmdsoptions o;
    o.threads = 1;
    const Tnmdsresult2 plain = nmdscompute(nmdscomputeselection(clusters), o, nmdscomputeseeded(3));
    ASSERT_EQ(plain.status, Tnmdsstatus::ok);
    for (const int k : {250, -250, 600, -600, 1000, -1000}) {
        SCOPED_TRACE(k);
        Rows x = clusters;
        for (auto &row : x)
            for (double &v : row)
                v = std::ldexp(v, k);
        const Tnmdsresult2 r = nmdscompute(nmdscomputeselection(x), o, nmdscomputeseeded(3));
        ASSERT_EQ(r.status, Tnmdsstatus::ok) << (rec.errors().empty() ? "" : rec.errors().back());
        EXPECT_EQ(r.stresses, plain.stresses);
        for (int i = 1; i <= plain.N; ++i) {
            EXPECT_DOUBLE_EQ(r.vec1[i], plain.vec1[i]);
            EXPECT_DOUBLE_EQ(r.vec2[i], plain.vec2[i]);
        }
        EXPECT_DOUBLE_EQ(r.ax1r2, plain.ax1r2);
    }
    EXPECT_TRUE(rec.errors().empty());
}

// Any number of threads gives the serial result.
TEST(NmdsCompute, ThreadsGiveTheSerialResult) {
    Tdialogrecorder rec;
    Tnmdsoptions one, four;
    one.threads = 1;
    four.threads = 4;
    const Tnmdsresult2 a = nmdscompute(nmdscomputeselection(clusters), one, nmdscomputeseeded(3));
    const Tnmdsresult2 b = nmdscompute(nmdscomputeselection(clusters), four, nmdscomputeseeded(3));
    EXPECT_EQ(a.stresses, b.stresses);
    for (int i = 1; i <= a.N; ++i) {
        EXPECT_EQ(a.vec1[i], b.vec1[i]);
        EXPECT_EQ(a.vec2[i], b.vec2[i]);
    }
}

// A progress report that fails (out of memory) while the helpers run their
// starts reaches the caller once they have ended. The report that fails is
// the caller's first, made after the helpers have started: a later one need
// not come at all, since the helpers may take every remaining start while
// the caller makes its first.
TEST(NmdsCompute, AFailedProgressReportReachesTheCallerAfterTheHelpers) {
    Tdialogrecorder rec;
    Tnmdsoptions four;
    four.threads = 4;
    Trunhooks h = nmdscomputeseeded(3);
    // The distances ask once, at their first row (a clock that stands still
    // never makes them ask again); the runs' first report is the second.
    h.clock = [] { return 0.0; };
    int reports = 0;
    h.progress = [&](int) -> bool {
        if (++reports == 1)
            return true;
        throw std::bad_alloc();
    };
    EXPECT_THROW(nmdscompute(nmdscomputeselection(clusters), four, h), std::bad_alloc);
    EXPECT_EQ(reports, 2);
}

// A stop heard in the distances ends the run before its first start: no
// message, no configuration.
TEST(NmdsCompute, AStopEndsTheRunInTheDistances) {
    Tdialogrecorder rec;
    Trunhooks h = nmdscomputeseeded(3);
    int asked = 0;
    h.progress = [&asked](int) {
        ++asked;
        return false;
    };
    const Tnmdsresult2 r = nmdscompute(nmdscomputeselection(clusters), {}, h);
    EXPECT_EQ(r.status, Tnmdsstatus::failed);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(r.N, 0);
}

// Rotation, orientation, R², environmental correlations and the group
// distances, each against its textbook formula on the result's scores; and
// the Procrustes correlation with MASS::isoMDS (vegan::protest's t0, the sum
// of the singular values of X'Y for centred configurations of unit size).
TEST(NmdsCompute, AxesAgainstFormulasAndIsoMDS) {
    // Two environmental columns before the four data columns.
    Rows x;
    std::vector<int> groups;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const double env1 = static_cast<double>(i % 5), env2 = clusters[i][0] * 0.5 + (i % 2);
        Rows::value_type row = {env1, env2};
        row.insert(row.end(), clusters[i].begin(), clusters[i].end());
        x.push_back(row);
        groups.push_back(i < 6 ? 1 : 2);
    }
    Tmyarray data = nmdscomputeselection(x, groups);
    data.arr[3][1] = MISSING; // a missing environmental value is skipped
    for (int p : {2, 3}) {
        SCOPED_TRACE(p);
        Tdialogrecorder rec;
        Tnmdsoptions o;
        o.p = p;
        o.envN = 2;
        const Tnmdsresult2 r = nmdscompute(data, o, nmdscomputeseeded(11));
        ASSERT_EQ(r.status, Tnmdsstatus::ok);
        EXPECT_EQ(r.numdim, 4);
        EXPECT_EQ(r.envnames, (Tstrings{"c1", "c2"}));
        const int N = r.N;
        std::vector<std::vector<double>> s(static_cast<std::size_t>(p));
        for (int a = 1; a <= p; ++a)
            for (int i = 1; i <= N; ++i)
                s[static_cast<std::size_t>(a - 1)].push_back(r.axis(a)[i]);
        for (int a = 1; a <= p; ++a) {
            EXPECT_LE(r.axis(a)[1], r.axis(a)[N]);
            for (int b = a + 1; b <= p; ++b)
                EXPECT_NEAR(pearson(s[static_cast<std::size_t>(a - 1)], s[static_cast<std::size_t>(b - 1)]), 0.0, 1e-9);
        }
        // R^2: cor(as.vector(d), as.vector(dist(scores[, k])))^2, 0 when negative.
        std::vector<double> d;
        for (int i = 2; i <= N; ++i)
            for (int j = 1; j < i; ++j) {
                double ss = 0;
                for (double v : {0, 1, 2, 3}) {
                    const double t = clusters[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(v)] -
                                     clusters[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(v)];
                    ss += t * t;
                }
                d.push_back(std::sqrt(ss));
            }
        const double r2[3] = {r.ax1r2, r.ax2r2, r.ax3r2};
        for (int a = 1; a <= p; ++a) {
            std::vector<double> ad;
            const std::vector<double> &v = s[static_cast<std::size_t>(a - 1)];
            for (int i = 2; i <= N; ++i)
                for (int j = 1; j < i; ++j)
                    ad.push_back(std::fabs(v[static_cast<std::size_t>(i - 1)] - v[static_cast<std::size_t>(j - 1)]));
            const double rk = std::max(0.0, pearson(d, ad));
            EXPECT_NEAR(r2[a - 1], rk * rk, 1e-12) << "axis " << a;
        }
        // cor(scores, env) for the complete column 2; for column 1 the
        // covariance over the rows where it is known, divided by the standard
        // deviations of all scores and of its known values.
        const TarrayE *ec[3] = {&r.envcorr1, &r.envcorr2, &r.envcorr3};
        for (int a = 1; a <= p; ++a) {
            std::vector<double> ev;
            for (int i = 1; i <= N; ++i)
                ev.push_back(data.arr[i][2]);
            EXPECT_NEAR((*ec[a - 1])[2], pearson(s[static_cast<std::size_t>(a - 1)], ev), 1e-12) << a;
            std::vector<double> sv, kv;
            for (int i = 1; i <= N; ++i)
                if (isknown(data.arr[i][1])) {
                    sv.push_back(r.axis(a)[i]);
                    kv.push_back(data.arr[i][1]);
                }
            auto meanof = [](const std::vector<double> &v) {
                double m = 0;
                for (double t : v)
                    m += t / static_cast<double>(v.size());
                return m;
            };
            auto sdof = [&](const std::vector<double> &v) {
                double ss = 0;
                for (double t : v)
                    ss += (t - meanof(v)) * (t - meanof(v));
                return std::sqrt(ss / static_cast<double>(v.size() - 1));
            };
            double cov = 0;
            for (std::size_t i = 0; i < sv.size(); ++i)
                cov += (sv[i] - meanof(sv)) * (kv[i] - meanof(kv)) / static_cast<double>(sv.size() - 1);
            EXPECT_NEAR((*ec[a - 1])[1], cov / (sdof(s[static_cast<std::size_t>(a - 1)]) * sdof(kv)), 1e-12) << a;
        }
        // Euclidean distances to the group centroids.
        ASSERT_EQ(r.groupdist.size(), 2u);
        for (int g = 1; g <= 2; ++g) {
            const int lo = g == 1 ? 1 : 7;
            std::vector<double> c(static_cast<std::size_t>(p), 0.0);
            for (int i = lo; i < lo + 6; ++i)
                for (int a = 1; a <= p; ++a)
                    c[static_cast<std::size_t>(a - 1)] += r.axis(a)[i] / 6;
            ASSERT_EQ(r.groupdist[static_cast<std::size_t>(g - 1)].size(), 6u);
            for (int i = lo; i < lo + 6; ++i) {
                double ss = 0;
                for (int a = 1; a <= p; ++a)
                    ss += std::pow(r.axis(a)[i] - c[static_cast<std::size_t>(a - 1)], 2);
                EXPECT_NEAR(r.groupdist[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(i - lo)],
                            std::sqrt(ss), 1e-12);
            }
        }
        if (p == 2) {
            // protest(ours, isoMDS)$t0 on centred, unit-size configurations.
            auto unit = [](std::vector<std::vector<double>> m) {
                double ss = 0;
                for (auto &col : m) {
                    double mean = 0;
                    for (double v : col)
                        mean += v / static_cast<double>(col.size());
                    for (double &v : col) {
                        v -= mean;
                        ss += v * v;
                    }
                }
                for (auto &col : m)
                    for (double &v : col)
                        v /= std::sqrt(ss);
                return m;
            };
            std::vector<std::vector<double>> y(2);
            for (const auto &row : isomds) {
                y[0].push_back(row[0]);
                y[1].push_back(row[1]);
            }
            const auto X = unit(s), Y = unit(y);
            double m[2][2] = {{0, 0}, {0, 0}};
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    for (int i = 0; i < N; ++i)
                        m[a][b] += X[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)] *
                                   Y[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)];
            // Sum of the singular values of a 2x2 matrix.
            const double det = std::fabs(m[0][0] * m[1][1] - m[0][1] * m[1][0]);
            const double fro = m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[1][0] * m[1][0] + m[1][1] * m[1][1];
            const double t0 = std::sqrt(fro + 2 * det);
            EXPECT_GT(t0, 0.95);
        }
    }
}

// e = 2 on 4 columns ordinates columns 3-4; 3-D with 2 data columns runs.
TEST(NmdsCompute, EnvironmentalColumnsAreLeftOut) {
    Tdialogrecorder rec;
    Tnmdsoptions o;
    o.envN = 2;
    o.p = 3;
    const Rows x = {{9, 1, 0, 0}, {8, 2, 1, 0}, {7, 3, 3, 1}, {6, 4, 6, 0}, {5, 5, 7, 2}};
    const Tnmdsresult2 r = nmdscompute(nmdscomputeselection(x), o, nmdscomputeseeded(5));
    ASSERT_EQ(r.status, Tnmdsstatus::ok);
    EXPECT_EQ(r.numdim, 2);
    EXPECT_EQ(r.envnames, (Tstrings{"c1", "c2"}));
    EXPECT_EQ(r.vec3.length(), 6);
    // Column 1 falls as row order rises, column 2 rises: opposite signs on
    // the first axis.
    EXPECT_LT(r.envcorr1[1] * r.envcorr1[2], 0.0);
}

TEST(NmdsCompute, BadOptionsRefused) {
    struct Tcase {
        Rows x;
        int envN;
        const char *message;
    };
    const Tcase cases[] = {
        {{{1, 2, 3}, {4, 5, 6}, {7, 8, 0}}, -1, "Number of environmental variables must be 0 or more"},
        {{{1, 2, 3}, {4, 5, 6}, {7, 8, 0}}, 2, "At least 2 rows and 4 columns required"},
        {{{1, 2, 3}}, 0, "At least 2 rows and 2 columns required"},
    };
    for (const Tcase &c : cases) {
        Tdialogrecorder rec;
        Tnmdsoptions o;
        o.envN = c.envN;
        const Tnmdsresult2 r = nmdscompute(nmdscomputeselection(c.x), o);
        EXPECT_EQ(r.status, Tnmdsstatus::refused);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
}

// 400 rows compute: the stress sums no longer overflow. Rows on a line fit
// at once (stress about 0: tied gaps aside); the stub source starts every
// random run on the rows themselves (first axis i^2, second 0), so those
// runs end at once too.
TEST(NmdsCompute, FourHundredRows) {
    Rows x;
    for (int i = 0; i < 400; ++i)
        x.push_back({static_cast<double>(i) * i, 0.0});
    Tdialogrecorder rec;
    Trunhooks h;
    auto draws = std::make_shared<int>(0);
    h.randomindex = [draws](int32_t) {
        const int k = (*draws)++ % 800;
        return k < 400 ? k * k : 0;
    };
    const Tnmdsresult2 r = nmdscompute(nmdscomputeselection(x), {}, h);
    ASSERT_EQ(r.status, Tnmdsstatus::ok);
    EXPECT_LT(r.beststress, 1e-3);
    for (double s : r.stresses)
        EXPECT_TRUE(std::isfinite(s));
}
