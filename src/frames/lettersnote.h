// The line a window shows over its results when the selection it keeps had
// nucleotide letters (A, C, G, T, U) read as numbers: the sheet reads them so
// in every selection, for sequences pasted one letter per cell, and a column
// of such codes meant otherwise (domains, classes) would otherwise turn into
// 1 to 4 without a word.
#pragma once

#include "sheet/extraction.h"

class QLabel;

// The label, hidden, its text plain and wrapped ("lettersLabel").
QLabel *lettersnotelabel();

// The columns of a kept selection (either record may be null) whose letters
// were read, for lettersreadnote.
Tstrings lettercolumns(const Tcolumns *columns, const Tmyarray *arr);

// Shows the note for the kept selection, or hides the label when no letters
// were read.
void showlettersnote(QLabel &label, const Tcolumns *columns, const Tmyarray *arr);
