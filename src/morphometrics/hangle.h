// Tangent-angle (Hangle) Fourier coefficients of closed outlines, one outline
// per row of the selection.
//
// Each outline is fitted with a smooth closed curve (one segment per pair of
// neighbouring points, along which the tangent angle is a quadratic function
// of the arc length, so the angle is continuous at every point and each
// segment ends exactly on the next point), resampled at HANGLE_NFFT points
// equally spaced in arc length, and the tangent angle at those points, with
// the angle of a circle removed, is Fourier-transformed. The start point is
// then normalised on a chosen harmonic, or kept.
//
// Spectrum layout (shared with the start-point matching, hanglematch.h): the
// spectrum of one outline is a pair of vectors re[1..HANGLE_NFFT],
// im[1..HANGLE_NFFT]; index k holds frequency k - 1, so index 1 is the mean
// and index n + 1 is harmonic n. The coefficient tables keep harmonics
// 2..24 (spectrum indices 3..HANGLE_NCOEFF): table[row][c] holds spectrum
// index c + 2, c = 1..HANGLE_COLUMNS, row = 1..M.
//
// Nothing here shows a dialog: what a serial run would show is returned to
// the caller as a list of messages in the order of the rows.
//
// Conventions: 1-based arrays; angles in radians.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Tmyarray;

// Points resampled along every outline: the length of the transform.
inline constexpr int HANGLE_NFFT = 1024;
// The highest spectrum index kept in the tables (harmonic 24).
inline constexpr int HANGLE_NCOEFF = 25;
// Columns of a coefficient table: harmonics 2..24.
inline constexpr int HANGLE_COLUMNS = HANGLE_NCOEFF - 2;
// The start-point rotation touches spectrum indices 3..HANGLE_ROTATEMAX only.
inline constexpr int HANGLE_ROTATEMAX = 512;
// Newton steps a segment fit may take before the outline is given up.
inline constexpr int HANGLE_NEWTONLIMIT = 100;

// The five-point Gauss-Lobatto rule on [0, 1]: nodes POS[1..5], weights
// W[1..5] summing to 1.
struct Thanglerule {
    TarrayE POS, W;
};
Thanglerule hanglerule();

// The working vectors of one outline (sized by SUBFIT for P points: P + 2
// entries, DDA P + 1). After SUBFIT point j is (XVAL[j], YVAL[j]), j = 1..N,
// point N the closing copy of point 1; AVAL the tangent angle at each point,
// AMEAN the unwrapped direction of the chord that ends at each point, SVAL
// the arc length from point 1, DSVAL the arc length of the segment that ends
// at each point, DDA the curvature term of the segment that starts there.
struct Thanglework {
    TarrayE XVAL, YVAL, AVAL, AMEAN, SVAL, DSVAL, DDA;
};

// What fitting and transforming one outline met, in the order met.
enum class Thanglenote {
    duplicate,        // a point equal to the point before it was dropped
    closingduplicate, // a last point equal to the first was dropped
    sharpangle,       // two neighbouring chords turn by more than 90 degrees
    notsimpleloop,    // the total turning is not +-2 pi
    zerostart,        // the normalising harmonic is exactly zero: start kept
};

enum class Thanglestatus {
    ok,
    fewpoints, // fewer than three distinct points after dropping duplicates
    fitfailed, // a segment's Newton iteration did not converge
};

// One outline's fit.
struct Thanglefit {
    Thanglestatus status = Thanglestatus::ok;
    int N = 0;      // points including the closing copy of point 1
    int NM = 0;     // distinct points of the loop
    int K0 = 0;     // winding number: +1 anticlockwise, -1 clockwise
    int passes = 0; // smoothing passes made
    std::vector<Thanglenote> notes;
};

// (outre, outim) = (cre, cim)^expo for expo >= 0, in polar form; expo = 0
// gives (1, 0).
void complexpow(double cre, double cim, int expo, double &outre, double &outim);

// NADJ smoothing passes over the closed point list XVAL, YVAL[1..N] (NM
// distinct points, point N the copy of point 1): each pass replaces a point
// by 1/4 previous + 1/2 itself + 1/4 next, cyclically. XADJ, YADJ: scratch of
// the same size.
void SUBADJ(int NADJ, int NM, int N, TarrayE &XVAL, TarrayE &YVAL, TarrayE &XADJ, TarrayE &YADJ);

// Fits one segment from tangent angle A0 to A1 about the chord direction
// AMEAN: the curvature term DDA by a damped Newton iteration (at most
// maxsteps steps) so that the segment ends on its chord line; DS enters as
// the chord length and leaves as the arc length. False when the iteration
// reaches the limit, meets a zero derivative or a non-finite step (DDA and
// DS are then unusable).
bool FITSPL(double A0, double A1, double AMEAN, double &DDA, double &DS, const Thanglerule &rule,
            int maxsteps = HANGLE_NEWTONLIMIT, int *steps = nullptr);

// Evaluates a fitted segment that starts at (X0, Y0) at the fraction T of its
// arc length: A the tangent angle there, (X, Y) the point reached.
void GETSPL(double T, double &A, double &X, double &Y, double X0, double Y0, double A0, double A1, double AMEAN,
            double DDA, double DS, const Thanglerule &rule);

// Fits the outline of the packed values vals[1..Narrthis] (x1 y1 x2 y2 ...,
// Narrthis even) with at least NADJ smoothing passes (max(NADJ,
// trunc(2 (NM/NFFT)^2)); none when NADJ is 0) and fills AOUT[1..NFFT] with the
// tangent angles at NFFT points equally spaced in arc length, sample 1 at
// point 1. A clockwise outline (K0 = -1) has its angles negated, so it enters
// the transform as its mirror image. The points are divided by a power of
// two near their largest magnitude first, which changes no angle.
Thanglefit SUBFIT(const TarrayE &vals, int Narrthis, int NADJ, int NFFT, const Thanglerule &rule, Thanglework &w,
                  TarrayE &AOUT, int maxsteps = HANGLE_NEWTONLIMIT);

// The spectrum of the tangent angles AOUT[1..NFFT] with the circle's angle
// removed, scaled by 1/NFFT, into DOUTre, DOUTim[1..NFFT] (sized here; DEQV is
// scratch of 2 NFFT + 1), then the start point moved so that harmonic INDEX
// (spectrum index INDEX + 1) has real part 0 and a negative imaginary part;
// INDEX = 0 keeps the start point. Only indices 3..HANGLE_ROTATEMAX are
// rotated. A zero normalising harmonic keeps the start and adds zerostart.
void SUBPOS(int INDEX, int NFFT, const TarrayE &AOUT, TarrayE &DOUTre, TarrayE &DOUTim, TarrayE &DEQV,
            std::vector<Thanglenote> &notes);

// The outlines of a selection, each row's known values packed to the front
// in column order (a missing x whose y is present shifts the pairing).
struct Thangleinput {
    int M = 0;                       // outlines
    TarrayDD arr;                    // [1..M][1..numcolumns] packed values
    TarrayI Nsthisrow;               // [1..M] packed values per row
    std::vector<std::string> names;  // row names, 0-based
};

// Packs the selection; on a refusal returns the message ("At least 8 columns
// required (four x/y pairs)", or the per-row messages for the first failing
// row) and leaves in untouched. Empty when the input is usable.
std::string hanglepack(const Tmyarray &data, Thangleinput &in);

struct Thangleoptions {
    int smooth = 5;     // least number of smoothing passes; 0: none
    int startindex = 0; // the harmonic that fixes the start point; 0: kept
    int maxsteps = HANGLE_NEWTONLIMIT;
    int threads = 0;    // 0: automatic
};

// A dialog the computation asks its caller to show.
struct Thanglemessage {
    bool error = false; // error dialog, else warning dialog
    std::string text;
};

struct Thangleresult {
    bool ok = false;        // false: a row failed (its message last) or the run was cancelled
    bool cancelled = false;
    TarrayDD outcoeffsre, outcoeffsim; // [1..M][1..HANGLE_COLUMNS]
    // The dialogs of the run in the order a serial run shows them, under
    // its rules: the duplicate-point and sharp-angle warnings once per
    // computation, the others each time.
    std::vector<Thanglemessage> messages;
};

// Every outline fitted and transformed (rows side by side on several
// threads, with the results and messages of one), harmonics 2..24 into the
// tables. The first row that fails ends the run with "Curve fit failed (row
// NAME)" or "Fewer than three distinct points (row NAME)". Progress and
// cancel through hooks.
Thangleresult hanglecompute(const Thangleinput &in, const Thangleoptions &options, const Trunhooks &hooks = {});

// The message texts.
inline constexpr const char *HANGLE_MSG_DUPLICATE = "Warning: Have discarded duplicate of point";
inline constexpr const char *HANGLE_MSG_SHARPANGLE = "Warning: Angle between segments exceeds 90 degrees, row ";
inline constexpr const char *HANGLE_MSG_NOTSIMPLE = "Error: Approach will fail as this is not a simple loop";
inline constexpr const char *HANGLE_MSG_ZEROSTART =
    "Warning: Have kept initital starting point because coefficient to be used iz zero";
