// Presence-absence beta diversity of a taxa-by-samples table: eight indices
// of a set of k samples (Koleff, Gaston and Lennon 2003), globally for all
// samples taken in column order along a gradient, and for every pair.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// The indices in the order of the report and the window's combo box.
enum class Tbetaindex { whittaker, harrison, cody, routledge, wilsonshmida, mourelle, harrison2, williams };
inline constexpr int nbetaindices = 8;
// Their names as shown: "Whittaker", "Harrison", ...
const char *betaindexname(Tbetaindex i);

using Tbetavalues = std::array<double, nbetaindices>;

// The eight indices of the samples cols[0..k-1] of x[1..n][..] (a presence
// is a value above 0 that is not the missing value). With e_i the samples
// holding taxon i, T = sum e_i, gamma the taxa present, alpha_s the taxa of
// sample s, abar their mean, amax their largest, and g + l the gains and
// losses (between neighbouring columns globally; for a pair, the taxa of one
// sample only):
// Whittaker gamma/abar - 1; Harrison (gamma/abar - 1)/(k - 1); Cody
// (g + l)/2; Routledge log10 T - sum e_i log10 e_i / T - sum alpha_s
// log10 alpha_s / T (the logarithms inside the sums in single precision, as
// the program always had them); Wilson-Shmida (g + l)/(2 abar); Mourelle
// (g + l)/(2 abar (k - 1)); Harrison 2 (gamma/amax - 1)/(k - 1); Williams
// 1 - amax/gamma. Undefined values (nothing present) are NaN.
Tbetavalues betadiversity(const TarrayDD &x, int n, const std::vector<int> &cols);

// The global report in the report markup: numbers with 5 significant
// digits in the result format of the grids, "NA" for undefined ones.
std::string betareport(const Tbetavalues &v);

// The pairwise matrix of one index for samples 1..m: [a][b], 1-based, 0 on
// the diagonal, NaN for a pair without any presence.
TarrayDD betapairwise(const TarrayDD &x, int n, int m, Tbetaindex index);
// The same into d, the hooks asked by time before each sample's pairs (per
// cent of the pairs done): m^2 n / 2 steps, minutes for 20,000 samples.
// False when they said stop, d then empty.
bool betapairwise(const TarrayDD &x, int n, int m, Tbetaindex index, TarrayDD &d, const Trunhooks &hooks);

// The bytes the pairwise matrix of m samples takes, for the memory budget.
std::int64_t betapairwisebytes(int m);
