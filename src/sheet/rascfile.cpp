/*
 * Turns the three RASC texts into sheet cells and back. Reading numbers the events by their place
 * in the dictionary, gathers the event fields of each well, attaches the depths to the wells by
 * name, and then pairs events with depths; the sheet is changed only once all of this has
 * succeeded. Writing first checks the cells and sorts each well's events by depth, then builds the
 * three texts from that result. Both directions rest on one numbering: event n is dictionary line
 * n and sheet column n + 3.
 */
#include "sheet/rascfile.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "sheet/formathelpers.h"
#include "sheet/textfile.h"
#include "sheet/undo.h"
#include "platform/numformat.h"

namespace {

constexpr std::size_t eventsperline = 20;
constexpr std::size_t depthsperline = 9;

struct Twell {
    std::string name;                      // blanks turned into underscores
    std::vector<std::vector<int>> lines;   // the event fields, line by line
    std::vector<double> depths;            // one per level
};

std::string trimboth(std::string_view s) {
    std::size_t a = 0;
    while (a < s.size() && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    return trimright(s.substr(a));
}

// A depth field: 7 characters holding a number (either decimal mark).
bool depthfield(std::string_view field, double &v) {
    return field.size() == 7 && trystrtofloat(trimboth(field), v);
}

// The depths of a decimal depth line, or false when the line is none.
bool decimaldepthline(const std::string &line, std::vector<double> &depths, bool &bad) {
    // Each field takes 8 characters with its comma. 71 characters are nine fields without a last
    // comma (9 * 8 - 1), a line of 16 ending in a comma holds two, and one of 15 without it also
    // holds two. That last length test alone would also accept a 7-character well name, so there
    // each field must parse as a number before the line counts as depths.
    std::size_t fields = 0;
    if (line.size() == 71)
        fields = 9;
    else if (!line.empty() && line.back() == ',')
        fields = line.size() / 8;
    else if ((line.size() + 1) % 8 == 0) {
        // Only comma-separated depth fields: the last line of a well.
        const std::size_t n = (line.size() + 1) / 8;
        double v = 0;
        for (std::size_t o = 0; o < n; ++o)
            if (!depthfield(std::string_view(line).substr(8 * o, 7), v) || (o + 1 < n && line[8 * o + 7] != ','))
                return false;
        fields = n;
    } else {
        return false;
    }
    for (std::size_t o = 0; o < fields; ++o) {
        double v = 0;
        if (!depthfield(std::string_view(line).substr(8 * o, 7), v)) {
            // The line has the length or the ending of a depth line, so it is reported as a faulty
            // one (true, with bad set) and not handed back as the name of the next well.
            bad = true;
            return true;
        }
        depths.push_back(v);
    }
    return true;
}

// Takes 13 fields of 5 characters, each followed by one separator, which makes 13 * 6 = 78;
// anything beyond that is ignored. "00000" fills an unused place and adds no level.
bool integerdepthline(const std::string &line, std::vector<double> &depths, bool &bad) {
    if (line.size() < 78)
        return false;
    for (std::size_t e = 0; e < 13; ++e) {
        const std::string field = line.substr(6 * e, 5);
        if (field == "00000")
            continue;
        double v = 0;
        if (!trystrtofloat(trimboth(field), v)) {
            bad = true;
            return true;
        }
        depths.push_back(v);
    }
    return true;
}

std::string invalid(const std::string &well) { return "Invalid event or level in RASC file (well " + well + ")"; }

} // namespace

int readrascfile(const std::string &sequence, const std::string &depthtext, const std::string &dictionary,
                 Tsheet &sheet, std::string &message) {
    message.clear();
    // The position in this list is the event number, counted from 1, so no line before "LAST" may
    // be skipped here: that would shift all later events to a wrong name.
    std::vector<std::string> events;
    for (const std::string &raw : splittextlines(dictionary)) {
        const std::string line = trimright(raw);
        if (line == "LAST")
            break;
        events.push_back(replacechar(trimright(firstchars(line, 40)), ' ', '_'));
    }

    // The wells and their event lines.
    std::vector<Twell> wells;
    // False while the next line is to be a well name, true while event lines are expected; the
    // field -999 switches it back.
    bool inwell = false;
    for (const std::string &raw : splittextlines(sequence)) {
        const std::string line = trimright(raw);
        if (line == "LAST")
            break;
        if (!inwell) {
            wells.push_back({replacechar(line, ' ', '_'), {}, {}});
            inwell = true;
            continue;
        }
        std::vector<int> fields;
        // The line has lost its trailing blanks, so its last field may be shorter than 4
        // characters; the loop condition keeps the start of each field inside the line.
        for (std::size_t g = 0; g < eventsperline && 4 * g < line.size(); ++g) {
            const std::string field = trimboth(std::string_view(line).substr(4 * g, 4));
            int e = 0;
            if (!trystrtoint(field, e)) {
                message = invalid(wells.back().name);
                return 2;
            }
            if (e == -999) {
                inwell = false;
                // Leaves the field loop only: the events in front of -999 are still stored below,
                // and the rest of the line is ignored.
                break;
            }
            fields.push_back(e);
        }
        wells.back().lines.push_back(std::move(fields));
    }

    // The depth of each well's levels.
    std::unordered_map<std::string, std::size_t> byname;
    // Runs backwards so that of several wells with one name the first wins: with wells 0 and 2
    // both called "A", index 0 is written last and stays.
    for (std::size_t j = wells.size(); j-- > 0;)
        byname[wells[j].name] = j;
    const std::vector<std::string> lines = splittextlines(depthtext);
    std::size_t next = 0;
    const auto nextline = [&](std::string &line) {
        if (next >= lines.size())
            return false;
        line = trimright(lines[next++]);
        return true;
    };
    std::string line;
    if (nextline(line)) {
        // Without the header the line just read is already the first well's name, so no further
        // line is taken.
        const bool decimal = replacechar(line, ' ', '_') == "DECIMAL_DEPTH_FILE";
        bool havename = decimal ? nextline(line) : true;
        while (havename) {
            const std::string name = replacechar(line, ' ', '_');
            if (name == "LAST")
                break;
            const auto found = byname.find(name);
            if (found == byname.end()) {
                message = "Could not find well " + name + " in depth file";
                return 2;
            }
            Twell &well = wells[found->second];
            well.depths.clear();
            if (decimal) {
                nextline(line);
                nextline(line);
            }
            // A line that holds no depths is the next well's name. It stays in `line`, and
            // havename tells the outer loop to use it without reading on. At the end of the text
            // havename stays false, which ends the outer loop even without "LAST".
            havename = false;
            while (nextline(line)) {
                bool bad = false;
                // The integer form's lines count with their trailing blanks.
                const bool isdepth = decimal ? decimaldepthline(line, well.depths, bad)
                                             : integerdepthline(lines[next - 1], well.depths, bad);
                if (bad) {
                    message = invalid(well.name);
                    return 2;
                }
                if (!isdepth) {
                    havename = true;
                    break;
                }
            }
        }
    }

    const long long rows = static_cast<long long>(wells.size()) + 3;
    const long long cols = static_cast<long long>(events.size()) + 4;
    // The sheet only grows, so the size to be checked is the larger of what the data need and what
    // is already there.
    if (!sheetsizeallowed(std::max<long long>(rows, sheet.rowcount()), std::max<long long>(cols, sheet.colcount()),
                          message))
        return 2;

    // Every event is placed before the sheet is touched.
    struct Tplace {
        int col, row;
        double depth;
    };
    std::vector<Tplace> places;
    for (std::size_t j = 0; j < wells.size(); ++j) {
        const Twell &well = wells[j];
        std::size_t level = 0;
        for (const std::vector<int> &fields : well.lines)
            for (const int e : fields) {
                // Widened before the sign is changed, as the negative of the lowest int does not
                // fit an int.
                const long long event = e < 0 ? -static_cast<long long>(e) : e;
                // A positive event opens a new level, a negated one stays on the current level.
                // With fields 5, -7, 2 and depths 10, 20, events 5 and 7 get depth 10 and event 2
                // gets 20. The count runs on across the lines of a well. Depths left over at the
                // end are accepted.
                if (e > 0)
                    ++level;
                if (e == 0 || event > static_cast<long long>(events.size()) || level == 0 ||
                    level > well.depths.size()) {
                    message = invalid(well.name);
                    return 2;
                }
                places.push_back({static_cast<int>(event) + 3, static_cast<int>(j) + 3, well.depths[level - 1]});
            }
    }

    const Tsheetupdate update(sheet);
    growsheet(sheet, static_cast<int>(rows), static_cast<int>(cols));
    for (std::size_t j = 0; j < wells.size(); ++j) {
        const int row = static_cast<int>(j) + 3;
        sheet.setcell(colorcol, row, "Black");
        sheet.setcell(symbolcol, row, "Dot");
        sheet.setcell(namecol, row, wells[j].name);
    }
    // The event columns are filled a column at a time and laid in whole: set
    // row by row, every cell would land in another column's memory, and a
    // sheet of thousands of events would cost more per cell the larger it is.
    // Within a column the places keep their order, so that of two depths
    // given for one cell the later stays, as it always did.
    std::stable_sort(places.begin(), places.end(), [](const Tplace &a, const Tplace &b) { return a.col < b.col; });
    std::vector<Tcelltexts> columns(events.size());
    auto place = places.begin();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const int col = static_cast<int>(i) + 4;
        Tcelltexts &t = columns[i];
        // Starts from the texts the column already has and never shortens them, so rows below the
        // wells keep their content when the column is laid in whole.
        t = sheet.columncells(col);
        t.resize(std::max(t.size(), static_cast<std::size_t>(rows)));
        t.set(typerow, std::string("-"));
        t.set(colnamerow, events[i]);
        // Without wells, size() - 1 would wrap round to a huge count. The zeros go in before the
        // depths, which then overwrite them where an event occurs.
        if (!wells.empty()) {
            t.set(firstdatarow, std::string("0"));
            t.repeat(firstdatarow, firstdatarow + 1, wells.size() - 1);
        }
        // `place` is not reset between columns: the places are sorted by column and the columns
        // are visited in rising order, so one pass serves them all.
        for (; place != places.end() && place->col == col; ++place)
            t.set(static_cast<std::size_t>(place->row), floattostr(place->depth));
    }
    sheet.setblock(4, 0, std::move(columns));
    return 0;
}

namespace {

// A depth in its 7-character field: two decimals, a point whatever the
// locale (the fields stand between commas), zeros in front.
std::string depthtext(double depth) {
    // 12.5 becomes "0012.50". 10000 gives the 8 characters "10000.00" and is not cut; rascfiles
    // relies on that length to refuse such a depth.
    std::string s = floattostrfixed(depth, 2, '.');
    if (s.size() < 7)
        s.insert(0, 7 - s.size(), '0');
    return s;
}

// Right-aligned in 4 characters: 7 becomes three blanks and "7". The min keeps the subtraction
// from wrapping for a longer number, which would come out unpadded and too wide, so callers must
// rule it out first.
std::string eventfield(long long e) {
    std::string s = std::to_string(e);
    return std::string(4 - std::min<std::size_t>(4, s.size()), ' ') + s;
}

struct Toccurrence {
    double depth;
    int event;
};

} // namespace

bool rascfiles(const Tsheet &sheet, Trascfiles &out, std::string &message) {
    int maxrow = 0;
    int maxcol = 0;
    boundgrid(sheet, maxrow, maxcol);

    // Check every cell and sort each well's occurrences before anything is
    // written, so that a refused export leaves no file behind.
    std::vector<std::vector<Toccurrence>> wells;
    for (int r = firstdatarow; r <= maxrow; ++r) {
        const std::string &well = sheet.cell(namecol, r);
        std::vector<Toccurrence> occ;
        for (int c = firstdatacol; c <= maxcol; ++c) {
            const std::string &cell = sheet.cell(c, r);
            const std::string trimmed = trimboth(cell);
            if (trimmed.empty() || trimmed == "?")
                continue;
            const std::string where = " (well " + well + ", event " + sheet.cell(c, colnamerow) + ")";
            double v = 0;
            if (!trystrtofloat(trimmed, v)) {
                message = "Not a number" + where;
                return false;
            }
            if (v == 0)
                continue;
            if (v < 0) {
                message = "Negative depth" + where;
                return false;
            }
            // Tested after rounding, since 9999.996 is below the limit but would be written as
            // 10000.00.
            if (std::round(v * 100) / 100 >= 10000 || depthtext(v).size() != 7) {
                message = "Depth 10000 or more" + where;
                return false;
            }
            if (c - 3 > 9999) {
                message = "Too many events for a RASC file";
                return false;
            }
            occ.push_back({v, c - 3});
        }
        // Stable, so events at equal depths keep their column order and the lowest event number
        // comes first, as the one written without a minus.
        std::stable_sort(occ.begin(), occ.end(),
                         [](const Toccurrence &a, const Toccurrence &b) { return a.depth < b.depth; });
        // An event that shares the level before it is written negated, which leaves three digits.
        // 999 is refused too, because -999 would read as the end of the well.
        for (std::size_t k = 1; k < occ.size(); ++k)
            if (occ[k].depth == occ[k - 1].depth && occ[k].event >= 999) {
                message = "Too many events for a RASC file";
                return false;
            }
        // Wells without any event are kept as well, so that index w stays the well of row w + 3
        // when the names are fetched below.
        wells.push_back(std::move(occ));
    }

    out = {};
    for (int c = firstdatacol; c <= maxcol; ++c)
        out.dictionary += replacechar(sheet.cell(c, colnamerow), '_', ' ') + "\r\n";
    out.dictionary += "LAST\r\n";
    out.depths = "DECIMAL DEPTH FILE\r\n";
    for (std::size_t w = 0; w < wells.size(); ++w) {
        const std::string name = replacechar(sheet.cell(namecol, static_cast<int>(w) + 3), '_', ' ');
        out.sequence += name + "\r\n";
        // The reader skips exactly two lines after a well name in this form, so two must be
        // written here.
        out.depths += name + "\r\nM000.000000.0\r\nAUTHOR none\r\n";
        const std::vector<Toccurrence> &occ = wells[w];
        std::size_t infields = 0;
        // One pass more than there are events, to write the closing -999. After 20 events the line
        // is full and -999 stands alone on the next; a well without events gets only -999.
        for (std::size_t k = 0; k <= occ.size(); ++k) {
            const bool shared = k > 0 && k < occ.size() && occ[k].depth == occ[k - 1].depth;
            out.sequence += k < occ.size() ? eventfield(shared ? -occ[k].event : occ[k].event) : std::string("-999");
            if (++infields == eventsperline || k == occ.size()) {
                out.sequence += "\r\n";
                infields = 0;
            }
        }
        // One depth for each event written without a minus. The comparison must stay the same as
        // for `shared` above, on the unrounded depths, because the reader pairs levels with depths
        // by counting.
        std::vector<double> levels;
        for (std::size_t k = 0; k < occ.size(); ++k)
            if (k == 0 || occ[k].depth != occ[k - 1].depth)
                levels.push_back(occ[k].depth);
        // A full line is 9 * 7 + 8 = 71 characters and gets no comma at its end; a shorter last
        // line is recognised by its numeric fields. A well without levels gets no depth line at
        // all.
        for (std::size_t k = 0; k < levels.size(); ++k) {
            if (k % depthsperline != 0)
                out.depths += ",";
            out.depths += depthtext(levels[k]);
            if (k % depthsperline == depthsperline - 1 || k + 1 == levels.size())
                out.depths += "\r\n";
        }
    }
    out.sequence += "LAST\r\n";
    out.depths += "LAST\r\n";
    return true;
}
