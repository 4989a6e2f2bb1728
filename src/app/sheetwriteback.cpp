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
    return changesheet(true, [&](Tsheet &work) {
        writesheet(work, w);
        return true;
    });
}

// A script's writes, during its run only. Each call is made whole on a draft
// of the sheet and committed as the run's: after a failure the writes before
// it stay, as the run ends there with its error. The run becomes one undo
// step at its end (endrun).

std::string TmainForm::writecelltext(int col, int row, const std::string &text) {
    return writecelltexts({Ttextcell{col, row, text}});
}

std::string TmainForm::writecelltexts(const std::vector<Ttextcell> &cells) {
    if (!runhold_)
        return "The sheet is written only by a script run";
    // The writer's own state follows the sheet only when the draft is put
    // in place. Memory running out ends the run with the message any
    // computation gets.
    try {
        Tlivesheet::Tdraft draft = live_.draft();
        Tcellwriter writer = cellwriter;
        std::string error;
        for (const Ttextcell &c : cells) {
            error = writer.write(draft.work(), c.col, c.row, c.text);
            if (!error.empty())
                break;
        }
        if (live_.commitrun(draft, *runhold_) != Tlivesheet::Trefusal::none)
            return sheetheldmessage;
        cellwriter = writer;
        return error;
    } catch (const std::bad_alloc &) {
        return outofmemorymessage;
    }
}

std::vector<std::vector<int>> TmainForm::landmarklinks() const { return landmarkpolygons; }

bool TmainForm::setlandmarklinks(const std::vector<std::vector<int>> &links) {
    if (links == landmarkpolygons)
        return true;
    // The links are part of the document a script run holds.
    return changedocumentpart([&] {
        landmarkpolygons = links;
        return true;
    });
}

bool TmainForm::changedocumentpart(const std::function<bool()> &change) {
    if (live_.changeaside(change) == Tlivesheet::Trefusal::none)
        return true;
    dialogs().error(sheetheldmessage);
    return false;
}

std::vector<Tdictionaryentry> TmainForm::dictionary() const {
    std::vector<Tdictionaryentry> out;
    for (int k = 1; k <= dictionarynum && k < static_cast<int>(dictionarycode.size()); ++k)
        out.push_back({dictionarycode[static_cast<std::size_t>(k)], dictionaryname[static_cast<std::size_t>(k)]});
    return out;
}
