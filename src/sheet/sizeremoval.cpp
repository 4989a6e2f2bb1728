/*
 * Turns a table of measurements into size-corrected values and hands them back as cells addressed
 * by sheet column and row. removesize checks the values, then takes one of two paths: a regression
 * on the first column, or a projection built from covar's matrix and its eigenvectors, on raw or
 * logged data. Failures travel through the error argument with an empty result, and sizeerrortext
 * words them. Arrays are indexed from 1, hence the M + 1 and N + 1 sizes.
 */
#include "sheet/sizeremoval.h"

#include <cmath>

#include "numlib/eigen.h"
#include "numlib/linefit.h"

namespace {

// The negated test also refuses NaN, which x <= 0.0 would let through to the logarithms.
bool allpositive(const TarrayDD &x, int M, int N) {
    for (int r = 1; r <= M; ++r)
        for (int c = 1; c <= N; ++c)
            if (!(x[r][c] > 0.0))
                return false;
    return true;
}

// Row 1 of y belongs to sheet row firstrow: with firstrow 5, r = 3 goes to row 7.
std::vector<Tcellvalue> tocells(const Tmyarray &arr, const TarrayDD &y) {
    std::vector<Tcellvalue> cells;
    cells.reserve(static_cast<std::size_t>(arr.numrows) * static_cast<std::size_t>(arr.numcolumns));
    for (int c = 1; c <= arr.numcolumns; ++c)
        for (int r = 1; r <= arr.numrows; ++r)
            cells.push_back({arr.datacolnums[c], arr.firstrow + r - 1, y[r][c]});
    return cells;
}

// Every column scaled to the mean of the first by its allometric slope.
TarrayDD againststandard(const TarrayDD &x, int M, int N) {
    double sbar = 0.0;
    for (int r = 1; r <= M; ++r)
        sbar += x[r][1];
    sbar /= M;
    TarrayDD y(M + 1, N + 1);
    TarrayE u(M + 1), v(M + 1), sig(M + 1);
    for (int c = 1; c <= N; ++c) {
        for (int r = 1; r <= M; ++r) {
            u[r] = std::log(x[r][1]);
            v[r] = std::log(x[r][c]);
        }
        double a = 0.0, b = 0.0, siga = 0.0, sigb = 0.0, chi2 = 0.0, q = 0.0;
        bool error = false;
        linefit(u, v, M, sig, 0, a, b, siga, sigb, chi2, q, false, error);
        // With sbar 10, x[r][1] 20 and b 2, a value of 8 becomes 8 * 0.5^2 = 2.
        for (int r = 1; r <= M; ++r)
            y[r][c] = x[r][c] * std::pow(sbar / x[r][1], b);
    }
    return y;
}

// The data projected orthogonally to their first principal component.
TarrayDD burnaby(const TarrayDD &x, int M, int N, Tsizeerror &error) {
    TarrayDD cov = covar(x, M, N);
    // Finite data can still overflow when multiplied, and a single row gives 0/0; both stop here,
    // before the eigenanalysis.
    for (int a = 1; a <= N; ++a)
        for (int b = 1; b <= N; ++b)
            if (!std::isfinite(cov[a][b])) {
                error = Tsizeerror::notfinite;
                return {};
            }
    TarrayE d;
    TarrayDD z(N + 1, N + 1);
    int eigerror = 0;
    symeigen(cov, N, d, z, eigerror);
    if (eigerror) {
        error = Tsizeerror::eigenfailed;
        return {};
    }
    // Must precede the use of z: column 1 is taken below as the first component.
    sorteigen(d, z, N);
    double gg = 0.0;
    for (int h = 1; h <= N; ++h)
        gg += z[h][1] * z[h][1];
    // Dividing by gg makes the vector's length irrelevant. For (3, 4), gg is 25 and p is 0.64,
    // -0.48; -0.48, 0.36, which sends the row (3, 4) to (0, 0).
    TarrayDD p(N + 1, N + 1);
    for (int h = 1; h <= N; ++h)
        for (int c = 1; c <= N; ++c)
            p[h][c] = (h == c ? 1.0 : 0.0) - z[h][1] * z[c][1] / gg;
    TarrayDD y(M + 1, N + 1);
    for (int r = 1; r <= M; ++r)
        for (int c = 1; c <= N; ++c) {
            // The row is not centred first, so the result keeps the projected column means.
            double s = 0.0;
            for (int h = 1; h <= N; ++h)
                s += x[r][h] * p[h][c];
            y[r][c] = s;
        }
    return y;
}

} // namespace

std::string sizeerrortext(Tsizeerror e) {
    switch (e) {
    case Tsizeerror::none:
        return "";
    case Tsizeerror::eigenfailed:
        return "The eigenanalysis of the covariance matrix did not converge";
    case Tsizeerror::nonpositive:
        return "Can not log-transform zero or negative values";
    case Tsizeerror::notfinite:
        return "The values are too large to compute the covariance matrix";
    }
    return "";
}

TarrayDD covar(const TarrayDD &x, int M, int N) {
    TarrayE mean(N + 1);
    for (int c = 1; c <= N; ++c) {
        double s = 0.0;
        for (int r = 1; r <= M; ++r)
            s += x[r][c];
        mean[c] = s / M;
    }
    TarrayDD C(N + 1, N + 1);
    for (int a = 1; a <= N; ++a)
        for (int b = 1; b <= N; ++b) {
            double s = 0.0;
            for (int r = 1; r <= M; ++r)
                s += (x[r][a] - mean[a]) * (x[r][b] - mean[b]);
            C[a][b] = s / (M - 1);
        }
    return C;
}

std::vector<Tcellvalue> removesize(const Tmyarray &arr, Tsizemethod method, Tsizeerror &error) {
    error = Tsizeerror::none;
    const int M = arr.numrows;
    const int N = arr.numcolumns;
    TarrayDD x = arr.arr;
    // Isometric Burnaby takes no logarithm, so zeros and negative values are allowed there.
    if (method != Tsizemethod::isoburnaby && !allpositive(x, M, N)) {
        error = Tsizeerror::nonpositive;
        return {};
    }
    TarrayDD y;
    if (method == Tsizemethod::allostandard) {
        y = againststandard(x, M, N);
    } else {
        if (method == Tsizemethod::alloburnaby)
            for (int r = 1; r <= M; ++r)
                for (int c = 1; c <= N; ++c)
                    x[r][c] = std::log10(x[r][c]);
        y = burnaby(x, M, N, error);
        if (error != Tsizeerror::none)
            return {};
    }
    return tocells(arr, y);
}
