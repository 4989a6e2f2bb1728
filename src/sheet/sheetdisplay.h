// What the data sheet shows beyond its stored texts, and the empty sheet.
// Plain functions on Tsheet so the display rules are testable without a window.
#pragma once

#include <string>

#include "sheet/sheet.h"

// Makes the empty sheet: 102 rows, 30 columns, default attributes, the corner
// labels, attribute rows and columns hidden (height or width 0, 4 fixed columns
// and 3 fixed rows). The check boxes, focus and selection are the window's.
void initializesheet(Tsheet &sheet);

// The name the empty sheet gives data column c (grid column 4 and on): "A"
// over column 4 ... "Z" over column 29.
std::string emptycolumnname(int c);

// The text the sheet paints in a cell (the stored text is not changed):
// the row name in the row header, the column name in the column header, and a
// numeric data cell rounded to `decimals` places (decimals < 0: as typed).
std::string displaytext(const Tsheet &sheet, int col, int row, int decimals);

// 0..23: the position of a symbol name in the symbol list; any other text
// draws as "Dot" (0).
int symbolindex(const std::string &name);

// The icon name of a column type ("g_blue" for "Group", ...), "" for none.
std::string typeiconname(const std::string &type);

// A data cell under "Binary": 1 for a non-zero number, 0 for zero, -1 when the
// cell shows nothing extra (no number, or the missing value).
int binaryvalue(const std::string &text);
