// The selection of the data sheet handed to analyses as shared records.
//
// Every analysis, plot, writer and transform that works on the selected data
// reads it through getarray (one numeric matrix with row attributes and up to
// six group columns) or getcolumns (separate columns of unequal length with up
// to two group columns). Both show their own error through dialogs() and return
// false when the selection is unusable; the caller then simply stops. The main
// window exposes them as its own methods on its one sheet.
//
// "String" columns and numeric callers: getarray never puts a "String" column
// into its matrix. getcolumns delivers a "String" column with its texts in
// `strings` and an EMPTY `vec` (length 0). A caller that needs numbers must
// check `datatype == "String"` (or isstring()) before reading `vec`; reading
// vec[k] of a String column is an index error that the test build traps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/sheet.h"
#include "sheet/sheetread.h"
#include "numlib/arrays.h"

using Tstrings = std::vector<std::string>;

// names[k - 1], the name of row or column k counted from 1; an empty name
// for k outside 1..names.size().
const std::string &nameat(const Tstrings &names, int k);

// The selection as a numeric matrix.
struct Tmyarray {
    TarrayDD arr;          // (numrows+1) x (numcolumns+1), [i][j] 1-based; row and column 0 hold 0
    Tstrings rownames;     // numrows entries, entry i-1 for data row i
    Tstrings rowsymbols;   // validsymbol of each row's symbol cell
    Tstrings colnames;     // numcolumns entries
    Tstrings datatypes;    // "-", "Ordinal", "Nominal" or "Binary"
    Tstrings group1names, group2names, group3names, group4names, group5names, group6names;
    TarrayI group1nums, group2nums, group3nums, group4nums, group5nums, group6nums; // numrows+1 entries
    TarrayI datacolnums;   // grid column of data column j
    TarrayCol rowcolors;   // numrows+1 ARGB colours
    int firstrow = 0;
    int firstcol = 0;
    int numrows = 0;
    int numcolumns = 0;
    int numgroups = 0;
    int numgroups1 = 0, numgroups2 = 0, numgroups3 = 0, numgroups4 = 0, numgroups5 = 0, numgroups6 = 0;
    std::string group1name, group2name, group3name, group4name, group5name, group6name;
    // The data columns in which nucleotide letters were read as numbers
    // (see changecommas), by name, left to right.
    Tstrings lettercolumns;
    // The cells holding the gap "-" of an aligned sequence, which read as
    // missing values (for the sequence statistics, which count gaps apart
    // from missing bases).
    long long gapcells = 0;
    // Where the selection was read: set by the sheet service, for a window
    // that writes back what it computed from it.
    Tsheetread read;

    // Group column g (1..6) by number, for code that loops over them.
    Tstrings &groupnames(int g);
    TarrayI &groupnums(int g);
    int &numgroupsof(int g);
    std::string &groupname(int g);
};
using TmyarrayP = std::unique_ptr<Tmyarray>;

// One selected column.
struct Tcolumn {
    std::string name;
    std::string datatype; // "-", "Ordinal", "Nominal", "Binary" or "String"
    int colnum = 0;       // grid column; the group number in columns of getgroups_ascolumns
    int firstrow = 0;     // grid row of the first value
    int nall = 0;         // number of values, missing ones included
    int n = 0;            // valid values (all entries of a String column)
    TarrayE vec;          // numeric columns: nall+1 entries, 1-based, MISSING where missing; empty for String
    Tstrings strings;     // String columns: the nall raw texts

    bool isstring() const { return datatype == "String"; }
};
using TcolumnP = std::unique_ptr<Tcolumn>;

// The selection as separate columns.
struct Tcolumns {
    std::vector<TcolumnP> columnlist;
    Tstrings rownames;
    Tstrings rowsymbols;
    Tstrings group1names, group2names;
    TarrayI group1nums, group2nums; // numrows+1 entries
    TarrayCol rowcolors;            // numrows+1 entries
    int firstrow = 0;
    int firstcol = 0;
    int numrows = 0;
    int numcolumns = 0;
    int numgroups = 0;
    int numgroups1 = 0, numgroups2 = 0;
    // The columns in which nucleotide letters were read as numbers (see
    // changecommas), by name, left to right; a split by groups keeps those
    // of the column it split.
    Tstrings lettercolumns;
    // Where the selection was read, as Tmyarray's.
    Tsheetread read;
};
using TcolumnsP = std::unique_ptr<Tcolumns>;

// The 24 row symbol names, in the order of the symbol list.
extern const char *const symbolnames[24];

// s when it is one of the 24 symbol names (exact comparison), else "Dot".
std::string validsymbol(const std::string &s);

// Normalises a cell text before it is parsed as a number: trimmed of blanks and
// control characters, upper-cased, either decimal separator turned into the
// locale's, and a text that is exactly A, T, C, G or U turned into 1, 2, 3, 4, 2.
// The letters are read so in every selection, not only of sequences: the
// extraction lists the columns where it happened (lettercolumns) for the
// windows to say so.
void changecommas(std::string &s);

// A cell's text as every reading of the sheet's numbers takes it (the
// selections, the script, the expression evaluator): normalised as by
// changecommas, "?", "-" (a sequence's gap) and an empty text the missing
// value (MISSING); false for a text that is no number, among them one that
// reads as two numbers (isambiguousnumber: "2.000" where '.' groups
// thousands).
bool readcellnumber(const std::string &raw, double &v);

// The message that refuses a cell's text: 'Invalid value "x" in row R column
// C', or for a number that reads two ways 'Ambiguous value "2.000" in row R
// column C: it reads 2000 where "." separates thousands and 2 where "." is
// the decimal separator'. The names are the row's and the column's.
std::string cellrefusal(const std::string &cell, const std::string &rowname, const std::string &colname);

// The numbers of grid column `col` from the first data row down to its last
// non-empty cell, read as the selections read them (empty cells, "?" and "-"
// the missing value); `values` empty for a column without data or beyond the
// sheet. False, after the selections' message for the topmost text that is
// no number (cellrefusal), with `values` empty.
bool getcolumnnumbers(const Tsheet &sheet, int col, std::vector<double> &values);

// What a window says of the columns in which nucleotide letters were read as
// numbers: "the letters A, C, G, T, U in column X were read as 1–4", with
// the codes; empty for none.
std::string lettersreadnote(const Tstrings &columns);

// The cells of text among those a command writes numbers into. A command
// that writes its results back into the cells it read (the Transform menu's
// commands, Evaluate expression, the transform windows) never replaces a
// text: not a label, and not one of the letters A, C, G, T, U or a gap "-"
// either, which a selection reads as 1 to 4 or as missing for the analyses
// and plots only. Such a write
// is refused whole, naming the first text cell met, so that the user's text
// is never lost to a number. Empty cells, "?" and numbers (in either
// separator, blanks around them) may be written.
class Ttextcells {
  public:
    // Notes cell (col, row) when it holds text.
    void check(const Tsheet &sheet, int col, int row);
    bool any() const { return count_ > 0; }
    // "Nothing was written: ..." naming the first text cell (its text, row
    // and column) and how many more there are; empty when there is none.
    std::string refusal(const Tsheet &sheet) const;

  private:
    long count_ = 0;
    int col_ = 0, row_ = 0;
};

// Bounding box of the selected non-empty data cells and the number of data
// columns holding at least one. With none: 0, toprow = leftcol = 2147483647,
// botrow = rightcol = -2147483647.
int boundselected(const Tsheet &sheet, int &toprow, int &botrow, int &leftcol, int &rightcol);

// What getarray reads besides the numbers. `numbers` leaves out what it
// keeps for every row (names, symbols, colours and group numbers: a long
// selection's strings cost about half as much again as its matrix), for a
// command that only writes numbers back; the columns' names, types and
// places, the group columns' names and count and every refusal stay.
// `shape` leaves out the numbers too, once read, checked and counted (each
// column's vec, getarray's matrix, stays empty), for a command that reads
// the cells again as it writes them.
enum class Tarrayparts { all, numbers, shape };

// The selection as a matrix; false (after an error dialog) when unusable.
bool getarray(const Tsheet &sheet, TmyarrayP &arr, bool acceptempty, Tarrayparts parts = Tarrayparts::all);
void freearray(TmyarrayP &arr);

// The selection as columns. With silent true, texts that are no numbers are
// taken as missing without a message, and a column that holds texts but no
// number at all is taken as the "String" column it is, its type in the sheet
// notwithstanding (the stratigraphic chart's zone names in a column left
// numeric). `parts` as for getarray: `numbers` leaves out the rows' names,
// symbols, colours and group numbers.
bool getcolumns(const Tsheet &sheet, TcolumnsP &columns, bool silent, Tarrayparts parts = Tarrayparts::all);
void getgroups_ascolumns(const Tcolumns &srcols, TcolumnsP &destcols);
void freecolumns(TcolumnsP &columns);

// The row colour of a colour cell: its colour, or opaque black when the text is
// empty or no colour.
TAlphaColor rowcolorof(const std::string &text);
