// Small pieces the exchange-format readers and writers share (TPS, NTSYS,
// RASC, datum files): the size check every reader makes before it sizes the
// sheet, the attributes of rows and columns a read adds, and the text
// conversions of the fixed layouts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet.h"

// True when a sheet of rows x cols (laid into the emptied sheet) stays within
// maxsheetcells; otherwise `message` says so. Counts in 64 bits, so any
// count a file may state can be passed.
bool sheetsizeallowed(long long rows, long long cols, std::string &message);

// Grows the sheet to at least `rows` rows and `cols` columns. New rows get
// "Black", "Dot" and their number as name, new columns the type "-" and
// `newcolname` as name.
void growsheet(Tsheet &sheet, int rows, int cols, const std::string &newcolname = std::string());

// Sets the sheet to exactly `rows` rows and `cols` columns, with the defaults
// of growsheet for what is added.
void resizesheet(Tsheet &sheet, int rows, int cols, const std::string &newcolname = std::string());

// A number as the file formats read it: "." turned into "," when the locale's
// decimal separator is a comma (files are written with points). A text that
// is no number keeps its points: it is the file's text, not a number to
// show in the locale's form.
std::string withlocaledecimal(std::string s);

// Every occurrence of `from` turned into `to`.
std::string replacechar(std::string s, char from, char to);

// Trailing blanks (and TABs) removed.
std::string trimright(std::string_view s);

// The first `n` characters of a UTF-8 text (a character is not cut in two).
std::string firstchars(std::string_view s, std::size_t n);

// The last grid row and column that hold something of the user's: a data
// cell (boundgrid), or a data column whose type is not "-" or whose name is
// not one the sheet gives a column by itself (empty, a letter, a number, "c"
// and a number), or a data row whose name is not one it gives a row (a
// number, "r" and a number) or whose colour or symbol is not the default
// "Black" and "Dot". Names are judged as they are, not by where the rows
// and columns stand: Insert and Delete move them without renaming. A named
// column reaches at least the name row, a named row at least the name
// column, so that a file written to these bounds keeps them with their
// names; 0 for both when there is nothing.
void keptbounds(const Tsheet &sheet, int &maxrow, int &maxcol);

// The last grid row and column the whole-sheet exports (text, Excel) write:
// as far as the sheet holds something of the user's (keptbounds), and at
// least the attribute rows and columns. The empty rows and columns a sheet
// is padded with stay out of the file, as the native file leaves them out,
// so that an import of the file gives the sheet's own size and layout back.
void exportbounds(const Tsheet &sheet, int &lastrow, int &lastcol);

// The names the attribute cells of the exports hold, as a sheet knows them:
// a column type ("-", "Group", "Ordinal", "Nominal", "Binary", "String"), and
// a row's colour and symbol. An import tells the program's own export by them.
bool knowncolumntype(std::string_view type);
bool knownrowattributes(const std::string &colour, const std::string &symbol);
