#include "univariate/unisummary.h"

#include <cmath>

#include "numlib/descriptive.h"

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

Tunisummary unisummary(const TarrayE &x) {
    Tunisummary s;
    const int n = x.length() - 1;
    s.n = n;
    if (n < 1)
        return s;
    s.min = x[1];
    s.max = x[n];
    s.sum = vecsum(x);
    s.mean = s.sum / n;
    s.variance = vecvariance(x);
    s.stdev = std::sqrt(s.variance);
    s.stderror = s.stdev / std::sqrt(static_cast<double>(n));
    s.median = vecmedian(x);
    s.p25 = vecpercentile(x, 0.25);
    s.p75 = vecpercentile(x, 0.75);
    s.skewness = vecskewness(x);
    s.kurtosis = veckurtosis(x);
    s.geomean = vecgeomean(x);
    s.coeffvar = s.mean == 0 ? MISSING : 100.0 * s.stdev / s.mean;
    return s;
}
