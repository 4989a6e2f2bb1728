#include "anova/twobytwo.h"

#include <algorithm>
#include <cmath>

#include "numlib/specialfunctions.h"
#include "sheet/extraction.h"

namespace {

double known(double x) { return std::isfinite(x) ? x : MISSING; }

double twosided(double z) { return std::isfinite(z) ? erfcomp(std::fabs(z) / std::sqrt(2.0)) : MISSING; }

// A ratio with its log-scale standard error S: interval, z and p, or
// MISSING where S is not finite.
void logratio(double ratio, double S, double &value, double &lo, double &hi, double &z, double &p) {
    value = known(ratio);
    if (!std::isfinite(S) || !std::isfinite(ratio) || ratio <= 0) {
        lo = hi = z = p = MISSING;
        return;
    }
    lo = ratio / std::exp(1.96 * S);
    hi = ratio * std::exp(1.96 * S);
    z = known(std::log(ratio) / S);
    p = twosided(z);
}

} // namespace

Tmantelhaenszel mantelhaenszel(const TarrayDD &arr, int numrows) {
    Tmantelhaenszel m;
    double num = 0, den = 0;
    for (int k = 1; 2 * k <= numrows; ++k) {
        const double a = arr[2 * k - 1][1], b = arr[2 * k - 1][2], c = arr[2 * k][1], d = arr[2 * k][2];
        const double n = a + b + c + d;
        if (n < 2)
            continue;
        m.D += a - (a + b) * (a + c) / n;
        m.V += (a + b) * (a + c) * (b + d) * (c + d) / (n * n * (n - 1));
        num += a * d / n;
        den += b * c / n;
    }
    if (m.V > 0) {
        const double corrected = std::max(0.0, std::fabs(m.D) - 0.5);
        m.chi2 = known(corrected * corrected / m.V);
        m.p = m.chi2 == MISSING ? MISSING : incgammaq(0.5, m.chi2 / 2);
    }
    m.oddsratio = den == 0 ? MISSING : known(num / den);
    return m;
}

Triskodds riskodds(double a, double b, double c, double d) {
    Triskodds r;
    const double R1 = a + b, R2 = c + d, C1 = a + c, N = R1 + R2;
    const double p1 = a / R1, p2 = c / R2;
    r.RD = p1 - p2;
    const double SEu = std::sqrt(p1 * (1 - p1) / R1 + p2 * (1 - p2) / R2);
    r.RDlo = r.RD - 1.96 * SEu;
    r.RDhi = r.RD + 1.96 * SEu;
    const double p = C1 / N;
    const double SEp = std::sqrt(p * (1 - p) * (1 / R1 + 1 / R2));
    r.zpooled = known(r.RD / SEp);
    r.ppooled = twosided(r.zpooled == MISSING ? NAN : r.zpooled);
    // A risk of 0 or 1 in a group gives that group no variance in the
    // unpooled error, which then stands for the other group alone and makes
    // tiny p values of small tables (1.6e-24 where Fisher's exact p is
    // 6.9e-18): no test is made on it.
    const bool degenerate = p1 == 0 || p1 == 1 || p2 == 0 || p2 == 1;
    r.zunpooled = degenerate ? MISSING : known(r.RD / SEu);
    r.punpooled = r.zunpooled == MISSING ? MISSING : twosided(r.zunpooled);
    logratio(p1 / p2, std::sqrt(1 / a - 1 / R1 + 1 / c - 1 / R2), r.RR, r.RRlo, r.RRhi, r.zRR, r.pRR);
    logratio(a * d / (c * b), std::sqrt(1 / a + 1 / b + 1 / c + 1 / d), r.OR, r.ORlo, r.ORhi, r.zOR, r.pOR);
    return r;
}

int firstrowwhere(const Tmyarray &arr, bool (*fails)(double)) {
    for (int i = 1; i <= arr.numrows; ++i)
        for (int j = 1; j <= arr.numcolumns; ++j)
            if (fails(arr.arr[i][j]))
                return i;
    return 0;
}
