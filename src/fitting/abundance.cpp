/*
 * Fits geometric, log series, broken stick and log-normal models to the abundances of one sample.
 * abundanceranks turns a column into descending ranks, and abundancefit passes them to the chosen
 * model, which fills a Tabundancefit with labels, drawing data, a table and expected values. Each
 * fit that gets that far ends in goodnessoffit, which writes the last two label lines through
 * chsone. The log series relies on expint for its expected abundances, the log-normal on THETA and
 * PROB for its truncated normal. Problems are reported by dialog where they are found, and the
 * caller gets a result without a fit.
 */
#include "fitting/abundance.h"

#include <cmath>

#include "numlib/descriptive.h"
#include "numlib/fitnumber.h"
#include "numlib/linefit.h"
#include "numlib/specialfunctions.h"
#include "platform/dialogs.h"

namespace {

// Returned by expint when it does not converge. The integral is positive for x > 0, so this value
// cannot be mistaken for a result.
constexpr double expintfailed = -2147483647.0;

std::string g4(double v) { return fitnumber(v, 4); }
std::string g5(double v) { return fitnumber(v, 5); }

// log10 of a model value, or MISSING where it has none (a value <= 0).
double logmodel(double v) { return v > 0 ? std::log10(v) : MISSING; }

// The rank table: "Rank", the observed and the model value of each rank, on
// the log scale when asked ("NA" for a model value without a logarithm).
std::vector<std::array<std::string, 3>> ranktable(const Tabundanceranks &r, const TarrayE &model, bool logscale,
                                                   bool modelislog = false) {
    std::vector<std::array<std::string, 3>> t;
    t.push_back({"Rank", logscale ? "Log abund." : "Abundance", "Model"});
    for (int i = 1; i <= r.n; ++i) {
        // modelislog says that on the log scale the model already holds logarithms, as geometric
        // passes them; without it they would be taken twice.
        const double m = logscale && !modelislog ? logmodel(model[i]) : model[i];
        t.push_back({std::to_string(i), g5(logscale ? r.vec2log[i] : r.vec2[i]), g5(m)});
    }
    return t;
}

// Red segments between consecutive model points; on the log scale a segment
// with an end that has no logarithm is left out.
void modelsegments(Tabundancefit &f, const TarrayE &model, int n, bool logscale) {
    for (int i = 2; i <= n; ++i) {
        double y0 = model[i - 1], y1 = model[i];
        if (logscale) {
            y0 = logmodel(y0);
            y1 = logmodel(y1);
            if (!isknown(y0) || !isknown(y1))
                continue;
        }
        f.lines.push_back({double(i - 1), y0, double(i), y1});
    }
}

void observedpoints(Tabundancefit &f, const Tabundanceranks &r, bool logscale) {
    f.pointx = r.vec1;
    f.pointy = logscale ? r.vec2log : r.vec2;
}

void ranktitles(Tabundancefit &f, bool logscale) {
    f.xtitle = "Rank";
    f.ytitle = logscale ? "log Abundance" : "Abundance";
}

// The test over the classes whose expected value is at least 2, in order.
// After a refusal of chsone both lines are emptied: there is nothing to show.
void goodnessoffit(Tabundancefit &f, const TarrayE &observed, const TarrayE &expected, int nclasses, int knstrn,
                   int pexpdigits) {
    // Classes below 2 are dropped with their observed values, not merged with a neighbour, and the
    // degrees of freedom follow the classes left. Expected values 40, 12, 3, 1.5, 0.8 with knstrn
    // = 2 leave three bins and one degree of freedom.
    TarrayE bins(nclasses + 1), ebins(nclasses + 1);
    int nbins = 0;
    for (int i = 1; i <= nclasses; ++i)
        if (expected[i] >= 2) {
            ++nbins;
            bins[nbins] = observed[i];
            ebins[nbins] = expected[i];
        }
    const Tchsoneresult c = chsone(bins, ebins, nbins, knstrn);
    if (c.ok) {
        f.chsq = c.chsq;
        f.prob = c.prob;
        f.labels[2] = "chi^2: " + g4(c.chsq);
        f.labels[3] = "p(same): " + fitnumber(c.prob, 4, pexpdigits);
    } else {
        f.labels[2] = "";
        f.labels[3] = "";
    }
}

// A model that stopped before its results: its lines, table and graph empty.
void emptyresults(Tabundancefit &f) {
    f.ok = false;
    for (auto &l : f.labels)
        l = "";
    // This makes a table that is present but has no rows, which differs from having no table.
    f.table.emplace();
}

} // namespace

// Missing cells and zeros take no rank, so the logarithm below is defined for each kept value. A
// column of 5, missing, 0, 20 gives n = 2 with abundances 20 and 5.
Tabundanceranks abundanceranks(const TarrayE &column, int nall) {
    Tabundanceranks r;
    for (int i = 1; i <= nall; ++i)
        if (isknown(column[i]) && column[i] > 0)
            ++r.n;
    r.vec1 = TarrayE(r.n + 1);
    r.vec2 = TarrayE(r.n + 1);
    r.vec2log = TarrayE(r.n + 1);
    int k = 0;
    for (int i = 1; i <= nall; ++i)
        if (isknown(column[i]) && column[i] > 0)
            r.vec2[++k] = -column[i];
    // Descending: the negated values sorted ascending.
    if (r.n > 0)
        heapsortvec(r.n, r.vec2);
    for (int i = 1; i <= r.n; ++i) {
        r.vec1[i] = i;
        r.vec2[i] = -r.vec2[i];
        r.vec2log[i] = std::log10(r.vec2[i]);
    }
    return r;
}

// knstrn is taken off the number of bins, so 6 bins with knstrn = 3 leave 3 degrees of freedom.
// Both refusals return before ok is set, and the second may leave a partial sum in chsq, so ok
// must be read first.
Tchsoneresult chsone(const TarrayE &bins, const TarrayE &ebins, int nbins, int knstrn) {
    Tchsoneresult c;
    c.df = nbins - knstrn;
    if (c.df < 1) {
        dialogs().error("Error in chi-square - too few bins");
        return c;
    }
    for (int j = 1; j <= nbins; ++j) {
        if (ebins[j] <= 0) {
            dialogs().error("Error in CHSONE - bad expected number");
            return c;
        }
        const double d = bins[j] - ebins[j];
        c.chsq += d * d / ebins[j];
    }
    c.prob = incgammaq(0.5 * c.df, 0.5 * c.chsq);
    c.ok = true;
    return c;
}

// The exponential integral E1, by a continued fraction above 1 and a power series up to 1, each
// where it converges quickly. Zero and negative arguments return 0 without a message, since the
// logarithm in the series has no value there.
double expint(double x) {
    constexpr int maxit = 100;
    constexpr double eps = 1e-7, euler = 0.5772156649, fpmin = 1e30;
    if (x <= 0)
        return 0;
    if (x > 1) {
        // c starts huge so that an / c vanishes in the first pass, leaving c = b. Each pass then
        // multiplies h by a correction del, which tends to 1.
        double b = x + 1, c = fpmin, d = 1 / b, h = d;
        for (int i = 1; i <= maxit; ++i) {
            const double an = -double(i) * i;
            b += 2;
            d = 1 / (an * d + b);
            c = b + an / c;
            const double del = c * d;
            h *= del;
            if (std::fabs(del - 1) < eps)
                return h * std::exp(-x);
        }
        dialogs().error("Continued fraction failed in expint");
        return expintfailed;
    }
    // Each pass adds -(-x)^i / (i * i!). For x = 1 the terms 1, -0.25, 0.0556, -0.0104 and so on,
    // less euler, lead to about 0.2194.
    double ans = -std::log(x) - euler, fact = 1;
    for (int i = 1; i <= maxit; ++i) {
        fact *= -x / i;
        const double del = -fact / i;
        ans += del;
        if (std::fabs(del) < std::fabs(ans) * eps)
            return ans;
    }
    dialogs().error("Series failed in expint");
    return expintfailed;
}

namespace {

// y(xi) and theta(xi) of the truncated normal at the standardised
// truncation point xi; 1 - Phi by erfc, which keeps its precision in the
// upper tail.
void thetaatxi(double xi, double &y, double &theta) {
    const double phi = std::exp(-0.5 * xi * xi) / std::sqrt(2 * M_PI);
    const double upper = 0.5 * std::erfc(xi / std::sqrt(2.0));
    // q is the mean of a standard normal cut off below xi, and q - xi its distance from the cut; y
    // is the variance over the square of that distance. At xi = 0, q = 0.7979, y = 0.5708 and
    // theta = 1.
    const double q = phi / upper;
    y = (1 - q * (q - xi)) / ((q - xi) * (q - xi));
    theta = q / (q - xi);
}

// theta at y: y(xi) rises from 0 (xi to -infinity) towards 1, so bisection
// in xi on [-40, 10] (y(10) is about 0.98) down to adjacent doubles.
double thetaofy(double y) {
    double lo = -40, hi = 10, yy, th;
    for (int it = 0; it < 200 && hi - lo > 0; ++it) {
        // Once the midpoint equals an end, no double lies between lo and hi, and further halving
        // would change nothing.
        const double mid = 0.5 * (lo + hi);
        if (mid == lo || mid == hi)
            break;
        thetaatxi(mid, yy, th);
        (yy < y ? lo : hi) = mid;
    }
    thetaatxi(0.5 * (lo + hi), yy, th);
    return th;
}

constexpr int thetarows = 810; // y = 0.050, 0.051, .., 0.859

// The table is built on the first call and kept. Slot 0 stays unused, so entry j belongs to y =
// 0.049 + j / 1000.
const std::vector<double> &thetatable() {
    static const std::vector<double> t = [] {
        std::vector<double> v(thetarows + 1);
        for (int j = 1; j <= thetarows; ++j)
            v[static_cast<std::size_t>(j)] = thetaofy(0.049 + j / 1000.0);
        return v;
    }();
    return t;
}

} // namespace

// Interpolates linearly in the table. A y of 0.1234 gives t = 74.4, four tenths of the way from
// entry 74 (0.123) to entry 75 (0.124). Outside the table, and for a y that is not a number, the
// result is 0, which makes lognormal use the plain mean and variance.
double THETA(double y) {
    if (!(y >= 0.05))
        return 0;
    // The offset is a little under 0.049, so y = 0.05 gives t just above 1 and rounding cannot
    // send it to the unused slot 0.
    const double t = (y - 0.04899999) * 1000;
    if (t >= thetarows)
        return 0;
    const int j = static_cast<int>(t);
    const double f = t - j;
    if (j + 1 > thetarows)
        return 0;
    const auto &T = thetatable();
    const double tj = T[static_cast<std::size_t>(j)];
    return tj + (T[static_cast<std::size_t>(j + 1)] - tj) * f;
}

// The normal distribution function by a polynomial in t, which approximates the tail beyond |z|; a
// positive z takes the complement. At z = 0, t = 1 and the result is 0.5 to about seven decimals.
double PROB(double z) {
    const double a = std::fabs(z);
    const double t = 1 / (1 + 0.2316419 * a);
    const double p = std::exp(-a * a / 2) * 0.3989423 * t *
                     ((((1.330274 * t - 1.821256) * t + 1.781478) * t - 0.3565638) * t + 0.3193815);
    return z > 0 ? 1 - p : p;
}

Tabundancefit geometric(const Tabundanceranks &r, bool logscale) {
    Tabundancefit f;
    ranktitles(f, logscale);
    // Equal abundances leave no slope to fit, so they are refused before the regression.
    if (vecstdev(r.vec2log) == 0) {
        dialogs().error("Zero variance on Y");
        emptyresults(f);
        return f;
    }
    double a = 0, b = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
    bool err = false;
    linefit(r.vec1, r.vec2log, r.n, TarrayE(), 0, a, b, siga, sigb, chi2, q, false, err);
    if (err) {
        dialogs().error("Error in regression");
        emptyresults(f);
        return f;
    }
    const int n = r.n;
    // The slope b is the change of log10 abundance per rank, so 10^b is the ratio of neighbouring
    // ranks. A slope of -0.301 gives k = 0.5, each rank holding half of the one before.
    f.k = 1 - std::pow(10.0, b);
    f.labels = {"k: " + g4(f.k), "", "", ""};
    f.expected = TarrayE(n + 1);
    TarrayE logmodelvalue(n + 1);
    for (int i = 1; i <= n; ++i) {
        logmodelvalue[i] = a + b * i;
        f.expected[i] = std::pow(10.0, logmodelvalue[i]);
    }
    // The model is a straight line in the logarithm, so one segment from rank 1 to rank n draws
    // it; on the plain scale it bends and needs a segment per pair of ranks.
    if (logscale)
        f.lines.push_back({1.0, a + b, double(n), a + b * n});
    else
        modelsegments(f, f.expected, n, false);
    observedpoints(f, r, logscale);
    f.table = ranktable(r, logscale ? logmodelvalue : f.expected, logscale, true);
    goodnessoffit(f, r.vec2, f.expected, n, 2, 2);
    return f;
}

Tabundancefit brokenstick(const Tabundanceranks &r, bool logscale) {
    Tabundancefit f;
    ranktitles(f, logscale);
    f.labels = {"", "", "", ""};
    const int n = r.n;
    // Whole individuals only: an abundance below 1 adds nothing.
    double N = 0;
    for (int i = 1; i <= n; ++i)
        N += std::trunc(r.vec2[i]);
    f.expected = TarrayE(n + 1);
    double sum = 0;
    // Going down from the last rank lets one running sum of 1/k serve all ranks. For N = 60 and n
    // = 3 the expected values are 6.67, 16.67 and 36.67 for ranks 3, 2 and 1, which add up to N.
    for (int k = n; k >= 1; --k) {
        sum += 1.0 / k;
        f.expected[k] = N * sum / n;
    }
    modelsegments(f, f.expected, n, logscale);
    observedpoints(f, r, logscale);
    f.table = ranktable(r, f.expected, logscale);
    goodnessoffit(f, r.vec2, f.expected, n, 1, 2);
    return f;
}

namespace {

// x of the log series at which N/S first exceeds the tabled ratio.
constexpr double startx[35] = {0,      0.5,     0.6,    0.7,    0.8,     0.85,    0.9,     0.91,    0.92,
                               0.93,   0.94,    0.95,   0.96,   0.97,    0.98,    0.985,   0.99,    0.991,
                               0.992,  0.993,   0.994,  0.995,  0.996,   0.997,   0.998,   0.999,   0.9992,
                               0.9994, 0.9996,  0.9998, 0.9999, 0.99995, 0.99999, 0.999995, 0.999999};
constexpr double startratio[35] = {0,     1.443, 1.637, 1.938, 2.483, 2.987, 3.909, 4.198, 4.551,
                                   4.995, 5.567, 6.34,  7.458, 9.214, 12.53, 15.63, 21.47, 23.38,
                                   25.68, 28.58, 32.38, 37.48, 45.11, 57.21, 80.33, 144.6, 175.1,
                                   224.5, 319.4, 586.9, 1086,  2020,  8696,  16390, 71430};

// -(1 - x) ln(1 - x) / x: S/N of the log series at x, falling as x grows.
double seriesratio(double x) { return -(1 - x) * std::log(1 - x) / x; }

// x for S taxa and N individuals: the tabled start, then stepped up until
// S/N exceeds seriesratio(x). A step that would reach 1 (where the ratio
// has no value) is replaced by bisection in [x, 1) to 1e-12.
double logseriesx(double S, double N) {
    // A ratio of 10 is first exceeded by 12.53 at j = 14, so the search starts from the entry
    // before it, x = 0.97. The start must not lie above the root, because the steps below only go
    // up. A ratio beyond the table keeps 0.999995.
    const double ratio = N / S;
    double x = startx[33];
    for (int j = 2; j <= 34; ++j)
        if (startratio[j] > ratio) {
            x = startx[j - 1];
            break;
        }
    const double target = S / N;
    while (!(target > seriesratio(x)) && S <= 4000) {
        const double step = x > 0.985 ? 0.000001 : (x > 0.95 ? 0.00001 : 0.0001);
        if (x + step >= 1) {
            double lo = x, hi = 1;
            while (hi - lo > 1e-12) {
                const double mid = 0.5 * (lo + hi);
                (target > seriesratio(mid) ? hi : lo) = mid;
            }
            // hi may still be exactly 1, where alpha would become 0, so lo is returned then.
            return hi < 1 ? hi : lo;
        }
        x += step;
    }
    return x;
}

// The step grows with the abundance searched. At exactly 2000 neither of the last two tests holds,
// and the previous step is kept.
double searchstep(double a, double previous) {
    if (a < 300)
        return 0.1;
    if (a < 500)
        return 1;
    if (a < 1000)
        return 2;
    if (a < 2000)
        return 5;
    if (a > 2000)
        return 10;
    return previous;
}

} // namespace

Tabundancefit logseries(const Tabundanceranks &r, bool logscale, const Trunhooks &hooks) {
    Tabundancefit f;
    ranktitles(f, logscale);
    const int S = r.n;
    double N = 0;
    for (int i = 1; i <= S; ++i)
        N += r.vec2[i];
    const double x = logseriesx(S, N);
    // For N = 1000 and x = 0.98 alpha is 20.4. As 1 + alpha / N equals 1 / x, the v below is -ln
    // x.
    const double alpha = N * (1 - x) / x;
    f.x = x;
    f.alpha = alpha;
    f.labels[0] = "alpha: " + g4(alpha);
    f.labels[1] = "x:     " + g4(x);
    f.labels[2] = "";
    const double v = std::log(1 + alpha / N);

    // The abundance a at which alpha E1(a v), the expected number of taxa at
    // least that abundant, equals the rank: searched in steps from N/(i + 1).
    TarrayE E(S + 1);
    // This first step matters only when a search begins at exactly 2000; otherwise searchstep
    // replaces it before use.
    double step = N < 500 ? 1 : (N < 1000 ? 2 : (N < 2000 ? 5 : (N > 2000 ? 10 : 0)));
    Tpacer pacer(hooks);
    for (int i = 1; i <= S; ++i) {
        if (!pacer.goon(100.0 * (i - 1) / S)) {
            Tabundancefit none;
            // A stopped run returns a fresh result, so nothing half computed reaches the caller.
            none.stopped = true;
            return none;
        }
        double a = std::trunc(N / (i + 1));
        bool up = false, down = false, limit = false;
        int count = 0;
        // The search ends when it has moved both ways, and so has crossed the root, when V is
        // within 0.001 of 0, or when a step down would reach 0. A positive V means too many taxa
        // are expected at a, so a must rise.
        while (!(up && down)) {
            step = searchstep(a, step);
            const double e = expint(a * v);
            // expint has already shown its message, so none is added here.
            if (e == expintfailed) {
                f.ok = false;
                return f;
            }
            if (++count > 3000) {
                limit = true;
                break;
            }
            const double V = alpha * e - i;
            if (V > 0.001) {
                a += step;
                up = true;
            } else if (V < -0.001 && a - step > 0) {
                a -= step;
                down = true;
            } else
                break;
        }
        if (limit) {
            // A search that far from its root would stop anywhere on the way:
            // the root itself in (0, N], alpha E1(a v) falling in a.
            double lo = 0, hi = N;
            while (hi - lo > 1e-9 * hi) {
                const double mid = 0.5 * (lo + hi);
                (alpha * expint(mid * v) > i ? lo : hi) = mid;
            }
            E[i] = 0.5 * (lo + hi);
        } else
            E[i] = a - step;
    }
    // Taken before the rescaling, which makes the expected abundances add up to N: with N = 1000
    // and a total of 950, a value of 95 becomes 100.
    f.rawexpected = E;
    double total = 0;
    for (int i = 1; i <= S; ++i)
        total += E[i];
    for (int i = 1; i <= S; ++i)
        E[i] = E[i] * N / total;
    f.expected = E;
    modelsegments(f, E, S, logscale);
    observedpoints(f, r, logscale);
    f.table = ranktable(r, E, logscale);
    goodnessoffit(f, r.vec2, E, S, 2, 3);
    return f;
}

Tabundancefit lognormal(const Tabundanceranks &r) {
    Tabundancefit f;
    f.xtitle = "Octave";
    f.ytitle = "Species per octave";
    constexpr int octaves = 17;
    // Octave k holds 2^(k-1) <= abundance < 2^k, k = 1..15.
    TarrayE O(octaves + 1, 0.0);
    int m = 0;
    double sum = 0;
    for (int i = 1; i <= r.n; ++i) {
        const double a = r.vec2[i];
        if (a < 1 || a >= 32768)
            continue;
        int k = 1;
        // An abundance of 5 passes 2 and 4 but not 8, so it falls in octave 3.
        while (a >= std::ldexp(1.0, k))
            ++k;
        O[k] += 1;
        ++m;
        sum += r.vec2log[i];
    }
    const double xbar = m > 0 ? sum / m : 0;
    double ss = 0;
    // The range must match that of the first loop, or ss and m would describe different taxa.
    for (int i = 1; i <= r.n; ++i)
        if (r.vec2[i] >= 1 && r.vec2[i] < 32768)
            ss += (r.vec2log[i] - xbar) * (r.vec2log[i] - xbar);
    if (m < 2 || ss == 0) {
        dialogs().error("Log-normal needs at least two taxa of different abundance from 1 to 32767");
        emptyresults(f);
        return f;
    }
    const double s2 = ss / (m - 1);
    // The normal is cut at abundance 0.5, the lower edge of octave 1. The abundances used are at
    // least 1, so xbar is at least 0 and d at least 0.301, which keeps the division by d * d
    // defined.
    const double x0 = std::log10(0.5);
    const double d = xbar - x0;
    const double theta = THETA(s2 / (d * d));
    const double mu = xbar - theta * d;
    const double var = s2 + theta * d * d;
    const double sigma = std::sqrt(var);
    // p0 is the share of the fitted normal below the cut, and Sstar the number of taxa with that
    // share included: 45 counted taxa and p0 = 0.1 give 50.
    const double p0 = PROB((x0 - mu) / sigma);
    const double Sstar = m / (1 - p0);
    f.mean = mu;
    f.variance = var;
    f.labels[0] = "Mean:     " + g4(mu);
    f.labels[1] = "Variance: " + g4(var);

    auto cumulative = [&](double upper) { return Sstar * PROB((std::log10(upper) - mu) / sigma); };
    // 0.301031 rather than log10(0.5): the lower limit as the program has
    // always written it.
    const double c0 = Sstar * PROB((-0.301031 - mu) / sigma);
    f.expected = TarrayE(17, 0.0);
    double prev = c0;
    for (int k = 1; k <= 16; ++k) {
        // Octaves end half a unit below a power of two, between whole counts: octave 3 runs from
        // 3.5 to 7.5 and takes 4 to 7.
        const double c = cumulative(k <= 15 ? std::ldexp(1.0, k) - 0.5 : 65533.0);
        f.expected[k] = c - prev;
        prev = c;
    }
    f.curvex = TarrayE(32);
    f.curvey = TarrayE(32);
    prev = c0;
    for (int l = 1; l <= 31; ++l) {
        const double t = (l + 1) / 2.0;
        const double c = cumulative(std::pow(2.0, t) - 0.5);
        f.curvex[l] = t;
        // Points lie half an octave apart, so a difference is doubled to read as taxa per octave.
        // The first spans 0.5 to 1.5, all of octave 1, and is not doubled.
        f.curvey[l] = l == 1 ? c - prev : 2 * (c - prev);
        prev = c;
    }
    f.bars = O;
    std::vector<std::array<std::string, 3>> t;
    t.push_back({"Octave", "Species", "Model"});
    for (int k = 1; k <= 16; ++k)
        t.push_back({std::to_string(k), g5(O[k]), g5(f.curvey[2 * k - 1])});
    f.table = std::move(t);
    goodnessoffit(f, O, f.expected, 16, 2, 3);
    return f;
}

Tabundancefit abundancefit(Tabundancemodel model, const Tabundanceranks &r, bool logscale, const Trunhooks &hooks) {
    switch (model) {
    case Tabundancemodel::geometric:
        return geometric(r, logscale);
    case Tabundancemodel::logseries:
        return logseries(r, logscale, hooks);
    case Tabundancemodel::brokenstick:
        return brokenstick(r, logscale);
    case Tabundancemodel::lognormal:
        break;
    }
    // The log-normal is returned after the switch, so the function ends in a return for whatever
    // model it is given. It works in octaves and takes no logscale.
    return lognormal(r);
}

// Halves the axis length, with integer division, until it is at most 16: 50 ranks give 52, 26, 13,
// and the log-normal's 18 gives 9.
int abundancemintick(Tabundancemodel model, int n) {
    int t = model == Tabundancemodel::lognormal ? 18 : n + 2;
    while (t > 16)
        t /= 2;
    return t;
}
