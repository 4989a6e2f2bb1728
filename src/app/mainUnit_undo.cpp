// The changes of the sheet in the main window: commands and typed cells
// committed through the sheet's owner (sheet/livesheet.h), Undo and Redo
// with their messages, and the hold of a script run. The owner keeps the
// history, the file and the saved state; the window adds its scroll
// position, the messages and, when a step crosses into another document,
// that document's other parts and caption.
#include "app/mainUnit.h"

#include <QAction>
#include <QToolButton>

#include <cctype>

#include "app/sheetgrid.h"
#include "platform/colornames.h"
#include "platform/dialogs.h"
#include "stratigraphy/stratchartUnit.h"
#include "platform/application.h"

namespace {

// Why Undo or Redo did nothing, in the words the user gets.
std::string refusaltext(Tlivesheet::Trefusal why, bool back) {
    switch (why) {
    case Tlivesheet::Trefusal::held: return sheetheldmessage;
    case Tlivesheet::Trefusal::toolarge:
        // The limit of undosizelimit, as the README states it.
        return "Cannot undo: a sheet of more than 1,000 rows or 1,000 columns (counting the header and attribute "
               "rows and columns) keeps no undo history, so nothing done on it, or before it grew that large, can "
               "be undone.";
    default: return back ? "Cannot undo" : "Cannot redo";
    }
}

} // namespace

std::string pendingstepmessage(const std::string &window, bool back) {
    std::string name = window;
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name + " holds input not yet written into this document: close it, which writes it, before " +
           (back ? "Undo" : "Redo") + " brings back another document.";
}

Tundoview TmainForm::undoview() const {
    Tundoview v;
    v.cursrow = MainGrid->firstvisiblerow();
    v.curscol = MainGrid->firstvisiblecol();
    return v;
}

Tchanged TmainForm::commitdraft(Tlivesheet::Tdraft &draft, bool bound) {
    if (live_.commit(draft, bound, undoview()) == Tlivesheet::Trefusal::none)
        return {Tchanged::made};
    dialogs().error(sheetheldmessage);
    return {Tchanged::held};
}

Tchanged TmainForm::changeinplace(std::unique_ptr<Tinplacechange> change, bool bound) {
    // A write of numbers over the user's text is refused before anything
    // is made, whichever command computed it.
    if (const std::string why = change->refusal(sheet); !why.empty()) {
        dialogs().error(why);
        return {Tchanged::unchanged};
    }
    Tlivesheet::Tdraft draft = live_.draft(std::move(change));
    return commitdraft(draft, bound);
}

bool TmainForm::celltyped(int col, int row, const std::string &text) {
    // The model calls this from inside Qt's editing, which no exception may
    // pass: memory running out ends the edit with the usual message.
    try {
        Tlivesheet::Tdraft draft = live_.draft();
        Tsheet &work = draft.work();
        work.setcell(col, row, text);
        // The colour cell's text and colour always agree: the text becomes
        // the name of the colour that was picked.
        TAlphaColor c;
        if (col == colorcol && row >= firstdatarow && stringtoalphacolor(text, c)) {
            work.setcellcolor(col, row, c);
            work.setcell(col, row, alphacolortostring(c));
        }
        if (live_.committyped(draft, col, row, undoview()) == Tlivesheet::Trefusal::none)
            return true;
        dialogs().error(sheetheldmessage);
    } catch (const std::bad_alloc &) {
        dialogs().error(outofmemorymessage);
    }
    return false;
}

void TmainForm::undo() { stephistory(true); }

void TmainForm::redo() { stephistory(false); }

void TmainForm::stephistory(bool back) {
    // Input the windows hold (the counter's counts, links being edited) is
    // not written first: a write would be a new step, which would cut the
    // redo branch. It stays pending in its window and is written later onto
    // the content then in place, where its window checks that what it read
    // is still there.
    Tlivesheet::Tdraft draft = live_.draft();
    int target = 0;
    const Tlivesheet::Trefusal why = back ? live_.prepareundo(draft, target) : live_.prepareredo(draft, target);
    if (why != Tlivesheet::Trefusal::none) {
        dialogs().error(refusaltext(why, back));
        return;
    }
    if (!live_.crossesdocument(target)) {
        Tdocumentextras none;
        if (const undostateT *state = live_.stepto(draft, target, none))
            MainGrid->scrolltotopleft(state->curscol, state->cursrow);
        return;
    }
    // A step into another document (across an open, New or import) brings
    // back all of it, as opening it did: its name, its saved state and its
    // parts besides the sheet, kept with it when it was left. Input still
    // pending in a window belongs to the document in place, which it could
    // no longer reach: the step waits until the window has written it.
    if (const Tpendinginput *open = live_.pending().firstpending()) {
        dialogs().error(pendingstepmessage(open->pendingname(), back));
        return;
    }
    live_.pending().documentgone();
    MainGrid->closePersistentEditor(MainGrid->currentIndex());
    const Tdocumentfile &coming = *live_.history()[static_cast<std::size_t>(target)].file;
    Tincomingdocument next;
    next.pathname = coming.path;
    next.decimals = coming.extras.decimals;
    next.symbitmapnames = coming.extras.symbitmapnames;
    next.landmarkpolygons = coming.extras.landmarkpolygons;
    next.chart = coming.extras.chart;
    next.dictionary = coming.extras.dictionary;
    Tprepareddocument prepared;
    preparedocument(next, draft.work(), prepared);
    Tdocumentextras leaving = currentextras();
    // Nothing from here on can fail; the draft was laid for this step just
    // above, so the owner takes it.
    const undostateT *state = live_.stepto(draft, target, leaving);
    if (!state)
        return;
    takeparts(prepared);
    showdocument(prepared, false);
    MainGrid->scrolltotopleft(state->curscol, state->cursrow);
}

void TmainForm::boundgrid(int &maxrow, int &maxcol) const { ::boundgrid(sheet, maxrow, maxcol); }

void TmainForm::beginrun() {
    runhold_.emplace(live_.hold());
    cellwriter = Tcellwriter();
    try {
        showheld(true);
    } catch (...) {
        endrun();
        throw;
    }
}

const char *TmainForm::endrun(bool landed) noexcept {
    if (!runhold_)
        return nullptr;
    // The rows and columns the writes grew the sheet by in advance and did
    // not fill are let go; when that cannot be had the run is taken back
    // whole, as when its step cannot be had, or when some of its writes
    // never landed: a part of a run is not kept as if it were the run.
    bool keep = landed;
    if (keep)
        try {
            Tlivesheet::Tdraft draft = live_.draft();
            Tcellwriter writer = cellwriter;
            writer.finish(draft.work());
            live_.commitrun(draft, *runhold_);
        } catch (...) {
            keep = false;
        }
    Tundoview view;
    try {
        view = undoview();
    } catch (...) {
    }
    const Tlivesheet::Tholdend end = live_.release(*runhold_, keep, view);
    runhold_.reset();
    cellwriter = Tcellwriter();
    try {
        showheld(false);
    } catch (...) {
    }
    if (!landed)
        return "Not enough memory to write all of the script's cells into the sheet: its changes to the sheet were "
               "taken back.";
    return end == Tlivesheet::Tholdend::takenback
               ? "Not enough memory to keep the script's changes to the sheet as an undo step: they were taken "
                 "back."
               : nullptr;
}

void TmainForm::showheld(bool on) {
    for (QAction *action : heldactions_)
        action->setEnabled(!on);
    cutButton->setEnabled(!on);
    pasteButton->setEnabled(!on);
    MainGrid->setreadonly(on);
    emit sheetholdchanged(on);
}
