#include "univariate/normalitytests.h"

#include "numlib/powerscale.h"
#include "numlib/random.h"
#include "numlib/rankcorr.h"
#include "numlib/runpart.h"
#include "univariate/unisummary.h"

Tnormalitytests normalitytests(const TarrayE &vec, int replicates, const Trunhooks &hooks,
                               const Tnormaldeviates &normal) {
    Tnormalitytests r;
    TarrayE x;
    const int n = knownsorted(vec, x);
    r.n = n;
    // Every statistic here is free of the data's scale, but their moments
    // and sums of squares overflow or underflow for huge or tiny values:
    // they are formed on the data divided by a power of two.
    powerscale(x);
    if (n >= 3 && n <= shapirowilkmaxn) {
        bool init = false;
        TarrayE a(n + 1);
        double w = 0, pw = 1;
        shapirowilk(init, x, n, n, n / 2, a, w, pw, 0);
        r.W = w;
        r.pW = pw;
    }
    resetgaussrandom(0);
    // A Monte Carlo p of MISSING beside its statistic: the hooks said stop.
    const auto stopped = [&r, n](double statistic, double pmc) {
        if (statistic == MISSING || pmc != MISSING)
            return false;
        r = Tnormalitytests{};
        r.n = n;
        r.stopped = true;
        return true;
    };
    double jb = MISSING, pjb = MISSING, pjbmc = MISSING;
    jarquebera(x, n, replicates, jb, pjb, pjbmc, runpart(hooks, 0, 33), normal);
    if (stopped(jb, pjbmc))
        return r;
    double a2 = MISSING, pa = MISSING, pamc = MISSING;
    TarrayE sample = x;
    andersondarling(sample, n, replicates, a2, pa, pamc, runpart(hooks, 33, 67), normal);
    if (stopped(a2, pamc))
        return r;
    if (jb == MISSING || a2 == MISSING) {
        r = Tnormalitytests{};
        r.n = n;
        r.zerovariance = true;
        return r;
    }
    r.JB = jb;
    r.pJB = pjb;
    r.pJBmc = pjbmc;
    r.A = a2;
    r.pA = pa;
    r.pAmc = pamc;
    sample = x;
    lilliefors(sample, n, replicates, r.L, r.pL, r.pLmc, runpart(hooks, 67, 100), normal);
    stopped(r.L, r.pLmc);
    return r;
}

std::vector<Tnormalitytests> normalitytests(const std::vector<TarrayE> &samples, int replicates,
                                            const Trunhooks &hooks) {
    std::vector<Tnormalitytests> tests;
    const int k = static_cast<int>(samples.size());
    for (int c = 0; c < k; ++c) {
        tests.push_back(normalitytests(samples[static_cast<std::size_t>(c)], replicates,
                                       runpart(hooks, 100 * c / k, 100 * (c + 1) / k)));
        if (tests.back().stopped)
            return {};
    }
    return tests;
}
