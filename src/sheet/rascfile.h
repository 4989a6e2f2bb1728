// RASC data sets: three text files of one base name. The dictionary (".dic")
// lists the event names, one a line, ended by "LAST"; the sequence file
// (".dat") gives for every well its name and its events by increasing depth
// in 4-character fields, 20 a line, a negated event lying at the level of the
// one before it and "-999" ending the well; the depth file (".dep") gives for
// every well its name, two header lines and the depth of each level in
// 7-character fields with two decimals, 9 a line separated by commas. In the
// sheet every well is a row, every event a column, and a cell holds the depth
// at which the event occurs in the well, 0 where it does not.
#pragma once

#include <string>

#include "sheet/sheet.h"

// Reads a RASC data set (the decoded texts of its three files) into `sheet`,
// a freshly emptied sheet, which only grows. Returns 0 on success, 2 on
// failure with `message` saying why: a well of the depth file that the
// sequence file does not list, or an event or level that cannot be placed
// (event 0, an event beyond the dictionary, a negated event before the first
// level, more levels than depths, a field that is no number).
//
// A depth line is one of exactly 71 characters, one that ends with a comma,
// or one made only of comma-separated 7-character depth fields (the form
// written below when a well has fewer than 9 levels left); any other line
// names the next well. The older integer depth form (no "DECIMAL DEPTH FILE"
// header, lines of 13 fields of 5 digits) is read as well.
int readrascfile(const std::string &sequence, const std::string &depths, const std::string &dictionary,
                 Tsheet &sheet, std::string &message);

// The three files of a RASC data set, CR LF line ends.
struct Trascfiles {
    std::string dictionary; // ".dic"
    std::string sequence;   // ".dat"
    std::string depths;     // ".dep"
};

// The RASC files of the sheet's filled block (rows 3 to the last data row,
// columns 4 to the last column holding a cell). An empty or "?" cell, and a
// 0, mean the event was not observed in the well. Every cell is checked
// first; false with `message` naming the well and the event when a cell is
// no number, a depth is negative or 10000 or more after rounding to two
// decimals, or an event number does not fit its 4-character field.
bool rascfiles(const Tsheet &sheet, Trascfiles &out, std::string &message);
