// The neighbour-joining tree (Saitou & Nei 1987, Mol. Biol. Evol. 4:406) of
// the neighbour-joining window: joining on a distance matrix, rooting on the
// final branch or on an outgroup row, and the bootstrap over the columns.
// No widgets: messages go through dialogs().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

struct Tnjnode {
    std::string name;     // row name of a leaf, "internal" or "root"
    uint32_t color = 0;   // row colour of a leaf
    std::unique_ptr<Tnjnode> left, right;
    Tnjnode *parent = nullptr;
    double r = 0;             // net divergence while joining
    double lbranchlength = 0; // branch to left
    double rbranchlength = 0; // branch to right
    double xpos = 0;          // set by the drawing
    double numrep = 0;        // bootstrap count
    int32_t nodesabove = 0;   // 0 for a leaf, else the leaves below
    int32_t index = 0;        // leaf: row 1..M

    Tnjnode() = default;
    Tnjnode(const Tnjnode &) = delete;
    Tnjnode &operator=(const Tnjnode &) = delete;
    // Iterative: a chained tree of thousands of rows is as deep as it is wide.
    ~Tnjnode();
    bool isleaf() const { return nodesabove == 0; }
};
using Tnjlist = std::vector<std::unique_ptr<Tnjnode>>;

// Whether d[1..n][1..n] can be joined: every entry finite and the sum of all
// their magnitudes finite, so that no net divergence or Q overflows. The
// window refuses any other matrix before joining.
bool njconditioned(const TarrayDD &d, int32_t n);

// Joins the n leaves of nodelist (row order, index 1..n) on the distance
// matrix d (1-based, n x n; consumed). Each step sums the rows of the
// current matrix (diagonal included) into r, scans the pairs i = 1..n,
// j < i for the smallest Q = D[i][j] - (r_i + r_j)/(n - 2) (strictly smaller
// replaces, so the first pair in scan order wins a tie), joins them into a
// node with left = i, right = j and lengths D[i][j]/2 +- (r_i - r_j)/(2(n-2))
// (a negative length is added to its sister and clamped at 0), and appends
// the new node after the remaining ones. The last two nodes hang under the
// root at half their distance each. outgroup > 0 reroots the tree on that
// row's branch, keeping the root mid-edge.
//
// O(n^3) time in O(n^2) memory (a working copy of about 1.27 n^2 doubles;
// d is released): joined rows are zeroed in place and the remaining ones
// moved together now and then, so each step runs over contiguous rows; Q is
// screened by a product and decided by the exact quotient, so ties fall as
// stated. Returns null when some step finds no Q below +infinity (a matrix
// with NaN entries); njconditioned refuses such matrices first.
//
// pacer, when given, is asked (with percent) before each step while
// njaskfrom or more nodes remain: a step then takes a millisecond or more,
// and the joining of 4000 rows takes minutes, so a stop must be heard inside
// it; a smaller joining ends within the pacer's interval anyway. A stop ends
// the joining with null, which the caller tells from a failure by
// pacer->stopped(). With percent njworkpercent the share of the joining
// done is reported, each step's work counted as the square of the nodes it
// starts with.
inline constexpr int32_t njaskfrom = 256;
inline constexpr int njworkpercent = -2;
std::unique_ptr<Tnjnode> neighjoin(Tnjlist nodelist, TarrayDD &d, int32_t n, int32_t outgroup,
                                   Tpacer *pacer = nullptr, int percent = -1);

// The tree rerooted on the branch above the leaf of row outgroup (a copy; the
// old tree is consumed). The root sits in the middle of that branch; when the
// outgroup hung directly under the old root, in the middle of the old root's
// whole edge, so the shape does not change.
std::unique_ptr<Tnjnode> reroot(std::unique_ptr<Tnjnode> oldroot, int32_t outgroup);

// Leaf counts of every inner node (0 for leaves).
void setnodesabove(Tnjnode &node);

// The leaves of the selection's rows in row order: names, colours (black
// without), index 1..M.
Tnjlist njleaves(const Tmyarray &data);

// The bootstrap over the columns of data (rows 1..M, columns 1..N): each
// replicate draws column k = hooks.draw(N) + 1 for each position in order,
// computes the distance matrix of entry index into a separate matrix, joins
// it rooted as the main tree, and adds 1 to numrep of every node of root
// whose set of rows forms a node of the replicate tree. Progress is asked by
// time (Tpacer) before a replicate (trunc(100 (r - 1)/bootn)), inside its
// distance matrix when that is large (Treplicatestop) and inside its
// joining (see neighjoin); a false answer ends the run, the replicate under
// way uncounted. A replicate whose distance fails (the measure shows its own message)
// or whose matrix is ill conditioned ("Ill conditioned replicate, cannot
// cluster") ends the run uncounted. Returns the number of replicates
// completed.
int32_t njbootstrap(Tnjnode &root, const TarrayDD &data, int32_t M, int32_t N, int32_t index, int32_t outgroup,
                    int32_t bootn, const Trunhooks &hooks);

// trunc(numrep x 100 / completed): the percentage shown and saved.
int32_t bootpercent(double numrep, int32_t completed);

// The refusals of a bootstrap (bootn > 0) in their order: more than 4095
// rows, a user-supplied matrix, "Mixed". Null when none applies.
const char *njbootrefusal(int32_t bootn, int32_t M, int32_t index);
