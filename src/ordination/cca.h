// Canonical correspondence analysis: the chi-square contributions of a table
// of counts (sites by species) regressed with site weights on a block of
// environmental variables, and the eigen-decomposition of the fitted values
// (ter Braak 1986; Legendre & Legendre, Numerical Ecology, 3rd ed., 11.2).
//
// With w_i = f_i./f.. the weight of site i and
// Qb[i][j] = (y_ij f.. - f_i. f_.j) / (f.. sqrt(f_i. f_.j)), the environmental
// variables are standardised on their weighted mean and weighted SD,
// Xs = (X - m_w)/sd_w, Z = D_w^(1/2) Xs, and the fitted values are
// Yhat = Z (Z'Z)^+ Z' Qb, where (Z'Z)^+ is the pseudo-inverse that drops the
// singular values below 1e-6 of the largest. The eigenvalues and vectors of
// S = Yhat' Yhat are those of the usual weighted CCA (vegan's cca). The site
// scores are weighted averages of the species (Qb U), not the fitted values.
//
// Mystery rows (every environmental value missing, all at the bottom) take no
// part in the fit: their chi-square contributions use their own row totals
// and the column and grand totals of active and mystery rows together, and
// they are placed on the axes through U.
//
// All arrays are 1-based.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/meanfill.h"
#include "sheet/extraction.h"

// Checks the layout of a selection with M environmental columns first:
// mystery rows only at the bottom, at least 2 active rows, 2 environmental
// and 2 count columns; shows the refusal through dialogs(). Nmyst receives the
// number of mystery rows.
bool ccalayout(const Tmyarray &a, int M, int &Nmyst);

// The refusals when a decomposition of the fit fails to converge.
inline constexpr const char *CCA_MSG_SVDFAILED = "The singular value decomposition did not converge";
inline constexpr const char *CCA_MSG_EIGENFAILED = "The eigenanalysis did not converge";

enum class Tccastatus { ok, failed, stopped };

struct Tccaresult {
    Tccastatus status = Tccastatus::failed;
    int M = 0, N = 0, Nmyst = 0, P = 0;
    int numaxes = 0;   // min(P - 1, M, N - 1)
    TarrayDD X;        // N x M, missing values filled with the active column means; unstandardised
    int countexponent = 0; // the totals below are of the counts divided by 2^countexponent
    TarrayE fi, fj;    // row totals 1..N, column totals 1..P of the active rows
    double fpp = 0.0;  // grand total of the active rows
    TarrayE fimyst;    // row totals of the mystery rows
    TarrayE fjmyst;    // column totals over active and mystery rows
    double fppmyst = 0.0;
    TarrayDD Qb;       // N x P
    TarrayE lambda;    // 1..P, decreasing, negative values set to 0
    TarrayDD U;        // P x P eigenvectors of S, column k for lambda[k]
    TarrayDD Vhat;     // N x P site scores of scaling type 2
    TarrayDD Vhatmyst; // Nmyst x P
    TarrayDD Cor;      // M x numaxes, Pearson correlation of X with Vhat
    Tmeanfill filled;  // the missing cells filled with their block's column means

    // Scores on axis k (1..numaxes); type2 is "Scaling Type 2".
    double speciesscore(int j, int k, bool type2) const;
    double sitescore(int i, int k, bool type2) const;    // active row i = 1..N
    double mysteryscore(int i, int k, bool type2) const; // mystery row i = 1..Nmyst
};

// The analysis of a (checked by ccalayout) with M environmental columns and
// Nmyst mystery rows at the bottom. A refusal (no values in a column, a
// negative count, a zero row or column total, an environmental variable
// without spread, a failed decomposition) is shown through dialogs() and
// gives status failed. The hooks are asked by time (Tpacer) with the
// stages' per cent, within the loops over the rows and the eigen-
// decomposition's rotations; told to stop, the status is stopped and
// nothing else of the result is valid.
Tccaresult ccacompute(const Tmyarray &a, int M, int Nmyst, const Trunhooks &hooks = {});

enum class Tccapermstatus { ok, refused, cancelled, failed };

struct Tccaperm {
    Tccapermstatus status = Tccapermstatus::refused;
    int rounds = 0;
    int numaxes = 0;
    TarrayE pvec;        // 1..numaxes
    double trace = 0.0;  // lambda[1] + ... + lambda[numaxes]
    double tracep = 0.0;
};

// Reads the round count "N:": a whole number from 2 to 99,999, else the
// conversion message or "Illegal permutation N value".
bool ccapermrounds(const std::string &text, int &rounds);

// The permutation test of r with R rounds: each round makes N swaps of two
// rows of the environmental values (row numbers from hooks.draw), continuing
// from the previous round's order, and repeats the fit with the weights and
// Qb unchanged. Axis k counts a round when its eigenvalue of rank k is at
// least lambda[k] less 1e-12 of its magnitude, the trace likewise;
// p = (count + 1)/(R + 1). hooks.progress is asked by time (Tpacer) before
// each round; false cancels.
Tccaperm ccapermutation(const Tccaresult &r, int R, const Trunhooks &hooks = {});

// The eigenvalues (decreasing, negative set to 0, 1..M) of the fit of Qb on
// the environmental values X (N x M) with site weights w: the same as those
// of S, through the M x M matrix (Z'Z)^(+1/2) Z'Qb Qb'Z (Z'Z)^(+1/2). False
// when a decomposition failed, after CCA_MSG_SVDFAILED or CCA_MSG_EIGENFAILED.
bool ccaeigenvalues(const TarrayDD &X, const TarrayE &w, const TarrayDD &Qb, int N, int M, int P, TarrayE &ev);
