/*
 * Computes a wavelet transform scale by scale through the FFT, with the noise level its power is
 * judged against. WAVELET transforms the padded series once, then for each scale multiplies that
 * spectrum by the one wave_function gives and transforms back, sharing the scales among threads.
 * WAVE_SIGNIF needs the periods that WAVELET has filled in, so it runs second. The three small
 * functions at the end give the number of scales, the padded length and the memory for a series
 * length.
 */
#include "timeseries/wavelet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

#include "numlib/distributions.h"
#include "numlib/fourier.h"
#include "numlib/parallel.h"
#include "numlib/teampacer.h"
#include "numlib/specialfunctions.h"

double factoril(int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

void wave_function(int nk, double dt, int mother, double param, double scale1, const TarrayE &kwave,
                   double &period1, double &coi1, TarrayE &daughter) {
    const double pi = std::numbers::pi;
    const int h = nk / 2;
    const double norm = std::sqrt(2 * pi * scale1 / dt);
    switch (mother) {
    case morlet: {
        const double k0 = param < 0 ? 6.0 : param;
        const double c = norm * std::pow(pi, -0.25);
        for (int p = 1; p <= nk; ++p) {
            const double d = scale1 * kwave[p] - k0;
            daughter[p] = p <= h + 1 ? c * std::exp(-d * d / 2) : 0.0;
        }
        // With k0 = 6 the factor is 4 pi/(6 + sqrt(38)) = 1.033, so period and scale nearly agree.
        period1 = scale1 * 4 * pi / (k0 + std::sqrt(2 + k0 * k0));
        coi1 = 4 * pi / (k0 + std::sqrt(2 + k0 * k0)) / std::sqrt(2.0);
        break;
    }
    case paul: {
        const int m = param < 0 ? 4 : static_cast<int>(param);
        // The factorial is taken in double. For m = 4 the factor is 16/sqrt(4 * 7!) =
        // 16/sqrt(20160) = 0.113, times norm.
        const double c = norm * std::ldexp(1.0, m) / std::sqrt(m * factoril(2 * m - 1));
        for (int p = 1; p <= nk; ++p) {
            const double sk = scale1 * kwave[p];
            daughter[p] = p <= h + 1 ? c * std::pow(sk, m) * std::exp(-sk) : 0.0;
        }
        period1 = scale1 * 4 * pi / (2 * m + 1);
        coi1 = 4 * pi / (2 * m + 1) * std::sqrt(2.0);
        break;
    }
    case dog: {
        const int m = param < 0 ? 2 : static_cast<int>(param);
        const double c = norm * std::sqrt(1 / std::exp(lngamma(m + 0.5)));
        for (int p = 1; p <= nk; ++p) {
            const double sk = scale1 * kwave[p];
            // sk is negative in the upper half of the wavenumbers. pow accepts that because m is a
            // whole number; an odd m gives a negative value there.
            daughter[p] = c * std::pow(sk, m) * std::exp(-sk * sk / 2);
        }
        const double f = 2 * pi * std::sqrt(2.0 / (2 * m + 1));
        period1 = scale1 * f;
        coi1 = f / std::sqrt(2.0);
        break;
    }
    default: break;
    }
}

bool WAVELET(int n, const TarrayE &y, double dt, int mother, double param, double s0, double dj, int jtot, int npad,
             TarrayDD &wavere, TarrayDD &waveim, TarrayE &scale, TarrayE &period, TarrayE &coi, int threads,
             const Trunhooks &hooks) {
    Tteampacer pacer(hooks);
    // Settled here because wave_function would leave daughter, period and cone unset for an
    // unknown mother.
    if (mother < 0 || mother > 2)
        mother = morlet;
    double mean = 0;
    for (int i = 1; i <= n; ++i)
        mean += y[i];
    mean /= n;
    // Complex values lie interleaved from index 0: point p has its real part at 2(p - 1) and its
    // imaginary part just after. Elements past the n values are the zero padding.
    TarrayE F(2 * npad);
    for (int p = 1; p <= n; ++p)
        F[2 * (p - 1)] = y[p] - mean;
    complexfft(F, npad, true);

    // Element 1 stays 0, the mean. The upper half mirrors the lower with the sign changed: for
    // npad = 8 and dt = 1, points 2..5 hold pi/4, pi/2, 3pi/4 and pi, and points 6..8 hold -3pi/4,
    // -pi/2 and -pi/4.
    TarrayE kwave(npad + 1);
    for (int p = 2; p <= npad / 2 + 1; ++p)
        kwave[p] = 2 * std::numbers::pi * (p - 1) / (npad * dt);
    for (int p = npad / 2 + 2; p <= npad; ++p)
        kwave[p] = -kwave[npad - p + 2];

    // One slot per scale, so that threads working on different scales never write the same
    // element.
    std::vector<double> cones(static_cast<std::size_t>(jtot + 1));
    for (int j = 1; j <= jtot; ++j)
        scale[j] = s0 * std::pow(2.0, (j - 1) * dj);
    auto one = [&](int j, TarrayE &daughter, TarrayE &work) {
        double p1 = 0, c1 = 0;
        wave_function(npad, dt, mother, param, scale[j], kwave, p1, c1, daughter);
        period[j] = p1;
        cones[static_cast<std::size_t>(j)] = c1;
        for (int p = 1; p <= npad; ++p) {
            // work is filled completely for every scale, as the transform back overwrites it; F is
            // shared by the threads and only read.
            work[2 * (p - 1)] = daughter[p] * F[2 * (p - 1)];
            work[2 * (p - 1) + 1] = daughter[p] * F[2 * (p - 1) + 1];
        }
        complexfft(work, npad, false);
        for (int t = 1; t <= n; ++t) {
            wavere[t][j] = 2 * work[2 * (t - 1)];
            waveim[t][j] = 2 * work[2 * (t - 1) + 1];
        }
    };
    const int team = threads > 0 ? threads
                                 : std::min(threadsfor(static_cast<double>(jtot) * npad * 20), idlecores());
    // A scale's coefficients are a column of the matrices: threads take
    // runs of eight neighbouring scales, so that two of them seldom write
    // into one cache line.
    constexpr int run = 8;
    // next hands out the first scale of a run: with jtot = 20 the runs start at 1, 9 and 17, and a
    // thread that draws 25 or more ends.
    std::atomic<int> next{1}, done{0};
    parallelrows(team, team, [&](int32_t) {
        // Each thread has its own buffers and reuses them for all its scales.
        TarrayE daughter(npad + 1), work(2 * npad);
        for (;;) {
            const int first = next.fetch_add(run);
            if (first > jtot)
                return;
            for (int j = first; j <= std::min(first + run - 1, jtot); ++j) {
                if (!pacer.goon([&] { return 100.0 * done.load(std::memory_order_relaxed) / jtot; }))
                    return;
                one(j, daughter, work);
                done.fetch_add(1, std::memory_order_relaxed);
            }
        }
    });
    // Tested after the threads have ended; a stopped run leaves coi unwritten.
    if (pacer.stopped())
        return false;

    // The cone factor depends on the mother and its parameter but not on the scale, so any slot
    // would do.
    const double c = jtot > 0 ? cones[static_cast<std::size_t>(jtot)] : 0;
    // Filled from both ends to the middle: n = 5 gives 0, c dt, 2 c dt, c dt, 0 before the end
    // values are replaced.
    for (int t = 1; t <= (n + 1) / 2; ++t) {
        coi[t] = c * dt * (t - 1);
        coi[n - t + 1] = coi[t];
    }
    // A small positive value instead of 0 keeps the logarithm of the cone finite.
    coi[1] = 0.00001;
    coi[n] = 0.00001;
    return true;
}

void WAVE_SIGNIF(int n, const TarrayE &y, double dt, int mother, double /*param*/, int jtot, const TarrayE &period,
                 double lag1, double siglvl, TarrayE &dof, TarrayE &fft_theor, TarrayE &signif, double &ymean,
                 double &variance, int &ierr) {
    if (mother < 0 || mother > 2)
        return;
    if (siglvl <= 0)
        siglvl = 0.05;
    if (lag1 <= 0)
        lag1 = 0;
    // Morlet and Paul give complex coefficients, whose power sums two squares; the DOG
    // coefficients are real, one square.
    const double dofmin = mother == dog ? 1 : 2;
    double s = 0;
    for (int i = 1; i <= n; ++i)
        s += y[i];
    ymean = s / n;
    double v = 0;
    for (int i = 1; i <= n; ++i)
        v += (y[i] - ymean) * (y[i] - ymean);
    variance = v / n;
    const double chi = chi2inv(dofmin, siglvl, ierr);
    for (int j = 1; j <= jtot; ++j) {
        // With lag1 = 0 this is the plain variance at every period. With lag1 = 0.5 it nears
        // 0.75/0.25 = 3 times the variance at long periods.
        fft_theor[j] = variance * (1 - lag1 * lag1) /
                       (1 - 2 * lag1 * std::cos(2 * std::numbers::pi * dt / period[j]) + lag1 * lag1);
        dof[j] = dofmin;
        // With 2 degrees of freedom and siglvl 0.05 the quantile is 5.99, so the level is about 3
        // times the spectrum.
        signif[j] = fft_theor[j] * chi / dofmin;
    }
}

// For N = 1000, log2(500) = 8.966 gives 143 sixteenths of an octave, less 16 is 127 scales.
// Starting from scale 2, the last is 2 * 2^(126/16) = 470, below 500.
int waveletscalecount(int N) { return static_cast<int>(std::log(N / 2.0) / std::log(2.0) / 0.0625) - 16; }

int waveletpadding(int N) {
    // Longer series than the largest power of two the work storage once held
    // get a longer transform rather than an overrun.
    int g = 131072;
    // N = 1000 halves g down to 512 and returns 2048; N = 300000 doubles it to 262144 and returns
    // 1048576.
    while (g > N)
        g /= 2;
    while (g <= N / 2)
        g *= 2;
    return 4 * g;
}

std::int64_t waveletbytes(int N) {
    // The cast comes before the products so that they are formed in 64 bits. N = 1000 gives 4 *
    // 1001 * 128 * 8 = 4100096 bytes.
    return 4 * static_cast<std::int64_t>(N + 1) * (waveletscalecount(N) + 1) * static_cast<std::int64_t>(sizeof(double));
}
