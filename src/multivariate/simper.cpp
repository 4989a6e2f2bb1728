#include "multivariate/simper.h"

#include <cmath>
#include <cstdlib>

#include "numlib/descriptive.h"
#include "platform/dialogs.h"

namespace {

// The samples of each group, in row order; group g at index g.
std::vector<std::vector<int>> members(const Tmyarray &data) {
    std::vector<std::vector<int>> m(static_cast<std::size_t>(data.numgroups1) + 1);
    for (int j = 1; j <= data.numrows; ++j)
        m[static_cast<std::size_t>(data.group1nums[j])].push_back(j);
    return m;
}

// Adds the per-taxon terms of every pair (j of a, k of b) to c.
void addpairs(const TarrayDD &x, int n, int measure, const std::vector<int> &a, const std::vector<int> &b,
              const TarrayE &sums, const TarrayE &sqrsums, std::vector<double> &c) {
    for (int j : a)
        for (int k : b) {
            const double s = sums[j] + sums[k];
            const double q = sqrsums[j] * sqrsums[k];
            switch (measure) {
            case 0:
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
                if (q != 0.0) {
                    const double r = std::sqrt(q);
                    for (int t = 1; t <= n; ++t)
                        c[static_cast<std::size_t>(t)] += x[j][t] * x[k][t] / r;
                }
                break;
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

bool simpercompute(const Tmyarray &data, const Tsimperoptions &options, Tsimperresult &r) {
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
    r = Tsimperresult{};
    if (options.pool) {
        for (int g = 1; g <= data.numgroups1; ++g) {
            r.groups.push_back(g);
            for (int h = 1; h < g; ++h) {
                const auto &a = group[static_cast<std::size_t>(g)], &b = group[static_cast<std::size_t>(h)];
                addpairs(x, n, options.measure, a, b, sums, sqrsums, c);
                r.pairs += static_cast<long long>(a.size()) * static_cast<long long>(b.size());
            }
        }
    } else {
        r.groups = {options.g1, options.g2};
        const auto &a = group[static_cast<std::size_t>(options.g1)], &b = group[static_cast<std::size_t>(options.g2)];
        addpairs(x, n, options.measure, a, b, sums, sqrsums, c);
        r.pairs = static_cast<long long>(a.size()) * static_cast<long long>(b.size());
    }
    // Decreasing contributions: the negated ones sorted ascending, the taxon
    // numbers carried along.
    TarrayE key(n + 1), taxon(n + 1);
    for (int t = 1; t <= n; ++t) {
        c[static_cast<std::size_t>(t)] /= static_cast<double>(r.pairs);
        r.delta += c[static_cast<std::size_t>(t)];
        key[t] = -c[static_cast<std::size_t>(t)];
        taxon[t] = t;
    }
    heapsortvec2(n, key, taxon);
    double running = 0.0;
    for (int rank = 1; rank <= n; ++rank) {
        Tsimperrow row;
        row.taxon = static_cast<int>(taxon[rank]);
        row.contribution = -key[rank];
        running += row.contribution;
        row.percent = row.contribution * 100.0 / r.delta;
        row.cumulative = running * 100.0 / r.delta;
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
