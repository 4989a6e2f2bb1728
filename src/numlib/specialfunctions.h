// Special functions under the distribution functions and tests: logarithms of
// the gamma function, the regularised incomplete gamma and beta functions, the
// complementary error function, logarithms of the modified Bessel functions I0
// and I1, and the Fresnel integrals.
//
// Plain functions of doubles. They show no dialog: a series or fraction that
// does not converge, and an argument outside the domain, give NaN, which the
// callers turn into their own refusal or show as "NA". Every iteration is
// bounded, so NaN or infinite arguments end in NaN instead of a hang.
#pragma once

// ln Gamma(x) for x > 0 by the 6-term Lanczos series of Numerical Recipes
// (gammln): absolute error about 2e-10 from x = 1 on, 1e-9 below. The
// series and the fraction of the incomplete gamma function and the
// incomplete beta function use this one; their own convergence tests are 3e-7, so the cheaper series costs
// them nothing. x <= 0 is outside its domain (NaN or a
// meaningless value).
double lngammashort(double x);

// ln Gamma(x) by the 9-term Lanczos series with g = 7 (the coefficients of
// Godfrey): relative error near 1e-15 for x > 0. -1e29 for x <= 0, a value
// the callers treat as "minus infinity".
double lngamma(double x);

// P(a, x) by its power series (Numerical Recipes gser): gamser := P(a, x),
// gln := lngammashort(a). Stops when a term is below 3e-7 of the sum, after at
// most 1000 + 10 sqrt(a) terms (the series needs about 5.5 sqrt(a) near
// x = a); without convergence (a NaN argument) gamser := NaN. x = 0 gives
// gamser := 0, x < 0 gamser := NaN.
void incgammaseries(double a, double x, double &gamser, double &gln);

// Q(a, x) by its continued fraction, evaluated with the three-term recurrence
// and renormalised each round (Numerical Recipes gcf, first edition), the
// first round included, so that no term grows beyond x (the textbook's first
// round squares x): gammcf := Q(a, x), gln := lngammashort(a), 0 for every x
// up to the largest double where Q underflows. Relative convergence 3e-7
// within 1000 rounds; without convergence the last value is used silently.
void incgammacontfrac(double a, double x, double &gammcf, double &gln);

// Regularised lower and upper incomplete gamma functions P(a, x) =
// gamma(a, x) / Gamma(a) and Q(a, x) = 1 - P(a, x); the chi-square upper tail
// for d degrees of freedom at c is Q(d/2, c/2), the Poisson lower tail
// P(N < k; m) is Q(k, m). Relative error below 1e-12 over the whole domain
// (shapes up to the largest double, deep tails down to the smallest normal
// double included; checked against R's pgamma and, beyond the shape 1e15,
// against Temme's expansion in 80 digits), each function computed directly
// where it is the smaller:
// - shapes from 100 on, with |eta| <= 0.6 (x within about 0.55 a .. 1.7 a):
//   Temme's uniform asymptotic expansion, seven terms of C_k(eta) a^-k, which
//   holds uniformly near x = a where the series and the fraction would need
//   a number of terms growing as sqrt(a), and beyond that where the factor in
//   front of them loses digits to large logarithms; further out, where one
//   tail is below 1e-340, exactly 0 and 1;
// - shapes below 1 with x < 1.1: the series of gamma(a, x) with 1 - x^a /
//   Gamma(1 + a) formed by expm1, so that Q of a tiny shape (about a E1(x))
//   keeps its digits;
// - otherwise P by its power series for x < a + 1 and Q by Legendre's
//   continued fraction (modified Lentz) above, the other as the complement,
//   with the factor x^a e^-x / Gamma(a) formed from t - ln(1 + t),
//   t = (x - a) / a, for a >= 10.
// P(0, x) = 1 (the mass at 0); x < 0, a < 0 and NaN give NaN; x = infinity
// gives P = 1, an infinite shape with finite x P = 0. incgammaq writes the
// line "pause in GAMMQ - invalid arguments" to standard output for x < 0 or
// a <= 0 and goes on.
double incgammap(double a, double x);
double incgammaq(double a, double x);

// Continued fraction of the incomplete beta function, three-term recurrence
// renormalised at every step (Numerical Recipes betacf, first edition).
// Relative convergence 3e-7 within 100 + 10 sqrt(max(a, b)) rounds; converges
// fast for x < (a + 1) / (a + b + 2), in about sqrt(max(a, b)) rounds. Without
// convergence (a NaN argument) NaN.
double betacontfrac(double a, double b, double x);

// Regularised incomplete beta I_x(a, b) (Numerical Recipes betai): the prefactor
// x^a (1-x)^b / (a B(a, b)) times the continued fraction, applied to the
// symmetric form I_x(a, b) = 1 - I_{1-x}(b, a) when x is above the mean so the
// fraction always converges quickly. Relative accuracy about 1e-6, also for
// huge parameters: from 10 on the prefactor is formed by Stirling's formula
// around x0 = a / (a + b), not from the large logarithms that cancel in it
// (R's pbeta to 1.5e-7 for t and F tails of 1e10 degrees of freedom, for
// a = b = 1e15 near the mean). Beyond about 1e16 near the mean the fraction
// needs more than its rounds and gives NaN; where the prefactor underflows
// the result is 0 or 1 without the fraction. One shape at least 1e7 times
// the other, below 10, takes the incomplete gamma of the small shape instead
// (Temme's uniform expansion, first term: error about (small / big)^2),
// since the fraction's terms then differ by less than a double holds; a
// shape near 0 (mpmath to 1e-6 from 1e-300 on) takes the direct fraction
// past its switch point, in up to 20,000 rounds, where the complement would
// be rounding alone, and gives NaN if that does not converge. The t, F
// and binomial tails: P(|T_n| > t) = I_{n/(n+t^2)}(n/2, 1/2),
// P(F_{m,n} > f) = I_{n/(n+m f)}(n/2, m/2). x <= 0 gives 0, x >= 1 gives 1,
// a NaN argument NaN.
double incompletebeta(double a, double b, double x);

// erfc(x) by the Chebyshev fit of Numerical Recipes (erfcc): relative error
// below 1.2e-7 everywhere; erfc(-x) = 2 - erfc(x).
double erfcomp(double x);

// ln I0(x) and ln I1(x), the modified Bessel functions of the first kind, by
// the polynomial approximations of Abramowitz and Stegun 9.8.1-9.8.4 (relative
// error of I about 2e-7), returned as logarithms so that the von Mises
// densities of large concentrations do not overflow; absolute error in ln I
// below 5e-7 (I0) and 6e-7 (I1). lnbesseli1 is for x >= 0
// (negative x gives NaN: I1 is negative there).
double lnbesseli0(double x);
double lnbesseli1(double x);

// Fresnel integrals with the pi/2 convention: s := S(x) = int_0^x sin(pi t^2/2)
// dt, c := C(x) = int_0^x cos(pi t^2/2) dt (Numerical Recipes frenel): the
// power series for |x| <= 1.5, the complex continued fraction by Lentz's method
// above, relative accuracy 6e-8. Odd in x. When the series or the fraction
// does not converge in 100 steps (NaN or infinite x), s and c are left as
// they were.
void fresnelint(double x, double &s, double &c);
