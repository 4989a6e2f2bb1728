#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "morphometrics/hangle.h"
#include "sheet/extraction.h"

namespace {

#include "morphometrics/hangle_reference.inc"

constexpr double NA = MISSING;
constexpr double pi = std::numbers::pi;
using Row = std::vector<double>;

// Packed values of one outline (x1 y1 x2 y2 ...) as SUBFIT reads them.
TarrayE packed(const Row &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t j = 0; j < v.size(); ++j)
        a[static_cast<int>(j) + 1] = v[j];
    return a;
}

// The ellipse x = 2 cos t, y = sin t at the parameters of the reference.
Row ellipse(const double *t, int n) {
    Row v;
    for (int j = 0; j < n; ++j) {
        v.push_back(2.0 * std::cos(t[j]));
        v.push_back(std::sin(t[j]));
    }
    return v;
}

struct Tfitted {
    Thanglefit fit;
    TarrayE AOUT;
    Thanglework w;
};

Tfitted fitof(const Row &v, int NADJ, int maxsteps = HANGLE_NEWTONLIMIT) {
    Tfitted f;
    const TarrayE p = packed(v);
    f.fit = SUBFIT(p, static_cast<int>(v.size()), NADJ, HANGLE_NFFT, hanglerule(), f.w, f.AOUT, maxsteps);
    return f;
}

struct Tspectrum {
    TarrayE re, im;
    std::vector<Thanglenote> notes;
};

Tspectrum spectrumof(int INDEX, const TarrayE &AOUT) {
    Tspectrum s;
    TarrayE DEQV;
    SUBPOS(INDEX, HANGLE_NFFT, AOUT, s.re, s.im, DEQV, s.notes);
    return s;
}

int count(const std::vector<Thanglenote> &notes, Thanglenote n) {
    return static_cast<int>(std::count(notes.begin(), notes.end(), n));
}

// A selection as getarray delivers it: rows s1, s2, ..., as wide as the
// widest, shorter rows ending in empty cells.
Tmyarray selection(const std::vector<Row> &rows) {
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    for (const Row &r : rows)
        a.numcolumns = std::max(a.numcolumns, static_cast<int>(r.size()));
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        const Row &r = rows[static_cast<std::size_t>(i - 1)];
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = j <= static_cast<int>(r.size()) ? r[static_cast<std::size_t>(j - 1)] : NA;
        a.rownames.push_back("s" + std::to_string(i));
    }
    return a;
}

const Row square = {0, 0, 1, 0, 1, 1, 0, 1};
// An equilateral triangle with a fourth point in the middle of its base.
const Row midsided = {0, 0, 1, 0, 2, 0, 1, std::sqrt(3.0)};
// An irregular anticlockwise outline of twelve points.
const Row blob = {3.0, 0.1, 2.6, 1.5, 1.4, 2.3, 0.2, 2.9, -1.1, 2.4, -2.3, 1.6,
                  -3.1, 0.2, -2.4, -1.3, -1.0, -2.1, 0.4, -2.6, 1.8, -2.2, 2.7, -1.0};

Row reversed(const Row &v) {
    Row r;
    for (std::size_t j = v.size(); j >= 2; j -= 2) {
        r.push_back(v[j - 2]);
        r.push_back(v[j - 1]);
    }
    return r;
}

// ---------------------------------------------------------------------------
// The fit of a digitised ellipse against its exact tangent angles and their
// transform (gen_hangle_reference.py: scipy quad and brentq for the points at
// equal arc length, numpy.fft.fft(f) / 1024 for the spectrum).

struct Tellipsecase {
    const char *name;
    const double *t;
    int n;
};
void PrintTo(const Tellipsecase &c, std::ostream *os) { *os << c.name; }

class HangleEllipse : public ::testing::TestWithParam<Tellipsecase> {};

TEST_P(HangleEllipse, AnglesAndSpectrumMatchTheExactCurve) {
    const Tellipsecase &c = GetParam();
    const Tfitted f = fitof(ellipse(c.t, c.n), 0);
    ASSERT_EQ(f.fit.status, Thanglestatus::ok);
    EXPECT_EQ(f.fit.K0, 1);
    EXPECT_EQ(f.fit.passes, 0);
    EXPECT_TRUE(f.fit.notes.empty());
    const double step = 2.0 * pi / HANGLE_NFFT;
    for (int m = 1; m <= HANGLE_NFFT; ++m)
        ASSERT_NEAR(f.AOUT[m] - step * (m - 1), ellipse_f[m - 1], 1e-4) << "sample " << m;
    const Tspectrum s = spectrumof(0, f.AOUT);
    for (int k = 1; k <= 64; ++k) {
        EXPECT_NEAR(s.re[k], ellipse_specre[k - 1], 1e-4) << "index " << k;
        EXPECT_NEAR(s.im[k], ellipse_specim[k - 1], 1e-4) << "index " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Digitised, HangleEllipse,
                         ::testing::Values(Tellipsecase{"points2000", ellipse_t2000, 2000},
                                           Tellipsecase{"points3000", ellipse_t3000, 3000}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Packing the selection.

struct Tpackcase {
    const char *name;
    std::vector<Row> rows;
    std::string message;
};
void PrintTo(const Tpackcase &c, std::ostream *os) { *os << c.name; }

class HanglePack : public ::testing::TestWithParam<Tpackcase> {};

TEST_P(HanglePack, RefusesTheFirstFailingRow) {
    const Tpackcase &c = GetParam();
    Thangleinput in;
    in.M = -1;
    EXPECT_EQ(hanglepack(selection(c.rows), in), c.message);
    if (!c.message.empty()) {
        EXPECT_EQ(in.M, -1); // a refusal leaves the input alone
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HanglePack,
    ::testing::Values(
        Tpackcase{"sevencolumns", {{0, 0, 1, 0, 1, 1, 0}}, "At least 8 columns required (four x/y pairs)"},
        Tpackcase{"oneemptyofeight",
                  {square, {0, 0, 1, NA, 1, 1, 0, 1}},
                  "At least 8 columns required (four x/y pairs), rows2"},
        Tpackcase{"ninefull", {{0, 0, 1, 0, 1, 1, 0, 1, 5}}, "Even number of columns required (x/y pairs), rows1"},
        Tpackcase{"firstfailingrow",
                  {{0, 0, 1, 0, 1, 1, 0, 1, 5, NA}, {0, 0, 1, 0, NA, NA, NA, NA, NA, NA}},
                  "Even number of columns required (x/y pairs), rows1"},
        Tpackcase{"ninewithoneempty", {{0, 0, 1, 0, 1, NA, 1, 0, 1}}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HanglePack, PacksKnownValuesInColumnOrderAndPairsThemInOrder) {
    // The x of the second point is missing: its y becomes the second
    // point's x and the pairing of the rest shifts.
    Thangleinput in;
    ASSERT_EQ(hanglepack(selection({{0, 0, NA, 5, 1, 0, 1, 1, 0, NA}, {0, 0, 1, 0, 1, 1, 0, 1, NA, NA}}), in), "");
    ASSERT_EQ(in.M, 2);
    EXPECT_EQ(in.Nsthisrow[1], 8);
    EXPECT_EQ(in.Nsthisrow[2], 8);
    const Row want = {0, 0, 5, 1, 0, 1, 1, 0};
    for (int j = 1; j <= 8; ++j)
        EXPECT_EQ(in.arr[1][j], want[static_cast<std::size_t>(j - 1)]) << j;
}

// ---------------------------------------------------------------------------
// The fit's cases.

TEST(HangleFit, SquareOfCornersTurnsByRightAnglesWithoutWarning) {
    const Tfitted f = fitof(square, 0);
    ASSERT_EQ(f.fit.status, Thanglestatus::ok);
    EXPECT_EQ(f.fit.K0, 1);
    EXPECT_TRUE(f.fit.notes.empty());
}

TEST(HangleFit, TriangleWithAMidSidePointWarnsOnce) {
    const Tfitted f = fitof(midsided, 0);
    ASSERT_EQ(f.fit.status, Thanglestatus::ok);
    EXPECT_EQ(count(f.fit.notes, Thanglenote::sharpangle), 1);
    // and once per computation over several rows, naming the first
    Thangleinput in;
    ASSERT_EQ(hanglepack(selection({square, midsided, midsided}), in), "");
    const Thangleresult r = hanglecompute(in, {});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(r.messages[0].error);
    EXPECT_EQ(r.messages[0].text, "Warning: Angle between segments exceeds 90 degrees, row s2");
}

TEST(HangleFit, ClockwiseOutlineIsItsMirrorImage) {
    const Row cw = reversed(blob);
    Row mirror = cw;
    for (std::size_t j = 1; j < mirror.size(); j += 2)
        mirror[j] = -mirror[j];
    const Tfitted a = fitof(cw, 5), b = fitof(mirror, 5);
    ASSERT_EQ(a.fit.status, Thanglestatus::ok);
    ASSERT_EQ(b.fit.status, Thanglestatus::ok);
    EXPECT_EQ(a.fit.K0, -1);
    EXPECT_EQ(b.fit.K0, 1);
    const double turns = std::round((a.AOUT[1] - b.AOUT[1]) / (2 * pi));
    for (int m = 1; m <= HANGLE_NFFT; ++m)
        ASSERT_NEAR(a.AOUT[m] - b.AOUT[m], 2 * pi * turns, 1e-12) << m;
}

TEST(HangleFit, RepeatedFirstPointGivesTheSameAnglesAndOneWarning) {
    Row closed = blob;
    closed.push_back(blob[0]);
    closed.push_back(blob[1]);
    const Tfitted a = fitof(blob, 5), b = fitof(closed, 5);
    EXPECT_TRUE(a.fit.notes.empty());
    EXPECT_EQ(b.fit.notes, std::vector<Thanglenote>{Thanglenote::closingduplicate});
    for (int m = 1; m <= HANGLE_NFFT; ++m)
        ASSERT_EQ(a.AOUT[m], b.AOUT[m]) << m;
}

TEST(HangleFit, SmoothingPassesGrowWithThePointsAndZeroMeansNone) {
    const Row v = ellipse(ellipse_t3000, 3000);
    // trunc(2 (3000/1024)^2) = trunc(17.17) = 17
    EXPECT_EQ(fitof(v, 1).fit.passes, 17);
    EXPECT_EQ(fitof(v, 30).fit.passes, 30);
    const Tfitted none = fitof(v, 0);
    EXPECT_EQ(none.fit.passes, 0);
    // the points as read, divided by 2, the power of two at the largest
    // coordinate
    for (int j = 1; j <= 3000; ++j) {
        ASSERT_EQ(none.w.XVAL[j], v[2 * (j - 1)] / 2);
        ASSERT_EQ(none.w.YVAL[j], v[2 * (j - 1) + 1] / 2);
    }
    // one pass of 1/4, 1/2, 1/4 on a square of side 2 about the origin
    // leaves the corners at half way: (+-1 +- 1 ...)/... = (+-0.5, +-0.5)
    TarrayE x = packed({1, -1, -1, 1, 1}), y = packed({1, 1, -1, -1, 1}), sx(6), sy(6);
    SUBADJ(1, 4, 5, x, y, sx, sy);
    const Row wx = {0.5, -0.5, -0.5, 0.5, 0.5}, wy = {0.5, 0.5, -0.5, -0.5, 0.5};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(x[k], wx[static_cast<std::size_t>(k - 1)]) << k;
        EXPECT_EQ(y[k], wy[static_cast<std::size_t>(k - 1)]) << k;
    }
}

TEST(HangleFit, SymmetricSegmentNeedsNoNewtonStep) {
    // a0 = -a1: DDA starts at 0 and the angle 0.3 (1 - 2t) is odd about the
    // middle, so the segment ends on its chord at once; its arc is the chord
    // over the mean cosine, sin(0.3)/0.3 (the integral in closed form).
    double DDA = 99.0, DS = 1.0;
    int steps = -1;
    ASSERT_TRUE(FITSPL(1.3, 0.7, 1.0, DDA, DS, hanglerule(), HANGLE_NEWTONLIMIT, &steps));
    EXPECT_EQ(DDA, 0.0);
    EXPECT_EQ(steps, 0);
    EXPECT_NEAR(DS, 0.3 / std::sin(0.3), 1e-10);
    // GETSPL at the end of the segment is on the chord's end, with angle A1
    double A = 0, X = 0, Y = 0;
    GETSPL(1.0, A, X, Y, 0.0, 0.0, 1.3, 0.7, 1.0, DDA, DS, hanglerule());
    EXPECT_NEAR(X, std::cos(1.0), 1e-14);
    EXPECT_NEAR(Y, std::sin(1.0), 1e-14);
    EXPECT_NEAR(A, 0.7, 1e-15);
}

TEST(HangleFit, FigureOfEightIsNotASimpleLoop) {
    Row v;
    for (int j = 0; j < 40; ++j) {
        const double t = 2 * pi * j / 40 + 0.01;
        v.push_back(std::sin(t));
        v.push_back(std::sin(t) * std::cos(t));
    }
    const Tfitted f = fitof(v, 0);
    ASSERT_EQ(f.fit.status, Thanglestatus::ok);
    EXPECT_EQ(f.fit.K0, 0);
    EXPECT_EQ(count(f.fit.notes, Thanglenote::notsimpleloop), 1);
}

// ---------------------------------------------------------------------------
// The transform and the start point.

TEST(HangleStart, NormalisingHarmonicEndsOnTheNegativeImaginaryAxis) {
    for (const Row &v : {blob, reversed(blob), ellipse(ellipse_t2000, 2000), midsided})
        for (int INDEX : {2, 3}) {
            const Tspectrum s = spectrumof(INDEX, fitof(v, 5).AOUT);
            const Tspectrum kept = spectrumof(0, fitof(v, 5).AOUT);
            const int P = INDEX + 1;
            EXPECT_NEAR(s.re[P], 0.0, 1e-12) << INDEX;
            EXPECT_LE(s.im[P], 0.0) << INDEX;
            EXPECT_NEAR(s.im[P], -std::hypot(kept.re[P], kept.im[P]), 1e-12) << INDEX;
            EXPECT_TRUE(s.notes.empty());
            // the mean, harmonic 1 and the negative frequencies stay
            for (int k : {1, 2})
                EXPECT_EQ(s.re[k], kept.re[k]) << k;
            for (int k = 513; k <= HANGLE_NFFT; ++k) {
                ASSERT_EQ(s.re[k], kept.re[k]) << k;
                ASSERT_EQ(s.im[k], kept.im[k]) << k;
            }
        }
}

TEST(HangleStart, ZeroNormalisingHarmonicKeepsTheStartWithAWarning) {
    // Angles of a circle plus 1/2 at samples 1 and 513: the transform has
    // exactly zero odd harmonics and 1/1024 at the even ones.
    TarrayE AOUT(HANGLE_NFFT + 1);
    const double step = 2.0 * pi / HANGLE_NFFT;
    for (int m = 1; m <= HANGLE_NFFT; ++m)
        AOUT[m] = step * (m - 1) + ((m == 1 || m == 513) ? 0.5 : 0.0);
    const Tspectrum kept = spectrumof(0, AOUT);
    ASSERT_EQ(kept.re[3], 1.0 / 1024);
    ASSERT_EQ(kept.re[2], 0.0);
    for (int INDEX : {1, 3}) {
        const Tspectrum s = spectrumof(INDEX, AOUT);
        EXPECT_EQ(s.notes, std::vector<Thanglenote>{Thanglenote::zerostart}) << INDEX;
        for (int k = 1; k <= HANGLE_NFFT; ++k)
            ASSERT_EQ(s.re[k], kept.re[k]) << k;
    }
    // another outline of the same run is normalised as usual
    const Tspectrum other = spectrumof(3, fitof(blob, 5).AOUT);
    EXPECT_TRUE(other.notes.empty());
    EXPECT_NEAR(other.re[4], 0.0, 1e-12);
}

TEST(HangleStart, ComplexPower) {
    double re = 7, im = 7;
    complexpow(0.3, -2.0, 0, re, im);
    EXPECT_EQ(re, 1.0);
    EXPECT_EQ(im, 0.0);
    complexpow(0.0, 0.0, 0, re, im);
    EXPECT_EQ(re, 1.0);
    EXPECT_EQ(im, 0.0);
    // (1 + i)^5 = -4 - 4i
    complexpow(1.0, 1.0, 5, re, im);
    EXPECT_NEAR(re, -4.0, 1e-14);
    EXPECT_NEAR(im, -4.0, 1e-14);
}

// ---------------------------------------------------------------------------
// All rows, with the failures the computation guards against.

TEST(HangleCompute, FailuresStopAtTheirRowWithTheMessagesBefore) {
    Thangleinput in;
    ASSERT_EQ(hanglepack(selection({midsided, {0, 0, 1, 1, 0, 0, 1, 1}, blob}), in), "");
    {
        const Thangleresult r = hanglecompute(in, {});
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.messages.size(), 2u);
        EXPECT_EQ(r.messages[0].text, "Warning: Angle between segments exceeds 90 degrees, row s1");
        EXPECT_TRUE(r.messages[1].error);
        EXPECT_EQ(r.messages[1].text, "Fewer than three distinct points (row s2)");
    }
    Thangleinput in2;
    ASSERT_EQ(hanglepack(selection({square, blob}), in2), "");
    Thangleoptions o;
    o.maxsteps = 0; // the square's segments are symmetric and take no step
    const Thangleresult r = hanglecompute(in2, o);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(r.messages[0].error);
    EXPECT_EQ(r.messages[0].text, "Curve fit failed (row s2)");
}

TEST(HangleCompute, WarningsFollowTheirOncePerComputationRules) {
    Row dup = blob; // point 3 repeated
    dup.insert(dup.begin() + 6, {blob[4], blob[5]});
    Row closed = blob;
    closed.push_back(blob[0]);
    closed.push_back(blob[1]);
    Thangleinput in;
    ASSERT_EQ(hanglepack(selection({dup, closed, dup, closed}), in), "");
    const Thangleresult r = hanglecompute(in, {});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.messages.size(), 3u); // the duplicate once, the closing one each time
    for (const Thanglemessage &m : r.messages) {
        EXPECT_FALSE(m.error);
        EXPECT_EQ(m.text, "Warning: Have discarded duplicate of point");
    }
}

TEST(HangleCompute, ThreadsAndScaleChangeNothing) {
    std::vector<Row> rows;
    for (int i = 0; i < 150; ++i) {
        Row v = blob;
        for (std::size_t j = 0; j < v.size(); ++j)
            v[j] += 0.05 * std::sin(1.7 * i + 3.1 * j);
        rows.push_back(i % 3 == 0 ? reversed(v) : v);
    }
    rows.push_back(midsided);
    Thangleinput in;
    ASSERT_EQ(hanglepack(selection(rows), in), "");
    Thangleoptions o;
    o.startindex = 2;
    o.threads = 1;
    const Thangleresult one = hanglecompute(in, o);
    ASSERT_TRUE(one.ok);
    ASSERT_EQ(one.messages.size(), 1u);
    for (int threads : {4, 0}) {
        o.threads = threads;
        const Thangleresult r = hanglecompute(in, o);
        EXPECT_EQ(r.outcoeffsre, one.outcoeffsre);
        EXPECT_EQ(r.outcoeffsim, one.outcoeffsim);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].text, one.messages[0].text);
    }
    for (int e : {600, -600}) {
        Thangleinput s = in;
        for (int i = 1; i <= s.M; ++i)
            for (int j = 1; j <= s.Nsthisrow[i]; ++j)
                s.arr[i][j] = std::ldexp(s.arr[i][j], e);
        const Thangleresult r = hanglecompute(s, o);
        ASSERT_TRUE(r.ok) << e;
        EXPECT_EQ(r.outcoeffsre, one.outcoeffsre) << e;
        EXPECT_EQ(r.outcoeffsim, one.outcoeffsim) << e;
    }
}

} // namespace
