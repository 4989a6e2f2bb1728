#include "numlib/descriptive.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <charconv>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "numlib/powerscale.h"
#include "numlib/powershift.h"

void heapsortvec(int n, TarrayE &a) {
    if (n < 2)
        return;
    int l = n / 2 + 1;
    int ir = n;
    for (;;) {
        double ra;
        if (l > 1) {
            ra = a[--l];
        } else {
            ra = a[ir];
            a[ir] = a[1];
            if (--ir == 1) {
                a[1] = ra;
                return;
            }
        }
        int i = l;
        int j = l + l;
        while (j <= ir) {
            if (j < ir && a[j] < a[j + 1])
                ++j;
            if (!(ra < a[j]))
                break;
            a[i] = a[j];
            i = j;
            j += j;
        }
        a[i] = ra;
    }
}

namespace {

template <class A, class B> void heapsortwith(int n, A &a, B &b) {
    if (n < 2)
        return;
    int l = n / 2 + 1;
    int ir = n;
    for (;;) {
        double ra;
        std::remove_cvref_t<decltype(b[1])> rb;
        if (l > 1) {
            --l;
            ra = a[l];
            rb = b[l];
        } else {
            ra = a[ir];
            rb = b[ir];
            a[ir] = a[1];
            b[ir] = b[1];
            if (--ir == 1) {
                a[1] = ra;
                b[1] = rb;
                return;
            }
        }
        int i = l;
        int j = l + l;
        while (j <= ir) {
            if (j < ir && a[j] < a[j + 1])
                ++j;
            if (!(ra < a[j]))
                break;
            a[i] = a[j];
            b[i] = b[j];
            i = j;
            j += j;
        }
        a[i] = ra;
        b[i] = rb;
    }
}

// Elements lo.. of an array seen as elements 1.. of another, for the heap
// sort of a part.
template <class V> struct Tfrom {
    V &v;
    int lo;
    decltype(auto) operator[](int k) { return v[lo - 1 + k]; }
};

// Sorts a[lo..hi] carrying b along: quicksort on the median of three (equal
// keys stop both scans, so runs of ties split evenly), the shorter part
// first and the longer one looped on, short parts by insertion, and a heap
// sort of any part the partitions fail to halve often enough (Musser's
// introsort: n log n at worst). It reads both arrays in runs, where the
// heap sort jumps about them: many times faster on a long column.
template <class A, class B> void introsortwith(A &a, B &b, int lo, int hi, int depth) {
    const auto swapboth = [&](int i, int j) {
        std::swap(a[i], a[j]);
        std::swap(b[i], b[j]);
    };
    while (hi - lo > 16) {
        if (depth-- == 0) {
            Tfrom<A> ap{a, lo};
            Tfrom<B> bp{b, lo};
            heapsortwith(hi - lo + 1, ap, bp);
            return;
        }
        swapboth(lo + (hi - lo) / 2, lo + 1);
        if (a[lo] > a[hi])
            swapboth(lo, hi);
        if (a[lo + 1] > a[hi])
            swapboth(lo + 1, hi);
        if (a[lo] > a[lo + 1])
            swapboth(lo, lo + 1);
        // a[lo] <= v <= a[hi] bound both scans.
        const double v = a[lo + 1];
        const auto vb = b[lo + 1];
        int i = lo + 1, j = hi;
        for (;;) {
            do
                ++i;
            while (a[i] < v);
            do
                --j;
            while (a[j] > v);
            if (j < i)
                break;
            swapboth(i, j);
        }
        a[lo + 1] = a[j];
        b[lo + 1] = b[j];
        a[j] = v;
        b[j] = vb;
        if (j - lo < hi - j) {
            introsortwith(a, b, lo, j - 1, depth);
            lo = j + 1;
        } else {
            introsortwith(a, b, j + 1, hi, depth);
            hi = j - 1;
        }
    }
    for (int i = lo + 1; i <= hi; ++i) {
        const double v = a[i];
        const auto vb = b[i];
        int k = i - 1;
        for (; k >= lo && a[k] > v; --k) {
            a[k + 1] = a[k];
            b[k + 1] = b[k];
        }
        a[k + 1] = v;
        b[k + 1] = vb;
    }
}

template <class A, class B> void sortwith(int n, A &a, B &b) {
    if (n < 2)
        return;
    introsortwith(a, b, 1, n, 2 * std::bit_width(static_cast<unsigned>(n)));
}

// Column `col` of a matrix as a vector.
struct Tmatrixcolumn {
    TarrayDD &m;
    int col;
    double &operator[](int k) { return m[k][col]; }
};

} // namespace

void heapsortvec2(int n, TarrayE &a, TarrayE &b) { heapsortwith(n, a, b); }


void sortvec2(int n, TarrayE &a, std::vector<int32_t> &b) { sortwith(n, a, b); }

void sortvec2(int n, TarrayE &a, TarrayDD &m, int col) {
    Tmatrixcolumn b{m, col};
    sortwith(n, a, b);
}

void radixsortvec2(int n, TarrayE &a, std::vector<int32_t> &b) {
    Tradixscratch scratch;
    radixsortvec2(n, a, b, scratch);
}

void radixsortvec2(int n, TarrayE &a, std::vector<int32_t> &b, Tradixscratch &scratch) {
    if (n < 2)
        return;
    const auto m = static_cast<std::size_t>(n);
    // Negative values' bits reversed, positive ones' sign bit set: the keys
    // compare as unsigned integers as the values compare.
    constexpr uint64_t sign = uint64_t{1} << 63;
    std::vector<uint64_t> &keys = scratch.keys, &keys2 = scratch.keys2;
    std::vector<int32_t> &rows = scratch.rows, &rows2 = scratch.rows2;
    std::vector<std::size_t> &counts = scratch.counts;
    keys.resize(m);
    keys2.resize(m);
    rows2.resize(m);
    counts.assign(4 * 65536, 0);
    for (std::size_t k = 0; k < m; ++k) {
        const double v = a[static_cast<int>(k) + 1];
        const auto bits = std::bit_cast<uint64_t>(v == 0 ? 0.0 : v);
        const uint64_t key = (bits & sign) != 0 ? ~bits : bits | sign;
        keys[k] = key;
        for (std::size_t d = 0; d < 4; ++d)
            ++counts[d * 65536 + ((key >> (16 * d)) & 0xFFFF)];
    }
    // The companions move with the keys, from b[1..n] and back.
    rows.assign(b.begin() + 1, b.begin() + 1 + n);
    for (std::size_t d = 0; d < 4; ++d) {
        std::size_t *count = counts.data() + d * 65536;
        if (count[(keys[0] >> (16 * d)) & 0xFFFF] == m)
            continue;
        std::size_t sum = 0;
        for (std::size_t digit = 0; digit < 65536; ++digit) {
            const std::size_t c = count[digit];
            count[digit] = sum;
            sum += c;
        }
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t to = count[(keys[k] >> (16 * d)) & 0xFFFF]++;
            keys2[to] = keys[k];
            rows2[to] = rows[k];
        }
        keys.swap(keys2);
        rows.swap(rows2);
    }
    for (std::size_t k = 0; k < m; ++k) {
        const uint64_t key = keys[k];
        a[static_cast<int>(k) + 1] = std::bit_cast<double>((key & sign) != 0 ? key & ~sign : ~key);
        b[k + 1] = rows[k];
    }
}

double selectkth(int k, int n, TarrayE &a) {
    if (n <= 0)
        return 0.0;
    k = k < 1 ? 1 : (k > n ? n : k);
    int l = 1;
    int ir = n;
    for (;;) {
        if (ir <= l + 1) {
            if (ir == l + 1 && a[ir] < a[l])
                std::swap(a[l], a[ir]);
            return a[k];
        }
        const int mid = (l + ir) / 2;
        std::swap(a[mid], a[l + 1]);
        if (a[l] > a[ir])
            std::swap(a[l], a[ir]);
        if (a[l + 1] > a[ir])
            std::swap(a[l + 1], a[ir]);
        if (a[l] > a[l + 1])
            std::swap(a[l], a[l + 1]);
        // a[l] <= x <= a[ir] act as sentinels for the two scans.
        const double x = a[l + 1];
        int i = l + 1;
        int j = ir;
        for (;;) {
            do
                ++i;
            while (a[i] < x);
            do
                --j;
            while (a[j] > x);
            if (j < i)
                break;
            std::swap(a[i], a[j]);
        }
        a[l + 1] = a[j];
        a[j] = x;
        if (j >= k)
            ir = j - 1;
        if (j <= k)
            l = i;
    }
}

void rankvec(int n, TarrayE &w, double &s) {
    s = 0.0;
    int j = 1;
    while (j < n) {
        if (w[j + 1] != w[j]) {
            w[j] = j;
            ++j;
        } else {
            int jt = j + 1;
            while (jt <= n && w[jt] == w[j])
                ++jt;
            const double rank = 0.5 * (j + jt - 1);
            for (int ji = j; ji <= jt - 1; ++ji)
                w[ji] = rank;
            const double t = jt - j;
            s += t * t * t - t;
            j = jt;
        }
    }
    if (j == n)
        w[n] = n;
}

namespace {

// 10^0 .. 10^22: every one of them a double exactly.
constexpr double exactpow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// signif12 through decimal text: 12 significant digits, correctly rounded
// (halves to even), and the double nearest to them; to_chars and from_chars,
// unlike printf and strtod, ignore the C library's locale (a comma there
// would stop the reading at "1").
double signif12text(double v) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 11);
    double back = v;
    std::from_chars(text, written.ptr, back, std::chars_format::scientific);
    return back;
}

// a * 10^k for |k| <= 22, one correctly rounded operation on exact operands.
double timespow10(double a, int k) {
    return k >= 0 ? a * exactpow10[k] : a / exactpow10[-k];
}

} // namespace

double signif12(double v) {
    if (v == 0.0 || !std::isfinite(v))
        return v;
    // The same number as the decimal text gives, without the text (a
    // ranking rounds tens of millions of distances). With a = |v|, the
    // twelve digits are the integer nearest to a 10^k, k chosen so that
    // a 10^k lies in [1e11, 1e12). For |k| <= 22, 10^k is a double
    // exactly, so a 10^k is formed with one rounding: less than 2^-14 off,
    // as it stays below 2^40. Its nearest integer is therefore the decimal
    // rounding's own unless its fraction lies within 2^-13 of one half
    // (the text decides those, and every k out of range: a below 1e-11 or
    // above 1e33). The integer, below 2^40, and 10^k are exact, so their
    // quotient (or product) is the double nearest to the twelve digits,
    // which is what reading them back gives.
    const double a = std::fabs(v);
    int binary = 0;
    std::frexp(a, &binary); // a in [2^(binary-1), 2^binary)
    // floor(log10 a) is this or one more; the test below mends the other.
    const int decimal = static_cast<int>(std::floor((binary - 1) * 0.30102999566398119521));
    int k = 11 - decimal;
    if (k < -22 || k > 22)
        return signif12text(v);
    double scaled = timespow10(a, k);
    if (scaled >= 1e12 || scaled < 1e11) {
        k += scaled >= 1e12 ? -1 : 1;
        if (k < -22 || k > 22)
            return signif12text(v);
        scaled = timespow10(a, k);
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= 0x1p-13)
        return signif12text(v);
    const double digits = fraction > 0.5 ? whole + 1.0 : whole;
    return std::copysign(timespow10(digits, -k), v);
}

void rankderived(int n, TarrayE &w, double &s) {
    // Ranks do not change when every value is multiplied by one power of two
    // (exactly), but decimal rounding does: the values are first brought to
    // the binary scale at which the largest magnitude lies in [1/2, 1), so
    // that data multiplied by 2^k tie alike.
    double big = 0.0;
    for (int i = 1; i <= n; ++i)
        if (std::isfinite(w[i]))
            big = std::max(big, std::fabs(w[i]));
    int e = 0;
    std::frexp(big, &e);
    for (int i = 1; i <= n; ++i)
        w[i] = signif12(std::ldexp(w[i], -e));
    rankvec(n, w, s);
}

namespace {

// The known values' mean less their first value (see powershift.h): a
// running sum of values sharing a large offset (near 1e12, say) loses the
// digits in which they differ, and every deviation from such a mean with
// them.
Tshiftedmean centreof(const TarrayE &a) {
    return shiftedmean(a.length() - 1, [&a](int i) { return a[i]; });
}

// The first value of a[1..n] known where b is known too.
double firstpaired(const TarrayE &a, const TarrayE &b, int n) {
    for (int i = 1; i <= n; ++i)
        if (a[i] != MISSING && b[i] != MISSING && std::isfinite(a[i]))
            return a[i];
    return 0.0;
}

} // namespace

double veccovariance(const TarrayE &a, const TarrayE &b, int n) {
    // Both less a provisional value, as centreof does.
    const Tpowershift ta{0, firstpaired(a, b, n)}, tb{0, firstpaired(b, a, n)};
    int m = 0;
    double sa = 0.0, sb = 0.0;
    for (int i = 1; i <= n; ++i) {
        if (a[i] == MISSING || b[i] == MISSING)
            continue;
        sa += ta.scaled(a[i]);
        sb += tb.scaled(b[i]);
        ++m;
    }
    if (m < 2)
        return 0.0;
    const double ma = sa / m;
    const double mb = sb / m;
    double sab = 0.0;
    for (int i = 1; i <= n; ++i) {
        if (a[i] == MISSING || b[i] == MISSING)
            continue;
        sab += (ta.scaled(a[i]) - ma) * (tb.scaled(b[i]) - mb);
    }
    return sab / (m - 1);
}

double vecsum(const TarrayE &a) {
    double sum = 0.0;
    for (int i = 1; i < a.length(); ++i)
        if (a[i] != MISSING)
            sum += a[i];
    return sum;
}

double vecmean(const TarrayE &a) {
    return centreof(a).mean();
}

double vecvariance(const TarrayE &a) {
    const Tshiftedmean t = centreof(a);
    double ss = 0.0;
    int m = 0;
    for (int i = 1; i < a.length(); ++i)
        if (a[i] != MISSING) {
            const double d = t.deviation(a[i]);
            ss += d * d;
            ++m;
        }
    return m < 2 ? 0.0 : ss / (m - 1);
}

double vecstdev(const TarrayE &a) {
    const int e = powerscaleexponent(a);
    if (e == 0)
        return std::sqrt(vecvariance(a));
    TarrayE scaled = a;
    powerscaleby(scaled, e);
    return std::ldexp(std::sqrt(vecvariance(scaled)), e);
}

double vecmedian(const TarrayE &a) {
    const int n = a.length() - 1;
    if (n < 1)
        return 0.0;
    TarrayE work = a;
    if (n % 2 == 1)
        return selectkth((n + 1) / 2, n, work);
    const double lo = selectkth(n / 2, n, work);
    const double hi = selectkth(n / 2 + 1, n, work);
    return 0.5 * (lo + hi);
}

namespace {

// Sum of z^power over the known values, z standardised by the known values'
// mean and sample standard deviation; m receives the number of known values.
double sumofstandardpowers(const TarrayE &a, double sd, int power, int &m) {
    const Tshiftedmean t = centreof(a);
    double sum = 0.0;
    m = 0;
    for (int i = 1; i < a.length(); ++i) {
        if (a[i] == MISSING)
            continue;
        const double z = t.deviation(a[i]) / sd;
        const double z2 = z * z;
        sum += power == 3 ? z2 * z : z2 * z2;
        ++m;
    }
    return sum;
}

} // namespace

double vecskewness(const TarrayE &a) {
    const double sd = vecstdev(a);
    if (sd == 0.0)
        return 0.0;
    int m = 0;
    const double s3 = sumofstandardpowers(a, sd, 3, m);
    if (m <= 2)
        return 0.0;
    const double n = m;
    return n / ((n - 1.0) * (n - 2.0)) * s3;
}

double veckurtosis(const TarrayE &a) {
    const double sd = vecstdev(a);
    if (sd == 0.0)
        return 0.0;
    int m = 0;
    const double s4 = sumofstandardpowers(a, sd, 4, m);
    const double n = m;
    if (m <= 3)
        return s4 / n - 3.0;
    return n * (n + 1.0) / ((n - 1.0) * (n - 2.0) * (n - 3.0)) * s4 -
           3.0 * (n - 1.0) * (n - 1.0) / ((n - 2.0) * (n - 3.0));
}

double vecgeomean(const TarrayE &a) {
    const int n = a.length() - 1;
    if (n < 1)
        return 0.0;
    double sumlog = 0.0;
    for (int i = 1; i <= n; ++i) {
        if (a[i] <= 0.0)
            return 0.0;
        sumlog += std::log(a[i]);
    }
    return std::exp(sumlog / n);
}

double vecpercentile(const TarrayE &a, double p) {
    const int n = a.length() - 1;
    if (n < 1)
        return 0.0;
    if (std::isnan(p))
        return MISSING; // no rank to interpolate at, and no index to read
    const double r = (n + 1) * p;
    const double e = std::floor(r);
    if (e < 1.0)
        return a[1];
    if (e >= n)
        return a[n];
    const int ie = static_cast<int>(e);
    return a[ie] + (r - e) * (a[ie + 1] - a[ie]);
}
