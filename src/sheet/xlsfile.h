// Excel .xls (BIFF8) exchange of the data sheet, and the sheet as an RTF table.
//
// Reading goes through libfreexl, which knows the many variants of the format
// that spreadsheet programs write, once our own check has found the file's
// structure sound (xlscheck.h); only the first worksheet is read. Writing
// is our own: one BIFF8 workbook stream with a single worksheet, in an OLE2
// compound file of 512-byte sectors.
//
// The export always starts at grid cell (colour column, type row) in A1, so
// the file holds the colours, symbols and names before the data columns and
// the types and names above the data rows, and it reaches as far as the data
// do (exportbounds), not into the empty rows and columns that pad the sheet.
// Reading that file back with the full layout (first column 1, first row 1)
// gives the sheet again, its numbers in the general format with the
// locale's separator: a data cell the sheet reads as a number is written as
// a number whatever mark it was typed with, a missing one ("?") as no cell,
// every other cell as Unicode text: the names, the cells of String and
// Group columns, and codes such as "0001" or a 20-digit ID (exportcells.h).
// A1 is left empty: the corner cell holds no data, only the native file's
// mark after a native file was read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sheet/sheet.h"

// The most rows and columns a BIFF8 worksheet holds.
inline constexpr int xlsmaxrows = 65536;
inline constexpr int xlsmaxcols = 256;
inline constexpr const char *xlstoolargemessage =
    "The sheet is too large for an .xls file (at most 65536 rows and 256 columns)";

// Reads the first worksheet of the .xls file whose bytes are given (read
// once, within the caller's bound: the library parses these bytes, never
// the file again) into `sheet`, which the caller has emptied: the spreadsheet's cell (A, 1) goes to grid cell
// (firstcol, firstrow), firstcol 1..4, firstrow 1..3. The sheet grows as the
// spreadsheet needs (new data columns get the type "-" and their number as
// name); empty spreadsheet cells leave the sheet's cell as it was. Numbers
// are written in the general format with the locale's separator, texts as
// they are, dates and times as the text libfreexl gives. The caller
// normalises the attribute cells (fixgrid).
// Returns 0 on success. Returns 1 when the file cannot be read as an .xls
// workbook, has a structure that libfreexl cannot read safely
// (xlsstructureproblem, checked before the library sees the bytes), or would
// make a sheet larger than maxsheetcells: `message` says why and `sheet` is
// left untouched.
int readxlsbytes(std::string_view bytes, Tsheet &sheet, int firstcol, int firstrow, std::string &message);

// Why the .xls file whose bytes are given cannot be read (as readxlsbytes's
// message says it), found without reading its cells: its structure, the library's opening
// of it and its first worksheet's size; empty when nothing stands in the way.
// The import asks for the spreadsheet's layout only when this is empty.
// With `ownlayout` (when nothing stands in the way), it also tells whether
// the first worksheet is laid out as writexlsbytes writes a sheet, so that
// the import can propose reading it back whole: A1 empty (the other cells
// of the corner A1:C2 may hold anything, such as a title over the row
// names), colour names in column A and symbol names in column B from row 3
// on, and column types in row 1 from column D on, every one of these cells
// filled with a name the sheet knows, and at least one data row or column.
std::string xlsbytesproblem(std::string_view bytes, bool *ownlayout = nullptr);

// True when the bytes begin as an Excel workbook's do: with the signature of
// the compound file that holds a BIFF5 or BIFF8 workbook, or with the BOF
// record of an older BIFF2-4 one. No text file begins so, so a file that
// does is a workbook, damaged when it cannot be read, whatever its name.
bool hasxlssignature(std::string_view bytes);

// True when the sheet fits an .xls worksheet as the export lays it out: grid
// rows from the type row and grid columns from the colour column on, as far
// as the data reach.
bool fitsxls(const Tsheet &sheet);

// The longest text written into a cell, in UTF-16 units. A spreadsheet cell
// holds 32767, but libfreexl fails on (or overruns its buffer for) texts that
// span more than two records of the string table, so our own files are kept
// to texts it reads back.
inline constexpr std::size_t xlsmaxtext = 8192;

// The texts an export cut to xlsmaxtext: how many, and the grid cell of the
// first (column, row).
struct Txlscut {
    std::size_t count = 0;
    int col = 0, row = 0;
};

// The bytes of an .xls file holding the sheet from grid cell (1, 1) on, as
// far as the data reach. The sheet must fit (fitsxls). A longer text than
// xlsmaxtext is cut there, and counted in `cut` for the caller to say so.
std::string writexlsbytes(const Tsheet &sheet, Txlscut *cut = nullptr);

// What the user is told of texts an export cut: "1 text longer than 8192
// characters was cut to 8192 in the .xls file (row NAME, column NAME)", or
// for several "N texts ... were cut ... (the first: row NAME, column
// NAME)"; the row and column by their names in the data area, by their grid
// numbers among the attribute cells.
std::string xlscutmessage(const Tsheet &sheet, const Txlscut &cut);

// The sheet as an RTF document with one table: grid rows from the column
// names on and grid columns from the row names on (no colour, symbol or type
// cells), as far as the last data row and column holding a text. Characters beyond
// ASCII are written as \uN? escapes.
std::string sheettortf(const Tsheet &sheet);
