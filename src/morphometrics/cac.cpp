#include "morphometrics/cac.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

#include "shared/pcacompute.h"
#include "morphometrics/landpca.h"
#include "numlib/columns.h"
#include "numlib/powerscale.h"
#include "numlib/svd.h"
#include "platform/dialogs.h"

namespace {

const char *const MSG_NOVARIANCE = PCA_MSG_NOVARIANCE;
const char *const MSG_NOSIZEVARIANCE = "Size does not vary within groups";

// A cross-product or a residual norm this small beside the norms it is
// formed from is rounding noise of a zero.
constexpr double ZERORATIO = 1e-12;

// Below this many columns a tall residual matrix is reduced to its triangle
// and only the right factor is formed (wider ones go to LAPACK whole).
constexpr int TALLMAXCOLUMNS = 64;

int groupof(const TarrayI &groups, int i, int ng) {
    if (i >= groups.length())
        return 0;
    const int g = groups[i];
    return g >= 1 && g <= ng ? g : 0;
}

// True when some row of a group differs from the group's first row by
// differ(row, first). Compared exactly: a group mean of equal values need
// not round back to them, so a test of the centred values would see noise.
template <class D> bool differswithin(int M, const TarrayI &groups, int ng, D differ) {
    std::vector<int> first(static_cast<std::size_t>(ng + 1), 0);
    for (int i = 1; i <= M; ++i) {
        const int g = groupof(groups, i, ng);
        if (g == 0)
            continue;
        int &f = first[static_cast<std::size_t>(g)];
        if (f == 0)
            f = i;
        else if (differ(i, f))
            return true;
    }
    return false;
}

// True when some column of v (rows 1..M, columns 1..n) differs between two
// rows of one group.
bool varieswithin(const TarrayDD &v, int M, int n, const TarrayI &groups, int ng) {
    return differswithin(M, groups, ng, [&v, n](int i, int f) {
        const double *a = v[f].data();
        const double *b = v[i].data();
        for (int j = 1; j <= n; ++j)
            if (a[j] != b[j])
                return true;
        return false;
    });
}

bool sizevarieswithin(const TarrayE &s, int M, const TarrayI &groups, int ng) {
    return differswithin(M, groups, ng, [&s](int i, int f) { return s[i] != s[f]; });
}

// Subtracts each column's mean from x[1..M][1..n], in row order: a wide
// matrix's columns are a whole row apart in memory, and walking them one by
// one would miss the cache on every element. Returns the means [1..n].
std::vector<double> centrecolumnsbyrows(TarrayDD &x, int M, int n) {
    std::vector<double> mean(static_cast<std::size_t>(n + 1), 0.0);
    for (int i = 1; i <= M; ++i) {
        const double *xi = x[i].data();
        for (int j = 1; j <= n; ++j)
            mean[static_cast<std::size_t>(j)] += xi[j];
    }
    for (int j = 1; j <= n; ++j)
        mean[static_cast<std::size_t>(j)] /= M;
    for (int i = 1; i <= M; ++i) {
        double *xi = x[i].data();
        for (int j = 1; j <= n; ++j)
            xi[j] -= mean[static_cast<std::size_t>(j)];
    }
    return mean;
}

// X: v[1..M][1..n] less the mean of each row's group (means[g]), rows of no
// group 0; then each column centred on its mean over all M rows (shift).
struct Tgroupcentring {
    TarrayDD x, means;
    std::vector<double> shift;
};

Tgroupcentring groupcentred(const TarrayDD &v, int M, int n, const TarrayI &groups, int ng) {
    Tgroupcentring c;
    c.means = TarrayDD(ng + 1, n + 1);
    std::vector<int> count(static_cast<std::size_t>(ng + 1), 0);
    for (int i = 1; i <= M; ++i) {
        const int g = groupof(groups, i, ng);
        if (g == 0)
            continue;
        ++count[static_cast<std::size_t>(g)];
        const double *src = v[i].data();
        double *dst = c.means[g].data();
        for (int j = 1; j <= n; ++j)
            dst[j] += src[j];
    }
    for (int g = 1; g <= ng; ++g)
        if (count[static_cast<std::size_t>(g)] > 0) {
            double *m = c.means[g].data();
            for (int j = 1; j <= n; ++j)
                m[j] /= count[static_cast<std::size_t>(g)];
        }
    c.x = TarrayDD(M + 1, n + 1);
    for (int i = 1; i <= M; ++i) {
        const int g = groupof(groups, i, ng);
        if (g == 0)
            continue;
        const double *src = v[i].data();
        const double *m = c.means[g].data();
        double *dst = c.x[i].data();
        for (int j = 1; j <= n; ++j)
            dst[j] = src[j] - m[j];
    }
    c.shift = centrecolumnsbyrows(c.x, M, n);
    return c;
}

// The sizes less their group's mean, 0 in rows of no group.
TarrayE groupcentred(const TarrayE &s, int M, const TarrayI &groups, int ng) {
    TarrayE mean(ng + 1);
    std::vector<int> count(static_cast<std::size_t>(ng + 1), 0);
    for (int i = 1; i <= M; ++i) {
        const int g = groupof(groups, i, ng);
        if (g != 0) {
            mean[g] += s[i];
            ++count[static_cast<std::size_t>(g)];
        }
    }
    for (int g = 1; g <= ng; ++g)
        if (count[static_cast<std::size_t>(g)] > 0)
            mean[g] /= count[static_cast<std::size_t>(g)];
    TarrayE w(M + 1);
    for (int i = 1; i <= M; ++i) {
        const int g = groupof(groups, i, ng);
        w[i] = g != 0 ? s[i] - mean[g] : 0.0;
    }
    return w;
}

// The size predictor of size[1..M] brought near 1 by a power of two, 2^-E
// with E the exponent of the largest size: the sizes times 2^-E, or their
// logarithms ln(size 2^-E) = ln(m) + (e - E) ln 2 for size = m 2^e, m in
// [1/2, 1). Both are the same bit for bit for the sizes times any power of
// two, and the logarithms differ from ln(size) by the constant E ln 2 only,
// which the centring within the groups takes out. So the logarithms of
// sizes near 2^600 are as exact as those of sizes near 1, where ln(size),
// near 416, would be rounded by up to 3e-14 and lose the digits in which
// close sizes differ. Formed size by size, none of them underflows however
// far the sizes lie apart.
TarrayE sizepredictor(const TarrayE &size, int M, Tcacsize mode) {
    double big = 0.0;
    for (int i = 1; i <= M; ++i)
        big = std::max(big, std::fabs(size[i]));
    const int E = binaryexponent(big);
    TarrayE s(M + 1);
    for (int i = 1; i <= M; ++i) {
        if (mode == Tcacsize::raw) {
            s[i] = std::ldexp(size[i], -E);
            continue;
        }
        int e = 0;
        const double m = std::frexp(size[i], &e);
        s[i] = std::log(m) + (e - E) * std::numbers::ln2;
    }
    return s;
}

double sumofsquares(const double *x, int n) {
    double s = 0.0;
    for (int j = 0; j < n; ++j)
        s += x[j] * x[j];
    return s;
}

// c a and c V[.][1..K] of one row c[1..N] into ca and cv[1..K].
void rowscores(const double *c, const TarrayE &a, const TarrayDD &V, int N, int K, double &ca, double *cv) {
    ca = 0.0;
    std::fill(cv + 1, cv + K + 1, 0.0);
    for (int j = 1; j <= N; ++j) {
        ca += c[j] * a[j];
        const double *vj = V[j].data();
        for (int k = 1; k <= K; ++k)
            cv[k] += c[j] * vj[k];
    }
}

// The scores of the grand-centred coordinates C, row by row.
void directscores(const TarrayDD &coords, const TarrayE &meanshape, Tcacresult &r, int K) {
    std::vector<double> c(static_cast<std::size_t>(r.N + 1));
    for (int i = 1; i <= r.M; ++i) {
        for (int j = 1; j <= r.N; ++j)
            c[static_cast<std::size_t>(j)] = coords[i][j] - meanshape[j];
        rowscores(c.data(), r.a, r.V, r.N, K, r.cacscores[i], r.scores[i].data());
    }
}

// The same scores from the decomposition, without another pass over C V
// (M N K operations, as many as the decomposition's). C = X + D, where row i
// of D is the row's group mean less the mean shape plus the centring shift of
// X (a row of no group: the row itself less the mean shape plus the shift),
// one row per group; and X = R + (X a) a' + 1 rho', rho the centring of R;
// R V = 2^e U W. So C V = 2^e U W + (X a)(a' V) + 1 (rho' V) + D V, and
// C a = X a + D a. xa and rho are those of the scaled X; the signs of V's
// columns are already fixed and sign holds them for U's.
void decompositionscores(const TarrayDD &coords, const TarrayI &groups, int ng, const Tgroupcentring &gc,
                         const std::vector<double> &xa, const std::vector<double> &rho, const Tthinsvd &sv,
                         const std::vector<double> &sign, int scale, Tcacresult &r, int K) {
    const int M = r.M, N = r.N;
    // a' V and rho' V, in one row pass over V.
    std::vector<double> av(static_cast<std::size_t>(K + 1), 0.0), rv(av);
    for (int j = 1; j <= N; ++j) {
        const double *vj = r.V[j].data();
        for (int k = 1; k <= K; ++k) {
            av[static_cast<std::size_t>(k)] += r.a[j] * vj[k];
            rv[static_cast<std::size_t>(k)] += rho[static_cast<std::size_t>(j)] * vj[k];
        }
    }
    // D a and D V of each group's row.
    std::vector<double> d(static_cast<std::size_t>(N + 1));
    std::vector<double> da(static_cast<std::size_t>(ng + 1), 0.0);
    TarrayDD dv(ng + 1, K + 1);
    for (int g = 1; g <= ng; ++g) {
        for (int j = 1; j <= N; ++j)
            d[static_cast<std::size_t>(j)] = gc.means[g][j] - r.meanshape[j] + gc.shift[static_cast<std::size_t>(j)];
        rowscores(d.data(), r.a, r.V, N, K, da[static_cast<std::size_t>(g)], dv[g].data());
    }
    std::vector<double> rowv(static_cast<std::size_t>(K + 1));
    for (int i = 1; i <= M; ++i) {
        const int g = groupof(groups, i, ng);
        double rowa = 0.0;
        const double *dvi = nullptr;
        if (g != 0) {
            rowa = da[static_cast<std::size_t>(g)];
            dvi = dv[g].data();
        } else {
            for (int j = 1; j <= N; ++j)
                d[static_cast<std::size_t>(j)] = coords[i][j] - r.meanshape[j] + gc.shift[static_cast<std::size_t>(j)];
            rowscores(d.data(), r.a, r.V, N, K, rowa, rowv.data());
            dvi = rowv.data();
        }
        const double x = xa[static_cast<std::size_t>(i)];
        r.cacscores[i] = std::ldexp(x, scale) + rowa;
        const double *ui = sv.u[i].data();
        double *si = r.scores[i].data();
        for (int k = 1; k <= K; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            si[k] = std::ldexp(sign[kk] * ui[k] * sv.w[k] + x * av[kk] + rv[kk], scale) + dvi[k];
        }
    }
}

} // namespace

int cacnumcomp(int M, int N, int reduce) { return M - 1 < N ? M - 1 : N - reduce; }

Tcacresult caccompute(const TarrayDD &coords, int M, int N, const TarrayE &size, Tcacsize sizemode,
                      const TarrayI &groups, int ng, int reduce, const Trunhooks &hooks) {
    Tcacresult r;
    r.M = M;
    r.N = N;
    r.numcomp = cacnumcomp(M, N, reduce);

    // Without variation of the coordinates within the groups there is no
    // shape variation to relate to size, and nothing may be divided by it.
    if (M < 2 || N < 1 || !varieswithin(coords, M, N, groups, ng)) {
        dialogs().error(MSG_NOVARIANCE);
        return r;
    }

    r.meanshape = TarrayE(N + 1);
    for (int i = 1; i <= M; ++i) {
        const double *ci = coords[i].data();
        for (int j = 1; j <= N; ++j)
            r.meanshape[j] += ci[j];
    }
    for (int j = 1; j <= N; ++j)
        r.meanshape[j] /= M;

    // X and the sizes are brought near 1 by powers of two (exact), so the
    // sums of squares below neither overflow nor vanish; the direction, the
    // percentages and R2 do not depend on either scale.
    Tgroupcentring gc = groupcentred(coords, M, N, groups, ng);
    TarrayDD &x = gc.x;
    const int scale = scaledown(x, M, N);

    // Shapes that differ within their groups only by the rounding of their
    // fitting (identical shapes, superimposed) have no variation either: the
    // root of X's variance against the coordinates' largest magnitude, both
    // in X's scaled unit.
    double xss = 0.0, largest = 0.0;
    for (int i = 1; i <= M; ++i) {
        xss += sumofsquares(x[i].data() + 1, N);
        const double *ci = coords[i].data();
        for (int j = 1; j <= N; ++j)
            if (std::isfinite(ci[j]))
                largest = std::max(largest, std::fabs(ci[j]));
    }
    if (xss == 0.0 || !(std::sqrt(xss / (M - 1)) > SHAPE_NOISE * std::ldexp(largest, -scale))) {
        dialogs().error(MSG_NOVARIANCE);
        return r;
    }
    if (!sizevarieswithin(size, M, groups, ng)) {
        dialogs().error(MSG_NOSIZEVARIANCE);
        return r;
    }
    const TarrayE sw = groupcentred(sizepredictor(size, M, sizemode), M, groups, ng);

    // X's s, with s centred within the groups: the same vector (the columns
    // of X sum to 0 within every group), without the rounding that a large
    // mean size would bring into it.
    TarrayE xs(N + 1);
    for (int i = 1; i <= M; ++i) {
        const double si = sw[i];
        const double *xi = x[i].data();
        for (int j = 1; j <= N; ++j)
            xs[j] += xi[j] * si;
    }
    const double swss = sumofsquares(sw.data() + 1, M);
    const double xsnorm = std::sqrt(sumofsquares(xs.data() + 1, N));
    if (swss == 0.0 || !(xsnorm >= ZERORATIO * std::sqrt(xss) * std::sqrt(swss))) {
        dialogs().error(MSG_NOSIZEVARIANCE);
        return r;
    }
    r.a = TarrayE(N + 1);
    for (int j = 1; j <= N; ++j)
        r.a[j] = xs[j] / xsnorm;

    // R2 is the share of X's sum of squares that the pooled within-group
    // regression fits, the regression the CAC is the direction of: size is
    // centred within the groups as the shape is, so the variation of the
    // group mean sizes (which X does not hold) stays out of it. The
    // regression of each column of X on sw has the slope (X'sw)_j / |sw|^2
    // and the fitted values slope sw: their squares sum to |X'sw|^2 / |sw|^2.
    r.r2 = (xsnorm * xsnorm / swss) / xss;

    // R = X - (X a) a', a rank-one update row by row, then centred.
    std::vector<double> xa(static_cast<std::size_t>(M + 1), 0.0);
    for (int i = 1; i <= M; ++i) {
        double *xi = x[i].data();
        double p = 0.0;
        for (int j = 1; j <= N; ++j)
            p += xi[j] * r.a[j];
        xa[static_cast<std::size_t>(i)] = p;
        for (int j = 1; j <= N; ++j)
            xi[j] -= p * r.a[j];
    }
    const std::vector<double> rho = centrecolumnsbyrows(x, M, N);

    // A tall matrix of few columns needs only its right factor (the scores
    // are then formed row by row); any other gives U as well, from which the
    // scores follow without another product of the data's size.
    const bool tall = M > N && N < TALLMAXCOLUMNS;
    Tthinsvd sv;
    int err = 0;
    if (tall)
        tallsvd(x, M, N, sv, err);
    else
        thinsvd(x, M, N, sv, err, hooks);
    x = TarrayDD();
    if (err == SVD_STOPPED)
        return r; // no message: whoever said stop drops the run
    if (err != 0) {
        dialogs().error(PCA_MSG_SVDFAILED);
        return r;
    }

    const int K = std::max(r.numcomp - 1, 0);
    TarrayE dscaled(K + 1);
    double totalscaled = 0.0, residualss = 0.0;
    for (int k = 1; k <= sv.k; ++k)
        residualss += sv.w[k] * sv.w[k];
    for (int k = 1; k <= K; ++k) {
        dscaled[k] = sv.w[k] * sv.w[k] / (M - 1);
        totalscaled += std::fabs(dscaled[k]);
    }
    // Residuals that are rounding noise of nothing are no variance either.
    if (totalscaled == 0.0 || residualss <= ZERORATIO * ZERORATIO * xss) {
        dialogs().error(MSG_NOVARIANCE);
        return r;
    }
    r.d = TarrayE(K + 1);
    r.percent = TarrayE(K + 1);
    r.root = TarrayE(K + 1);
    for (int k = 1; k <= K; ++k) {
        // An eigenvalue of coordinates near 2^600 or 2^-600 is no double: NaN,
        // shown "NA"; its root holds it.
        r.d[k] = powerunscaleheld(dscaled[k], 2 * scale);
        r.percent[k] = 100.0 * dscaled[k] / totalscaled;
        r.root[k] = std::ldexp(std::sqrt(dscaled[k]), scale);
    }
    r.total = std::ldexp(totalscaled, 2 * scale);
    // Listed as the PCA's axes: above rounding noise of 0 relative to the
    // largest, on the scaled values, so that the unit does not matter.
    while (r.numlisted < K && dscaled[r.numlisted + 1] > PCA_AXISTOLERANCE * dscaled[1])
        ++r.numlisted;

    // Each eigenvector with a non-negative sum. The decomposition's array
    // becomes the result's as it is (its columns beyond K are not used).
    r.V = std::move(sv.v);
    std::vector<double> sign(static_cast<std::size_t>(K + 1), 0.0);
    for (int j = 1; j <= N; ++j) {
        const double *vj = r.V[j].data();
        for (int k = 1; k <= K; ++k)
            sign[static_cast<std::size_t>(k)] += vj[k];
    }
    for (int k = 1; k <= K; ++k)
        sign[static_cast<std::size_t>(k)] = sign[static_cast<std::size_t>(k)] < 0.0 ? -1.0 : 1.0;
    for (int j = 1; j <= N; ++j) {
        double *vj = r.V[j].data();
        for (int k = 1; k <= K; ++k)
            vj[k] *= sign[static_cast<std::size_t>(k)];
    }

    // Scores of the grand-centred coordinates, so that the differences
    // between the groups show.
    r.cacscores = TarrayE(M + 1);
    r.scores = TarrayDD(M + 1, K + 1);
    if (tall)
        directscores(coords, r.meanshape, r, K);
    else
        decompositionscores(coords, groups, ng, gc, xa, rho, sv, sign, scale, r, K);
    r.ok = true;
    return r;
}

double cacscorefactor(const Tcacresult &r, int k, bool eigenscale) {
    if (!eigenscale)
        return 1.0;
    return r.root[k] > 0.0 ? 1.0 / r.root[k] : 0.0;
}

TarrayE cacshape(const Tcacresult &r, int p, double t, bool eigenscale) {
    TarrayE v(r.N + 1);
    if (p <= 1) {
        for (int j = 1; j <= r.N; ++j)
            v[j] = r.meanshape[j] + t * r.a[j];
        return v;
    }
    const int k = p - 1;
    double f = 1.0;
    if (eigenscale)
        f = r.root[k];
    for (int j = 1; j <= r.N; ++j)
        v[j] = r.meanshape[j] + t * f * r.V[j][k];
    return v;
}

std::string cacname(int p) { return p <= 1 ? std::string("CAC") : "RSC " + std::to_string(p - 1); }

std::string cacaxistitle(int p) {
    return p <= 1 ? std::string("Commmon Allometric Component") : "Residual Shape Component " + std::to_string(p - 1);
}

TarrayE cacdirection(const Tcacresult &r, int p, bool eigenscale) {
    TarrayE out(r.N + 1);
    const int k = p - 1;
    const double f = k == 0 || !eigenscale ? 1.0 : (r.root[k] > 0 ? r.root[k] : 0.0);
    for (int j = 1; j <= r.N; ++j)
        out[j] = k == 0 ? r.a[j] : f * r.V[j][k];
    return out;
}
