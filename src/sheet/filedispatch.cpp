#include "sheet/filedispatch.h"

#include <algorithm>

#include "sheet/nativefile.h"
#include "sheet/oldnativefile.h"

namespace {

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
    int depth = 0;
    for (; pos < s.size(); ++pos) {
        if (s[pos] == '[')
            ++depth;
        else if (s[pos] == ']' && --depth == 0)
            return pos + 1;
    }
    return pos;
}

std::string nexusfirsttoken(std::string_view s) {
    constexpr std::string_view separators = "\t\n\r ,";
    constexpr std::string_view punctuation = "();=";
    std::size_t pos = 0;
    for (;;) {
        while (pos < s.size() && s[pos] == '[')
            pos = skipnexuscomment(s, pos);
        if (pos < s.size() && isoneof(s[pos], separators))
            ++pos;
        else
            break;
    }
    if (pos >= s.size())
        return {};
    std::string token;
    if (s[pos] == '\'') {
        for (++pos; pos < s.size(); ++pos) {
            if (s[pos] == '\'') {
                if (pos + 1 < s.size() && s[pos + 1] == '\'')
                    ++pos;
                else
                    break;
            }
            token += s[pos];
        }
        return token;
    }
    if (isoneof(s[pos], punctuation))
        return std::string(1, s[pos]);
    while (pos < s.size()) {
        if (s[pos] == '[') {
            pos = skipnexuscomment(s, pos);
            continue;
        }
        if (isoneof(s[pos], separators) || isoneof(s[pos], punctuation))
            break;
        token += s[pos++];
    }
    return token;
}

// The first token of a format whose separators are `separators`, whose tokens
// end at `terminators`, and whose comments (if any) run from `open` to `close`.
std::string firsttoken(std::string_view s, std::string_view separators, std::string_view terminators,
                       char open = '\0', char close = '\0') {
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (open != '\0' && s[pos] == open) {
            const std::size_t end = s.find(close, pos + 1);
            pos = end == std::string_view::npos ? s.size() : end + 1;
        } else if (isoneof(s[pos], separators)) {
            ++pos;
        } else {
            break;
        }
    }
    const std::size_t end = std::min(s.find_first_of(terminators, pos), s.size());
    return std::string(s.substr(pos, end - pos));
}

std::string_view extension(std::string_view filename) {
    const std::size_t slash = filename.find_last_of("/\\");
    const std::size_t dot = filename.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return filename.substr(dot);
}

} // namespace

bool isnexusFile(std::string_view text) { return uppercased(nexusfirsttoken(text)) == "#NEXUS"; }

bool isTpsFile(std::string_view text) {
    const std::string t = uppercased(firsttoken(text, "\t\n\r =", "\t\n\r ="));
    return t == "IMAGE" || t == "ID" || t == "LM";
}

bool isbgdatumFile(std::string_view text) {
    return uppercased(firsttoken(text, "\t\n\r ,-:;{}", "\t\n\r ,-:;{", '{', '}')) == "DATUM";
}

bool israscFile(std::string_view text) {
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
    const std::string_view ext = extension(filename);
    if (ext == ".xls") // case-sensitive on purpose: DATA.XLS goes by its content
        return Tfileformat::excel;
    const std::string upper = uppercased(std::string(ext));
    if (upper == ".NTS")
        return Tfileformat::ntsys;
    if (upper == ".PHY")
        return Tfileformat::phylip;
    if (isnexusFile(text))
        return Tfileformat::nexus;
    if (isTpsFile(text))
        return Tfileformat::tps;
    if (isbgdatumFile(text))
        return Tfileformat::bgdatum;
    if (israscFile(text))
        return Tfileformat::rasc;
    if (isfastafile(text))
        return Tfileformat::fasta;
    if (isarlequinFile(text))
        return Tfileformat::arlequin;
    if (isoldzorvfile(text))
        return Tfileformat::oldzorv;
    if (iszorvfile(text))
        return Tfileformat::zorv;
    return Tfileformat::unknown;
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
    case Tfileformat::unknown: break;
    }
    return "";
}
