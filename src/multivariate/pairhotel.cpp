/*
 * Tests whether paired multivariate rows differ in their means. pairhotelcheck has to pass first:
 * pairhotel relies on equal groups and on more pairs than variables and does not look again. It
 * forms the differences once and hands them to pairedT2, with pattern 0 for the observed value and
 * then, for few enough pairs, with one sign pattern after another. The findings gather in a local
 * result that is copied to the caller at the end, so a refusal or a stop leaves the earlier one as
 * it was.
 */
#include "multivariate/pairhotel.h"

#include <cmath>

#include "multivariate/mvtests.h"
#include "numlib/linsolve.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"
#include "platform/dialogs.h"

bool pairhotelcheck(const Tmyarray &a) {
    if (a.numrows < 4 || a.numcolumns < 2) {
        dialogs().error("At least 4 rows and 2 columns required");
        return false;
    }
    int ma = 0, mb = 0;
    for (int i = 1; i <= a.numrows; ++i) {
        ma += a.group1nums[i] == 1;
        mb += a.group1nums[i] == 2;
    }
    if (ma <= 1 || mb <= 1 || a.numgroups1 != 2) {
        dialogs().error("Two groups not properly marked");
        return false;
    }
    if (ma != mb) {
        dialogs().error("The two groups have unequal number of rows");
        return false;
    }
    // The n differences less their mean span at most n - 1 directions, so S can only be inverted
    // with fewer variables than pairs: 5 pairs allow 4.
    if (a.numcolumns >= ma) {
        dialogs().error("Need more cases than variables");
        return false;
    }
    return nomissingvalues(a, true);
}

bool pairedT2(const TarrayDD &D, int n, int p, unsigned pattern, double &T2) {
    TarrayE mean(p + 1);
    for (int r = 1; r <= n; ++r) {
        // Bit r - 1 belongs to pair r: pattern 5, binary 101, reverses pairs 1 and 3.
        const double sign = (pattern >> (r - 1)) & 1u ? -1.0 : 1.0;
        for (int c = 1; c <= p; ++c)
            mean[c] += sign * D[r][c];
    }
    for (int c = 1; c <= p; ++c)
        mean[c] /= n;
    TarrayDD S(p + 1, p + 1);
    TarrayE d(p + 1);
    for (int r = 1; r <= n; ++r) {
        const double sign = (pattern >> (r - 1)) & 1u ? -1.0 : 1.0;
        for (int c = 1; c <= p; ++c)
            d[c] = sign * D[r][c] - mean[c];
        for (int i = 1; i <= p; ++i)
            for (int j = 1; j <= i; ++j)
                S[i][j] += d[i] * d[j];
    }
    // T^2 does not depend on the variables' units: S is inverted as the
    // correlation matrix and the mean taken in standard deviations, so the
    // pivots do not see very different spreads as a singular matrix.
    TarrayE sd(p + 1);
    for (int i = 1; i <= p; ++i) {
        sd[i] = std::sqrt(S[i][i] / (n - 1));
        // Written as a negation so that an undefined sd is refused along with a zero one.
        if (!(sd[i] > 0))
            return false;
    }
    for (int i = 1; i <= p; ++i)
        for (int j = 1; j <= i; ++j)
            S[j][i] = S[i][j] = S[i][j] / (n - 1) / sd[i] / sd[j];
    TarrayDD rhs(p + 1, 2);
    int err = 0;
    gaussjordan(S, p, rhs, 1, err, 1);
    if (err != 0)
        return false;
    for (int i = 1; i <= p; ++i)
        mean[i] /= sd[i];
    T2 = 0;
    for (int j = 1; j <= p; ++j) {
        double s = 0;
        for (int i = 1; i <= p; ++i)
            s += mean[i] * S[i][j];
        T2 += s * mean[j];
    }
    T2 *= n;
    return true;
}

bool pairhotel(const Tmyarray &a, Tpairhotelresult &r, const Trunhooks &hooks) {
    const int p = a.numcolumns;
    // The r-th row of each group, in row order.
    TarrayI first(a.numrows + 1), second(a.numrows + 1);
    int ma = 0, mb = 0;
    for (int i = 1; i <= a.numrows; ++i) {
        if (a.group1nums[i] == 1)
            first[++ma] = i;
        else if (a.group1nums[i] == 2)
            second[++mb] = i;
    }
    const int n = ma;
    TarrayDD D(n + 1, p + 1);
    for (int k = 1; k <= n; ++k)
        for (int c = 1; c <= p; ++c)
            D[k][c] = a.arr[first[k]][c] - a.arr[second[k]][c];
    Tpairhotelresult t;
    t.n = n;
    t.p = p;
    if (!pairedT2(D, n, p, 0, t.T2)) {
        dialogs().error("Singular covariance matrix - the variables may be collinear or constant");
        return false;
    }
    const double df2 = n - p;
    t.F = t.T2 * df2 / (p * (n - 1.0));
    // With n = 10, p = 2 and T2 = 9, df2 is 8, F is 9 x 8 / (2 x 9) = 4, and the arguments here
    // are 4, 1 and 8 / (8 + 8) = 0.5.
    t.pvalue = incompletebeta(df2 / 2, p / 2.0, df2 / (df2 + p * t.F));
    if (n <= pairhotelexactmax) {
        t.exact = true;
        const unsigned patterns = 1u << n;
        const double atleast = t.T2 - extremeslack * std::fabs(t.T2);
        Tpacer pacer(hooks);
        for (unsigned s = 0; s < patterns; ++s) {
            if (!pacer.goon(100.0 * s / patterns))
                return false;
            double T2 = 0;
            if (!pairedT2(D, n, p, s, T2)) {
                t.exactfailed = true;
                break;
            }
            if (T2 >= atleast)
                ++t.count;
        }
        // With 5 pairs and 2 patterns counted this is 3 / 33, about 0.09.
        t.exactp = (t.count + 1.0) / (patterns + 1.0);
    }
    r = t;
    return true;
}
