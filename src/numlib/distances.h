// Distance and similarity measures between the rows (samples) of a data matrix.
//
// Conventions shared by every measure:
// - data: rows 1..n (samples), columns 1..m (variables), 1-based; read only. A
//   cell equal to MISSING is missing. Unless a measure says otherwise, the sums
//   of a pair run over the columns known in both rows (pairwise deletion), and
//   c is their number.
// - result: resized to (n+1) x (n+1); result[i][j] receives the value of the
//   pair (i, j) for i, j = 1..n, the diagonal included. Symmetric measures are
//   computed once per unordered pair and mirrored, so the matrix is exactly
//   symmetric.
// - error: set to 1 on failure, never cleared (the caller clears it first).
//   After a failure the matrix is incomplete and must not be used. The first
//   failing pair in row-major order decides the message, whatever the number
//   of threads.
// - silent: suppresses the error dialogs of the routines that take it (they
//   still set the flag); the mixed measure passes true.
// - A similarity routine calls its distance routine and, unless the error flag
//   is then set, replaces every d by 1 - d (measures bounded by 1) or -d.
// - The measures that form squares, products or sums of the values
//   (Euclidean, Manhattan, Bray-Curtis, Cosine, Chord, Morisita, Correlation,
//   Gower, Mahalanobis) divide data beyond 2^256 or below 2^-256 in magnitude
//   by a power of two first, exactly, so data times 2^k give the values of the
//   plain data (the Euclidean and Manhattan distances times 2^k) as long as
//   those are representable. Horn's index (integer parts), the ranks, the
//   presence/absence and sequence measures take the values as they are.
//
// The matrices are filled on all cores (std::thread, rows handed out one at a
// time); every value is computed by the same code whatever the number of
// threads, so the result does not depend on it. Dialogs are shown by the
// calling thread after the workers have finished.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "numlib/triangle.h"

// ---------------------------------------------------------------------------
// Quantitative measures

// Euclidean distance sqrt(m * sum (x-y)^2 / c): the sum over the common columns
// is scaled up to all m columns (as R's dist()). c = 0 fails with "Matrix
// contains pairs of rows with no common known values".
void euclideandist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);
void euclideansim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// Manhattan distance m * sum |x-y| / c, scaled like the Euclidean distance. A
// pair with no common column fails like the Euclidean distance (same message,
// error flag) rather than dividing by zero.
void manhattandist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);
void manhattansim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// Bray-Curtis sum |x-y| / sum (x+y); 0 when the denominator is exactly 0,
// values above 1 (negative data) clamped to 1.
void braycurtisdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void braycurtissim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// Cosine distance 1 - sum xy / sqrt(sum x^2 sum y^2); 1 for an all-zero row (on
// the common columns) and for a negative cosine.
void cosinedist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void cosinesim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// Chord distance: Euclidean distance between the two rows normalised to unit
// length over the common columns; 1 when either row is all zero there.
void chorddist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void chordsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// Horn's information-theoretic overlap (Horn 1966, Am. Nat. 100:419):
// 1 - (sum (x+y)ln(x+y) - sum x ln x - sum y ln y)
//   / ((Nx+Ny)ln(Nx+Ny) - Nx ln Nx - Ny ln Ny),
// Nx the sum of the integer parts of the positive values of x. All sums run
// over the common columns, the totals in 64-bit integers. Nx < 1, Ny < 1 or a
// denominator <= 0 gives 1.
void horndist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void hornsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// Morisita's index in the simplified form with squared abundances (Horn
// 1966): 1 - 2 sum xy / ((lx+ly) Nx Ny), Nx = sum x, lx = sum x^2/Nx^2
// (0 when Nx^2 = 0). Nx and lx run over all known values of row x, only the
// cross sum sum xy over the common columns (with complete data, vegan's
// "horn"). A zero denominator gives 1.
void morisitadist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void morisitasim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// 1 - Pearson r over the common columns: sample standard deviations and
// covariance sum (x - mean x)(y - mean y) / (c - 1), both from deviations in a
// second pass (the one-pass (c sum xy - sum x sum y) / (c(c-1)) cancels to
// noise on data far from 0). c < 2 or a zero standard deviation gives 1; the
// diagonal is 0.
void correlationdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void correlationsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// 1 - Spearman's rank correlation with the tie correction of spearmanrho:
// rs = (1 - 6 (D + (sf+sg)/12) / (m^3-m)) / sqrt((1-sf/(m^3-m))(1-sg/(m^3-m))),
// over all m columns after each row's missing values are replaced by the mean
// of its known values. Ranks are midranks; a row whose values are all tied has
// rs = 0 (d = 1), also against itself. Each row is ranked once, not per pair.
void rhodist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void rhosim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// Gower's distance for quantitative variables (Gower 1971, Biometrics 27:857):
// sum |x-y| / R_k over the common columns with R_k != 0, divided by c (a
// constant column counts in c and adds nothing). R_k is the range of the known
// values of column k. c = 0 fails; the dialog only when silent is false.
void gowerdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);
void gowersim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);

// Mahalanobis distance sqrt(m Q / c), Q = d' S^-1 d over the common columns,
// S the covariance matrix from pairwise-complete rows (divisor count - 1),
// inverted by gaussjordan. With complete data the ordinary Mahalanobis
// distance. Fails (error, dialog) when the inversion fails ("Singular
// covariance matrix - the variables may be collinear or constant"), when a
// pair has no common column, or when a covariance element has fewer than 2
// rows known in both of its columns ("Too few known values to compute the
// covariance matrix").
void mahalanobisdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);
void mahalanobissim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// ---------------------------------------------------------------------------
// Presence/absence measures: a value > 0 is present, <= 0 absent. For a pair,
// over the common columns: a = present in both, b = only in x, c' = only in y.
// None of them fails.

// Dice (Sorensen) 1 - 2a/(2a+b+c'); 1 when a+b+c' = 0.
void dicedist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void dicesim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);
// Jaccard 1 - a/(a+b+c'); 1 when a+b+c' = 0.
void jaccarddist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void jaccardsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);
// Ochiai 1 - a/sqrt((a+b)(a+c')); 1 when a+b = 0 or a+c' = 0.
void ochiaidist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void ochiaisim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);
// Kulczynski 1 - (a/(a+b) + a/(a+c'))/2; 1 when a+b = 0 or a+c' = 0.
void kulczynskidist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void kulczynskisim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);
// Simpson 1 - a/(a+min(b,c')); 1 when the denominator is 0.
void simpsondist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void simpsonsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// Raup-Crick probabilistic distance (Raup & Crick 1979, J. Paleontol. 53:1213):
// 1 minus the Monte Carlo probability (1000 simulations, ties with the observed
// overlap counting one half) that two random samples with the rows' numbers of
// taxa share fewer taxa than observed. Columns are drawn with probability
// proportional to their occurrences over the whole matrix, without replacement
// (by rejection), from uniformrandom. The lower triangle is simulated pair by
// pair in row order and mirrored; the diagonal is 0. The draws form one
// sequence, so this measure runs on the calling thread. Missing cells count
// nowhere. A matrix with no present cell gives 0.5 off the diagonal (every
// simulated overlap is 0, like the observed one). The overload with error and
// silent flags exists for callers that pass them to every measure; it ignores
// them and reports nothing.
void raupcrickdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void raupcrickdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);
void raupcricksim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// Probability of one Raup-Crick pair: rows row1 and row2 with s1 and s2 taxa
// (s2 <= s1), f the cumulative occurrence frequencies 1..m. The column of a
// draw u is the first k with u <= f[k] (column m if none), found from a guide
// table of the cumulative frequencies (a binary search would give the same
// column at several times the cost). n is not used.
double raupcrickpair(const TarrayDD &data, int32_t n, int32_t m, int32_t row1, int32_t row2, int32_t s1, int32_t s2,
                     const TarrayE &f);

// ---------------------------------------------------------------------------
// Sequence distances: A=1, T(U)=2, C=3, G=4 in the cells; transitions are 1<->4
// and 2<->3. Over the compared sites (known in both rows) k sites of which l
// differ, p = l/k. A pair with k = 0 fails ("Matrix contains pairs of rows with
// no common known values", dialog unless silent).

// p-distance l/k; any numbers may stand in the cells (compared for equality).
void hammingdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);
void hammingsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);
// Jukes and Cantor (1969): -3/4 ln(1 - 4p/3). p >= 0.75 fails with "Undefined
// Jukes-Cantor distance (p>0.75)", shown even when silent.
void jukescantordist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);
void jukescantorsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);
// Kimura (1980) two-parameter: -1/2 ln(1-2P-Q) - 1/4 ln(1-2Q), P transitions
// and Q transversions per compared site. The first row's value classifies the
// site (a value outside 1..4 there counts only in k), so a matrix holding other
// codes can give result[i][j] != result[j][i]. A pair where a logarithm's
// argument is <= 0 (saturated sequences) has no distance: it fails with
// "Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows i and j" (the
// first such pair in row-major order), shown even when silent.
void kimuradist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);
// While a Tdistancestop lives on a thread, the pair loops of the measures
// computed on that thread hear its pacer: the loop asks it (by time) before
// each row it fills on that thread, its other threads look at the stop,
// and once it says stop no further row is begun. A matrix of 10^4 rows
// takes seconds to minutes (the one a permutation test begins with, before
// its first permutation), and the measures share one signature (the table
// of measurelist), so a long run's stop reaches their loop this way, not
// through every measure. The rows left unfilled hold nothing of use: the
// caller checks stopped() and drops the matrix. Stops nest; the innermost
// is heard.
//
// Either the run hands its own pacer, which it goes on asking afterwards
// (a ranking, permutations), with the per cent to report meanwhile; or the
// stop makes its pacer from the hooks and reports the per cent of rows
// done. The pacer and the hooks are not copied: they outlive the scope.
class Tdistancestop {
  public:
    Tdistancestop(Tpacer &pacer, int percent);
    explicit Tdistancestop(const Trunhooks &hooks);
    ~Tdistancestop();
    Tdistancestop(const Tdistancestop &) = delete;
    Tdistancestop &operator=(const Tdistancestop &) = delete;
    // The stop in force on this thread, or nullptr.
    static Tdistancestop *current();
    // False once the run is to stop. On the thread that made the stop the
    // pacer is asked, reporting the given per cent or else rowsdone (per
    // cent of the rows, called only when the hooks are asked); on any other
    // it is only looked at.
    template <class P> bool goon(P &&rowsdone) {
        if (std::this_thread::get_id() != owner_)
            return !pacer_.stopped();
        if (percent_ != rowspercent)
            return pacer_.goon(percent_);
        return pacer_.goon(std::forward<P>(rowsdone));
    }
    bool stopped() const { return pacer_.stopped(); }

  private:
    static constexpr int rowspercent = -2; // report the per cent of rows done
    std::optional<Tpacer> own_;
    Tpacer &pacer_;
    int percent_;
    std::thread::id owner_;
    Tdistancestop *previous_;
};

// While a Tpairrownames lives on a thread, the messages of an undefined pair
// computed on that thread name its rows by these names (entry i-1 for row i)
// rather than by their numbers, so the user finds them on the sheet; a row
// without a name keeps its number. The names are not copied: they outlive
// the scope.
class Tpairrownames {
  public:
    explicit Tpairrownames(const std::vector<std::string> &names);
    ~Tpairrownames();
    Tpairrownames(const Tpairrownames &) = delete;
    Tpairrownames &operator=(const Tpairrownames &) = delete;

  private:
    const std::vector<std::string> *previous_;
};
void kimurasim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);
// Tajima and Nei (1984): -b ln(1 - p/b), b = (1 - sum g_c^2 + p^2/h)/2 with the
// pooled nucleotide frequencies g and h = sum_{a<b} x_ab^2 / (2 g_a g_b) from
// the pair frequencies x_ab. Every cell must be missing or 1..4 ("Matrix
// contains unknown sequence codes"); a nucleotide absent from both rows
// ("Matrix contains row with missing nucleotides") and p/b >= 1 ("Undefined
// Tajima-Nei distance (p/b>1)") fail. Diagonal 0.
void tajimaneidist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);
void tajimaneisim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);
// Tamura (1992): -w ln(1 - P/w - Q) - (1-w)/2 ln(1-2Q), w = 2t(1-t), t the GC
// content pooled over the two rows. Codes checked as for Tajima-Nei; w = 0
// fails ("No C or G in data - Tamura can not be computed"); a pair where a
// logarithm's argument is <= 0 fails with "Undefined Tamura distance
// (1-P/w-Q<=0 or 1-2Q<=0) for rows i and j", shown even when silent.
// Diagonal 0. No similarity form.
void tamuradist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent);

// ---------------------------------------------------------------------------
// Geographical distance in metres on the WGS 84 ellipsoid between the points
// (latitude in column 1, longitude in column 2, decimal degrees) by Vincenty's
// inverse method (Vincenty 1975, Surv. Rev. 23:88), iterated to |dlambda| <=
// 1e-12; accurate to about 0.5 mm. A pair that has not converged after 100
// iterations (nearly antipodal points) gets NaN and sets the error flag, and
// the other pairs are still computed. A matrix with fewer than 2 columns
// ("Geographical distance needs latitude and longitude in two columns") or
// with a missing coordinate ("Matrix contains missing coordinates") is refused
// before any pair: error flag and dialog.
void geographicdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// ---------------------------------------------------------------------------
// User-supplied matrices: the selection itself is the square n x n matrix.
// userdist: data[i][j]; userdistsim: -data[i][j]; usersimdist: data[1][1] -
// data[i][j] (the top-left value taken as the self-similarity); usersim: the
// negation of usersimdist. No check of symmetry or of the diagonal. A
// selection that is not square (m != n) is refused with "User-supplied
// matrix must be square", one with an empty cell with "User-supplied matrix
// has an empty cell (row i, column j)" (the first in row order, counted in
// the matrix), each with an empty (0 x 0) result; the overloads with an error
// flag also set it.
void userdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void userdistsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void usersimdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void usersim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m);
void userdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);
void userdistsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);
void usersimdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);
void usersim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error);

// ---------------------------------------------------------------------------
// Mixed measure: columns fall into four classes by their data type ("-"
// continuous or unspecified, "Ordinal", "Nominal", "Binary"; other types belong
// to none). One measure is chosen per class; the distance is the mean of the
// class distances weighted by their numbers of columns.

enum class Tmixedclass { continuous = 0, ordinal = 1, nominal = 2, binary = 3 };

// One item of a class's choice list: its caption and the measure-list index of
// the distance routine it stands for. The dialog fills its combo boxes from
// these tables and the computation dispatches through them.
struct Tmixeditem {
    const char *caption;
    int32_t measure;
};
std::span<const Tmixeditem> mixeditems(Tmixedclass cls);
// Label of a class in the dialog ("Continuous or unspecified variables", ...).
const char *mixedclasslabel(Tmixedclass cls);

// Number of columns of each class in a data-type list.
struct Tmixedcounts {
    int32_t numcont = 0;
    int32_t numord = 0;
    int32_t numnom = 0;
    int32_t numbin = 0;
};
Tmixedcounts countmixedtypes(const std::vector<std::string> &datatypes);

// Chosen item index per class (index into mixeditems).
struct Tmixedchoice {
    int32_t contindex = 0;
    int32_t ordindex = 0;
    int32_t nomindex = 0;
    int32_t binindex = 0;
};

// How the mixed measure asks for the choices: the program shows its dialog,
// tests answer directly. choose() is called with every index at 0 and the
// column counts (a class with no column cannot be chosen for); closing the
// dialog in any way accepts the current choices.
class Tmixedchooser {
  public:
    virtual ~Tmixedchooser() = default;
    virtual void choose(const Tmixedcounts &counts, Tmixedchoice &choice) = 0;
};

// reuse false: the four indices are set to 0, the chooser is asked once and the
// choices of the classes present are handed back in the indices. reuse true:
// nothing is asked and the indices are used as given — a caller that
// recomputes the matrix in a loop (permutations) asks on the first call only
// and passes reuse true with those indices afterwards. A null chooser keeps
// the indices at 0. The class routines get a local error flag and silent =
// true; a class whose routine fails is dropped. When no class is left: "Matrix
// contains too many unknowns", error flag. An index outside its list drops the
// class.
void mixeddist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, const std::vector<std::string> &datatypes,
               int32_t &error, bool reuse, int32_t &contindex, int32_t &ordindex, int32_t &nomindex,
               int32_t &binindex, Tmixedchooser *chooser);
void mixedsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, const std::vector<std::string> &datatypes,
              int32_t &error, bool reuse, int32_t &contindex, int32_t &ordindex, int32_t &nomindex, int32_t &binindex,
              Tmixedchooser *chooser);

// ---------------------------------------------------------------------------
// The measure list, in the order the windows show it; the index selects the
// routine. Windows that leave entries out keep the order of the others.

inline constexpr int32_t MEASURE_EUCLIDEAN = 0;
inline constexpr int32_t MEASURE_GOWER = 1;
inline constexpr int32_t MEASURE_CHORD = 2;
inline constexpr int32_t MEASURE_MANHATTAN = 3;
inline constexpr int32_t MEASURE_BRAYCURTIS = 4;
inline constexpr int32_t MEASURE_COSINE = 5;
inline constexpr int32_t MEASURE_MORISITA = 6;
inline constexpr int32_t MEASURE_HORN = 7;
inline constexpr int32_t MEASURE_MAHALANOBIS = 8;
inline constexpr int32_t MEASURE_CORRELATION = 9;
inline constexpr int32_t MEASURE_RHO = 10;
inline constexpr int32_t MEASURE_DICE = 11;
inline constexpr int32_t MEASURE_JACCARD = 12;
inline constexpr int32_t MEASURE_OCHIAI = 13;
inline constexpr int32_t MEASURE_KULCZYNSKI = 14;
inline constexpr int32_t MEASURE_SIMPSON = 15;
inline constexpr int32_t MEASURE_RAUPCRICK = 16;
inline constexpr int32_t MEASURE_HAMMING = 17;
inline constexpr int32_t MEASURE_JUKESCANTOR = 18;
inline constexpr int32_t MEASURE_KIMURA = 19;
inline constexpr int32_t MEASURE_TAJIMANEI = 20;
inline constexpr int32_t MEASURE_TAMURA = 21;
inline constexpr int32_t MEASURE_GEOGRAPHIC = 22;
inline constexpr int32_t MEASURE_MIXED = 23;
inline constexpr int32_t MEASURE_USERSIM = 24;
inline constexpr int32_t MEASURE_USERDIST = 25;
inline constexpr int32_t MEASURECOUNT = 26;

// The one signature of the list: every measure is called through it.
using Tmeasureroutine = void (*)(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error,
                                 bool silent);

struct Tmeasure {
    const char *name;             // list entry, e.g. "Bray-Curtis"
    Tmeasureroutine distance;     // null only for "Mixed" (it needs the column types)
    Tmeasureroutine similarity;   // null when the measure has no similarity form
    bool showsimilarity;          // the similarity-matrix window shows the similarity
};
std::span<const Tmeasure> measurelist();

// What "Mixed" needs beyond the uniform arguments: the column types, the
// chooser, and the choices (handed back after the first call; set reuse to
// true to compute again with them without asking).
struct Tmixedargs {
    std::vector<std::string> datatypes;
    bool reuse = false;
    Tmixedchoice choice;
    Tmixedchooser *chooser = nullptr;
};

// Computes the distance (similarity false) or similarity matrix of the measure
// at index. A measure without a similarity form, or an index outside the list,
// sets the error flag and leaves the result empty. mixed may be null for every
// measure but "Mixed" (a null there acts as an empty type list).
void computemeasure(int32_t index, bool similarity, const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m,
                    int32_t &error, bool silent = false, Tmixedargs *mixed = nullptr);

// The same matrix kept as one triangle, for a caller that reads a symmetric
// matrix and never needs the square laid out: half the memory. Every value
// is the one computemeasure gives, bit for bit. The quantitative measures
// (Euclidean to Rho) and the counting presence/absence measures fill the
// triangle directly; the others are computed as the square and packed.
// Returns true when result holds the matrix (square left empty), false when
// the square is not symmetric bit for bit (Kimura's on codes outside 1..4, a
// user's matrix): square then holds it and result is empty. After a failure
// (error set) neither must be used.
bool computemeasuretriangle(int32_t index, bool similarity, const TarrayDD &data, Ttriangle &result,
                            TarrayDD &square, int32_t n, int32_t m, int32_t &error, bool silent = false,
                            Tmixedargs *mixed = nullptr);

// The calls of computemeasure and computemeasuretriangle made on the calling
// thread so far, counted per thread at no cost to the others: a matrix of
// 10^4 rows takes seconds, and the tests that hold every window to
// computing off the user-interface thread count them there.
int64_t matricesbegunonthisthread();
