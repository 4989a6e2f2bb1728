// The multitaper power spectrum of one evenly spaced series, with the
// harmonic F statistic and the degrees of freedom of the adaptive estimate,
// beside a simple periodogram of the same series (5% split-cosine taper) and
// a smoothed version of it. The series is taken at unit spacing, so the
// frequencies run from 0 to 0.5 cycles per sample.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The time-bandwidth product of the tapers.
inline constexpr double mtbandwidth = 3.0;

// Tapers of time-bandwidth 3 need a half-bandwidth 3/n below 1/2: on six
// values or fewer they come out as zeros (or their weights are not numbers),
// so shorter series are refused.
inline constexpr int mtminpoints = 7;

enum class Tmterror {
    none,
    notonecolumn, // "One column must be selected"
    toofew,       // "More than one value must be given"
    tooshort,     // "At least 7 values must be given for the multitaper spectrum"
    zerovariance, // "The series has zero variance after removing the trend"
};
const char *mtmessage(Tmterror e);

// The known values of the selection's one column in row order (the series
// closes up over missing cells), least-squares line removed: vec[1..n]. A
// series that is constant or a straight line is refused (zerovariance).
Tmterror mtseries(const Tcolumns &columns, TarrayE &vec, int &n);

// Removes the least-squares line on the positions 1..n from v[1..n] and
// tells whether nothing but rounding is left: the residual sum of squares at
// most 1e-20 of the centred one, as the Lomb periodogram decides. The sums
// are taken on the values divided by the power of two of their largest
// magnitude, so huge and tiny series are decided as their plain versions.
bool detrendflat(TarrayE &v, int n);

// The smallest 2^j, j >= 1, at least inum (so never below 2).
int get_pow_2(int inum);

// Subtracts the mean of x[0..lx-1] from each of them and returns it; with
// lx < 2 nothing changes and 0 is returned.
double remove_mean(TarrayE &x, int lx);

// The weight of point k (0-based) of a split-cosine-bell taper over n points
// with the fraction p tapered at the ends: l = trunc((n - 2) p) points rise by
// (1 - cos(k pi / (l + 1))) / 2 at the start and the mirror image falls at
// the end, where the falling rule wins on points both reach; 0 outside 0..n.
double get_cos_taper(int n, int k, double p);

// The 95% and 99% points of F with 2 and 2K - 2 degrees of freedom for K = 3,
// 4, 5 tapers, to the digits shown: qf(c(.95, .99), 2, 2K - 2) in R gives
// 6.944 18.00, 5.143 10.92, 4.459 8.649.
struct Tflevels {
    double p95, p99;
};
Tflevels mtflevels(int K);

struct Tmtresult {
    int n = 0, K = 0;
    int L = 0; // the transform length, 2 get_pow_2(n)
    int m = 0; // the number of frequencies, L/2 + 1
    Tflevels levels{};
    // Elements 1..m: frequency (i - 1)/L, the simple periodogram and the
    // smoothed periodogram.
    TarrayE freqvec, naive_spec2, smoothspec;
    // L + 1 elements, 1..m used: the adaptive multitaper spectrum (scaled by
    // 1/n^2), its degrees of freedom and the harmonic F statistic.
    TarrayE spec, dof, Fvalues;
    // The three spectra are power in the squared units of the data; a value
    // that a double cannot hold (values beyond about 1e154 or below about
    // 1e-154 in magnitude) is MISSING, and `held` is then false. The F values
    // and degrees of freedom are always filled.
    bool held = true;
    // The same spectra of the series divided by 2^(powerexponent / 2), exact
    // and always held (elements 1..m): what a plot draws when the powers
    // themselves are not held, the true power being these times
    // 2^powerexponent.
    int powerexponent = 0;
    TarrayE scaledspec, scalednaive, scaledsmooth;
    bool stopped = false; // the hooks said stop: nothing else is filled
};

// The whole computation on the detrended vec[1..n] (n >= mtminpoints) with K
// tapers:
// - the series is centred; the simple periodogram is |FFT|^2 / n^2 of the
//   centred series times the 5% cosine taper, zero-padded to L = 2P points
//   (P the smallest power of two at least n);
// - the smoothed periodogram at frequency i is the mean of the periodogram at
//   i - h .. i + h, h = trunc(3L/n) div 2 (half the bandwidth 3/n in bins),
//   over the frequencies strictly between 0 and the Nyquist frequency, which
//   never enter a mean; where none is in reach the periodogram itself;
// - the multitaper estimate is Thomson's adaptive one on the centred,
//   untapered series (numlib/multitaper.h), with the same padding.
// The series is divided by the power of two of its largest magnitude first
// (exact), so the F values and degrees of freedom are those of the data at
// any scale; the spectra are multiplied back by the square of that power
// where a double holds the product.
// The hooks are asked by time between the steps (the tapers, each taper's
// transform, the weighting), with the share done; the tapers' decomposition
// is one step (1.5 s at 10^6 points).
Tmtresult multitapercompute(const TarrayE &vec, int n, int K, const Trunhooks &hooks = {});
