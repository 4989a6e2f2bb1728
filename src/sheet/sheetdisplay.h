// What the data sheet shows beyond its stored texts, and the empty sheet.
// Plain functions on Tsheet so the display rules are testable without a window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// The most characters of one text that the sheet's window lays out: more
// than its widest column or header shows, and few enough that painting or
// measuring a text costs little whatever its length.
constexpr std::size_t shownchars = 500;

// `text` cut to its first `maxchars` characters (UTF-8, never inside one)
// with an ellipsis after them; a shorter text as it is.
std::string shownpart(std::string_view text, std::size_t maxchars = shownchars);

// displaytext as the window paints and measures it: a text longer than
// shownchars characters is cut by shownpart before anything else is done
// with it (it is shown as typed, never rounded), so that a cell of a
// million characters costs what one of a few hundred does. The stored text
// is not changed; the cell editor shows all of it.
std::string screentext(const Tsheet &sheet, int col, int row, int decimals);

// 0..23: the position of a symbol name in the symbol list; any other text
// draws as "Dot" (0).
int symbolindex(const std::string &name);

// The icon name of a column type ("g_blue" for "Group", ...), "" for none.
std::string typeiconname(const std::string &type);

// A data cell under "Binary": 1 for a non-zero number, 0 for zero, -1 when the
// cell shows nothing extra (no number, or the missing value).
int binaryvalue(const std::string &text);
