// The data model of the unitary associations method, without widgets: the
// taxon sets and their operations, the level record and the lists of the
// method, the hard superposition and marker bed grids with their text files,
// and what the run turns those grids into. The window (unitaryUnit.h) holds a
// Tunitarydata and shows it; the run (unitaryrun.h) and the outputs work on it
// and test without a window.
//
// Conventions: taxa are numbered 1..N (the selected columns in order), element
// 0 of a taxon set is never used, so at most 4095 taxa. Level positions are
// 0-based places in the level list BGA; within a section a smaller position is
// higher (younger). Messages go through dialogs() (platform/dialogs.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/bigset.h"

struct Tmyarray;

// ---------------------------------------------------------------- taxon sets

// The most taxa a run can hold: element 0 of a set is never used.
inline constexpr int maxunitarytaxa = 4095;

// The operations work on the set's 64 words of 64 bits at once. Every
// destination may be one of the operands.
void subtractfrom(setofbyte16 &s, int32_t t);                                       // s := s - {t}
void addtoset(setofbyte16 &s, const setofbyte16 &addset);                            // s := s + addset
void addsets(setofbyte16 &dest, const setofbyte16 &a, const setofbyte16 &b);         // dest := a + b
void subtractsets(setofbyte16 &dest, const setofbyte16 &a, const setofbyte16 &b);    // dest := a - b
void intersect(setofbyte16 &dest, const setofbyte16 &a, const setofbyte16 &b);       // dest := a * b
bool setsetin(const setofbyte16 &a, const setofbyte16 &b);                           // a is a subset of b
bool emptydiff(const setofbyte16 &a, const setofbyte16 &b);                          // a - b is empty
bool empty(const setofbyte16 &s);                                                    // no element
bool equalset(const setofbyte16 &a, const setofbyte16 &b);                           // same elements
// The number of elements among 1..n (n clamped to 4095).
int32_t setsize(const setofbyte16 &s, int32_t n);

// Whether a cell of the selection marks the taxon present in the sample: a
// number above 0. Empty and "?" cells (the missing value) are "not observed",
// an absence, like 0 and negative values.
inline bool unitarypresent(double v) { return v > 0.0 && v != MISSING; }

// ---------------------------------------------------------------- the records

// One sample level, maximal horizon, clique, path position or unitary
// association: every list of the method is a list of these.
struct levelT {
    int32_t section = 0;     // selected section, 1-based in order of appearance (0 for path positions, UAs)
    int32_t level = 0;       // sample within its section from the top, 1-based; position number for path positions
    int32_t orglevel = 0;    // sample levels and their horizons: own position in BGA (0-based)
    int32_t gridrow = 0;     // sample levels and horizons: row in the selection (1-based)
    int32_t cardinality = 0; // number of taxa (setcardinality); -1 marks a horizon used as a clique seed
    int32_t ua1 = 0, ua2 = 0; // a range of UAs (sample levels) or of path positions (unmerged cliques)
    int32_t levetag = 0;     // sample levels: the row's group number in the first group column
    setofbyte16 taxa;
    setofbyte16 origtaxa;    // sample levels: as observed, before the ranges were filled
    std::vector<int32_t> taxlist; // cliques: taxon numbers in increasing order
    bool notmax = false;     // the taxa lie within another record's
    bool cherry = false;     // clique off the longest path at a dead end
    bool notmerged = false;  // clique off the longest path not merged into a position
    bool visited = false;    // sample levels: on the current search path above/below
    std::string levelabel;
};

// A record with the three values given, no taxa, no flags, and 0 or empty
// elsewhere.
levelT newlevel(int32_t section, int32_t level, int32_t gridrow);

using levellist = std::vector<levelT>;

// Stores in every record of the list the number of its taxa among 1..n.
void setcardinality(levellist &list, int32_t n);

// One hard superposition: abovetaxon lies above belowtaxon.
struct hardsupertaxT {
    std::string abovetaxon;
    std::string belowtaxon;
};

// One marker bed row: the sample just above or just below the bed in one
// section, and the bed's name. After locating: abovelevel is the position in
// BGA of the level just above the bed (-1 when none in the section),
// belowlevel that of the level just below it (99999 when none).
struct markerT {
    std::string abovesample;
    std::string belowsample;
    std::string markername;
    int32_t abovelevel = 0;
    int32_t belowlevel = 0;
};
inline constexpr int32_t nolevelabove = -1;
inline constexpr int32_t nolevelbelow = 99999;

// A link across marker beds: the level at position upper lies above the level
// at position lower (in the same or another section).
struct markerlinkT {
    int32_t upper = 0;
    int32_t lower = 0;
    bool operator==(const markerlinkT &) const = default;
};

// The mark of a hard superposition in the taxon superposition matrix:
// BGD[b][a] for taxon a above taxon b.
inline constexpr int32_t hardmark = 2147483647;

// ---------------------------------------------------------------- the grids

// A grid of texts as the hard superposition and marker bed tabs show it: row 0
// the column headers, data rows from 1. Filled only by loading a file; a cell
// keeps its text until a later load overwrites it.
struct Tuagrid {
    int32_t columns = 0;
    std::vector<std::vector<std::string>> rows; // rows[row][column]

    Tuagrid() = default;
    Tuagrid(std::vector<std::string> headers, int32_t datarows);
    int32_t rowcount() const { return static_cast<int32_t>(rows.size()); } // header row included
    const std::string &cell(int32_t column, int32_t row) const;
    void setcell(int32_t column, int32_t row, std::string text);
    // Grows to at least count rows (header included), new cells empty.
    void growto(int32_t count);
};

// The number of data rows the grids have at first.
inline constexpr int32_t uagridrows = 20;
// "Taxon above", "Taxon below" and "Sample below", "Sample above", "Marker name".
Tuagrid newhardsuperposgrid();
Tuagrid newmarkergrid();

// Reads the text of a hard superposition or marker bed file into the grid from
// data row 1, growing it as needed. A row ends at CR, LF or CR LF. A line
// holding a TAB is split at TABs only (a run of TABs is one break, blanks
// inside a field belong to the name, blanks at its ends are dropped); a line
// without one is split at blanks. A token starting
// with "." is an empty cell; tokens beyond the grid's columns are dropped; the
// last token is kept without a separator after it.
void readuagridtext(std::string_view text, Tuagrid &grid);
// The file's text: every data row up to the last whose column 0 or 1 is not
// empty, each cell followed by a TAB (an empty cell as "."), then CR LF.
// The window reads and writes the files themselves (unitaryUnit.h).
std::string uagridtext(const Tuagrid &grid);

// ---------------------------------------------------------------- selection

// The run's checks of a selection, in order: "Too many taxa (max 4095)",
// "Too few taxa (min 2)", "Need one group column (sections)", "Missing values
// not allowed (row NAME)" for a row without a section, "Section NAME is not in
// contiguous rows". The message, or "" when the selection is usable.
std::string unitaryselectionerror(const Tmyarray &arr);

// ---------------------------------------------------------------- the data

// The options the run reads from the "Run" tab.
struct Tunitaryoptions {
    std::vector<bool> sectionselected; // one per group of the first group column, in group order
    bool endemic = false;              // "Null endemic taxa"
    bool skipmax = false;              // "Skip max cliques step"
    int32_t mergethreshold = 0;        // "Gk merge threshold:"
};

// The fields the run builds and the outputs read. Taxa 1..N, cliques 1..C
// (BGE), UAs 1..U (BGI), path positions 1..P; every matrix indexed from 1,
// row and column 0 allocated and not read.
struct Tunitarydata {
    int32_t numsections = 0; // sections taking part in the run
    int32_t numspecies = 0;  // N of the last completed run
    int32_t bghM = 0;        // P
    int32_t uaM = 0, uaN = 0; // U and N of the UA table

    levellist BGA; // sample levels of the selected sections, in row order
    levellist BGB; // local maximal horizons
    levellist BGC; // residual maximal horizons
    levellist BGE; // maximal cliques
    levellist BG1; // path positions with ranges filled
    levellist BGM; // path positions after the virtual edges
    levellist BGI; // the unitary associations, UA 1 (oldest) first
    std::vector<contraT> contralist;
    std::vector<int32_t> pathmax; // clique numbers of the longest path, bottom first
    // Absent when the marker grid has no rows; markerlinklist is then absent
    // too and the run works without marker beds. A marker bed message leaves
    // markerlinklist present and empty.
    std::optional<std::vector<markerT>> markerlist;
    std::optional<std::vector<markerlinkT>> markerlinklist;
    std::vector<hardsupertaxT> hardsupertaxlist;

    TarrayII BGG;     // (C+1)^2 clique superposition graph without cycles
    TarrayII Bp;      // (U+1)^2 superpositions between UAs, suggested merges
    TarrayII BGH;     // (P+1) x (N+1) taxon in path position
    TarrayII BGF;     // (C+1)^2 clique superposition matrix
    TarrayII BGD;     // (N+1)^2 taxon superposition matrix
    TarrayII BGDOrig; // BGD before contradictory pairs became co-occurrences
    TarrayII BGL;     // (U+1) x (numsections+1) reproducibility
    TarrayII uaarray; // (U+1) x (N+1) the UA table as drawn
    TarrayII uar2;    // (U+1) x (N+1) the UA table as computed
    TarrayI seclist;  // 0-based: element k-1 the number of the k-th selected section
    DynMatrix<uint8_t> revers; // (N+1)^2 pair seen in reverse order

    bool computed = false; // true from the end of the first completed run

    // Drops every result list, the marker and hard superposition lists
    // included (a new selection); computed keeps its value.
    void droplists();
};

// ---------------------------------------------------------------- grids -> lists

// Builds hardsupertaxlist from the grid (every row up to the last whose
// columns 0 and 1 both hold a name), sizes BGD and revers (n+1)^2 with zeros,
// and marks BGD[b][a] = hardmark for taxon a above taxon b. Names are compared
// exactly with colnames (taxon t is colnames[t-1]); an unknown name matches no
// taxon and the entry has no effect.
void hardsuperpositions(Tunitarydata &d, const Tuagrid &grid, const std::vector<std::string> &colnames, int32_t n);

// The hard superpositions of the grid (the entries hardsuperpositions takes,
// those with both names) that no order of the taxa can meet: a taxon above
// itself, or a chain of entries leading back to its start ("B above C" with
// "C above B"). The message naming the first such chain a depth-first search
// meets, taxa in order of first mention and entries in row order, e.g.
// "Contradictory hard superpositions: B above C and C above B"; "" when there
// is none. Names are compared exactly, whether in the selection or not.
std::string hardsuperpositionconflict(const Tuagrid &grid);

// Builds markerlist from the grid: every row up to the last whose column 0 or
// 1 is not empty; absent when there is none.
void setupmarkers(Tunitarydata &d, const Tuagrid &grid);

// Locates every marker bed row among the levels of BGA (by label) and links
// the levels across beds of the same name. Only when markerlist exists; any
// of its five messages leaves markerlinklist present and empty.
void makemarkerlinklist(Tunitarydata &d);
