// The Edit menu's block commands and Find/Replace on the main window: prompt,
// call the sheet command, keep the undo history and the changed flag.
#include <QCheckBox>

#include "app/mainUnit.h"
#include "sheet/sheetcommands.h"
#include "app/sheetgrid.h"
#include "platform/dialogs.h"
#include "platform/finddialogs.h"

namespace {

// The prompt's answer, or nullopt when cancelled or left empty.
std::optional<std::string> ask(const char *caption, const char *prompt, const char *proposed) {
    std::string value = proposed;
    if (!dialogs().inputquery(caption, prompt, value) || value.empty())
        return std::nullopt;
    return value;
}

// The cells the user can see and edit: the attribute rows and columns count
// only while they are shown.
Tsheetarea visiblearea(const TmainForm &form) {
    return Tsheetarea{form.rowAttribCheck->isChecked() ? colorcol : firstdatacol,
                      form.colAttribCheck->isChecked() ? typerow : firstdatarow};
}

// The find and replace dialogs are made on first use and live with the window.
void createfinddialogs(TmainForm &form) {
    if (form.TMSFMXFindDialog1)
        return;
    form.TMSFMXFindDialog1 = new Tfinddialog(&form);
    form.TMSFMXReplaceDialog1 = new Treplacedialog(&form);
    form.TMSFMXReplaceDialog1->addfindhistory("empty");
    QObject::connect(form.TMSFMXFindDialog1, &Tfinddialog::find, &form, &TmainForm::TMSFMXFindDialog1Find);
    QObject::connect(form.TMSFMXFindDialog1, &Tfinddialog::findprevious, &form,
                     &TmainForm::TMSFMXFindDialog1FindPrevious);
    QObject::connect(form.TMSFMXReplaceDialog1, &Treplacedialog::replace, &form,
                     &TmainForm::TMSFMXReplaceDialog1Replace);
}

// False, with a message, when a sheet of rows x cols would be larger than a
// command may build.
bool maygrow(long long rows, long long cols) {
    if (sheetcellsfor(rows, cols) <= maxbuildcells)
        return true;
    dialogs().error("The sheet would have more than " + std::to_string(maxbuildcells) + " cells.");
    return false;
}

void showmodeless(QDialog *d) {
    d->show();
    d->raise();
    d->activateWindow();
}

} // namespace

void TmainForm::MenuItemFillClick() {
    const auto value = ask("Fill selected area", "Value:", "");
    if (!value)
        return;
    // Filling can overwrite a whole block, so it is undoable like the other
    // block commands.
    const Tsheetarea area = visiblearea(*this);
    int cells = 0;
    auto change = fillchange(sheet, area, *value, cells);
    if (cells > 0)
        changeinplace(std::move(change));
}

void TmainForm::MenuItemInsertrowsClick() {
    const auto answer = ask("Insert more rows", "Number of rows:", "1");
    if (!answer)
        return;
    const auto n = parseinsertcount(*answer, maxinsertrows);
    if (!n) {
        dialogs().error("Invalid number of rows: " + *answer + " (a whole number from 1 to " +
                        std::to_string(maxinsertrows) + ")");
        return;
    }
    if (!maygrow(sheet.rowcount() + static_cast<long long>(*n), sheet.colcount()))
        return;
    endcounting();
    changeinplace(insertrowschange(sheet, *n));
}

void TmainForm::MenuItemInsertcolsClick() {
    const auto answer = ask("Insert more columns", "Number of columns:", "1");
    if (!answer)
        return;
    const auto n = parseinsertcount(*answer, maxinsertcols);
    if (!n) {
        dialogs().error("Invalid number of columns: " + *answer + " (a whole number from 1 to " +
                        std::to_string(maxinsertcols) + ")");
        return;
    }
    if (!maygrow(sheet.rowcount(), sheet.colcount() + static_cast<long long>(*n)))
        return;
    endcounting();
    changeinplace(insertcolschange(sheet, *n));
}

void TmainForm::MenuItemRemoveClick() {
    endcounting();
    // Rows close up in place; columns go on a draft, which moves no cells.
    int rows = 0;
    auto change = removerowschange(sheet, rows);
    if (rows > 0) {
        changeinplace(std::move(change));
        return;
    }
    changesheet(false, [](Tsheet &work) {
        removeselected(work);
        return true;
    });
}

void TmainForm::MenuItemTransposeClick() {
    int maxrow = 0, maxcol = 0;
    boundgrid(maxrow, maxcol);
    if (maxrow < firstdatarow || maxcol < firstdatacol)
        return;
    endcounting();
    // The rule keeps no types, colours or symbols across the turn; the user
    // is told what went, once the sheet is whole again.
    const std::string dropped = transposedroppednote(sheet, maxrow, maxcol);
    // The step keeps the view scrolled home, where the transposed sheet is shown.
    MainGrid->scrolltotopleft(1, 1);
    const Tchanged changed = changesheet(false, [&](Tsheet &work) {
        transposesheet(work, maxrow, maxcol);
        return true;
    });
    MainGrid->scrolltotopleft(1, 1);
    if (changed && !dropped.empty())
        dialogs().message(dropped);
}

void TmainForm::MenuItemFindClick() {
    createfinddialogs(*this);
    showmodeless(TMSFMXFindDialog1);
}

void TmainForm::MenuItemReplaceClick() {
    createfinddialogs(*this);
    showmodeless(TMSFMXReplaceDialog1);
}

namespace {

void showfound(TmainForm &form, const std::optional<Tfindresult> &result) {
    if (!result) {
        dialogs().error("Not found");
        return;
    }
    form.findstartcol = result->next.col;
    form.findstartrow = result->next.row;
    if (form.TMSFMXFindDialog1->closeiffound())
        form.TMSFMXFindDialog1->close();
    const Tcellpos at = result->found;
    Tlivesheet::Tview view = form.sheetview();
    view.selectcells(TgridRect{at.col, at.row, at.col, at.row});
    view.setfocus(at.col, at.row);
    // After the selection, whose focus change would scroll it only into view.
    form.MainGrid->scrolltotopleft(at.col, at.row);
}

Tfindoptions findoptions(const Tfinddialog &d) { return {d.findtext(), d.casesensitive(), d.wholeword()}; }

} // namespace

void TmainForm::TMSFMXFindDialog1Find() {
    createfinddialogs(*this);
    showfound(*this, findforward(sheet, visiblearea(*this), {findstartcol, findstartrow},
                                 findoptions(*TMSFMXFindDialog1)));
}

void TmainForm::TMSFMXFindDialog1FindPrevious() {
    createfinddialogs(*this);
    showfound(*this, findbackward(sheet, visiblearea(*this), {findstartcol, findstartrow},
                                  findoptions(*TMSFMXFindDialog1)));
}

void TmainForm::TMSFMXReplaceDialog1Replace() {
    createfinddialogs(*this);
    const Treplacedialog &d = *TMSFMXReplaceDialog1;
    const Tfindoptions opt{d.findtext(), d.casesensitive(), d.wholeword()};
    const Tsheetarea area = visiblearea(*this);
    int replaced = 0;
    auto change = replacechange(sheet, area, opt, d.replacetext(), replaced);
    if (replaced == 0) {
        dialogs().error("Not found");
        return;
    }
    // A refusal has said why (a script run holds the sheet): nothing more.
    if (!changeinplace(std::move(change), true))
        return;
    TMSFMXReplaceDialog1->close();
}
