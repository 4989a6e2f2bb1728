// The Edit menu commands that change the data sheet as a block (Fill, Insert
// more rows and columns, Remove, Transpose) and the cell search behind Find
// and Replace, as plain functions on Tsheet. The main window only prompts,
// calls these and keeps the undo history; the tests call them directly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sheet/inplace.h"
#include "sheet/sheet.h"

// The cells the user can see and type into: columns from `firstcol` (1 while
// the row attributes are shown, else 4) and rows from `firstrow` (1 while the
// column attributes are shown, else 3), to the last of each. Find searches it;
// Fill and Replace never write outside it, so a Select all with the attributes
// hidden cannot silently rename rows or retype columns.
struct Tsheetarea {
    int firstcol = firstdatacol;
    int firstrow = firstdatarow;
};

// --- Fill, insert, remove, transpose -------------------------------------

// Sets every selected cell inside `area` to `value`, exactly as typed.
// A cell range fills its rectangle; rows or columns picked from the headers
// fill only their own data cells (rows from 3, columns from 4), never the
// unpicked lines between them. Returns the number of cells written.
int fillselection(Tsheet &sheet, const Tsheetarea &area, const std::string &value);
// The same as a change to be made in place (sheet/inplace.h): only the
// filled cells are written. `cells` is set to the number it writes (0: the
// change does nothing).
std::unique_ptr<Tinplacechange> fillchange(const Tsheet &sheet, const Tsheetarea &area, const std::string &value,
                                           int &cells);

// Empties the selected data cells (rows from 3, columns from 4), as Delete
// and Backspace do in the sheet. Returns the number of cells that held text.
int clearselecteddata(Tsheet &sheet);
// The same as a change to be made in place; `cleared` is set to the number
// of cells that hold text (0: the change does nothing).
std::unique_ptr<Tinplacechange> clearchange(const Tsheet &sheet, long long &cleared);
// Empties the cells of columns `cols` in rows `rows` (ascending), in place.
std::unique_ptr<Tinplacechange> clearcellschange(std::vector<int> cols, const std::vector<int> &rows);

// Limits of one Insert more rows / columns command. They keep a slip of the
// keyboard (an extra zero or two) from making a sheet the program cannot show
// or store: a million rows of 30 columns already takes a few hundred MB.
inline constexpr int maxinsertrows = 1000000;
inline constexpr int maxinsertcols = 100000;

// The count typed into an insert prompt: a whole decimal number from 1 to
// `limit`, blanks around it allowed. nullopt for anything else (no number,
// a fraction, zero, negative, beyond the limit or beyond int).
std::optional<int> parseinsertcount(const std::string &text, int limit);

// Inserts `count` data rows at the selection's top row (at least row 3). The
// new rows take colour and symbol from the row above, or "Black" and "Dot" at
// row 3, and are named r1, r2, ... by position. Returns the first new row.
int insertdatarows(Tsheet &sheet, int count);
// The same as a change to be made in place: the columns grow into room
// reserved for them and shift once.
std::unique_ptr<Tinplacechange> insertrowschange(const Tsheet &sheet, int count);

// Inserts `count` data columns at the selection's left column (at least 4),
// typed "-" and named c1, c2, ... by position. Returns the first new column.
int insertdatacols(Tsheet &sheet, int count);

// The same as a change to be made in place (sheet/inplace.h): the new
// columns are made aside and slid in.
std::unique_ptr<Tinplacechange> insertcolschange(const Tsheet &sheet, int count);

// Deletes the rows picked from the row headers (rows from 3 on) or the columns
// picked from the column headers (columns from 4 on). Only the picked lines go,
// not the unpicked ones between them; a cell range deletes nothing. Returns the
// number of lines deleted.
int removeselected(Tsheet &sheet);
// Deleting the picked rows as a change to be made in place: the columns
// close up where they lie. `removed` is set to the number of rows it deletes
// (0 when no rows are picked from the headers: columns are removed by
// removeselected on a draft, which moves no cells).
std::unique_ptr<Tinplacechange> removerowschange(const Tsheet &sheet, int &removed);

// Transposes the filled part of the sheet, rows 3..maxrow x columns 4..maxcol
// as found by boundgrid, with its row and column names: (c, r) goes to
// (r + 1, c - 1). The sheet becomes maxcol + 1 rows by maxrow + 3 columns, the
// last row and column an empty margin; rows get "Black" and "Dot", columns
// type "-". Does nothing and returns false when maxrow < 3 or maxcol < 4.
bool transposesheet(Tsheet &sheet, int maxrow, int maxcol);
// What transposing drops, said to the user: the column types other than "-",
// the row colours other than "Black" and the row symbols other than "Dot" of
// the part transposesheet takes, with how many of each; empty when it drops
// none of them.
std::string transposedroppednote(const Tsheet &sheet, int maxrow, int maxcol);

// --- Find and replace ----------------------------------------------------

struct Tfindoptions {
    std::string text;          // what to find; "EMPTY" in any case finds empty cells
    bool casesensitive = false;
    bool wholeword = false;    // the whole cell must equal the text
};

// Whether cell text t matches. Letter case is compared for ASCII letters only.
// An empty find text matches nothing.
bool cellmatches(const std::string &t, const Tfindoptions &opt);

struct Tcellpos {
    int col = 0;
    int row = 0;
    bool operator==(const Tcellpos &) const = default;
};

struct Tfindresult {
    Tcellpos found;  // the matching cell
    Tcellpos next;   // where the next search in the same direction starts
};

// Searches `area` from `start` (included), down each column and columns left
// to right (forward), or up each column and columns right to left (backward),
// wrapping round once. A start outside the area (the sheet has shrunk since
// it was stored) restarts at the area's first cell.
// Visits each cell at most once, so the cost is linear in the area's size.
// nullopt when nothing matches.
std::optional<Tfindresult> findforward(const Tsheet &sheet, const Tsheetarea &area, Tcellpos start,
                                       const Tfindoptions &opt);
std::optional<Tfindresult> findbackward(const Tsheet &sheet, const Tsheetarea &area, Tcellpos start,
                                        const Tfindoptions &opt);

// The text t becomes after a replace, or nullopt when the cell is left alone:
// an empty cell gets `with` for "EMPTY"; with whole word on a matching cell
// gets `with` (even if equal to t); otherwise every occurrence of the find text
// is replaced, and the cell changes only if the text does.
std::optional<std::string> replacedtext(const std::string &t, const Tfindoptions &opt, const std::string &with);

// Replaces in every selected cell inside `area` (the cells Fill would write).
// Returns the number of cells that got a new text.
int replaceinselection(Tsheet &sheet, const Tsheetarea &area, const Tfindoptions &opt, const std::string &with);
// The same as a change to be made in place (sheet/inplace.h): the new texts
// are found now, on `sheet` as it is, `replaced` saying how many cells get
// one, and kept for those cells only until the change writes them.
std::unique_ptr<Tinplacechange> replacechange(const Tsheet &sheet, const Tsheetarea &area, const Tfindoptions &opt,
                                              const std::string &with, int &replaced);
