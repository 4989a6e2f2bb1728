#include "multivariate/kmeans.h"

#include <algorithm>
#include <cmath>

#include "numlib/linefit.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"

namespace {

// Rows compared coordinate by coordinate: "at distance 0" is equality, which
// (unlike a squared distance that can underflow to 0) is transitive, so the
// count of distinct rows promises exactly the rows the draw can find.
bool samerow(const TarrayDD &x, int i, const TarrayDD &c, int k, int d) {
    for (int j = 1; j <= d; ++j)
        if (x[i][j] != c[k][j])
            return false;
    return true;
}

bool zerorow(const TarrayDD &x, int i, int d) {
    for (int j = 1; j <= d; ++j)
        if (x[i][j] != 0.0)
            return false;
    return true;
}

double sqrdist(const TarrayDD &x, int i, const TarrayDD &c, int k, int d) {
    double s = 0.0;
    for (int j = 1; j <= d; ++j) {
        const double t = x[i][j] - c[k][j];
        s += t * t;
    }
    return s;
}

} // namespace

bool kmeansfillmissing(Tmyarray &data) {
    for (int j = 1; j <= data.numcolumns; ++j) {
        bool known = false;
        for (int i = 1; i <= data.numrows && !known; ++i)
            known = data.arr[i][j] != MISSING;
        if (!known) {
            dialogs().error("No values for variable " + nameat(data.colnames, j));
            return false;
        }
    }
    fillmissingmeans(data.arr);
    return true;
}

int kmeansdistinctrows(const TarrayDD &x, int n, int d, int limit) {
    std::vector<int> distinct;
    for (int i = 1; i <= n && static_cast<int>(distinct.size()) < limit; ++i) {
        if (zerorow(x, i, d))
            continue;
        bool seen = false;
        for (int k : distinct)
            if (samerow(x, i, x, k, d)) {
                seen = true;
                break;
            }
        if (!seen)
            distinct.push_back(i);
    }
    return static_cast<int>(distinct.size());
}

bool kmeanscheck(const TarrayDD &x, int n, int d, int nc) {
    if (nc >= n) {
        dialogs().error("Need more items than clusters");
        return false;
    }
    if (kmeansdistinctrows(x, n, d, nc) < nc) {
        dialogs().error("Too few distinct rows for this number of clusters");
        return false;
    }
    return true;
}

Tkmeansresult kmeanscluster(const TarrayDD &data, int n, int d, int nc, const Trunhooks &hooks, int maxiterations) {
    Tkmeansresult r;
    // The items divided by the power of two of their largest magnitude
    // (exact): squared distances of values near 2^600 would overflow and
    // those near 2^-600 underflow, leaving every item at the first centre.
    // Equality of rows, sums and means are those of the data at any scale,
    // so the partition is the one of the data in any unit.
    TarrayDD x = data;
    const int e = powerscaleexponent(x);
    powerscaleby(x, e);
    TarrayDD centre(nc + 1, d + 1), previous(nc + 1, d + 1);
    // The centres not yet set are the zero vector, so a zero row is never
    // drawn; nor is a row equal to a centre already set.
    for (int k = 1; k <= nc; ++k) {
        int i = 0;
        bool taken = true;
        while (taken) {
            i = hooks.draw(n) + 1;
            taken = zerorow(x, i, d);
            for (int c = 1; c < k && !taken; ++c)
                taken = samerow(x, i, centre, c, d);
        }
        for (int j = 1; j <= d; ++j)
            centre[k][j] = x[i][j];
        r.starts.push_back(i);
    }

    TarrayDD dist(n + 1, nc + 1); // [item][cluster]: an item's distances side by side
    TarrayI assignment(n + 1, 0), fresh(n + 1, 0);
    std::vector<int> count(static_cast<std::size_t>(nc) + 1);
    // The previous centres start at zero, which every start differs from.
    std::vector<bool> moved(static_cast<std::size_t>(nc) + 1, true);
    // An iteration of 10^6 items takes a good part of a second: the hooks
    // are asked by time before each one.
    Tpacer pacer(hooks);
    while (r.iterations < maxiterations) {
        if (!pacer.goon(-1)) {
            r.cancelled = true;
            break;
        }
        ++r.iterations;
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= nc; ++k)
                if (moved[static_cast<std::size_t>(k)])
                    dist[i][k] = sqrdist(x, i, centre, k, d);
        previous = centre;
        // The lowest cluster number wins ties. Cluster 1 is the default even
        // when every distance is huge or not a number, so every item always
        // has a cluster.
        int changes = 0;
        for (int i = 1; i <= n; ++i) {
            int best = 1;
            double bestd = dist[i][1];
            for (int k = 2; k <= nc; ++k)
                if (dist[i][k] < bestd) {
                    bestd = dist[i][k];
                    best = k;
                }
            fresh[i] = best;
            if (best != assignment[i])
                ++changes;
        }
        assignment = fresh;
        // Centres: the means of their members; an empty cluster keeps its
        // centre.
        std::fill(count.begin(), count.end(), 0);
        TarrayDD sum(nc + 1, d + 1);
        for (int i = 1; i <= n; ++i) {
            const int k = assignment[i];
            ++count[static_cast<std::size_t>(k)];
            for (int j = 1; j <= d; ++j)
                sum[k][j] += x[i][j];
        }
        for (int k = 1; k <= nc; ++k) {
            const int c = count[static_cast<std::size_t>(k)];
            bool differs = false;
            if (c > 0)
                for (int j = 1; j <= d; ++j) {
                    centre[k][j] = sum[k][j] / c;
                    // Not-a-number differs from itself and so counts as moved.
                    differs = differs || !(centre[k][j] == previous[k][j]);
                }
            moved[static_cast<std::size_t>(k)] = differs;
        }
        if (changes == 0) {
            r.converged = true;
            break;
        }
    }
    r.assignment = std::move(assignment);
    for (int k = 1; k <= nc; ++k)
        for (int j = 1; j <= d; ++j)
            centre[k][j] = std::ldexp(centre[k][j], e);
    r.centres = std::move(centre);
    return r;
}
