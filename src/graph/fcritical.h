// Upper critical values of the F distribution and the incomplete beta
// function they rest on.
//
// The graph engine keeps its own copy of these routines (confidence
// ellipses, binomial limits of histograms, the tests of analysis windows):
// the method and constants are those of the Cephes library's incbet, incbi,
// ndtri and fdtri, with ln Gamma from lngammashort (accurate to about 1e-10,
// which bounds the accuracy of everything here) and continued fractions of
// at most 301 passes. They are not the numerical library's incompletebeta
// and must not be merged with it: results in files and graphs depend on this
// method.
#pragma once

// F with P(X > F) = alpha for X ~ F(df1, df2); real degrees of freedom are
// allowed. 0 when df1 < 1, df2 < 1, alpha <= 0 or alpha > 1.
double fcritical(double df1, double df2, double alpha);

// The regularized incomplete beta function I_x(a, b). 0 when a <= 0 or
// b <= 0; 0 at x = 0, 1 at x = 1, 0 for any other x outside (0, 1).
double incbeta(double a, double b, double x);
// x with incbeta(a, b, x) = y; 0 when y <= 0, 1 when y >= 1.
double invincbeta(double a, double b, double y);
// z with Phi(z) = p for the standard normal distribution function Phi;
// -1e40 when p <= 0, 1e40 when p >= 1.
double invnormal(double p);

// Pieces of incbeta, exposed for tests: the two continued fractions and the
// power series.
double incbetafrac1(double a, double b, double x);
double incbetafrac2(double a, double b, double x);
double incbetaseries(double a, double b, double x);
// Horner evaluation of the polynomial of degree n with coefficients c[0..n]
// from the highest power down; polynomialvalue1: leading coefficient 1 not
// stored, c[0..n-1].
double polynomialvalue(double x, const double *c, int n);
double polynomialvalue1(double x, const double *c, int n);
