/*
 * Measures how strongly event times cluster at one phase of each trial period, and how large that
 * clustering gets by chance. The observed times are shifted to start at 0 and reduced to a mean
 * sine and cosine per period, which give R and the mean phase. Simulated series over the same span
 * pass through the same reduction, block by block, and their sorted R values give the level for
 * each period. Drawing is serial, while the statistics of a block run in parallel over the
 * periods.
 */
#include "timeseries/pointspectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/parallel.h"

namespace {
constexpr double twopi = 2 * std::numbers::pi;
// Series drawn before their statistics are computed side by side.
constexpr int block = 50;
} // namespace

const char *pointspectrummessage(Tpointspectrumerror e) {
    switch (e) {
    case Tpointspectrumerror::none: return "";
    case Tpointspectrumerror::toomanycolumns: return "One column of event times must be selected";
    case Tpointspectrumerror::toofew: return "At least 4 event times required";
    case Tpointspectrumerror::allequal: return "Event times must not all be equal";
    }
    return "";
}

Tpointspectrumerror pointspectrumtimes(const Tcolumns &columns, TarrayE &vec, int &N) {
    N = 0;
    if (columns.numcolumns != 1)
        return Tpointspectrumerror::toomanycolumns;
    const Tcolumn &c = *columns.columnlist[0];
    vec = TarrayE(c.nall + 1);
    for (int i = 1; i <= c.nall; ++i)
        if (isknown(c.vec[i]))
            vec[++N] = c.vec[i];
    vec.setlength(N + 1);
    // Four is the smallest count whose mean spacing, T/3, does not exceed the longest trial
    // period; three times would have a spacing of T/2.
    if (N < 4)
        return Tpointspectrumerror::toofew;
    heapsortvec(N, vec);
    if (vec[N] == vec[1])
        return Tpointspectrumerror::allequal;
    return Tpointspectrumerror::none;
}

void pointphases(const double *s, int n, double P, double T, bool wrap, double &S, double &C) {
    const double c = std::trunc(T / P);
    const double w = (T - c * P) * twopi / P;
    // The record covers phases below w once more than the rest, c + 1 times against c, and this
    // weight evens that out. With T = 10 and P = 4, c = 2 and w = pi, so phases below pi weigh
    // 2/3.
    const double low = c / (c + 1);
    double sums = 0, sumc = 0, summ = 0;
    for (int k = 0; k < n; ++k) {
        const double phi = std::fmod(twopi * s[k] / P, twopi);
        const double m = wrap && phi < w ? low : 1.0;
        sums += m * std::sin(phi);
        sumc += m * std::cos(phi);
        summ += m;
    }
    S = sums / summ;
    C = sumc / summ;
}

void pointspectrumseries(int shape, int n, double T, const Trunhooks &hooks, double *s) {
    if (shape <= 1) {
        hooks.drawuniforms(s, n);
        for (int k = 0; k < n; ++k)
            s[k] *= T;
        return;
    }
    std::vector<double> u(static_cast<std::size_t>(shape));
    auto gamma = [&] {
        hooks.drawuniforms(u.data(), shape);
        double x = 1;
        for (double v : u)
            x *= v;
        return -std::log(x);
    };
    s[0] = 0;
    for (int j = 1; j < n; ++j)
        s[j] = s[j - 1] + gamma();
    // Dropping this call would shift the uniforms that later series receive.
    gamma(); // the series draws one deviate more than it uses
    const double last = s[n - 1];
    // Scaling pins the last time to T: running sums 0, 1, 4 with T = 8 become 0, 2, 8.
    for (int j = 0; j < n; ++j)
        s[j] = T * s[j] / last;
}

Tpointspectrum pointspectrum(const TarrayE &vec, int N, const Tpointspectrumoptions &o, const Trunhooks &hooks) {
    Tpointspectrum r;
    const int specN = pointspectrumperiods, monteN = pointspectrumsims;
    r.specN = specN;
    for (TarrayE *v : {&r.periodvec, &r.Rvec, &r.sigvec, &r.phasevec})
        *v = TarrayE(specN + 1);
    const double T = vec[N] - vec[1];
    const double d = T / (N - 1);
    std::vector<double> s(static_cast<std::size_t>(N));
    for (int k = 0; k < N; ++k)
        s[static_cast<std::size_t>(k)] = vec[k + 1] - vec[1];
    for (int i = 1; i <= specN; ++i) {
        // The grid starts one step above the mean spacing and ends at T/3. For T = 30 and N = 11,
        // d = 3 and the step is 0.014, so P runs from 3.014 to 10.
        const double P = d + i * (T / 3 - d) / specN;
        double S = 0, C = 0;
        pointphases(s.data(), N, P, T, o.wrap, S, C);
        r.periodvec[i] = P;
        r.Rvec[i] = std::sqrt(S * S + C * C);
        // atan2 lies between -pi and pi, so this time is within half a period of the first event
        // and can precede it.
        r.phasevec[i] = P / twopi * std::atan2(S, C) + vec[1];
    }

    // sims[i][mont]: the simulated R of period i.
    TarrayDD sims(specN + 1, monteN + 1);
    std::vector<double> series(static_cast<std::size_t>(block) * N);
    const int threads =
        o.threads > 0 ? o.threads : threadsfor(static_cast<double>(block) * specN * N * 40, 1.0e6);
    Tpacer pacer(hooks);
    for (int m0 = 1; m0 <= monteN; m0 += block) {
        const int mn = std::min(monteN, m0 + block - 1);
        for (int mont = m0; mont <= mn; ++mont) {
            if (!pacer.goon([mont, monteN] { return 100 * mont / monteN; })) {
                r.stopped = true;
                return r;
            }
            pointspectrumseries(o.shape, N, T, hooks, series.data() + static_cast<std::size_t>(mont - m0) * N);
        }
        // Row i writes just sims[i] and reads the shared series, so rows do not collide. The next
        // block overwrites series, so the rows must be done by then.
        parallelrows(specN, threads, [&](int32_t i) {
            const double P = r.periodvec[i];
            for (int mont = m0; mont <= mn; ++mont) {
                double S = 0, C = 0;
                pointphases(series.data() + static_cast<std::size_t>(mont - m0) * N, N, P, T, o.wrap, S, C);
                sims[i][mont] = std::sqrt(S * S + C * C);
            }
        });
    }
    TarrayE col(monteN + 1);
    for (int i = 1; i <= specN; ++i) {
        for (int mont = 1; mont <= monteN; ++mont)
            col[mont] = sims[i][mont];
        heapsortvec(monteN, col);
        // Fifty of the 1000 sorted values follow element 950; the index is fixed, so it has to
        // change with pointspectrumsims.
        r.sigvec[i] = col[950];
    }
    return r;
}
