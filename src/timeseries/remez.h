// Equiripple linear-phase FIR design: the Parks-McClellan method, a weighted
// Chebyshev approximation of a piecewise-constant gain found by the Remez
// exchange on a dense frequency grid, then frequency sampling of the optimal
// response for the coefficients (Parks & McClellan 1972; McClellan, Parks &
// Rabiner 1973; the routines follow Janovetz's widely used C formulation).
//
// Frequencies are in cycles per sample, 0..0.5. Every filter is
// even-symmetric, h[n] = h[N - 1 - n], for odd and even N. Vectors here are
// 0-based. The results agree with scipy.signal.remez(N, bands, desired,
// weight=w, fs=1, grid_density=16, maxiter=80) to rounding (1e-9 on h), except
// for bands narrower than half a grid step, which here keep one grid point.
//
// Nothing survives a call: every working vector is local.
#pragma once

#include <vector>

// The constants of the exchange.
inline constexpr int remezgriddensity = 16;
inline constexpr int remezmaxiter = 80;

struct Tremezgrid {
    std::vector<double> Grid, D, W; // frequency, desired gain and weight of each point
    std::vector<double> X;          // cos 2 pi Grid, once per design rather than once per pass
};

// The barycentric form of the current approximation on r + 1 extremals.
struct Tremezparms {
    std::vector<double> ad, x, y;
};

// Designs numtaps coefficients into h for numband bands: bands[2b], bands[2b+1]
// the edges of band b (ascending, within 0..0.5, each band of positive
// width), des[b] its gain and weight[b] the weight of its error. Returns true
// when the exchange did not converge within remezmaxiter passes; h then holds
// the last pass's coefficients. numtaps >= 3.
bool remez(std::vector<double> &h, int numtaps, int numband, const std::vector<double> &bands,
           const std::vector<double> &des, const std::vector<double> &weight);

// The number of grid points of a band of the given width for r: the nearest
// whole number of steps 0.5/(16 r), at least one so that no band is skipped.
int bandgridpoints(int r, double width);

// The dense grid of the bands (each band's points from its lower edge by the
// grid step, its last point exactly on its upper edge); gridsize points,
// with their abscissae X.
Tremezgrid CreateDenseGrid(int r, int numband, const std::vector<double> &bands, const std::vector<double> &des,
                           const std::vector<double> &weight);

// r + 1 grid indices spread evenly, the first and the last point included.
std::vector<int> InitialGuess(int r, int gridsize);

// Barycentric weights ad (products interleaved by (r-1) div 15 + 1 to keep
// them in range, floored at 1e-5), abscissae x = cos 2 pi f and the values y
// of the current approximation at the extremals.
Tremezparms CalcParms(int r, const std::vector<int> &Ext, const Tremezgrid &g);

// The approximation at freq by barycentric Lagrange interpolation in
// x = cos 2 pi f; an abscissa within 1e-7 of a node takes the node's value.
double ComputeA(double freq, int r, const Tremezparms &p);

// The weighted error W (D - A) at every grid point.
void CalcError(int r, const Tremezparms &p, const Tremezgrid &g, std::vector<double> &E);

// The new extremal set from the local extrema of E: at most 2r + 1
// candidates in grid order, thinned to r + 1 by removing the smallest |E|
// among non-alternating neighbours; missing entries become 0.
void Search(int r, std::vector<int> &Ext, const std::vector<double> &E);

// Converged when the extremal errors' spread, relative to the largest, is
// below 0.0001 (a largest of 0 is not convergence).
bool ExtremaConverged(int r, const std::vector<int> &Ext, const std::vector<double> &E);

// The N even-symmetric coefficients from the response A[0..N div 2] sampled
// at the frequencies i/N.
void FreqSample(int N, const std::vector<double> &A, std::vector<double> &h);
