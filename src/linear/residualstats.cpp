#include "linear/residualstats.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numlib/descriptive.h"
#include "numlib/eigen.h"
#include "numlib/specialfunctions.h"

Tresidualstats residualstats(const TarrayE &x, const TarrayE &y, double slope, double intercept) {
    Tresidualstats s;
    const int n = x.length() - 1;
    if (n < 1)
        return s;
    TarrayE e(n + 1), u(n + 1);
    double sse = 0.0;
    for (int i = 1; i <= n; ++i) {
        e[i] = y[i] - (slope * x[i] + intercept);
        u[i] = e[i] * e[i];
        sse += u[i];
    }
    if (n > 2)
        s.SEE = std::sqrt(sse / (n - 2));

    const double sx = vecstdev(x), su = vecstdev(u);
    if (su != 0.0 && sx != 0.0) {
        const double r = std::clamp(veccovariance(x, u, n) / (sx * su), -1.0, 1.0);
        s.breusch = n * r * r;
        s.breuschp = incgammaq(0.5, 0.5 * s.breusch);
    }

    // Every residual exactly 0 (a perfect fit) leaves d as 0/0.
    if (sse == 0.0)
        return s;
    double num = 0.0;
    for (int i = 2; i <= n; ++i)
        num += (e[i] - e[i - 1]) * (e[i] - e[i - 1]);
    s.durbin = num / sse;
    // Sums beyond the range of doubles leave no statistic to test.
    if (!std::isfinite(s.durbin)) {
        s.durbin = MISSING;
        return s;
    }
    if (n > durbinexactmax || n < 3)
        return s;
    const std::vector<double> lambda = durbinweights(x, n);
    if (lambda.empty())
        return s;
    TarrayE A(static_cast<int>(lambda.size()) + 1);
    A[0] = s.durbin;
    for (std::size_t j = 0; j < lambda.size(); ++j)
        A[static_cast<int>(j) + 1] = lambda[j];
    s.durbinp = GRADSOL(A, static_cast<int>(lambda.size()));
    return s;
}

std::vector<double> durbinweights(const TarrayE &x, int n) {
    if (n < 3)
        return {};
    double mean = 0.0;
    for (int i = 1; i <= n; ++i)
        mean += x[i];
    mean /= n;
    TarrayE q(n + 1), w(n + 1);
    double norm = 0.0;
    for (int i = 1; i <= n; ++i) {
        q[i] = x[i] - mean;
        norm += q[i] * q[i];
    }
    if (norm == 0.0 || !std::isfinite(norm))
        return {};
    norm = std::sqrt(norm);
    for (int i = 1; i <= n; ++i)
        q[i] /= norm;
    // w = A q for the second-difference matrix with the end rows (1, -1).
    for (int i = 1; i <= n; ++i) {
        double v = 0.0;
        if (i > 1)
            v += q[i] - q[i - 1];
        if (i < n)
            v += q[i] - q[i + 1];
        w[i] = v;
    }
    double c = 0.0;
    for (int i = 1; i <= n; ++i)
        c += q[i] * w[i];
    TarrayDD a(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= i; ++j) {
            double v = -q[i] * w[j] - w[i] * q[j] + c * q[i] * q[j];
            if (i == j)
                v += (i == 1 || i == n) ? 1.0 : 2.0;
            else if (i == j + 1)
                v -= 1.0;
            a[i][j] = v;
        }
    TarrayE d;
    TarrayDD z(n + 1, 1);
    int error = 0;
    symeigenleading(a, n, 0, d, z, error);
    if (error != 0)
        return {};
    // The two zero eigenvalues (the constant and x) are the smallest: the
    // others lie in (0, 4].
    return std::vector<double>(d.data() + 1, d.data() + 1 + (n - 2));
}

double GRADSOL(const TarrayE &A, int m) {
    std::vector<double> mu;
    mu.reserve(static_cast<std::size_t>(m));
    bool negative = false, positive = false;
    if (!std::isfinite(A[0]))
        return MISSING;
    for (int j = 1; j <= m; ++j) {
        const double v = A[j] - A[0];
        if (!std::isfinite(v))
            return MISSING;
        if (v == 0.0)
            continue; // adds nothing to the sum
        mu.push_back(v);
        negative = negative || v < 0.0;
        positive = positive || v > 0.0;
    }
    if (!negative)
        return 0.0;
    if (!positive)
        return 1.0;

    // Range of v = ln u. Below vlo, |sin theta| <= |theta| <= 1/2 sum|mu| u
    // leaves less than 1e-13; above vhi, 1/rho <= prod (|mu_j| u)^(-1/2)
    // leaves less than 1e-13 (integrated, (2/k) of its value at vhi).
    constexpr double tail = 1e-13, h = 0.2;
    const double k = static_cast<double>(mu.size());
    double sumabs = 0.0, sumlog = 0.0;
    for (double v : mu) {
        sumabs += std::fabs(v);
        sumlog += std::log(std::fabs(v));
    }
    const double vlo = std::log(2.0 * tail / sumabs);
    const double vhi = (-std::log(tail * k / 2.0) - 0.5 * sumlog) * 2.0 / k;
    const auto integrand = [&mu](double v) {
        const double u = std::exp(v);
        double theta = 0.0, logrho = 0.0;
        for (double m : mu) {
            const double t = m * u;
            theta += std::atan(t);
            // log(1 + t^2) without overflow for huge t
            logrho += std::fabs(t) < 1e150 ? std::log1p(t * t) : 2.0 * std::log(std::fabs(t));
        }
        return std::sin(0.5 * theta) * std::exp(-0.25 * logrho);
    };
    const int steps = static_cast<int>(std::ceil((vhi - vlo) / h));
    double sum = 0.0;
    for (int i = 0; i <= steps; ++i)
        sum += integrand(vlo + i * h);
    const double p = 0.5 - h * sum / std::numbers::pi;
    return std::clamp(p, 0.0, 1.0);
}
