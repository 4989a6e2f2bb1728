// The unitary associations related back to the sections, the UA table's
// codes, and the texts of the result grids of the sections, cliques, path,
// correlations, reproducibility and real arcs (no widgets).
//
// After the associations exist (unitaryassoc.h) every sample level gets the
// range of UAs its taxa fit (correlate); each UA is marked identified in a
// section directly or within a range (reproducibility); UAs identified
// directly in a common section are superposed (computeBp); and UAs off the
// longest chain of such superpositions are suggested for merging with the
// path UA they share most taxa with (reducebiozones). Then the UA table's
// codes are computed (prepareUA).
//
// UAs are 1..U in BGI order, UA 1 the oldest; sections 1..numsections as in
// BGA; taxa 1..N named colnames[t-1]. Grids are Tuagrid texts, row 0 their
// titles where they have one, the youngest unit at the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/datumfile.h"
#include "stratigraphy/unitary.h"

struct Tmyarray;

// ---------------------------------------------------------------- correlation

// The ua1 of a sample level that fits no UA (ua2 is then 0).
inline constexpr int32_t nouafit = 2147483647;

// ua1, ua2 of every level of BGA: the first and last UA holding all of the
// level's taxa (after range filling); nouafit and 0 for a level without taxa
// or fitting none.
void correlate(Tunitarydata &d, int32_t n);

// BGL, (U+1) x (numsections+1): 2 where a level of the section fits the UA
// alone; 1 over the range of a level whose range holds no end of a level
// accepted before it (levels taken by increasing width); 0 elsewhere.
void reproducibility(Tunitarydata &d);

// Bp, (U+1)^2: 1 (i < j) and -1 (i > j) for UAs both identified directly in a
// common section, else 0.
void computeBp(Tunitarydata &d);

// Codes of suggested merges in Bp: without an observed superposition, and
// with one (below / above).
inline constexpr int32_t mergeplain = 10;
inline constexpr int32_t mergebelow = 11;
inline constexpr int32_t mergeabove = -11;

// The longest chain of observed superpositions in Bp (first source and first
// target of greatest length); each UA off it is marked for merging with the
// lowest-numbered path UA sharing most taxa with it, when they share one.
// Nothing is marked when no UA lies below another.
void reducebiozones(Tunitarydata &d, int32_t n);

// ---------------------------------------------------------------- the UA table

// Codes of uar2[u][x].
enum Tuacode : int32_t {
    uaabsent = 0,     // x not in UA u
    uaunmerged = 1,   // x in no UA; u in the range of an unmerged clique holding x
    uaobserved = 2,   // x in UA u and seen in a level fitting u alone
    uafilled = 3,     // x in UA u, seen in no level fitting u alone
};

// uaM, uaN, uaarray (sized) and uar2 from BGI, BGE and BGA for taxa 1..n.
void prepareUA(Tunitarydata &d, int32_t n);

// Sorts the taxon columns 1..uaN of uaarray by (first, last) UA with code 2
// or 3 (a column without one last), a heap sort that moves headers[c] with
// column c (headers has at least uaN+1 elements, element 0 unused).
void uasort(TarrayII &uaarray, int32_t uaM, int32_t uaN, std::vector<std::string> &headers);

// Sorts a[1..n] into decreasing order by heap sort, each move applied to b, c
// and d at the same index too (all have at least n+1 elements). n >= 2.
void sort4(int32_t n, std::vector<int32_t> &a, std::vector<int32_t> &b, std::vector<int32_t> &c,
           std::vector<int32_t> &d);

// The dictionary's full name of a taxon code (exact comparison, the first
// entry of that code); a code not in it comes back unchanged.
std::string finddict(const std::string &name, const std::vector<Tdictionaryentry> &dictionary);

// ---------------------------------------------------------------- the grids

// "Section 1", "Section 2", "Common species", "Percentage": every pair of
// sections of the selection (selected for a run or not; a section starts
// wherever the first group column changes), the taxa present (a number above
// 0) in both, and 100 * common / union truncated, largest first ("NA", last,
// for two sections without taxa).
Tuagrid secsimgrid(const Tmyarray &arr);

// C+1 rows, n+2 columns: row 0 the taxon names from column 2; clique i in row
// C - i + 1 with its number, label and "1"/"0" per taxon.
Tuagrid maxcliqgrid(const Tunitarydata &d, const std::vector<std::string> &colnames, int32_t n);
// The painting code of a cell of that grid: 1 (black) when the column's taxon
// is in the row's clique, 0 (white) when not, -1 for a cell not painted (titles,
// number and label columns, taxa beyond numspecies).
int32_t maxcliqcode(const Tunitarydata &d, int32_t col, int32_t row);

// Every contradiction's ratio (the smaller count over the larger, 1 when a
// count is 0), and contralist sorted by it, largest first; equal ratios keep
// their order.
void ratecontradictions(std::vector<contraT> &contralist);
// "Clique i", "Clique j", "i below j", "j below i", "Ratio", "Details": one row
// per contradiction in list order, "Click" in the last column (a link to the
// row's contradiction).
Tuagrid contrasgrid(const std::vector<contraT> &contralist);

// No title row, two columns: clique number and label. The longest path, its
// top in row 0; the dead-end cliques and the unmerged cliques in clique
// order. An empty list gives one empty row.
Tuagrid longestgrid(const Tunitarydata &d);
Tuagrid cherrygrid(const Tunitarydata &d);
Tuagrid unmergedgrid(const Tunitarydata &d);

// "Section", "Level", "First UA", "Last UA": every level of BGA with its
// section's name; "?" for a level fitting no UA.
Tuagrid corrgrid(const Tunitarydata &d, const Tmyarray &arr);

// U+1 rows, numsections+1 columns: row 0 the selected sections' numbers among
// all sections; UA U - r + 1 in row r with BGL's "2", "1" or "0".
Tuagrid reprogrid(const Tunitarydata &d);
// The painting code of a cell of that grid: 2 (black), 1 (grey) or 0 (white)
// for the cells of UAs and sections, -1 for the others.
int32_t reprocode(const Tunitarydata &d, int32_t col, int32_t row);

// "UA above", "UA below", "Frequency": for each pair of neighbouring UAs (the
// highest in row 1) the number of pairs a, b with a only in the lower, b only
// in the upper and a found below b (BGD > 0).
Tuagrid realarcsgrid(const Tunitarydata &d, int32_t n);

// ---------------------------------------------------------------- contradiction details

// The taxon pairs behind one contradiction drawn on two rows: the taxa of the
// lower clique (cliq1) along the bottom, those of the upper along the top,
// each pair a line whose dotted half touches the taxon found lower.
struct Tcontradictionlabel {
    double x = 0, y = 0;
    std::string text;
};
struct Tcontradictionline {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool dotted = false; // else dashed
};
struct Tcontradictionpicture {
    std::vector<Tcontradictionlabel> labels;     // the taxa
    std::vector<Tcontradictionline> lines;       // two halves per pair, lower half first
    std::vector<Tcontradictionlabel> reprolabels; // |v| at each pair's midpoint, when asked for
};
// names[t-1] names taxon t (used with uselabels; a number beyond the list
// shows as its number).
Tcontradictionpicture contradictionpicture(const contraT &contra, const std::vector<std::string> &names,
                                           bool uselabels, bool reproducibilities);
// Titles "cliq1: label1", "cliq2: label2", "Over/under", "Reproducibility";
// one row per pair: the two taxon names, "over" for v < 0 else "under", |v|.
Tuagrid contradictiongrid(const contraT &contra, const std::vector<std::string> &names);
