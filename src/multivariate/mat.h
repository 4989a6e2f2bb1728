// The modern analog technique without widgets: the data layout and its
// checks, the window's eight dissimilarity measures, the default distance
// threshold, the analog reconstruction with its leave-one-out
// cross-validation, and the cross-validation statistics.
//
// Conventions: vectors and matrices are 1-based (element 0 unused); the
// missing value is MISSING. Modern samples (environmental value known) come
// first, downcore samples (value missing) after them; taxa are turned into
// row proportions before anything is compared.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The measures, in the order of the "Dissimilarity measure" combo box.
enum class Tmatmeasure : int {
    manhattan,
    sqrdeuclid,
    sqrdcosine,
    canberra,
    sqrdstdeuclid,
    sqrdchord,
    sqrdchi2,
    braycurtis,
};
inline constexpr Tmatmeasure matdefaultmeasure = Tmatmeasure::sqrdchord;
// The captions of the measures, index = the measure's number.
const std::vector<const char *> &matmeasurenames();

// The dissimilarity of every row i = 1..M1 of arr1 to every row j = 1..M2 of
// arr2 into dist[i][j] (dist sized by the caller to at least M1+1 x M2+1),
// both triangles when arr1 is arr2. For a pair, a taxon is usable when it is
// known in both rows; with c usable taxa of ntax, the sum S over them is
// scaled to ntax S / c (S itself when c = ntax):
//   Manhattan |x-y|; squared Euclidean (x-y)^2; squared cosine
//   (x/sqrt(A) - y/sqrt(B))^2 with A, B the sums of squares of the usable
//   taxa (nothing when A or B is 0); Canberra |x-y|/(x+y) and squared chi2
//   (x-y)^2/(x+y) (nothing when x+y = 0); squared standardised Euclidean
//   (x-y)^2/s_t, s_t the sample standard deviation (divisor n-1) of taxon t
//   over the known cells of arr2 (nothing when s_t is 0 or undefined) -
//   divided by s, not s^2, as the method has it; squared chord
//   (sqrt x - sqrt y)^2; Bray-Curtis sum|x-y| / sum(x+y), unscaled, 0 for a
//   zero denominator and at most 1.
// A taxon that adds nothing still counts in c. Rows are shared among
// `threads` threads (0: as many as the work merits); every cell is computed
// alone, so the matrix does not depend on the number of threads. Returns
// false when a pair has no usable taxon (c = 0); its cell then holds 0.
// The hooks are asked by time before each row (from the calling thread),
// with the per cent of rows done; once they say stop no row is begun, the
// matrix is unfinished and *stopped (when given) is set.
bool matdissimilarity(Tmatmeasure measure, TarrayDD &dist, const TarrayDD &arr1, const TarrayDD &arr2, int M1,
                      int M2, int ntax, int threads = 0, const Trunhooks &hooks = {}, bool *stopped = nullptr);

// The selection split into modern and downcore samples, taxa as proportions.
struct Tmatdata {
    int ntax = 0, nmod = 0, npal = 0;
    TarrayDD modernarr; // nmod x ntax
    TarrayDD palarr;    // npal x ntax
    TarrayE env;        // nmod
};

// Checks the layout of a (first column the environmental variable, further
// columns taxa) and fills out, writing the row proportions into a's taxon
// cells. On a refusal returns the message and leaves a as it was:
// "No modern samples specified", "At least two modern samples required",
// "No downcore samples specified", "Modern and downcore samples must be in
// contiguous rows", then row by row "Missing values not allowed (row NAME)",
// "Negative values not allowed (row NAME)" and "Row NAME has sum zero -
// please remove". Empty on success.
std::string matsplit(Tmyarray &a, Tmatdata &out);

// The two dissimilarity matrices and the default threshold of one measure.
struct Tmatdistances {
    TarrayDD moddist;    // nmod x nmod
    TarrayDD crossdist;  // npal x nmod
    int ndist = 0;       // nmod (nmod - 1) / 2
    TarrayE moddist_vec; // the lower triangle of moddist, ascending
    double dist_threshold = 0;
    bool stopped = false; // the hooks said stop: nothing above is of use
};

// Both matrices (the standardising statistics from the modern samples in
// both) and the default threshold: the trunc(P/10)-th smallest of the P
// modern pairs, 0 when P < 10. False when a measure failed (c = 0). The
// hooks hear the rows of both matrices (10^4 samples take seconds), with
// the per cent of all their rows done; after a stop out.stopped is set and
// the result is true.
bool matnewdistance(const Tmatdata &data, Tmatmeasure measure, Tmatdistances &out, int threads = 0,
                    const Trunhooks &hooks = {});

enum class Tmatweighting : int { equal, inversedissimilarity, inverserank };

struct Tmatoptions {
    int nretain = 5;            // N analogs, 1..Mmod-1 (the caller checks)
    double dist_threshold = 0;  // analogs farther than this are not used
    double jump_threshold = 0;  // jump level in per cent
    bool jump = false;          // "Jump method"
    Tmatweighting weighting = Tmatweighting::equal;
};

// The analog reconstruction of targets p = 1..Mpal from dist[p][1..Mmod]:
// the modern samples sorted by dissimilarity (heapsortvec2, so ties keep the
// heap sort's order); with leaveout the nearest (the target itself) dropped.
// A nearest analog beyond the threshold, or at 0 under a weighting other than
// "Equal", gives its value alone; otherwise the weighted mean (weights 1,
// 1/d or 1/rank) of the first N analogs within the threshold, stopping after
// the analog whose dissimilarity rose by at least the jump level over the
// one before (100 % after a 0) when the jump method is on. Targets are shared
// among threads (0: as many as the work merits) with the same result. Each
// target sorts all Mmod analogs: the hooks are asked by time before each
// (from the calling thread), with the per cent of targets done; false when
// they said stop, palenv then unfinished.
bool matrecon(const TarrayDD &dist, const TarrayE &modenv, TarrayE &palenv, int Mmod, int Mpal, bool leaveout,
              const Tmatoptions &options, int threads = 0, const Trunhooks &hooks = {});

// The root mean square of recon - env over the n modern samples (divisor n).
double matrmsep(const TarrayE &env, const TarrayE &recon, int n);

// The squared Pearson correlation of env and recon (sample covariance over
// the product of the sample standard deviations).
double matr2(const TarrayE &env, const TarrayE &recon, int n);
