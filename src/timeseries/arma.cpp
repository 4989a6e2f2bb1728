/*
 * Fits an ARMA(p, q) model to one end of a series and measures the effect of an intervention on
 * the whole of it. armacompute scales and centres the range and lets the simplex search dtarma
 * minimise armalk, which turns free parameters into coefficients with partar and gets the
 * likelihood from lkhood, itself started by wilson. armaintervention then filters the series and
 * trial regressors through the fitted model with myarmalk. Arrays are used from index 1. A status
 * of 1 or more means failure; a negative one from lkhood is a success and names the observation
 * where its plain recursions took over.
 */
#include "timeseries/arma.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

#include "numlib/descriptive.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"

void partar(TarrayE &x, int count) {
    for (int i = 2; i <= count; ++i) {
        const double c = x[i];
        for (int j = 1; j <= i / 2; ++j) {
            // Entries j and i - j need each other's old value, so both are read first. For even i
            // the middle entry pairs with itself and is written twice with the same value.
            const double a = x[j], b = x[i - j];
            x[j] = a - c * b;
            x[i - j] = b - c * a;
        }
    }
    for (int i = 1; i <= count; ++i)
        x[i] = -x[i];
}

// Fills G with the autocovariances for lags 0 to g - 1, in units of the innovation variance, and H
// with the weights of past shocks; A is scratch. For p = 1, phi = 0.5, q = 0 and g = 2, G ends as
// 1.3333 and 0.6667, that is 1 / (1 - 0.25) and half of it. theta enters with a minus sign, as in
// e_t - theta e_(t-1).
void wilson(const TarrayE &phi, int p, const TarrayE &theta, int q, TarrayE &G, int g, TarrayE &H, int h,
            TarrayE &A, int m, int &status) {
    status = armastatus::ok;
    if (p < 0 || q < 0)
        status = armastatus::badorder;
    if (m != std::max(p, q))
        status = armastatus::badmaxorder;
    if (h != m + 1)
        status = armastatus::badcrosslen;
    if (g < h)
        status = armastatus::fewcovs;
    if (status >= 1)
        return;

    G[1] = 1;
    H[1] = 1;
    if (g == 1)
        return;
    for (int i = 2; i <= g; ++i)
        G[i] = 0;
    if (h == 1)
        return;
    for (int i = 2; i <= h; ++i)
        H[i] = 0;
    for (int i = 1; i <= m; ++i)
        A[i] = 0;

    for (int k = 1; k <= q; ++k) {
        H[k + 1] = -theta[k];
        double s = -theta[k];
        for (int j = 1; j <= q - k; ++j)
            s += theta[j] * theta[j + k];
        G[k + 1] = s;
        G[1] += theta[k] * theta[k];
    }
    // Without an AR part the sums above are already final: q = 1 and theta = 0.5 give G = (1.25,
    // -0.5).
    if (p == 0)
        return;

    for (int k = 1; k <= p; ++k) {
        A[k] = phi[k];
        H[k] = phi[k];
    }
    // Backward pass: the reflection coefficients of the AR part, with the
    // cross-covariances of the MA part carried down alongside.
    for (int k = 1; k <= m; ++k) {
        const int c = m - k;
        if (c < p) {
            // A[c + 1] is the partial autocorrelation of this order; at 1 in size the process is
            // not stationary and d, a divisor below, vanishes.
            const double d = 1 - A[c + 1] * A[c + 1];
            if (d <= 1e-20) {
                status = armastatus::nonstationary;
                return;
            }
            if (c == 0)
                continue;
            // H holds a copy of the coefficients of the order above, because A is overwritten
            // while both of its ends are still needed.
            for (int j = 1; j <= c; ++j)
                A[j] = (H[j] + A[c + 1] * H[c + 1 - j]) / d;
        }
        if (c < q)
            for (int j = std::max(c + 1 - p, 1); j <= c; ++j)
                G[j + 1] += G[c + 2] * A[c + 1 - j];
        if (c < p)
            for (int j = 1; j <= c; ++j)
                H[j] = A[j];
    }
    // Lag 0 is halved for the symmetric forward pass and doubled again after the last recursion;
    // the two lines belong together.
    G[1] /= 2;
    // Forward pass back up the orders.
    for (int k = 1; k <= std::min(m, p); ++k) {
        const double d = 1 - A[k] * A[k];
        for (int j = 1; j <= k + 1; ++j)
            H[j] = (G[j] + A[k] * G[k + 2 - j]) / d;
        for (int j = 1; j <= k + 1; ++j)
            G[j] = H[j];
    }
    for (int i = 1; i <= g; ++i)
        for (int j = 1; j <= std::min(i - 1, p); ++j)
            G[i] += phi[j] * G[i - j];
    G[1] *= 2;
    // psi_k = -theta_k + sum phi_j psi_{k-j}; past q only the AR part
    // remains, and H is filled to its end so it holds what its callers read.
    H[1] = 1;
    for (int k = 1; k <= h - 1; ++k) {
        double s = k <= q ? -theta[k] : 0.0;
        for (int j = 1; j <= std::min(k, p); ++j)
            s += phi[j] * H[k + 1 - j];
        H[k + 1] = s;
    }
}

// Predicts each observation from the ones before it with a Kalman-type recursion. U is the state's
// mean, R the variance of the next prediction relative to sigma^2, and V and Z are the vectors
// that update both. e receives the standardised prediction errors, sumsq their sum of squares and
// fact the geometric mean of the R values. U, V and Z need max(p, q) + 1 elements from index 1.
void lkhood(const TarrayE &phi, int p, const TarrayE &theta, int q, const TarrayE &y, TarrayE &e, int n,
            double &sumsq, double &fact, TarrayE &U, TarrayE &V, TarrayE &Z, double tol, int &status) {
    const int m = std::max(p, q);
    const int r = std::max(p, q + 1);
    sumsq = 0;
    fact = 0;
    wilson(phi, p, theta, q, U, m + 1, V, m + 1, Z, m, status);
    if (status >= 1)
        return;

    // The state's initial covariance (first column) from the autocovariances
    // and the psi weights.
    Z[1] = U[1];
    for (int i = 2; i <= r; ++i) {
        double s = 0;
        for (int j = i; j <= p; ++j)
            s += phi[j] * U[j - i + 2];
        for (int j = i; j <= q + 1; ++j)
            s -= theta[j - 1] * V[j - i + 1];
        Z[i] = s;
    }
    double R = Z[1];
    V[r] = 0;
    for (int j = 1; j <= r; ++j) {
        U[j] = 0;
        if (j != r)
            V[j] = Z[j + 1];
        if (j <= p)
            V[j] += phi[j] * R;
        Z[j] = V[j];
    }

    // From observation s0 on, the state entries past q need no variance update. With q = 0 nothing
    // is left to correct after p observations, so for AR(2) the plain recursion starts at
    // observation 3.
    const int s0 = p - q + 1;
    int u = p, v = p + 1;
    U[p + 1] = 0;
    V[m + 1] = 0;
    if (n <= 0) {
        status = armastatus::noobs;
        return;
    }

    double D = 1;
    int E = 0;
    int start = n + 1; // where the plain recursions take over; n + 1: never
    for (int i = 1; i <= n; ++i) {
        if (i == s0) {
            u = std::min(p, q);
            v = u + 1;
            if (q <= 0) {
                start = i;
                break;
            }
        }
        if (R <= 1e-10) {
            status = armastatus::degenerate;
            return;
        }
        // Once R has settled at 1 the remaining factors are taken as 1. i > m ensures that the
        // plain recursions find all their lagged values.
        if (std::fabs(R - 1) < tol && i > m) {
            start = i;
            break;
        }
        // The product of the prediction variances as mantissa in
        // [1/16, 1) and a power of two.
        D *= R;
        // Keeps the running product from overflowing or underflowing on long series: 40 becomes
        // 0.15625 with E = 8, as 0.15625 * 2^8 = 40.
        while (std::fabs(D) >= 1) {
            D *= 0.0625;
            E += 4;
        }
        while (std::fabs(D) < 0.0625) {
            D *= 16;
            E -= 4;
        }
        const double u1 = U[1];
        const double a = y[i] - u1;
        const double aR = a / R;
        e[i] = a / std::sqrt(R);
        sumsq += a * aR;
        const double v1 = V[1];
        const double f = v1 / R;
        // Rising j reads V[j + 1] and U[j + 1] before they are overwritten, and U[j] must take the
        // old Z[j].
        for (int j = 1; j <= u; ++j) {
            const double c = V[j + 1] + phi[j] * v1;
            U[j] = U[j + 1] + phi[j] * u1 + aR * Z[j];
            V[j] = c - f * Z[j];
            Z[j] = Z[j] - f * c;
        }
        for (int j = v; j <= q; ++j) {
            U[j] = U[j + 1] + aR * Z[j];
            V[j] = V[j + 1] - f * Z[j];
            Z[j] = Z[j] - f * V[j + 1];
        }
        for (int j = v; j <= p; ++j)
            U[j] = U[j + 1] + phi[j] * y[i];
        R -= f * v1;
    }

    if (start <= n) {
        status = -start;
        for (int t = start; t <= n; ++t) {
            double s = y[t];
            for (int j = 1; j <= p; ++j)
                s -= phi[j] * y[t - j];
            e[t] = s;
        }
        // The MA part runs in place in rising t, so e[t - j] is already a finished residual, from
        // this loop or from the recursion above.
        if (q > 0)
            for (int t = start; t <= n; ++t) {
                double s = e[t];
                for (int j = 1; j <= q; ++j)
                    s += theta[j] * e[t - j];
                e[t] = s;
            }
        for (int t = start; t <= n; ++t)
            sumsq += e[t] * e[t];
    } else
        status = armastatus::ok;
    fact = std::pow(D, 1.0 / n) * std::pow(2.0, static_cast<double>(E) / n);
}

namespace {

// The partial autocorrelation (1 - e^-x) / (1 + e^-x) = tanh(x / 2), written
// through e^-|x| so a large |x| saturates to exactly +-1 (which the
// likelihood refuses as nonstationary) instead of giving inf / inf.
double pacf(double x) {
    const double t = std::exp(-std::fabs(x));
    const double v = (1 - t) / (1 + t);
    return x < 0 ? -v : v;
}

} // namespace

// Returns -2 log L with sigma^2 replaced by its estimate S / n. pacf squeezes the free parameters
// into partial autocorrelations between -1 and 1, so the search needs no bounds. On success alpha
// and beta come back with the sign opposite to the one lkhood uses, which is what myarmalk
// expects; on failure the function returns NaN before that flip and leaves sigma2 alone.
double armalk(const TarrayE &x, int p, int q, int n, const TarrayE &y, TarrayE &alpha, TarrayE &beta, TarrayE &e,
              TarrayE &U, TarrayE &V, TarrayE &Z, double &sigma2, int &status) {
    for (int i = 1; i <= p; ++i)
        alpha[i] = pacf(x[i]);
    partar(alpha, p);
    for (int i = 1; i <= p; ++i)
        alpha[i] = -alpha[i];
    for (int j = 1; j <= q; ++j)
        beta[j] = pacf(x[p + j]);
    partar(beta, q);
    for (int j = 1; j <= q; ++j)
        beta[j] = -beta[j];
    double S = 0, F = 0;
    lkhood(alpha, p, beta, q, y, e, n, S, F, U, V, Z, 0.0001, status);
    if (status >= 1)
        return std::numeric_limits<double>::quiet_NaN();
    for (int i = 1; i <= p; ++i)
        alpha[i] = -alpha[i];
    for (int j = 1; j <= q; ++j)
        beta[j] = -beta[j];
    sigma2 = S / n;
    // 8 * atan(1) is 2 pi.
    return n * (std::log(8 * std::atan(1.0)) + std::log(sigma2) + std::log(F) + 1);
}

// Filters y through a model with known coefficients to get the residuals in e; the likelihood
// terms are dropped. The signs of alpha and beta are flipped during the call and restored whatever
// the status, so two threads must not share these arrays.
void myarmalk(int p, int q, int n, const TarrayE &y, TarrayE &alpha, TarrayE &beta, TarrayE &e, TarrayE &U,
              TarrayE &V, TarrayE &Z, int &status) {
    for (int i = 1; i <= p; ++i)
        alpha[i] = -alpha[i];
    for (int j = 1; j <= q; ++j)
        beta[j] = -beta[j];
    double S = 0, F = 0;
    lkhood(alpha, p, beta, q, y, e, n, S, F, U, V, Z, 0.0001, status);
    for (int i = 1; i <= p; ++i)
        alpha[i] = -alpha[i];
    for (int j = 1; j <= q; ++j)
        beta[j] = -beta[j];
}

// Nelder-Mead search for the minimum of f. It replaces the worst vertex by reflection, expansion
// or contraction and shrinks the simplex when these fail; once the values agree to eps it probes
// around the end point and restarts from a better neighbour. A status of 1 or more from f ends the
// search at once. x0 is overwritten by a restart, and res.x is set on success only. N must be at
// least 1, as the centroid divides by it.
Tsimplexresult dtarma(TarrayE &x0, double eps, int limit, int N, const Tarmaobjective &f) {
    Tsimplexresult res;
    if (eps <= 0 || N > 20)
        return res;
    TarrayEE P(N + 1, N + 2); // P[i][j]: coordinate i of vertex j
    TarrayE yv(N + 2), c(N + 1), rp(N + 1), xp(N + 1), z(N + 1);
    double scale = 1;
    long count = 0;
    int st = 0;
    auto eval = [&](const TarrayE &pt, double &val) {
        val = f(pt, st);
        return st < 1;
    };
    auto fail = [&] {
        res.status = st;
        res.count = count;
        return res;
    };

    for (;;) {
        // Build the simplex around x0.
        for (int i = 1; i <= N; ++i)
            P[i][N + 1] = x0[i];
        for (int i = 1; i <= N; ++i)
            z[i] = x0[i];
        if (!eval(z, yv[N + 1]))
            return fail();
        for (int j = 1; j <= N; ++j) {
            for (int i = 1; i <= N; ++i)
                P[i][j] = x0[i];
            P[j][j] += scale;
            for (int i = 1; i <= N; ++i)
                z[i] = P[i][j];
            if (!eval(z, yv[j]))
                return fail();
        }
        double sum = 0, sumsq = 0;
        for (int j = 1; j <= N + 1; ++j) {
            sum += yv[j];
            sumsq += yv[j] * yv[j];
        }
        double spread = 0;
        int countdown = 10;
        int w = 1;
        for (;;) {
            int b = 1;
            w = 1;
            // yw keeps the worst value as it was before the move; the running sums need it below.
            double yb = yv[1], yw = yv[1];
            for (int j = 2; j <= N + 1; ++j) {
                if (yv[j] < yb) {
                    yb = yv[j];
                    b = j;
                }
                if (yv[j] > yw) {
                    yw = yv[j];
                    w = j;
                }
            }
            for (int i = 1; i <= N; ++i) {
                double s = 0;
                for (int j = 1; j <= N + 1; ++j)
                    s += P[i][j];
                c[i] = (s - P[i][w]) / N;
            }
            for (int i = 1; i <= N; ++i)
                rp[i] = 2 * c[i] - P[i][w];
            double fr = 0;
            if (!eval(rp, fr))
                return fail();
            ++count;
            auto take = [&](const TarrayE &pt, double val) {
                for (int i = 1; i <= N; ++i)
                    P[i][w] = pt[i];
                yv[w] = val;
            };
            bool shrunk = false;
            if (fr < yb) {
                for (int i = 1; i <= N; ++i)
                    xp[i] = 2 * rp[i] - c[i];
                double fx = 0;
                if (!eval(xp, fx))
                    return fail();
                ++count;
                // The expanded point has to beat the old best, not the reflected point: with yb =
                // 5, fr = 3 and fx = 4 it is still taken.
                if (yb <= fx)
                    take(rp, fr);
                else
                    take(xp, fx);
            } else {
                // above tells where the reflected point would rank. With two or more worse
                // vertices it is taken as it is; with one it would be the new worst, so it
                // replaces w and is then contracted; with none the old worst is contracted.
                int above = 0;
                for (int j = 1; j <= N + 1; ++j)
                    above += yv[j] > fr;
                if (above > 1)
                    take(rp, fr);
                else {
                    if (above == 1)
                        take(rp, fr);
                    for (int i = 1; i <= N; ++i)
                        xp[i] = 0.5 * P[i][w] + 0.5 * c[i];
                    double fx = 0;
                    if (!eval(xp, fx))
                        return fail();
                    ++count;
                    if (fx <= yv[w])
                        take(xp, fx);
                    else {
                        // The best vertex averages with itself and stays put, so column b can be
                        // read throughout the loop. It is evaluated again all the same, hence the
                        // N + 1 added to count.
                        for (int j = 1; j <= N + 1; ++j) {
                            for (int i = 1; i <= N; ++i) {
                                P[i][j] = (P[i][j] + P[i][b]) / 2;
                                z[i] = P[i][j];
                            }
                            if (!eval(z, yv[j]))
                                return fail();
                        }
                        sum = 0;
                        sumsq = 0;
                        for (int j = 1; j <= N + 1; ++j) {
                            sum += yv[j];
                            sumsq += yv[j] * yv[j];
                        }
                        count += N + 1;
                        shrunk = true;
                    }
                }
            }
            if (!shrunk) {
                // One vertex changed, so its old value is swapped for the new one in both sums;
                // after a shrink they were rebuilt instead.
                sum += yv[w] - yw;
                sumsq += yv[w] * yv[w] - yw * yw;
            }
            if (--countdown == 0) {
                countdown = 10;
                if (count > limit)
                    break;
                // Sample variance of the N + 1 values: 1, 2 and 3 give (14 - 36 / 3) / 2 = 1.
                spread = (sumsq - sum * sum / (N + 1)) / N;
                if (spread < eps)
                    break;
            }
        }
        if (count > limit) {
            res.status = armastatus::limit;
            res.count = count;
            return res;
        }
        // Probe the end point along each coordinate.
        TarrayE cand(N + 1);
        for (int i = 1; i <= N; ++i)
            cand[i] = P[i][w];
        const double cvalue = yv[w];
        bool better = false;
        // The loop ends as soon as better is set, so z still holds the better point when it
        // becomes the new x0.
        for (int i = 1; i <= N && !better; ++i) {
            z = cand;
            for (int sgn : {1, -1}) {
                z[i] = cand[i] + sgn * 0.001;
                double fz = 0;
                if (!eval(z, fz))
                    return fail();
                if (fz < cvalue) {
                    better = true;
                    break;
                }
            }
        }
        if (!better) {
            // The end point once more, so what the objective left behind
            // (coefficients, residuals, sigma^2) is the reported point's.
            if (!eval(cand, res.value))
                return fail();
            res.spread = spread;
            res.status = armastatus::ok;
            res.count = count;
            res.x = cand;
            return res;
        }
        for (int i = 1; i <= N; ++i)
            x0[i] = z[i];
        // A restart begins with a small simplex; count runs on, so limit covers all restarts
        // together.
        scale = 0.001;
        ++count;
    }
}

// ---- The window's run -------------------------------------------------------

const char *armamessage(Tarmaerror e) {
    switch (e) {
    case Tarmaerror::none:
        return "";
    case Tarmaerror::bothzero:
        return "p and q can not both be zero";
    case Tarmaerror::range:
        return "Analyzed range must include one end point";
    case Tarmaerror::notconverged:
        return "Optimization did not converge";
    case Tarmaerror::optimization:
        return "Error in optimization";
    case Tarmaerror::fewvalues:
        return "Too few values";
    case Tarmaerror::stopped:
        return "";
    }
    return "";
}

int armaminvalues(int p, int q) { return p + q + 2; }

std::string armarefusal(Tarmaerror e, int p, int q, int h) {
    if (e != Tarmaerror::fewvalues)
        return armamessage(e);
    return "ARMA(" + std::to_string(p) + ", " + std::to_string(q) + ") needs at least " +
           std::to_string(armaminvalues(p, q)) + " values; the analyzed range has " + std::to_string(h);
}

// Returns an empty string on success and otherwise the reason; dat and n are set only after every
// cell has passed.
std::string armaseries(const Tcolumns &columns, TarrayE &dat, int &n) {
    if (columns.numcolumns != 1 || columns.columnlist.size() != 1)
        return "One column must be selected";
    const Tcolumn &c = *columns.columnlist[0];
    // A missing cell would enter the series as a huge number; the model has
    // no way to skip a time step.
    for (int i = 1; i <= c.nall; ++i)
        if (!isknown(c.vec[i])) {
            // Index into rownames, counted from the selection's first row: in a selection from row
            // 3, a column starting at row 5 has its second cell at index 3.
            const long row = static_cast<long>(c.firstrow) - columns.firstrow + i - 1;
            const std::string name = row >= 0 && static_cast<std::size_t>(row) < columns.rownames.size()
                                         ? columns.rownames[static_cast<std::size_t>(row)]
                                         : std::to_string(c.firstrow + i - 1);
            return "Missing values not allowed (row " + name + ")";
        }
    n = c.nall;
    dat = TarrayE(n + 1);
    for (int i = 1; i <= n; ++i)
        dat[i] = c.vec[i];
    return {};
}

namespace {

// The intervention regressor for delta: a step (1 from k on) or a pulse (1 at
// k) passed through 1 / (1 - delta B).
void regressor(TarrayE &ind, int n, int k, bool pulse, double delta) {
    // With k = 3, delta = 0.5 and n = 5 a pulse becomes 0, 0, 1, 0.5, 0.25 and a step 0, 0, 1,
    // 1.5, 1.75.
    for (int t = 1; t <= n; ++t)
        ind[t] = 0;
    if (pulse) {
        // k is n + 1 when the fit used the whole series; the regressor then stays zero.
        if (k <= n)
            ind[k] = 1;
    } else
        for (int t = k; t <= n; ++t)
            ind[t] = 1;
    for (int t = 2; t <= n; ++t)
        ind[t] = delta * ind[t - 1] + ind[t];
}

} // namespace

// Estimates the intervention by filtering series and regressor through the same model and
// regressing one set of residuals on the other. A grid search picks the delta with the smallest
// sum of squares; omega, its standard error and the effect per time step are then computed for it.
// mean comes in the units of dat. Returns false only when stopped, with r partly filled.
bool armaintervention(const TarrayE &dat, int n, double mean, bool pulse, Tarmaresult &r, Tpacer *pacer) {
    // Residuals of the whole series under the fitted model, on the series
    // divided by the power of two of its largest magnitude (exact), so that
    // the sums of squares of huge or tiny values neither overflow nor
    // underflow; the results with units are multiplied back at the end.
    const int scale = powerscaleexponent(dat.data() + 1, static_cast<std::size_t>(n));
    TarrayE centred(n + 1);
    for (int t = 1; t <= n; ++t)
        centred[t] = std::ldexp(dat[t], -scale) - std::ldexp(mean, -scale);
    r.e = TarrayE(n + 1);
    int status = 0;
    const int p = r.p, q = r.q, k = r.k;
    TarrayE U(21), V(21), Z(21);
    myarmalk(p, q, n, centred, r.alpha, r.beta, r.e, U, V, Z, status);

    // The delta search: rows independent, the best chosen afterwards in
    // row order so the result is the serial search's.
    r.deltavec = TarrayE(armadeltas + 1);
    r.sevec = TarrayE(armadeltas + 1);
    TarrayE ssvec(armadeltas + 1);
    double delta = 0;
    for (int m = 1; m <= armadeltas; ++m) {
        r.deltavec[m] = delta;
        delta += 0.001; // by repeated addition, as the table shows it
    }
    r.havese = n - k - 2 > 0;
    const double dof = n - k - 2;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::thread::id owner = std::this_thread::get_id();
    auto row = [&](int m) {
        // A long series makes each row costly: the search hears a stop
        // between rows.
        if (pacer && (std::this_thread::get_id() == owner ? !pacer->goon(-1) : pacer->stopped()))
            return;
        // Each row works in its own arrays and writes only its element m, so rows can run in any
        // order. The coefficients are copied because myarmalk flips them while it runs.
        TarrayE ind(n + 1), res(n + 1), u(21), v(21), zz(21);
        TarrayE a = r.alpha, b = r.beta;
        int st = 0;
        regressor(ind, n, k, pulse, r.deltavec[m]);
        myarmalk(p, q, n, ind, a, b, res, u, v, zz, st);
        double sxy = 0, syy = 0;
        // The regressor and its residuals are zero before k, so earlier terms would add nothing to
        // sxy and syy.
        for (int t = k; t <= n; ++t) {
            sxy += r.e[t] * res[t];
            syy += res[t] * res[t];
        }
        if (syy != 0) {
            const double w = sxy / syy;
            double ss = 0;
            for (int t = k; t <= n; ++t) {
                const double d = r.e[t] - w * res[t];
                ss += d * d;
            }
            ssvec[m] = ss;
            r.sevec[m] = r.havese ? std::sqrt(ss / dof) : nan;
        } else {
            ssvec[m] = nan; // never the best
            r.sevec[m] = 0;
        }
    };
    const double work = static_cast<double>(armadeltas) * n * (p + q + 2);
    parallelrows(armadeltas, std::min(threadsfor(work, 2.0e5), idlecores()), row);
    // After a stop some rows may not have been computed, so no best is picked.
    if (pacer && pacer->stopped())
        return false;
    double best = 1e10;
    double bestdelta = 0;
    // The strict comparison gives ties to the smaller delta.
    for (int m = 1; m <= armadeltas; ++m)
        if (ssvec[m] < best) {
            best = ssvec[m];
            bestdelta = r.deltavec[m];
        }

    // The intervention at the best delta.
    r.indicator = TarrayE(n + 1);
    TarrayE res(n + 1);
    regressor(r.indicator, n, k, pulse, bestdelta);
    myarmalk(p, q, n, r.indicator, r.alpha, r.beta, res, U, V, Z, status);
    double sxy = 0, syy = 0;
    for (int t = 1; t <= n; ++t) {
        sxy += r.e[t] * res[t];
        syy += res[t] * res[t];
    }
    if (syy != 0) {
        r.haveintervention = true;
        r.omega = sxy / syy;
        double ss = 0;
        for (int t = 1; t <= n; ++t) {
            const double d = r.e[t] - r.omega * res[t];
            ss += d * d;
        }
        r.se = r.havese ? std::sqrt(ss / dof) / std::sqrt(syy) : nan;
        r.delta = bestdelta;
        for (int t = 1; t <= n; ++t)
            r.indicator[t] *= r.omega;
    }

    // Back to the units of the data: residuals, effect, magnitude and
    // standard errors (delta has none).
    for (int t = 1; t <= n; ++t) {
        r.e[t] = std::ldexp(r.e[t], scale);
        r.indicator[t] = std::ldexp(r.indicator[t], scale);
    }
    for (int m = 1; m <= armadeltas; ++m)
        r.sevec[m] = std::ldexp(r.sevec[m], scale);
    r.omega = std::ldexp(r.omega, scale);
    r.se = std::ldexp(r.se, scale);
    return true;
}

// Checks the request, fits the model on the chosen range and then measures the intervention on the
// full series. out is written only when all of this succeeds.
Tarmaerror armacompute(const TarrayE &dat, int n, int p, int q, int firstsamp, int lastsamp, bool pulse,
                       Tarmaresult &out, const Trunhooks &hooks) {
    if (p + q == 0)
        return Tarmaerror::bothzero;
    const int h = lastsamp - firstsamp + 1;
    int k = 0;
    if (h < 1)
        return Tarmaerror::range;
    // k is where the intervention starts. For 100 values a fit on 1 to 60 gives k = 61, a fit on
    // 41 to 100 gives k = 41.
    if (firstsamp == 1)
        k = lastsamp + 1;
    else if (lastsamp == n)
        k = firstsamp;
    else
        return Tarmaerror::range;
    if (firstsamp < 1 || lastsamp > n)
        return Tarmaerror::range;
    if (h < armaminvalues(p, q))
        return Tarmaerror::fewvalues;

    Tarmaresult r;
    r.n = n;
    r.p = p;
    r.q = q;
    r.k = k;
    // The fit works on the range divided by the power of two of the series'
    // largest magnitude (exact): the coefficients are those of the data at
    // any scale, and sigma^2, which carries the square of that power, only
    // shifts -2 log L by h log 2^(2 scale).
    const int scale = powerscaleexponent(dat.data() + 1, static_cast<std::size_t>(n));
    TarrayE x(h + 1);
    for (int i = 1; i <= h; ++i)
        x[i] = std::ldexp(dat[firstsamp + i - 1], -scale);
    const double mean = vecmean(x);
    for (int i = 1; i <= h; ++i)
        x[i] -= mean;

    // The fit.
    r.alpha = TarrayE(p + 1);
    r.beta = TarrayE(q + 1);
    // Room for 20 elements from index 1; lkhood uses max(p, q) + 1 of them, so neither order may
    // exceed 19.
    TarrayE efit(h + 1), U(21), V(21), Z(21);
    double sigma2 = 0;
    // An evaluation of a long range takes a while and the search may make
    // up to a million: each asks the hooks, by time.
    Tpacer pacer(hooks);
    // A range without variance (sigma^2 = 0) or with values whose squares
    // overflow has no finite likelihood anywhere: a failed fit, not a search
    // that runs to its evaluation limit on infinities.
    const Tarmaobjective objective = [&](const TarrayE &pt, int &status) {
        if (!pacer.goon(-1)) {
            status = armastatus::stopped;
            return 0.0;
        }
        const double v = armalk(pt, p, q, h, x, r.alpha, r.beta, efit, U, V, Z, sigma2, status);
        if (status < 1 && !std::isfinite(v))
            status = armastatus::degenerate;
        return v;
    };
    TarrayE x0(p + q + 1);
    const Tsimplexresult fit = dtarma(x0, 0.001, 1000000, p + q, objective);
    if (fit.status == armastatus::stopped)
        return Tarmaerror::stopped;
    if (fit.status == armastatus::limit)
        return Tarmaerror::notconverged;
    if (fit.status >= 2)
        return Tarmaerror::optimization;
    // With scale = 3 and h = 50 this adds 2 * 50 * 3 * 0.6931 = 207.9.
    r.value = fit.value + 2.0 * h * scale * std::numbers::ln2;
    r.loglik = -r.value / 2;
    // The penalty counts the p + q coefficients, not the mean or sigma^2.
    r.aic = r.value + 2 * (p + q);

    if (!armaintervention(dat, n, std::ldexp(mean, scale), pulse, r, &pacer))
        return Tarmaerror::stopped;
    out = std::move(r);
    return Tarmaerror::none;
}
