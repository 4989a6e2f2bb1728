#include "timeseries/smoothers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>

#include "numlib/descriptive.h"
#include "numlib/linsolve.h"
#include "numlib/runhooks.h"

namespace {

constexpr std::array<const char *, 7> names = {"Moving average",   "Gaussian",         "Moving median",
                                               "AR1 (exponential)", "Savitzky-Golay 2", "Savitzky-Golay 4",
                                               "Non-local means"};

// Weighted mean over the known inputs in the window: sum w_k x_{i+k} / sum
// w_k, weights[k + h] for k = -h..h.
void weightedwindow(const TarrayE &x, int n, const std::vector<double> &weights, int h, TarrayE &y, Tpacer &pacer) {
    for (int i = 1; i <= n; ++i) {
        if (!pacer.goon([&] { return 100.0 * i / n; }))
            return;
        if (!isknown(x[i]))
            continue;
        double s = 0, ws = 0;
        for (int k = -h; k <= h; ++k) {
            const int j = i + k;
            if (j < 1 || j > n || !isknown(x[j]))
                continue;
            s += weights[static_cast<std::size_t>(k + h)] * x[j];
            ws += weights[static_cast<std::size_t>(k + h)];
        }
        y[i] = s / ws;
    }
}

void nonlocalmeans(const TarrayE &x, int n, int w, double lambda, TarrayE &y, Tpacer &pacer) {
    const int P = (w - 1) / 2;
    const int D = n / 2;
    const int first = P + 2, last = n - P;
    if (first > last)
        return;
    std::vector<double> sum(static_cast<std::size_t>(n + 1), 0.0), weight(sum), S(sum);
    const double scale = 1.0 / (2.0 * (2 * P + 1) * lambda * lambda);
    for (int c = -D; c <= D; ++c) {
        if (!pacer.goon([&] { return 100.0 * (c + D) / (2.0 * D + 1); }))
            return;
        S[0] = 0;
        for (int k = 1; k <= n; ++k) {
            const int l = k + c;
            const double g = l >= 1 && l <= n && isknown(x[k]) && isknown(x[l]) ? (x[k] - x[l]) * (x[k] - x[l]) : 0.0;
            S[static_cast<std::size_t>(k)] = S[static_cast<std::size_t>(k - 1)] + g;
        }
        for (int j = first; j <= last; ++j) {
            const int l = j + c;
            if (!isknown(x[j]) || l < 2 || l > n || !isknown(x[l]))
                continue;
            const double d = S[static_cast<std::size_t>(j + P)] - S[static_cast<std::size_t>(j - P - 1)];
            const double u = std::exp(-d * scale);
            sum[static_cast<std::size_t>(j)] += u * x[l];
            weight[static_cast<std::size_t>(j)] += u;
        }
    }
    for (int j = first; j <= last; ++j)
        if (isknown(x[j]))
            y[j] = sum[static_cast<std::size_t>(j)] / (weight[static_cast<std::size_t>(j)] + 1e-40);
}

// The median of a sliding window of values, kept in two sorted halves: lo
// holds the smaller half (one more than hi when the count is odd), hi the
// larger, every value of lo at most every value of hi. Adding or removing a
// value costs O(log w) and the median is read from the halves' inner ends,
// so a series of n values costs O(n log w) rather than a selection of every
// window anew (O(n w)). The median of an even count is 0.5 (lo + hi) of the
// middle two, as vecmedian forms it, so the results are the same bits.
// NaN has no place in an order: the halves never hold one, and a window
// that holds one has NaN for its median.
class Trunningmedian {
  public:
    void add(double v) {
        if (std::isnan(v)) {
            ++nans_;
            return;
        }
        if (lo_.empty() || v <= *lo_.rbegin())
            lo_.insert(v);
        else
            hi_.insert(v);
        balance();
    }
    void remove(double v) {
        if (std::isnan(v)) {
            --nans_;
            return;
        }
        // Values equal to lo's largest may also sit in hi; any copy will do.
        if (v <= *lo_.rbegin())
            lo_.erase(lo_.find(v));
        else
            hi_.erase(hi_.find(v));
        balance();
    }
    // Of a window that holds at least one value.
    double median() const {
        if (nans_ > 0)
            return std::numeric_limits<double>::quiet_NaN();
        if (lo_.size() > hi_.size())
            return *lo_.rbegin();
        return 0.5 * (*lo_.rbegin() + *hi_.begin());
    }

  private:
    void balance() {
        if (lo_.size() > hi_.size() + 1) {
            hi_.insert(*lo_.rbegin());
            lo_.erase(std::prev(lo_.end()));
        } else if (hi_.size() > lo_.size()) {
            lo_.insert(*hi_.begin());
            hi_.erase(hi_.begin());
        }
    }
    std::multiset<double> lo_, hi_;
    int nans_ = 0;
};

// The median of the known inputs at i - h .. i + h for every known x[i]: the
// window slides one place a step, taking in i + h and letting go i - h - 1.
void movingmedian(const TarrayE &x, int n, int h, TarrayE &y, Tpacer &pacer) {
    Trunningmedian window;
    for (int j = 1; j <= std::min(h, n); ++j)
        if (isknown(x[j]))
            window.add(x[j]);
    for (int i = 1; i <= n; ++i) {
        if (!pacer.goon([&] { return 100.0 * i / n; }))
            return;
        if (i + h <= n && isknown(x[i + h]))
            window.add(x[i + h]);
        if (i - h - 1 >= 1 && isknown(x[i - h - 1]))
            window.remove(x[i - h - 1]);
        if (isknown(x[i]))
            y[i] = window.median();
    }
}

} // namespace

std::span<const char *const> smoothernames() { return names; }

int smoothmaxpoints(int n) { return std::max(n <= 1000 ? n / 2 : 500, 3); }

int smoothpoints(int w) { return std::max(w % 2 == 0 ? w + 1 : w, 3); }

bool smoothlambdavalid(double lambda) { return std::isfinite(lambda) && lambda * lambda > 0; }

void lubksb(const TarrayDD &a, int n, const TarrayI &indx, TarrayE &b) {
    int ii = 0;
    for (int i = 1; i <= n; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (ii != 0)
            for (int j = ii; j <= i - 1; ++j)
                sum -= a[i][j] * b[j];
        else if (sum != 0)
            ii = i;
        b[i] = sum;
    }
    for (int i = n; i >= 1; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= n; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

void savgol(TarrayE &c, int np, int nl, int nr, int ld, int m) {
    const int size = m + 1;
    TarrayDD a(size + 1, size + 1);
    for (int ipj = 0; ipj <= 2 * m; ++ipj) {
        double sum = 0;
        for (int k = -nl; k <= nr; ++k)
            sum += ipj == 0 ? 1.0 : std::pow(static_cast<double>(k), ipj);
        for (int i = std::max(0, ipj - m); i <= std::min(m, ipj); ++i)
            a[i + 1][ipj - i + 1] = sum;
    }
    TarrayI indx(size + 1);
    double parity = 1;
    ludecomp(a, size, indx, parity);
    TarrayE b(size + 1);
    b[ld + 1] = 1;
    lubksb(a, size, indx, b);
    for (int k = 1; k <= np; ++k)
        c[k] = 0;
    for (int k = -nl; k <= nr; ++k) {
        double sum = b[1];
        double fac = 1;
        for (int mm = 1; mm <= m; ++mm) {
            fac *= k;
            sum += b[mm + 1] * fac;
        }
        c[((np - k) % np) + 1] = sum;
    }
}

TarrayE smoothseries(const TarrayE &x, int n, const Tsmoothoptions &o, const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    TarrayE y = x;
    const int w = smoothpoints(o.points);
    const int h = w / 2;
    switch (o.kind) {
    case Tsmoother::movingaverage:
        weightedwindow(x, n, std::vector<double>(static_cast<std::size_t>(2 * h + 1), 1.0), h, y, pacer);
        break;
    case Tsmoother::gaussian: {
        const double sigma = (h + 1) / 5.0;
        std::vector<double> g(static_cast<std::size_t>(2 * h + 1));
        for (int k = -h; k <= h; ++k)
            g[static_cast<std::size_t>(k + h)] = std::exp(-k * k / (2 * sigma * sigma));
        weightedwindow(x, n, g, h, y, pacer);
        break;
    }
    case Tsmoother::movingmedian:
        movingmedian(x, n, h, y, pacer);
        break;
    case Tsmoother::ar1: {
        bool started = false;
        double prev = 0;
        for (int i = 1; i <= n; ++i) {
            if (!isknown(x[i]))
                continue;
            prev = started ? o.alpha * prev + (1 - o.alpha) * x[i] : x[i];
            started = true;
            y[i] = prev;
        }
        break;
    }
    case Tsmoother::savgol2:
    case Tsmoother::savgol4: {
        const int M = o.kind == Tsmoother::savgol2 ? 2 : 4;
        const int np = std::max(w, M + 1);
        const int half = np / 2;
        TarrayE c(np + 1);
        savgol(c, np, half, half, 0, M);
        // Back from wrap-around order to k = -half..half.
        std::vector<double> weights(static_cast<std::size_t>(2 * half + 1));
        for (int k = -half; k <= half; ++k)
            weights[static_cast<std::size_t>(k + half)] = c[((np - k) % np) + 1];
        weightedwindow(x, n, weights, half, y, pacer);
        break;
    }
    case Tsmoother::nonlocalmeans:
        nonlocalmeans(x, n, w, o.lambda, y, pacer);
        break;
    }
    return y;
}
