#include "numlib/distanceindex.h"

#include <array>
#include <vector>

namespace {

const std::array<Tdistanceindex, DISTINDEXCOUNT> kindex = {{
    {"Euclidean", MEASURE_EUCLIDEAN},
    {"Gower", MEASURE_GOWER},
    {"Chord", MEASURE_CHORD},
    {"Manhattan", MEASURE_MANHATTAN},
    {"Bray-Curtis", MEASURE_BRAYCURTIS},
    {"Cosine", MEASURE_COSINE},
    {"Morisita", MEASURE_MORISITA},
    {"Horn", MEASURE_HORN},
    {"Mahalanobis", MEASURE_MAHALANOBIS},
    {"Correlation", MEASURE_CORRELATION},
    {"Rho", MEASURE_RHO},
    {"Dice", MEASURE_DICE},
    {"Jaccard", MEASURE_JACCARD},
    {"Ochiai", MEASURE_OCHIAI},
    {"Kulczynski", MEASURE_KULCZYNSKI},
    {"Simpson", MEASURE_SIMPSON},
    {"Raup-Crick", MEASURE_RAUPCRICK},
    {"Hamming/p-distance", MEASURE_HAMMING},
    {"Jukes-Cantor", MEASURE_JUKESCANTOR},
    {"Kimura", MEASURE_KIMURA},
    {"Tajima-Nei", MEASURE_TAJIMANEI},
    {"Tamura", MEASURE_TAMURA},
    {"Mixed", MEASURE_MIXED},
    {"User-supplied similarity", MEASURE_USERSIM},
    {"User-supplied distance", MEASURE_USERDIST},
}};

} // namespace

std::span<const Tdistanceindex> distanceindexlist() { return kindex; }

void distanceindex(int32_t index, const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error,
                   Tmixedargs *mixed) {
    if (index < 0 || index >= DISTINDEXCOUNT) {
        result = TarrayDD();
        error = 1;
        return;
    }
    if (mixed != nullptr)
        mixed->reuse = false; // the dialog is shown on every computation
    computemeasure(kindex[static_cast<std::size_t>(index)].measure, false, data, result, n, m, error, false, mixed);
}

void transform(TarrayDD &a) {
    const int n = a.length() - 1;
    if (n < 1)
        return;
    std::vector<double> r(static_cast<std::size_t>(n) + 1, 0.0), c(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        const double *row = a[i].data();
        double s = 0.0;
        for (int j = 1; j <= n; ++j) {
            s += row[j];
            c[static_cast<std::size_t>(j)] += row[j];
        }
        r[static_cast<std::size_t>(i)] = s / n;
    }
    double g = 0.0;
    for (int i = 1; i <= n; ++i) {
        c[static_cast<std::size_t>(i)] /= n;
        g += r[static_cast<std::size_t>(i)];
    }
    g /= n;
    for (int k = 1; k <= n; ++k) {
        double *row = a[k].data();
        const double rk = r[static_cast<std::size_t>(k)];
        for (int l = 1; l <= n; ++l)
            row[l] = row[l] + g - rk - c[static_cast<std::size_t>(l)];
    }
}
