// Zorv's own data file: reading, writing and the attribute normalisation that
// follows every load.
//
// The file is text with CR LF line ends (the caller decodes and encodes the
// bytes, see platform/codepage.h). Sheet lines come first, one per grid row
// from row 1 (types) to the last row with data, each cell followed by a TAB;
// the corner cell (1, 1) is written ":" so the file starts with ":" and TAB.
// Keyword lines follow, each starting with "<": "<image n>path",
// "<decimals>d", "<stratchart ... >", "<stratpanel ...  >", "<polygon ... >",
// "<colwidths ... >". Keyword values are separated by blanks; a text value in
// double quotes may hold blanks; a plain value is read with either decimal
// separator.
//
// Quoting. Files written before cells were ever quoted keep reading exactly as
// they always did; the writer quotes only what would otherwise not come back:
//  - A cell whose text starts with "." (read as the missing-value mark) or
//    with a double quote, a Color cell starting with "<" (the line would read
//    as a keyword line) and an empty column name (reading would give the
//    column its letter back) are written in double quotes with every inner
//    double quote doubled. Readers of every version undo that quoting.
//  - A cell holding a TAB, CR or LF is quoted the same way, and the whole file
//    is then marked by writing the corner cell as ":quoted" instead of ":".
//    Only in a file so marked does a quoted cell run to its closing quote
//    across TABs and line breaks (as in the usual tab-separated exports). Older
//    files never carry the mark, so a stray quote in them still ends at the
//    next TAB as it always did.
//  - Chart texts (font name, panel title) are written in double quotes with
//    inner double quotes doubled; a text value that would not survive as a
//    plain token (empty, with a blank, a quote, a leading ">" or the other
//    decimal separator) is quoted too. Line breaks in chart texts become
//    blanks, and an image path holding a line break is not written: a keyword
//    line cannot carry them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/document.h"

// True when the text starts with ":", the mark of this layout.
bool iszorvfile(std::string_view text);

// Reads a native data file (already decoded to UTF-8) into `doc`, which holds
// the current state: a freshly initialised sheet, the image paths, polygons,
// chart set-up and decimals in use. Only what the file has lines for is
// replaced; the decimals go back to "-" when the file has no "<decimals>"
// line. Ends with fixgrid.
// Returns 0 on success; `message` then lists any keyword lines or values that
// were ignored because they were malformed (empty when none). Returns 1 when
// the text is not of this layout or asks for a sheet larger than
// maxsheetcells (sheet.h); `message` says why and `doc` is left untouched.
// Every file the writer makes ends with CR LF, so one whose last line has no
// LF (no line end at all, or the CR alone) was cut short (a full disk, a
// broken copy): `cutrow`, when given,
// is then set to the number of the last data row read (0 when the cut fell in
// the type or name line), and to -1 for a file that ends with a line end.
int readzorvfile(const std::string &text, Tdocument &doc, std::string &message, int *cutrow = nullptr);

// The bytes of a file as the reader below takes them: its size, and
// read(offset, n, to), which copies bytes [offset, offset + n) into `to`
// (false when they cannot all be read), called from several threads at
// once; and unchanged(), true while the file is still the one of that size
// and those times (none: taken as true), asked after each reading.
struct Tzorvfilebytes {
    std::size_t size = 0;
    std::function<bool(std::size_t offset, std::size_t n, char *to)> read;
    std::function<bool()> unchanged;
};

// The same reading straight from a file's bytes, without holding its text:
// the file is read twice, a few blocks of lines per thread at a time, once
// to count the lines and once to fill the cells, so a file of a million rows
// costs little more than its sheet. The result is readzorvfile's on the
// file's decoded text, or -1 with `doc` untouched when the bytes are not
// their own text (a byte-order mark, bytes that are not UTF-8, which
// decoding changes), when they cannot be read, or when the file changed
// while it was read (unchanged() false after either reading, or bytes that
// no longer hold the lines counted): the caller then reads the file whole.
// Each read is a block of whole lines, so the cost is a few times the
// file's bytes however long its lines.
int readzorvfile(const Tzorvfilebytes &file, Tdocument &doc, std::string &message, int *cutrow = nullptr);

// The sizes that reading goes by: the block of lines a file read from its
// bytes is read in, a quarter of a megabyte, and the bytes worth a thread, a
// megabyte. Tests lower them so that a small file is read in many blocks on
// several threads; 0 puts a size back.
void setzorvreadsizes(std::size_t block, std::size_t thread);

// A file of at least `columns` columns (64) is filled through batches of
// rows that write each column's cells in one run, a batch's buffer holding
// `bytes` (8 MB). Tests move them to read one file both ways; 0 puts a
// value back.
void setzorvfillbatch(std::size_t columns, std::size_t bytes);

// The warning for a file cut short in data row `row`.
std::string zorvcutmessage(int row);

// The parts of `doc` besides its cells that the native file keeps and no
// export does, those the document has (as the native writer writes them),
// by name in the order of the file's keyword lines: "the symbol images",
// "the decimals shown", "the chart set-up", "the landmark links", "the
// column widths".
std::vector<std::string> nativeonlyparts(const Tdocument &doc);

// What an export into a `format` file ("Excel", "text", ...) says after it
// was written: "The Excel file does not keep the decimals shown or the
// column widths: only a ZORV file (.dat) keeps them."; empty when the
// document has none of those parts.
std::string exportleavesout(const Tdocument &doc, const std::string &format);

// What the writer finds out about a document before writing it: the part
// of the sheet that holds the user's cells and named rows and columns
// (keptbounds), whether a text cell holds a TAB or line
// break (the file is then marked ":quoted"), and whether all its text is
// plain ASCII, so that the file's bytes are the text itself (encodefiletext
// leaves such text as it is).
struct Tzorvlayout {
    int maxrow = 0, maxcol = 0;
    bool marked = false, ascii = true;
};
Tzorvlayout zorvlayout(const Tdocument &doc);

// The file content for `doc` handed to `sink` in order, piece by piece as it
// is made: the sheet lines in blocks of rows (made on several threads while
// the sink takes the blocks before), then the keyword lines. False as soon as
// the sink refuses a piece. The pieces joined are writezorvtext's text.
bool writezorvpieces(const Tdocument &doc, const Tzorvlayout &layout,
                     const std::function<bool(std::string_view)> &sink);

// The whole file content for `doc`, UTF-8 with CR LF line ends. A sheet without
// data still gets its first line ":" TAB, so the file is recognised when it
// is opened again.
std::string writezorvtext(const Tdocument &doc);

// The keyword-line tokenizer. From `pos` (0-based, advanced past the token)
// skips blanks and reads one token: a double-quoted text (a doubled quote
// inside stands for one quote), the end mark ">" (pos is not moved, so every
// later call sees it again; `isend` is then true), or a plain token up to the
// next blank, in which either decimal separator is turned into the locale's.
// False when the token runs past the end of the line.
bool nextoken(std::string_view s, std::size_t &pos, std::string &token, bool &isend);

// Undoes the quoting of one cell field (both layouts share it): a field
// starting with a double quote is cut to the matching closing quote, with each
// doubled quote read as one, and what follows the closing quote is dropped. A
// field without a closing quote, or not starting with a quote, stays as is.
std::string dequotecell(std::string_view field);

// Normalises the attribute cells after a load: rows from 3 get a valid colour
// (else "Black", and the Color cell takes that colour), a known symbol (else
// "Dot") and a name (else their row number); columns from 4 get a known type
// (else "-"). Attribute cells without a background get the attribute colour.
void fixgrid(Tsheet &sheet);
