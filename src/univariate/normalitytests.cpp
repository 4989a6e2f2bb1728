#include "univariate/normalitytests.h"

#include "numlib/powerscale.h"
#include "numlib/random.h"
#include "numlib/rankcorr.h"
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
    double jb = MISSING, pjb = MISSING, pjbmc = MISSING;
    jarquebera(x, n, replicates, jb, pjb, pjbmc, hooks, normal);
    double a2 = MISSING, pa = MISSING, pamc = MISSING;
    TarrayE sample = x;
    andersondarling(sample, n, replicates, a2, pa, pamc, hooks, normal);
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
    lilliefors(sample, n, replicates, r.L, r.pL, r.pLmc, hooks, normal);
    return r;
}
