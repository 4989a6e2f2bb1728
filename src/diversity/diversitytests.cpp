/*
 * Compares samples by their diversity: a permutation test on two columns, the figures for t tests
 * on Shannon's H and Simpson's D, a cumulative breakdown of H into richness and evenness, and
 * diversity profiles over a range of orders with bootstrap limits. The permutation test measures
 * the observed columns with divsample, then redraws the table with its margins fixed and measures
 * each draw with permstats. The profiles, observed and resampled, both go through divprofile.
 * Arrays are 1-based, and the two long loops ask the hooks whether to go on, returning a result
 * marked as stopped if not.
 */
#include "diversity/diversitytests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "diversity/diversityindices.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The permuted indices of one column of a drawn table.
struct Tpermstats {
    // permstats fills this by position, so a change of order here must be made there too.
    double S, D, H, simpr, J, alpha, berger, E;
};

// Nc is the column's total, which stays the same in every drawn table, so the caller passes it
// instead of having it summed again.
Tpermstats permstats(const TarrayII &table, int rows, int c, double Nc, bool unbiased) {
    int S = 0;
    double max = 0, H = 0, sump2 = 0, pairs = 0;
    for (int r = 1; r <= rows; ++r) {
        const double x = table[r][c];
        if (x <= 0)
            continue;
        ++S;
        max = std::max(max, x);
        const double p = x / Nc;
        H -= p * std::log(p);
        sump2 += p * p;
        pairs += x * (x - 1);
    }
    double D = sump2;
    if (unbiased) {
        D = pairs / (Nc * (Nc - 1));
        H += (S - 1) / (2 * Nc);
    }
    // J is 0 for a single taxon, where ln S = 0 could not be divided by. The caller's margin
    // checks ensure at least one individual per column, so S is not 0 in the last term.
    return {static_cast<double>(S), D, H, 1 - D, S > 1 ? H / std::log(static_cast<double>(S)) : 0,
            fisheralpha(Nc, S), max / Nc, std::exp(H) / S};
}

} // namespace

// Two passes are needed, because the proportions of the second divide by the total of the first.
// Missing cells are skipped in both.
Tdivsample divsample(const TarrayDD &arr, int col, bool unbiased) {
    Tdivsample s;
    const int rows = arr.length() - 1;
    bool any = false;
    for (int i = 1; i <= rows; ++i) {
        const double x = arr[i][col];
        if (!isknown(x))
            continue;
        s.S += x > 0;
        s.N += std::trunc(x);
        // The first known value starts the maximum, whatever its size.
        s.nmax = any ? std::max(s.nmax, std::trunc(x)) : std::trunc(x);
        any = true;
    }
    double H = 0, D = 0, pairs = 0;
    for (int i = 1; i <= rows; ++i) {
        const double x = arr[i][col];
        if (!isknown(x))
            continue;
        const double p = x / s.N;
        // An absent taxon has p = 0, whose logarithm is undefined; it adds nothing to H.
        if (p > 0)
            H -= p * std::log(p);
        D += p * p;
        pairs += x * (x - 1);
    }
    if (unbiased) {
        D = pairs / (s.N * (s.N - 1));
        H += (s.S - 1) / (2 * s.N);
    }
    s.D = D;
    s.H = H;
    s.E = std::exp(H) / s.S;
    s.simpr = 1 - D;
    s.menhinick = s.S / std::sqrt(s.N);
    // With one individual ln N = 0, so Margalef is undefined, as J is below for a single taxon.
    s.margalef = s.N >= 2 ? (s.S - 1) / std::log(s.N) : NaN;
    s.J = s.S >= 2 ? H / std::log(static_cast<double>(s.S)) : NaN;
    s.alpha = fisheralpha(s.N, s.S);
    s.berger = s.nmax / s.N;
    return s;
}

// Cells below 1 would truncate to 0 and negative ones are left out, not subtracted: 2.7, 0.6 and
// -3 total 2. The sum is a double, so huge counts do not overflow.
double divpermtotal(const TarrayDD &arr, int rows) {
    double total = 0;
    for (int i = 1; i <= rows; ++i)
        for (int c = 1; c <= 2; ++c)
            if (isknown(arr[i][c]) && arr[i][c] >= 1)
                total += std::trunc(arr[i][c]);
    return total;
}

// Leaves by one of four ways: an empty sample, a fault in the margins or a draw, a stop, or the
// finished test. Only the last sets any p; the others leave them NaN, though the sample figures in
// r.s are filled.
Tdivperm divpermtest(const TarrayDD &arr, int rows, bool unbiased, const Trunhooks &hooks,
                     const Tdivtabledraw &draw) {
    Tdivperm r;
    for (double &p : r.p)
        p = NaN;
    for (int c = 0; c < 2; ++c) {
        r.s[c] = divsample(arr, c + 1, unbiased);
        // Keeps the first empty sample only, 0 or 1, when both are empty.
        if (r.s[c].N == 0 && r.empty < 0)
            r.empty = c;
    }
    if (r.empty >= 0)
        return r;

    // The table of the taxa present, and its margins checked in doubles in
    // randomtable's order, so that huge counts reach its faults instead of
    // overflowing its integer totals.
    std::vector<std::array<double, 2>> kept;
    // Works on truncated counts with missing cells as 0. A taxon stays if either sample has at
    // least one whole individual of it, so 0.8 and 0.3 drop out while 1.2 and a missing cell stay.
    for (int i = 1; i <= rows; ++i) {
        std::array<double, 2> v{};
        bool present = false;
        for (int c = 0; c < 2; ++c) {
            const double x = arr[i][c + 1];
            v[static_cast<std::size_t>(c)] = isknown(x) ? std::trunc(x) : 0;
            present = present || (isknown(x) && std::trunc(x) >= 1);
        }
        if (present)
            kept.push_back(v);
    }
    const int nrow = static_cast<int>(kept.size());
    double coltotal[2] = {0, 0}, grand = 0;
    int fault = RANDOMTABLE_OK;
    if (nrow < 2)
        fault = RANDOMTABLE_FEWROWS;
    // A kept row can still total less than 1 if its other cell is negative, as with 3 and -3.
    for (int i = 0; i < nrow && fault == RANDOMTABLE_OK; ++i)
        if (kept[static_cast<std::size_t>(i)][0] + kept[static_cast<std::size_t>(i)][1] < 1)
            fault = RANDOMTABLE_ROWTOTAL;
    for (const auto &v : kept) {
        coltotal[0] += v[0];
        coltotal[1] += v[1];
    }
    grand = coltotal[0] + coltotal[1];
    if (fault == RANDOMTABLE_OK && (coltotal[0] < 1 || coltotal[1] < 1))
        fault = RANDOMTABLE_COLTOTAL;
    // Must come before the margins are converted to int below, which relies on the total being
    // bounded.
    if (fault == RANDOMTABLE_OK && grand > divpermmaxtotal)
        fault = RANDOMTABLE_TOOLARGE;
    if (fault != RANDOMTABLE_OK) {
        r.fault = fault;
        return r;
    }

    TarrayI rowt(nrow + 1), colt(3);
    for (int i = 1; i <= nrow; ++i)
        rowt[i] = static_cast<int>(kept[static_cast<std::size_t>(i - 1)][0] + kept[static_cast<std::size_t>(i - 1)][1]);
    colt[1] = static_cast<int>(coltotal[0]);
    colt[2] = static_cast<int>(coltotal[1]);
    TarrayI jwork(3);
    TarrayII table(nrow + 1, 3);
    TarrayE fact;
    // One set of work variables serves all rounds, declared outside the loop so that nothing is
    // set up anew for each draw.
    bool key = false;
    int ntotal = 0, nrowm = 0, ncolm = 0;

    const Tdivsample &a = r.s[0], &b = r.s[1];
    // The observed differences in the order of the counters below.
    enum { kS, kD, kH, kE, ksimpr, kmenhin, kmargalef, kJ, kalpha, kberger, nk };
    // The order must follow the enumeration above, since tally and p look values up by it.
    const double observed[nk] = {static_cast<double>(a.S - b.S), a.D - b.D, a.H - b.H, a.E - b.E,
                                 a.simpr - b.simpr, a.menhinick - b.menhinick,
                                 (a.S - 1) / std::log(a.N) - (b.S - 1) / std::log(b.N), a.J - b.J,
                                 a.alpha - b.alpha, a.berger - b.berger};
    int count[nk] = {};
    // Only the sizes of the differences are compared, which makes the test two-sided.
    auto tally = [&](int k, double d) {
        count[k] += asextreme(std::fabs(d), std::fabs(observed[k]));
    };
    const double Nc[2] = {static_cast<double>(colt[1]), static_cast<double>(colt[2])};
    Tpacer pacer(hooks);
    for (int k = 1; k <= divpermrounds; ++k) {
        if (!pacer.goon([k] { return 100 * (k - 1) / divpermrounds; })) {
            r.stopped = true;
            return r;
        }
        // A draw function, if given, takes the place of the library's generator and must fill the
        // table to the same margins.
        if (draw)
            fault = draw(rowt, colt, table);
        else
            randomtable(nrow, 2, rowt, colt, jwork, table, key, fault, ntotal, nrowm, ncolm, fact);
        if (fault != RANDOMTABLE_OK) {
            r.fault = fault;
            return r;
        }
        const Tpermstats x = permstats(table, nrow, 1, Nc[0], unbiased);
        const Tpermstats y = permstats(table, nrow, 2, Nc[1], unbiased);
        tally(kS, x.S - y.S);
        tally(kD, x.D - y.D);
        tally(kH, x.H - y.H);
        tally(kE, x.E - y.E);
        tally(ksimpr, x.simpr - y.simpr);
        // Sample sizes do not change between tables, so Menhinick and Margalef vary through S
        // alone and can use the observed N.
        tally(kmenhin, x.S / std::sqrt(a.N) - y.S / std::sqrt(b.N));
        tally(kmargalef, (x.S - 1) / std::log(a.N) - (y.S - 1) / std::log(b.N));
        tally(kJ, x.J - y.J);
        tally(kalpha, x.alpha - y.alpha);
        tally(kberger, x.berger - y.berger);
    }
    // An index undefined for the observed samples (an unbiased D of a
    // single individual) has no p.
    auto p = [&](int k) { return std::isfinite(observed[k]) ? (count[k] + 1) / (divpermrounds + 1.0) : NaN; };
    r.p[prS] = p(kS);
    // Every random table keeps both sample sizes: N is not tested.
    r.p[prN] = NaN;
    r.p[prD] = p(kD);
    r.p[prH] = p(kH);
    r.p[prE] = p(kE);
    r.p[prsimpr] = p(ksimpr);
    r.p[prmenhin] = p(kmenhin);
    // Otherwise p keeps the NaN set at the start, as it does for J when either sample has a single
    // taxon.
    if (a.N >= 2 && b.N >= 2)
        r.p[prmargalef] = p(kmargalef);
    if (a.S > 1 && b.S > 1)
        r.p[prJ] = p(kJ);
    r.p[pralpha] = p(kalpha);
    r.p[prberger] = p(kberger);
    return r;
}

// Unlike divsample this sums the counts untruncated. values counts the known cells, zeros
// included, while S counts only taxa with a positive share.
Tdivtsample divtsample(const TarrayE &x) {
    Tdivtsample s;
    const int n = x.length() - 1;
    for (int i = 1; i <= n; ++i)
        if (isknown(x[i])) {
            s.N += x[i];
            ++s.values;
        }
    const double N = s.N;
    double p2 = 0, p3 = 0;
    for (int i = 1; i <= n; ++i) {
        if (!isknown(x[i]))
            continue;
        const double p = x[i] / N;
        if (p > 0) {
            ++s.S;
            s.H -= p * std::log(p);
        }
        p2 += p * p;
        p3 += p * p * p;
    }
    // sum x ln^2 x - (sum x ln x)^2 / N with ln x measured from the first
    // taxon's: the same value (a shift leaves it unchanged), but taxa of
    // equal counts give exactly 0 instead of a rounding residue of either
    // sign, and it is kept from falling below 0.
    double ref = 0, sxd = 0, sxd2 = 0;
    bool first = true;
    for (int i = 1; i <= n; ++i)
        if (isknown(x[i]) && x[i] > 0) {
            if (first)
                ref = std::log(x[i]);
            first = false;
            const double d = std::log(x[i]) - ref;
            sxd += x[i] * d;
            sxd2 += x[i] * d * d;
        }
    const double spread = std::max(0.0, sxd2 - sxd * sxd / N);
    // For counts 4, 4, 4 the spread is 0 and only the second term is left: 2 / (2 * 144), about
    // 0.0069.
    s.varH = spread / (N * N) + (s.S - 1) / (2 * N * N);
    s.D = p2;
    const double nn = N * (N - 1);
    // A total of exactly 1 makes this 0 / 0, and the NaN is then turned away by divttest.
    s.varD = (4 * nn * (N - 2) * p3 + 2 * nn * p2 - 2 * nn * (2 * N - 3) * p2 * p2) / (nn * nn);
    return s;
}

// Works for any pair of estimates with their variances and sizes, so H and D can share it.
Tdivt divttest(double a, double va, double n1, double b, double vb, double n2) {
    Tdivt r;
    const double v = va + vb;
    // Written as a negation so that a NaN variance is refused along with zero; the result then
    // goes back without ok set.
    if (!(v > 0))
        return r;
    r.ok = true;
    r.t = (a - b) / std::sqrt(v);
    // Degrees of freedom weighted by the two variances: variances of 0.01 with sizes of 50 give
    // 0.0004 / 0.000004 = 100.
    r.df = v * v / (va * va / n1 + vb * vb / n2);
    // The two-sided tail of Student's t as an incomplete beta function: t = 0 makes the last
    // argument 1 and p = 1.
    r.p = incompletebeta(r.df / 2, 0.5, r.df / (r.df + r.t * r.t));
    return r;
}

// pooled and N are not reset between columns, so entry i describes samples 1 to i taken together
// and the order of the columns matters.
Tshe shecompute(const TarrayDD &arr, int rows, int cols) {
    Tshe r;
    for (TarrayE *v : {&r.nvec, &r.lnnvec, &r.lnsvec, &r.hvec, &r.lnevec})
        v->setlength(cols + 1);
    std::vector<double> pooled(static_cast<std::size_t>(rows + 1), 0.0);
    double N = 0;
    for (int i = 1; i <= cols; ++i) {
        for (int k = 1; k <= rows; ++k) {
            const double x = arr[k][i];
            // A missing cell ends the whole computation, leaving the entries from this column on
            // without results.
            if (!isknown(x)) {
                r.error = Tsheerror::missing;
                return r;
            }
            pooled[static_cast<std::size_t>(k)] += x;
            N += std::trunc(x);
        }
        // Since N accumulates, only empty samples at the start normally lead here. An empty sample
        // further on just repeats the entry before it.
        if (N == 0) {
            r.error = Tsheerror::zerocounts;
            return r;
        }
        double H = 0;
        int S = 0;
        for (int k = 1; k <= rows; ++k) {
            const double p = pooled[static_cast<std::size_t>(k)] / N;
            if (p > 0) {
                H -= p * std::log(p);
                ++S;
            }
        }
        r.nvec[i] = N;
        r.lnnvec[i] = std::log(N);
        r.hvec[i] = H;
        r.lnsvec[i] = std::log(static_cast<double>(S));
        // The logarithm of exp(H) / S, so that H = ln S + ln E holds for each entry.
        r.lnevec[i] = H - std::log(static_cast<double>(S));
    }
    return r;
}

// Orders run in steps of 0.04: position 1 is order 0, position 26 order 1 and position 51 order 2.
double divorder(int l) { return (l - 1) / 25.0; }

// Computes (sum p^a)^(1 / (1 - a)), the effective number of taxa, for each order a. Two taxa of
// equal share give 2 at every order; at a = 2, for example, the sum is 0.5 and exp(ln 0.5 / -1) =
// 2. With a total that is not positive d is left as it was, so the result must be checked.
bool divprofile(const double *x, int m, double total, double *d) {
    if (!(total > 0))
        return false;
    for (int l = 1; l <= divorders; ++l) {
        const double a = divorder(l);
        double sum = 0;
        for (int i = 1; i <= m; ++i) {
            const double p = x[i] / total;
            // Skipping zero shares matters most at order 0, where pow(0, 0) is 1 and absent taxa
            // would be counted.
            if (p > 0)
                sum += l == 26 ? p * std::log(p) : std::pow(p, a);
        }
        // At order 1 the exponent 1 / (1 - a) has no value, so the limit exp(H) is used. The test
        // is on the position because it is exact. If divorder changes, 26 must change with it.
        d[l] = l == 26 ? std::exp(-sum) : std::exp(std::log(sum) / (1 - a));
    }
    return true;
}

TarrayDD divprofiles(const TarrayDD &arr, int m, int n) {
    TarrayDD dxy(divorders + 1, n + 1);
    std::vector<double> x(static_cast<std::size_t>(m + 1)), d(divorders + 1);
    for (int j = 1; j <= n; ++j) {
        double total = 0;
        for (int i = 1; i <= m; ++i) {
            x[static_cast<std::size_t>(i)] = arr[i][j];
            total += arr[i][j];
        }
        const bool ok = divprofile(x.data(), m, total, d.data());
        // d still holds the previous column's profile when ok is false, so it must not be copied
        // then.
        for (int l = 1; l <= divorders; ++l)
            dxy[l][j] = ok ? d[static_cast<std::size_t>(l)] : NaN;
    }
    return dxy;
}

Tdivprofileboot divprofileboot(const TarrayDD &arr, int m, int n, const Trunhooks &hooks) {
    // Of 2000 sorted replicates, positions 50 and 1950 bound the middle 95 per cent.
    constexpr int reps = 2000, lo = 50, hi = 1950;
    Tdivprofileboot r;
    r.bootlo = TarrayDD(divorders + 1, n + 1);
    r.boothi = TarrayDD(divorders + 1, n + 1);
    std::vector<double> cum(static_cast<std::size_t>(m + 1)), counts(static_cast<std::size_t>(m + 1)),
        d(divorders + 1);
    // values[l] holds order l's replicates.
    std::vector<std::vector<double>> values(divorders + 1, std::vector<double>(reps + 1));
    // Asked by time: between samples, replicates and, in a sample of
    // millions of individuals, within a replicate.
    Tpacer pacer(hooks);
    for (int j = 1; j <= n; ++j) {
        const auto percent = [j, n] { return 100 * (j - 1) / n; };
        if (!pacer.goon(percent)) {
            r.stopped = true;
            return r;
        }
        double T = 0;
        for (int i = 1; i <= m; ++i) {
            T += arr[i][j];
            cum[static_cast<std::size_t>(i)] = cum[static_cast<std::size_t>(i - 1)] + std::trunc(arr[i][j]);
        }
        const double K = std::trunc(T);
        // The number of draws is a 32-bit integer, so larger samples get NaN limits, as do those
        // without a whole individual. The other samples still go ahead.
        if (!(T > 0) || K < 1 || K > std::numeric_limits<int32_t>::max()) {
            for (int l = 1; l <= divorders; ++l)
                r.bootlo[l][j] = r.boothi[l][j] = NaN;
            continue;
        }
        const int32_t k = static_cast<int32_t>(K);
        for (int b = 1; b <= reps; ++b) {
            std::fill(counts.begin(), counts.end(), 0.0);
            for (int32_t t = 0; t < k; ++t) {
                if (!pacer.goon(percent)) {
                    r.stopped = true;
                    return r;
                }
                // The search finds the first taxon whose running total reaches the draw. Counts 3,
                // 0, 2 have totals 3, 3, 5: draw 3 goes to taxon 1 and draw 4 to taxon 3, so the
                // empty taxon 2 is not picked.
                const double draw = hooks.draw(k) + 1;
                int lower = 0, upper = m;
                while (upper - lower >= 2) {
                    const int h = (upper + lower) / 2;
                    if (draw <= cum[static_cast<std::size_t>(h)])
                        upper = h;
                    else
                        lower = h;
                }
                counts[static_cast<std::size_t>(upper)] += 1;
            }
            // The result needs no check, because T > 0 was established above.
            divprofile(counts.data(), m, T, d.data());
            for (int l = 1; l <= divorders; ++l)
                values[static_cast<std::size_t>(l)][static_cast<std::size_t>(b)] = d[static_cast<std::size_t>(l)];
            if (!pacer.goon(percent)) {
                r.stopped = true;
                return r;
            }
        }
        for (int l = 1; l <= divorders; ++l) {
            std::vector<double> &v = values[static_cast<std::size_t>(l)];
            // Position 0 holds no replicate and stays out of the sort. Orders are sorted
            // separately, so the limits apply to one order at a time and not to the profile as a
            // whole.
            std::sort(v.begin() + 1, v.end());
            r.bootlo[l][j] = v[lo];
            r.boothi[l][j] = v[hi];
        }
    }
    return r;
}
