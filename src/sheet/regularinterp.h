// Regular interpolation: an unevenly spaced series resampled onto even
// spacing, in place in the data sheet (Transform > Regular interpolation).
//
// The first selected column holds the positions (ages, depths, in any order),
// every further selected column a variable measured there. A row without a
// position has no place in the series: it is left out and named, never
// moved to some position. The positions are sorted, the variables follow
// their rows, and the new series starts at the smallest position, newdt
// apart, newM points long (point p at x[1] + (p - 1) newdt). Each variable
// is resampled from its own known values: a missing value is passed over,
// so the new points about it come from its neighbours on either side (for
// the windowed sinc, which sums every point at its place, it is first
// interpolated linearly from them), never from the column's mean. For each
// new position t the bracket k is the last of the column's known positions
// with x[k] <= t, k <= K - 1 (K known values), so the interval is
// [x[k], x[k+1]] and the last interval is extended beyond the last point.
// One forward walk finds every bracket: O(M + newM) per column.
//
// Methods:
//  - nearest: y(k) when |x[k] - t| < |x[k+1] - t|, else y(k+1) (a tie takes
//    the later point); y(K) from the last point on.
//  - linear: the straight line through the bracket's two points.
//  - quadratic: the parabola through three points: 1..3 in the first
//    interval, K-2..K in the last, otherwise the bracket and whichever outer
//    neighbour (k - 1 or k + 2) lies nearer t (k + 2 on a tie), evaluated in
//    Newton form about the middle point with the divided difference of the
//    longer of its two intervals.
//  - antialiasing: a windowed sinc low-pass, the sum over the 50 sorted
//    points k - 24 .. k + 25 (only those strictly inside 1 < q < M) of
//    y(q) w(j) sinc(pi (x[q] - t) / B), w the Hamming window
//    0.54 - 0.46 cos(2 pi (j - 1) / 49) and B the larger of newdt and the
//    mean spacing; a point exactly at t contributes y(q) alone. A spacing
//    wider than the mean spacing scales the sum by meandt / newdt, so the
//    filter passes the area rather than the amplitude. With even spacing and
//    newdt = meandt it returns the interior values themselves.
//
// Everything is checked before the sheet is touched; a refusal writes nothing
// and returns its message.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "sheet/extraction.h"
#include "sheet/sheet.h"

enum class Tinterpmethod { nearest, linear, quadratic, antialiasing };

// The largest sheet Apply may leave, in cells: what the data file readers
// accept, so that the result can be saved and opened again.
inline constexpr long long interpmaxcells = 10000000;

// The series after opening: the window keeps it until Apply.
struct Tinterpseries {
    TarrayE xvals;     // sorted positions of the rows that have one, 1..M
    TarrayE index;     // for each sorted position, its row in the extracted matrix
    TarrayDD values;   // the extracted matrix as it was, missing values missing
    TarrayI datacolnums; // grid column of each extracted column
    Tstrings colnames; // the extracted columns' names, for messages
    std::vector<std::string> leftout; // names of the rows without a position
    int firstrow = 0;  // grid row of the first selected row
    int rows = 0;      // selected rows, those without a position included
    int M = 0;         // points: rows with a position
    int N = 0;         // columns, positions included
    double meandt = 0; // (x[M] - x[1]) / (M - 1)
};

// Takes the extracted selection and sorts the rows that have a position.
// False with the message when there are fewer than two columns ("Need at
// least two selected columns") or fewer than two different positions ("Need
// at least two different positions").
bool openseries(const Tmyarray &arr, Tinterpseries &series, std::string &message);

// What the window says of the rows left out: "" when every row has a
// position, else "A row without a position is left out of the
// interpolation: NAME" or "Rows without a position are left out of the
// interpolation: NAME, NAME" (ten names at most, then "and N more"). A row
// without a name is named by its number.
std::string leftoutmessage(const Tinterpseries &series);

// What Apply would leave out of line: Apply rewrites the selected columns
// only, so the other data columns (those of the selection it does not
// write, Group and String, included) and the row names stay on their rows
// while the series beside them changes. The names of the columns holding
// data on the rows Apply writes or empties (the selected rows and the new
// points), and whether one of those rows has a name of its own (not the
// number the sheet gives it).
struct Tmisaligned {
    std::vector<std::string> columns;
    bool rownames = false;
    bool any() const { return rownames || !columns.empty(); }
};
Tmisaligned misaligned(const Tsheet &sheet, const Tinterpseries &series, long long newM);

// What Apply asks for.
struct Tinterprequest {
    Tinterpmethod method = Tinterpmethod::linear;
    long long newM = 0;
    double newdt = 0;
};

// Apply by spacing: the typed spacing must be a number > 0 ("Invalid
// numerical value"); newM = floor((x[M] - x[1]) / newdt) + 1.
bool spacingrequest(const Tinterpseries &series, const std::string &text, Tinterprequest &req,
                    std::string &message);
// Apply by count: the typed count must be an integer >= 2 ("Invalid N
// value"); newdt = (x[M] - x[1]) / (newM - 1).
bool countrequest(const Tinterpseries &series, const std::string &text, Tinterprequest &req, std::string &message);

// The resampled series: out[p][1] the position of point p, out[p][c] the value
// of column c (2..N), "missing" for a column without any known value. False
// with the message for quadratic with fewer than three points ("Quadratic
// interpolation needs at least three points"), for a column with fewer known
// values than the method needs (one for nearest, two for linear and the
// windowed sinc, three for quadratic: "Too few values to interpolate in
// column NAME"), and for a zero-width interval the method would divide by
// ("Repeated positions: can not interpolate").
bool resample(const Tinterpseries &series, const Tinterprequest &req, TarrayDD &out, std::string &message);

// Everything Apply does to the sheet: checks the size ("Too many points: the
// sheet would exceed 10000000 cells") and that every selected column is still
// in the sheet ("The selected columns are no longer in the sheet"), resamples,
// then empties the selected rows of each selected data column (in its own grid
// column) and writes the new series from the first selected row down, the
// positions and the values with up to 15 significant digits, growing the
// sheet by rows (colour "Black", symbol "Dot", the row number as name) when it
// is too short. False, with the sheet untouched, on any refusal.
bool applyinterpolation(Tsheet &sheet, const Tinterpseries &series, const Tinterprequest &req,
                        std::string &message);
