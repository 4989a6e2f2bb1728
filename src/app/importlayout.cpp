/*
 * Turns the checked buttons of two radio groups into the grid cell where an import starts, and
 * swaps a proposed layout in and out of them. The buttons are the only record of the choice, read
 * afresh on each call. propose runs before a file is shown and settle after the answer; a non-null
 * keptrow_ between them means the user's own choice is set aside.
 */
#include "app/importlayout.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/widgets.h"
#include "sheet/sheet.h"

Timportlayout::Timportlayout(QWidget *parent)
    : rowGroup(radiogroup(parent, "rowGroup", "Rows contain")),
      columnGroup(radiogroup(parent, "columnGroup", "Columns contain")) {
    norowRadio = radio(rowGroup, "norowRadio", "Only data cells");
    rownameRadio = radio(rowGroup, "rownameRadio", "Names, data", true);
    rowsymRadio = radio(rowGroup, "rowsymRadio", "Symbols, names, data");
    rowcolorRadio = radio(rowGroup, "rowcolorRadio", "Colors, symbols, names, data");
    nocolumnRadio = radio(columnGroup, "nocolumnRadio", "Only data cells");
    columnnameRadio = radio(columnGroup, "columnnameRadio", "Names, data", true);
    columntypeRadio = radio(columnGroup, "columntypeRadio", "Types, names, data");
}

// Each further attribute moves the start one column left: data alone starts at column 4, names at
// 3, colours at 1.
int Timportlayout::firstcolumn() const {
    if (norowRadio->isChecked())
        return firstdatacol;
    if (rowsymRadio->isChecked())
        return symbolcol;
    if (rowcolorRadio->isChecked())
        return colorcol;
    return namecol;
}

int Timportlayout::firstrow() const {
    if (nocolumnRadio->isChecked())
        return firstdatarow;
    if (columntypeRadio->isChecked())
        return typerow;
    return colnamerow;
}

void Timportlayout::propose(bool ownlayout) {
    if (ownlayout) {
        // With a second such file in a row the checked buttons are the proposal, so the choice
        // kept first must not be overwritten.
        if (!keptrow_) {
            for (QRadioButton *b : {norowRadio, rownameRadio, rowsymRadio, rowcolorRadio})
                if (b->isChecked())
                    keptrow_ = b;
            for (QRadioButton *b : {nocolumnRadio, columnnameRadio, columntypeRadio})
                if (b->isChecked())
                    keptcolumn_ = b;
        }
        rowcolorRadio->setChecked(true);
        columntypeRadio->setChecked(true);
    } else if (keptrow_) {
        keptrow_->setChecked(true);
        if (keptcolumn_)
            keptcolumn_->setChecked(true);
        keptrow_ = keptcolumn_ = nullptr;
    }
}

void Timportlayout::settle() {
    // A change in either group drops both kept buttons, so the next ordinary file leaves both
    // groups as they stand.
    if (keptrow_ && !(rowcolorRadio->isChecked() && columntypeRadio->isChecked()))
        keptrow_ = keptcolumn_ = nullptr;
}
