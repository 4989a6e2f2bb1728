// The distance measures of the windows that ordinate, cluster or test rows
// from a distance matrix (principal coordinates, non-metric MDS, clustering,
// ANOSIM, PERMANOVA): 25 entries over the measure list of distances.h, in the
// order their combo boxes show them, and the Gower centring of a transformed
// distance matrix.
//
// The list is the measure list without its geographical distance: entries
// 0..21 are the measures of the same index, 22 "Mixed", 23 "User-supplied
// similarity" and 24 "User-supplied distance".
#pragma once

#include <cstdint>
#include <span>

#include "numlib/arrays.h"
#include "numlib/distances.h"

inline constexpr int32_t DISTINDEX_MIXED = 22;
inline constexpr int32_t DISTINDEX_USERSIM = 23;
inline constexpr int32_t DISTINDEX_USERDIST = 24;
inline constexpr int32_t DISTINDEXCOUNT = 25;

// True for an entry whose matrix is computed from the data (its values are
// derived and rank with ties to 12 significant digits), false for the
// user-supplied matrices, whose values are the sheet's own.
inline bool derivedindex(int32_t index) { return index != DISTINDEX_USERSIM && index != DISTINDEX_USERDIST; }

// How a window of similarity kind (clustering) reads an entry: a distance
// kind entry's similarity is -d (leaves at 0, axis "Distance" pointing down),
// a similarity kind entry's is 1 - d (leaves at 1.0, axis "Similarity").
enum class Tindexkind { distance, similarity };

struct Tdistanceindex {
    const char *name;  // the combo box item, e.g. "Bray-Curtis"
    int32_t measure;   // index into measurelist() (MEASURE_...)
    Tindexkind kind;
};
std::span<const Tdistanceindex> distanceindexlist();

struct Tindexkindlook {
    double leaflevel;      // level of the leaves of a tree
    const char *axistitle; // vertical axis title of the dendrogram
    bool negativey;        // the axis shows -level (distances grow upwards)
};
Tindexkindlook indexkindlook(Tindexkind kind);

// The similarity matrix of entry index, as distanceindex() but through the
// similarity routines; "Tamura", which has none, gives its negated distance.
void similarityindex(int32_t index, const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error,
                     Tmixedargs *mixed = nullptr);
// The same kept as one triangle where the matrix is symmetric bit for bit
// (computemeasuretriangle): true with the matrix in result, false with it in
// square (Kimura's on codes outside 1..4, a user's matrix).
bool similaritytriangle(int32_t index, const TarrayDD &data, Ttriangle &result, TarrayDD &square, int32_t n,
                        int32_t m, int32_t &error, Tmixedargs *mixed = nullptr);

// The Mantel test's third list: the measure list (26 entries, measurelist())
// without "Tamura", as measure-list indices in the order shown.
std::span<const int32_t> mantelmeasurelist();

// The distance matrix of entry index between the rows 1..n of data (columns
// 1..m) into result ((n+1) x (n+1), 1-based). Every routine that can fail,
// the user-supplied matrices included (a selection that is not n x n gets
// "User-supplied matrix must be square"), shows its own message and sets
// error to 1; the caller clears error first, and a failed result must not be
// used. "Mixed" asks mixed->chooser for its measures on every call (the
// caller's choices are not reused); mixed may be null for the other entries.
// An index outside the list sets error without a message.
void distanceindex(int32_t index, const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error,
                   Tmixedargs *mixed = nullptr);

// Gower's double centring (Gower 1966, Biometrika 53:325) of the square
// a[1..n][1..n], n = a.length() - 1, in place: every entry becomes
// a[k][l] + g - r[k] - c[l], r and c the row and column means and g the grand
// mean of the row means, all taken before anything changes. On -d^2/2 this
// gives the matrix whose eigenvectors are the classical principal
// coordinates; the means are summed in row order, so the cost is two passes.
void transform(TarrayDD &a);
