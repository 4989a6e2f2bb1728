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
// position to store (Tundoview), applies the one of the state it gets back,
// shows the error when a step is impossible and keeps the unsaved-changes
// flag. A state holds no file name or caption: undo and redo change cells,
// never the file the sheet is saved to, so Save after an Undo writes to the
// file the window names, whichever state it shows. A state does carry the
// number of the document it belongs to (the window counts one up at every
// open, New and import), so that the window can tell a step that brings back
// another document's cells, which no longer belong to the window's file.
#pragma once

#include <string>
#include <vector>

#include "sheet/sheet.h"

inline constexpr int undosizelimit = 1000; // snapshots only while rows and columns are at most this
inline constexpr int maxfullsnapshots = 10;

// One state of the undo history: a full snapshot of the sheet, or the new text
// of one edited cell.
struct undostateT {
    bool wholegrid = true;
    int rowcount = 0;
    int colcount = 0;
    int cursrow = 0; // first visible row
    int curscol = 0; // first visible column
    int document = 0; // the window's number of the document the cells belong to
    int cellrow = 0;
    int cellcol = 0;
    int maxrow = 0; // full snapshot: last filled data row when bound, else rowcount - 1
    int maxcol = 0; // full snapshot: last filled data column when bound, else colcount - 1
    Tsheet::Cells cells; // full snapshot: the sheet's cells, shared copy-on-write
    std::string cellstring;
};

// What a state remembers of the window around the sheet: where it was
// scrolled to, and which document the sheet held.
struct Tundoview {
    int cursrow = 0;
    int curscol = 0;
    int document = 0;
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
