#include "spatial/nearestneighbour.h"

#include <cmath>
#include <limits>

#include "numlib/matrixutil.h"
#include "numlib/powerscale.h"
#include "numlib/specialfunctions.h"
#include "platform/numformat.h"

std::string xypairs(const Tcolumns &columns, TarrayE &x, TarrayE &y, int &N) {
    if (columns.numcolumns != 2)
        return "Two columns must be selected";
    const Tcolumn &a = *columns.columnlist[0], &b = *columns.columnlist[1];
    if (a.nall != b.nall)
        return "Equal number of values in the two columns required";
    TarrayE px(a.nall + 1), py(a.nall + 1);
    int n = 0;
    for (int i = 1; i <= a.nall; ++i)
        if (isknown(a.vec[i]) && isknown(b.vec[i])) {
            ++n;
            px[n] = a.vec[i];
            py[n] = b.vec[i];
        }
    if (n < 2)
        return "More than one value pair must be given";
    px.setlength(n + 1);
    py.setlength(n + 1);
    x = std::move(px);
    y = std::move(py);
    N = n;
    return "";
}

double convexarea(const TarrayE &x, const TarrayE &y) {
    TarrayE hx, hy;
    convexhull(x, y, hx, hy);
    const int m = hx.length() - 1;
    if (m < 3)
        return 0;
    // Shoelace sum about the first vertex: map coordinates far from the
    // origin (3e9 mm) would otherwise cancel away the area's digits.
    double s = 0;
    for (int j = 2; j < m; ++j)
        s += (hx[j] - hx[1]) * (hy[j + 1] - hy[1]) - (hx[j + 1] - hx[1]) * (hy[j] - hy[1]);
    return s / 2;
}

namespace {

// The test on coordinates near 1 in magnitude (below), so that the squared
// distances and the area neither overflow nor underflow.
Tnnresult nearestneighboursnear1(const TarrayE &x, const TarrayE &y, int N, Tnnarea area, Tnnedge edge) {
    Tnnresult r;
    r.N = N;
    if (N < 1)
        return r;
    // The box is seeded from the first point, so coordinates of any size
    // (millimetres on a map reach 3e9) bound it.
    double minx = x[1], miny = y[1], maxx = x[1], maxy = y[1];
    for (int i = 2; i <= N; ++i) {
        minx = std::min(minx, x[i]);
        maxx = std::max(maxx, x[i]);
        miny = std::min(miny, y[i]);
        maxy = std::max(maxy, y[i]);
    }
    r.W = std::fabs(maxx - minx);
    r.H = std::fabs(maxy - miny);
    r.A = area == Tnnarea::hull ? convexarea(x, y) : r.W * r.H;
    if (!(r.A > 0))
        return r;
    r.zeroarea = false;

    const double n = N;
    r.delta = std::sqrt(r.A / n) / 2;
    double var = r.A * 0.8584073464102068 / (12.566370614359172 * n * n);
    if (edge == Tnnedge::donnelly) {
        const double P = 2 * (r.W + r.H);
        r.delta += (0.0412 / std::sqrt(n) + 0.0514) * P / n;
        var = 0.07 * r.A / (n * n) + 0.037 * P * std::sqrt(r.A / std::pow(n, 5));
    }
    r.se = std::sqrt(var);

    r.nndists.setlength(N + 1);
    r.directions.setlength(N + 1);
    double sum = 0;
    for (int i = 1; i <= N; ++i) {
        double nearest = std::numeric_limits<double>::infinity(), direction = 0;
        for (int j = 1; j <= N; ++j) {
            if (j == i)
                continue;
            double dx = std::fabs(x[i] - x[j]), dy = std::fabs(y[i] - y[j]);
            if (edge == Tnnedge::wraparound) {
                if (r.W - dx < dx)
                    dx = r.W - dx;
                if (r.H - dy < dy)
                    dy = r.H - dy;
            }
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < nearest) {
                nearest = d;
                direction = std::atan2(y[i] - y[j], x[i] - x[j]) * 90 / M_PI;
            }
        }
        while (direction > 180)
            direction -= 180;
        while (direction < 0)
            direction += 180;
        r.nndists[i] = nearest;
        r.directions[i] = direction;
        sum += nearest;
    }
    r.dmean = sum / n;
    r.Z = (r.dmean - r.delta) / r.se;
    r.R = r.dmean / r.delta;
    r.p = erfcomp(std::fabs(r.Z) / std::sqrt(2.0));
    return r;
}

} // namespace

// The coordinates are scaled together by one power of two (x and y are one
// plane), exactly; R, Z, p and the directions do not depend on it, the
// distances carry it once and the area twice.
Tnnresult nearestneighbours(const TarrayE &x, const TarrayE &y, int N, Tnnarea area, Tnnedge edge) {
    const int e = powerscaleexponent(x, y);
    TarrayE xs = x, ys = y;
    powerscaleby(xs, e);
    powerscaleby(ys, e);
    Tnnresult r = nearestneighboursnear1(xs, ys, N, area, edge);
    if (e == 0)
        return r;
    r.W = powerunscaleheld(r.W, e);
    r.H = powerunscaleheld(r.H, e);
    if (r.zeroarea)
        return r;
    r.A = powerunscaleheld(r.A, 2 * e);
    for (double *v : {&r.dmean, &r.delta, &r.se})
        *v = powerunscaleheld(*v, e);
    for (int i = 1; i <= N; ++i)
        r.nndists[i] = powerunscaleheld(r.nndists[i], e);
    return r;
}

std::string nnreport(const Tnnresult &r, Tnnedge edge) {
    auto g = [](double v) { return std::isfinite(v) ? floattostrg(v, 5, 2) : std::string("NA"); };
    const char *name = edge == Tnnedge::none ? "no" : edge == Tnnedge::wraparound ? "wrap-around" : "Donnelly´s";
    std::string s = "<b>Number of points:</b><ind x=\"130\">" + std::to_string(r.N) + "<br>" +
                    "<b>Area:</b><ind x=\"130\">" + g(r.A) + "<br>" + "<b>Mean density:</b><ind x=\"130\">" +
                    g(r.N / r.A) + "<br><br>" + "<b>Nearest neighbours analysis with " + name +
                    " edge correction</b><br>" + "<b>Mean distance:</b><ind x=\"130\">" + g(r.dmean) + "<br>" +
                    "<b>Expected distance:</b><ind x=\"130\">" + g(r.delta) + "<br>" +
                    "<b><i>R</i> :</b><ind x=\"130\">" + g(r.R) + "<br>" + "<b><i>Z</i> :</b><ind x=\"130\">" +
                    g(r.Z) + "<ind x=\"260\"><b><i>p</i> (random):</b>" + "<ind x=\"390\">" + g(r.p) +
                    "<br><br>";
    if (r.p < 0.05 && r.R < 1)
        s += "There is statistically significant clustering<br>";
    else if (r.p < 0.05)
        s += "There is statistically significant overdispersion<br>";
    else
        s += "The null hypothesis of a random pattern (Poisson process)<br>can not be rejected at <i>p</i>&lt;0.05<br>";
    return s;
}

void nnexpectedcurve(int N, double delta, double start, double end, int bins, TarrayE &cx, TarrayE &cy) {
    cx.setlength(101);
    cy.setlength(101);
    // With t = x/(2 delta), lambda x = t/(2 delta) and pi lambda x^2 = pi t^2:
    // formed so, no square of a distance is taken, and the counts are the
    // same whatever the unit of the distances (delta near 2^600 would make
    // lambda 0).
    const double binwidth = ((end - start) / (2 * delta)) / bins;
    for (int k = 1; k <= 100; ++k) {
        const double xk = (k - 1) * end * 1.1 / 100;
        const double t = xk / (2 * delta);
        cx[k] = xk;
        cy[k] = N * binwidth * 2 * M_PI * t * std::exp(-M_PI * t * t);
    }
}
