// What the multivariate tests (MANOVA, paired Hotelling, Box's M, the
// multivariate normality tests) share: the refusal of missing cells and the
// group means and sums of squares and cross-products of the selection.
//
// Conventions: 1-based arrays, element 0 allocated and unused; rows are the
// cases, columns the variables; a row's group is its entry of group1nums,
// MISSING_INT for a "?" group cell.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// True when no cell of the selection's matrix is missing, counting only the
// rows that have a group when groupedonly is set. Otherwise the message
// "Missing values not allowed (row NAME)" for the first such row, and false:
// a missing cell would otherwise enter the sums as 2147483647.
bool nomissingvalues(const Tmyarray &a, bool groupedonly = false);

// True when every row has a group; otherwise the message "Group column can
// not contain unknown values" and false.
bool nounknowngroups(const Tmyarray &a);

// The mean vector of each group g = 1..k into means[g][1..p] (resized to
// (k+1) x (p+1)) and its size into sizes[g] (resized to k+1), over the rows
// 1..n of x whose groups[i] is g; rows of other groups are passed over. A
// group without rows keeps a zero mean.
void groupmeans(const TarrayDD &x, int n, int p, const TarrayI &groups, int k, TarrayDD &means, TarrayI &sizes);

// Adds to w[1..p][1..p] the sums of squares and cross-products of the rows
// of group g about that group's mean (from groupmeans): two passes, so the
// products are of centred values and do not lose digits to large means.
// Only the lower triangle is accumulated; the upper is mirrored at the end.
// With a pacer, asked before each row, reporting percent; when it says stop,
// w is unfinished.
void addgroupsscp(const TarrayDD &x, int n, int p, const TarrayI &groups, int g, const TarrayDD &means,
                  TarrayDD &w, Tpacer *pacer = nullptr, double percent = -1);

// The product of a (r x k) and b (k x c), 1-based, as a new (r+1) x (c+1)
// matrix.
TarrayDD matrixproduct(const TarrayDD &a, const TarrayDD &b, int r, int k, int c);

// The inverse square root V diag(1/sqrt(e)) V' of the symmetric matrix whose
// eigenvectors are the columns of V and whose eigenvalues e[1..n] are all
// positive.
TarrayDD inversesqrt(const TarrayDD &V, const TarrayE &e, int n);
