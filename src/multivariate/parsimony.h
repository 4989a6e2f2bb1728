// Maximum parsimony on discrete characters: the character data prepared from
// a selection (taxa as rows, characters with states 0..31 as columns), the
// length of an unrooted binary tree under unordered (Fitch) or ordered
// (Wagner) characters, and the searches for the shortest trees: exhaustive,
// branch and bound, and stepwise addition followed by NNI, SPR or TBR.
//
// Fitch, W. M. (1971) Toward defining the course of evolution: minimum change
// for a specific tree topology. Systematic Zoology 20: 406-416.
// Farris, J. S. (1970) Methods for computing Wagner trees. Systematic Zoology
// 19: 83-92 (the interval rule for ordered characters).
// Hendy, M. D. & Penny, D. (1982) Branch and bound algorithms to determine
// minimal evolutionary trees. Mathematical Biosciences 59: 277-290.
//
// A state set is a 32-bit mask (bit s for state s), so a character costs one
// AND and one OR per node; a missing entry is the full mask (Fitch) or the
// interval 0..255 (Wagner) and never adds a step. Characters that cannot tell
// trees apart are dropped beforehand: constant ones add nothing, those with
// exactly one deviating taxon (singletons) add the same count to every tree,
// which is kept aside and added to every length.
//
// Trees are searched in a form hanging from taxon 1: the search root stands
// for the internal node that taxon 1 is joined to, so equal rooted topologies
// are equal unrooted trees. The searches build trees in a node pool of their
// own (nothing is allocated per evaluated tree) and hand the kept trees back
// in a compact stored form.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

inline constexpr int parsmintaxa = 4;
inline constexpr int parsmaxtaxa = 250;
inline constexpr int parsmaxkept = 10000;      // kept trees at most
inline constexpr int parsmaxexhaustive = 12;   // taxa of the exhaustive search at most
inline constexpr int parsmaxbranchbound = 17;  // taxa of branch and bound at most
inline constexpr int parsmaxcounted = 1000000; // longest length counted by the exhaustive search
inline constexpr int32_t parsmissing = 2147483647;

// A set of taxon numbers 0..255 (taxa are 1..250).
struct Ttaxonset {
    std::array<uint64_t, 4> w{};
    void include(int t) { w[static_cast<std::size_t>(t) >> 6] |= uint64_t{1} << (t & 63); }
    bool contains(int t) const { return (w[static_cast<std::size_t>(t) >> 6] >> (t & 63)) & 1u; }
    Ttaxonset operator|(const Ttaxonset &o) const {
        Ttaxonset r;
        for (std::size_t k = 0; k < 4; ++k)
            r.w[k] = w[k] | o.w[k];
        return r;
    }
    auto operator<=>(const Ttaxonset &) const = default;
};

// One node's state set from its children's (Fitch): their intersection, or
// their union at the cost of one step when they are disjoint.
inline uint32_t fitchjoin(uint32_t a, uint32_t b, int32_t &steps) {
    const uint32_t x = a & b;
    steps += x == 0;
    return x ? x : a | b;
}

// One node's interval of states from its children's (Wagner): their
// intersection when they overlap, otherwise the gap between them, from the
// upper end of the lower interval to the lower end of the upper one, at the
// cost of its width.
struct Tinterval {
    int lo = 0, hi = 0;
    bool operator==(const Tinterval &) const = default;
};
inline Tinterval wagnerjoin(Tinterval a, Tinterval b, int32_t &steps) {
    const int maxlo = a.lo > b.lo ? a.lo : b.lo, minhi = a.hi < b.hi ? a.hi : b.hi;
    const int gap = maxlo - minhi;
    steps += gap > 0 ? gap : 0;
    return gap > 0 ? Tinterval{minhi, maxlo} : Tinterval{maxlo, minhi};
}

// The character data of one selection.
struct Tparsdata {
    int M = 0;    // taxa
    int Norg = 0; // characters of the selection
    int Nred = 0; // kept (informative) characters
    TarrayII redarr;   // (M+1) x (Nred+1): kept states, parsmissing where missing
    TarrayI fulltored; // Norg+1: each character's number among the kept ones, -1 when dropped
    std::vector<uint32_t> allstates; // Nred+1: the states that occur in each kept character
    std::vector<int32_t> Nabsent;    // M+1: (character, state) pairs absent from taxa 1..i
    int32_t Nsingletons = 0;         // singleton characters
    int32_t Nsingletons_wagner = 0;  // their summed state distances
    std::vector<int32_t> Nsingletons_pertaxon, Nsingletons_pertaxon_wagner; // M+1, by deviating taxon
};

// Prepares the character data of arr[1..M][1..Norg] (entries truncated toward
// zero; the missing value skipped). A character is kept when at least two
// entries differ from its most frequent state; one deviating entry makes it a
// singleton (which of two tied taxa owns it follows heapsortvec2's order of
// the equal counts). An entry outside 0..31 shows "Character states must be
// in the range 0-31" and gives false.
bool prepareparsdata(const TarrayDD &arr, int M, int Norg, Tparsdata &d);

// A kept tree in stored form: nodes[0] is a root of taxon 0 whose left child
// is the leaf of taxon 1 and whose right child the former search root; a
// leaf has no children (left = right = -1) and its taxon 1..M, an internal
// node taxon 0. Nodes are in pre-order, left before right.
struct Tkeptnode {
    int16_t left = -1, right = -1;
    int16_t taxon = 0;
};
struct Tkepttree {
    int32_t length = 0; // steps, singletons included
    std::vector<Tkeptnode> nodes;
};

// The taxon sets of the internal nodes below the former search root
// (nodes[0].right, itself included), sorted: equal lists, equal trees.
std::vector<Ttaxonset> treegroups(const Tkepttree &t);

// The tree in Newick form with taxon numbers: "(1,((2,3),4))".
std::string newicktext(const Tkepttree &t);

enum class Tparsalgo { exhaustive, branchbound, nni, spr, tbr };

struct Tparssettings {
    Tparsalgo algo = Tparsalgo::exhaustive;
    bool ordered = false;   // Wagner (ordered) instead of Fitch (unordered)
    int32_t bremer = 0;     // longest tree kept; 0 keeps only the shortest
    int32_t reorderings = 9; // heuristic: addition sequences - 1
    // Heuristic: the taxon added at step i (1..M, entry 0 unused, [1] = 1);
    // empty: the data order. Shuffled after each addition sequence.
    std::vector<int32_t> permorder;
    // Exhaustive: threads of the parallel split (1: serial). Any number
    // gives the serial order's kept trees, counts and lengths.
    int threads = 1;
};

// What a running search reports, every 10,000 evaluations and at the end.
struct Tparsstatus {
    int64_t numtrees = 0;    // trees evaluated
    int32_t shortest = parsmissing; // shortest length met
    int32_t numshortest = 0; // trees kept
};

struct Tparsresult {
    int err = 0;            // 1: refused for the taxon limit, no tree kept, or cancelled
    bool cancelled = false; // the run hooks stopped the search
    int64_t numtrees = 0;
    int32_t shortest = parsmissing;
    int32_t numshortest = 0;       // trees kept ("# trees stored")
    std::vector<Tkepttree> forest; // the kept trees in the order they were kept
    // Exhaustive search: lengthcounts[L] trees of length L (L <= 1,000,000),
    // up to the longest length met; empty for the other searches.
    std::vector<double> lengthcounts;
    std::vector<int32_t> permorder; // heuristic: the order left by the last shuffle
};

// The message of a search refused for its number of taxa, or "".
std::string parslimitmessage(Tparsalgo algo, int M);

// The number of unrooted binary trees of M taxa, (2M - 5)!!.
double parsnumtrees(int M);

// Runs the search of the settings on the prepared data. Progress goes to
// hooks.goon (the share of all trees for the exhaustive search, of the
// addition sequences for the heuristic one, -1 for branch and bound), which
// can stop the run: asked at the first evaluation, every 10,000 and whenever
// 0.05 s have passed on the hooks' clock. Random draws (the heuristic's
// shuffles) come from hooks.draw. status, when given, hears the counts at
// the same times (from the searching thread). A search refused for its taxon limit shows
// its message and gives err 1.
Tparsresult parsimonysearch(const Tparsdata &d, const Tparssettings &s, const Trunhooks &hooks,
                            const std::function<void(const Tparsstatus &)> &status = {});

// The length of a tree given as a stored tree (any rooting of the same
// unrooted tree gives the same length).
int32_t parstreelength(const Tparsdata &d, const Tkepttree &t, bool ordered);
