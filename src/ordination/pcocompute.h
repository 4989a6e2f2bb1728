// The computation of the principal coordinates window: the distance matrix of
// the selected rows by one of the measures of the distance-index table, its
// transformation -d^c/2, Gower centring and the eigen-decomposition, as a plain
// function of a Tmyarray and an options record (no widgets).
//
// Conventions: 1-based arrays (element 0 allocated, never read). Messages go
// through dialogs().error; the result's status tells the caller what happened,
// and a result that is not ok carries no numbers the window may show.
#pragma once

#include <cstdint>
#include <string>

#include "numlib/arrays.h"
#include "numlib/distances.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The exponents of the "Transformation exponent" combo: "c=1", "c=2", "c=4",
// "c=6".
inline constexpr int PCO_EXPONENTS[] = {1, 2, 4, 6};

// Largest number of rows whose M x M working matrices (the distances, the
// centred matrix and the eigenvectors) fit the program's memory budget; more
// are refused with a message naming the limit.
int pcomaxrows();
// The refusal of a run of so many rows ("" when they fit the budget).
std::string pcosizerefusal(int64_t rows);

struct Tpcooptions {
    int32_t measure = 0;              // index of the distance-index table
    int exponentindex = 1;            // index into PCO_EXPONENTS
    Tmixedchooser *chooser = nullptr; // asked by "Mixed" on every computation
};

enum class Tpcostatus {
    ok,         // every field filled
    toolarge,   // more rows than pcomaxrows(), refused with its message
    failed,     // the distance routine failed (its own message), the decomposition did not
                // converge (PCO_MSG_EIGENFAILED) or the transformed distances overflow
                // (PCO_MSG_OVERFLOW)
    degenerate, // the centred matrix is constant (identical rows): PCO_MSG_DEGENERATE
    nothing,    // the absolute eigenvalues sum to 0
    stopped,    // the hooks stopped the distances (no message)
};

// An eigenvalue is an axis when above this fraction of the largest absolute
// eigenvalue: below it, it is rounding noise of a zero.
inline constexpr double PCO_AXISTOLERANCE = 1e-10;

inline constexpr const char *PCO_MSG_DEGENERATE = "All distances between rows are zero: nothing to ordinate";
inline constexpr const char *PCO_MSG_EIGENFAILED = "The eigenanalysis did not converge";
inline constexpr const char *PCO_MSG_OVERFLOW = "Values too large for the analysis: the transformed distances overflow";

struct Tpcoresult {
    Tpcostatus status = Tpcostatus::failed;
    int M = 0, N = 0;   // rows and columns of the selection
    int numlisted = 0;  // eigenvalues listed: min(M, N)
    int numaxes = 0;    // leading eigenvalues above PCO_AXISTOLERANCE of the largest |d| (within
                        // numlisted): the axis items
    double total = 0.0; // sum of |d| over all M eigenvalues (infinite when it cannot be held)
    TarrayE d;          // [1..M] eigenvalues, descending by signed value; infinite when too
                        // large to hold (huge distances to a power)
    TarrayE root;       // [1..numlisted] sqrt(d) of the axes, 0 beyond numaxes: held even
                        // where d is not
    TarrayE percent;    // [1..numlisted] 100 d / total
    TarrayDD v;         // [1..M][1..numlisted] unit eigenvectors: row i, coordinate k
};

// The whole analysis of the rows of data:
// 1. more rows than pcomaxrows(): refused before anything is allocated;
// 2. the distance matrix of options.measure (distanceindex); a routine that
//    fails has shown its message;
// 3. A = -0.5 d^c with the whole power c (negative distances allowed) of the
//    distances divided by an even power of two near the largest, so that
//    huge and tiny distances give the same coordinates and percentages;
//    Gower centred (transform); an A that is not finite (distances that are
//    not) is refused with PCO_MSG_OVERFLOW, a constant A (all rows
//    identical) with PCO_MSG_DEGENERATE rather than decomposed to zero
//    eigenvalues;
// 4. all M eigenvalues, descending, and the vectors of the min(M, N) largest
//    by symeigenleading (LAPACK above its threshold, else symeigen and
//    sorteigen); a failed decomposition has shown its message;
// The distances' pair loops (Tdistancestop) and the decomposition ask hooks by
// time; after a stop the status is `stopped`, with no message;
// 5. percentages of the sum of the absolute values of all M eigenvalues.
// Agrees with R's cmdscale(d^(c/2), eig = TRUE) to rounding, up to the sign of
// each coordinate.
Tpcoresult pcocompute(const Tmyarray &data, const Tpcooptions &options, const Trunhooks &hooks = {});

// The distance matrix step alone (1 and 2 above), for the timing of the
// decomposition apart; error as distanceindex.
void pcodistances(const Tmyarray &data, const Tpcooptions &options, TarrayDD &carr, int32_t &error);

// Steps 3 to 5 on a distance matrix carr ((M+1) x (M+1)) of M rows and N
// columns, the decomposition asking hooks by time.
Tpcoresult pcofromdistances(const TarrayDD &carr, int M, int N, int exponentindex, const Trunhooks &hooks = {});
