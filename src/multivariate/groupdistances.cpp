/*
 * Cuts the rows of two groups out of a selection, turns them into a distance triangle and holds
 * the tables of pairwise results. A pairwise run goes through eachpair: pairrows gathers the rows
 * by way of rowsubset, indexdistances fills the triangle, and the caller's test receives both. One
 * Tmixedargs serves the whole run, so its state carries over from pair to pair. Tpairtables needs
 * reset before the first store, because reset sizes the tables.
 */
#include "multivariate/groupdistances.h"

#include <algorithm>
#include <cmath>

#include "numlib/distanceindex.h"
#include "sheet/sheet.h"

Tmixedargs mixedargs(const Tmyarray &a, Tmixedchooser *chooser) {
    Tmixedargs mixed;
    mixed.datatypes.assign(a.datatypes.begin(), a.datatypes.end());
    mixed.chooser = chooser;
    return mixed;
}

bool indexdistances(const TarrayDD &data, int32_t n, int32_t m, int32_t index, Tmixedargs &mixed, Ttriangle &d,
                    bool *measuresaid) {
    if (measuresaid)
        *measuresaid = false;
    d.releasestorage();
    // Checked before index subscripts the list; measuresaid stays false here, so the caller can
    // tell this failure from a measure's own refusal.
    if (index < 0 || index >= DISTINDEXCOUNT)
        return false;
    // "Mixed" asks on every computation unless the caller kept its answer.
    if (index != DISTINDEX_MIXED || !mixed.reuse)
        mixed.reuse = false;
    int32_t error = 0;
    TarrayDD square;
    // A true result means the measure wrote d directly; otherwise its distances are in square and
    // are copied to d below.
    const bool packed = computemeasuretriangle(distanceindexlist()[static_cast<std::size_t>(index)].measure, false,
                                               data, d, square, n, m, error, false, &mixed);
    if (error != 0) {
        // The measure refused with its own message, or its question (Mixed's
        // column types) was cancelled.
        if (measuresaid)
            *measuresaid = true;
        return false;
    }
    // A matrix that is not symmetric (a user's) is read below the diagonal.
    if (!packed && square.length() > n)
        d.fromsquare(square, n);
    return d.size() >= n;
}

int32_t rowsubset(const Tmyarray &a, const std::vector<int32_t> &rows, int32_t index, TarrayDD &data) {
    const bool usermatrix = index == DISTINDEX_USERSIM || index == DISTINDEX_USERDIST;
    const int32_t s = static_cast<int32_t>(rows.size());
    const int32_t m = usermatrix ? s : a.numcolumns;
    data.setlength(s + 1, m + 1);
    for (int32_t k = 1; k <= s; ++k) {
        const int32_t row = rows[static_cast<std::size_t>(k - 1)];
        for (int32_t l = 1; l <= m; ++l) {
            // A user matrix is cut by the same numbers both ways: with rows {2, 5}, data[1][2] is
            // a.arr[2][5], or MISSING if a has only 4 columns.
            const int32_t col = usermatrix ? rows[static_cast<std::size_t>(l - 1)] : l;
            data[k][l] = col <= a.numcolumns ? a.arr[row][col] : MISSING;
        }
    }
    return m;
}

Tpairrows pairrows(const Tmyarray &a, const TarrayI &groups, int32_t ga, int32_t gb, int32_t index) {
    std::vector<int32_t> rows;
    for (int32_t i = 1; i <= a.numrows; ++i)
        if (groups[i] == ga || groups[i] == gb)
            rows.push_back(i);
    Tpairrows p;
    p.s = static_cast<int32_t>(rows.size());
    p.m = rowsubset(a, rows, index, p.data);
    p.labels.setlength(p.s + 1);
    // Labels keep the original group numbers ga and gb, not 1 and 2.
    for (int32_t k = 1; k <= p.s; ++k)
        p.labels[k] = groups[rows[static_cast<std::size_t>(k - 1)]];
    return p;
}

// A distance failure also returns true, so callers must look at failed as well; it is only ever
// set here, so it must start false. With ng = 3 the pairs come as 2-1, 3-1, 3-2, with before 0, 1,
// 2.
bool eachpair(const Tmyarray &a, const TarrayI &groups, int32_t ng, int32_t index, Tmixedargs &mixed, bool &failed,
              const Tpairtest &test) {
    int64_t tested = 0;
    for (int32_t ga = 1; ga <= ng; ++ga)
        for (int32_t gb = 1; gb < ga; ++gb) {
            Tpairrows pair = pairrows(a, groups, ga, gb, index);
            Ttriangle d;
            if (!indexdistances(pair.data, pair.s, pair.m, index, mixed, d)) {
                failed = true;
                return true;
            }
            if (!test(ga, gb, pair, d, tested++))
                return false;
        }
    return true;
}

std::function<int(int32_t done)> pairpercent(int64_t before, int32_t P, int32_t K) {
    return [before, P, K](int32_t done) {
        // With before = 2, P = 1000, K = 3 and done = 500 this is 2500 of 3000, cut to 83.
        return static_cast<int>(100.0 * static_cast<double>(before * P + done) / (static_cast<double>(P) * K));
    };
}

void Tpairtables::reset(int32_t ng) {
    pvals.setlength(ng + 1, ng + 1);
    bonfvals.setlength(ng + 1, ng + 1);
    stat.setlength(ng + 1, ng + 1);
    for (int32_t x = 0; x <= ng; ++x)
        for (int32_t y = 0; y <= ng; ++y) {
            pvals[x][y] = x != y && x > 0 && y > 0 ? PAIR_UNTESTED : 0.0;
            bonfvals[x][y] = stat[x][y] = 0.0;
        }
    seqbonfsig.assign(static_cast<std::size_t>(ng) + 1, std::vector<bool>(static_cast<std::size_t>(ng) + 1, false));
}

void Tpairtables::store(int32_t a, int32_t b, double p, double statistic, int32_t K) {
    pvals[a][b] = pvals[b][a] = p;
    // With K = 3, p = 0.02 gives 0.06, while p = 0.4 gives 1.2 and is stored as 1.
    bonfvals[a][b] = bonfvals[b][a] = std::min(1.0, p * K);
    stat[a][b] = stat[b][a] = statistic;
}

int32_t maxrowsfor(double matrices) {
    // The 1 taken off pays for the unused row and column 0: room for 10000 x 10000 doubles allows
    // 9999 rows.
    return static_cast<int32_t>(std::sqrt(sheetmemorybudget / (matrices * sizeof(double)))) - 1;
}
