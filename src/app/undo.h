// The undo history of the data sheet.
#pragma once

#include <string>
#include <vector>

#include "app/sheet.h"

// One state of the undo history: a full snapshot of the sheet, or the new text
// of one edited cell.
struct undostateT {
    bool wholegrid = true;
    int rowcount = 0;
    int colcount = 0;
    int cursrow = 0;
    int curscol = 0;
    int cellrow = 0;
    int cellcol = 0;
    int maxrow = 0;
    int maxcol = 0;
    Tsheet::Cells cells; // full snapshot: the sheet's cells, shared copy-on-write
    std::string formcaption;
    std::string cellstring;
};
