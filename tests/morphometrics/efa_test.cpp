#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/runclocks.h"
#include "shared/pcacompute.h"
#include "morphometrics/efa.h"
#include "numlib/eigen.h"
#include "numlib/outline.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"
#include "sheet/extraction.h"

namespace {

// One outline and its normalised coefficients worked out by numpy's FFT in
// gen_efa_reference.py.
struct Tefareference {
    const char *name;
    int n, kmax;
    bool invariant;
    std::vector<double> xy;   // x1 y1 x2 y2 ...
    double size, A0, C0;
    std::vector<double> coef; // a1 b1 c1 d1 a2 ...
};

// A principal components analysis of a set of outlines worked out by R's
// prcomp in gen_efaprcomp_reference.R on the numpy coefficients.
struct Tefapcareference {
    const char *name;
    const std::vector<double> *outlines; // M rows of x1 y1 ... xn yn, row by row
    const std::vector<int> *groups;      // [i - 1]: group of outline i
    int numgroups, kmax;
    bool invariant;
    Tpcagroupmode mode;
    int numcomp, numlisted;
    std::vector<double> d, percent;   // [c - 1]
    std::vector<double> V, scores;    // row by row: V[j][c], scores[i][c]
    std::vector<double> meanshape;    // [j - 1]
};

#include "morphometrics/efa_reference.inc"
#include "morphometrics/efaprcomp_reference.inc"

void PrintTo(const Tefareference &r, std::ostream *os) { *os << r.name; }
void PrintTo(const Tefapcareference &r, std::ostream *os) { *os << r.name; }

using Rows = std::vector<std::vector<double>>;

// A selection as getarray delivers it: one outline a row, columns x1 y1 x2
// y2 ..., rows s1, s2, ...; groups a, b, ... from the numbers, or one group.
Tmyarray selection(const Rows &rows, const std::vector<int> *groups = nullptr, int numgroups = 1) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    a.group1nums = TarrayI(a.numrows + 1);
    a.numgroups = 1;
    a.numgroups1 = numgroups;
    for (int g = 1; g <= numgroups; ++g)
        a.group1names.push_back(groups == nullptr ? std::string("All") : std::string(1, static_cast<char>('a' + g - 1)));
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        a.rownames.push_back("s" + std::to_string(i));
        a.group1nums[i] = groups == nullptr ? 1 : (*groups)[static_cast<std::size_t>(i - 1)];
    }
    for (int j = 1; j <= a.numcolumns; ++j)
        a.colnames.push_back(std::string(j % 2 == 1 ? "x" : "y") + std::to_string((j + 1) / 2));
    return a;
}

Rows splitrows(const std::vector<double> &all, int M) {
    const std::size_t width = all.size() / static_cast<std::size_t>(M);
    Rows rows;
    for (std::size_t i = 0; i < static_cast<std::size_t>(M); ++i)
        rows.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(i * width),
                          all.begin() + static_cast<std::ptrdiff_t>((i + 1) * width));
    return rows;
}

Tmyarray selection(const Tefapcareference &r) {
    const int M = static_cast<int>(r.groups->size());
    return selection(splitrows(*r.outlines, M), r.groups, r.numgroups);
}

// Every point of an outline moved through f.
std::vector<double> mapped(const std::vector<double> &xy, const std::function<void(double &, double &)> &f) {
    std::vector<double> out = xy;
    for (std::size_t k = 0; k + 1 < out.size(); k += 2)
        f(out[k], out[k + 1]);
    return out;
}

// The points of an outline from its s-th point on, the first ones last.
std::vector<double> startingat(const std::vector<double> &xy, int s) {
    std::vector<double> out = xy;
    std::rotate(out.begin(), out.begin() + 2 * s, out.end());
    return out;
}

// The coefficients of one outline through the extraction of a one-row
// selection.
struct Tone {
    std::vector<double> coef; // [k - 1]
    double size = 0, A0 = 0, C0 = 0;
};
Tone extractone(const std::vector<double> &xy, int kmax, bool invariant) {
    Tefaoutlines o;
    EXPECT_EQ(efaextract(selection(Rows{xy}), kmax, invariant, o), Tefaextract::ok);
    Tone t;
    for (int k = 1; k <= 4 * kmax; ++k)
        t.coef.push_back(o.coeffs[1][k]);
    t.size = o.sizes[1];
    t.A0 = o.A0[1];
    t.C0 = o.C0[1];
    return t;
}

double maxabs(const std::vector<double> &v) {
    double m = 0.0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

// Largest singular value of [[a, b], [c, d]]: the semi-major axis of the
// ellipse (a cos t + b sin t, c cos t + d sin t), in closed form.
double semimajor(double a, double b, double c, double d) {
    const double s = a * a + b * b + c * c + d * d;
    const double det = a * d - b * c;
    return std::sqrt(0.5 * (s + std::sqrt(std::max(0.0, s * s - 4.0 * det * det))));
}

// ---------------------------------------------------------------------------
// Coefficients against numpy.

class EfaAgainstNumpy : public ::testing::TestWithParam<Tefareference> {};

// The FFT reference agrees with the exact integrals to about 1e-12; 1e-9 on
// the normalised coefficients and offsets, 1e-9 relative on the size.
TEST_P(EfaAgainstNumpy, CoefficientsSizeAndOffsets) {
    const Tefareference &ref = GetParam();
    Tdialogrecorder rec;
    const Tone t = extractone(ref.xy, ref.kmax, ref.invariant);
    ASSERT_EQ(t.coef.size(), ref.coef.size());
    for (std::size_t k = 0; k < ref.coef.size(); ++k)
        EXPECT_NEAR(t.coef[k], ref.coef[k], 1e-9) << efacoefname(static_cast<int>(k + 1));
    EXPECT_NEAR(t.size, ref.size, 1e-9 * ref.size);
    EXPECT_NEAR(t.A0, ref.A0, 1e-9);
    EXPECT_NEAR(t.C0, ref.C0, 1e-9);
    EXPECT_TRUE(rec.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Outlines, EfaAgainstNumpy, ::testing::ValuesIn(efareferences()),
                         [](const ::testing::TestParamInfo<Tefareference> &info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Invariances of the normalised coefficients.

class EfaInvariance : public ::testing::TestWithParam<Tefareference> {};

// The first harmonic's ellipse has a semi-major axis of 1 with the option
// or without it; with it, it also lies along x from the start point.
TEST_P(EfaInvariance, FirstHarmonicIsTheUnitEllipse) {
    const Tefareference &ref = GetParam();
    const Tone t = extractone(ref.xy, ref.kmax, ref.invariant);
    EXPECT_NEAR(semimajor(t.coef[0], t.coef[1], t.coef[2], t.coef[3]), 1.0, 1e-12);
    if (ref.invariant) {
        EXPECT_NEAR(t.coef[0], 1.0, 1e-12);
        EXPECT_NEAR(t.coef[1], 0.0, 1e-12);
        EXPECT_NEAR(t.coef[2], 0.0, 1e-12);
    }
}

// Scaling and moving the outline changes nothing but the size, which follows
// the scale; with the option, turning it changes nothing either.
TEST_P(EfaInvariance, ScaleMoveAndTurn) {
    const Tefareference &ref = GetParam();
    const Tone t = extractone(ref.xy, ref.kmax, ref.invariant);
    const double scale = 3.7;
    const Tone moved = extractone(mapped(ref.xy,
                                         [&](double &x, double &y) {
                                             x = scale * x - 120.0;
                                             y = scale * y + 45.0;
                                         }),
                                  ref.kmax, ref.invariant);
    for (std::size_t k = 0; k < t.coef.size(); ++k)
        EXPECT_NEAR(moved.coef[k], t.coef[k], 1e-10) << "scaled and moved " << efacoefname(static_cast<int>(k + 1));
    EXPECT_NEAR(moved.size, scale * t.size, 1e-12 * moved.size);
    EXPECT_NEAR(moved.A0, t.A0, 1e-10);
    EXPECT_NEAR(moved.C0, t.C0, 1e-10);
    if (!ref.invariant)
        return;
    const double turn = 1.1;
    const Tone turned = extractone(mapped(ref.xy,
                                          [&](double &x, double &y) {
                                              const double u = std::cos(turn) * x - std::sin(turn) * y;
                                              y = std::sin(turn) * x + std::cos(turn) * y;
                                              x = u;
                                          }),
                                   ref.kmax, true);
    for (std::size_t k = 0; k < t.coef.size(); ++k)
        EXPECT_NEAR(turned.coef[k], t.coef[k], 1e-10) << "turned " << efacoefname(static_cast<int>(k + 1));
    EXPECT_NEAR(turned.size, t.size, 1e-12 * t.size);
}

// With the option, another start point leaves every harmonic j as it was or
// multiplies every one by (-1)^(j+1): the two ends of the major axis.
TEST_P(EfaInvariance, StartPointOnlyPicksAnEndOfTheAxis) {
    const Tefareference &ref = GetParam();
    if (!ref.invariant)
        GTEST_SKIP() << "the start point counts without the option";
    const Tone t = extractone(ref.xy, ref.kmax, true);
    for (int s : {1, 3, ref.n / 2, ref.n - 1}) {
        SCOPED_TRACE("start at point " + std::to_string(s + 1));
        const Tone u = extractone(startingat(ref.xy, s), ref.kmax, true);
        double same = 0.0, flipped = 0.0;
        for (std::size_t k = 0; k < t.coef.size(); ++k) {
            const double sign = (k / 4) % 2 == 0 ? 1.0 : -1.0; // (-1)^(j+1), j = k/4 + 1
            same = std::max(same, std::fabs(u.coef[k] - t.coef[k]));
            flipped = std::max(flipped, std::fabs(u.coef[k] - sign * t.coef[k]));
        }
        EXPECT_LT(std::min(same, flipped), 1e-10);
    }
}

INSTANTIATE_TEST_SUITE_P(Outlines, EfaInvariance, ::testing::ValuesIn(efareferences()),
                         [](const ::testing::TestParamInfo<Tefareference> &info) { return info.param.name; });

const Tefareference &reference(const std::string &name) {
    for (const Tefareference &r : efareferences())
        if (name == r.name)
            return r;
    throw std::runtime_error("no reference " + name);
}

// An outline traced twice has no first harmonic: size 1, and the harmonics
// stay in the outline's units: harmonic 2j is the once-traced outline's
// harmonic j before normalisation (its normalised value times its size), the
// odd ones 0. With the option nothing is turned or moved, there being no
// axis to turn by.
TEST(EfaDegenerate, OutlineTracedTwiceKeepsItsUnits) {
    const Tefareference &once = reference("Ten");
    std::vector<double> twice = once.xy;
    twice.insert(twice.end(), once.xy.begin(), once.xy.end());
    const int kmax = 20;
    for (bool invariant : {false, true}) {
        SCOPED_TRACE(invariant ? "invariant" : "not invariant");
        const Tone t = extractone(twice, kmax, invariant);
        EXPECT_EQ(t.size, 1.0);
        for (int j = 1; j <= kmax; ++j)
            for (int q = 0; q < 4; ++q) {
                const std::size_t k = static_cast<std::size_t>(4 * (j - 1) + q);
                const double want = j % 2 == 1 ? 0.0 : once.size * once.coef[static_cast<std::size_t>(4 * (j / 2 - 1) + q)];
                EXPECT_NEAR(t.coef[k], want, 1e-9 * once.size) << efacoefname(static_cast<int>(k + 1));
            }
        EXPECT_NEAR(t.A0, once.size * once.A0, 1e-9 * once.size);
        EXPECT_NEAR(t.C0, once.size * once.C0, 1e-9 * once.size);
    }
}

// The numerical library's normalisation: a first harmonic of length 0 leaves
// the harmonics as they are with size 1, whatever the switches.
TEST(EfaDegenerate, NormalisationOfAZeroFirstHarmonic) {
    for (int on : {0, 1}) {
        TarrayE a(3), b(3), c(3), d(3);
        a[2] = 0.3;
        b[2] = -0.2;
        c[2] = 0.7;
        d[2] = 0.1;
        double E = 0, psi = 0, theta = 0, A0 = 1.5, C0 = -2.5;
        efanormalize(2, a, b, c, d, 1, on, on, E, psi, theta, A0, C0);
        EXPECT_EQ(E, 1.0);
        EXPECT_EQ(psi, 0.0);
        EXPECT_EQ(theta, 0.0);
        EXPECT_EQ(a[2], 0.3);
        EXPECT_EQ(b[2], -0.2);
        EXPECT_EQ(c[2], 0.7);
        EXPECT_EQ(d[2], 0.1);
        EXPECT_EQ(A0, 1.5);
        EXPECT_EQ(C0, -2.5);
    }
}

// ---------------------------------------------------------------------------
// Huge and tiny coordinates.

// The outline multiplied by 2^600 and 2^-600 gives the same coefficients and
// the size multiplied alike; an outline traced twice (no first harmonic, so
// coefficients in its own units) gives its coefficients multiplied alike.
TEST(EfaScale, PowersOfTwoFarOut) {
    const Tefareference &ref = reference("Star12Invariant");
    std::vector<double> twice = reference("Ten").xy;
    twice.insert(twice.end(), twice.begin(), twice.end());
    for (int e : {600, -600}) {
        SCOPED_TRACE("2^" + std::to_string(e));
        const auto scaled = [&](const std::vector<double> &xy) {
            return mapped(xy, [&](double &x, double &y) {
                x = std::ldexp(x, e);
                y = std::ldexp(y, e);
            });
        };
        for (bool invariant : {false, true}) {
            const Tone t = extractone(ref.xy, ref.kmax, invariant);
            const Tone s = extractone(scaled(ref.xy), ref.kmax, invariant);
            for (std::size_t k = 0; k < t.coef.size(); ++k)
                EXPECT_EQ(s.coef[k], t.coef[k]) << efacoefname(static_cast<int>(k + 1));
            EXPECT_EQ(s.size, std::ldexp(t.size, e));
            EXPECT_EQ(s.A0, t.A0);
            EXPECT_EQ(s.C0, t.C0);
            const Tone d = extractone(twice, 20, invariant);
            const Tone ds = extractone(scaled(twice), 20, invariant);
            EXPECT_EQ(ds.size, 1.0);
            for (std::size_t k = 0; k < d.coef.size(); ++k)
                EXPECT_EQ(ds.coef[k], std::ldexp(d.coef[k], e)) << "twice " << efacoefname(static_cast<int>(k + 1));
        }
    }
}

// ---------------------------------------------------------------------------
// Refusals and their texts.

// Ten points of the "Ten" outline with k columns of it (k/2 points), as many
// rows as asked; f changes a cell.
Rows tenrows(int columns, int M, const std::function<void(Rows &)> &f = {}) {
    const Tefareference &ten = reference("Ten");
    Rows rows;
    for (int i = 0; i < M; ++i) {
        std::vector<double> r;
        for (int j = 0; j < columns; ++j)
            r.push_back(ten.xy[static_cast<std::size_t>(j % 20)] * (1.0 + 0.1 * i) + 0.01 * j * i);
        rows.push_back(r);
    }
    if (f)
        f(rows);
    return rows;
}

struct Refusal {
    const char *name;
    Rows rows;
    std::vector<std::string> messages; // of the outline PCA; none: it stands
};

void PrintTo(const Refusal &c, std::ostream *os) { *os << c.name; }

const std::vector<Refusal> &refusals() {
    static const std::vector<Refusal> cases = {
        {"TwentyColumns", tenrows(20, 3), {}},
        {"NineteenColumns", tenrows(19, 3), {"At least 20 columns required (10 x,y pairs)"}},
        {"TwentyOneColumns", tenrows(21, 3), {"Even number of columns required (x/y)"}},
        {"OneRow", tenrows(20, 1), {"At least two rows required"}},
        {"TenThousandTwoColumns", tenrows(10002, 2), {"PCA handles maximum 10,000 columns"}},
        {"MissingCell", tenrows(20, 4, [](Rows &r) { r[2][5] = MISSING; }), {"Missing values not allowed (row s3)"}},
        {"LastPointIsTheFirst", tenrows(22, 3, [](Rows &r) {
             r[1][20] = r[1][0];
             r[1][21] = r[1][1];
         }),
         {"Consecutive points identical - can not compute", "Error in EFA"}},
    };
    return cases;
}

class EfaRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(EfaRefusals, MessagesOfTheOutlinePca) {
    const Refusal &c = GetParam();
    Tdialogrecorder rec;
    Tefapcaoptions o;
    o.kmax = 5;
    const Tefapcaresult r = efapcacompute(selection(c.rows), o);
    EXPECT_EQ(rec.errors(), c.messages);
    EXPECT_EQ(r.ok, c.messages.empty());
    EXPECT_EQ(r.extracted, c.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EfaRefusals, ::testing::ValuesIn(refusals()),
                         [](const ::testing::TestParamInfo<Refusal> &info) { return info.param.name; });

// The coefficient window's check takes one row and refuses only the columns.
TEST(EfaChecks, ColumnsAlone) {
    Tdialogrecorder rec;
    EXPECT_TRUE(efacheckcolumns(selection(tenrows(20, 1))));
    EXPECT_FALSE(efacheckcolumns(selection(tenrows(19, 1))));
    EXPECT_FALSE(efacheckcolumns(selection(tenrows(21, 1))));
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"At least 20 columns required (10 x,y pairs)",
                                                      "Even number of columns required (x/y)"}));
}

// Outlines extracted side by side report the first failing row once, and the
// outlines held before stay.
TEST(EfaChecks, FailingOutlinesOnSeveralThreadsSayItOnce) {
    const Rows rows = tenrows(20, 250, [](Rows &r) {
        for (int i : {130, 131, 240}) {
            r[static_cast<std::size_t>(i)][2] = r[static_cast<std::size_t>(i)][0];
            r[static_cast<std::size_t>(i)][3] = r[static_cast<std::size_t>(i)][1];
        }
    });
    Tdialogrecorder rec;
    Tefaoutlines o;
    o.M = 7;
    EXPECT_EQ(efaextract(selection(rows), 4, false, o, {}, 4), Tefaextract::failed);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Consecutive points identical - can not compute"});
    EXPECT_EQ(o.M, 7);
}

// ---------------------------------------------------------------------------
// Outlines drawn back.

// One harmonic draws its ellipse: every point p satisfies |H1^-1 (p - o)| = 1
// with H1 = [[a1, b1], [c1, d1]] and o the offsets.
TEST(EfaShape, OneHarmonicIsTheEllipse) {
    const Tefareference &ref = reference("Star12");
    const Tone t = extractone(ref.xy, ref.kmax, false);
    TarrayE coef(static_cast<int>(t.coef.size()) + 1);
    for (std::size_t k = 0; k < t.coef.size(); ++k)
        coef[static_cast<int>(k + 1)] = t.coef[k];
    TarrayE x, y;
    efashape(coef, 1, t.A0, t.C0, EFA_DRAWPOINTS, x, y);
    ASSERT_EQ(x.length(), EFA_DRAWPOINTS + 1);
    const double a = t.coef[0], b = t.coef[1], c = t.coef[2], d = t.coef[3];
    const double det = a * d - b * c;
    for (int i = 1; i <= EFA_DRAWPOINTS; ++i) {
        const double u = x[i] - t.A0, v = y[i] - t.C0;
        EXPECT_NEAR(std::hypot((d * u - b * v) / det, (-c * u + a * v) / det), 1.0, 1e-12) << i;
    }
}

// ---------------------------------------------------------------------------
// Principal components against R.

class EfapcaAgainstR : public ::testing::TestWithParam<Tefapcareference> {};

// Eigenvalues to 1e-10 of the largest, percentages to 1e-10 of 100,
// loadings to 1e-10 and scores and mean coefficients to 1e-10 of their
// largest magnitude. Loadings and scores only of the listed components: the
// directions of the null ones (rounding noise, below 1e-30) are arbitrary.
TEST_P(EfapcaAgainstR, EigenvaluesLoadingsScoresMeans) {
    const Tefapcareference &ref = GetParam();
    Tdialogrecorder rec;
    Tefapcaoptions o;
    o.kmax = ref.kmax;
    o.invariant = ref.invariant;
    o.groups = ref.mode;
    const Tefapcaresult r = efapcacompute(selection(ref), o);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(rec.errors().empty());
    const int KM = 4 * ref.kmax;
    const int M = static_cast<int>(ref.groups->size());
    const Tpcaresult &p = r.pca;
    ASSERT_EQ(p.N, KM);
    ASSERT_EQ(p.numcomp, ref.numcomp);
    EXPECT_EQ(r.numlisted, ref.numlisted);
    EXPECT_EQ(r.numdeform, std::min(ref.numlisted, 10));
    const int K = ref.numcomp;
    for (int c = 1; c <= K; ++c) {
        EXPECT_NEAR(p.d[c], ref.d[static_cast<std::size_t>(c - 1)], 1e-10 * ref.d[0]) << "d " << c;
        EXPECT_NEAR(p.percent[c], ref.percent[static_cast<std::size_t>(c - 1)], 1e-10 * 100.0) << "percent " << c;
    }
    const double scoretol = 1e-10 * maxabs(ref.scores);
    for (int c = 1; c <= ref.numlisted; ++c) {
        for (int j = 1; j <= KM; ++j)
            EXPECT_NEAR(p.V[j][c], ref.V[static_cast<std::size_t>((j - 1) * K + (c - 1))], 1e-10)
                << "V " << j << "," << c;
        for (int i = 1; i <= M; ++i)
            EXPECT_NEAR(p.scores[i][c], ref.scores[static_cast<std::size_t>((i - 1) * K + (c - 1))], scoretol)
                << "score " << i << "," << c;
    }
    ASSERT_EQ(r.meanshape.length(), KM + 1);
    for (int j = 1; j <= KM; ++j)
        EXPECT_NEAR(r.meanshape[j], ref.meanshape[static_cast<std::size_t>(j - 1)], 1e-10 * maxabs(ref.meanshape))
            << "mean " << j;
}

INSTANTIATE_TEST_SUITE_P(Sets, EfapcaAgainstR, ::testing::ValuesIn(efapcareferences()),
                         [](const ::testing::TestParamInfo<Tefapcareference> &info) { return info.param.name; });

const Tefapcareference &pcareference(const std::string &name) {
    for (const Tefapcareference &r : efapcareferences())
        if (name == r.name)
            return r;
    throw std::runtime_error("no reference " + name);
}

// Component counts: two outlines give one; 40 harmonics 160 variables; two
// pairs of equal outlines one listed component of three, the others being
// zero to rounding.
TEST(EfapcaCounts, ComponentsAndVariables) {
    struct Case {
        const char *name;
        Rows rows;
        int kmax, numcomp, numlisted;
    };
    const Rows nine = splitrows(outlinesNine, 9);
    const Case cases[] = {
        {"TwoOutlines", {nine[0], nine[1]}, 20, 1, 1},
        {"FortyHarmonics", {nine[0], nine[1], nine[2], nine[3]}, 40, 3, 3},
        {"TwoPairs", {nine[0], nine[1], nine[0], nine[1]}, 5, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        Tefapcaoptions o;
        o.kmax = c.kmax;
        const Tefapcaresult r = efapcacompute(selection(c.rows), o);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.pca.N, 4 * c.kmax);
        EXPECT_EQ(r.outlines.coeffs[1].length(), 4 * c.kmax + 1);
        EXPECT_EQ(r.pca.numcomp, c.numcomp);
        EXPECT_EQ(r.numlisted, c.numlisted);
        EXPECT_TRUE(rec.errors().empty());
    }
}

// Outlines of one shape, copied, or set in other sizes and places (and
// turned, with "Invariant to rotation+start"), have normalised coefficients
// equal to rounding: no variance ("Total variance is zero", no results), in
// the outline PCA and in the outline common allometric component. Before, the
// rounding came out as a component of eigenvalue near 1e-32 with 100 % of
// the variance. Reference: a hand derivation (equal rows have no variance).
TEST(EfapcaZero, OneShapeHasNoVariance) {
    const Tefareference &ten = reference("Ten");
    const auto outlines = [&](double turn, bool grow) {
        Rows rows;
        for (int i = 0; i < 6; ++i) {
            const double a = turn * i, s = grow ? 1.0 + 0.45 * i : 1.0, dx = grow ? 2.5 * i - 4 : 0.0;
            std::vector<double> r;
            for (std::size_t k = 0; k < 10; ++k) {
                const double x = ten.xy[2 * k], y = ten.xy[2 * k + 1];
                r.push_back(s * (std::cos(a) * x - std::sin(a) * y) + dx);
                r.push_back(s * (std::sin(a) * x + std::cos(a) * y) - dx);
            }
            rows.push_back(r);
        }
        return rows;
    };
    struct Case {
        const char *name;
        Rows rows;
        bool invariant;
    };
    const Case cases[] = {{"Copies", outlines(0.0, false), false},
                          {"SizesAndPlaces", outlines(0.0, true), false},
                          {"TurnedSizesAndPlaces", outlines(0.4, true), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            Tdialogrecorder rec;
            Tefapcaoptions o;
            o.kmax = 5;
            o.invariant = c.invariant;
            const Tefapcaresult r = efapcacompute(selection(c.rows), o);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.pca.err, PCA_FAILED);
            EXPECT_EQ(rec.errors(), std::vector<std::string>{"Total variance is zero"});
        }
        {
            Tdialogrecorder rec;
            const Tefacacresult r = efacaccompute(selection(c.rows), 5, c.invariant);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(rec.errors(), std::vector<std::string>{"Total variance is zero"});
        }
    }
}

// The deformation at score 0 is the mean outline, which draws as the series
// of the mean coefficients.
TEST(EfapcaShape, ScoreZeroIsTheMeanOutline) {
    const Tefapcareference &ref = pcareference("NineInvariant");
    Tdialogrecorder rec;
    Tefapcaoptions o;
    o.kmax = ref.kmax;
    o.invariant = true;
    const Tefapcaresult r = efapcacompute(selection(ref), o);
    ASSERT_TRUE(r.ok);
    const int KM = 4 * ref.kmax;
    for (bool eigenscale : {false, true})
        for (int c = 1; c <= r.numdeform; ++c) {
            const TarrayE v = efapcashape(r, c, 0.0, eigenscale);
            for (int j = 1; j <= KM; ++j)
                EXPECT_EQ(v[j], r.meanshape[j]) << c << "," << j;
        }
    TarrayE x, y;
    efashape(r.meanshape, ref.kmax, r.outlines.ea0, r.outlines.ec0, EFA_DRAWPOINTS, x, y);
    TarrayE a(ref.kmax + 1), b(ref.kmax + 1), c(ref.kmax + 1), d(ref.kmax + 1), ex(EFA_DRAWPOINTS + 1),
        ey(EFA_DRAWPOINTS + 1);
    for (int j = 1; j <= ref.kmax; ++j) {
        a[j] = r.meanshape[4 * j - 3];
        b[j] = r.meanshape[4 * j - 2];
        c[j] = r.meanshape[4 * j - 1];
        d[j] = r.meanshape[4 * j];
    }
    efareconstruct(ref.kmax, a, b, c, d, r.outlines.ea0, r.outlines.ec0, EFA_DRAWPOINTS, ex, ey);
    for (int i = 1; i <= EFA_DRAWPOINTS; ++i) {
        EXPECT_EQ(x[i], ex[i]) << i;
        EXPECT_EQ(y[i], ey[i]) << i;
    }
}

// The outline sets multiplied by 2^600 and 2^-600 give the same components.
TEST(EfapcaScale, PowersOfTwoFarOut) {
    const Tefapcareference &ref = pcareference("ThirtyWithin");
    Tdialogrecorder rec;
    Tefapcaoptions o;
    o.kmax = ref.kmax;
    o.groups = ref.mode;
    const Tmyarray data = selection(ref);
    const Tefapcaresult r = efapcacompute(data, o);
    ASSERT_TRUE(r.ok);
    for (int e : {600, -600}) {
        SCOPED_TRACE("2^" + std::to_string(e));
        Tmyarray far = data;
        for (int i = 1; i <= far.numrows; ++i)
            for (int j = 1; j <= far.numcolumns; ++j)
                far.arr[i][j] = std::ldexp(far.arr[i][j], e);
        const Tefapcaresult s = efapcacompute(far, o);
        ASSERT_TRUE(s.ok);
        ASSERT_EQ(s.pca.numcomp, r.pca.numcomp);
        for (int c = 1; c <= r.pca.numcomp; ++c) {
            EXPECT_EQ(s.pca.d[c], r.pca.d[c]) << c;
            for (int j = 1; j <= r.pca.N; ++j)
                EXPECT_EQ(s.pca.V[j][c], r.pca.V[j][c]) << j << "," << c;
            for (int i = 1; i <= r.pca.M; ++i)
                EXPECT_EQ(s.pca.scores[i][c], r.pca.scores[i][c]) << i << "," << c;
        }
        for (int i = 1; i <= r.pca.M; ++i)
            EXPECT_EQ(s.outlines.sizes[i], std::ldexp(r.outlines.sizes[i], e)) << i;
    }
    EXPECT_TRUE(rec.errors().empty());
}

// ---------------------------------------------------------------------------
// Bootstrap of the percentages of variance.

// A reproducible resampler: 32-bit linear congruential, the index from the
// high bits.
std::function<int32_t(int32_t)> lcg(unsigned seed) {
    return [state = seed](int32_t range) mutable {
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>((static_cast<unsigned long long>(state) * static_cast<unsigned>(range)) >> 32);
    };
}

Tefapcaoptions bootoptions(int kmax, int bootn) {
    Tefapcaoptions o;
    o.kmax = kmax;
    o.bootn = bootn;
    return o;
}

// The percentage of the first component in each replicate, worked out here
// from the draws: rows drawn M at a time, replicate after replicate; the
// eigenvalues of the replicate's centred inner-product matrix by Jacobi
// rotations (its nonzero ones are those of its covariances), the largest
// over the sum of all. In
// the nine outlines the first component holds 90 per cent, so it is the
// first of every replicate that has variance.
std::vector<double> firstpercents(const TarrayDD &C, int M, int KM, int B, std::function<int32_t(int32_t)> draw) {
    std::vector<double> pct;
    for (int b = 0; b < B; ++b) {
        std::vector<int> rows;
        for (int i = 0; i < M; ++i)
            rows.push_back(draw(M) + 1);
        std::vector<double> mean(static_cast<std::size_t>(KM + 1), 0.0);
        for (int r : rows)
            for (int j = 1; j <= KM; ++j)
                mean[static_cast<std::size_t>(j)] += C[r][j] / M;
        TarrayDD G(M + 1, M + 1), Z(M + 1, M + 1);
        for (int i = 1; i <= M; ++i)
            for (int k = 1; k <= M; ++k)
                for (int j = 1; j <= KM; ++j)
                    G[i][k] += (C[rows[static_cast<std::size_t>(i - 1)]][j] - mean[static_cast<std::size_t>(j)]) *
                               (C[rows[static_cast<std::size_t>(k - 1)]][j] - mean[static_cast<std::size_t>(j)]);
        TarrayE e(M + 1);
        int rotations = 0;
        EXPECT_TRUE(jacobieigen(G, M, e, Z, rotations));
        double largest = 0.0, total = 0.0;
        for (int i = 1; i <= M; ++i) {
            largest = std::max(largest, e[i]);
            total += std::fabs(e[i]);
        }
        pct.push_back(100.0 * largest / total);
    }
    return pct;
}

// Limits at positions Trunc(0.025 B) + 1 and max(Trunc(0.975 B), 1) of the
// ascending replicate percentages: B = 1 gives the one replicate's share
// for both.
TEST(EfapcaBootstrap, LimitsArePositionsOfTheSortedReplicates) {
    struct Case {
        int B, lo, hi;
    } cases[] = {{1, 1, 1}, {40, 2, 39}, {1000, 26, 975}};
    const Tefapcareference &ref = pcareference("Nine");
    const Tmyarray data = selection(ref);
    for (const Case &c : cases) {
        SCOPED_TRACE("B = " + std::to_string(c.B));
        Tdialogrecorder rec;
        Trunhooks hooks;
        hooks.randomindex = lcg(17);
        const Tefapcaresult r = efapcacompute(data, bootoptions(ref.kmax, c.B), hooks);
        ASSERT_TRUE(r.ok);
        ASSERT_TRUE(r.pca.boot.done);
        EXPECT_TRUE(rec.errors().empty());
        std::vector<double> v = firstpercents(r.outlines.coeffs, r.pca.M, r.pca.N, c.B, lcg(17));
        std::sort(v.begin(), v.end());
        const auto at = [&](int pos) { return v[static_cast<std::size_t>(pos - 1)]; };
        // The neighbours differ, so a limit one place off would show.
        if (c.B > 1) {
            ASSERT_LT(at(c.lo - 1), at(c.lo));
            ASSERT_LT(at(c.lo), at(c.lo + 1));
            ASSERT_LT(at(c.hi - 1), at(c.hi));
            ASSERT_LT(at(c.hi), at(c.hi + 1));
        }
        EXPECT_NEAR(r.pca.boot.booteiglo[1], at(c.lo), 1e-9);
        EXPECT_NEAR(r.pca.boot.booteighi[1], at(c.hi), 1e-9);
    }
}

// Every draw the first outline: no variance in the replicate.
TEST(EfapcaBootstrap, OneOutlineDrawnEveryTimeEndsWithoutLimits) {
    const Tefapcareference &ref = pcareference("Nine");
    Tdialogrecorder rec;
    Trunhooks hooks;
    hooks.randomindex = [](int32_t) { return 0; };
    const Tefapcaresult r = efapcacompute(selection(ref), bootoptions(ref.kmax, 10), hooks);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.pca.boot.done);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Total variance is zero in bootstrap replicate"});
}

TEST(EfapcaBootstrap, GroupModesRefuseTheBootstrap) {
    const Tefapcareference &ref = pcareference("Nine");
    for (Tpcagroupmode mode : {Tpcagroupmode::within, Tpcagroupmode::between}) {
        Tdialogrecorder rec;
        Tefapcaoptions o = bootoptions(ref.kmax, 20);
        o.groups = mode;
        const Tefapcaresult r = efapcacompute(selection(ref), o);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.pca.bootn, 0);
        EXPECT_FALSE(r.pca.boot.done);
        EXPECT_EQ(rec.errors(),
                  std::vector<std::string>{"Bootstrapping not yet supported for within- or between-group PCA"});
    }
}

// The run-time generator from one seed gives the same coefficients and
// limits, and so do one and four threads, bit for bit.
TEST(EfapcaBootstrap, SeededRunsRepeatOnAnyNumberOfThreads) {
    const Tefapcareference &ref = pcareference("ThirtyInvariant");
    const Tmyarray data = selection(ref);
    Tdialogrecorder rec;
    std::vector<Tefapcaresult> runs;
    for (int threads : {1, 4, 1}) {
        setrandseed(20261214);
        Tefapcaoptions o = bootoptions(ref.kmax, 300);
        o.invariant = true;
        o.threads = threads;
        runs.push_back(efapcacompute(data, o));
        ASSERT_TRUE(runs.back().pca.boot.done);
    }
    const Tefapcaresult &first = runs[0];
    for (std::size_t k = 1; k < runs.size(); ++k) {
        for (int i = 1; i <= first.outlines.M; ++i)
            for (int j = 1; j <= 4 * ref.kmax; ++j)
                EXPECT_EQ(runs[k].outlines.coeffs[i][j], first.outlines.coeffs[i][j]) << i << "," << j;
        for (int c = 1; c <= first.pca.numcomp; ++c) {
            EXPECT_EQ(runs[k].pca.boot.booteiglo[c], first.pca.boot.booteiglo[c]) << c;
            EXPECT_EQ(runs[k].pca.boot.booteighi[c], first.pca.boot.booteighi[c]) << c;
        }
    }
    EXPECT_LT(first.pca.boot.booteiglo[1], first.pca.boot.booteighi[1]);
    EXPECT_TRUE(rec.errors().empty());
}

// ---------------------------------------------------------------------------
// Progress and cancel.

// Progress after every 100 outlines (the per cent of outlines done); then the
// bootstrap's, asked by time: with a clock that stands still once at its
// start (0), with one that moves a second at every reading before every
// replicate b, Trunc(100 (b - 1) / B).
TEST(EfapcaProgress, EveryHundredOutlinesThenReplicatesByTime) {
    struct Case {
        const char *name;
        int M, B;
        std::vector<int> reports; // with the clock standing still
    } cases[] = {{"Outlines250", 250, 0, {40, 80, 100}},
                 {"Outlines100", 100, 0, {100}},
                 {"Replicates999", 9, 999, {100, 0}},
                 {"Replicates2000", 9, 2000, {100, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        std::vector<int> seen;
        Trunhooks hooks;
        hooks.randomindex = lcg(5);
        hooks.progress = [&](int percent) {
            seen.push_back(percent);
            return true;
        };
        hooks.clock = stillclock();
        const Tmyarray data =
            c.B == 0 ? selection(tenrows(20, c.M)) : selection(pcareference("Nine"));
        EXPECT_TRUE(efapcacompute(data, bootoptions(4, c.B), hooks).ok);
        EXPECT_EQ(seen, c.reports);
        if (c.B > 0) {
            seen.clear();
            hooks.clock = steppingclock();
            EXPECT_TRUE(efapcacompute(data, bootoptions(4, c.B), hooks).ok);
            ASSERT_GE(seen.size(), static_cast<std::size_t>(c.B) + 1);
            EXPECT_EQ(seen.front(), 100);
            EXPECT_EQ(seen[1], 0);
            EXPECT_TRUE(std::is_sorted(seen.begin() + 1, seen.end()));
            EXPECT_EQ(seen.back(), 100 * (c.B - 1) / c.B);
        }
        EXPECT_TRUE(rec.errors().empty());
    }
}

// A cancel during the extraction ends the run without a message and without
// results.
TEST(EfapcaProgress, CancelInTheExtraction) {
    Tdialogrecorder rec;
    Trunhooks hooks;
    hooks.progress = [](int) { return false; };
    Tefaoutlines o;
    o.M = 7;
    EXPECT_EQ(efaextract(selection(tenrows(20, 150)), 4, false, o, hooks), Tefaextract::cancelled);
    EXPECT_EQ(o.M, 7);
    const Tefapcaresult r = efapcacompute(selection(tenrows(20, 150)), bootoptions(4, 0), hooks);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.extracted);
    EXPECT_TRUE(rec.errors().empty());
}

} // namespace
