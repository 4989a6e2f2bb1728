#include "fitting/loess.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"
#include "sheet/extraction.h"
#include "sheet/sheet.h"

namespace {

double cube(double v) { return v * v * v; }

} // namespace

bool lowest(const TarrayE &x, const TarrayE &y, int n, double xs, double &ys, int nleft, int nright, TarrayE &w,
            bool userw, const TarrayE &rw) {
    const double range = x[n] - x[1];
    const double h = std::max(xs - x[nleft], x[nright] - xs);
    const double h9 = 0.999 * h;
    const double h1 = 0.001 * h;
    // One pass gathers the weighted moments about xs; the local line
    // sum_j w_j (b (x_j - a) + 1) y_j / sum w of the published routine is
    // then ybar + b (sum w u y / sum w - ubar ybar) with u = x - xs, the
    // same value without the four further passes over the span.
    // y is taken about the span's first value: a constant y then gives that
    // value exactly, rather than a line of rounding noise around it.
    const double yref = y[nleft];
    double s0 = 0, s1 = 0, s2 = 0, sy = 0, sxy = 0;
    const double invh = h > 0 ? 1.0 / h : 0.0; // unused when h = 0: every weight is then 1
    int j = nleft;
    for (; j <= n; ++j) {
        const double u = x[j] - xs;
        const double r = std::abs(u);
        if (r <= h9) {
            double wj = r <= h1 ? 1.0 : cube(1.0 - cube(r * invh));
            if (userw)
                wj *= rw[j];
            w[j] = wj;
            s0 += wj;
            s1 += wj * u;
            s2 += wj * u * u;
            const double dy = y[j] - yref;
            sy += wj * dy;
            sxy += wj * u * dy;
        } else {
            w[j] = 0;
            // The scan ends at the first point beyond the span on the
            // right, so the points tied with the span's right edge are in.
            if (x[j] > xs)
                break;
        }
    }
    if (s0 <= 0)
        return false;
    const double ybar = sy / s0;
    double value = ybar;
    if (h > 0) {
        const double ubar = s1 / s0;
        const double c = s2 / s0 - ubar * ubar;
        // A spread of x too small against the range makes the slope
        // meaningless: the weighted mean then.
        if (std::sqrt(c) > 0.001 * range)
            value = ybar - ubar / c * (sxy / s0 - ubar * ybar);
    }
    ys = yref + value;
    return true;
}

namespace {

// LOWESS proper, on x and y that lie below 1 in magnitude (see lowess).
// False when the hooks said stop: asked about every million points weighed.
bool lowessscaled(const TarrayE &x, const TarrayE &y, int n, double f, int nsteps, double delta, TarrayE &ys,
                  TarrayE &rw, TarrayE &res, const Trunhooks &hooks) {
    // trunc, not round: f n = 2.9 takes 2 points. A NaN or huge f is held
    // to the limits before the conversion.
    const double fn = f * n;
    const int ns = !(fn >= 2) ? 2 : fn >= n ? n : static_cast<int>(fn);
    const int every = std::max(1, (1 << 20) / ns);
    int fits = 0;
    for (int iter = 1; iter <= nsteps + 1; ++iter) {
        int nleft = 1, nright = ns, last = 0, i = 1;
        for (;;) {
            if (++fits % every == 0 &&
                !hooks.goon(static_cast<int>(100.0 * ((iter - 1) * static_cast<double>(n) + i) / ((nsteps + 1.0) * n))))
                return false;
            // The window of ns points moves right while that shrinks its radius.
            while (nright < n && x[i] - x[nleft] > x[nright + 1] - x[i]) {
                ++nleft;
                ++nright;
            }
            // res is the weight workspace of the local fits until the round ends.
            if (!lowest(x, y, n, x[i], ys[i], nleft, nright, res, iter > 1, rw))
                ys[i] = y[i];
            if (last < i - 1) {
                const double denom = x[i] - x[last];
                for (int j = last + 1; j < i; ++j) {
                    const double alpha = (x[j] - x[last]) / denom;
                    ys[j] = alpha * ys[i] + (1 - alpha) * ys[last];
                }
            }
            last = i;
            const double cut = x[last] + delta;
            for (i = last + 1; i <= n; ++i) {
                if (x[i] > cut)
                    break;
                if (x[i] == x[last]) {
                    ys[i] = ys[last];
                    last = i;
                }
            }
            i = std::max(last + 1, i - 1);
            if (last >= n)
                break;
        }
        for (int j = 1; j <= n; ++j)
            res[j] = y[j] - ys[j];
        if (iter > nsteps)
            break;
        // Six times the median absolute residual: the order statistics at
        // n div 2 + 1 and n - (n div 2 + 1) + 1 (the same one for odd n).
        for (int j = 1; j <= n; ++j)
            rw[j] = std::abs(res[j]);
        const int m1 = n / 2 + 1;
        const int m2 = n - m1 + 1;
        double *const first = rw.data() + 1;
        std::nth_element(first, first + (m1 - 1), first + n);
        const double r1 = first[m1 - 1];
        std::nth_element(first, first + (m2 - 1), first + (m1 - 1));
        const double r2 = m2 == m1 ? r1 : first[m2 - 1];
        const double cmad = 3.0 * (r1 + r2);
        const double c9 = 0.999 * cmad;
        const double c1 = 0.001 * cmad;
        for (int j = 1; j <= n; ++j) {
            const double r = std::abs(res[j]);
            if (r <= c1)
                rw[j] = 1;
            else if (r <= c9) {
                const double u = r / cmad;
                rw[j] = (1 - u * u) * (1 - u * u);
            } else
                rw[j] = 0;
        }
    }
    return true;
}

} // namespace

bool lowess(const TarrayE &x, const TarrayE &y, int n, double f, int nsteps, double delta, TarrayE &ys,
            TarrayE &rw, TarrayE &res, const Trunhooks &hooks) {
    if (n < 1)
        return true;
    if (n < 2) {
        ys[1] = y[1];
        res[1] = 0;
        return true;
    }
    // The local fits square distances in x: x and y are each divided by a
    // power of two near their largest magnitude, exactly, so that huge or
    // tiny values neither overflow nor underflow. The smoother is unchanged
    // by such a change of units in x (the weights and the slope's test are
    // ratios of distances) and follows one in y (the robustness weights are
    // ratios of residuals), so the values scaled back are those of the data.
    const auto count = static_cast<std::size_t>(n);
    const int ex = powerscaleexponent(x.data() + 1, count);
    const int ey = powerscaleexponent(y.data() + 1, count);
    TarrayE xs(n + 1), yv(n + 1);
    for (int j = 1; j <= n; ++j) {
        xs[j] = std::ldexp(x[j], -ex);
        yv[j] = std::ldexp(y[j], -ey);
    }
    if (!lowessscaled(xs, yv, n, f, nsteps, std::ldexp(delta, -ex), ys, rw, res, hooks))
        return false;
    for (int j = 1; j <= n; ++j) {
        ys[j] = std::ldexp(ys[j], ey);
        res[j] = std::ldexp(res[j], ey);
    }
    return true;
}

bool loessprepare(const Tmyarray &a, Tloessdata &d) {
    if (a.numcolumns != 2) {
        dialogs().error("Two columns must be selected");
        return false;
    }
    Tloessdata fresh;
    fresh.N = a.numrows;
    fresh.vec1org.setlength(fresh.N + 1);
    fresh.vec2org.setlength(fresh.N + 1);
    for (int r = 1; r <= fresh.N; ++r) {
        fresh.vec1org[r] = a.arr[r][1];
        fresh.vec2org[r] = a.arr[r][2];
        fresh.nomiss += isknown(a.arr[r][1]) && isknown(a.arr[r][2]);
    }
    if (fresh.nomiss == 0) {
        dialogs().error("At least one value pair must be given");
        return false;
    }
    // A local line needs two points: one pair would only be drawn as itself.
    if (fresh.nomiss == 1) {
        dialogs().error("At least two value pairs must be given");
        return false;
    }
    const int n = fresh.nomiss;
    fresh.vec1.setlength(n + 1);
    fresh.vec2.setlength(n + 1);
    fresh.orgpos.setlength(n + 1);
    for (int r = 1, k = 0; r <= fresh.N; ++r)
        if (isknown(fresh.vec1org[r]) && isknown(fresh.vec2org[r])) {
            fresh.vec1[++k] = fresh.vec1org[r];
            fresh.orgpos[k] = r;
        }
    heapsortvec2(n, fresh.vec1, fresh.orgpos);
    for (int j = 1; j <= n; ++j)
        fresh.vec2[j] = fresh.vec2org[static_cast<int>(fresh.orgpos[j])];
    d = std::move(fresh);
    return true;
}

bool loessfit(const Tloessdata &d, double f, Tloessfit &r, const Trunhooks &hooks) {
    const int n = d.nomiss;
    r.ys.setlength(n + 1);
    r.res.setlength(n + 1);
    TarrayE rw(n + 1);
    if (!lowess(d.vec1, d.vec2, n, f, loesssteps, 0.0, r.ys, rw, r.res, hooks))
        return false;
    double s = 0;
    for (int j = 1; j <= n; ++j)
        s += r.res[j];
    r.meanres = n > 0 ? s / n : 0;
    return true;
}

int loessmaxbootpoints() {
    // The replicate values, plus a block of drawn indices.
    return static_cast<int>(std::min<long long>(
        sheetmemorybudget / (static_cast<long long>(loessreplicates + 64) * static_cast<long long>(sizeof(double))),
        1 << 30));
}

std::string loessbootrefusal(int n) {
    if (n <= loessmaxbootpoints())
        return {};
    return "The bootstrap takes at most " + std::to_string(loessmaxbootpoints()) +
           " value pairs: its replicates would exceed the memory budget of " +
           std::to_string(sheetmemorybudget >> 30) + " GB";
}

Tloessboot loessbootstrap(const TarrayE &x, const TarrayE &y, int n, double f, const Tloessfit &r,
                          const Trunhooks &hooks, int threads, bool keepreplicates) {
    Tloessboot out;
    out.message = loessbootrefusal(n);
    if (!out.message.empty())
        return out;
    if (n < 1)
        return out;
    const auto B = static_cast<std::size_t>(loessreplicates);
    const auto N = static_cast<std::size_t>(n);
    // values[(j - 1) B + (b - 1)]: point j's replicates side by side, for
    // the order statistics.
    std::vector<double> values(N * B);
    if (threads <= 0)
        threads = std::min(threadsfor(double(n) * std::max(f, 0.01) * n * 3.0 * loessreplicates, 2.0e6),
                           idlecores());
    const int block = std::max(16, 4 * threads);
    std::vector<double> u(N * static_cast<std::size_t>(block));
    // Asked by time from this thread: between blocks and, through the
    // smoothing's own hooks, within the replicates it smooths (one of 10^4
    // points takes seconds); the block's other threads only look at the
    // stop and leave their smoothing.
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    int done = 0;
    const auto percent = [&] { return 100.0 * done / loessreplicates; };
    Trunhooks inner;
    inner.progress = [&](int) {
        return std::this_thread::get_id() == caller ? pacer.goon(percent) : !pacer.stopped();
    };
    for (int first = 1; first <= loessreplicates; first += block) {
        if (!pacer.goon(percent))
            return out;
        const int count = std::min(block, loessreplicates - first + 1);
        // The draws in replicate order, whatever the threads do next.
        for (int b = 0; b < count; ++b)
            hooks.drawuniforms(u.data() + static_cast<std::size_t>(b) * N, n);
        parallelrows(count, threads, [&](int32_t t) {
            if (!inner.goon(0))
                return;
            const double *ub = u.data() + static_cast<std::size_t>(t - 1) * N;
            TarrayE ystar(n + 1), ysstar(n + 1), rw(n + 1), res(n + 1);
            for (int j = 1; j <= n; ++j) {
                const int k = static_cast<int>(ub[j - 1] * n) + 1;
                ystar[j] = y[j] + r.res[std::clamp(k, 1, n)] - r.meanres;
            }
            if (!lowess(x, ystar, n, f, loesssteps, 0.0, ysstar, rw, res, inner))
                return;
            const std::size_t b = static_cast<std::size_t>(first + t - 2);
            for (std::size_t j = 1; j <= N; ++j)
                values[(j - 1) * B + b] = ysstar[static_cast<int>(j)];
        });
        // A block the stop cut short has replicates it never smoothed.
        if (pacer.stopped())
            return out;
        done = first + count - 1;
    }
    if (keepreplicates) {
        out.replicates.setlength(loessreplicates + 1, n + 1);
        for (int b = 1; b <= loessreplicates; ++b)
            for (int j = 1; j <= n; ++j)
                out.replicates[b][j] = values[static_cast<std::size_t>(j - 1) * B + static_cast<std::size_t>(b - 1)];
    }
    out.bootlo.setlength(n + 1);
    out.boothi.setlength(n + 1);
    for (int j = 1; j <= n; ++j) {
        double *v = values.data() + static_cast<std::size_t>(j - 1) * B;
        std::nth_element(v, v + (loesshighpos - 1), v + B);
        const double high = v[loesshighpos - 1];
        std::nth_element(v, v + (loesslowpos - 1), v + (loesshighpos - 1));
        const double low = v[loesslowpos - 1];
        out.bootlo[j] = 2 * r.ys[j] - high;
        out.boothi[j] = 2 * r.ys[j] - low;
    }
    out.ok = true;
    return out;
}
