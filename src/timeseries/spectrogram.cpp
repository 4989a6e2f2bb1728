/*
 * Turns one evenly spaced column into a matrix of power by position and frequency bin, and that
 * matrix into a picture on a log scale. stftseries comes first: it leaves the filled, detrended
 * series over which stftcompute slides its window. stftcompute takes one of two paths by
 * tapercount, a weighted and zero-padded transform or a multitaper estimate; its threads share a
 * position counter, and each writes the rows it takes. stftimage needs the finished matrix, since
 * it scales by the largest power in it.
 */
#include "timeseries/spectrogram.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "numlib/fourier.h"
#include "numlib/linefit.h"
#include "numlib/multitaper.h"
#include "numlib/parallel.h"
#include "timeseries/mtspectrum.h"

namespace {

// Same order as Tstftwindow: the window casts the chosen list index straight to that type, so an
// entry moved here alone would run another estimator under its name.
constexpr std::array<const char *, 8> windownames = {"Rectangle", "Welch", "Hanning", "Hamming", "Blackman-Harris",
                                                     "Multitaper 3", "Multitaper 4", "Multitaper 5"};
// Powers of two, as stftcompute requires; the first equals stftminpoints, so a series that
// stftseries accepts has at least one size that fits.
constexpr std::array<int, 6> sizes = {32, 64, 128, 256, 512, 1024};

// 0 marks a plain window function and sends stftcompute down its weighted path.
int tapercount(Tstftwindow kind) {
    switch (kind) {
    case Tstftwindow::multitaper3: return 3;
    case Tstftwindow::multitaper4: return 4;
    case Tstftwindow::multitaper5: return 5;
    default: return 0;
    }
}

} // namespace

std::span<const char *const> stftwindownames() { return windownames; }
std::span<const int> stftsizes() { return sizes; }

const char *stftmessage(Tstfterror e) {
    switch (e) {
    case Tstfterror::none: return "";
    case Tstfterror::notonecolumn: return "One column must be selected";
    case Tstfterror::tooshort: return "At least 32 values must be given";
    case Tstfterror::zerovariance: return "The series has zero variance after removing the trend";
    }
    return "";
}

// vec and N are written before the last checks, so after an error they can hold a half-prepared
// series; the caller passes locals and keeps them only on none.
Tstfterror stftseries(const Tcolumns &columns, TarrayE &vec, int &N) {
    if (columns.numcolumns != 1)
        return Tstfterror::notonecolumn;
    const Tcolumn &c = *columns.columnlist[0];
    if (c.nall < stftminpoints)
        return Tstfterror::tooshort;
    N = c.nall;
    vec = TarrayE(N + 1);
    for (int i = 1; i <= N; ++i)
        vec[i] = c.vec[i];
    fillmissinginterp(vec);
    // An all-missing column has nothing to fill from.
    double mean = 0;
    for (int i = 1; i <= N; ++i) {
        if (!isknown(vec[i]))
            return Tstfterror::zerovariance;
        mean += vec[i] / N;
    }
    double total = 0;
    for (int i = 1; i <= N; ++i)
        total += (vec[i] - mean) * (vec[i] - mean);
    TarrayE x(N + 1);
    for (int i = 1; i <= N; ++i)
        x[i] = i;
    detrendlinear(x, vec, N);
    // A straight line leaves only rounding in its residuals.
    double residual = 0;
    for (int i = 1; i <= N; ++i)
        residual += vec[i] * vec[i];
    // Relative to the spread before detrending: for the values 1..32 total is 2728, so the
    // residual must exceed about 2.7e-17. The negated form also refuses NaN, and the strict
    // comparison refuses two sums of 0.
    if (!(residual > 1e-20 * total) || !std::isfinite(residual))
        return Tstfterror::zerovariance;
    return Tstfterror::none;
}

TarrayE stftweights(Tstftwindow kind, int w) {
    TarrayE c(w + 1);
    const double b = 2 * std::numbers::pi / (w - 1);
    const int h = w / 2;
    for (int j = 1; j <= w; ++j) {
        const double u = j - 1;
        switch (kind) {
        case Tstftwindow::welch: c[j] = 1 - ((u - h) / h) * ((u - h) / h); break;
        case Tstftwindow::hanning: c[j] = 0.5 - 0.5 * std::cos(u * b); break;
        case Tstftwindow::hamming: c[j] = 0.54 - 0.46 * std::cos(u * b); break;
        case Tstftwindow::blackmanharris:
            c[j] = 0.35875 - 0.48829 * std::cos(u * b) + 0.14128 * std::cos(2 * u * b) - 0.01168 * std::cos(3 * u * b);
            break;
        default: c[j] = 1; break;
        }
    }
    return c;
}

std::int64_t stftbytes(int N, int w) {
    // Widened to 64 bits before multiplying, as the product can pass the range of int. N = 1000
    // and w = 256 give 2 * 1001 * 513 * 8 = 8216208 bytes.
    return 2 * static_cast<std::int64_t>(N + 1) * (2 * static_cast<std::int64_t>(w) + 1) *
           static_cast<std::int64_t>(sizeof(double));
}

Tspectrogram stftcompute(const TarrayE &vec, int N, Tstftwindow kind, int w, const Trunhooks &hooks, int threads) {
    Tspectrogram s;
    s.N = N;
    s.w = w;
    s.powmatrix.setlength(N + 1, 2 * w + 1);
    const int h = w / 2;
    const int K = tapercount(kind);
    const TarrayE c = stftweights(kind, w);
    TarrayE lambda(K + 1), tapsum(K + 1), tapers(K * w + 1);
    if (K > 0)
        dpsstapers(w, K, lambda, mtbandwidth, tapers, tapsum);

    // Positions done, for the per cent.
    std::atomic<int> done{0};
    auto position = [&](int i, TarrayE &data, TarrayE &spec, TarrayE &dof, TarrayE &F) {
        double *row = s.powmatrix[i].data();
        if (K == 0) {
            // The vector is reused and still holds the last position's spectrum, so it is cleared;
            // the zeros past the window are the padding to 4w complex values, stored as real and
            // imaginary pairs.
            std::fill(data.data(), data.data() + 8 * w, 0.0);
            for (int j = 1; j <= w; ++j) {
                // Sample j = h falls on position i itself. With w = 32 and i = 1, t runs from -14
                // to 17, so the first 15 samples lie before the series.
                const int t = i - h + j;
                data[2 * (j - 1)] = t >= 1 && t <= N ? vec[t] * c[j] : 0.0;
            }
            complexfft(data, 4 * w, true);
            for (int k = 0; k < 2 * w; ++k)
                row[k] = data[2 * k] * data[2 * k] + data[2 * k + 1] * data[2 * k + 1];
        } else {
            for (int j = 1; j <= w; ++j) {
                const int t = i - h + j;
                data[j - 1] = t >= 1 && t <= N ? vec[t] : 0.0;
            }
            multitaperspectrum(data, w, 2, K, mtbandwidth, 1, 1.0, spec, dof, F, lambda, tapers, tapsum, 4 * w,
                               K * w);
            for (int k = 0; k <= 2 * w - 2; ++k)
                row[k] = spec[k + 1];
            row[2 * w - 1] = 0;
        }
    };
    const double work = static_cast<double>(N) * w * (K > 0 ? 40 * K : 40);
    const int team = threads > 0 ? threads : std::min(threadsfor(work), idlecores());
    // Each thread keeps its work vectors over the positions it takes. The
    // hooks are asked by time from this thread, between the positions it
    // takes; the others only look at the stop.
    std::atomic<int> next{1};
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    auto worker = [&] {
        TarrayE data(8 * w + 1), spec(4 * w + 1), dof(4 * w + 1), F(4 * w + 1);
        for (;;) {
            if (std::this_thread::get_id() == caller
                    ? !pacer.goon([&] { return 100.0 * done.load(std::memory_order_relaxed) / N; })
                    : pacer.stopped())
                return;
            // fetch_add hands each position to just one thread, and a slow row does not hold up
            // the others.
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i > N)
                return;
            position(i, data, spec, dof, F);
            done.fetch_add(1, std::memory_order_relaxed);
        }
    };
    parallelrows(team, team, [&](int32_t) { worker(); });
    s.stopped = pacer.stopped();
    return s;
}

TarrayDD stftimage(const Tspectrogram &s, double &tmin, double &tmax) {
    const int N = s.N, nb = 2 * s.w;
    double M = 0;
    for (int i = 1; i <= N; ++i)
        for (int k = 0; k < nb; ++k)
            M = std::max(M, s.powmatrix[i][k]);
    TarrayDD m(nb + 1, N + 1);
    tmin = 0;
    tmax = -8;
    for (int i = 1; i <= N; ++i)
        for (int k = 0; k < nb; ++k) {
            // A quarter of the largest power gives -2; a thousandth gives about -9.97 and is
            // raised to -8. An all-zero matrix avoids the division by 0 and comes out as -8
            // throughout.
            double v = M > 0 ? s.powmatrix[i][k] / M : 0;
            if (v <= 0)
                v = 1e-10;
            const double t = std::max(std::log2(v), -8.0);
            m[nb - k][i] = t;
            tmin = std::min(tmin, t);
            tmax = std::max(tmax, t);
        }
    return m;
}
