// The text encoding of data files.
//
// The program's own kinds of file (the native data file, the exchange
// formats, scripts) are read as: UTF-8 or UTF-16 when they start with that
// encoding's byte-order mark (which is dropped); UTF-8 when the content is
// valid UTF-8, or mostly so (below); otherwise Windows-1252. They are written
// in Windows-1252 when every character fits and reads back as written,
// otherwise in UTF-8 with a byte-order mark, so older readers of 8-bit files
// keep working and no character is ever lost.
//
// A file that is UTF-8 but for a few bytes (a line appended from a Latin-1
// source) is read sequence by sequence: each well-formed UTF-8 sequence as
// its character, each other byte as the 8-bit code page's, and the count of
// such bytes is said (Ttextreading). It counts as UTF-8 when its well-formed
// multibyte sequences are at least as many as its stray bytes: an 8-bit
// text forms such sequences only by chance (Latin-1 and Cyrillic letters
// follow one another, never a letter and a continuation byte), far fewer
// than its letters.
//
// A text file from elsewhere (the text import) is read in the same way, but
// an 8-bit file in the code page of the user's locale (Windows-1251 for a
// Russian locale, Shift_JIS for a Japanese one), and a file without a mark
// whose every other byte is mostly NUL as UTF-16; the import window shows
// what it found and lets the user choose another encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The encodings a text file is read in. The 8-bit ones are the code pages
// of Windows's locales, which the files of spreadsheets and other programs
// of those locales are in.
enum class Tencoding : unsigned char {
    utf8,
    utf16le,
    utf16be,
    windows1252, // Western
    windows1250, // Central European
    windows1251, // Cyrillic
    windows1253, // Greek
    windows1254, // Turkish
    windows1255, // Hebrew
    windows1256, // Arabic
    windows1257, // Baltic
    windows1258, // Vietnamese
    windows874,  // Thai
    shiftjis,    // Japanese (Windows-932)
    gbk,         // Simplified Chinese (Windows-936)
    uhc,         // Korean (Windows-949, EUC-KR's superset)
    big5,        // Traditional Chinese (Windows-950)
};

// The encodings this system can read, in the order the import offers them:
// UTF-8, UTF-16 and Windows-1252 always; the other code pages when the C
// library's converter has them.
std::vector<Tencoding> textencodings();
// Its name for the user: "UTF-8", "Windows-1251 (Cyrillic)".
const char *encodingname(Tencoding e);
// True when this system can read text in it.
bool encodingavailable(Tencoding e);

// The 8-bit code page of a locale, by its language (and, for Chinese and
// Serbian, its territory or script): "ru_RU.UTF-8" Windows-1251,
// "ja_JP.UTF-8" Shift_JIS, "de_DE.UTF-8", "C" and any language without a
// code page of its own Windows-1252. A code page this system cannot read
// gives Windows-1252 too.
Tencoding eightbitforlocale(std::string_view localename);
// That of the user's locale (LC_CTYPE, as the program set it from the
// environment at start-up).
Tencoding localeeightbit();

// How a text was read: in which encoding, whether a byte-order mark said
// so, and what did not fit it.
struct Ttextreading {
    Tencoding encoding = Tencoding::utf8;
    // The 8-bit code page the stray bytes of a UTF-8 text are read in.
    Tencoding eightbit = Tencoding::windows1252;
    bool bom = false; // the file began with the encoding's byte-order mark (dropped)
    // UTF-8: bytes that were no part of a well-formed sequence, each read
    // as its character in `eightbit`.
    std::size_t strays = 0;
    // Other encodings: bytes that form no character of it, each read as
    // U+FFFD (an odd last byte of UTF-16, half of a surrogate pair, a byte
    // a code page leaves undefined).
    std::size_t unreadable = 0;
};

// The encoding of a text file from elsewhere: a byte-order mark's, else
// UTF-8 when the bytes are UTF-8 or mostly so, else UTF-16 when every other
// byte is mostly NUL and the others are not, else `eightbit`.
Ttextreading detecttextencoding(std::string_view bytes, Tencoding eightbit);

// The bytes as UTF-8 text, read in reading.encoding (with reading.eightbit
// for the stray bytes of UTF-8); a byte-order mark of that encoding at the
// start is dropped. Fills reading's bom, strays and unreadable. Never
// fails: what cannot be read is counted.
std::string decodetext(std::string_view bytes, Ttextreading &reading);
// The same; given the bytes to keep, valid UTF-8 without a mark becomes the
// text without a copy.
std::string decodetext(std::string &&bytes, Ttextreading &reading);

// What the import says of a reading: "Read as UTF-8." and, where some bytes
// did not fit, how many and what became of them.
std::string readingnote(const Ttextreading &reading);

// File bytes -> UTF-8 text, for the program's own kinds of file (see above:
// the 8-bit code page is Windows-1252, and UTF-16 needs its mark). Given the
// bytes to keep, valid UTF-8 without a byte-order mark (most files) becomes
// the text without a copy.
std::string decodefiletext(std::string_view bytes);
std::string decodefiletext(std::string &&bytes);
inline std::string decodefiletext(const char *bytes) { return decodefiletext(std::string_view(bytes)); }

// True when the bytes are valid UTF-8. Line breaks are ASCII and never part
// of a character, so a file's bytes are valid exactly when every part of
// them cut at line breaks is.
bool validutf8(std::string_view bytes);

// True when the bytes start with UTF-8's byte-order mark, which
// decodefiletext drops: such bytes are not their own text.
bool startswithbom(std::string_view bytes);
// True when the bytes start with a byte-order mark of UTF-16 (either
// order): such bytes are not their own text either.
bool startswithutf16bom(std::string_view bytes);

// UTF-8's byte-order mark.
inline constexpr std::string_view utf8bom = "\xEF\xBB\xBF";

// True when no byte has its high bit set: such text is its own file bytes.
bool allascii(std::string_view s);

// UTF-8 text -> file bytes. Given the text to keep, ASCII text (most files)
// becomes the bytes without a copy.
std::string encodefiletext(std::string_view utf8);
std::string encodefiletext(std::string &&utf8);
inline std::string encodefiletext(const char *utf8) { return encodefiletext(std::string_view(utf8)); }
