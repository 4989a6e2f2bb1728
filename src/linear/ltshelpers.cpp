/*
 * Supplies the numeric steps of a robust line fit: picking subsets of rows, scaling the two
 * columns, solving for a line and finding the centre of its residuals. Selection by findq carries
 * much of the work: amdan takes medians from it, statis takes its centres and spreads from amdan,
 * and ltslocation uses it to place its search range. The scale that statis fills must be the one
 * given to rtran, since the coefficients in between are in standardised units. The functions keep
 * no state between calls; ltslocation reuses buffers that its caller holds.
 */
#include "linear/ltshelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

// ---- Subsets -------------------------------------------------------------

void rangen(int n, int k, TarrayI &index, const Trunhooks &hooks) {
    // k must not exceed n: once all n values are taken, the redraw loop could not end. Only
    // index[1..i-1] is compared, so old contents of index do no harm.
    for (int i = 1; i <= k; ++i) {
        int v = 0;
        bool again = true;
        while (again) {
            v = hooks.draw(n) + 1;
            again = false;
            for (int j = 1; j < i; ++j)
                if (index[j] == v) {
                    again = true;
                    break;
                }
        }
        index[i] = v;
    }
}

void genpn(int n, int k, TarrayI &index) {
    index[k] = index[k] + 1;
    int i = k;
    // Position i may hold at most n - (k - i), which leaves room for the larger values after it.
    // Past that limit the carry moves left and the tail is refilled with consecutive values. With
    // n = 5 and k = 3, (1,4,5) becomes (1,4,6), then (1,5,6), then (2,3,4).
    while (i != 1) {
        if (index[i] <= n - (k - i))
            return;
        index[i - 1] = index[i - 1] + 1;
        for (int j = i; j <= k; ++j)
            index[j] = index[j - 1] + 1;
        --i;
    }
}

int ncomb(int k, int n) {
    // Partial products need not be whole, so integer division would lose digits: for k = 2, n = 5
    // the steps are 5/2 = 2.5, then 2.5 * 4 = 10.
    double c = 1.0;
    for (int i = 1; i <= k; ++i)
        c = c * (n - i + 1) / (k - i + 1);
    return static_cast<int>(c + 0.5);
}

void rdraw(int n, const std::vector<int> &sizes, TarrayI &rows, TarrayI &groups, const Trunhooks &hooks) {
    int M = 0;
    for (int s : sizes)
        M += s;
    rows.setlength(M + 1);
    groups.setlength(M + 1);
    int d = 0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        const int j = static_cast<int>(g) + 1;
        for (int t = 0; t < sizes[g]; ++t) {
            const int v = hooks.draw(n - d) + 1; // the v-th row not drawn yet
            ++d;
            if (d == 1) {
                rows[1] = v;
                groups[1] = j;
                continue;
            }
            // Provisional value for the case that all earlier rows lie below the new one.
            // Otherwise the first l with rows[l] > v + l - 1 has l - 1 drawn rows below the new
            // row, which is therefore v + l - 1. With rows 2 and 5 drawn and v = 3, l = 2 gives
            // row 4, and the list becomes 2, 4, 5. The groups shift along with their rows.
            rows[d] = v + d - 1;
            groups[d] = j;
            for (int l = 1; l < d; ++l)
                if (rows[l] > v + l - 1) {
                    for (int m = d; m > l; --m) {
                        rows[m] = rows[m - 1];
                        groups[m] = groups[m - 1];
                    }
                    rows[l] = v + l - 1;
                    groups[l] = j;
                    break;
                }
        }
    }
}

void ishsort(TarrayI &a, int n) {
    if (n > 1)
        std::sort(&a[1], &a[1] + n);
}

void shsort(TarrayE &a, int n) {
    if (n > 1)
        std::sort(&a[1], &a[1] + n);
}

// ---- Standardisation, selection, solutions --------------------------------

double findq(TarrayE &v, int n, int k, TarrayI &index) {
    for (int i = 1; i <= n; ++i)
        index[i] = i;
    int lo = 1, hi = n;
    while (lo < hi) {
        const double pivot = v[k];
        int i = lo, j = hi;
        while (i <= j) {
            // Both scans stop at values equal to the pivot, so the pivot itself and the values
            // already swapped keep i and j from running out of the range.
            while (v[i] < pivot)
                ++i;
            while (pivot < v[j])
                --j;
            if (i <= j) {
                std::swap(v[i], v[j]);
                std::swap(index[i], index[j]);
                ++i;
                --j;
            }
        }
        // Only the part that still contains k is searched further. When k lies strictly between j
        // and i, both tests hold, lo passes hi and the loop ends with v[k] in place.
        if (j < k)
            lo = i;
        if (k < i)
            hi = j;
    }
    return v[k];
}

double amdan(TarrayE &v, int n) {
    TarrayI index(n + 1);
    if (n % 2 == 1)
        return findq(v, n, n / 2 + 1, index);
    const double a = findq(v, n, n / 2, index);
    // The second call works on v as the first left it, which is harmless because only the order
    // has changed.
    const double b = findq(v, n, n / 2 + 1, index);
    return (a + b) / 2;
}

namespace {

// Centre and spread of one column (through the origin the centre is 0 and
// the spread is taken about it); false when it has none.
bool columnscale(const TarrayE &col, int n, bool origin, double &centre, double &spread) {
    TarrayE work(n + 1);
    for (int j = 1; j <= n; ++j)
        work[j] = col[j];
    centre = origin ? 0.0 : amdan(work, n);
    double sumabs = 0;
    for (int j = 1; j <= n; ++j) {
        // The deviations are taken from col, since amdan has reordered work; they overwrite it for
        // the second median.
        work[j] = std::fabs(col[j] - centre);
        sumabs += work[j];
    }
    spread = 1.4826 * amdan(work, n);
    if (std::fabs(spread) <= 1e-6) {
        // For the values 0, 0, 0, 0, 10 the median deviation is 0, but the mean absolute deviation
        // is 2, giving a spread of 2.5066.
        spread = 1.2533 * sumabs / n;
        if (std::fabs(spread) <= 1e-6)
            return false;
    }
    return true;
}

} // namespace

bool statis(TarrayE &x, TarrayE &y, int n, bool origin, Tltsscale &scale) {
    // Both columns are measured before either is changed, so a false return leaves x and y as they
    // were, though scale may be partly filled.
    if (!columnscale(x, n, origin, scale.cx, scale.sx))
        return false;
    if (!columnscale(y, n, origin, scale.cy, scale.sy))
        return false;
    for (int j = 1; j <= n; ++j) {
        x[j] = (x[j] - scale.cx) / scale.sx;
        y[j] = (y[j] - scale.cy) / scale.sy;
    }
    return true;
}

int equat(TarrayDD &A, int p, double b[]) {
    for (int c = 1; c <= p; ++c) {
        int piv = c;
        for (int r = c + 1; r <= p; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[piv][c]))
                piv = r;
        if (std::fabs(A[piv][c]) <= 1e-8)
            return -1;
        if (piv != c)
            for (int k = 1; k <= p + 1; ++k)
                std::swap(A[piv][k], A[c][k]);
        // The pivot is kept in d because the first pass of the loop turns A[c][c] into 1.
        const double d = A[c][c];
        for (int k = c; k <= p + 1; ++k)
            A[c][k] /= d;
        for (int r = c + 1; r <= p; ++r) {
            const double f = A[r][c];
            for (int k = c; k <= p + 1; ++k)
                A[r][k] -= f * A[c][k];
        }
    }
    // The diagonal is now 1, so back substitution needs no division. b is written only here and
    // stays untouched when a pivot is refused.
    for (int c = p; c >= 1; --c) {
        double s = A[c][p + 1];
        for (int k = c + 1; k <= p; ++k)
            s -= A[c][k] * b[k];
        b[c] = s;
    }
    return 0;
}

bool lsreg(const TarrayE &x, const TarrayE &y, const TarrayI &rows, int count, int p, double b[]) {
    // The augmented cross products [X'X | X'y] of the columns (x, 1) or (x).
    double a[3][4] = {};
    for (int i = 1; i <= count; ++i) {
        const int r = rows[i];
        const double v[3] = {0.0, x[r], 1.0};
        for (int j = 1; j <= p; ++j) {
            // Only the lower triangle is summed; the loop after the rows mirrors it. With p = 1
            // the constant column of v is never reached.
            for (int k = 1; k <= j; ++k)
                a[j][k] += v[j] * v[k];
            a[j][p + 1] += v[j] * y[r];
        }
    }
    for (int j = 1; j <= p; ++j)
        for (int k = j + 1; k <= p; ++k)
            a[j][k] = a[k][j];
    // Gauss-Jordan with partial pivoting on the augmented matrix.
    for (int c = 1; c <= p; ++c) {
        int piv = c;
        for (int r = c + 1; r <= p; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c]))
                piv = r;
        if (a[piv][c] == 0)
            return false;
        if (piv != c)
            for (int k = 1; k <= p + 1; ++k)
                std::swap(a[piv][k], a[c][k]);
        const double d = a[c][c];
        for (int k = 1; k <= p + 1; ++k)
            a[c][k] /= d;
        for (int r = 1; r <= p; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c];
            for (int k = 1; k <= p + 1; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    // The zero test on pivots lets tiny ones through, so overflowed or undefined results are
    // caught here, before b is written.
    for (int j = 1; j <= p; ++j)
        if (!std::isfinite(a[j][p + 1]))
            return false;
    for (int j = 1; j <= p; ++j)
        b[j] = a[j][p + 1];
    return true;
}

void rtran(double b[], const Tltsscale &scale, int p) {
    // The slope must be converted first, because the intercept uses it in raw units. With b = (2,
    // 1), sx = 4, sy = 2, cx = 3 and cy = 5, the slope is 1 and the intercept 2 - 3 + 5 = 4.
    b[1] = b[1] * scale.sy / scale.sx;
    if (p == 2)
        b[2] = b[2] * scale.sy - b[1] * scale.cx + scale.cy;
}

// ---- Univariate LTS location ----------------------------------------------

Tltswindow mcduni(const double *w, int count, int hs) {
    // count must be at least hs, so that there is a first window to sum.
    const int m = count - hs + 1;
    auto windowsum = [&](int j) {
        double s = 0;
        for (int i = j; i < j + hs; ++i)
            s += w[i];
        return s;
    };
    // The window sums move along in extended precision: summing every
    // window afresh costs hs additions per window, and the running sum
    // stays within rounding of the fresh one. The chosen window's own sum
    // is formed afresh.
    long double running = 0;
    double q = 0;
    for (int i = 1; i <= hs; ++i) {
        running += w[i];
        q += w[i] * w[i];
    }
    double sprev = static_cast<double>(running);
    double sq = q - sprev * sprev / hs;
    double sqmin = sq;
    // Ties are rare; their starts are kept.
    std::vector<int> ties{1};
    for (int j = 2; j <= m; ++j) {
        running += static_cast<long double>(w[j + hs - 1]) - w[j - 1];
        const double s = static_cast<double>(running);
        // Swaps the leaving square for the entering one and the old mean correction for the new.
        // For 1, 2, 6, 7 with hs = 2 the sums of squares are 0.5, 8 and 0.5.
        sq = sq - w[j - 1] * w[j - 1] + w[j + hs - 1] * w[j + hs - 1] - s * s / hs + sprev * sprev / hs;
        sprev = s;
        if (sq < sqmin) {
            sqmin = sq;
            ties.assign(1, j);
        } else if (sq == sqmin) {
            ties.push_back(j);
        }
    }
    const int t = static_cast<int>(ties.size());
    // In that example windows 1 and 3 tie, t = 2 picks entry 0, and the location is 1.5.
    const int chosen = ties[static_cast<std::size_t>((t + 1) / 2 - 1)];
    return {windowsum(chosen) / hs, chosen};
}

double ltslocation(const TarrayE &r, int N, int hs, bool windowed, Tltslocationwork &work) {
    // The buffers only grow, so they may be longer than N + 1; the code below goes by N, not by
    // their length.
    if (work.sorted.length() < N + 1) {
        work.sorted.setlength(N + 1);
        work.absval.setlength(N + 1);
        work.index.setlength(N + 1);
    }
    TarrayE &s = work.sorted;
    for (int i = 1; i <= N; ++i)
        s[i] = r[i];
    shsort(s, N);
    const double *w = &s[0];
    if (!windowed)
        return mcduni(w, N, hs).location;

    // The first sorted position of the hs values nearest zero: the values
    // are sorted, so it is the least position among them.
    for (int i = 1; i <= N; ++i)
        work.absval[i] = std::fabs(s[i]);
    findq(work.absval, N, hs, work.index);
    // findq leaves the hs smallest absolute values in places 1..hs in no set order, so the least
    // of their sorted positions has to be searched for.
    int pos0 = N;
    for (int i = 1; i <= hs; ++i)
        pos0 = std::min(pos0, work.index[i]);

    // The range covers the A + 1 starts from pos0 - B to pos0 - B + A, and its last window ends at
    // pos0 - B + A + hs - 1, which must not pass N.
    int A = 200, B = 100;
    if (pos0 - B < 1 || pos0 - B + A + hs - 1 > N)
        return mcduni(w, N, hs).location;
    int direction = 0; // -1 moving down, +1 moving up
    for (;;) {
        const Tltswindow best = mcduni(w + (pos0 - B - 1), A + hs, hs);
        if (best.window == 1) {
            if (direction > 0)
                return best.location;
            if (direction == 0) {
                direction = -1;
                // The next range covers starts pos0 - 200 to pos0 - 100, so it shares the old
                // border start. If that shared start wins again, the minimum is settled and the
                // opposite-border test returns it.
                A = 100;
                B = 200;
            } else {
                B += 100;
            }
            if (pos0 - B < 1)
                return best.location;
        } else if (best.window == A + 1) {
            if (direction < 0)
                return best.location;
            if (direction == 0) {
                direction = 1;
                A = 100;
                // Moving up mirrors this: starts pos0 + 100 to pos0 + 200, again sharing one
                // start. B falls by 100 at each further step.
                B = -100;
            } else {
                B -= 100;
            }
            if (pos0 - B + A + hs - 1 > N)
                return best.location;
        } else {
            return best.location;
        }
    }
}
