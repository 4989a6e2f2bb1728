// Bootstrap of the eigenvalues and loadings of a principal components
// analysis.
#pragma once

#include <cstdint>

#include "numlib/arrays.h"
#include "shared/pcacompute.h"

// Pearson's correlation of column a of u and column b of v over rows 1..n
// (two passes: means, then centred products, so loadings near 0 keep their
// precision). When either column has no spread (a sum of squared deviations
// of 0, or below n (1e-12 max |x|)^2, the rounding noise of equal loadings)
// the correlation is undefined: 0 is returned and zerovariance is set (it is
// never cleared here), so a loop can go on and report once. The bootstrap
// does not match components by it (see below).
double corrvec(const TarrayDD &u, const TarrayDD &v, int n, int a, int b, bool &zerovariance);

// Largest number of stored bootstrap values (percentages and loadings) the
// bootstrap accepts: 2^27 doubles, 1 GiB.
inline constexpr int64_t PCA_BOOT_MAXVALUES = int64_t{1} << 27;

// How the bootstrap runs and what it keeps.
struct Tpcabootoptions {
    Tpcamatrix matrix = Tpcamatrix::covariance;
    bool pairwise = false;  // bootfrom keeps MISSING cells: each replicate centres on its known
                            // values and takes the missing cells as 0
    bool loadings = true;   // limits of the loading coefficients too
    int threads = 0;        // replicates side by side; 0: as the work merits and cores are idle
};

// Percentile intervals of the percentage of variance of components 1..numcomp
// and of their loading coefficients by resampling the rows of
// bootfrom[1..M][1..N] (the filled data before centring) bootn times
// (Efron and Tibshirani 1993, ch. 13, percentile method; component matching
// as in Peres-Neto, Jackson and Somers 2003, Ecology 84:2347).
// Each replicate: rows drawn with replacement (hooks.randomindex, default the
// run-time generator), columns centred and, with "Correlation", scaled;
// thin SVD of the replicate divided by a power of two at its largest
// magnitude (percentages and eigenvectors do not depend on it); eigenvalues
// w^2 / (M - 1) descending; then, among components 1..numcomp only,
// replicate component j is matched to the full-data eigenvector V[.][j] by
// the largest absolute inner product of the two unit eigenvectors (the
// cosine of their angle) among the replicate's components j..numcomp (the
// lowest index on ties), and its sign aligned so that the inner product is
// not negative. A correlation of the coefficients would not do: it centres
// them, and a size axis (coefficients nearly equal) keeps only rounding
// noise. Percentages refer to the replicate's own first numcomp components. Limits are the values at positions
// Trunc(0.025 B) + 1 and max(Trunc(0.975 B), 1) of the ascending B values.
// Without loading limits, a covariance analysis of more variables than rows
// (and no pairwise deletion) takes each replicate's eigenvalues and cosines
// from the M x M inner products of its rows, formed once from the full data:
// the same numbers to rounding, with no pass over the variables per
// replicate. Components below 1e-6 of the largest singular value are then
// null and match nothing.
// The rows of every replicate are drawn on the calling thread, replicate
// after replicate, and the replicates then decomposed side by side in
// batches: the draws, and so the limits, are the same on any number of
// threads.
// Only the numcomp shown components are stored (N numcomp B loadings when
// asked); a run over PCA_BOOT_MAXVALUES is refused before anything is
// allocated with "Not enough memory for the bootstrap; at most <n>
// replicates fit".
// Stops without limits (done = false): "Zero variance in column in bootstrap
// replicate" (a constant resampled column under "Correlation"), "Total
// variance is zero in bootstrap replicate", a failed decomposition (err := 1,
// PCA_MSG_BOOTSVDFAILED), the first of them in replicate order, or a cancel
// from hooks.progress (asked by time, Tpacer, with Trunc(100 (b - 1) / B)
// for the replicate b next drawn or decomposed on the calling thread; the
// other threads leave their replicates at the stop).
Tpcaboot pcabootstrap(const TarrayDD &bootfrom, const TarrayDD &V, int M, int N, int numcomp, int bootn,
                      const Tpcabootoptions &options, int &err, const Trunhooks &hooks = {});
