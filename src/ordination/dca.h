// Detrended correspondence analysis (DECORANA, Hill 1979; Hill & Gauch
// 1980): samples (rows) and species (columns) ordinated by reciprocal
// averaging, each averaging step detrended by segments against the earlier
// axes and each axis rescaled to equal within-sample spread of the species
// scores; or plain reciprocal averaging with the axes made uncorrelated.
//
// The routines keep DECORANA's own constants, loop limits, orders and
// stopping rules (tolerance 5e-6, at most 1000 rounds of the four-vector
// iteration, the 4 x 4 power iteration that skips its test every fifth
// round, the smoothing counter, the two passes of a rescaling), because those
// fix the figures users compare with other programs: vegan's decorana gives
// the same eigenvalues and, up to the sign of an axis, the same scores.
//
// Only positive values are stored (one entry each); zeros, negative values
// (which the window refuses as counts) and missing values are absences. A
// sample or species without a positive value takes no part and gets no
// scores. Everything is indexed from 1.
#pragma once

#include <cstdint>
#include <limits>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// The sparse store of the positive abundances, sample by sample; the
// entries of one sample are consecutive and in species order.
struct Tdcastore {
    int MI = 0;              // stored samples
    int N = 0;               // species: the highest species number with a positive value
    TarrayI samplefirst;     // first and last entry of each stored sample
    TarrayI samplelast;
    TarrayI samplerow;       // the data row each stored sample came from
    TarrayI entryspecies;    // species number of each entry
    TarrayE entryvalue;      // abundance of each entry (positive)
    // The same entries species by species (samples in order), so the sums
    // onto the species are gathers that split over threads.
    TarrayI speciesfirst;    // first entry of species j; speciesfirst[N+1] = count + 1
    TarrayI bysample;        // sample of each species-ordered entry (wide products only)
    TarrayE byvalue;         // its abundance (wide products only)
    // The products run over every entry twice per averaging step; on a
    // large store they wait on memory. When the samples and the species
    // number at most 65535 and every value is a float exactly (counts,
    // cover classes), they read these copies instead: 6 bytes an entry
    // rather than 12, the same numbers.
    bool narrow = false;
    DynArray<uint16_t> entryspecies16, bysample16;
    DynArray<float> entryvalue32, byvalue32;
};

// The most entries the store takes: as many as its 32-bit entry numbers
// count. The store is sized from the table's own count of positive values
// (dcacountentries), so below this the memory the system gives is the only
// bound, and a store it cannot give ends the run with the program's
// out-of-memory message (the allocation's std::bad_alloc).
inline constexpr int dcacapacity = std::numeric_limits<int32_t>::max() - 1;
// The convergence tolerance of the axis extraction.
inline constexpr double dcatol = 5e-6;

// Counts the positive values of data[1..rows][1..cols] (missing values are
// not positive here); the count decides the store's size before it is made.
// A pacer, when given, is asked by time before every row; once it says
// stop the count is unfinished.
long long dcacountentries(const TarrayDD &data, int rows, int cols, Tpacer *pacer = nullptr);

// Loads the positive values of data[1..rows][1..cols] (rows are samples)
// into a store sized from their count. Above `capacity` entries it shows
// "No more space for data: N positive values, more than the C a run can
// hold. Select fewer samples or species." and returns false, leaving the
// store empty.
// Samples without a positive value are passed over; samplerow keeps the
// rows of the others. The values are stored divided by a power of two near
// the largest (exactly): the analysis depends on their proportions only,
// and huge or tiny values give the results of plain ones.
// A pacer, when given, is asked by time before every row and between the
// passes (10^5 rows of 300 species take seconds); once it says stop, false
// without a message, the store empty.
bool QUIKIN(const TarrayDD &data, int rows, int cols, int capacity, Tdcastore &store, Tpacer *pacer = nullptr);

// Largest and smallest of v[1..length]; the search starts from -1e10 and
// 1e10, so an empty range leaves those.
void XMAXMI(const TarrayE &v, double &vmax, double &vmin, int length);

// Stores of at least this many entries may sum over their samples and
// species on several threads, when that proves faster than summing alone
// (it need not, on a machine busy with other work). Each sum is taken in
// the same order either way, so the results are identical to the last bit.
// Below the default a pass takes too little time to share. Tests lower it.
inline constexpr long long dcaparallelmin = 50000;
void setdcaparallelmin(long long entries);
// The threads those sums use, the calling one counted. By default, and
// after setdcathreads(0), as many as the cores other work leaves free (by
// the load average), at most 8. Tests vary it.
void setdcathreads(int threads);
// Whether QUIKIN may make the narrow copies (default true). Tests turn it
// off to compare the two layouts.
void setdcanarrow(bool allowed);

// y[j] = sum of x[sample] * value over the entries of species j (j = 1..N).
void XYMULT(const TarrayE &x, TarrayE &y, const Tdcastore &store);
// x[i] = sum of y[species] * value over the entries of sample i: a plain
// sum, not an average.
void YXMULT(const TarrayE &y, TarrayE &x, const Tdcastore &store);

// What the averaging steps of one run share: the store, the totals, the
// mode, the segment count (internal, 14..50: the two outermost segments at
// each end stay empty) and the earlier axes.
struct Tdcawork {
    const Tdcastore *store = nullptr;
    TarrayE sampletotal;  // sum of each stored sample
    TarrayE speciestotal; // sum of each species, at least 1e-11
    int ira = 0;          // 0 detrending by segments, 1 plain reciprocal averaging
    int mk = 30;
    TarrayE xeig1, xeig2, xeig3; // sample vectors of axes 1..3 (plain averaging)
    TarrayI ix1, ix2, ix3;       // segment of each sample on axes 1..3 (detrending)
    // Asked by time in the axis iterations (and the rescalings), with
    // `percent` reported; null: never asked. After a stop EIGY fails, and
    // its caller tells the stop from a failure by pacer->stopped().
    Tpacer *pacer = nullptr;
    int percent = 0;
};

// The totals of a store: species totals raised to at least 1e-11.
void dcatotals(const Tdcastore &store, int species, TarrayE &sampletotal, TarrayE &speciestotal);

// One reciprocal averaging step for axis number a (0..3): the weighted
// averages of y, detrended against (or made uncorrelated with) the earlier
// axes, summed back onto the species into yy (not yet divided by the
// species totals). x is the work vector and keeps the sample averages.
void TRANS(const TarrayE &y, TarrayE &yy, TarrayE &x, int a, const Tdcawork &w);

// Segment 3..mk-2 of each sample on an axis of width (max - min)/(mk - 4).
// False when all scores are equal: the axis has no width to cut.
bool CUTUP(const TarrayE &x, TarrayI &segment, int MI, int mk);

// Removes from each sample score the running mean of its segment, the
// segment sums weighted by the sample totals and smoothed over three
// neighbours twice.
void DETRND(TarrayE &x, const TarrayE &sampletotal, const TarrayI &segment, int MI, int mk);

// Shifts the axis to start at 0 (samples and species alike) and sums, in
// K equal segments, the samples' within-sample variance of the species
// scores (zv) and their effective number (zn: 1 - sum of squared
// proportions, at most 0.9999 taken away). False when the sample scores
// have no range.
bool SEGMNT(TarrayE &x, TarrayE &y, TarrayE &zn, TarrayE &zv, int K, const Tdcastore &store,
            const TarrayE &sampletotal);

// Three-point smoothing of z[1..K] (K >= 2), repeated until three passes in
// a row met no value at or below zero (z[2] exactly zero, z[3..K] at or
// below; z[1] is not tested), at most 50 passes. Returns the passes made.
int SMOOTH(TarrayE &z, int K);

// One rescaling of an axis: the axis stretched piecewise so that the
// smoothed within-sample spread is equal along it (pass 1, when its length
// is at least `threshold`), then expressed in units of that spread (pass
// 2). False when the axis has no range or no spread. `segments`, when
// given, receives the segment count of the stretch (0 when none was made).
bool STRTCH(TarrayE &x, TarrayE &y, double threshold, const Tdcastore &store, const TarrayE &sampletotal,
            int *segments = nullptr);

// One axis, number a (0..3), by reciprocal averaging accelerated by a
// four-vector iteration and finished by `rescalings` calls of STRTCH (when
// its eigenvalue is at most 0.999), else scaled to the mean within-sample
// standard deviation (or, for an eigenvalue above 0.999, to a largest
// absolute species score of 1). x: sample scores (weighted averages), y:
// species scores. False on failure: no species weight, a vector without
// spread, a zero small eigenvector, a scale of 0, or an axis without range;
// the eigenvalue is then left as it was.
bool EIGY(TarrayE &x, TarrayE &y, double &eigenvalue, int a, int rescalings, double threshold,
          const Tdcawork &w);

struct Tdcaoptions {
    bool detrend = true; // "Detrending"
    int segments = 26;   // the spin value: internal segments = value + 4, limited to 14..50
};

enum class Tdcastatus {
    ok,      // results (possibly with failed axes)
    nospace, // more positive values than the store can count: no results
    novariation, // all rows have the same profile: CA_MSG_NOVARIATION shown, no results
    stopped,     // the hooks said stop: no message, no results
};

struct Tdcaresult {
    Tdcastatus status = Tdcastatus::ok;
    int rows = 0, cols = 0;
    int mk = 0;         // internal segment count of the run
    int failedaxis = 0; // the axis whose extraction failed (the later ones were not tried), or 0
    // Eigenvalues of axes 1..4; MISSING for a failed or later axis.
    TarrayE eigenvalue;
    // Scores in hundredths of the axis unit, truncated toward zero, on
    // axes 1..4 ([row][axis], [column][axis]); MISSING for a row or column
    // that took no part and for a failed or later axis.
    TarrayEE rowscores, colscores;
};

// The whole run on data[1..rows][1..cols] (samples in rows, missing values
// already replaced or left as absences). Failures are shown through
// dialogs(): "No more space for data: ..." (QUIKIN), "Eigenanalysis failed
// for axis k". A store the memory cannot hold throws std::bad_alloc.
// The hooks are asked by time between the steps (loading, totals) and in
// every round of an axis's iteration and rescaling, which on 10^5 samples
// by some hundred species take seconds each; the per cent reported is 25
// for each axis done. When they say stop the run ends with status stopped,
// no message and no scores.
Tdcaresult dcacompute(const TarrayDD &data, int rows, int cols, const Tdcaoptions &options,
                      const Trunhooks &hooks = {});

// A score in hundredths: trunc(100 * v), toward zero.
double dcahundredths(double v);
