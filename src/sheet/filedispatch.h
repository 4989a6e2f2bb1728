// Which reader opens a data file.
//
// The format is found from the file name first (three extensions decide on
// their own, whatever the content) and then from the content, in a fixed
// order in which the first matching test wins. The order matters: a FASTA
// file whose last line is "LAST" is taken for RASC, because RASC is tested
// first.
//
// The content tests take the file's text already decoded to UTF-8 (a
// byte-order mark removed), so a mark in front of a header does not hide it.
#pragma once

#include <string>
#include <string_view>

#include "sheet/document.h"
#include "platform/readfile.h"

enum class Tfileformat {
    excel,    // extension exactly ".xls"
    ntsys,    // extension ".nts", any case
    phylip,   // extension ".phy", any case
    nexus,    // first token "#NEXUS"
    tps,      // first token "IMAGE", "ID" or "LM"
    bgdatum,  // first token "DATUM"
    rasc,     // last line "LAST"
    fasta,    // first character ">"
    arlequin, // first line begins with "[Profile]"
    oldzorv,  // first character "."
    zorv,     // first character ":"
    unknown,  // no reader: the text import takes it
};

// The reader for a file of this name and (decoded) content.
Tfileformat sniffformat(std::string_view filename, std::string_view text);

// The same for a file known by its first lines `head` (the whole text when
// `whole`) and its last bytes `tail` (at least 8 of them, or the whole
// text), so that a large file need not be held whole to find its reader:
// sniffformat's answer for the whole text, or unknown when these do not
// settle it (a first token that runs to the end of the head).
Tfileformat sniffformat(std::string_view filename, std::string_view head, std::string_view tail, bool whole);

// File > Open's reading of a native data file straight from the disk, never
// holding its text (readzorvfile of the file's bytes), for a file whose head
// and tail show it is one: that reader's result, or -1 (`doc` untouched) for
// any file it does not read so (another format, a head that does not settle
// it, bytes that decoding would change, a file that cannot be opened or that
// changed while it was read). The caller then reads the file whole.
int readzorvpath(const std::string &path, Tdocument &doc, std::string &message, int *cutrow = nullptr);
// The head that reading reads to find the format, 64 kilobytes; tests lower
// it so that a small file is taken as a large one. 0 puts it back.
void setzorvpathheadbytes(std::size_t bytes);

// The largest file File > Open reads: the sheet's memory budget (sheet.h)
// itself. A sheet of maxsheetcells cells, every one a number written in full
// (up to 24 characters and a TAB), is written in less, so what the program
// saves opens again; a larger file (a crash can leave gigabytes of NUL bytes
// behind a header) is refused before any of it is read.
inline constexpr long long maxdatafilebytes = sheetmemorybudget;

// Whether File > Open may read the file at `path`, asked before the file is
// opened: false, with the message for the user (cannotopenmessage and
// toolargemessage, platform/readfile.h), for anything that is not a regular
// file (a missing file, a folder, a device, a FIFO, which opening would wait
// on for ever) and for a file larger than maxdatafilebytes, which no sheet
// could hold, so that it is never read whole.
bool mayopenfile(const std::string &path, std::string &message);
// The message for a file with nothing in it (0 bytes, or emptied by another
// program as it was opened): it is not opened, and the sheet stays.
inline constexpr const char *emptyfilemessage = "The file is empty";

// The bound of File > Open's whole reading of a file: maxdatafilebytes (or
// what a test set with setmaxopenbytes), "a data file".
Treadbound datafilebound();
// The largest file mayopenfile lets through; tests lower it. 0 puts it back.
void setmaxopenbytes(std::size_t bytes);

// The format's name as the user knows it ("Nexus", "TPS", ...), "" for unknown.
const char *fileformatname(Tfileformat format);

// The content tests, one per format. Each tokenizer below reads only as far as
// the first token, with the separators and comments of its own format, so
// that a header preceded by what the format's reader would skip is still
// found. Tokens are compared upper-cased (ASCII letters only).
//
// Nexus: separators TAB, LF, CR, blank and comma; square-bracket comments
// (nested) are skipped, also inside a word, whose halves then join; a word
// ends at a separator or at ( ) ; =, each of which alone is a token; a token
// in single quotes runs to the closing quote (two quotes stand for one).
bool isnexusFile(std::string_view text);
// TPS: separators TAB, LF, CR, blank and "=", so "LM=12" starts with "LM".
bool isTpsFile(std::string_view text);
// Datum: separators TAB, LF, CR, blank, comma, hyphen, colon, semicolon and
// the braces; a left brace starts a comment that runs to the next right brace.
bool isbgdatumFile(std::string_view text);
// The last line (a line break at the very end does not start another line)
// is exactly "LAST".
bool israscFile(std::string_view text);
bool isfastafile(std::string_view text);
// The first line's first nine characters are exactly "[Profile]".
bool isarlequinFile(std::string_view text);
