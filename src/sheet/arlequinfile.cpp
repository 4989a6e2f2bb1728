/*
 * Fills the sheet from Arlequin text in one forward pass, with a single line index shared by all
 * the reading methods. The profile lines come first, because their settings decide how each
 * individual's line is split later. After that the sample blocks are walked, and for each
 * individual the sheet is grown before its name, sample number and data are set. A failure below
 * read comes back as false through the nested readers and ends the pass with 1.
 */
#include "sheet/arlequinfile.h"

#include <vector>

#include "sheet/sheetgrowth.h"

// Leaves pos where endline has to start: "SampleSize=3" gives the key "SampleSize" and pos 10, and
// endline turns the remaining "=3" into "3". Without an ending character pos becomes the line's
// length instead of npos, for which endline returns an empty value.
std::string arltoken(std::string_view line, std::size_t &pos) {
    pos = line.find_first_of(" =\t");
    if (pos == std::string_view::npos)
        pos = line.size();
    return std::string(line.substr(0, pos));
}

std::string endline(std::string_view line, std::size_t pos) {
    if (pos >= line.size())
        return {};
    std::string_view v = line.substr(pos);
    // With no "#" find returns npos and substr keeps everything. Trimming comes before the test
    // for "=", so the sign is also found in "SampleSize = 3".
    v = trimmed(v.substr(0, v.find('#')));
    if (v.starts_with('='))
        v = trimmed(v.substr(1));
    return std::string(v);
}

namespace {

// The initial values are the settings that apply when the profile lacks the key.
struct Tprofile {
    bool frequency = false;
    bool genotypic = false;
    bool separated = true;
    std::string missing = "?";
};

// The characters of an allele text: every one with the separator "NONE",
// otherwise every second one (single separators between them).
std::vector<std::string> alleles(std::string_view text, bool separated) {
    std::vector<std::string> chars;
    for (std::size_t pos = 0; pos < text.size();) {
        // Steps by whole UTF-8 characters, so a multibyte character is not cut apart.
        const std::size_t n = utf8charlength(text, pos);
        chars.emplace_back(text.substr(pos, n));
        pos += n;
    }
    if (!separated)
        return chars;
    // "A C G" is five characters, and positions 0, 2 and 4 give A, C and G. This relies on the
    // caller having trimmed the text, so that position 0 holds an allele and not a blank.
    std::vector<std::string> every2nd;
    for (std::size_t k = 0; k < chars.size(); k += 2)
        every2nd.push_back(chars[k]);
    return every2nd;
}

class Tarlequinreader {
  public:
    Tarlequinreader(std::string_view text, Tsheet &sheet, std::string &message)
        : lines(splitlines(text)), sheet(sheet), message(message) {}

    int read() {
        at = 1; // the "[Profile]" line
        if (!readprofile()) {
            message = "No [Data] section in Arlequin file";
            return 1;
        }
        for (int c = firstdatacol; c < sheet.colcount(); ++c)
            resetdatacolumn(sheet, c);
        sheet.setcell(firstdatacol, typerow, "Group");
        while (at < lines.size()) {
            std::size_t pos = 0;
            if (arltoken(nextline(), pos) == "[[Samples]]" && !readsamples())
                return 1;
        }
        return 0;
    }

  private:
    // Advances the index without a bounds check: callers must first test at < lines.size().
    std::string_view nextline() { return trimmed(lines[at++]); }

    bool readprofile() {
        while (at < lines.size()) {
            const std::string_view line = nextline();
            std::size_t pos = 0;
            const std::string key = arltoken(line, pos);
            // Returning here leaves the index on the line after "[Data]", where read goes on
            // looking for samples.
            if (key == "[Data]")
                return true;
            const std::string value = endline(line, pos);
            if (key == "DataType")
                profile.frequency = value == "FREQUENCY";
            else if (key == "GenotypicData")
                profile.genotypic = value == "1";
            else if (key == "LocusSeparator")
                profile.separated = value != "NONE";
            else if (key == "MissingData")
                profile.missing = missingcode(value);
        }
        return false;
    }

    // The character inside the quotes of '?'; a value shorter than that gives
    // its only character, or "?" when empty.
    static std::string missingcode(const std::string &value) {
        if (value.empty())
            return "?";
        const std::size_t first = utf8charlength(value, 0);
        if (first >= value.size())
            return value;
        return value.substr(first, utf8charlength(value, first));
    }

    // Handles the lines up to the next "[[" heading or the end of the text. The size stays 0 until
    // a SampleSize line is met, so a SampleData line before it reads no individuals.
    bool readsamples() {
        int sample = 0;
        long long size = 0;
        while (at < lines.size()) {
            const std::string_view line = nextline();
            std::size_t pos = 0;
            const std::string key = arltoken(line, pos);
            if (key.starts_with("[["))
                return true;
            if (key == "SampleSize") {
                size = parsecount(endline(line, pos));
                if (size < 0) {
                    message = "Invalid SampleSize in Arlequin file";
                    return false;
                }
            } else if (key == "SampleData") {
                // Counts individuals, not lines: with genotypic data each pass can consume two
                // lines.
                for (long long j = 0; j < size && at < lines.size(); ++j)
                    if (!readindividual(sample))
                        return false;
                if (at < lines.size())
                    ++at; // the block's closing brace
                ++sample;
            }
        }
        return true;
    }

    bool readindividual(int sample) {
        const std::string_view line = nextline();
        ++individuals;
        // The count runs on across samples, so their rows follow each other without gaps; the
        // first individual gets row 3.
        const long long r = individuals + 2;
        // Rows count from 0, so row r needs r + 1 of them.
        if (!growrows(sheet, r + 1, message))
            return false;
        std::size_t pos = 0;
        sheet.setcell(namecol, static_cast<int>(r), std::string(trimmed(arltoken(line, pos))));
        sheet.setcell(firstdatacol, static_cast<int>(r), std::to_string(sample));
        const std::string value = endline(line, pos);
        if (profile.frequency) {
            sheet.setcell(firstdatacol + 1, static_cast<int>(r), value);
            return true;
        }
        // The first field of the value is the count.
        const std::size_t countend = value.find_first_of(" \t");
        const std::string text =
            uppercase(trimmed(countend == std::string::npos ? std::string_view() : std::string_view(value).substr(countend)));
        const std::vector<std::string> first = alleles(text, profile.separated);
        // The first line's allele count sets the width of both sets. With m = 3 the first set
        // takes columns 5 to 7 and the second 8 to 10.
        const long long m = static_cast<long long>(first.size());
        if (!putalleles(first, static_cast<int>(r), 0, m))
            return false;
        if (profile.genotypic && at < lines.size()) {
            // The second line has neither name nor count, so its value is taken from position 0.
            const std::vector<std::string> second = alleles(uppercase(endline(nextline(), 0)), profile.separated);
            if (!putalleles(second, static_cast<int>(r), m, m))
                return false;
        }
        return true;
    }

    // Alleles 1..m of a set into columns offset + a + 4 of row r; a set
    // shorter than m leaves the rest of its cells empty.
    bool putalleles(const std::vector<std::string> &set, int r, long long offset, long long m) {
        // The last allele goes to column offset + m + 4, which needs one column more than that
        // number.
        if (!growcols(sheet, offset + m + 5, true, message))
            return false;
        for (long long a = 1; a <= m && a <= static_cast<long long>(set.size()); ++a) {
            const std::string &allele = set[static_cast<std::size_t>(a - 1)];
            sheet.setcell(static_cast<int>(offset + a + 4), r, allele == profile.missing ? std::string("?") : allele);
        }
        return true;
    }

    // These views own no characters, so the text must outlive the reader.
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    Tsheet &sheet;
    std::string &message;
    Tprofile profile;
    long long individuals = 0;
};

} // namespace

int readarlequinFile(std::string_view text, Tsheet &sheet, std::string &message) {
    message.clear();
    // Lives until the function returns, and so spans all the cell writes of the read.
    const Tsheetupdate update(sheet);
    const int result = Tarlequinreader(text, sheet, message).read();
    return result;
}
