/*
 * Tests one table of subjects by treatments along two independent paths. On the ANOVA path
 * repmeasanova scales the table, repmeasscaled forms the sums of squares, F, Levene and Tukey
 * values, and the results are brought back to the data's units. The rank path, friedmantest and
 * wilcoxonpairs, works on the unscaled values and needs nothing from the ANOVA. repmeastests joins
 * them: it takes a finished Trepmeasanova, runs the permutations if its error text is empty, then
 * runs the rank tests. Tables are indexed from 1, but the means, medians and treatment vectors
 * from 0, so treatment j is at j - 1.
 */
#include "anova/repmeas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "anova/anovatests.h"
#include "numlib/descriptive.h"
#include "numlib/powerscale.h"
#include "numlib/powershift.h"
#include "numlib/specialfunctions.h"
#include "numlib/twowaysums.h"

namespace {

// The upper tail of F, taken directly from the incomplete beta function rather than as 1 minus the
// lower tail, which would lose the digits of a small p. F = 0 makes the last argument 1 and p = 1;
// a growing F drives both towards 0.
double fupper(double F, double df1, double df2) { return incompletebeta(df2 / 2, df1 / 2, df2 / (df2 + df1 * F)); }

struct Tentry {
    double stat, p;
};

// The exact table of one design. Entries must ascend by stat and begin with {0, 1}: friedmanexactp
// stops at the first larger stat and interpolates from the entry before it.
struct Tfriedmantable {
    int k, n;
    std::vector<Tentry> entries;
};

// Published tables of the exact upper-tail probability of the Friedman
// statistic (statistic, P(statistic >= value)), as the program has always
// listed them; several entries differ slightly from a fresh enumeration of
// the permutation distribution and are kept as they are. The last entry of
// 4 treatments and 4 subjects is the probability of the most extreme result,
// (1/24)^3 = 7.2e-5, where the old table gave 0.
const std::vector<Tfriedmantable> &friedmantables() {
    // Built once, at the first call; later calls return the same tables. Each design is headed by
    // k, then n.
    static const std::vector<Tfriedmantable> t = {
        {3, 3, {{0, 1}, {0.667, 0.944}, {2, 0.528}, {2.667, 0.361}, {4.667, 0.194}, {6, 0.028}}},
        {3, 4, {{0, 1}, {0.5, 0.931}, {1.5, 0.653}, {2, 0.431}, {3.5, 0.273}, {4.5, 0.125}, {6, 0.069},
                {6.5, 0.042}, {8, 0.0046}}},
        {3, 5, {{0, 1}, {0.4, 0.954}, {1.2, 0.691}, {1.6, 0.522}, {2.8, 0.367}, {3.6, 0.182}, {4.8, 0.124},
                {5.2, 0.093}, {6.4, 0.039}, {7.6, 0.024}, {8.4, 0.0085}, {10, 0.00077}}},
        {3, 6, {{0, 1}, {0.33, 0.956}, {1, 0.74}, {1.33, 0.57}, {2.33, 0.43}, {3, 0.252}, {4, 0.184},
                {4.33, 0.142}, {5.33, 0.072}, {6.33, 0.052}, {7, 0.029}, {8.33, 0.012}, {9, 0.0081},
                {9.33, 0.0055}, {10.33, 0.0017}, {12, 0.00013}}},
        {3, 7, {{0, 1}, {0.286, 0.964}, {0.857, 0.768}, {1.143, 0.62}, {2, 0.486}, {2.571, 0.305},
                {3.429, 0.237}, {3.714, 0.192}, {4.571, 0.112}, {5.429, 0.085}, {6, 0.051}, {7.143, 0.027},
                {7.714, 0.021}, {8, 0.016}, {8.857, 0.0084}, {10.286, 0.0036}, {10.571, 0.0027},
                {11.143, 0.0012}, {12.286, 0.00032}, {14, 2.1e-5}}},
        {3, 8, {{0, 1}, {0.25, 0.967}, {0.75, 0.794}, {1, 0.654}, {1.75, 0.531}, {2.25, 0.355}, {3, 0.285},
                {3.25, 0.236}, {4, 0.149}, {4.75, 0.12}, {5.25, 0.079}, {6.25, 0.047}, {6.75, 0.038},
                {7, 0.03}, {7.75, 0.018}, {9, 0.0099}, {9.25, 0.008}, {9.75, 0.0048}, {10.75, 0.0024},
                {12, 0.0011}, {12.25, 0.00086}, {13, 0.00026}, {14.25, 6.1e-5}, {16, 3.6e-6}}},
        {3, 9, {{0, 1}, {0.222, 0.971}, {0.667, 0.814}, {0.889, 0.685}, {1.556, 0.569}, {2, 0.398},
                {2.667, 0.328}, {2.889, 0.278}, {3.556, 0.187}, {4.222, 0.154}, {4.667, 0.107},
                {5.556, 0.069}, {6, 0.057}, {6.222, 0.048}, {6.889, 0.031}, {8, 0.019}, {8.222, 0.016},
                {8.667, 0.01}, {9.556, 0.0061}, {10.667, 0.0035}, {10.889, 0.0029}, {11.556, 0.0013},
                {12.667, 0.00072}, {13.556, 0.00028}, {14, 0.0002}, {14.222, 0.00016}, {14.889, 5.4e-5},
                {16.222, 1.1e-5}, {18, 6e-7}}},
        {4, 3, {{0, 1}, {0.2, 1}, {0.6, 0.958}, {1, 0.91}, {1.8, 0.727}, {2.2, 0.615}, {2.6, 0.524},
                {3.4, 0.446}, {3.8, 0.328}, {4.2, 0.293}, {5, 0.207}, {5.4, 0.182}, {5.8, 0.161},
                {6.6, 0.075}, {7, 0.054}, {7.4, 0.026}, {8.2, 0.017}, {9, 0.002}}},
        {4, 4, {{0, 1}, {0.3, 0.992}, {0.6, 0.93}, {0.9, 0.896}, {1.2, 0.794}, {1.5, 0.753}, {1.8, 0.68},
                {2.1, 0.651}, {2.4, 0.528}, {2.7, 0.513}, {3, 0.432}, {3.3, 0.39}, {3.6, 0.352},
                {3.9, 0.321}, {4.5, 0.237}, {4.8, 0.199}, {5.1, 0.188}, {5.4, 0.159}, {5.7, 0.141},
                {6, 0.106}, {6.3, 0.093}, {6.6, 0.077}, {6.9, 0.069}, {7.2, 0.058}, {7.5, 0.054},
                {7.8, 0.036}, {8.1, 0.035}, {8.4, 0.02}, {8.7, 0.013}, {9.3, 0.011}, {9.6, 0.006},
                {9.9, 0.005}, {10.2, 0.002}, {10.8, 0.002}, {11.1, 0.001}, {12, 7.2e-5}}},
        {4, 5, {{0, 1}, {0.12, 1}, {0.36, 0.974}, {0.6, 0.944}, {1.08, 0.857}, {1.32, 0.857}, {1.56, 0.71},
                {2.04, 0.652}, {2.28, 0.563}, {2.52, 0.52}, {3, 0.443}, {3.24, 0.406}, {3.48, 0.368},
                {3.96, 0.301}, {4.2, 0.266}, {4.44, 0.232}, {4.92, 0.213}, {5.16, 0.162}, {5.4, 0.151},
                {5.88, 0.119}, {6.12, 0.102}, {6.36, 0.089}, {6.84, 0.071}, {7.08, 0.067}, {7.32, 0.057},
                {7.8, 0.049}, {8.04, 0.033}, {8.28, 0.032}, {8.76, 0.024}, {9, 0.021}, {9.24, 0.015},
                {9.72, 0.011}, {9.96, 0.0092}, {10.2, 0.0077}, {10.68, 0.0058}, {10.92, 0.0028},
                {11.16, 0.0023}, {11.64, 0.0017}, {11.88, 0.0014}, {12.12, 0.0011}, {12.6, 0.0004},
                {12.84, 0.00036}, {13.08, 0.00016}, {13.56, 0.00014}, {14.04, 4.8e-5}, {15, 3e-6}}},
        {4, 6, {{0, 1}, {0.2, 0.996}, {0.4, 0.952}, {0.6, 0.938}, {0.8, 0.878}, {1, 0.843}, {1.2, 0.797},
                {1.4, 0.779}, {1.6, 0.676}, {1.8, 0.666}, {2, 0.608}, {2.2, 0.566}, {2.4, 0.541},
                {2.6, 0.517}, {3, 0.427}, {3.2, 0.385}, {3.4, 0.374}, {3.6, 0.337}, {3.8, 0.321},
                {4, 0.274}, {4.2, 0.259}, {4.4, 0.232}, {4.6, 0.221}, {4.8, 0.193}, {5, 0.19}, {5.2, 0.162},
                {5.4, 0.154}, {5.6, 0.127}, {5.8, 0.113}, {6.2, 0.109}, {6.4, 0.088}, {6.6, 0.087},
                {6.8, 0.073}, {7, 0.067}, {7.2, 0.063}, {7.4, 0.058}, {7.6, 0.043}, {7.8, 0.041},
                {8, 0.036}, {8.2, 0.033}, {8.4, 0.031}, {8.6, 0.027}, {8.8, 0.021}, {9, 0.021},
                {9.4, 0.017}, {9.6, 0.015}, {9.8, 0.015}, {10, 0.011}, {10.2, 0.0097}, {10.4, 0.0088},
                {10.6, 0.0079}, {10.8, 0.0063}, {11, 0.0057}, {11.4, 0.0041}, {11.6, 0.0033},
                {11.8, 0.0029}, {12, 0.0021}, {12.2, 0.0018}, {12.6, 0.0014}, {12.8, 0.001},
                {13, 0.00093}, {13.2, 0.0008}, {13.4, 0.00064}, {13.6, 0.00034}, {13.8, 0.00032},
                {14, 0.00023}, {14.6, 0.00018}, {14.8, 8.7e-5}, {15, 8.4e-5}, {15.2, 3e-5}, {15.4, 2.8e-5},
                {15.8, 2.5e-5}, {16, 1.3e-5}, {16.2, 1.2e-5}, {16.4, 8e-6}, {17, 2.4e-6}, {18, 1.3e-7}}},
        {4, 7, {{0, 1}, {0.086, 1}, {0.257, 0.984}, {0.429, 0.964}, {0.771, 0.905}, {0.943, 0.846},
                {1.114, 0.795}, {1.457, 0.754}, {1.629, 0.678}, {1.8, 0.652}, {2.143, 0.596},
                {2.314, 0.564}, {2.486, 0.533}, {2.829, 0.46}, {3, 0.42}, {3.171, 0.378}, {3.514, 0.358},
                {3.686, 0.306}, {3.857, 0.3}, {4.2, 0.264}, {4.371, 0.239}, {4.543, 0.216}, {4.886, 0.188},
                {5.057, 0.182}, {5.229, 0.163}, {5.571, 0.15}, {5.743, 0.122}, {5.914, 0.118},
                {6.257, 0.101}, {6.429, 0.093}, {6.6, 0.081}, {6.943, 0.073}, {7.114, 0.062},
                {7.286, 0.058}, {7.629, 0.051}, {7.8, 0.04}, {7.971, 0.037}, {8.314, 0.034},
                {8.486, 0.032}, {8.657, 0.03}, {9, 0.024}, {9.171, 0.021}, {9.343, 0.018}, {9.686, 0.016},
                {9.857, 0.014}, {10.029, 0.013}, {10.371, 0.0091}, {10.543, 0.0081}, {10.714, 0.008},
                {11.057, 0.0068}, {11.229, 0.0055}, {11.4, 0.0039}, {11.743, 0.0039}, {11.914, 0.0033},
                {12.086, 0.0031}, {12.429, 0.0029}, {12.6, 0.0022}, {12.771, 0.002}, {13.114, 0.0014},
                {13.286, 0.0011}, {13.457, 0.0011}, {13.8, 0.00084}, {13.971, 0.00059}, {14.143, 0.00053},
                {14.486, 0.0004}, {14.657, 0.00035}, {14.829, 0.00024}, {15.171, 0.00016},
                {15.343, 0.00016}, {15.514, 0.00014}, {15.857, 0.00011}, {16.029, 6.4e-5}, {16.2, 6.4e-5},
                {16.543, 3.8e-5}, {16.714, 3.4e-5}, {16.886, 2e-5}, {17.229, 1.5e-5}, {17.4, 1.4e-5},
                {17.571, 1.1e-5}, {17.914, 6e-6}, {18.257, 2e-6}, {18.771, 1.7e-6}, {18.943, 1e-6},
                {19.286, 4.4e-7}, {19.971, 1.2e-7}, {21, 5.2e-9}}},
    };
    return t;
}

} // namespace

namespace {

Trepmeasanova repmeasscaled(const TarrayDD &x, int n, int k);

} // namespace

// Formed on the table divided by the power of two of its largest value
// (exact) and less its first value, so that huge, tiny and offset values
// (near 1e12, say) give the F, p, Levene and Tukey values of the plain
// table; means brought back and sums of squares multiplied back.
Trepmeasanova repmeasanova(const TarrayDD &x, int n, int k) {
    TarrayDD scaled = x;
    const Tpowershift t = powershiftof(scaled);
    const int e = t.e;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j)
            scaled[i][j] = t.scaled(scaled[i][j]);
    Trepmeasanova r = repmeasscaled(scaled, n, k);
    // After a refusal these lists hold just the treatments that passed before it, so the loops go
    // by their length and not by k.
    for (double &m : r.means)
        m = t.location(m);
    for (double &m : r.medians)
        m = t.location(m);
    r.grandmean = t.location(r.grandmean);
    // Sums of squares are in squared units, hence twice the exponent: with e = 3 the table was
    // divided by 8 and the sums are multiplied by 64. The shift cancels in the deviations. F, the
    // p values and Tukey's Q are ratios without a unit and stay as they are.
    for (double *ss : {&r.SSB, &r.SSW, &r.SSS, &r.SSE, &r.SST, &r.MSB, &r.MSW, &r.MSS, &r.MSE})
        *ss = powerunscale(*ss, 2 * e);
    return r;
}

namespace {

// Does the whole ANOVA in the scaled units of x. On a refusal it returns early with error set, and
// F, p and the Tukey matrices keep their initial state.
Trepmeasanova repmeasscaled(const TarrayDD &x, int n, int k) {
    Trepmeasanova r;
    r.n = n;
    r.k = k;
    std::vector<std::vector<double>> treatments(k);
    for (int j = 1; j <= k; ++j) {
        std::vector<double> &t = treatments[j - 1];
        for (int i = 1; i <= n; ++i)
            t.push_back(x[i][j]);
        // Compared exactly with the first value. A single subject always ends here, so n - 1 is at
        // least 1 further down.
        if (std::all_of(t.begin(), t.end(), [&](double v) { return v == t[0]; })) {
            r.error = "Column contains all equal values (no variance)";
            return r;
        }
        r.means.push_back(std::accumulate(t.begin(), t.end(), 0.0) / n);
        std::vector<double> sorted = t;
        std::sort(sorted.begin(), sorted.end());
        // An even n averages the two middle values: n = 4 takes sorted[1] and sorted[2].
        r.medians.push_back(n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2);
    }
    // Subjects are the rows, treatments the columns of the two-way table.
    const Ttwowaysums s = twowaysums(x, n, k);
    r.grandmean = s.grandmean;
    r.SSB = s.betweencols;
    r.SSS = s.betweenrows;
    r.SST = s.total;
    // The within-treatment sum still contains the differences between subjects; it equals SSS +
    // SSE.
    r.SSW = s.total - s.betweencols;
    r.SSE = s.error;
    // An additive table (every subject shifted by its own constant) leaves
    // no error: 0, or rounding of either sign, which would make F any number
    // at all. Refused, with no F, p or Tukey values.
    if (!(r.SSE > 1e-12 * r.SST)) {
        // The condition is a negated "greater than", so an error sum that is NaN is refused as
        // well. The limit is relative to SST and thus independent of the data's scale.
        r.error = "Zero error sum-of-squares, can not continue";
        return r;
    }
    const int N = n * k;
    r.dfB = k - 1;
    r.dfW = N - k;
    r.dfS = n - 1;
    // Equals (n - 1)(k - 1): 5 subjects and 3 treatments give dfB = 2, dfW = 12, dfS = 4 and dfE =
    // 8.
    r.dfE = r.dfW - r.dfS;
    r.MSB = r.SSB / r.dfB;
    r.MSW = r.SSW / r.dfW;
    r.MSS = r.SSS / r.dfS;
    r.MSE = r.SSE / r.dfE;
    // Tested against MSE, not MSW, so that constant differences between subjects do not weaken the
    // test.
    r.F = r.MSB / r.MSE;
    r.p = fupper(r.F, r.dfB, r.dfE);
    // The centres must be in the same units as the treatments, so both tests have to run before
    // repmeasanova brings the means and medians back.
    r.levenemeans = levenep(treatments, r.means);
    r.levenemedians = levenep(treatments, r.medians);
    r.tukeyQ.setlength(k + 1, k + 1);
    r.tukeyP.setlength(k + 1, k + 1);
    for (int a = 1; a <= k; ++a)
        for (int b = a + 1; b <= k; ++b) {
            const double q = tukeyq(r.means[a - 1], r.means[b - 1], n, n, r.MSE);
            r.tukeyQ[a][b] = r.tukeyQ[b][a] = q;
            // Equal means get p = 1 without a call to the distribution function.
            r.tukeyP[a][b] = r.tukeyP[b][a] = q == 0 ? 1 : tukeypcopenhaver(q, k, r.dfE);
        }
    return r;
}

} // namespace

// Finds the table of the design, then the two entries around Qt. For k = 3, n = 4 and Qt = 5 they
// are {4.5, 0.125} and {6, 0.069}, which gives 0.125 - 0.5 * 0.056 / 1.5 = 0.106. A Qt equal to a
// listed value returns that entry's p.
double friedmanexactp(int k, int n, double Qt) {
    for (const Tfriedmantable &t : friedmantables()) {
        if (t.k != k || t.n != n)
            continue;
        const std::vector<Tentry> &e = t.entries;
        // Nothing lies beyond the last entry to interpolate towards, so its p stands for all
        // larger values. This also ensures that the loop below finds a larger stat.
        if (Qt >= e.back().stat)
            return e.back().p;
        for (size_t i = 1; i < e.size(); ++i)
            if (e[i].stat > Qt) {
                const Tentry &lo = e[i - 1], &hi = e[i];
                return lo.p + (Qt - lo.stat) * (hi.p - lo.p) / (hi.stat - lo.stat);
            }
    }
    return MISSING;
}

// Comparing with the first treatment is enough: if a row holds two different values, at least one
// of them differs from its first.
bool friedmaninformative(const TarrayDD &x, int n, int k) {
    for (int i = 1; i <= n; ++i)
        for (int j = 2; j <= k; ++j)
            if (x[i][j] != x[i][1])
                return true;
    return false;
}

// Ranks the treatments within each subject, sums the ranks per treatment in R and measures how far
// the sums lie from their common expectation E. Three subjects who all rank three treatments 1, 2,
// 3 give R = 3, 6, 9, E = 6, S = 18 and Q = 12 * 18 / 36 = 6, for which the table has 0.028.
Tfriedman friedmantest(const TarrayDD &x, int n, int k) {
    Tfriedman f;
    f.df = k - 1;
    std::vector<double> R(k + 1, 0.0);
    double T = 0;
    std::vector<int> order(k);
    TarrayE w(k + 1);
    for (int i = 1; i <= n; ++i) {
        std::iota(order.begin(), order.end(), 1);
        // order keeps which treatment stands at each sorted place, so that the ranks can be
        // credited to the right one. A row 5, 2, 2 gives order 2, 3, 1 and ranks 1.5, 1.5, 3,
        // hence 3 for treatment 1 and 1.5 for the others.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return x[i][a] < x[i][b]; });
        for (int j = 1; j <= k; ++j)
            w[j] = x[i][order[j - 1]];
        double t = 0;
        rankvec(k, w, t);
        T += t;
        for (int j = 1; j <= k; ++j)
            R[order[j - 1]] += w[j];
    }
    const double nd = n, kd = k;
    const double E = nd * (kd + 1) / 2;
    double S = 0;
    for (int j = 1; j <= k; ++j)
        S += (R[j] - E) * (R[j] - E);
    f.Q = 12 * S / (nd * kd * (kd + 1));
    // Used as a probe: a statistic of 0 returns the first entry's 1 if the design has a table and
    // MISSING otherwise.
    f.tabled = friedmanexactp(k, n, 0) != MISSING;
    const double C = 1 - T / (nd * kd * (kd * kd - 1));
    // Every subject constant: the corrected statistics are 0/0.
    if (C == 0)
        return f;
    f.Qt = f.Q / C;
    // For S below 1 the continuity correction would make the statistic negative, which has no
    // chi-square tail, so it is held at 0.
    f.Qc = std::max(0.0, 12 * nd * (kd - 1) * (S - 1) / (nd * nd * (kd * kd * kd - kd) + 24) / C);
    f.pasymptotic = incgammaq((kd - 1) / 2, f.Qc / 2);
    if (f.tabled)
        f.pexact = friedmanexactp(k, n, f.Qt);
    return f;
}

// Ranks the absolute differences, splits the rank sum by sign and takes the larger part as W. The
// differences must not contain 0, which would be counted with the negative ones; wilcoxonpairs
// leaves them out.
void wilcoxonsignedrank(const std::vector<double> &d, double &W, double &p) {
    const int m = static_cast<int>(d.size());
    W = 0;
    p = 1;
    if (m == 0)
        return;
    std::vector<double> sorted = d;
    // Sorting by size keeps the signs in sorted, while r receives the sizes and then their ranks
    // in the same order, so index j means the same difference in both.
    std::stable_sort(sorted.begin(), sorted.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    TarrayE r(m + 1);
    for (int j = 1; j <= m; ++j)
        r[j] = std::fabs(sorted[j - 1]);
    double Tw = 0;
    rankderived(m, r, Tw);
    double plus = 0, minus = 0;
    for (int j = 1; j <= m; ++j)
        (sorted[j - 1] > 0 ? plus : minus) += r[j];
    W = std::max(plus, minus);
    const double md = m;
    if (m >= 20) {
        // Under the null hypothesis W has mean m (m + 1) / 4, and ties reduce its variance by Tw /
        // 48. Without ties m = 20 gives mean 105 and variance 717.5.
        const double z = (W - md * (md + 1) / 4) / std::sqrt(md * (md + 1) * (2 * md + 1) / 24 - Tw / 48);
        p = erfcomp(std::fabs(z) / std::sqrt(2.0));
        return;
    }
    // Every sign pattern puts each rank into one of the two sums, so the
    // patterns are the subsets of the ranks that make up the first sum.
    // Midranks are multiples of 1/2: doubled they are integers, and the
    // subsets are counted by their doubled sum (at most m (m + 1) = 380),
    // m additions of a 381-entry table instead of 2^m patterns.
    const int total = m * (m + 1);
    std::vector<int64_t> ways(total + 1, 0);
    ways[0] = 1;
    int reach = 0;
    for (int j = 1; j <= m; ++j) {
        const int r2 = static_cast<int>(std::lround(2 * r[j]));
        // Runs downwards so that each rank is used at most once per subset: going up, ways[s]
        // could already include the current rank. reach is the largest sum so far and ends at
        // total, which keeps the index inside the table.
        for (int s = reach; s >= 0; --s)
            ways[s + r2] += ways[s];
        reach += r2;
    }
    const long W2 = std::lround(2 * W);
    int64_t count = 0;
    // s is one doubled rank sum and total - s the other. Differences -1, 2, 3 give W = 5, W2 = 10
    // and total = 12; the sums 0, 2, 10 and 12 qualify with one subset each, so p = 4 / 8 = 0.5.
    for (int s = 0; s <= total; ++s)
        if (std::max<long>(s, total - s) >= W2)
            count += ways[s];
    p = static_cast<double>(count) / static_cast<double>(int64_t{1} << m);
}

// Tests each pair once and stores it on both sides of the diagonal: swapping the treatments only
// flips the signs, which changes neither W nor p.
Twilcoxonpairs wilcoxonpairs(const TarrayDD &x, int n, int k) {
    Twilcoxonpairs w;
    w.P.setlength(k + 1, k + 1);
    w.bonfP.setlength(k + 1, k + 1);
    w.W.setlength(k + 1, k + 1);
    const double pairs = k * (k - 1) / 2.0;
    std::vector<double> d;
    for (int a = 1; a <= k; ++a)
        for (int b = 1; b < a; ++b) {
            d.clear();
            // Subjects with equal values drop out, so the number of differences can vary from pair
            // to pair. If none remain, the pair gets W = 0 and p = 1.
            for (int i = 1; i <= n; ++i)
                if (x[i][a] != x[i][b])
                    d.push_back(x[i][a] - x[i][b]);
            double W = 0, p = 1;
            wilcoxonsignedrank(d, W, p);
            w.P[a][b] = w.P[b][a] = p;
            // With 4 treatments there are 6 pairs: p = 0.03 becomes 0.18, and p = 0.2 is capped at
            // 1.
            w.bonfP[a][b] = w.bonfP[b][a] = std::min(1.0, p * pairs);
            w.W[a][b] = w.W[b][a] = W;
        }
    // Needs the complete matrix P, so it comes after the loops.
    w.seqbonf = seqbonferroni(w.P, k);
    return w;
}

Trepmeastests repmeastests(const TarrayDD &x, int n, int k, const Trepmeasanova &anova, int reps, int threads,
                           const Trunhooks &hooks) {
    Trepmeastests r;
    if (anova.error.empty()) {
        // F has no unit, so the value found on the scaled table can be compared with replicates of
        // the unscaled x.
        r.pperm = permutationrepeatedF(x, anova.n, anova.k, anova.F, reps, {}, threads, hooks);
        // MISSING from the permutations means they were stopped. After a refused ANOVA pperm is
        // MISSING too, but stopped stays false, so callers must tell the two apart by stopped.
        if (r.pperm == MISSING) {
            r.stopped = true;
            return r;
        }
    }
    r.friedman = friedmantest(x, n, k);
    r.wilcoxon = wilcoxonpairs(x, n, k);
    return r;
}
