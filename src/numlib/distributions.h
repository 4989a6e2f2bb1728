// Distribution functions and quantiles: normal, Student t, chi-square, the
// studentized range and the Kolmogorov distribution.
//
// Several normal quantile routines coexist on purpose: each analysis calls the
// approximation whose numbers it was built and checked with, so none of them
// replaces another. Failures are reported as each routine states (NaN, an
// error flag, or an out-parameter left as it was), never by a dialog: the
// analyses give their own refusal or "NA". Every iteration is bounded, so
// NaN arguments end in a defined result, never a hang.
#pragma once

// Median of the i-th of n uniform order statistics, the plotting position of
// normal probability plots (Filliben 1975): m = 0.5^(1/n); i = 1 gives 1 - m,
// i = n gives m, otherwise (i - 0.3175) / (n + 0.365). The i = 1 rule comes
// first, so n = 1 gives 0.5.
double normalosmedians(int i, int n);

// Phi(x), the standard normal distribution function, by Abramowitz and Stegun
// 26.2.17 (absolute error below 7.5e-8; not suited to tail areas below 1e-7).
// Exactly symmetric: normalcdf(-x) = 1 - normalcdf(x).
double normalcdf(double x);

// Phi^-1(p), 0 < p < 1, by Abramowitz and Stegun 26.2.23 (error 4.5e-4) with
// one correction step: the approximation is applied again at 2p - Phi(z0),
// Phi being normalcdf, which takes the error to 3e-5 for 0.001 <= p <= 0.999.
// Beyond, normalcdf's own error would swamp the tail it corrects, so the step
// takes the exact tail (erfc) on the smaller side: relative error below 3e-7
// out to p = 1e-300 and 1 - 2^-53.
double normalinvapprox(double p);

// Phi^-1(p) by algorithm AS 111 (Beasley and Springer 1977): a rational
// function in the centre (|p - 0.5| <= 0.42), a rational function of
// sqrt(-ln r) in the tails; absolute error about 1e-7 in the centre, up to
// 2e-4 out to p = 1e-10. p = 0 and p = 1 (and p outside (0, 1)) give 0.
double normalinvppnd(double p);

// Normal tail area by algorithm AS 66 (Hill 1973): 1 - Phi(x) when upper,
// else Phi(x); accurate to about 1e-12 absolute and 1e-9 relative in the
// tail. Its constants are Hill's, the second one 0.399903438504 in full. The upper tail is computed up to z = 18.66 (about 1e-77); beyond 7
// the lower side of the complement is exactly 0 (so Phi(8) is 1).
double normaltail(double x, bool upper);

// z := Phi^-1(p) by algorithm AS 70 (Odeh and Evans 1974), absolute error
// below 1.5e-8 for 1e-20 < p < 1 - 1e-20. p = 0 gives z := -2147483647;
// p = 0.5 gives 0; p < 0, p >= 1 (and NaN p) leave z unchanged.
void normalinvgau(double p, double &z);

// t := the lower-tail p quantile of Student's t with df degrees of freedom,
// 0 < p < 1 (otherwise t is left unchanged; NaN gives NaN).
// df = 1 and 2: the closed forms (df <= 0 is treated as 2), that of df = 1
// on the smaller side of 1/2 so that p near 1 keeps its digits. df >= 3: the
// Cornish-Fisher expansion in 1/df up to the fourth order around
// normalinvgau(p) (Fisher and Cornish 1960). For df = 3..6, where the
// expansion is coarse, four Newton steps on theta = atan(t / sqrt(df)) with the
// exact closed-form distribution function make it accurate to about 1e-10.
// For df > 6 the expansion is the result, unlike R's qt: its relative error
// is below 3e-5 for p in [0.025, 0.975], 2e-4 in [0.005, 0.995], and about
// 3e-3 at p = 1e-4 and df = 7, shrinking quickly as df grows. Beyond 1e-4
// on either side, where the expansion (and Newton from it) goes wrong, by
// bisection on ln t with the exact tail from incompletebeta: relative error
// below 1e-7 out to p = 1e-300 and 1 - 2^-53.
void studentinv(double p, int df, double &t);

// Phi^-1(p), 0 < p < 1, by bisection on [-0.1, 10] of erfcomp until the
// probability is within 1e-5 of its target (so an absolute error of about
// 1e-5 in p, coarse in the tails), at most 100 midpoints. Without convergence
// (NaN p, or p so close to 1 that the bracket cannot reach it) NaN.
double normalinvbisect(double p);

// The chi-square value whose UPPER-tail probability with df degrees of freedom
// is p (R: qchisq(p, df, lower.tail = FALSE)). df > 30 with p within
// [0.001, 0.999]: the Wilson-Hilferty cube approximation around
// normalinvbisect (a fraction of a percent in the body, a few percent at
// p = 0.001). Otherwise (fractional df allowed): bisection until the smaller
// tail (the upper one incgammaq for p <= 1/2, the lower one incgammap against
// 1 - p above) is within 0.001 min(p, 1 - p) of its target; the bracket starts
// as [0, 1000] and doubles until it holds the quantile, so tails down to
// 1e-300 on either side are reached; a quantile below the smallest doubles
// is 0, and a df so large that its spread lies within one double (1e300)
// gives the quantile's double. Beyond 0.001 the Wilson-Hilferty value around
// a bisected z (1e-5 in probability) would be meaningless. For p outside
// (0, 1) or NaN error := 1 and NaN is returned; no dialog. error is never
// cleared: callers set it to 0 first.
double chi2inv(double df, double p, int &error);

// P(Q <= q), the distribution function of the studentized range of r means
// with v degrees of freedom, by algorithm AS 190 (Lund and Lund 1983):
// Gauss-Hermite-like summation over the normal and the chi distribution with
// fixed steps, for every finite v (the published algorithm's switch to the
// infinite-df sum above 120 df was up to 0.012 off just past it); v = +inf
// sums over the normal alone. Absolute accuracy about 1e-3 for finite v (the
// row and column cut-offs drop that much), 5e-5 for infinite v. ifault := 1
// (result 0) when v < 1 or r < 2, else 0; q <= 0 gives 0.
double studrangeprob(double q, double v, double r, int &ifault);

// Probability integral of the range w of cc standard normal values, raised to
// the power rr (the rr groups of the range); 12-point Gauss-Legendre on [w/2, 8]
// in 2 or 3 pieces (Copenhaver and Holland 1988, the wprob of R's ptukey).
// Accurate to about 1e-7 (the accuracy of erfcomp). w >= 16 gives 1.
double studrangewprob(double w, double rr, double cc);

// P(Q <= q) of the studentized range, cc means, rr groups (1 for the usual
// Tukey test), df degrees of freedom, by Copenhaver and Holland (1988):
// 16-point Gauss-Legendre integration of studrangewprob over the distribution
// of the sample standard deviation, at most 50 intervals; df > 25000 is
// treated as infinite. Accuracy about 1e-7 from 5 df on, 1e-4 at 2 df (the
// integrand behaves like sqrt(u) near 0 there). q <= 0 gives 0; df < 2, rr < 1 or
// cc < 2 give NaN. If the integral has not converged after 50 intervals the
// result is 1.
double studrangeptukey(double q, double rr, double cc, double df);

// Q_KS(lambda) = 2 sum_{j>=1} (-1)^(j-1) exp(-2 j^2 lambda^2), the upper tail of
// the Kolmogorov distribution (Numerical Recipes probks). lambda <= 0.22 gives
// 1 (the series is then useless and the value 1 to 1e-5); otherwise the series
// until a term is below 0.001 of the previous one or 1e-8 of the sum, at most
// 100 terms (the partial sum then).
double ksprob(double lambda);
