#include "spatial/circular.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/parallel.h"
#include "numlib/specialfunctions.h"

namespace circular {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg = 180.0 / pi;

struct Traorow {
    int n;
    double p[36];
};

// P(U >= u), three decimals; see gen_raotable.py beside this file.
constexpr Traorow raoSpacingTable[] = {
#include "spatial/raotable.inc"
};
constexpr int raorows = static_cast<int>(sizeof raoSpacingTable / sizeof raoSpacingTable[0]);
static_assert(raorows == 43);

// Critical values of U^2 for the von Mises distribution with mean and kappa
// estimated, per kappa, for the upper tails 0.5, 0.25, 0.15, 0.1, 0.05,
// 0.025, 0.01, 0.005.
constexpr double watsonkappa[7] = {0, 0.5, 1, 1.5, 2, 4, 9999};
constexpr double watsoncrit[7][8] = {
    {0.030, 0.040, 0.046, 0.052, 0.061, 0.069, 0.081, 0.090},
    {0.031, 0.042, 0.050, 0.056, 0.066, 0.077, 0.090, 0.100},
    {0.035, 0.049, 0.059, 0.066, 0.079, 0.092, 0.110, 0.122},
    {0.039, 0.056, 0.067, 0.077, 0.092, 0.108, 0.128, 0.144},
    {0.043, 0.061, 0.074, 0.084, 0.101, 0.119, 0.142, 0.159},
    {0.047, 0.067, 0.082, 0.093, 0.113, 0.132, 0.158, 0.178},
    {0.048, 0.069, 0.084, 0.096, 0.117, 0.137, 0.164, 0.184},
};

// The angle brought into 0..period by whole periods, as repeated adding or
// subtracting would (a value of exactly period stays; multiples above it end
// at period, multiples below 0 at 0), in one exact step (std::fmod) so that
// huge values land on the circle too.
double ontocircle(double x, double period) {
    if (x >= 0 && x <= period)
        return x;
    double r = std::fmod(x, period);
    if (r < 0)
        r += period;
    if (r >= period)
        r = 0; // a negative value within rounding of a whole period
    return (r == 0 && x > period) ? period : r;
}

// Mean direction phi in [0, 2 pi) of sums (C, S).
double direction(double C, double S) {
    double phi = std::atan2(S, C);
    if (phi < 0)
        phi += 2 * pi;
    return phi;
}

} // namespace

double fmod(double x, double y) { return x - y * std::floor(x / y); }

double A(double x) { return std::exp(lnbesseli1(x) - lnbesseli0(x)); }

double fx(double x, double r) { return r - A(x); }

double rtbis(double a, double b, double xacc, double r) {
    const double f = fx(a, r);
    const double fmid0 = fx(b, r);
    if (f * fmid0 >= 0)
        return 0;
    double rtb, dx;
    if (f < 0) {
        rtb = a;
        dx = b - a;
    } else {
        rtb = b;
        dx = a - b;
    }
    for (int j = 1; j <= 100; ++j) {
        dx *= 0.5;
        const double xmid = rtb + dx;
        const double fmid = fx(xmid, r);
        if (fmid <= 0)
            rtb = xmid;
        if (std::fabs(dx) < xacc || fmid == 0)
            return rtb;
    }
    return rtb;
}

double vonmises_cdf(double t, double mu, double kappa) {
    const double lni0 = lnbesseli0(kappa);
    double sum = 0;
    for (int k = 0; k < 1000; ++k)
        sum += std::exp(kappa * std::cos(t * k / 1000.0 - mu) - lni0);
    return t / 1000.0 * sum / (2 * pi);
}

double rayleigh(double r, int n) {
    const double z = n * r * r;
    const double nn = n;
    return std::exp(-z) * (1 + (2 * z - z * z) / (4 * nn) -
                           (24 * z - 132 * z * z + 76 * z * z * z - 9 * z * z * z * z) / (288 * nn * nn));
}

double raospacingU(const TarrayE &x, int n) {
    if (n <= 1)
        return 0;
    const double lambda = 360.0 / n;
    double sum = 0;
    for (int i = 1; i < n; ++i)
        sum += std::fabs(x[i + 1] - x[i] - lambda);
    sum += std::fabs(360 - (x[n] - x[1]) - lambda);
    return sum / 2;
}

double raotableentry(int row, int column) { return raoSpacingTable[row].p[column]; }
int raotablesize(int row) { return raoSpacingTable[row].n; }

double raospacingp(int n, double U) {
    if (n <= 1)
        return 1;
    int row = 0;
    while (row + 1 < raorows && raoSpacingTable[row + 1].n <= n)
        ++row;
    int col = 0;
    while (col + 1 < 36 && 45 + 5 * (col + 1) <= U)
        ++col;
    const double *p = raoSpacingTable[row].p;
    if (col == 35)
        return p[35];
    const double f = fmod(U, 5) / 5;
    return (1 - f) * p[col] + f * p[col + 1];
}

std::string watsonu2ptext(double U2, double kappa) {
    int r = 0;
    while (r + 1 < 6 && watsonkappa[r + 1] <= kappa)
        ++r;
    const double f = (kappa - watsonkappa[r]) / (watsonkappa[r + 1] - watsonkappa[r]);
    auto crit = [&](int c) { return watsoncrit[r][c] + f * (watsoncrit[r + 1][c] - watsoncrit[r][c]); };
    static const char *const texts[8] = {"0.25&lt;p&lt;0.5", "0.15&lt;p&lt;0.25", "0.1&lt;p&lt;0.15",
                                         "0.05&lt;p&lt;0.1", "0.025&lt;p&lt;0.05", "0.01&lt;p&lt;0.025",
                                         "0.005&lt;p&lt;0.01", "&lt;0.005"};
    for (int c = 7; c >= 0; --c)
        if (U2 > crit(c))
            return texts[c];
    return "&gt;0.5";
}

bool meanbootstrap(const TarrayE &x, int n, int m, double thetaorg, int B, TarrayE &boot,
                   const Trunhooks &hooks, int threads) {
    // Sines and cosines once; a replicate only sums the drawn ones.
    std::vector<double> c(static_cast<std::size_t>(n) + 1), s(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        c[static_cast<std::size_t>(i)] = std::cos(m * x[i] / deg);
        s[static_cast<std::size_t>(i)] = std::sin(m * x[i] / deg);
    }
    boot.setlength(B + 1);
    const double half = 180.0 / m, period = 360.0 / m;
    // The uniforms of a block of replicates are drawn in order, then the
    // block's replicates are summed on several threads: the same results as
    // one after another, in memory for a block only.
    const int block = std::max(1, std::min(1000, static_cast<int>(4000000 / std::max(n, 1))));
    std::vector<double> u;
    // Asked by time from this thread, between blocks and within a block's
    // replicates; the block's other threads only look at the stop.
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    int done = 0;
    const auto percent = [&] { return 100.0 * done / B; };
    for (int first = 1; first <= B; first += block) {
        if (!pacer.goon(percent))
            return false;
        const int count = std::min(block, B - first + 1);
        u.resize(static_cast<std::size_t>(count) * n);
        hooks.drawuniforms(u.data(), static_cast<int32_t>(u.size()));
        const int team =
            threads > 0 ? threads : std::min(threadsfor(static_cast<double>(count) * n, 2.0e5), idlecores());
        parallelrows(count, team, [&](int32_t k) {
            if (std::this_thread::get_id() == caller ? !pacer.goon(percent) : pacer.stopped())
                return;
            const double *uk = u.data() + static_cast<std::size_t>(k - 1) * n;
            double C = 0, S = 0;
            for (int l = 0; l < n; ++l) {
                const auto idx = static_cast<std::size_t>(std::min(n, 1 + static_cast<int>(uk[l] * n)));
                C += c[idx];
                S += s[idx];
            }
            double d = direction(C, S) * deg / m - thetaorg;
            while (d > half)
                d -= period;
            while (d < -half)
                d += period;
            boot[first + k - 1] = d;
        });
        // A block the stop cut short has replicates it never computed.
        if (pacer.stopped())
            return false;
        done = first + count - 1;
    }
    heapsortvec(B, boot);
    return true;
}

Tcirconeresult circonesample(const TarrayE &column, int nall, const Tcirconeoptions &options,
                             const Trunhooks &hooks) {
    Tcirconeresult r;
    // Extraction.
    int n = 0;
    for (int i = 1; i <= nall; ++i)
        if (isknown(column[i]))
            ++n;
    r.n = n;
    r.vec.setlength(n + 1);
    r.origrow.setlength(n + 1);
    for (int i = 1, k = 0; i <= nall; ++i)
        if (isknown(column[i])) {
            r.vec[++k] = column[i];
            r.origrow[k] = i;
        }
    TarrayE &vec = r.vec;
    const int m = options.axial ? 2 : 1;

    // Trigonometric sums, mean and resultant.
    double C1 = 0, S1 = 0, C2 = 0, S2 = 0;
    for (int i = 1; i <= n; ++i) {
        const double x = vec[i] / deg;
        C1 += std::cos(m * x);
        S1 += std::sin(m * x);
        C2 += std::cos(2 * m * x);
        S2 += std::sin(2 * m * x);
    }
    const double phi = direction(C1, S1);
    r.Rbar = std::sqrt(C1 * C1 + S1 * S1) / n;
    // A resultant of zero up to rounding has no direction: atan2 would give
    // one from rounding noise, and the interval 0/0.
    r.meandefined = r.Rbar >= 1e-12;
    const double theta = phi * deg / m;
    if (r.meandefined) {
        r.theta = theta;
        // Large-sample interval.
        const double rho2 = std::min(1.0, (std::cos(2 * phi) * C2 + std::sin(2 * phi) * S2) / n);
        const double a = 1.96 * std::sqrt((1 - rho2) / (2 * n * r.Rbar * r.Rbar));
        const double delta = (a > 1 ? pi / 2 : std::asin(a)) * deg / m;
        r.conflow = theta - delta;
        r.confhigh = theta + delta;
        // Bootstrap interval.
        TarrayE boot;
        if (!meanbootstrap(vec, n, m, theta, circbootreplicates, boot, hooks)) {
            r.stopped = true;
            return r;
        }
        r.bconflow = theta + boot[125];
        r.bconfhigh = theta + boot[4875];
    }

    // Convention: the tests and the plot take mathematical angles on the circle.
    for (int i = 1; i <= n; ++i) {
        double x = vec[i];
        if (options.geographic)
            x = 90 - x;
        x = ontocircle(x, 360);
        if (options.axial)
            x = ontocircle(x, 180);
        vec[i] = x;
    }
    if (options.axial) {
        r.vecd.setlength(2 * n + 1);
        for (int i = 1; i <= n; ++i) {
            r.vecd[i] = vec[i];
            r.vecd[n + i] = ontocircle(vec[i] - 180, 360);
        }
    }

    // Chi-square test against equal counts in 4 or 8 bins.
    const int bins = n > 39 ? 8 : 4;
    std::vector<double> observed(static_cast<std::size_t>(bins) + 1, 0.0);
    const double span = options.axial ? 180.0001 : 360.0001;
    for (int i = 1; i <= n; ++i)
        observed[static_cast<std::size_t>(std::min(bins, 1 + static_cast<int>(bins * vec[i] / span)))] += 1;
    const double expected = static_cast<double>(n) / bins;
    double chi2 = 0;
    for (int b = 1; b <= bins; ++b) {
        const double d = observed[static_cast<std::size_t>(b)] - expected;
        chi2 += d * d / expected;
    }
    r.chidf = bins - 1;
    r.chi2 = chi2;
    r.chip = incgammaq(r.chidf / 2.0, chi2 / 2);

    // Rao's spacing test on the (doubled, for axial data) sorted angles.
    TarrayE sorted(n + 1);
    for (int i = 1; i <= n; ++i)
        sorted[i] = options.axial ? fmod(2 * vec[i], 360) : vec[i];
    heapsortvec(n, sorted);
    r.raoU = raospacingU(sorted, n);
    r.raop = raospacingp(n, r.raoU);

    // Concentration, with the small-sample bias correction of Best and
    // Fisher (1981) up to 15 angles.
    double kappa = r.Rbar > 0.9999 ? 10000 : rtbis(0.0001, 10000, 0.0001, r.Rbar);
    if (n <= 15) {
        if (kappa >= 2)
            kappa = std::pow(n - 1.0, 3) * kappa / (std::pow(static_cast<double>(n), 3) + n);
        else if (kappa != 0)
            kappa = kappa - 2 / (n * kappa);
        if (kappa < 0)
            kappa = 0;
    }
    r.kappa = kappa;

    // Watson's U^2 against the fitted von Mises distribution.
    double mu = theta / deg * m;
    if (options.geographic)
        mu = (options.axial ? pi : pi / 2) - mu;
    std::vector<double> W(static_cast<std::size_t>(n) + 1);
    double Wsum = 0;
    for (int j = 1; j <= n; ++j) {
        W[static_cast<std::size_t>(j)] = vonmises_cdf(sorted[j] / deg, mu, kappa);
        Wsum += W[static_cast<std::size_t>(j)];
    }
    const double Wbar = Wsum / n;
    double U2 = 0;
    for (int j = 1; j <= n; ++j) {
        const double d = W[static_cast<std::size_t>(j)] - (2.0 * j - 1) / (2.0 * n);
        U2 += d * d;
    }
    U2 += -n * (Wbar - 0.5) * (Wbar - 0.5) + 1.0 / (12.0 * n);
    r.U2 = U2;
    r.U2ptext = watsonu2ptext(U2, kappa);

    r.rayleighp = rayleigh(r.Rbar, n);
    // Too few angles for a test: no p value, rather than one read off a
    // table row of more angles or off classes that expect less than one.
    if (n < circminimumtested) {
        r.U2ptext.clear();
        r.rayleighp = MISSING;
    }
    if (n < circminimumspacings) {
        r.raop = MISSING;
        r.chip = MISSING;
    }
    return r;
}

Tcirctworesult circtwosample(const TarrayE &x1, int n1, const TarrayE &x2, int n2, bool axial) {
    Tcirctworesult r;
    const int m = axial ? 2 : 1;
    r.n1 = n1;
    r.n2 = n2;
    auto sums = [m](const TarrayE &x, int n, double &S, double &C) {
        S = C = 0;
        for (int i = 1; i <= n; ++i) {
            S += std::sin(m * x[i] / deg);
            C += std::cos(m * x[i] / deg);
        }
    };
    double S1, C1, S2, C2;
    sums(x1, n1, S1, C1);
    sums(x2, n2, S2, C2);
    r.mean1 = direction(C1, S1) * deg / m;
    r.mean2 = direction(C2, S2) * deg / m;
    r.R1 = std::sqrt(S1 * S1 + C1 * C1);
    r.R2 = std::sqrt(S2 * S2 + C2 * C2);
    const int N = n1 + n2;
    const double rr = 2; // samples

    // Pooled concentration: beyond the bracket's upper end the root would
    // lie above 2000, so 2000 stands for it; below the lower end the samples
    // are uniform and kappa stays 0.
    const double target = (r.R1 + r.R2) / N;
    double kappa = 0;
    if (target > A(2000))
        kappa = 2000;
    else
        kappa = rtbis(0.0001, 2000, 0.0001, target);
    const double h = N / 2.0;
    if (h <= 15 && kappa >= 2)
        kappa = std::pow(h - 1, 3) * kappa / (h * h * h + h);
    r.kappa = kappa;

    // Watson-Williams test.
    r.R = std::sqrt((S1 + S2) * (S1 + S2) + (C1 + C2) * (C1 + C2));
    const double num = (N - rr) * (r.R1 + r.R2 - r.R);
    const double den = (rr - 1) * (N - r.R1 - r.R2);
    if (kappa == 0 || num <= 0) {
        // Uniform samples, or equal mean directions: no difference to test
        // (also where both sums vanish, 0/0).
        r.F = 0;
        r.Fp = 1;
    } else if (den <= 0) {
        // Every angle of each sample the same, the two apart: F is infinite.
        r.F = MISSING;
        r.Fp = 0;
    } else {
        double F = num / den;
        const double Rbar = r.R / N;
        if (Rbar < 0.45) {
            // Mardia and Jupp's small-kappa correction; where its divisor is
            // not positive (samples concentrated but apart) it does not hold,
            // and F stays as it is.
            const double divisor = 1 - (kappa * kappa / 8 - rr / (2 * N * kappa * kappa));
            if (divisor > 0)
                F /= divisor;
        } else if (Rbar < 0.95) {
            F *= 1 + 3 / (8 * kappa);
        }
        r.F = F;
        r.Fp = incompletebeta((N - rr) / 2, (rr - 1) / 2, (N - rr) / ((N - rr) + (rr - 1) * F));
    }

    // Mardia-Watson-Wheeler uniform scores test.
    TarrayE angle(N + 1), label(N + 1);
    for (int i = 1; i <= N; ++i) {
        const double x = i <= n1 ? x1[i] : x2[i - n1];
        double a = std::fmod(m * x / deg, 2 * pi);
        if (a < 0)
            a += 2 * pi;
        if (a >= 2 * pi)
            a = 0;
        angle[i] = a;
        label[i] = i <= n1 ? 0 : 1;
    }
    heapsortvec2(N, angle, label);
    double Cs[2] = {0, 0}, Ss[2] = {0, 0};
    for (int i = 1; i <= N; ++i) {
        const double score = 2 * pi * i / N;
        const int k = label[i] == 0 ? 0 : 1;
        Cs[k] += std::cos(score);
        Ss[k] += std::sin(score);
    }
    r.W = 2 * ((Cs[0] * Cs[0] + Ss[0] * Ss[0]) / n1 + (Cs[1] * Cs[1] + Ss[1] * Ss[1]) / n2);
    r.Wp = incgammaq(1, r.W / 2);
    return r;
}

Tcirccorrresult circcorrelation(const TarrayE &x, const TarrayE &y, int N, bool axial) {
    Tcirccorrresult r;
    r.N = N;
    const double m = axial ? 2 : 1;
    double Sx = 0, Cx = 0, Sy = 0, Cy = 0;
    for (int i = 1; i <= N; ++i) {
        Sx += std::sin(m * x[i] / deg);
        Cx += std::cos(m * x[i] / deg);
        Sy += std::sin(m * y[i] / deg);
        Cy += std::cos(m * y[i] / deg);
    }
    const double a = direction(Cx, Sx), b = direction(Cy, Sy);
    r.mean1 = a * deg / m;
    r.mean2 = b * deg / m;
    double suv = 0, suu = 0, svv = 0, suuvv = 0;
    for (int i = 1; i <= N; ++i) {
        const double u = std::sin(m * x[i] / deg - a);
        const double v = std::sin(m * y[i] / deg - b);
        suv += u * v;
        suu += u * u;
        svv += v * v;
        suuvv += u * u * v * v;
    }
    // A variable without spread has no correlation (0/0).
    if (suu < 1e-20 * N || svv < 1e-20 * N)
        return r;
    r.r = suv / std::sqrt(suu * svv);
    const double l20 = suu / N, l02 = svv / N, l22 = suuvv / N;
    r.T = r.r * std::sqrt(N * l20 * l02 / l22);
    r.p = erfcomp(std::fabs(r.T) / std::sqrt(2.0));
    return r;
}

} // namespace circular
