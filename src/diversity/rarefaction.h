// Rarefaction of a taxa-by-samples table: by individuals (the expected
// number of taxa, Shannon and Simpson diversity in random subsamples of n
// individuals of one sample) and by samples (Mao's tau, the expected number
// of taxa in h of the H samples).
//
// Plain functions of the extracted matrix; the windows present the results.
#pragma once

#include <cstdint>
#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

using TarrayL = DynArray<int64_t>;

// The step between subsample sizes for a largest sample total A: 10,000 above
// 1,000,000, 1,000 above 100,000, 100 above 10,000, 10 above 1,000, else 1;
// always 1 when stepbyone.
int64_t rarefactionstep(int64_t A, bool stepbyone);

// The most result cells (subsample sizes times samples) a run may fill: five
// tables of doubles, about 1 GB.
inline constexpr double rarefactionmaxcells = 25.0e6;

struct Trarefaction {
    int64_t step = 1;
    int R = 0;            // rows: largest total div step
    int M = 0;            // samples
    TarrayL nv;           // [1..R] subsample size of row k: step (k - 1) + 1
    TarrayI veclens;      // [1..M] rows holding values for sample j: N_j div step
    int smallestindx = 0; // smallest veclens
    // [row][sample]: E(S_n), its conditional and unconditional standard
    // deviations, exp of the expected Shannon index, 1 / expected Simpson
    // index. Rows beyond a sample's veclens hold 0.
    TarrayDD rfv, sdv, sdvopen, hrfv, drfv;
    bool stopped = false; // the hooks said stop: nothing above is filled
};

// Individual rarefaction of every column of counts[1..S][1..M] (taxa in rows;
// each cell truncated toward zero, the caller having refused missing and
// negative cells). Rows are sizes n = 1, 1 + c, 1 + 2c, ... below each
// sample's total N (the last one N itself when c = 1).
//
// - E(S_n) = sum_i (1 - q_i), q_i = C(N - N_i, n) / C(N, n) (Hurlbert 1971),
//   each q_i from lngamma differences as exp(lnP(N - N_i, n) - lnP(N, n)),
//   lnP(a, n) = ln(a! / (a - n)!).
// - Conditional variance (Heck, van Belle and Simberloff 1975):
//   sum_i q_i (1 - q_i) + sum_{i<h} [2 C(N - N_i - N_h, n) / C(N, n) - 2 q_i q_h].
// - Unconditional variance (Colwell et al. 2012, with the bias-corrected
//   Chao 1 where F_2 = 0): sum_k (1 - (1 - n/N)^k)^2 F_k - E(S_n)^2 / S_chao,
//   0 at n = 1.
// - exp(H) and 1/D of the expected abundance classes f_m = sum_i
//   P(X_i = m), X_i hypergeometric(N_i of N, n drawn).
// Variances below 1e-6 count as 0 (rounding of the differences).
//
// Speed, the results unchanged: taxa of equal count are handled once with
// their number, and the pair sum of the conditional variance is grouped by
// N_i + N_h (it depends on nothing else); the hypergeometric terms of exp(H)
// are built outward from the mode by their ratio recurrence and normalised
// by their sum, which also removes the rounding of the lngamma of a large
// total; Simpson's D uses the hypergeometric second moment. Rows are spread
// over up to `threads` threads, each row computed alone, so any number of
// threads gives identical numbers.
//
// Returns an empty string, or the refusal "Too many subsample sizes: at most
// 25000000 values (sizes times samples)" when the table would exceed
// rarefactionmaxcells.
//
// The hooks are asked by time before every sample and every row (from the
// calling thread), with the per cent of samples done: a wide table of large
// samples takes minutes. When they say stop, out is a Trarefaction with
// only stopped set, and the result is the empty string.
std::string individualrarefaction(const TarrayDD &counts, int S, int M, bool stepbyone, int threads,
                                  Trarefaction &out, const Trunhooks &hooks = {});

// Sample rarefaction (Mao's tau) of the presence table x[1..S][1..H] (a value
// above 0 is a presence; the missing value is an absence). For h = 1..H:
// tau(h) = S_obs - sum_j alpha_jh s_j, alpha_jh = (H-h)! (H-j)! / ((H-h-j)! H!)
// (0 when j + h > H), s_j the number of taxa found in exactly j samples;
// sigma(h) = sqrt(max(0, sum_j (1 - alpha_jh)^2 s_j - tau(h)^2 / S_chao2))
// (Colwell, Mao and Chang 2004), S_chao2 = S_obs + (H-1) Q1^2 / (2 H Q2), or
// with Q2 = 0 the bias-corrected S_obs + (H-1) Q1 (Q1-1) / (2 H (Q2+1)).
// S_chao2 = 0 (nothing present) gives sigma 0. tau and sigma get H + 1
// elements. The H^2 terms take seconds for 10^4 samples: the hooks are asked
// by time before every h, with the per cent of h done; when they say stop,
// false, and tau and sigma hold nothing of use.
bool samplerarefaction(const TarrayDD &x, int S, int H, TarrayE &tau, TarrayE &sigma, const Trunhooks &hooks = {});
