// The Lomb-Scargle periodogram of a series that may be unevenly spaced in
// time, and the preparation of the series from one or two selected columns.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// Oversampling and high-frequency factors of the periodogram window: the
// frequencies k/(8 xdif), k = 1..8n, up to twice the mean Nyquist frequency.
inline constexpr double lombofac = 8.0;
inline constexpr double lombhifac = 2.0;

struct Tperiodogram {
    TarrayE px, py;  // frequency and normalised power of frequency i at element i = 1..nout
    int nout = 0;    // the number of frequencies, trunc(ofac hifac n / 2)
    int jmax = 0;    // the index of the peak
    double prob = 0; // p(random) of the peak
    double sig001 = 0, sig005 = 0; // the powers at which p(random) is 0.01 and 0.05
    bool stopped = false; // the hooks stopped the run; the fields above are not meaningful
};

// The Lomb-Scargle periodogram (Lomb 1976, Scargle 1982) in the form of
// Numerical Recipes' period: x[1..n] the times, ascending, y[1..n] the values.
//
// The power at frequency f is, with tau the time offset that makes the sine
// and cosine terms orthogonal,
//   P(f) = [ (sum yy cos w(t-tau))^2 / sum cos^2 w(t-tau)
//          + (sum yy sin w(t-tau))^2 / sum sin^2 w(t-tau) ] / (2 var),
// yy the deviations from the mean and var the sample variance (divisor
// n - 1); the times are taken from the middle of their range. This equals
// scipy.signal.lombscargle(t, y, 2 pi f, precenter=True) / var.
//
// Evenly spaced times (a column's positions, or a time column of equal
// steps, with gaps or repeated times; within 1e-10 of phase at the highest
// frequency of a grid of at most 16 n steps) put every phase on a grid of
// L = ofac K steps: the sums of all frequencies are then two chirp
// z-transforms (numlib's chirpz), (nout + K) log K work, equal to the direct
// sums to about 1e-12 relative. Other times take the direct sums: n nout =
// ofac hifac n^2 / 2 inner steps. Each point's sine and cosine are carried
// from one frequency to the next by the trigonometric recurrence (cos and
// sin of the frequency step once per point), so the frequency loop makes no
// per-point trigonometric calls; the recurrence loses about one rounding
// per step, 1e-12 relative after 80,000 frequencies.
//
// Where every shifted sine vanishes (evenly spaced times at a multiple of
// the Nyquist frequency), the sine term is 0, not the quotient of two
// roundings: the power is the cosine's alone.
//
// The peak is the highest power at frequencies up to 0.49 hifac n / (2 xdif),
// the higher frequency on ties. p(random) = effm exp(-Pmax) while that is at
// most 0.01, else 1 - (1 - exp(-Pmax))^effm, effm = 2 nout / ofac the
// effective number of independent frequencies; sig001 = ln(effm / 0.01) (the
// small-p form) and sig005 = -ln(1 - 0.95^(1/effm)) (the exact one).
//
// The hooks hear the per cent done by time (Tpacer): before a frequency of
// the direct sums, between blocks of the transforms on a grid; when they say
// stop, the result comes back with stopped set. Needs n >= 2, times not all equal
// and a nonzero variance (lombseries checks these).
Tperiodogram period(const TarrayE &x, const TarrayE &y, int n, double ofac, double hifac, const Trunhooks &hooks);

enum class Tlomberror {
    none,
    nocolumns,     // "No data selected"
    toomanycolumns,// "One or two columns must be selected"
    unequal,       // "Equal number of values in the two columns required"
    toofew,        // "More than one value pair must be given"
    equaltimes,    // "All time values are equal"
    zerovariance,  // "The series has zero variance after removing the trend"
    toolarge,      // "The time values are too large"
};

// The message the window shows for an error.
const char *lombmessage(Tlomberror e);

// The points of the selection: one column gives its known values against
// their positions 1..nall within the column (a missing cell leaves a gap of
// one step), two columns the pairs (first column the time) at the positions
// where both are known, paired by position within each column. t and y are
// sized n + 1.
Tlomberror lombpoints(const Tcolumns &columns, TarrayE &t, TarrayE &y, int &n);

// The points made ready for period: the values centred on their mean, the
// points sorted by time and the least-squares line of value on time removed;
// the values are taken in units of the largest (the normalised power does not
// change with their unit). Refuses times that are all equal, values on a
// straight line, and times whose squared spread overflows.
Tlomberror lombprepare(TarrayE &t, TarrayE &y, int n);

// lombpoints, then lombprepare.
Tlomberror lombseries(const Tcolumns &columns, TarrayE &t, TarrayE &y, int &n);
