#include "linear/residualstats.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <queue>

#include "numlib/descriptive.h"
#include "numlib/eigen.h"
#include "numlib/specialfunctions.h"

namespace {

// The integral of f over [a, b] by globally adaptive Gauss-Kronrod
// quadrature (the 7-point Gauss and 15-point Kronrod rules of QUADPACK's
// qk15, Piessens et al. 1983): [a, b] is first cut into pieces of width at
// most 1, then the piece with the largest |K15 - G7| is halved until those
// differences add up to less than 1e-13 (or 4000 pieces are in use). The
// difference is a generous bound for a smooth integrand, whose K15 is far
// better than its G7.
//
// Imhof's integrand of many weights has no bounded analytic extension to a
// strip: a fixed step that is exact for a few weights loses 1e-4 at 400
// points and gives 1e-5 where the true lower tail is 1e-32; the bisection
// puts the nodes where the integrand still changes.
template <class F>
double adaptiveintegral(const F &f, double a, double b) {
    static constexpr double xk[8] = {0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
                                     0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
                                     0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
                                     0.207784955007898467600689403773245, 0.0};
    static constexpr double wk[8] = {0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
                                     0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
                                     0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
                                     0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
    // Gauss weights of the nodes xk[1], xk[3], xk[5], xk[7].
    static constexpr double wg[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                                     0.381830050505118944950369775488975, 0.417959183673469387755102040816327};
    struct Tpiece {
        double a, b, value, error;
        bool operator<(const Tpiece &o) const { return error < o.error; }
    };
    const auto rule = [&f](double lo, double hi) {
        const double c = 0.5 * (lo + hi), h = 0.5 * (hi - lo);
        const double fc = f(c);
        double kronrod = wk[7] * fc, gauss = wg[3] * fc;
        for (int j = 0; j < 7; ++j) {
            const double s = f(c - h * xk[j]) + f(c + h * xk[j]);
            kronrod += wk[j] * s;
            if (j % 2 == 1)
                gauss += wg[j / 2] * s;
        }
        return Tpiece{lo, hi, kronrod * h, std::fabs((kronrod - gauss) * h)};
    };
    constexpr double tolerance = 1e-13;
    constexpr std::size_t maxpieces = 4000;
    std::priority_queue<Tpiece> pieces;
    double value = 0.0, error = 0.0;
    const int first = std::max(1, static_cast<int>(std::ceil(b - a)));
    for (int i = 0; i < first; ++i) {
        const Tpiece p = rule(a + (b - a) * i / first, i + 1 == first ? b : a + (b - a) * (i + 1) / first);
        value += p.value;
        error += p.error;
        pieces.push(p);
    }
    while (error > tolerance && pieces.size() < maxpieces) {
        const Tpiece worst = pieces.top();
        pieces.pop();
        const double mid = 0.5 * (worst.a + worst.b);
        const Tpiece left = rule(worst.a, mid), right = rule(mid, worst.b);
        value += left.value + right.value - worst.value;
        error += left.error + right.error - worst.error;
        pieces.push(left);
        pieces.push(right);
    }
    // The running sums drift by rounding: add the pieces afresh.
    value = 0.0;
    for (; !pieces.empty(); pieces.pop())
        value += pieces.top().value;
    return value;
}

} // namespace

Tresidualstats residualstats(const TarrayE &x, const TarrayE &y, double slope, double intercept, int parameters) {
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
    if (n > parameters)
        s.SEE = std::sqrt(sse / (n - parameters));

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
    // leaves less than tail; above vhi, 1/rho <= prod (|mu_j| u)^(-1/2)
    // leaves less than tail (integrated, (2/k) of its value at vhi).
    constexpr double tail = 1e-15;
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
    const double p = 0.5 - adaptiveintegral(integrand, vlo, vhi) / std::numbers::pi;
    return std::clamp(p, 0.0, 1.0);
}
