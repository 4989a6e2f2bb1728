#include "numlib/twowaysums.h"

#include <vector>

Ttwowaysums twowaysums(const TarrayDD &x, int R, int C) {
    Ttwowaysums s;
    s.rows = R;
    s.cols = C;
    // Every value less the first: the sums of values sharing a large offset
    // (near 1e12, say) would lose the digits in which they differ.
    const double c = x[1][1];
    std::vector<double> rowmean(R + 1, 0.0), colmean(C + 1, 0.0);
    double sum = 0;
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= C; ++j) {
            const double d = x[i][j] - c;
            rowmean[i] += d;
            colmean[j] += d;
            sum += d;
        }
    const double G = sum / (static_cast<double>(R) * C);
    s.grandmean = c + G;
    for (int i = 1; i <= R; ++i) {
        rowmean[i] /= C;
        s.betweenrows += C * (rowmean[i] - G) * (rowmean[i] - G);
    }
    for (int j = 1; j <= C; ++j) {
        colmean[j] /= R;
        s.betweencols += R * (colmean[j] - G) * (colmean[j] - G);
    }
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= C; ++j)
            s.total += (x[i][j] - c - G) * (x[i][j] - c - G);
    s.error = s.total - (s.betweenrows + s.betweencols);
    return s;
}
