// The Transform menu's commands that replace the selected numbers of the data
// sheet by transformed values in place: Log, Subtract mean, Remove trend,
// Convert to ranks, Row percentage, Row normalize length and Bookstein
// fitting of 2D landmarks.
//
// Each transform is a function of the extracted selection (`getarray`) that
// returns the new values or the message that refuses it; writetransformed then
// puts them back into the cells they came from. A transform checks everything
// before anything is written, so a refused command leaves the sheet as it was:
// a partial write could not always be undone, since no undo snapshot is kept of
// a sheet beyond 1,000 rows or columns.
//
// Conventions shared by all of them:
// - Element [i][j] of the selection comes from sheet row firstrow + i - 1 and
//   sheet column datacolnums[j]; group and "String" columns are never in the
//   matrix and so never written.
// - The missing value takes no part in sums, means and counts, and its cell
//   keeps its empty or "?" text unless a transform says otherwise.
// - Results are written in the general number format (up to 15 significant
//   digits, the locale's separator). A result that is not a finite number
//   (an overflow of data near the largest double) refuses the whole command.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "sheet/extraction.h"
#include "sheet/inplace.h"
#include "sheet/sheet.h"

// New values for the selection, or why there are none.
struct Ttransformed {
    std::string error;            // empty when the values are to be written
    TarrayDD values;              // as Tmyarray::arr; MISSING: the cell keeps its text
    int firstcol = 1;             // the matrix columns written
    int lastcol = 0;
    bool missingasquery = false;  // a MISSING value in those columns writes "?"
    std::string note;             // said after the write: the cells filled with column means
};

// Base-10 logarithm of every value. Any value <= 0 refuses the command with
// "Can not log-transform zero or negative values".
Ttransformed logtransform(const Tmyarray &a);

// Each column less the mean of its known values.
Ttransformed subtractmean(const Tmyarray &a);

// Residuals from the least-squares line y = a + b x (unweighted, with
// intercept; numlib linefit). One column: x = 1..numrows, y the column. Two
// columns: x the first, y the second. The residuals replace y; a row without
// both x and y gets "?". Refusals: more than two columns ("Must select one or
// two columns"), two rows or fewer ("More than two values must be given"), x
// or y with zero standard deviation ("Zero variation on X", "Zero variance on
// Y": the two texts differ on purpose), and fewer than two complete pairs with
// different x ("Too few complete pairs to fit a line").
Ttransformed removetrend(const Tmyarray &a);

// Each column's known values replaced by their ranks 1..n, ties by the mean of
// their ranks (midranks, as R's rank() and SciPy's rankdata "average").
Ttransformed ranktransform(const Tmyarray &a);

// Each row's known values as percentages of their sum; rows summing to 0 are
// left alone. Scaled by the row's largest magnitude first when the plain sum
// overflows.
Ttransformed rowpercentage(const Tmyarray &a);

// Each row's known values divided by the row's Euclidean length, computed
// scaled by the largest magnitude (as hypot does) so that neither huge nor
// tiny values overflow or underflow; rows of zeros are left alone.
Ttransformed rownormalize(const Tmyarray &a);

// Bookstein shape coordinates of 2D landmarks, each row holding (x, y) pairs
// in columns (1, 2), (3, 4), ...: the baseline from landmark 1 to landmark 2
// is mapped onto (0, 0)-(1, 0) (Bookstein's shape coordinates; Bookstein
// 1991, Morphometric tools for landmark data):
//   u = (dx (x - x1) + dy (y - y1)) / D,  v = (dx (y - y1) - dy (x - x1)) / D,
// dx = x2 - x1, dy = y2 - y1, D = dx^2 + dy^2, evaluated with dx and dy scaled
// by their larger magnitude so that D cannot underflow or overflow. Missing
// values are first replaced by their column's mean (numlib fillmissingmeans),
// so every cell of the landmark columns gets a result, and note says how many
// of which columns ("N cells (NAME k, ...) filled with the mean of its
// column", sheet/meanfill.h); with an odd number of
// columns the last one is left alone. Refusals: fewer than six columns ("At
// least six columns (three landmarks) must be selected"), a column without any
// value ("No values in column NAME") and a row whose first two landmarks
// coincide ("Landmarks 1 and 2 coincide (row NAME)").
Ttransformed booksteinfit(const Tmyarray &a);

// Each of the above computed into `values`, the selection's numbers as a.arr
// holds them, which become the result's values: given a.arr itself (moved
// out of the selection, which is not read again) a transform of a long
// selection keeps no second matrix beside it. The forms above hand these a
// copy.
namespace intovalues {
Ttransformed logtransform(const Tmyarray &a, TarrayDD values);
Ttransformed subtractmean(const Tmyarray &a, TarrayDD values);
Ttransformed removetrend(const Tmyarray &a, TarrayDD values);
Ttransformed ranktransform(const Tmyarray &a, TarrayDD values);
Ttransformed rowpercentage(const Tmyarray &a, TarrayDD values);
Ttransformed rownormalize(const Tmyarray &a, TarrayDD values);
Ttransformed booksteinfit(const Tmyarray &a, TarrayDD values);
} // namespace intovalues

// Writes the values of a transform that was not refused back into their cells,
// in one update of the sheet. Returns the number of cells written.
int writetransformed(Tsheet &sheet, const Tmyarray &a, const Ttransformed &t);
// The same as a change to be made in place (sheet/inplace.h), taking the
// transform's values: the cells are laid out first (each value's text read
// as the sheet holds it, a number where it is one, into the values' own
// storage), then written where they lie. `a` must outlive the change.
std::unique_ptr<Tinplacechange> transformchange(const Tmyarray &a, Ttransformed t);

// Log and Row percentage made as the cells are written: the selection's
// numbers are read from its cells and each result checked now, and both are
// made again by the change as it writes each cell, so that no matrix of the
// selection's size is made beside the sheet. `a` as getarray gives it with
// Tarrayparts::shape (no matrix), from `sheet` as the change will find it;
// it must outlive the change. The change writes what transformchange
// writes of logtransform and rowpercentage, cell for cell and bit for bit;
// nullptr with `error` set to the transform's refusal.
std::unique_ptr<Tinplacechange> logchange(const Tsheet &sheet, const Tmyarray &a, std::string &error);
std::unique_ptr<Tinplacechange> rowpercentagechange(const Tsheet &sheet, const Tmyarray &a, std::string &error);
// Convert to ranks the same way: each column's values read from its cells
// and ranked in scratch of one column's size as the change writes them.
std::unique_ptr<Tinplacechange> rankchange(const Tsheet &sheet, const Tmyarray &a, std::string &error);

// The cell writetransformed makes of a value, for a command that writes
// its results as it computes them. quickcell: for a finite v, the kind
// (Tcelltexts::pointnumber or commanumber) and w, the number the cell holds,
// made without a text and without allocating; 0 where the text has to be
// made and read, which laidcell does: v made the number a number cell
// holds, or `text` the text of a text cell ("?" for the missing value with
// `query`); laidcellleave for a missing value without `query`.
inline constexpr uint8_t laidcellleave = 0xFF;
uint8_t quickcell(double v, double &w);
// Whether quickcell(v, w) certainly makes v's cell, told in a few
// comparisons; false also for some values it makes, never true for one it
// cannot.
bool quickcellcertain(double v);
uint8_t laidcell(double &v, bool query, std::string &text);

// Numbers for the cells of column `col` from row `firstrow` down, one per
// row: each written as writetransformed writes a value, the missing value
// as "?", and a cell whose value is NaN left as it is.
struct Tvaluecolumn {
    int col = 0;
    int firstrow = 0;
    Tbigvector<double> values; // a long column in huge pages
};
// Writes them as a change to be made in place: each value is laid out as
// the cell it makes, in its own place, and then put where it lies.
std::unique_ptr<Tinplacechange> valueschange(std::vector<Tvaluecolumn> columns);
