/*
 * Estimates lower and upper limits for a fitted smoothing spline by refitting randomly disturbed
 * copies of the data. Each attempt is drawn on the calling thread, then sorted, merged,
 * cross-validated, fitted and evaluated on several threads, and the accepted ones fill the columns
 * of one shared table. Attempts go on in chunks until enough are accepted or their budget is
 * spent. Only a full table is turned into limits, by picking two order statistics from each row
 * and undoing the scaling of the data.
 */
#include "fitting/splinebootstrap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "platform/rtlrandom.h"
#include "sheet/sheet.h"

namespace {

// Rows of replicate values: interpolation points, differences, band points.
struct Tlayout {
    // The declaration order matters, since rows is initialised from the two members before it.
    // Five interpolation points give four differences, so the band starts at row 9, counted from
    // 0.
    int ninterp = 0, ndiff = 0, rows = 0;
    explicit Tlayout(const Tsplinedata &d)
        : ninterp(d.ninterp), ndiff(std::max(d.ninterp - 1, 0)), rows(ninterp + ndiff + splinebandpoints) {}
};

// The band positions come from the data's merged x range, not the replicate's, so a row holds
// values at one and the same x in every column.
double bandx(const Tsplinedata &d, int b) {
    const double x0 = d.xred[1], x1 = d.xred[d.npointsred];
    return x0 + (b - 1) * (x1 - x0) / (splinebandpoints - 1);
}

// One attempt's replicate evaluated: false when it is not accepted. out[q]
// for the rows q of the layout, stride apart.
bool evaluate(const Tsplinedata &d, const Tlayout &L, bool monotoneonly, const TarrayE &xs, const TarrayE &ys,
              double *out, std::size_t stride) {
    const int n = d.npoints;
    TarrayE sorted = xs, index(n + 1);
    for (int k = 1; k <= n; ++k)
        index[k] = k;
    // The index travels with the sorted x, so that mergeequalx can find the y and dy of each
    // point, which stay in their original order.
    heapsortvec2(n, sorted, index);
    TarrayE xr, yr, dyr;
    const int m = mergeequalx(n, sorted, index, ys, d.dy, xr, yr, dyr);
    if (m < 2)
        return false;
    // This already runs on a worker thread, so the cross-validation gets one thread and no hooks.
    // Zero is a valid factor; only a negative result means that none was found.
    const double sf = crossvalidate(xr, yr, dyr, m, monotoneonly, {}, 1);
    if (sf < 0)
        return false;
    Tsmoothfit fit;
    smooth(xr, yr, dyr, m, sf * sf * m, fit);
    if (fit.err != smoothok)
        return false;
    TarrayDD c;
    smoothcoefficients(fit.a, m, c);
    int ilo = 1;
    auto value = [&](double x) { return ppvalu(xr, c, m - 1, 4, x, 0, ilo); };
    std::vector<double> v(static_cast<std::size_t>(L.rows));
    for (int k = 1; k <= L.ninterp; ++k)
        v[static_cast<std::size_t>(k - 1)] = value(d.interpx[k]);
    // Needs the interpolation values already in v: difference 1 is v[1] - v[0], the second point
    // less the first.
    for (int k = 1; k <= L.ndiff; ++k)
        v[static_cast<std::size_t>(L.ninterp + k - 1)] =
            v[static_cast<std::size_t>(k)] - v[static_cast<std::size_t>(k - 1)];
    for (int b = 1; b <= splinebandpoints; ++b)
        v[static_cast<std::size_t>(L.ninterp + L.ndiff + b - 1)] = value(bandx(d, b));
    // A fit that overflowed gives no limits.
    for (double t : v)
        if (!std::isfinite(t))
            return false;
    // Written only after every test has passed, so a rejected attempt leaves its column untouched.
    for (int q = 0; q < L.rows; ++q)
        out[static_cast<std::size_t>(q) * stride] = v[static_cast<std::size_t>(q)];
    return true;
}

} // namespace

// Normal deviates come in pairs from the polar method: one is returned, the other waits in the
// cache for the next call. The cache is therefore part of the random sequence and must be carried
// from draw to draw.
double gasdev(Tgasdev &cache, const std::function<double()> &uniform) {
    if (cache.iset == 1) {
        cache.iset = 0;
        return cache.gset;
    }
    double w1 = 0, w2 = 0, r = 0;
    // Points outside the unit circle are drawn again, and so is r = 0, for which the logarithm and
    // the division below have no finite value.
    do {
        w1 = 2.0 * (uniform ? uniform() : randomfloat()) - 1.0;
        w2 = 2.0 * (uniform ? uniform() : randomfloat()) - 1.0;
        r = w1 * w1 + w2 * w2;
    } while (!(r > 0 && r < 1));
    // With w1 = w2 = 0.5, r is 0.5 and fac about 1.665, so both deviates are about 0.833.
    const double fac = std::sqrt(-2.0 * std::log(r) / r);
    cache.gset = w1 * fac;
    cache.iset = 1;
    return w2 * fac;
}

void splinereplicate(const Tsplinedata &d, Tgasdev &cache, const std::function<double()> &uniform, TarrayE &xs,
                     TarrayE &ys) {
    const int n = d.npoints;
    xs.setlength(n + 1);
    ys.setlength(n + 1);
    for (int i = 1; i <= n; ++i) {
        if (d.ncols >= 6) {
            // A nonzero dx2 makes dx1 and dx2 the bounds of a uniform draw: bounds 2 and 4 with a
            // draw of 0.25 give 2.5. Otherwise dx1 is the standard deviation of a normal draw
            // around x.
            if (d.dx2[i] != 0)
                xs[i] = d.dx1[i] + (uniform ? uniform() : randomfloat()) * (d.dx2[i] - d.dx1[i]);
            else
                xs[i] = d.x[i] + d.dx1[i] * gasdev(cache, uniform);
        } else {
            xs[i] = d.x[i];
        }
        // The second deviation sets only the scatter of y; the replicate's fit is still weighted
        // by dy.
        const double s = d.ncols >= 7 ? d.dy2[i] : d.dy[i];
        ys[i] = d.y[i] + s * gasdev(cache, uniform);
    }
}

int splinemaxbootinterp() {
    // 2 ninterp - 1 + 50 rows of 1000 doubles each.
    const long long perrow = static_cast<long long>(splinereplicates) * static_cast<long long>(sizeof(double));
    // Solves 2n - 1 + splinebandpoints <= rows in the budget for n, rounding down. With 149 rows
    // and 50 band points n is 50, which needs 50 + 49 + 50 rows.
    return static_cast<int>(std::min<long long>((sheetmemorybudget / perrow - splinebandpoints + 1) / 2, 1 << 30));
}

std::string splinebootrefusal(const Tsplinedata &d) {
    if (d.ninterp <= splinemaxbootinterp())
        return {};
    return "The bootstrap takes at most " + std::to_string(splinemaxbootinterp()) +
           " interpolation points: its replicates would exceed the memory budget of " +
           std::to_string(sheetmemorybudget >> 30) + " GB";
}

Tsplinebootstrap splinebootstrap(const Tsplinedata &data, bool monotoneonly, Tgasdev &cache,
                                 const std::function<double()> &uniform, const Trunhooks &hooks, int threads) {
    // Replicates of the data divided by powers of two: each is exactly the
    // replicate of the data so divided, and their fits neither overflow nor
    // underflow; the limits are multiplied back.
    int ex = 0, ey = 0;
    const Tsplinedata d = splinescaled(data, ex, ey);
    Tsplinebootstrap out;
    // Checked before the table is allocated, whose size grows with the number of interpolation
    // points.
    out.message = splinebootrefusal(d);
    if (!out.message.empty())
        return out;
    const Tlayout L(d);
    const auto R = static_cast<std::size_t>(splinereplicates);
    // values[q R + c]: row q of the layout, replicate column c (0-based).
    std::vector<double> values(static_cast<std::size_t>(L.rows) * R);
    if (threads <= 0)
        threads = std::max(1, idlecores());
    const int chunk = std::max(100, 4 * threads);
    std::vector<TarrayE> xs, ys;
    std::vector<char> accepted;
    // A replicate's fit of many points takes long, a chunk of them seconds:
    // the hooks are asked by time before each replicate's fit, on this
    // thread; the others leave once they have said stop.
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> fitted{0};
    const auto goon = [&] {
        if (std::this_thread::get_id() != caller)
            return !pacer.stopped();
        return pacer.goon([&] { return 100 * (out.accepted + fitted.load(std::memory_order_relaxed)) / splinereplicates; });
    };
    while (out.accepted < splinereplicates && out.attempts < splinemaxattempts) {
        // Never more attempts than replicates still wanted: every attempt
        // drawn is one the serial loop would make too.
        const int count = std::min({splinereplicates - out.accepted, splinemaxattempts - out.attempts, chunk});
        xs.resize(static_cast<std::size_t>(count));
        ys.resize(static_cast<std::size_t>(count));
        // One char per attempt lets threads set neighbouring flags without a data race, which the
        // packed bits of a vector<bool> would not.
        accepted.assign(static_cast<std::size_t>(count), 0);
        // Drawn serially because the attempts share the cache and the generator; the numbers each
        // one gets do not depend on the thread count.
        for (int t = 0; t < count; ++t)
            splinereplicate(d, cache, uniform, xs[static_cast<std::size_t>(t)], ys[static_cast<std::size_t>(t)]);
        const auto base = static_cast<std::size_t>(out.accepted);
        fitted = 0;
        parallelrows(count, threads, [&](int32_t t) {
            if (!goon())
                return;
            const auto k = static_cast<std::size_t>(t - 1);
            accepted[k] = evaluate(d, L, monotoneonly, xs[k], ys[k], values.data() + base + k, R);
            fitted.fetch_add(1, std::memory_order_relaxed);
        });
        // Must come before the columns are closed up: attempts skipped after a stop still have
        // flag 0 and would pass for rejected ones.
        if (pacer.stopped()) {
            out.stopped = true;
            return out;
        }
        // The accepted columns closed up, in attempt order.
        for (int t = 0; t < count; ++t) {
            if (!accepted[static_cast<std::size_t>(t)])
                continue;
            const std::size_t from = base + static_cast<std::size_t>(t);
            const auto to = static_cast<std::size_t>(out.accepted);
            // The target is never to the right of the source, so no unread column is overwritten.
            // With flags 1, 0, 1 from column 0, column 2 moves to column 1.
            if (from != to)
                for (int q = 0; q < L.rows; ++q)
                    values[static_cast<std::size_t>(q) * R + to] = values[static_cast<std::size_t>(q) * R + from];
            ++out.accepted;
        }
        out.attempts += count;
    }
    if (out.accepted < splinereplicates)
        return out;

    // Reorders the row in place, after which its entries no longer belong to particular
    // replicates. The first selection leaves nothing above hi before its position, so the second
    // needs to search only that part, which requires splinelowpos to be below splinehighpos.
    auto limits = [&](int q, double &lo, double &hi) {
        double *v = values.data() + static_cast<std::size_t>(q) * R;
        std::nth_element(v, v + (splinehighpos - 1), v + R);
        hi = v[splinehighpos - 1];
        std::nth_element(v, v + (splinelowpos - 1), v + (splinehighpos - 1));
        lo = v[splinelowpos - 1];
    };
    out.interplo.setlength(L.ninterp + 1);
    out.interphi.setlength(L.ninterp + 1);
    for (int k = 1; k <= L.ninterp; ++k)
        limits(k - 1, out.interplo[k], out.interphi[k]);
    out.difflo.setlength(std::max(L.ndiff + 1, 1));
    out.diffhi.setlength(std::max(L.ndiff + 1, 1));
    for (int k = 1; k <= L.ndiff; ++k)
        limits(L.ninterp + k - 1, out.difflo[k], out.diffhi[k]);
    out.confx.setlength(splinebandpoints + 1);
    out.conflo.setlength(splinebandpoints + 1);
    out.confhi.setlength(splinebandpoints + 1);
    for (int b = 1; b <= splinebandpoints; ++b) {
        out.confx[b] = bandx(d, b);
        limits(L.ninterp + L.ndiff + b - 1, out.conflo[b], out.confhi[b]);
    }
    // Band positions are in units of x and take back ex; all limits, those of the differences
    // included, are in units of y and take back ey.
    powerscaleby(out.confx, -ex);
    for (TarrayE *v : {&out.interplo, &out.interphi, &out.difflo, &out.diffhi, &out.conflo, &out.confhi})
        powerscaleby(*v, -ey);
    out.ok = true;
    return out;
}
