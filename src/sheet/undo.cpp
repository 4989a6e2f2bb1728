#include "sheet/undo.h"

#include <algorithm>
#include <cstddef>

#include "platform/colornames.h"

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// Every state after `undopt` is dropped when a new state arrives.
void droptail(std::vector<undostateT> &states, int undopt) {
    if (undopt + 1 < static_cast<int>(states.size()))
        states.resize(idx(undopt < 0 ? 0 : undopt + 1));
}

// Room for one more state after `undopt`, so that appending cannot fail.
void makeroom(std::vector<undostateT> &states, int undopt) {
    states.reserve(static_cast<std::size_t>(std::max(undopt, -1) + 2));
}

// Cannot fail once makeroom has run.
void append(std::vector<undostateT> &states, int &undopt, undostateT state) noexcept {
    droptail(states, undopt);
    states.push_back(std::move(state));
    undopt = static_cast<int>(states.size()) - 1;
}

// Writes a cell record's text into its cell. A row colour cell also takes the
// colour its text names, so the row is drawn in the colour the text says (the
// colour editor always leaves a colour name there). A record of a cell the
// sheet no longer has (it was edited in rows or columns that a later restore
// took away) is passed over.
void replaycell(Tsheet &sheet, const undostateT &rec) {
    if (rec.cellcol < 0 || rec.cellcol >= sheet.colcount() || rec.cellrow < 0 || rec.cellrow >= sheet.rowcount())
        return;
    sheet.setcell(rec.cellcol, rec.cellrow, rec.cellstring);
    TAlphaColor c;
    if (rec.cellcol == colorcol && rec.cellrow >= firstdatarow && stringtoalphacolor(rec.cellstring, c))
        sheet.setcellcolor(rec.cellcol, rec.cellrow, c);
}

} // namespace

void boundgrid(const Tsheet &sheet, int &maxrow, int &maxcol) {
    maxrow = 0;
    maxcol = 0;
    // The snapshot gives the column vectors directly; this runs over whole
    // sheets before every file write. Each column is read from the bottom up,
    // so a filled column costs a few cells.
    const Tsheet::Cells cells = sheet.snapshot();
    for (int c = firstdatacol; c < static_cast<int>(cells.columns.size()); ++c) {
        const auto &texts = cells.columns[idx(c)]->texts;
        for (int r = static_cast<int>(texts.size()) - 1; r >= firstdatarow; --r) {
            if (!texts.isempty(idx(r))) {
                if (r > maxrow)
                    maxrow = r;
                maxcol = c;
                break;
            }
        }
    }
}

bool pushsnapshot(std::vector<undostateT> &states, int &undopt, const Tsheet &sheet, bool bound,
                  const Tundoview &view) {
    return pushprepared(states, undopt, preparesnapshot(states, undopt, sheet, bound, view));
}

Tpreparedsnapshot preparesnapshot(std::vector<undostateT> &states, int undopt, const Tsheet &sheet, bool bound,
                                  const Tundoview &view) {
    Tpreparedsnapshot p;
    if (sheet.rowcount() > undosizelimit || sheet.colcount() > undosizelimit)
        return p;
    p.fits = true;
    undostateT &state = p.state;
    state.wholegrid = true;
    state.rowcount = sheet.rowcount();
    state.colcount = sheet.colcount();
    state.cursrow = view.cursrow;
    state.curscol = view.curscol;
    if (bound) {
        boundgrid(sheet, state.maxrow, state.maxcol);
    } else {
        state.maxrow = sheet.rowcount() - 1;
        state.maxcol = sheet.colcount() - 1;
    }
    state.cells = sheet.snapshot();
    makeroom(states, undopt);
    return p;
}

bool pushprepared(std::vector<undostateT> &states, int &undopt, Tpreparedsnapshot &&prepared) noexcept {
    if (!prepared.fits) {
        // The change that made this sheet cannot be undone, so no earlier
        // state may come back either: it would replace this sheet with one
        // Redo could not return from.
        states.clear();
        undopt = -1;
        return false;
    }
    append(states, undopt, std::move(prepared.state));
    int whole = 0;
    for (const undostateT &s : states)
        whole += s.wholegrid ? 1 : 0;
    while (whole > maxfullsnapshots) {
        // Drop the oldest full snapshot and the cell records in front of it.
        std::size_t n = 0;
        while (!states[n].wholegrid)
            ++n;
        states.erase(states.begin(), states.begin() + static_cast<std::ptrdiff_t>(n + 1));
        --whole;
    }
    undopt = static_cast<int>(states.size()) - 1;
    return true;
}

bool pushcellstate(std::vector<undostateT> &states, int &undopt, const Tsheet &sheet, int col, int row,
                   const Tundoview &view) {
    Tpreparedsnapshot p = preparecellstate(states, undopt, sheet, col, row, view);
    if (!p.fits)
        return false;
    pushpreparedcell(states, undopt, std::move(p));
    return true;
}

Tpreparedsnapshot preparecellstate(std::vector<undostateT> &states, int undopt, const Tsheet &sheet, int col,
                                   int row, const Tundoview &view) {
    Tpreparedsnapshot p;
    if (col < 0 || col >= sheet.colcount() || row < 0 || row >= sheet.rowcount())
        return p;
    p.fits = true;
    undostateT &state = p.state;
    state.wholegrid = false;
    state.rowcount = sheet.rowcount();
    state.colcount = sheet.colcount();
    state.cursrow = view.cursrow;
    state.curscol = view.curscol;
    state.cellrow = row;
    state.cellcol = col;
    state.maxrow = sheet.rowcount() - 1;
    state.maxcol = sheet.colcount() - 1;
    state.cellstring = sheet.cell(col, row);
    makeroom(states, undopt);
    return p;
}

void pushpreparedcell(std::vector<undostateT> &states, int &undopt, Tpreparedsnapshot &&prepared) noexcept {
    append(states, undopt, std::move(prepared.state));
}

bool rebuildstate(const std::vector<undostateT> &states, int target, Tsheet &work) {
    if (target < 0 || target >= static_cast<int>(states.size()))
        return false;
    int base = target;
    while (base >= 0 && !states[idx(base)].wholegrid)
        --base;
    if (base < 0)
        return false; // the snapshot this state was built on has been pruned
    work.restore(states[idx(base)].cells);
    for (int i = base + 1; i <= target; ++i)
        replaycell(work, states[idx(i)]);
    return true;
}

bool rebuildnext(const std::vector<undostateT> &states, int undopt, Tsheet &work) {
    if (undopt < 0 || undopt + 1 >= static_cast<int>(states.size()))
        return false;
    const undostateT &next = states[idx(undopt + 1)];
    // A cell record is applied to the sheet as it stands, as undo replays it,
    // so stepping forward and stepping back meet in the same state.
    if (next.wholegrid)
        work.restore(next.cells);
    else
        replaycell(work, next);
    return true;
}

const undostateT *undostep(const std::vector<undostateT> &states, int &undopt, Tsheet &sheet) {
    if (undopt <= 0 || undopt > static_cast<int>(states.size()))
        return nullptr;
    const int target = undopt - 1;
    // Rebuilt on a draft: a step that fails half-way leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    if (!rebuildstate(states, target, draft.work()))
        return nullptr;
    draft.commit();
    undopt = target;
    return &states[idx(target)];
}

const undostateT *redostep(const std::vector<undostateT> &states, int &undopt, Tsheet &sheet) {
    Tsheetdraft draft(sheet);
    if (!rebuildnext(states, undopt, draft.work()))
        return nullptr;
    draft.commit();
    ++undopt;
    return &states[idx(undopt)];
}
