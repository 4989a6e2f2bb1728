#include "sheet/tpsfile.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "sheet/formathelpers.h"
#include "platform/numformat.h"

namespace {

const std::string invalidcount = "Invalid point count in TPS file";

std::string upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

class Ttpsreader {
  public:
    explicit Ttpsreader(std::string_view text) : s_(text) {}

    // The next token; false at the end of the text. The separator that ends
    // a token is consumed.
    bool token(std::string &t) {
        while (pos_ < s_.size() && issep(s_[pos_]))
            ++pos_;
        if (pos_ >= s_.size())
            return false;
        const std::size_t start = pos_;
        while (pos_ < s_.size() && !issep(s_[pos_]))
            ++pos_;
        t.assign(s_.substr(start, pos_ - start));
        ended_ = pos_ < s_.size() ? s_[pos_] : '\0';
        if (pos_ < s_.size())
            ++pos_;
        return true;
    }

    // The rest of the physical line of the keyword just read, its value: what
    // follows the "=" (or the blanks and the "=") after the keyword, without
    // the blanks and TABs around it; empty when the line ends with the
    // keyword. The line break is consumed. A name may hold blanks and "="
    // ("ID=gorilla female 1", "ID=gorf=1"), so it is no single token.
    void restofline(std::string &value) {
        value.clear();
        if (ended_ == '\n' || ended_ == '\r' || ended_ == '\0') {
            skipline();
            return;
        }
        std::size_t start = pos_;
        if (ended_ != '=') {
            while (start < s_.size() && (s_[start] == ' ' || s_[start] == '\t'))
                ++start;
            if (start < s_.size() && s_[start] == '=')
                ++start;
        }
        std::size_t end = start;
        while (end < s_.size() && s_[end] != '\n' && s_[end] != '\r')
            ++end;
        pos_ = end;
        while (start < end && (s_[start] == ' ' || s_[start] == '\t'))
            ++start;
        std::size_t last = end;
        while (last > start && (s_[last - 1] == ' ' || s_[last - 1] == '\t'))
            --last;
        value.assign(s_.substr(start, last - start));
        if (pos_ < s_.size()) {
            ended_ = s_[pos_++];
            skipline();
        }
    }

    // Passes over the rest of the physical line of the token just read.
    void skipline() {
        if (ended_ == '\n')
            return;
        if (ended_ == '\r') {
            if (pos_ < s_.size() && s_[pos_] == '\n')
                ++pos_;
            return;
        }
        while (pos_ < s_.size() && s_[pos_] != '\n' && s_[pos_] != '\r')
            ++pos_;
    }

  private:
    static bool issep(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '='; }
    std::string_view s_;
    std::size_t pos_ = 0;
    char ended_ = '\0';
};

struct Tspecimen {
    std::vector<std::string> coords;
    std::string name;
    double scale = 1;
};

// A count token: a non-negative integer.
bool readcount(Ttpsreader &rd, long long &n) {
    std::string t;
    int v = 0;
    if (!rd.token(t) || !trystrtoint(t, v) || v < 0)
        return false;
    n = v;
    return true;
}

bool readcoords(Ttpsreader &rd, long long n, std::vector<std::string> &coords) {
    std::string t;
    for (long long k = 0; k < 2 * n; ++k) {
        if (!rd.token(t))
            return false;
        coords.push_back(withlocaledecimal(t));
    }
    return true;
}

} // namespace

int readtpsfile(const std::string &text, Tsheet &sheet, std::string &message) {
    message.clear();
    Ttpsreader rd(text);
    std::string t;
    if (!rd.token(t))
        return 2;
    std::string key = upper(t);
    if (key != "IMAGE" && key != "ID" && key != "LM")
        return 2;

    // Up to the first LM: an ID there names the first specimen, and tells
    // that IDs stand before their LM lines.
    bool idslead = false;
    std::string pendingname;
    bool havepending = false;
    for (;;) {
        if (key == "LM")
            break;
        if (key == "IMAGE" || key == "COMMENT")
            rd.skipline();
        else if (key == "ID") {
            idslead = true;
            rd.restofline(pendingname);
            havepending = true;
        }
        if (!rd.token(t)) {
            message = "No LM tags found in TPS file";
            return 2;
        }
        key = upper(t);
    }

    std::vector<Tspecimen> specimens;
    double scale = 1;
    bool more = true; // an LM has just been read
    while (more) {
        Tspecimen sp;
        if (idslead && havepending) {
            sp.name = pendingname;
            havepending = false;
        }
        long long n = 0;
        if (!readcount(rd, n) || !readcoords(rd, n, sp.coords)) {
            message = invalidcount;
            return 2;
        }
        more = false;
        while (rd.token(t)) {
            key = upper(t);
            if (key == "LM") {
                more = true;
                break;
            }
            if (key == "IMAGE" || key == "COMMENT") {
                rd.skipline();
            } else if (key == "ID") {
                std::string name;
                rd.restofline(name);
                if (idslead) {
                    pendingname = name;
                    havepending = true;
                } else {
                    sp.name = name;
                }
            } else if (key == "SCALE") {
                std::string value;
                double f = 0;
                if (!rd.token(value) || !trystrtofloat(value, f)) {
                    message = "Invalid SCALE in TPS file";
                    return 2;
                }
                scale = f;
            } else if (key == "OUTLINES" || key == "CURVES") {
                if (n > 0) {
                    message = "No support for combination of landmarks/curves/outlines in one specimen";
                    return 2;
                }
                long long count = 0;
                if (!readcount(rd, count)) {
                    message = invalidcount;
                    return 2;
                }
                if (count > 1) {
                    message = "No support for multiple curves/outlines in one specimen";
                    return 2;
                }
                std::string points;
                long long m = 0;
                if (!rd.token(points) || !readcount(rd, m)) {
                    message = invalidcount;
                    return 2;
                }
                sp.coords.clear();
                if (!readcoords(rd, m, sp.coords)) {
                    message = invalidcount;
                    return 2;
                }
                n = m;
            }
        }
        sp.scale = scale;
        specimens.push_back(std::move(sp));
    }

    // A scale that takes a coordinate beyond the doubles is no usable scale.
    std::size_t widest = 0;
    for (Tspecimen &sp : specimens) {
        widest = std::max(widest, sp.coords.size());
        if (sp.scale == 1)
            continue;
        for (std::string &cell : sp.coords) {
            double v = 0;
            if (cell.empty() || !trystrtofloat(cell, v))
                continue;
            if (!std::isfinite(v * sp.scale)) {
                message = "Invalid SCALE in TPS file";
                return 2;
            }
            cell = floattostr(v * sp.scale);
        }
    }
    const long long rows = static_cast<long long>(specimens.size()) + 3;
    const long long cols = std::max<long long>(sheet.colcount(), static_cast<long long>(widest) + 4);
    if (!sheetsizeallowed(rows, cols, message))
        return 2;

    const Tsheetupdate update(sheet);
    resizesheet(sheet, static_cast<int>(rows), static_cast<int>(cols));
    for (std::size_t k = 1; k <= widest; ++k) {
        const int col = static_cast<int>(k) + 3;
        sheet.setcell(col, colnamerow, (k % 2 == 1 ? "X" : "Y") + std::to_string((k + 1) / 2));
    }
    for (std::size_t s = 0; s < specimens.size(); ++s) {
        const Tspecimen &sp = specimens[s];
        const int row = static_cast<int>(s) + 3;
        sheet.setcell(namecol, row, sp.name.empty() ? std::to_string(s + 1) : sp.name);
        for (std::size_t k = 0; k < sp.coords.size(); ++k)
            sheet.setcell(static_cast<int>(k) + 4, row, sp.coords[k]);
    }
    return 0;
}

namespace {

// A column name that marks an x (or y) coordinate: X1, x, Y12, ...
bool coordinatename(const std::string &name, char axis) {
    return !name.empty() && (name[0] == axis || name[0] == axis - 'A' + 'a');
}

// Whether columns first..numcolumns (1-based) are named as x/y pairs.
bool namedaspairs(const Tmyarray &data, int first) {
    for (int j = first; j <= data.numcolumns; ++j)
        if (!coordinatename(data.colnames[static_cast<std::size_t>(j - 1)], (j - first) % 2 == 0 ? 'X' : 'Y'))
            return false;
    return true;
}

// A name of a z coordinate: "Z" or "z", alone or with a number (Z1, z12).
bool zname(const std::string &name) {
    return !name.empty() && (name[0] == 'Z' || name[0] == 'z') &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A name of one coordinate: the axis letter, either case, alone or with the
// landmark's number (X, y, X12); `axis` is then 'X' or 'Y' and `number` the
// digits, empty without them.
bool coordinateof(const std::string &name, char &axis, std::string &number) {
    if (name.empty() || !(name[0] == 'X' || name[0] == 'x' || name[0] == 'Y' || name[0] == 'y'))
        return false;
    if (!std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    axis = name[0] == 'X' || name[0] == 'x' ? 'X' : 'Y';
    number = name.substr(1);
    number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
    return true;
}

// Whether two columns written as one point could be its x and y by their
// names: both named as coordinates, the x first and the y second of the
// same landmark; or names that say nothing of it (A, B, length). A column
// named as one landmark's coordinate (X2, Y1) beside one that is no
// coordinate is no pair; a lone X or Y is taken as a column's letter.
bool namedpair(const std::string &xname, const std::string &yname) {
    char xa = 0, ya = 0;
    std::string xn, yn;
    const bool xc = coordinateof(xname, xa, xn), yc = coordinateof(yname, ya, yn);
    if (xc && yc)
        return xa == 'X' && ya == 'Y' && (xn.empty() || yn.empty() || xn == yn);
    return !(xc && !xn.empty()) && !(yc && !yn.empty());
}

} // namespace

bool tpstext(const Tmyarray &data, std::string &out, std::string &message, std::string &note) {
    note.clear();
    int first = 1; // the column of the first x
    if (data.numcolumns % 2 != 0) {
        const std::string &lead = data.colnames.empty() ? std::string() : data.colnames[0];
        if (data.numcolumns < 3 || coordinatename(lead, 'X') || coordinatename(lead, 'Y') ||
            !namedaspairs(data, 2)) {
            message = "Even number of columns required (x/y)";
            return false;
        }
        first = 2;
        note = "The column " + lead + " holds no coordinates: it was left out of the TPS file";
    }
    // Landmarks in three dimensions would be written as pairs of x, y and z
    // run together.
    for (int j = first; j <= data.numcolumns; ++j)
        if (zname(data.colnames[static_cast<std::size_t>(j - 1)])) {
            message = "A TPS file holds landmarks in two dimensions: column " +
                      data.colnames[static_cast<std::size_t>(j - 1)] + " holds z coordinates";
            return false;
        }
    const int p = (data.numcolumns - first + 1) / 2;
    // Columns whose names say they are not one landmark's x and y would be
    // written as one point.
    for (int j = 0; j < p; ++j) {
        const std::string &x = data.colnames[static_cast<std::size_t>(first - 1 + 2 * j)];
        const std::string &y = data.colnames[static_cast<std::size_t>(first + 2 * j)];
        if (!namedpair(x, y)) {
            message = "The columns " + x + " and " + y +
                      " are not the x and y of one landmark: a TPS file takes them in pairs X1, Y1, X2, Y2, ...";
            return false;
        }
    }
    for (int i = 1; i <= data.numrows; ++i) {
        const std::string &name = data.rownames[static_cast<std::size_t>(i - 1)];
        for (int j = first; j < first + 2 * p; ++j)
            if (data.arr[i][j] == MISSING) {
                message = "Missing values not allowed (row " + name + ")";
                return false;
            }
        if (name.find_first_of("\r\n") != std::string::npos) {
            std::string shown = name;
            std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
            message = "A name in a TPS file cannot hold a line break (row " + shown + ")";
            return false;
        }
    }
    out.clear();
    for (int i = 1; i <= data.numrows; ++i) {
        out += "LM=" + std::to_string(p) + "\r\n";
        for (int j = 0; j < p; ++j)
            out += floattostrpoint(data.arr[i][first + 2 * j]) + " " + floattostrpoint(data.arr[i][first + 2 * j + 1]) +
                   "\r\n";
        out += "ID=" + data.rownames[static_cast<std::size_t>(i - 1)] + "\r\n";
    }
    return true;
}
