/*
 * Measures how evenly a total is spread over quadrats, and how often random allocations of that
 * total deviate as much. quadratcounts sums the column, returns early with an error code if the
 * sums are unusable, derives the indices from the sums, then runs the permutations. Callers must
 * look at error before using the rest; quadratmessage words it and quadratreport formats a good
 * result.
 */
#include "spatial/quadratcounts.h"

#include <cmath>
#include <vector>

#include "numlib/distributions.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"
#include "platform/numformat.h"
#include "platform/rtlrandom.h"

const char *quadratmessage(Tquadraterror e) {
    switch (e) {
    case Tquadraterror::fewvalues:
        return "At least 3 values required";
    case Tquadraterror::smalltotal:
        return "Total count must be greater than 1";
    case Tquadraterror::largetotal:
        return "Total count must be at most 10000000";
    case Tquadraterror::none:
        break;
    }
    return "";
}

namespace {

// Morisita's index of integer counts; the total is > 1.
double morisita(const std::vector<int64_t> &counts) {
    // Summed as doubles: a total of 10000000 gives squares of at most 1e14, still exact.
    double s1 = 0, s2 = 0;
    for (int64_t v : counts) {
        s1 += static_cast<double>(v);
        s2 += static_cast<double>(v) * static_cast<double>(v);
    }
    return static_cast<double>(counts.size()) * (s2 - s1) / (s1 * s1 - s1);
}

} // namespace

Tquadratresult quadratcounts(const TarrayE &c, const Trunhooks &hooks, int permutations) {
    Tquadratresult r;
    double s1 = 0, s2 = 0;
    int n = 0;
    // Missing values are left out altogether, so they do not count as empty quadrats.
    for (int i = 1; i < c.length(); ++i) {
        if (!isknown(c[i]))
            continue;
        ++n;
        s1 += c[i];
        s2 += c[i] * c[i];
    }
    r.n = n;
    r.S1 = s1;
    if (n < 3) {
        r.error = Tquadraterror::fewvalues;
        return r;
    }
    if (!(s1 > 1)) {
        r.error = Tquadraterror::smalltotal;
        return r;
    }
    // Written as a negated comparison so that a NaN total is refused too.
    if (!(s1 <= quadratmaxtotal) || !std::isfinite(s2)) {
        r.error = Tquadraterror::largetotal;
        return r;
    }
    const double dn = n;
    // Counts 0, 2, 4 give S1 = 6 and s2 = 20, so I = 3 * 14 / 30 = 1.4 and F = (1.4 * 5 + 3 - 6) /
    // 2 = 2, the variance 4 over the mean 2.
    r.I = dn * (s2 - s1) / (s1 * s1 - s1);
    r.F = (r.I * (s1 - 1) + dn - s1) / (dn - 1);
    const double d = dn - 1, d2 = 99999;
    if (r.F > 0) {
        // The two tails add up to 1, so upper - lower + 1 is twice the upper tail. Above 1 it is
        // reflected to twice the lower tail: an upper tail of 0.8 gives 1.6, then p = 0.4.
        const double upper = incompletebeta(d2 / 2, d / 2, d2 / (d2 + d * r.F));
        const double lower = incompletebeta(d / 2, d2 / 2, d / (d + d2 / r.F));
        double t = upper - lower + 1;
        if (t > 1)
            t = 2 - t;
        r.p = t;
    } else {
        r.p = 0; // the lower tail of F at 0
    }
    int err = 0;
    // The formula for F solved for I, with F * d replaced by a chi-square quantile.
    r.Mu = (chi2inv(d, 0.975, err) - dn + s1) / (s1 - 1);
    r.Mc = (chi2inv(d, 0.025, err) - dn + s1) / (s1 - 1);
    const double I = r.I, Mu = r.Mu, Mc = r.Mc;
    // Piecewise linear scale: 0 at I = 1, nearing 0.5 towards Mc and -0.5 towards Mu, and 1 at I =
    // n, where one quadrat holds everything. With Mc = 1.8, I = 1.4 gives 0.5 * 0.4 / 0.8 = 0.25.
    if (I > Mc && Mc > 1)
        r.Ip = 0.5 + 0.5 * (I - Mc) / (dn - Mc);
    else if (Mc > I && I >= 1)
        r.Ip = 0.5 * (I - 1) / (Mc - 1);
    else if (1 > I && I > Mu)
        r.Ip = -0.5 * (I - 1) / (Mu - 1);
    else if (1 > Mu && Mu > I)
        r.Ip = -0.5 + 0.5 * (I - Mu) / Mu;
    else
        r.Ip = 0;

    // The permutations. Without a source of the caller's, the run-time
    // generator's sequence is run as one stream here (its lock once, not per
    // draw) and its state handed back as if each draw had been randomint.
    const auto points = static_cast<int64_t>(std::trunc(s1));
    // Distance from 1 in either direction, slightly reduced so that rounding cannot exclude an
    // allocation equal to the data.
    const double target = std::fabs(I - 1) * (1 - extremeslack);
    std::vector<int64_t> counts(static_cast<std::size_t>(n));
    Trtlstream stream{static_cast<uint32_t>(randseed())};
    const bool own = !hooks.randomindex;
    int extreme = 0;
    Tpacer pacer(hooks);
    for (int b = 0; b < permutations; ++b) {
        if (!pacer.goon([b, permutations] { return static_cast<int>(100.0 * b / permutations); })) {
            r.stopped = true;
            break;
        }
        std::fill(counts.begin(), counts.end(), 0);
        if (own)
            for (int64_t k = 0; k < points; ++k)
                ++counts[static_cast<std::size_t>(stream.draw(n))];
        else
            for (int64_t k = 0; k < points; ++k)
                ++counts[static_cast<std::size_t>(hooks.randomindex(n))];
        if (std::fabs(morisita(counts) - 1) >= target)
            ++extreme;
    }
    // Also reached after a stop, so the generator continues from the draws actually made.
    if (own)
        setrandseed(static_cast<int32_t>(stream.state));
    // The data count as one allocation, so p cannot be 0: 49 extreme out of 999 give 50 / 1000 =
    // 0.05.
    r.ppermut = (extreme + 1.0) / (permutations + 1.0);
    return r;
}

std::string quadratreport(const Tquadratresult &r) {
    auto g = [](double v) { return std::isfinite(v) ? floattostrg(v, 6, 2) : std::string("NA"); };
    return "<b>Morisita index:</b><ind x=\"150\">" + g(r.I) + "<br>" + "<b><i>F</i>:</b><ind x=\"150\">" + g(r.F) +
           "<br>" + "<b><i>p</i> (random):</b><ind x=\"150\">" + g(r.p) + "<br>" +
           "<b><i>p</i> (permut):</b><ind x=\"150\">" + g(r.ppermut) + "<br><br>" +
           "<b>Uniform index:</b><ind x=\"150\">" + g(r.Mu) + "<br>" + "<b>Clumped index:</b><ind x=\"150\">" +
           g(r.Mc) + "<br>" + "<b>Standardized Morisita:</b><ind x=\"150\">" + g(r.Ip) + "<br>";
}
