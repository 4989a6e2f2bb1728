// The FIR filter window's computations, without widgets: the settings made
// consistent and turned into bands, the equiripple design with its frequency
// response, and the zero-phase filtering of a series.
#pragma once

#include <vector>

#include "numlib/arrays.h"

// In the order of the window's "Filter type" box.
enum class Tfiltertype { lowpass, highpass, bandpass, bandstop };

// The design settings: frequencies in cycles per sample.
struct Tfiltersettings {
    Tfiltertype type = Tfiltertype::lowpass;
    double startfreq = 0;   // "From"
    double endfreq = 0.1;   // "To"
    double transition = 0.02;
    int tapn = 67;          // "Order", the number of taps
};

// The highest band edge a corrected setting reaches, leaving room for a
// band of positive width below 0.5.
inline constexpr double filtertopedge = 0.498;

// Corrects the settings so that the bands are ascending within 0..0.5, each
// of positive width:
//   lowpass   f1 = 0; f2 <= 0 -> 0.01; f2 >= 0.498 - t -> 0.498 - t
//   highpass  f2 = 0.5; f1 <= 0 -> 0.01; f1 >= 0.498 - t -> 0.498 - t
//   bandpass  f1 - t < 0.002 -> f1 = t + 0.002; f2 + t > 0.498 -> f2 = 0.498 - t;
//             f1 >= f2 -> f2 = f1 + 0.01 (bandstop + 0.002); and when that
//             puts f2 + t above 0.498, f2 = 0.498 - t and f1 = f2 - 0.01
//             (bandstop 0.002), so the upper band is never empty or reversed.
// A highpass or bandstop has gain 1 at 0.5, where an even number of taps
// forces a zero: an even tapn becomes odd (+1, or -1 at the upper limit).
// Needs 0 < t <= 0.2.
void correctfilter(Tfiltersettings &s);

// The bands of corrected settings: edges (lower, upper per band), gains and
// weights (stop bands weigh 5 times the pass bands).
struct Tfilterbands {
    std::vector<double> bands, des, weight;
    int numband() const { return static_cast<int>(des.size()); }
};
Tfilterbands filterbands(const Tfiltersettings &s);

struct Tfirdesign {
    std::vector<double> h;      // the tapn coefficients, 0-based
    bool filterfailed = false;  // the exchange did not converge
    TarrayE hspec;              // the gain at frequency (i - 1)/L, i = 1..specN
    int specN = 0;
};

// The number of response points for N taps: L/2 with L = 32 p, p the
// smallest power of two not below N (at least 2).
int responsepoints(int N);

// |DFT| of h zero-padded to L = 2 responsepoints(N) points, at the first L/2
// frequencies k/L: hspec[k + 1].
TarrayE filterresponse(const std::vector<double> &h);

// remez on the bands of corrected settings, and the response.
Tfirdesign designfilter(const Tfiltersettings &s);

// The series vec[1..n] filtered with the centre tap on each sample (no delay,
// M = N div 2): out[i] = sum_j h[j] x(i + M - j), x zero beyond both ends.
TarrayE filterseries(const TarrayE &vec, const std::vector<double> &h);
