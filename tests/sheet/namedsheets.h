// Sheets whose last row or column is named but holds no values, and a sheet
// of names alone, with the native file and the text export each is written
// as: the file tests of every whole-sheet format read them back through
// their readers and compare every cell.
#pragma once

#include <string>
#include <vector>

#include "sheet/sheet.h"
#include "sheet/sheetcommands.h"
#include "sheet/sheetdisplay.h"

struct Tnamedsheet {
    const char *what;
    Tsheet sheet;
    std::string native; // the native file's bytes
    std::string text;   // the text export's bytes
    int lastrow, lastcol; // the cells a reader must give back
};

inline std::vector<Tnamedsheet> namedsheets() {
    std::vector<Tnamedsheet> sheets;
    {
        Tnamedsheet s{"a last column with a type and a name", {}, {}, {}, 3, 5};
        initializesheet(s.sheet);
        s.sheet.setcell(4, 3, "1.5");
        s.sheet.setcell(5, typerow, "String");
        s.sheet.setcell(5, colnamerow, "note");
        s.native = ":\t\t\t-\tString\t\r\n\t\t\tA\tnote\t\r\nBlack\tDot\t1\t1.5\t\t\r\n";
        s.text = "\t\t\t-\tString\r\n\t\t\tA\tnote\r\nBlack\tDot\t1\t1.5\t\r\n";
        sheets.push_back(std::move(s));
    }
    {
        Tnamedsheet s{"a last row with a name", {}, {}, {}, 5, 4};
        initializesheet(s.sheet);
        s.sheet.setcell(4, 3, "1.5");
        s.sheet.setcell(namecol, 5, "spare");
        s.native = ":\t\t\t-\t\r\n\t\t\tA\t\r\nBlack\tDot\t1\t1.5\t\r\nBlack\tDot\t2\t\t\r\nBlack\tDot\tspare\t\t\r\n";
        s.text = "\t\t\t-\r\n\t\t\tA\r\nBlack\tDot\t1\t1.5\r\nBlack\tDot\t2\t\r\nBlack\tDot\tspare\t\r\n";
        sheets.push_back(std::move(s));
    }
    {
        Tnamedsheet s{"names alone", {}, {}, {}, 4, 5};
        initializesheet(s.sheet);
        s.sheet.setcell(4, colnamerow, "height");
        s.sheet.setcell(5, typerow, "Group");
        s.sheet.setcell(5, colnamerow, "site");
        s.sheet.setcell(namecol, 3, "a");
        s.sheet.setcell(colorcol, 4, "Red");
        s.native = ":\t\t\t-\tGroup\t\r\n\t\t\theight\tsite\t\r\nBlack\tDot\ta\t\t\t\r\nRed\tDot\t2\t\t\t\r\n";
        s.text = "\t\t\t-\tGroup\r\n\t\t\theight\tsite\r\nBlack\tDot\ta\t\t\r\nRed\tDot\t2\t\t\r\n";
        sheets.push_back(std::move(s));
    }
    {
        // The padding's own names, moved by Insert rows and Insert columns
        // (which leave the names after them as they were), are no names of
        // the user's.
        Tnamedsheet s{"padding moved by Insert", {}, {}, {}, 3, 4};
        initializesheet(s.sheet);
        s.sheet.setcell(4, 3, "1.5");
        s.sheet.selectcells({4, 5, 4, 5});
        insertdatarows(s.sheet, 2);
        s.sheet.selectcells({6, 3, 6, 3});
        insertdatacols(s.sheet, 1);
        s.native = ":\t\t\t-\t\r\n\t\t\tA\t\r\nBlack\tDot\t1\t1.5\t\r\n";
        s.text = "\t\t\t-\r\n\t\t\tA\r\nBlack\tDot\t1\t1.5\r\n";
        sheets.push_back(std::move(s));
    }
    return sheets;
}
