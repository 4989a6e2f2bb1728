#include "plots/network.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define NETWORK_AVX2 1
#endif

#include "numlib/parallel.h"
#include "platform/rtlrandom.h"

bool networksimilarity(int index, const TarrayDD &data, int32_t M, int32_t N, Tmeasurematrix &carr,
                       Tmixedargs *mixed) {
    carr = Tmeasurematrix();
    const auto list = distanceindexlist();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return false;
    const int32_t measure = list[static_cast<std::size_t>(index)].measure;
    const bool tamura = measure == MEASURE_TAMURA;
    int32_t error = 0;
    carr.packed =
        computemeasuretriangle(measure, !tamura, data, carr.triangle, carr.square, M, N, error, false, mixed);
    if (error != 0 || carr.size() != M)
        return false;
    if (tamura && carr.packed) {
        double *r = carr.triangle.data();
        const std::size_t count = Ttriangle::count(M);
        for (std::size_t k = 0; k < count; ++k)
            r[k] = -r[k];
    } else if (tamura) {
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= M; ++j)
                carr.square[i][j] = -carr.square[i][j];
    }
    return true;
}

Tnetworkresult networkcompute(int index, const TarrayDD &data, int32_t M, int32_t N, double cutoff, bool force,
                              Tmixedargs *mixed, const Trunhooks &hooks) {
    Tnetworkresult r;
    {
        // The pairs of 10^4 rows take seconds: they hear Stop and Close.
        const Tdistancestop stop(hooks);
        const bool computed = networksimilarity(index, data, M, N, r.carr, mixed);
        if (stop.stopped()) {
            r.stopped = true;
            r.carr = Tmeasurematrix();
            return r;
        }
        if (!computed)
            return r;
    }
    rescalesimilarity(r.carr, M);
    if (force) {
        if (!forcelayout(r.carr, M, cutoff, r.x, r.y, hooks)) {
            r.stopped = true;
            return r;
        }
    } else {
        circularlayout(M, r.x, r.y);
    }
    r.maxcard = countedges(r.carr, M, cutoff, r.cardinality);
    r.M = M;
    r.N = N;
    r.ok = true;
    return r;
}

void rescalesimilarity(Tmeasurematrix &carr, int32_t M) {
    double lo = 2147483647.0, hi = -2147483647.0;
    if (carr.packed) {
        // Every entry of the square is one of the triangle's.
        double *s = carr.triangle.data();
        const std::size_t count = Ttriangle::count(M);
        for (std::size_t k = 0; k < count; ++k) {
            lo = std::min(lo, s[k]);
            hi = std::max(hi, s[k]);
        }
        for (std::size_t k = 0; k < count; ++k)
            s[k] = hi > lo ? (s[k] - lo) * 100 / (hi - lo) : 100;
        return;
    }
    TarrayDD &s = carr.square;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j) {
            lo = std::min(lo, s[i][j]);
            hi = std::max(hi, s[i][j]);
        }
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j)
            s[i][j] = hi > lo ? (s[i][j] - lo) * 100 / (hi - lo) : 100;
}

int32_t countedges(const Tmeasurematrix &carr, int32_t M, double cutoff, TarrayI &cardinality) {
    cardinality = TarrayI(M + 1, 0);
    if (carr.packed) {
        // Each pair i > j once, for both its nodes.
        for (int i = 2; i <= M; ++i) {
            const double *row = carr.triangle.row(i);
            for (int j = 1; j < i; ++j)
                if (row[j - 1] >= cutoff) {
                    ++cardinality[i];
                    ++cardinality[j];
                }
        }
    } else {
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= M; ++j)
                if (j != i && carr.square[i][j] >= cutoff)
                    ++cardinality[i];
    }
    int32_t most = 0;
    for (int i = 1; i <= M; ++i)
        most = std::max(most, cardinality[i]);
    return most > 0 ? most : 1;
}

void circularlayout(int32_t M, std::vector<double> &x, std::vector<double> &y) {
    x.assign(static_cast<std::size_t>(M) + 1, 0);
    y.assign(static_cast<std::size_t>(M) + 1, 0);
    for (int i = 1; i <= M; ++i) {
        const double a = (i - 1) * 2 * std::numbers::pi / M;
        x[static_cast<std::size_t>(i)] = std::cos(a);
        y[static_cast<std::size_t>(i)] = std::sin(a);
    }
}

namespace {

// Maps the coordinates 1..M onto -1..1; all equal map to 0.
void normalise(std::vector<double> &v, int32_t M) {
    const auto first = v.begin() + 1, last = v.begin() + M + 1;
    const double lo = *std::min_element(first, last), hi = *std::max_element(first, last);
    for (auto p = first; p != last; ++p)
        *p = hi > lo ? (*p - lo) * 2 / (hi - lo) - 1 : 0;
}

#ifdef NETWORK_AVX2
// The repulsion on the nodes i..i+3 at once, one in each lane of a 4-wide
// vector, as repeltwo in forcelayout does for two: each lane adds the terms
// of its node in the scalar order with the same operations (the target
// allows no fused multiply-add, so none is formed). When node j is out of
// reach of all four (or is one of them) every term would be 0, which leaves
// the sums unchanged, so the division is skipped.
__attribute__((target("avx2"))) void repelfour(const double *x, const double *y, std::size_t i, std::size_t n,
                                               double mindist2, double reach2, double kk, double *dx, double *dy) {
    const __m256d xi = _mm256_loadu_pd(x + i), yi = _mm256_loadu_pd(y + i);
    const __m256d lo = _mm256_set1_pd(mindist2), hi = _mm256_set1_pd(reach2), kkv = _mm256_set1_pd(kk);
    __m256d sx = _mm256_setzero_pd(), sy = _mm256_setzero_pd();
    for (std::size_t j = 1; j < n; ++j) {
        const __m256d ex = _mm256_sub_pd(xi, _mm256_broadcast_sd(x + j));
        const __m256d ey = _mm256_sub_pd(yi, _mm256_broadcast_sd(y + j));
        const __m256d d2 = _mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey));
        const __m256d near =
            _mm256_and_pd(_mm256_cmp_pd(d2, lo, _CMP_GE_OQ), _mm256_cmp_pd(d2, hi, _CMP_LE_OQ));
        if (_mm256_movemask_pd(near) == 0)
            continue;
        const __m256d f = _mm256_and_pd(near, _mm256_div_pd(kkv, _mm256_add_pd(d2, d2)));
        sx = _mm256_add_pd(sx, _mm256_mul_pd(ex, f));
        sy = _mm256_add_pd(sy, _mm256_mul_pd(ey, f));
    }
    _mm256_storeu_pd(dx + i, sx);
    _mm256_storeu_pd(dy + i, sy);
}
#endif

} // namespace

bool forcelayout(const Tmeasurematrix &carr, int32_t M, double cutoff, std::vector<double> &xout, std::vector<double> &yout,
                 const Trunhooks &hooks, int threadcount) {
    const std::size_t n = static_cast<std::size_t>(M) + 1;
    std::vector<double> x(n, 0), y(n, 0), dx(n, 0), dy(n, 0);
    for (std::size_t i = 1; i < n; ++i) {
        x[i] = randomfloat() - 0.5;
        y[i] = randomfloat() - 0.5;
    }
    // Each node's neighbours, ascending: a node's attraction is the sum over
    // them in that order, which is the order in which a loop over the edges
    // (i ascending, j < i) adds to it, with the same terms (x_i - x_j is the
    // exact negative of x_j - x_i), so it is the same to the last bit.
    std::vector<std::size_t> first(n + 1, 0);
    std::vector<int32_t> neighbours;
    for (int i = 1; i <= M; ++i) {
        first[static_cast<std::size_t>(i)] = neighbours.size();
        for (int j = 1; j <= M; ++j)
            if (j != i && carr.lower(std::max(i, j), std::min(i, j)) >= cutoff)
                neighbours.push_back(j);
    }
    first[n] = neighbours.size();
    constexpr double W = 10, L = 10, mindist = 1e-9;
    const double k = std::sqrt(W * L / M), reach = 10 / std::sqrt(static_cast<double>(M));
    const double reach2 = reach * reach, mindist2 = mindist * mindist;
    // Each node's force is a sum over the others in index order, whoever
    // computes it, so any split of the nodes over threads gives the same sums.
    const double kk = k * k;
    auto repelone = [&](std::size_t i) {
        double sx = 0, sy = 0;
        for (std::size_t j = 1; j < n; ++j) {
            const double ex = x[i] - x[j], ey = y[i] - y[j];
            const double d2 = ex * ex + ey * ey;
            if (j == i || d2 < mindist2 || d2 > reach2)
                continue;
            // (e / d) k^2 / (2 d) without the square root
            const double f = kk / (2 * d2);
            sx += ex * f;
            sy += ey * f;
        }
        dx[i] = sx;
        dy[i] = sy;
    };
    // Nodes i and i + 1 at once, one in each lane of a vector: each lane adds
    // the terms of its node in the scalar order with the same operations. A
    // pair out of reach (or the node itself) adds 0 instead of being skipped,
    // which leaves the sum unchanged: it starts at +0 and can never become -0.
    auto repeltwo = [&](std::size_t i) {
#ifdef __SSE2__
        const __m128d xi = _mm_loadu_pd(&x[i]), yi = _mm_loadu_pd(&y[i]);
        const __m128d lo = _mm_set1_pd(mindist2), hi = _mm_set1_pd(reach2), kkv = _mm_set1_pd(kk);
        __m128d sx = _mm_setzero_pd(), sy = _mm_setzero_pd();
        for (std::size_t j = 1; j < n; ++j) {
            const __m128d ex = _mm_sub_pd(xi, _mm_set1_pd(x[j])), ey = _mm_sub_pd(yi, _mm_set1_pd(y[j]));
            const __m128d d2 = _mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey));
            const __m128d near = _mm_and_pd(_mm_cmpge_pd(d2, lo), _mm_cmple_pd(d2, hi));
            if (_mm_movemask_pd(near) == 0)
                continue; // both terms 0
            const __m128d f = _mm_and_pd(near, _mm_div_pd(kkv, _mm_add_pd(d2, d2)));
            sx = _mm_add_pd(sx, _mm_mul_pd(ex, f));
            sy = _mm_add_pd(sy, _mm_mul_pd(ey, f));
        }
        _mm_storeu_pd(&dx[i], sx);
        _mm_storeu_pd(&dy[i], sy);
#else
        repelone(i);
        repelone(i + 1);
#endif
    };
    bool attract = false;
    // Two neighbours at a time share the square root and the division, and
    // their terms are taken from the lanes in order; a pair closer than
    // mindist subtracts +0, which changes no sum.
    auto attraction = [&](std::size_t i) {
        double sx = dx[i], sy = dy[i];
        std::size_t e = first[i];
#ifdef __SSE2__
        const __m128d xi = _mm_set1_pd(x[i]), yi = _mm_set1_pd(y[i]);
        const __m128d twok = _mm_set1_pd(2 * k), lo = _mm_set1_pd(mindist);
        for (; e + 1 < first[i + 1]; e += 2) {
            const auto j0 = static_cast<std::size_t>(neighbours[e]), j1 = static_cast<std::size_t>(neighbours[e + 1]);
            const __m128d ex = _mm_sub_pd(xi, _mm_set_pd(x[j1], x[j0])), ey = _mm_sub_pd(yi, _mm_set_pd(y[j1], y[j0]));
            const __m128d d = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey)));
            // (e / d) d^2 / (2 k)
            const __m128d f = _mm_and_pd(_mm_cmpge_pd(d, lo), _mm_div_pd(d, twok));
            alignas(16) double px[2], py[2];
            _mm_store_pd(px, _mm_mul_pd(ex, f));
            _mm_store_pd(py, _mm_mul_pd(ey, f));
            sx -= px[0];
            sy -= py[0];
            sx -= px[1];
            sy -= py[1];
        }
#endif
        for (; e < first[i + 1]; ++e) {
            const auto j = static_cast<std::size_t>(neighbours[e]);
            const double ex = x[i] - x[j], ey = y[i] - y[j];
            const double d = std::sqrt(ex * ex + ey * ey);
            if (d < mindist)
                continue;
            // (e / d) d^2 / (2 k)
            const double f = d / (2 * k);
            sx -= ex * f;
            sy -= ey * f;
        }
        dx[i] = sx;
        dy[i] = sy;
    };
    // Body p: the p-th group of `group` consecutive nodes (the last group
    // may be shorter).
#ifdef NETWORK_AVX2
    const bool wide = __builtin_cpu_supports("avx2");
#else
    const bool wide = false;
#endif
    const std::size_t group = wide ? 4 : 2;
    auto forces = [&](int32_t p) {
        const std::size_t i = static_cast<std::size_t>(p - 1) * group + 1, end = std::min(i + group, n);
#ifdef NETWORK_AVX2
        if (end - i == 4)
            repelfour(x.data(), y.data(), i, n, mindist2, reach2, kk, dx.data(), dy.data());
        else
#endif
            for (std::size_t q = i; q < end; q += 2) {
                if (q + 1 < end)
                    repeltwo(q);
                else
                    repelone(q);
            }
        if (attract)
            for (std::size_t q = i; q < end; ++q)
                attraction(q);
    };
    const int threads = threadcount > 0 ? threadcount
                        : M < 200       ? 1
                                        : std::min(processcores(), 8);
    // The threads are started once for all the iterations.
    Tthreadteam team(threads);
    const auto groups = static_cast<int32_t>((static_cast<std::size_t>(M) + group - 1) / group);
    double t = 0.5;
    for (int iter = 1; iter <= 200; ++iter) {
        if (!hooks.goon((iter - 1) / 2))
            return false;
        attract = iter % 5 != 0; // every fifth iteration repels only
        team.run(groups, forces);
        for (std::size_t i = 1; i < n; ++i) {
            const double D = std::sqrt(dx[i] * dx[i] + dy[i] * dy[i]);
            if (D > t) {
                x[i] += t * dx[i] / D;
                y[i] += t * dy[i] / D;
            } else {
                x[i] += dx[i];
                y[i] += dy[i];
            }
            x[i] = std::clamp(x[i], -W / 2, W / 2);
            y[i] = std::clamp(y[i], -L / 2, L / 2);
        }
        t *= 0.99;
    }
    normalise(x, M);
    normalise(y, M);
    xout = std::move(x);
    yout = std::move(y);
    return true;
}
