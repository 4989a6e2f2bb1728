// The older layout of Zorv's data file, still opened but never written.
//
// A table separated by runs of blanks and TABs. The first line holds a file
// mark starting with "." and then the column names; every further line holds a
// row name and the row's values. A name may carry a short prefix: a column
// name "_d?name" gives the column type by the digit d (0 "-", 1 "Ordinal",
// 2 "Nominal", 3 "Binary", 4 "String"), a row name "_c?name" or "_cc?name"
// gives the row symbol and colour by the code (0..15); "?" is any one
// character. A value starting with "." is missing; a value starting with a
// double quote may hold blanks and runs to the next TAB.
//
// A prefix that is too short or has no digit where the code belongs is kept as
// part of the plain name.
#pragma once

#include <string>
#include <string_view>

#include "sheet/document.h"

// True when the text starts with ".", the mark of this layout.
bool isoldzorvfile(std::string_view text);

// Reads an older-layout file (already decoded to UTF-8) into doc.sheet, which
// arrives freshly initialised; nothing else in `doc` changes. The caller runs
// fixgrid afterwards, as after every load.
// Returns 0 on success. Returns 1 when the text is not of this layout or asks
// for a sheet larger than maxsheetcells (sheet.h); `message` then says
// why and `doc` is left untouched.
int readoldzorvfile(const std::string &text, Tdocument &doc, std::string &message);
