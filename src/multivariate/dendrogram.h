// The drawings of the hierarchical clustering window: the one-way dendrogram
// of the row tree, and the two-way display (the values as a table of numbers
// in tree order, the row tree below the table and the column tree to its
// right). Both fill a graph context with lines, texts and polygons in data
// units; the engine scales and renders them.
#pragma once

#include <cstdint>
#include <vector>

#include "graph/graphUnit.h"
#include "multivariate/clustering.h"

// Tree lines: opaque blue, layer 1.
inline constexpr TAlphaColor treelinecolor = 0xFF0000FFu;

// Leaf positions 1, 2, 3, ... from left to right (depth first, left before
// right); an internal node's leftx and rightx are the midpoints of its
// children's spans, so its bar joins the tops of the two children.
void set_tree_xpos(Tnode &root);

struct Tdendrogramoptions {
    double leaflevel = 0;
    bool collapse = false; // "Groups" and "Collapse to groups" (linkage trees)
    int32_t bootn = 0;     // > 0: the bootstrap percentage at every node
};

// The one-way dendrogram of root's M leaves: the context's objects replaced,
// the viewport 0..M+1 across and up to the leaf level, the names as top
// labels in the leaves' colours. qpermut receives the row at each leaf
// position (1..M).
void plotpage(grcontext &grc, Tnode &root, int32_t M, const Tdendrogramoptions &options,
              std::vector<int32_t> &qpermut);

// The two-way display of the row tree root (M leaves) and the column tree
// root2 (N leaves) with the values x[row][column]. Both trees' levels are
// rescaled to 0..M. maxrlabelwidth receives the widest column name and
// matrixwidth the width the value table needs, in pixels.
void plotpagetwoway(grcontext &grc, Tnode &root, Tnode &root2, const TarrayDD &x, int32_t M, int32_t N,
                    double &maxrlabelwidth, double &matrixwidth);

// The text of one value of the two-way table: 4 significant digits, "?" for
// a missing value.
std::string twowayvalue(double v);
