/*
 * Reads an NTSYS matrix file into a sheet and writes a table as such a file. The reader checks the
 * header line, makes sure that enough fields follow, and only then sizes the sheet and takes label
 * lines and data rows from a line cursor that moves forward only. Each refusal returns 1 with its
 * reason in the message. The writer first settles the code for missing values, because the header
 * has to state it, and then writes the column labels and one labelled line per row.
 */
#include "sheet/ntsysfile.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "sheet/formathelpers.h"
#include "sheet/textfile.h"
#include "platform/numformat.h"

namespace {

// The number of fields of a line, as fieldsof splits it.
long long countfields(std::string_view line) {
    long long n = 0;
    bool infield = false;
    for (const char c : line) {
        const bool separator = c == ' ' || c == ',';
        // Adds 1 at the first character of each field: "a, bc" counts at a and at b and gives 2.
        n += !separator && !infield;
        infield = !separator;
    }
    return n;
}

// A run of blanks and commas is one separator, so "1,,2" gives two fields and no field is ever
// empty. The header checks rely on this when they look at the last character of a field.
std::vector<std::string> fieldsof(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == ','))
            ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != ',')
            ++pos;
        if (pos > start)
            fields.emplace_back(line.substr(start, pos - start));
    }
    return fields;
}

// The lines of the file, read one after the other.
class Tntsyslines {
  public:
    explicit Tntsyslines(const std::string &text) : lines_(splittextlines(text)) {}

    // The fields of the next line that begins a new element of the file:
    // comment lines and lines without fields are passed over.
    bool newline(std::vector<std::string> &fields) {
        while (next_ < lines_.size()) {
            const std::string &line = lines_[next_++];
            if (!line.empty() && (line[0] == '"' || line[0] == '\''))
                continue;
            fields = fieldsof(line);
            if (!fields.empty())
                return true;
        }
        return false;
    }

    // The fields on the lines not read yet, comment lines included: at least
    // what the rest of the file can give.
    long long fieldsleft() const {
        // Comment lines can make this total too large, so a file that passes the check on it may
        // still run short; the reading of labels and rows has to test for that itself.
        long long n = 0;
        for (std::size_t k = next_; k < lines_.size(); ++k)
            n += countfields(lines_[k]);
        return n;
    }

    // The fields of the next line that continues a data row.
    bool continuation(std::vector<std::string> &fields) {
        // There is no comment test here, unlike in newline(): within a row, a line that starts
        // with a quote is data.
        while (next_ < lines_.size()) {
            fields = fieldsof(lines_[next_++]);
            if (!fields.empty())
                return true;
        }
        return false;
    }

  private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

bool positivecount(std::string s, long long &n) {
    int v = 0;
    if (!trystrtoint(s, v) || v < 1)
        return false;
    n = v;
    return true;
}

// Keeps a name one field when it is read back: "Homo sapiens, f" becomes "Homo_sapiens__f". An
// empty label would vanish and shift the fields after it, and a quote at the start of a line would
// turn the line into a comment.
std::string label(const std::string &name) {
    if (name.empty())
        return "_";
    std::string s = replacechar(replacechar(name, ' ', '_'), ',', '_');
    if (s[0] == '"' || s[0] == '\'')
        s[0] = '_';
    return s;
}

} // namespace

int readntsysfile(const std::string &text, Tsheet &sheet, std::string &message) {
    message.clear();
    Tntsyslines lines(text);
    std::vector<std::string> f;
    const auto refuse = [&message](std::string why) {
        message = std::move(why);
        return 1;
    };
    if (!lines.newline(f) || f.size() < 4)
        return refuse("The NTSYS file does not begin with a header line of matrix type, rows, columns and "
                      "missing-value flag");
    int type = 0;
    if (!trystrtoint(f[0], type) || type < 1 || type > 3)
        return refuse("The NTSYS matrix type " + f[0] + " is not 1, 2 or 3");
    // Where the row labels stand: B before the values of each row, E after them, L together on one
    // line ahead of the data, blank for none. A field "10B" means 10 rows in mode B.
    char rowmode = ' ';
    std::string rowfield = f[1];
    // Clearing this bit makes an ASCII letter upper case, 'b' (0x62) to 'B' (0x42); a digit cannot
    // turn into one of the three letters.
    const char last = static_cast<char>(rowfield.back() & ~0x20);
    if (last == 'B' || last == 'E' || last == 'L') {
        rowmode = last;
        rowfield.pop_back();
    }
    std::string colfield = f[2];
    const bool collabels = colfield.back() == 'L' || colfield.back() == 'l';
    if (collabels)
        colfield.pop_back();
    long long rows = 0;
    long long cols = 0;
    if (!positivecount(rowfield, rows) || !positivecount(colfield, cols))
        return refuse("The NTSYS numbers of rows and columns must be positive integers");
    int flag = 0;
    int code = 0;
    if (!trystrtoint(f[3], flag) || (flag == 1 && (f.size() < 5 || !trystrtoint(f[4], code))))
        return refuse("The NTSYS missing-value flag and code must be integers");
    // Stays empty while code is 0, and then no value is turned into "?".
    const std::string missingcode = code != 0 ? std::to_string(code) : std::string();
    // The lower triangle of a symmetric matrix runs to column `rows` and is
    // mirrored to row `cols`.
    const bool symmetric = type != 1;
    if (symmetric && rows != cols)
        return refuse("A symmetric NTSYS matrix must have as many rows as columns");
    if (!sheetsizeallowed(rows + 3, cols + 4, message))
        return 1;
    // The fields the header announces must follow it before the sheet is
    // sized for them: a header of a million rows over an empty file would
    // otherwise cost the memory of a million rows.
    const long long values = symmetric ? rows * (rows + 1) / 2 : rows * cols;
    // A symmetric matrix of 3 rows has 3 * 4 / 2 = 6 values; with labels for rows and for columns
    // that makes 12 fields.
    const long long needed = values + (rowmode == ' ' ? 0 : rows) + (collabels ? cols : 0);
    if (const long long held = lines.fieldsleft(); held < needed)
        return refuse("The NTSYS header announces a matrix of " + std::to_string(rows) + " rows by " +
                      std::to_string(cols) + " columns, " + std::to_string(needed) +
                      " fields with its labels, but the rest of the file holds " + std::to_string(held));

    // Row i is stored at index i + 2 and column j at j + 3, so these sizes just hold the last of
    // each.
    resizesheet(sheet, static_cast<int>(rows) + 3, static_cast<int>(cols) + 4);
    const auto setrowname = [&](long long i, const std::string &name) {
        sheet.setcell(namecol, static_cast<int>(i) + 2, name);
    };
    const auto setcolname = [&](long long j, const std::string &name) {
        sheet.setcell(static_cast<int>(j) + 3, colnamerow, name);
    };

    // The order is fixed by the cursor: row labels if they have a line of their own, then column
    // labels, then the data.
    if (rowmode == 'L') {
        // All labels must stand on this one line, as no continuation is read; extra ones are
        // ignored.
        if (!lines.newline(f) || static_cast<long long>(f.size()) < rows)
            return refuse("The NTSYS line of row labels holds fewer than " + std::to_string(rows) + " labels");
        for (long long j = 1; j <= rows; ++j) {
            setrowname(j, f[static_cast<std::size_t>(j - 1)]);
            if (symmetric)
                setcolname(j, f[static_cast<std::size_t>(j - 1)]);
        }
    }
    if (collabels) {
        if (!lines.newline(f) || static_cast<long long>(f.size()) < cols)
            return refuse("The NTSYS line of column labels holds fewer than " + std::to_string(cols) + " labels");
        for (long long j = 1; j <= cols; ++j) {
            setcolname(j, f[static_cast<std::size_t>(j - 1)]);
            // A symmetric matrix has the same names on both sides. If both label lines are
            // present, the column labels replace the row names set before.
            if (symmetric)
                setrowname(j, f[static_cast<std::size_t>(j - 1)]);
        }
    }

    // After the loop i is one past the last row read, which is why the closing message counts i -
    // 1.
    long long i = 1;
    for (; lines.newline(f); ++i) {
        if (i > rows)
            return refuse("The NTSYS file holds more data rows than the " + std::to_string(rows) +
                          " its header announces");
        std::size_t pos = 0;
        // newline() returns true only with at least one field, so the label is there.
        if (rowmode == 'B')
            setrowname(i, f[pos++]);
        const long long count = symmetric ? i : cols;
        for (long long j = 1; j <= count; ++j) {
            // A row may run over several lines. With 5 columns and the lines "1 2 3" and "4 5",
            // pos reaches 3 at j = 4, the next line is fetched and pos starts again at 0.
            if (pos >= f.size()) {
                if (!lines.continuation(f))
                    return refuse("NTSYS row " + std::to_string(i) + " ends with the file before its " +
                                  std::to_string(count) + " values");
                pos = 0;
            }
            std::string value = f[pos++];
            if (!missingcode.empty() && value == missingcode)
                value = "?";
            // The mirrored cell is set first because the write after it moves value away. For i =
            // 3 and j = 1 the cells are column 6, row 3 and column 4, row 5.
            if (symmetric)
                sheet.setcell(static_cast<int>(i) + 3, static_cast<int>(j) + 2, value);
            sheet.setcell(static_cast<int>(j) + 3, static_cast<int>(i) + 2, std::move(value));
        }
        // The label has to follow on the line that holds the row's last value.
        if (rowmode == 'E') {
            if (pos >= f.size())
                return refuse("NTSYS row " + std::to_string(i) + " has no label after its values");
            setrowname(i, f[pos]);
        }
    }
    if (i <= rows)
        return refuse("The NTSYS file holds " + std::to_string(i - 1) + " of the " + std::to_string(rows) +
                      " data rows its header announces");
    return 0;
}

std::string ntsystext(const Tmyarray &data) {
    // The missing-value code: -9999, or the next lower integer that no cell
    // is written as, so that no true value reads back as missing. Only a cell
    // below -9998 can be written as such a code.
    bool missing = false;
    std::unordered_set<std::string> texts;
    for (int i = 1; i <= data.numrows; ++i)
        for (int j = 1; j <= data.numcolumns; ++j) {
            const double x = data.arr[i][j];
            if (x == MISSING)
                missing = true;
            else if (x < -9998.0)
                texts.insert(floattostrpoint(x));
        }
    int code = -9999;
    // If cells are written as "-9999" and "-10000", the code ends at -10001.
    while (texts.count(std::to_string(code)) != 0)
        --code;
    const std::string codetext = std::to_string(code);
    // For 5 rows and 3 columns this gives "1 5B 3L 0", or "1 5B 3L 1 -9999" when a cell is
    // missing. The B commits the loop below to put each row label before its values.
    std::string out = "1 " + std::to_string(data.numrows) + "B " + std::to_string(data.numcolumns) + "L " +
                      (missing ? "1 " + codetext : "0") + "\r\n";
    for (const std::string &name : data.colnames)
        out += label(name) + " ";
    out += "\r\n";
    for (int i = 1; i <= data.numrows; ++i) {
        // rownames counts from 0 while arr counts from 1.
        out += label(data.rownames[static_cast<std::size_t>(i - 1)]) + " ";
        for (int j = 1; j <= data.numcolumns; ++j)
            out += (data.arr[i][j] == MISSING ? codetext : floattostrpoint(data.arr[i][j])) + " ";
        out += "\r\n";
    }
    return out;
}
