#include "fitting/changepoint.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numlib/linefit.h"
#include "numlib/random.h"
#include "platform/rtlrandom.h"

namespace {

// Truncation toward zero of a position, kept in 64 bits: a walk of a large
// step size could leave the int range before it is compared.
long long trunc64(double x) { return static_cast<long long>(std::trunc(x)); }

double segmentmean(const std::vector<double> &x, int nstart, int n) {
    double sum = 0;
    int k = 0;
    for (int i = nstart; i < nstart + n; ++i)
        if (isknown(x[static_cast<std::size_t>(i)])) {
            sum += x[static_cast<std::size_t>(i)];
            ++k;
        }
    return sum / static_cast<double>(k); // 0/0 for none
}

} // namespace

void Tchangepointchain::offsetnanstd(const std::vector<double> &x, int nstart, int n, double &mu, double &sigma) {
    mu = segmentmean(x, nstart, n);
    double s1 = 0, s2 = 0;
    int k = 0;
    for (int i = nstart; i < nstart + n; ++i) {
        const double v = x[static_cast<std::size_t>(i)];
        if (!isknown(v))
            continue;
        s1 += v - mu;
        s2 += (v - mu) * (v - mu);
        ++k;
    }
    // The corrected two-pass formula: S1 is the rounding error of the mean.
    sigma = std::sqrt((s2 - s1 * s1 / k) / (k - 1));
}

int Tchangepointchain::uniqueints(std::vector<int> &a, int np) {
    std::sort(a.begin(), a.begin() + np);
    int n = 0;
    for (int i = 0; i < np; ++i)
        if (n == 0 || a[static_cast<std::size_t>(i)] != a[static_cast<std::size_t>(n - 1)])
            a[static_cast<std::size_t>(n++)] = a[static_cast<std::size_t>(i)];
    // What lies behind the distinct values is what the sort left there: the
    // compaction only ever writes below the read position, and the last
    // sorted entry (the largest) is never overwritten when any value repeats.
    return n;
}

Tchangepointchain::Tchangepointchain(const TarrayDD &a, int chpmax_, Tchangepointsources sources)
    : rows(a.length() - 1), columns(a.rowlength() - 1), chpmax(chpmax_), src_(std::move(sources)) {
    const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    d.resize(n);
    for (int c = 0; c < columns; ++c)
        for (int j = 0; j < rows; ++j)
            d[static_cast<std::size_t>(rows * c + j)] = a[j + 1][c + 1];
    if (chpmax < 1)
        chpmax = rows - 1;
    colmeans.assign(static_cast<std::size_t>(columns) + 1, 0);
    colstd.assign(static_cast<std::size_t>(columns) + 1, 0);
    for (int c = 0; c < columns; ++c) {
        double mu = 0, sd = 0;
        offsetnanstd(d, rows * c, rows, mu, sd);
        colmeans[static_cast<std::size_t>(c) + 1] = mu;
        colstd[static_cast<std::size_t>(c) + 1] = sd;
        for (int j = 0; j < rows; ++j) {
            double &v = d[static_cast<std::size_t>(rows * c + j)];
            v = sd > 0 ? (v - mu) / sd : v - mu;
        }
    }
    s.assign(static_cast<std::size_t>(columns), 1.0);
    m.assign(n, 0.0);
    mcand_.assign(n, 0.0);
    bnd.assign(static_cast<std::size_t>(rows) + 2, 0);
    bnd[3] = rows;
    bnd[1] = static_cast<int>(trunc64(src_.uniform() * (rows - 1)));
    bnd[2] = static_cast<int>(trunc64(src_.uniform() * (rows - 1)));
    nchp = uniqueints(bnd, 4) - 2;
    cand_ = bnd;
    stepsize = (rows - 1) / 2.0;
    loglik = loglikelihood(m, s);
}

double Tchangepointchain::loglikelihood(const std::vector<double> &model, const std::vector<double> &sd) const {
    double sum = 0;
    for (int c = 0; c < columns; ++c) {
        const double sc = sd[static_cast<std::size_t>(c)];
        double ss = 0;
        for (int j = rows * c; j < rows * (c + 1); ++j) {
            const double e = (d[static_cast<std::size_t>(j)] - model[static_cast<std::size_t>(j)]) / sc;
            ss += e * e;
        }
        sum += -0.5 * ss - rows * std::log(sc);
    }
    return sum;
}

double Tchangepointchain::lqxz(const std::vector<int> &partition, int pick) const {
    const int first = partition[static_cast<std::size_t>(pick)];
    const int length = partition[static_cast<std::size_t>(pick) + 1] - first;
    double sum = 0;
    bool any = false;
    for (int c = 0; c < columns; ++c) {
        double mu = 0, sd = 0;
        offsetnanstd(d, rows * c + first, length, mu, sd);
        sd += 1e-15;
        const double z = (d[static_cast<std::size_t>(rows * c + first)] - mu) / sd;
        // 6.283185307 is 2 pi to ten digits.
        const double a = -std::log(sd * std::sqrt(6.283185307)) - z * z / 2;
        const auto col = d.begin() + rows * c;
        const auto [lo, hi] = std::minmax_element(col, col + rows);
        const double b = std::log(*hi - *lo + 1e-15);
        if (a != MISSING && b != MISSING) {
            sum += a + b;
            any = true;
        }
    }
    return any ? sum : MISSING;
}

// Every column's level in every segment, drawn about the segment's mean with
// its standard error; one deviate per column and segment, also for an empty
// segment, which writes nothing.
void Tchangepointchain::updatemodel(const std::vector<int> &partition, int np, std::vector<double> &model) {
    for (int c = 0; c < columns; ++c)
        for (int i = 0; i <= np; ++i) {
            const int first = partition[static_cast<std::size_t>(i)];
            const int length = partition[static_cast<std::size_t>(i) + 1] - first;
            double mu = 0, sd = 0;
            offsetnanstd(d, rows * c + first, length, mu, sd);
            const double level = mu + src_.normal() * sd / std::sqrt(static_cast<double>(length));
            std::fill_n(model.begin() + rows * c + first, std::max(length, 0), level);
        }
}

bool Tchangepointchain::accept(double delta, double w) const { return std::exp(delta) > w; }

void Tchangepointchain::step() {
    const double v = src_.uniform();
    const double w = src_.uniform();
    if (v < 0.3) {
        if (nchp >= 1)
            move(w);
        else
            noise(w);
    } else if (v < 0.5)
        noise(w);
    else if (v < 0.75) {
        if (nchp < chpmax)
            birth(w);
    } else if (nchp >= 1)
        death(w);
}

void Tchangepointchain::move(double w) {
    cand_ = bnd;
    const int E = static_cast<int>(trunc64(src_.uniform() * nchp)) + 1;
    const double u = src_.uniform();
    const int left = cand_[static_cast<std::size_t>(E) - 1], here = cand_[static_cast<std::size_t>(E)],
              right = cand_[static_cast<std::size_t>(E) + 1];
    const int width = right - left - 1;
    const long long J = trunc64(u * width) + left + 1;
    const long long K = trunc64(src_.normal() * stepsize + bnd[static_cast<std::size_t>(E)]);
    // The walk is taken when it lands nearer than the uniform draw, strictly
    // between the neighbours and off the present position.
    const bool walk = std::llabs(K - here) < std::llabs(J - here) && left < K && K < right && K != here;
    cand_[static_cast<std::size_t>(E)] = static_cast<int>(walk ? K : J);
    updatemodel(cand_, nchp, mcand_);
    const double L = loglikelihood(mcand_, s);
    if (accept(L - loglik, w)) {
        loglik = L;
        // One step size for all points; an accepted null move makes it 0,
        // and only the uniform draw moves until a real move is accepted.
        stepsize = std::fabs((cand_[static_cast<std::size_t>(E)] - bnd[static_cast<std::size_t>(E)]) * 2.9);
        std::swap(bnd, cand_);
        std::swap(m, mcand_);
    }
}

void Tchangepointchain::noise(double w) {
    scand_ = s;
    const int k = static_cast<int>(trunc64(src_.uniform() * columns));
    scand_[static_cast<std::size_t>(k)] = src_.uniform();
    const double L = loglikelihood(m, scand_);
    if (accept(L - loglik, w)) {
        std::swap(s, scand_);
        loglik = L;
    }
}

void Tchangepointchain::birth(double w) {
    cand_ = bnd;
    const int pick = static_cast<int>(trunc64(src_.uniform() * (nchp + 1)));
    const double u = src_.uniform();
    const int left = cand_[static_cast<std::size_t>(pick)];
    const int width = cand_[static_cast<std::size_t>(pick) + 1] - left - 1;
    // A one-row segment gives its own right boundary: no new point, only a
    // new model.
    cand_[static_cast<std::size_t>(nchp) + 2] = static_cast<int>(trunc64(u * width)) + left + 1;
    const int n = uniqueints(cand_, nchp + 3) - 2;
    updatemodel(cand_, n, mcand_);
    const double q = lqxz(cand_, pick);
    const double L = loglikelihood(mcand_, s);
    if (accept(L - q - loglik, w)) {
        loglik = L;
        nchp = n;
        std::swap(bnd, cand_);
        std::swap(m, mcand_);
    }
}

void Tchangepointchain::death(double w) {
    cand_ = bnd;
    const int pick = static_cast<int>(trunc64(src_.uniform() * nchp)) + 1;
    cand_[static_cast<std::size_t>(pick)] = cand_[static_cast<std::size_t>(pick) + 1];
    const int n = uniqueints(cand_, nchp + 2) - 2;
    // With the old count the last segment runs from rows to rows: empty.
    updatemodel(cand_, nchp, mcand_);
    const double q = lqxz(bnd, pick);
    const double L = loglikelihood(mcand_, s);
    if (accept(L + q - loglik, w)) {
        loglik = L;
        nchp = n;
        std::swap(bnd, cand_);
        std::swap(m, mcand_);
    }
}

int64_t changepointbytes(int rows, int columns, int64_t nsims) {
    const int64_t r = rows, c = columns;
    const int64_t values = 3 * r * c                     // data, model, candidate model
                           + (c + 1) * (r + 1)           // average model
                           + (nsims / changepointthinning + 11); // history
    return values * static_cast<int64_t>(sizeof(double)) + (r + 1) * static_cast<int64_t>(sizeof(int64_t)) +
           2 * (r + 2) * static_cast<int64_t>(sizeof(int));
}

Tchangepointresult changepointrun(const TarrayDD &a, int chpmax, int64_t nsims, const Trunhooks &hooks,
                                  std::function<double()> normal) {
    Tchangepointsources src;
    if (hooks.uniforms)
        src.uniform = [&hooks] {
            double u = 0;
            hooks.uniforms(&u, 1);
            return u;
        };
    else
        src.uniform = [] { return randomfloat(); };
    src.normal = normal ? std::move(normal) : std::function<double()>([] { return gaussrandom(); });

    Tchangepointchain chain(a, chpmax, std::move(src));
    const int rows = chain.rows, columns = chain.columns;
    Tchangepointresult r;
    r.nsims = nsims;
    r.colmeans = chain.colmeans;
    r.colstd = chain.colstd;
    r.histogram.assign(static_cast<std::size_t>(rows) + 1, 0);
    r.meanmodel = TarrayDD(columns + 1, rows + 1);
    r.history.assign(static_cast<std::size_t>(nsims / changepointthinning) + 11, 0.0);
    // Asked by time, so that a stop is heard within a fraction of a second
    // whatever a step costs.
    Tpacer pacer(hooks);
    for (int64_t l = 0; l < nsims; ++l) {
        if (!pacer.goon([l, nsims] { return static_cast<int>(l * 100 / nsims); })) {
            r.stopped = true;
            return r;
        }
        chain.step();
        if (l >= changepointburnin) {
            for (int k = 1; k <= chain.nchp; ++k)
                ++r.histogram[static_cast<std::size_t>(chain.bnd[static_cast<std::size_t>(k)])];
            for (int c = 0; c < columns; ++c)
                for (int k = 0; k <= chain.nchp; ++k) {
                    const int first = chain.bnd[static_cast<std::size_t>(k)];
                    const int length = chain.bnd[static_cast<std::size_t>(k) + 1] - first;
                    const double mu = segmentmean(chain.d, rows * c + first, length);
                    double *row = &r.meanmodel[c + 1][0];
                    for (int j = first; j < first + length; ++j)
                        row[j + 1] += mu;
                }
            ++r.nupdated;
            r.avchp += chain.nchp;
        }
        if (l % changepointthinning == 0)
            r.history[static_cast<std::size_t>(++r.nhistory)] = chain.loglik;
    }
    if (r.nupdated > 0) {
        const auto n = static_cast<double>(r.nupdated);
        for (int c = 1; c <= columns; ++c)
            for (int j = 1; j <= rows; ++j)
                r.meanmodel[c][j] /= n;
        r.avchp /= n;
    }
    r.history.resize(static_cast<std::size_t>(r.nhistory) + 1);
    return r;
}

void interimpute(TarrayDD &a, int M, int N) {
    TarrayE v(M + 1);
    for (int c = 1; c <= N; ++c) {
        for (int j = 1; j <= M; ++j)
            v[j] = a[j][c];
        fillmissinginterp(v);
        for (int j = 1; j <= M; ++j)
            a[j][c] = v[j];
    }
}
