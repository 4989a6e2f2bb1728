// Copies and zero fills of large matrices in pieces, the hooks asked by time
// between the pieces.
//
// A copy of 10^6 rows of thirty variables, or the zeros of a working matrix
// of that size, is a quarter of a second to two seconds on a loaded machine
// (most of it the page faults of the fresh block): taken whole at the start
// of a run, it is the longest a Stop waits. Made here, the block is taken
// unfilled (no page touched) and filled a piece of some 64K values at a time,
// the pacer asked before each piece; the result is the plain copy or zeros,
// bit for bit.
//
// So are powerscale's two passes over a matrix, its exponent and its
// division, with the same numbers as powerscaleexponent and powerscaleby.
//
// False when the pacer said stop: `to` then holds nothing of use (a matrix
// being divided is then divided in part).
#pragma once

#include <algorithm>
#include <cstring>

#include "numlib/arrays.h"
#include "numlib/powerscale.h"
#include "numlib/runhooks.h"

namespace pacedarraysdetail {

// Rows per piece: some 64K values, at least one row.
inline int piecerows(int cols) { return std::max(1, 65536 / std::max(cols, 1)); }

template <class F> bool inpieces(TarrayDD &to, int rows, int cols, Tpacer &pacer, double percent, F &&fill) {
    to = TarrayDD::unfilled(rows, cols);
    const int step = piecerows(cols);
    for (int i = 0; i < rows; i += step) {
        if (!pacer.goon(percent))
            return false;
        const int end = std::min(rows, i + step);
        fill(to.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(cols), i, end);
    }
    return true;
}

} // namespace pacedarraysdetail

// to := from, rows (row 0 included) and all.
inline bool pacedcopy(const TarrayDD &from, TarrayDD &to, Tpacer &pacer, double percent) {
    const int cols = from.rowlength();
    return pacedarraysdetail::inpieces(to, from.length(), cols, pacer, percent, [&](double *out, int first, int end) {
        const std::size_t count = static_cast<std::size_t>(end - first) * static_cast<std::size_t>(cols);
        if (count > 0)
            std::memcpy(out, from.data() + static_cast<std::size_t>(first) * static_cast<std::size_t>(cols),
                        count * sizeof(double));
    });
}

// to := TarrayDD(rows, cols), every element 0.
inline bool pacedzeros(TarrayDD &to, int rows, int cols, Tpacer &pacer, double percent) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    return pacedarraysdetail::inpieces(to, rows, cols, pacer, percent, [&](double *out, int first, int end) {
        std::fill(out, out + static_cast<std::size_t>(end - first) * static_cast<std::size_t>(cols), 0.0);
    });
}

// e := powerscaleexponent(a), the rows read a piece at a time.
inline bool pacedscaleexponent(const TarrayDD &a, int &e, Tpacer &pacer, double percent) {
    const int cols = a.rowlength(), step = pacedarraysdetail::piecerows(cols);
    double big = 0.0;
    for (int i = 1; i < a.length() && cols > 1; ++i) {
        if ((i - 1) % step == 0 && !pacer.goon(percent))
            return false;
        big = std::max(big, powerscaledetail::largest(a[i].data() + 1, static_cast<std::size_t>(cols - 1)));
    }
    e = powerscaledetail::exponentof(big);
    return true;
}

// powerscaleby(a, e), the rows divided a piece at a time.
inline bool pacedscaleby(TarrayDD &a, int e, Tpacer &pacer, double percent) {
    if (e == 0)
        return true;
    const int step = pacedarraysdetail::piecerows(a.rowlength());
    for (int i = 1; i < a.length(); ++i) {
        if ((i - 1) % step == 0 && !pacer.goon(percent))
            return false;
        for (int j = 1; j < a.rowlength(); ++j)
            if (powerscaledetail::scalable(a[i][j]))
                a[i][j] = std::ldexp(a[i][j], -e);
    }
    return true;
}
