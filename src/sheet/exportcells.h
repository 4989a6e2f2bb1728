// How the exports (.xls and text) write the data cells: what the sheet
// computes with, in one form whatever the locale.
//
// A data cell of a numeric column (any type but String and Group) goes out
// as a number when the sheet reads its text as one, whichever decimal mark
// it was typed with ("2,50", "3.0", "1e-05", " 7,4 "), so that a spreadsheet
// sums it and R reads its column as numbers. A text that reads as a number
// but is a code stays the text it is: one with a leading zero ("0001",
// "007", "-02.5") or with more than 15 significant digits (a 20-digit ID,
// "0.30000000000000004"), which a number in a spreadsheet or in R would
// not give back. A number that reads two ways in the user's locale ("2.000"
// under de_DE) is no number of the sheet, and stays its text too. Empty
// cells and "?" are missing: no cell in the .xls file, an empty field in
// the text file.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sheet.h"

enum class Texportkind { text, number, missing };

// The kind of data cell i of a numeric column, v its number when it is one.
Texportkind exportkind(const Tcelltexts &cells, std::size_t i, double &v);

// Appends data cell i of a numeric column as the text export writes it and
// returns true: a number in the one form, a missing cell as nothing; false,
// appending nothing, for a text, which the caller writes as it stands. The
// one form: a point as the decimal mark, as R's read.delim and write.csv,
// data.table's fread and spreadsheets in English read and write it,
// whatever the locale; the digits as typed (a cell held as a number: the
// shortest digits that give its double back). A number laid out as a
// thousands-grouped whole number ("2.125": one to three digits, the point,
// three digits) gets a fourth decimal ("2.1250"), so that no reader, ours
// under de_DE included, takes its point for a thousands separator.
bool appendexportcell(std::string &out, const Tcelltexts &cells, std::size_t i);
