/*
 * Tells which data format a file holds from its extension and its first and last bytes, and guards
 * how large a file may be opened. The sniffing runs a fixed series of tests and the first match
 * wins, so their order is part of the result. It works either on a whole text or on a head and
 * tail of a large file, where a token search that ran out of head gives "unknown" rather than a
 * guess. The path reader uses this second form to hand a file to the ZORV reader without loading
 * it first. Two process-wide atomic limits, the head size and the largest size to open, can be
 * changed by setters, where 0 restores the default.
 */
#include "sheet/filedispatch.h"

#include <algorithm>
#include <atomic>

#include "sheet/nativefile.h"
#include "sheet/oldnativefile.h"
#include "sheet/sheet.h"
#include "platform/codepage.h"
#include "platform/readfile.h"

namespace {

// Changes the ASCII letters only, whatever the locale, so the bytes of UTF-8 characters pass
// through unaltered.
std::string uppercased(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool isoneof(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// Skips a square-bracket comment starting at pos (on the "["), nested ones
// included; an unclosed comment runs to the end.
std::size_t skipnexuscomment(std::string_view s, std::size_t pos) {
    // The "[" at pos itself raises the depth to 1, so "[a[b]c]x" returns the position of "x": the
    // inner "]" only lowers the depth from 2 to 1.
    int depth = 0;
    for (; pos < s.size(); ++pos) {
        if (s[pos] == '[')
            ++depth;
        else if (s[pos] == ']' && --depth == 0)
            return pos + 1;
    }
    return pos;
}

// The first Nexus token; `cut` (when given) tells whether the search for it
// ran to the end of s, so that more text could have changed it.
std::string nexusfirsttoken(std::string_view s, bool *cut = nullptr) {
    constexpr std::string_view separators = "\t\n\r ,";
    constexpr std::string_view punctuation = "();=";
    // Stays true until a character that ends the token is seen. Empty text, an unclosed comment
    // and a token touching the end of s therefore all report a cut.
    bool ended = true;
    std::string token;
    std::size_t pos = 0;
    for (;;) {
        // Comments and separators may alternate before the token, as in "[a] [b],#NEXUS", so the
        // loop goes round until neither is found.
        while (pos < s.size() && s[pos] == '[')
            pos = skipnexuscomment(s, pos);
        if (pos < s.size() && isoneof(s[pos], separators))
            ++pos;
        else
            break;
    }
    if (pos >= s.size()) {
        // no token
    } else if (s[pos] == '\'') {
        for (++pos; pos < s.size(); ++pos) {
            if (s[pos] == '\'') {
                // A doubled quote inside a quoted token stands for one quote: 'it''s' gives it's.
                // The first quote is stepped over and the second is appended below.
                if (pos + 1 < s.size() && s[pos + 1] == '\'')
                    ++pos;
                else {
                    ended = false;
                    break;
                }
            }
            token += s[pos];
        }
    } else if (isoneof(s[pos], punctuation)) {
        // A punctuation character is a token by itself and needs nothing after it to be complete.
        token = std::string(1, s[pos]);
        ended = false;
    } else {
        while (pos < s.size()) {
            if (s[pos] == '[') {
                // A comment inside a word does not end it: "#NE[x]XUS" still gives "#NEXUS".
                pos = skipnexuscomment(s, pos);
                continue;
            }
            if (isoneof(s[pos], separators) || isoneof(s[pos], punctuation)) {
                ended = false;
                break;
            }
            token += s[pos++];
        }
    }
    if (cut)
        *cut = ended;
    return token;
}

// The first token of a format whose separators are `separators`, whose tokens
// end at `terminators`, and whose comments (if any) run from `open` to
// `close`; `cut` as for nexusfirsttoken.
std::string firsttoken(std::string_view s, std::string_view separators, std::string_view terminators,
                       char open = '\0', char close = '\0', bool *cut = nullptr) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        // Tested before the separators, because the datum format lists "{" among them too; taken
        // as a separator, it would let the comment's text be read as the token.
        if (open != '\0' && s[pos] == open) {
            const std::size_t end = s.find(close, pos + 1);
            pos = end == std::string_view::npos ? s.size() : end + 1;
        } else if (isoneof(s[pos], separators)) {
            ++pos;
        } else {
            break;
        }
    }
    // When only separators or comments were found, pos is the size of s, the search fails, and the
    // result is an empty token with cut set.
    const std::size_t found = s.find_first_of(terminators, pos);
    if (cut)
        *cut = found == std::string_view::npos;
    const std::size_t end = std::min(found, s.size());
    return std::string(s.substr(pos, end - pos));
}

std::string tpstoken(std::string_view s, bool *cut = nullptr) {
    // "=" ends the token, so "lm=12" gives "LM". This format is given no comment characters.
    return uppercased(firsttoken(s, "\t\n\r =", "\t\n\r =", '\0', '\0', cut));
}

std::string datumtoken(std::string_view s, bool *cut = nullptr) {
    return uppercased(firsttoken(s, "\t\n\r ,-:;{}", "\t\n\r ,-:;{", '{', '}', cut));
}

std::string_view extension(std::string_view filename) {
    const std::size_t slash = filename.find_last_of("/\\");
    const std::size_t dot = filename.rfind('.');
    // A dot before the last slash belongs to a folder: "runs.v2/data" has no extension. Otherwise
    // the dot is kept in the result, as in ".phy".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return filename.substr(dot);
}

} // namespace

bool isnexusFile(std::string_view text) { return uppercased(nexusfirsttoken(text)) == "#NEXUS"; }

namespace {

bool istpstoken(const std::string &t) { return t == "IMAGE" || t == "ID" || t == "LM"; }

} // namespace

bool isTpsFile(std::string_view text) { return istpstoken(tpstoken(text)); }

bool isbgdatumFile(std::string_view text) { return datumtoken(text) == "DATUM"; }

bool israscFile(std::string_view text) {
    // Strips one line break at most, so a text that ends in "LAST" followed by an empty line is
    // not accepted.
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    else if (text.ends_with('\n') || text.ends_with('\r'))
        text.remove_suffix(1);
    const std::size_t brk = text.find_last_of("\r\n");
    const std::string_view last = brk == std::string_view::npos ? text : text.substr(brk + 1);
    return last == "LAST";
}

bool isfastafile(std::string_view text) { return text.starts_with('>'); }

bool isarlequinFile(std::string_view text) { return text.starts_with("[Profile]"); }

Tfileformat sniffformat(std::string_view filename, std::string_view text) {
    // The whole text serves as head and tail, and with `whole` true a cut token is final.
    return sniffformat(filename, text, text, true);
}

Tfileformat sniffformat(std::string_view filename, std::string_view head, std::string_view tail, bool whole) {
    const std::string_view ext = extension(filename);
    if (ext == ".xls") // case-sensitive on purpose: DATA.XLS goes by its content
        return Tfileformat::excel;
    const std::string upper = uppercased(std::string(ext));
    if (upper == ".NTS")
        return Tfileformat::ntsys;
    if (upper == ".PHY")
        return Tfileformat::phylip;
    // A first token that runs to the end of the head might read otherwise
    // with the text after it.
    bool cut = false;
    const bool nexus = uppercased(nexusfirsttoken(head, &cut)) == "#NEXUS";
    // Has to come before the later tests: a head that ends inside a comment could still turn out
    // to be Nexus, and going on might settle on a wrong format.
    if (cut && !whole)
        return Tfileformat::unknown;
    if (nexus)
        return Tfileformat::nexus;
    const bool tps = istpstoken(tpstoken(head, &cut));
    if (cut && !whole)
        return Tfileformat::unknown;
    if (tps)
        return Tfileformat::tps;
    const bool datum = datumtoken(head, &cut) == "DATUM";
    if (cut && !whole)
        return Tfileformat::unknown;
    if (datum)
        return Tfileformat::bgdatum;
    // The only test that reads the tail. It comes before the FASTA test, so a text that starts
    // with ">" and has "LAST" as its last line is taken as RASC.
    if (israscFile(tail))
        return Tfileformat::rasc;
    if (isfastafile(head))
        return Tfileformat::fasta;
    if (isarlequinFile(head))
        return Tfileformat::arlequin;
    if (isoldzorvfile(head))
        return Tfileformat::oldzorv;
    if (iszorvfile(head))
        return Tfileformat::zorv;
    return Tfileformat::unknown;
}

namespace {

// The head that sniffing reads of a large file (tests may lower it), and its
// tail (the last line when it is "LAST" and a line break before it).
constexpr std::size_t headbytes = 64 * 1024;
std::atomic<std::size_t> sniffheadbytes{headbytes};
// Must leave room for a line break before "LAST" and one after it, 8 bytes with CR LF. With a
// shorter tail, a line that merely ends in "LAST" could pass for it.
constexpr std::size_t snifftailbytes = 16;

} // namespace

// The returns of -1 below happen before `doc` and `message` are touched, so the caller can still
// read the file another way.
int readzorvpath(const std::string &path, Tdocument &doc, std::string &message, int *cutrow) {
    const Treadfile file(path);
    if (!file.isopen())
        return -1;
    const std::size_t size = file.size();
    std::string head(std::min(size, sniffheadbytes.load(std::memory_order_relaxed)), '\0');
    std::string tail(std::min(size, snifftailbytes), '\0');
    // Both buffers are at most `size` long, so the tail's offset cannot go below 0; in a short
    // file head and tail overlap.
    if (!file.read(0, head.size(), head.data()) || !file.read(size - tail.size(), tail.size(), tail.data()))
        return -1;
    // Must be taken before the head is shortened below, as it compares the two sizes.
    const bool whole = head.size() == size;
    if (!whole) {
        // Whole lines only, so that no character is cut either.
        const std::size_t brk = head.find_last_of("\r\n");
        if (brk == std::string::npos)
            return -1;
        // The kept line break also ends an unquoted first token, so a cut then comes from
        // comments, separators or an open quote that fill the head.
        head.resize(brk + 1);
    }
    // Bytes that decoding would change go the whole way.
    if (startswithbom(head) || !validutf8(head) ||
        sniffformat(path, head, whole ? std::string_view(head) : std::string_view(tail), whole) != Tfileformat::zorv)
        return -1;
    // The callbacks hold `file` by reference, so `bytes` must not be used after this function
    // returns.
    const Tzorvfilebytes bytes{size,
                               [&file](std::size_t offset, std::size_t n, char *to) {
                                   return file.read(offset, n, to);
                               },
                               [&file] { return file.unchanged(); }};
    return readzorvfile(bytes, doc, message, cutrow);
}

void setzorvpathheadbytes(std::size_t bytes) {
    sniffheadbytes.store(bytes > 0 ? bytes : headbytes, std::memory_order_relaxed);
}

namespace {

std::atomic<std::size_t> openbytes{static_cast<std::size_t>(maxdatafilebytes)};

} // namespace

bool mayopenfile(const std::string &path, std::string &message) {
    std::size_t size = 0;
    if (!isregularfile(path, &size)) {
        message = cannotopenmessage(path);
        return false;
    }
    const std::size_t limit = openbytes.load(std::memory_order_relaxed);
    // A file of exactly the limit is accepted. The size is checked before anything is read, and
    // `message` is set only when the answer is false.
    if (size > limit) {
        message = toolargemessage(size, datafilebound());
        return false;
    }
    return true;
}

Treadbound datafilebound() { return {openbytes.load(std::memory_order_relaxed), "a data file"}; }

void setmaxopenbytes(std::size_t bytes) {
    openbytes.store(bytes > 0 ? bytes : static_cast<std::size_t>(maxdatafilebytes), std::memory_order_relaxed);
}

const char *fileformatname(Tfileformat format) {
    switch (format) {
    case Tfileformat::excel: return "Excel";
    case Tfileformat::ntsys: return "NTSYS";
    case Tfileformat::phylip: return "PHYLIP";
    case Tfileformat::nexus: return "Nexus";
    case Tfileformat::tps: return "TPS";
    case Tfileformat::bgdatum: return "datum";
    case Tfileformat::rasc: return "RASC";
    case Tfileformat::fasta: return "FASTA";
    case Tfileformat::arlequin: return "Arlequin";
    case Tfileformat::oldzorv: return "older ZORV";
    case Tfileformat::zorv: return "ZORV";
    // No default label, so compilers that check switches over enums can report a format added
    // without a name; "unknown" gives the empty string.
    case Tfileformat::unknown: break;
    }
    return "";
}
