// Thomson's multitaper power spectrum of an evenly sampled series (Thomson
// D.J. 1982, Spectrum estimation and harmonic analysis, Proc. IEEE 70:
// 1055-1096; in the arrangement of Lees J.M. & Park J. 1995, Multiple-taper
// spectral analysis: a stand-alone C-subroutine, Computers & Geosciences 21:
// 199-236), with the Slepian tapers it needs.
//
// A caller computes the tapers once per series length with dpsstapers and
// passes them, with their bandwidth-retention factors (lambda) and sums, to
// multitaperspectrum for each series or time slice.
//
// Indexing differs between arrays (it is part of each interface):
//   tapers         0-based, packed: taper k sample i at k*npoints + i
//   tapersum       0-based, 0 .. nwin-1
//   lambda         1-based, lambda[k+1] belongs to taper k
//   series         0-based, 0 .. npoints-1
//   eigenspectra, weights   0-based, packed: taper k frequency j at k*nfreq + j
//   outputs of multitaperspectrum   1-based, element j+1 for frequency j
//   data of realfft and complexfft1 1-based
// nfreq = transform length / 2 + 1; frequency index j stands for
// j / (transform length * dt).
//
// The transforms here are those of Numerical Recipes (four1, realft), with
// the + sign in the exponent of the forward transform; only squared moduli and
// the harmonic F test are read, so the sign does not show in the results.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// The nwin best-concentrated discrete prolate spheroidal (Slepian) sequences
// of length npoints and time-bandwidth product npi (= NW), as the eigenvectors
// of the tridiagonal matrix that commutes with the concentration problem
// (Slepian 1978, Bell Syst. Tech. J. 57: 1371-1430, eq. 14), found by
// bisection and inverse iteration (tridiageigvals, tridiageigvecs).
// tapers (nwin*npoints + 1 elements): taper k, scaled so that its squares sum
// to npoints; its sign is whatever inverse iteration produced. tapersum (nwin +
// 1 elements): the sum of each scaled taper. lambda (nwin + 1 elements): the
// asymptotic bandwidth-retention factors 1 - a_k (Slepian's large-N expansion)
// or the logistic approximation, whichever is larger (not the eigenvalues of
// the tridiagonal matrix, which are not concentrations).
// A taper whose inverse iteration did not converge stays all zeros with sum 0
// (rather than being divided by its zero scale).
// pacer, when given, is asked (with percent) throughout the decomposition;
// after a stop the routine returns at once, tapers holding nothing of use.
void dpsstapers(int npoints, int nwin, TarrayE &lambda, double npi, TarrayE &tapers, TarrayE &tapersum,
                Tpacer *pacer = nullptr, double percent = -1);

// Sets a[start .. stop-1] to 0; nothing when stop <= start.
void zerorange(TarrayE &a, int start, int stop);

// In-place complex FFT of data[1 .. 2nn] (interleaved real, imaginary), nn a
// power of two, radix 2 (Numerical Recipes four1). sign 1: the sums of
// x_k exp(+2 pi i jk/nn); sign -1: the same with exp(-...), unscaled, so
// forward then inverse multiplies by nn.
void complexfft1(TarrayE &data, int nn, int sign);

// In-place FFT of the real data[1..n], n a power of two (Numerical Recipes
// realft: one complex FFT of n/2 points and a split). sign 1 gives the half
// spectrum packed: data[1] the value at frequency 0, data[2] at n/2,
// data[2j+1], data[2j+2] real and imaginary parts at j (1 <= j < n/2).
// Otherwise the inverse, without the 1/n factor: it returns n/2 times the
// input of the forward transform.
void realfft(TarrayE &data, int n, int sign);

// The packed half spectrum (as realfft) of series[0..n-1] zero-padded to the
// transform length, into amp[0 .. transform length] (at least transform
// length + 1 elements; the last is set to 0).
void mtpaddedspectrum(const TarrayE &series, int n, int transformlength, TarrayE &amp);

// Thomson's adaptive weighting of the nwin eigenspectra at each of nfreq
// frequencies (Thomson 1982, eqs. 5.3-5.4; Percival & Walden 1993, 7.4): the
// weights d_k = sqrt(lambda_k) S / (lambda_k S + (1 - lambda_k)) and the
// estimate S = sum d_k^2 S_k / sum d_k^2 are iterated from the mean of the
// first two eigenspectra until S changes by less than 3e-4 relatively (at most
// 20 times), on eigenspectra divided by variance (so the iteration sees
// numbers near 1). Outputs: spectrum[j] = S * variance, weights (packed as the
// eigenspectra), dof[j] = 2 sum_k d_k^2 / d_0^2 (relative to the first taper,
// so at least 2 where that taper carries the most weight).
// Where the estimate is 0 (variance 0, or the first two eigenspectra 0, which
// makes 0 a fixed point of the iteration) the frequency gets spectrum 0,
// weights 0 and dof 0 instead of 0/0.
void mtadaptweights(const TarrayE &eigenspectra, TarrayE &weights, const TarrayE &lambda, int nwin, int nfreq,
                    TarrayE &spectrum, TarrayE &dof, double variance);

// High-resolution estimate: at each frequency the amplitude
// sqrt(sum_k S_k / (lambda_k nwin)). A value <= 0 is left as it is.
void mthires(const TarrayE &eigenspectra, const TarrayE &lambda, int nwin, int nfreq, TarrayE &spectrum);

// Thomson's harmonic F test for a line component at each frequency (Thomson
// 1982, eq. 13.10): with H = sum_k U_k^2 (U_k = tapersum[k]), the line
// amplitude mu = sum_k Y_k U_k / H and F = (nwin - 1) |mu|^2 H / sum_k
// |Y_k - mu U_k|^2, F-distributed with 2 and 2(nwin - 1) degrees of freedom.
// re, im: real and imaginary eigenspectra, packed. Where the numerator is 0
// (no line, or a single taper) F = 0; where only the residual is 0 (a
// series that is one exact sinusoid) F = +infinity.
void mtfvalues(const TarrayE &re, const TarrayE &im, int nfreq, int nwin, TarrayE &fvalues,
               const TarrayE &tapersum);

// Multitaper spectrum of series[0..npoints-1] with the nwin tapers of
// dpsstapers, zero-padded to transformlength (a power of two >= npoints).
// kind 1: high-resolution amplitude (mthires), dof = nwin - 1; kind 2:
// adaptive (mtadaptweights); any other kind writes nothing.
// normalisation: 1 divides the eigenspectra by npoints^2, 2 multiplies them by
// dt^2, 3 divides them by npoints, anything else leaves them; the variance for
// the adaptive weights (sum of squares) is divided by npoints for codes 0 and 3,
// by npoints^2 for 1, multiplied by dt^2 for 2.
// spectrum, dof, fvalues (at least nfreq + 1 elements, 1-based) receive the
// estimate, the degrees of freedom and the harmonic F values.
// npi and taperlength are accepted for the callers' convenience and unused.
// Arguments that do not fit together (transform length not a power of two or
// below npoints, arrays too short for npoints, nwin or nfreq) leave the
// outputs untouched. With a pacer, it is asked before each taper's transform
// and before the weighting, reporting from percent0 to percent1; when it
// says stop, the outputs are left untouched.
void multitaperspectrum(const TarrayE &series, int npoints, int kind, int nwin, double npi, int normalisation,
                        double dt, TarrayE &spectrum, TarrayE &dof, TarrayE &fvalues, const TarrayE &lambda,
                        const TarrayE &tapers, const TarrayE &tapersum, int transformlength, int taperlength,
                        Tpacer *pacer = nullptr, double percent0 = 0, double percent1 = 100);
