// The undo history of the data sheet.
//
// The history is a list of states, oldest first, and an index `undopt` of the
// state the sheet shows now. A state is either a full snapshot of the sheet
// (taken by a command after it rebuilt the sheet) or the new text of one edited
// cell. Undo rebuilds a state from the nearest earlier full snapshot and
// replays the cell records after it; redo applies the next state.
//
// A full snapshot holds the sheet's cells through Tsheet::snapshot(): columns
// are shared copy-on-write, so a snapshot costs one pointer per column and
// restoring it gives back every cell text and colour, all rows and columns,
// exactly as they were. The history still keeps at most `maxfullsnapshots`
// full snapshots and takes none of a sheet larger than `undosizelimit` rows or
// columns, which bounds the memory when most columns have been rewritten. Such
// a sheet ends the history: the states before it are dropped, so Undo stops
// there rather than restore an earlier sheet in place of one it cannot bring
// back.
//
// These functions know nothing of windows: the caller supplies the scroll
// position to store (Tundoview) and applies the one of the state it gets
// back. The owner of the sheet in place (sheet/livesheet.h) adds to each
// state the document it belongs to, with that document's file name and saved
// state, and a serial number of the sheet's content.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/document.h"
#include "sheet/sheet.h"

inline constexpr int undosizelimit = 1000; // snapshots only while rows and columns are at most this
inline constexpr int maxfullsnapshots = 10;

// The file a document is saved to, and which of its states that file holds.
// Every state of one document shares the record, so a step back across a
// File > Open brings the file name and the saved state back with the cells,
// and Save as names the document's file in all its states at once.
struct Tdocumentfile {
    int number = 0;                // the document's number; every open, New and import begins one
    std::string path = "Untitled"; // "Untitled" (or empty): no file of its own yet
    long savedserial = -1;         // serial of the content the file holds; -1 when none
    bool changedaside = false;     // a part besides the sheet changed since the file was written
    Tdocumentextras extras;        // those parts, while another document is in place
};

// One state of the undo history: a full snapshot of the sheet, or the new text
// of one edited cell.
struct undostateT {
    bool wholegrid = true;
    int rowcount = 0;
    int colcount = 0;
    int cursrow = 0; // first visible row
    int curscol = 0; // first visible column
    int cellrow = 0;
    int cellcol = 0;
    int maxrow = 0; // full snapshot: last filled data row when bound, else rowcount - 1
    int maxcol = 0; // full snapshot: last filled data column when bound, else colcount - 1
    Tsheet::Cells cells; // full snapshot: the sheet's cells, shared copy-on-write
    std::string cellstring;
    long serial = 0;                     // the content this state gives the sheet
    std::shared_ptr<Tdocumentfile> file; // the document it belongs to
    // The heights of the data rows (from firstdatarow) on the other side of
    // this step: those from just before it while it is done, those from just
    // before its Undo while it is undone. A row's height is the grid's, not
    // data, but a command that moves rows (Sort, Insert, Delete) moves their
    // heights with them, and taking the step back or forth must move them
    // back or forth too. Empty when the step left every height where it was:
    // its Undo and Redo then keep the heights as they are.
    std::vector<int> rowheights;
    // The same for the widths of the data columns (from firstdatacol), which
    // the native file keeps: a command that inserts or removes columns moves
    // them with their columns, and its Undo and Redo move them back or forth.
    std::vector<int> colwidths;
};

// What a state remembers of the window around the sheet: where it was
// scrolled to.
struct Tundoview {
    int cursrow = 0;
    int curscol = 0;
};

// The largest row and the largest column (each on its own) of the data area
// (rows from 3, columns from 4) that hold a non-empty cell; 0 for both when
// the data area is empty.
void boundgrid(const Tsheet &sheet, int &maxrow, int &maxcol);

// Appends a full snapshot of `sheet` after position `undopt` (the redo tail is
// dropped), prunes the oldest states until at most `maxfullsnapshots` full
// snapshots remain (cell records in front of the pruned snapshot go with it)
// and points `undopt` at the new state. With `bound` the record's maxrow and
// maxcol come from boundgrid; the snapshot itself is always the whole sheet.
// False when the sheet is larger than `undosizelimit` rows or columns: no
// snapshot is taken, every earlier state is dropped and `undopt` is -1.
bool pushsnapshot(std::vector<undostateT> &states, int &undopt, const Tsheet &sheet, bool bound,
                  const Tundoview &view);

// pushsnapshot in two steps, for a command that must change the sheet and
// the history together or neither: preparesnapshot takes everything the new
// state needs (it may throw, changing nothing), so that pushprepared, run
// once the sheet holds the change, cannot fail. Nothing may change `states`
// between the two.
struct Tpreparedsnapshot {
    bool fits = false; // false: the sheet is larger than undosizelimit
    undostateT state;
};
Tpreparedsnapshot preparesnapshot(std::vector<undostateT> &states, int undopt, const Tsheet &sheet, bool bound,
                                  const Tundoview &view);
bool pushprepared(std::vector<undostateT> &states, int &undopt, Tpreparedsnapshot &&prepared) noexcept;

// Appends a record of the text that cell (col, row) holds now, after dropping
// the redo tail, and points `undopt` at it. No size limit applies. False, with
// nothing changed, when the cell is outside the sheet.
bool pushcellstate(std::vector<undostateT> &states, int &undopt, const Tsheet &sheet, int col, int row,
                   const Tundoview &view);

// pushcellstate in two steps, as preparesnapshot and pushprepared: the
// record is made (it may throw, changing nothing; `fits` false when the cell
// is outside the sheet), then appended by a step that cannot fail.
Tpreparedsnapshot preparecellstate(std::vector<undostateT> &states, int undopt, const Tsheet &sheet, int col,
                                   int row, const Tundoview &view);
void pushpreparedcell(std::vector<undostateT> &states, int &undopt, Tpreparedsnapshot &&prepared) noexcept;

// Lays state `target` into `work` (a copy of the sheet in place): the nearest
// full snapshot at or before it, then the cell records that follow up to it.
// False, with `work` untouched, when no full snapshot precedes it (pruned).
// May throw; `work` is then to be dropped.
bool rebuildstate(const std::vector<undostateT> &states, int target, Tsheet &work);
// Lays the state after `undopt` into `work` as Redo applies it: a snapshot
// whole, a cell record onto the sheet as it stands. False at the newest state.
bool rebuildnext(const std::vector<undostateT> &states, int undopt, Tsheet &work);

// Steps back: rebuilds the state before `undopt` from the nearest full snapshot
// at or before it and the cell records that follow, on a draft of the sheet
// put in place whole (a failure changes neither the sheet nor `undopt`), and
// decrements `undopt`. Returns the state now
// shown (its view is the caller's to apply), or nullptr, with nothing changed,
// at the oldest state or when no full snapshot precedes it.
const undostateT *undostep(const std::vector<undostateT> &states, int &undopt, Tsheet &sheet);

// Steps forward to the state after `undopt` and increments `undopt`. Returns
// that state, or nullptr, with nothing changed, at the newest state.
const undostateT *redostep(const std::vector<undostateT> &states, int &undopt, Tsheet &sheet);
