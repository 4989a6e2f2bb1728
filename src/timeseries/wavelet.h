// The continuous wavelet transform of an evenly spaced series (Torrence C. &
// Compo G.P. 1998, A practical guide to wavelet analysis, Bull. Amer.
// Meteor. Soc. 79: 61-78) by multiplication in the frequency domain, with
// the Morlet, Paul and DOG (derivative of Gaussian) mother wavelets, the
// Fourier period of every scale, the cone of influence, and the red-noise
// significance level of the power.
//
// Conventions: 1-based vectors; coefficient matrices [t][j], t = 1..n the
// time index, j = 1..jtot the scale index. The stored coefficient is twice
// the complex conjugate of Torrence and Compo's W, so its power is four
// times theirs (the significance level below is on their scale).
#pragma once

#include <cstdint>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// The mother wavelets.
inline constexpr int morlet = 0, paul = 1, dog = 2;

// 1 for n < 1, else n!.
double factoril(int n);

// The Fourier transform of the daughter wavelet of scale scale1 at the nk
// angular wavenumbers kwave[1..nk] into daughter[1..nk] (real: the three
// wavelets' transforms are real), with its Fourier period (period1 = scale1 f)
// and the cone-of-influence factor of the wavelet:
//   Morlet, k0 = param (6 when negative): sqrt(2 pi s/dt) pi^(-1/4)
//     exp(-(s k - k0)^2 / 2) on the wavenumbers 0..nyquist (the Gaussian
//     value kept at k = 0), 0 on the negative ones; f = 4 pi/(k0 +
//     sqrt(2 + k0^2)), cone f/sqrt 2;
//   Paul, m = trunc(param) (4): sqrt(2 pi s/dt) 2^m/sqrt(m (2m - 1)!) (s k)^m
//     exp(-s k) on 0..nyquist, 0 on the negative ones; f = 4 pi/(2m + 1),
//     cone f sqrt 2;
//   DOG, m = trunc(param) (2): sqrt(2 pi s/dt) (s k)^m exp(-(s k)^2/2) /
//     sqrt(Gamma(m + 1/2)) on all wavenumbers; f = 2 pi sqrt(2/(2m + 1)),
//     cone f/sqrt 2.
// The wavenumbers 1..nk/2 + 1 are the non-negative ones (the Nyquist point
// counted positive). A mother outside 0..2 leaves everything unchanged.
void wave_function(int nk, double dt, int mother, double param, double scale1, const TarrayE &kwave,
                   double &period1, double &coi1, TarrayE &daughter);

// The transform of y[1..n] (its mean removed, zero-padded to npad, a power
// of two >= n) at the scales s0 2^((j - 1) dj), j = 1..jtot:
//   W_t(s_j) = (2/npad) sum_p psi_j(p) F_p e^(-2 pi i (p-1)(t-1)/npad),
//   F_p = sum_q x_q e^(+2 pi i (q-1)(p-1)/npad),
// into wavere, waveim [t][j] (at least n + 1 by jtot + 1); scale, period
// [1..jtot]; coi[1..n] the cone of influence c dt (t - 1) rising from both
// ends (c the wavelet's cone factor), its two end values 0.00001. A mother
// outside 0..2 is taken as Morlet. Work storage is sized from npad. Scales
// run on `threads` threads (0: the idle cores), each scale written by one,
// so any number gives the same coefficients. The hooks are asked by time
// before every scale the calling thread takes, with the per cent of scales
// done (a scale of 10^5 points is a transform of 2^18); when they say stop
// no further scale is begun and the result is false, the outputs unfinished.
bool WAVELET(int n, const TarrayE &y, double dt, int mother, double param, double s0, double dj, int jtot, int npad,
             TarrayDD &wavere, TarrayDD &waveim, TarrayE &scale, TarrayE &period, TarrayE &coi, int threads = 0,
             const Trunhooks &hooks = {});

// The red-noise (lag-1 autoregressive) spectrum at each period and the power
// it exceeds with probability siglvl (siglvl <= 0 taken as 0.05, lag1 <= 0 as
// 0): with the variance of y[1..n] (divisor n),
//   fft_theor = variance (1 - lag1^2)/(1 - 2 lag1 cos(2 pi dt/period) + lag1^2),
//   signif = fft_theor chi2inv(dof, siglvl)/dof,
// dof 2 for Morlet and Paul, 1 for DOG. A mother outside 0..2 computes
// nothing. ierr receives the quantile's error flag.
void WAVE_SIGNIF(int n, const TarrayE &y, double dt, int mother, double param, int jtot, const TarrayE &period,
                 double lag1, double siglvl, TarrayE &dof, TarrayE &fft_theor, TarrayE &signif, double &ymean,
                 double &variance, int &ierr);

// The window's sizes for a series of N >= 32 values: J = trunc(ln(N/2)/ln 2/
// 0.0625) - 16 scales, sixteen per octave from 2 samples to below N/2; the
// padded length 4 g, g the largest power of two not above N.
int waveletscalecount(int N);
int waveletpadding(int N);
// Bytes of the window's four N x J matrices (real and imaginary parts, the
// shown value and the power over its level).
std::int64_t waveletbytes(int N);
