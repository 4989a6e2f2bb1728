#include "sheet/datumfile.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "sheet/formathelpers.h"
#include "platform/numformat.h"

namespace {

bool ends(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' || c == '-' || c == ':' || c == ';' ||
           c == '{';
}

class Tbgreader {
  public:
    explicit Tbgreader(std::string_view text) : s_(text) {}

    // The next token; false at the end of the text. The character that ends
    // a token is consumed.
    bool token(std::string &t) {
        for (;;) {
            if (pos_ >= s_.size())
                return false;
            const char c = s_[pos_];
            if (c == '{') {
                const std::size_t close = s_.find('}', pos_ + 1);
                pos_ = close == std::string_view::npos ? s_.size() : close + 1;
            } else if (ends(c) || c == '}') {
                ++pos_;
            } else {
                break;
            }
        }
        const std::size_t start = pos_;
        while (pos_ < s_.size() && !ends(s_[pos_]))
            ++pos_;
        t.assign(s_.substr(start, pos_ - start));
        ended_ = pos_ < s_.size() ? s_[pos_] : '\0';
        if (pos_ < s_.size() && s_[pos_] != '{')
            ++pos_;
        return true;
    }

    // The title: up to a double quote, on to the next one, then one more
    // character.
    void skiptitle() {
        std::size_t q = s_.find('"', pos_);
        if (q != std::string_view::npos)
            q = s_.find('"', q + 1);
        pos_ = q == std::string_view::npos ? s_.size() : std::min(s_.size(), q + 2);
    }

    // The rest of the line after the character that ended the last token.
    std::string restofline() {
        std::string rest;
        if (ended_ == '\n' || ended_ == '\r')
            return rest;
        while (pos_ < s_.size() && s_[pos_] != '\n' && s_[pos_] != '\r') {
            if (static_cast<unsigned char>(s_[pos_]) > 31)
                rest += s_[pos_];
            ++pos_;
        }
        return rest;
    }

    bool atend() const { return pos_ >= s_.size(); }

  private:
    std::string_view s_;
    std::size_t pos_ = 0;
    char ended_ = '\0';
};

std::string upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool integer(Tbgreader &rd, int &v) {
    std::string t;
    return rd.token(t) && trystrtoint(t, v);
}

struct Tsection {
    std::string name;
    int first = 0;
    int last = 0;
    int toprow = 0; // the row of the last level
};

// A taxon entry's range as the rows it marks.
struct Tmark {
    int taxon;
    int fromrow, torow;
};

// Levels on which no taxon of the file is found are barren samples, and a
// section may well begin or end with a few; but every level is a row, so a
// file of a few bytes ("SECTION S x 1 x 4000000") would announce millions of
// rows that nothing in it fills. Such levels are counted over the whole file
// before the sheet is sized; false, with `message` naming the section where
// the count passes maxemptylevels.
constexpr long long maxemptylevels = 10000;

bool fewemptylevels(const std::vector<Tsection> &sections, std::vector<Tmark> marks, std::string &message) {
    // Sections lie in row order and their marks within their rows, so one
    // sweep over the marks by first row serves them all.
    std::sort(marks.begin(), marks.end(), [](const Tmark &a, const Tmark &b) { return a.fromrow < b.fromrow; });
    long long empty = 0;
    std::size_t k = 0;
    for (const Tsection &sec : sections) {
        const long long top = sec.toprow;
        const long long bottom = top + (static_cast<long long>(sec.last) - sec.first);
        long long covered = 0, reached = top - 1;
        for (; k < marks.size() && marks[k].fromrow <= bottom; ++k) {
            const long long from = std::max<long long>(marks[k].fromrow, reached + 1);
            if (marks[k].torow >= from) {
                covered += marks[k].torow - from + 1;
                reached = marks[k].torow;
            }
        }
        const long long levels = bottom - top + 1;
        empty += levels - covered;
        if (empty > maxemptylevels) {
            message = "Section " + sec.name + " spans " + std::to_string(levels) + " levels and no taxon is found on " +
                      std::to_string(levels - covered) + " of them; at most " + std::to_string(maxemptylevels) +
                      " empty levels are read from a datum file";
            return false;
        }
    }
    return true;
}

} // namespace

int readbgdatumfile(const std::string &text, Tsheet &sheet, std::string &message,
                    std::vector<std::string> &warnings) {
    message.clear();
    warnings.clear();
    Tbgreader rd(text);
    std::string t;
    if (!rd.token(t) || upper(t) != "DATUM")
        return 2;
    const std::string invalidsection = "Invalid section in datum file";

    // The sheet is filled only after the whole file has been read.
    std::vector<Tsection> sections;
    std::vector<std::string> taxa;
    std::unordered_map<std::string, int> taxoncol; // taxon -> index in taxa
    std::vector<Tmark> marks;
    long long rowsused = 2;

    bool more = rd.token(t);
    if (more && upper(t) == "TITLE") {
        rd.skiptitle();
        more = rd.token(t);
    }
    while (more) {
        if (upper(t) != "SECTION") {
            message = invalidsection;
            return 2;
        }
        Tsection sec;
        std::string word;
        if (!rd.token(sec.name) || !rd.token(word) || !integer(rd, sec.first) || !rd.token(word) ||
            !integer(rd, sec.last) || sec.first > sec.last) {
            message = invalidsection;
            return 2;
        }
        const long long levels = static_cast<long long>(sec.last) - sec.first + 1;
        if (!sheetsizeallowed(std::max<long long>(rowsused + levels + 1, sheet.rowcount()),
                              std::max<long long>(static_cast<long long>(taxa.size()) + 5, sheet.colcount()), message))
            return 2;
        sec.toprow = static_cast<int>(rowsused) + 1;
        rowsused += levels;
        sections.push_back(sec);

        // Taxon entries up to the next SECTION or the end.
        more = rd.token(t);
        while (more && upper(t) != "SECTION") {
            const std::string code = t;
            int fad = 0;
            int lad = 0;
            if (!integer(rd, fad) || !integer(rd, lad)) {
                message = invalidsection;
                return 2;
            }
            auto found = taxoncol.find(code);
            if (found == taxoncol.end()) {
                if (!sheetsizeallowed(std::max<long long>(rowsused + 1, sheet.rowcount()),
                                      std::max<long long>(static_cast<long long>(taxa.size()) + 6, sheet.colcount()),
                                      message))
                    return 2;
                found = taxoncol.emplace(code, static_cast<int>(taxa.size())).first;
                taxa.push_back(code);
            }
            if (lad < fad) {
                warnings.push_back("Reversed FAD-LAD: taxon " + code + " in section " + sec.name);
            } else {
                const long long from = std::max<long long>(fad, sec.first);
                const long long to = std::min<long long>(lad, sec.last);
                if (from <= to)
                    marks.push_back({found->second, static_cast<int>(sec.toprow + (sec.last - to)),
                                     static_cast<int>(sec.toprow + (sec.last - from))});
            }
            more = rd.token(t);
        }
    }

    if (!fewemptylevels(sections, marks, message))
        return 2;

    const int rows = static_cast<int>(rowsused) + 1;
    const int cols = static_cast<int>(taxa.size()) + 5;
    const Tsheetupdate update(sheet);
    growsheet(sheet, rows, cols);
    sheet.setcell(4, typerow, "Group");
    sheet.setcell(4, colnamerow, "Section");
    for (const Tsection &sec : sections)
        for (long long level = sec.last; level >= sec.first; --level) {
            const int row = static_cast<int>(sec.toprow + (sec.last - level));
            sheet.setcell(colorcol, row, "Black");
            sheet.setcell(symbolcol, row, "Dot");
            sheet.setcell(namecol, row, sec.name + "-" + std::to_string(level));
            sheet.setcell(4, row, sec.name);
        }
    // The taxon columns are filled a column at a time and laid in whole: set
    // row by row, every cell would land in another column's memory, and a
    // sheet of thousands of taxa would cost more per cell the larger it is.
    // Ranges of one taxon may overlap (a taxon listed twice): merged first,
    // every cell is set once, however many entries a file repeats.
    std::sort(marks.begin(), marks.end(), [](const Tmark &a, const Tmark &b) {
        return a.taxon != b.taxon ? a.taxon < b.taxon : a.fromrow < b.fromrow;
    });
    std::vector<Tcelltexts> columns(taxa.size());
    auto mark = marks.begin();
    for (std::size_t k = 0; k < taxa.size(); ++k) {
        Tcelltexts &t = columns[k];
        t = sheet.columncells(static_cast<int>(k) + 5);
        t.resize(std::max(t.size(), static_cast<std::size_t>(rows)));
        t.set(colnamerow, taxa[k]);
        for (const Tsection &sec : sections) {
            const auto top = static_cast<std::size_t>(sec.toprow);
            t.set(top, std::string("0"));
            t.repeat(top, top + 1, static_cast<std::size_t>(sec.last - sec.first));
        }
        int donerow = 0;
        for (; mark != marks.end() && mark->taxon == static_cast<int>(k); ++mark) {
            const int from = std::max(mark->fromrow, donerow + 1);
            if (from <= mark->torow) {
                t.set(static_cast<std::size_t>(from), std::string("1"));
                t.repeat(static_cast<std::size_t>(from), static_cast<std::size_t>(from) + 1,
                         static_cast<std::size_t>(mark->torow - from));
            }
            donerow = std::max(donerow, mark->torow);
        }
    }
    sheet.setblock(5, 0, std::move(columns));
    return 0;
}

std::vector<Tdictionaryentry> readbgdictionary(const std::string &text) {
    std::vector<Tdictionaryentry> entries;
    Tbgreader rd(text);
    std::string code;
    while (static_cast<int>(entries.size()) < maxdictionary && rd.token(code) && !rd.atend())
        entries.push_back({code, rd.restofline()});
    return entries;
}
