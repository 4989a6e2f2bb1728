/*
 * Fits a regression of the first column on the abundances in the others and predicts from it.
 * calibrationlayout and waplscheck must pass first, since waplsfit divides by row totals.
 * waplscompute drives the rest: one waplsfit on all the modern rows gives the fitted values and,
 * through waplspredict, the downcore ones, then a further fit per modern row predicts that row
 * from the others. Each fit fills its own model, so these can run side by side.
 */
#include "multivariate/wapls.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "numlib/linsolve.h"
#include "numlib/parallel.h"
#include "platform/dialogs.h"

// Counts the leading known values, then the missing ones after them; rows left over mean a
// mixture. Column 1 of 5, 7, ?, ?, 6 gives nmod 2 and npal 2, and 4 < 5 refuses it. layout is
// written only on success.
bool calibrationlayout(const TarrayDD &arr, int numrows, Tcalibrationlayout &layout) {
    int nmod = 0;
    while (nmod < numrows && isknown(arr[nmod + 1][1]))
        ++nmod;
    if (nmod == 0) {
        dialogs().error("No modern samples specified");
        return false;
    }
    if (nmod == numrows) {
        dialogs().error("No downcore samples specified");
        return false;
    }
    int npal = 0;
    while (nmod + npal < numrows && !isknown(arr[nmod + npal + 1][1]))
        ++npal;
    if (nmod + npal < numrows) {
        dialogs().error("Modern and downcore samples must be in contiguous rows");
        return false;
    }
    layout = {nmod, npal};
    return true;
}

// Missing cells are looked for first, because the sums that follow would take MISSING as an
// ordinary 2147483647.
bool waplscheck(const TarrayDD &arr, int ntax, const Tcalibrationlayout &layout, const Tstrings &rownames,
                const Tstrings &colnames) {
    const int rows = layout.nmod + layout.npal;
    for (int i = 1; i <= rows; ++i)
        for (int k = 2; k <= ntax + 1; ++k)
            if (!isknown(arr[i][k])) {
                dialogs().error("Missing values not allowed (row " + nameat(rownames, i) + ")");
                return false;
            }
    // Modern row totals become divisors in waplsfit. Downcore rows are not tested: for an empty
    // one waplspredict returns MISSING.
    for (int i = 1; i <= layout.nmod; ++i) {
        double s = 0;
        for (int k = 2; k <= ntax + 1; ++k)
            s += arr[i][k];
        if (s == 0) {
            dialogs().error("Row " + nameat(rownames, i) + " has zero total");
            return false;
        }
    }
    for (int k = 2; k <= ntax + 1; ++k) {
        double s = 0;
        for (int i = 1; i <= layout.nmod; ++i)
            s += arr[i][k];
        if (s == 0) {
            dialogs().error("Column " + nameat(colnames, k) + " has zero total");
            return false;
        }
    }
    return true;
}

// r changes its meaning within each round: residuals on entry, sample scores after the averaging,
// residuals again after the regression. The weights w undergo the same steps as the scores s,
// which lets the model be reduced to one coefficient per taxon.
std::string waplsfit(const TarrayDD &arr, int nmod, int ntax, int c, int leftout, Twaplsmodel &model) {
    // The training rows, in sheet order.
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(nmod));
    for (int i = 1; i <= nmod; ++i)
        if (i != leftout)
            rows.push_back(i);
    const int n = static_cast<int>(rows.size());
    // Maps training sample i to its sheet row and taxon k to column k + 1; with leftout 2, sample
    // 2 is row 3.
    auto y = [&](int i, int k) { return arr[rows[static_cast<std::size_t>(i - 1)]][k + 1]; };

    TarrayE R(n + 1), C(ntax + 1), xs(n + 1), r(n + 1);
    double Rplus = 0, xbar = 0;
    for (int i = 1; i <= n; ++i) {
        double s = 0;
        for (int k = 1; k <= ntax; ++k)
            s += y(i, k);
        R[i] = s;
        Rplus += s;
        xbar += s * arr[rows[static_cast<std::size_t>(i - 1)]][1];
    }
    // Weighted by row totals: totals 10 and 30 with values 4 and 8 give 280 / 40 = 7.
    xbar /= Rplus;
    for (int k = 1; k <= ntax; ++k) {
        double s = 0;
        for (int i = 1; i <= n; ++i)
            s += y(i, k);
        C[k] = s;
    }
    for (int i = 1; i <= n; ++i)
        xs[i] = r[i] = arr[rows[static_cast<std::size_t>(i - 1)]][1] - xbar;

    model.used.assign(static_cast<std::size_t>(ntax + 1), false);
    // Leaving a sample out can remove the only occurrence of a taxon; its total of 0 must not
    // become a divisor.
    for (int k = 1; k <= ntax; ++k)
        model.used[static_cast<std::size_t>(k)] = C[k] > 0;

    TarrayDD s(c + 1, n + 1), w(c + 1, ntax + 1); // sample scores and taxon weights per component
    TarrayE beta(c + 2), f(n + 1);
    // One value for every training sample leaves nothing to regress (the
    // scores would all be 0 and every regression singular): the model is
    // that value, for every sample.
    bool constant = true;
    for (int i = 2; i <= n && constant; ++i)
        constant = arr[rows[static_cast<std::size_t>(i - 1)]][1] == arr[rows[0]][1];
    if (constant) {
        // With c at 0 the loop is skipped and beta, f and the coefficients stay 0, so fitted
        // values and predictions equal xbar. Taking the value itself avoids the rounding of the
        // weighted mean.
        xbar = arr[rows[0]][1];
        c = 0;
    }
    for (int a = 1; a <= c; ++a) {
        // Taxon scores: weighted averages of the residuals.
        for (int k = 1; k <= ntax; ++k) {
            if (!model.used[static_cast<std::size_t>(k)])
                continue;
            double t = 0;
            for (int i = 1; i <= n; ++i)
                t += y(i, k) * r[i];
            w[a][k] = t / C[k];
        }
        // Sample scores: weighted averages of the taxon scores.
        for (int i = 1; i <= n; ++i) {
            double t = 0;
            for (int k = 1; k <= ntax; ++k)
                if (model.used[static_cast<std::size_t>(k)])
                    t += y(i, k) * w[a][k];
            r[i] = t / R[i];
        }
        // Weighted Gram-Schmidt against the earlier components, on the
        // sample side and, identically, on the taxon side.
        for (int b = 1; b < a; ++b) {
            double num = 0, den = 0;
            for (int i = 1; i <= n; ++i) {
                num += R[i] * r[i] * s[b][i];
                den += R[i] * s[b][i] * s[b][i];
            }
            const double h = den > 0 ? num / den : 0.0;
            for (int i = 1; i <= n; ++i)
                r[i] -= h * s[b][i];
            for (int k = 1; k <= ntax; ++k)
                w[a][k] -= h * w[b][k];
        }
        for (int i = 1; i <= n; ++i)
            s[a][i] = r[i];

        // Weighted regression of x - x̄ on the a components.
        const int p = a + 1;
        auto z = [&](int i, int q) { return q == 1 ? 1.0 : s[q - 1][i]; };
        TarrayDD A(p + 1, p + 1), rhs(p + 1, 1);
        for (int q1 = 1; q1 <= p; ++q1)
            for (int q2 = 1; q2 <= p; ++q2) {
                double t = 0;
                for (int i = 1; i <= n; ++i)
                    t += z(i, q1) * R[i] * z(i, q2);
                // The divisions by Rplus here and in beta cancel, so they change the scale of the
                // matrix but not the coefficients.
                A[q1][q2] = t / Rplus;
            }
        int error = 0;
        // With no right-hand sides asked for, the call serves to replace A by its inverse, which
        // the next loop multiplies by.
        gaussjordan(A, p, rhs, 0, error, 1);
        if (error != 0)
            return waplssingularmessage;
        for (int q1 = 1; q1 <= p; ++q1) {
            double t = 0;
            for (int i = 1; i <= n; ++i) {
                double zi = 0;
                for (int q2 = 1; q2 <= p; ++q2)
                    zi += A[q1][q2] * z(i, q2);
                t += zi * R[i] * xs[i];
            }
            beta[q1] = t / Rplus;
        }
        for (int i = 1; i <= n; ++i) {
            double t = beta[1];
            for (int b = 1; b <= a; ++b)
                t += beta[b + 1] * s[b][i];
            f[i] = t;
            // Taken from xs, not from the previous residuals, because every round refits all
            // components so far.
            r[i] = xs[i] - t;
        }
    }

    model.xbar = xbar;
    model.fitted = TarrayE(n + 1);
    for (int i = 1; i <= n; ++i)
        model.fitted[i] = f[i] + xbar;
    model.coef = TarrayE(ntax + 1);
    for (int k = 1; k <= ntax; ++k) {
        if (!model.used[static_cast<std::size_t>(k)])
            continue;
        // The intercept can go into every coefficient because a prediction is a weighted average:
        // the same constant in each term comes out unchanged.
        double t = beta[1];
        for (int a = 1; a <= c; ++a)
            t += beta[a + 1] * w[a][k];
        model.coef[k] = t;
    }
    model.beta = beta;
    return {};
}

// Abundances 3 and 1 with coefficients 2 and 6 and xbar 10 give 12 / 4 + 10 = 13. Taxa outside the
// model count in neither sum.
double waplspredict(const Twaplsmodel &model, const TarrayDD &arr, int row, int ntax) {
    double num = 0, den = 0;
    for (int k = 1; k <= ntax; ++k) {
        if (!model.used[static_cast<std::size_t>(k)])
            continue;
        const double t = arr[row][k + 1];
        num += t * model.coef[k];
        den += t;
    }
    return den == 0 ? MISSING : num / den + model.xbar;
}

// Divides by the pairs found, not by n: differences 3 and 4 beside one missing pair give sqrt(25 /
// 2), about 3.54.
double waplsrms(const TarrayE &a, const TarrayE &b, int n) {
    double s = 0;
    int count = 0;
    for (int j = 1; j <= n; ++j)
        if (isknown(a[j]) && isknown(b[j])) {
            s += (a[j] - b[j]) * (a[j] - b[j]);
            ++count;
        }
    return count == 0 ? MISSING : std::sqrt(s / count);
}

Twaplsresult waplscompute(const TarrayDD &arr, int nmod, int npal, int ntax, int c, const Trunhooks &hooks,
                          int threads) {
    Twaplsresult res;
    res.x = TarrayE(nmod + 1);
    res.xhat = TarrayE(nmod + 1);
    res.crossval = TarrayE(nmod + 1);
    res.xpal = TarrayE(npal + 1);
    for (int i = 1; i <= nmod; ++i)
        res.x[i] = arr[i][1];

    Twaplsmodel full;
    // Returning with a message and fullok false is how the caller tells a failed full model from a
    // stop.
    res.message = waplsfit(arr, nmod, ntax, c, 0, full);
    if (!res.message.empty())
        return res;
    for (int i = 1; i <= nmod; ++i)
        res.xhat[i] = full.fitted[i];
    for (int p = 1; p <= npal; ++p)
        res.xpal[p] = waplspredict(full, arr, nmod + p, ntax);
    res.rmse = waplsrms(res.x, res.xhat, nmod);

    // The leave-one-out models, each fit writing only its own slot. The
    // hooks are asked by time from this thread, between the fits it makes;
    // the other threads only look at the stop and leave.
    if (threads <= 0)
        threads = threadsfor(static_cast<double>(nmod) * nmod * ntax * c, 2e6);
    std::vector<std::string> messages(static_cast<std::size_t>(nmod + 1));
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> fitted{0};
    parallelrows(nmod, threads, [&](int32_t s) {
        if (std::this_thread::get_id() == caller
                ? !pacer.goon([&] { return 100.0 * fitted.load(std::memory_order_relaxed) / nmod; })
                : pacer.stopped())
            return;
        Twaplsmodel m;
        std::string msg = waplsfit(arr, nmod, ntax, c, s, m);
        if (msg.empty())
            res.crossval[s] = waplspredict(m, arr, s, ntax);
        else
            res.crossval[s] = MISSING;
        messages[static_cast<std::size_t>(s)] = std::move(msg);
        fitted.fetch_add(1, std::memory_order_relaxed);
    });
    // Fits the stop left undone leave their slots empty.
    if (pacer.stopped())
        return res;
    // Takes the first message in sample order, so the choice does not depend on which thread
    // failed first.
    for (int s = 1; s <= nmod && res.message.empty(); ++s)
        res.message = messages[static_cast<std::size_t>(s)];
    res.rmsep = waplsrms(res.x, res.crossval, nmod);
    // Set last, and also when some leave-one-out fit failed: the full model still stands.
    res.fullok = true;
    return res;
}
