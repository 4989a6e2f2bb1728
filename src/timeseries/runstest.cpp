/*
 * Reduces a series to the side of zero each value lies on, counts the runs, and judges that count
 * by a normal approximation and by simulation. Both judgements in runstest measure the distance of
 * R from E, so the counts and E must be set before the simulation starts. runsreport works out no
 * statistics: it formats a finished Truns, and the defined flag decides between figures and
 * "Undefined".
 */
#include "timeseries/runstest.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "shared/permutationtest.h"
#include "numlib/descriptive.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"
#include "platform/numformat.h"

namespace {

std::string g5(double x) { return floattostrg(x, 5); }

} // namespace

Truns runstest(const TarrayE &vec, int N, Trunspreprocessing pre, const Trunhooks &hooks) {
    std::vector<double> s;
    switch (pre) {
    case Trunspreprocessing::none:
        for (int i = 1; i <= N; ++i)
            s.push_back(vec[i]);
        break;
    case Trunspreprocessing::mean: {
        TarrayE v(N + 1);
        for (int i = 1; i <= N; ++i)
            v[i] = vec[i];
        const double m = vecmean(v);
        for (int i = 1; i <= N; ++i)
            s.push_back(vec[i] - m);
        break;
    }
    case Trunspreprocessing::differences:
        for (int i = 1; i < N; ++i)
            s.push_back(vec[i + 1] - vec[i]);
        break;
    }
    Truns r;
    r.n = static_cast<int>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        (s[i] > 0 ? r.N2 : r.N1) += 1;
        if (i > 0)
            r.R += (s[i] > 0) != (s[i - 1] > 0);
    }
    // Up to here R counts changes of side; the first value opens one more run, so 0 1 1 0 with its
    // 2 changes gives R = 3.
    r.R += r.n > 0;
    const double n = r.n, n1 = r.N1, n2 = r.N2;
    r.E = (n + 2 * n1 * n2) / n;
    r.V = 2 * n1 * n2 * (2 * n1 * n2 - n) / (n * n * (n - 1));
    // With a single working value (two inputs, differences) V is 0/0, a NaN, which also fails this
    // comparison and keeps the square root and division from being reached.
    r.defined = r.V > 0;
    if (r.defined) {
        r.Z = (r.R - r.E) / std::sqrt(r.V);
        r.p = erfcomp(std::fabs(r.Z) / std::numbers::sqrt2);
    }

    const double q = n1 / n, limit = std::fabs(r.R - r.E) * (1 - extremeslack);
    std::vector<char> hit(runsrounds, 0);
    montecarlorun(
        runsrounds, r.n, 1000, 4.0 * r.n, 1,
        [&](int32_t k, const double *u) {
            int runs = 1;
            for (int i = 1; i < r.n; ++i)
                runs += (u[i] <= q) != (u[i - 1] <= q);
            // Rounds are numbered from 1 and each writes only its own element, so the count below
            // does not depend on their order.
            hit[static_cast<std::size_t>(k - 1)] = std::fabs(runs - r.E) >= limit;
        },
        hooks);
    for (char h : hit)
        r.C += h;
    r.pmc = (r.C + 1.0) / (runsrounds + 1);
    return r;
}

std::string runsreport(const Truns &r) {
    std::string s;
    s += "<b><i>N</i><sub>1</sub>:</b><ind x=\"100\">" + std::to_string(r.N1) + "<br>";
    s += "<b><i>N</i><sub>2</sub>:</b><ind x=\"100\">" + std::to_string(r.N2) + "<br>";
    s += "<b>Runs:</b><ind x=\"100\">" + std::to_string(r.R) + "<br>";
    s += "<b>Expected runs:</b><ind x=\"100\">" + g5(r.E) + "<br>";
    if (r.defined) {
        s += "<b><i>Z</i></b><ind x=\"100\">" + g5(r.Z) + "<br>";
        s += "<b><i>p</i>(random):</b><ind x=\"100\">" + g5(r.p) + "<br>";
    } else {
        s += "<b><i>Z</i></b><ind x=\"100\">Undefined<br>";
        s += "<b><i>p</i>(random):</b><ind x=\"100\">Undefined<br>";
    }
    s += "<b>Monte Carlo <i>p</i>:</b><ind x=\"100\">" + g5(r.pmc) + "<br>";
    return s;
}
