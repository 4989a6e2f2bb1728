// Dense matrix product C += A B on row-major blocks of doubles, for the
// places that multiply one fixed matrix by many vectors: gathering the
// vectors into the columns of B turns a memory-bound matrix-vector product
// per vector into one product whose blocks stay in cache.
//
// Algorithm: the blocked scheme of Goto and van de Geijn (ACM TOMS 34, 2008):
// B is packed in panels of a few columns and a k-range that fits the level-2
// cache, A in panels of a few rows and the same k-range; a register block of
// C is kept in local sums across the k-range, written with plain loops the
// compiler vectorises. Each element of C receives its terms in increasing k,
// summed in blocks of the k-range, so the result does not depend on how the
// caller splits its work, only on the sizes.
//
// Conventions: 0-based, row-major with leading dimensions (lda >= k etc.);
// C is added to (clear it for a plain product).
#pragma once

#include <vector>

namespace matmul {

// The packed panels of a product. A caller that multiplies many times keeps
// one per thread and passes it to every call: fresh blocks of this size
// would be mapped and faulted in by the system each time, at about the cost
// of the arithmetic.
struct Tworkspace {
    std::vector<double> apack, bpack;
};

// C[0..m)[0..n) += A[0..m)[0..k) B[0..k)[0..n). With `upper` A is square
// (m == k) and upper triangular: its entries below the diagonal are taken as
// zero and never read, and the product costs half the operations.
void multiplyadd(int m, int n, int k, const double *a, int lda, const double *b, int ldb, double *c, int ldc,
                 bool upper, Tworkspace &work);

} // namespace matmul
