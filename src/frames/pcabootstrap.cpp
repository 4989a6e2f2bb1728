#include "frames/pcabootstrap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/columns.h"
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

Tpcaboot pcabootstrap(const TarrayDD &bootfrom, const TarrayDD &V, int M, int N, int numcomp, int bootn,
                      Tpcamatrix matrix, int &err, const Trunhooks &hooks) {
    Tpcaboot out;
    const int B = bootn;
    if (B < 1 || numcomp < 1)
        return out;
    const int64_t percomponent = int64_t{N} + 1; // N loadings and one percentage per replicate
    if (int64_t{numcomp} * percomponent * B > PCA_BOOT_MAXVALUES) {
        const int64_t fit = PCA_BOOT_MAXVALUES / (int64_t{numcomp} * percomponent);
        dialogs().error("Not enough memory for the bootstrap; at most " + std::to_string(fit) +
                        " replicates fit");
        return out;
    }
    const auto draw = [&](int32_t range) { return hooks.draw(range); };
    const auto at = [](int64_t k) { return static_cast<std::size_t>(k); };

    // P: component by replicate; L: one run of B values per (component, variable).
    std::vector<double> P(at(int64_t{numcomp} * B));
    std::vector<double> L(at(int64_t{numcomp} * N * B));
    std::vector<int> perm(static_cast<std::size_t>(numcomp + 1));
    std::vector<double> sign(static_cast<std::size_t>(numcomp + 1));

    for (int b = 1; b <= B; ++b) {
        if (b % 100 == 0 && !hooks.goon(static_cast<int>(100.0 * (b - 1) / B)))
            return out;

        TarrayDD S(M + 1, N + 1);
        for (int r = 1; r <= M; ++r) {
            const int k = draw(M) + 1;
            std::copy(bootfrom[k].data() + 1, bootfrom[k].data() + N + 1, S[r].data() + 1);
        }
        centrecolumns(S, M, N);
        if (matrix == Tpcamatrix::correlation && scalecolumns(S, M, N) != 0) {
            dialogs().error("Zero variance in column in bootstrap replicate");
            return out;
        }

        // Percentages and eigenvectors do not depend on the scale: the
        // replicate is brought within 1 so its squared singular values stay
        // finite and non-zero whatever the units.
        scaledown(S, M, N);
        Tthinsvd s;
        thinsvd(S, M, N, s, err);
        if (err != 0) {
            dialogs().error(PCA_MSG_BOOTSVDFAILED);
            return out;
        }
        TarrayE w(numcomp + 1);
        for (int j = 1; j <= numcomp; ++j)
            w[j] = s.w[j] * s.w[j] / (M - 1);

        // Match the replicate's components to the full-data ones by the
        // cosine of the angle between the unit eigenvectors, then align
        // their signs; perm[j] is the replicate column now in place j. (A
        // correlation of the coefficients would centre them first, which
        // leaves nothing of a size axis whose coefficients are nearly equal.)
        for (int j = 1; j <= numcomp; ++j)
            perm[static_cast<std::size_t>(j)] = j;
        for (int j = 1; j <= numcomp; ++j) {
            double best = -1.0;
            int bk = j;
            for (int k = j; k <= numcomp; ++k) {
                const double r = std::fabs(dotcolumns(s.v, perm[static_cast<std::size_t>(k)], V, j, N));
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
        for (int k = 1; k <= numcomp; ++k)
            sign[static_cast<std::size_t>(k)] =
                dotcolumns(s.v, perm[static_cast<std::size_t>(k)], V, k, N) < 0.0 ? -1.0 : 1.0;

        double T = 0.0;
        for (int i = 1; i <= numcomp; ++i)
            T += std::fabs(w[i]);
        if (T == 0.0) {
            dialogs().error("Total variance is zero in bootstrap replicate");
            return out;
        }
        for (int j = 1; j <= numcomp; ++j) {
            P[at(int64_t{j - 1} * B + (b - 1))] = 100.0 * w[j] / T;
            const int c = perm[static_cast<std::size_t>(j)];
            const double sg = sign[static_cast<std::size_t>(j)];
            double *run = L.data() + at((int64_t{j - 1} * N) * B);
            for (int i = 1; i <= N; ++i)
                run[at(int64_t{i - 1} * B + (b - 1))] = sg * s.v[i][c];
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
    out.bootloadlo = TarrayDD(N + 1, numcomp + 1);
    out.bootloadhi = TarrayDD(N + 1, numcomp + 1);
    for (int j = 1; j <= numcomp; ++j) {
        limits(P.data() + at(int64_t{j - 1} * B), out.booteiglo[j], out.booteighi[j]);
        for (int i = 1; i <= N; ++i)
            limits(L.data() + at((int64_t{j - 1} * N + (i - 1)) * B), out.bootloadlo[i][j], out.bootloadhi[i][j]);
    }
    out.done = true;
    return out;
}
