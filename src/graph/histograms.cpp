#include "graph/histograms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graph/fcritical.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphshapes.h"
#include "numlib/descriptive.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"

namespace {

TarrayE knownvalues(const TarrayE &sample) {
    TarrayE v(1);
    int n = 0;
    for (int i = 1; i < sample.length(); ++i)
        n += isknown(sample[i]);
    v.setlength(n + 1);
    int j = 0;
    for (int i = 1; i < sample.length(); ++i)
        if (isknown(sample[i]))
            v[++j] = sample[i];
    return v;
}

// A curve as an open line through its points (x, y), given in the
// unswapped form. Closed along the axis it ended in two vertical drops at
// the ends of its range (and a line along the axis between them), which
// read as part of the fitted density.
void addcurve(grcontext &grc, const std::vector<double> &x, const std::vector<double> &y, double sign,
              bool horizontal, TAlphaColor colour) {
    grobject o;
    o.otyp = otype::Polyline;
    o.tag = 2;
    o.Color = colour;
    o.fillColor = 0;
    o.style = TStrokeDash::Solid;
    for (std::size_t j = 0; j < x.size(); ++j) {
        const double v = y[j] * sign;
        o.pointlistx.push_back(horizontal ? v : x[j]);
        o.pointlisty.push_back(horizontal ? x[j] : v);
    }
    grc.grobjects.push_back(std::move(o));
}

std::vector<double> curvex(double from, double to) {
    std::vector<double> x(histcurvepoints);
    for (int j = 0; j < histcurvepoints; ++j)
        x[static_cast<std::size_t>(j)] = from + j * (to - from) / (histcurvepoints - 1);
    return x;
}

} // namespace

TAlphaColor histseriesline(TAlphaColor seriescolour) { return readableonwhite(seriescolour); }

void addhistogramoutline(grcontext &grc, const TarrayE &sample, int s, int m, int k, double start, double end,
                         bool horizontal, bool downward) {
    if (m < 1 || s < 0 || s >= m || k < 1 || !(start < end))
        return;
    const std::vector<long long> count = histcounts(sample, k, start, end);
    if (count.empty())
        return;
    std::vector<TAlphaColor> scheme(static_cast<std::size_t>(m), claBlack);
    makecolors(scheme, m, grc);
    const double w = (end - start) / k;
    const double d = downward ? 0 : s * 0.2 * w / m;
    auto bound = [&](int i) { return start + (i - 1) * w + d; };
    std::vector<double> xs, ys;
    xs.reserve(2 * static_cast<std::size_t>(k) + 2);
    ys.reserve(2 * static_cast<std::size_t>(k) + 2);
    xs.push_back(bound(1));
    ys.push_back(0);
    for (int i = 1; i <= k; ++i) {
        const double c = static_cast<double>(count[static_cast<std::size_t>(i)]);
        xs.push_back(bound(i));
        ys.push_back(c);
        xs.push_back(bound(i + 1));
        ys.push_back(c);
    }
    xs.push_back(bound(k + 1));
    ys.push_back(0);
    addcurve(grc, xs, ys, downward ? -1 : 1, horizontal, histseriesline(scheme[static_cast<std::size_t>(s)]));
}

int histbins(const TarrayE &sample) {
    // The bin width and the range are found on the values divided by a
    // power of two, so huge and tiny samples get the bins of the plain one.
    TarrayE v = knownvalues(sample);
    const int n = v.length() - 1;
    if (n < 1)
        return 2;
    powerscale(v);
    heapsortvec(n, v);
    const double q1 = v[static_cast<int>(0.25 * n + 1)];
    const double q3 = v[static_cast<int>(0.75 * n + 1)];
    const double A = std::min((q3 - q1) / 1.349, vecstdev(v));
    const double h = 3.49 * A * std::pow(static_cast<double>(n), -1.0 / 3.0);
    if (h == 0)
        return 2;
    int bins = 0;
    if (!toint(std::nearbyint((v[n] - v[1]) / h), bins)) // the default rounding mode: halves to even
        return 2;
    return std::max(bins, 2);
}

std::vector<long long> histcounts(const TarrayE &sample, int k, double start, double end) {
    if (k < 1 || !std::isfinite(start) || !std::isfinite(end) || !(start < end) || !std::isfinite(end - start))
        return {};
    std::vector<long long> count(static_cast<std::size_t>(k) + 1, 0);
    const double range = end - start;
    const double *x = sample.data();
    for (int i = 1; i < sample.length(); ++i) {
        const double v = x[i];
        // The missing value is skipped also where a given range holds it.
        if (!(v >= start && v <= end) || v == MISSING)
            continue;
        // The fraction of the range lies in [0, 1] after rounding too, so the
        // index is a finite number of at most k: the value end joins bin k.
        const auto b = std::min(static_cast<int>((v - start) / range * k), k - 1);
        ++count[static_cast<std::size_t>(b) + 1];
    }
    return count;
}

void clopperpearson(long long c, long long n, double &lower, double &upper) {
    const double C = static_cast<double>(c), N = static_cast<double>(n);
    lower = c <= 0 ? 0 : N / ((N - C + 1) / (C * fcritical(2 * C, 2 * (N - C + 1), 0.975)) + 1);
    upper = c >= n ? N : N / ((N - C) / ((C + 1) * fcritical(2 * (C + 1), 2 * (N - C), 0.025)) + 1);
}

std::vector<double> histkernelcurve(const TarrayE &known, double h, double area, double from, double to,
                                    int threads) {
    const std::vector<double> x = curvex(from, to);
    std::vector<double> y(x.size(), 0);
    const int n = known.length() - 1;
    if (n < 1 || !(h > 0))
        return y;
    const double norm = area / (h * n * std::sqrt(2 * std::numbers::pi));
    const double *v = known.data();
    auto point = [&](std::size_t j) {
        double sum = 0;
        for (int i = 1; i <= n; ++i) {
            const double z = (x[j] - v[i]) / h;
            // Terms below the smallest normal number add nothing visible and
            // would take exp's slow path: values beyond 37.6 bandwidths are
            // left out.
            const double q = 0.5 * z * z;
            if (q < 708)
                sum += std::exp(-q);
        }
        y[j] = sum * norm;
    };
    // A thread pays for itself from about a million kernel terms.
    if (threads <= 0)
        threads = threadsfor(static_cast<double>(n) * histcurvepoints, 1.0e6);
    parallelrows(static_cast<int32_t>(x.size()), threads, [&](int32_t j) { point(static_cast<std::size_t>(j - 1)); });
    return y;
}

void addhistogram(grcontext &grc, const TarrayE &sample, int s, int m, TAlphaColor colour, int k, double &start,
                  double &end, bool normal, bool kernel, bool horizontal, bool intervals, bool downward,
                  double bandwidth) {
    if (m < 1 || s < 0 || s >= m || k < 1)
        return;
    std::vector<TAlphaColor> scheme(static_cast<std::size_t>(m), claBlack);
    makecolors(scheme, m, grc);
    const TAlphaColor seriescolour = scheme[static_cast<std::size_t>(s)];

    int n = 0;
    double lo = 0, hi = 0;
    for (int i = 1; i < sample.length(); ++i) {
        const double x = sample[i];
        if (!isknown(x))
            continue;
        lo = n == 0 ? x : std::min(lo, x);
        hi = n == 0 ? x : std::max(hi, x);
        ++n;
    }
    if (start == MISSING || end == MISSING) {
        if (n < 1)
            return; // no value to take the range from
        if (start == MISSING)
            start = lo;
        if (end == MISSING)
            end = hi;
    }
    if (start == end) {
        dialogs().error("No spread in data");
        return;
    }
    const std::vector<long long> count = histcounts(sample, k, start, end);
    if (count.empty())
        return; // start above end, or a range that is not finite

    const double w = (end - start) / k;
    const double sign = downward ? -1 : 1;
    const double d = downward ? 0 : s * 0.2 * w / m;
    auto bound = [&](int i) { return start + (i - 1) * w; };

    const TAlphaColor barcolour = colour == 0 ? seriescolour : colour;
    long long counted = 0;
    for (int i = 1; i <= k; ++i) {
        const long long c = count[static_cast<std::size_t>(i)];
        counted += c;
        if (c == 0)
            continue;
        if (horizontal)
            addrect(grc, 0, bound(i) + d, c * sign, bound(i + 1) + d, 1, barcolour, true);
        else
            addrect(grc, bound(i) + d, c * sign, bound(i + 1) + d, 0, 1, barcolour, true);
    }

    if (intervals)
        for (int i = 1; i <= k; ++i) {
            double L = 0, U = 0;
            clopperpearson(count[static_cast<std::size_t>(i)], n, L, U);
            const double centre = (bound(i) + bound(i + 1)) / 2 + d;
            if (horizontal)
                addhoribarline(grc, L * sign, U * sign, centre, 1, claBlack, TStrokeDash::Solid);
            else
                addvertbarline(grc, L * sign, U * sign, centre, 1, claBlack, TStrokeDash::Solid);
        }

    const double from = 1.2 * start - 0.2 * end, to = 1.2 * end - 0.2 * start;
    if (normal) {
        // Mean and standard deviation of the values divided by a power of
        // two, multiplied back: the variance of huge or tiny values would
        // overflow or underflow.
        TarrayE scaled = sample;
        const int e = powerscale(scaled);
        const double mu = powerunscale(vecmean(scaled), e); // both skip missing values
        const double sd = std::ldexp(std::sqrt(vecvariance(scaled)), e);
        if (sd != 0) {
            const std::vector<double> x = curvex(from, to);
            std::vector<double> y(x.size());
            const double a = w / sd * n / std::sqrt(2 * std::numbers::pi);
            for (std::size_t j = 0; j < x.size(); ++j) {
                const double z = (x[j] - mu) / sd;
                y[j] = a * std::exp(-z * z / 2);
            }
            addcurve(grc, x, y, sign, horizontal, seriescolour);
        }
    }
    if (kernel) {
        const TarrayE values = knownvalues(sample);
        const double h = std::isnan(bandwidth) ? kernelbandwidth(values) : bandwidth;
        if (h != 0 && std::isfinite(h)) {
            const double area = static_cast<double>(counted) * w;
            const std::vector<double> y = histkernelcurve(values, h, area, from - 3 * h, to + 3 * h);
            addcurve(grc, curvex(from - 3 * h, to + 3 * h), y, sign, horizontal, seriescolour);
        }
    }
}
