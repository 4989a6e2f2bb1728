#include "app/sheetwriteback.h"

#include "app/mainUnit.h"
#include "platform/application.h"
#include "platform/dialogs.h"

bool writeback(TmainForm &form, const std::vector<Tcellvalue> &cells, int digits) {
    Tsheetwrite w;
    w.cells = cells;
    w.digits = digits;
    return form.writecells(w);
}

bool TmainForm::writecells(const Tsheetwrite &w) {
    if (!writeinside(sheet, w)) {
        dialogs().error("The selected columns are no longer in the sheet");
        return false;
    }
    if (!writefinite(w)) {
        dialogs().error("The results are too large to be written");
        return false;
    }
    changesheet(true, [&](Tsheet &work) {
        writesheet(work, w);
        return true;
    });
    return true;
}

// A script's writes. Each call is made whole on a draft of the sheet: after a
// failure the writes before it stay, as the run ends there with its error.
// The series becomes one undo step at its end; should that step not be had,
// the whole series goes, so that the sheet and its history still agree.

std::string TmainForm::writecelltext(int col, int row, const std::string &text) {
    return writecelltexts({Ttextcell{col, row, text}});
}

std::string TmainForm::writecelltexts(const std::vector<Ttextcell> &cells) {
    // The writer's own state follows the sheet only when the draft is put
    // in place. Memory running out ends the run with the message any
    // computation gets.
    try {
        if (!writesbase_) {
            writesbase_.emplace(sheet);
            writesbasedirty_ = dirtyflag;
        }
        Tsheetdraft draft(sheet);
        Tcellwriter writer = cellwriter;
        std::string error;
        bool wrote = false;
        for (const Ttextcell &c : cells) {
            error = writer.write(draft.work(), c.col, c.row, c.text);
            if (!error.empty())
                break;
            wrote = true;
        }
        draft.commit();
        cellwriter = writer;
        if (wrote)
            dirtyflag = true;
        return error;
    } catch (const std::bad_alloc &) {
        return outofmemorymessage;
    }
}

std::string TmainForm::endcellwrites() {
    // The series ends here, however this call ends.
    struct Tforget {
        std::optional<Tsheet> &base;
        ~Tforget() { base.reset(); }
    } const forget{writesbase_};
    Tsheet *base = writesbase_ ? &*writesbase_ : nullptr;
    // A series whose writes all failed left the sheet as it was, each column
    // still the one it shares with the base (a series whose base could not
    // be kept wrote nothing): no step.
    const auto untouched = [&] {
        if (!base)
            return true;
        if (base->rowcount() != sheet.rowcount() || base->colcount() != sheet.colcount())
            return false;
        for (int c = 0; c < sheet.colcount(); ++c)
            if (&base->columncells(c) != &sheet.columncells(c))
                return false;
        return true;
    };
    if (untouched()) {
        cellwriter = Tcellwriter();
        return {};
    }
    try {
        Tsheetdraft draft(sheet);
        Tcellwriter writer = cellwriter;
        writer.finish(draft.work());
        commitdraft(draft, true);
        cellwriter = writer;
        return {};
    } catch (const std::bad_alloc &) {
        cellwriter = Tcellwriter();
        sheet.swapwith(*base);
        dirtyflag = writesbasedirty_;
        return "Not enough memory to keep the script's changes to the sheet as an undo step: they were taken back.";
    }
}

std::vector<std::vector<int>> TmainForm::landmarklinks() const { return landmarkpolygons; }

void TmainForm::setlandmarklinks(const std::vector<std::vector<int>> &links) {
    if (links == landmarkpolygons)
        return;
    landmarkpolygons = links;
    dirtyflag = true;
}

std::vector<Tdictionaryentry> TmainForm::dictionary() const {
    std::vector<Tdictionaryentry> out;
    for (int k = 1; k <= dictionarynum && k < static_cast<int>(dictionarycode.size()); ++k)
        out.push_back({dictionarycode[static_cast<std::size_t>(k)], dictionaryname[static_cast<std::size_t>(k)]});
    return out;
}
