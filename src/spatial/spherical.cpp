#include "spatial/spherical.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "numlib/arrays.h"
#include "numlib/parallel.h"
#include "numlib/specialfunctions.h"
#include "numlib/svd.h"
#include "numlib/vecmath.h"
#include "platform/numformat.h"

// The four-lane vectors of vecmath pass through inlined helpers only.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace spherical {

namespace {

constexpr double rad = std::numbers::pi / 180;

} // namespace

Tdatum makedatum(double e, double d, Tformat format) {
    if (format == Tformat::dipazimdip) {
        d -= 90;
    } else if (format == Tformat::strikedip) {
        d -= 90;
        e += 90;
    }
    Tdatum r;
    r.planeangle = 90 - d;
    r.planeazimuth = e >= 270 ? e - 270 : e + 90;
    r.colatitude = (d + 90) * rad;
    r.azimuth = e * rad;
    const double cd = std::cos(d * rad);
    r.v = {cd * std::sin(e * rad), cd * std::cos(e * rad), -std::sin(d * rad)};
    return r;
}

bool SphereProject2(double dcx, double dcy, double dcz, double &x, double &y, Tprojection proj) {
    if (!std::isfinite(dcx) || !std::isfinite(dcy) || !std::isfinite(dcz))
        return false;
    dcz = -dcz;
    if (dcz < 0) {
        dcx = -dcx;
        dcy = -dcy;
        dcz = -dcz;
    }
    const double c = proj == Tprojection::equalangle ? 1 / (1 + dcz) : 1 / std::sqrt(1 + dcz);
    x = c * dcx;
    y = c * dcy;
    return true;
}

Tvec3 SphereBProject(double x, double y, Tprojection proj) {
    const double a = x * x + y * y;
    double b, z;
    if (proj == Tprojection::equalangle) {
        z = (1 - a) / (1 + a);
        b = z + 1;
    } else {
        b = std::sqrt(std::fabs(2 - a));
        z = 1 - a;
    }
    return {b * x, b * y, -z};
}

Tsphstat sphstat(const std::vector<std::array<double, 2>> &a, const std::vector<double> *weights) {
    Tsphstat r;
    double N = 0, Sx = 0, Sy = 0, Sz = 0;
    std::array<double, 6> t{};
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double w = weights ? (*weights)[i] : 1.0;
        const double th = a[i][0], ph = a[i][1];
        const double x = std::sin(th) * std::cos(ph), y = std::sin(th) * std::sin(ph), z = std::cos(th);
        N += w;
        Sx += w * x;
        Sy += w * y;
        Sz += w * z;
        t[0] += w * x * x;
        t[1] += w * x * y;
        t[2] += w * x * z;
        t[3] += w * y * y;
        t[4] += w * y * z;
        t[5] += w * z * z;
    }
    if (std::fabs(N) < 1e-9) {
        r.ifault = 2;
        return r;
    }
    for (int k = 0; k < 6; ++k)
        r.t[k] = t[k] / N;
    const double R = std::sqrt(Sx * Sx + Sy * Sy + Sz * Sz);
    if (R < 1e-8) {
        r.ifault = 1;
        return r;
    }
    const double cz = Sz / R;
    if (cz > 0.99999999) {
        r.colatitude = 0;
        r.azimuth = 0;
    } else if (cz < -0.99999999) {
        r.colatitude = std::numbers::pi;
        r.azimuth = 0;
    } else {
        r.colatitude = std::acos(cz);
        double A = std::atan2(Sy, Sx);
        if (A < 0)
            A += 2 * std::numbers::pi;
        r.azimuth = A;
    }
    return r;
}

Tbingham binghamtest(const std::array<double, 6> &t, int n) {
    Tbingham b;
    TarrayDD T(4, 4), v(4, 4);
    TarrayE w(4);
    T[1][1] = t[0];
    T[1][2] = T[2][1] = t[1];
    T[1][3] = T[3][1] = t[2];
    T[2][2] = t[3];
    T[2][3] = T[3][2] = t[4];
    T[3][3] = t[5];
    int error = 0;
    svdecomp(T, 3, 3, w, v, error);
    if (error != 0) {
        // No eigenvalues, no test: every figure reads "N/A".
        b.eigenvalues = {MISSING, MISSING, MISSING};
        b.S = b.Sstar = b.p = MISSING;
        b.sstarshown = false;
        return b;
    }
    std::array<double, 3> l{w[1], w[2], w[3]};
    std::sort(l.begin(), l.end(), std::greater<>());
    b.eigenvalues = l;
    const double S = 7.5 * n * (l[0] * l[0] + l[1] * l[1] + l[2] * l[2] - 1.0 / 3);
    b.S = S;
    b.Sstar = S * (1 - (1.0 / n) * (0.7380952380952381 - 0.13945578231292516 * S + 0.003779289493575208 * S * S));
    b.sstarshown = S <= 30;
    const double X = n > 50 || S > 30 ? S : b.Sstar;
    // Uniform data can round S a hair below 0, where the tail is 1.
    b.p = incgammaq(2.5, std::max(X, 0.0) / 2);
    return b;
}

Tpolyline greatcircle(const Tdatum &d, Tprojection proj, double r) {
    const double P = d.planeangle * rad;
    double m = 0, unused = 0;
    SphereProject2(std::cos(P), 0, -std::sin(P), m, unused, proj);
    const double t = -d.planeazimuth * rad, ct = std::cos(t), st = std::sin(t);
    Tpolyline line;
    line.x.reserve(61);
    line.y.reserve(61);
    const bool vertical = std::fabs(m) < 1e-9;
    const double u = vertical ? 0 : (m * m + 1) / (2 * m);
    for (int k = 0; k <= 60; ++k) {
        const double yp = (k - 30) / 30.0;
        double xp = 0;
        if (!vertical) {
            // u sqrt(1 - s) - u without the cancellation of two large terms
            // when the plane is near vertical (u large).
            const double s = (yp / u) * (yp / u);
            xp = -yp * yp / (u * (1 + std::sqrt(1 - s))) + m;
        }
        const double x = r * xp, y = r * yp;
        line.x.push_back(x * ct - y * st);
        line.y.push_back(x * st + y * ct);
    }
    return line;
}

Tkambgrid GridKamb(const std::vector<Tvec3> &data, double sigma, int ngrid, Tprojection proj, Tsmoothing smooth,
                   int threads, const Trunhooks &hooks) {
    using vecmath::vd;
    Tkambgrid g;
    g.ngrid = ngrid;
    g.values.assign(static_cast<std::size_t>(ngrid) * ngrid, 0.0);
    const int N = static_cast<int>(data.size());
    if (ngrid < 2 || N == 0)
        return g;
    const double A = sigma * sigma / (N + sigma * sigma);
    const double t = 1 - A;
    double c = std::sqrt(N * A * (1 - A));
    double d = 0;
    switch (smooth) {
    case Tsmoothing::inversearea: d = 2 / (1 - t); break;
    case Tsmoothing::inverseareasquared: d = 3 / ((1 - t) * (1 - t)); break;
    case Tsmoothing::exponential:
        d = 2 * (N / (sigma * sigma) + 1);
        c = std::sqrt(N * (d / 2 - 1) / (d * d));
        break;
    }
    g.A = A;
    g.c = c;

    // The data as columns padded to whole vectors; a padding datum is the
    // zero vector, whose cosine 0 lies outside every cone, and the
    // exponential's padding terms are taken off again below.
    const int lanes = vecmath::lanes;
    const int padded = (N + lanes - 1) / lanes * lanes;
    std::vector<double> X(padded, 0.0), Y(padded, 0.0), Z(padded, 0.0);
    for (int k = 0; k < N; ++k) {
        X[k] = data[k].x;
        Y[k] = data[k].y;
        Z[k] = data[k].z;
    }
    const double h = 2.0 / (ngrid - 1);
    // The exponential leaves out the terms below e^-60: all N of them
    // together stay below N 1e-26, far under the rounding of the offset 0.5
    // that every node subtracts, and most data of a large sample lie so far
    // from a node (d (|cos| - 1) < -60 beyond a few degrees for N = 10^4)
    // that four lanes at a time skip the exponential altogether.
    constexpr double expcut = -60;
    const double padterm =
        smooth == Tsmoothing::exponential && -d >= expcut ? vecmath::fastexp(-d) * (padded - N) : 0.0;

    const int nodes = ngrid * ngrid;
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> done{0};
    auto node = [&](int32_t index) {
        if (std::this_thread::get_id() == caller
                ? !pacer.goon([&] { return 100.0 * done.load(std::memory_order_relaxed) / nodes; })
                : pacer.stopped())
            return;
        done.fetch_add(1, std::memory_order_relaxed);
        const int i = (index - 1) / ngrid, j = (index - 1) % ngrid;
        const Tvec3 dir = SphereBProject(-1 + i * h, -1 + j * h, proj);
        const vd dx = vd{} + dir.x, dy = vd{} + dir.y, dz = vd{} + dir.z, tv = vd{} + t, one = vd{} + 1.0,
                 dv = vd{} + d, zero = vd{}, cut = vd{} + expcut;
        vd sum = zero;
        for (int k = 0; k < padded; k += lanes) {
            vd x, y, z;
            __builtin_memcpy(&x, &X[k], sizeof x);
            __builtin_memcpy(&y, &Y[k], sizeof y);
            __builtin_memcpy(&z, &Z[k], sizeof z);
            vd cosine = dx * x + dy * y + dz * z;
            vecmath::where(cosine < zero, cosine, -cosine);
            if (smooth == Tsmoothing::exponential) {
                vd e = dv * (cosine - one);
                const auto kept = e >= cut;
                if (!(kept[0] | kept[1] | kept[2] | kept[3]))
                    continue;
                vecmath::fastexp(e);
                vecmath::where(~kept, e, zero);
                sum += e;
            } else {
                vd excess = cosine - tv;
                vecmath::where(excess < zero, excess, zero);
                sum += smooth == Tsmoothing::inversearea ? excess : excess * excess;
            }
        }
        double s = (sum[0] + sum[1]) + (sum[2] + sum[3]);
        s = smooth == Tsmoothing::exponential ? s - padterm : d * s;
        g.values[static_cast<std::size_t>(index - 1)] = (s - 0.5) / c;
    };
    if (threads <= 0)
        threads = threadsfor(static_cast<double>(nodes) * padded, 2.0e5);
    parallelrows(nodes, threads, node);
    if (pacer.stopped()) {
        g.stopped = true;
        return g;
    }
    for (double v : g.values) {
        g.zmin = std::min(g.zmin, v);
        g.zmax = std::max(g.zmax, v);
    }
    return g;
}

std::vector<double> contourlevels(double zmax, double minimum, double interval) {
    std::vector<double> levels;
    if (!(interval > 0))
        return levels;
    for (double level = minimum; level < zmax + 0.000001; level += interval)
        levels.push_back(level);
    return levels;
}

bool Interpolate(double x1, double y1, double z1, double x2, double y2, double z2, double level, double &x,
                 double &y) {
    if (level == z1) {
        x = x1;
        y = y1;
        return true;
    }
    if (level == z2)
        return false;
    if ((level < z1) == (level < z2))
        return false;
    const double f = (level - z1) / (z2 - z1);
    x = x1 + f * (x2 - x1);
    y = y1 + f * (y2 - y1);
    return true;
}

std::vector<Tsegment> ContourGrid(const Tkambgrid &grid, double x1, double y1, double x2, double y2, double level) {
    std::vector<Tsegment> out;
    const int n = grid.ngrid;
    if (n < 2)
        return out;
    const double hx = (x2 - x1) / (n - 1), hy = (y2 - y1) / (n - 1);
    auto dist = [](double ax, double ay, double bx, double by) { return std::hypot(bx - ax, by - ay); };
    for (int i = 0; i <= n - 2; ++i)
        for (int j = 0; j <= n - 2; ++j) {
            const double xa = x1 + i * hx, xb = x1 + (i + 1) * hx, ya = y1 + j * hy, yb = y1 + (j + 1) * hy;
            const double z1 = grid.at(i, j), z2 = grid.at(i + 1, j), z3 = grid.at(i + 1, j + 1),
                         z4 = grid.at(i, j + 1);
            double px[5] = {}, py[5] = {};
            int bits = 0;
            if (Interpolate(xa, ya, z1, xb, ya, z2, level, px[1], py[1]))
                bits |= 1;
            if (Interpolate(xb, ya, z2, xb, yb, z3, level, px[2], py[2]))
                bits |= 2;
            if (Interpolate(xb, yb, z3, xa, yb, z4, level, px[3], py[3]))
                bits |= 4;
            if (Interpolate(xa, yb, z4, xa, ya, z1, level, px[4], py[4]))
                bits |= 8;
            auto seg = [&](int a, int b) { out.push_back({px[a], py[a], px[b], py[b]}); };
            switch (bits) {
            case 3: seg(1, 2); break;
            case 5: seg(1, 3); break;
            case 6: seg(2, 3); break;
            case 9: seg(1, 4); break;
            case 10: seg(2, 4); break;
            case 12: seg(3, 4); break;
            case 15:
                if (dist(px[2], py[2], px[3], py[3]) + dist(px[4], py[4], px[1], py[1]) <=
                    dist(px[1], py[1], px[2], py[2]) + dist(px[3], py[3], px[4], py[4])) {
                    seg(2, 3);
                    seg(1, 4);
                } else {
                    seg(1, 2);
                    seg(3, 4);
                }
                break;
            default: break;
            }
        }
    return out;
}

bool LineCircleInt(const Tsegment &s, double r, double &t1, double &t2) {
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double B = dx * s.x1 + dy * s.y1;
    const double Q = dx * dx + dy * dy;
    const double D = B * B - Q * (s.x1 * s.x1 + s.y1 * s.y1 - r * r);
    if (!(D > 0) || !(std::fabs(Q) > 0.000001))
        return false;
    const double root = std::sqrt(D);
    t1 = (-B - root) / Q;
    t2 = (-B + root) / Q;
    return true;
}

bool ClipLineCircle(Tsegment &s, double r) {
    if ((s.x1 < -r && s.x2 < -r) || (s.x1 > r && s.x2 > r) || (s.y1 < -r && s.y2 < -r) || (s.y1 > r && s.y2 > r))
        return false;
    double t1 = 0, t2 = 0;
    if (!LineCircleInt(s, r, t1, t2) || t2 < 0 || t1 > 1)
        return false;
    const Tsegment whole = s;
    if (t1 > 0) {
        s.x1 = whole.x1 + t1 * (whole.x2 - whole.x1);
        s.y1 = whole.y1 + t1 * (whole.y2 - whole.y1);
    }
    if (t2 < 1) {
        s.x2 = whole.x1 + t2 * (whole.x2 - whole.x1);
        s.y2 = whole.y1 + t2 * (whole.y2 - whole.y1);
    }
    return true;
}

std::string meandegrees(double x, bool azimuth) {
    double r = std::round(x * 100) / 100;
    if (azimuth) {
        r = std::fmod(r, 360.0);
        if (r < 0)
            r += 360;
        if (r >= 360 - 0.005) // a value rounded up to 360 is north, 0
            r = 0;
    }
    return floattostrfixed(r == 0 ? 0.0 : r, 2); // no "-0.00"
}

std::string meanlabel(const Tsphstat &s, Tformat format) {
    if (s.ifault != 0)
        return "N/A";
    double azimuth = s.azimuth / rad;
    double plunge = s.colatitude / rad - 90;
    if (format != Tformat::trendplunge)
        plunge += 90;
    if (format == Tformat::strikedip)
        azimuth -= 90;
    return meandegrees(azimuth, true) + "; " + meandegrees(plunge, false);
}

} // namespace spherical
