// The four graphs of a unitary associations run as lists of plain drawing
// objects (no Qt): the graph of cliques, the reproducibility graph of the
// UAs and the biostratigraphic graph of the taxa, each with its nodes on the
// unit circle, and the cumulative plot of first against last appearances.
// The window (unitarypagesUnit.h) hands each object to the graph engine's
// adder of its kind.
//
// Circle layout: with n nodes, node k (1..n) at angle (2k - 2)pi/n, so node 1
// is at (1, 0) and the numbering runs counter-clockwise; its label at
// (1.08 cos - 0.03, 1.08 sin + 0.03), black, in layer 1, taking part in the
// label placement. A relation is directed by the dash styles of its halves:
// from the lower member to the midpoint in one style, from there to the upper
// member in another (cliques dashed then solid, UAs and taxa dotted then
// dashed); an undirected one is one solid line. Lines lie in layer 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stratigraphy/unitary.h"

enum class Tuadash : uint8_t { solid, dash, dot };

// One object of a graph: a line from (x1, y1) to (x2, y2) in the graph's pen
// width, or a label anchored at (x1, y1).
struct Tuagraphobject {
    enum Tkind : uint8_t { line, label } kind = line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t colour = 0xFF000000u; // alpha, red, green, blue
    Tuadash dash = Tuadash::solid;
    int layer = 0;
    std::string text;
    bool operator==(const Tuagraphobject &) const = default;
};

inline constexpr uint32_t uablack = 0xFF000000u;
inline constexpr uint32_t uablue = 0xFF0000FFu;
inline constexpr uint32_t uared = 0xFFFF0000u;
inline constexpr uint32_t uagreen = 0xFF008000u;
inline constexpr uint32_t uapurple = 0xFF800080u;

using Tuagraph = std::vector<Tuagraphobject>;

// The position of node k of n on the circle.
struct Tuapoint {
    double x, y;
};
Tuapoint uanode(int32_t k, int32_t n);

// The options beside the graph of cliques; show 0 is "All", k only the lines
// starting or ending at clique k.
struct Tcliquegraphoptions {
    bool hard = true;           // "Hard superpositions"
    bool simple = true;         // "Simple superpositions"
    bool contradictory = true;  // "Contradictory superpos."
    bool cycles = false;        // "Cycles"
    int32_t show = 0;           // "Show cliques"
};
// Cliques of BGE, relations from BGF: black hard, blue simple, red
// contradicted superpositions, and green again for one on a cycle.
Tuagraph cliquegraph(const Tunitarydata &d, const Tcliquegraphoptions &o);

// UAs from Bp: blue superpositions ("Superpositions"), red solid suggested
// merges ("Suggested merges").
Tuagraph reprograph(const Tunitarydata &d, bool superpositions, bool merges);

struct Tbiographoptions {
    bool names = false;          // "Taxon names"
    bool cooccurrences = true;   // "Co-occurrences"
    bool superpositions = false; // "Superpositions"
    bool cycles = false;         // "Cn cycles"
    bool s3 = false;             // "S3 cycles"
    int32_t show = 0;            // "Show taxa"
};
// Taxa from BGD: blue co-occurrences (once, from the higher-numbered taxon),
// red superpositions, green those on a directed cycle, and purple the
// triangles of a co-occurrence with two superpositions through a third taxon.
Tuagraph biograph(const Tunitarydata &d, const std::vector<std::string> &colnames, int32_t n,
                  const Tbiographoptions &o);

// The cumulative plot: for UA j, X the taxa that have appeared up to j (a
// taxon missing from a UA counted again when it comes back), Y the taxa that
// have ended up to j. One point per UA, UA 1 first.
std::vector<Tuapoint> cumulativepoints(const Tunitarydata &d, int32_t n);
