#include "app/sheetwriteback.h"

#include "app/mainUnit.h"
#include "platform/application.h"
#include "platform/dialogs.h"

bool writeback(TmainForm &form, const std::vector<Tcellvalue> &cells, int digits, const Tsheetread &read,
               const std::string &again) {
    Tsheetwrite w;
    w.cells = cells;
    w.digits = digits;
    w.read = read;
    w.again = again;
    return form.writecells(w);
}

std::string TmainForm::changedsinceread(const Tsheetread &read, const std::string &again) const {
    return std::string("The sheet changed since this window read it: ") +
           (live_.samedocument(read) ? "its cells changed" : "another document is open now") +
           ", so nothing was written. " + again;
}

Tchanged TmainForm::stillread(const Tsheetread &read, const std::string &again) const {
    // The hold is the reason while there is one: the run is what changes the
    // sheet, and its end decides what stays.
    if (sheetheld()) {
        dialogs().error(sheetheldmessage);
        return {Tchanged::held};
    }
    if (!(read == live_.read())) {
        dialogs().error(changedsinceread(read, again));
        return {Tchanged::changed};
    }
    return {Tchanged::made};
}

Tchanged TmainForm::commitread(Tlivesheet::Tdraft &draft, bool bound, const Tsheetread &read,
                               const std::string &again) {
    if (const Tlivesheet::Trefusal r = live_.commit(draft, bound, undoview()); r != Tlivesheet::Trefusal::none) {
        if (r == Tlivesheet::Trefusal::changed) {
            dialogs().error(changedsinceread(read, again));
            return {Tchanged::changed};
        }
        dialogs().error(sheetheldmessage);
        return {Tchanged::held};
    }
    return {Tchanged::made};
}

bool TmainForm::writecells(const Tsheetwrite &w) {
    // Where the values were read comes first: positions of another document
    // or of rows that have moved mean nothing here, inside the sheet or not.
    if (!stillread(w.read, w.again))
        return false;
    if (!writeinside(sheet, w)) {
        dialogs().error("The selected columns are no longer in the sheet");
        return false;
    }
    Ttextcells texts;
    for (const Tcellvalue &c : w.cells)
        texts.check(sheet, c.col, c.row);
    if (texts.any()) {
        dialogs().error(texts.refusal(sheet));
        return false;
    }
    if (!writefinite(w)) {
        dialogs().error("The results are too large to be written");
        return false;
    }
    return changesheet(w.read, w.again, true, [&](Tsheet &work) {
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

Tsheetservice::Tlinkswrite TmainForm::writelandmarklinks(const std::vector<std::vector<int>> &links,
                                                         const std::vector<std::vector<int>> &readlinks,
                                                         const Tsheetread &read) {
    // Links as the window read them are nothing to write, wherever it read them.
    if (links == readlinks)
        return Tlinkswrite::written;
    if (sheetheld()) {
        dialogs().error(sheetheldmessage);
        return Tlinkswrite::held;
    }
    if (!live_.samedocument(read)) {
        // The window shows no line of fewer than two landmarks: without
        // them the links are still as read, and nothing was edited.
        std::vector<std::vector<int>> shown;
        for (const std::vector<int> &link : readlinks)
            if (link.size() >= 2)
                shown.push_back(link);
        if (links == shown)
            return Tlinkswrite::written;
        dialogs().error("The sheet changed since this window read it: another document is open now, so the "
                        "landmark links were not written into it. Open the editor again to edit this document's "
                        "links.");
        return Tlinkswrite::elsewhere;
    }
    return setlandmarklinks(links) ? Tlinkswrite::written : Tlinkswrite::held;
}

std::vector<Tdictionaryentry> TmainForm::dictionary() const {
    std::vector<Tdictionaryentry> out;
    for (int k = 1; k <= dictionarynum && k < static_cast<int>(dictionarycode.size()); ++k)
        out.push_back({dictionarycode[static_cast<std::size_t>(k)], dictionaryname[static_cast<std::size_t>(k)]});
    return out;
}
