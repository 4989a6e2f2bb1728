#include "app/mainUnit.h"

#include "platform/dialogs.h"

namespace {
constexpr int undosizelimit = 1000; // snapshots only while the sheet is at most this big
constexpr int maxsnapshots = 10;
} // namespace

void TmainForm::undosave(bool /*bound*/) {
    if (!doundo || sheet.colcount() > undosizelimit || sheet.rowcount() > undosizelimit)
        return;
    undostateT state;
    state.rowcount = sheet.rowcount();
    state.colcount = sheet.colcount();
    state.cells = sheet.snapshot();
    state.formcaption = windowTitle().toStdString();
    if (!undostatelist.empty())
        undostatelist.resize(static_cast<std::size_t>(undopt) + 1); // the redo tail is lost
    undostatelist.push_back(std::move(state));
    int whole = 0;
    for (const auto &s : undostatelist)
        whole += s.wholegrid ? 1 : 0;
    while (whole > maxsnapshots) {
        const bool removedwhole = undostatelist.front().wholegrid;
        undostatelist.erase(undostatelist.begin());
        if (removedwhole)
            break;
    }
    undopt = static_cast<int>(undostatelist.size()) - 1;
    if (first)
        first = false; // the start-up snapshot leaves the sheet unchanged
    else
        dirtyflag = true;
}

void TmainForm::undo() { dialogs().error("Cannot undo"); }

void TmainForm::redo() { dialogs().error("Cannot redo"); }

void TmainForm::cellundo(int, int) { dirtyflag = true; }

void TmainForm::boundgrid(int &maxrow, int &maxcol) const {
    maxrow = 0;
    maxcol = 0;
}
