// Radix-2 complex Fourier transforms in place, and removal of a least-squares
// straight line from a series.
//
// The two transforms keep two different conventions on purpose, because their
// callers read the results with these exact scalings and signs:
//
//   routine      storage                          forward sum                  scaling
//   complexfft   0-based, point k at [2k],[2k+1]  forward: e^{+2 pi i jk/N}    forward: 1/(2N)
//                                                 inverse: e^{-2 pi i jk/N}    inverse: 2
//   complexfft2  1-based, point k at [2k-1],[2k]  isign=+1: e^{+2 pi i jk/N}   none
//                                                 isign=-1: e^{-2 pi i jk/N}
//
// So complexfft forward then inverse returns the input, complexfft2 with +1
// then -1 multiplies it by N. The forward sign is +, the opposite of the
// engineering convention of R and NumPy: complexfft2(isign = -1) is R's fft(x),
// complexfft2(isign = +1) is fft(x, inverse = TRUE), complexfft forward is
// fft(x, inverse = TRUE) / (2N) and complexfft inverse is 2 * fft(x).
//
// N must be a power of two and the array long enough (2N elements for
// complexfft, 2N+1 for complexfft2); neither routine checks.
#pragma once

#include <cstdint>
#include <functional>

#include "numlib/arrays.h"

// Replaces y[1..n] by its residuals from the least-squares line of y on x
// (slope Sxy/Sxx with the deviations of x taken from its mean, so that time
// axes far from 0, such as calendar years, keep their precision). x is read
// only. Needs n >= 1 and x not constant; missing values are ordinary numbers.
void detrendlinear(const TarrayE &x, TarrayE &y, int n);

// Bit-reversal permutation of the n/2 complex points of a 0-based interleaved
// array of n doubles (the reordering step of the Danielson-Lanczos transform).
void bitreverse(TarrayE &data, int n);

// Complex FFT of the N points of the 0-based interleaved data (Danielson-
// Lanczos, decimation in time; Numerical Recipes four1). Scaling and sign as in
// the table above. Twiddle factors come from the trigonometric recurrence, one
// sine pair per stage; within a stage the butterflies are taken in blocks of
// consecutive twiddles so that every pass walks memory in order (the results
// are the same as in the textbook loop order, operation for operation).
// Allocates nothing. Accuracy: relative error O(log N) * machine epsilon.
void complexfft(TarrayE &data, int N, bool forward);

// Unscaled complex FFT of the N points of the 1-based interleaved data, same
// algorithm; isign = +1 or -1 is the sign of the exponent (table above).
void complexfft2(TarrayE &data, int N, int isign);

// The chirp z-transform on the unit circle (Bluestein 1970, Rabiner,
// Schafer and Rader 1969): X_k = sum over m = 0..M-1 of a_m exp(+2 pi i r k m
// / L) for the count frequencies k = k0 .. k0 + count - 1, with any L (not
// only a power of two) and k beyond L (the sum is periodic in k). k m =
// (k^2 + m^2 - (k - m)^2)/2 turns the sum into a convolution, taken by the
// radix-2 transforms above in blocks of about M frequencies, so the work is
// (count + M) log M and the memory a few times M. The chirp's phases
// pi r x^2 / L are reduced modulo 2 pi in integers, so they are exact to a
// rounding for any x; the results' error is that of the transforms,
// O(log M) epsilon times the norm of a. a is read as re[0..M-1], im[0..M-1]
// (im may be null: real data); the results go to outre[0..count-1] and
// outim[0..count-1]. goon, when given, is asked before each block and false
// stops the run (the function then returns false, the results unfinished).
// Needs M >= 1, r >= 1, and 2 L r below 2^31.
bool chirpz(const double *re, const double *im, int64_t M, int64_t r, int64_t L, int64_t k0, int64_t count, double *outre,
            double *outim, const std::function<bool()> &goon = {});

// The two halves of the radix-2 transform on raw interleaved storage (point k
// at p[2k], p[2k+1]; n = 2N doubles), shared with the multitaper transforms,
// which need the same kernel with their own constant for 2 pi.
namespace fftdetail {
// Bit-reversal permutation of the n/2 complex points at p.
void bitreversepoints(double *p, long n);
// The Danielson-Lanczos stages on bit-reversed data; stage theta is
// signedtwopi / mmax, so signedtwopi = +-2 pi chooses the sign of the exponent.
void danielsonlanczos(double *p, long n, double signedtwopi);
} // namespace fftdetail
