// Wilks' lambda test of a multivariate linear hypothesis from its error and
// total matrices of sums of squares and products, with Rao's F
// approximation (Rao 1951; Mardia, Kent and Bibby 1979, 3.7.3):
//   Λ = det E / det T, df1 = P Q,
//   t = sqrt(((P Q)^2 - 4) / (P^2 + Q^2 - 5)) when P^2 + Q^2 - 5 > 0, else 1,
//   df2 = (νe - (P - Q + 1) / 2) t - (P Q - 2) / 2,
//   F = ((1 - Λ^(1/t)) / Λ^(1/t)) df2 / df1, upper tail of F(df1, df2).
// Exact for min(P, Q) <= 2. The determinants come from LU decompositions of
// copies (E and T are not changed).
#pragma once

#include "numlib/arrays.h"

enum class Twilksstatus {
    nolambda,   // a determinant is missing (a zero row) or det T is 0, or Λ < 0 from rounding
    lambdaonly, // Λ exists, F is not positive (Λ >= 1, or df2 <= 0)
    complete,
};

struct Twilksresult {
    Twilksstatus status = Twilksstatus::nolambda;
    double lambda = 0, F = 0, p = 0;
    double df1 = 0, df2 = 0; // always computed
};

// E, T: P x P, 1-based. Q: hypothesis degrees of freedom, nue: error degrees
// of freedom.
Twilksresult wilkslambdatest(const TarrayDD &E, const TarrayDD &T, int P, int Q, int nue);
