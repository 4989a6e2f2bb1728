// TPS landmark files: one specimen per record, "LM=n" followed by n lines of
// x and y, and keyword lines IMAGE, COMMENT, ID, SCALE; an outline record has
// LM=0 and "OUTLINES=1" (or "CURVES=1") with "POINTS=m" and m lines of x and
// y. In the sheet each specimen is a row and each coordinate a column,
// x1, y1, x2, y2, ... named X1, Y1, X2, Y2, ...
//
// Tokens are runs of characters between TAB, LF, CR, blank and "=", so
// "LM=12" and "LM = 12" read alike. IDs may stand before their LM line (a file
// whose first keyword is ID names each specimen by the ID before it) or after
// it.
#pragma once

#include <string>

#include "sheet/extraction.h"
#include "sheet/sheet.h"

// Reads a TPS file (decoded text) into `sheet`, a freshly emptied sheet,
// which ends with exactly one row per specimen. Coordinates are stored as
// the file's texts with "." turned into the locale's separator, and scaled
// (written anew) while a SCALE other than 1 is in force; a SCALE holds for its
// specimen and every later one.
// Returns 0 on success; 2 on failure, with `message` saying why (empty when
// the text does not start as a TPS file). Counts that are no non-negative
// integer, or records that promise more coordinates than the file holds, fail
// the read, as does a SCALE that is no number.
int readtpsfile(const std::string &text, Tsheet &sheet, std::string &message);

// The TPS text of an extracted selection: per row "LM=p", p lines "x y" in
// the locale's number format and "ID=" + the row's name, lines ended by CR
// LF. The columns are the points' x and y in pairs, so an odd number of them
// is refused ("Even number of columns required (x/y)") rather than written
// shifted, with one exception: a first column not named as a coordinate in
// front of columns named as x/y pairs (names starting X, Y, X, Y, ... as the
// reader and the landmark transforms name them; the Size column a Procrustes
// fit puts first) is left out, and `note` says so (else it is empty). A
// column named as a z coordinate (Z, Z1, z12) refuses the file: TPS points
// are two-dimensional, and x, y, z would be written as pairs run together.
// Columns written as one point whose names say they are not the x and y of
// one landmark (Y1 and X2, X1 and X2, X2 beside a column that is no
// coordinate) refuse the file with both names in `message`; names that say
// nothing of coordinates (A, B, length) are taken as pairs in their order.
// Missing values have no TPS form, and a name with a line break none either
// (the ID is the rest of its line): the first row holding one is named in
// `message` and false returned.
bool tpstext(const Tmyarray &data, std::string &out, std::string &message, std::string &note);
