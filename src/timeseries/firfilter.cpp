/*
 * Computes the filter as a chain: correctfilter makes the settings consistent, filterbands turns
 * them into band edges, gains and weights, and designfilter passes these to remez and takes the
 * response of the coefficients. designfilter does not correct its settings, so callers must run
 * correctfilter first. filterseries stands apart and needs only a series and coefficients.
 */
#include "timeseries/firfilter.h"

#include <algorithm>
#include <cmath>

#include "numlib/fourier.h"
#include "timeseries/remez.h"

namespace {
constexpr int maxtaps = 255;
} // namespace

void correctfilter(Tfiltersettings &s) {
    double &f1 = s.startfreq, &f2 = s.endfreq;
    const double t = s.transition;
    switch (s.type) {
    case Tfiltertype::lowpass:
        f1 = 0;
        if (f2 <= 0)
            f2 = 0.01;
        if (f2 >= filtertopedge - t)
            f2 = filtertopedge - t;
        break;
    case Tfiltertype::highpass:
        f2 = 0.5;
        if (f1 <= 0)
            f1 = 0.01;
        if (f1 >= filtertopedge - t)
            f1 = filtertopedge - t;
        break;
    case Tfiltertype::bandpass:
    case Tfiltertype::bandstop: {
        const double width = s.type == Tfiltertype::bandpass ? 0.01 : 0.002;
        if (f1 - t < 0.002)
            f1 = t + 0.002;
        if (f2 + t > filtertopedge)
            f2 = filtertopedge - t;
        if (f1 >= f2)
            f2 = f1 + width;
        // The widening above can push the upper edge out again, so it is tested once more.
        // Bandpass with From 0.49, To 0.3 and transition 0.02: To becomes 0.5, then 0.478, and
        // From 0.468.
        if (f2 + t > filtertopedge) {
            f2 = filtertopedge - t;
            f1 = f2 - width;
        }
        break;
    }
    }
    const bool oneathalf = s.type == Tfiltertype::highpass || s.type == Tfiltertype::bandstop;
    if (oneathalf && s.tapn % 2 == 0)
        s.tapn += s.tapn >= maxtaps ? -1 : 1;
}

Tfilterbands filterbands(const Tfiltersettings &s) {
    const double f1 = s.startfreq, f2 = s.endfreq, t = s.transition;
    switch (s.type) {
    case Tfiltertype::lowpass:
        return {{0, f2, f2 + t, 0.5}, {1, 0}, {1, 5}};
    case Tfiltertype::highpass:
        return {{0, f1, f1 + t, 0.5}, {0, 1}, {5, 1}};
    case Tfiltertype::bandpass:
        // The transitions lie outside From..To: 0.1 to 0.2 with transition 0.02 gives the edges 0,
        // 0.08, 0.1, 0.2, 0.22, 0.5.
        return {{0, f1 - t, f1, f2, f2 + t, 0.5}, {0, 1, 0}, {5, 1, 5}};
    case Tfiltertype::bandstop:
        break;
    }
    return {{0, f1 - t, f1, f2, f2 + t, 0.5}, {1, 0, 1}, {1, 5, 1}};
}

int responsepoints(int N) {
    // For 67 taps p stops at 128, which gives 2048 points.
    int p = 2;
    while (p < N)
        p *= 2;
    return 16 * p;
}

TarrayE filterresponse(const std::vector<double> &h) {
    const int N = static_cast<int>(h.size());
    const int specN = responsepoints(N);
    const int L = 2 * specN;
    // Real and imaginary parts alternate from index 0. The input is real, so the upper half of its
    // spectrum mirrors the lower and only specN points are returned.
    TarrayE data(2 * L, 0.0);
    for (int j = 0; j < N; ++j)
        data[2 * j] = h[static_cast<std::size_t>(j)];
    complexfft(data, L, true);
    // The forward transform scales by 1/(2L); its sign does not change a
    // magnitude.
    TarrayE hspec(specN + 1, 0.0);
    for (int k = 0; k < specN; ++k)
        hspec[k + 1] = 2.0 * L * std::hypot(data[2 * k], data[2 * k + 1]);
    return hspec;
}

Tfirdesign designfilter(const Tfiltersettings &s) {
    const Tfilterbands b = filterbands(s);
    Tfirdesign d;
    d.filterfailed = remez(d.h, s.tapn, b.numband(), b.bands, b.des, b.weight);
    d.hspec = filterresponse(d.h);
    d.specN = d.hspec.length() - 1;
    return d;
}

TarrayE filterseries(const TarrayE &vec, const std::vector<double> &h) {
    const int n = vec.length() - 1;
    const int N = static_cast<int>(h.size());
    // With N = 5, M is 2: for i = 1 in a long series j runs from 0 to 2 and the sum uses samples
    // 3, 2 and 1.
    const int M = N / 2;
    TarrayE out(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        // only the taps that fall on samples 1..n: k = i + M - j
        const int jlo = std::max(0, i + M - n), jhi = std::min(N - 1, i + M - 1);
        double sum = 0;
        for (int j = jlo; j <= jhi; ++j)
            sum += h[static_cast<std::size_t>(j)] * vec[i + M - j];
        out[i] = sum;
    }
    return out;
}
