#include "app/sheetwriteback.h"

#include "app/mainUnit.h"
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
    writesheet(sheet, w);
    dirtyflag = true;
    undosave(true);
    return true;
}

std::string TmainForm::writecelltext(int col, int row, const std::string &text) {
    std::string error = cellwriter.write(sheet, col, row, text);
    if (error.empty())
        dirtyflag = true;
    return error;
}

std::string TmainForm::writecelltexts(const std::vector<Ttextcell> &cells) {
    // One bracket: a cell written below the sheet's end tells the grid that
    // every cell changed, which costs a pass over all its rows.
    std::string error;
    sheet.beginupdate();
    for (const Ttextcell &c : cells) {
        error = cellwriter.write(sheet, c.col, c.row, c.text);
        if (!error.empty())
            break;
        dirtyflag = true;
    }
    sheet.endupdate();
    return error;
}

void TmainForm::endcellwrites() {
    cellwriter.finish(sheet);
    undosave(true);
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
