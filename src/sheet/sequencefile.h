// Aligned sequences: FASTA files (read and written) and sequential PHYLIP
// files (read). Each sequence is a sheet row named in the Name column, each
// alignment site a data column holding one character state.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sheet.h"

// Reads a FASTA file (decoded to UTF-8) into `sheet`, an emptied sheet that
// only grows: record k fills row k + 2, its name the header after ">"
// trimmed, its sequence lines (blank ones ignored) upper-cased from column 4
// on, with the unknown base "N" stored as the missing "?" and a gap kept as
// "-" (read as missing by the analyses, counted by the sequence statistics).
// Every data column gets the type "-" and
// its column index as name. Returns 0 on success; 2 when the first line does
// not begin with ">"; 1 with `message` set when the sheet would pass the cell
// limit. After a failure `sheet` must be dropped.
int readfastafile(std::string_view text, Tsheet &sheet, std::string &message);

// The FASTA file of the sheet's filled part (boundgrid): for each row a header
// ">" + name (onelinename) and one unwrapped line of its states written as they stand. An
// empty cell before the row's last state is written "?", so the states after
// it keep their sites. CR LF line ends. The caller has checked the states
// (sequencewriterefusal).
std::string writefastatext(const Tsheet &sheet);

// The writers of one state per cell and site.
enum class Tsequencewriter { nexus, fasta };

// Why the writer cannot write the sheet's filled part (boundgrid) so that
// every state reads back in its place, naming the first data cell, row by
// row, that its reader would not read back as one state: more than one
// character (unless, in Nexus, one polymorphism group "(...)" or "{...}"), a
// blank or line break (passed over or ending the line), in Nexus a lone "("
// or "{" (opening a group) and in FASTA a ">" beginning a sequence (a new
// record). Empty when every cell can be written. A state of "10" would read
// back as two sites, moving every later state and losing the last, so the
// writer refuses before it touches the disk.
std::string sequencewriterefusal(const Tsheet &sheet, Tsequencewriter writer);

// A row name as the line-based exchange files (FASTA headers, Nexus matrix
// lines) hold it: each line break (CR LF, LF or CR) becomes one blank. A
// break would end the name's line and leave its tail to be read as states or
// a sequence; a break inside a quoted Nexus name is refused by many readers.
std::string onelinename(std::string_view name);

// Reads a sequential PHYLIP file: a first line with the numbers of taxa and of
// characters, then per taxon a line of a 10-character name followed by one
// character per site. The sheet is laid out as exactly taxa + 3 rows and
// characters + 4 columns, the data columns named 1, 2, ... Returns 0 on
// success; 1, with `message` saying why and the sheet not touched, when the
// counts are not non-negative integers, when characters are announced
// without taxa, when there are fewer taxon lines than taxa or a taxon line
// is too short for its characters, or when the sheet would pass the size
// rule (sheetsizeallowed).
int readphylipfile(std::string_view text, Tsheet &sheet, std::string &message);
