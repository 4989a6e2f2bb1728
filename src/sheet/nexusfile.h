// Nexus character matrices: taxa are the rows of the sheet, characters its
// data columns, and each state the text of one cell (one character, or a
// bracketed polymorphism group such as "(01)").
//
// The reader takes the DATA, CHARACTERS and TAXA blocks (DIMENSIONS,
// CHARLABELS, TAXLABELS, FORMAT and MATRIX) and passes over every other block.
// Keywords are read in any case; square-bracket comments (nested) are
// skipped everywhere except between the states of a matrix line, and a
// comment inside a word joins its halves. A state equal to the FORMAT's
// MISSING symbol becomes "?", one equal to its GAP symbol the gap "-" (read
// as missing by the analyses, counted by the sequence statistics). FORMAT
// settings stay in force for the later blocks of the file.
//
// Every loop stops at the end of the text, so an unclosed comment, quote or
// group, or a matrix cut short, ends the read with what was read.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sheet.h"

// Reads a Nexus file (decoded to UTF-8) into `sheet`, an emptied sheet that
// grows as the file asks. Returns 0 on success; `message` is then
// "Polymorphisms not supported" when a state group was read (the groups stay
// in their cells as text), else empty. Returns 1 with `message` set when
// NTAX or NCHAR is not a non-negative integer, when an interleaved matrix
// comes without positive NTAX and NCHAR ("Invalid dimensions in Nexus file"),
// or when the sheet would pass the cell limit; `sheet` is then in an
// unspecified state and must be dropped.
int ReadNexusFile(std::string_view text, Tsheet &sheet, std::string &message);

// The Nexus file of the sheet's filled part (boundgrid): names from the Name
// column, states from the data cells written as they stand, "?" for an empty
// cell, a blank after every column whose index is a multiple of 5; the
// FORMAT declares MISSING=?, and GAP=- when a cell holds the gap "-". A line
// break in a name is written as a blank (onelinename). A name that the reader
// would split or misread (a blank, TAB, quote, one of ( ) [ ] , ; =) is
// written in single quotes with inner quotes doubled.
// Column names and types are not written. CR LF line ends. The caller has
// checked the states (sequencewriterefusal in sequencefile.h).
std::string writenexustext(const Tsheet &sheet);
