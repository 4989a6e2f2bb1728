/*
 * Tests whether events crowd towards one end of their span, and whether their waiting times look
 * like those of a Poisson process. A column is first reduced to its known values in ascending
 * order, which both statistics rely on. The observed statistics get normal-approximation p values;
 * then random series of the same count go through the same two functions with the observed w and
 * T, and the extreme ones are counted for the Monte Carlo p values. The results end up in a
 * marked-up text report.
 */
#include "timeseries/pointevents.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"
#include "platform/numformat.h"

namespace {

// M from the sorted times with the reference waiting time w.
double mstatistic(const double *x, int n, double w) {
    // Waits of w or longer add nothing to s, yet the divisor still counts them. Times 0, 1, 4 have
    // w = 2 and waits 1 and 3, so s = 0.5 and M = 0.25.
    double s = 0;
    for (int i = 1; i < n; ++i) {
        const double d = x[i + 1] - x[i];
        if (d < w)
            s += 1 - d / w;
    }
    return s / (n - 1);
}

// U from the sorted times, measured from x_1 - w/2, over the length T.
double laplace(const double *x, int n, double w, double T) {
    double s = 0;
    for (int k = 1; k <= n; ++k)
        s += x[k];
    // Moving the origin to x_1 - w/2 adds w/2 to each event, so evenly spaced times give tbar =
    // T/2 and U = 0. Times 0, 1, 4 (w = 2, T = 6) give tbar = 8/3 and U = -1/3.
    const double tbar = (s - n * x[1] + n * w / 2) / n;
    return (tbar - T / 2) / (T * std::sqrt(1.0 / (12.0 * n)));
}

std::string g5(double x) { return std::isfinite(x) ? floattostrg(x, 5) : std::string("NA"); }

} // namespace

const char *pointeventsmessage(Tpointeventserror e) {
    switch (e) {
    case Tpointeventserror::none: return "";
    case Tpointeventserror::toofew: return "At least 2 event times required";
    case Tpointeventserror::allequal: return "Event times must not all be equal";
    }
    return "";
}

Tpointeventserror pointeventstimes(const Tcolumn &column, TarrayE &vec, int &n) {
    n = 0;
    vec = TarrayE(column.nall + 1);
    for (int i = 1; i <= column.nall; ++i)
        if (isknown(column.vec[i]))
            vec[++n] = column.vec[i];
    vec.setlength(n + 1);
    if (n < 2)
        return Tpointeventserror::toofew;
    heapsortvec(n, vec);
    // The values are sorted, so equal ends mean a zero span, which would make w and T zero
    // divisors.
    if (vec[n] == vec[1])
        return Tpointeventserror::allequal;
    return Tpointeventserror::none;
}

Tpointevents pointevents(const TarrayE &x, int n, const Trunhooks &hooks) {
    Tpointevents r;
    r.n = n;
    r.w = (x[n] - x[1]) / (n - 1);
    r.T = x[n] - x[1] + r.w;
    r.M = mstatistic(x.data(), n, r.w);
    r.EM = 1 / std::numbers::e - 0.189 / (n - 1);
    r.sigmaM = 0.2427 / std::sqrt(n - 1.0);
    r.Z = (r.M - r.EM) / r.sigmaM;
    r.pPoisson = erfcomp(std::fabs(r.Z) / std::numbers::sqrt2);
    r.U = laplace(x.data(), n, r.w, r.T);
    r.pnotrend = erfcomp(std::fabs(r.U) / std::numbers::sqrt2);

    const double zlimit = std::fabs(r.Z) * (1 - extremeslack), ulimit = std::fabs(r.U) * (1 - extremeslack);
    TarrayE y(n + 1);
    Tpacer pacer(hooks);
    for (int round = 1; round <= pointeventsrounds; ++round) {
        if (!pacer.goon([&] { return 100.0 * (round - 1) / pointeventsrounds; }))
            break;
        hooks.drawuniforms(y.data() + 1, n);
        for (int k = 1; k <= n; ++k)
            y[k] *= r.T;
        // mstatistic takes differences of neighbours and laplace measures from element 1, so the
        // draws have to be sorted first.
        heapsortvec(n, y);
        const double zstar = (mstatistic(y.data(), n, r.w) - r.EM) / r.sigmaM;
        r.cM += std::fabs(zstar) >= zlimit;
        r.cL += std::fabs(laplace(y.data(), n, r.w, r.T)) >= ulimit;
    }
    // The added 1s keep p above 0: no extreme round gives 1/10000, and 499 of them give 500/10000
    // = 0.05.
    r.pmcL = (r.cL + 1.0) / (pointeventsrounds + 1);
    r.pmcM = (r.cM + 1.0) / (pointeventsrounds + 1);
    return r;
}

std::string pointeventsreport(const Tpointevents &r) {
    std::string s;
    s += "<b>Density trend (Laplace test)</b><br><br><b><i>U</i>:</b><ind x=\"120\">" + g5(r.U);
    s += "<ind x=\"200\"><b><i>p</i> (no trend):</b><ind x=\"320\">" + g5(r.pnotrend) + "<br>";
    s += "<ind x=\"200\"><b><i>p</i> Monte Carlo:</b><ind x=\"320\">" + g5(r.pmcL) + "<br>";
    s += "<br><b>Exp test for Poisson process</b><br><br>";
    s += "<b>Mean waiting time:</b><ind x=\"120\">" + g5(r.w) + "<br>";
    s += "<b><i>M</i> statistic:</b><ind x=\"120\">" + g5(r.M) + "<br>";
    s += "<b>Expected <i>M</i>:</b><ind x=\"120\">" + g5(r.EM);
    s += "<ind x=\"200\"><b><i>p</i> (Poisson):</b><ind x=\"320\">" + g5(r.pPoisson) + "<br>";
    s += "<b><i>Z</i>:</b><ind x=\"120\">" + g5(r.Z);
    s += "<ind x=\"200\"><b><i>p</i> Monte Carlo:</b><ind x=\"320\">" + g5(r.pmcM) + "<br>";
    return s;
}
