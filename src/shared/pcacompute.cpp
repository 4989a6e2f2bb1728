#include "shared/pcacompute.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "numlib/columns.h"
#include "numlib/linefit.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "numlib/svd.h"
#include "shared/pcabootstrap.h"
#include "shared/pcaimpute.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"

namespace {

bool allfinite(const TarrayDD &a, int rows, int cols) {
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            if (!std::isfinite(a[i][j]))
                return false;
    return true;
}

const char *const MSG_OVERFLOW = "Values too large for the analysis: eigenvalues or scores overflow";

// The largest magnitude of each column of the filled selection, before
// anything is subtracted: the scale each column's rounding is judged on.
TarrayE columnmagnitudes(const TarrayDD &a, int m, int n) {
    TarrayE big(n + 1);
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j)
            big[j] = std::max(big[j], std::fabs(a[i][j]));
    return big;
}

// Centring a column of equal values leaves the rounding of their mean, at
// most one unit in the last place of the column's magnitude per value
// summed. A centred column within count such units of its own magnitude is
// constant up to that rounding and becomes exactly 0: each column is judged
// on its own scale, so a constant column beside others in other units adds
// no noise component, identical rows have a total variance of exactly 0,
// and under "Correlation" such a column has no spread to scale.
void zeroroundingcolumns(TarrayDD &a, int rows, int n, const TarrayE &magnitude, int count) {
    const double units = count * std::numeric_limits<double>::epsilon();
    for (int j = 1; j <= n; ++j) {
        double spread = 0.0;
        for (int i = 1; i <= rows; ++i)
            spread = std::max(spread, std::fabs(a[i][j]));
        if (spread > 0.0 && spread <= units * magnitude[j])
            for (int i = 1; i <= rows; ++i)
                a[i][j] = 0.0;
    }
}

// Centres the columns of a, clears those constant up to rounding (see
// zeroroundingcolumns) and scales the rest to unit variance under
// "Correlation": false after "Zero variance in column".
bool preparecolumns(TarrayDD &a, int m, int n, Tpcamatrix matrix, const TarrayE &magnitude, int count) {
    centrecolumns(a, m, n);
    zeroroundingcolumns(a, m, n, magnitude, count);
    if (matrix == Tpcamatrix::correlation && scalecolumns(a, m, n) != 0) {
        dialogs().error("Zero variance in column");
        return false;
    }
    return true;
}

const std::string &nameof(const Tstrings &names, int oneindex) {
    static const std::string empty;
    const auto i = static_cast<std::size_t>(oneindex - 1);
    return i < names.size() ? names[i] : empty;
}

int groupof(const Tmyarray &data, int row, int ng) {
    if (row >= data.group1nums.length())
        return 0;
    const int g = data.group1nums[row];
    return g >= 1 && g <= ng ? g : 0;
}

// Every group 1..ng has at least one row; otherwise the group means of
// "Within-group" and "Between-group" do not exist.
bool groupshaverows(const Tmyarray &data, int M, int ng) {
    std::vector<int> count(static_cast<std::size_t>(ng + 1), 0);
    for (int i = 1; i <= M; ++i)
        ++count[static_cast<std::size_t>(groupof(data, i, ng))];
    for (int g = 1; g <= ng; ++g)
        if (count[static_cast<std::size_t>(g)] == 0) {
            dialogs().error("No values for variable " + nameof(data.colnames, 1) + " in group " +
                            nameof(data.group1names, g));
            return false;
        }
    return true;
}

// Group means of the (complete) arr: ng x N; with a mask of the known cells
// (pairwise deletion) the means of the known values.
TarrayDD groupmeans(const Tmyarray &data, const TarrayDD &arr, int M, int N, int ng,
                    const std::vector<char> *known = nullptr) {
    TarrayDD g(ng + 1, N + 1);
    TarrayDD count(ng + 1, N + 1);
    for (int i = 1; i <= M; ++i) {
        const int gi = groupof(data, i, ng);
        if (gi == 0)
            continue;
        const double *src = arr[i].data();
        double *dst = g[gi].data();
        double *cnt = count[gi].data();
        for (int j = 1; j <= N; ++j)
            if (known == nullptr || (*known)[static_cast<std::size_t>(i - 1) * N + (j - 1)]) {
                dst[j] += src[j];
                cnt[j] += 1.0;
            }
    }
    for (int gi = 1; gi <= ng; ++gi)
        for (int j = 1; j <= N; ++j)
            g[gi][j] /= count[gi][j];
    return g;
}

// Pairwise deletion: every group has a known value in every column, else
// "No values for variable <name> in group <group>".
bool groupshavevalues(const Tmyarray &data, const std::vector<char> &known, int M, int N, int ng) {
    for (int j = 1; j <= N; ++j) {
        std::vector<char> seen(static_cast<std::size_t>(ng + 1), 0);
        for (int i = 1; i <= M; ++i)
            if (known[static_cast<std::size_t>(i - 1) * N + (j - 1)])
                seen[static_cast<std::size_t>(groupof(data, i, ng))] = 1;
        for (int g = 1; g <= ng; ++g)
            if (!seen[static_cast<std::size_t>(g)]) {
                dialogs().error("No values for variable " + nameof(data.colnames, j) + " in group " +
                                nameof(data.group1names, g));
                return false;
            }
    }
    return true;
}

// Pairwise deletion, within groups: the known values of the grouped rows
// less their group's mean of known values, each column then centred on the
// mean of its known residuals; a missing cell is 0.
TarrayDD withingroupknown(const Tmyarray &data, const TarrayDD &arr, const std::vector<char> &known, int M, int N,
                          int ng, int &rows) {
    const TarrayDD means = groupmeans(data, arr, M, N, ng, &known);
    rows = 0;
    for (int i = 1; i <= M; ++i)
        if (groupof(data, i, ng) != 0)
            ++rows;
    TarrayDD w(rows + 1, N + 1);
    TarrayE sum(N + 1), count(N + 1);
    std::vector<char> wknown(static_cast<std::size_t>(rows) * N, 0);
    int r = 0;
    for (int i = 1; i <= M; ++i) {
        const int gi = groupof(data, i, ng);
        if (gi == 0)
            continue;
        ++r;
        for (int j = 1; j <= N; ++j)
            if (known[static_cast<std::size_t>(i - 1) * N + (j - 1)]) {
                w[r][j] = arr[i][j] - means[gi][j];
                wknown[static_cast<std::size_t>(r - 1) * N + (j - 1)] = 1;
                sum[j] += w[r][j];
                count[j] += 1.0;
            }
    }
    for (int r2 = 1; r2 <= rows; ++r2)
        for (int j = 1; j <= N; ++j)
            w[r2][j] = wknown[static_cast<std::size_t>(r2 - 1) * N + (j - 1)] ? w[r2][j] - sum[j] / count[j] : 0.0;
    return w;
}

// Residuals of the grouped rows from their group means, in row order; rows
// without a group have no group mean and are left out.
TarrayDD withingroup(const Tmyarray &data, const TarrayDD &arr, int M, int N, int ng, int &rows) {
    const TarrayDD means = groupmeans(data, arr, M, N, ng);
    rows = 0;
    for (int i = 1; i <= M; ++i)
        if (groupof(data, i, ng) != 0)
            ++rows;
    TarrayDD w(rows + 1, N + 1);
    int r = 0;
    for (int i = 1; i <= M; ++i) {
        const int gi = groupof(data, i, ng);
        if (gi == 0)
            continue;
        ++r;
        for (int j = 1; j <= N; ++j)
            w[r][j] = arr[i][j] - means[gi][j];
    }
    return w;
}

// Every column of a[1..rows][1..n] divided by the power of two just above its
// largest magnitude: exact, and a correlation does not change.
TarrayDD columnsscaled(const TarrayDD &a, int rows, int n) {
    TarrayDD b = a;
    for (int j = 1; j <= n; ++j) {
        double big = 0.0;
        for (int i = 1; i <= rows; ++i)
            big = std::max(big, std::fabs(a[i][j]));
        const int e = binaryexponent(big);
        for (int i = 1; i <= rows; ++i)
            b[i][j] = std::ldexp(a[i][j], -e);
    }
    return b;
}

// Pearson r of every column of a0 [1..m][1..n] with every column of s0
// [1..m][1..k]; 0 where either has no variance. The columns are brought
// within 1 first, so huge values do not overflow the sums of squares.
TarrayDD crosscorrelations(const TarrayDD &a0, const TarrayDD &s0, int m, int n, int k) {
    const TarrayDD a = columnsscaled(a0, m, n);
    const TarrayDD s = columnsscaled(s0, m, k);
    TarrayE ma(n + 1), ms(k + 1), va(n + 1), vs(k + 1);
    for (int i = 1; i <= m; ++i) {
        for (int j = 1; j <= n; ++j)
            ma[j] += a[i][j];
        for (int c = 1; c <= k; ++c)
            ms[c] += s[i][c];
    }
    for (int j = 1; j <= n; ++j)
        ma[j] /= m;
    for (int c = 1; c <= k; ++c)
        ms[c] /= m;
    TarrayDD cp(n + 1, k + 1);
    std::vector<double> sc(static_cast<std::size_t>(k + 1));
    for (int i = 1; i <= m; ++i) {
        const double *ai = a[i].data();
        const double *si = s[i].data();
        for (int c = 1; c <= k; ++c) {
            sc[static_cast<std::size_t>(c)] = si[c] - ms[c];
            vs[c] += sc[static_cast<std::size_t>(c)] * sc[static_cast<std::size_t>(c)];
        }
        for (int j = 1; j <= n; ++j) {
            const double x = ai[j] - ma[j];
            va[j] += x * x;
            double *row = cp[j].data();
            for (int c = 1; c <= k; ++c)
                row[c] += x * sc[static_cast<std::size_t>(c)];
        }
    }
    for (int j = 1; j <= n; ++j)
        for (int c = 1; c <= k; ++c)
            cp[j][c] = va[j] > 0.0 && vs[c] > 0.0 ? cp[j][c] / std::sqrt(va[j] * vs[c]) : 0.0;
    return cp;
}

// The hooks of the decomposition, which puts its question at every outer
// iteration: passed on by time, as 0 per cent (the bootstrap's per cent
// follows), and not at the first question, so that a decomposition of a
// few milliseconds leaves the run's reports as they were.
Trunhooks decompositionhooks(const Trunhooks &hooks) {
    Trunhooks paced = hooks;
    if (hooks.progress)
        paced.progress = [&hooks, last = hooks.seconds()](int) mutable {
            const double now = hooks.seconds();
            if (now - last < 0.05)
                return true;
            last = now;
            return hooks.goon(0);
        };
    return paced;
}

// Columns from which the decomposition is LAPACK's (see thinsvd): the tall
// route reduces narrower matrices only.
constexpr int TALLMAXCOLUMNS = 64;

} // namespace

bool pcacheck(const Tmyarray &data) {
    if (data.numrows < 2 || data.numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    if (data.numcolumns > PCA_MAXCOLUMNS) {
        dialogs().error(PCA_MSG_MAXCOLUMNS);
        return false;
    }
    return true;
}

int pcacountmissing(const Tmyarray &data) {
    int n = 0;
    for (int i = 1; i <= data.numrows; ++i)
        for (int j = 1; j <= data.numcolumns; ++j)
            if (data.arr[i][j] == MISSING)
                ++n;
    return n;
}

bool pcabootcount(const std::string &text, int &bootn) { return readinteger(text, bootn); }

TarrayE brokenstick(int p) {
    TarrayE b(p + 1 > 0 ? p + 1 : 0);
    double s = 0.0;
    for (int j = p; j >= 1; --j) {
        s += 1.0 / j;
        b[j] = 100.0 / p * s;
    }
    return b;
}

Tpcaresult pcacompute(const Tmyarray &data, const Tpcaoptions &options, const Trunhooks &hooks) {
    Tpcaresult res;
    res.err = PCA_OK;
    res.status = Tpcastatus::stopped;
    res.bootn = options.bootn;
    res.summarycolumns = options.bootn != 0 ? 5 : 3;
    if (!pcacheck(data))
        return res;
    const int M = data.numrows;
    const int N = data.numcolumns;
    res.M = M;
    res.N = N;
    res.nmiss = pcacountmissing(data);

    TarrayDD arr(M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        std::copy(data.arr[i].data() + 1, data.arr[i].data() + N + 1, arr[i].data() + 1);

    // A column without a single value has no mean to start either imputation.
    for (int j = 1; j <= N; ++j) {
        int c = 0;
        columnmean(arr, M, j, c);
        if (c == 0) {
            dialogs().error("No values for variable " + nameof(data.colnames, j));
            return res;
        }
    }

    // Pairwise deletion: the known cells are centred on their own means and
    // the missing ones then hold 0, which is what the column means filled in
    // give after centring; the group modes and the bootstrap need to know
    // which cells were missing.
    const bool pairwise = options.missing == Tpcamissing::pairwise && res.nmiss > 0;
    std::vector<char> known;
    if (pairwise) {
        known.resize(static_cast<std::size_t>(M) * N);
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= N; ++j)
                known[static_cast<std::size_t>(i - 1) * N + (j - 1)] = arr[i][j] != MISSING;
    }

    if (res.nmiss > 0) {
        if (options.missing == Tpcamissing::iterative) {
            int nmiss = 0;
            const Timputeoutcome o = iterate_missing(arr, M, N, options.matrix, nmiss, res.err, hooks);
            if (o.status != Tpcastatus::ok) {
                res.status = o.status;
                return res;
            }
        } else {
            fillmissingmeans(arr);
        }
    }

    res.means = TarrayE(N + 1);
    for (int j = 1; j <= N; ++j) {
        int c = 0;
        res.means[j] = columnmean(arr, M, j, c);
    }

    const int ng = data.numgroups1;
    res.groupmode = ng > 1 ? options.groups : Tpcagroupmode::disregard;
    const bool booting = options.bootn > 0 && res.groupmode == Tpcagroupmode::disregard;
    TarrayDD bootfrom;
    if (booting) {
        bootfrom = arr;
        if (pairwise)
            for (int i = 1; i <= M; ++i)
                for (int j = 1; j <= N; ++j)
                    if (!known[static_cast<std::size_t>(i - 1) * N + (j - 1)])
                        bootfrom[i][j] = MISSING;
    }

    // The matrix that is decomposed: arr itself, the within-group residuals or
    // the group means.
    const bool plain = res.groupmode == Tpcagroupmode::disregard;
    TarrayDD groupmatrix;
    int rows = M;
    bool groupcentred = false;
    if (!plain) {
        if (!groupshaverows(data, M, ng))
            return res;
        if (pairwise) {
            if (!groupshavevalues(data, known, M, N, ng))
                return res;
            if (res.groupmode == Tpcagroupmode::within) {
                groupmatrix = withingroupknown(data, arr, known, M, N, ng, rows);
                groupcentred = true;
            } else {
                groupmatrix = groupmeans(data, arr, M, N, ng, &known);
                rows = ng;
            }
        } else if (res.groupmode == Tpcagroupmode::within) {
            groupmatrix = withingroup(data, arr, M, N, ng, rows);
        } else {
            groupmatrix = groupmeans(data, arr, M, N, ng);
            rows = ng;
        }
    }

    const TarrayE magnitude = columnmagnitudes(arr, M, N);
    if (!preparecolumns(arr, M, N, options.matrix, magnitude, M) ||
        (!plain && !groupcentred && !preparecolumns(groupmatrix, rows, N, options.matrix, magnitude, M)))
        return res;
    if (groupcentred)
        zeroroundingcolumns(groupmatrix, rows, N, magnitude, M);

    // Centring a column near the largest double can overflow; nothing
    // sensible can be computed from it.
    if (!allfinite(arr, M, N) || (!plain && !allfinite(groupmatrix, rows, N))) {
        dialogs().error(MSG_OVERFLOW);
        return res;
    }

    // The decomposed matrix is divided by a power of two at its largest
    // magnitude (exact), so squared singular values neither overflow (data
    // near 1e200) nor vanish (data near 1e-300). Eigenvectors, percentages
    // and correlations do not depend on the scale; eigenvalues and scores
    // are scaled back by 2^(2 scale) and 2^scale.
    const int scale = scaledown(plain ? arr : groupmatrix, rows, N);

    // Without a group mode arr itself is decomposed (and consumed: its scores
    // come from U), so the variances of its columns are taken first (in the
    // scaled units, as the eigenvalues they are compared with).
    TarrayE var;
    if (plain) {
        var = TarrayE(N + 1);
        for (int i = 1; i <= M; ++i) {
            const double *ai = arr[i].data();
            for (int j = 1; j <= N; ++j)
                var[j] += ai[j] * ai[j];
        }
        for (int j = 1; j <= N; ++j)
            var[j] /= M - 1; // the columns are centred
    }

    // A matrix of many more rows than (few) columns needs only its right
    // factor: the scores are then formed from arr, as in the group modes.
    const bool tall = rows > N && N < TALLMAXCOLUMNS;
    Tthinsvd s;
    if (tall)
        tallsvd(plain ? arr : groupmatrix, rows, N, s, res.err);
    else
        thinsvd(plain ? arr : groupmatrix, rows, N, s, res.err, decompositionhooks(hooks));
    if (res.err == SVD_STOPPED) {
        res.err = PCA_OK;
        res.status = Tpcastatus::cancelled;
        return res;
    }
    if (res.err != PCA_OK) {
        dialogs().error(PCA_MSG_SVDFAILED);
        res.status = Tpcastatus::failed;
        return res;
    }

    res.rows = rows;
    const int numcomp = std::min(N, rows - 1);
    res.numcomp = numcomp;
    TarrayE dscaled(numcomp + 1);
    double totalscaled = 0.0;
    for (int k = 1; k <= numcomp; ++k) {
        dscaled[k] = s.w[k] * s.w[k] / (rows - 1);
        totalscaled += std::fabs(dscaled[k]);
    }
    if (totalscaled == 0.0) {
        dialogs().error(PCA_MSG_NOVARIANCE);
        res.err = PCA_FAILED;
        res.status = Tpcastatus::failed;
        return res;
    }
    res.d = TarrayE(numcomp + 1);
    res.root = TarrayE(numcomp + 1);
    res.percent = TarrayE(numcomp + 1);
    for (int k = 1; k <= numcomp; ++k) {
        res.d[k] = powerunscale(dscaled[k], 2 * scale);
        res.root[k] = std::ldexp(std::sqrt(std::max(dscaled[k], 0.0)), scale);
        res.percent[k] = 100.0 * dscaled[k] / totalscaled;
    }
    res.total = powerunscale(totalscaled, 2 * scale);
    // A component is an axis when its eigenvalue is above rounding noise of
    // 0 relative to the largest, on the scaled values: the unscaled ones may
    // not be held (huge data) or lie below any fixed floor (tiny data).
    double largest = 0.0;
    for (int k = 1; k <= numcomp; ++k)
        largest = std::max(largest, std::fabs(dscaled[k]));
    res.numaxes = 0;
    while (res.numaxes < numcomp && dscaled[res.numaxes + 1] > PCA_AXISTOLERANCE * largest)
        ++res.numaxes;

    // Eigenvectors with a non-negative sum of coefficients, so the same data
    // give the same signs whichever route decomposed them. The decomposition's
    // arrays become the result's in place: a 1000 x 1000 analysis then touches
    // no further fresh memory for them.
    std::vector<double> sign(static_cast<std::size_t>(numcomp + 1), 1.0);
    {
        std::vector<double> sum(static_cast<std::size_t>(numcomp + 1), 0.0);
        for (int j = 1; j <= N; ++j) {
            const double *vj = s.v[j].data();
            for (int k = 1; k <= numcomp; ++k)
                sum[static_cast<std::size_t>(k)] += vj[k];
        }
        for (int k = 1; k <= numcomp; ++k)
            sign[static_cast<std::size_t>(k)] = sum[static_cast<std::size_t>(k)] < 0.0 ? -1.0 : 1.0;
    }
    res.V = std::move(s.v);
    for (int j = 1; j <= N; ++j) {
        double *vj = res.V[j].data();
        for (int k = 1; k <= numcomp; ++k)
            vj[k] *= sign[static_cast<std::size_t>(k)];
    }

    // Scores of every row of arr. Without a group mode arr is what was
    // decomposed, so they are U diag(w) and need no product; without U (the
    // tall route) they are arr V, written over arr row by row (numcomp = N,
    // so a row of scores fits a row of arr).
    if (plain && tall) {
        constexpr int blockrows = 4096;
        const int blocks = (M + blockrows - 1) / blockrows;
        parallelrows(blocks, threadsfor(2.0 * M * N * numcomp), [&](int b) {
            std::vector<double> row(static_cast<std::size_t>(numcomp + 1));
            for (int i = (b - 1) * blockrows + 1, i1 = std::min(M, b * blockrows); i <= i1; ++i) {
                double *ai = arr[i].data();
                std::fill(row.begin(), row.end(), 0.0);
                for (int j = 1; j <= N; ++j) {
                    const double x = ai[j];
                    const double *vj = res.V[j].data();
                    for (int k = 1; k <= numcomp; ++k)
                        row[static_cast<std::size_t>(k)] += x * vj[k];
                }
                for (int k = 1; k <= numcomp; ++k)
                    ai[k] = std::ldexp(row[static_cast<std::size_t>(k)], scale);
            }
        });
        res.scores = std::move(arr);
    } else if (plain) {
        res.scores = std::move(s.u);
        for (int i = 1; i <= M; ++i) {
            double *ui = res.scores[i].data();
            for (int k = 1; k <= numcomp; ++k)
                ui[k] = std::ldexp(ui[k] * s.w[k] * sign[static_cast<std::size_t>(k)], scale);
        }
    } else {
        res.scores = TarrayDD(M + 1, numcomp + 1);
        for (int i = 1; i <= M; ++i) {
            const double *ai = arr[i].data();
            double *dst = res.scores[i].data();
            for (int j = 1; j <= N; ++j) {
                const double x = ai[j];
                const double *vj = res.V[j].data();
                for (int k = 1; k <= numcomp; ++k)
                    dst[k] += x * vj[k];
            }
        }
    }

    // Correlations of variables and scores. Without a group mode the score
    // variances are the eigenvalues and the covariances d[k] V[j][k], so
    // r = V[j][k] sqrt(d[k] / var(j)) needs no pass over the scores; in the
    // group modes that identity does not hold and r is formed directly.
    if (plain) {
        res.loadcorr = TarrayDD(N + 1, numcomp + 1);
        for (int j = 1; j <= N; ++j) {
            const double *vj = res.V[j].data();
            double *cj = res.loadcorr[j].data();
            for (int k = 1; k <= numcomp; ++k)
                cj[k] = var[j] > 0.0 ? vj[k] * std::sqrt(dscaled[k] / var[j]) : 0.0;
        }
    } else {
        res.loadcorr = crosscorrelations(arr, res.scores, M, N, numcomp);
    }
    // Scores beyond the largest double cannot be shown. An eigenvalue beyond
    // it (a variance near 1e400) is shown as not held, beside its percentage
    // and the scores, which are.
    if (!allfinite(res.scores, M, numcomp) || !allfinite(res.loadcorr, N, numcomp) ||
        !allfinite(res.V, N, numcomp)) {
        dialogs().error(MSG_OVERFLOW);
        res.status = Tpcastatus::stopped;
        return res;
    }
    res.status = Tpcastatus::ok;

    if (options.bootn > 0) {
        if (!booting) {
            dialogs().error("Bootstrapping not yet supported for within- or between-group PCA");
            res.bootn = 0;
        } else {
            Tpcabootoptions bo;
            bo.matrix = options.matrix;
            bo.pairwise = pairwise;
            bo.loadings = options.bootloadings;
            bo.threads = options.threads;
            res.boot = pcabootstrap(bootfrom, res.V, M, N, numcomp, options.bootn, bo, res.err, hooks);
        }
    }
    return res;
}
