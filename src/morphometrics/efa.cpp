#include "morphometrics/efa.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "morphometrics/landpca.h"
#include "numlib/outline.h"
#include "numlib/parallel.h"
#include "platform/dialogs.h"
#include "sheet/extraction.h"

namespace {

constexpr int mincolumns = 20;

// The deformation list offers at most this many components.
constexpr int maxdeform = 10;

// A first harmonic shorter than this fraction of the perimeter is rounding
// noise of a zero one: a real outline's is of the order of its perimeter.
constexpr double firstharmonicfloor = 1e-12;

// Outlines extracted between two progress reports.
constexpr int progressblock = 100;
// Progress of the bootstrap is reported every this many replicates.

} // namespace

bool efacheckcolumns(const Tmyarray &data) {
    if (data.numcolumns < mincolumns) {
        dialogs().error("At least 20 columns required (10 x,y pairs)");
        return false;
    }
    if (data.numcolumns % 2 != 0) {
        dialogs().error("Even number of columns required (x/y)");
        return false;
    }
    return true;
}

bool efacheckmissing(const Tmyarray &data) {
    for (int r = 1; r <= data.numrows; ++r)
        for (int j = 1; j <= data.numcolumns; ++j)
            if (!isknown(data.arr[r][j])) {
                dialogs().error("Missing values not allowed (row " + nameat(data.rownames, r) + ")");
                return false;
            }
    return true;
}

int efaoutline(const double *row, int n, int H, bool invariant, double *coef, double &size, double &A0,
               double &C0) {
    // A power of two at the largest coordinate: squares of increments near
    // 1e300 would overflow and near 1e-300 vanish, while the normalised
    // coefficients do not depend on the scale.
    double biggest = 0.0;
    for (int k = 1; k <= 2 * n; ++k)
        biggest = std::max(biggest, std::abs(row[k]));
    int exponent = 0;
    if (biggest > 0.0 && std::isfinite(biggest))
        std::frexp(biggest, &exponent);
    TarrayE x(n + 1), y(n + 1), dx(n + 1), dy(n + 1), ux(n + 1), uy(n + 1), dt(n + 1);
    for (int k = 1; k <= n; ++k) {
        x[k] = std::ldexp(row[2 * k - 1], -exponent);
        y[k] = std::ldexp(row[2 * k], -exponent);
    }
    double cx = 0, cy = 0, x1 = 0, y1 = 0;
    outlineincrements(n, x, y, dx, dy, cx, cy, x1, y1);
    TarrayE a(H + 1), b(H + 1), c(H + 1), d(H + 1);
    double T = 0;
    int error = EFA_OK;
    efacoefficients(n, dx, dy, H, x1 - cx, y1 - cy, a, b, c, d, A0, C0, T, ux, uy, dt, error, false);
    if (error != EFA_OK)
        return error;
    // An outline without a first harmonic (one traced twice over, say) is
    // left undivided, unturned and unmoved: its coefficients keep the
    // outline's own scale. The sums leave such a harmonic at rounding level
    // (some n 1e-16 of the perimeter), not at 0, and dividing by that would
    // blow the rounding up into the result; so a first harmonic below
    // firstharmonicfloor of the perimeter is none.
    const bool degenerate = std::hypot(std::hypot(a[1], b[1]), std::hypot(c[1], d[1])) <= firstharmonicfloor * T;
    if (degenerate)
        a[1] = b[1] = c[1] = d[1] = 0.0;
    const int on = invariant ? 1 : 0;
    double psi = 0, theta = 0;
    efanormalize(H, a, b, c, d, 1, on, on, size, psi, theta, A0, C0);
    // The size is in the outline's units; without a first harmonic it is 1.
    if (!degenerate)
        size = std::ldexp(size, exponent);
    const int back = degenerate ? exponent : 0;
    for (int i = 1; i <= H; ++i) {
        coef[4 * i - 3] = std::ldexp(a[i], back);
        coef[4 * i - 2] = std::ldexp(b[i], back);
        coef[4 * i - 1] = std::ldexp(c[i], back);
        coef[4 * i] = std::ldexp(d[i], back);
    }
    A0 = std::ldexp(A0, back);
    C0 = std::ldexp(C0, back);
    return EFA_OK;
}

Tefaextract efaextract(const Tmyarray &data, int kmax, bool invariant, Tefaoutlines &out, const Trunhooks &hooks,
                       int threads) {
    const int M = data.numrows;
    const int n = data.numcolumns / 2;
    Tefaoutlines o;
    o.M = M;
    o.kmax = kmax;
    o.coeffs = TarrayDD(M + 1, 4 * kmax + 1);
    o.sizes = TarrayE(M + 1);
    o.A0 = TarrayE(M + 1);
    o.C0 = TarrayE(M + 1);
    if (threads <= 0)
        threads = std::min(threadsfor(double(progressblock) * n * kmax * 8.0), idlecores());
    std::vector<int> errors(static_cast<std::size_t>(M + 1), EFA_OK);
    for (int first = 1; first <= M; first += progressblock) {
        const int count = std::min(progressblock, M - first + 1);
        parallelrows(count, threads, [&](int32_t i) {
            const int r = first + i - 1;
            errors[static_cast<std::size_t>(r)] =
                efaoutline(data.arr[r].data(), n, kmax, invariant, o.coeffs[r].data(), o.sizes[r], o.A0[r], o.C0[r]);
        });
        // The first outline that fails is the one reported, as a loop over
        // the rows would.
        for (int r = first; r < first + count; ++r)
            if (errors[static_cast<std::size_t>(r)] != EFA_OK) {
                dialogs().error(EFA_MSG_ZEROSEGMENT);
                return Tefaextract::failed;
            }
        if (!hooks.goon(static_cast<int>(100LL * (first + count - 1) / M)))
            return Tefaextract::cancelled;
    }
    if (M > 0) {
        o.ea0 = o.A0[M];
        o.ec0 = o.C0[M];
    }
    out = std::move(o);
    return Tefaextract::ok;
}

std::string efacoefname(int k) {
    static const char *const heads[] = {"cosx ", "sinx ", "cosy ", "siny "};
    return heads[(k - 1) % 4] + std::to_string((k + 3) / 4);
}

void efashape(const TarrayE &coef, int nharm, double A0, double C0, int npts, TarrayE &x, TarrayE &y) {
    TarrayE a(nharm + 1), b(nharm + 1), c(nharm + 1), d(nharm + 1);
    for (int i = 1; i <= nharm; ++i) {
        a[i] = coef[4 * i - 3];
        b[i] = coef[4 * i - 2];
        c[i] = coef[4 * i - 1];
        d[i] = coef[4 * i];
    }
    x = TarrayE(npts + 1);
    y = TarrayE(npts + 1);
    efareconstruct(nharm, a, b, c, d, A0, C0, npts, x, y);
}

bool efapcacheck(const Tmyarray &data) {
    if (!efacheckcolumns(data))
        return false;
    if (data.numrows < 2) {
        dialogs().error("At least two rows required");
        return false;
    }
    if (data.numcolumns > PCA_MAXCOLUMNS) {
        dialogs().error(PCA_MSG_MAXCOLUMNS);
        return false;
    }
    return true;
}

Tmyarray efacoefarray(const Tmyarray &data, const Tefaoutlines &outlines) {
    // Everything of the rows (names, symbols, colours, groups) stays; only
    // the numbers and the columns change.
    Tmyarray c = data;
    const int KM = 4 * outlines.kmax;
    c.numrows = outlines.M;
    c.numcolumns = KM;
    c.arr = outlines.coeffs;
    c.datacolnums = TarrayI(KM + 1);
    c.colnames.clear();
    c.datatypes.clear();
    for (int k = 1; k <= KM; ++k) {
        c.colnames.push_back(efacoefname(k));
        c.datatypes.push_back("-");
    }
    return c;
}

Tefapcaresult efapcacompute(const Tmyarray &data, const Tefapcaoptions &options, const Trunhooks &hooks) {
    Tefapcaresult r;
    if (!efapcacheck(data) || !efacheckmissing(data))
        return r;
    // The extraction's share of the progress is its own pass; a cancel there
    // ends the run without a message.
    switch (efaextract(data, options.kmax, options.invariant, r.outlines, hooks, options.threads)) {
    case Tefaextract::ok: break;
    case Tefaextract::failed: dialogs().error("Error in EFA"); return r;
    case Tefaextract::cancelled: return r;
    }
    r.extracted = true;
    const Tmyarray coefs = efacoefarray(data, r.outlines);
    Tpcaoptions o;
    o.groups = options.groups;
    o.bootn = options.bootn;
    o.threads = options.threads;
    const int listed = shapepca(coefs, o, hooks, r.pca, r.meanshape);
    if (listed < 0)
        return r;
    r.numlisted = listed;
    r.numdeform = std::min(r.numlisted, maxdeform);
    r.ok = true;
    return r;
}

TarrayE efapcashape(const Tefapcaresult &r, int c, double s, bool eigenscale) {
    const int KM = r.pca.N;
    double factor = 1.0;
    if (eigenscale)
        factor = r.pca.root[c] > 0.0 ? r.pca.root[c] : 0.0;
    TarrayE v(KM + 1);
    for (int j = 1; j <= KM; ++j)
        v[j] = r.meanshape[j] + s * factor * r.pca.V[j][c];
    return v;
}

Tefacacresult efacaccompute(const Tmyarray &data, int kmax, bool invariant, const Trunhooks &hooks) {
    Tefacacresult r;
    if (!efacheckmissing(data))
        return r;
    // One outline has no variation to relate to its size.
    if (data.numrows < 2) {
        dialogs().error("At least two rows required");
        return r;
    }
    switch (efaextract(data, kmax, invariant, r.outlines, hooks)) {
    case Tefaextract::ok: break;
    case Tefaextract::failed: dialogs().error("Error in EFA"); return r;
    case Tefaextract::cancelled: return r;
    }
    const int M = r.outlines.M;
    // Sizes are positive: a semi-major axis, or 1 for an outline without a
    // first harmonic.
    r.cac = caccompute(r.outlines.coeffs, M, 4 * kmax, r.outlines.sizes, Tcacsize::logged, data.group1nums,
                       data.numgroups1, 0, hooks);
    r.ok = r.cac.ok;
    return r;
}
