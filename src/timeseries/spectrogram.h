// The short-time Fourier transform of one evenly spaced series: at every
// sample position the power spectrum of a window of w samples around it,
// with one of five window functions or a multitaper estimate, padded four
// times; and its picture as octaves below the largest power.
#pragma once

#include <cstdint>
#include <span>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The estimators in the order of the "Window" list.
enum class Tstftwindow { rectangle, welch, hanning, hamming, blackmanharris, multitaper3, multitaper4, multitaper5 };
std::span<const char *const> stftwindownames();
// The window sizes in the order of the "Window size" list.
std::span<const int> stftsizes();
// The smallest series and window.
inline constexpr int stftminpoints = 32;

enum class Tstfterror {
    none,
    notonecolumn, // "One column must be selected"
    tooshort,     // "At least 32 values must be given"
    zerovariance, // "The series has zero variance after removing the trend"
};
const char *stftmessage(Tstfterror e);

// The column's values 1..nall, missing cells filled (leading and trailing ones
// by the nearest value, inner ones by linear interpolation) and the
// least-squares line removed: vec[1..N]. A series that is a straight line
// (nothing but rounding left) is refused: its spectrogram has no largest
// power to scale by.
Tstfterror stftseries(const Tcolumns &columns, TarrayE &vec, int &N);

// The weights c[1..w] of a window function (not a multitaper estimator),
// with b = 2 pi/(w - 1), u = j - 1 and h = w div 2: Rectangle 1, Welch
// 1 - ((u - h)/h)^2 (0 at the first sample, 1 at sample h + 1), Hanning
// 0.5 - 0.5 cos(ub), Hamming 0.54 - 0.46 cos(ub), Blackman-Harris 0.35875 -
// 0.48829 cos(ub) + 0.14128 cos(2ub) - 0.01168 cos(3ub) (the symmetric forms).
TarrayE stftweights(Tstftwindow kind, int w);

// Bytes the spectrogram of N positions with window w holds at its peak: its
// matrix and the picture made from it.
std::int64_t stftbytes(int N, int w);

struct Tspectrogram {
    int N = 0, w = 0;
    // N + 1 rows of 2w + 1: [i][k] the power of position i (1..N) at bin k
    // (0..2w - 1), frequency k/(4w); row 0 and column 2w stay 0.
    TarrayDD powmatrix;
    bool stopped = false; // the hooks stopped the run; powmatrix is incomplete
};

// The spectrogram of vec[1..N] with window w (a power of two, 32..N):
// position i takes samples i - h + 1 .. i - h + w (h = w div 2; those outside
// 1..N count 0).
// - A window function: the weighted samples, padded with zeros to 4w, give
//   power |X_k|^2 / (8w)^2 at bins k = 0..2w - 1, X the discrete Fourier
//   transform (the library's forward transform divides by 8w).
// - Multitaper with K tapers: the adaptive estimate of the window's samples,
//   spectra scaled by 1/w^2, padded to 4w; bins 0..2w - 2, the top bin empty.
// Positions run on idlecores threads (threads = 0) or the given number, each
// position written by one of them, so any number gives the same matrix. The
// hooks are asked by time (Tpacer) with the per cent done and may stop the run.
Tspectrogram stftcompute(const TarrayE &vec, int N, Tstftwindow kind, int w, const Trunhooks &hooks, int threads = 0);

// The picture: t = log2(power / largest) of every cell, below 1e-10 taken as
// 1e-10 and then at least -8 (eight octaves below the largest), in 2w + 1 rows
// of N + 1 (1-based) with bin k of position i at row 2w - k, column i, so
// that row 1 holds the highest bin. tmin and tmax: the smallest and largest t.
TarrayDD stftimage(const Tspectrogram &s, double &tmin, double &tmax);
