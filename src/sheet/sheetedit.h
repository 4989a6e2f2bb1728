// Direct editing of the data sheet as plain functions: the sort comparison and
// row sort, clipboard text in and out, the defaults a pasted cell brings, and
// the program's own column move. The main window wraps them with the undo and
// unsaved-changes bookkeeping.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/inplace.h"
#include "sheet/sheet.h"

// The order of two cell texts when sorting: both normalised (trimmed,
// upper-cased, either decimal separator, nucleotide letters as numbers) and
// compared as numbers when both read as numbers; otherwise the texts as they
// stand, by character code. -1, 0 or 1.
int comparecells(const std::string &a, const std::string &b);

// Reorders rows 3..last by the texts of column keycol, ascending or descending;
// cells that are empty in the key column go last either way. Rows with equal
// keys keep their order.
void sortrows(Tsheet &sheet, int keycol, bool ascending);
// The order sortrows puts rows 3..last in (new row 3 + k is the old row
// order[k]), to be made by reorderchange(firstdatarow, order); empty when
// there is nothing to sort.
std::vector<int> sortorder(const Tsheet &sheet, int keycol, bool ascending);

// The selected cells (header rows and columns excluded) as text: a TAB between
// cells, CR LF after each row but the last. In the disjoint modes only the
// selected rows or columns are copied.
std::string selectiontext(const Tsheet &sheet);

// Empties the cells that selectiontext would copy.
void clearselection(Tsheet &sheet);
// The same as a change to be made in place (sheet/inplace.h).
std::unique_ptr<Tinplacechange> clearselectionchange(const Tsheet &sheet);

// Writes tab-separated text (rows separated by CR LF, LF or CR; a final line
// break ends the last row) with its first cell at (col, row), growing the sheet
// as needed, and gives every pasted row and column its default attributes where
// they are empty. Returns the number of cells written, or -1, with nothing
// changed, when the grown sheet would pass what a command may build
// (withinbuildlimit, rearrange.h): a long line pasted far down would
// otherwise reserve gigabytes and make a sheet that no reader takes back.
// A pasted text is a block of text as a file is: its data cells that read
// two ways in the user's locale ("3.215" under de_DE) are read with the
// decimal mark the block's other numbers write, when they write one
// (Tmarkevidence, textfile.h; String and Group columns excepted), and
// `note` gets what is to be said of them (markreadingnote), empty when none.
int pastetext(Tsheet &sheet, int col, int row, std::string_view text, std::string *note = nullptr);
// The same as a change to be made in place (sheet/inplace.h), `text` kept
// alive until it is committed: into data cells of a sheet it need not grow,
// the pasted rows are written where they lie, with their attributes; any
// other paste is pastetext on a work copy. Null, with `toolarge` set, when
// pastetext would refuse the paste as too large. `note` as pastetext's,
// for the sheet the change is made on.
std::unique_ptr<Tinplacechange> pastechange(const Tsheet &sheet, int col, int row, std::string_view text,
                                            bool &toolarge, std::string *note = nullptr);

// Single cells written one after another, as a script writes them. A cell
// beyond the sheet grows it, within what a command may build (withinbuildlimit,
// rearrange.h), and each cell written beyond the sheet as it was gets the
// attributes of its row and column as a pasted cell does. Growing one row at
// a time would cost a pass over the sheet (and over a view's rows) per row,
// so the sheet grows by half its size at a time; finish() then cuts the rows
// and columns that were added but hold nothing, so that the sheet ends as
// large as what was written, as if it had grown to each written cell at once.
class Tcellwriter {
  public:
    // The text, as it is, into cell (col, row); the failure's message (a
    // negative index, a sheet that would pass the build limit, with the sheet
    // unchanged), empty on success.
    std::string write(Tsheet &sheet, int col, int row, const std::string &text);
    // The end of the series: the spare rows and columns let go. Nothing is
    // cut when something else has changed the sheet's size meanwhile.
    void finish(Tsheet &sheet);

  private:
    int rows_ = -1, cols_ = -1;         // the size this series grew the sheet to; -1 before any growth
    int baserows_ = 0, basecols_ = 0;   // the size before the first growth
    int keeprows_ = 0, keepcols_ = 0;   // the size the written cells need
};

// The program's move of data column s to target t (both >= 4): the column
// keeps its texts, type and name and lands at t. False when either lies in the
// attribute columns, so nothing moves.
bool movedatacolumn(Tsheet &sheet, int s, int t);

// Select all: cell range from (1, 1) to the last cell, focus on (1, 1).
void selectall(Tsheet &sheet);
