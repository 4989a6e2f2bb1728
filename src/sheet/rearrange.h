// The Edit > Rearrange commands that rebuild the data sheet into the layout
// some analyses need: one row per group of columns or of rows, a contingency
// table from paired observations, one block of columns per group, and a count
// matrix from value pairs. Plain functions on Tsheet: the main window asks for
// the numbers, calls these and keeps the undo history and the changed flag.
//
// Data row i is sheet row i + 2 and data column j is sheet column j + 3. The
// "filled part" is the data area up to maxrow and maxcol as found by
// boundgrid. Every command first works out the size of its result and does
// nothing when that is larger than a command may build (`maxbuildcells`), so a
// refused command never leaves a half-changed sheet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sheet/extraction.h"
#include "sheet/sheet.h"

// How a rearranging command ended.
enum class Trearranged {
    done,
    refused, // nothing to do or an answer that does not fit the data: the sheet is unchanged
    toolarge // the result would exceed maxbuildcells: the sheet is unchanged
};

// The group size typed into a prompt: a whole number, blanks around it
// allowed; -1 for a text that is no integer (and so is refused like 0).
int parsegroupsize(const std::string &text);

// Whether a sheet of rows x cols stays within what a command may build, and
// the message for a command refused because it would not.
bool withinbuildlimit(long long rows, long long cols);
std::string toolargetext();

// Grouped columns to multivar: each group of K adjacent data columns becomes
// one data row. Row g holds group g's K values of data row 1, then those of
// data row 2, and so on; columns after the last whole group are dropped.
// Refused when K < 1 or there is no whole group (K beyond the data columns).
// Texts move as they stand; existing row attributes stay; the sheet is widened
// to K x R data columns and lengthened to G data rows where needed. Result
// column (r - 1) K + c is named like data row r followed by c ("2 3": row 2's
// third value of each group), as no old column name fits values of several;
// its type is the one those columns share, else "-" (the other data columns
// become "-").
// `note` receives what the user is told: why a K beyond the data columns is
// refused, or how many columns after the last whole group were dropped and
// which columns of data lost their type; it is emptied when there is nothing
// to tell.
Trearranged groupcolumnstomultivar(Tsheet &sheet, int maxrow, int maxcol, int k, std::string *note = nullptr);

// Grouped rows to multivar: each group of K consecutive data rows becomes one
// data row, its rows side by side. Rows after the last whole group are dropped.
// Refused when K < 1 or K is beyond the data rows. The row count is kept.
// Existing row attributes stay; result column (r - 1) M + c is named like data
// column c followed by r ("SL 2": SL of each group's second row) and typed
// like it (the other data columns become "-"). `note` as above, for rows.
Trearranged grouprowstomultivar(Tsheet &sheet, int maxrow, int maxcol, int k, std::string *note = nullptr);

// Observations to contingency table: the two data columns of `a` hold a row
// and a column category in each data row (rows with a missing value take no
// part). Categories are numbered by first appearance and compared exactly; the
// table of counts replaces the data area, rows named "r" and columns "c"
// followed by the category. The sheet grows where the table needs more rows or
// columns. `a` must have exactly two data columns (the caller says so when not,
// with twocolumnstext). Every data column of the sheet becomes type "-":
// `note` receives the names of the columns of data whose type that dropped.
Trearranged observationstocontingency(Tsheet &sheet, const Tmyarray &a, std::string *note = nullptr);
// Why a selection `a` without exactly two data columns is refused, counting
// every column selected (Group columns too).
std::string twocolumnstext(const Tmyarray &a);

// The data the contingency table would clear beyond the selection `a` was
// read from: the names of the data columns holding a non-empty cell outside
// it, in sheet order (empty when the table overwrites nothing but the pairs).
std::vector<std::string> datalostbycontingency(const Tsheet &sheet, const Tmyarray &a);

// Stack grouped rows into columns: the rows of each group of group column 1
// go, in their order, into a block of numcolumns data columns of their own,
// the columns of block g named like the data columns of `a` followed by the
// group's name ("SL A"). Rows whose group cell is "?" belong to no block and
// are skipped. Each block's columns take the types of the data columns they
// hold; every other data column becomes type "-".
Trearranged stackgroupedrows(Tsheet &sheet, const Tmyarray &a);

// Value pairs to matrix: every sheet row 3..maxrow (boundgrid's) is one pair, the text of
// sheet column 4 a column category and that of column 5 a row category
// (compared exactly, an empty cell a category of its own). The sheet becomes
// exactly the table of counts with its names, of type "-"; `note` receives
// the names of the columns of data whose type that dropped. Refused when the
// filled part is empty.
Trearranged valuepairstomatrix(Tsheet &sheet, int maxrow, std::string *note = nullptr);
