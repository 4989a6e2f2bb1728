// Ranking and scaling of stratigraphic events (RASC; Agterberg and
// Gradstein): one well a row, one event a column, a cell holding the event's
// depth in the well, 0 (or an empty or "?" cell) where it was not seen.
//
// Ranking: for every pair of events, in how many wells each lies deeper
// (half a well for each tie); a presort by a score of these counts; pairwise
// interchanges of neighbours in the order while one order is seen in more
// wells than the other by more than the tolerance; a loop of interchanges at
// one position (a cycle of three to nine events) broken at its weakest link,
// whose counts come back when the interchanges end; the range of positions
// within which each event is not strictly ordered.
//
// Scaling: every pair's relative frequency becomes a standard normal value
// z; the distance between two neighbours of the order is the mean difference
// of their z values against all other events, unweighted and weighted by the
// inverse variance of each z; the cumulative distances are sorted, which may
// reorder the events, and the scaling is repeated on the new order for at
// most five passes.
//
// Every routine works on one Trasc record, as the steps of one run; the
// names are the method's own. Nothing here shows a dialog: the two messages
// of a ranking stopped at a limit are returned in the record.
//
// Conventions: 1-based arrays (element 0 unused); event e is kept event e
// (events numbered in column order), position p a place in an order.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// The defaults of the two limits of the interchanges.
inline constexpr int RASC_MAXCYCLES = 1500;
inline constexpr int RASC_MAXINTERCHANGES = 90000;
// Interchanges at one position before the history is searched for a cycle.
inline constexpr int RASC_CYCLESEARCH = 100;
// The saturation value of the z values: a pair seen in one order only.
inline constexpr double RASC_SATURATION = 1.645;
// The most scaling passes.
inline constexpr int RASC_MAXPASSES = 5;
// The z value of a pair without counts; outside every range that is used.
inline constexpr double RASC_NOPAIR = 9.0;
// Standard deviation codes: a negative variance, no degrees of freedom.
inline constexpr double RASC_NEGATIVEVARIANCE = -111.1111;
inline constexpr double RASC_NODF = 999.9999;

inline constexpr const char *RASC_MSG_CYCLES = "NUMBER OF CYCLES HAS EXCEEDED THE ALLOWED MAXIMUM";
inline constexpr const char *RASC_MSG_INTERCHANGES = "NUMBER OF ALLOWED MATRIX TRANSFORMATIONS EXCEEDED";

struct Trankingoptions {
    int kc = 1;     // well threshold: wells an event needs to be kept
    int mc1 = 1;    // pair threshold of the ranking
    int mc2 = 1;    // pair threshold of the scaling
    double tol = 0; // tolerance of the interchanges
    int maxcycles = RASC_MAXCYCLES;
    int maxinterchanges = RASC_MAXINTERCHANGES;
};

struct Trasc {
    int M = 0; // wells
    int N = 0; // kept events
    Trankingoptions options;

    TarrayI eventindices; // selection column of each event
    TarrayDD events;      // [w][e]: value of event e in well w, 0 where absent
    TarrayDD s;           // pair counts: s[i][j] = wells with j deeper than i (+1/2 per tie)
    TarrayDD s2;          // the counts in ranking order
    TarrayE Ai;           // presort score
    TarrayE rank;         // event at each ranked position (whole numbers)
    TarrayII irange;      // (N+1) x 3: range bounds of each position in columns 1 and 2

    TarrayDD z;         // z values of the pairs (upper triangle) and what recovers their counts
    TarrayE qdar;       // N+2: cumulative distance of each position of the scaled order
    TarrayI mpair;      // pairs behind each unweighted distance
    TarrayI ircode;     // scaled order
    TarrayI jircod;     // order in which z is laid out (the previous pass)
    TarrayI temporder;  // position before the last sort of the element at each position
    TarrayE wgt, st;    // weight sum and standard deviation (or its code) of each distance
    TarrayI ssize;      // pairs behind each weighted distance

    int interchanges = 0;  // of the ranking
    int cycles = 0;        // links broken
    bool rankingended = false; // false when a limit (or a stop) ended the interchanges
    std::string limitmessage;  // the message of the limit reached, if any
    int passes = 0;            // of the scaling
};

// The standard normal distribution function of the method: Abramowitz and
// Stegun 26.2.17 with 2 pi taken as 6.283185308 (absolute error below
// 7.5e-8), exactly symmetric, ZTOF(-x) = 1 - ZTOF(x).
double ZTOF(double x);

// Steps of the ranking.
// The columns of cells ((M+1) x (C+1)) seen in at least kc wells become the
// events, in column order, with their table; a cell is an observation when
// it is neither 0 nor the missing value.
void selectevents(Trasc &r, const TarrayDD &cells, int kc);
void compute_s(Trasc &r);
void presort(Trasc &r);
// The ordering part of presort: rank := 1..N sorted by decreasing Ai (Ai
// permuted alike, an exchange only on a strictly smaller earlier score).
void presortorder(TarrayE &Ai, TarrayE &rank);
// The interchanges; false when a limit stopped them (the message in
// r.limitmessage) or the hooks asked to stop.
bool haymethod(Trasc &r, const Trunhooks &hooks = {});
void computeranges(Trasc &r);
void compute_s_again(Trasc &r);

// Steps of the scaling, with the saturation value a.
// The z value of a frequency 0 < p < 1: normalinvapprox, except that a pair
// seen as often in either order (p = 1/2) has z = 0 exactly. The
// approximation gives -1.1e-9 there, which took tied events apart by a
// distance and a standard deviation that were its error alone.
double rascquantile(double p);
void compute_z(Trasc &r, double a);
void dist(Trasc &r, double a);
void ORDER(Trasc &r);
void wdist(Trasc &r, double a);
// Back to the counts of each pair, laid out in the order of the last sort.
// The counts are the pairs' own (r.s in the ranked order r.rank, the layout
// of z being r.jircod), not recovered from the z values through ZTOF: the
// quantile and ZTOF are not exact inverses, and recovered counts moved the z
// values of the next pass by up to 1e-7, so that events tied in every well
// stood apart by that much. A pair whose z value is 3 or more (also the 9
// of a pair without counts) gets two zero counts.
void REORD(Trasc &r, double a);
// The scaling passes on r.s and r.rank; returns their number (1..5).
int scalingrun(Trasc &r, double a = RASC_SATURATION);

// The whole run: events, ranking, scaling. cells is the selection's matrix.
Trasc rankingcompute(const TarrayDD &cells, const Trankingoptions &options, const Trunhooks &hooks = {});

// What the result graphs show, from a run and the selection it came from
// (cells: the selection's matrix, its columns the selected columns).

// The observations of each well in all selected columns (kept as events or
// not), sorted in decreasing order: element i the i-th largest.
TarrayE eventdistribution(const TarrayDD &cells);

// The dendrogram of the scaled order: leaves at y = 1..N, the gap of
// position q is qdar[q] - qdar[q-1]; the smallest gap among the positions
// still active (the first of equal gaps) merges into the nearest active
// position below it, drawn as a line from (0, q) to (gap, q) and one from
// there to (gap, that position); last, position 1's own branch from (0, 1)
// to (glast, 1), on which every merge into it ends. glast is the gap of the
// last merge, 0 without any (and then no line at all).
struct Tdendroline {
    double x1, y1, x2, y2;
};
struct Tdendrogram {
    std::vector<Tdendroline> lines;
    double glast = 0;
};
Tdendrogram dendrogram(const TarrayE &qdar, int N);

// The points of well w against the scaled order: one per position p whose
// event is observed in the well, x = p (or qdar[p] with scaled), y = its
// value (or, with ranked, its dense rank among the well's values: equal
// values one rank, the next value one more), col = its selected column.
// Points stay in the order of the positions whatever the ranks.
struct Twellpoints {
    int k = 0;
    TarrayE x, y;
    TarrayI col;
};
Twellpoints wellpoints(const Trasc &r, const TarrayDD &cells, int w, bool ranked, bool scaled);

// The line of correlation of k points in increasing x: y = c1 + c2 x +
// c3 x^2 by least squares on x standardised by its mean and sample standard
// deviation (SVD, singular values below 1e-5 of the largest dropped), back
// on the data's scale; when the parabola turns strictly inside (x_1, x_k)
// the ordinary least-squares straight line instead. sigma is the sample
// standard deviation (n - 1) of the residuals. ok is false (no line) for
// fewer than three points or all x equal, which cannot determine the
// three coefficients.
//
// The fit and the residuals are formed on y in units of 2^e, e the exponent
// of the largest |y| (exact), so that depths near 1e300 or 1e-300 give the
// line and sigma of the plain depths times 2^e rather than infinite or zero
// sums; c1..c3 and sigma are in the data's units (not finite, or 0, where a
// double cannot hold them), s1..s3 and ssigma as fitted. The line, its band
// and a residual are evaluated in the fitted units and brought back.
struct Tloc {
    bool ok = false;
    double c1 = 0, c2 = 0, c3 = 0, sigma = 0;
    int e = 0;
    double s1 = 0, s2 = 0, s3 = 0, ssigma = 0;
    double at(double x) const { return std::ldexp(s1 + s2 * x + s3 * x * x, e); }
    // The line plus k sigma (the band's edges at k = +-2).
    double edge(double x, double k) const { return std::ldexp(s1 + s2 * x + s3 * x * x + k * ssigma, e); }
    // y's deviation from the line.
    double residual(double x, double y) const { return std::ldexp(std::ldexp(y, -e) - (s1 + s2 * x + s3 * x * x), e); }
};
Tloc fitquad(const TarrayE &x, const TarrayE &y, int k);
