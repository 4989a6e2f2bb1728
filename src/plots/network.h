// The numbers of the network plot: a similarity matrix rescaled to 0..100,
// the edges that reach a cutoff, and the node positions on a circle or by
// the force-directed layout of Fruchterman and Reingold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/distanceindex.h"
#include "numlib/distances.h"
#include "numlib/runhooks.h"
#include "numlib/triangle.h"

// Fills carr (M x M, 1-based; one triangle where the matrix is symmetric,
// as every computed one is, the square for a user's matrix that is not)
// with the similarity of index (an entry of the program's distance-index
// list, distanceindexlist(); Tamura has no similarity form there and is
// negated here) between the rows of data (M x N). Messages of the measure
// are shown; false, with carr to be discarded, when the measure failed.
bool networksimilarity(int index, const TarrayDD &data, int32_t M, int32_t N, Tmeasurematrix &carr,
                       Tmixedargs *mixed);

// Rescales carr in place over all its entries, the diagonal included, to
// (s - min) * 100 / (max - min). All-equal entries become 100.
void rescalesimilarity(Tmeasurematrix &carr, int32_t M);

// cardinality[i]: the nodes j != i with carr(i, j) >= cutoff; returns their
// largest count, or 1 when no node has an edge.
int32_t countedges(const Tmeasurematrix &carr, int32_t M, double cutoff, TarrayI &cardinality);

// Node i at angle (i - 1) 2 pi / M: node 1 at (1, 0), counter-clockwise.
void circularlayout(int32_t M, std::vector<double> &x, std::vector<double> &y);

// Fruchterman & Reingold (1991, Software Pract. Exper. 21:1129) force-directed
// placement in a 10 x 10 frame: start at uniform draws of the run-time
// generator minus 0.5 (x then y per node), ideal edge length k = sqrt(100/M),
// repulsion k^2/(2d) up to a distance of 10/sqrt(M), attraction d^2/(2k) along
// the edges that reach the cutoff (skipped in every fifth iteration), moves
// limited by a temperature that starts at 0.5 and cools by 0.99 over 200
// iterations, coordinates kept within -5..5. Pairs closer than 1e-9 exert no
// force on each other (their direction is undefined). Finally each axis is
// mapped to -1..1 on its own; an axis on which all nodes coincide maps to 0.
// Reports progress per iteration through hooks; false (x, y unchanged) when
// cancelled. The forces on the nodes (repulsion and attraction) run on
// threadcount threads (0: one below 200 nodes, else up to 8), with the same
// result for any count.
bool forcelayout(const Tmeasurematrix &carr, int32_t M, double cutoff, std::vector<double> &x, std::vector<double> &y,
                 const Trunhooks &hooks, int threadcount = 0);

// What the window draws: the rescaled matrix, the edges at the cutoff and
// the positions (1-based), all of one computation.
struct Tnetworkresult {
    bool ok = false;      // false: the measure failed (its message shown) or the run was stopped
    bool stopped = false; // the hooks said stop: nothing of use here
    int32_t M = 0, N = 0;
    Tmeasurematrix carr;
    TarrayI cardinality;
    int32_t maxcard = 1;
    std::vector<double> x, y;
};

// The similarity matrix of index (networksimilarity), rescaled, the
// positions on a circle or by the force-directed layout (force), and the
// edges at cutoff. The matrix's rows and the layout's iterations hear the
// hooks (per cent of each in turn).
Tnetworkresult networkcompute(int index, const TarrayDD &data, int32_t M, int32_t N, double cutoff, bool force,
                              Tmixedargs *mixed, const Trunhooks &hooks);
