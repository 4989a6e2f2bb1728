/*
 * Holds the set arithmetic on taxa, the grids in which hard superpositions and marker beds are
 * entered, and the steps that check this input and turn it into lists and matrices. Text is read
 * into a grid, the grid can be searched for contradictory chains, and its rows then become the
 * superposition matrix or the marker list. Marker links come last, because they need both the
 * marker list and the finished levels in BGA. Row 0 of a grid is its header, and taxa are numbered
 * from 1.
 */
#include "stratigraphy/unitary.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "platform/dialogs.h"
#include "sheet/extraction.h"

// ---------------------------------------------------------------- taxon sets

namespace {

// The 4096 bits as 64 words. Element e is bit e % 256 of byte-set e / 256, so
// bit e % 8 of byte e / 8 overall: on a little-endian machine word e / 64 at
// bit e % 64. Only whole-set operations go through words, where the order of
// the bits does not matter; single elements go through the library's calls.
constexpr int setwords = 64;
using Twords = uint64_t[setwords];
// load and store copy sizeof(Twords) bytes, 512 in all, so a set of another size would be read or
// written past its end.
static_assert(sizeof(setofbyte16) == sizeof(Twords));

// memcpy reads the bytes as words without breaking the alignment or aliasing rules.
inline void load(const setofbyte16 &s, uint64_t *w) { std::memcpy(w, s.bytes, sizeof(Twords)); }
inline void store(setofbyte16 &s, const uint64_t *w) { std::memcpy(s.bytes, w, sizeof(Twords)); }

// Both operands are copied before dest is written, so dest may be one of them; addtoset relies on
// this.
template <class Op> void combine(setofbyte16 &dest, const setofbyte16 &a, const setofbyte16 &b, Op op) {
    Twords x, y;
    load(a, x);
    load(b, y);
    for (int i = 0; i < setwords; ++i)
        x[i] = op(x[i], y[i]);
    store(dest, x);
}

} // namespace

// Numbers out of range are ignored. Element 300 is in byte-set 1, byte 5, bit 4: 300 % 256 is 44,
// 44 / 8 is 5 and 300 % 8 is 4.
void subtractfrom(setofbyte16 &s, int32_t t) {
    if (t < 0 || t > maxunitarytaxa)
        return;
    s.bytes[t / 256][(t % 256) / 8] &= static_cast<uint8_t>(~(1u << (t % 8)));
}

void addtoset(setofbyte16 &s, const setofbyte16 &addset) {
    combine(s, s, addset, [](uint64_t x, uint64_t y) { return x | y; });
}

void addsets(setofbyte16 &dest, const setofbyte16 &a, const setofbyte16 &b) {
    combine(dest, a, b, [](uint64_t x, uint64_t y) { return x | y; });
}

// Keeps what is in a and not in b: bits 1110 less 0110 leave 1000.
void subtractsets(setofbyte16 &dest, const setofbyte16 &a, const setofbyte16 &b) {
    combine(dest, a, b, [](uint64_t x, uint64_t y) { return x & ~y; });
}

void intersect(setofbyte16 &dest, const setofbyte16 &a, const setofbyte16 &b) {
    combine(dest, a, b, [](uint64_t x, uint64_t y) { return x & y; });
}

// True when every element of a is also in b, so an empty a always passes. Leftover bits of all
// words are gathered in one value and tested once.
bool emptydiff(const setofbyte16 &a, const setofbyte16 &b) {
    Twords x, y;
    load(a, x);
    load(b, y);
    uint64_t rest = 0;
    for (int i = 0; i < setwords; ++i)
        rest |= x[i] & ~y[i];
    return rest == 0;
}

// "a lies within b" is the same question as "a less b is empty".
bool setsetin(const setofbyte16 &a, const setofbyte16 &b) { return emptydiff(a, b); }

bool empty(const setofbyte16 &s) {
    Twords x;
    load(s, x);
    uint64_t any = 0;
    for (int i = 0; i < setwords; ++i)
        any |= x[i];
    return any == 0;
}

// Compares all bits, element 0 included, although setsize does not count that one.
bool equalset(const setofbyte16 &a, const setofbyte16 &b) { return std::memcmp(a.bytes, b.bytes, sizeof(Twords)) == 0; }

// Counts elements 1 to n. For n = 10 that is the whole of byte 0, then byte 1 under the mask 7 for
// elements 8, 9 and 10, less element 0. Capping n keeps the last byte inside the set.
int32_t setsize(const setofbyte16 &s, int32_t n) {
    n = std::min(n, maxunitarytaxa);
    if (n < 1)
        return 0;
    // Whole bytes of elements 0..n, then element 0 taken out and the bits
    // above n masked off in the last byte.
    const auto *b = &s.bytes[0][0];
    int32_t count = 0;
    const int last = n / 8;
    for (int i = 0; i < last; ++i)
        count += std::popcount(static_cast<unsigned>(b[i]));
    count += std::popcount(static_cast<unsigned>(b[last] & ((2u << (n % 8)) - 1u)));
    return count - (b[0] & 1u);
}

// The cardinality is a stored count, so it must be renewed by this call after the taxa of a level
// change.
void setcardinality(levellist &list, int32_t n) {
    for (levelT &l : list)
        l.cardinality = setsize(l.taxa, n);
}

levelT newlevel(int32_t section, int32_t level, int32_t gridrow) {
    levelT l;
    l.section = section;
    l.level = level;
    l.gridrow = gridrow;
    return l;
}

// ---------------------------------------------------------------- the grids

Tuagrid::Tuagrid(std::vector<std::string> headers, int32_t datarows)
    : columns(static_cast<int32_t>(headers.size())) {
    // columns was set from the size of headers before this move empties them. The header takes row
    // 0, hence the extra row in growto.
    rows.push_back(std::move(headers));
    growto(datarows + 1);
}

// Out of range gives a reference to one shared empty string, so callers need no bounds check. A
// reference to a real cell must not be kept while the grid grows, since adding rows can move them.
const std::string &Tuagrid::cell(int32_t column, int32_t row) const {
    static const std::string none;
    if (row < 0 || row >= rowcount() || column < 0 || column >= columns)
        return none;
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// The grid grows downwards on demand but never sideways: a column outside it is ignored.
void Tuagrid::setcell(int32_t column, int32_t row, std::string text) {
    if (row < 0 || column < 0 || column >= columns)
        return;
    growto(row + 1);
    rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
}

// Only adds rows, each with one empty string per column; a smaller count changes nothing.
void Tuagrid::growto(int32_t count) {
    while (rowcount() < count)
        rows.emplace_back(static_cast<std::size_t>(columns));
}

// The column order matters: hardsuperpositions and hardsuperpositionconflict read column 0 as the
// taxon above and column 1 as the one below.
Tuagrid newhardsuperposgrid() { return Tuagrid({"Taxon above", "Taxon below"}, uagridrows); }

// Here the sample below comes first, the reverse of the superposition grid; setupmarkers reads the
// columns in this order.
Tuagrid newmarkergrid() { return Tuagrid({"Sample below", "Sample above", "Marker name"}, uagridrows); }

// Fills the grid from row 1 and does not clear it first, so cells for which the text has no token
// keep their contents.
void readuagridtext(std::string_view text, Tuagrid &grid) {
    int32_t row = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // One line: up to CR, LF or CR LF.
        std::size_t end = i;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line = text.substr(i, end - i);
        // A line written by our writer separates its cells by TABs, and the
        // names in it may hold blanks; a hand-made line may use blanks.
        const bool tabbed = line.find('\t') != std::string_view::npos;
        // Blanks separate cells only in a line without TABs: "A b<TAB>C" gives the cells "A b" and
        // "C", while "A b C" gives three.
        auto breaks = [tabbed](char c) { return c == '\t' || (!tabbed && c == ' '); };
        int32_t column = 0;
        std::size_t p = 0;
        while (p < line.size()) {
            // Runs of separators are skipped as one, so two TABs in a row do not make an empty
            // cell; a point has to hold its place.
            if (breaks(line[p])) {
                ++p;
                continue;
            }
            std::size_t q = p;
            while (q < line.size() && !breaks(line[q]))
                ++q;
            std::string_view token = line.substr(p, q - p);
            p = q;
            // Blanks at the ends of a TAB-separated field are layout, not name.
            while (!token.empty() && token.front() == ' ')
                token.remove_prefix(1);
            while (!token.empty() && token.back() == ' ')
                token.remove_suffix(1);
            // A field of blanks alone is dropped without moving to the next column.
            if (token.empty())
                continue;
            // Any token that begins with a point stands for an empty cell and still takes up its
            // column.
            if (token.front() == '.')
                token = {};
            // Tokens beyond the last column are dropped.
            if (column < grid.columns)
                grid.setcell(column, row, std::string(token));
            ++column;
        }
        if (end >= n)
            break;
        // The line end: CR LF counts once.
        i = end + (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n' ? 2 : 1);
        // Keeps an empty row after the one just read. A blank line also moves on to the next row,
        // so the row numbers follow the lines of the text.
        grid.growto(row + 2);
        ++row;
    }
}

namespace {

// The last data row whose column 0 or 1 (both when `both`) holds a text; 0
// when there is none.
int32_t lastfilledrow(const Tuagrid &grid, bool both) {
    // Searches upwards from the end and stops before the header. A text in column 2 alone does not
    // count as filled.
    for (int32_t r = grid.rowcount() - 1; r >= 1; --r) {
        const bool a = !grid.cell(0, r).empty(), b = !grid.cell(1, r).empty();
        if (both ? (a && b) : (a || b))
            return r;
    }
    return 0;
}

} // namespace

// The counterpart of readuagridtext. Each cell is followed by a TAB, so the reader takes every
// line as tabbed and names may hold blanks. Empty cells become points, which keeps the later
// columns in place, and empty rows above the last filled one are written too.
std::string uagridtext(const Tuagrid &grid) {
    std::string out;
    const int32_t last = lastfilledrow(grid, false);
    for (int32_t r = 1; r <= last; ++r) {
        for (int32_t c = 0; c < grid.columns; ++c) {
            const std::string &s = grid.cell(c, r);
            out += s.empty() ? std::string(".") : s;
            out += '\t';
        }
        out += "\r\n";
    }
    return out;
}

// ---------------------------------------------------------------- selection

std::string unitaryselectionerror(const Tmyarray &arr) {
    // Taxon numbers are elements of the fixed-size sets, which bounds how many columns can be
    // used.
    if (arr.numcolumns > maxunitarytaxa)
        return "Too many taxa (max 4095)";
    if (arr.numcolumns < 2)
        return "Too few taxa (min 2)";
    if (arr.numgroups < 1)
        return "Need one group column (sections)";
    // Missing groups are refused before the test for contiguous rows, which uses the group numbers
    // as indices.
    for (int r = 1; r <= arr.numrows; ++r)
        if (arr.group1nums[r] == MISSING_INT)
            return "Missing values not allowed (row " + nameat(arr.rownames, r) + ")";
    // The run counts a section at every change of group between rows and
    // takes the n-th section's selection from the n-th group: a group split
    // over several blocks would make the two disagree.
    std::vector<bool> seen(static_cast<std::size_t>(arr.numgroups1) + 1, false);
    for (int r = 1; r <= arr.numrows; ++r) {
        const int g = arr.group1nums[r];
        // Only the first row of a block goes on to the test; r > 1 keeps row 1 from looking at a
        // row before it. Groups 1, 1, 2, 1 are refused at row 4, where group 1 starts a second
        // time.
        if (r > 1 && g == arr.group1nums[r - 1])
            continue;
        if (g >= 1 && g <= arr.numgroups1) {
            if (seen[static_cast<std::size_t>(g)])
                return "Section " + nameat(arr.group1names, g) + " is not in contiguous rows";
            seen[static_cast<std::size_t>(g)] = true;
        }
    }
    return {};
}

// ---------------------------------------------------------------- the data

void Tunitarydata::droplists() {
    // Empties the lists and drops the two optional marker lists. BGD and revers are not touched
    // here; hardsuperpositions sizes and zeroes them itself.
    BGA.clear();
    BGB.clear();
    BGC.clear();
    BGE.clear();
    BG1.clear();
    BGM.clear();
    BGI.clear();
    contralist.clear();
    pathmax.clear();
    markerlinklist.reset();
    markerlist.reset();
    hardsupertaxlist.clear();
}

// ---------------------------------------------------------------- grids -> lists

void hardsuperpositions(Tunitarydata &d, const Tuagrid &grid, const std::vector<std::string> &colnames, int32_t n) {
    d.hardsupertaxlist.clear();
    // Ends at the last row with both names. Rows above it are taken as they are, even half-filled
    // ones.
    const int32_t last = lastfilledrow(grid, true);
    for (int32_t r = 1; r <= last; ++r)
        d.hardsupertaxlist.push_back({grid.cell(0, r), grid.cell(1, r)});
    // One larger than n because taxa count from 1. Index 0 takes the entries whose name is not
    // found, so they mark no real taxon.
    d.BGD.setlength(n + 1, n + 1);
    d.BGD.fill(0);
    d.revers.setlength(n + 1, n + 1);
    d.revers.fill(0);
    // The first column of each name, as a linear search for it would find.
    std::unordered_map<std::string, int32_t> number;
    const int32_t known = std::min<int32_t>(n, static_cast<int32_t>(colnames.size()));
    // Running downwards lets the lowest column overwrite the others: with names A, B, A the entry
    // for A is first 3 and ends as 1.
    for (int32_t t = known; t >= 1; --t)
        number[colnames[static_cast<std::size_t>(t - 1)]] = t;
    auto find = [&number](const std::string &name) {
        const auto it = number.find(name);
        return it == number.end() ? 0 : it->second;
    };
    // The row is the taxon below and the column the taxon above. With A as column 1 and B as
    // column 2, "A above B" sets BGD[2][1].
    for (const hardsupertaxT &h : d.hardsupertaxlist)
        d.BGD[find(h.belowtaxon)][find(h.abovetaxon)] = hardmark;
}

// Returns the message for the first closed chain found, or an empty string when the entries agree
// with each other.
std::string hardsuperpositionconflict(const Tuagrid &grid) {
    // Names as vertices in order of first mention, each entry an arc from
    // the taxon above to the taxon below.
    std::unordered_map<std::string, int32_t> number;
    std::vector<std::string> names;
    std::vector<std::vector<int32_t>> below;
    const auto vertex = [&](const std::string &name) {
        // The size of names before the insertion is the new vertex's number, so names, below and
        // the map stay in step.
        const auto [it, added] = number.try_emplace(name, static_cast<int32_t>(names.size()));
        if (added) {
            names.push_back(name);
            below.emplace_back();
        }
        return it->second;
    };
    const int32_t last = lastfilledrow(grid, true);
    for (int32_t r = 1; r <= last; ++r) {
        const std::string &a = grid.cell(0, r), &b = grid.cell(1, r);
        if (a.empty() || b.empty())
            continue;
        const int32_t u = vertex(a), v = vertex(b);
        below[static_cast<std::size_t>(u)].push_back(v);
    }
    // A depth-first search on an explicit stack (a file may hold a long
    // chain); an arc back to a vertex on the path closes a chain.
    enum : uint8_t { unseen, onpath, done };
    // onpath marks the vertices of the current chain. done marks those fully searched without
    // finding a closed chain, which need no second visit.
    std::vector<uint8_t> state(names.size(), unseen);
    struct Tframe {
        int32_t v;
        std::size_t next;
    };
    std::vector<Tframe> path;
    for (int32_t root = 0; root < static_cast<int32_t>(names.size()); ++root) {
        if (state[static_cast<std::size_t>(root)] != unseen)
            continue;
        path.push_back({root, 0});
        state[static_cast<std::size_t>(root)] = onpath;
        while (!path.empty()) {
            // f refers into path, so it must not be used after a push_back, which can move the
            // frames. For that reason next is advanced before the push and the loop starts over.
            Tframe &f = path.back();
            const std::vector<int32_t> &arcs = below[static_cast<std::size_t>(f.v)];
            if (f.next == arcs.size()) {
                state[static_cast<std::size_t>(f.v)] = done;
                path.pop_back();
                continue;
            }
            const int32_t w = arcs[f.next++];
            if (state[static_cast<std::size_t>(w)] == unseen) {
                state[static_cast<std::size_t>(w)] = onpath;
                path.push_back({w, 0});
                continue;
            }
            if (state[static_cast<std::size_t>(w)] == done)
                continue;
            // The chain from w along the path back to w.
            std::size_t from = path.size() - 1;
            // w is on the path, so this search always ends. An entry "A above A" stops at once and
            // gives a chain of one link.
            while (path[from].v != w)
                --from;
            std::vector<std::string> links;
            for (std::size_t k = from; k < path.size(); ++k) {
                // The last vertex of the path links back to w, which closes the chain.
                const int32_t next = k + 1 < path.size() ? path[k + 1].v : w;
                links.push_back(names[static_cast<std::size_t>(path[k].v)] + " above " +
                                names[static_cast<std::size_t>(next)]);
            }
            std::string text = links.size() == 1 ? "Contradictory hard superposition: "
                                                 : "Contradictory hard superpositions: ";
            // For A above B, B above C and C above A the links are joined as "A above B, B above C
            // and C above A".
            for (std::size_t k = 0; k < links.size(); ++k)
                text += (k == 0 ? "" : k + 1 == links.size() ? " and " : ", ") + links[k];
            return text;
        }
    }
    return {};
}

void setupmarkers(Tunitarydata &d, const Tuagrid &grid) {
    // Without any sample name the list stays absent, not empty, and makemarkerlinklist then makes
    // no links.
    d.markerlist.reset();
    const int32_t last = lastfilledrow(grid, false);
    if (last == 0)
        return;
    d.markerlist.emplace();
    for (int32_t r = 1; r <= last; ++r) {
        markerT m;
        m.belowsample = grid.cell(0, r);
        m.abovesample = grid.cell(1, r);
        m.markername = grid.cell(2, r);
        d.markerlist->push_back(std::move(m));
    }
}

namespace {

// Locates one marker row in the levels; the message that refuses it, or "".
std::string locatemarker(markerT &m, const levellist &levels) {
    // Counts the levels that carry each name and remembers the position of the last match, which
    // is used only when the count is 1.
    int above = 0, below = 0;
    int a = 0, b = 0;
    for (int p = 0; p < static_cast<int>(levels.size()); ++p) {
        const std::string &label = levels[static_cast<std::size_t>(p)].levelabel;
        if (label == m.abovesample) {
            ++above;
            a = p;
        }
        if (label == m.belowsample) {
            ++below;
            b = p;
        }
    }
    // The sample above is reported first when both names were given and neither is found.
    if (above == 0 && below == 0) {
        if (!m.abovesample.empty())
            return "Marker bed sample " + m.abovesample + " not found";
        if (!m.belowsample.empty())
            return "Marker bed sample " + m.belowsample + " not found";
        return "Marker bed above and below sample are blank";
    }
    if (above >= 2)
        return "Marker bed sample " + m.abovesample + " not unique";
    if (below >= 2)
        return "Marker bed sample " + m.belowsample + " not unique";
    // After the tests before this one each count is 0 or 1 and not both are 0, so past this line
    // exactly one sample was found. The other side is worked out from its neighbour.
    if (above == 1 && below == 1)
        return "Both below and above sample given for marker bed - exiting";
    // Tests q against the ends of the list before using it as an index; p must already be a valid
    // position.
    auto samesection = [&levels](int p, int q) {
        return q >= 0 && q < static_cast<int>(levels.size()) &&
               levels[static_cast<std::size_t>(p)].section == levels[static_cast<std::size_t>(q)].section;
    };
    // Positions increase downwards, so the neighbour below is a + 1. A sample above at position 4
    // gives level 5 below, or nolevelbelow when position 5 belongs to another section or does not
    // exist.
    if (above == 1) {
        m.abovelevel = a;
        m.belowlevel = samesection(a, a + 1) ? a + 1 : nolevelbelow;
    } else {
        m.belowlevel = b;
        m.abovelevel = samesection(b, b - 1) ? b - 1 : nolevelabove;
    }
    return {};
}

} // namespace

void makemarkerlinklist(Tunitarydata &d) {
    if (!d.markerlist) {
        d.markerlinklist.reset();
        return;
    }
    // Created empty before the markers are located, so after a refusal the list is present but
    // holds no links.
    d.markerlinklist.emplace();
    std::vector<markerT> &markers = *d.markerlist;
    for (markerT &m : markers) {
        // Writes the two levels into the marker itself, so d.markerlist changes too. The first
        // refusal is shown and ends the work; markers before it keep the levels they were given.
        const std::string refusal = locatemarker(m, d.BGA);
        if (!refusal.empty()) {
            dialogs().error(refusal);
            return;
        }
    }
    // Goes through both orders of every pair, so two markers of one name can give two links. With
    // levels 3 and 4 for one and 9 and 10 for the other, the links are 3 with 10 and 9 with 4. The
    // range tests leave out a marker side that has no level in its section.
    for (std::size_t q = 0; q < markers.size(); ++q)
        for (std::size_t s = 0; s < markers.size(); ++s)
            if (s != q && markers[q].markername == markers[s].markername && markers[q].abovelevel >= 0 &&
                markers[s].belowlevel < nolevelbelow)
                d.markerlinklist->push_back({markers[q].abovelevel, markers[s].belowlevel});
}
