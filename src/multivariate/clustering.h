// Agglomerative clustering of rows into a binary tree: paired group average
// linkage (UPGMA), single linkage and Ward's method, with the stratigraphic
// and group constraints and the re-ordering of a stratigraphically
// constrained tree.
//
// All three work level by level: at each level every cluster looks for its
// best partner, every pair that are each other's best partner merges at once,
// and the next level starts on the clusters that remain. Trees are thus built
// in levels of simultaneous mutual-best merges, not one merge at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "numlib/triangle.h"

struct Tnode {
    std::string name;      // leaf: row (or column) name
    uint32_t color = 0;    // leaf: row colour; linkage node: its left child's
    double level = 0.0;    // similarity at which the node formed; leaf: leaf level
    double leftx = 0.0;    // drawing positions
    double rightx = 0.0;
    double ordpos = 0.0;   // leaf: row index; node: mean of its children's
    std::unique_ptr<Tnode> left, right;
    Tnode *parent = nullptr;
    int32_t indx = 0;       // leaf: row index, from 1
    int32_t numrep = 0;     // bootstrap count
    int32_t nodesabove = 1; // leaves in the subtree
    int32_t group = 0;      // 0: free (single-member group, or a complete group)
    int32_t groupn = 0;     // rows of the node's group
    std::vector<int32_t> leaflist; // row indices of the leaves, while clustering

    Tnode() = default;
    Tnode(const Tnode &) = delete;
    Tnode &operator=(const Tnode &) = delete;
    // Iterative, so that a deep (chained) tree cannot exhaust the stack.
    ~Tnode();
    bool isleaf() const { return !left || !right; }
};
using Tnodelist = std::vector<std::unique_ptr<Tnode>>;

enum class Tclusterconstraint { none, stratigraphic, groups };

// Optional settings and counts of one clustering run: threads to use (0: as
// many as the size of the run pays for; the tree is the same on any number);
// the size in bytes above which the linkage methods on a square similarity
// matrix keep their linkages as one triangle instead of a square (half the
// memory, read slower until the clusters left are few enough for their
// square to take its place; the tree is the same either way); and, on
// return, the number of levels that merged.
//
// pacer, when given, is asked by time before every level: the levels of
// 10^4 rows take minutes in all, so a stop is heard between them. Its per
// cent is `percent`, or with clusterworkpercent the share of the merging
// done, each level's work counted as the square of the clusters it starts
// with (what the updates of the linkages cost). A stop ends the run with
// null, error 0 and `stopped` set.
inline constexpr int clusterworkpercent = -2;
struct Tclusterrun {
    int threads = 0;
    double trianglefrom = 512.0 * 1024 * 1024;
    int32_t levels = 0;
    Tpacer *pacer = nullptr;
    int percent = clusterworkpercent;
    bool stopped = false;
};

// UPGMA and single linkage on the similarity matrix s (1-based, indexed by
// the leaves' indx). list holds the current clusters (at the start the leaves
// in row order) and is consumed. Returns the root, or null with error := 1
// when a level forms no pair.
//
// The linkages between clusters are kept and updated at each merge instead of
// being recomputed from the leaf lists at every level. Every decision (best
// partner, tie, mutual test) and every node level is nonetheless the one that
// recomputing would give bit for bit: an updated average carries a bound on
// how far it can lie from the recomputed one, and where that leaves a
// comparison open the values are recomputed in the leaf lists' order.
//
// s may also be a triangle (symmetric by construction): the linkages are
// then kept as a triangle too, whatever trianglefrom says, and the tree is
// the one the square of the same values gives.
std::unique_ptr<Tnode> pairgroup3(const TarrayDD &s, Tnodelist list, Tclusterconstraint constraint,
                                  int32_t &error, Tclusterrun *run = nullptr);
std::unique_ptr<Tnode> pairgroup3(const Ttriangle &s, Tnodelist list, Tclusterconstraint constraint,
                                  int32_t &error, Tclusterrun *run = nullptr);
std::unique_ptr<Tnode> singlelink(const TarrayDD &s, Tnodelist list, Tclusterconstraint constraint,
                                  int32_t &error, Tclusterrun *run = nullptr);
std::unique_ptr<Tnode> singlelink(const Ttriangle &s, Tnodelist list, Tclusterconstraint constraint,
                                  int32_t &error, Tclusterrun *run = nullptr);

// Ward's method on data (rows = the leaves' indx, columns 1..nvars), a missing
// value counting as its column's mean (colmeans, 1-based). Node levels are
// minus the square root of the merged cluster's within-group sum of squares.
// No constraint applies while merging. A level that merges nothing (possible
// only on non-finite data) sets error := 1 and returns null. Increases come
// from cluster centroids and sizes, kept per cluster, with the same guarantee
// as the linkage methods: where the bound leaves a comparison open the sums
// of squares are recomputed from the rows in member order.
std::unique_ptr<Tnode> ward(const TarrayDD &data, Tnodelist list, int32_t nvars, const std::vector<double> &colmeans,
                            int32_t &error, Tclusterrun *run = nullptr);

// Mean (pg_lcmat) and largest (lcmat, from -1e20) of s[i][j] over i in a's
// leaves and j in b's.
double pg_lcmat(const Tnode &a, const Tnode &b, const TarrayDD &s);
double pg_lcmat(const Tnode &a, const Tnode &b, const Ttriangle &s);
double lcmat(const Tnode &a, const Tnode &b, const TarrayDD &s);
double lcmat(const Tnode &a, const Tnode &b, const Ttriangle &s);

// Under the stratigraphic constraint, after any algorithm: internal nodes get
// the mean ordpos of their children, then every node's level becomes the
// smallest of its own and its children's and the children are swapped so the
// tree reads in row order from left to right.
void set_tree_ordpos(Tnode &node);
void fixconstraintree(Tnode &node);
