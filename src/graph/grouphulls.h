// Group overlays of scatter plots: convex hulls, confidence ellipses and
// names of the groups, and the minimal spanning tree of all points.
//
// Like the other builders they only append objects to the context (through
// addline, addellipse and addtextcenter, or Polygon objects made here) and
// neither scale nor render. Data vectors are 1-based with the missing value
// MISSING: a point takes part only when both coordinates are known. Group
// numbers are 1-based per row (any other number, such as the "?" group
// MISSING, puts the row in no group); colours are per row, from 1; group
// names are 0-based (entry g-1 names group g). swap places each point at
// (y, x). Groups too small for an overlay are skipped without a message.
#pragma once

#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "numlib/arrays.h"

using Tgroupnames = std::vector<std::string>;

// Kruskal's minimal spanning tree of n points (Kruskal 1956, Proc. AMS 7:48)
// on 0-based arrays: distances n x n (only entries [j][k] with j < k are
// read); edges m x 3 work space, m = n(n-1)/2, filled with the rows
// (j, k, distance) of every pair in the order j = 0.., k = j+1..; parent (n)
// receives the union-find forest (indices as doubles); tree (at least
// (n-1) x 3) receives the n-1 tree edges (from, to, weight) in increasing
// weight, rows not reached stay (-1, -1, -1). Fewer than 2 points give no
// edge. Time O(m log m) for the sort.
void minspantree(int n, int m, TarrayE &parent, const TarrayDD &distances, TarrayDD &edges, TarrayDD &tree);
// The root of point's tree in the forest, following parents without path
// compression.
int findcomponent(int point, const TarrayE &parent);
// In-place heap sort of edge rows 0..count-1 by their weight (column 2),
// ascending, moving whole rows. Equal weights end in no defined order.
void sortedges(int count, TarrayDD &edges);

// One edge of a spanning tree: 0-based point indices from < to, and its
// Euclidean length.
struct Ttreeedge {
    int from = 0, to = 0;
    double weight = 0;
};

// Prim's minimal spanning tree (Prim 1957, Bell Syst. Tech. J. 36:1389) of
// the points (x[i], y[i]), i = 0..n-1, with the distances computed as they
// are needed: time O(n^2), memory O(n), where the distance matrix and edge
// list of minspantree take O(n^2) (about 2 GB at 10,000 points). The n-1
// edges come in increasing weight (ties by point indices), so with distinct
// distances they are minspantree's rows exactly. Points are compared by their
// squared distances scaled by a power of two, which keeps the order of the
// distances and cannot overflow; the weights are std::hypot. A point with a
// non-finite coordinate still joins the tree, by an edge of weight
// infinity or NaN (drawn by nobody). Fewer than 2 points give no edge.
std::vector<Ttreeedge> primspantree(const std::vector<double> &x, const std::vector<double> &y);

// The minimal spanning tree (primspantree) of the usable points among rows
// 1..n as grey (FF808080) solid lines in layer 1 at the context's pen width,
// shortest first. Fewer than two usable points add nothing.
void addmst(grcontext &grc, const TarrayE &x, const TarrayE &y, int n, bool swap);

// One Polygon (layer 0, an outline in the colour of the group's first usable
// row, filled at a quarter opacity when the context's filledpoly is set) per
// group 1..g whose distinct points make a hull of at least 3 vertices. Gift
// wrapping counterclockwise from the lowest point (the first of equal ones),
// taking at each vertex the first point with no other point strictly to its
// right. "Strictly" is the sign of the cross product beyond a rounding
// tolerance relative to the group's extent, so groups along a horizontal or
// vertical line are decided like any other (and get no hull).
void addconvexhulls(grcontext &grc, const TarrayE &x, const TarrayE &y, const TarrayI &groups, int g,
                    const TarrayCol &colours, bool swap);

// One confidence ellipse (layer 0, the colour of the group's first usable
// row, solid, transparent fill) per group of at least 3 usable points that
// are not all equal, for group numbers 1..length(groups)-1. The ellipse has
// the group's means as centre and the eigenvalues of its 2 x 2 sample
// covariance matrix (divisor n - 1) as variances along its axes; the painter
// scales them to the context's ellipselevel. The eigenvalues and the angle of
// the major axis come in closed form: lambda = (a + c)/2 +- sqrt(((a - c)/2)^2
// + b^2), theta = atan2(2b, a - c)/2, which has no special cases (a group on
// a line of slope 1 included) and shows no dialog.
void addgroupellipses(grcontext &grc, const TarrayE &x, const TarrayE &y, const TarrayI &groups,
                      const TarrayCol &colours, bool swap);

// Each group's name, red (FFFF0000), centred at the mean of its usable
// points, layer 3, visible; for group numbers 1..length(groups)-1 with at
// least one usable point.
void addgrouplabels(grcontext &grc, const TarrayE &x, const TarrayE &y, const TarrayI &groups,
                    const Tgroupnames &names, bool swap);
