#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "numlib/outline.h"
#include "platform/dialogs.h"

namespace {

// Coefficients of one outline, computed the way the morphometrics windows do.
struct Efa {
    TarrayE a, b, c, d;
    double A0 = 0.0, C0 = 0.0, T = 0.0;
    int error = -1;
};

Efa efaof(const std::vector<double> &xs, const std::vector<double> &ys, int H) {
    const int n = static_cast<int>(xs.size());
    TarrayE x(n + 1), y(n + 1), dx(n + 1), dy(n + 1), ux(n + 1), uy(n + 1), dt(n + 1);
    for (int i = 0; i < n; ++i) {
        x[i + 1] = xs[i];
        y[i + 1] = ys[i];
    }
    double cx, cy, x1, y1;
    outlineincrements(n, x, y, dx, dy, cx, cy, x1, y1);
    Efa r;
    r.a = r.b = r.c = r.d = TarrayE(H + 1);
    efacoefficients(n, dx, dy, H, x1 - cx, y1 - cy, r.a, r.b, r.c, r.d, r.A0, r.C0, r.T, ux, uy, dt, r.error);
    // A0, C0 are relative to the centroid; add it back for absolute values.
    r.A0 += cx;
    r.C0 += cy;
    return r;
}

// The 12-point ellipse of the reference script: semi-axes 3 and 1.2, turned
// by 0.5 rad, centre (2, -1), starting at parameter 0.3.
// NumPy 1.24 (tests/numlib/gen_spectral_reference.py, "ellipse x", "ellipse y")
const std::vector<double> kEx = {4.345144009686165,   3.3671315913343967,  2.0227973671375024, 0.6723546068265573,
                                 -0.32234664254866224, -0.6947769845078394, -0.34514400968616554, 0.632868408665602,
                                 1.9772026328624963,  3.3276453931734418,  4.322346642548663,  4.69477698450784};
const std::vector<double> kEy = {0.6852501886045527,  0.7499815598500241, 0.3458067853643252,  -0.4189758304280704,
                                 -1.3394434032402271, -2.168957390278094, -2.685250188604553,  -2.7499815598500246,
                                 -2.345806785364326,  -1.5810241695719305, -0.6605565967597723, 0.16895739027809345};

std::vector<double> circlecoord(int n, double r, bool ccw, bool wantx) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * i / n;
        v.push_back(wantx ? r * std::cos(t) : (ccw ? 1.0 : -1.0) * r * std::sin(t));
    }
    return v;
}

} // namespace

TEST(Outlineincrements, SquareIncrementsCentroidAndPerimeter) {
    TarrayE x = vec1({0, 1, 1, 0}), y = vec1({0, 0, 1, 1});
    TarrayE dx(5), dy(5);
    double cx, cy, x1, y1;
    outlineincrements(4, x, y, dx, dy, cx, cy, x1, y1);
    EXPECT_EQ(dx, vec1({1, 0, -1, 0}));
    EXPECT_EQ(dy, vec1({0, 1, 0, -1}));
    EXPECT_EQ(cx, 0.5);
    EXPECT_EQ(cy, 0.5);
    EXPECT_EQ(x1, 0.0);
    EXPECT_EQ(y1, 0.0);
    const Efa e = efaof({0, 1, 1, 0}, {0, 0, 1, 1}, 2);
    EXPECT_EQ(e.error, EFA_OK);
    EXPECT_DOUBLE_EQ(e.T, 4.0);
    EXPECT_NEAR(e.A0, 0.5, 1e-15);
    EXPECT_NEAR(e.C0, 0.5, 1e-15);
}

TEST(Efacoefficients, EllipseAgainstNumPy) {
    // NumPy 1.24, Kuhl & Giardina eqs. 6-7 and 14-15 written independently in
    // tests/numlib/gen_spectral_reference.py ("ellipse coef", "ellipse A0 C0 T").
    const double want[3][4] = {
        {2.1725653727730223, -0.9856054678437417, 1.428115121642318, 0.8919425537619508},
        {-5.037515611464593e-17, -1.9190535662722258e-16, -1.0075031222929186e-16, 2.3988169578402825e-16},
        {0.13651106488711653, -0.14400882203672968, 0.1436690539189063, 0.04769110897104409},
    };
    const Efa e = efaof(kEx, kEy, 3);
    ASSERT_EQ(e.error, EFA_OK);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(e.a[j], want[j - 1][0], 1e-13) << j;
        EXPECT_NEAR(e.b[j], want[j - 1][1], 1e-13) << j;
        EXPECT_NEAR(e.c[j], want[j - 1][2], 1e-13) << j;
        EXPECT_NEAR(e.d[j], want[j - 1][3], 1e-13) << j;
    }
    EXPECT_NEAR(e.A0, 2.0000000000000004, 1e-13);
    EXPECT_NEAR(e.C0, -1.0, 1e-13);
    EXPECT_NEAR(e.T, 13.647924140288033, 1e-12);
}

TEST(Efacoefficients, ZeroLengthSegmentIsReported) {
    struct Case {
        const char *what;
        std::vector<double> x, y;
    };
    const Case cases[] = {
        {"last point repeats the first", {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}},
        {"two consecutive points coincide", {0, 1, 1, 1, 0}, {0, 0, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        Tdialogrecorder rec;
        const Efa e = efaof(c.x, c.y, 2);
        EXPECT_EQ(e.error, EFA_ZEROSEGMENT) << c.what;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Consecutive points identical - can not compute"}) << c.what;
    }
}

TEST(Efanormalize, CircleBecomesTheUnitCircle) {
    struct Case {
        bool ccw;
        double d1;
    };
    for (const Case c : {Case{true, 1.0}, Case{false, -1.0}}) {
        const int n = 64;
        Efa e = efaof(circlecoord(n, 2.5, c.ccw, true), circlecoord(n, 2.5, c.ccw, false), 4);
        ASSERT_EQ(e.error, EFA_OK);
        double E, psi, theta;
        efanormalize(4, e.a, e.b, e.c, e.d, 1, 1, 1, E, psi, theta, e.A0, e.C0);
        // The inscribed 64-gon: first-harmonic radius 2.5 * sinc(pi/64)^2... to
        // the polygon's accuracy; its shape is exactly circular by symmetry.
        EXPECT_NEAR(E, 2.5, 2.5 * 1e-3);
        EXPECT_NEAR(e.a[1], 1.0, 1e-13);
        EXPECT_NEAR(e.b[1], 0.0, 1e-13);
        EXPECT_NEAR(e.c[1], 0.0, 1e-13);
        EXPECT_NEAR(e.d[1], c.d1, 1e-13) << (c.ccw ? "counter-clockwise" : "clockwise");
        for (int j = 2; j <= 4; ++j)
            EXPECT_NEAR(std::abs(e.a[j]) + std::abs(e.b[j]) + std::abs(e.c[j]) + std::abs(e.d[j]), 0.0, 1e-13) << j;
    }
}

TEST(Efanormalize, EllipseFirstHarmonicAndInvariance) {
    Efa e = efaof(kEx, kEy, 3);
    double E, psi, theta;
    efanormalize(3, e.a, e.b, e.c, e.d, 1, 1, 1, E, psi, theta, e.A0, e.C0);
    // NumPy 1.24: singular values of the first-harmonic matrix [[a1, b1], [c1, d1]]
    // and det / smax^2 (the axis ratio with the sense of traversal).
    EXPECT_NEAR(E, 2.6279253241749796, 1e-12);
    EXPECT_NEAR(e.a[1], 1.0, 1e-13);
    EXPECT_NEAR(e.b[1], 0.0, 1e-13);
    EXPECT_NEAR(e.c[1], 0.0, 1e-13);
    EXPECT_NEAR(e.d[1], 0.4844143776942092, 1e-13);
    // NumPy 1.24: angle of the first left singular vector, modulo pi (the
    // 12-gon's major axis lies near, not at, the ellipse's 0.5 rad).
    EXPECT_NEAR(std::remainder(psi - 0.4999276924633147, std::numbers::pi), 0.0, 1e-12);

    // The same outline turned by 0.3 rad, enlarged 2.5 times, moved and started
    // one point later: the fully normalised shape must not change.
    std::vector<double> x2, y2;
    const double cr = std::cos(0.3), sr = std::sin(0.3);
    for (std::size_t i = 0; i < kEx.size(); ++i) {
        const std::size_t k = (i + 1) % kEx.size();
        x2.push_back(2.5 * (cr * kEx[k] - sr * kEy[k]) + 7.0);
        y2.push_back(2.5 * (sr * kEx[k] + cr * kEy[k]) - 3.0);
    }
    Efa f = efaof(x2, y2, 3);
    double E2, psi2, theta2;
    efanormalize(3, f.a, f.b, f.c, f.d, 1, 1, 1, E2, psi2, theta2, f.A0, f.C0);
    EXPECT_NEAR(E2, 2.5 * E, 1e-11);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(f.a[j], e.a[j], 1e-12) << j;
        EXPECT_NEAR(f.b[j], e.b[j], 1e-12) << j;
        EXPECT_NEAR(f.c[j], e.c[j], 1e-12) << j;
        EXPECT_NEAR(f.d[j], e.d[j], 1e-12) << j;
    }
}

TEST(Efanormalize, SwitchesOffLeaveEverything) {
    Efa e = efaof(kEx, kEy, 3);
    const Efa before = e;
    double E = -1, psi = -1, theta = -1;
    efanormalize(3, e.a, e.b, e.c, e.d, 0, 0, 0, E, psi, theta, e.A0, e.C0);
    EXPECT_EQ(E, 1.0);
    EXPECT_EQ(psi, 0.0);
    EXPECT_EQ(theta, 0.0);
    EXPECT_EQ(e.a, before.a);
    EXPECT_EQ(e.b, before.b);
    EXPECT_EQ(e.c, before.c);
    EXPECT_EQ(e.d, before.d);
    EXPECT_EQ(e.A0, before.A0);
    EXPECT_EQ(e.C0, before.C0);

    // Size alone divides everything by the semi-major axis.
    Efa s = before;
    efanormalize(3, s.a, s.b, s.c, s.d, 1, 0, 0, E, psi, theta, s.A0, s.C0);
    EXPECT_NEAR(E, 2.6279253241749796, 1e-12);
    EXPECT_EQ(psi, 0.0);
    EXPECT_EQ(theta, 0.0);
    EXPECT_NEAR(s.b[3] * E, before.b[3], 1e-15);
    EXPECT_NEAR(s.A0 * E, before.A0, 1e-14);
}

TEST(Efareconstruct, UnitCircleCounterClockwiseFromOneZero) {
    const TarrayE a = vec1({1}), b = vec1({0}), c = vec1({0}), d = vec1({1});
    const int npts = 100;
    TarrayE x(npts + 1), y(npts + 1);
    efareconstruct(1, a, b, c, d, 0.0, 0.0, npts, x, y);
    EXPECT_EQ(x[1], 1.0);
    EXPECT_EQ(y[1], 0.0);
    for (int i = 1; i <= npts; ++i) {
        const double t = 2.0 * std::numbers::pi * (i - 1) / npts;
        EXPECT_NEAR(x[i], std::cos(t), 1e-15);
        EXPECT_NEAR(y[i], std::sin(t), 1e-15);
    }
    EXPECT_GT(y[2], 0.0); // counter-clockwise
}
