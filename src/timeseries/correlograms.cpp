#include "timeseries/correlograms.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "numlib/distances.h"
#include "numlib/powerscale.h"
#include "numlib/runhooks.h"
#include "numlib/specialfunctions.h"
#include "platform/dialogs.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The mean of the present values of y[from..to]; NaN when there are none.
double presentmean(const TarrayE &y, int from, int to) {
    double s = 0;
    int c = 0;
    for (int l = from; l <= to; ++l)
        if (isknown(y[l])) {
            s += y[l];
            ++c;
        }
    return c > 0 ? s / c : NaN;
}

} // namespace

namespace {

bool autocorrpaced(const TarrayE &yplain, int n, int rn, std::vector<double> &out, Tpacer *pacer, double percent0,
                   double percent1) {
    // r does not depend on the unit: the series divided by the power of two
    // of its largest magnitude (exact) keeps the sums of squares finite.
    TarrayE y = yplain;
    powerscale(y);
    std::vector<double> r;
    for (int i = 0; i < rn; ++i) {
        // Lag i has n - i steps: the share done is that of the triangle.
        if (pacer != nullptr && !pacer->goon([&] {
                const double done = 1.0 - static_cast<double>(rn - i) * (2.0 * n - rn - i + 1) /
                                              (static_cast<double>(rn) * (2.0 * n - rn + 1));
                return percent0 + (percent1 - percent0) * done;
            }))
            return false;
        const double m1 = presentmean(y, 1, n - i), m2 = presentmean(y, 1 + i, n);
        double s12 = 0, s11 = 0, s22 = 0;
        for (int l = 1; l <= n - i; ++l) {
            const bool a = isknown(y[l]), b = isknown(y[l + i]);
            if (a)
                s11 += (y[l] - m1) * (y[l] - m1);
            if (b)
                s22 += (y[l + i] - m2) * (y[l + i] - m2);
            if (a && b)
                s12 += (y[l] - m1) * (y[l + i] - m2);
        }
        r.push_back(std::isnan(m1) || std::isnan(m2) || !(s11 * s22 > 0) ? NaN : s12 / std::sqrt(s11 * s22));
    }
    out = std::move(r);
    return true;
}

} // namespace

std::vector<double> autocorr(const TarrayE &y, int n, int rn) {
    std::vector<double> r;
    autocorrpaced(y, n, rn, r, nullptr, 0, 0);
    return r;
}

bool autocorr(const TarrayE &y, int n, int rn, std::vector<double> &r, Tpacer &pacer, double percent0,
              double percent1) {
    return autocorrpaced(y, n, rn, r, &pacer, percent0, percent1);
}

double autocorrband(int rn, int k) { return 1.76 * std::sqrt(1.0 / (rn - k + 2)); }

Tcrosscorr crosscorr(const TarrayE &y1plain, const TarrayE &y2plain, int nv1, int nv2, int rn, const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    // Each series in units of a power of two near its largest magnitude, as
    // in autocorr.
    TarrayE y1 = y1plain, y2 = y2plain;
    powerscale(y1);
    powerscale(y2);
    Tcrosscorr c;
    std::vector<double> x, y;
    for (int L = -rn; L <= rn; ++L) {
        if (!pacer.goon([&] { return 100.0 * (L + rn) / (2.0 * rn + 1); }))
            break;
        x.clear();
        y.clear();
        for (int t = std::max(1, 1 + L); t <= std::min(nv1, nv2 + L); ++t)
            if (isknown(y1[t]) && isknown(y2[t - L])) {
                x.push_back(y1[t]);
                y.push_back(y2[t - L]);
            }
        const auto k = static_cast<int>(x.size());
        if (k == 0) {
            c.r.push_back(0);
            c.p.push_back(1);
            continue;
        }
        double m1 = 0, m2 = 0;
        for (int i = 0; i < k; ++i) {
            m1 += x[static_cast<std::size_t>(i)];
            m2 += y[static_cast<std::size_t>(i)];
        }
        m1 /= k;
        m2 /= k;
        double sxx = 0, syy = 0, sxy = 0;
        for (int i = 0; i < k; ++i) {
            const double dx = x[static_cast<std::size_t>(i)] - m1, dy = y[static_cast<std::size_t>(i)] - m2;
            sxx += dx * dx;
            syy += dy * dy;
            sxy += dx * dy;
        }
        if (!(sxx > 0) || !(syy > 0)) {
            // A series constant over the pairs has no correlation.
            c.r.push_back(NaN);
            c.p.push_back(NaN);
            continue;
        }
        const double r = sxy / std::sqrt(sxx * syy);
        const double nu = k - 2;
        double p = 1;
        if (nu > 0) {
            const double t = r * r >= 1 ? 999999.0 : r * std::sqrt(nu / (1 - r * r));
            p = incompletebeta(nu / 2, 0.5, nu / (nu + t * t));
        }
        c.r.push_back(r);
        c.p.push_back(p);
    }
    return c;
}

std::vector<double> mantelcorrelogram(const Tmeasurematrix &s, int M) {
    std::vector<double> r;
    for (int k = 0; k <= M / 2; ++k) {
        double sum = 0;
        for (int j = 1; j <= M - k; ++j)
            sum += s.lower(j + k, j);
        r.push_back(sum / (M - k));
    }
    return r;
}

std::vector<double> correlogramspectrum(const std::vector<double> &r) {
    const auto L = static_cast<int>(r.size());
    double m = 0;
    for (double v : r)
        m += v;
    m /= L;
    std::vector<double> spec;
    for (int k = 0; k <= L - 2; ++k) {
        double sum = 0;
        for (int j = 0; j < L; ++j)
            sum += (r[static_cast<std::size_t>(j)] - m) * std::cos(std::numbers::pi * k * j / L);
        spec.push_back(std::fabs(sum / L));
    }
    return spec;
}

Tscalogram scalogram(const Tmeasurematrix &s, int M, const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    Tscalogram g;
    // Columns 1..M - 1 of the square; of a triangle, every pair and the
    // diagonal but (M, M).
    for (int i = 1; i <= M; ++i) {
        const int last = s.packed ? std::min(i, M - 1) : M - 1;
        for (int j = 1; j <= last; ++j) {
            const double v = s.packed ? s.triangle.lower(i, j) : s.square[i][j];
            g.lo = std::min(g.lo, v);
            g.hi = std::max(g.hi, v);
        }
    }
    g.w = TarrayDD(M + 1, M + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j)
            g.w[i][j] = MISSING;
    // The weights depend only on the separation and the offset |t - m|
    // (the square of -z is that of z), so each is formed once per separation.
    std::vector<double> weight;
    // The pairs of separation d by position: (p + q) div 2 = m and p - q = d
    // give q = m - d div 2, p = q + d, one pair or none. Gathered once per
    // separation, the smoothing reads them in a row.
    std::vector<double> at(static_cast<std::size_t>(M) + 1);
    for (int d = 1; d <= M; ++d) {
        // The smoothing of separation d takes about d M / 2 steps: the per
        // cent counts them.
        if (!pacer.goon([&] { return 100.0 * (d - 1.0) * (d - 1.0) / (static_cast<double>(M) * M); }))
            break;
        for (int m = 1; m <= M; ++m) {
            const int q = m - d / 2, p = q + d;
            at[static_cast<std::size_t>(m)] = q >= 1 && p <= M ? s.lower(p, q) : MISSING;
        }
        const double h = d / 4.0;
        const int e = static_cast<int>(h);
        weight.resize(static_cast<std::size_t>(e) + 1);
        for (int o = 0; o <= e; ++o) {
            const double z = o / h;
            weight[static_cast<std::size_t>(o)] = std::exp(-z * z);
        }
        for (int m = 1; m <= M; ++m) {
            if (!isknown(at[static_cast<std::size_t>(m)]))
                continue;
            double sw = 0, swa = 0;
            for (int t = std::max(1, m - e); t <= std::min(M, m + e); ++t) {
                const double v = at[static_cast<std::size_t>(t)];
                if (isknown(v)) {
                    const double wt = weight[static_cast<std::size_t>(std::abs(t - m))];
                    sw += wt;
                    swa += wt * v;
                }
            }
            g.w[d][m] = swa / sw;
        }
    }
    return g;
}

std::int64_t mantelcorrbytes(int M) {
    const auto side = static_cast<std::int64_t>(M) + 1;
    return 3 * side * side * static_cast<std::int64_t>(sizeof(double));
}

const char *mantelitemname(int item) {
    switch (item) {
    case 22:
        return "User-supplied similarity";
    case 23:
        return "User-supplied distance";
    default:
        return measurelist()[static_cast<std::size_t>(item)].name;
    }
}

void mantelsimilarity(int item, const TarrayDD &data, int M, int N, Tmeasurematrix &s, int32_t &error,
                      const Trunhooks &hooks) {
    s = Tmeasurematrix();
    int measure = item;
    bool similarity = true;
    const TarrayDD *from = &data;
    TarrayDD block;
    if (item == MEASURE_TAMURA) {
        // Tamura has no similarity form: its distance, not negated.
        similarity = false;
    } else if (item > MEASURE_TAMURA) {
        if (N < M) {
            dialogs().error("User-supplied matrix must be square");
            error = 1;
            return;
        }
        block = TarrayDD(M + 1, M + 1);
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= M; ++j)
                block[i][j] = data[i][j];
        measure = item == 22 ? MEASURE_USERSIM : MEASURE_USERDIST;
        from = &block;
        N = M;
    }
    const Tdistancestop pairs(hooks);
    s.packed = computemeasuretriangle(measure, similarity, *from, s.triangle, s.square, M, N, error);
    if (pairs.stopped()) {
        s = Tmeasurematrix(); // unfinished
        error = 1;
    }
}
