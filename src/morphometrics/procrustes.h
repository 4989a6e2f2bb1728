// Generalized Procrustes superimposition of landmark configurations, one per
// row of the selection: x y pairs (2D) or x y z triples (3D) of k landmarks.
//
// Every configuration is centred on its own centroid and scaled to unit
// centroid size, then rotated and rescaled against a consensus:
// - 2D by the iterative least-squares fit of Rohlf and Slice (1990,
//   Systematic Zoology 39:40-59): each sweep rotates every specimen onto the
//   consensus and rescales it by its own factor; it stops when the criterion
//   G = n (1 - |consensus|^2) changes by at most 0.0001, or after 1000 sweeps.
// - 3D by a cyclic fit (Gower 1975, Psychometrika 40:33-51): each specimen in
//   turn is rotated onto the mean of the others until the summed squared
//   distances between specimens fall by less than 0.1, then the scale factors
//   are taken from the first eigenvector of the correlation matrix between
//   specimens (ten Berge 1977); rotation and scaling alternate until the sum
//   falls by less than 0.1. Each loop stops after 1000 passes at most.
// Rotations come from the singular value decomposition of the cross-product
// matrix and may be reflections, as the least-squares optimum allows.
//
// The data are first scaled by a power of two near their largest magnitude,
// so huge and tiny coordinates give the same fit; centroid sizes are in the
// data's units. Arrays are 1-based.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"

struct Tmyarray;

struct Tprocrustesoptions {
    int dims = 2;           // 2 or 3 coordinates per landmark
    bool majoraxis = true;  // "Rotate to major axis"
    bool keepsize = false;  // "Keep size (only translate+rotate)"
};

struct Tprocrustesresult {
    bool ok = false;
    std::string message;       // the refusal, when not ok
    int n = 0;                 // specimens
    int k = 0;                 // landmarks
    TarrayDD coords;           // [1..n][1..k*dims], the input's column order
    std::vector<double> sizes; // [0..n-1] centroid sizes of the centred input
};

// The whole fit with its options. Refusals (nothing fitted): fewer than 2 rows
// or 4 columns "At least 2 rows and 4 columns required"; a column count not a
// multiple of dims "Wrong number of columns"; a missing cell "Missing values
// not allowed (row NAME)"; a configuration whose landmarks coincide "Zero
// centroid size (row NAME)"; in 3D "Zero variance in column" from the scaling.
Tprocrustesresult procrustesfit(const Tmyarray &arr, const Tprocrustesoptions &options);

// The 2D fit in place on the M centred unit-size configurations of N2
// landmarks in the rows of Xp (x in odd, y in even columns). Returns the
// number of sweeps.
int RohlfSliceLs2D(TarrayDD &Xp, int M, int N2);

// The 3D fit in place on the n x k coordinate matrices x, y, z of centred
// unit-size configurations. False, with the message "Zero variance in
// column", when a configuration has no spread in the scaling step.
bool procrustes3d(TarrayDD &x, TarrayDD &y, TarrayDD &z, int n, int k, std::string &message);

// The scaling step of the 3D fit alone: every configuration multiplied by its
// factor from the first eigenvector of the correlations between
// configurations. False, nothing changed, when one has no spread.
bool procrustesscale3d(TarrayDD &x, TarrayDD &y, TarrayDD &z, int n, int k);
