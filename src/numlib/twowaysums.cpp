#include "numlib/twowaysums.h"

#include <vector>

Ttwowaysums twowaysums(const TarrayDD &x, int R, int C) {
    Ttwowaysums s;
    s.rows = R;
    s.cols = C;
    std::vector<double> rowmean(R + 1, 0.0), colmean(C + 1, 0.0);
    double sum = 0;
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= C; ++j) {
            rowmean[i] += x[i][j];
            colmean[j] += x[i][j];
            sum += x[i][j];
        }
    const double G = sum / (static_cast<double>(R) * C);
    s.grandmean = G;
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
            s.total += (x[i][j] - G) * (x[i][j] - G);
    s.error = s.total - (s.betweenrows + s.betweencols);
    return s;
}
