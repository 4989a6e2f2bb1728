#include "univariate/unisummary.h"

#include <cmath>

#include "numlib/descriptive.h"
#include "numlib/powerscale.h"

int knownsorted(const TarrayE &vec, TarrayE &x) {
    int n = 0;
    for (int i = 1; i < vec.length(); ++i)
        if (vec[i] != MISSING)
            ++n;
    x = TarrayE(n + 1);
    int k = 0;
    for (int i = 1; i < vec.length(); ++i)
        if (vec[i] != MISSING)
            x[++k] = vec[i];
    heapsortvec(n, x);
    return n;
}

double unscaledvariance(double v, int e) {
    if (!isknown(v))
        return v;
    const double back = std::ldexp(v, 2 * e);
    return v == 0.0 || std::isnormal(back) ? back : MISSING;
}

Tunisummary unisummary(const TarrayE &data) {
    Tunisummary s;
    const int n = data.length() - 1;
    s.n = n;
    if (n < 1)
        return s;
    // The squares and cubes of huge or tiny values overflow or underflow:
    // every statistic is formed on the data divided by a power of two, which
    // leaves the scale-free ones as they are, and the others are multiplied
    // back exactly.
    TarrayE x = data;
    const int e = powerscale(x);
    s.min = powerunscale(x[1], e);
    s.max = powerunscale(x[n], e);
    const double sum = vecsum(x);
    s.sum = powerunscale(sum, e);
    // The moments are formed on the values less the first (the smallest):
    // sum / n would carry the rounding of a sum of values sharing a large
    // offset (near 1e12, say) into every deviation from it.
    TarrayE d = x;
    for (int i = 1; i <= n; ++i)
        d[i] = x[i] - x[1];
    const double mean = x[1] + vecmean(d);
    s.mean = powerunscale(mean, e);
    const double variance = vecvariance(d);
    const double stdev = std::sqrt(variance);
    s.variance = unscaledvariance(variance, e);
    s.stdev = powerunscale(stdev, e);
    s.stderror = powerunscale(stdev / std::sqrt(static_cast<double>(n)), e);
    s.median = powerunscale(vecmedian(x), e);
    s.p25 = powerunscale(vecpercentile(x, 0.25), e);
    s.p75 = powerunscale(vecpercentile(x, 0.75), e);
    s.skewness = vecskewness(d);
    s.kurtosis = veckurtosis(d);
    s.geomean = powerunscale(vecgeomean(x), e);
    s.coeffvar = mean == 0 ? MISSING : 100.0 * stdev / mean;
    if (n == 1)
        s.variance = s.stdev = s.stderror = s.skewness = s.kurtosis = s.coeffvar = MISSING;
    return s;
}
