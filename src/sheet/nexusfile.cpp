/*
 * Reads Nexus text into a sheet and writes a sheet back as Nexus text. A tokenizer feeds a reader
 * that goes from BEGIN to BEGIN and gives each command of a data block to its own method; the
 * matrix takes names as tokens but states character by character from the same position in the
 * text. Counts, symbols and flags are members of the reader, so DIMENSIONS and FORMAT act only on
 * a MATRIX that comes after them. A method that fails sets the message and returns false, which
 * becomes the result 1. Writing first bounds the filled part and looks for gaps, as the header
 * needs both.
 */
#include "sheet/nexusfile.h"

#include "sheet/sequencefile.h"
#include "sheet/sheetgrowth.h"
#include "sheet/undo.h"

namespace {

constexpr int endoffile = -1;
const std::string invaliddimensions = "Invalid dimensions in Nexus file";

// The Nexus tokenizer with its one character of look-ahead: `cur` is the
// current character (endoffile at the end), and every token operation leaves
// in it the first character after the token.
class Tnexustokens {
  public:
    // Only a view of the text is kept, so the text must outlive the tokenizer.
    explicit Tnexustokens(std::string_view text) : s(text) { cur = s.empty() ? endoffile : byteat(0); }

    bool eof() const { return cur == endoffile; }
    int current() const { return cur; }
    // The current character as text (a whole UTF-8 character).
    std::string currentchar() const {
        return eof() ? std::string() : std::string(s.substr(at, utf8charlength(s, at)));
    }
    void advance() {
        if (eof())
            return;
        at += utf8charlength(s, at);
        cur = at < s.size() ? byteat(at) : endoffile;
    }

    // Skips the comments that start at the current character.
    void noncommentcharacter() {
        while (cur == '[')
            skipcomment();
    }

    // On a "[": consumes the comment up to its matching "]" (nested ones
    // first) and reads the character after it.
    void skipcomment() {
        // In "[a[b]c]" depth runs 1, 2, 1, 0, and only the last "]" ends the comment.
        int depth = 0;
        while (!eof()) {
            if (cur == '[')
                ++depth;
            else if (cur == ']' && --depth == 0) {
                advance();
                return;
            }
            advance();
        }
    }

    // Gives a quoted word without its quotes, one of ( ) ; = by itself, or the run of characters
    // up to a terminator. Commas separate words just as blanks do. An empty token means the end of
    // the text or an empty quoted word, so a caller that must tell them apart also asks eof().
    std::string next() {
        std::string token;
        for (;;) {
            noncommentcharacter();
            if (cur == '\t' || cur == '\n' || cur == '\r' || cur == ' ' || cur == ',')
                advance();
            else
                break;
        }
        if (eof())
            return token;
        if (cur == '\'') {
            advance();
            while (!eof()) {
                // After a quote the next character decides: a second quote falls through and is
                // added as text, anything else ends the word. So 'it''s' gives it's.
                if (cur == '\'') {
                    advance();
                    if (cur != '\'')
                        return token;
                }
                token += currentchar();
                advance();
            }
            return token;
        }
        if (cur == '(' || cur == ')' || cur == ';' || cur == '=') {
            token = currentchar();
            advance();
            return token;
        }
        for (;;) {
            noncommentcharacter();
            if (eof() || isterminator(cur))
                return token;
            token += currentchar();
            advance();
        }
    }

    void skiptosemicolon() {
        while (!eof() && next() != ";") {
        }
    }

  private:
    static bool isterminator(int c) {
        return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '(' || c == ')' || c == ',' || c == ';' ||
               c == '=';
    }

    // Without the cast a byte 0xFF would be -1 where char is signed, and would pass for endoffile.
    int byteat(std::size_t i) const { return static_cast<unsigned char>(s[i]); }

    std::string_view s;
    std::size_t at = 0; // where the current character starts
    int cur = endoffile;
};

std::string blankstounderscores(std::string s) {
    for (char &c : s)
        if (c == ' ')
            c = '_';
    return s;
}

// The first character of a token, "" for an empty one.
std::string firstchar(const std::string &token) {
    return token.empty() ? std::string() : token.substr(0, utf8charlength(token, 0));
}

class Tnexusreader {
  public:
    Tnexusreader(std::string_view text, Tsheet &sheet, std::string &message)
        : tok(text), sheet(sheet), message(message) {}

    // Each pass finds a BEGIN, reads the block name, deals with the block and ends behind a
    // semicolon. Reaching the end of the text anywhere is a normal finish with result 0.
    int read() {
        tok.next(); // the header
        while (!tok.eof()) {
            while (!tok.eof() && uppercase(tok.next()) != "BEGIN") {
            }
            if (tok.eof())
                break;
            const std::string block = uppercase(tok.next());
            if (block == "DATA" || block == "CHARACTERS" || block == "TAXA") {
                tok.skiptosemicolon();
                if (!readcommands())
                    return 1;
            } else if (block != "TREES") {
                // A block of another kind is passed command by command, and only the word right
                // after a semicolon is tested for END. A TREES block is not searched for its END:
                // the outer loop goes straight on to the next BEGIN.
                for (;;) {
                    tok.skiptosemicolon();
                    if (tok.eof())
                        break;
                    const std::string word = uppercase(tok.next());
                    if (word == "END" || word == "ENDBLOCK")
                        break;
                }
            }
            // Takes the semicolon after END or, for a TREES block, the one after its name.
            tok.skiptosemicolon();
        }
        message = polymorphism ? "Polymorphisms not supported" : "";
        return 0;
    }

  private:
    // The commands of a data block up to its END; false when the read fails.
    bool readcommands() {
        while (!tok.eof()) {
            const std::string command = uppercase(tok.next());
            if (command == "END" || command == "ENDBLOCK")
                return true;
            bool ok = true;
            // A lone ";" is a complete, empty command. Skipping to the next semicolon from there
            // would swallow the command that follows, hence the test in the last branch.
            if (command == "DIMENSIONS")
                ok = dimensions();
            else if (command == "CHARLABELS")
                ok = charlabels();
            else if (command == "TAXLABELS")
                ok = taxlabels();
            else if (command == "FORMAT")
                format();
            else if (command == "MATRIX")
                ok = matrix();
            else if (command != ";")
                tok.skiptosemicolon();
            if (!ok)
                return false;
        }
        return true;
    }

    // Other words of the command, and their "=" and values, simply run through the loop. A
    // negative result of parsecount is the sign of a bad number.
    bool dimensions() {
        for (std::string word = tok.next(); word != ";" && !tok.eof(); word = tok.next()) {
            const std::string key = uppercase(word);
            if (key != "NTAX" && key != "NCHAR")
                continue;
            tok.next(); // "="
            const std::string value = tok.next();
            const int n = parsecount(value);
            if (n < 0) {
                message = invaliddimensions;
                return false;
            }
            (key == "NTAX" ? ntax : nchar) = n;
        }
        return true;
    }

    // Label k belongs in column k + 3. Indices start at 0, so the sheet needs k + 4 columns to
    // hold it.
    bool charlabels() {
        long long k = 0;
        // An empty label ends the list only at the end of the text; an empty quoted label still
        // counts, so that later labels keep their columns.
        for (std::string label = tok.next(); label != ";" && !(label.empty() && tok.eof()); label = tok.next()) {
            ++k;
            if (!growcols(sheet, k + 4, false, message))
                return false;
            sheet.setcell(static_cast<int>(k + 3), colnamerow, blankstounderscores(label));
        }
        return true;
    }

    // Taxon k goes to row k + 2, the same row that matrix() uses, so a name on a matrix line
    // replaces the one set here.
    bool taxlabels() {
        long long k = 0;
        for (std::string label = tok.next(); label != ";" && !(label.empty() && tok.eof()); label = tok.next()) {
            ++k;
            if (!growrows(sheet, k + 3, message))
                return false;
            sheet.setcell(namecol, static_cast<int>(k + 2), blankstounderscores(label));
        }
        return true;
    }

    void format() {
        for (std::string word = tok.next(); word != ";" && !tok.eof(); word = tok.next()) {
            const std::string key = uppercase(word);
            if (key == "MISSING" || key == "GAP" || key == "MATCHCHAR") {
                tok.next(); // "="
                const std::string value = tok.next();
                // The command ended where a value was due; reading on would take the words of the
                // next command for settings.
                if (value == ";")
                    return;
                (key == "MISSING" ? missing : key == "GAP" ? gap : matchchar) = firstchar(value);
            } else if (key == "INTERLEAVE") {
                // Both the bare word and the form with "=" switch interleaving on; only the value
                // NO, in any case, switches it off again.
                interleaved = true;
                const std::string after = tok.next();
                if (after == ";")
                    return;
                if (after == "=") {
                    const std::string value = tok.next();
                    if (uppercase(value) == "NO")
                        interleaved = false;
                    if (value == ";")
                        return;
                }
            }
        }
    }

    bool matrix() {
        // An ntax of 0 would make the wrap below divide by zero.
        if (interleaved && (ntax <= 0 || nchar <= 0)) {
            message = invaliddimensions;
            return false;
        }
        long long t = 0, offset = 0;
        std::string last;
        for (;;) {
            if (interleaved)
                t %= ntax;
            ++t;
            const long long r = t + 2;
            if (r >= sheet.rowcount()) {
                if (!growrows(sheet, t + 3, message))
                    return false;
                sheet.setcell(namecol, static_cast<int>(r), std::to_string(t));
            }
            // The test for an empty matchchar is needed because every token starts with the empty
            // string, which would pass over all names.
            do
                last = tok.next();
            while (!last.empty() && last != ";" && !matchchar.empty() && last.starts_with(matchchar));
            if (last == ";" || (last.empty() && tok.eof()))
                break;
            sheet.setcell(namecol, static_cast<int>(r), last);
            long long stored = 0;
            if (!readstates(static_cast<int>(r), offset, stored))
                return false;
            // The last line of a block moves offset by its own count of states, so the lines of
            // one block are taken to be equally long.
            if (interleaved && t % ntax == 0)
                offset += stored;
            tok.advance(); // the end of the line
            // Without interleaving and with NTAX at 0 the count never matches, as t is at least 1
            // here, and the matrix runs on to its semicolon.
            if (tok.eof() || (interleaved ? offset >= nchar : t == ntax))
                break;
        }
        // If the loop ended on the semicolon it is already consumed, and skipping again would lose
        // the next command.
        if (last != ";")
            tok.skiptosemicolon();
        return true;
    }

    // The states of one matrix line, read character by character without
    // comments, into row r from column offset + 4.
    bool readstates(int r, long long offset, long long &stored) {
        while (stored < nchar && !tok.eof()) {
            const int c = tok.current();
            // Without interleaving a line break is just a blank, so the states of one taxon may
            // run over several lines until nchar are read. With interleaving it ends the line's
            // states.
            if (c == '\t' || c == ' ' || (!interleaved && (c == '\n' || c == '\r'))) {
                tok.advance();
                continue;
            }
            if (c == '\n' || c == '\r')
                break;
            std::string state = tok.currentchar();
            tok.advance();
            // The whole group with its brackets becomes one state and counts as one character:
            // "(01)" fills a single cell.
            if (c == '(' || c == '{') {
                polymorphism = true;
                while (!tok.eof()) {
                    const int g = tok.current();
                    state += tok.currentchar();
                    tok.advance();
                    if (g == ')' || g == '}')
                        break;
                }
            }
            ++stored;
            const long long col = offset + stored + 3;
            if (col >= sheet.colcount()) {
                const int first = sheet.colcount();
                if (!growcols(sheet, col + 1, false, message))
                    return false;
                // New columns are named by their character number, column 4 as "1". Starting at
                // the old column count leaves names from CHARLABELS alone.
                if (interleaved)
                    for (int k = std::max(first, firstdatacol); k < sheet.colcount(); ++k)
                        sheet.setcell(k, colnamerow, std::to_string(k - 3));
            }
            // MISSING is tested first, so a symbol declared for both reads as missing.
            if (state == missing)
                state = "?";
            else if (!gap.empty() && state == gap)
                state = "-";
            sheet.setcell(static_cast<int>(col), r, std::move(state));
        }
        return true;
    }

    Tnexustokens tok;
    Tsheet &sheet;
    std::string &message;
    // Both counts stay 0 until a DIMENSIONS command sets them and carry over to later blocks, so
    // the NTAX of a TAXA block serves a later CHARACTERS block.
    int ntax = 0;
    int nchar = 0;
    std::string missing = "?";
    std::string gap; // none until FORMAT names one
    std::string matchchar = "\u00A7"; // the section sign
    bool interleaved = false;
    // Set by any state group; read() turns it into the message while the result stays 0.
    bool polymorphism = false;
};

bool needsquotes(const std::string &name) {
    return name.find_first_of(" \t'()[],;=") != std::string::npos;
}

// An empty name must leave something on the line, as the reader would otherwise take the first
// states for the name.
std::string nexusname(const std::string &name) {
    if (name.empty())
        return "?";
    if (!needsquotes(name))
        return name;
    std::string quoted = "'";
    for (char c : name) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

} // namespace

int ReadNexusFile(std::string_view text, Tsheet &sheet, std::string &message) {
    message.clear();
    // Being a named object, it lives until the function returns and so spans the whole read.
    const Tsheetupdate update(sheet);
    const int result = Tnexusreader(text, sheet, message).read();
    return result;
}

std::string writenexustext(const Tsheet &sheet) {
    int maxrow = 0, maxcol = 0;
    boundgrid(sheet, maxrow, maxcol);
    // maxrow and maxcol are indices, not counts: taxa start at row 3 and characters at column 4,
    // so maxrow 7 gives 5 taxa and maxcol 13 gives 10 characters. A bound of 0 gives 0 instead of
    // a negative count.
    const int ntax = maxrow > 0 ? maxrow - 2 : 0;
    const int nchar = maxcol > 0 ? maxcol - 3 : 0;
    // Gaps are declared where there are any, so that readers keep them apart
    // from missing states.
    bool gaps = false;
    // Both loops stop at the first gap, since the next cell would overwrite the flag.
    for (int r = firstdatarow; r <= maxrow && !gaps; ++r)
        for (int c = firstdatacol; c <= maxcol && !gaps; ++c)
            gaps = sheet.cell(c, r) == "-";
    std::string out = "#NEXUS\r\nbegin data;\r\n  dimensions ntax=" + std::to_string(ntax) +
                      " nchar=" + std::to_string(nchar) + ";\r\n  format missing=?" + (gaps ? " gap=-" : "") +
                      ";\r\n  matrix\r\n";
    for (int r = firstdatarow; r <= maxrow; ++r) {
        out += nexusname(onelinename(sheet.cell(namecol, r)));
        out += '\t';
        for (int c = firstdatacol; c <= maxcol; ++c) {
            const std::string &state = sheet.cell(c, r);
            out += state.empty() ? std::string("?") : state;
            if (c % 5 == 0)
                out += ' ';
        }
        out += "\r\n";
    }
    out += ";\r\nend;\r\n";
    return out;
}
