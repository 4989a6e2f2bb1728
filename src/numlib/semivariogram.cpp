#include "numlib/semivariogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numlib/svd.h"

const std::vector<const char *> &semimodelnames() {
    static const std::vector<const char *> names{"Spherical", "Exponential", "Gaussian", "Cubic"};
    return names;
}

double semishape(int model, double h, double range) {
    // h = 0 is the nugget alone, also when the range is 0 (0/0).
    const double r = h == 0 ? 0.0 : h / range;
    switch (model) {
    case semispherical:
        return r <= 1 ? 1.5 * r - 0.5 * r * r * r : 1.0;
    case semiexponential:
        return 1 - std::exp(-r);
    case semigaussian:
        return 1 - std::exp(-r * r);
    case semicubic: {
        if (r > 1)
            return 1.0;
        const double r2 = r * r, r3 = r2 * r, r5 = r3 * r2, r7 = r5 * r2;
        return 7 * r2 - 8.75 * r3 + 3.5 * r5 - 0.75 * r7;
    }
    default:
        return 0.0;
    }
}

double semimodel(double h, const Tsemivarparams &p) {
    if (p.model < 0 || p.model >= semimodelcount)
        return 0.0;
    return p.nugget + p.scale * semishape(p.model, h, p.range);
}

void semipairs(const TarrayDD &dist, const TarrayE &v, int n, TarrayE &dvec, TarrayE &svec) {
    const int pairs = n * (n - 1) / 2;
    dvec = TarrayE(pairs + 1);
    svec = TarrayE(pairs + 1);
    int k = 0;
    for (int i = 2; i <= n; ++i)
        for (int j = 1; j < i; ++j) {
            ++k;
            dvec[k] = dist[i][j];
            svec[k] = 0.5 * (v[i] - v[j]) * (v[i] - v[j]);
        }
}

void calcbins(const TarrayE &dvec, const TarrayE &svec, int pairs, int numbins, Tsemibins &out) {
    out.numbins = numbins;
    out.maxx = 0;
    for (int k = 1; k <= pairs; ++k)
        out.maxx = k == 1 ? dvec[k] : std::max(out.maxx, dvec[k]);
    out.bindvec = TarrayE(numbins + 1);
    out.binsvec = TarrayE(numbins + 1);
    out.count = TarrayI(numbins + 1);
    const double maxx = out.maxx;
    auto lower = [&](int k) { return (k - 1) * maxx / numbins; };
    for (int p = 1; p <= pairs; ++p) {
        const double d = dvec[p];
        int k;
        if (d >= maxx) {
            k = numbins;
        } else {
            // The bin by division, then put right where rounding moved it
            // across a boundary of the rule.
            k = std::clamp(static_cast<int>(numbins * (d / maxx)) + 1, 1, numbins);
            while (k > 1 && d < lower(k))
                --k;
            while (k < numbins && d >= lower(k + 1))
                ++k;
            if (d < lower(k))
                continue; // a negative distance
        }
        out.bindvec[k] += d;
        out.binsvec[k] += svec[p];
        ++out.count[k];
    }
    for (int k = 1; k <= numbins; ++k)
        if (out.count[k] > 0) {
            out.bindvec[k] /= out.count[k];
            out.binsvec[k] /= out.count[k];
        }
}

void semidefaults(const Tsemibins &bins, Tsemivarparams &p) {
    p.nugget = 0;
    p.range = 0.8 * bins.maxx;
    p.scale = 0;
    for (int k = 1; k <= bins.numbins; ++k)
        p.scale = k == 1 ? bins.binsvec[k] : std::max(p.scale, bins.binsvec[k]);
}

double semisserror(const Tsemibins &bins, const Tsemivarparams &p) {
    double ss = 0;
    for (int k = 1; k <= bins.numbins; ++k) {
        const double e = bins.binsvec[k] - semimodel(bins.bindvec[k], p);
        ss += e * e;
    }
    return ss;
}

double svdfit(const TarrayE &x, const TarrayE &y, int ndata, TarrayE &a, int ma, TarrayDD &u, TarrayDD &v,
              TarrayE &w, const std::function<void(double, TarrayE &)> &basis) {
    // Fewer points than functions: zero rows make the matrix square, as the
    // decomposition needs at least as many rows as columns.
    const int rows = std::max(ndata, ma);
    TarrayE afunc(ma + 1), b(rows + 1);
    for (int i = 1; i <= rows; ++i) {
        if (i <= ndata)
            basis(x[i], afunc);
        for (int j = 1; j <= ma; ++j)
            u[i][j] = i <= ndata ? afunc[j] : 0.0;
        b[i] = i <= ndata ? y[i] : 0.0;
    }
    int error = 0;
    svdecomp(u, rows, ma, w, v, error);
    if (error != 0)
        return std::numeric_limits<double>::infinity();
    double wmax = 0;
    for (int j = 1; j <= ma; ++j)
        wmax = std::max(wmax, w[j]);
    const double thresh = 1.0e-5 * wmax;
    for (int j = 1; j <= ma; ++j)
        if (w[j] < thresh)
            w[j] = 0;
    svbacksub(u, w, v, rows, ma, b, a);
    double chisq = 0;
    for (int i = 1; i <= ndata; ++i) {
        basis(x[i], afunc);
        double fit = 0;
        for (int j = 1; j <= ma; ++j)
            fit += a[j] * afunc[j];
        chisq += (y[i] - fit) * (y[i] - fit);
    }
    return chisq;
}

namespace {

// The sum of squared differences of y[1..n] from nugget + scale * shape[1..n].
double semisquares(const TarrayE &shape, const TarrayE &y, int n, double nugget, double scale) {
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        const double d = y[i] - nugget - scale * shape[i];
        sum += d * d;
    }
    return sum;
}

} // namespace

Tsemivarparams semioptimize(const Tsemibins &bins, double *sserror) {
    const int n = bins.numbins;
    TarrayE a(3), w(3), shape(n + 1);
    TarrayDD u(std::max(n, 2) + 1, 3), v(3, 3);
    double mean = 0;
    for (int i = 1; i <= n; ++i)
        mean += bins.binsvec[i];
    mean = n > 0 ? std::max(mean / n, 0.0) : 0.0;
    // Any finite fit beats the start, however large the semivariances.
    double best = std::numeric_limits<double>::infinity();
    Tsemivarparams kept;
    kept.model = -1;
    // The fit of model m at one range, kept when better than the kept one.
    auto tryrange = [&](int m, double range) {
        for (int i = 1; i <= n; ++i)
            shape[i] = semishape(m, bins.bindvec[i], range);
        // The least-squares fit with nugget >= 0 and scale >= 0: a convex
        // quadratic on a quadrant has its minimum at the free minimum
        // when that lies inside, else on an edge: the fit of the scale
        // alone (nugget 0) or of the nugget alone (scale 0, the mean).
        double nugget = 0, scale = 0, chisq = std::numeric_limits<double>::infinity();
        const double free = svdfit(bins.bindvec, bins.binsvec, n, a, 2, u, v, w, [&](double x, TarrayE &f) {
            f[1] = 1;
            f[2] = semishape(m, x, range);
        });
        if (a[1] >= 0 && a[2] >= 0 && free < chisq) {
            chisq = free;
            nugget = a[1];
            scale = a[2];
        }
        svdfit(bins.bindvec, bins.binsvec, n, a, 1, u, v, w,
               [&](double x, TarrayE &f) { f[1] = semishape(m, x, range); });
        const double edge = std::max(a[1], 0.0), edgechisq = semisquares(shape, bins.binsvec, n, 0, edge);
        if (edgechisq < chisq) {
            chisq = edgechisq;
            nugget = 0;
            scale = edge;
        }
        if (const double flat = semisquares(shape, bins.binsvec, n, mean, 0); flat < chisq) {
            chisq = flat;
            nugget = mean;
            scale = 0;
        }
        // A scale of 0 is no semivariogram: semivariance that does not
        // grow with distance. Such a range is passed by. A later fit must be
        // better by more than rounding: where the classes cannot tell ranges
        // apart (a model at its sill beyond every class but the first, over
        // all ranges between the first two classes' distances) the errors
        // differ in their last bits only, and the first, shortest range is kept.
        if (scale > 0 && chisq < best * (1 - 1e-12)) {
            best = chisq;
            kept.model = m;
            kept.range = range;
            kept.nugget = nugget;
            kept.scale = scale;
        }
    };
    // The ranges maxx/2 + j maxx/1000 for j up to 1000 (one and a half times
    // the largest distance), and down from j = 0 as far as the first class's
    // mean distance: semivariance that levels off within the first few
    // classes has its best range there, which a search from half the largest
    // distance up never sees (it then settles for a model that is nearly all
    // nugget). The classes of one distance or none (maxx 0) have no short ranges.
    double first = 0;
    for (int i = 1; i <= n && first == 0; ++i)
        first = std::max(bins.bindvec[i], 0.0); // an empty class (or one of coincident points) has 0
    int lowest = 0;
    while (lowest > -500 && bins.maxx / 2 + (lowest - 1) * bins.maxx / 1000 >= first)
        --lowest;
    for (int m = 0; m < semimodelcount; ++m)
        for (int j = lowest; j <= 1000; ++j)
            tryrange(m, bins.maxx / 2 + j * bins.maxx / 1000);
    if (sserror)
        *sserror = best;
    return kept;
}
