#include "multivariate/genestat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/dialogs.h"

bool genestatcheck(const Tmyarray &data) {
    if (data.numrows < 2) {
        dialogs().error("At least two rows required");
        return false;
    }
    return true;
}

Tgenestatresult genestatcompute(const TarrayDD &x, int M, int N, long long gapcells, const Trunhooks &hooks) {
    Tgenestatresult r;
    r.length = N;
    // The gaps come counted: a missing cell may be a gap or an unknown base,
    // and only the sheet's text told them apart.
    double count[5] = {static_cast<double>(gapcells), 0, 0, 0, 0}; // gaps, then codes 1..4
    for (int i = 1; i <= M; ++i)
        for (int s = 1; s <= N; ++s) {
            const double v = x[i][s];
            if (v == 1 || v == 2 || v == 3 || v == 4)
                count[static_cast<int>(v)] += 1;
        }
    r.gap = count[0] / M;
    r.a = count[1] / M;
    r.t = count[2] / M;
    r.c = count[3] / M;
    r.g = count[4] / M;
    // A missing base is no state here as in the distances below (ape's
    // seg.sites skips it too): a site is polymorphic when its known bases
    // are not all the same.
    for (int s = 1; s <= N; ++s) {
        double first = MISSING;
        for (int i = 1; i <= M; ++i) {
            const double v = x[i][s];
            if (v == MISSING)
                continue;
            if (first == MISSING) {
                first = v;
            } else if (v != first) {
                ++r.polymorphic;
                break;
            }
        }
    }

    // Sites as small codes, one byte each, so that a pair's comparison is a
    // loop without branches: 0 a gap, 1..4 the nucleotides, 5 any other
    // value (rare; such sites are compared by value afterwards). Both known
    // and summing to 5 is exactly a transition, A-G (1+4) or T-C (2+3).
    const std::size_t width = static_cast<std::size_t>(N);
    std::vector<uint8_t> code(static_cast<std::size_t>(M) * width);
    std::vector<bool> hasother(static_cast<std::size_t>(M) + 1, false);
    for (int i = 1; i <= M; ++i)
        for (int s = 1; s <= N; ++s) {
            const double v = x[i][s];
            uint8_t c = 5;
            if (v == MISSING)
                c = 0;
            else if (v == 1 || v == 2 || v == 3 || v == 4)
                c = static_cast<uint8_t>(v);
            code[static_cast<std::size_t>(i - 1) * width + static_cast<std::size_t>(s - 1)] = c;
            if (c == 5)
                hasother[static_cast<std::size_t>(i)] = true;
        }

    double sump = 0, sumP = 0, sumQ = 0, sumjc = 0;
    Tpacer pacer(hooks);
    for (int i = 2; i <= M; ++i) {
        // Row i holds i - 1 pairs: the share done grows as the square.
        const auto done = [i, M] { return 100.0 * (i - 1.0) * (i - 2.0) / (static_cast<double>(M) * (M - 1)); };
        if (!pacer.goon(done)) {
            r.cancelled = true;
            return r;
        }
        for (int j = 1; j < i; ++j) {
            const uint8_t *a = &code[static_cast<std::size_t>(i - 1) * width];
            const uint8_t *b = &code[static_cast<std::size_t>(j - 1) * width];
            int k = 0, differ = 0, transitions = 0;
            for (std::size_t s = 0; s < width; ++s) {
                const int known = (a[s] != 0) & (b[s] != 0);
                k += known;
                differ += known & (a[s] != b[s]);
                transitions += known & (a[s] + b[s] == 5);
            }
            if (hasother[static_cast<std::size_t>(i)] && hasother[static_cast<std::size_t>(j)])
                for (int s = 1; s <= N; ++s)
                    if (a[s - 1] == 5 && b[s - 1] == 5 && x[i][s] != x[j][s])
                        ++differ;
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
