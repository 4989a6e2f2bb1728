// The four tests of normality of the normality window, for one sample:
// Shapiro-Wilk (numlib/rankcorr.h), and Jarque-Bera, Anderson-Darling and
// Lilliefors with their approximate and Monte Carlo p (numlib/normality.h).
//
// The Monte Carlo replicates continue the library generator's sequence:
// the cached second normal deviate is discarded first (resetgaussrandom), then
// Jarque-Bera, Anderson-Darling and Lilliefors draw one after the other, so a
// seeded run is reproduced exactly. The data multiplied by a power of two
// give the same statistics and p values.
#pragma once

#include <vector>

#include "numlib/arrays.h"
#include "numlib/normality.h"
#include "numlib/runhooks.h"

struct Tnormalitytests {
    int n = 0;
    // All values equal (or a single value): no statistic, every other field
    // MISSING.
    bool zerovariance = false;
    // Shapiro-Wilk takes 3 to shapirowilkmaxn values (numlib/rankcorr.h):
    // MISSING outside.
    double W = MISSING, pW = MISSING;
    double A = MISSING, pA = MISSING, pAmc = MISSING;
    double L = MISSING, pL = MISSING, pLmc = MISSING;
    double JB = MISSING, pJB = MISSING, pJBmc = MISSING;
    // Told to stop by the hooks before the Monte Carlo loops were done.
    bool stopped = false;
};

// The tests of the known values of vec[1..] (the missing value left out),
// with `replicates` Monte Carlo samples each. The hooks hear the progress
// of the three Monte Carlo loops as one run; told to stop, the run ends at
// once with stopped set and every Monte Carlo p MISSING.
Tnormalitytests normalitytests(const TarrayE &vec, int replicates, const Trunhooks &hooks = {},
                               const Tnormaldeviates &normal = {});

// The tests of each sample in turn, the progress of the whole told to the
// hooks; told to stop, the run ends at once and gives no tests (an empty
// list).
std::vector<Tnormalitytests> normalitytests(const std::vector<TarrayE> &samples, int replicates,
                                            const Trunhooks &hooks);
