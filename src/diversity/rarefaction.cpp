/*
 * Computes expected diversity in subsamples, by individuals and by whole samples, along two
 * separate paths. For individuals, the table size is checked first, then prepare condenses one
 * sample at a time and rarefyrow fills its rows in parallel. Rows read the condensed sample and
 * write their own cells, so their order does not matter. The path by samples needs only how many
 * taxa occur in exactly j samples, and runs in one plain loop. Both ask the hooks as they go and
 * give up early when told to stop.
 */
#include "diversity/rarefaction.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "numlib/parallel.h"
#include "numlib/teampacer.h"
#include "numlib/specialfunctions.h"

// The limits are exclusive: 1000 keeps step 1 and gives 1000 rows, 1001 takes step 10 and gives
// 100. Without stepbyone, totals up to 1,000,000 therefore never need more than 1000 rows; beyond
// 10,000,000 the number grows again.
int64_t rarefactionstep(int64_t A, bool stepbyone) {
    if (stepbyone)
        return 1;
    if (A > 1000000)
        return 10000;
    if (A > 100000)
        return 1000;
    if (A > 10000)
        return 100;
    if (A > 1000)
        return 10;
    return 1;
}

namespace {

// One sample: its distinct counts with the number of taxa holding each, and
// the pairs of taxa grouped by the sum of their counts.
struct Tsample {
    int64_t N = 0;
    std::vector<std::pair<int64_t, double>> counts; // (N_i, taxa), ascending
    std::vector<std::pair<int64_t, double>> pairs;  // (N_i + N_h, pairs i < h), ascending
    double Schao = 0;                               // the Chao 1 estimate
    std::vector<double> lnfact;                     // ln k! for k = 0..N, where N is not too large
};

// ln(n! / (n - r)!) = lngamma(n + 1) - lngamma(n - r + 1), from the table
// when the sample has one (the same numbers).
double lnpermute(const Tsample &s, int64_t n, int64_t r) {
    // Needs 0 <= r <= n <= N, or the subscripts leave the table. rarefyrow checks that enough
    // individuals remain before it calls this with a reduced total.
    if (!s.lnfact.empty())
        return s.lnfact[static_cast<std::size_t>(n)] - s.lnfact[static_cast<std::size_t>(n - r)];
    return lngamma(static_cast<double>(n) + 1) - lngamma(static_cast<double>(n - r) + 1);
}

// Largest total for which a table of ln k! is kept (80 MB).
constexpr int64_t lnfactlimit = 10000000;

// Counts 1, 1, 2, 5 give N = 9, the classes (1, 2), (2, 1), (5, 1) and the pairs (2, 1), (3, 2),
// (6, 2), (7, 1), six pairs in all as for any four taxa. Rows then cost time by distinct counts
// and sums, not by taxa.
Tsample prepare(const TarrayDD &counts, int S, int j) {
    Tsample s;
    std::vector<int64_t> c;
    for (int i = 1; i <= S; ++i) {
        // Fractions are cut before the test, so 0.9 counts as absent. individualrarefaction sums
        // its totals by the same rule, which keeps N within the largest total used for sizing.
        const auto v = static_cast<int64_t>(counts[i][j]);
        if (v >= 1) {
            c.push_back(v);
            s.N += v;
        }
    }
    std::sort(c.begin(), c.end());
    for (int64_t v : c) {
        if (!s.counts.empty() && s.counts.back().first == v)
            s.counts.back().second += 1;
        else
            s.counts.emplace_back(v, 1.0);
    }
    double F1 = 0, F2 = 0;
    for (auto [v, m] : s.counts) {
        if (v == 1)
            F1 = m;
        if (v == 2)
            F2 = m;
    }
    const auto Sobs = static_cast<double>(c.size());
    // The second form avoids dividing by zero when no taxon has count 2. In the example above F1 =
    // 2 and F2 = 1, so the estimate is 4 + 4 / 2 = 6.
    s.Schao = F2 > 0 ? Sobs + F1 * F1 / (2 * F2) : Sobs + F1 * (F1 - 1) / (2 * (F2 + 1));
    for (std::size_t a = 0; a < s.counts.size(); ++a) {
        const auto [va, ma] = s.counts[a];
        // Taxa of equal count also pair among themselves, which takes at least two of them.
        if (ma >= 2)
            s.pairs.emplace_back(2 * va, ma * (ma - 1) / 2);
        for (std::size_t b = a + 1; b < s.counts.size(); ++b)
            s.pairs.emplace_back(va + s.counts[b].first, ma * s.counts[b].second);
    }
    // Sorting brings equal sums together for the merge below and lets rarefyrow stop at the first
    // sum that is too large. The merge works in place: k never passes p, so no unread pair is
    // overwritten.
    std::sort(s.pairs.begin(), s.pairs.end());
    std::size_t k = 0;
    for (std::size_t p = 0; p < s.pairs.size(); ++p) {
        if (k > 0 && s.pairs[k - 1].first == s.pairs[p].first)
            s.pairs[k - 1].second += s.pairs[p].second;
        else
            s.pairs[k++] = s.pairs[p];
    }
    s.pairs.resize(k);
    // Above the limit the table stays empty, which tells lnpermute to call lngamma instead.
    if (s.N <= lnfactlimit) {
        s.lnfact.resize(static_cast<std::size_t>(s.N) + 1);
        for (int64_t v = 0; v <= s.N; ++v)
            s.lnfact[static_cast<std::size_t>(v)] = lngamma(static_cast<double>(v) + 1);
    }
    return s;
}

// E[-(X/n) ln(X/n)] for X hypergeometric: K marked of N, n drawn. The terms
// from the mode outward by the ratio of neighbouring probabilities, stopped
// where they fall below 1e-30 of the mode's (the distribution is log-concave,
// so they keep falling), then divided by their sum.
double expectedshannon(int64_t K, int64_t N, int64_t n) {
    // At least n - (N - K) marked ones must be drawn once the unmarked run out. For K = 4, N = 10,
    // n = 8 the range is 2..4 and the mode 3.
    const int64_t lo = std::max<int64_t>(0, n - (N - K));
    const int64_t hi = std::min(n, K);
    auto mode = static_cast<int64_t>(std::floor(static_cast<double>(n + 1) * static_cast<double>(K + 1) /
                                                static_cast<double>(N + 2)));
    mode = std::clamp(mode, lo, hi);
    const double dn = static_cast<double>(n);
    const double lnn = std::log(dn);
    // Zero is handled apart because its logarithm is infinite, while the term itself tends to 0.
    auto weight = [&](int64_t m) { return m == 0 ? 0.0 : -(static_cast<double>(m) / dn) * (std::log(static_cast<double>(m)) - lnn); };
    const double dK = static_cast<double>(K), dN = static_cast<double>(N);
    // The mode's probability is taken as 1 and the others relative to it, so no binomial
    // coefficient is needed.
    double total = 1.0, sum = weight(mode);
    double t = 1.0;
    for (int64_t m = mode; m < hi; ++m) {
        const double dm = static_cast<double>(m);
        // The ratio P(m + 1) / P(m). In the example, going from 3 to 4 gives 1 * 5 / (4 * 2) =
        // 0.625.
        t *= (dK - dm) * (dn - dm) / ((dm + 1) * (dN - dK - dn + dm + 1));
        if (t < 1e-30)
            break;
        total += t;
        sum += t * weight(m + 1);
    }
    // The downward pass starts from the mode again, so t must return to 1. From 3 to 2 the example
    // gives 3 * 1 / (2 * 6) = 0.25, for a total of 1.875.
    t = 1.0;
    for (int64_t m = mode; m > lo; --m) {
        const double dm = static_cast<double>(m);
        t *= dm * (dN - dK - dn + dm) / ((dK - dm + 1) * (dn - dm + 1));
        if (t < 1e-30)
            break;
        total += t;
        sum += t * weight(m - 1);
    }
    return sum / total;
}

// Row k of sample j.
void rarefyrow(const Tsample &s, int64_t n, double &E, double &sdcond, double &sdopen, double &expH, double &invD) {
    const int64_t N = s.N;
    // Shared by all the quotients below. The n! of the two binomial coefficients cancels, so
    // falling factorials are enough.
    const double lnCN = lnpermute(s, N, n);
    double sumq = 0, sumq2 = 0, var = 0, H = 0, D = 0;
    E = 0;
    const double dn = static_cast<double>(n), dN = static_cast<double>(N);
    for (auto [K, m] : s.counts) {
        // q is the chance that a taxon of count K is missed. It is 0 when the other taxa cannot
        // fill the subsample, a case lnpermute could not take. For N = 10, K = 4, n = 2 it is 30 /
        // 90.
        const double q = N - K < n ? 0.0 : std::exp(lnpermute(s, N - K, n) - lnCN);
        E += m * (1 - q);
        sumq += m * q;
        sumq2 += m * q * q;
        var += m * q * (1 - q);
        H += m * expectedshannon(K, N, n);
        // E[X^2] of the hypergeometric: variance plus squared mean.
        const double p = static_cast<double>(K) / dN;
        const double mean = dn * p;
        // The divisor N - 1 would be 0 for a sample of one individual, which has no variance.
        const double hvar = N > 1 ? dn * p * (1 - p) * (dN - dn) / (dN - 1) : 0.0;
        D += m * (hvar + mean * mean) / (dn * dn);
    }
    double pairsum = 0;
    for (auto [sum, cnt] : s.pairs) {
        if (N - sum < n)
            break; // ascending sums: the rest are empty too
        pairsum += cnt * std::exp(lnpermute(s, N - sum, n) - lnCN);
    }
    // sumq * sumq - sumq2 equals twice the sum of q_i q_h over pairs, without a double loop: for
    // 0.5 and 0.2 it is 0.49 - 0.29 = 0.2.
    var += 2 * pairsum - (sumq * sumq - sumq2);
    sdcond = var < 1e-6 ? 0.0 : std::sqrt(var);
    if (n == 1) {
        sdopen = 0;
    } else {
        // At n = N, r is 0 and v starts as the observed number of taxa. With 4 observed and an
        // estimate of 6, 4 - 16 / 6 = 1.33 gives a deviation of 1.15.
        const double r = 1 - dn / dN;
        double v = 0;
        for (auto [K, m] : s.counts) {
            const double a = 1 - std::pow(r, static_cast<double>(K));
            v += a * a * m;
        }
        v -= E * E / s.Schao;
        sdopen = v < 1e-6 ? 0.0 : std::sqrt(v);
    }
    expH = std::exp(H);
    invD = 1 / D;
}

} // namespace

std::string individualrarefaction(const TarrayDD &counts, int S, int M, bool stepbyone, int threads,
                                  Trarefaction &out, const Trunhooks &hooks) {
    // The sizes first, in floating point, so that an absurd total is refused
    // before anything is converted or allocated.
    double A = 0;
    for (int j = 1; j <= M; ++j) {
        double N = 0;
        for (int i = 1; i <= S; ++i)
            if (counts[i][j] >= 1)
                N += std::trunc(counts[i][j]);
        A = std::max(A, N);
    }
    // Totals above 9e15 are not converted, as they might not fit. The largest integer stands in to
    // choose the step, and the row count, taken from A itself, then leads to the refusal.
    const int64_t step = rarefactionstep(A > 9.0e15 ? INT64_MAX : static_cast<int64_t>(A), stepbyone);
    const double rows = std::floor(A / static_cast<double>(step));
    // Counts the unused row 0 and column 0 as well, since they are allocated. Passing this test
    // also guarantees that rows fits an int.
    if ((rows + 1) * (M + 1) > rarefactionmaxcells)
        return "Too many subsample sizes: at most 25000000 values (sizes times samples)";

    Trarefaction r;
    r.step = step;
    r.M = M;
    r.R = static_cast<int>(rows);
    for (TarrayDD *t : {&r.rfv, &r.sdv, &r.sdvopen, &r.hrfv, &r.drfv})
        t->setlength(r.R + 1, M + 1);
    r.nv.setlength(r.R + 1);
    r.veclens.setlength(M + 1);
    // The sizes are common to all samples: a largest total of 1234 gives step 10, 123 rows and a
    // last size of 1221.
    for (int k = 1; k <= r.R; ++k)
        r.nv[k] = step * (k - 1) + 1;
    r.smallestindx = INT32_MAX;
    Tteampacer pacer(hooks);
    for (int j = 1; j <= M; ++j) {
        const double before = 100.0 * (j - 1) / M;
        if (!pacer.goon(before))
            break;
        const Tsample s = prepare(counts, S, j);
        // The last size, step * (len - 1) + 1, never exceeds N. A sample whose total is below the
        // step gets no rows and brings smallestindx to 0.
        const int len = static_cast<int>(s.N / step);
        r.veclens[j] = len;
        r.smallestindx = std::min(r.smallestindx, len);
        // A rough cost, rows times the length of their loops, so that small samples do not occupy
        // many threads.
        const double work = static_cast<double>(len) * static_cast<double>(s.counts.size() * 20 + s.pairs.size());
        parallelrows(len, std::min(threads, threadsfor(work)), [&](int32_t k) {
            if (pacer.goon([&] { return before + 100.0 * k / (static_cast<double>(len) * M); }))
                rarefyrow(s, r.nv[k], r.rfv[k][j], r.sdv[k][j], r.sdvopen[k][j], r.hrfv[k][j], r.drfv[k][j]);
        });
    }
    // A stop can leave rows unfilled anywhere, so the partial tables are dropped.
    if (pacer.stopped()) {
        out = Trarefaction{};
        out.stopped = true;
        return {};
    }
    // out is written only here and after a stop; a refusal leaves it untouched.
    out = std::move(r);
    return {};
}

bool samplerarefaction(const TarrayDD &x, int S, int H, TarrayE &tau, TarrayE &sigma, const Trunhooks &hooks) {
    tau.setlength(H + 1);
    sigma.setlength(H + 1);
    TarrayE s(H + 1);
    double Sobs = 0;
    for (int i = 1; i <= S; ++i) {
        int found = 0;
        for (int j = 1; j <= H; ++j)
            found += x[i][j] > 0 && isknown(x[i][j]);
        // s[j] counts the taxa found in exactly j samples. Absent taxa land in s[0], which the
        // sums below skip.
        s[found] += 1;
        Sobs += found > 0;
    }
    const double Q1 = H >= 1 ? s[1] : 0, Q2 = H >= 2 ? s[2] : 0;
    const double dH = H;
    const double Schao = Q2 == 0 ? Sobs + (dH - 1) * Q1 * (Q1 - 1) / (2 * dH * (Q2 + 1))
                                 : Sobs + (dH - 1) * Q1 * Q1 / (2 * dH * Q2);
    const double lnH = lngamma(dH + 1);
    Tpacer pacer(hooks);
    for (int h = 1; h <= H; ++h) {
        if (!pacer.goon([&] { return 100.0 * (h - 1) / H; }))
            return false;
        double t = Sobs, v = 0;
        for (int j = 1; j <= H; ++j) {
            // The chance that h samples drawn at random miss a taxon present in j of them. With H
            // = 4, h = 2, j = 1 it is 2! 3! / (1! 4!) = 0.5. When j + h > H a miss is impossible,
            // and the test also keeps the lngamma arguments positive.
            const double a = j + h > H ? 0.0
                                       : std::exp(lngamma(H - h + 1) + lngamma(H - j + 1) - lngamma(H - h - j + 1) - lnH);
            t -= a * s[j];
            v += (1 - a) * (1 - a) * s[j];
        }
        tau[h] = t;
        if (Schao == 0) {
            sigma[h] = 0;
        } else {
            v -= t * t / Schao;
            // Rounding can push the difference slightly below zero, where the root would not be a
            // number.
            sigma[h] = v < 0 ? 0.0 : std::sqrt(v);
        }
    }
    return true;
}
