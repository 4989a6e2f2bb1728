#include "sheet/transforms.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/parallel.h"
#include "numlib/linefit.h"
#include "platform/numformat.h"
#include "sheet/meanfill.h"

namespace {


// A result made of the selection's own numbers, all columns written: each
// transform turns them into its values where they lie, a cell it leaves alone
// MISSING (a missing cell of the selection is MISSING already).
Ttransformed takeover(const Tmyarray &a, TarrayDD values) {
    Ttransformed t;
    t.values = std::move(values);
    t.firstcol = 1;
    t.lastcol = a.numcolumns;
    return t;
}

Ttransformed refusal(std::string text) {
    Ttransformed t;
    t.error = std::move(text);
    return t;
}

// Refuses a result that holds a value the sheet cannot show as a number.
Ttransformed checkedfinite(Ttransformed t) {
    if (!t.error.empty())
        return t;
    for (int i = 1; i < t.values.length(); ++i)
        for (int j = t.firstcol; j <= t.lastcol; ++j)
            if (!std::isfinite(t.values[i][j]))
                return refusal("The results are too large to be written");
    return t;
}

// Applies f(v) to every known value of the selection.
template <class F> Ttransformed eachvalue(const Tmyarray &a, TarrayDD values, F f) {
    Ttransformed t = takeover(a, std::move(values));
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = 1; j <= a.numcolumns; ++j)
            if (double &v = t.values[i][j]; isknown(v))
                v = f(v);
    return t;
}

// The largest magnitude among the known values of row i; 0 when none.
double rowmaxabs(const TarrayDD &x, int columns, int i) {
    double m = 0;
    for (int j = 1; j <= columns; ++j)
        if (isknown(x[i][j]))
            m = std::max(m, std::fabs(x[i][j]));
    return m;
}

// Sum of the known values of column j; when that overflows, n * the mean of
// the values each divided by n first. Returns the mean, n the count.
double columnmean(const TarrayDD &x, int rows, int j, int &n) {
    double s = 0;
    n = 0;
    for (int i = 1; i <= rows; ++i)
        if (isknown(x[i][j])) {
            s += x[i][j];
            ++n;
        }
    if (n == 0 || std::isfinite(s))
        return n == 0 ? 0.0 : s / n;
    double m = 0;
    for (int i = 1; i <= rows; ++i)
        if (isknown(x[i][j]))
            m += x[i][j] / n;
    return m;
}

// Marks the known values of row i as left alone: their cells keep their text.
void leaverow(TarrayDD &x, int columns, int i) {
    for (int j = 1; j <= columns; ++j)
        x[i][j] = MISSING;
}

// floattostr's text, with a shortcut for the whole numbers and halves that
// ranks and many other results are: below 1e14 they have at most 15
// significant digits, so the general format writes them exactly, in fixed
// notation. The shortcut avoids the full digit generation on every cell.
std::string generaltext(double v) {
    const double a = std::fabs(v);
    if (a < 1e14 && a * 2 == std::floor(a * 2)) {
        if (v == 0)
            return "0"; // and -0: a cell never shows "-0"
        char buf[24];
        char *p = buf;
        if (v < 0)
            *p++ = '-';
        const auto whole = static_cast<long long>(a);
        p = std::to_chars(p, buf + sizeof buf, whole).ptr;
        if (a != static_cast<double>(whole)) {
            *p++ = decimalseparator();
            *p++ = '5';
        }
        return std::string(buf, p);
    }
    return floattostr(v);
}

// generaltext into a buffer kept from cell to cell: no allocation per cell.
void generaltextinto(std::string &out, double v) {
    const double a = std::fabs(v);
    if (a < 1e14 && a * 2 == std::floor(a * 2)) {
        out = generaltext(v); // short: held in the string itself
        return;
    }
    out.clear();
    appendgeneral(out, v, 15, decimalseparator(), -4);
}

// The 15 significant digits of a (1e-8 <= a < 1e15) rounded to nearest, as
// the whole number q (10^14 <= q < 10^15), and the decimal exponent of the
// first: a ~ q * 10^(exponent - 14). Worked out exactly in 128-bit integers
// from a = m * 2^e: X = a * 10^k = m * 5^k * 2^(e + k), k chosen so that X
// has 16 digits before the point. These are the digits the general format
// writes (decimaldigits rounds the exact value too) but at an exact tie
// between two 15-digit decimals, which it rounds away from zero: false
// (nothing found) there, and for a power of 2, whose lopsided rounding
// interval the argument below does not cover; the caller goes the long
// way for those.
bool fifteendigits(double a, uint64_t &q, int &exponent) {
    // a is normal: its bits give m (53 bits, the hidden one set) and e.
    const auto bits = std::bit_cast<uint64_t>(a);
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int e = static_cast<int>(bits >> 52) - 1075;
    if (m == uint64_t{1} << 52)
        return false;
    static constexpr uint64_t pow5[] = {1ULL,
                                        5ULL,
                                        25ULL,
                                        125ULL,
                                        625ULL,
                                        3125ULL,
                                        15625ULL,
                                        78125ULL,
                                        390625ULL,
                                        1953125ULL,
                                        9765625ULL,
                                        48828125ULL,
                                        244140625ULL,
                                        1220703125ULL,
                                        6103515625ULL,
                                        30517578125ULL,
                                        152587890625ULL,
                                        762939453125ULL,
                                        3814697265625ULL,
                                        19073486328125ULL,
                                        95367431640625ULL,
                                        476837158203125ULL,
                                        2384185791015625ULL,
                                        11920928955078125ULL,
                                        59604644775390625ULL,
                                        298023223876953125ULL};
    constexpr uint64_t ten15 = 1000000000000000ULL, ten16 = 10000000000000000ULL;
    // floor(log10(2^(e + 52))) (78913 / 2^18 is log10(2) to 6 digits, exact
    // enough for these exponents): the decimal exponent or one below it,
    // which the loop corrects.
    int E = ((e + 52) * 78913) >> 18;
    // One comparison settles which of the two it is (but for a within an
    // ulp of a power of ten, which the loop corrects), so that most values
    // take one pass of the loop, not two.
    static constexpr double tens[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,
                                      1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (E + 1 >= -8 && E + 1 <= 15 && a >= tens[E + 1 + 8])
        ++E;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 15 - E;
        if (k < 1 || k > 25)
            return false;
        const unsigned __int128 P = static_cast<unsigned __int128>(m) * pow5[k];
        const int s = -(e + k); // X = P / 2^s
        uint64_t whole = 0;     // the whole part of X
        bool fraction = false; // X's fraction is not zero
        if (s <= 0) {
            if (-s >= 64)
                return false;
            const unsigned __int128 I = P << -s;
            if (I >= ten16) {
                ++E;
                continue;
            }
            whole = static_cast<uint64_t>(I);
        } else {
            if (s >= 127)
                return false;
            const unsigned __int128 I = P >> s;
            if (I >= ten16) {
                ++E;
                continue;
            }
            whole = static_cast<uint64_t>(I);
            fraction = P != (I << s);
        }
        if (whole < ten15) {
            --E;
            continue;
        }
        const uint64_t digit16 = whole % 10;
        q = whole / 10;
        if (digit16 == 5 && !fraction)
            return false; // an exact tie
        if (digit16 > 5 || (digit16 == 5 && fraction))
            ++q;
        if (q == ten15) {
            q /= 10;
            ++E;
        }
        exponent = E;
        return true;
    }
    return false;
}

// Whether quicknumber(v, w) certainly makes v's cell (returns a kind), told
// without the digits being found: a check that costs a few comparisons, for
// a command that checks its results once and makes their cells later. False
// also for some values that quicknumber makes; never false where it cannot.
// fifteendigits finds no digits only for a power of 2 or at an exact tie,
// and a tie needs X = m * 5^k / 2^s whole, that is 2^s dividing m, where
// s = -(e + k), k = 15 - E and E, the decimal exponent, is at most two above
// the estimate from the binary exponent: so m with fewer trailing zero bits
// than -(e + 16 - estimate) cannot tie. Values below 1e-8 or from 1e14 on
// are left to quicknumber.
bool quicknumbercertain(double v) {
    const char separator = decimalseparator();
    if (separator != '.' && separator != ',')
        return false;
    const double a = std::fabs(v);
    if (a == 0 || (a < 1e14 && a * 2 == std::floor(a * 2)))
        return true;
    if (!(a >= 1e-8 && a < 1e14))
        return false;
    const auto bits = std::bit_cast<uint64_t>(a);
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int e = static_cast<int>(bits >> 52) - 1075;
    if (m == uint64_t{1} << 52)
        return false;
    const int estimate = ((e + 52) * 78913) >> 18;
    return std::countr_zero(m) < -(e + 16 - estimate);
}

// The cell that generaltext(v) writes, made straight from v without the
// text being written and read: its kind (Tcelltexts::pointnumber or
// commanumber) and w, the number it holds; 0 where the text has to be made
// and read instead (a value whose rounding to 15 digits may be a tie, one
// next to the largest double, a locale whose separator is neither "." nor
// ","). Every such text is a number text: its 15 digits rounded half away
// from zero, which no other decimal of at most 15 digits reads as, are the
// shortest digits of the double they read as, laid out as the sheet lays
// out numbers (with either separator). A value whose shortest digits are 15
// or fewer is that double itself; any other is the double its 15-digit
// rounding reads as (rounded to even by to_chars, the same but at a tie,
// which only a value of 16 digits ending in 5 can be). The text holds a
// separator when its digits reach past the units, in fixed notation
// (exponent -4 to 14) as in scientific: only then is the cell a comma
// number in a comma locale.
//
// Between 1e-8 and 1e15 the digits are found without a text at all
// (fifteendigits); elsewhere from the shortest digits to_chars writes.
uint8_t quicknumber(double v, double &w) {
    const char separator = decimalseparator();
    if (separator != '.' && separator != ',')
        return 0;
    const double a = std::fabs(v);
    if (a == 0) {
        w = 0; // and -0: the text is "0"
        return Tcelltexts::pointnumber;
    }
    // Whole numbers and halves below 1e14 (ranks, counts, the results of
    // simple arithmetic on measurements) are written exactly in at most 15
    // digits, as generaltext's own shortcut writes them.
    if (a < 1e14 && a * 2 == std::floor(a * 2)) {
        w = v;
        return a != std::floor(a) && separator == ',' ? Tcelltexts::commanumber : Tcelltexts::pointnumber;
    }
    if (uint64_t q = 0; a >= 1e-8 && a < 1e15) {
        int exponent = 0;
        if (fifteendigits(a, q, exponent) && exponent <= 14) {
            // q * 10^(exponent - 14), exponent - 14 within -22..0: one
            // correctly rounded division of exact numbers (Clinger's fast
            // path), as the reading of the text rounds.
            static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            const double x = static_cast<double>(q) / powers[14 - exponent];
            // The text of these digits (trailing zeros dropped) is the
            // shortest of x: two decimals of 15 digits lie further apart
            // than two neighbouring doubles. So it is a number text, and
            // the cell holds x.
            w = v < 0 ? -x : x;
            int digits = 15;
            while (q % 10 == 0) {
                q /= 10;
                --digits;
            }
            const bool separated = exponent >= -4 && exponent < 15 ? digits - 1 > exponent : digits > 1;
            return separated && separator == ',' ? Tcelltexts::commanumber : Tcelltexts::pointnumber;
        }
    }
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    const char *e = std::find(buf, r.ptr, 'e');
    int digits = 0;
    char lastdigit = '0';
    for (const char *p = buf; p < e; ++p)
        if (*p != '.') {
            ++digits;
            lastdigit = *p;
        }
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
    if (exponent >= 300 || exponent <= -300 || (digits == 16 && lastdigit == '5'))
        return 0;
    if (digits <= 15) {
        w = v;
    } else {
        // The 15 digits as a whole number m and their exponent: m * 10^(p)
        // with both factors exact in a double is one correctly rounded
        // operation, as the reading of the text is (Clinger's fast path);
        // further out the text is read.
        const auto r15 = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
        const char *e15 = std::find(buf, r15.ptr, 'e');
        std::from_chars(e15 + (e15[1] == '+' ? 2 : 1), r15.ptr, exponent);
        int64_t m = 0;
        digits = 0;
        int significant = 0;
        for (const char *p = buf; p < e15; ++p)
            if (*p != '.') {
                m = m * 10 + (*p - '0');
                ++digits;
                if (*p != '0')
                    significant = digits;
            }
        double x = 0;
        static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const int p10 = exponent - 14;
        if (p10 >= 0 && p10 <= 22)
            x = static_cast<double>(m) * powers[p10];
        else if (p10 < 0 && p10 >= -22)
            x = static_cast<double>(m) / powers[-p10];
        else if (std::from_chars(buf, r15.ptr, x, std::chars_format::scientific).ec != std::errc())
            return 0;
        if (!std::isfinite(x))
            return 0;
        w = v < 0 ? -x : x;
        digits = significant;
    }
    // Digits past the units: in fixed notation those beyond the exponent's
    // place, in scientific notation any but the first.
    const bool fixed = exponent >= -4 && exponent < 15;
    const bool separated = fixed ? digits - 1 > exponent : digits > 1;
    return separated && separator == ',' ? Tcelltexts::commanumber : Tcelltexts::pointnumber;
}

} // namespace

namespace intovalues {

Ttransformed logtransform(const Tmyarray &a, TarrayDD values) {
    // Every value is checked before any is written: a command stopped half-way
    // could leave a sheet beyond the undo limit half-transformed for good.
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = 1; j <= a.numcolumns; ++j)
            if (isknown(values[i][j]) && !(values[i][j] > 0))
                return refusal("Can not log-transform zero or negative values");
    return checkedfinite(eachvalue(a, std::move(values), [](double v) { return std::log10(v); }));
}

Ttransformed subtractmean(const Tmyarray &a, TarrayDD values) {
    Ttransformed t = takeover(a, std::move(values));
    TarrayDD &x = t.values;
    for (int j = 1; j <= a.numcolumns; ++j) {
        int n = 0;
        const double mean = columnmean(x, a.numrows, j, n);
        if (n == 0)
            continue;
        for (int i = 1; i <= a.numrows; ++i)
            if (isknown(x[i][j]))
                x[i][j] -= mean;
    }
    return checkedfinite(std::move(t));
}

Ttransformed removetrend(const Tmyarray &a, TarrayDD values) {
    if (a.numcolumns > 2)
        return refusal("Must select one or two columns");
    if (a.numrows <= 2)
        return refusal("More than two values must be given");
    const int n = a.numrows;
    const int ycol = a.numcolumns;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = a.numcolumns == 1 ? static_cast<double>(i) : values[i][1];
        y[i] = values[i][ycol];
    }
    if (vecstdev(x) == 0)
        return refusal("Zero variation on X");
    if (vecstdev(y) == 0)
        return refusal("Zero variance on Y");
    double intercept = 0, slope = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
    bool failed = false;
    const TarrayE unweighted;
    linefit(x, y, n, unweighted, 0, intercept, slope, siga, sigb, chi2, q, false, failed);
    // x and y each vary, yet the rows holding both may not (x = 1, 2, ? with
    // y = ?, ?, 5): there is no line, and saying so beats doing nothing.
    if (failed)
        return refusal("Too few complete pairs to fit a line");

    Ttransformed t = takeover(a, std::move(values));
    t.firstcol = t.lastcol = ycol;
    t.missingasquery = true;
    for (int i = 1; i <= n; ++i)
        t.values[i][ycol] = isknown(x[i]) && isknown(y[i]) ? y[i] - (slope * x[i] + intercept) : MISSING;
    return checkedfinite(std::move(t));
}

Ttransformed ranktransform(const Tmyarray &a, TarrayDD values) {
    Ttransformed t = takeover(a, std::move(values));
    TarrayDD &x = t.values;
    // Each column's known values are sorted aside with their row numbers by
    // a radix sort (linear in the rows), ranked (ties by their mean rank;
    // the order among equal values does not change their rank) and put back
    // into their rows. The columns are ranked on as many threads as pay
    // off, but on no more than keep the asides within a byte a cell of the
    // selection (one thread at least), so that the threads do not multiply
    // the command's memory on a long sheet.
    constexpr int asidebytes = static_cast<int>(sizeof(double) + sizeof(int32_t)) + 24;
    const int bymemory = std::max(1, a.numcolumns / asidebytes);
    const int threads =
        std::max(1, std::min({a.numcolumns, bymemory, threadsfor(30.0 * a.numrows * a.numcolumns)}));
    struct Tscratch {
        TarrayE sorted;
        std::vector<int32_t> rows;
        Tradixscratch radix;
    };
    std::vector<Tscratch> scratch(static_cast<std::size_t>(threads));
    for (Tscratch &s : scratch) {
        s.sorted = TarrayE(a.numrows + 1);
        s.rows.resize(static_cast<std::size_t>(a.numrows) + 1);
    }
    for (int j0 = 1; j0 <= a.numcolumns; j0 += threads) {
        const int batch = std::min(threads, a.numcolumns - j0 + 1);
        parallelrows(batch, batch, [&](int k) {
            Tscratch &s = scratch[static_cast<std::size_t>(k - 1)];
            const int j = j0 + k - 1;
            int n = 0;
            for (int i = 1; i <= a.numrows; ++i)
                if (isknown(x[i][j])) {
                    ++n;
                    s.sorted[n] = x[i][j];
                    s.rows[static_cast<std::size_t>(n)] = i;
                }
            radixsortvec2(n, s.sorted, s.rows, s.radix);
            double ties = 0;
            rankvec(n, s.sorted, ties);
            // The unknown cells stay as they are, MISSING.
            for (int m = 1; m <= n; ++m)
                x[s.rows[static_cast<std::size_t>(m)]][j] = s.sorted[m];
        });
    }
    return t;
}

Ttransformed rowpercentage(const Tmyarray &a, TarrayDD values) {
    Ttransformed t = takeover(a, std::move(values));
    TarrayDD &x = t.values;
    for (int i = 1; i <= a.numrows; ++i) {
        double sum = 0;
        for (int j = 1; j <= a.numcolumns; ++j)
            if (isknown(x[i][j]))
                sum += x[i][j];
        double scale = 1;
        if (!std::isfinite(sum)) {
            scale = rowmaxabs(x, a.numcolumns, i);
            sum = 0;
            for (int j = 1; j <= a.numcolumns; ++j)
                if (isknown(x[i][j]))
                    sum += x[i][j] / scale;
        }
        if (sum == 0) {
            leaverow(x, a.numcolumns, i);
            continue;
        }
        for (int j = 1; j <= a.numcolumns; ++j)
            if (isknown(x[i][j]))
                x[i][j] = x[i][j] / scale / sum * 100;
    }
    return checkedfinite(std::move(t));
}

Ttransformed rownormalize(const Tmyarray &a, TarrayDD values) {
    Ttransformed t = takeover(a, std::move(values));
    TarrayDD &x = t.values;
    for (int i = 1; i <= a.numrows; ++i) {
        const double scale = rowmaxabs(x, a.numcolumns, i);
        if (scale == 0) {
            leaverow(x, a.numcolumns, i);
            continue;
        }
        double squares = 0;
        for (int j = 1; j <= a.numcolumns; ++j)
            if (isknown(x[i][j])) {
                const double s = x[i][j] / scale;
                squares += s * s;
            }
        const double length = std::sqrt(squares);
        for (int j = 1; j <= a.numcolumns; ++j)
            if (isknown(x[i][j]))
                x[i][j] = x[i][j] / scale / length;
    }
    return checkedfinite(std::move(t));
}

Ttransformed booksteinfit(const Tmyarray &a, TarrayDD values) {
    if (a.numcolumns < 6)
        return refusal("At least six columns (three landmarks) must be selected");
    const int landmarks = a.numcolumns / 2;
    // Counted before the missing values are filled in.
    std::string note = meanfilltext(countmeanfill(values, 1, a.numrows, 1, 2 * landmarks, a.colnames));
    Ttransformed t = takeover(a, std::move(values));
    TarrayDD &m = t.values;
    fillmissingmeans(m);
    for (int j = 1; j <= 2 * landmarks; ++j)
        if (!isknown(m[1][j]))
            return refusal("No values in column " + a.colnames[static_cast<std::size_t>(j - 1)]);

    t.lastcol = 2 * landmarks;
    t.note = std::move(note);
    for (int i = 1; i <= a.numrows; ++i) {
        const double x1 = m[i][1], y1 = m[i][2];
        const double dx = m[i][3] - x1, dy = m[i][4] - y1;
        const double scale = std::max(std::fabs(dx), std::fabs(dy));
        if (scale == 0)
            return refusal("Landmarks 1 and 2 coincide (row " + a.rownames[static_cast<std::size_t>(i - 1)] + ")");
        const double ex = dx / scale, ey = dy / scale;
        const double d = (ex * ex + ey * ey) * scale;
        for (int k = 1; k <= landmarks; ++k) {
            const double px = m[i][2 * k - 1] - x1, py = m[i][2 * k] - y1;
            m[i][2 * k - 1] = (ex * px + ey * py) / d;
            m[i][2 * k] = (ex * py - ey * px) / d;
        }
    }
    return checkedfinite(std::move(t));
}

} // namespace intovalues

Ttransformed logtransform(const Tmyarray &a) { return intovalues::logtransform(a, a.arr); }
Ttransformed subtractmean(const Tmyarray &a) { return intovalues::subtractmean(a, a.arr); }
Ttransformed removetrend(const Tmyarray &a) { return intovalues::removetrend(a, a.arr); }
Ttransformed ranktransform(const Tmyarray &a) { return intovalues::ranktransform(a, a.arr); }
Ttransformed rowpercentage(const Tmyarray &a) { return intovalues::rowpercentage(a, a.arr); }
Ttransformed rownormalize(const Tmyarray &a) { return intovalues::rownormalize(a, a.arr); }
Ttransformed booksteinfit(const Tmyarray &a) { return intovalues::booksteinfit(a, a.arr); }

int writetransformed(Tsheet &sheet, const Tmyarray &a, const Ttransformed &t) {
    if (!t.error.empty() || t.lastcol < t.firstcol)
        return 0;
    // The texts are made on several threads, a few columns at a time (so the
    // texts waiting to be written stay a few columns' worth), and then moved
    // into the sheet on this one. An empty text marks a cell left alone.
    const int rows = a.numrows;
    const int columns = t.lastcol - t.firstcol + 1;
    const int threads = std::min(columns, threadsfor(100.0 * rows * columns));
    std::vector<std::vector<std::string>> texts(static_cast<std::size_t>(threads),
                                                std::vector<std::string>(static_cast<std::size_t>(rows)));
    int written = 0;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    for (int j0 = t.firstcol; j0 <= t.lastcol; j0 += threads) {
        const int batch = std::min(threads, t.lastcol - j0 + 1);
        parallelrows(batch, batch, [&](int k) {
            std::vector<std::string> &out = texts[static_cast<std::size_t>(k - 1)];
            const int j = j0 + k - 1;
            for (int i = 1; i <= rows; ++i) {
                const double v = t.values[i][j];
                out[static_cast<std::size_t>(i - 1)] =
                    isknown(v) ? generaltext(v) : t.missingasquery ? std::string(1, '?') : std::string();
            }
        });
        for (int k = 1; k <= batch; ++k) {
            std::vector<std::string> &out = texts[static_cast<std::size_t>(k - 1)];
            const int col = a.datacolnums[j0 + k - 1];
            for (int i = 1; i <= rows; ++i) {
                std::string &text = out[static_cast<std::size_t>(i - 1)];
                if (text.empty())
                    continue;
                work.setcell(col, a.firstrow + i - 1, std::move(text));
                text.clear();
                ++written;
            }
        }
    }
    draft.commit();
    return written;
}

namespace {

// A cell the write leaves alone.
constexpr uint8_t leave = laidcellleave;

// The cell that generaltext(v) (or "?" for the missing value, with
// `query`) makes, read as the sheet would hold it: its kind, v made the
// number a number cell keeps, or `text` the text of a text cell; `leave`
// for a missing value without `query`.
uint8_t layvalue(double &v, bool query, std::string &text) {
    if (!isknown(v)) {
        if (!query)
            return leave;
        text.assign(1, '?');
    } else if (double w; const uint8_t kind = quicknumber(v, w)) {
        v = w;
        return kind;
    } else {
        generaltextinto(text, v);
    }
    double w;
    char separator;
    if (isnumbertext(text, w, separator)) {
        v = w;
        return separator == ',' ? Tcelltexts::commanumber : Tcelltexts::pointnumber;
    }
    return Tcelltexts::textcell;
}

// The kinds of the laid out cells of some columns, two bits a cell: 0
// leaves the cell, else its kind. Beside the values, which hold the numbers
// already, a long column's layout then takes a quarter of a byte a cell.
// One block for all the columns, each starting a byte of its own, so that
// threads writing different columns write apart.
class Tlaidkinds {
  public:
    static_assert(Tcelltexts::emptycell == 0 && Tcelltexts::pointnumber < 4 && Tcelltexts::commanumber < 4 &&
                  Tcelltexts::textcell < 4);
    // `columns` columns of up to `cells` cells, each left alone.
    void assign(std::size_t columns, std::size_t cells) {
        stride_ = (cells + 3) / 4;
        bytes_.assign(columns * stride_, 0);
    }
    // Cell i of column j, left alone so far, takes `kind` (not emptycell).
    void set(std::size_t j, std::size_t i, uint8_t kind) {
        bytes_[j * stride_ + i / 4] |= static_cast<uint8_t>(kind << (2 * (i % 4)));
    }
    // Cell i of column j's kind, or leave.
    uint8_t get(std::size_t j, std::size_t i) const {
        const auto kind = static_cast<uint8_t>((bytes_[j * stride_ + i / 4] >> (2 * (i % 4))) & 3);
        return kind == 0 ? leave : kind;
    }

  private:
    std::vector<uint8_t> bytes_;
    std::size_t stride_ = 0;
};

// putlaid (below) for the cells k of from <= k < to only, `text` the next
// text's place in `texts`, moved on past those laid.
template <class Value>
void putlaidpart(Tcelltexts &cells, std::size_t first, const Tlaidkinds &kinds, std::size_t j, std::size_t from,
                 std::size_t to, Value value, std::vector<std::string> &texts, std::size_t &text) noexcept {
    for (std::size_t k = from; k < to; ++k) {
        const uint8_t kind = kinds.get(j, k);
        if (kind == leave)
            continue;
        if (kind == Tcelltexts::textcell)
            cells.putrange(first + k, 1, Tcelltexts::textcell, cells.pooltext(std::move(texts[text++])));
        else
            cells.putrange(first + k, 1, static_cast<Tcelltexts::Tkind>(kind), std::bit_cast<uint64_t>(value(k)));
    }
}

// The rows of a row-major matrix taken at a time when its columns are read
// one after the other: a block of rows stays in the cache from the first
// column to the last, where a whole column would pass every row's cache
// line once per column.
constexpr int rowblock = 2048;

// Cells first, first + 1, ... of `cells` (grown within its room to `end`)
// take the laid out kinds of column j, the numbers' bits from value(k) and
// the texts in order.
template <class Value>
void putlaid(Tcelltexts &cells, std::size_t first, std::size_t end, const Tlaidkinds &kinds, std::size_t j,
             std::size_t count, Value value, std::vector<std::string> &texts) noexcept {
    if (cells.size() < end)
        cells.resizewithin(end);
    std::size_t text = 0;
    putlaidpart(cells, first, kinds, j, 0, count, value, texts, text);
}

// Whether any of `count` cells from `first` down holds a text.
bool textin(const Tcelltexts &cells, int first, int count) {
    const auto end = std::min(cells.size(), static_cast<std::size_t>(first) + static_cast<std::size_t>(count));
    for (auto i = static_cast<std::size_t>(first); i < end; ++i)
        if (cells.kind(i) == Tcelltexts::textcell)
            return true;
    return false;
}

class Ttransformwrite final : public Tinplacechange {
  public:
    Ttransformwrite(const Tmyarray &a, Ttransformed t) : a_(a), t_(std::move(t)) {}

    std::string refusal(const Tsheet &sheet) const override {
        if (!t_.error.empty())
            return {};
        Ttextcells texts;
        for (int j = t_.firstcol; j <= t_.lastcol; ++j) {
            // A column with no text cell in the rows written has nothing to
            // check: its kinds are read in a row, not the values across the
            // matrix's rows.
            if (!textin(sheet.columncells(a_.datacolnums[j]), a_.firstrow, a_.numrows))
                continue;
            for (int i = 1; i <= a_.numrows; ++i)
                if (isknown(t_.values[i][j]) || t_.missingasquery)
                    texts.check(sheet, a_.datacolnums[j], a_.firstrow + i - 1);
        }
        return texts.refusal(sheet);
    }

    void prepare(Tsheet &sheet) override {
        if (!t_.error.empty() || t_.lastcol < t_.firstcol)
            return;
        const int rows = a_.numrows, columns = t_.lastcol - t_.firstcol + 1;
        kinds_.assign(static_cast<std::size_t>(columns), static_cast<std::size_t>(rows));
        texts_.assign(static_cast<std::size_t>(columns), {});
        last_.assign(static_cast<std::size_t>(columns), 0);
        // Each value's text is read as the sheet would hold it: a number
        // cell keeps the number the text reads as, in the values' own place.
        // Each thread lays a range of columns, a block of rows at a time.
        const int threads = std::min(columns, threadsfor(100.0 * rows * columns));
        parallelrows(threads, threads, [&](int part) {
            const int k0 = (part - 1) * columns / threads, k1 = part * columns / threads;
            std::string text;
            for (int i0 = 1; i0 <= rows; i0 += rowblock) {
                const int i1 = std::min(rows, i0 + rowblock - 1);
                for (int kk = k0; kk < k1; ++kk) {
                    const auto k = static_cast<std::size_t>(kk);
                    const int j = t_.firstcol + kk;
                    for (int i = i0; i <= i1; ++i) {
                        const uint8_t kind = layvalue(t_.values[i][j], t_.missingasquery, text);
                        if (kind == leave)
                            continue;
                        kinds_.set(k, static_cast<std::size_t>(i - 1), kind);
                        if (kind == Tcelltexts::textcell)
                            texts_[k].push_back(text);
                        last_[k] = i;
                    }
                }
            }
        });
        for (int k1 = 1; k1 <= columns; ++k1) {
            const auto k = static_cast<std::size_t>(k1 - 1);
            if (last_[k] > 0)
                sheet.reservecolumn(a_.datacolnums[t_.firstcol + k1 - 1],
                                    static_cast<std::size_t>(a_.firstrow + last_[k]), texts_[k].size(), 0);
        }
        textnext_.assign(static_cast<std::size_t>(columns), 0);
    }

    void apply(Tsheet &sheet) noexcept override {
        int most = 0;
        for (std::size_t k = 0; k < last_.size(); ++k) {
            if (last_[k] == 0)
                continue;
            Tcelltexts &cells = sheet.ownedcolumn(a_.datacolnums[t_.firstcol + static_cast<int>(k)]).texts;
            const auto end = static_cast<std::size_t>(a_.firstrow + last_[k]);
            if (cells.size() < end)
                cells.resizewithin(end);
            most = std::max(most, last_[k]);
        }
        // A block of rows at a time, every column's cells of it.
        for (int i0 = 0; i0 < most; i0 += rowblock) {
            for (std::size_t k = 0; k < last_.size(); ++k) {
                const int i1 = std::min(last_[k], i0 + rowblock);
                if (i1 <= i0)
                    continue;
                const int j = t_.firstcol + static_cast<int>(k);
                putlaidpart(sheet.ownedcolumn(a_.datacolnums[j]).texts, static_cast<std::size_t>(a_.firstrow), kinds_,
                            k, static_cast<std::size_t>(i0), static_cast<std::size_t>(i1),
                            [&](std::size_t i) { return t_.values[static_cast<int>(i) + 1][j]; }, texts_[k],
                            textnext_[k]);
            }
        }
        sheet.announce(Tsheetlistener::cellsChanged);
    }

  private:
    const Tmyarray &a_;
    Ttransformed t_;
    Tlaidkinds kinds_;                            // by column and row, each from 0
    std::vector<std::vector<std::string>> texts_; // the text cells of each column, in order
    std::vector<int> last_;                       // each column's last row written (from 1), 0: none
    std::vector<std::size_t> textnext_;           // each column's next text to be laid
};

class Tvalueswrite final : public Tinplacechange {
  public:
    explicit Tvalueswrite(std::vector<Tvaluecolumn> columns) : columns_(std::move(columns)) {}

    std::string refusal(const Tsheet &sheet) const override {
        Ttextcells texts;
        for (const Tvaluecolumn &c : columns_) {
            if (!textin(sheet.columncells(c.col), c.firstrow, static_cast<int>(c.values.size())))
                continue;
            for (std::size_t i = 0; i < c.values.size(); ++i)
                if (!std::isnan(c.values[i]))
                    texts.check(sheet, c.col, c.firstrow + static_cast<int>(i));
        }
        return texts.refusal(sheet);
    }

    void prepare(Tsheet &sheet) override {
        const std::size_t n = columns_.size();
        texts_.assign(n, {});
        last_.assign(n, 0);
        std::size_t cells = 0, most = 0;
        for (const Tvaluecolumn &c : columns_) {
            cells += c.values.size();
            most = std::max(most, c.values.size());
        }
        kinds_.assign(n, most);
        parallelrows(static_cast<int>(n), std::min(static_cast<int>(n), threadsfor(100.0 * static_cast<double>(cells))),
                     [&](int k1) {
                         const auto k = static_cast<std::size_t>(k1 - 1);
                         Tbigvector<double> &values = columns_[k].values;
                         std::string text;
                         for (std::size_t i = 0; i < values.size(); ++i) {
                             if (std::isnan(values[i]))
                                 continue;
                             const uint8_t kind = layvalue(values[i], true, text);
                             kinds_.set(k, i, kind);
                             if (kind == Tcelltexts::textcell)
                                 texts_[k].push_back(text);
                             last_[k] = i + 1;
                         }
                     });
        for (std::size_t k = 0; k < n; ++k)
            if (last_[k] > 0)
                sheet.reservecolumn(columns_[k].col, static_cast<std::size_t>(columns_[k].firstrow) + last_[k],
                                    texts_[k].size(), 0);
    }

    void apply(Tsheet &sheet) noexcept override {
        for (std::size_t k = 0; k < columns_.size(); ++k) {
            if (last_[k] == 0)
                continue;
            const auto first = static_cast<std::size_t>(columns_[k].firstrow);
            const Tbigvector<double> &values = columns_[k].values;
            putlaid(sheet.ownedcolumn(columns_[k].col).texts, first, first + last_[k], kinds_, k, last_[k],
                    [&](std::size_t i) { return values[i]; }, texts_[k]);
        }
        sheet.announce(Tsheetlistener::cellsChanged);
    }

  private:
    std::vector<Tvaluecolumn> columns_;
    Tlaidkinds kinds_;
    std::vector<std::vector<std::string>> texts_;
    std::vector<std::size_t> last_; // the cells of each column written, to its last one
};

} // namespace

namespace {

// A result whose cell the recomputed write cannot make without allocating:
// made through its text when the results were checked.
struct Tlaidslow {
    int i = 0; // the selection's row, from 1
    uint8_t kind = 0;
    double value = 0;
    std::string text;
};

// A cell of text the selection reads as a known number.
struct Ttextread {
    int i = 0;
    double value = 0;
    bool written = false; // its result is written
};

// One column of a transform recomputed as it is written.
struct Trecomputedcolumn {
    std::vector<Ttextread> read;  // in order of i
    std::vector<Tlaidslow> slow;  // in order of i
    int last = 0;                 // the last row written (from 1), 0: none
    std::size_t texts = 0;        // the cells written as text
};

// The selection's value in row i (from 1) of grid column `col`, read as
// getarray reads it, `read` holding the cells of text that read as a
// known number, `next` the next of them.
double recomputedvalue(const Tcelltexts &cells, std::size_t row, int i, const std::vector<Ttextread> &read,
                       std::size_t &next) noexcept {
    if (row >= cells.size() || cells.isempty(row))
        return MISSING;
    if (cells.isnumber(row))
        return cells.number(row);
    if (next < read.size() && read[next].i == i)
        return read[next++].value;
    return MISSING;
}

// A transform of each value by a rule of its row: result(i, v) for the
// known value v in row i, MISSING where the cell is left alone. The
// selection is read from the cells, each result checked now, and both are
// made again as the change writes the cells, so that no matrix of the
// selection's size is made beside the sheet.
template <class Result> class Trecomputedwrite final : public Tinplacechange {
  public:
    Trecomputedwrite(const Tmyarray &a, Result result, std::vector<Trecomputedcolumn> columns)
        : a_(a), result_(std::move(result)), columns_(std::move(columns)) {}

    // As transformchange refuses: a known result over a cell of text.
    std::string refusal(const Tsheet &sheet) const override {
        Ttextcells texts;
        for (int j = 1; j <= a_.numcolumns; ++j)
            for (const Ttextread &r : columns_[static_cast<std::size_t>(j - 1)].read)
                if (r.written)
                    texts.check(sheet, a_.datacolnums[j], a_.firstrow + r.i - 1);
        return texts.refusal(sheet);
    }

    void prepare(Tsheet &sheet) override {
        for (int j = 1; j <= a_.numcolumns; ++j) {
            const Trecomputedcolumn &c = columns_[static_cast<std::size_t>(j - 1)];
            if (c.last > 0)
                sheet.reservecolumn(a_.datacolnums[j], static_cast<std::size_t>(a_.firstrow + c.last), c.texts, 0);
        }
    }

    void apply(Tsheet &sheet) noexcept override {
        for (int j = 1; j <= a_.numcolumns; ++j) {
            Trecomputedcolumn &c = columns_[static_cast<std::size_t>(j - 1)];
            if (c.last == 0)
                continue;
            Tcelltexts &cells = sheet.ownedcolumn(a_.datacolnums[j]).texts;
            const auto first = static_cast<std::size_t>(a_.firstrow);
            if (cells.size() < first + static_cast<std::size_t>(c.last))
                cells.resizewithin(first + static_cast<std::size_t>(c.last));
            std::size_t nextread = 0, nextslow = 0;
            // Each cell is read, then written; no result reads another cell.
            for (int i = 1; i <= c.last; ++i) {
                const std::size_t row = first + static_cast<std::size_t>(i - 1);
                const double v = recomputedvalue(cells, row, i, c.read, nextread);
                if (v == MISSING)
                    continue;
                const double r = result_(i, v);
                double w = 0;
                if (r == MISSING)
                    continue;
                if (const uint8_t kind = quicknumber(r, w)) {
                    cells.putrange(row, 1, static_cast<Tcelltexts::Tkind>(kind), std::bit_cast<uint64_t>(w));
                } else if (nextslow < c.slow.size() && c.slow[nextslow].i == i) {
                    Tlaidslow &s = c.slow[nextslow++];
                    if (s.kind == Tcelltexts::textcell)
                        cells.putrange(row, 1, Tcelltexts::textcell, cells.pooltext(std::move(s.text)));
                    else
                        cells.putrange(row, 1, static_cast<Tcelltexts::Tkind>(s.kind), std::bit_cast<uint64_t>(s.value));
                }
            }
        }
        sheet.announce(Tsheetlistener::cellsChanged);
    }

  private:
    const Tmyarray &a_;
    Result result_;
    std::vector<Trecomputedcolumn> columns_;
};

// The cells of text in the selection that read as known numbers, by column:
// the rest of the selection is read straight from the number cells.
std::vector<Trecomputedcolumn> textreads(const Tsheet &sheet, const Tmyarray &a) {
    std::vector<Trecomputedcolumn> columns(static_cast<std::size_t>(a.numcolumns));
    for (int j = 1; j <= a.numcolumns; ++j) {
        const Tcelltexts &cells = sheet.columncells(a.datacolnums[j]);
        for (int i = 1; i <= a.numrows; ++i) {
            const auto row = static_cast<std::size_t>(a.firstrow + i - 1);
            if (row >= cells.size())
                break;
            double v = MISSING;
            if (!cells.isempty(row) && !cells.isnumber(row) && readcellnumber(cells.text(row), v) && v != MISSING)
                columns[static_cast<std::size_t>(j - 1)].read.push_back({i, v, false});
        }
    }
    return columns;
}

// Every value visited, column by column and down each: visit(i, j, v) for
// each known value.
template <class Visit> void eachknown(const Tsheet &sheet, const Tmyarray &a, const std::vector<Trecomputedcolumn> &columns, Visit visit) {
    for (int j = 1; j <= a.numcolumns; ++j) {
        const Tcelltexts &cells = sheet.columncells(a.datacolnums[j]);
        const Trecomputedcolumn &c = columns[static_cast<std::size_t>(j - 1)];
        std::size_t next = 0;
        for (int i = 1; i <= a.numrows; ++i) {
            const double v = recomputedvalue(cells, static_cast<std::size_t>(a.firstrow + i - 1), i, c.read, next);
            if (v != MISSING)
                visit(i, j, v);
        }
    }
}

// Each result checked, its cell made where that needs a text, and the change
// that writes them; nullptr with `error` set when one is not finite.
template <class Result>
std::unique_ptr<Tinplacechange> recomputed(const Tsheet &sheet, const Tmyarray &a, std::vector<Trecomputedcolumn> columns,
                                           Result result, std::string &error) {
    std::string text;
    std::vector<std::size_t> nextread(columns.size(), 0);
    bool finite = true;
    eachknown(sheet, a, columns, [&](int i, int j, double v) {
        Trecomputedcolumn &c = columns[static_cast<std::size_t>(j - 1)];
        double r = result(i, v);
        if (r == MISSING)
            return;
        // The result is written: note it on its cell of text, if it is one.
        std::size_t &next = nextread[static_cast<std::size_t>(j - 1)];
        while (next < c.read.size() && c.read[next].i < i)
            ++next;
        if (next < c.read.size() && c.read[next].i == i)
            c.read[next].written = true;
        if (!std::isfinite(r))
            finite = false;
        c.last = i;
        double w = 0;
        if (!finite || quicknumbercertain(r) || quicknumber(r, w))
            return;
        Tlaidslow s;
        s.i = i;
        s.kind = layvalue(r, false, text);
        s.value = r;
        if (s.kind == Tcelltexts::textcell) {
            s.text = text;
            ++c.texts;
        }
        c.slow.push_back(std::move(s));
    });
    if (!finite) {
        error = "The results are too large to be written";
        return nullptr;
    }
    return std::make_unique<Trecomputedwrite<Result>>(a, std::move(result), std::move(columns));
}

} // namespace

namespace {

// Convert to ranks made as the cells are written: each column's known
// values are read from its cells, sorted with their rows and ranked in
// scratch taken once for all the columns, and their ranks written.
class Trankwrite final : public Tinplacechange {
  public:
    Trankwrite(const Tmyarray &a, std::vector<Trecomputedcolumn> columns) : a_(a), columns_(std::move(columns)) {}

    // As transformchange refuses: every known value gets its rank.
    std::string refusal(const Tsheet &sheet) const override {
        Ttextcells texts;
        for (int j = 1; j <= a_.numcolumns; ++j)
            for (const Ttextread &r : columns_[static_cast<std::size_t>(j - 1)].read)
                texts.check(sheet, a_.datacolnums[j], a_.firstrow + r.i - 1);
        return texts.refusal(sheet);
    }

    void prepare(Tsheet &sheet) override {
        // The sort's room for the longest column: within it, the sort and
        // the ranking allocate nothing.
        const auto rows = static_cast<std::size_t>(a_.numrows);
        sorted_.setlength(a_.numrows + 1);
        rows_.assign(rows + 1, 0);
        radix_.keys.reserve(rows);
        radix_.keys2.reserve(rows);
        radix_.rows.reserve(rows);
        radix_.rows2.reserve(rows);
        radix_.counts.reserve(4 * 65536);
        for (int j = 1; j <= a_.numcolumns; ++j) {
            const Trecomputedcolumn &c = columns_[static_cast<std::size_t>(j - 1)];
            if (c.last > 0)
                sheet.reservecolumn(a_.datacolnums[j], static_cast<std::size_t>(a_.firstrow + c.last), 0, 0);
        }
    }

    void apply(Tsheet &sheet) noexcept override {
        for (int j = 1; j <= a_.numcolumns; ++j) {
            const Trecomputedcolumn &c = columns_[static_cast<std::size_t>(j - 1)];
            if (c.last == 0)
                continue;
            Tcelltexts &cells = sheet.ownedcolumn(a_.datacolnums[j]).texts;
            const auto first = static_cast<std::size_t>(a_.firstrow);
            std::size_t next = 0;
            int n = 0;
            for (int i = 1; i <= c.last; ++i) {
                const double v = recomputedvalue(cells, first + static_cast<std::size_t>(i - 1), i, c.read, next);
                if (v == MISSING)
                    continue;
                ++n;
                sorted_[n] = v;
                rows_[static_cast<std::size_t>(n)] = i;
            }
            radixsortvec2(n, sorted_, rows_, radix_);
            double ties = 0;
            rankvec(n, sorted_, ties);
            // A rank is a whole number or a half: its cell is made without
            // a text.
            for (int m = 1; m <= n; ++m) {
                double w = 0;
                const uint8_t kind = quicknumber(sorted_[m], w);
                cells.putrange(first + static_cast<std::size_t>(rows_[static_cast<std::size_t>(m)] - 1), 1,
                               static_cast<Tcelltexts::Tkind>(kind), std::bit_cast<uint64_t>(w));
            }
        }
        sheet.announce(Tsheetlistener::cellsChanged);
    }

  private:
    const Tmyarray &a_;
    std::vector<Trecomputedcolumn> columns_;
    TarrayE sorted_;
    std::vector<int32_t> rows_;
    Tradixscratch radix_;
};

} // namespace

std::unique_ptr<Tinplacechange> rankchange(const Tsheet &sheet, const Tmyarray &a, std::string &error) {
    error.clear();
    std::vector<Trecomputedcolumn> columns = textreads(sheet, a);
    eachknown(sheet, a, columns, [&](int i, int j, double) { columns[static_cast<std::size_t>(j - 1)].last = i; });
    return std::make_unique<Trankwrite>(a, std::move(columns));
}

std::unique_ptr<Tinplacechange> logchange(const Tsheet &sheet, const Tmyarray &a, std::string &error) {
    error.clear();
    std::vector<Trecomputedcolumn> columns = textreads(sheet, a);
    bool positive = true;
    eachknown(sheet, a, columns, [&](int, int, double v) { positive = positive && v > 0; });
    if (!positive) {
        error = "Can not log-transform zero or negative values";
        return nullptr;
    }
    return recomputed(sheet, a, std::move(columns), [](int, double v) { return std::log10(v); }, error);
}

std::unique_ptr<Tinplacechange> rowpercentagechange(const Tsheet &sheet, const Tmyarray &a, std::string &error) {
    error.clear();
    std::vector<Trecomputedcolumn> columns = textreads(sheet, a);
    // Each row's sum in the order rowpercentage adds, column by column; a
    // row whose plain sum overflows is summed again scaled by its largest
    // magnitude.
    std::vector<double> sums(static_cast<std::size_t>(a.numrows) + 1, 0.0);
    eachknown(sheet, a, columns, [&](int i, int, double v) { sums[static_cast<std::size_t>(i)] += v; });
    std::vector<std::pair<int, double>> scaled; // (row, scale), ascending
    for (int i = 1; i <= a.numrows; ++i)
        if (!std::isfinite(sums[static_cast<std::size_t>(i)]))
            scaled.emplace_back(i, 0.0);
    if (!scaled.empty()) {
        std::vector<double> scales(static_cast<std::size_t>(a.numrows) + 1, 0.0);
        eachknown(sheet, a, columns, [&](int i, int, double v) {
            if (!std::isfinite(sums[static_cast<std::size_t>(i)]))
                scales[static_cast<std::size_t>(i)] = std::max(scales[static_cast<std::size_t>(i)], std::fabs(v));
        });
        for (auto &[i, scale] : scaled) {
            scale = scales[static_cast<std::size_t>(i)];
            sums[static_cast<std::size_t>(i)] = 0;
        }
        eachknown(sheet, a, columns, [&](int i, int, double v) {
            if (scales[static_cast<std::size_t>(i)] != 0)
                sums[static_cast<std::size_t>(i)] += v / scales[static_cast<std::size_t>(i)];
        });
    }
    // The scale of row i: 1 but for the rows summed again.
    auto result = [sums = std::move(sums), scaled = std::move(scaled)](int i, double v) {
        const double sum = sums[static_cast<std::size_t>(i)];
        if (sum == 0)
            return MISSING;
        double scale = 1;
        if (!scaled.empty()) {
            const auto it = std::lower_bound(scaled.begin(), scaled.end(), std::pair<int, double>(i, -1.0));
            if (it != scaled.end() && it->first == i)
                scale = it->second;
        }
        return v / scale / sum * 100;
    };
    return recomputed(sheet, a, std::move(columns), std::move(result), error);
}

uint8_t quickcell(double v, double &w) { return quicknumber(v, w); }

bool quickcellcertain(double v) { return quicknumbercertain(v); }

uint8_t laidcell(double &v, bool query, std::string &text) { return layvalue(v, query, text); }

std::unique_ptr<Tinplacechange> valueschange(std::vector<Tvaluecolumn> columns) {
    return std::make_unique<Tvalueswrite>(std::move(columns));
}

std::unique_ptr<Tinplacechange> transformchange(const Tmyarray &a, Ttransformed t) {
    return std::make_unique<Ttransformwrite>(a, std::move(t));
}
