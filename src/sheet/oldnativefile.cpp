#include "sheet/oldnativefile.h"

#include <algorithm>

#include "sheet/nativefile.h"

namespace {

constexpr std::size_t maxnamechars = 256;

struct Tprefixcode {
    const char *symbol;
    const char *colour;
};

constexpr Tprefixcode rowcodes[16] = {
    {"Dot", "Black"},          {"Plus", "Red"},          {"Square", "Blue"},          {"X", "Green"},
    {"Triangle", "Aqua"},      {"O", "Purple"},          {"Diamond", "Lime"},         {"Dash", "Olive"},
    {"Bar", "Maroon"},         {"Fill square", "Fuchsia"}, {"Star", "Navy"},         {"Oval", "Teal"},
    {"Fill triang", "Yellow"}, {"Inv. triang", "Gray"},  {"Fill inv. tri", "SkyBlue"}, {"Fill diamond", "Silver"},
};

constexpr const char *typecodes[5] = {"-", "Ordinal", "Nominal", "Binary", "String"};

bool isdigit(char c) { return c >= '0' && c <= '9'; }

// Bytes of the UTF-8 character starting at s[i] (1 for a stray byte).
std::size_t charlength(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    return std::min(n, s.size() - i);
}

// The name after a prefix whose separator character starts at `sep`, cut to
// its first 256 characters.
std::string_view nameafter(std::string_view f, std::size_t sep) {
    std::size_t i = sep + charlength(f, sep);
    const std::size_t start = i;
    for (std::size_t k = 0; k < maxnamechars && i < f.size(); ++k)
        i += charlength(f, i);
    return f.substr(start, i - start);
}

// Calls fieldfn(i, j, raw) for field j of line i (both from their first), and
// linefn(i) after each line; stops when a callback returns false. Lines end at
// CR LF, CR or LF; a break at the very end adds no line.
template <class F, class L> void scanold(std::string_view t, F &&fieldfn, L &&linefn) {
    std::size_t pos = 0;
    long long i = 0;
    while (pos < t.size()) {
        ++i;
        std::size_t e = t.find_first_of("\r\n", pos);
        if (e == std::string_view::npos)
            e = t.size();
        const std::string_view line = t.substr(pos, e - pos);
        long long j = 0;
        std::size_t p = 0;
        while (p < line.size()) {
            const char c = line[p];
            if (c == ' ' || c == '\t') {
                ++p;
                continue;
            }
            const bool quoted = c == '"';
            const std::size_t start = p;
            const std::size_t end = line.find_first_of(quoted ? "\t" : "\t ", p + 1);
            p = end == std::string_view::npos ? line.size() : end;
            if (!fieldfn(i, j, line.substr(start, p - start)))
                return;
            ++j;
        }
        if (!linefn(i))
            return;
        pos = e;
        if (pos < t.size() && t[pos] == '\r')
            ++pos;
        if (pos < t.size() && t[pos] == '\n')
            ++pos;
    }
}

class Toldloader {
  public:
    explicit Toldloader(Tsheet &sheet) : sheet_(sheet) {}

    void field(long long i, long long j, std::string_view f) {
        if (i == 1 && j == 0)
            return; // the file mark
        const int col = static_cast<int>(j) + 3;
        const int row = static_cast<int>(i) + 1;
        if (f[0] == '.') {
            sheet_.setcell(col, row, std::string());
            return;
        }
        if (f[0] == '_') {
            if (i >= 2 && j == 0)
                f = rowprefix(f, row);
            else if (i == 1)
                f = typeprefix(f, col);
        }
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t'))
            f.remove_suffix(1);
        sheet_.setcell(col, row, dequotecell(f));
    }

  private:
    // "_", a code of one or two digits, any one character, the name.
    std::string_view rowprefix(std::string_view f, int row) {
        if (f.size() < 3 || !isdigit(f[1]))
            return f;
        const std::size_t digits = isdigit(f[2]) ? 2 : 1;
        const std::size_t sep = 1 + digits;
        if (sep >= f.size())
            return f;
        const int code = digits == 2 ? (f[1] - '0') * 10 + (f[2] - '0') : f[1] - '0';
        if (code <= 15) {
            sheet_.setcell(symbolcol, row, rowcodes[code].symbol);
            sheet_.setcell(colorcol, row, rowcodes[code].colour);
        }
        return nameafter(f, sep);
    }

    // "_", one digit, any one character, the name.
    std::string_view typeprefix(std::string_view f, int col) {
        if (f.size() < 3 || !isdigit(f[1]))
            return f;
        const int code = f[1] - '0';
        if (code <= 4)
            sheet_.setcell(col, typerow, typecodes[code]);
        return nameafter(f, 2);
    }

    Tsheet &sheet_;
};

} // namespace

bool isoldzorvfile(std::string_view text) { return !text.empty() && text[0] == '.'; }

int readoldzorvfile(const std::string &text, Tdocument &doc, std::string &message) {
    message.clear();
    if (!isoldzorvfile(text)) {
        message = "This is not an older Zorv data file: it does not begin with \".\".";
        return 1;
    }
    Tsheet &sheet = doc.sheet;

    // Size the sheet once, and refuse an oversized one before allocating it.
    // The whole file is counted, so a refusal names its real size.
    long long lines = 0, maxfield = -1;
    scanold(
        text,
        [&](long long, long long j, std::string_view) {
            maxfield = std::max(maxfield, j);
            return true;
        },
        [&](long long i) {
            lines = i;
            return true;
        });
    const long long cells = (lines + 2) * std::max<long long>(sheet.colcount(), maxfield + 4);
    if (cells > maxsheetcells) {
        message = "This data file holds " + std::to_string(lines) + " lines of up to " +
                  std::to_string(maxfield + 1) + " cells, a sheet of " + std::to_string(cells) +
                  " cells, more than the " + std::to_string(maxsheetcells) + " a sheet may have.";
        return 1;
    }

    const Tsheetupdate update(sheet);
    sheet.setrowcount(static_cast<int>(lines) + 2);
    if (maxfield + 4 > sheet.colcount())
        sheet.setcolcount(static_cast<int>(maxfield) + 4);
    Toldloader loader(sheet);
    scanold(
        text,
        [&](long long i, long long j, std::string_view f) {
            loader.field(i, j, f);
            return true;
        },
        [](long long) { return true; });
    return 0;
}
