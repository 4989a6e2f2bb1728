// Arlequin population data: every individual (or haplotype) a sheet row, its
// sample number (from 0, in file order) in the group column 4, and every
// allele position a data column from column 5 holding one allele character;
// in the frequency layout column 5 holds the frequency text.
//
// Lines are trimmed; a line's key runs to its first blank, "=" or TAB and its
// value is the rest, cut at "#" (a comment), trimmed, with a leading "="
// removed. The profile keys DataType, GenotypicData, LocusSeparator and
// MissingData (case-sensitive) shape the read; the sample blocks of the
// [Data] section fill the rows; everything else is passed over.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sheet.h"

// Reads an Arlequin file (decoded to UTF-8) into `sheet`, an emptied sheet
// that only grows. Returns 0 on success; a sample block that runs past the end
// of the file ends the read with what was read. Returns 1 with `message` set
// when the file has no "[Data]" line, a "SampleSize" is not a non-negative
// integer, or the sheet would pass the cell limit; `sheet` must then be
// dropped.
int readarlequinFile(std::string_view text, Tsheet &sheet, std::string &message);

// The key of a line and the position of the character that ends it (one
// beyond the end when nothing does).
std::string arltoken(std::string_view line, std::size_t &pos);
// The value from `pos`: cut at "#", trimmed, a leading "=" removed and the
// rest trimmed again; empty when pos lies beyond the line.
std::string endline(std::string_view line, std::size_t pos);
