// What the unitary associations run says about each taxon, and the conflict
// counts of the maximal cliques, as grids of texts (no widgets): the
// co-occurrences and superpositions of every pair of taxa, the pairs seen in
// both orders (virtual edges), the number of sections holding each taxon, a
// taxon's presence per UA and section, the diachronism of first and last
// appearances, and the clique statistics.
//
// Every function reads a completed run (unitary.h): taxa 1..N are named
// colnames[t-1]; row 0 of each grid holds the titles; the youngest unit is at
// the top. Numbers are written with platform/numformat.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/datumfile.h"
#include "stratigraphy/unitary.h"

// "Taxon 1", "Taxon 2", "Cooccurrences", "Superpositions", "Ratio", "FAD tax
// 1 (sol)": one row per pair a > b whose ranges overlap in some section of
// the local maximal horizons (BGB). Superpositions count the sections where b
// begins at or below a's first appearance or ends at or above a's last. The
// last column, for a pair seen together in a single section, names the
// lowest horizon of that section holding a (its sample label). Per taxon and
// section the first and last horizons are tabled once, so the work is
// N^2 x sections.
Tuagrid cooccurgrid(const Tunitarydata &d, const std::vector<std::string> &colnames);

// "Taxon 1", "Taxon 2", "Frequency": the pairs i > k found below each other
// in some sections (BGDOrig) and entirely above in others (revers).
Tuagrid virtualedgesgrid(const Tunitarydata &d, const std::vector<std::string> &colnames);

// The number of selected sections in which some sample level holds taxon t,
// for t = 1..n (element 0 unused).
std::vector<int32_t> taxonlocalities(const Tunitarydata &d, int32_t n);
// "Taxon", "Localities"; with a dictionary (not empty) a middle, untitled
// column with each taxon's dictionary name.
Tuagrid taxfreqgrid(const Tunitarydata &d, const std::vector<std::string> &colnames,
                    const std::vector<Tdictionaryentry> &dictionary);

// The presence of taxon t per UA (rows, UA 1 at the bottom) and selected
// section (columns, headed by the section's number among all sections): "2"
// when a sample level fitting that UA alone holds t in the section, "1" when
// t is in the UA and some level of the section holds it, else "0".
Tuagrid distributiongrid(const Tunitarydata &d, int32_t t);

// "Taxon", name, "FADmin" (two columns), "Section", "FADmax" (two), "Section",
// "Da", "LADmin" (two), "Section", "LADmax" (two), "Section", "Dd", "Dt": the
// extreme UA ranges of each taxon's first and last appearances over the
// sections, and how far they lie apart. A section's first appearance is the
// range of its lowest level holding the taxon, its last that of its highest;
// each extreme keeps the first section that reached it. A level matched to
// no UA gives no range. A taxon in no level leaves its cells empty.
Tuagrid diachrongrid(const Tunitarydata &d, const std::vector<std::string> &colnames);

// The per-taxon conflict counts (element t for taxon t, 0 unused) and the
// per-clique contradiction weight (element k for clique k).
struct Tcliquecounts {
    // Chordless four-cycles of the co-occurrence relation the taxon lies on.
    std::vector<int64_t> Z;
    // UAs holding the taxon in which no level fitting that UA alone holds it.
    std::vector<int32_t> D;
    // Virtual edges (pairs seen in both orders) the taxon belongs to.
    std::vector<int32_t> V;
    // Sum over the clique's contradictions of min(p,q)^2 / max(p,q).
    std::vector<double> C;
};

// Z counts the four-cycles a-b-c-d-a of BGD's co-occurrences (-1) with
// neither a-c nor b-d co-occurring, each once from its lowest taxon a with
// b < d; the pair a-d may be read in either order. For each a and each c
// opposite it the taxa b and d are rows of bits, so the work is N^4/64 word
// operations rather than the N^4 of trying every four taxa.
std::vector<int64_t> chordlessfourcycles(const TarrayII &BGD, int32_t n);
Tcliquecounts cliquecounts(const Tunitarydata &d, int32_t n);

// "Clique", "Z", "Zfrac", "D", "Dfrac", "V", "Vfrac", "C", "Cfrac": per
// clique (clique 1 at the bottom) the sums of Z, D and V over its taxa, their
// means over its taxa (5 significant digits), its C and C per taxon (4).
Tuagrid statsgrid(const Tunitarydata &d, int32_t n);
