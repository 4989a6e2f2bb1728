/*
 * Checks a selection for use as compositions and computes its log-ratio values as cells ready to
 * be written back. checkcomposition comes first: it rules out negative and missing values, and its
 * haszero tells logratiotransform whether zeros must be replaced before logarithms are taken. Row
 * errors are returned as a code and a row number, which comperrortext turns into a message once
 * the caller supplies the row's name.
 */
#include "sheet/compositional.h"

#include <cmath>

#include "numlib/descriptive.h"

std::string comperrortext(Tcomperror e, const std::string &rowname) {
    switch (e) {
    case Tcomperror::none:
        return "";
    case Tcomperror::negative:
        return "Negative values not allowed for compositional data";
    case Tcomperror::missing:
        return "Missing values not supported";
    case Tcomperror::rowsumzero:
        return "Row " + rowname + " sums to zero";
    case Tcomperror::thresholdlarge:
        return "Zero threshold too large (row " + rowname + ")";
    }
    return "";
}

// Stops at the first bad value, so haszero covers the whole array only when the result is none.
Tcomperror checkcomposition(const Tmyarray &arr, bool &haszero) {
    haszero = false;
    for (int i = 1; i <= arr.numrows; ++i)
        for (int j = 1; j <= arr.numcolumns; ++j) {
            const double x = arr.arr[i][j];
            if (x < 0.0)
                return Tcomperror::negative;
            if (x == MISSING)
                return Tcomperror::missing;
            if (x == 0.0)
                haszero = true;
        }
    return Tcomperror::none;
}

std::vector<Tcellvalue> logratiotransform(const Tmyarray &arr, bool haszero, double delta, Tlogratio transform,
                                          Tcomperror &error, int &badrow) {
    error = Tcomperror::none;
    badrow = 0;
    const int n = arr.numrows;
    const int D = arr.numcolumns;
    TarrayDD y = arr.arr;
    if (haszero)
        for (int i = 1; i <= n; ++i) {
            double s = 0.0;
            int k = 0;
            for (int j = 1; j <= D; ++j) {
                s += arr.arr[i][j];
                k += arr.arr[i][j] == 0.0;
            }
            if (k == 0)
                continue;
            // Checked before anything is written: the threshold may have been
            // changed since the window opened.
            if (s == 0.0) {
                error = Tcomperror::rowsumzero;
            } else if (k * delta >= s) {
                // Here the factor 1 - k delta / s would be zero or negative, and the logarithms of
                // the scaled parts undefined.
                error = Tcomperror::thresholdlarge;
            }
            if (error != Tcomperror::none) {
                badrow = i;
                return {};
            }
            // The row 0, 2, 8 with delta 0.01 has s = 10 and k = 1, so the factor is 0.999 and the
            // row becomes 0.01, 1.998, 7.992, still summing to 10.
            for (int j = 1; j <= D; ++j)
                y[i][j] = arr.arr[i][j] == 0.0 ? delta : (1.0 - k * delta / s) * arr.arr[i][j];
        }
    TarrayDD out(n + 1, D + 1);
    TarrayE row(D + 1), clr(D + 1);
    for (int i = 1; i <= n; ++i) {
        if (transform == Tlogratio::alr) {
            for (int j = 1; j <= D; ++j)
                out[i][j] = std::log(y[i][j] / y[i][D]);
            continue;
        }
        for (int j = 1; j <= D; ++j)
            row[j] = y[i][j];
        const double g = vecgeomean(row);
        for (int j = 1; j <= D; ++j)
            clr[j] = std::log(y[i][j] / g);
        if (transform == Tlogratio::clr) {
            for (int j = 1; j <= D; ++j)
                out[i][j] = clr[j];
            continue;
        }
        // Each coordinate sets part r + 1 against the r parts before it. For the row 1, 2, 4 the
        // CLR values are -0.693, 0, 0.693, which give 0.693 / sqrt(2) = 0.490 and (2 * 0.693 +
        // 0.693) / sqrt(6) = 0.849.
        for (int r = 1; r <= D - 1; ++r) {
            double s = 0.0;
            for (int k = 1; k <= r; ++k)
                s -= clr[k];
            s += r * clr[r + 1];
            // The cast makes the square a double product, which cannot overflow an int.
            out[i][r] = s / std::sqrt(static_cast<double>(r) * r + r);
        }
        // D parts have D - 1 coordinates: the last column is left empty.
        out[i][D] = MISSING;
    }
    std::vector<Tcellvalue> cells;
    // datacolnums gives the sheet column of each part, and firstrow + i - 1 the sheet row of array
    // row i.
    for (int j = 1; j <= D; ++j)
        for (int i = 1; i <= n; ++i)
            cells.push_back({arr.datacolnums[j], arr.firstrow + i - 1, out[i][j]});
    return cells;
}
