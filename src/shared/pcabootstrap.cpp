#include "shared/pcabootstrap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/columns.h"
#include "numlib/eigen.h"
#include "numlib/matmul.h"
#include "numlib/parallel.h"
#include "numlib/svd.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"

namespace {

// A column of loadings whose coefficients are all equal (as symmetry gives
// them) carries rounding noise of order 1e-16 instead of an exact 0 spread;
// correlating that noise would match and sign components at random. Spread
// below this fraction of the largest coefficient counts as none.
constexpr double NOSPREAD = 1e-12;

bool nospread(double ss, double maxabs, int n) { return ss <= n * (NOSPREAD * maxabs) * (NOSPREAD * maxabs); }

// Inner product of column a of x with column b of y over rows 1..n.
double dotcolumns(const TarrayDD &x, int a, const TarrayDD &y, int b, int n) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i)
        s += x[i][a] * y[i][b];
    return s;
}

} // namespace

double corrvec(const TarrayDD &u, const TarrayDD &v, int n, int a, int b, bool &zerovariance) {
    double mx = 0.0, my = 0.0;
    for (int i = 1; i <= n; ++i) {
        mx += u[i][a];
        my += v[i][b];
    }
    mx /= n;
    my /= n;
    double sxx = 0.0, syy = 0.0, sxy = 0.0, maxx = 0.0, maxy = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double dx = u[i][a] - mx;
        const double dy = v[i][b] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
        maxx = std::max(maxx, std::fabs(u[i][a]));
        maxy = std::max(maxy, std::fabs(v[i][b]));
    }
    if (nospread(sxx, maxx, n) || nospread(syy, maxy, n)) {
        zerovariance = true;
        return 0.0;
    }
    return sxy / std::sqrt(sxx * syy);
}

namespace {

enum class Treplicatefault { none, zerovariance, svdfailed, zerototal };

// Matches the replicate's components to the full-data ones: for j = 1..numcomp
// in turn, the replicate component with the largest |cosine(k, j)| among
// those not yet placed (the lowest index on ties) takes place j, with its
// eigenvalue in w. perm[j] is the replicate component in place j.
template <class Cosine> std::vector<int> matchcomponents(TarrayE &w, int numcomp, Cosine cosine) {
    std::vector<int> perm(static_cast<std::size_t>(numcomp + 1));
    for (int j = 1; j <= numcomp; ++j)
        perm[static_cast<std::size_t>(j)] = j;
    for (int j = 1; j <= numcomp; ++j) {
        double best = -1.0;
        int bk = j;
        for (int k = j; k <= numcomp; ++k) {
            const double r = std::fabs(cosine(perm[static_cast<std::size_t>(k)], j));
            if (r > best) {
                best = r;
                bk = k;
            }
        }
        if (bk != j) {
            std::swap(w[j], w[bk]);
            std::swap(perm[static_cast<std::size_t>(j)], perm[static_cast<std::size_t>(bk)]);
        }
    }
    return perm;
}

// The replicate's percentages of variance of the matched components into P
// (component j's run of B at (j - 1) B); false when its total is zero.
bool storepercentages(const TarrayE &w, int numcomp, int B, int b, double *P) {
    double T = 0.0;
    for (int i = 1; i <= numcomp; ++i)
        T += std::fabs(w[i]);
    if (T == 0.0)
        return false;
    for (int j = 1; j <= numcomp; ++j)
        P[static_cast<std::size_t>(int64_t{j - 1} * B + (b - 1))] = 100.0 * w[j] / T;
    return true;
}

// A replicate without loading limits whose variables are no more than its
// rows needs only its eigenvalues and the directions to match them by: those
// of the N x N cross products S'S of its centred rows, a third of the work of
// decomposing S. Their error is that of the largest eigenvalue's rounding, far
// below anything the percentile limits show.
Treplicatefault crossreplicate(const TarrayDD &S, const TarrayDD &V, int M, int N, int numcomp, int B, int b,
                               double *P) {
    const auto at = [](int64_t k) { return static_cast<std::size_t>(k); };
    std::vector<double> st(at(int64_t{N} * M));
    for (int r = 1; r <= M; ++r)
        for (int j = 1; j <= N; ++j)
            st[at(int64_t{j - 1} * M + (r - 1))] = S[r][j];
    TarrayDD C(N + 1, N + 1);
    // One workspace per thread: fresh packing blocks would be faulted in at
    // every replicate.
    thread_local matmul::Tworkspace work;
    matmul::multiplyadd(N, N, M, st.data(), M, &S[1][1], S.rowlength(), &C[1][1], C.rowlength(), false, work);
    TarrayE d;
    TarrayDD z(N + 1, N + 1);
    int err = 0;
    symeigen(C, N, d, z, err);
    if (err != 0)
        return Treplicatefault::svdfailed;
    sorteigen(d, z, N);
    TarrayE w(numcomp + 1);
    for (int j = 1; j <= numcomp; ++j)
        w[j] = std::max(d[j], 0.0) / (M - 1);
    // The cosines of the replicate's and the full data's directions, z'V,
    // by one blocked product rather than column by column.
    std::vector<double> zt(at(int64_t{numcomp} * N)), cosine(at(int64_t{numcomp} * numcomp), 0.0);
    for (int i = 1; i <= N; ++i)
        for (int k = 1; k <= numcomp; ++k)
            zt[at(int64_t{k - 1} * N + (i - 1))] = z[i][k];
    matmul::multiplyadd(numcomp, numcomp, N, zt.data(), N, &V[1][1], V.rowlength(), cosine.data(), numcomp, false,
                        work);
    matchcomponents(w, numcomp,
                    [&](int k, int j) { return cosine[at(int64_t{k - 1} * numcomp + (j - 1))]; });
    if (!storepercentages(w, numcomp, B, b, P))
        return Treplicatefault::zerototal;
    return Treplicatefault::none;
}

// One replicate from its drawn rows: percentages of the matched components
// into P[j - 1] (stride B), their loadings into L when kept.
Treplicatefault replicate(const TarrayDD &bootfrom, const TarrayDD &V, int M, int N, int numcomp,
                          const Tpcabootoptions &o, const int *rows, int B, int b, double *P, double *L) {
    const auto at = [](int64_t k) { return static_cast<std::size_t>(k); };
    TarrayDD S(M + 1, N + 1);
    for (int r = 1; r <= M; ++r) {
        const int k = rows[r - 1];
        std::copy(bootfrom[k].data() + 1, bootfrom[k].data() + N + 1, S[r].data() + 1);
    }
    if (o.pairwise) {
        // Each column centred on its known values; the missing cells are 0.
        for (int j = 1; j <= N; ++j) {
            int c = 0;
            const double mean = columnmean(S, M, j, c);
            for (int r = 1; r <= M; ++r)
                S[r][j] = S[r][j] == MISSING ? 0.0 : S[r][j] - mean;
        }
    } else {
        centrecolumns(S, M, N);
        if (o.matrix == Tpcamatrix::correlation && scalecolumns(S, M, N) != 0)
            return Treplicatefault::zerovariance;
    }

    // Percentages and eigenvectors do not depend on the scale: the
    // replicate is brought within 1 so its squared singular values stay
    // finite and non-zero whatever the units.
    scaledown(S, M, N);
    if (L == nullptr && N <= M)
        return crossreplicate(S, V, M, N, numcomp, B, b, P);
    Tthinsvd s;
    int err = 0;
    thinsvd(S, M, N, s, err);
    if (err != 0)
        return Treplicatefault::svdfailed;
    TarrayE w(numcomp + 1);
    for (int j = 1; j <= numcomp; ++j)
        w[j] = s.w[j] * s.w[j] / (M - 1);

    // Match the replicate's components to the full-data ones by the cosine
    // of the angle between the unit eigenvectors, then align their signs;
    // perm[j] is the replicate column now in place j. (A correlation of the
    // coefficients would centre them first, which leaves nothing of a size
    // axis whose coefficients are nearly equal.)
    const std::vector<int> perm =
        matchcomponents(w, numcomp, [&](int k, int j) { return dotcolumns(s.v, k, V, j, N); });
    if (!storepercentages(w, numcomp, B, b, P))
        return Treplicatefault::zerototal;
    // The loadings, signs aligned with the full-data ones.
    for (int j = 1; L != nullptr && j <= numcomp; ++j) {
        const int c = perm[static_cast<std::size_t>(j)];
        const double sg = dotcolumns(s.v, c, V, j, N) < 0.0 ? -1.0 : 1.0;
        double *run = L + at((int64_t{j - 1} * N) * B);
        for (int i = 1; i <= N; ++i)
            run[at(int64_t{i - 1} * B + (b - 1))] = sg * s.v[i][c];
    }
    return Treplicatefault::none;
}

// A replicate of a wide matrix (more variables than rows) needs no pass over
// its variables. Its centred rows S = X_r - mean span at most M directions:
// the eigenvalues are those of the double-centred M x M matrix of inner
// products S S^T, gathered from the full data's X X^T, and the cosine of a
// replicate eigenvector v_k = S^T u_k / s_k with a full-data eigenvector V_j
// is u_k^T (S V_j) / s_k, where S V_j is the centred rows r of the full
// data's projections X V_j. Both products are formed once for the whole
// bootstrap. Components whose singular value is below 1e-6 of the largest
// are null (their direction is rounding noise): they match nothing.
struct Tgramroute {
    TarrayDD H; // [1..M][1..M] X X^T of the scaled data
    TarrayDD Y; // [1..M][1..numcomp] X V of the scaled data
};

Tgramroute gramroute(const TarrayDD &bootfrom, const TarrayDD &V, int M, int N, int numcomp) {
    TarrayDD X(M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        std::copy(bootfrom[i].data() + 1, bootfrom[i].data() + N + 1, X[i].data() + 1);
    // Centred (a constant shift of every row leaves the double-centred
    // products and the centred projections as they are) and brought within 1.
    centrecolumns(X, M, N);
    scaledown(X, M, N);
    Tgramroute g;
    g.H = TarrayDD(M + 1, M + 1);
    g.Y = TarrayDD(M + 1, numcomp + 1);
    for (int a = 1; a <= M; ++a) {
        const double *xa = X[a].data();
        for (int c = 1; c <= a; ++c) {
            const double *xc = X[c].data();
            double s = 0.0;
            for (int j = 1; j <= N; ++j)
                s += xa[j] * xc[j];
            g.H[a][c] = g.H[c][a] = s;
        }
        for (int j = 1; j <= N; ++j) {
            const double x = xa[j];
            const double *vj = V[j].data();
            double *ya = g.Y[a].data();
            for (int k = 1; k <= numcomp; ++k)
                ya[k] += x * vj[k];
        }
    }
    return g;
}

Treplicatefault gramreplicate(const Tgramroute &g, int M, int numcomp, const int *rows, int B, int b, double *P) {
    TarrayDD K(M + 1, M + 1);
    TarrayE rowmean(M + 1);
    double grand = 0.0;
    for (int a = 1; a <= M; ++a) {
        const double *ha = g.H[rows[a - 1]].data();
        for (int c = 1; c <= M; ++c) {
            K[a][c] = ha[rows[c - 1]];
            rowmean[a] += K[a][c];
        }
        rowmean[a] /= M;
        grand += rowmean[a];
    }
    grand /= M;
    for (int a = 1; a <= M; ++a)
        for (int c = 1; c <= M; ++c)
            K[a][c] = K[a][c] - rowmean[a] - rowmean[c] + grand;
    // K is symmetric and positive semi-definite, so its singular value
    // decomposition is its eigen-decomposition; the singular value routine
    // also keeps its footing among the many zero eigenvalues of a replicate
    // that drew rows twice, where the QL iteration of a tridiagonal may not.
    TarrayE d(M + 1);
    TarrayDD v(M + 1, M + 1);
    int err = 0;
    svdecomp(K, M, M, d, v, err);
    if (err != 0)
        return Treplicatefault::svdfailed;
    const TarrayDD &z = K; // the left vectors
    std::vector<int> order(static_cast<std::size_t>(M));
    for (int k = 0; k < M; ++k)
        order[static_cast<std::size_t>(k)] = k + 1;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return d[x] > d[y]; });

    // The centred projections of the drawn rows.
    TarrayDD SV(M + 1, numcomp + 1);
    TarrayE mean(numcomp + 1);
    for (int a = 1; a <= M; ++a)
        for (int j = 1; j <= numcomp; ++j) {
            SV[a][j] = g.Y[rows[a - 1]][j];
            mean[j] += SV[a][j];
        }
    for (int a = 1; a <= M; ++a)
        for (int j = 1; j <= numcomp; ++j)
            SV[a][j] -= mean[j] / M;

    TarrayDD cosine(numcomp + 1, numcomp + 1);
    TarrayE w(numcomp + 1);
    const double smin = 1e-6 * std::sqrt(std::max(d[order[0]], 0.0));
    for (int k = 1; k <= numcomp && k <= M; ++k) {
        const int o = order[static_cast<std::size_t>(k - 1)];
        const double ev = std::max(d[o], 0.0);
        w[k] = ev / (M - 1);
        const double sk = std::sqrt(ev);
        if (!(sk > smin))
            continue;
        for (int a = 1; a <= M; ++a) {
            const double u = z[a][o];
            for (int j = 1; j <= numcomp; ++j)
                cosine[k][j] += u * SV[a][j];
        }
        for (int j = 1; j <= numcomp; ++j)
            cosine[k][j] /= sk;
    }
    matchcomponents(w, numcomp, [&](int k, int j) { return cosine[k][j]; });
    if (!storepercentages(w, numcomp, B, b, P))
        return Treplicatefault::zerototal;
    return Treplicatefault::none;
}

} // namespace

Tpcaboot pcabootstrap(const TarrayDD &bootfrom, const TarrayDD &V, int M, int N, int numcomp, int bootn,
                      const Tpcabootoptions &options, int &err, const Trunhooks &hooks) {
    Tpcaboot out;
    const int B = bootn;
    if (B < 1 || numcomp < 1)
        return out;
    // N loadings (when kept) and one percentage per component and replicate.
    const int64_t percomponent = options.loadings ? int64_t{N} + 1 : 1;
    if (int64_t{numcomp} * percomponent * B > PCA_BOOT_MAXVALUES) {
        const int64_t fit = PCA_BOOT_MAXVALUES / (int64_t{numcomp} * percomponent);
        dialogs().error("Not enough memory for the bootstrap; at most " + std::to_string(fit) +
                        " replicates fit");
        return out;
    }
    const auto at = [](int64_t k) { return static_cast<std::size_t>(k); };

    // P: component by replicate; L: one run of B values per (component, variable).
    std::vector<double> P(at(int64_t{numcomp} * B));
    std::vector<double> L(options.loadings ? at(int64_t{numcomp} * N * B) : 0);

    // The percentages alone of a wide covariance analysis come from the
    // replicate's inner products of rows (see Tgramroute).
    const bool bygram = !options.loadings && !options.pairwise && options.matrix == Tpcamatrix::covariance && N > M;
    Tgramroute gram;
    if (bygram)
        gram = gramroute(bootfrom, V, M, N, numcomp);
    // A replicate costs about 4 M N min(M, N) operations, or 10 M^3 by
    // inner products.
    const double work = bygram ? 10.0 * M * M * M : 4.0 * M * N * std::min(M, N);
    const int threads = options.threads > 0 ? options.threads
                                            : std::min(threadsfor(work * B, 2.0e6), idlecores());
    const int batch = threads > 1 ? 4 * threads : 1;
    std::vector<int> rows(static_cast<std::size_t>(batch) * M);
    std::vector<Treplicatefault> fault(static_cast<std::size_t>(batch));
    // The hooks are asked by time on this thread (between draws and between
    // the replicates it decomposes); the other threads leave at the stop.
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    for (int b0 = 1; b0 <= B; b0 += batch) {
        const int count = std::min(batch, B - b0 + 1);
        const auto percent = [&] { return static_cast<int>(100.0 * (b0 - 1) / B); };
        // The draws, in replicate order, on this thread.
        for (int t = 0; t < count; ++t) {
            if (!pacer.goon(percent))
                return out;
            for (int r = 0; r < M; ++r)
                rows[at(int64_t{t} * M + r)] = hooks.draw(M) + 1;
        }
        parallelrows(count, std::min(threads, count), [&](int t) {
            fault[at(t - 1)] = Treplicatefault::none;
            if (std::this_thread::get_id() == caller ? !pacer.goon(percent) : pacer.stopped())
                return;
            const int *drawn = rows.data() + at(int64_t{t - 1} * M);
            fault[at(t - 1)] = bygram ? gramreplicate(gram, M, numcomp, drawn, B, b0 + t - 1, P.data())
                                      : replicate(bootfrom, V, M, N, numcomp, options, drawn, B, b0 + t - 1,
                                                  P.data(), options.loadings ? L.data() : nullptr);
        });
        if (pacer.stopped())
            return out;
        for (int t = 0; t < count; ++t)
            switch (fault[at(t)]) {
            case Treplicatefault::none:
                break;
            case Treplicatefault::zerovariance:
                dialogs().error("Zero variance in column in bootstrap replicate");
                return out;
            case Treplicatefault::svdfailed:
                err = 1;
                dialogs().error(PCA_MSG_BOOTSVDFAILED);
                return out;
            case Treplicatefault::zerototal:
                dialogs().error("Total variance is zero in bootstrap replicate");
                return out;
            }
    }
    // Positions in the ascending list; one replicate gives both limits from
    // its single value.
    const int lo = static_cast<int>(0.025 * B) + 1;
    const int hi = std::max(static_cast<int>(0.975 * B), 1);
    TarrayE sorted(B + 1);
    const auto limits = [&](const double *run, double &l, double &h) {
        std::copy(run, run + B, sorted.data() + 1);
        heapsortvec(B, sorted);
        l = sorted[lo];
        h = sorted[hi];
    };
    out.booteiglo = TarrayE(numcomp + 1);
    out.booteighi = TarrayE(numcomp + 1);
    for (int j = 1; j <= numcomp; ++j)
        limits(P.data() + at(int64_t{j - 1} * B), out.booteiglo[j], out.booteighi[j]);
    if (options.loadings) {
        out.bootloadlo = TarrayDD(N + 1, numcomp + 1);
        out.bootloadhi = TarrayDD(N + 1, numcomp + 1);
        for (int j = 1; j <= numcomp; ++j)
            for (int i = 1; i <= N; ++i)
                limits(L.data() + at((int64_t{j - 1} * N + (i - 1)) * B), out.bootloadlo[i][j],
                       out.bootloadhi[i][j]);
    }
    out.done = true;
    return out;
}
