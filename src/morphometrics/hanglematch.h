// Start-point matching of the tangent-angle (Hangle) coefficients of many
// outlines, and an outline drawn back from its coefficients.
//
// Tables (hangle.h): coeffsre[i][c], coeffsim[i][c] hold outline i = 1..Nr,
// spectrum index k = c + 2 (harmonic k - 1), c = 1..NCOEFF - 2. Moving the
// start point of an outline by the angle phi (the fraction phi / 2 pi of its
// perimeter) multiplies spectrum index k by e^(i (k - 1) phi). The distance
// between two outlines is the Euclidean distance between their coefficient
// vectors over indices 3..NCOEFF, real and imaginary parts alike.
//
// Nothing here shows a dialog: a refusal or failure is returned, and the
// caller shows the message named beside it. Progress goes to hooks.progress
// at most every 50 ms (on the calling thread); when it says stop, the
// matching ends there and leaves the tables as they came, since a
// half-matched table has no use.
//
// Conventions: 1-based arrays; angles in radians.
#pragma once

#include <cstdint>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// HMATCH: every outline moved by whole steps of 2 pi / NFFT towards the mean
// of the others, outlines added one by one (N = 2..Nr). For each N, sweeps
// over L = N, N - 1, ..., 1 until one changes nothing; in a sweep outline L
// steps down while that strictly lowers the squared distance F to the mean of
// the other N - 1 (rotated by their current shifts), then up likewise. After
// the sweeps the first N shifts are centred by their mean truncated towards
// zero. Shifts are not reduced modulo NFFT. Finally every outline's
// coefficients are rotated by its shift in place. Returns the shifts
// s[1..Nr] in steps.
//
// The mean of the others is taken from the total of all N rotated outlines,
// formed afresh at the start of each sweep and corrected as a shift moves,
// minus outline L's own term: O(N) per sweep instead of O(N^2). `recomputed`
// forms it from scratch for every L, as the sum over the others; the two give
// the same moves unless two values of F agree to the last bits.
enum class Thmatchmean { running, recomputed };
TarrayI HMATCH(int NFFT, int NCOEFF, int Nr, TarrayDD &coeffsre, TarrayDD &coeffsim, const Trunhooks &hooks = {},
               Thmatchmean mean = Thmatchmean::running);

// DIST: the smallest distance DMIN between outline ini and outline inj turned
// by any start-point angle, and that angle SMIN (inj turned by SMIN lies
// nearest to ini), over spectrum indices 3..IMAX of the harmonic-major tables
// Cre[k][i], Cim[k][i].
//
// The squared distance is a trigonometric polynomial in the angle h; its
// third derivative is bounded by K = sum 2 |A_k| |B_k| (k - 1)^3. From each of
// 2 IMAX - 1 equally spaced starts h = t pi / (IMAX - 0.5), t = 0..2 IMAX - 2,
// a safeguarded Newton walk takes steps that the bound keeps from
// overshooting (never longer than the Newton step where the curvature is
// positive) and stops when the slope is exactly zero, changes sign, or the
// step no longer moves h; at most HANGLE_DISTSTEPS steps per start. The
// distance is then formed as the root of the summed squared differences (not
// from the expanded cosine sum, which cancels to noise for near copies). The
// first start with the least distance wins; SMIN is taken into (-pi, pi].
// Accuracy: the minimum to rounding (about 1e-15 relative), the angle to
// about 1e-8 where the minimum is flat to rounding.
inline constexpr int HANGLE_DISTSTEPS = 1000;
void DIST(int IMAX, int ini, int inj, const TarrayDD &Cre, const TarrayDD &Cim, double &DMIN, double &SMIN);

// CMEAN: column ini of the harmonic-major tables becomes FI C[ini] e^(i (k-1)
// SI) + FJ C[inj] e^(i (k-1) SJ), k = 3..IMAX, from the values before.
void CMEAN(int IMAX, int ini, int inj, TarrayDD &Cre, TarrayDD &Cim, double FI, double FJ, double SI, double SJ);

// One join of HTREE: cluster J (the later representative) joined into
// cluster I at distance d, J having been nearest I when turned by s.
struct Thtreejoin {
    int I = 0, J = 0;
    double d = 0.0, s = 0.0;
};

struct Thtreeresult {
    bool ok = false;              // false: refused (HANGLE_MSG_HTREETOOMANY) or stopped, tables untouched
    bool stopped = false;         // the hooks said stop
    TarrayE shift;                // [1..Nr] the start-point angle each outline was turned by
    std::vector<Thtreejoin> joins; // in the order made, Nr - 1 of them
};

// HTREE: the outlines joined into a tree, each time the two clusters whose
// means lie nearest over all start-point angles (DIST). On a join the
// cluster sizes share the turn s: I turns by -s |J|/n, J by s |I|/n (n =
// |I| + |J|), their mean becomes the size-weighted mean of the turned means,
// and every outline of the two clusters adds its cluster's turn to its shift.
// Of equally near pairs the last in the order (row l = 2..Nr, then m =
// 1..l-1) is joined. At the end every outline's own coefficients (not the
// cluster means) are turned by its shift in place.
//
// The distances and angles of all Nr (Nr - 1) / 2 pairs are kept in one
// table (16 bytes a pair); after a join only the pairs of the joined cluster
// are measured again. The first table and each join's new pairs are measured
// on `threads` threads (0: as many as the work is worth), with the results of
// one. A table above HANGLE_HTREEBUDGET bytes is refused before anything is
// allocated.
inline constexpr int64_t HANGLE_HTREEBUDGET = int64_t{1} << 30;
inline constexpr int HANGLE_HTREEMAX = 11585; // the most outlines whose table fits the budget
inline constexpr const char *HANGLE_MSG_HTREETOOMANY = "Too many outlines for Htree (at most 11585)";
Thtreeresult HTREE(int NCOEFF, int Nr, TarrayDD &coeffsre, TarrayDD &coeffsim, const Trunhooks &hooks = {},
                   int threads = 0);

// The outline drawn back from harmonics 2..h + 1 of row o of the tables
// (columns 1..h): the tangent angle's deviation from a circle by the
// unscaled inverse transform over HANGLE_SHAPENFFT points (the mirrored
// entries making it real), plus the circle's angle; the curve of arc length
// 2 pi integrated step by step exactly for an angle linear within each step;
// closed by adding a cos t + b sin t to the angle, (a, b) the damped linear
// correction of the end point, until X[1025]^2 + Y[1025]^2 + 1 == 1 in
// double; then centred on the mean of points 1..1024, point 1025 = point 1.
inline constexpr int HANGLE_SHAPENFFT = 1024;
inline constexpr int HANGLE_SHAPECORRECTIONS = 100; // closing corrections tried before giving up
inline constexpr const char *HANGLE_MSG_ARGZERO = "FAILED: NEED TO CATER FOR THE CASE ARG=0";
inline constexpr const char *HANGLE_MSG_NOTCLOSED = "FAILED: curve did not close";

enum class Thangleshapestatus {
    ok,
    argzero,   // the correction has no solution (det = 0): HANGLE_MSG_ARGZERO
    notclosed, // still open after HANGLE_SHAPECORRECTIONS corrections: HANGLE_MSG_NOTCLOSED
};

struct Thangleshape {
    Thangleshapestatus status = Thangleshapestatus::ok;
    int corrections = 0;           // closing corrections applied
    double endx = 0.0, endy = 0.0; // the end of the last integration before centring: the gap left
    TarrayE X, Y;                  // [1..HANGLE_SHAPENFFT + 1] when ok
};

Thangleshape hangleshape(const TarrayDD &coeffsre, const TarrayDD &coeffsim, int o, int h);
