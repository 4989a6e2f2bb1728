// Presence/absence measures: the five counting indices and Raup-Crick.
#include <algorithm>
#include <cmath>

#include "numlib/distances.h"
#include "numlib/distancesdetail.h"
#include "numlib/random.h"

using namespace distdetail;

namespace {

// a, b, c' of a pair over the common columns (value > 0 present).
struct Tabc {
    int32_t a = 0, b = 0, c = 0;
};

inline Tabc countabc(const double *x, const double *y, int32_t m) {
    Tabc t;
    for (int32_t k = 0; k < m; ++k) {
        const double u = x[k], v = y[k];
        if (u == MISSING || v == MISSING)
            continue;
        const bool px = u > 0.0, py = v > 0.0;
        t.a += px && py;
        t.b += px && !py;
        t.c += !px && py;
    }
    return t;
}

template <class Out, class Index>
void countingdist(const TarrayDD &data, Out &result, int32_t n, int32_t m, Index index) {
    fillpairs(result, n, true, m, [&](int32_t i, int32_t j, double &v) {
        v = index(countabc(rowof(data, i), rowof(data, j), m));
        return static_cast<int>(FAIL_NONE);
    });
}

template <class Dist> void simfromdist(TarrayDD &result, int32_t &error, Dist dist) {
    dist();
    if (error == 0)
        tosimilarity(result, true);
}

// The indices of a, b and c'.
constexpr auto diceindex = [](const Tabc &t) {
    const int32_t den = 2 * t.a + t.b + t.c;
    return t.a + t.b + t.c == 0 ? 1.0 : 1.0 - 2.0 * t.a / den;
};

constexpr auto jaccardindex = [](const Tabc &t) {
    const int32_t den = t.a + t.b + t.c;
    return den == 0 ? 1.0 : 1.0 - static_cast<double>(t.a) / den;
};

constexpr auto ochiaiindex = [](const Tabc &t) {
    if (t.a + t.b == 0 || t.a + t.c == 0)
        return 1.0;
    return 1.0 - t.a / std::sqrt(static_cast<double>(t.a + t.b) * static_cast<double>(t.a + t.c));
};

constexpr auto kulczynskiindex = [](const Tabc &t) {
    if (t.a + t.b == 0 || t.a + t.c == 0)
        return 1.0;
    return 1.0 - (static_cast<double>(t.a) / (t.a + t.b) + static_cast<double>(t.a) / (t.a + t.c)) / 2.0;
};

constexpr auto simpsonindex = [](const Tabc &t) {
    const int32_t den = t.a + std::min(t.b, t.c);
    return den == 0 ? 1.0 : 1.0 - static_cast<double>(t.a) / den;
};

} // namespace

void dicedist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    countingdist(data, result, n, m, diceindex);
}

void jaccarddist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    countingdist(data, result, n, m, jaccardindex);
}

void ochiaidist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    countingdist(data, result, n, m, ochiaiindex);
}

void kulczynskidist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    countingdist(data, result, n, m, kulczynskiindex);
}

void simpsondist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    countingdist(data, result, n, m, simpsonindex);
}

void dicesim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, [&] { dicedist(data, result, n, m); });
}
void jaccardsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, [&] { jaccarddist(data, result, n, m); });
}
void ochiaisim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, [&] { ochiaidist(data, result, n, m); });
}
void kulczynskisim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, [&] { kulczynskidist(data, result, n, m); });
}
void simpsonsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, [&] { simpsondist(data, result, n, m); });
}

namespace distdetail {

bool countingtriangle(int32_t measure, const TarrayDD &data, Ttriangle &result, int32_t n, int32_t m) {
    switch (measure) {
    case MEASURE_DICE:
        countingdist(data, result, n, m, diceindex);
        return true;
    case MEASURE_JACCARD:
        countingdist(data, result, n, m, jaccardindex);
        return true;
    case MEASURE_OCHIAI:
        countingdist(data, result, n, m, ochiaiindex);
        return true;
    case MEASURE_KULCZYNSKI:
        countingdist(data, result, n, m, kulczynskiindex);
        return true;
    case MEASURE_SIMPSON:
        countingdist(data, result, n, m, simpsonindex);
        return true;
    default:
        return false;
    }
}

} // namespace distdetail

// ---------------------------------------------------------------------------
// Raup-Crick

namespace {

inline bool present(double v) { return isknown(v) && v > 0.0; }

// The simulation of one pair. Selection marks carry the number of the
// simulation that set them, so nothing is cleared between simulations.
class Traupcricksim {
  public:
    Traupcricksim(int32_t m, const TarrayE &f)
        : m_(m), f_(f.data() + 1), mark1_(static_cast<std::size_t>(m), 0), mark2_(static_cast<std::size_t>(m), 0) {
        // Guide table (Chen and Asau 1974): guide_[b] is the first column with
        // F >= b / G, so a draw starts its search next to its answer.
        const int32_t g = 2 * std::max(m, 1);
        guide_.resize(static_cast<std::size_t>(g) + 1);
        int32_t k = 0;
        for (int32_t b = 0; b <= g; ++b) {
            const double lo = static_cast<double>(b) / g;
            while (k < m_ - 1 && f_[k] < lo)
                ++k;
            guide_[static_cast<std::size_t>(b)] = k;
        }
    }

    // Probability for observed overlap o of rows with s1 >= s2 taxa.
    double probability(int32_t o, int32_t s1, int32_t s2) {
        std::vector<int32_t> histogram(static_cast<std::size_t>(s2) + 2, 0);
        for (int32_t sim = 0; sim < 1000; ++sim) {
            ++stamp_;
            for (int32_t selected = 0; selected < s1;) {
                const int32_t k = drawcolumn();
                if (mark1_[k] != stamp_) {
                    mark1_[k] = stamp_;
                    ++selected;
                }
            }
            int32_t overlap = 0;
            for (int32_t selected = 0; selected < s2;) {
                const int32_t k = drawcolumn();
                if (mark2_[k] != stamp_) {
                    mark2_[k] = stamp_;
                    ++selected;
                    overlap += mark1_[k] == stamp_;
                }
            }
            ++histogram[static_cast<std::size_t>(overlap) + 1];
        }
        int32_t below = 0;
        for (int32_t ov = 0; ov < o && ov <= s2; ++ov)
            below += histogram[static_cast<std::size_t>(ov) + 1];
        const int32_t equal = o <= s2 ? histogram[static_cast<std::size_t>(o) + 1] : 0;
        return (below + 0.5 * equal) / 1000.0;
    }

  private:
    // 0-based column of one draw: the first k with u <= F[k], the last column
    // if none. F never decreases, so the search may start anywhere: from the
    // guide entry of u it steps back while the previous column still
    // qualifies and forward while the current one does not, and ends on the
    // same column as a scan from column 1, usually after a step or two
    // (a binary search costs ~8 mispredicted branches per draw).
    int32_t drawcolumn() {
        const double u = uniformrandom();
        const std::size_t b = static_cast<std::size_t>(u * static_cast<double>(guide_.size() - 1));
        int32_t k = guide_[std::min(b, guide_.size() - 1)];
        while (k > 0 && f_[k - 1] >= u)
            --k;
        while (k < m_ - 1 && f_[k] < u)
            ++k;
        return k;
    }

    int32_t m_;
    const double *f_; // F[1..m] at f_[0..m-1]
    int32_t stamp_ = 0;
    std::vector<int32_t> mark1_, mark2_;
    std::vector<int32_t> guide_;
};

int32_t observedoverlap(const TarrayDD &data, int32_t m, int32_t row1, int32_t row2) {
    const double *x = rowof(data, row1);
    const double *y = rowof(data, row2);
    int32_t o = 0;
    for (int32_t k = 0; k < m; ++k)
        o += present(x[k]) && present(y[k]);
    return o;
}

} // namespace

double raupcrickpair(const TarrayDD &data, int32_t /*n*/, int32_t m, int32_t row1, int32_t row2, int32_t s1,
                     int32_t s2, const TarrayE &f) {
    Traupcricksim sim(m, f);
    return sim.probability(observedoverlap(data, m, row1, row2), s1, s2);
}

void raupcrickdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m) {
    // Occurrences per column and per row, and the cumulative frequencies.
    std::vector<int32_t> occ(static_cast<std::size_t>(m) + 1, 0);
    TarrayI s(n + 1);
    int64_t total = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const double *x = rowof(data, i);
        for (int32_t k = 0; k < m; ++k)
            if (present(x[k])) {
                ++occ[static_cast<std::size_t>(k) + 1];
                ++s[i];
                ++total;
            }
    }
    TarrayE f(m + 1);
    double cum = 0.0;
    for (int32_t k = 1; k <= m; ++k) {
        // With no occurrence at all nothing is ever drawn; F stays 0.
        if (total > 0)
            cum += static_cast<double>(occ[static_cast<std::size_t>(k)]) / static_cast<double>(total);
        f[k] = cum;
    }
    result = TarrayDD(n + 1, n + 1);
    // One sequence of draws, pair after pair: this stays on the calling thread.
    Traupcricksim sim(m, f);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j < i; ++j) {
            const int32_t first = s[j] < s[i] ? i : j;
            const int32_t second = s[j] < s[i] ? j : i;
            const int32_t o = observedoverlap(data, m, first, second);
            result[i][j] = 1.0 - sim.probability(o, s[first], s[second]);
        }
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = i + 1; j <= n; ++j)
            result[i][j] = result[j][i];
}

void raupcrickdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t & /*error*/,
                   bool /*silent*/) {
    raupcrickdist(data, result, n, m);
}

void raupcricksim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    simfromdist(result, error, [&] { raupcrickdist(data, result, n, m); });
}
