// The frame of the distance measures (similarity conversion, the measure list
// and its dispatcher), the quantitative measures, the user-supplied matrices
// and the mixed measure. Presence/absence measures are in
// distances_presence.cpp, sequence and geographical distances in
// distances_sequence.cpp.
#include "numlib/distances.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "numlib/descriptive.h"
#include "numlib/distancesdetail.h"
#include "numlib/linsolve.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"

using namespace distdetail;

namespace distdetail {

// Converts a finished 1-based square in place, taking its size from the matrix itself. A distance
// of 0.3 becomes 0.7 with oneminus and -0.3 without; larger still means more alike in both forms.
// Calling it twice would undo the conversion, so it must run once for each matrix.
void tosimilarity(TarrayDD &result, bool oneminus) {
    const int32_t n = result.length() - 1;
    for (int32_t i = 1; i <= n; ++i) {
        double *r = result[i].data();
        for (int32_t j = 1; j <= n; ++j)
            r[j] = oneminus ? 1.0 - r[j] : -r[j];
    }
}

// The packed form holds each pair once, so one pass over its flat storage converts everything,
// with the same rule as for the square.
void tosimilarity(Ttriangle &result, bool oneminus) {
    double *r = result.data();
    const std::size_t count = Ttriangle::count(result.size());
    for (std::size_t k = 0; k < count; ++k)
        r[k] = oneminus ? 1.0 - r[k] : -r[k];
}

} // namespace distdetail

namespace {

// Reports the common failure of the quantitative measures.
void failnocommon(int32_t &error, bool show) {
    error = 1;
    if (show)
        dialogs().error(MSG_NOCOMMON);
}

// The rows 1..n (columns 1..m) of data as the measures that form squares,
// products or sums of them should see them. Beyond 2^256 or below 2^-256 in
// magnitude those could overflow or underflow, so such data are copied and
// divided by 2^e, e the exponent of their largest magnitude: exact, so a
// scale-free measure gives the value of the plain data bit for bit, and a
// distance in the data's units needs only multiplying back by 2^e. Other
// data are used as they are: dividing them would change no digit.
class Tscaledrows {
  public:
    // The data are referenced, not copied, in the usual case, so the caller's matrix must outlive
    // this object. The clamp of m keeps a negative column count from turning into a huge unsigned
    // length.
    Tscaledrows(const TarrayDD &data, int32_t n, int32_t m) : data_(&data) {
        double big = 0.0;
        for (int32_t i = 1; i <= n; ++i)
            big = std::max(big, powerscaledetail::largest(rowof(data, i), static_cast<std::size_t>(std::max(m, 0))));
        const int e = powerscaledetail::exponentof(big);
        if (e >= -256 && e <= 256)
            return;
        // data_ is redirected only once copy_ has been filled and scaled, so data() gives either
        // the untouched matrix or the complete scaled one.
        e_ = e;
        copy_ = data;
        powerscaleby(copy_, e_);
        data_ = &copy_;
    }
    const TarrayDD &data() const { return *data_; }
    // e: a distance of the scaled rows times 2^e is that of the given rows.
    int exponent() const { return e_; }

  private:
    const TarrayDD *data_;
    TarrayDD copy_;
    int e_ = 0;
};

// Sum over k of f(x[k], y[k]) for two complete rows, in four interleaved
// partial sums so the additions do not wait on one another. The order of the
// additions depends only on m, never on the thread.
template <class F> inline double fastsum(const double *x, const double *y, int32_t m, F f) {
    // With m = 10 the first loop takes columns 0..7 in two blocks, and the last loop adds columns
    // 8 and 9 to s0. There is no test for missing values here, so a row with gaps must be kept out
    // by the caller or its MISSING cells would be summed as numbers.
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int32_t k = 0;
    for (; k + 4 <= m; k += 4) {
        s0 += f(x[k], y[k]);
        s1 += f(x[k + 1], y[k + 1]);
        s2 += f(x[k + 2], y[k + 2]);
        s3 += f(x[k + 3], y[k + 3]);
    }
    for (; k < m; ++k)
        s0 += f(x[k], y[k]);
    return (s0 + s1) + (s2 + s3);
}

// Minkowski-type sums scaled up to all m columns (Euclidean: power 2, rooted;
// Manhattan: power 1).
template <class Out>
void scaledsumdist(const TarrayDD &plain, Out &result, int32_t n, int32_t m, int32_t &error, bool squared) {
    // Serves both Euclidean and Manhattan distance, and both the square and the packed result
    // through Out. Everything that follows works on the scaled rows, and only the final value of a
    // pair is brought back to the units of the data.
    const Tscaledrows rows(plain, n, m);
    const TarrayDD &data = rows.data();
    const int e = rows.exponent();
    const std::vector<char> hasmissing = rowshavemissing(data, n, m);
    const int code = fillpairs(result, n, true, m, [&](int32_t i, int32_t j, double &v) {
        const double *x = rowof(data, i);
        const double *y = rowof(data, j);
        double s = 0.0;
        int32_t c = m;
        if (!hasmissing[i] && !hasmissing[j]) {
            s = squared ? fastsum(x, y, m, [](double a, double b) { return (a - b) * (a - b); })
                        : fastsum(x, y, m, [](double a, double b) { return std::fabs(a - b); });
        } else {
            // A pair with a gap in either row uses just the columns known in both, and c counts
            // them for the scaling below.
            c = 0;
            for (int32_t k = 0; k < m; ++k) {
                if (x[k] == MISSING || y[k] == MISSING)
                    continue;
                ++c;
                const double d = x[k] - y[k];
                s += squared ? d * d : std::fabs(d);
            }
        }
        // No common column leaves nothing to scale up from, and m / c would divide by zero, so the
        // pair fails and with it the whole matrix.
        if (c == 0)
            return static_cast<int>(FAIL_NOCOMMON);
        // The sum over c common columns is stretched to m columns before the root is taken. With m
        // = 4, c = 3 and a sum of squares of 12, scaled is 4 * 12 / 3 = 16 and the Euclidean
        // distance is 4; the same figures for Manhattan would give 16.
        const double scaled = c == m ? s : m * s / c;
        // The factor 2^e belongs outside the root: the squares carry 2^(2e), and the root brings
        // that back to 2^e.
        v = std::ldexp(squared ? std::sqrt(scaled) : scaled, e);
        return static_cast<int>(FAIL_NONE);
    });
    if (code != FAIL_NONE)
        failnocommon(error, true);
}

// Sums of one pair over the common columns, for the measures built on them.
struct Tpairsums {
    int32_t c = 0;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
};

// A column counts only if both rows know it, so all five sums cover the same columns and can be
// combined freely. With no common column everything stays 0, and the callers have to catch that
// before dividing.
inline Tpairsums pairsums(const double *x, const double *y, int32_t m) {
    Tpairsums p;
    for (int32_t k = 0; k < m; ++k) {
        const double a = x[k], b = y[k];
        if (a == MISSING || b == MISSING)
            continue;
        ++p.c;
        p.sx += a;
        p.sy += b;
        p.sxx += a * a;
        p.syy += b * b;
        p.sxy += a * b;
    }
    return p;
}

// Ranks of each row (after replacing its missing values by the mean of its
// known values) and the tie sum of each row, for the rank correlation.
struct Trowranks {
    std::vector<double> ranks; // row i at (i-1)*m
    std::vector<double> tiesum;
};

// Sorts each row's values with their column numbers alongside, ranks the sorted values, then puts
// each rank back at its own column. For the row 3, 1, 2 the sorted columns are 2, 3, 1 and the
// ranks 1, 2, 3, which are stored as 3, 1, 2. Ranking once for each row spares rhointo() from
// sorting for every pair.
Trowranks rankrows(const TarrayDD &data, int32_t n, int32_t m) {
    Trowranks rr;
    rr.ranks.assign(static_cast<std::size_t>(n) * m, 0.0);
    rr.tiesum.assign(static_cast<std::size_t>(n) + 1, 0.0);
    TarrayE w(m + 1), idx(m + 1);
    for (int32_t i = 1; i <= n; ++i) {
        const double *x = rowof(data, i);
        double sum = 0.0;
        int32_t known = 0;
        for (int32_t k = 0; k < m; ++k)
            if (x[k] != MISSING) {
                sum += x[k];
                ++known;
            }
        // A row without any known value is filled with 0 throughout; it is then one single tie,
        // which rhointo() treats as having no correlation.
        const double mean = known > 0 ? sum / known : 0.0;
        for (int32_t k = 1; k <= m; ++k) {
            w[k] = x[k - 1] == MISSING ? mean : x[k - 1];
            idx[k] = k;
        }
        heapsortvec2(m, w, idx);
        double s = 0.0;
        rankvec(m, w, s);
        double *out = rr.ranks.data() + static_cast<std::size_t>(i - 1) * m;
        // idx holds 1-based columns and out is 0-based, hence the - 1.
        for (int32_t k = 1; k <= m; ++k)
            out[static_cast<int32_t>(idx[k]) - 1] = w[k];
        rr.tiesum[i] = s;
    }
    return rr;
}

} // namespace

// ---------------------------------------------------------------------------
// Quantitative measures

void euclideandist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    // Squares the differences and takes the root. A failure shows its message and sets error.
    scaledsumdist(data, result, n, m, error, true);
}

void manhattandist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    scaledsumdist(data, result, n, m, error, false);
}

// Sum of absolute differences over the sum of both totals. For the rows (6, 4) and (2, 8) that is
// (4 + 4) / (10 + 10) = 0.4. Numerator and denominator scale alike, so the exponent of the scaled
// rows is not needed here.
template <class Out> static void braycurtisinto(const TarrayDD &plain, Out &result, int32_t n, int32_t m) {
    const Tscaledrows rows(plain, n, m);
    const TarrayDD &data = rows.data();
    const std::vector<char> hasmissing = rowshavemissing(data, n, m);
    // Row totals of the complete rows: the denominator of a complete pair.
    std::vector<double> total(static_cast<std::size_t>(n) + 1, 0.0);
    // A cached total is valid only if every column takes part. A row with gaps is left at 0 and
    // must not be read from here; its pairs add up their own denominator over the common columns.
    for (int32_t i = 1; i <= n; ++i)
        if (!hasmissing[i]) {
            const double *x = rowof(data, i);
            for (int32_t k = 0; k < m; ++k)
                total[i] += x[k];
        }
    fillpairs(result, n, true, m, [&](int32_t i, int32_t j, double &v) {
        const double *x = rowof(data, i);
        const double *y = rowof(data, j);
        double num = 0.0, den = 0.0;
        if (!hasmissing[i] && !hasmissing[j]) {
            num = fastsum(x, y, m, [](double a, double b) { return std::fabs(a - b); });
            den = total[i] + total[j];
        } else {
            for (int32_t k = 0; k < m; ++k) {
                if (x[k] == MISSING || y[k] == MISSING)
                    continue;
                num += std::fabs(x[k] - y[k]);
                den += x[k] + y[k];
            }
        }
        // Two rows whose totals add up to 0, or that share no known column, get distance 0 instead
        // of a division by zero. The cap holds the result at 1 where values of mixed sign would
        // push the ratio higher.
        v = den == 0.0 ? 0.0 : std::min(1.0, num / den);
        return static_cast<int>(FAIL_NONE);
    });
}

void braycurtisdist(const TarrayDD &plain, TarrayDD &result, int32_t n, int32_t m) {
    braycurtisinto(plain, result, n, m);
}

// One minus the cosine of the angle between two rows, taken over their common columns. For (1, 0)
// and (1, 1) it is 1 - 1 / sqrt(2), about 0.293.
template <class Out> static void cosineinto(const TarrayDD &plain, Out &result, int32_t n, int32_t m) {
    const Tscaledrows rows(plain, n, m);
    const TarrayDD &data = rows.data();
    fillpairs(result, n, true, 2.0 * m, [&](int32_t i, int32_t j, double &v) {
        const Tpairsums p = pairsums(rowof(data, i), rowof(data, j), m);
        const double q = p.sxx * p.syy;
        // A zero q means a row of zeros or no common column, where no angle exists, and the pair
        // is set to 1. The cap also gives 1 to rows with a negative product sum, so an obtuse
        // angle counts no more than a right one.
        v = q <= 0.0 ? 1.0 : std::min(1.0, 1.0 - p.sxy / std::sqrt(q));
        return static_cast<int>(FAIL_NONE);
    });
}

void cosinedist(const TarrayDD &plain, TarrayDD &result, int32_t n, int32_t m) {
    cosineinto(plain, result, n, m);
}

// Euclidean distance between the two rows after each is divided by its own length. For (3, 4) and
// (4, 3) the unit rows are (0.6, 0.8) and (0.8, 0.6), and the distance is sqrt(0.04 + 0.04), about
// 0.283. The scale cancels in the division, so nothing is multiplied back.
template <class Out> static void chordinto(const TarrayDD &plain, Out &result, int32_t n, int32_t m) {
    const Tscaledrows rows(plain, n, m);
    const TarrayDD &data = rows.data();
    fillpairs(result, n, true, 3.0 * m, [&](int32_t i, int32_t j, double &v) {
        const double *x = rowof(data, i);
        const double *y = rowof(data, j);
        const Tpairsums p = pairsums(x, y, m);
        // This test has to come before the divisions by nx and ny, since a row of zeros or an
        // empty set of common columns has length 0. Such a pair gets 1.
        if (p.sxx * p.syy <= 0.0) {
            v = 1.0;
            return static_cast<int>(FAIL_NONE);
        }
        // The lengths cover only the columns common to this pair, so they differ from pair to pair
        // and cannot be computed once for each row.
        const double nx = std::sqrt(p.sxx), ny = std::sqrt(p.syy);
        double s = 0.0;
        for (int32_t k = 0; k < m; ++k) {
            if (x[k] == MISSING || y[k] == MISSING)
                continue;
            const double d = x[k] / nx - y[k] / ny;
            s += d * d;
        }
        v = std::sqrt(s);
        return static_cast<int>(FAIL_NONE);
    });
}

void chorddist(const TarrayDD &plain, TarrayDD &result, int32_t n, int32_t m) {
    chordinto(plain, result, n, m);
}

// Compares the entropy-like sums x log x of the two rows with that of the rows pooled. Two equal
// rows (2, 2) give sx = sy = 4 ln 2 and sxy = 16 ln 2, so the numerator is 8 ln 2; den is 8 ln 8 -
// 8 ln 4 = 8 ln 2 as well, and the distance is 0. The rows are taken unscaled because the totals
// are built from integer parts, which dividing the data would change.
template <class Out> static void horninto(const TarrayDD &data, Out &result, int32_t n, int32_t m) {
    fillpairs(result, n, true, 4.0 * m, [&](int32_t i, int32_t j, double &v) {
        const double *x = rowof(data, i);
        const double *y = rowof(data, j);
        int64_t nx = 0, ny = 0; // totals of integer parts: 64 bits, so large counts cannot wrap
        double sxy = 0.0, sx = 0.0, sy = 0.0;
        for (int32_t k = 0; k < m; ++k) {
            const double a = x[k], b = y[k];
            if (a == MISSING || b == MISSING)
                continue;
            // Zero is left out because log(0) is minus infinity and 0 * log(0) would turn the sum
            // into NaN; its limit is 0, so nothing is lost.
            if (a > 0.0) {
                nx += static_cast<int64_t>(a);
                sx += a * std::log(a);
            }
            if (b > 0.0) {
                ny += static_cast<int64_t>(b);
                sy += b * std::log(b);
            }
            if (a + b > 0.0)
                sxy += (a + b) * std::log(a + b);
        }
        // A total below 1 on either side would put log(0) into den, so the pair is settled as
        // fully different first.
        if (nx < 1 || ny < 1) {
            v = 1.0;
            return static_cast<int>(FAIL_NONE);
        }
        const double fx = static_cast<double>(nx), fy = static_cast<double>(ny);
        const double den = (fx + fy) * std::log(fx + fy) - fx * std::log(fx) - fy * std::log(fy);
        v = den <= 0.0 ? 1.0 : 1.0 - (sxy - sx - sy) / den;
        return static_cast<int>(FAIL_NONE);
    });
}

void horndist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    horninto(data, result, n, m);
}

template <class Out> static void morisitainto(const TarrayDD &plain, Out &result, int32_t n, int32_t m) {
    const Tscaledrows rows(plain, n, m);
    const TarrayDD &data = rows.data();
    // Each row's total and lambda describe that sample as a whole, so they
    // take all its known values, once per row; only the cross products need
    // both rows known.
    std::vector<double> total(static_cast<std::size_t>(n) + 1, 0.0), lambda(static_cast<std::size_t>(n) + 1, 0.0);
    for (int32_t i = 1; i <= n; ++i) {
        const double *x = rowof(data, i);
        double s = 0.0, ss = 0.0;
        for (int32_t k = 0; k < m; ++k)
            if (x[k] != MISSING) {
                s += x[k];
                ss += x[k] * x[k];
            }
        total[i] = s;
        // lambda is the sum of squares over the squared total: 0.5 for the row (2, 2), 1 for a row
        // with a single nonzero value. The test is on s * s, the actual divisor, so a square that
        // comes out as 0 is caught too.
        lambda[i] = s * s == 0.0 ? 0.0 : ss / (s * s);
    }
    fillpairs(result, n, true, m, [&](int32_t i, int32_t j, double &v) {
        const Tpairsums p = pairsums(rowof(data, i), rowof(data, j), m);
        const double den = (lambda[i] + lambda[j]) * total[i] * total[j];
        // For two rows (2, 2), lambda is 0.5 and the total 4 each, so den = 1 * 4 * 4 = 16, sxy =
        // 8 and the distance is 1 - 16 / 16 = 0. An empty row makes den 0 and gives 1.
        v = den == 0.0 ? 1.0 : 1.0 - 2.0 * p.sxy / den;
        return static_cast<int>(FAIL_NONE);
    });
}

void morisitadist(const TarrayDD &plain, TarrayDD &result, int32_t n, int32_t m) {
    morisitainto(plain, result, n, m);
}

template <class Out> static void correlationinto(const TarrayDD &plain, Out &result, int32_t n, int32_t m) {
    const Tscaledrows rows(plain, n, m);
    const TarrayDD &data = rows.data();
    fillpairs(result, n, true, 3.0 * m, [&](int32_t i, int32_t j, double &v) {
        // The diagonal is settled first, since a constant row or one with fewer than two known
        // values would otherwise get distance 1 from itself in the tests below.
        if (i == j) {
            v = 0.0;
            return static_cast<int>(FAIL_NONE);
        }
        const double *x = rowof(data, i);
        const double *y = rowof(data, j);
        const Tpairsums p = pairsums(x, y, m);
        // One common value has no spread, and c - 1 would be 0 in the divisions below.
        if (p.c < 2) {
            v = 1.0;
            return static_cast<int>(FAIL_NONE);
        }
        // Deviations from the means in a second pass, for the covariance as
        // for the variances (as veccovariance does): sums of raw products
        // lose every digit on data far from 0, and could give |r| > 1.
        const double mx = p.sx / p.c, my = p.sy / p.c;
        double vx = 0.0, vy = 0.0, cxy = 0.0;
        for (int32_t k = 0; k < m; ++k) {
            if (x[k] == MISSING || y[k] == MISSING)
                continue;
            // Means and deviations both come from the common columns of this pair, so a row's mean
            // can differ from one partner to the next.
            const double dx = x[k] - mx, dy = y[k] - my;
            vx += dx * dx;
            vy += dy * dy;
            cxy += dx * dy;
        }
        const double c = p.c;
        const double sdx = std::sqrt(vx / (c - 1.0)), sdy = std::sqrt(vy / (c - 1.0));
        // A row that is constant over the common columns has no defined correlation; it is treated
        // as r = 0, which gives distance 1.
        if (sdx == 0.0 || sdy == 0.0) {
            v = 1.0;
            return static_cast<int>(FAIL_NONE);
        }
        const double cov = cxy / (c - 1.0);
        // The distance runs from 0 at r = 1 over 1 at r = 0 to 2 at r = -1, so its similarity
        // form, 1 - d, is r itself.
        v = 1.0 - cov / (sdx * sdy);
        return static_cast<int>(FAIL_NONE);
    });
}

void correlationdist(const TarrayDD &plain, TarrayDD &result, int32_t n, int32_t m) {
    correlationinto(plain, result, n, m);
}

// Rank correlation with a correction for ties. For m = 3 and the opposite rankings 1, 2, 3 and 3,
// 2, 1, the squared differences sum to 8 and en3n is 24, so rs = 1 - 6 / 24 * 8 = -1 and the
// distance is 2. The ranks have no gaps, as rankrows() has filled them, which is what allows
// fastsum() here.
template <class Out> static void rhointo(const TarrayDD &data, Out &result, int32_t n, int32_t m) {
    const Trowranks rr = rankrows(data, n, m);
    const double en3n = static_cast<double>(m) * m * m - m;
    fillpairs(result, n, true, m, [&](int32_t i, int32_t j, double &v) {
        const double *x = rr.ranks.data() + static_cast<std::size_t>(i - 1) * m;
        const double *y = rr.ranks.data() + static_cast<std::size_t>(j - 1) * m;
        double rs = 0.0;
        // With a single column en3n is 0 and no ranking exists; rs stays 0 and the distance is 1.
        if (en3n > 0.0) {
            const double sf = rr.tiesum[i], sg = rr.tiesum[j];
            const double fac = (1.0 - sf / en3n) * (1.0 - sg / en3n);
            // A fully tied row has a tie sum equal to en3n, which makes fac 0. Skipping the
            // division leaves rs at 0, as for any constant row.
            if (fac != 0.0) {
                const double d = fastsum(x, y, m, [](double a, double b) { return (a - b) * (a - b); });
                rs = (1.0 - 6.0 / en3n * (d + (sf + sg) / 12.0)) / std::sqrt(fac);
            }
        }
        v = 1.0 - rs;
        return static_cast<int>(FAIL_NONE);
    });
}

void rhodist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    rhointo(data, result, n, m);
}

// Mean over the common columns of each difference divided by the column's range. With ranges 10
// and 4 and differences 5 and 1, the distance is (0.5 + 0.25) / 2 = 0.375. The ranges belong to
// the whole matrix, so adding or removing a row can change the distance between two others.
template <class Out>
static void gowerinto(const TarrayDD &plain, Out &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    const Tscaledrows rows(plain, n, m);
    const TarrayDD &data = rows.data();
    // Ranges from the data themselves: any seed value would cap them.
    std::vector<double> inverserange(static_cast<std::size_t>(m), 0.0);
    for (int32_t k = 1; k <= m; ++k) {
        bool any = false;
        double lo = 0.0, hi = 0.0;
        for (int32_t i = 1; i <= n; ++i) {
            const double v = data[i][k];
            if (v == MISSING)
                continue;
            if (!any) {
                lo = hi = v;
                any = true;
            } else {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        const double range = hi - lo;
        // A constant column gets weight 0 instead of an infinite one. It adds nothing to the sum
        // but still counts in c, so it lowers the mean.
        inverserange[k - 1] = range != 0.0 ? 1.0 / range : 0.0;
    }
    const int code = fillpairs(result, n, true, 2.0 * m, [&](int32_t i, int32_t j, double &v) {
        const double *x = rowof(data, i);
        const double *y = rowof(data, j);
        double s = 0.0;
        int32_t c = 0;
        for (int32_t k = 0; k < m; ++k) {
            if (x[k] == MISSING || y[k] == MISSING)
                continue;
            ++c;
            s += std::fabs(x[k] - y[k]) * inverserange[k];
        }
        // Without a common column the mean would be 0 / 0, so the pair fails.
        if (c == 0)
            return static_cast<int>(FAIL_NOCOMMON);
        v = s / c;
        return static_cast<int>(FAIL_NONE);
    });
    // silent suppresses the message only; error is set either way.
    if (code != FAIL_NONE)
        failnocommon(error, !silent);
}

void gowerdist(const TarrayDD &plain, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    gowerinto(plain, result, n, m, error, silent);
}

// The work goes in a fixed order: column means, centred rows, covariance matrix, its inverse, then
// the pairs. Each step reads what the one before it left, and the two failures in the middle
// return before result has been touched. The inverse covariance cancels the units of the data, so
// the scaled rows need no correction at the end.
template <class Out>
static void mahalanobisinto(const TarrayDD &plain, Out &result, int32_t n, int32_t m, int32_t &error) {
    const Tscaledrows rows(plain, n, m);
    const TarrayDD &data = rows.data();
    // Column means over each column's known values.
    std::vector<double> mean(static_cast<std::size_t>(m) + 1, 0.0);
    for (int32_t k = 1; k <= m; ++k) {
        double s = 0.0;
        int32_t cnt = 0;
        for (int32_t i = 1; i <= n; ++i)
            if (data[i][k] != MISSING) {
                s += data[i][k];
                ++cnt;
            }
        mean[k] = cnt > 0 ? s / cnt : 0.0;
    }
    // Centred copy (missing kept): the distance does not depend on the origin,
    // and centred values keep the products below small.
    TarrayDD xc(n + 1, m + 1);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t k = 1; k <= m; ++k)
            xc[i][k] = data[i][k] == MISSING ? MISSING : data[i][k] - mean[k];
    // Covariances over the rows known in both columns.
    TarrayDD cov(m + 1, m + 1);
    bool toofew = false;
    // The break below leaves only the inner loop; the toofew test in this condition is what stops
    // the outer one.
    for (int32_t k = 1; k <= m && !toofew; ++k)
        for (int32_t l = k; l <= m; ++l) {
            double s = 0.0;
            int32_t cnt = 0;
            for (int32_t i = 1; i <= n; ++i) {
                const double a = xc[i][k], b = xc[i][l];
                if (a == MISSING || b == MISSING)
                    continue;
                s += a * b;
                ++cnt;
            }
            // A covariance needs two rows known in both columns, as the divisor is cnt - 1. One
            // such pair of columns is enough to refuse the whole matrix.
            if (cnt < 2) {
                toofew = true;
                break;
            }
            // Only l >= k is computed, and both halves are written with the same value, so the
            // matrix is exactly symmetric.
            cov[k][l] = cov[l][k] = s / (cnt - 1);
        }
    if (toofew) {
        error = 1;
        dialogs().error("Too few known values to compute the covariance matrix");
        return;
    }
    // The solver wants a right-hand side; this single column is a placeholder whose solution is
    // not read. What is used is cov, which holds the inverse after the call.
    TarrayDD rhs(m + 1, 2);
    int32_t gjerror = 0;
    gaussjordan(cov, m, rhs, 1, gjerror);
    if (gjerror != 0) {
        error = 1;
        dialogs().error("Singular covariance matrix - the variables may be collinear or constant");
        return;
    }
    // The same storage under a new name: from here on cov no longer holds covariances.
    const TarrayDD &inv = cov;
    // For a complete row x, z = x' S^-1 once per row, so that a complete pair
    // costs O(m): Q = (z_i - z_j)'(x_i - x_j).
    const std::vector<char> hasmissing = rowshavemissing(data, n, m);
    TarrayDD z(n + 1, m + 1);
    for (int32_t i = 1; i <= n; ++i) {
        // Rows with gaps keep no z, because their MISSING cells would enter every product. Their
        // pairs take the slower path below.
        if (hasmissing[i])
            continue;
        const double *x = xc[i].data();
        double *zi = z[i].data();
        for (int32_t l = 1; l <= m; ++l) {
            const double xl = x[l];
            const double *a = inv[l].data();
            for (int32_t k = 1; k <= m; ++k)
                zi[k] += xl * a[k];
        }
    }
    const int code = fillpairs(result, n, true, 2.0 * m, [&](int32_t i, int32_t j, double &v) {
        const double *x = xc[i].data();
        const double *y = xc[j].data();
        double q = 0.0;
        int32_t c = m;
        // The product with S^-1 is linear, so z_i - z_j equals (x_i - x_j)' S^-1 and the
        // precomputed rows can simply be subtracted.
        if (!hasmissing[i] && !hasmissing[j]) {
            const double *zi = z[i].data();
            const double *zj = z[j].data();
            for (int32_t k = 1; k <= m; ++k)
                q += (zi[k] - zj[k]) * (x[k] - y[k]);
        } else {
            // With gaps, the product is formed for this pair alone over the common columns, at a
            // cost of order m^2. It uses the matching entries of the full inverse; no new inverse
            // is made for the smaller set of columns.
            c = 0;
            for (int32_t k = 1; k <= m; ++k) {
                if (x[k] == MISSING || y[k] == MISSING)
                    continue;
                ++c;
                double w = 0.0;
                for (int32_t l = 1; l <= m; ++l)
                    if (x[l] != MISSING && y[l] != MISSING)
                        w += (x[l] - y[l]) * inv[l][k];
                q += w * (x[k] - y[k]);
            }
        }
        if (c == 0)
            return static_cast<int>(FAIL_NOCOMMON);
        // A positive definite S^-1 gives Q >= 0; rounding can leave a tiny
        // negative Q for nearly equal rows.
        v = std::sqrt(std::max(0.0, static_cast<double>(m) * q / c));
        return static_cast<int>(FAIL_NONE);
    });
    // The pairs have already been attempted at this point, so result may be partly filled; error
    // is what tells the caller not to use it.
    if (code != FAIL_NONE) {
        dialogs().error(MSG_NOCOMMON);
        error = 1;
    }
}

void mahalanobisdist(const TarrayDD &plain, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    mahalanobisinto(plain, result, n, m, error);
}

// ---------------------------------------------------------------------------
// Similarity forms

namespace {

// Runs the distance, then converts result in place. error is read as it stands, so a nonzero value
// on entry leaves plain distances in result even for measures that cannot fail themselves; callers
// clear it first.
template <class Dist> void simfromdist(TarrayDD &result, int32_t &error, bool oneminus, Dist dist) {
    dist();
    if (error == 0)
        tosimilarity(result, oneminus);
}

} // namespace

// Euclidean distance has no upper bound, so 1 - d would have no natural zero; the similarity is
// -d, at most 0. directtriangle() repeats this choice for each measure, and the two must agree or
// the square and the packed results would differ.
void euclideansim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, false, [&] { euclideandist(data, result, n, m, error); });
}
void manhattansim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, false, [&] { manhattandist(data, result, n, m, error); });
}
void braycurtissim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, true, [&] { braycurtisdist(data, result, n, m); });
}
void cosinesim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, true, [&] { cosinedist(data, result, n, m); });
}
// Negated like the Euclidean form, because the distance can exceed 1: unit rows at right angles
// are sqrt(2) apart.
void chordsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, false, [&] { chorddist(data, result, n, m); });
}
void hornsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, true, [&] { horndist(data, result, n, m); });
}
void morisitasim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, true, [&] { morisitadist(data, result, n, m); });
}
// Gives back the correlation coefficient, with 1 on the diagonal.
void correlationsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, true, [&] { correlationdist(data, result, n, m); });
}
void rhosim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, true, [&] { rhodist(data, result, n, m); });
}
// Uses -d although the distance lies within 0..1, in line with the distance kind of this measure
// in the list of distance indices.
void gowersim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    simfromdist(result, error, false, [&] { gowerdist(data, result, n, m, error, silent); });
}
void mahalanobissim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, false, [&] { mahalanobisdist(data, result, n, m, error); });
}

// ---------------------------------------------------------------------------
// User-supplied matrices

namespace {

// kind: 0 userdist, 1 userdistsim, 2 usersimdist, 3 usersim.
void usermatrix(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, int kind) {
    if (m != n) {
        result = TarrayDD();
        error = 1;
        dialogs().error("User-supplied matrix must be square");
        return;
    }
    // An empty cell is no distance: taken as the missing value's number it
    // would outweigh every other pair, so the matrix is refused naming it.
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j)
            if (data[i][j] == MISSING) {
                result = TarrayDD();
                error = 1;
                dialogs().error("User-supplied matrix has an empty cell (row " + std::to_string(i) + ", column " +
                                std::to_string(j) + ")");
                return;
            }
    result = TarrayDD(n + 1, n + 1);
    // The first diagonal cell is taken as the similarity of a row with itself, for the whole
    // matrix. With top = 1, a similarity of 0.8 becomes the distance 0.2 in kind 2 and -0.2 in
    // kind 3. A matrix given in percent, with 100 there, works the same way.
    const double top = n >= 1 ? data[1][1] : 0.0;
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j) {
            const double v = data[i][j];
            switch (kind) {
            case 0: result[i][j] = v; break;
            case 1: result[i][j] = -v; break;
            case 2: result[i][j] = top - v; break;
            // The negated distance, not the value the user entered, so that it matches the -d form
            // of the distance kinds.
            default: result[i][j] = -(top - v); break;
            }
        }
}

} // namespace

// The four functions from here on differ only in the conversion they select; checks and messages
// are shared in usermatrix().
void userdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    usermatrix(data, result, n, m, error, 0);
}
void userdistsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    usermatrix(data, result, n, m, error, 1);
}
void usersimdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    usermatrix(data, result, n, m, error, 2);
}
void usersim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    usermatrix(data, result, n, m, error, 3);
}
// The forms without an error argument drop the code. The message is still shown, and a refused
// matrix can be told by its empty result.
void userdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    int32_t e = 0;
    userdist(data, result, n, m, e);
}
void userdistsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    int32_t e = 0;
    userdistsim(data, result, n, m, e);
}
void usersimdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    int32_t e = 0;
    usersimdist(data, result, n, m, e);
}
void usersim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    int32_t e = 0;
    usersim(data, result, n, m, e);
}

// ---------------------------------------------------------------------------
// The measure list

namespace {

// Adapters to the one signature for the routines that take fewer flags.
template <void (*F)(const TarrayDD &, TarrayDD &, int32_t, int32_t)>
void plain(const TarrayDD &d, TarrayDD &r, int32_t n, int32_t m, int32_t &, bool) {
    F(d, r, n, m);
}
template <void (*F)(const TarrayDD &, TarrayDD &, int32_t, int32_t, int32_t &)>
void witherror(const TarrayDD &d, TarrayDD &r, int32_t n, int32_t m, int32_t &e, bool) {
    F(d, r, n, m, e);
}

// Indexed directly by the MEASURE_ constants, so the order of the rows must follow their values. A
// null routine means that form does not exist and computemeasure() reports an error for it.
// "Mixed" has both null because it is handled before the table is consulted.
const std::array<Tmeasure, MEASURECOUNT> kmeasures = {{
    {"Euclidean", witherror<euclideandist>, witherror<euclideansim>, false},
    {"Gower", gowerdist, gowersim, false},
    {"Chord", plain<chorddist>, witherror<chordsim>, false},
    {"Manhattan", witherror<manhattandist>, witherror<manhattansim>, false},
    {"Bray-Curtis", plain<braycurtisdist>, witherror<braycurtissim>, true},
    {"Cosine", plain<cosinedist>, witherror<cosinesim>, true},
    {"Morisita", plain<morisitadist>, witherror<morisitasim>, true},
    {"Horn", plain<horndist>, witherror<hornsim>, true},
    {"Mahalanobis", witherror<mahalanobisdist>, witherror<mahalanobissim>, false},
    {"Correlation", plain<correlationdist>, witherror<correlationsim>, true},
    {"Rho", plain<rhodist>, witherror<rhosim>, true},
    {"Dice", plain<dicedist>, witherror<dicesim>, true},
    {"Jaccard", plain<jaccarddist>, witherror<jaccardsim>, true},
    {"Ochiai", plain<ochiaidist>, witherror<ochiaisim>, true},
    {"Kulczynski", plain<kulczynskidist>, witherror<kulczynskisim>, true},
    {"Simpson", plain<simpsondist>, witherror<simpsonsim>, true},
    {"Raup-Crick", plain<raupcrickdist>, witherror<raupcricksim>, true},
    {"Hamming/p-distance", hammingdist, hammingsim, false},
    {"Jukes-Cantor", jukescantordist, jukescantorsim, false},
    {"Kimura", kimuradist, kimurasim, false},
    {"Tajima-Nei", tajimaneidist, tajimaneisim, false},
    {"Tamura", tamuradist, nullptr, false},
    {"Geographical distance", witherror<geographicdist>, nullptr, false},
    {"Mixed", nullptr, nullptr, false},
    {"User-supplied similarity", witherror<usersimdist>, witherror<usersim>, false},
    {"User-supplied distance", witherror<userdist>, witherror<userdistsim>, false},
}};

} // namespace

std::span<const Tmeasure> measurelist() { return kmeasures; }

namespace {
// One counter for each thread, so the increments need no lock and a thread sees only its own work.
thread_local int64_t matricesbegun = 0;
} // namespace

int64_t matricesbegunonthisthread() { return matricesbegun; }

// The one entry point by measure index. It picks the routine from the table, or the mixed measure
// with its longer argument list. An unknown index or a form that does not exist empties result and
// sets error without a message.
void computemeasure(int32_t index, bool similarity, const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m,
                    int32_t &error, bool silent, Tmixedargs *mixed) {
    // Counted before any check, so refused calls are included.
    ++matricesbegun;
    if (index < 0 || index >= MEASURECOUNT) {
        result = TarrayDD();
        error = 1;
        return;
    }
    if (index == MEASURE_MIXED) {
        Tmixedargs none;
        // If no arguments were given, a local set stands in, and the choices written to it vanish
        // on return. With the caller's own set, c refers into it, so the choices made now are
        // there for a later call with reuse on.
        Tmixedargs &a = mixed != nullptr ? *mixed : none;
        Tmixedchoice &c = a.choice;
        if (similarity)
            mixedsim(data, result, n, m, a.datatypes, error, a.reuse, c.contindex, c.ordindex, c.nomindex,
                     c.binindex, a.chooser);
        else
            mixeddist(data, result, n, m, a.datatypes, error, a.reuse, c.contindex, c.ordindex, c.nomindex,
                      c.binindex, a.chooser);
        return;
    }
    const Tmeasure &ms = kmeasures[static_cast<std::size_t>(index)];
    const Tmeasureroutine routine = similarity ? ms.similarity : ms.distance;
    // Reached for the similarity of Tamura and of geographical distance.
    if (routine == nullptr) {
        result = TarrayDD();
        error = 1;
        return;
    }
    routine(data, result, n, m, error, silent);
}

namespace {

// The distances of a measure that fills a triangle directly, and whether its
// similarity is 1 - d (else -d); false, nothing done, for the others.
bool directtriangle(int32_t index, const TarrayDD &data, Ttriangle &result, int32_t n, int32_t m, int32_t &error,
                    bool silent, bool &oneminus) {
    oneminus = true;
    switch (index) {
    case MEASURE_EUCLIDEAN:
    case MEASURE_MANHATTAN:
        oneminus = false;
        // One routine serves both measures; the last argument is true for Euclidean and picks
        // squares with a root.
        scaledsumdist(data, result, n, m, error, index == MEASURE_EUCLIDEAN);
        return true;
    case MEASURE_GOWER:
        oneminus = false;
        gowerinto(data, result, n, m, error, silent);
        return true;
    case MEASURE_CHORD:
        oneminus = false;
        chordinto(data, result, n, m);
        return true;
    case MEASURE_MAHALANOBIS:
        oneminus = false;
        mahalanobisinto(data, result, n, m, error);
        return true;
    case MEASURE_BRAYCURTIS:
        braycurtisinto(data, result, n, m);
        return true;
    case MEASURE_COSINE:
        cosineinto(data, result, n, m);
        return true;
    case MEASURE_MORISITA:
        morisitainto(data, result, n, m);
        return true;
    case MEASURE_HORN:
        horninto(data, result, n, m);
        return true;
    case MEASURE_CORRELATION:
        correlationinto(data, result, n, m);
        return true;
    case MEASURE_RHO:
        rhointo(data, result, n, m);
        return true;
    default:
        // Anything else is offered to the counting measures, whose answer says whether they filled
        // the triangle.
        return countingtriangle(index, data, result, n, m);
    }
}

} // namespace

// Tries the packed route first and falls back on the square one. A true return means that the
// matrix, if there is one, is in result; it does not mean success, so error has to be tested as
// well.
bool computemeasuretriangle(int32_t index, bool similarity, const TarrayDD &data, Ttriangle &result,
                            TarrayDD &square, int32_t n, int32_t m, int32_t &error, bool silent, Tmixedargs *mixed) {
    ++matricesbegun;
    // Both outputs are emptied before anything is computed, which keeps an old matrix from being
    // taken for the new one and frees its memory while the new one is built.
    square = TarrayDD();
    result.releasestorage();
    bool oneminus = true;
    // For a distance request this holds for every valid index. For a similarity it also demands
    // that the table has such a routine, so Tamura is not quietly computed here as 1 - d but gets
    // the error from computemeasure().
    const bool hassimilarity = index >= 0 && index < MEASURECOUNT &&
                               (!similarity || kmeasures[static_cast<std::size_t>(index)].similarity != nullptr);
    if (hassimilarity && directtriangle(index, data, result, n, m, error, silent, oneminus)) {
        // The conversion is skipped after a failure, since the values are then not to be used.
        if (similarity && error == 0)
            tosimilarity(result, oneminus);
        return true;
    }
    // Here the square routine applies the similarity conversion itself, so no further one may
    // follow.
    computemeasure(index, similarity, data, square, n, m, error, silent, mixed);
    // The size is limited by what square really holds, because a refused matrix comes back empty.
    // A matrix that is not symmetric cannot be kept as one triangle without losing values, so it
    // stays in square.
    if (error != 0 || !Ttriangle::symmetric(square, std::min(n, square.length() - 1)))
        return false;
    result.fromsquare(square, std::min(n, square.length() - 1));
    // The square is released once its values are in the triangle, so the two are held together
    // only for the length of the copy.
    square = TarrayDD();
    return true;
}

// ---------------------------------------------------------------------------
// Mixed measure

namespace {

// A choice is stored as a position in these lists, not as a MEASURE_ value: 0 means Gower here but
// Jaccard for binary columns. Reordering a list changes what a stored choice stands for. Each
// entry must name a measure with a distance routine, because mixeddist() calls it without a null
// test.
constexpr Tmixeditem kcontitems[] = {
    {"Gower", MEASURE_GOWER},           {"Chord", MEASURE_CHORD},
    {"Bray-Curtis", MEASURE_BRAYCURTIS}, {"Cosine", MEASURE_COSINE},
    {"Morisita", MEASURE_MORISITA},     {"Horn", MEASURE_HORN},
    {"Correlation", MEASURE_CORRELATION}, {"Rho", MEASURE_RHO},
    {"Dice", MEASURE_DICE},             {"Jaccard", MEASURE_JACCARD},
    {"Ochiai", MEASURE_OCHIAI},         {"Kulczynski", MEASURE_KULCZYNSKI},
    {"Simpson", MEASURE_SIMPSON},       {"Raup-Crick", MEASURE_RAUPCRICK},
    {"Hamming/p-distance", MEASURE_HAMMING}, {"Jukes-Cantor", MEASURE_JUKESCANTOR},
    {"Kimura", MEASURE_KIMURA},         {"Tajima-Nei", MEASURE_TAJIMANEI},
};
constexpr Tmixeditem kordinalitems[] = {
    {"Gower", MEASURE_GOWER}, {"Correlation", MEASURE_CORRELATION}, {"Rho", MEASURE_RHO},
    {"Hamming", MEASURE_HAMMING}, {"Chord", MEASURE_CHORD},
};
constexpr Tmixeditem knominalitems[] = {
    {"Hamming/p-distance", MEASURE_HAMMING}, {"Jukes-Cantor", MEASURE_JUKESCANTOR},
    {"Kimura", MEASURE_KIMURA}, {"Tajima-Nei", MEASURE_TAJIMANEI},
};
constexpr Tmixeditem kbinaryitems[] = {
    {"Jaccard", MEASURE_JACCARD}, {"Dice", MEASURE_DICE}, {"Ochiai", MEASURE_OCHIAI},
    {"Kulczynski", MEASURE_KULCZYNSKI}, {"Simpson", MEASURE_SIMPSON}, {"Raup-Crick", MEASURE_RAUPCRICK},
    {"Hamming/p-distance", MEASURE_HAMMING},
};

// The data type of each class, in class order.
constexpr const char *kclasstypes[] = {"-", "Ordinal", "Nominal", "Binary"};

int classof(const std::string &type) {
    for (int c = 0; c < 4; ++c)
        if (type == kclasstypes[c])
            return c;
    // A type outside the four names belongs to no class; such a column is neither counted nor used
    // in the distances.
    return -1;
}

} // namespace

std::span<const Tmixeditem> mixeditems(Tmixedclass cls) {
    switch (cls) {
    case Tmixedclass::continuous: return kcontitems;
    case Tmixedclass::ordinal: return kordinalitems;
    case Tmixedclass::nominal: return knominalitems;
    case Tmixedclass::binary: return kbinaryitems;
    }
    return {};
}

const char *mixedclasslabel(Tmixedclass cls) {
    switch (cls) {
    case Tmixedclass::continuous: return "Continuous or unspecified variables";
    case Tmixedclass::ordinal: return "Ordinal variates";
    case Tmixedclass::nominal: return "Nominal variates";
    case Tmixedclass::binary: return "Binary variates";
    }
    return "";
}

// The counts tell the chooser which classes are present. The caller passes only the types of the
// columns in use, since every string given is counted.
Tmixedcounts countmixedtypes(const std::vector<std::string> &datatypes) {
    Tmixedcounts c;
    for (const std::string &t : datatypes) {
        switch (classof(t)) {
        case 0: ++c.numcont; break;
        case 1: ++c.numord; break;
        case 2: ++c.numnom; break;
        case 3: ++c.numbin; break;
        default: break;
        }
    }
    return c;
}

// Splits the columns by class, computes one distance matrix for each class with the measure chosen
// for it, and averages these weighted by their column counts. The four index arguments are both
// input and output: read when reuse is on, otherwise reset and filled with the new choices.
void mixeddist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, const std::vector<std::string> &datatypes,
               int32_t &error, bool reuse, int32_t &contindex, int32_t &ordindex, int32_t &nomindex,
               int32_t &binindex, Tmixedchooser *chooser) {
    // Reset first, so a class without columns ends up with 0 instead of a choice left from earlier
    // data.
    if (!reuse)
        contindex = ordindex = nomindex = binindex = 0;
    result = TarrayDD(n + 1, n + 1);
    // Only the types of the m columns count.
    const std::vector<std::string> types(datatypes.begin(),
                                         datatypes.begin() + std::min<std::size_t>(datatypes.size(), m));
    const Tmixedcounts counts = countmixedtypes(types);
    Tmixedchoice choice;
    // Asked once for all classes and before any distance is computed. With reuse on, or without a
    // chooser, nothing is asked.
    if (!reuse && chooser != nullptr)
        chooser->choose(counts, choice);
    int32_t *indexes[4] = {&contindex, &ordindex, &nomindex, &binindex};
    const int32_t chosen[4] = {choice.contindex, choice.ordindex, choice.nomindex, choice.binindex};

    TarrayDD classdist[4];
    int32_t weight[4] = {0, 0, 0, 0};
    for (int cls = 0; cls < 4; ++cls) {
        std::vector<int32_t> cols;
        // cols holds 1-based column numbers, in the order of the data.
        for (std::size_t k = 0; k < types.size(); ++k)
            if (classof(types[k]) == cls)
                cols.push_back(static_cast<int32_t>(k) + 1);
        const int32_t w = static_cast<int32_t>(cols.size());
        if (w < 1)
            continue;
        // The measure sees the class's columns as a matrix of their own, so missing values and
        // totals are judged within the class alone.
        TarrayDD sub(n + 1, w + 1);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t c = 1; c <= w; ++c)
                sub[i][c] = data[i][cols[static_cast<std::size_t>(c - 1)]];
        if (!reuse)
            *indexes[cls] = chosen[cls];
        const std::span<const Tmixeditem> items = mixeditems(static_cast<Tmixedclass>(cls));
        const int32_t item = *indexes[cls];
        // A position outside the list drops the class; its weight stays 0, as if it had no
        // columns.
        if (item < 0 || static_cast<std::size_t>(item) >= items.size())
            continue;
        // A failure in one class must not fail the whole measure, so it goes to a separate flag,
        // and the call is made silent. The class then keeps weight 0 and its matrix is not read.
        int32_t localerror = 0;
        kmeasures[static_cast<std::size_t>(items[static_cast<std::size_t>(item)].measure)].distance(
            sub, classdist[cls], n, w, localerror, true);
        if (localerror == 0)
            weight[cls] = w;
    }
    const int32_t total = weight[0] + weight[1] + weight[2] + weight[3];
    // Every class was empty, dropped or failed, and dividing by total would be a division by zero.
    // With no rows there is nothing to divide, so that case passes without an error.
    if (n >= 1 && total < 1) {
        error = 1;
        dialogs().error("Matrix contains too many unknowns");
        return;
    }
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j) {
            double s = 0.0;
            for (int cls = 0; cls < 4; ++cls)
                if (weight[cls] >= 1)
                    s += weight[cls] * classdist[cls][i][j];
            // total counts only the columns of the classes that succeeded. Three continuous
            // columns at distance 0.2 and one binary column at 0.6 give (3 * 0.2 + 1 * 0.6) / 4 =
            // 0.3; had the binary class failed, the result would be 0.2.
            result[i][j] = s / total;
        }
}

// The same computation with 1 - d at the end, whatever measures were chosen for the classes,
// including those whose own similarity form is -d. As elsewhere, error must be 0 on entry or the
// values stay distances.
void mixedsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, const std::vector<std::string> &datatypes,
              int32_t &error, bool reuse, int32_t &contindex, int32_t &ordindex, int32_t &nomindex, int32_t &binindex,
              Tmixedchooser *chooser) {
    mixeddist(data, result, n, m, datatypes, error, reuse, contindex, ordindex, nomindex, binindex, chooser);
    if (error == 0)
        tosimilarity(result, true);
}
