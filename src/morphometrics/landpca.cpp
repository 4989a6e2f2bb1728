/*
 * Runs a covariance PCA on shape coordinates and turns its loadings back into shapes.
 * landpcacompute checks the size, copies the options and hands over to shapepca, which runs the
 * core and lets shapepcasettle judge the result; a negative count from there becomes ok = false.
 * The shape functions read a finished result: landpcadirection gives the loadings, landpcashape
 * adds them to the mean, and landpcadeformed splits the 2D case into x and y.
 */
#include "morphometrics/landpca.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numlib/columns.h"
#include "platform/dialogs.h"
#include "sheet/extraction.h"

namespace {

// Progress is reported every this many bootstrap replicates.

} // namespace

bool landpcacheck(const Tmyarray &data, int dim) {
    // A 3D configuration needs one whole landmark.
    if (dim == 3 && (data.numrows < 2 || data.numcolumns < 3)) {
        dialogs().error("At least 2 rows and 3 columns required");
        return false;
    }
    // Cannot fail in 3D, where the test above already asked for more.
    if (data.numrows < 2 || data.numcolumns < 2) {
        dialogs().error("At least two rows and two columns must be selected");
        return false;
    }
    if (data.numcolumns > PCA_MAXCOLUMNS) {
        dialogs().error(PCA_MSG_MAXCOLUMNS);
        return false;
    }
    return true;
}

Tlandpcaresult landpcacompute(const Tmyarray &data, const Tlandpcaoptions &options, const Trunhooks &hooks) {
    Tlandpcaresult r;
    if (!landpcacheck(data, options.dim))
        return r;
    Tpcaoptions o;
    o.groups = options.groups;
    o.missing = options.missing;
    o.bootn = options.bootn;
    o.threads = options.threads;
    const int listed = shapepca(data, o, hooks, r.pca, r.meanshape);
    // A result that does not stand still carries r.pca, so the caller can read its status and err.
    r.ok = listed >= 0;
    r.numlisted = r.ok ? listed : 0;
    return r;
}

int shapepca(const Tmyarray &data, Tpcaoptions options, const Trunhooks &hooks, Tpcaresult &pca, TarrayE &meanshape) {
    // options is a copy, so forcing these two leaves the caller's set alone.
    options.matrix = Tpcamatrix::covariance;
    options.bootloadings = false;
    pca = pcacompute(data, options, hooks);
    meanshape = pca.means;
    if (pca.status != Tpcastatus::ok)
        return -1;
    return shapepcasettle(pca, data);
}

int shapepcasettle(Tpcaresult &pca, const Tmyarray &data) {
    double largest = 0.0;
    for (int i = 1; i <= data.numrows; ++i)
        for (int j = 1; j <= data.numcolumns; ++j) {
            const double v = data.arr[i][j];
            if (isknown(v) && std::isfinite(v))
                largest = std::max(largest, std::fabs(v));
        }
    // The total variance's root relative to the largest magnitude, summed in
    // that unit: neither squares near 2^1200 nor near 2^-1200 arise.
    double spread = 0.0;
    // Data all zero or missing leave largest at 0; spread then stays 0 and the test below refuses
    // them.
    if (largest > 0.0)
        for (int k = 1; k <= pca.numcomp; ++k) {
            const double t = pca.root[k] / largest;
            spread += t * t;
        }
    // Negated so that a NaN spread is refused too. With a largest coordinate of 200, a root of the
    // total variance up to 2e-8 counts as none.
    if (!(std::sqrt(spread) > SHAPE_NOISE)) {
        dialogs().error(PCA_MSG_NOVARIANCE);
        pca.err = PCA_FAILED;
        pca.status = Tpcastatus::failed;
        return -1;
    }
    // An eigenvalue of 0 or below the normal doubles beside a root above 0
    // has underflowed, and an infinite one overflowed: neither is a value.
    for (int k = 1; k <= pca.numcomp; ++k)
        if (!std::isfinite(pca.d[k]) || (pca.root[k] > 0.0 && pca.d[k] < std::numeric_limits<double>::min()))
            pca.d[k] = std::numeric_limits<double>::quiet_NaN();
    return pca.numaxes;
}

double landpcascorefactor(const Tlandpcaresult &r, int c, bool eigenscale) {
    return landpcascorefactor(r.pca, c, eigenscale);
}

double landpcascorefactor(const Tpcaresult &r, int c, bool eigenscale) {
    if (!eigenscale)
        return 1.0;
    // With a root of 4, a score of 8 becomes 2.
    return r.root[c] > 0.0 ? 1.0 / r.root[c] : 0.0;
}

// Integer division: 8 columns in 3D give 2 landmarks, and the last two columns are not drawn.
int landpcalandmarks(const Tlandpcaresult &r, int dim) { return r.pca.N / dim; }

TarrayE landpcadirection(const Tlandpcaresult &r, int c, bool eigenscale, int dim) {
    const int n = dim * landpcalandmarks(r, dim);
    double factor = 1.0;
    // The inverse of landpcascorefactor: with a root of 4, a scaled score of 2 moves the mean by 8
    // loadings, just as the raw score of 8 does without the scale.
    if (eigenscale)
        factor = r.pca.root[c] > 0.0 ? r.pca.root[c] : 0.0;
    TarrayE v(n + 1);
    for (int j = 1; j <= n; ++j)
        v[j] = factor * r.pca.V[j][c];
    return v;
}

TarrayE landpcashape(const Tlandpcaresult &r, int c, double s, bool eigenscale, int dim) {
    TarrayE v = landpcadirection(r, c, eigenscale, dim);
    for (int j = 1; j < v.length(); ++j)
        v[j] = r.meanshape[j] + s * v[j];
    return v;
}

void landpcadeformed(const Tlandpcaresult &r, int c, double s, bool eigenscale, TarrayE &x, TarrayE &y) {
    const int k = landpcalandmarks(r, 2);
    const TarrayE shape = landpcashape(r, c, s, eigenscale, 2);
    x = TarrayE(k + 1);
    y = TarrayE(k + 1);
    for (int i = 1; i <= k; ++i) {
        x[i] = shape[2 * i - 1];
        y[i] = shape[2 * i];
    }
}
