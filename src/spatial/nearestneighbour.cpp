#include "spatial/nearestneighbour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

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

namespace {

// The shoelace area of the hull hx, hy.
double hullarea(const TarrayE &hx, const TarrayE &hy) {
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

} // namespace

double convexarea(const TarrayE &x, const TarrayE &y) {
    TarrayE hx, hy;
    convexhull(x, y, hx, hy);
    return hullarea(hx, hy);
}

namespace {

// A k-d tree of the points (Bentley 1975; Friedman, Bentley and Finkel
// 1977) for the nearest neighbour of each: the points in tree order, each
// node a range of them with their bounding box, split at the median of the
// box's longer side, leaves of at most 8 points. A query visits the nearer
// child first and passes over every box that lies farther than the nearest
// distance so far, so a pattern of N points costs about N log N whatever
// its shape. Distances are formed exactly as the comparison of all pairs
// forms them, and ties go to the lower row, so the nearest neighbour and
// its distance are the all-pairs ones to the last bit.
//
// The building (the better part of a second at 10^6 points) asks the pacer
// before every node; after a stop the tree is not complete() and is not to
// be asked.
class Tneighbourtree {
  public:
    Tneighbourtree(const TarrayE &x, const TarrayE &y, int N, Tpacer &pacer)
        : px_(static_cast<std::size_t>(N)), py_(px_.size()), row_(px_.size()), pacer_(pacer) {
        std::vector<int> order(static_cast<std::size_t>(N));
        for (int i = 0; i < N; ++i)
            order[static_cast<std::size_t>(i)] = i + 1;
        nodes_.reserve(static_cast<std::size_t>(4 * (N / leafsize + 1)));
        build(x, y, order, 0, N);
        if (!complete())
            return;
        for (int k = 0; k < N; ++k) {
            const int r = order[static_cast<std::size_t>(k)];
            px_[static_cast<std::size_t>(k)] = x[r];
            py_[static_cast<std::size_t>(k)] = y[r];
            row_[static_cast<std::size_t>(k)] = r;
        }
    }

    // The nearest other point of row i at (xi, yi): its row (0 when there is
    // none) and distance (infinity then). W, H > 0 with wrap: the bounding
    // box as a torus.
    void nearest(int i, double xi, double yi, bool wrap, double W, double H, int &bestrow, double &best) const {
        bestrow = 0;
        best = std::numeric_limits<double>::infinity();
        if (!nodes_.empty())
            visit(0, i, xi, yi, wrap, W, H, bestrow, best);
    }

    bool complete() const { return !pacer_.stopped(); }

  private:
    static constexpr int leafsize = 8;
    struct Tnode {
        double x0, x1, y0, y1; // the box of the points
        int lo, hi;            // the points lo..hi-1 in tree order
        int left = -1, right = -1;
    };
    std::vector<double> px_, py_;
    std::vector<int> row_;
    std::vector<Tnode> nodes_;
    Tpacer &pacer_;

    int build(const TarrayE &x, const TarrayE &y, std::vector<int> &order, int lo, int hi) {
        if (!pacer_.goon(0))
            return -1;
        Tnode node{x[order[static_cast<std::size_t>(lo)]], x[order[static_cast<std::size_t>(lo)]],
                   y[order[static_cast<std::size_t>(lo)]], y[order[static_cast<std::size_t>(lo)]], lo, hi};
        for (int k = lo + 1; k < hi; ++k) {
            const int r = order[static_cast<std::size_t>(k)];
            node.x0 = std::min(node.x0, x[r]);
            node.x1 = std::max(node.x1, x[r]);
            node.y0 = std::min(node.y0, y[r]);
            node.y1 = std::max(node.y1, y[r]);
        }
        const int at = static_cast<int>(nodes_.size());
        nodes_.push_back(node);
        if (hi - lo <= leafsize)
            return at;
        const int mid = lo + (hi - lo) / 2;
        const bool alongx = node.x1 - node.x0 >= node.y1 - node.y0;
        const TarrayE &c = alongx ? x : y;
        std::nth_element(order.begin() + lo, order.begin() + mid, order.begin() + hi, [&c](int a, int b) { return c[a] < c[b]; });
        const int left = build(x, y, order, lo, mid);
        const int right = build(x, y, order, mid, hi);
        nodes_[static_cast<std::size_t>(at)].left = left;
        nodes_[static_cast<std::size_t>(at)].right = right;
        return at;
    }

    // A distance no point of the node's box can undercut: per axis the gap
    // to the box, on the torus the shorter way round.
    static double gap(double p, double lo, double hi, bool wrap, double period) {
        double g = 0;
        if (p < lo)
            g = wrap ? std::min(lo - p, p - hi + period) : lo - p;
        else if (p > hi)
            g = wrap ? std::min(p - hi, lo - p + period) : p - hi;
        return std::max(g, 0.0);
    }
    double bound(const Tnode &n, double xi, double yi, bool wrap, double W, double H) const {
        const double gx = gap(xi, n.x0, n.x1, wrap, W), gy = gap(yi, n.y0, n.y1, wrap, H);
        return std::sqrt(gx * gx + gy * gy);
    }

    void visit(int at, int i, double xi, double yi, bool wrap, double W, double H, int &bestrow, double &best) const {
        const Tnode &n = nodes_[static_cast<std::size_t>(at)];
        if (n.left < 0) {
            for (int k = n.lo; k < n.hi; ++k) {
                const int r = row_[static_cast<std::size_t>(k)];
                if (r == i)
                    continue;
                // As the comparison of all pairs forms it.
                double dx = std::fabs(xi - px_[static_cast<std::size_t>(k)]), dy = std::fabs(yi - py_[static_cast<std::size_t>(k)]);
                if (wrap) {
                    if (W - dx < dx)
                        dx = W - dx;
                    if (H - dy < dy)
                        dy = H - dy;
                }
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d < best || (d == best && r < bestrow)) {
                    best = d;
                    bestrow = r;
                }
            }
            return;
        }
        const Tnode &l = nodes_[static_cast<std::size_t>(n.left)], &h = nodes_[static_cast<std::size_t>(n.right)];
        double bl = bound(l, xi, yi, wrap, W, H), bh = bound(h, xi, yi, wrap, W, H);
        int first = n.left, second = n.right;
        if (bh < bl) {
            std::swap(first, second);
            std::swap(bl, bh);
        }
        // A box is passed over only when it lies beyond the nearest distance
        // by more than the bound's own rounding, so that no point at that
        // distance (a tie for the lower row) is missed.
        if (!(bl > best * (1 + 1e-9)))
            visit(first, i, xi, yi, wrap, W, H, bestrow, best);
        if (!(bh > best * (1 + 1e-9)))
            visit(second, i, xi, yi, wrap, W, H, bestrow, best);
    }
};

// The test on coordinates near 1 in magnitude (below), so that the squared
// distances and the area neither overflow nor underflow.
// What a stopped run hands back: nothing but the flag.
Tnnresult stopped() {
    Tnnresult r;
    r.stopped = true;
    return r;
}

Tnnresult nearestneighboursnear1(const TarrayE &x, const TarrayE &y, int N, Tnnarea area, Tnnedge edge,
                                 Tpacer &pacer) {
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
    if (!pacer.goon(0))
        return stopped();
    if (area == Tnnarea::hull) {
        TarrayE hx, hy;
        if (!convexhull(x, y, hx, hy, pacer))
            return stopped();
        r.A = hullarea(hx, hy);
    } else
        r.A = r.W * r.H;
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
    if (!pacer.goon(0))
        return stopped();
    const Tneighbourtree tree(x, y, N, pacer);
    if (!tree.complete() || !pacer.goon(0))
        return stopped();
    for (int i = 1; i <= N; ++i) {
        if (!pacer.goon([&] { return 100.0 * (i - 1) / N; }))
            return stopped();
        double nearest = 0, direction = 0;
        int j = 0;
        tree.nearest(i, x[i], y[i], edge == Tnnedge::wraparound, r.W, r.H, j, nearest);
        if (j > 0)
            direction = std::atan2(y[i] - y[j], x[i] - x[j]) * 90 / M_PI;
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
Tnnresult nearestneighbours(const TarrayE &x, const TarrayE &y, int N, Tnnarea area, Tnnedge edge,
                            const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    const int e = powerscaleexponent(x, y);
    TarrayE xs = x, ys = y;
    powerscaleby(xs, e);
    powerscaleby(ys, e);
    Tnnresult r = nearestneighboursnear1(xs, ys, N, area, edge, pacer);
    if (e == 0 || r.stopped)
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
