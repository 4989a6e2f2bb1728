// Biostratigraphic datum files and their taxon dictionary.
//
// A datum file starts with DATUM, may give a TITLE "in quotes", and lists
// sections: "SECTION name word first word last" followed by taxon entries
// "code FAD LAD" (levels as integers). Tokens are separated by TAB, LF, CR,
// blank, comma, hyphen, colon, semicolon and braces; "{...}" is a comment.
// The sheet gets one row per level of every section (from the last level
// down to the first, named section-level), a "Section" group column and one
// presence-absence column per taxon.
//
// The dictionary beside a datum file (same name, extension ".dct") gives
// each taxon code its full name, one entry per line.
#pragma once

#include <string>
#include <vector>

#include "sheet/sheet.h"

// Reads a datum file (decoded text) into `sheet`, a freshly emptied sheet,
// which only grows. A taxon whose LAD lies below its FAD marks nothing and
// adds "Reversed FAD-LAD: taxon T in section S" to `warnings`; the read goes
// on. Returns 0 on success; 2 on failure, with `message` saying why (empty
// when the text does not start with DATUM): a section whose first level lies
// above its last, a level, FAD or LAD that is no integer, something other than
// TITLE or SECTION where a section belongs, a sheet past the size rule
// (sheetsizeallowed), or more than 10000 levels, over the whole file, on
// which no taxon of the file is found (a few bytes could otherwise announce
// millions of empty rows). Everything is checked before the sheet is sized.
int readbgdatumfile(const std::string &text, Tsheet &sheet, std::string &message,
                    std::vector<std::string> &warnings);

inline constexpr int maxdictionary = 3000;

// The entries of a dictionary file (decoded text), at most maxdictionary:
// the first token of a line is the code, the rest of the line after the
// character that ended it the name (control characters dropped).
struct Tdictionaryentry {
    std::string code;
    std::string name;
};
std::vector<Tdictionaryentry> readbgdictionary(const std::string &text);
