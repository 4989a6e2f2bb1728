/*
 * Turns a proportion and its sample size into a success count, two kinds of 95 % interval and a z
 * test.
 */
#include "anova/proportions.h"

#include <cmath>

#include "graph/histograms.h"
#include "numlib/specialfunctions.h"

int successcount(double p, int N) { return static_cast<int>(std::nearbyint(p * N)); }

void exactlimits(int x, int N, double &lower, double &upper) {
    clopperpearson(x, N, lower, upper);
    lower /= N;
    upper /= N;
}

Tsingleproportion singleproportion(double p, int N, double p0) {
    Tsingleproportion r;
    r.x = successcount(p, N);
    exactlimits(r.x, N, r.exactlower, r.exactupper);
    const double half = 1.96 * std::sqrt(p * (1 - p) / N);
    r.normallower = p - half;
    r.normalupper = p + half;
    r.z = (p - p0) / std::sqrt(p0 * (1 - p0) / N);
    // erfc(|z| / sqrt 2) is the area of both normal tails: z = 1.96 gives about 0.05.
    r.p = erfcomp(std::fabs(r.z) / std::sqrt(2.0));
    return r;
}
