#include "fitting/mixture.h"

#include <algorithm>
#include <cmath>

#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "numlib/specialfunctions.h"
#include "numlib/vecmath.h"
#include "platform/rtlrandom.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define MIXTURE_AVX2 1
#endif

Tmixtureclasses mixtureclasses(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    Tmixtureclasses c;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0 && values[i] == values[i - 1]) {
            c.n.back() += 1;
        } else {
            c.x.push_back(values[i]);
            c.n.push_back(1);
        }
    }
    return c;
}

namespace {

// Classes per chunk. Every sum over the classes is formed chunk by chunk,
// each chunk's in class order, and the chunks' sums are then added in chunk
// order: the chunks may be shared out over any number of threads and the
// bits stay those of one thread. About 1,000 classes keeps a chunk's work
// (tens of microseconds with eight components) well above the cost of
// handing it to a thread.
constexpr std::size_t kChunk = 1024;

// The classes as the E-step reads them: values, frequencies and (Poisson)
// ln x!, padded with copies of the last class of frequency 0 to a whole
// number of vectors, which add exact zeros to every sum.
struct Tclassdata {
    std::vector<double> x, n, lnfact;
    std::size_t count = 0; // the classes proper
};

Tclassdata classdata(const Tmixtureclasses &classes, Tmixturefamily family) {
    Tclassdata d;
    d.count = classes.x.size();
    d.x = classes.x;
    d.n = classes.n;
    if (family == Tmixturefamily::poisson)
        for (double x : classes.x)
            d.lnfact.push_back(std::lgamma(x + 1.0));
    const std::size_t padded = (d.count + vecmath::lanes - 1) / vecmath::lanes * vecmath::lanes;
    if (d.count > 0)
        while (d.x.size() < padded) {
            d.x.push_back(d.x.back());
            d.n.push_back(0.0);
            if (!d.lnfact.empty())
                d.lnfact.push_back(d.lnfact.back());
        }
    return d;
}

// One chunk's E-step for one start: its classes from x, n and lnfact (count
// of them, a whole number of vectors), the iteration's parameters (mu,
// the factor of the exponent arg or ln mu, alpha s), and where its sums go:
// the log likelihood, then W, M and Q of each component (see Temstart).
struct Tchunkwork {
    const double *x, *n, *lnfact;
    std::size_t count, g;
    const double *mu, *arg, *lnmu, *coef;
    double *sum;
};

// Vectors of classes in a block: a block's kernel values of every component
// stay in the first cache level between the two passes over them.
constexpr std::size_t kBlock = 8;

// The E-step of a chunk four classes at a time, one in each lane of a
// vector: every lane does what the loop over classes one by one did, so the
// chunk's sums are those of four interleaved runs over its classes, added
// lane by lane in a fixed order at the end; their bits depend on the chunk
// alone. Each class goes through two passes over a block: the kernels and
// the mixture density p (components in order), then the sums.
template <Tmixturefamily family> [[gnu::always_inline]] inline void estep(const Tchunkwork &w) {
    using vecmath::vd;
    constexpr std::size_t L = vecmath::lanes, B = kBlock, stackgroups = 8;
    const std::size_t g = w.g;
    // The kernels e of each component over a block, then W, M and Q lane by
    // lane.
    vd onstack[stackgroups * (B + 3)];
    std::vector<vd> onheap;
    vd *e = onstack;
    if (g > stackgroups) {
        onheap.resize(g * (B + 3));
        e = onheap.data();
    }
    vd *acc = e + g * B;
    for (std::size_t i = 0; i < 3 * g; ++i)
        acc[i] = vd{};
    vd ll{};
    const vd zero{};
    for (std::size_t j0 = 0; j0 < w.count; j0 += B * L) {
        const std::size_t nv = std::min(B, (w.count - j0) / L);
        vd x[B], n[B], p[B], lf[B];
        for (std::size_t v = 0; v < nv; ++v) {
            vecmath::load(x[v], w.x + j0 + v * L);
            vecmath::load(n[v], w.n + j0 + v * L);
            if constexpr (family == Tmixturefamily::poisson)
                vecmath::load(lf[v], w.lnfact + j0 + v * L);
        }
        for (std::size_t v = 0; v < nv; ++v) {
            vd pv = zero;
            for (std::size_t i = 0; i < g; ++i) {
                const double mu = w.mu[i], coef = w.coef[i];
                vd a;
                if constexpr (family == Tmixturefamily::normal) {
                    const vd d = x[v] - mu;
                    a = w.arg[i] * (d * d);
                } else if constexpr (family == Tmixturefamily::exponential) {
                    a = w.arg[i] * x[v];
                } else {
                    // x = 0 with mu = 0 is certain; x ln 0 would be 0 * -inf.
                    vd t = zero;
                    const vd xl = x[v] * w.lnmu[i];
                    vecmath::where(x[v] > zero, t, xl);
                    a = (t - mu) - lf[v];
                }
                vecmath::fastexp(a);
                e[i * B + v] = a;
                pv += coef * a;
            }
            p[v] = pv;
        }
        // The log likelihood's terms; p becomes n/p.
        for (std::size_t v = 0; v < nv; ++v) {
            vd l = p[v];
            vecmath::fastlog(l);
            ll += n[v] * l;
            p[v] = n[v] / p[v];
        }
        for (std::size_t i = 0; i < g; ++i) {
            const double mu = w.mu[i];
            const vd *ei = e + i * B;
            vd W = acc[i], M = acc[g + i], Q = acc[2 * g + i];
            for (std::size_t v = 0; v < nv; ++v) {
                const vd er = ei[v] * p[v];
                W += er;
                M += er * x[v];
                if constexpr (family == Tmixturefamily::normal) {
                    const vd d = x[v] - mu;
                    Q += er * (d * d);
                }
            }
            acc[i] = W;
            acc[g + i] = M;
            acc[2 * g + i] = Q;
        }
    }
    auto lanesum = [](const vd &v) { return (v[0] + v[1]) + (v[2] + v[3]); };
    w.sum[0] = lanesum(ll);
    for (std::size_t i = 0; i < 3 * g; ++i)
        w.sum[1 + i] = lanesum(acc[i]);
}

void estepplain(Tmixturefamily family, const Tchunkwork &w) {
    switch (family) {
    case Tmixturefamily::normal:
        estep<Tmixturefamily::normal>(w);
        break;
    case Tmixturefamily::exponential:
        estep<Tmixturefamily::exponential>(w);
        break;
    case Tmixturefamily::poisson:
        estep<Tmixturefamily::poisson>(w);
        break;
    }
}

#ifdef MIXTURE_AVX2
// The same on one AVX register per vector instead of two SSE2 ones: the
// same operations lane by lane (the target allows no fused multiply-add, so
// none is formed), the same bits.
__attribute__((target("avx2"))) void estepavx2(Tmixturefamily family, const Tchunkwork &w) {
    switch (family) {
    case Tmixturefamily::normal:
        estep<Tmixturefamily::normal>(w);
        break;
    case Tmixturefamily::exponential:
        estep<Tmixturefamily::exponential>(w);
        break;
    case Tmixturefamily::poisson:
        estep<Tmixturefamily::poisson>(w);
        break;
    }
}

const bool haveavx2 = __builtin_cpu_supports("avx2");
#endif

// One start's EM. An iteration is begin() (the fault checks; false when the
// run is over), chunk(c) for every chunk in any order and on any thread,
// then finish() (the chunks' sums in order, the log likelihood, the M-step).
//
// The kernel of component u at class x is written s_u e_u(x) with e_u(x) =
// exp(a_u(x)) and a scale s_u that does not depend on x (normal: 1/sigma,
// a = -(x - mu)^2/(2 sigma^2); exponential: 1/mu, a = -x/mu; Poisson: 1,
// a = x ln mu - mu - ln x!). A chunk adds up, per component, the sums
// W = sum n e/p, M = sum n e x/p and Q = sum n e (x - mu)^2/p over its
// classes, p being the mixture density sum alpha_u s_u e_u. The M-step
// then takes mu = M/W, sigma^2 = Q/W and alpha = alpha s W/N: the same EM
// update as with the full kernel in every term, with the scale and the
// divisions taken out of the loop over the classes.
class Temstart {
  public:
    Temstart(const Tclassdata &data, Tmixturefamily family, std::vector<double> alpha, std::vector<double> mu,
             std::vector<double> sigma, double tol, int maxiter)
        : data_(data), family_(family), g_(mu.size()), tol_(tol), maxiter_(maxiter),
          chunks_((data.count + kChunk - 1) / kChunk), scale_(g_), coef_(g_), arg_(g_), lnmu_(g_),
          sums_(chunks_ * stride()) {
        run_.alpha = std::move(alpha);
        run_.mu = std::move(mu);
        run_.sigma = std::move(sigma);
        for (std::size_t j = 0; j < data.count; ++j)
            total_ += data.n[j];
    }

    std::size_t chunks() const { return chunks_; }

    bool begin() {
        if (!again_ || run_.ifault != mixtureconverged)
            return false;
        if (run_.iterations == maxiter_) {
            run_.ifault = mixtureiterations;
            return false;
        }
        ++run_.iterations;
        const bool normal = family_ == Tmixturefamily::normal;
        const std::vector<double> &alpha = run_.alpha, &mu = run_.mu, &sigma = run_.sigma;
        const std::size_t g = g_;
        for (std::size_t i = 0; i < g && run_.ifault == mixtureconverged; ++i) {
            if (alpha[i] > 1 || alpha[i] <= 0)
                run_.ifault = mixtureproportion;
            else if (data_.count == 0 || mu[i] > data_.x[data_.count - 1] || mu[i] < data_.x.front())
                run_.ifault = mixturemeanrange;
            else if (normal && sigma[i] <= 0)
                run_.ifault = mixturespread;
        }
        if (run_.ifault == mixtureconverged && normal)
            for (std::size_t i = 0; i + 1 < g && run_.ifault == mixtureconverged; ++i)
                for (std::size_t j = i + 1; j < g && run_.ifault == mixtureconverged; ++j)
                    if (mu[i] == mu[j])
                        run_.ifault = sigma[i] == sigma[j] ? mixtureequal : mixturesamespread;
        if (run_.ifault != mixtureconverged)
            return false;
        for (std::size_t i = 0; i < g; ++i) {
            switch (family_) {
            case Tmixturefamily::normal:
                scale_[i] = 1 / sigma[i];
                arg_[i] = -0.5 / (sigma[i] * sigma[i]);
                break;
            case Tmixturefamily::exponential:
                scale_[i] = 1 / mu[i];
                arg_[i] = -1 / mu[i];
                break;
            case Tmixturefamily::poisson:
                scale_[i] = 1;
                lnmu_[i] = std::log(mu[i]);
                break;
            }
            coef_[i] = alpha[i] * scale_[i];
        }
        return true;
    }

    // The sums of chunk c: the log likelihood's, then W, M and Q of each
    // component.
    void chunk(std::size_t c) {
        const std::size_t from = c * kChunk;
        // The last chunk takes the padding classes to a whole vector.
        const std::size_t to = std::min(from + kChunk, data_.x.size());
        const Tchunkwork w{data_.x.data() + from,
                           data_.n.data() + from,
                           data_.lnfact.empty() ? nullptr : data_.lnfact.data() + from,
                           to - from,
                           g_,
                           run_.mu.data(),
                           arg_.data(),
                           lnmu_.data(),
                           coef_.data(),
                           &sums_[c * stride()]};
#ifdef MIXTURE_AVX2
        if (haveavx2) {
            estepavx2(family_, w);
            return;
        }
#endif
        estepplain(family_, w);
    }

    void finish() {
        const std::size_t g = g_;
        std::vector<double> w(g, 0.0), m(g, 0.0), q(g, 0.0);
        double logl = 0;
        for (std::size_t c = 0; c < chunks_; ++c) {
            const double *sum = &sums_[c * stride()];
            logl += sum[0];
            for (std::size_t i = 0; i < g; ++i) {
                w[i] += sum[1 + i];
                m[i] += sum[1 + g + i];
                q[i] += sum[1 + 2 * g + i];
            }
        }
        run_.logl = logl;
        if (!std::isfinite(logl)) {
            // Parameters from here on would be NaN; the start is lost.
            run_.ifault = mixturenotfinite;
            return;
        }
        again_ = std::fabs(previous_ - logl) > tol_;
        previous_ = logl;
        double s = 0;
        for (std::size_t i = 0; i < g; ++i) {
            if (i + 1 < g) {
                run_.alpha[i] = coef_[i] * w[i] / total_;
                s += run_.alpha[i];
            } else {
                run_.alpha[i] = 1 - s;
            }
            run_.mu[i] = m[i] / w[i];
            if (family_ == Tmixturefamily::normal)
                run_.sigma[i] = std::sqrt(q[i] / w[i]);
        }
    }

    Tmixturerun &result() { return run_; }

  private:
    std::size_t stride() const { return 1 + 3 * g_; }

    const Tclassdata &data_;
    const Tmixturefamily family_;
    const std::size_t g_;
    const double tol_;
    const int maxiter_;
    const std::size_t chunks_;
    double total_ = 0, previous_ = 0;
    bool again_ = true;
    Tmixturerun run_;
    // Of the iteration on hand: s_u, alpha_u s_u, and the factor of the
    // exponent (normal, exponential) or ln mu (Poisson).
    std::vector<double> scale_, coef_, arg_, lnmu_;
    std::vector<double> sums_; // chunk by chunk: log likelihood, W, M, Q
};

// Runs the starts side by side: each step is one iteration of every start
// still running, its chunks shared out over the team; when a start stops,
// its threads go to the others'.
// False when the hooks stopped the run.
bool runstarts(std::vector<Temstart> &starts, int threads, const Trunhooks &hooks = {}) {
    if (starts.empty())
        return true;
    const auto chunks = static_cast<int32_t>(starts.front().chunks());
    Tthreadteam team(threads);
    std::vector<Temstart *> active;
    for (;;) {
        if (!hooks.goon(-1))
            return false;
        active.clear();
        for (Temstart &s : starts)
            if (s.begin())
                active.push_back(&s);
        if (active.empty())
            return true;
        auto body = [&](int32_t k) {
            active[static_cast<std::size_t>((k - 1) / chunks)]->chunk(static_cast<std::size_t>((k - 1) % chunks));
        };
        team.run(static_cast<int32_t>(active.size()) * chunks, body);
        for (Temstart *s : active)
            s->finish();
    }
}

// Threads for nstarts runs over the classes: as many as the work of one
// iteration is worth and the idle cores allow.
int emthreads(const Tmixtureclasses &classes, std::size_t groups, std::size_t nstarts) {
    const double work = 40.0 * static_cast<double>(classes.x.size() * groups * nstarts);
    return std::min(threadsfor(work), idlecores());
}

// The power of two e that the values are divided by before a fit. The
// normal and exponential kernels are densities in the values' units: on the
// values divided by 2^e every kernel is 2^e times as large, every mean and
// spread 2^-e times, and the EM runs through the same steps (its test of
// convergence and the choice among starts compare log likelihoods, which
// all move by the same N e ln 2). So a fit on values near 1 stands for huge
// and tiny values alike, whose squares and kernels would overflow or
// underflow. The Poisson kernel is a probability of counts, which are not
// changed of units: e = 0.
int fitexponent(Tmixturefamily family, const std::vector<double> &x) {
    return family == Tmixturefamily::poisson ? 0 : powerscaleexponent(x.data(), x.size());
}

void times2to(std::vector<double> &v, int e) {
    if (e != 0)
        for (double &t : v)
            t = std::ldexp(t, e);
}

// A run on values divided by 2^e brought back to the values' units: means
// and spreads times 2^e, the log likelihood of the total frequency N that
// of the kernels in those units.
void tounits(std::vector<double> &mu, std::vector<double> &sigma, double &logl, int e, double total) {
    if (e == 0)
        return;
    times2to(mu, e);
    times2to(sigma, e);
    logl -= total * e * std::log(2.0);
}

} // namespace

Tmixturerun mixtureem(const Tmixtureclasses &classes, Tmixturefamily family,
                      std::vector<double> alpha, std::vector<double> mu, std::vector<double> sigma,
                      double tol, int maxiter, int threads) {
    const int e = fitexponent(family, classes.x);
    Tmixtureclasses scaled = classes;
    times2to(scaled.x, -e);
    times2to(mu, -e);
    times2to(sigma, -e);
    const Tclassdata data = classdata(scaled, family);
    std::vector<Temstart> one;
    const std::size_t g = mu.size();
    one.emplace_back(data, family, std::move(alpha), std::move(mu), std::move(sigma), tol, maxiter);
    runstarts(one, threads > 0 ? threads : emthreads(classes, g, 1));
    Tmixturerun run = std::move(one.front().result());
    double total = 0;
    for (double f : classes.n)
        total += f;
    tounits(run.mu, run.sigma, run.logl, e, total);
    return run;
}

std::vector<std::vector<double>> mixturestarts(double lo, double hi, int groups, int nstarts,
                                               const Trunhooks &hooks) {
    std::vector<std::vector<double>> starts(static_cast<std::size_t>(std::max(nstarts, 0)));
    for (auto &s : starts)
        for (int i = 0; i < groups; ++i) {
            double r = 0;
            if (hooks.uniforms)
                hooks.uniforms(&r, 1);
            else
                r = randomfloat();
            s.push_back(lo + r * (hi - lo));
        }
    return starts;
}

Tmixturefit mixturefit(const std::vector<double> &values, Tmixturefamily family, int groups,
                       const std::vector<std::vector<double>> &startmeans, int maxiter, int threads,
                       const Trunhooks &hooks) {
    Tmixturefit fit;
    const bool normal = family == Tmixturefamily::normal;
    fit.k = (normal ? 3 : 2) * groups;
    if (values.empty() || groups < 1)
        return fit;
    if (!normal && *std::min_element(values.begin(), values.end()) < 0) {
        fit.message = "Negative values not allowed for the exponential and Poisson models";
        return fit;
    }
    // The fit runs on the values divided by 2^e, the starts' means with them.
    const int e = fitexponent(family, values);
    std::vector<double> scaled = values;
    times2to(scaled, -e);
    const Tmixtureclasses classes = mixtureclasses(scaled);
    const double nvalues = static_cast<double>(values.size());
    double mean = 0;
    for (double v : scaled)
        mean += v;
    mean /= nvalues;
    double ss = 0;
    for (double v : scaled)
        ss += (v - mean) * (v - mean);
    const double sd = values.size() < 2 ? 0.0 : std::sqrt(ss / (nvalues - 1));

    // The starts run side by side; each keeps its own result, so the pick
    // below is that of running them one after the other.
    const Tclassdata data = classdata(classes, family);
    const auto g = static_cast<std::size_t>(groups);
    std::vector<Temstart> starts;
    starts.reserve(startmeans.size());
    for (std::vector<double> start : startmeans) {
        times2to(start, -e);
        starts.emplace_back(data, family, std::vector<double>(g, 1.0 / groups), std::move(start),
                            std::vector<double>(g, sd / groups), 1e-5, maxiter);
    }
    if (!runstarts(starts, threads > 0 ? threads : emthreads(classes, g, starts.size()), hooks)) {
        fit.stopped = true;
        return fit;
    }
    for (Temstart &s : starts) {
        const Tmixturerun &run = s.result();
        fit.faults.push_back(run.ifault);
        fit.iterations.push_back(run.iterations);
        if (run.ifault == mixtureconverged && std::isfinite(run.logl) && (fit.failed || run.logl > fit.logl)) {
            fit.failed = false;
            fit.logl = run.logl;
            fit.alpha = run.alpha;
            fit.mu = run.mu;
            fit.sigma = run.sigma;
        }
    }
    if (!fit.failed)
        tounits(fit.mu, fit.sigma, fit.logl, e, nvalues);
    const int n = static_cast<int>(values.size());
    if (!fit.failed && n - fit.k - 1 >= 1)
        fit.aicc = 2.0 * fit.k - 2.0 * fit.logl + 2.0 * fit.k * (fit.k + 1) / double(n - fit.k - 1);
    return fit;
}

double mixturedensity(Tmixturefamily family, double m, double s, double t) {
    switch (family) {
    case Tmixturefamily::normal: {
        // Through z, not (t - m)^2 / s^2: the squares of huge or tiny values
        // would overflow or underflow.
        if (!(s > 0))
            return 0;
        const double z = (t - m) / s;
        return std::exp(-0.5 * z * z) / (s * std::sqrt(2 * M_PI));
    }
    case Tmixturefamily::exponential:
        return std::exp(-t / m) / m;
    case Tmixturefamily::poisson:
        return std::exp((t != 0 ? t * std::log(m) : 0.0) - m - lngamma(t + 1));
    }
    return 0;
}

double mixturecurvearea(const std::vector<double> &values, int bins, double start, double end) {
    if (bins < 1 || !(end > start))
        return 0;
    long long counted = 0;
    for (double v : values)
        counted += v >= start && v <= end;
    return (end - start) / bins * static_cast<double>(counted);
}

Tmixtureassignment mixtureassign(const std::vector<double> &values, Tmixturefamily family,
                                 const std::vector<double> &alpha, const std::vector<double> &mu,
                                 const std::vector<double> &sigma) {
    Tmixtureassignment a;
    for (double v : values) {
        std::vector<double> row;
        int best = 0;
        for (std::size_t u = 0; u < mu.size(); ++u) {
            row.push_back(alpha[u] * mixturedensity(family, mu[u], u < sigma.size() ? sigma[u] : 0.0, v));
            if (row[u] > row[static_cast<std::size_t>(best)])
                best = static_cast<int>(u);
        }
        a.weighted.push_back(std::move(row));
        a.group.push_back(best + 1);
    }
    return a;
}
