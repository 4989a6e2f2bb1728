/*
 * Checks a selection for missing cells or groups, then supplies the matrix arithmetic for tests on
 * group means and scatter. The two checks stop at the first offending row and show one message.
 * The means from groupmeans must be ready before addgroupsscp centres rows on them.
 */
#include "multivariate/mvtests.h"

#include <cmath>
#include <string>

#include "platform/dialogs.h"

bool nomissingvalues(const Tmyarray &a, bool groupedonly) {
    for (int i = 1; i <= a.numrows; ++i) {
        // Skipped before its cells are read, so a gap in an ungrouped row does not refuse the
        // selection.
        if (groupedonly && a.group1nums[i] == MISSING_INT)
            continue;
        for (int j = 1; j <= a.numcolumns; ++j)
            if (!isknown(a.arr[i][j])) {
                dialogs().error("Missing values not allowed (row " + nameat(a.rownames, i) + ")");
                return false;
            }
    }
    return true;
}

bool nounknowngroups(const Tmyarray &a) {
    for (int i = 1; i <= a.numrows; ++i)
        if (a.group1nums[i] == MISSING_INT) {
            dialogs().error("Group column can not contain unknown values");
            return false;
        }
    return true;
}

void groupmeans(const TarrayDD &x, int n, int p, const TarrayI &groups, int k, TarrayDD &means, TarrayI &sizes) {
    means = TarrayDD(k + 1, p + 1);
    sizes = TarrayI(k + 1);
    for (int i = 1; i <= n; ++i) {
        const int g = groups[i];
        // Labels outside 1..k would index past means and sizes.
        if (g < 1 || g > k)
            continue;
        ++sizes[g];
        for (int j = 1; j <= p; ++j)
            means[g][j] += x[i][j];
    }
    for (int g = 1; g <= k; ++g)
        if (sizes[g] > 0)
            for (int j = 1; j <= p; ++j)
                means[g][j] /= sizes[g];
}

void addgroupsscp(const TarrayDD &x, int n, int p, const TarrayI &groups, int g, const TarrayDD &means,
                  TarrayDD &w, Tpacer *pacer, double percent) {
    TarrayE d(p + 1);
    for (int r = 1; r <= n; ++r) {
        // Returning here also skips the mirroring below, so the two triangles of w may disagree.
        if (pacer != nullptr && !pacer->goon(percent))
            return;
        if (groups[r] != g)
            continue;
        for (int j = 1; j <= p; ++j)
            d[j] = x[r][j] - means[g][j];
        // Deviations (2, 3) add 4 to w[1][1], 6 to w[2][1] and 9 to w[2][2].
        for (int i = 1; i <= p; ++i) {
            auto wi = w[i];
            const double di = d[i];
            for (int j = 1; j <= i; ++j)
                wi[j] += di * d[j];
        }
    }
    // Assigned, not added, so calls for successive groups can pool into the same w.
    for (int i = 1; i <= p; ++i)
        for (int j = 1; j < i; ++j)
            w[j][i] = w[i][j];
}

TarrayDD matrixproduct(const TarrayDD &a, const TarrayDD &b, int r, int k, int c) {
    TarrayDD m(r + 1, c + 1);
    for (int i = 1; i <= r; ++i) {
        const auto ai = a[i];
        auto mi = m[i];
        // With l outside j, the inner loop runs along a row of b and a row of m.
        for (int l = 1; l <= k; ++l) {
            const double v = ai[l];
            const auto bl = b[l];
            for (int j = 1; j <= c; ++j)
                mi[j] += v * bl[j];
        }
    }
    return m;
}

TarrayDD inversesqrt(const TarrayDD &V, const TarrayE &e, int n) {
    TarrayDD h(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = 0;
            // With V the identity and e = (4, 9), h has diagonal 1/2, 1/3; a zero e[l] would
            // divide by zero.
            for (int l = 1; l <= n; ++l)
                s += V[i][l] * V[j][l] / std::sqrt(e[l]);
            h[i][j] = s;
        }
    return h;
}
