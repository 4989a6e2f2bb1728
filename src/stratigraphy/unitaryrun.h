// The run of the unitary associations method, without widgets, from the
// selection to the unitary associations: the sample levels of the selected
// sections, the removal of endemic taxa, the filling of every taxon's range
// through its sections (across marker beds), the taxon superposition matrix,
// and the maximal horizons and cliques; the steps after the cliques are in
// unitaryassoc.h.
//
// Method: J. Guex (1991), Biochronological Correlations, Springer. Two taxa
// co-occur when their ranges overlap in some section; otherwise they are
// superposed. Sample levels whose taxa all lie in another level add nothing
// (maximal horizons), and each residual horizon is grown into a maximal set
// of pairwise co-occurring taxa (a maximal clique of the co-occurrence graph).
//
// Every step is a plain function on a Tunitarydata (unitary.h), so a test may
// enter at any step with a fixture. Messages go through dialogs(); the status
// line and the count labels are reached through Tunitaryfeedback, and the
// message loop runs only through its hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "numlib/runhooks.h"
#include "stratigraphy/unitary.h"

struct Tmyarray;

// The count labels of the "Run" tab.
enum class Tuacount { reshor, maxcliq, ua, contra, cycles, virtua };

// What the run tells its caller while it works. Every member may be empty.
struct Tunitaryfeedback {
    // The status line; "" clears it.
    std::function<void(const std::string &text)> status;
    // A count label ("Residual horizons:" ...) set to a number.
    std::function<void(Tuacount label, int32_t value)> count;
    // hooks.goon(-1) is called wherever the message loop may run; a false
    // answer stops the run there.
    Trunhooks hooks;
};

// How a run ended.
enum class Tunitaryend {
    associations,     // the unitary associations are built: the run is complete so far
    hardconflict,     // contradictory hard superpositions, refused before the run
    cycle,            // "Cycle in section superpositions" while filling ranges
    onehorizon,       // fewer than 2 residual horizons
    nosuperpositions, // no arc between cliques
    stopped,    // the hooks asked the run to stop
};

// One run on the selection: the hard superpositions checked (contradictory
// ones are refused with their message before anything else, d untouched),
// taxon names checked, levels, marker beds, ranges, horizons, the matrix, the
// cliques, their superpositions without cycles, the longest path and the
// unitary associations (unitaryassoc.h). d receives every list the run makes
// (also when it ends early); computed and numspecies are left alone. The
// status line is cleared on every exit.
Tunitaryend unitaryrun(Tunitarydata &d, const Tmyarray &arr, const Tunitaryoptions &options,
                       const Tuagrid &hardgrid, const Tuagrid &markergrid, const Tunitaryfeedback &feedback);

// ---------------------------------------------------------------- the steps

// "Taxon <name> duplicated" for every taxon whose name equals an earlier
// one's (exact comparison), once per later duplicate.
void checkduplicatetaxa(const std::vector<std::string> &colnames);

// Builds BGA (one level per row of a selected section, in row order, with the
// taxa present in the row), seclist (R+1 elements; element k-1 the number of
// the k-th selected section, counted over all sections) and numsections.
// Sections start wherever the first group column changes between rows; level
// numbers count every row of a section. selected[s-1] is section s; a section
// beyond the list counts as selected.
void buildsamplelevels(Tunitarydata &d, const Tmyarray &arr, const std::vector<bool> &selected);

// Removes from every level each taxon 1..n found in exactly one section.
void removeendemictaxa(Tunitarydata &d, int32_t n);

// Fills the range of every taxon 1..n within every section: the taxon is
// added to each level between the highest level at or above which it occurs
// and the lowest at or below which it occurs, occurrences reached across
// marker links counting too. Each level's two answers are settled once per
// taxon, so the work is linear in levels and links. A search that comes back
// to a level on its own path shows "Cycle in section superpositions" once and
// answers false (the ranges are then partly filled). The single level of the
// last section is not examined.
bool fillranges(Tunitarydata &d, int32_t n);

// BGB: copies of the levels of BGA not contained in another level of their
// section; the dropped levels of BGA are marked notmax. Of equal levels the
// later survives.
void local_maximal_horizons(Tunitarydata &d);
// BGC: copies of the horizons of BGB not contained in another horizon of any
// section; the dropped horizons are marked notmax.
void residual_maximal_horizons(Tunitarydata &d);

// The taxon superposition matrix BGD (with BGDOrig and revers) for taxa 1..n
// from the horizons of BGB, the hard superpositions of the grid marked first.
// BGD[i][j]: hardmark for a hard superposition (i below j), k > 0 when i was
// found entirely below j in k sections and never above, -1 when the taxa
// co-occur or were found in both orders, 0 when nothing is known. BGDOrig
// keeps the count of a pair found in both orders.
//
// makematrix_A_fast compares positions within each section; makematrix_A also
// compares levels of different sections through the marker links, counting
// every pair of sections in which both taxa occur. Both read first and last
// appearances from a per-taxon, per-section table; makematrix_A reads whether
// a level lies at or below another from a table built once from the links.
void makematrix_A_fast(Tunitarydata &d, const Tuagrid &hardgrid, const std::vector<std::string> &colnames,
                       int32_t n, const Tunitaryfeedback &feedback);
// False when the hooks asked to stop.
bool makematrix_A(Tunitarydata &d, const Tuagrid &hardgrid, const std::vector<std::string> &colnames, int32_t n,
                  const Tunitaryfeedback &feedback);

// BGE: every residual horizon, greatest first (the first among equals), grown
// by each taxon 1..n in increasing order that co-occurs (BGD -1) with every
// taxon already in the clique; the label is the horizon's, with "*" when the
// clique grew. Cliques within another clique are then removed (compactlist2).
// Reports the number of cliques so far after each. False when the hooks asked
// to stop.
bool maximal_cliques(Tunitarydata &d, int32_t n, const Tunitaryfeedback &feedback);
// BGE as copies of the residual horizons ("Skip max cliques step").
void copyBGCtoBGE(Tunitarydata &d);
// Marks every record whose taxa lie within those of another unmarked record
// (of equal records the later survives) and removes the marked ones.
void compactlist2(levellist &list);
