// Undo and redo of the main window: the history itself lives in sheet/undo.h;
// the window adds its scroll position, the messages and the unsaved-changes
// flag. The caption and the file name stay as they are: undo and redo change
// cells, never the file the sheet is saved to.
#include "app/mainUnit.h"

#include "app/sheetgrid.h"
#include "platform/dialogs.h"

namespace {

Tundoview currentview(const TmainForm &form) {
    Tundoview v;
    v.cursrow = form.MainGrid->firstvisiblerow();
    v.curscol = form.MainGrid->firstvisiblecol();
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

void TmainForm::cellundo(int col, int row) {
    if (pushcellstate(undostatelist, undopt, sheet, col, row, currentview(*this)))
        dirtyflag = true;
}

void TmainForm::undo() {
    // Stepping through the history is not a change of its own: whatever the
    // sheet reports while it is rebuilt must not mark it unsaved.
    const bool dirty = dirtyflag;
    const bool wasundo = doundo;
    doundo = false;
    const undostateT *state = undostep(undostatelist, undopt, sheet);
    dirtyflag = dirty;
    if (!state) {
        doundo = wasundo;
        dialogs().error("Cannot undo");
        return;
    }
    showview(*this, *state);
    doundo = true;
}

void TmainForm::redo() {
    const bool dirty = dirtyflag;
    const bool wasundo = doundo;
    doundo = false;
    const undostateT *state = redostep(undostatelist, undopt, sheet);
    dirtyflag = dirty;
    if (!state) {
        doundo = wasundo;
        dialogs().error("Cannot redo");
        return;
    }
    showview(*this, *state);
    doundo = true;
}

void TmainForm::boundgrid(int &maxrow, int &maxcol) const { ::boundgrid(sheet, maxrow, maxcol); }
