// The computation of the hierarchical clustering window: the guards of a run,
// the row tree (and the column tree of the two-way mode) by paired group,
// single linkage or Ward's method on an entry of the index list, and the
// cophenetic correlation of the row tree. No widgets: messages go through
// dialogs(), and the window reads its options into a Tclusteroptions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "multivariate/clustering.h"
#include "numlib/distanceindex.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

enum class Tclusteralgorithm { pairgroup, singlelinkage, ward };

// The items of the algorithm list, in order.
inline constexpr const char *clusteralgorithmnames[] = {"Paired group (UPGMA)", "Single linkage", "Ward's method"};

struct Tclusteroptions {
    Tclusteralgorithm algorithm = Tclusteralgorithm::pairgroup;
    int32_t index = 0; // position in the 25-entry index list
    bool twoway = false;
    Tclusterconstraint constraint = Tclusterconstraint::none;
    int32_t bootn = 0;
};

// What the guards decided. bootn is 0 afterwards when resetboot is set (the
// window's field then shows "0"); uncheck: the two-way box is to be
// unchecked; stop: nothing is computed and the previous drawing stays.
struct Tclusterguards {
    bool stop = false;
    bool resetboot = false;
    bool uncheck = false;
};

// The eight guards of a run in their order, with their messages, on a
// selection of M rows and N columns. A bootstrap count outside 0..100000 is
// reset and the run goes on; every other refusal stops it.
Tclusterguards clusterguards(Tclusteroptions &options, int32_t M, int32_t N);

// Ward's method replaces a missing value by its variable's mean: a variable
// without any known value has none. Shows "No values for variable NAME" and
// returns false for the first such column of data (rows) -- or, for the
// column tree (byrow), the first such row.
bool wardvariablesknown(const Tmyarray &data, bool byrow);

// Mean of each column of data over its known values, 1-based (index 0
// unused); 0 for a column without any.
std::vector<double> varmeans(const TarrayDD &data, int32_t rows, int32_t columns);

struct Tclusterresult {
    std::unique_ptr<Tnode> root;  // the row tree; null after a failure
    std::unique_ptr<Tnode> root2; // the column tree of the two-way mode
    double leaflevel = 0;         // 0 for the distance kind and Ward, 1.0 else
    Tindexkind kind = Tindexkind::distance; // of the entry used
    int32_t index = 0;            // the entry used (Ward: "Euclidean")
    bool copheneticdefined = false;
    double cophenetic = 0;        // one-way only
    bool failed = true;
};

// One run after the guards passed: the row tree of data's rows (rows 1..M,
// columns 1..N) and, in two-way mode, the column tree of its transpose.
// A failing measure shows its own message and nothing else (an undefined
// pair named by the rows' names, or the columns' for the column tree); a
// failed tree shows "Ill conditioned data, cannot cluster". Either way no
// tree is returned. The run-time generator's seed is set to
// 5. mixed serves "Mixed" (may be null otherwise). The pair loops of the
// similarity matrices (Tdistancestop) and the merging of each tree (between its
// levels, with the share of the merging done) ask hooks by time; after a
// stop the run returns without a tree and without a message.
Tclusterresult clusterrun(const Tmyarray &data, const Tclusteroptions &options, Tmixedargs *mixed,
                          const Trunhooks &hooks = {});

// The bootstrap of a one-way row tree root built by clusterrun with options
// o: each replicate draws column k = hooks.draw(N) + 1 for each position in
// order into a separate matrix (the data never change), builds its tree with
// the same entry, algorithm and constraint, and adds 1 to numrep of every
// node of root whose set of rows forms a node of the replicate tree.
// Progress asked by time (Tpacer) before a replicate, and within its
// similarity matrix when that is large (Treplicatestop) and between the
// levels of its tree from treeaskfrom rows on; a false answer ends
// the run, the replicate under way uncounted. A replicate
// whose similarity fails (the routine has said why) or whose tree fails
// ("Ill conditioned data, cannot cluster") ends the run uncounted.
// Returns the replicates completed, the divisor of the percentages.
inline constexpr int32_t treeaskfrom = 256;
int32_t clusterboot(Tnode &root, const Tmyarray &data, const Tclusteroptions &o, const Trunhooks &hooks);

// The leaves of data's rows in row order: names, colours, the first group
// column's level (0 for a level that only one row holds) and its size.
Tnodelist clusterleaves(const Tmyarray &data, double leaflevel);

// Pearson's correlation over the pairs i > j of rows 1..M between the
// similarity s[i][j] and the level of the lowest node of root above both
// leaves; defined false (and 0) when the product of the two sums of squared
// deviations is 0.
double copheneticcorrelation(const Tnode &root, const TarrayDD &s, int32_t M, bool &defined);
double copheneticcorrelation(const Tnode &root, const Ttriangle &s, int32_t M, bool &defined);

// The leaves of a tree from left to right.
void leavesinorder(const Tnode &root, std::vector<const Tnode *> &leaves);
