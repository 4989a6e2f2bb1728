#include "timeseries/remez.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;
constexpr double nearnode = 1e-7;
constexpr double minproduct = 1e-5;
constexpr double convergencetol = 0.0001;
} // namespace

int bandgridpoints(int r, double width) {
    // trunc(width / delf + 0.5) with delf = 0.5 / (16 r); a band narrower than
    // half a step would otherwise get no point, and placing "its last point"
    // on its edge would overwrite the previous band's last point.
    const double delf = 0.5 / (remezgriddensity * r);
    return std::max(1, static_cast<int>(width / delf + 0.5));
}

Tremezgrid CreateDenseGrid(int r, int numband, const std::vector<double> &bands, const std::vector<double> &des,
                           const std::vector<double> &weight) {
    const double delf = 0.5 / (remezgriddensity * r);
    Tremezgrid g;
    std::size_t gridsize = 0;
    for (int b = 0; b < numband; ++b)
        gridsize += static_cast<std::size_t>(bandgridpoints(r, bands[2 * b + 1] - bands[2 * b]));
    g.Grid.reserve(gridsize);
    g.D.reserve(gridsize);
    g.W.reserve(gridsize);
    for (int b = 0; b < numband; ++b) {
        const double lowf = bands[2 * b], highf = bands[2 * b + 1];
        const int k = bandgridpoints(r, highf - lowf);
        for (int i = 0; i < k; ++i) {
            g.Grid.push_back(lowf + i * delf);
            g.D.push_back(des[b]);
            g.W.push_back(weight[b]);
        }
        g.Grid.back() = highf;
    }
    g.X.resize(g.Grid.size());
    for (std::size_t j = 0; j < g.Grid.size(); ++j)
        g.X[j] = std::cos(2 * pi * g.Grid[j]);
    return g;
}

std::vector<int> InitialGuess(int r, int gridsize) {
    std::vector<int> Ext(r + 1);
    for (int i = 0; i <= r; ++i)
        Ext[i] = static_cast<int>(static_cast<long long>(i) * (gridsize - 1) / r);
    return Ext;
}

Tremezparms CalcParms(int r, const std::vector<int> &Ext, const Tremezgrid &g) {
    Tremezparms p;
    p.ad.resize(r + 1);
    p.x.resize(r + 1);
    p.y.resize(r + 1);
    for (int i = 0; i <= r; ++i)
        p.x[i] = g.X.size() == g.Grid.size() ? g.X[Ext[i]] : std::cos(2 * pi * g.Grid[Ext[i]]);
    // The product of r factors 2(x_i - x_k) would over- or underflow in grid
    // order for large r; taking every s-th factor in turn mixes large and small.
    const int s = (r - 1) / 15 + 1;
    for (int i = 0; i <= r; ++i) {
        double denom = 1.0;
        const double xi = p.x[i];
        for (int j = 0; j < s; ++j)
            for (int k = j; k <= r; k += s)
                if (k != i)
                    denom *= 2.0 * (xi - p.x[k]);
        if (std::fabs(denom) < minproduct)
            denom = minproduct;
        p.ad[i] = 1.0 / denom;
    }
    double numer = 0, denom = 0, sign = 1;
    for (int i = 0; i <= r; ++i) {
        numer += p.ad[i] * g.D[Ext[i]];
        denom += sign * p.ad[i] / g.W[Ext[i]];
        sign = -sign;
    }
    const double delta = numer / denom;
    sign = 1;
    for (int i = 0; i <= r; ++i) {
        p.y[i] = g.D[Ext[i]] - sign * delta / g.W[Ext[i]];
        sign = -sign;
    }
    return p;
}

double ComputeA(double freq, int r, const Tremezparms &p) {
    const double xc = std::cos(2 * pi * freq);
    double numer = 0, denom = 0;
    for (int i = 0; i <= r; ++i) {
        double c = xc - p.x[i];
        if (std::fabs(c) < nearnode)
            return p.y[i];
        c = p.ad[i] / c;
        denom += c;
        numer += c * p.y[i];
    }
    return numer / denom;
}

void CalcError(int r, const Tremezparms &p, const Tremezgrid &g, std::vector<double> &E) {
    const std::size_t n = g.Grid.size();
    if (g.X.size() != n) {
        // A grid built by hand without its abscissae: the per-point form.
        E.resize(n);
        for (std::size_t j = 0; j < n; ++j)
            E[j] = g.W[j] * (g.D[j] - ComputeA(g.Grid[j], r, p));
        return;
    }
    // Node by node over the whole grid: the divisions are independent of one
    // another (one point's running sums no longer wait on each division), and
    // every point still sums its terms in node order, so each value is the
    // one ComputeA gives. Points within nearnode of a node take ComputeA's
    // node value.
    std::vector<double> numer(n, 0.0), denom(n, 0.0), nearest(n, HUGE_VAL);
    const double *x = g.X.data();
    double *nu = numer.data(), *de = denom.data(), *ne = nearest.data();
    for (int i = 0; i <= r; ++i) {
        const double xi = p.x[i], ai = p.ad[i], yi = p.y[i];
        for (std::size_t j = 0; j < n; ++j) {
            const double d = x[j] - xi;
            const double c = ai / d;
            de[j] += c;
            nu[j] += c * yi;
            ne[j] = std::min(ne[j], std::fabs(d));
        }
    }
    E.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const double A = ne[j] < nearnode ? ComputeA(g.Grid[j], r, p) : nu[j] / de[j];
        E[j] = g.W[j] * (g.D[j] - A);
    }
}

void Search(int r, std::vector<int> &Ext, const std::vector<double> &E) {
    const int n = static_cast<int>(E.size());
    const std::size_t room = static_cast<std::size_t>(2 * r + 1);
    std::vector<int> found;
    found.reserve(room);
    auto add = [&](int j) {
        if (found.size() < room)
            found.push_back(j);
    };
    if ((E[0] > 0 && E[0] > E[1]) || (E[0] < 0 && E[0] < E[1]))
        add(0);
    for (int j = 1; j < n - 1; ++j)
        if ((E[j] >= E[j - 1] && E[j] > E[j + 1] && E[j] > 0) || (E[j] <= E[j - 1] && E[j] < E[j + 1] && E[j] < 0))
            add(j);
    const int last = n - 1;
    if ((E[last] > 0 && E[last] > E[last - 1]) || (E[last] < 0 && E[last] < E[last - 1]))
        add(last);

    // Thin to r + 1: where two neighbours do not alternate in sign, the
    // smaller of the walked errors goes; with one surplus and full
    // alternation, the smaller of the two ends.
    while (static_cast<int>(found.size()) > r + 1) {
        const int k = static_cast<int>(found.size());
        bool up = E[found[0]] > 0;
        int l = 0;
        bool alternated = true;
        for (int j = 1; j < k; ++j) {
            if (std::fabs(E[found[j]]) < std::fabs(E[found[l]]))
                l = j;
            if (up && E[found[j]] < 0)
                up = false;
            else if (!up && E[found[j]] > 0)
                up = true;
            else {
                alternated = false;
                break;
            }
        }
        if (alternated && k == r + 2)
            l = std::fabs(E[found[k - 1]]) < std::fabs(E[found[0]]) ? k - 1 : 0;
        found.erase(found.begin() + l);
    }
    for (int i = 0; i <= r; ++i)
        Ext[i] = i < static_cast<int>(found.size()) ? found[i] : 0;
}

bool ExtremaConverged(int r, const std::vector<int> &Ext, const std::vector<double> &E) {
    double lo = std::fabs(E[Ext[0]]), hi = lo;
    for (int i = 1; i <= r; ++i) {
        const double a = std::fabs(E[Ext[i]]);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    return (hi - lo) / hi < convergencetol; // 0/0 is NaN: not converged
}

void FreqSample(int N, const std::vector<double> &A, std::vector<double> &h) {
    const double M = (N - 1) / 2.0;
    const int K = N % 2 ? static_cast<int>(M) : N / 2 - 1;
    h.assign(N, 0.0);
    for (int n = 0; n < N; ++n) {
        double val = A[0];
        const double x = 2 * pi * (n - M) / N;
        for (int k = 1; k <= K; ++k)
            val += 2.0 * A[k] * std::cos(x * k);
        h[n] = val / N;
    }
}

bool remez(std::vector<double> &h, int numtaps, int numband, const std::vector<double> &bands,
           const std::vector<double> &des, const std::vector<double> &weight) {
    const int r = numtaps / 2 + numtaps % 2;
    Tremezgrid g = CreateDenseGrid(r, numband, bands, des, weight);
    const int gridsize = static_cast<int>(g.Grid.size());
    std::vector<int> Ext = InitialGuess(r, gridsize);

    // An even length has a zero at 0.5: approximate D/cos(pi f) with the
    // weight W cos(pi f) by a cosine sum, and put the factor back below.
    const bool even = numtaps % 2 == 0;
    if (even)
        for (int j = 0; j < gridsize; ++j) {
            const double c = std::cos(pi * g.Grid[j]);
            g.D[j] /= c;
            g.W[j] *= c;
        }

    std::vector<double> E;
    bool converged = false;
    std::vector<int> lastfinite = Ext;
    for (int iter = 0; iter < remezmaxiter && !converged; ++iter) {
        const Tremezparms p = CalcParms(r, Ext, g);
        CalcError(r, p, g, E);
        // A set whose floored products cancel in the level's denominator
        // gives an infinite level and a NaN error curve, from which no
        // search can recover (it would return coefficients of NaN): go back
        // to the last set with a finite error and report no convergence.
        if (!std::all_of(E.begin(), E.end(), [](double e) { return std::isfinite(e); })) {
            Ext = lastfinite;
            break;
        }
        lastfinite = Ext;
        Search(r, Ext, E);
        converged = ExtremaConverged(r, Ext, E);
    }

    const Tremezparms p = CalcParms(r, Ext, g);
    std::vector<double> A(numtaps / 2 + 1);
    for (int i = 0; i <= numtaps / 2; ++i) {
        const double f = static_cast<double>(i) / numtaps;
        A[i] = ComputeA(f, r, p) * (even ? std::cos(pi * f) : 1.0);
    }
    FreqSample(numtaps, A, h);
    return !converged;
}
