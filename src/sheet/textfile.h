// Plain text in and out of the data sheet: laying the lines of a delimited
// text file into the sheet (the text import window) and the sheet as plain
// text (File > Save as, type "Text").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet.h"


// The decimal mark a block of text shows by its own numbers (a file the text
// import reads, a block pasted into the sheet), for its numbers that read two
// ways where the user's locale groups thousands with '.' or ','
// (isambiguousnumber, platform/numformat.h).
//
// A file written by R's write.csv holds "3.215" beside "1.25" and "0.5":
// under de_DE, where '.' groups thousands, "3.215" alone reads 3215 as well
// as 3.215, but the file's other numbers use the point as their decimal mark,
// which no thousands grouping does ("1.25" cannot be grouped), so the file
// means 3.215. The evidence is the block's, not a column's: a program writes
// one decimal mark in a whole file, and a column of values that all have
// three decimals (masses to the milligram) gives no evidence of its own. A
// block whose numbers write the other mark anywhere ("2,5" beside "3.215",
// as where files of two sources were joined) gives mixed evidence, one whose
// every number with the mark reads two ways ("2.000", "3.215") gives none:
// then the cells stay as they are, and every reading of the sheet refuses
// them naming both readings. A cell is never read as thousands-grouped:
// the sheet reads no grouped numbers anywhere ("1.234,5" is no number).
class Tmarkevidence {
  public:
    // With the locale's thousands mark (groupseparator); a locale without
    // one (C, fr_FR) sees nothing: no number reads two ways there.
    Tmarkevidence();

    // Counts one data field, the blanks and TABs around it ignored.
    void see(std::string_view field);
    // Adds the evidence of the block that follows this one.
    void add(const Tmarkevidence &later);

    // The mark to read as the decimal mark in the fields that read two ways:
    // the locale's thousands mark when the block's other numbers write it
    // as their decimal mark and none writes the other mark; else 0, and
    // such fields stay as they are.
    char mark() const;
    // Whether a field is one that reads two ways (blanks around it ignored).
    bool ambiguous(std::string_view field) const;
    // How many fields read two ways, and the first of them as written.
    long long ambiguouscount() const { return ambiguous_; }
    const std::string &example() const { return example_; }

  private:
    char group_;
    long long decimal_ = 0;   // numbers with the mark that cannot be grouped: "1.25", "0.5", "1234.567", "2.5e3"
    long long other_ = 0;     // numbers with the other mark: "2,5"
    long long ambiguous_ = 0; // numbers that read two ways: "3.215"
    std::string example_;
};

// The text a field that reads two ways is stored as once read with its mark
// as the decimal mark: its own digits and mark with a zero appended
// ("3.215" -> "3.2150", " -12.500" -> " -12.5000"), which is no grouped
// form, so that it reads as that number in every locale, the one it is
// later opened in as well, and the native file keeps it as it is.
std::string decimalreading(std::string_view field);

// What the import window and the paste say of the fields read so: 'N numbers
// such as "3.215" read with "." as the decimal mark, as the file's other
// numbers write it.' (`whose`: "the file's", "the pasted block's"); empty
// when none was.
std::string markreadingnote(const Tmarkevidence &evidence, std::string_view whose);

enum class Tseparator { tab, whitespace, comma, semicolon };

// The lines of a decoded text. Lines end at CR LF, LF or CR; a line break at
// the very end does not start another (empty) line.
std::vector<std::string> splittextlines(std::string_view text);

// How each line splittextlines gives ended, one entry per line: the line
// breaks a quoted field holds come back as they were written.
enum class Tlinebreak : unsigned char { crlf, lf, cr, none };
std::vector<Tlinebreak> textlinebreaks(std::string_view text);

// The separator a file shows, for the import window to propose: the
// semicolon when each of its first 20 non-empty records (joinedrecords) holds
// no TAB and the same number of semicolons outside quoted fields, at least
// one (a table written where the comma is the decimal separator); otherwise
// the comma when the file's name ends in ".csv" (in any letter case);
// otherwise none.
std::optional<Tseparator> shownseparator(std::string_view filename, const std::vector<std::string> &lines);

// The records of a text's lines as CSV files mean them: a quoted field (see
// splitimportline) whose closing quote lies on a later line runs on across
// the line breaks, as a text holding them is written (R's write.csv), and its
// record is the lines it spans joined by the breaks that ended them
// (`breaks`, textlinebreaks; "\n" without them), the breaks inside the
// field's text. A quote that never closes is a character, as on a line of its own,
// and so is every quote after it. Nothing when every line is a record of its
// own, the common case, which so costs no copy.
std::optional<std::vector<std::string>> joinedrecords(const std::vector<std::string> &lines, Tseparator sep,
                                                      const std::vector<Tlinebreak> *breaks = nullptr);

// Whether a text is laid out as sheettotext writes a sheet, so that the
// import can propose reading it back whole ("Colors, symbols, names, data",
// "Types, names, data", separated by TABs): of its TAB-separated records the
// first begins with an empty field (the corner, which the export leaves
// empty; the other attribute corners, such as a title over the row names,
// may hold anything) and holds a column type the sheet knows in every field
// from its fourth on, every record from the third on begins with a colour
// and a symbol the sheet knows, and there is at least one such data column
// or data record (a sheet of names alone has only one of them).
bool textownlayout(const std::vector<std::string> &lines);

// The fields of one line (or record), left to right.
//  - whitespace: runs of blanks and TABs separate; there are no empty fields;
//  - tab / comma / semicolon: every separator ends a field, so two in a row or
//    one at the start give an empty field; blanks (and, for comma and
//    semicolon, TABs) belong to the fields;
//  - a separator as the line's last character ends the last field without
//    starting another; an empty line has no field;
//  - a field that starts with a quote mark and has its closing quote is a
//    quoted field, as CSV files write texts: the quotes removed, a doubled
//    quote inside taken as one, separators and blanks inside kept.
// Other fields are returned as they stand: no trimming.
std::vector<std::string> splitimportline(std::string_view line, Tseparator sep);

// Lays `lines` into `sheet`, which the caller has set to the empty sheet:
// record k (from 1; a line, or the lines a quoted field spans, joinedrecords)
// goes to grid row firstrow + k - 1, field f (from 0) to grid
// column firstcol + f, with trailing blanks and TABs cut off; the text is
// stored otherwise as it is. firstcol is 1..4 (colours, symbols, names or the
// first data column), firstrow 1..3 (types, names or the first data row).
// The sheet gets one row per record + firstrow rows (but never fewer than one data
// row), every data row the default colour, symbol and its number as name,
// every data column that takes fields the type "-" and its number as name,
// before the fields are stored; columns are added as the fields need them. A
// data column that takes no field is headed as in the empty sheet (type "-",
// its letter as name). The attribute cells are then normalised (fixgrid).
// With `breaks` (textlinebreaks of the text), a quoted field keeps the line
// breaks it was written with; without them each is a LF. With `readmark`
// (importmarkevidence's mark), a data cell that reads two ways in the
// user's locale is stored read with that mark as its decimal mark
// (decimalreading: "3.215" as "3.2150"), but in a String or Group column.
void importtextlines(Tsheet &sheet, const std::vector<std::string> &lines, int firstcol, int firstrow,
                     Tseparator sep, const std::vector<Tlinebreak> *breaks = nullptr, char readmark = '\0');

// What the numbers of the data cells importtextlines would make of `lines`
// say of the file's decimal mark (decimalmark.h): its mark() is the
// `readmark` to import them with. The cells of a column the text itself
// types String or Group (its type row, when firstrow is the type row) are
// texts, neither evidence nor read. Costs one pass over the fields, and
// nothing in a locale that groups no thousands with '.' or ','.
Tmarkevidence importmarkevidence(const std::vector<std::string> &lines, int firstcol, int firstrow, Tseparator sep);

// The number of cells (rows x columns) of the sheet importtextlines would make
// of `lines`. A file that no reader recognised may be anything, so the import
// window refuses one that would make more than maxsheetcells (sheet.h). Fields
// are counted without being copied.
long long importcellcount(const std::vector<std::string> &lines, int firstcol, int firstrow, Tseparator sep);

// The sheet as plain text: a line per grid row from the type row to the last
// row holding data, the cells of the colour column to the last column
// holding data (exportbounds) separated by TABs, each line ended by CR LF.
// Every cell of that area but the header row and column and the corner
// cell (colour column, type row, which holds the native file's mark after a
// native file is read) is
// there as it is stored, so importing the text with colours, symbols, names
// and types in it, separated by TABs, gives the sheet back (cells that end
// in blanks or TABs excepted): a text that starts with a quote or holds a
// TAB or a line break is written in quotes, as CSV files write it. The
// numbers of the data columns but String and Group ones are the exception:
// every one is written in one form, a point as its decimal mark whatever
// mark it was typed with and whatever the locale, and a missing one as an
// empty field (exportcells.h), so that R and data.table read each numeric
// column as numbers; they come back as the same numbers.
std::string sheettotext(const Tsheet &sheet);

// The text export's file: sheettotext in UTF-8 with a byte-order mark,
// whatever characters the sheet holds, so that a file's encoding never
// depends on its content. R (read.delim on a UTF-8 locale, and with
// fileEncoding = "UTF-8-BOM" on any), data.table's fread and spreadsheets
// take the mark as saying UTF-8 and drop it; the import reads it so too.
std::string textexportfile(const Tsheet &sheet);
