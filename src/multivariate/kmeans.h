// K-means clustering of rows (items) by Lloyd's algorithm on Euclidean
// distances, started from rows drawn at random.
//
// Lloyd (1982), "Least squares quantization in PCM", IEEE Trans. Inf. Theory
// 28: each item goes to its nearest centre (squared Euclidean distance, the
// lowest cluster number winning ties), every centre becomes the mean of its
// members, until no item changes cluster. The result is a local optimum that
// depends on the starting centres; the same starts give the same partition as
// R's kmeans(x, centers = x[starts, ], algorithm = "Lloyd").
//
// Conventions:
// - items are the rows 1..n of a matrix of n rows and d columns, without
//   missing values (the window fills them with column means first);
// - cluster k is started at the k-th row drawn, so cluster numbers follow the
//   order of the draws;
// - a cluster that loses all its members keeps its previous centre (a mean of
//   no members does not exist); it may win members back later;
// - the distances are formed on the items divided by the power of two of
//   their largest magnitude (exact), so that squared distances of values
//   near 2^600 or 2^-600 neither overflow nor underflow: the partition is
//   the same in any unit, and the centres are returned in the data's;
// - at most kmeansmaxiterations iterations: the partition reached then is
//   returned and marked as not converged.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

inline constexpr int kmeansmaxiterations = 10000;
inline constexpr int kmeansmaxclusters = 100;

struct Tkmeansresult {
    TarrayI assignment;      // [1..n]: the cluster of each item, 1..nc
    std::vector<int> starts; // the rows drawn as starting centres, cluster k at k-1
    TarrayDD centres;        // [1..nc][1..d]: the final centres
    int iterations = 0;
    bool converged = false;
    bool cancelled = false; // the hooks stopped the iterations
};

// Fills every missing cell of the selection with the mean of its column's
// known values. A column without any known value has no mean: shows "No
// values for variable NAME" and returns false, the matrix unchanged.
bool kmeansfillmissing(Tmyarray &data);

// The number of distinct rows of x (rows 1..n, columns 1..d) that are not the
// zero vector, counted up to `limit` (the count stops there).
int kmeansdistinctrows(const TarrayDD &x, int n, int d, int limit);

// The checks before clustering n items into nc clusters: shows "Need more
// items than clusters" when nc is not below n, and "Too few distinct rows for
// this number of clusters" when fewer than nc distinct non-zero rows exist
// (the draw of starting centres could never end then); false after either.
bool kmeanscheck(const TarrayDD &x, int n, int d, int nc);

// The clustering itself, on data that passed kmeanscheck. Starting centres:
// for k = 1..nc a row i = hooks.draw(n) + 1 is drawn, again while it equals
// one of the centres set so far or is the zero vector (the centres not yet
// set start at zero), and becomes centre k. maxiterations bounds the
// iterations. The hooks are asked by time (Tpacer, per cent unknown) before
// each iteration; their stop ends the run with cancelled set.
Tkmeansresult kmeanscluster(const TarrayDD &x, int n, int d, int nc, const Trunhooks &hooks,
                            int maxiterations = kmeansmaxiterations);
