/*
 * Turns samples of taxon counts into alpha diversity figures and, on request, bootstrap limits for
 * them. Control enters at divcompute, which takes one sample after another through computeone and,
 * if limits are wanted, through bootstrapone and divlimits. The replicate arrays are one object
 * reused from sample to sample and reordered by divlimits, so the limits have to be read before
 * the next sample is resampled. The two lookups by index number then derive the displayed values
 * from the finished figures. Input should come through positivecounts, because the sums here take
 * the logarithm of the counts and divide by their total.
 */
#include "diversity/diversityindices.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numlib/random.h"
#include "numlib/specialfunctions.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Tables of the resampling loop hold a value per possible count up to this
// many individuals; larger samples compute those values as they come.
constexpr int64_t maxtable = 1 << 20;

} // namespace

// log1p keeps ln(1 + N/alpha) exact to rounding where alpha is far above N.
double fx(double alpha, double N, double S) { return alpha * std::log1p(N / alpha) - S; }

// x stays on the side where fx is negative, and the signed step points from there to the other
// end, so the root is within one step of x throughout. From [0.0001, 1000] with xacc 0.00005 the
// step falls below xacc at the 25th halving, at about 0.00003.
double rtbis(double a, double b, double xacc, double N, double S) {
    const double fa = fx(a, N, S);
    const double fb = fx(b, N, S);
    // A root lying exactly on an end also gives a product of 0 and is reported as no root.
    if (fa * fb >= 0)
        return 0;
    double x, step;
    if (fa < 0) {
        x = a;
        step = b - a;
    } else {
        x = b;
        step = a - b;
    }
    for (int j = 0; j < 100; ++j) {
        step /= 2;
        const double m = x + step;
        const double fm = fx(m, N, S);
        if (fm < 0)
            x = m;
        if (std::fabs(step) < xacc || fm == 0)
            break;
    }
    return x;
}

// Callers must be ready for NaN, which spreads through any limit or difference computed from it.
double fisheralpha(double N, double S) {
    if (S <= 0)
        return 0;
    // With every individual a taxon of its own (S = N) alpha grows without
    // bound; a 0 would read as no diversity at all.
    if (!(S < N))
        return std::numeric_limits<double>::quiet_NaN();
    // alpha ln(1 + N/alpha) rises towards N as alpha grows, so for S < N the
    // root lies below some b: the interval is widened from 1000 by doubling
    // until it holds it (many taxa of few individuals put alpha far above
    // 1000: 3.8e5 for S = 1e6, N = 5e6).
    double b = 1000;
    // For S = 1e6 and N = 5e6 nine doublings take b from 1000 to 512000, past the root near 3.8e5.
    // The cap at 1e300 ends the loop if fx never reaches 0 in rounded arithmetic.
    while (fx(b, N, S) < 0 && b < 1e300)
        b *= 2;
    const double alpha = rtbis(0.0001, b, 0.00005, N, S);
    // 0 is rtbis's sign for no root and cannot be a real one, as the interval starts at 0.0001.
    return alpha == 0 ? std::numeric_limits<double>::quiet_NaN() : alpha;
}

Tdivcolumn computeone(const TarrayE &n, bool unbiased) {
    Tdivcolumn c;
    const int S = n.length() - 1;
    c.Sall = S;
    // 64 bits, so that f1 * (f1 - 1) below does not overflow with many singletons.
    int64_t f1 = 0, f2 = 0;
    double lnfact = 0;
    for (int i = 1; i <= S; ++i) {
        // Counts 2.7 and 1.5 give an exact sum of 4.2, a whole total of 3 and a largest count of
        // 2.
        c.sumall += n[i];
        c.totnall += std::trunc(n[i]);
        c.nmaxall = std::max(c.nmaxall, std::trunc(n[i]));
        // The comparison is exact: a fractional count such as 1.5 is neither a singleton nor a
        // doubleton.
        f1 += n[i] == 1;
        f2 += n[i] == 2;
        lnfact += lngamma(n[i] + 1);
    }
    const double N = c.sumall;
    double H = 0, D = 0, pairs = 0;
    for (int i = 1; i <= S; ++i) {
        const double p = n[i] / N;
        H -= p * std::log(p);
        D += p * p;
        pairs += n[i] * (n[i] - 1);
    }
    if (unbiased) {
        const double denominator = N * (N - 1);
        // For counts 3 and 1 the plain D is (9 + 1) / 16 = 0.625 and the unbiased one 6 / 12 =
        // 0.5.
        D = denominator != 0 ? pairs / denominator : NaN;
        H += (S - 1) / (2 * N);
    }
    c.Dall = D;
    c.shannonall = H;
    c.brillall = (lngamma(c.totnall + 1) - lnfact) / N;
    // Counts 1, 1, 1, 2 have f1 = 3 and f2 = 1, which gives 4 + 6 / 4 = 5.5.
    c.chao1all = S + static_cast<double>(f1 * (f1 - 1)) / static_cast<double>(2 * (f2 + 1));
    c.alphaall = fisheralpha(N, S);
    return c;
}

// The unused position 0 is counted too: B = 9999 takes 9 * 10000 * 8 = 720000 bytes. The work
// tables of bootstrapone are not included.
int64_t divbootbytes(int64_t B) { return static_cast<int64_t>(nreps) * (B + 1) * static_cast<int64_t>(sizeof(double)); }

// B must be at least 1, since clamp needs its lower bound not above its upper one. For B = 10 the
// product 0.25 truncates to 0 and is raised to 1.
int64_t divbootlo(int64_t B) { return std::clamp(static_cast<int64_t>(0.025 * static_cast<double>(B)), int64_t{1}, B); }
int64_t divboothi(int64_t B) { return std::clamp(static_cast<int64_t>(0.975 * static_cast<double>(B)), int64_t{1}, B); }

bool bootstrapone(const TarrayE &n, const Tdivcolumn &obs, int64_t B, bool unbiased, const Trunhooks &hooks,
                  int percent, Tdivreplicates &reps) {
    const int S = n.length() - 1;
    // The cap keeps the conversion to 64 bits in range, but a larger sample would be resampled
    // with fewer individuals than it has, hence the precondition on N_int.
    const int64_t Nint = static_cast<int64_t>(std::min(obs.totnall, maxbootindividuals));
    const double N = obs.sumall;
    reps.B = B;
    // Reassigning clears what an earlier sample left, including the order divlimits gave it.
    for (auto &v : reps.v)
        v.assign(static_cast<std::size_t>(B + 1), 0.0);

    // Each taxon's conditional probability given the taxa before it.
    std::vector<double> cond(static_cast<std::size_t>(S + 1));
    // q is the share of the taxa already passed. Counts 5, 3, 2 have shares 0.5, 0.3, 0.2 and
    // conditional probabilities 0.5, 0.3 / 0.5 = 0.6 and 0.2 / 0.2 = 1.
    double q = 0;
    for (int j = 1; j <= S; ++j) {
        const double p = n[j] / N;
        cond[static_cast<std::size_t>(j)] = q < 1 ? std::clamp(p / (1 - q), 0.0, 1.0) : 1.0;
        q += p;
    }
    // ln k! and -(k/N) ln(k/N) of the possible counts k.
    const int64_t tabled = std::min(Nint, maxtable);
    // Position 0 stays 0 and is not read, because the loop below skips absent taxa.
    std::vector<double> lnfact(static_cast<std::size_t>(tabled + 1)), plogp(static_cast<std::size_t>(tabled + 1));
    for (int64_t k = 1; k <= tabled; ++k) {
        const double p = static_cast<double>(k) / N;
        lnfact[static_cast<std::size_t>(k)] = lngamma(static_cast<double>(k) + 1);
        plogp[static_cast<std::size_t>(k)] = -p * std::log(p);
    }
    // The same for all replicates, as each one holds exactly Nint individuals.
    const double lnfactN = lngamma(static_cast<double>(Nint) + 1);
    const double pairdenominator = N * (N - 1);

    std::vector<int64_t> x(static_cast<std::size_t>(S + 1));
    Tpacer pacer(hooks);
    for (int64_t r = 1; r <= B; ++r) {
        if (!pacer.goon(percent))
            return false;
        int64_t a = 0;
        for (int j = 1; j < S; ++j) {
            // Only the individuals not yet placed are drawn from, so the counts of a replicate
            // cannot add up to more than Nint.
            const int64_t xj = binomialrandom(Nint - a, cond[static_cast<std::size_t>(j)]);
            x[static_cast<std::size_t>(j)] = xj;
            a += xj;
        }
        x[static_cast<std::size_t>(S)] = Nint - a;

        int s = 0, f1 = 0, f2 = 0;
        int64_t xmax = 0;
        double H = 0, sump2 = 0, pairs = 0, lnf = 0;
        for (int j = 1; j <= S; ++j) {
            const int64_t k = x[static_cast<std::size_t>(j)];
            // A taxon that drew nobody adds nothing, and its logarithm would be undefined.
            if (k <= 0)
                continue;
            ++s;
            f1 += k == 1;
            f2 += k == 2;
            xmax = std::max(xmax, k);
            const double kd = static_cast<double>(k);
            const double p = kd / N;
            if (k <= tabled) {
                H += plogp[static_cast<std::size_t>(k)];
                lnf += lnfact[static_cast<std::size_t>(k)];
            } else {
                H -= p * std::log(p);
                lnf += lngamma(kd + 1);
            }
            sump2 += p * p;
            pairs += kd * (kd - 1);
        }
        double D = sump2;
        if (unbiased) {
            D = pairdenominator != 0 ? pairs / pairdenominator : NaN;
            H += (s - 1) / (2 * N);
        }
        const std::size_t i = static_cast<std::size_t>(r);
        reps.v[repS][i] = s;
        reps.v[repD][i] = D;
        reps.v[repH][i] = H;
        reps.v[repsimpr][i] = 1 - D;
        // A single taxon would divide by ln 1 = 0.
        reps.v[repJ][i] = s > 1 ? H / std::log(static_cast<double>(s)) : 0;
        reps.v[repBP][i] = static_cast<double>(xmax) / N;
        // s is 0 when Nint is 0, as for counts 0.4 and 0.3, which truncate to nothing.
        reps.v[repE][i] = s > 0 ? std::exp(H) / s : 0;
        reps.v[repHB][i] = (lnfactN - lnf) / N;
        // The product is formed in doubles, since f1 is a plain int here.
        reps.v[repC][i] = s + static_cast<double>(f1) * (f1 - 1) / (2.0 * (f2 + 1));
    }
    return true;
}

// Each index is selected within its own array, so afterwards equal positions in different arrays
// no longer belong to the same replicate.
Tdivlimits divlimits(Tdivreplicates &reps, const Tdivcolumn &obs, Tboottype type) {
    const int64_t B = reps.B;
    const int64_t lo = divbootlo(B), hi = divboothi(B);
    // The values a full ascending sort would put at lo and hi (NaN, from an
    // unbiased D of a single individual, stays NaN throughout).
    auto at = [&](Tdivrep k) {
        std::vector<double> &v = reps.v[k];
        auto begin = v.begin() + 1, end = v.begin() + B + 1;
        std::nth_element(begin, v.begin() + lo, end);
        // Read before the second selection, whose range starts at lo and may put another value
        // there. That range is enough for hi, because everything behind lo is already no smaller
        // than vlo.
        const double vlo = v[static_cast<std::size_t>(lo)];
        std::nth_element(v.begin() + lo, v.begin() + hi, end);
        return Tdivlimit{vlo, v[static_cast<std::size_t>(hi)]};
    };
    const Tdivlimit s = at(repS), d = at(repD), h = at(repH), simpr = at(repsimpr), j = at(repJ), bp = at(repBP),
                    e = at(repE), hb = at(repHB), c = at(repC);
    const double N = obs.sumall;
    const double Nint = obs.totnall;
    const double lnNint = std::log(Nint);
    Tdivlimits l;
    if (type == Tboottype::percentiles) {
        l.Sboot = {std::trunc(s.lo), std::trunc(s.hi)};
        l.simpboot = d;
        l.simprboot = simpr;
        l.shannonboot = h;
        l.brillboot = hb;
        l.evenboot = e;
        l.equitboot = j;
        l.bergerboot = bp;
        l.chao1boot = c;
        l.menhinboot = {l.Sboot.lo / std::sqrt(N), l.Sboot.hi / std::sqrt(N)};
        // ln 1 = 0 cannot be divided by, so with one individual or none the Margalef limits keep
        // their initial zeros.
        if (obs.totnall > 1)
            l.margalefboot = {(l.Sboot.lo - 1) / lnNint, (l.Sboot.hi - 1) / lnNint};
        // At a fixed N alpha rises with S, so the limits of S carry over in order. A limit of S
        // that reaches N_int makes only its own side NaN.
        l.alphaboot = {fisheralpha(Nint, l.Sboot.lo), fisheralpha(Nint, l.Sboot.hi)};
        return l;
    }
    // Keeps the width found by resampling but moves it onto the observed value: S = 20 with
    // positions at 14 and 18 gives 18 to 22.
    auto around = [](double centre, const Tdivlimit &w) {
        const double half = (w.hi - w.lo) / 2;
        return Tdivlimit{centre - half, centre + half};
    };
    const double S = obs.Sall;
    const double H = obs.shannonall, D = obs.Dall;
    l.Sboot = around(S, {std::trunc(s.lo), std::trunc(s.hi)});
    // Half the width for S, shared by Menhinick and Margalef, which depend on S alone once N is
    // fixed.
    const double ws = (std::trunc(s.hi) - std::trunc(s.lo)) / 2;
    l.simpboot = around(D, d);
    l.simprboot = around(1 - D, simpr);
    l.shannonboot = around(H, h);
    l.brillboot = around(obs.brillall, hb);
    l.chao1boot = around(obs.chao1all, c);
    l.evenboot = around(std::exp(H) / S, e);
    if (obs.Sall > 1)
        l.equitboot = around(H / std::log(S), j);
    l.bergerboot = around(obs.nmaxall / Nint, bp);
    l.menhinboot = {(S - ws) / std::sqrt(Nint), (S + ws) / std::sqrt(Nint)};
    if (obs.totnall > 1)
        l.margalefboot = {(S - 1 - ws) / lnNint, (S - 1 + ws) / lnNint};
    // If either alpha is NaN, half the width is NaN and so are both limits.
    const double alo = fisheralpha(Nint, std::trunc(s.lo)), ahi = fisheralpha(Nint, std::trunc(s.hi));
    l.alphaboot = around(obs.alphaall, {alo, ahi});
    return l;
}

// Rows are looked up by Tdivindex and must stay in its order. The array has a fixed size, so a
// forgotten row would compile and leave null titles at the end.
const Tdivindexrow divindexrows[ndivindices] = {
    {"Taxa S", "Taxa_S", "S"},
    {"Individuals", "Individuals", "N"},
    {"Dominance D", "Dominance_D", "D"},
    {"Simpson 1-D", "Simpson_1-D", "1-D"},
    {"Shannon H", "Shannon_H", "H"},
    {"Evenness", "Evenness_e^H/S", "exp(H)/S"},
    {"Brillouin", "Brillouin", "Brillouin"},
    {"Menhinick", "Menhinick", "Menhinick"},
    {"Margalef", "Margalef", "Margalef"},
    {"Equitabiliy", "Equitability_J", "J"},
    {"Fisher's alpha", "Fisher_alpha", "alpha"},
    {"Berger-Parker", "Berger-Parker", "Berger"},
    {"Chao-1", "Chao-1", "Chao-1"},
};

double divindexvalue(const Tdivcolumn &c, int k, bool plot) {
    const double S = c.Sall;
    const double Nint = c.totnall;
    // The plot divides by the whole individuals, the grid by the exact sum.
    const double N = plot ? Nint : c.sumall;
    switch (k) {
    case ixS: return S;
    case ixN: return Nint;
    case ixD: return c.Dall;
    case ixsimpr: return 1 - c.Dall;
    case ixH: return c.shannonall;
    case ixE: return std::exp(c.shannonall) / S;
    case ixbrill: return c.brillall;
    case ixmenhin: return S / std::sqrt(N);
    case ixmargalef: return c.totnall < 2 ? (plot ? 0 : NaN) : (S - 1) / std::log(Nint);
    case ixJ: return c.Sall < 2 ? (plot ? 0 : NaN) : c.shannonall / std::log(S);
    // An unbounded alpha is NaN in the grid but drawn as 0 in the plot.
    case ixalpha: return std::isnan(c.alphaall) && plot ? 0 : c.alphaall;
    case ixberger: return c.nmaxall / N;
    case ixchao1: return c.chao1all;
    default: return NaN;
    }
}

// Only meaningful for limits that divlimits has filled; a default Tdivlimits reads as zeros.
Tdivlimit divindexlimit(const Tdivcolumn &c, const Tdivlimits &l, int k) {
    switch (k) {
    case ixS: return l.Sboot;
    // Resampling keeps the number of individuals, so this index has no spread.
    case ixN: return {c.totnall, c.totnall};
    case ixD: return l.simpboot;
    case ixsimpr: return l.simprboot;
    case ixH: return l.shannonboot;
    case ixE: return l.evenboot;
    case ixbrill: return l.brillboot;
    case ixmenhin: return l.menhinboot;
    case ixmargalef: return l.margalefboot;
    case ixJ: return l.equitboot;
    case ixalpha: return l.alphaboot;
    case ixberger: return l.bergerboot;
    case ixchao1: return l.chao1boot;
    default: return {NaN, NaN};
    }
}

// After a full bootstrap cols and limits match position by position. After a stop cols has one
// entry more, the sample whose resampling did not finish, so check stopped before pairing them.
Tdivrun divcompute(const std::vector<TarrayE> &samples, bool unbiased, Tboottype type, int64_t B,
                   const Trunhooks &hooks) {
    Tdivrun run;
    const int ncols = static_cast<int>(samples.size());
    Tdivreplicates reps;
    for (int c = 1; c <= ncols; ++c) {
        const TarrayE &n = samples[static_cast<std::size_t>(c - 1)];
        run.cols.push_back(computeone(n, unbiased));
        if (type == Tboottype::none)
            continue;
        // Four samples report 0, 25, 50 and 75.
        const int percent = 100 * (c - 1) / ncols;
        if (!hooks.goon(percent) || !bootstrapone(n, run.cols.back(), B, unbiased, hooks, percent, reps)) {
            run.stopped = true;
            return run;
        }
        run.limits.push_back(divlimits(reps, run.cols.back(), type));
    }
    return run;
}

// Counts first, to size the result, then copies. Position 0 of col is ignored, and a column
// without positive values gives length 1, that is S = 0, which computeone must not be given.
TarrayE positivecounts(const TarrayE &col) {
    int m = 0;
    for (int i = 1; i < col.length(); ++i)
        m += isknown(col[i]) && col[i] > 0;
    TarrayE n(m + 1);
    m = 0;
    for (int i = 1; i < col.length(); ++i)
        if (isknown(col[i]) && col[i] > 0)
            n[++m] = col[i];
    return n;
}
