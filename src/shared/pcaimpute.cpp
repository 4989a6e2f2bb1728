/*
 * Replaces missing cells by repeatedly decomposing the matrix and rebuilding those cells from its
 * leading components. The cell list is gathered once at the start and drives both the refills and
 * the convergence test. Each round runs on standardised data, goes back to data units with the
 * same means and deviations, then derives new ones for the next round, so the two helpers must be
 * called in that order.
 */
#include "shared/pcaimpute.h"

#include <cmath>
#include <vector>

#include "numlib/columns.h"
#include "numlib/svd.h"
#include "platform/dialogs.h"

namespace {

constexpr int RANK = 2;           // components of the reconstruction
constexpr double TOLERANCE = 1e-4; // on the root of the summed squared change
constexpr int LASTROUND = 100;     // rounds are counted from 0

// (x - mean) / sd for every cell.
void standardise(TarrayDD &arr, int M, int N, const std::vector<double> &mean, const std::vector<double> &sd) {
    // No sd may be 0 here; meansandsds has to succeed first.
    for (int i = 1; i <= M; ++i) {
        double *row = arr[i].data();
        for (int j = 1; j <= N; ++j)
            row[j] = (row[j] - mean[static_cast<std::size_t>(j)]) / sd[static_cast<std::size_t>(j)];
    }
}

// Each column's mean over its known values and, under "Correlation", its
// standard deviation about that mean (1 otherwise); false after "Zero
// variance in column".
bool meansandsds(const TarrayDD &arr, int M, int N, bool correlation, std::vector<double> &mean,
                 std::vector<double> &sd) {
    // Without correlation sd is not written, so the caller's initial ones stay and the division
    // changes nothing.
    for (int j = 1; j <= N; ++j) {
        int c = 0;
        const auto k = static_cast<std::size_t>(j);
        mean[k] = columnmean(arr, M, j, c);
        if (correlation) {
            sd[k] = columnsd(arr, M, j, mean[k]);
            if (sd[k] == 0.0) {
                dialogs().error("Zero variance in column");
                return false;
            }
        }
    }
    return true;
}

} // namespace

Timputeoutcome iterate_missing(TarrayDD &arr, int M, int N, Tpcamatrix matrix, int &nmiss, int &err,
                               const Trunhooks &hooks) {
    Timputeoutcome out;
    const bool correlation = matrix == Tpcamatrix::correlation;
    const auto col = [](int j) { return static_cast<std::size_t>(j); };

    // The missing cells in row-major order.
    std::vector<std::pair<int, int>> cells;
    // The positions must be recorded before filling, since a filled cell no longer differs from a
    // present one.
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            if (arr[i][j] == MISSING)
                cells.emplace_back(i, j);
    nmiss = static_cast<int>(cells.size());

    std::vector<double> mean(col(N + 1), 0.0);
    std::vector<double> sd(col(N + 1), 1.0);
    if (!meansandsds(arr, M, N, correlation, mean, sd)) {
        out.status = Tpcastatus::stopped;
        return out;
    }

    // Missing cells start at their column mean, which is 0 once standardised.
    for (const auto &[i, j] : cells)
        arr[i][j] = mean[col(j)];
    standardise(arr, M, N, mean, sd);
    std::vector<double> prev(cells.size(), 0.0);

    for (int round = 0;; ++round) {
        // The decomposition gets a copy because arr's standardised present cells are still needed
        // for the return to data units.
        TarrayDD a = arr;
        Tthinsvd s;
        thinsvd(a, M, N, s, err);
        ++out.rounds;
        if (err != 0) {
            dialogs().error(PCA_MSG_SVDFAILED);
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
        // Undoes this round's scaling, so mean and sd must not be recomputed earlier: with mean 10
        // and sd 2, a reconstructed 0.5 becomes 11.
        for (int i = 1; i <= M; ++i) {
            double *row = arr[i].data();
            for (int j = 1; j <= N; ++j)
                row[j] = row[j] * sd[col(j)] + mean[col(j)];
        }
        // Measured in data units over all filled cells together: two cells moving by 3 and 4 give
        // a root of 5. Without missing cells it is 0 and round 0 ends the loop.
        double change = 0.0;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const double x = arr[cells[k].first][cells[k].second];
            change += (prev[k] - x) * (prev[k] - x);
            prev[k] = x;
        }
        if (std::sqrt(change) < TOLERANCE || round == LASTROUND)
            return out;
        if (!hooks.goon(round)) {
            out.status = Tpcastatus::cancelled;
            return out;
        }

        // The means and deviations now include the filled values, so they shift from round to
        // round along with the fills.
        if (!meansandsds(arr, M, N, correlation, mean, sd)) {
            out.status = Tpcastatus::stopped;
            return out;
        }
        standardise(arr, M, N, mean, sd);
    }
}
