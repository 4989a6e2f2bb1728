/*
 * Tests whether groups share one covariance matrix, by an F approximation and by shuffling the
 * group labels. boxm scales a copy of the data, gets M of the observed labels from statistic,
 * derives F from it, and sends each shuffled labelling through the same function. The group sizes
 * are counted once, since a shuffle keeps them.
 */
#include "multivariate/boxm.h"

#include <cmath>
#include <utility>

#include "multivariate/mvtests.h"
#include "numlib/linsolve.h"
#include "numlib/powerscale.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"
#include "platform/dialogs.h"

namespace {

// The upper tail of F(df1, df2), 1 for F <= 0; the argument of the
// incomplete beta taken from the side that keeps its digits.
double cumf(double F, double df1, double df2) {
    if (F <= 0)
        return 1;
    double x = df2 / (df2 + df1 * F);
    if (x > 0.5)
        x = 1 - df1 * F / (df2 + df1 * F);
    return incompletebeta(df2 / 2, df1 / 2, x);
}

// For singular, det has already shown its message; for nonpositive the caller has to show one.
enum class Tmstatus { ok, singular, nonpositive };

// M of the grouping; sizes are the groups' row counts.
Tmstatus statistic(const TarrayDD &x, int N, int p, const TarrayI &groups, int G, const TarrayI &sizes,
                   double &M) {
    TarrayDD means;
    TarrayI counted;
    groupmeans(x, N, p, groups, G, means, counted);
    TarrayDD P(p + 1, p + 1), S(p + 1, p + 1);
    double L = 0;
    bool err = false;
    for (int k = 1; k <= G; ++k) {
        // det left the factors of the previous group in S, so it is cleared for each group.
        S.fill(0);
        const int nk = sizes[k];
        if (nk > 1) {
            addgroupsscp(x, N, p, groups, k, means, S);
            // P takes the sums before S is divided by nk - 1 below, so the two steps cannot change
            // places.
            if (G < N)
                for (int i = 1; i <= p; ++i)
                    for (int j = 1; j <= p; ++j)
                        P[i][j] += S[i][j] / (N - G);
            for (int i = 1; i <= p; ++i)
                for (int j = 1; j <= p; ++j)
                    S[i][j] /= nk - 1;
        }
        const double dk = det(S, p, err);
        if (err)
            return Tmstatus::singular;
        if (dk > 0)
            L += (nk - 1) * std::log(dk);
    }
    const double dP = det(P, p, err);
    if (err)
        return Tmstatus::singular;
    // Written as a negation so that a NaN determinant is refused too.
    if (!(dP > 0))
        return Tmstatus::nonpositive;
    M = (N - G) * std::log(dP) - L;
    return Tmstatus::ok;
}

} // namespace

bool boxmcheck(const Tmyarray &a) {
    if (a.numrows < 4 || a.numcolumns < 2) {
        dialogs().error("At least 4 rows and 2 columns required");
        return false;
    }
    // G - 1 is a divisor in c1 and c2, so a single group would divide by zero.
    if (a.numgroups1 < 2) {
        dialogs().error("At least two groups required");
        return false;
    }
    return nounknowngroups(a) && nomissingvalues(a);
}

double det(TarrayDD &a, int p, bool &err) {
    err = false;
    TarrayI indx(p + 1);
    double d = 1;
    if (!ludecomp(a, p, indx, d)) {
        dialogs().error("Singular covariance matrix");
        err = true;
        return 0;
    }
    // d enters as the sign left by the row exchanges: a diagonal of 3 and 2 after one exchange
    // gives -6.
    for (int j = 1; j <= p; ++j)
        d *= a[j][j];
    return d;
}

bool boxm(const TarrayDD &data, int N, int p, const TarrayI &groups, int G, const Trunhooks &hooks, Tboxmresult &r,
          int permutations) {
    // M is scale-free (the powers of a scale factor in the pooled and the
    // groups' determinants cancel), so the determinants are taken of the
    // data divided by a power of two near their largest magnitude: those of
    // huge or tiny values would overflow or vanish.
    TarrayDD x = data;
    powerscaleby(x, powerscaleexponent(x));
    TarrayI sizes(G + 1);
    for (int i = 1; i <= N; ++i)
        ++sizes[groups[i]];
    double s1 = 0, s2 = 0;
    for (int k = 1; k <= G; ++k)
        if (sizes[k] > 1) {
            s1 += 1.0 / (sizes[k] - 1);
            s2 += 1.0 / ((sizes[k] - 1.0) * (sizes[k] - 1.0));
        }
    // Filled apart from r, which therefore stays untouched when false is returned.
    Tboxmresult t;
    switch (statistic(x, N, p, groups, G, sizes, t.M)) {
    case Tmstatus::singular:
        return false;
    case Tmstatus::nonpositive:
        dialogs().error("Non-positive determinant of pooled covariance matrix");
        return false;
    case Tmstatus::ok:
        break;
    }
    const double NG = N - G;
    // Two groups of 5 rows with 2 columns give s1 = 0.5 and NG = 8, so c1 = 13/18 x 0.375 = 0.271;
    // c2 is 0.073, df1 is 3 and df2 is 11520.
    t.c1 = (2.0 * p * p + 3.0 * p - 1) / (6.0 * (p + 1) * (G - 1)) * (s1 - 1 / NG);
    t.c2 = (p - 1.0) * (p + 2) / (6.0 * (G - 1)) * (s2 - 1 / (NG * NG));
    t.df1 = p * (p + 1.0) * (G - 1) / 2;
    t.df2 = (t.df1 + 2) / std::fabs(t.c2 - t.c1 * t.c1);
    t.F = t.M * (1 - t.c1 - t.df1 / t.df2) / t.df1;
    t.pF = cumf(t.F, t.df1, t.df2);

    TarrayI labels = groups;
    // M can be negative, so the slack is taken from its magnitude and always lowers the threshold.
    const double atleast = t.M - extremeslack * std::fabs(t.M);
    for (int b = 1; b <= permutations; ++b) {
        for (int i = N; i >= 2; --i)
            std::swap(labels[hooks.draw(i) + 1], labels[i]);
        double Mstar = 0;
        if (statistic(x, N, p, labels, G, sizes, Mstar) != Tmstatus::ok) {
            t.mcfailed = true;
            break;
        }
        if (Mstar >= atleast)
            ++t.count;
        if (!hooks.goon(static_cast<int>(100LL * b / permutations))) {
            t.cancelled = true;
            break;
        }
    }
    // After an early break the divisor is still the full number of permutations, so pMC counts
    // only when neither mcfailed nor cancelled is set.
    t.pMC = (t.count + 1.0) / (permutations + 1.0);
    r = t;
    return true;
}
