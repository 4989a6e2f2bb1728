// Growing the sheet while a file is read into it, shared by the readers of
// the sequence and population formats, which learn the sheet's size only as
// the lines come.
//
// Every growth is checked by the size rule of every reader
// (sheetsizeallowed) before it is made, so a file asking for more fails with
// a message instead of exhausting the memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet.h"

// Grows the sheet to at least `rows` rows; each new row gets the colour
// "Black" and the symbol "Dot". False, with the sheet unchanged and `message`
// set, when the sheet would pass the cell limit.
bool growrows(Tsheet &sheet, long long rows, std::string &message);

// Grows the sheet to at least `cols` columns; each new column gets the type
// "-" and, with `nameindex`, its column index as name. False, with the sheet
// unchanged and `message` set, when the sheet would pass the cell limit.
bool growcols(Tsheet &sheet, long long cols, bool nameindex, std::string &message);

// Gives data column c the type "-" (no type icon) and its index as name.
void resetdatacolumn(Tsheet &sheet, int c);

// The length in bytes of the UTF-8 character that starts at s[pos] (1 for a
// stray continuation byte, never past the end), so that a state written
// with a letter outside ASCII stays one cell.
std::size_t utf8charlength(std::string_view s, std::size_t pos);

// The text split into lines at CR LF, LF or CR; a line break at the very end
// does not start another line.
std::vector<std::string_view> splitlines(std::string_view text);

// Blanks and TABs removed at both ends.
std::string_view trimmed(std::string_view s);

// ASCII letters upper-cased.
std::string uppercase(std::string_view s);

// A non-negative decimal integer that fits an int, the whole text; -1 otherwise.
int parsecount(std::string_view s);
