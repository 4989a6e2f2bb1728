/*
 * Splits the average dissimilarity between samples of different groups into one share per column.
 * simpercheck must have passed before simpercompute runs, because group numbers serve there as
 * vector indices and every cell is summed as a number. simpercompute then sums the rows, has
 * addpairs gather all between-group pairs in one accumulator, and turns that into ranked averages
 * with group means.
 */
#include "multivariate/simper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "numlib/descriptive.h"
#include "platform/dialogs.h"

namespace {

// The samples of each group, in row order; group g at index g.
std::vector<std::vector<int>> members(const Tmyarray &data) {
    // Group numbers start at 1, so slot 0 stays empty: rows in groups 1, 2, 1 give m[1] = {1, 3}
    // and m[2] = {2}.
    std::vector<std::vector<int>> m(static_cast<std::size_t>(data.numgroups1) + 1);
    for (int j = 1; j <= data.numrows; ++j)
        m[static_cast<std::size_t>(data.group1nums[j])].push_back(j);
    return m;
}

// The pairs of a run, counted as they are done, and the pacer asked before
// each: a pair costs a pass over every taxon.
struct Tpaircount {
    Tpacer &pacer;
    // At least 1, as simpercompute sets it, so the per cent is defined even without pairs.
    double total;
    double done = 0;
    bool goon() {
        return pacer.goon([this] { return 100.0 * done / total; });
    }
};

// Adds the per-taxon terms of every pair (j of a, k of b) to c; false when
// the pacer said stop (c then holds part of the pairs).
bool addpairs(const TarrayDD &x, int n, int measure, const std::vector<int> &a, const std::vector<int> &b,
              const TarrayE &sums, const TarrayE &sqrsums, std::vector<double> &c, Tpaircount &count) {
    for (int j : a)
        for (int k : b) {
            // Asked before the pair is counted, so the per cent covers finished pairs only: 3 of
            // 12 give 25.
            if (!count.goon())
                return false;
            count.done += 1;
            const double s = sums[j] + sums[k];
            const double q = sqrsums[j] * sqrsums[k];
            switch (measure) {
            case 0:
                // Rows (1, 3) and (3, 1) have s = 8, so each column adds 2 * 100 / 8 = 25. A pair
                // with s = 0 adds nothing but still counts in the divisor of the average.
                if (s != 0.0)
                    for (int t = 1; t <= n; ++t)
                        c[static_cast<std::size_t>(t)] += std::fabs(x[j][t] - x[k][t]) * 100.0 / s;
                break;
            case 1:
                for (int t = 1; t <= n; ++t) {
                    const double e = x[j][t] - x[k][t];
                    c[static_cast<std::size_t>(t)] += e * e;
                }
                break;
            case 2:
                // The same two rows have q = 10 * 10 and r = 10, so each column adds 3 / 10.
                if (q != 0.0) {
                    const double r = std::sqrt(q);
                    for (int t = 1; t <= n; ++t)
                        c[static_cast<std::size_t>(t)] += x[j][t] * x[k][t] / r;
                }
                break;
            // Each row is scaled to length 1 first; the same two rows add 4 / 10 per column. Any
            // measure number outside 0..2 also ends here.
            default:
                if (q > 0.0) {
                    const double rj = std::sqrt(sqrsums[j]), rk = std::sqrt(sqrsums[k]);
                    for (int t = 1; t <= n; ++t) {
                        const double e = x[j][t] / rj - x[k][t] / rk;
                        c[static_cast<std::size_t>(t)] += e * e;
                    }
                }
                break;
            }
        }
    return true;
}

} // namespace

bool simpercheck(const Tmyarray &data) {
    if (data.numrows < 4 || data.numcolumns < 2) {
        dialogs().error("Must have at least 4 rows and 2 columns");
        return false;
    }
    if (data.numgroups1 < 2) {
        dialogs().error("Must have at least two groups");
        return false;
    }
    for (int j = 1; j <= data.numrows; ++j)
        if (data.group1nums[j] == static_cast<int>(MISSING)) {
            dialogs().error("Group column can not contain unknown values");
            return false;
        }
    // A missing abundance has no value to add up.
    for (int j = 1; j <= data.numrows; ++j)
        for (int t = 1; t <= data.numcolumns; ++t)
            if (data.arr[j][t] == MISSING) {
                dialogs().error("Missing values not allowed (row " + nameat(data.rownames, j) + ")");
                return false;
            }
    return true;
}

bool simpercompute(const Tmyarray &data, const Tsimperoptions &options, Tsimperresult &r, const Trunhooks &hooks) {
    if (!options.pool && options.g1 == options.g2) {
        dialogs().error("Please select two different groups");
        return false;
    }
    const TarrayDD &x = data.arr;
    const int m = data.numrows, n = data.numcolumns;
    TarrayE sums(m + 1), sqrsums(m + 1);
    for (int j = 1; j <= m; ++j)
        for (int t = 1; t <= n; ++t) {
            sums[j] += x[j][t];
            sqrsums[j] += x[j][t] * x[j][t];
        }
    const std::vector<std::vector<int>> group = members(data);
    std::vector<double> c(static_cast<std::size_t>(n) + 1, 0.0);
    // Built aside: a stopped run leaves r as it was.
    Tsimperresult fresh;
    const auto size = [&](int g) { return static_cast<long long>(group[static_cast<std::size_t>(g)].size()); };
    // Groups of 2, 3 and 4 samples give 3 * 2 + 4 * 2 + 4 * 3 = 26 pairs. The products are long
    // long because 50000 * 50000 overflows a 32-bit int.
    if (options.pool) {
        for (int g = 1; g <= data.numgroups1; ++g)
            for (int h = 1; h < g; ++h)
                fresh.pairs += size(g) * size(h);
    } else {
        fresh.pairs = size(options.g1) * size(options.g2);
    }
    Tpacer pacer(hooks);
    Tpaircount count{pacer, static_cast<double>(std::max(fresh.pairs, 1LL))};
    if (options.pool) {
        for (int g = 1; g <= data.numgroups1; ++g) {
            // Group 1 has no smaller partner but is still listed, so that its mean gets a column
            // too.
            fresh.groups.push_back(g);
            for (int h = 1; h < g; ++h)
                if (!addpairs(x, n, options.measure, group[static_cast<std::size_t>(g)],
                              group[static_cast<std::size_t>(h)], sums, sqrsums, c, count))
                    return false;
        }
    } else {
        fresh.groups = {options.g1, options.g2};
        if (!addpairs(x, n, options.measure, group[static_cast<std::size_t>(options.g1)],
                      group[static_cast<std::size_t>(options.g2)], sums, sqrsums, c, count))
            return false;
    }
    // Nothing can stop the run from here on, so r is replaced whole and its delta starts at 0.
    r = std::move(fresh);
    // Decreasing contributions: the negated ones sorted ascending, the taxon
    // numbers carried along.
    TarrayE key(n + 1), taxon(n + 1);
    for (int t = 1; t <= n; ++t) {
        c[static_cast<std::size_t>(t)] /= static_cast<double>(r.pairs);
        r.delta += c[static_cast<std::size_t>(t)];
        key[t] = -c[static_cast<std::size_t>(t)];
        taxon[t] = t;
    }
    // Contributions 5, 20, 10 become the keys -20, -10, -5 with the taxa 2, 3, 1. Their delta is
    // 35, so the cumulative per cents below are 57.1, 85.7 and 100.
    heapsortvec2(n, key, taxon);
    double running = 0.0;
    for (int rank = 1; rank <= n; ++rank) {
        Tsimperrow row;
        row.taxon = static_cast<int>(taxon[rank]);
        row.contribution = -key[rank];
        running += row.contribution;
        row.percent = row.contribution * 100.0 / r.delta;
        row.cumulative = running * 100.0 / r.delta;
        // The means are taken from the raw values, in the order of r.groups, which the headings of
        // the table follow.
        for (int g : r.groups) {
            const auto &samples = group[static_cast<std::size_t>(g)];
            double s = 0.0;
            for (int j : samples)
                s += x[j][row.taxon];
            row.means.push_back(s / static_cast<double>(samples.size()));
        }
        r.rows.push_back(std::move(row));
    }
    return true;
}
