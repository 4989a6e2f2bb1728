/*
 * Fills the missing cells of a table by iteration: each round decomposes the standardised table,
 * rebuilds the missing cells from its leading components and returns everything to data units.
 * Means and deviations are then taken afresh, fills included, for the next round. It ends when the
 * fills settle, at the round limit, or on cancellation, a failed decomposition or a column without
 * variance. The table is changed in place, and observed cells alter only by rounding.
 */
#include "ordination/pcaimpute.h"

#include <cmath>
#include <vector>

#include "platform/dialogs.h"

namespace {

constexpr int RANK = 2;           // components of the reconstruction
constexpr double TOLERANCE = 1e-4; // on the root of the summed squared change
// Rounds 0 to 100 make at most 101 decompositions. Reaching the limit returns the same status as
// convergence.
constexpr int LASTROUND = 100;     // rounds are counted from 0

// (x - mean) / sd for every cell.
void standardise(TarrayDD &arr, int M, int N, const std::vector<double> &mean, const std::vector<double> &sd) {
    for (int i = 1; i <= M; ++i) {
        double *row = arr[i].data();
        for (int j = 1; j <= N; ++j)
            row[j] = (row[j] - mean[static_cast<std::size_t>(j)]) / sd[static_cast<std::size_t>(j)];
    }
}

} // namespace

Timputeoutcome iterate_missing(TarrayDD &arr, int M, int N, Tpcamatrix matrix, int &nmiss, int &err,
                               const Tpcaprogress &progress) {
    Timputeoutcome out;
    const bool correlation = matrix == Tpcamatrix::correlation;
    const auto col = [](int j) { return static_cast<std::size_t>(j); };

    // The missing cells in row-major order.
    std::vector<std::pair<int, int>> cells;
    // The positions must be kept now: once filled, a missing cell can't be told from an observed
    // one.
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            if (arr[i][j] == MISSING)
                cells.emplace_back(i, j);
    nmiss = static_cast<int>(cells.size());

    std::vector<double> mean(col(N + 1), 0.0);
    // Without correlation the deviations stay 1, so standardising only centres the columns.
    std::vector<double> sd(col(N + 1), 1.0);
    for (int j = 1; j <= N; ++j) {
        double s = 0.0;
        int c = 0;
        for (int i = 1; i <= M; ++i)
            if (arr[i][j] != MISSING) {
                s += arr[i][j];
                ++c;
            }
        mean[col(j)] = c > 0 ? s / c : 0.0;
        if (correlation) {
            double ss = 0.0;
            for (int i = 1; i <= M; ++i)
                if (arr[i][j] != MISSING)
                    ss += (arr[i][j] - mean[col(j)]) * (arr[i][j] - mean[col(j)]);
            // A column with fewer than two observed values gets 0 and is refused below, before any
            // cell has been changed.
            sd[col(j)] = c > 1 ? std::sqrt(ss / (c - 1)) : 0.0;
            if (sd[col(j)] == 0.0) {
                dialogs().error("Zero variance in column");
                out.status = Tpcastatus::stopped;
                return out;
            }
        }
    }

    // Missing cells start at their column mean, which is 0 once standardised.
    for (const auto &[i, j] : cells)
        arr[i][j] = mean[col(j)];
    standardise(arr, M, N, mean, sd);
    std::vector<double> prev(cells.size(), 0.0);

    for (int round = 0;; ++round) {
        // The decomposition gets a copy, so arr keeps its standardised values for the observed
        // cells.
        TarrayDD a = arr;
        Tthinsvd s;
        pcathinsvd(a, M, N, s, err);
        ++out.rounds;
        if (err != 0) {
            // On this return arr is still standardised, not in data units.
            out.status = Tpcastatus::failed;
            return out;
        }
        const int rank = s.k < RANK ? s.k : RANK;
        for (const auto &[i, j] : cells) {
            double x = 0.0;
            for (int c = 1; c <= rank; ++c)
                x += s.u[i][c] * s.w[c] * s.v[j][c];
            arr[i][j] = x;
        }
        for (int i = 1; i <= M; ++i) {
            double *row = arr[i].data();
            for (int j = 1; j <= N; ++j)
                row[j] = row[j] * sd[col(j)] + mean[col(j)];
        }
        double change = 0.0;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const double x = arr[cells[k].first][cells[k].second];
            // Measured in data units and summed over the cells: two fills moving by 3 and 4 give a
            // root of 5. Round 0 compares with zeros; with no missing cells the sum is 0 and the
            // loop ends there.
            change += (prev[k] - x) * (prev[k] - x);
            prev[k] = x;
        }
        if (std::sqrt(change) < TOLERANCE || round == LASTROUND)
            return out;
        if (progress && !progress(round)) {
            out.status = Tpcastatus::cancelled;
            return out;
        }

        for (int j = 1; j <= N; ++j) {
            double s1 = 0.0;
            for (int i = 1; i <= M; ++i)
                s1 += arr[i][j];
            mean[col(j)] = s1 / M;
            if (correlation) {
                double ss = 0.0;
                for (int i = 1; i <= M; ++i)
                    ss += (arr[i][j] - mean[col(j)]) * (arr[i][j] - mean[col(j)]);
                // M is at least 2 here, since the first pass refused columns with fewer than two
                // observed values.
                sd[col(j)] = std::sqrt(ss / (M - 1));
                if (sd[col(j)] == 0.0) {
                    dialogs().error("Zero variance in column");
                    out.status = Tpcastatus::stopped;
                    return out;
                }
            }
        }
        standardise(arr, M, N, mean, sd);
    }
}
