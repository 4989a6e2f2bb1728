// The graphs of the parsimony window: one kept tree as a cladogram or a
// phylogram (branch lengths, bootstrap percentages and a character's states
// on request), the consensus tree, and the histogram of tree lengths of an
// exhaustive search. Each fills a context that the window has emptied, then
// scales it; the window renders.
#pragma once

#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "multivariate/parsimonytrees.h"

// Taxon names and colours, index 1..M.
struct Tparstaxa {
    int M = 0;
    std::vector<std::string> names;
    TarrayCol colours;
};

struct Tparsplotoptions {
    bool phylogram = false;
    bool branchlengths = false;
    const Tparsboot *boot = nullptr; // bootstrap percentages at the inner nodes
    // The character shown (its column number, 0 for none) and its number
    // among the kept characters (-1 when dropped: the raw column's values at
    // the leaves).
    int charn = 0;
    int charr = -1;
    const TarrayE *rawcolumn = nullptr; // the column's values, index 1..M
};

void plotparstree(grcontext &grc, const Tparsdata &d, const Tkepttree &t, const Tparstreeview &v,
                  const Tparstaxa &taxa, const Tparsplotoptions &o);

// The consensus (parsconsensus) with the names in the first tree's order.
void plotparsconsensus(grcontext &grc, const std::vector<Tconsnode> &c, const Tparstaxa &taxa);

// Bars of the counts of lengths lo..hi (the lengths from 1 up with a
// non-zero count); false, drawing nothing, when there are none.
bool plotparslengths(grcontext &grc, const std::vector<double> &lengthcounts);
