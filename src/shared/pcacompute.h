// The computation of the principal components window: checks of the
// selection, missing values, group modes, the decomposition, scores, loadings
// and the bootstrap, as plain functions of a Tmyarray and an options record.
// The window reads its controls into Tpcaoptions, calls pcacompute and fills
// its grids and plots from the Tpcaresult; nothing here knows about widgets.
//
// Conventions: 1-based arrays (element 0 allocated, never read), MISSING =
// 2147483647.0 in the data. Messages go through dialogs().error with the
// program's own texts; the result's status tells the caller what happened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sheet/extraction.h"
#include "numlib/runhooks.h"
#include "numlib/arrays.h"

// Items of the "Matrix", "Groups" and "Missing values" combos, in their order.
enum class Tpcamatrix { covariance = 0, correlation = 1 };
enum class Tpcagroupmode { disregard = 0, within = 1, between = 2 };
// "Pairwise deletion" keeps the missing cells out of the means, the centring
// and the scores; they enter the decomposed matrix (and each bootstrap
// replicate's) as 0 after centring. It is offered with covariances only.
enum class Tpcamissing { means = 0, iterative = 1, pairwise = 2 };

struct Tpcaoptions {
    Tpcamatrix matrix = Tpcamatrix::covariance;
    Tpcagroupmode groups = Tpcagroupmode::disregard; // taken only with at least 2 groups
    Tpcamissing missing = Tpcamissing::means;
    int bootn = 0;                                   // replicates; <= 0: no bootstrap
    bool bootloadings = true;                        // the bootstrap also gives limits of the loadings
    int threads = 0;                                 // bootstrap replicates side by side; 0: as the work merits
};


enum class Tpcastatus {
    ok,        // every field filled
    stopped,   // a refusal of the data ("No values for variable ...", "Zero variance in column"); err stays 0
    failed,    // the decomposition failed (PCA_MSG_SVDFAILED) or the total variance is zero; err = 1
    cancelled, // the hooks stopped the iterative imputation or the decomposition; no message
               // (a cancelled bootstrap leaves status ok and boot.done false)
};

// Error flag values of the computation.
// A component is an axis when its eigenvalue is above this fraction of the
// largest: below it, it is rounding noise of a zero.
inline constexpr double PCA_AXISTOLERANCE = 1e-10;

inline constexpr int PCA_OK = 0;
inline constexpr int PCA_FAILED = 1;

// The most variables any PCA takes (the windows of ordination and of shapes
// alike), and the refusal of more.
inline constexpr int PCA_MAXCOLUMNS = 10000;
inline constexpr const char *PCA_MSG_MAXCOLUMNS = "PCA handles maximum 10,000 columns";

// The refusal of data that do not vary.
inline constexpr const char *PCA_MSG_NOVARIANCE = "Total variance is zero";

// The refusals when a decomposition does not converge: of the analysis (or of
// a round of the iterative imputation), and of a bootstrap replicate.
inline constexpr const char *PCA_MSG_SVDFAILED = "The singular value decomposition did not converge";
inline constexpr const char *PCA_MSG_BOOTSVDFAILED =
    "The singular value decomposition did not converge in bootstrap replicate";

// The bootstrap's outcome: percentile limits for the reported components.
struct Tpcaboot {
    bool done = false;         // false: no bootstrap ran to its end (the window keeps earlier limits)
    TarrayE booteiglo, booteighi;    // [1..numcomp]: limits of the percentage of variance
    TarrayDD bootloadlo, bootloadhi; // [1..N][1..numcomp]: limits of the loading coefficients
};

struct Tpcaresult {
    Tpcastatus status = Tpcastatus::stopped;
    int err = PCA_OK;           // cleared at the start of every computation; PCA_FAILED with status
                                // failed, and with status ok when a bootstrap replicate's
                                // decomposition failed (the analysis stands, the limits do not)
    int M = 0, N = 0;           // rows and columns of the selection
    int nmiss = 0;              // missing cells of the selection
    int rows = 0;               // rows of the decomposed matrix: M, the grouped rows (within) or ng (between)
    int numcomp = 0;            // reported components: min(N, rows - 1)
    int numaxes = 0;            // leading components with d above PCA_AXISTOLERANCE of the largest:
                                // the items of the axis combos
    Tpcagroupmode groupmode = Tpcagroupmode::disregard; // the mode actually used
    int bootn = 0;              // replicates asked for; set to 0 when the group mode refuses them
    int summarycolumns = 3;     // columns of the eigenvalue table: 5 when bootn was not 0
    double total = 0.0;         // sum of |d| over the reported components (not finite when d is not)
    // Columns 1..numcomp of V and scores are the result; they may be one
    // column wider (the null component of a square or wide matrix), to be
    // ignored. arr in the comments is the selection filled, centred and,
    // with "Correlation", scaled (the whole-sample matrix in every mode).
    TarrayE d;                  // [1..numcomp] eigenvalues, descending; infinite beyond the largest
                                // double (data near 2^600), NaN below the smallest normal one (near
                                // 2^-600), shown as "NA"; numaxes and percent are free of the scale
    TarrayE root;               // [1..numcomp] sqrt(d), held even where d is not
    TarrayE percent;            // [1..numcomp] 100 d / total
    TarrayDD V;                 // [1..N][1..numcomp] eigenvectors, each with a non-negative sum
    TarrayDD scores;            // [1..M][1..numcomp] sum over j of arr[r][j] V[j][k]
    TarrayDD loadcorr;          // [1..N][1..numcomp] Pearson r of variable j and score k (0 without variance)
    TarrayE means;              // [1..N] column means of the filled data before centring (of the
                                // known values with pairwise deletion)
    Tpcaboot boot;
};

// The size checks of the window's execute: shows "At least 2 rows and 2
// columns required" or "PCA handles maximum 10,000 columns" and returns false
// when the selection cannot be analysed; 10,000 columns are accepted.
bool pcacheck(const Tmyarray &data);

// Number of cells of data.arr (rows 1..numrows, columns 1..numcolumns)
// holding the missing value: the "Missing values" combo is enabled when > 0.
int pcacountmissing(const Tmyarray &data);

// Reads the text of "Bootstrap N:" as a whole number (blanks around it and a
// sign allowed); otherwise shows "'<text>' is not a valid integer value" and
// returns false, leaving bootn alone.
bool pcabootcount(const std::string &text, int &bootn);

// The whole analysis of data (rows = objects, columns = variables):
// 1. a column without any value stops with "No values for variable <name>";
// 2. missing cells are filled by column means or by iterate_missing;
// 3. within-group: residuals from the group means of the rows that have a
//    group; between-group: the unweighted centred group means; a group
//    without any row stops with "No values for variable <name> in group
//    <group>";
// 4. columns centred, with "Correlation" scaled to unit variance (divisor
//    count - 1); a constant column stops with "Zero variance in column";
// 5. thin singular value decomposition of the prepared rows x N matrix (only
//    the min(rows, N) components that exist are formed, so 100 x 10,000
//    never builds a 10,000 x 10,000 matrix); eigenvalues d = w^2 / (rows - 1);
//    zero total variance fails with "Total variance is zero". The matrix is
//    first divided by a power of two at its largest magnitude and the
//    eigenvalues and scores multiplied back, so data near 1e200 or 1e-300
//    compute; an eigenvalue beyond the largest double is infinite (its root
//    and the percentages are held), and a score, loading or correlation
//    that is still not finite stops with "Values too large for the
//    analysis: eigenvalues or scores overflow", as does a column whose
//    centring overflows;
// 6. each eigenvector's sign chosen so its coefficients sum to 0 or more;
//    scores of every row from arr (in the group modes too); correlation
//    loadings as Pearson r between variable and score;
// 7. with bootn > 0 and no group mode, pcabootstrap; in a group mode the
//    message "Bootstrapping not yet supported for within- or between-group
//    PCA" and bootn := 0.
// The decomposition is LAPACK's divide-and-conquer SVD for 64 or more
// components (numlib/svd.h), Golub-Reinsch below. A matrix with more rows
// than columns (and fewer than 64 columns) is first reduced to its n x n
// triangular QR factor, whose decomposition gives the eigenvalues and
// eigenvectors; its scores are then the data times the eigenvectors, so a
// million rows are read once and no left factor is formed. Results agree
// with R's prcomp to rounding, up to the sign convention.
Tpcaresult pcacompute(const Tmyarray &data, const Tpcaoptions &options, const Trunhooks &hooks = {});

// Broken-stick percentages of p components: b[j] = (100 / p) sum_{i=j..p} 1/i,
// j = 1..p (MacArthur 1957; Jackson 1993, Ecology 74:2204), summed from p down
// so the small terms are added first. Length p + 1.
TarrayE brokenstick(int p);
