/*
 * Builds a survival curve for each group, then compares the first two groups at their pooled event
 * times. kaplanmeier must run first, because atpooled reads the sorted pairs and the pooling reads
 * the curve points it leaves in the group. A running risk set per group then feeds three weighted
 * sums, which chisquare turns into test results. A group that cannot be built ends the analysis
 * before any test.
 */
#include "anova/survival.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "numlib/specialfunctions.h"

namespace {

// Sorts the group's pairs by time and builds its curve; false when a number
// at risk falls below 1 at an event.
bool kaplanmeier(Tsurvivalgroup &g) {
    const int n = g.n;
    std::vector<int> order(static_cast<std::size_t>(n));
    // The entries are 1-based positions in times and codes, while order itself is 0-based, hence
    // order[k - 1] below.
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return g.times[a] < g.times[b]; });
    g.sortedtimes = TarrayE(n + 1);
    g.sortedcodes = TarrayE(n + 1);
    g.sumtime = 0;
    g.events = 0;
    g.othercodes = 0;
    for (int k = 1; k <= n; ++k) {
        g.sortedtimes[k] = g.times[order[k - 1]];
        g.sortedcodes[k] = g.codes[order[k - 1]];
        g.sumtime += g.sortedtimes[k];
        if (g.sortedcodes[k] == 1)
            ++g.events;
        else if (g.sortedcodes[k] != 0)
            ++g.othercodes;
    }
    g.maxt = n > 0 ? g.sortedtimes[n] : 0;

    // Points: the start, then one per distinct event time.
    g.T = TarrayE(g.events + 2);
    // Room for the unused element 0, the start and at most one point per event; tied events leave
    // the tail unused, and nt marks the real end.
    g.S = TarrayE(g.events + 2);
    g.d = TarrayI(g.events + 2);
    g.T[1] = 0;
    g.S[1] = 1;
    int j = 1;
    for (int k = 1; k <= n; ++k) {
        if (g.sortedcodes[k] != 1)
            continue;
        // The j == 1 test gives an event at time 0 its own point, since it would otherwise match
        // the start's T of 0.
        if (j == 1 || g.sortedtimes[k] != g.T[j]) {
            ++j;
            g.T[j] = g.sortedtimes[k];
            g.d[j] = 0;
        }
        ++g.d[j];
    }
    g.nt = j;

    // The censored observations of each point: T(j) <= t < T(j+1), the last
    // point taking the rest; those before the first event belong to point 1.
    std::vector<int> c(static_cast<std::size_t>(g.nt) + 1, 0);
    for (int k = 1; k <= n; ++k) {
        if (g.sortedcodes[k] != 0)
            continue;
        const double t = g.sortedtimes[k];
        int p = 1;
        while (p < g.nt && g.T[p + 1] <= t)
            ++p;
        ++c[static_cast<std::size_t>(p)];
    }
    double R = n;
    for (int p = 2; p <= g.nt; ++p) {
        R -= g.d[p - 1] + c[static_cast<std::size_t>(p - 1)];
        if (R < 1)
            return false;
        // Times 1, 2, 2, 3, 4 with codes 1, 0, 1, 1, 0 have 5, 4 and 2 at risk at the events, so S
        // goes 0.8, 0.6, 0.3. The censoring at 2 leaves only after that event.
        g.S[p] = g.S[p - 1] * (R - g.d[p]) / R;
    }
    return true;
}

// Events and censored observations of one group at each pooled time u[1..J],
// censorings before u[1] in before.
void atpooled(const Tsurvivalgroup &g, const std::vector<double> &u, std::vector<double> &D, std::vector<double> &C,
              double &before) {
    D.assign(u.size(), 0.0);
    C.assign(u.size(), 0.0);
    before = 0;
    for (int k = 1; k <= g.n; ++k) {
        const double t = g.sortedtimes[k], code = g.sortedcodes[k];
        // Skipping other codes here is what keeps those observations in the risk set, as R1 and R2
        // shrink only by what is counted in D, C and before.
        if (code != 0 && code != 1)
            continue;
        // The last pooled time at or below t.
        const int i = static_cast<int>(std::upper_bound(u.begin() + 1, u.end(), t) - u.begin()) - 1;
        if (code == 1)
            D[static_cast<std::size_t>(i)] += 1; // every event time is a pooled time
        else if (i >= 1)
            C[static_cast<std::size_t>(i)] += 1;
        else
            before += 1;
    }
}

Tsurvivaltest chisquare(double U, double V) {
    Tsurvivaltest t;
    // Without variance the default result stands: failed is true, chi2 and p are MISSING.
    if (V == 0)
        return t;
    t.failed = false;
    t.chi2 = U * U / V;
    t.p = incgammaq(0.5, t.chi2 / 2);
    return t;
}

} // namespace

double survivalaveragetime(const Tsurvivalgroup &g) { return g.n > 0 ? g.sumtime / g.n : MISSING; }

double survivalaveragehazard(const Tsurvivalgroup &g) { return g.sumtime != 0 ? g.events / g.sumtime : MISSING; }

Tsurvival survivalanalysis(std::vector<Tsurvivalgroup> groups) {
    Tsurvival r;
    r.groups = std::move(groups);
    for (std::size_t k = 0; k < r.groups.size(); ++k)
        if (!kaplanmeier(r.groups[k])) {
            r.error = SURVIVAL_BADINPUT;
            r.errorgroup = static_cast<int>(k) + 1;
            return r;
        }
    if (r.groups.size() < 2)
        return r;
    r.tested = true;
    const Tsurvivalgroup &g1 = r.groups[0], &g2 = r.groups[1];
    // Element 0 is a placeholder that makes the pooled times 1-based. Sorting and removing
    // duplicates start after it, so a real event at time 0 survives as u[1].
    std::vector<double> u{0.0};
    for (const Tsurvivalgroup *g : {&g1, &g2})
        for (int j = 2; j <= g->nt; ++j)
            u.push_back(g->T[j]);
    std::sort(u.begin() + 1, u.end());
    u.erase(std::unique(u.begin() + 1, u.end()), u.end());
    // With no events J is 0, the loop is skipped and all three tests come back failed, though
    // tested is true.
    const int J = static_cast<int>(u.size()) - 1;

    std::vector<double> D1, C1, D2, C2;
    double before1 = 0, before2 = 0;
    atpooled(g1, u, D1, C1, before1);
    atpooled(g2, u, D2, C2, before2);
    double R1 = g1.n - before1, R2 = g2.n - before2;
    double U[3] = {0, 0, 0}, V[3] = {0, 0, 0};
    for (int i = 1; i <= J; ++i) {
        if (i > 1) {
            R1 -= D1[i - 1] + C1[i - 1];
            R2 -= D2[i - 1] + C2[i - 1];
        }
        const double R = R1 + R2, D = D1[i] + D2[i];
        if (R <= 0)
            continue;
        const double dev = D2[i] - D * R2 / R;
        const double w[3] = {1.0, R, std::sqrt(R)};
        // For R1 = 3, R2 = 2 and one event, in group 2, dev is 1 - 0.4 = 0.6 and v is 3 * 2 * 1 *
        // 4 / (25 * 4) = 0.24. At R = 1 the formula would divide by 0.
        const double v = R >= 2 ? R1 * R2 * D * (R - D) / (R * R * (R - 1)) : 0.0;
        for (int t = 0; t < 3; ++t) {
            U[t] += w[t] * dev;
            V[t] += w[t] * w[t] * v;
        }
    }
    r.logrank = chisquare(U[0], V[0]);
    r.wilcoxon = chisquare(U[1], V[1]);
    r.taroneware = chisquare(U[2], V[2]);
    return r;
}
