#include "multivariate/genestat.h"

#include <algorithm>
#include <cmath>

#include "platform/dialogs.h"

namespace {

bool transition(double u, double v) {
    return (u == 1 && v == 4) || (u == 4 && v == 1) || (u == 2 && v == 3) || (u == 3 && v == 2);
}

} // namespace

bool genestatcheck(const Tmyarray &data) {
    if (data.numrows < 2) {
        dialogs().error("At least two rows required");
        return false;
    }
    return true;
}

Tgenestatresult genestatcompute(const TarrayDD &x, int M, int N) {
    Tgenestatresult r;
    r.length = N;
    double count[5] = {0, 0, 0, 0, 0}; // gaps, then codes 1..4
    for (int i = 1; i <= M; ++i)
        for (int s = 1; s <= N; ++s) {
            const double v = x[i][s];
            if (v == MISSING)
                count[0] += 1;
            else if (v == 1 || v == 2 || v == 3 || v == 4)
                count[static_cast<int>(v)] += 1;
        }
    r.gap = count[0] / M;
    r.a = count[1] / M;
    r.t = count[2] / M;
    r.c = count[3] / M;
    r.g = count[4] / M;
    for (int s = 1; s <= N; ++s)
        for (int i = 2; i <= M; ++i)
            if (x[i][s] != x[1][s]) {
                ++r.polymorphic;
                break;
            }

    double sump = 0, sumP = 0, sumQ = 0, sumjc = 0;
    for (int i = 2; i <= M; ++i)
        for (int j = 1; j < i; ++j) {
            int k = 0, differ = 0, transitions = 0;
            for (int s = 1; s <= N; ++s) {
                const double u = x[i][s], v = x[j][s];
                if (u == MISSING || v == MISSING)
                    continue;
                ++k;
                if (u != v) {
                    ++differ;
                    if (transition(u, v))
                        ++transitions;
                }
            }
            if (k == 0) {
                r.comparable = false;
                continue;
            }
            const double p = static_cast<double>(differ) / k;
            sump += p;
            sumP += static_cast<double>(transitions) / k;
            sumQ += static_cast<double>(differ - transitions) / k;
            if (p < 0.75) {
                const double d = -0.75 * std::log(1.0 - 4.0 * p / 3.0);
                sumjc += d;
                r.jcmax = std::max(r.jcmax, d);
            } else
                r.jukescantor = false;
        }
    const double pairs = static_cast<double>(M) * (M - 1) / 2.0;
    r.p = sump / pairs;
    r.P = sumP / pairs;
    r.Q = sumQ / pairs;
    r.jc = sumjc / pairs;
    r.jukescantor = r.jukescantor && r.comparable;
    r.ratio = r.comparable && r.Q != 0.0;
    r.R = r.ratio ? r.P / r.Q : 0.0;
    return r;
}
