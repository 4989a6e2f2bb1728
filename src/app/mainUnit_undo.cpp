// Undo and redo of the main window: the history itself lives in sheet/undo.h;
// the window adds its scroll position, the messages and the unsaved-changes
// flag.
//
// A step changes cells, so the sheet no longer matches its file: it counts as
// unsaved afterwards, and a step never marks unsaved changes saved. The file
// the sheet is saved to stays as it is within one document (edit, Save as B,
// Undo: still B). A step that brings back another document's cells (from
// before the last open, New or import, or after it when redoing across it)
// leaves the sheet untitled instead, so Save asks where to write and never
// puts one file's cells into another file.
#include "app/mainUnit.h"

#include "app/sheetgrid.h"
#include "platform/dialogs.h"
#include "platform/scopedvalue.h"

namespace {

Tundoview currentview(const TmainForm &form) {
    Tundoview v;
    v.cursrow = form.MainGrid->firstvisiblerow();
    v.curscol = form.MainGrid->firstvisiblecol();
    v.document = form.document;
    return v;
}

void showview(TmainForm &form, const undostateT &state) { form.MainGrid->scrolltotopleft(state.curscol, state.cursrow); }

} // namespace

void TmainForm::undosave(bool bound) {
    if (!doundo || !pushsnapshot(undostatelist, undopt, sheet, bound, currentview(*this)))
        return;
    if (first)
        first = false; // the start-up snapshot leaves the sheet unchanged
    else
        dirtyflag = true;
}

void TmainForm::commitdraft(Tsheetdraft &draft, bool bound) {
    std::optional<Tpreparedsnapshot> step;
    if (doundo)
        step = preparesnapshot(undostatelist, undopt, draft.work(), bound, currentview(*this));
    // Nothing from here on can fail.
    draft.commit();
    if (step)
        pushprepared(undostatelist, undopt, std::move(*step));
    first = false;
    dirtyflag = true;
}

void TmainForm::cellundo(int col, int row) {
    if (pushcellstate(undostatelist, undopt, sheet, col, row, currentview(*this)))
        dirtyflag = true;
}

void TmainForm::historystepped(const undostateT &state) {
    showview(*this, state);
    dirtyflag = true;
    if (state.document != document) {
        document = state.document;
        PathName = "Untitled";
        updatecaption();
    }
}

void TmainForm::undo() {
    // The counter's pending counts are the newest change: written first, they
    // are what this Undo takes back, and they never land in a row the
    // restored sheet holds for another sample.
    endcounting();
    const undostateT *state = nullptr;
    {
        const Tscopedvalue noundo(doundo, false);
        state = undostep(undostatelist, undopt, sheet);
    }
    if (!state) {
        dialogs().error("Cannot undo");
        return;
    }
    historystepped(*state);
}

void TmainForm::redo() {
    endcounting();
    const undostateT *state = nullptr;
    {
        const Tscopedvalue noundo(doundo, false);
        state = redostep(undostatelist, undopt, sheet);
    }
    if (!state) {
        dialogs().error("Cannot redo");
        return;
    }
    historystepped(*state);
}

void TmainForm::boundgrid(int &maxrow, int &maxcol) const { ::boundgrid(sheet, maxrow, maxcol); }
