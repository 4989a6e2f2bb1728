// The library's own pseudo-random generator and the deviates built on it.
//
// One process-wide generator serves the whole program. The main window seeds it
// with -2 at start-up, so every run of the program draws the same sequence; what
// an analysis gets depends on what was drawn before it since the program began.
//
// The state is guarded by a mutex: background computations of several windows
// may draw at the same time without corrupting the shuffle table. Each call
// takes the lock once for the whole deviate (a gamma or binomial rejection loop,
// a pair of normal deviates), so a single caller sees exactly the sequence it
// would see alone; how interleaved callers share the sequence is not defined.
#pragma once

#include <cstdint>

// Sets the congruential state to v. A negative v makes the next draw restart
// the sequence of seed -v (table refilled). A positive v set before any draw
// since start-up starts the sequence of seed 1; set after draws, it replaces the
// congruential state without refilling the table. A seed of 0 (never set by the
// program) restarts the sequence of seed 1, so the generator cannot stick at 0.
void setrandomseed(int32_t v);

// Sets the normal-deviate cache flag to v; 0 discards a cached deviate.
void resetgaussrandom(int32_t v);

// Uniform deviate in (0, 0.9999999]: the minimal standard generator of Park and
// Miller (multiplier 16807, modulus 2^31-1, Schrage's factorisation so 32-bit
// arithmetic never overflows) behind a 32-entry Bays-Durham shuffle, after
// Press et al., Numerical Recipes, routine ran1. The shuffle breaks the serial
// correlation of the bare congruential generator; the clamp keeps 1 out.
double uniformrandom();

// n successive uniformrandom deviates into out[0..n-1], the generator's lock
// taken once: the same numbers, in the same order, as n calls.
void uniformrandoms(double *out, int n);

// One step of the congruential core alone, for a state in 1..2^31-2:
// 16807 seed mod (2^31 - 1) by Schrage's factorisation, no shuffle. The same
// step uniformrandom takes; exposed so the core can be checked on its own
// against Park and Miller's published value (from seed 1 the 10,000th state is
// 1043618065).
int32_t minstdstep(int32_t seed);

// Standard normal deviate by the polar method of Marsaglia: each accepted pair
// of uniform points in the unit disc gives two deviates, one returned and one
// cached for the next call.
double gaussrandom();

// Gamma deviate of integer order ia (waiting time to the ia-th event of a
// unit-rate Poisson process); 0 for ia <= 0. Orders up to 5 sum ia exponential
// deviates (as -ln of a product of uniforms); higher orders use rejection from
// a Cauchy-like envelope (Numerical Recipes, gamdev), whose cost does not grow
// with ia.
double gammarandom(int32_t ia);

// Binomial deviate for n trials with success probability p. Inversion by the
// recursive probabilities when n*min(p,1-p) <= 30, otherwise the BTPE
// triangle-parallelogram-exponential rejection of Kachitvichyanukul and
// Schmeiser (Comm. ACM 31, 1988, 216-222). p >= 0.9999999 gives n; p <= 1e-7
// or n = 0 gives 0. For p > 0.5 the result is n minus a draw for 1 - p.
// A NaN p gives 0 without drawing: the rejection loop could never accept.
int64_t binomialrandom(int64_t n, double p);
