/*
 * Serves windows that pick a distance measure by its position in a 25-entry list, and turns that
 * position into a call on the general measure dispatcher. The three matrix functions first refuse
 * an index outside the list, then clear the reuse flag of the mixed arguments, then look up the
 * measure and compute. Similarities come from the dispatcher's similarity side except for Tamura,
 * whose distances are computed and negated here. The result arrives either as a full 1-based
 * square or as a packed triangle, and an error leaves it unfit for use. Double centring of a
 * square matrix is a separate step that shares no state with the rest.
 */
#include "numlib/distanceindex.h"

#include <array>
#include <vector>

namespace {

// "User-supplied similarity" carries the distance kind because its routines first turn each value
// v into a distance, top - v, and its similarity form is that distance negated rather than 1 - d.
const std::array<Tdistanceindex, DISTINDEXCOUNT> kindex = {{
    {"Euclidean", MEASURE_EUCLIDEAN, Tindexkind::distance},
    {"Gower", MEASURE_GOWER, Tindexkind::distance},
    {"Chord", MEASURE_CHORD, Tindexkind::distance},
    {"Manhattan", MEASURE_MANHATTAN, Tindexkind::distance},
    {"Bray-Curtis", MEASURE_BRAYCURTIS, Tindexkind::similarity},
    {"Cosine", MEASURE_COSINE, Tindexkind::similarity},
    {"Morisita", MEASURE_MORISITA, Tindexkind::similarity},
    {"Horn", MEASURE_HORN, Tindexkind::similarity},
    {"Mahalanobis", MEASURE_MAHALANOBIS, Tindexkind::distance},
    {"Correlation", MEASURE_CORRELATION, Tindexkind::similarity},
    {"Rho", MEASURE_RHO, Tindexkind::similarity},
    {"Dice", MEASURE_DICE, Tindexkind::similarity},
    {"Jaccard", MEASURE_JACCARD, Tindexkind::similarity},
    {"Ochiai", MEASURE_OCHIAI, Tindexkind::similarity},
    {"Kulczynski", MEASURE_KULCZYNSKI, Tindexkind::similarity},
    {"Simpson", MEASURE_SIMPSON, Tindexkind::similarity},
    {"Raup-Crick", MEASURE_RAUPCRICK, Tindexkind::similarity},
    {"Hamming/p-distance", MEASURE_HAMMING, Tindexkind::distance},
    {"Jukes-Cantor", MEASURE_JUKESCANTOR, Tindexkind::distance},
    {"Kimura", MEASURE_KIMURA, Tindexkind::distance},
    {"Tajima-Nei", MEASURE_TAJIMANEI, Tindexkind::distance},
    {"Tamura", MEASURE_TAMURA, Tindexkind::distance},
    {"Mixed", MEASURE_MIXED, Tindexkind::similarity},
    {"User-supplied similarity", MEASURE_USERSIM, Tindexkind::distance},
    {"User-supplied distance", MEASURE_USERDIST, Tindexkind::distance},
}};

// The position here is only the order shown; the stored value is what computemeasure() takes. The
// size is MEASURECOUNT - 1, so a measure added to the measure list has to be placed here as well.
const std::array<int32_t, MEASURECOUNT - 1> kmantel = {
    MEASURE_EUCLIDEAN,   MEASURE_GOWER,       MEASURE_CHORD,      MEASURE_MANHATTAN,   MEASURE_BRAYCURTIS,
    MEASURE_COSINE,      MEASURE_MORISITA,    MEASURE_HORN,       MEASURE_MAHALANOBIS, MEASURE_CORRELATION,
    MEASURE_RHO,         MEASURE_DICE,        MEASURE_JACCARD,    MEASURE_OCHIAI,      MEASURE_KULCZYNSKI,
    MEASURE_SIMPSON,     MEASURE_RAUPCRICK,   MEASURE_HAMMING,    MEASURE_JUKESCANTOR, MEASURE_KIMURA,
    MEASURE_TAJIMANEI,   MEASURE_GEOGRAPHIC,  MEASURE_MIXED,      MEASURE_USERSIM,     MEASURE_USERDIST,
};

} // namespace

std::span<const Tdistanceindex> distanceindexlist() { return kindex; }

std::span<const int32_t> mantelmeasurelist() { return kmantel; }

Tindexkindlook indexkindlook(Tindexkind kind) {
    // Leaves sit where a row meets itself, at d = 0: negated that is 0.0, while 1 - 0 gives 1.0.
    if (kind == Tindexkind::distance)
        return {0.0, "Distance", true};
    return {1.0, "Similarity", false};
}

void similarityindex(int32_t index, const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error,
                     Tmixedargs *mixed) {
    if (index < 0 || index >= DISTINDEXCOUNT) {
        result = TarrayDD();
        error = 1;
        return;
    }
    // With reuse off, mixeddist() asks the chooser again and overwrites the stored choices.
    if (mixed != nullptr)
        mixed->reuse = false;
    const int32_t measure = kindex[static_cast<std::size_t>(index)].measure;
    // Tamura has a null similarity routine in the measure table, so asking for its similarity
    // would only set the error.
    if (measure != MEASURE_TAMURA) {
        computemeasure(measure, true, data, result, n, m, error, false, mixed);
        return;
    }
    computemeasure(measure, false, data, result, n, m, error, false, mixed);
    if (error != 0)
        return;
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j)
            result[i][j] = -result[i][j];
}

bool similaritytriangle(int32_t index, const TarrayDD &data, Ttriangle &result, TarrayDD &square, int32_t n,
                        int32_t m, int32_t &error, Tmixedargs *mixed) {
    if (index < 0 || index >= DISTINDEXCOUNT) {
        result.releasestorage();
        square = TarrayDD();
        error = 1;
        return false;
    }
    if (mixed != nullptr)
        mixed->reuse = false;
    const int32_t measure = kindex[static_cast<std::size_t>(index)].measure;
    const bool tamura = measure == MEASURE_TAMURA;
    // The similarity flag is off for Tamura alone, so its distances come back in result or square
    // and are negated below, in whichever of the two holds them.
    const bool packed = computemeasuretriangle(measure, !tamura, data, result, square, n, m, error, false, mixed);
    if (!tamura || error != 0)
        return packed;
    if (packed) {
        double *r = result.data();
        const std::size_t count = Ttriangle::count(result.size());
        for (std::size_t k = 0; k < count; ++k)
            r[k] = -r[k];
    } else {
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t j = 1; j <= n; ++j)
                square[i][j] = -square[i][j];
    }
    return packed;
}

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

// After centring, each row and column sums to 0 up to rounding. For two points at distance 2,
// -d^2/2 gives 0 on the diagonal and -2 off it; the row, column and grand means are all -1, so the
// diagonal becomes 0 - 1 + 1 + 1 = 1 and the rest -2 - 1 + 1 + 1 = -1, the products of the
// coordinates 1 and -1.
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
