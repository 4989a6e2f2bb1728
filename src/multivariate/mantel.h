// The Mantel test (Mantel 1967, Cancer Res. 27, 209-220) and the partial
// Mantel test (Smouse, Long & Sokal 1986, Syst. Zool. 35, 627-632): the
// correlation of two distance matrices among the same objects, each from its
// own variables, or the partial correlation of the first two with a third
// held constant.
//
// The selection holds the objects two or three times, one block of rows per
// matrix (rows 1..n, then n+1..2n, ...), counted by the one group column;
// row i of every block is object i. A block uses its columns up to the last
// one in which any of its rows holds a known value.
//
// The statistic. Each matrix is standardised over its lower triangle (mean
// 0, standard deviation 1 with K - 1 degrees of freedom, K = n(n-1)/2 pairs)
// and r = sum c1[i][j] c2[i][j] / (K - 1): Pearson's correlation of the
// distances, as vegan's mantel. Partial: r = (r12 - r13 r23) /
// sqrt((1 - r13^2)(1 - r23^2)), 0 when r13 or r23 is +-1 (the third matrix
// then explains the first or second entirely; every permuted value is then 0
// as well, and p = 1).
//
// Significance. The objects of matrix 1 are reordered by n random exchanges
// per permutation, continuing from the order the one before left (the
// permutation loop of permutationtest.h); a reordering is applied through an
// index vector instead of moving rows and columns, which gives the same
// sums. One-tailed: p = (count + 1) / (P + 1), counting permuted r >= r.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/distances.h"
#include "numlib/runhooks.h"
#include "numlib/triangle.h"
#include "sheet/extraction.h"

// The blocks of a selection: the data of each and its number of columns.
struct Tmantelblocks {
    int32_t count = 0; // 2 or 3
    int32_t n = 0;     // rows (objects) of each block
    TarrayDD data[3];  // n x columns[k], 1-based
    int32_t columns[3] = {0, 0, 0};
    std::vector<std::string> datatypes; // of the selected columns, for "Mixed"
    std::vector<std::string> names[3];  // the sheet's names of each block's rows
};

// Checks a selection and cuts it into blocks; on a refusal returns the
// message and leaves blocks untouched.
std::string mantelblocks(const Tmyarray &a, Tmantelblocks &blocks);

// The number of columns of rows first..last of data (ncol columns): the
// highest column in which one of them holds a known value, 0 when none does.
int32_t mantelcolumns(const TarrayDD &data, int32_t first, int32_t last, int32_t ncol);

// Standardises the lower triangle of the n x n matrix c as described above
// (and mirrors it into the square's upper half); false when all its
// distances are equal (or n < 3).
bool mantelstandardize(TarrayDD &c, int32_t n);
bool mantelstandardize(Ttriangle &c, int32_t n);
// The correlation of two standardised matrices over their lower triangles,
// summed row by row.
double mantelcorr(const TarrayDD &c1, const Ttriangle &c2, int32_t n);
double mantelcorr(const Ttriangle &c1, const Ttriangle &c2, int32_t n);
// The partial correlation of r12 with r13 and r23.
double mantelpartial(double r12, double r13, double r23);

struct Tmanteloptions {
    // Measure-list entries (measurelist(), the 26 entries) of each block.
    int32_t measure[3] = {0, 0, 0};
    int32_t permutations = 9999;
    Tmixedchooser *chooser = nullptr; // asked by "Mixed", once per computation
    int threads = 0;                  // 0: as many as the work is worth
};

enum class Tmantelstatus {
    ok,
    distancefailed, // matrix `failed` could not be computed
    allequal,       // all distances of matrix `failed` are equal
    stopped,        // the progress hook stopped the run
};

// The standardised matrices of a computation and, after the test, its result.
// Matrix 1 is kept square, both halves: the permutations read it reordered
// by rows and columns, and a row of the square is contiguous under any
// order. Matrices 2 and 3 are only read below the diagonal in their own
// order: triangles, half the memory.
struct Tmantelresult {
    Tmantelstatus status = Tmantelstatus::ok;
    int32_t failed = 0; // 1..3: the matrix that failed
    bool measuresaid = false; // its measure refused it with its own message
    int32_t n = 0, count = 0;
    bool partial = false;
    TarrayDD c1;
    Ttriangle c2, c3;
    double r = 0, r13 = 0, r23 = 0, p = 1;
    int32_t permutations = 0;
    int64_t hits = 0; // permuted r that reached r
};

// The distance matrices of the blocks by their measures, standardised, and
// the observed r. Distance routines may show their messages, and "Mixed" asks
// its chooser (a window asks the user before its task and hands the answers
// in). The matrices hear the hooks: a stop leaves status stopped, with
// nothing of use in the result.
Tmantelresult mantelstatistic(const Tmantelblocks &blocks, const Tmanteloptions &o, const Trunhooks &hooks = {});
// The permutation test on the matrices of a statistic that succeeded.
void manteltest(Tmantelresult &r, const Tmanteloptions &o, const Trunhooks &hooks);
