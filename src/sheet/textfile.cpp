#include "sheet/textfile.h"

#include <algorithm>

#include "sheet/exportcells.h"
#include "sheet/formathelpers.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "sheet/rowblocks.h"
#include "numlib/parallel.h"
#include "platform/codepage.h"
#include "platform/numformat.h"

namespace {

// The lines of text[begin, end), where begin is the start of a line and end
// the start of a line or the end of the text.
void appendlines(std::string_view text, std::size_t begin, std::size_t end, std::vector<std::string> &lines) {
    std::size_t start = begin;
    while (start < end) {
        const std::size_t brk = text.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, brk - start));
        start = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
    }
}

} // namespace

std::vector<std::string> splittextlines(std::string_view text) {
    // A long text is cut into slices at line starts, each split by a thread
    // of its own (a CR LF is never cut in two).
    const std::size_t n = text.size();
    const int slices = std::max(threadsfor(static_cast<double>(n), 4.0e6), 1);
    std::vector<std::size_t> cut(static_cast<std::size_t>(slices) + 1, n);
    cut[0] = 0;
    for (int k = 1; k < slices; ++k) {
        std::size_t p = std::max(n / static_cast<std::size_t>(slices) * static_cast<std::size_t>(k), cut[static_cast<std::size_t>(k) - 1]);
        while (p < n && p > 0 && !((text[p - 1] == '\n') || (text[p - 1] == '\r' && text[p] != '\n')))
            ++p;
        cut[static_cast<std::size_t>(k)] = p;
    }
    std::vector<std::vector<std::string>> parts(static_cast<std::size_t>(slices));
    parallelrows(slices, slices, [&](int k1) {
        const auto k = static_cast<std::size_t>(k1 - 1);
        appendlines(text, cut[k], cut[k + 1], parts[k]);
    });
    if (slices == 1)
        return std::move(parts[0]);
    std::size_t total = 0;
    for (const auto &p : parts)
        total += p.size();
    std::vector<std::string> lines;
    lines.reserve(total);
    for (auto &p : parts) {
        for (std::string &l : p)
            lines.push_back(std::move(l));
        std::vector<std::string>().swap(p);
    }
    return lines;
}

std::vector<Tlinebreak> textlinebreaks(std::string_view text) {
    std::vector<Tlinebreak> breaks;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t brk = text.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            breaks.push_back(Tlinebreak::none);
            break;
        }
        const bool crlf = text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n';
        breaks.push_back(crlf ? Tlinebreak::crlf : text[brk] == '\r' ? Tlinebreak::cr : Tlinebreak::lf);
        start = brk + (crlf ? 2 : 1);
    }
    return breaks;
}

namespace {

// The character of a separator that is one character (not whitespace).
char separatorchar(Tseparator sep) {
    switch (sep) {
    case Tseparator::comma: return ',';
    case Tseparator::semicolon: return ';';
    default: return '\t';
    }
}

bool endswithcsv(std::string_view name) {
    if (name.size() < 4)
        return false;
    std::string end(name.substr(name.size() - 4));
    for (char &c : end)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return end == ".csv";
}

} // namespace


namespace {

// A field that starts with a quote, as CSV files write texts (R's write.csv
// quotes every text and header): from line[start] == '"' to its closing
// quote, a doubled quote inside standing for one and separators inside kept.
// Whatever follows the closing quote up to the field's end is kept as it
// stands. Returns false, leaving `out` alone, when no closing quote follows:
// the field is then read as it stands, so that a lone quote mark (inches,
// a typo) never swallows the rest of the line.
bool quotedfield(std::string_view line, std::size_t start, std::size_t &end, std::string &out, char sep) {
    std::string text;
    std::size_t p = start + 1;
    while (true) {
        const std::size_t q = line.find('"', p);
        if (q == std::string_view::npos)
            return false;
        text.append(line.substr(p, q - p));
        if (q + 1 < line.size() && line[q + 1] == '"') {
            text.push_back('"');
            p = q + 2;
            continue;
        }
        p = q + 1;
        break;
    }
    const std::size_t stop = sep == 0 ? std::min(line.find_first_of(" \t", p), line.size())
                                      : std::min(line.find(sep, p), line.size());
    text.append(line.substr(p, stop - p));
    out = std::move(text);
    end = stop;
    return true;
}

// Calls field(f) for each field of `line` as splitimportline describes them,
// without copying them (but for quoted ones, which are made anew).
template <class Field> void eachfield(std::string_view line, Tseparator sep, Field field) {
    std::string quoted;
    if (sep == Tseparator::whitespace) {
        std::size_t pos = 0;
        while (true) {
            pos = line.find_first_not_of(" \t", pos);
            if (pos == std::string_view::npos)
                break;
            std::size_t end = 0;
            if (line[pos] == '"' && quotedfield(line, pos, end, quoted, 0)) {
                field(std::string_view(quoted));
                pos = end;
                continue;
            }
            end = std::min(line.find_first_of(" \t", pos), line.size());
            field(line.substr(pos, end - pos));
            pos = end;
        }
        return;
    }
    const char s = separatorchar(sep);
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = 0;
        if (line[start] == '"' && quotedfield(line, start, end, quoted, s)) {
            field(std::string_view(quoted));
        } else {
            end = std::min(line.find(s, start), line.size());
            field(line.substr(start, end - start));
        }
        start = end + 1; // past the separator; at the end no empty field follows
    }
}

} // namespace

namespace {

// Follows the fields of a record as eachfield reads them, line by line, to
// tell where a quoted field runs on past the end of its line: a field that
// starts with a quote ends at its closing quote (a quote not doubled), line
// breaks inside it included. Counts the separators outside quoted fields.
class Tquotescan {
  public:
    explicit Tquotescan(Tseparator sep) : sep_(sep), s_(separatorchar(sep)) {}

    // Reads the next line of the record; true when it ends inside a quoted
    // field whose closing quote has not come yet (the record runs on). The
    // runs inside a field are passed over by searching for the character
    // that ends them, so a line costs little more than its search.
    bool feed(std::string_view line) {
        const bool blanks = sep_ == Tseparator::whitespace;
        const auto isseparator = [&](char c) { return blanks ? (c == ' ' || c == '\t') : c == s_; };
        std::size_t i = 0;
        while (i < line.size()) {
            switch (state_) {
            case fieldstart:
                if (line[i] == '"') {
                    state_ = quoted;
                    ++i;
                } else if (isseparator(line[i])) {
                    separators += blanks ? 0 : 1;
                    ++i;
                } else {
                    state_ = plain;
                }
                break;
            case plain:
            case afterquote: {
                const std::size_t k = blanks ? line.find_first_of(" \t", i) : line.find(s_, i);
                if (k == std::string_view::npos) {
                    i = line.size();
                } else {
                    ++separators;
                    state_ = fieldstart;
                    i = k + 1;
                }
                break;
            }
            case quoted: {
                const std::size_t k = line.find('"', i);
                if (k == std::string_view::npos) {
                    i = line.size();
                } else {
                    state_ = quotedquote;
                    i = k + 1;
                }
                break;
            }
            case quotedquote: // a quote inside: doubled, or the closing one
                if (line[i] == '"')
                    state_ = quoted;
                else if (isseparator(line[i])) {
                    ++separators;
                    state_ = fieldstart;
                } else
                    state_ = afterquote;
                ++i;
                break;
            }
        }
        return state_ == quoted;
    }

    std::size_t separators = 0;

  private:
    enum { fieldstart, plain, quoted, quotedquote, afterquote } state_ = fieldstart;
    Tseparator sep_;
    char s_;
};

// The record that begins at lines[i]: the lines up to the one where a quoted
// field that runs on from it closes (`end` past them), or lines[i] alone
// when none runs on or one never closes (`closed` false then: the quote is a
// character, as in a line of its own). The record's separators outside
// quotes go to `separators`.
void recordat(const std::vector<std::string> &lines, std::size_t i, Tseparator sep, std::size_t &end, bool &closed,
              std::size_t *separators = nullptr) {
    Tquotescan scan(sep);
    end = i + 1;
    closed = true;
    if (lines[i].find('"') == std::string::npos) {
        if (separators)
            *separators = static_cast<std::size_t>(std::count(lines[i].begin(), lines[i].end(), separatorchar(sep)));
        return;
    }
    if (!scan.feed(lines[i])) {
        if (separators)
            *separators = scan.separators;
        return;
    }
    bool open = true;
    while (open && end < lines.size())
        open = scan.feed(lines[end++]);
    if (open) {
        closed = false;
        end = i + 1;
        // Read as it stands, the lone quote a character: every separator
        // on the line counts.
        if (separators)
            *separators = static_cast<std::size_t>(std::count(lines[i].begin(), lines[i].end(), separatorchar(sep)));
        return;
    }
    if (separators)
        *separators = scan.separators;
}

} // namespace

std::optional<std::vector<std::string>> joinedrecords(const std::vector<std::string> &lines, Tseparator sep,
                                                      const std::vector<Tlinebreak> *breaks) {
    std::vector<std::string> records;
    bool joined = false;
    // Once a quote is found that never closes, every later quote is read as
    // a character too: they all lie inside that field.
    bool unclosed = false;
    std::size_t i = 0;
    while (i < lines.size()) {
        std::size_t end = i + 1;
        bool closed = true;
        if (!unclosed)
            recordat(lines, i, sep, end, closed);
        unclosed = unclosed || !closed;
        if (end == i + 1) {
            if (joined)
                records.push_back(lines[i]);
            ++i;
            continue;
        }
        if (!joined) {
            joined = true;
            records.reserve(lines.size());
            records.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i));
        }
        std::string record = lines[i];
        for (std::size_t k = i + 1; k < end; ++k) {
            const Tlinebreak b = breaks && k - 1 < breaks->size() ? (*breaks)[k - 1] : Tlinebreak::lf;
            record += b == Tlinebreak::crlf ? "\r\n" : b == Tlinebreak::cr ? "\r" : "\n";
            record += lines[k];
        }
        records.push_back(std::move(record));
        i = end;
    }
    if (!joined)
        return std::nullopt;
    return records;
}

std::optional<Tseparator> shownseparator(std::string_view filename, const std::vector<std::string> &lines) {
    constexpr int looked = 20;
    int seen = 0;
    std::size_t semicolons = 0;
    bool same = true, unclosed = false;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].empty()) {
            ++i;
            continue;
        }
        // A record whose quoted text runs over several lines is one record;
        // semicolons inside quotes are the text's own. After a quote that
        // never closes every line is a record, as joinedrecords reads them.
        std::size_t end = i + 1, n = 0;
        bool closed = true;
        if (unclosed)
            n = static_cast<std::size_t>(std::count(lines[i].begin(), lines[i].end(), ';'));
        else
            recordat(lines, i, Tseparator::semicolon, end, closed, &n);
        unclosed = unclosed || !closed;
        bool tab = false;
        for (std::size_t k = i; k < end && !tab; ++k)
            tab = lines[k].find('\t') != std::string::npos;
        if (n == 0 || tab || (seen > 0 && n != semicolons)) {
            same = false;
            break;
        }
        semicolons = n;
        i = end;
        if (++seen == looked)
            break;
    }
    if (same && seen > 0)
        return Tseparator::semicolon;
    if (endswithcsv(filename))
        return Tseparator::comma;
    return std::nullopt;
}

bool textownlayout(const std::vector<std::string> &text) {
    // The export leaves the corner of the colours and the types empty (the
    // cell holds the native file's mark, no data): any other text is told at
    // once, before its records are looked for. The other attribute corners
    // hold whatever the sheet does, such as a title over the row names.
    if (text.size() < static_cast<std::size_t>(colnamerow) || !text[0].starts_with('\t'))
        return false;
    const std::optional<std::vector<std::string>> joined = joinedrecords(text, Tseparator::tab);
    const std::vector<std::string> &records = joined ? *joined : text;
    if (records.size() < static_cast<std::size_t>(colnamerow))
        return false;
    const std::vector<std::string> types = splitimportline(records[0], Tseparator::tab);
    constexpr auto attributes = static_cast<std::size_t>(firstdatacol - colorcol);
    // A sheet of names alone has no data record, one of row names alone no
    // data column; it has at least one of them.
    if (types.size() <= attributes && records.size() <= static_cast<std::size_t>(colnamerow))
        return false;
    for (std::size_t k = attributes; k < types.size(); ++k)
        if (!knowncolumntype(types[k]))
            return false;
    // Only the first two fields of a data record are looked at: a colour
    // and a symbol name hold no TAB and no quote.
    for (std::size_t r = colnamerow; r < records.size(); ++r) {
        const std::string &record = records[r];
        const std::size_t tab1 = record.find('\t');
        if (tab1 == std::string::npos)
            return false;
        const std::size_t tab2 = std::min(record.find('\t', tab1 + 1), record.size());
        if (!knownrowattributes(record.substr(0, tab1), record.substr(tab1 + 1, tab2 - tab1 - 1)))
            return false;
    }
    return true;
}

std::vector<std::string> splitimportline(std::string_view line, Tseparator sep) {
    std::vector<std::string> fields;
    eachfield(line, sep, [&](std::string_view f) { fields.emplace_back(f); });
    return fields;
}

namespace {

// The number of fields splitimportline gives for `line`.
std::size_t countfields(std::string_view line, Tseparator sep) {
    std::size_t n = 0;
    // A quoted field may hold separators: counted field by field.
    if (line.find('"') != std::string_view::npos) {
        eachfield(line, sep, [&](std::string_view) { ++n; });
        return n;
    }
    if (sep == Tseparator::whitespace) {
        bool infield = false;
        for (const char c : line) {
            const bool blank = c == ' ' || c == '\t';
            n += !blank && !infield ? 1 : 0;
            infield = !blank;
        }
        return n;
    }
    if (line.empty())
        return 0;
    // Every separator ends a field, and the last character ends the last one
    // unless it is a separator itself.
    const char s = separatorchar(sep);
    n = static_cast<std::size_t>(std::count(line.begin(), line.end(), s));
    return line.back() == s ? n : n + 1;
}

} // namespace

namespace {

// For each field of a record, whether the text's own type row (its first
// record, when the import puts it in the type row) makes the field's column
// a String or Group column, whose cells are texts.
std::vector<char> typedtextfields(const std::vector<std::string> &records, int firstrow, Tseparator sep) {
    std::vector<char> text;
    if (firstrow != typerow || records.empty())
        return text;
    eachfield(records[0], sep, [&](std::string_view f) {
        const std::size_t last = f.find_last_not_of(" \t");
        const std::string_view t = f.substr(0, last == std::string_view::npos ? 0 : last + 1);
        text.push_back(t == "String" || t == "Group" ? 1 : 0);
    });
    return text;
}

// The first field of a record that lands in a data column.
std::size_t firstdatafield(int firstcol) {
    return firstcol < firstdatacol ? static_cast<std::size_t>(firstdatacol - firstcol) : 0;
}

bool numericfield(const std::vector<char> &textfields, std::size_t f) {
    return f >= textfields.size() || textfields[f] == 0;
}

} // namespace

Tmarkevidence importmarkevidence(const std::vector<std::string> &text, int firstcol, int firstrow, Tseparator sep) {
    Tmarkevidence all;
    if (groupseparator() == '\0')
        return all;
    const std::optional<std::vector<std::string>> joined = joinedrecords(text, sep);
    const std::vector<std::string> &lines = joined ? *joined : text;
    const std::vector<char> textfields = typedtextfields(lines, firstrow, sep);
    const std::size_t firstfield = firstdatafield(firstcol);
    const int n = static_cast<int>(lines.size());
    const int first = std::max(firstdatarow - firstrow, 0);
    constexpr int blocklines = 8192;
    const int parts = std::max(n - first + blocklines - 1, 0) / blocklines;
    std::vector<Tmarkevidence> found(static_cast<std::size_t>(parts));
    parallelrows(parts, threadsfor(200.0 * n), [&](int b) {
        Tmarkevidence &e = found[static_cast<std::size_t>(b - 1)];
        for (int k = first + (b - 1) * blocklines; k < std::min(n, first + b * blocklines); ++k) {
            std::size_t f = 0;
            eachfield(lines[static_cast<std::size_t>(k)], sep, [&](std::string_view t) {
                if (f >= firstfield && numericfield(textfields, f))
                    e.see(t);
                ++f;
            });
        }
    });
    for (const Tmarkevidence &e : found)
        all.add(e);
    return all;
}

long long importcellcount(const std::vector<std::string> &text, int firstcol, int firstrow, Tseparator sep) {
    const std::optional<std::vector<std::string>> joined = joinedrecords(text, sep);
    const std::vector<std::string> &lines = joined ? *joined : text;
    std::size_t widest = 0;
    for (const std::string &line : lines)
        widest = std::max(widest, countfields(line, sep));
    // The rows and columns importtextlines gives the emptied sheet.
    const long long rows = std::max(static_cast<long long>(lines.size()) + firstrow, firstdatarow + 1LL);
    const long long cols = std::max(static_cast<long long>(firstcol) + static_cast<long long>(widest),
                                    static_cast<long long>(emptysheetcols));
    return rows * cols;
}

void importtextlines(Tsheet &sheet, const std::vector<std::string> &text, int firstcol, int firstrow,
                     Tseparator sep, const std::vector<Tlinebreak> *breaks, char readmark) {
    // A record whose quoted field runs over several lines is one row.
    const std::optional<std::vector<std::string>> joined = joinedrecords(text, sep, breaks);
    const std::vector<std::string> &lines = joined ? *joined : text;
    const Tsheetupdate update(sheet);
    // A file with no data lines still leaves one data row, so the sheet keeps
    // its attribute rows and a row to type into.
    const int rows = std::max(static_cast<int>(lines.size()) + firstrow, firstdatarow + 1);
    sheet.setrowcount(rows);
    const int n = static_cast<int>(lines.size());
    constexpr int blocklines = 8192;
    const int parts = (n + blocklines - 1) / blocklines;
    const int threads = threadsfor(200.0 * n);
    std::vector<std::size_t> widest(static_cast<std::size_t>(parts), 0);
    parallelrows(parts, threads, [&](int b) {
        std::size_t w = 0;
        for (int k = (b - 1) * blocklines; k < std::min(n, b * blocklines); ++k)
            w = std::max(w, countfields(lines[static_cast<std::size_t>(k)], sep));
        widest[static_cast<std::size_t>(b - 1)] = w;
    });
    std::size_t most = 0;
    for (std::size_t w : widest)
        most = std::max(most, w);
    const int cols = std::max(sheet.colcount(), firstcol + static_cast<int>(most));
    sheet.setcolcount(cols);

    // Every column the import writes is built whole, side by side, and laid
    // in as the column's storage: first what the import gives every row and
    // column (the row attributes, emptied data cells, the data columns' type
    // and name), then the fields, numbers straight into their cells.
    const int c0 = std::min(firstcol, static_cast<int>(colorcol));
    const int width = cols - c0;
    std::vector<Tcelltexts> block(static_cast<std::size_t>(width));
    parallelrows(width, std::min(threadsfor(static_cast<double>(width) * rows, 2.0e5), width), [&](int j1) {
        const int c = c0 + j1 - 1;
        Tcelltexts &t = block[static_cast<std::size_t>(j1 - 1)];
        t = sheet.columncells(c);
        // Only the attribute columns and those that take fields reach down
        // the sheet; the other data columns are emptied from the data rows.
        if (c <= namecol || c < firstcol + static_cast<int>(most))
            t.resize(static_cast<std::size_t>(rows));
        else
            t.resize(std::max(std::min(t.size(), static_cast<std::size_t>(firstdatarow)),
                              static_cast<std::size_t>(colnamerow) + 1));
        for (int r = firstdatarow; r < static_cast<int>(t.size()); ++r) {
            const auto at = static_cast<std::size_t>(r);
            if ((c == colorcol || c == symbolcol) && r > firstdatarow)
                t.repeat(at, at - 1); // one text for the whole column
            else if (c == colorcol)
                t.set(at, std::string_view("Black"));
            else if (c == symbolcol)
                t.set(at, std::string_view("Dot"));
            else if (c == namecol)
                t.set(at, std::to_string(r - firstdatarow + 1));
            else if (c >= firstdatacol)
                t.clear(at);
        }
        if (c >= firstdatacol) {
            // A column no field reaches stays as the empty sheet heads it, so
            // it looks like the empty columns of any other sheet.
            const bool empty = c >= firstcol + static_cast<int>(most) && c < emptysheetcols;
            t.set(static_cast<std::size_t>(typerow), std::string_view("-"));
            t.set(static_cast<std::size_t>(colnamerow),
                  empty ? emptycolumnname(c) : std::to_string(c - firstdatacol + 1));
        }
    });
    std::vector<Tcelltexts *> targets;
    for (Tcelltexts &t : block)
        targets.push_back(&t);
    Tcolumnfill fill(std::move(targets), parts);
    // The data cells that read two ways, read with the mark the file's
    // other numbers write as their decimal mark.
    const std::vector<char> textfields =
        readmark != '\0' ? typedtextfields(lines, firstrow, sep) : std::vector<char>();
    const std::size_t firstfield = firstdatafield(firstcol);
    parallelrows(parts, threads, [&](int b) {
        for (int k = (b - 1) * blocklines; k < std::min(n, b * blocklines); ++k) {
            const auto row = static_cast<std::size_t>(firstrow + k);
            const std::size_t j0 = static_cast<std::size_t>(firstcol - c0);
            std::size_t j = j0;
            const bool datarow = readmark != '\0' && firstrow + k >= firstdatarow;
            eachfield(lines[static_cast<std::size_t>(k)], sep, [&](std::string_view text) {
                const std::size_t last = text.find_last_not_of(" \t");
                const std::string_view cell = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
                const std::size_t f = j - j0;
                if (datarow && f >= firstfield && numericfield(textfields, f) &&
                    isgroupedform(cell.substr(std::min(cell.find_first_not_of(" \t"), cell.size())), readmark))
                    fill.put(b - 1, j++, row, decimalreading(cell));
                else
                    fill.put(b - 1, j++, row, cell);
            });
        }
    });
    fill.apply();
    sheet.setblock(c0, 0, std::move(block));
    sheet.setcell(0, 0, std::string());
    fixgrid(sheet);
}

std::string sheettotext(const Tsheet &sheet) {
    // The cells straight from the columns, the lines made in blocks.
    const Tsheet::Cells cells = sheet.snapshot();
    int lastrow = 0, lastcol = 0;
    exportbounds(sheet, lastrow, lastcol);
    const int cols = lastcol + 1;
    // The data columns whose numbers go out in the one form (exportcells.h).
    std::vector<char> numeric(static_cast<std::size_t>(cols), 0);
    for (int c = firstdatacol; c < cols; ++c) {
        const std::string type = sheet.cell(c, typerow);
        numeric[static_cast<std::size_t>(c)] = type != "String" && type != "Group";
    }
    std::string out;
    Trowblocks(typerow, lastrow + 1, cols).appendto(out, [&](std::string &line, int r) {
        for (int c = colorcol; c < cols; ++c) {
            if (c > colorcol)
                line += '\t';
            const Tcelltexts &texts = cells.columns[static_cast<std::size_t>(c)]->texts;
            const auto i = static_cast<std::size_t>(r);
            // The corner cell holds the native file's mark, no cell of the
            // data, when the sheet was read from one.
            if (i >= texts.size() || (c == colorcol && r == typerow))
                continue;
            if (r >= firstdatarow && numeric[static_cast<std::size_t>(c)] && appendexportcell(line, texts, i))
                continue;
            // A text that starts with a quote or holds a TAB or a line
            // break is written in quotes, as the import reads such a field,
            // so that it comes back as it is.
            if (!texts.isempty(i) && !texts.isnumber(i)) {
                const std::string &t = texts.text(i);
                if (!t.empty() && (t.front() == '"' || t.find_first_of("\t\r\n") != std::string::npos)) {
                    line += '"';
                    for (const char ch : t) {
                        if (ch == '"')
                            line += '"';
                        line += ch;
                    }
                    line += '"';
                    continue;
                }
            }
            texts.appendto(line, i);
        }
        line += "\r\n";
    });
    return out;
}

std::string textexportfile(const Tsheet &sheet) {
    std::string text = sheettotext(sheet);
    text.insert(0, utf8bom);
    return text;
}

namespace {

std::string_view markfieldtrimmed(std::string_view t) {
    const std::size_t first = t.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return t.substr(first, t.find_last_not_of(" \t") - first + 1);
}

} // namespace

Tmarkevidence::Tmarkevidence() : group_(groupseparator()) {}

void Tmarkevidence::see(std::string_view field) {
    if (group_ == '\0')
        return;
    const std::string_view t = markfieldtrimmed(field);
    const char other = group_ == '.' ? ',' : '.';
    const bool withmark = t.find(group_) != std::string_view::npos;
    if (!withmark && t.find(other) == std::string_view::npos)
        return;
    double v = 0;
    if (!trystrtofloat(t, v))
        return;
    if (!withmark) {
        ++other_;
    } else if (isgroupedform(t, group_)) {
        if (ambiguous_++ == 0)
            example_ = t;
    } else {
        ++decimal_;
    }
}

void Tmarkevidence::add(const Tmarkevidence &later) {
    decimal_ += later.decimal_;
    other_ += later.other_;
    if (ambiguous_ == 0)
        example_ = later.example_;
    ambiguous_ += later.ambiguous_;
}

char Tmarkevidence::mark() const { return decimal_ > 0 && other_ == 0 && ambiguous_ > 0 ? group_ : '\0'; }

bool Tmarkevidence::ambiguous(std::string_view field) const {
    return group_ != '\0' && isgroupedform(markfieldtrimmed(field), group_);
}

std::string decimalreading(std::string_view field) {
    std::string out(field);
    const std::size_t last = out.find_last_not_of(" \t");
    out.insert(last == std::string::npos ? out.size() : last + 1, 1, '0');
    return out;
}

std::string markreadingnote(const Tmarkevidence &evidence, std::string_view whose) {
    const char mark = evidence.mark();
    if (mark == '\0')
        return {};
    const long long n = evidence.ambiguouscount();
    const std::string example = "\"" + evidence.example() + "\"";
    const std::string marktext = std::string("\"") + mark + "\"";
    return (n == 1 ? "1 number, " + example + "," : std::to_string(n) + " numbers such as " + example) +
           " read with " + marktext + " as the decimal mark, as " + std::string(whose) + " other numbers write it.";
}
