// NTSYS matrix files: a header line "type rows[B|E|L] cols[L] flag [code]",
// optional label lines, then the data rows, a rectangular matrix (type 1) or
// the lower triangle with the diagonal of a symmetric one (types 2 and 3).
// Fields are separated by runs of blanks and commas (a TAB is no separator),
// so numbers are always written with a decimal point. A line beginning with a
// double or single quote is a comment where a new line is begun; empty lines
// are passed over.
#pragma once

#include <string>

#include "sheet/extraction.h"
#include "sheet/sheet.h"

// Reads an NTSYS file (decoded text) into `sheet`, a freshly emptied sheet,
// which ends with exactly rows + 3 rows and columns + 4 columns. Values are
// stored as the file's texts, "?" for the missing-value code; a symmetric
// matrix fills both triangles, and its label line names rows and columns
// alike. Returns 0 on success, 1 with `message` saying why when the text
// does not have the layout: a type other than 1 to 3, counts that are no
// positive integers or would pass the size rule (sheetsizeallowed), fewer
// fields after the header than its counts announce (checked before the
// sheet is sized), missing labels, a row cut short by the end of the file,
// or more or fewer data rows than the header announced.
int readntsysfile(const std::string &text, Tsheet &sheet, std::string &message);

// The NTSYS text of an extracted selection as a rectangular matrix with its
// row labels first on each row and a line of column labels: header
// "1 <rows>B <cols>L 0" (or "... 1 <code>" when a value is missing, which is
// then written as the code: -9999, or the next lower integer that no cell is
// written as), numbers in general format with a point whatever the
// locale. Blanks and commas in labels become "_" (they would split the label
// in two), as does an empty label or a quote that would begin a line.
std::string ntsystext(const Tmyarray &data);
