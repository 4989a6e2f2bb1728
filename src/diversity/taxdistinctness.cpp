/*
 * Computes taxonomic diversity and distinctness for each sample, with limits from random draws out
 * of the pooled individuals. taxdistinctness first turns the group columns into a table of
 * pairwise distances through taxondistance, then calls distinctness on the sample's own counts and
 * again on each random replicate. The samples share one list of individuals, whose order carries
 * over from draw to draw, so the limits depend on the order in which samples and replicates are
 * run.
 */
#include "diversity/taxdistinctness.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "numlib/descriptive.h"

// With two group columns, taxa that differ in the first and agree in the second are at distance 2,
// and taxa that agree in neither at 3.
int taxondistance(const std::vector<const TarrayI *> &levels, int i, int k) {
    const int L = static_cast<int>(levels.size());
    for (int l = 1; l <= L; ++l) {
        // An unknown group ("?") is shared with no taxon, not even another
        // unknown one.
        const TarrayI &g = *levels[static_cast<std::size_t>(l - 1)];
        if (g[i] == g[k] && g[i] != MISSING_INT)
            return l;
    }
    return L + 1;
}

bool distinctness(const DynArray<uint8_t> &omega, int M, const double *c, double &delta, double &deltastar) {
    // Only the taxa holding individuals take part in a pair.
    thread_local std::vector<int> held;
    // The buffer outlives the call to save an allocation per replicate, so it must be emptied
    // first.
    held.clear();
    for (int i = 1; i <= M; ++i)
        if (c[i] != 0)
            held.push_back(i);
    double A = 0, B = 0, C = 0;
    // Taking y below x counts each unordered pair once. Counts 2 and 3 at distance 2 give A = 12,
    // B = 6 and C = 1 + 3 = 4, so Delta = 1.2 and Delta* = 2.
    for (std::size_t x = 0; x < held.size(); ++x) {
        const int i = held[x];
        double wi = 0, bi = 0;
        for (std::size_t y = 0; y < x; ++y) {
            const int k = held[y];
            wi += omega[(i - 1) * M + k] * c[k];
            bi += c[k];
        }
        A += wi * c[i];
        B += bi * c[i];
        C += c[i] * (c[i] - 1) / 2;
    }
    if (B == 0)
        return false;
    delta = A / (B + C);
    deltastar = A / B;
    return true;
}

namespace {

// The value at a 1-based position of the ascending v[1..count].
double at(const std::vector<double> &v, long pos) { return v[static_cast<std::size_t>(pos - 1)]; }

} // namespace

std::string taxdistinctness(const Tmyarray &a, int replicates, const Trunhooks &hooks,
                            std::vector<Tdistinctsample> &out) {
    const int M = a.numrows, N = a.numcolumns;
    // Tested before the table is sized: at 20000 taxa M * M + 1 is 400000001, which still fits an
    // int.
    if (M > maxdistincttaxa)
        return "Too many taxa: at most 20000";
    // Summed as a double so that a huge total reaches the test below instead of overflowing the
    // int32_t made after it.
    double Tdouble = 0;
    for (int i = 1; i <= M; ++i)
        for (int s = 1; s <= N; ++s)
            Tdouble += std::trunc(a.arr[i][s]);
    if (Tdouble > maxpooledindividuals)
        return "Too many individuals: at most 100000000 in all samples";
    const auto T = static_cast<int32_t>(Tdouble);

    std::vector<const TarrayI *> levels;
    for (int l = 1; l <= a.numgroups; ++l)
        levels.push_back(&const_cast<Tmyarray &>(a).groupnums(l));
    // omega[(i - 1) M + k], the distances of every ordered pair (at most 7
    // with six group columns).
    DynArray<uint8_t> omega(M * M + 1);
    for (int i = 1; i <= M; ++i)
        for (int k = 1; k <= M; ++k)
            omega[(i - 1) * M + k] = static_cast<uint8_t>(i == k ? 0 : taxondistance(levels, i, k));

    // Cumulative pooled totals, for assigning individuals to taxa.
    std::vector<double> cum(static_cast<std::size_t>(M));
    double run = 0;
    for (int i = 1; i <= M; ++i) {
        for (int s = 1; s <= N; ++s)
            run += a.arr[i][s];
        cum[static_cast<std::size_t>(i - 1)] = run;
    }
    std::vector<int32_t> list(static_cast<std::size_t>(T) + 1);
    std::iota(list.begin(), list.end(), 0);

    out.assign(static_cast<std::size_t>(N), {});
    std::vector<double> c(static_cast<std::size_t>(M) + 1);
    std::vector<double> u;
    Tpacer pacer(hooks);
    for (int s = 1; s <= N; ++s) {
        Tdistinctsample &r = out[static_cast<std::size_t>(s - 1)];
        double ns = 0;
        for (int i = 1; i <= M; ++i) {
            c[static_cast<std::size_t>(i)] = a.arr[i][s];
            ns += std::trunc(a.arr[i][s]);
        }
        // A sample without a pair keeps its place in out with valid false, and draws no uniforms.
        if (!distinctness(omega, M, c.data(), r.delta, r.deltastar))
            continue;
        r.valid = true;
        const auto n = static_cast<int32_t>(ns);
        u.resize(static_cast<std::size_t>(n));
        std::vector<double> ds, dss;
        for (int b = 1; b <= replicates; ++b) {
            // Asked between replicates and every 65536 individuals within
            // one, which may hold millions.
            const auto goon = [&] {
                // With 4 samples of 1000 replicates, s = 2 and b = 501 give 100 * 1500 / 4000 =
                // 37.5 percent.
                return pacer.goon([&] { return 100.0 * ((s - 1.0) * replicates + b - 1) / (static_cast<double>(N) * replicates); });
            };
            if (!goon()) {
                out.clear();
                return {};
            }
            hooks.drawuniforms(u.data(), n);
            // c held the sample's own counts until here; from now on it collects those of the
            // replicate.
            std::fill(c.begin(), c.end(), 0.0);
            for (int32_t k = 1; k <= n; ++k) {
                if ((k & 0xFFFF) == 0 && !goon()) {
                    out.clear();
                    return {};
                }
                // For T = 10, u = 0.37 gives p = 4. The source must stay below 1, since u = 1
                // would give T + 1, past the end of the list.
                const auto p = static_cast<int32_t>(std::trunc(u[static_cast<std::size_t>(k - 1)] * T)) + 1;
                std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(p)]);
            }
            // A later exchange may reach back into the first n entries, so
            // they are read only after the last one.
            for (int32_t k = 1; k <= n; ++k) {
                if ((k & 0xFFFF) == 0 && !goon()) {
                    out.clear();
                    return {};
                }
                const double rnum = list[static_cast<std::size_t>(k)];
                // With cumulative totals 3, 3, 8, individual 3 falls in taxon 1 and individual 4
                // in taxon 3: a taxon without individuals repeats the total before it and is never
                // found.
                const auto taxon = std::lower_bound(cum.begin(), cum.end(), rnum) - cum.begin() + 1;
                c[static_cast<std::size_t>(std::min<std::ptrdiff_t>(taxon, M))] += 1;
            }
            double d, dstar;
            if (distinctness(omega, M, c.data(), d, dstar)) {
                ds.push_back(d);
                dss.push_back(dstar);
            }
        }
        r.validreplicates = static_cast<int>(ds.size());
        if (ds.empty())
            continue;
        // Each index is sorted by itself, so the limits of Delta and Delta* may come from
        // different replicates.
        std::sort(ds.begin(), ds.end());
        std::sort(dss.begin(), dss.end());
        const double v = static_cast<double>(ds.size());
        // For v = 10 the positions are round(0.25) = 0, raised to 1, and round(9.75) = 10.
        const long lo = std::max(1L, std::lround(0.025 * v)), hi = std::max(1L, std::lround(0.975 * v));
        r.dlo = at(ds, lo);
        r.dhi = at(ds, hi);
        r.slo = at(dss, lo);
        r.shi = at(dss, hi);
    }
    return {};
}
