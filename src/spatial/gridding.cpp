#include "spatial/gridding.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/linsolve.h"
#include "numlib/matmul.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"

namespace gridding {

const char *griderrortext(int error) {
    switch (error) {
    case badrows: return "Invalid numerical value for rows";
    case badcolumns: return "Invalid numerical value for columns";
    case toolarge: return "Grid size is limited to 1000 rows and 1000 columns";
    case badneighbourhood: return "Invalid neighbourhood value";
    case nomodel: return "Semivariogram not specified";
    case negativemodel: return "Kriging needs a semivariogram with nugget and scale of 0 or more";
    default: return "";
    }
}

namespace {

// The smallest and largest x and y of the points 1..n.
struct Tpointbounds {
    double x0, x1, y0, y1;
};

Tpointbounds pointbounds(const TarrayE &x, const TarrayE &y, int n) {
    Tpointbounds b{x[1], x[1], y[1], y[1]};
    for (int i = 2; i <= n; ++i) {
        b.x0 = std::min(b.x0, x[i]);
        b.x1 = std::max(b.x1, x[i]);
        b.y0 = std::min(b.y0, y[i]);
        b.y1 = std::max(b.y1, y[i]);
    }
    return b;
}

} // namespace

Tgridsquare boundgridding(const TarrayE &x, const TarrayE &y, int n) {
    const auto [x0, x1, y0, y1] = pointbounds(x, y, n);
    const double s = 1.05 * std::max(x1 - x0, y1 - y0), cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    return {cx - s / 2, cx + s / 2, cy - s / 2, cy + s / 2};
}

int gridexponent(const TarrayE &v, int n) { return powerscaleexponent(v.data() + 1, static_cast<std::size_t>(n)); }

int gridexponent(const TarrayE &x, const TarrayE &y, int n) { return std::max(gridexponent(x, n), gridexponent(y, n)); }

bool trendplane(const TarrayE &x, const TarrayE &y, const TarrayE &z, int n, Tgridtrend &trend, std::string &message) {
    const int ex = gridexponent(x, y, n), ez = gridexponent(z, n);
    TarrayDD a(4, 4), b(4, 2);
    a[1][1] = n;
    for (int i = 1; i <= n; ++i) {
        const double xi = std::ldexp(x[i], -ex), yi = std::ldexp(y[i], -ex), zi = std::ldexp(z[i], -ez);
        a[1][2] += xi;
        a[1][3] += yi;
        a[2][2] += xi * xi;
        a[2][3] += xi * yi;
        a[3][3] += yi * yi;
        b[1][1] += zi;
        b[2][1] += xi * zi;
        b[3][1] += yi * zi;
    }
    a[2][1] = a[1][2];
    a[3][1] = a[1][3];
    a[3][2] = a[2][3];
    int error = 0;
    gaussjordan(a, 3, b, 1, error, 1);
    if (error != 0) {
        message = gridtrendfailedmessage;
        return false;
    }
    Tgridtrend t;
    t.ex = ex;
    t.ez = ez;
    t.s0 = b[1][1];
    t.s1 = b[2][1];
    t.s2 = b[3][1];
    t.b0 = std::ldexp(t.s0, ez);
    t.b1 = std::ldexp(t.s1, ez - ex);
    t.b2 = std::ldexp(t.s2, ez - ex);
    trend = t;
    return true;
}

namespace {

// The points a method is built on: all of them, or all but one left out.
struct Tsubset {
    const TarrayE &x, &y, &r;
    int n, skip; // skip: the left-out point, 0 for none
    int size() const { return skip ? n - 1 : n; }
    // The index of the l-th point kept, l = 1..size().
    int at(int l) const { return skip && l >= skip ? l + 1 : l; }
};

double idwat(const Tsubset &p, int k, double X, double Y) {
    const int m = p.size();
    TarrayE d(m + 1), rr(m + 1);
    for (int l = 1; l <= m; ++l) {
        const int i = p.at(l);
        d[l] = std::hypot(p.x[i] - X, p.y[i] - Y);
        rr[l] = p.r[i];
    }
    heapsortvec2(m, d, rr);
    double sw = 0, swr = 0;
    for (int l = 1; l <= std::min(k, m); ++l) {
        if (d[l] == 0)
            return rr[l];
        sw += 1 / d[l];
        swr += rr[l] / d[l];
    }
    return swr / sw;
}

double kernel(bool thinplate, double r) { return thinplate ? (r > 0 ? r * r * std::log(r) : 0.0) : r; }

// The coordinates the spline is built in: centred on the middle of the
// points' range and in units of 2^e, e the exponent of the largest distance
// from that middle. The spline through the points is the same in any such
// frame (a change of unit scales the kernel r and adds to r^2 ln r a
// multiple of r^2, which the side conditions take into the plane), but its
// system is well posed only where the kernel, the ones and the coordinates
// are of one size: coordinates far from their origin (survey coordinates
// near 1e5 a few km apart) leave the columns 1, x and y nearly equal, and a
// unit far from the spread leaves the kernel tiny or huge beside them.
struct Tsplineframe {
    double cx = 0, cy = 0;
    int e = 0;
    double u(double x) const { return std::ldexp(x - cx, -e); }
    double v(double y) const { return std::ldexp(y - cy, -e); }
    double r(double dx, double dy) const { return std::ldexp(std::hypot(dx, dy), -e); }
};

Tsplineframe splineframe(const TarrayE &x, const TarrayE &y, int n) {
    const auto [x0, x1, y0, y1] = pointbounds(x, y, n);
    Tsplineframe f;
    f.cx = x0 + (x1 - x0) / 2;
    f.cy = y0 + (y1 - y0) / 2;
    double spread = 0;
    for (int i = 1; i <= n; ++i)
        spread = std::max({spread, std::fabs(x[i] - f.cx), std::fabs(y[i] - f.cy)});
    if (spread > 0)
        std::frexp(spread, &f.e);
    return f;
}

// Weights and plane of the spline through the subset: coef[1..m] the
// weights, coef[m+1..m+3] a0, ax, ay in the frame. False with
// gridsingularmessage.
bool splinefit(const Tsubset &p, const Tsplineframe &f, bool thinplate, int threads, TarrayE &coef,
               std::string &message) {
    const int m = p.size(), s = m + 3;
    TarrayDD a(s + 1, s + 1), b(s + 1, 2);
    for (int l = 1; l <= m; ++l) {
        const int i = p.at(l);
        for (int q = 1; q <= m; ++q) {
            const int j = p.at(q);
            a[l][q] = kernel(thinplate, f.r(p.x[i] - p.x[j], p.y[i] - p.y[j]));
        }
        a[l][m + 1] = a[m + 1][l] = 1;
        a[l][m + 2] = a[m + 2][l] = f.u(p.x[i]);
        a[l][m + 3] = a[m + 3][l] = f.v(p.y[i]);
        b[l][1] = p.r[i];
    }
    int error = 0;
    gaussjordan(a, s, b, 1, error, threads);
    if (error != 0) {
        message = gridsingularmessage;
        return false;
    }
    coef.setlength(s + 1);
    for (int l = 1; l <= s; ++l)
        coef[l] = b[l][1];
    return true;
}

double splineat(const Tsubset &p, const Tsplineframe &f, bool thinplate, const TarrayE &coef, double X, double Y) {
    const int m = p.size();
    double v = coef[m + 1] + coef[m + 2] * f.u(X) + coef[m + 3] * f.v(Y);
    for (int l = 1; l <= m; ++l) {
        const int i = p.at(l);
        v += coef[l] * kernel(thinplate, f.r(p.x[i] - X, p.y[i] - Y));
    }
    return v;
}

// The kriging matrix of the subset: gamma off the diagonal, 0 on it, bordered
// by ones.
TarrayDD krigingmatrix(const Tsubset &p, const Tsemivarparams &model) {
    const int m = p.size();
    TarrayDD a(m + 2, m + 2);
    for (int l = 1; l <= m; ++l) {
        const int i = p.at(l);
        for (int q = 1; q <= m; ++q)
            if (q != l) {
                const int j = p.at(q);
                a[l][q] = semimodel(std::hypot(p.x[i] - p.x[j], p.y[i] - p.y[j]), model);
            }
        a[l][m + 1] = a[m + 1][l] = 1;
    }
    return a;
}

// Runs body(i) for i = 1..count on `threads` threads; the calling thread
// reports the share done after each of its items and a false answer stops
// the others at their next item. False when stopped.
template <class Body> bool runitems(int count, int threads, const Trunhooks &hooks, Body body) {
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    const auto caller = std::this_thread::get_id();
    parallelrows(count, std::max(1, std::min(threads, count)), [&](int32_t i) {
        if (stop.load(std::memory_order_relaxed))
            return;
        body(i);
        const int d = done.fetch_add(1) + 1;
        if (std::this_thread::get_id() == caller && !hooks.goon(static_cast<int>(100.0 * d / count)))
            stop = true;
    });
    return !stop;
}

// The first message by item number, so any thread count reports the same.
struct Tfirstmessage {
    std::mutex lock;
    int item = 0;
    std::string text;
    void put(int i, const std::string &t) {
        std::lock_guard<std::mutex> g(lock);
        if (item == 0 || i < item) {
            item = i;
            text = t;
        }
    }
};

// Scratch of one kriging row: the nodes' vectors, their product with the
// upper triangle, the product's panels. Reused from row to row (fresh blocks
// of this size per row would be mapped and faulted in anew each time).
struct Tkrigingscratch {
    std::vector<double> g, ug;
    matmul::Tworkspace work;
};

// Scratch handed to the rows running at a time, and freed with the pool.
class Tscratchpool {
public:
    std::unique_ptr<Tkrigingscratch> take() {
        std::lock_guard<std::mutex> g(lock_);
        if (free_.empty())
            return std::make_unique<Tkrigingscratch>();
        auto s = std::move(free_.back());
        free_.pop_back();
        return s;
    }
    void give(std::unique_ptr<Tkrigingscratch> s) {
        std::lock_guard<std::mutex> g(lock_);
        free_.push_back(std::move(s));
    }

private:
    std::mutex lock_;
    std::vector<std::unique_ptr<Tkrigingscratch>> free_;
};

// Kriging estimates (residual part) and standard errors of the nodes
// (nodex(j), Y), j = 1..N, into est[1..N] and se[1..N]. A node's vector g
// (gamma to each point, then 1) becomes column j of G, so that the quadratic
// forms g' A^-1 g of the whole row come from one matrix product U G, whose
// blocks stay in cache, instead of N passes over A^-1 from memory.
template <class Nodex>
void krigingrow(const TarrayE &x, const TarrayE &y, int n, const Tsemivarparams &model, const TarrayE &w,
                const std::vector<double> &upper, int N, double Y, Nodex nodex, Tkrigingscratch &scratch,
                double *est, double *se) {
    const int s = n + 1;
    std::vector<double> &g = scratch.g, &ug = scratch.ug;
    g.resize(static_cast<size_t>(s) * N);
    ug.assign(static_cast<size_t>(s) * N, 0.0);
    for (int j = 1; j <= N; ++j) {
        const double X = nodex(j);
        // sqrt of the squares rather than hypot, which guards against an
        // overflow that coordinates scaled below 1 cannot reach and costs as
        // much as the model here.
        for (int l = 1; l <= n; ++l) {
            const double dx = x[l] - X, dy = y[l] - Y;
            g[static_cast<size_t>(l - 1) * N + (j - 1)] = semimodel(std::sqrt(dx * dx + dy * dy), model);
        }
        g[static_cast<size_t>(n) * N + (j - 1)] = 1;
    }
    matmul::multiplyadd(s, N, s, upper.data(), s, g.data(), N, ug.data(), N, true, scratch.work);
    std::vector<double> v(N, 0.0), var(N, 0.0);
    for (int l = 0; l < s; ++l) {
        const double *gl = &g[static_cast<size_t>(l) * N], *ul = &ug[static_cast<size_t>(l) * N];
        for (int j = 0; j < N; ++j) {
            v[j] += gl[j] * w[l + 1];
            var[j] += gl[j] * ul[j];
        }
    }
    for (int j = 0; j < N; ++j) {
        est[j + 1] = v[j];
        se[j + 1] = var[j] > 0 ? std::sqrt(2 * var[j]) : 0.0;
    }
}

} // namespace

int computegrid(const TarrayE &x, const TarrayE &y, const TarrayE &z, int n, const Tgridtrend &trend,
                const Tgridoptions &options, const Trunhooks &hooks, Tgridresult &out) {
    const int M = options.rows, N = options.columns, method = options.method;
    if (M < 2)
        return badrows;
    if (N < 2)
        return badcolumns;
    if (M > maxgridside || N > maxgridside)
        return toolarge;
    if (method == kriging && (options.model.model < 0 || options.model.model >= semimodelcount))
        return nomodel;
    // A negative nugget or scale makes semivariance fall with distance: the
    // kriging system then weighs the points by no variogram at all (a ramp
    // far outside the values).
    if (method == kriging && !(options.model.nugget >= 0 && options.model.scale >= 0))
        return negativemodel;
    const int k = options.neighbourhood;
    if (method == inverse && (k < 1 || k > n))
        return badneighbourhood;

    // Every method works on coordinates and residuals brought below 1 by a
    // power of two each (exact), with the model in the same units: no
    // squared distance or semivariance overflows or underflows, and the
    // estimates are those of the data's units times 2^-ez.
    const int ex = gridexponent(x, y, n), ez = gridexponent(z, n);
    TarrayE xs(n + 1), ys(n + 1), r(n + 1);
    for (int i = 1; i <= n; ++i) {
        xs[i] = std::ldexp(x[i], -ex);
        ys[i] = std::ldexp(y[i], -ex);
        r[i] = std::ldexp(z[i] - trend.at(x[i], y[i]), -ez);
    }
    Tsemivarparams model = options.model;
    model.range = std::ldexp(model.range, -ex);
    model.nugget = std::ldexp(model.nugget, 2 * (options.modelexponent - ez));
    model.scale = std::ldexp(model.scale, 2 * (options.modelexponent - ez));
    const Tsubset all{xs, ys, r, n, 0};
    const bool thinplate = method == spline;
    const Tsplineframe frame = splineframe(xs, ys, n);

    Tgridresult res;
    res.method = method;
    res.rows = M;
    res.columns = N;
    res.square = boundgridding(x, y, n);
    res.grd = TarrayDD(M + 1, N + 1);
    res.varians = TarrayDD(M + 1, N + 1);
    const Tgridsquare sq{std::ldexp(res.square.minx, -ex), std::ldexp(res.square.maxx, -ex),
                         std::ldexp(res.square.miny, -ex), std::ldexp(res.square.maxy, -ex)};
    // The nodes in scaled coordinates.
    auto nodex = [&](int j) { return sq.minx + (j - 1) * (sq.maxx - sq.minx) / (N - 1); };
    auto nodey = [&](int i) { return sq.miny + (M - i) * (sq.maxy - sq.miny) / (M - 1); };
    // An estimate in the data's units at a scaled node.
    auto unscaled = [&](double v, double X, double Y) {
        return std::ldexp(v, ez) + trend.at(std::ldexp(X, ex), std::ldexp(Y, ex));
    };

    // What the rows need, built once.
    TarrayE coef, w;
    TarrayDD ainv;
    std::vector<double> upper; // kriging: (n+1) x (n+1), row-major
    Tscratchpool pool;
    if (method == spline || method == multiquadric) {
        if (!splinefit(all, frame, thinplate, options.threads, coef, res.message)) {
            out.message = res.message;
            return singular;
        }
    } else if (method == kriging) {
        ainv = krigingmatrix(all, model);
        TarrayDD none(n + 2, 1);
        int error = 0;
        gaussjordan(ainv, n + 1, none, 0, error, options.threads);
        if (error != 0) {
            res.message = gridsingularmessage;
            out.message = res.message;
            return singular;
        }
        // The estimate g' A^-1 (r; 0) is g . w with w = A^-1 (r; 0), O(n) a node.
        w = TarrayE(n + 2);
        for (int l = 1; l <= n + 1; ++l)
            for (int q = 1; q <= n; ++q)
                w[l] += ainv[l][q] * r[q];
        // The variance g' A^-1 g is 2 g' U g with U the upper triangle of the
        // symmetric A^-1 and its diagonal halved: half the work of the full
        // product, done for a whole row of nodes at once (see below).
        upper.assign(static_cast<size_t>(n + 1) * (n + 1), 0.0);
        for (int l = 1; l <= n + 1; ++l) {
            upper[static_cast<size_t>(l - 1) * (n + 1) + (l - 1)] = ainv[l][l] / 2;
            for (int q = l + 1; q <= n + 1; ++q)
                upper[static_cast<size_t>(l - 1) * (n + 1) + (q - 1)] = ainv[l][q];
        }
        ainv = TarrayDD(); // the rows need only w and the triangle
    }

    const bool whole = runitems(M, options.threads, hooks, [&](int32_t i) {
        const double Y = nodey(i);
        if (method == kriging) {
            auto scratch = pool.take();
            krigingrow(xs, ys, n, model, w, upper, N, Y, nodex, *scratch, &res.grd[i][0], &res.varians[i][0]);
            pool.give(std::move(scratch));
            for (int j = 1; j <= N; ++j) {
                res.grd[i][j] = unscaled(res.grd[i][j], nodex(j), Y);
                res.varians[i][j] = std::ldexp(res.varians[i][j], ez);
            }
            return;
        }
        for (int j = 1; j <= N; ++j) {
            const double X = nodex(j);
            const double v = method == inverse ? idwat(all, k, X, Y) : splineat(all, frame, thinplate, coef, X, Y);
            res.grd[i][j] = unscaled(v, X, Y);
        }
    });
    if (!whole)
        return cancelled;

    if (options.crossvalidate) {
        res.crossvalidated = true;
        res.zjack = TarrayE(n + 1);
        Tfirstmessage failed;
        const bool ran = runitems(n, options.threads, hooks, [&](int32_t p) {
            const Tsubset others{xs, ys, r, n, p};
            double v = 0;
            std::string message;
            if (method == inverse) {
                v = idwat(others, k, xs[p], ys[p]);
            } else if (method == kriging) {
                TarrayDD a = krigingmatrix(others, model);
                TarrayDD b(n + 1, 2);
                for (int l = 1; l <= n - 1; ++l)
                    b[l][1] = r[others.at(l)];
                int error = 0;
                gaussjordan(a, n, b, 1, error, 1);
                if (error != 0) {
                    message = gridsingularmessage;
                    failed.put(p, message);
                    return;
                }
                for (int l = 1; l <= n - 1; ++l)
                    v += semimodel(std::hypot(xs[others.at(l)] - xs[p], ys[others.at(l)] - ys[p]), model) *
                         b[l][1];
                v += b[n][1];
            } else {
                TarrayE c;
                if (!splinefit(others, frame, thinplate, 1, c, message)) {
                    failed.put(p, message);
                    return;
                }
                v = splineat(others, frame, thinplate, c, xs[p], ys[p]);
            }
            res.zjack[p] = unscaled(v, xs[p], ys[p]);
        });
        if (!ran)
            return cancelled;
        if (failed.item != 0) {
            out.message = failed.text;
            return singular;
        }
    }
    out = std::move(res);
    return gridok;
}

} // namespace gridding
