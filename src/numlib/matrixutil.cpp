#include "numlib/matrixutil.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/eigen.h"
#include "numlib/svd.h"

void pseudoinverse(TarrayDD &a, int n, TarrayDD &ainv, int &rank) {
    TarrayE w(n + 1);
    TarrayDD v(n + 1, n + 1);
    int error = 0;
    svdecomp(a, n, n, w, v, error);
    if (error != 0) {
        ainv.setlength(0, 0);
        return;
    }
    double wmax = 0.0;
    for (int j = 1; j <= n; ++j)
        wmax = std::max(wmax, w[j]);
    // A singular value this small relative to the largest is indistinguishable
    // from rounding noise in the decomposition itself.
    const double cut = n * std::numeric_limits<double>::epsilon() * wmax;
    rank = 0;
    for (int j = 1; j <= n; ++j) {
        if (w[j] < cut || w[j] == 0.0)
            w[j] = 0.0;
        else
            ++rank;
    }
    for (int i = 1; i <= n; ++i) {
        double *vi = v[i].data();
        for (int j = 1; j <= n; ++j)
            vi[j] = w[j] != 0.0 ? vi[j] / w[j] : 0.0;
    }
    ainv.setlength(0, 0);
    ainv.setlength(n + 1, n + 1);
    for (int i = 1; i <= n; ++i) {
        const double *vi = v[i].data();
        double *ri = ainv[i].data();
        for (int j = 1; j <= n; ++j) {
            const double *aj = a[j].data();
            double s = 0.0;
            for (int k = 1; k <= n; ++k)
                s += vi[k] * aj[k];
            ri[j] = s;
        }
    }
}

namespace {

constexpr double kHalfRoot2 = 0.70710678;
constexpr double kTan4Deg = 0.06993;
constexpr int kMaxVarimaxSweeps = 1000;

// cos and sin of the varimax angle theta from the numerator and denominator of
// tan 4 theta; false when the pair is not to be rotated.
bool varimaxangle(double num, double den, double &c, double &s) {
    const double an = std::fabs(num);
    const double ad = std::fabs(den);
    double cos4, sin4;
    if (an + ad <= 0.0)
        return false;
    if (an == ad) {
        cos4 = kHalfRoot2;
        sin4 = kHalfRoot2;
    } else if (an > ad) {
        const double ct = std::fabs(den / num);
        if (ct < kTan4Deg) {
            cos4 = 0.0;
            sin4 = 1.0;
        } else {
            sin4 = 1.0 / std::sqrt(ct * ct + 1.0);
            cos4 = ct * sin4;
        }
    } else {
        const double tt = std::fabs(num / den);
        if (tt < kTan4Deg) {
            if (den >= 0.0)
                return false;
            c = kHalfRoot2;
            s = kHalfRoot2;
            return true;
        }
        cos4 = std::cos(std::atan(tt));
        sin4 = std::sin(std::atan(tt));
    }
    const double cos2 = std::sqrt((1.0 + cos4) / 2.0);
    c = std::sqrt((1.0 + cos2) / 2.0);
    s = sin4 / (4.0 * c * cos2);
    if (den < 0.0) {
        const double c0 = c;
        c = kHalfRoot2 * (c0 + s);
        s = kHalfRoot2 * (c0 - s);
    }
    if (num < 0.0)
        s = -s;
    return true;
}

} // namespace

void varimax(int nf, int nv, int /*unused*/, TarrayEE &a, TarrayEE &t, TarrayE &h) {
    for (int i = 1; i <= nf; ++i)
        for (int j = 1; j <= nf; ++j)
            t[i][j] = i == j ? 1.0 : 0.0;
    int nk = 0; // rows that take part: those with a nonzero communality
    for (int i = 1; i <= nv; ++i) {
        double s = 0.0;
        for (int j = 1; j <= nf; ++j)
            s += a[i][j] * a[i][j];
        h[i] = std::sqrt(s);
        if (h[i] > 0.0) {
            ++nk;
            for (int j = 1; j <= nf; ++j)
                a[i][j] /= h[i];
        }
    }
    for (int sweep = 1; nk > 0 && sweep <= kMaxVarimaxSweeps; ++sweep) {
        bool rotated = false;
        for (int j = 1; j < nf; ++j) {
            for (int k = j + 1; k <= nf; ++k) {
                double sa = 0.0, sb = 0.0, sc = 0.0, sd = 0.0;
                for (int i = 1; i <= nv; ++i) {
                    if (h[i] == 0.0)
                        continue;
                    const double x = a[i][j];
                    const double y = a[i][k];
                    const double u = x * x - y * y;
                    const double v = 2.0 * x * y;
                    sa += u;
                    sb += v;
                    sc += u * u - v * v;
                    sd += 2.0 * u * v;
                }
                const double num = sd - 2.0 * sa * sb / nk;
                const double den = sc - (sa * sa - sb * sb) / nk;
                double c, s;
                if (!varimaxangle(num, den, c, s))
                    continue;
                rotated = true;
                for (int i = 1; i <= nv; ++i) {
                    const double x = a[i][j];
                    const double y = a[i][k];
                    a[i][j] = x * c + y * s;
                    a[i][k] = y * c - x * s;
                }
                // The accumulated rotation has nf rows whatever nv is.
                for (int i = 1; i <= nf; ++i) {
                    const double x = t[i][j];
                    const double y = t[i][k];
                    t[i][j] = x * c + y * s;
                    t[i][k] = y * c - x * s;
                }
            }
        }
        if (!rotated)
            break;
    }
    for (int i = 1; i <= nv; ++i) {
        for (int j = 1; j <= nf; ++j)
            a[i][j] *= h[i];
        h[i] = h[i] * h[i];
    }
}

namespace {

// The hull, pacer (when given) asked between the pieces; false after a stop.
bool pacedconvexhull(const TarrayE &x, const TarrayE &y, TarrayE &hx, TarrayE &hy, Tpacer *pacer) {
    const auto goon = [pacer] { return pacer == nullptr || pacer->goon(-1); };
    const int n = std::min(x.length(), y.length()) - 1;
    // The first of each set of equal points in input order, found by sorting
    // (n log n; a point not equal to itself, NaN, is never repeated).
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 1; i <= n; ++i)
        if (x[i] == MISSING || y[i] == MISSING)
            continue;
        else if (x[i] == x[i] && y[i] == y[i])
            order.push_back(i);
    // Sorted in blocks, then the blocks merged pairwise: the order is total
    // (ties go by row), so this is the one sorted order a whole sort gives.
    const auto before = [&](int a, int b) {
        return x[a] < x[b] || (x[a] == x[b] && (y[a] < y[b] || (y[a] == y[b] && a < b)));
    };
    constexpr std::size_t block = std::size_t{1} << 16;
    const std::size_t count = order.size();
    for (std::size_t lo = 0; lo < count; lo += block) {
        if (!goon())
            return false;
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(lo),
                  order.begin() + static_cast<std::ptrdiff_t>(std::min(count, lo + block)), before);
    }
    if (count > block) {
        std::vector<int> merged(count);
        for (std::size_t width = block; width < count; width *= 2) {
            for (std::size_t lo = 0; lo < count; lo += 2 * width) {
                if (!goon())
                    return false;
                const std::size_t mid = std::min(count, lo + width), hi = std::min(count, lo + 2 * width);
                std::merge(order.begin() + static_cast<std::ptrdiff_t>(lo), order.begin() + static_cast<std::ptrdiff_t>(mid),
                           order.begin() + static_cast<std::ptrdiff_t>(mid), order.begin() + static_cast<std::ptrdiff_t>(hi),
                           merged.begin() + static_cast<std::ptrdiff_t>(lo), before);
            }
            order.swap(merged);
        }
    }
    std::vector<char> repeated(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
    for (std::size_t k = 1; k < order.size(); ++k)
        if (x[order[k]] == x[order[k - 1]] && y[order[k]] == y[order[k - 1]])
            repeated[static_cast<std::size_t>(order[k])] = 1;
    std::vector<double> px, py;
    for (int i = 1; i <= n; ++i)
        if (x[i] != MISSING && y[i] != MISSING && !repeated[static_cast<std::size_t>(i)]) {
            px.push_back(x[i]);
            py.push_back(y[i]);
        }
    const int np = static_cast<int>(px.size());
    std::vector<int> hull;
    // On a line every point lets every other through, and the walk would run
    // back and forth along it: the hull is the segment between the two
    // extreme points, the lower (leftmost of a horizontal line) first.
    const auto below = [&](int a, int b) { return py[a] < py[b] || (py[a] == py[b] && px[a] < px[b]); };
    bool collinear = np >= 2;
    if (collinear) {
        int lo = 0, hi = 0;
        for (int i = 1; i < np; ++i) {
            if (below(i, lo))
                lo = i;
            if (below(hi, i))
                hi = i;
        }
        const double dx = px[hi] - px[lo], dy = py[hi] - py[lo];
        for (int i = 0; i < np && collinear; ++i)
            collinear = dx * (py[i] - py[lo]) - dy * (px[i] - px[lo]) == 0.0;
        if (collinear)
            hull = {lo, hi};
    }
    if (np > 0 && !collinear) {
        int start = 0;
        for (int i = 1; i < np; ++i)
            if (py[i] < py[start])
                start = i;
        hull.push_back(start);
        int cur = start;
        // Most candidates are blocked by one of the first points tried, so
        // the pacer is asked by the work done (points tried), not per
        // candidate: tens of millions of candidates at 10^6 points would
        // otherwise read the clock as often.
        long tried = 0;
        for (int step = 0; step < np; ++step) {
            const double e = px[cur], f = py[cur];
            int next = -1;
            for (int c = 0; c < np && next < 0; ++c) {
                if (c == cur)
                    continue;
                if (tried >= 65536) {
                    tried = 0;
                    if (!goon())
                        return false;
                }
                const double g = px[c], hh = py[c];
                bool blocked = false;
                int o = 0;
                for (; o < np && !blocked; ++o)
                    blocked = (g - e) * (py[o] - f) - (hh - f) * (px[o] - e) < 0.0;
                tried += o + 1;
                if (!blocked)
                    next = c;
            }
            if (next < 0 || next == start)
                break;
            hull.push_back(next);
            cur = next;
        }
    }
    const int m = static_cast<int>(hull.size());
    hx.setlength(0);
    hy.setlength(0);
    hx.setlength(m + 1);
    hy.setlength(m + 1);
    for (int i = 1; i <= m; ++i) {
        hx[i] = px[static_cast<std::size_t>(hull[static_cast<std::size_t>(i - 1)])];
        hy[i] = py[static_cast<std::size_t>(hull[static_cast<std::size_t>(i - 1)])];
    }
    return true;
}

} // namespace

void convexhull(const TarrayE &x, const TarrayE &y, TarrayE &hx, TarrayE &hy) {
    pacedconvexhull(x, y, hx, hy, nullptr);
}

bool convexhull(const TarrayE &x, const TarrayE &y, TarrayE &hx, TarrayE &hy, Tpacer &pacer) {
    return pacedconvexhull(x, y, hx, hy, &pacer);
}

namespace {

// A total order of the doubles as unsigned integers: negative numbers
// below positive ones, each in its own order, NaN at the ends, so a sort
// is well defined whatever a matrix holds.
uint64_t orderkey(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    return bits & 0x8000000000000000u ? ~bits : bits | 0x8000000000000000u;
}

// The ranking's sort: eight passes of eight bits of the order keys (a
// pass whose digit every value shares is skipped), 256 buckets a pass, so
// the writes of a pass stay in few enough streams for the caches. Work
// between two questions to the pacer: some 65,000 values, well under a
// millisecond.
constexpr int rankdigits = 8;
constexpr int rankdigitbits = 8;
constexpr std::size_t rankbuckets = std::size_t{1} << rankdigitbits;
constexpr std::size_t rankblock = std::size_t{1} << 16;

std::size_t digitof(double v, int d) {
    return static_cast<std::size_t>((orderkey(v) >> (rankdigitbits * d)) & (rankbuckets - 1));
}

// The values v[0..m-1] replaced by their ranks, ascending from 1, ties by
// their mean rank. Derived values are ranked as rankderived ranks them:
// divided by the power of two of the largest magnitude (exactly) and
// rounded to 12 significant digits, so those equal to 12 digits tie; that
// rounding keeps the order, so it goes before the sort, and the sort orders
// numbers, not texts. The ranks and tie groups are rankvec's, number for
// number (values tie when they compare equal: -0 with 0, a NaN with
// nothing).
//
// The sort is a least-significant-digit radix sort of the values' order
// keys (linear in m; std::sort of the 5 10^7 distances of 10^4 rows took
// 8 s and could not be interrupted), stable, carrying each value's place
// (Index: 32 bits while m allows, so the working copies take 16 bytes a
// value, as the pairs of value and place did before). pacer, when given,
// is asked (by time, with -1) before every block of rankblock values of
// each pass, so a stop is heard within a millisecond of work. False after
// a stop, v then holding nothing of use.
template <class Index> bool rankvalues(double *v, std::size_t m, bool derived, Tpacer *pacer) {
    const auto goon = [pacer] { return pacer == nullptr || pacer->goon(-1); };
    // f(begin, end) over v's places in blocks, the pacer asked before each.
    const auto inblocks = [&goon, m](auto &&f) {
        for (std::size_t begin = 0; begin < m; begin += rankblock) {
            if (!goon())
                return false;
            f(begin, std::min(m, begin + rankblock));
        }
        return true;
    };
    if (derived) {
        double big = 0.0;
        for (std::size_t k = 0; k < m; ++k)
            if (std::isfinite(v[k]))
                big = std::max(big, std::fabs(v[k]));
        int e = 0;
        std::frexp(big, &e);
        if (!inblocks([v, e](std::size_t begin, std::size_t end) {
                for (std::size_t k = begin; k < end; ++k)
                    v[k] = signif12(std::ldexp(v[k], -e));
            }))
            return false;
    }
    // Every digit's counts from one reading of the values.
    std::vector<std::size_t> counts(rankdigits * rankbuckets, 0);
    if (!inblocks([v, &counts](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                const uint64_t key = orderkey(v[k]);
                for (int d = 0; d < rankdigits; ++d)
                    ++counts[d * rankbuckets + ((key >> (rankdigitbits * d)) & (rankbuckets - 1))];
            }
        }))
        return false;
    std::vector<double> other(m);
    std::vector<Index> places(m), otherplaces(m);
    double *from = v, *to = other.data();
    const Index *fromplaces = nullptr; // none yet: the value at k is that of place k
    Index *toplaces = places.data();
    for (int d = 0; d < rankdigits; ++d) {
        std::size_t *count = counts.data() + d * rankbuckets;
        if (count[digitof(from[0], d)] == m)
            continue;
        std::size_t sum = 0;
        for (std::size_t digit = 0; digit < rankbuckets; ++digit)
            sum += std::exchange(count[digit], sum);
        if (!inblocks([&](std::size_t begin, std::size_t end) {
                for (std::size_t k = begin; k < end; ++k) {
                    const std::size_t at = count[digitof(from[k], d)]++;
                    to[at] = from[k];
                    toplaces[at] = fromplaces != nullptr ? fromplaces[k] : static_cast<Index>(k);
                }
            }))
            return false;
        std::swap(from, to);
        fromplaces = toplaces;
        toplaces = toplaces == places.data() ? otherplaces.data() : places.data();
    }
    // The ranks go to v by place, so the sorted values are read from the
    // other copy.
    if (from == v) {
        if (!inblocks([v, &other](std::size_t begin, std::size_t end) {
                std::copy(v + begin, v + end, other.begin() + static_cast<std::ptrdiff_t>(begin));
            }))
            return false;
        from = other.data();
    }
    const auto placeof = [fromplaces](std::size_t k) { return fromplaces != nullptr ? fromplaces[k] : k; };
    std::size_t j = 0; // 0-based: rank j + 1
    while (j < m) {
        std::size_t jt = j + 1;
        while (jt < m && from[jt] == from[j])
            ++jt;
        const double rank = jt == j + 1 ? static_cast<double>(j + 1) : 0.5 * static_cast<double>(j + 1 + jt);
        for (std::size_t k = j; k < jt; ++k) {
            if (k % rankblock == 0 && !goon())
                return false;
            v[placeof(k)] = rank;
        }
        j = jt;
    }
    return true;
}

bool rankvalues(double *v, std::size_t m, bool derived, Tpacer *pacer) {
    if (m < 2) {
        if (m == 1)
            v[0] = 1.0;
        return true;
    }
    return m <= std::numeric_limits<uint32_t>::max() ? rankvalues<uint32_t>(v, m, derived, pacer)
                                                      : rankvalues<std::size_t>(v, m, derived, pacer);
}

} // namespace

void rankdistmatrix(TarrayDD &d, int n, bool derived) {
    if (n < 2)
        return;
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2);
    for (int i = 2; i <= n; ++i)
        for (int j = 1; j < i; ++j)
            values.push_back(d[i][j]);
    rankvalues(values.data(), values.size(), derived, nullptr);
    std::size_t k = 0;
    for (int i = 2; i <= n; ++i)
        for (int j = 1; j < i; ++j)
            d[i][j] = values[k++];
}

void rankdistmatrix(Ttriangle &d, bool derived, Tpacer *pacer) {
    const int n = d.size();
    if (n < 2)
        return;
    // The pairs are ranked where they lie: the diagonal set aside and the
    // rows of pairs moved together to the front of the storage (pair
    // (i, j) from place i(i-1)/2 + j-1 to (i-1)(i-2)/2 + j-1, never to the
    // right, so going forwards moves each before it is overwritten), and
    // back afterwards, the other way. No copy of the distances is needed
    // beside the sort's own.
    double *data = d.data();
    std::vector<double> diagonal(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        diagonal[static_cast<std::size_t>(i - 1)] = d.row(i)[i - 1];
    std::size_t m = 0;
    for (int i = 2; i <= n; ++i) {
        const double *row = d.row(i);
        for (int j = 1; j < i; ++j)
            data[m++] = row[j - 1];
    }
    const bool ranked = rankvalues(data, m, derived, pacer);
    for (int i = n; ranked && i >= 2; --i) {
        double *row = d.row(i);
        for (int j = i - 1; j >= 1; --j)
            row[j - 1] = data[--m];
    }
    for (int i = 1; i <= n; ++i)
        d.row(i)[i - 1] = diagonal[static_cast<std::size_t>(i - 1)];
}

namespace {

template <class M>
void anosimranksof(const M &r, const TarrayI &g, int n, int nw, int nb, double &rb, double &rw, double total) {
    double within = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j < i; ++j)
            if (g[i] == g[j])
                within += matrixat(r, i, j);
    rw = nw == 0 ? 0.0 : within / nw;
    rb = nb == 0 ? 0.0 : (total - within) / nb;
}

} // namespace

void anosimranks(const TarrayDD &r, const TarrayI &g, int n, int nw, int nb, double &rb, double &rw, double total) {
    anosimranksof(r, g, n, nw, nb, rb, rw, total);
}

void anosimranks(const Ttriangle &r, const TarrayI &g, int n, int nw, int nb, double &rb, double &rw, double total) {
    anosimranksof(r, g, n, nw, nb, rb, rw, total);
}

bool rotateprincipal2d(TarrayE &x, TarrayE &y, int n) {
    double mx = 0.0, my = 0.0;
    for (int i = 1; i <= n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    TarrayDD c(3, 3);
    for (int i = 1; i <= n; ++i) {
        const double dx = x[i] - mx;
        const double dy = y[i] - my;
        c[1][1] += dx * dx;
        c[1][2] += dx * dy;
        c[2][2] += dy * dy;
    }
    c[1][1] /= n - 1;
    c[1][2] /= n - 1;
    c[2][2] /= n - 1;
    c[2][1] = c[1][2];
    // Identical points have no axis; the eigenvector order of a zero matrix
    // would turn them by an arbitrary right angle.
    if (c[1][1] == 0.0 && c[1][2] == 0.0 && c[2][2] == 0.0)
        return true;
    TarrayE d(3);
    TarrayDD v(3, 3);
    int nrot = 0;
    if (!jacobieigen(c, 2, d, v, nrot))
        return false;
    sorteigen(d, v, 2);
    for (int j = 1; j <= 2; ++j)
        if (d[j] < 0.0) {
            d[j] = -d[j];
            for (int k = 1; k <= 2; ++k)
                v[k][j] = -v[k][j];
        }
    const double theta = std::atan2(v[2][1], v[1][1]);
    const double ct = std::cos(theta);
    const double st = std::sin(theta);
    for (int i = 1; i <= n; ++i) {
        const double xi = x[i];
        const double yi = y[i];
        x[i] = ct * xi + st * yi;
        y[i] = -st * xi + ct * yi;
    }
    return true;
}

bool rotateprincipal3d(TarrayE &x, TarrayE &y, TarrayE &z, int n) {
    double m[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 1; i <= n; ++i) {
        m[1] += x[i];
        m[2] += y[i];
        m[3] += z[i];
    }
    for (int k = 1; k <= 3; ++k)
        m[k] /= n;
    TarrayDD c(4, 4);
    for (int i = 1; i <= n; ++i) {
        const double dv[4] = {0.0, x[i] - m[1], y[i] - m[2], z[i] - m[3]};
        for (int p = 1; p <= 3; ++p)
            for (int q = 1; q <= 3; ++q)
                c[p][q] += dv[p] * dv[q];
    }
    for (int p = 1; p <= 3; ++p)
        for (int q = 1; q <= 3; ++q)
            c[p][q] /= n - 1;
    // Identical points have no axes: leave them rather than permute (or, as
    // an aborted eigen-analysis would, zero) their coordinates.
    bool spread = false;
    for (int p = 1; p <= 3; ++p)
        for (int q = 1; q <= 3; ++q)
            spread = spread || c[p][q] != 0.0;
    if (!spread)
        return true;
    TarrayE d(4);
    TarrayDD v(4, 4);
    int nrot = 0;
    if (!jacobieigen(c, 3, d, v, nrot))
        return false;
    sorteigen(d, v, 3);
    for (int j = 1; j <= 3; ++j)
        if (d[j] < 0.0) {
            d[j] = -d[j];
            for (int k = 1; k <= 3; ++k)
                v[k][j] = -v[k][j];
        }
    TarrayE nx(n + 1), ny(n + 1), nz(n + 1);
    for (int i = 1; i <= n; ++i) {
        nx[i] = v[1][1] * x[i] + v[2][1] * y[i] + v[3][1] * z[i];
        ny[i] = v[1][2] * x[i] + v[2][2] * y[i] + v[3][2] * z[i];
        nz[i] = v[1][3] * x[i] + v[2][3] * y[i] + v[3][3] * z[i];
    }
    for (int i = 1; i <= n; ++i) {
        x[i] = nx[i];
        y[i] = ny[i];
        z[i] = nz[i];
    }
    return true;
}

bool insideconvex(double x0, double y0, const TarrayE &px, const TarrayE &py) {
    const int n = px.length() - 1;
    for (int i = 1; i <= n; ++i) {
        const int s = i < n ? i + 1 : 1;
        if ((px[s] - x0) * (py[i] - y0) - (px[i] - x0) * (py[s] - y0) > 0.0)
            return false;
    }
    return true;
}
