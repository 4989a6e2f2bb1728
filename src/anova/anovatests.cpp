#include "anova/anovatests.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "numlib/distributions.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "numlib/powershift.h"
#include "numlib/random.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"

namespace {

double meanof(const std::vector<double> &v) {
    double s = 0;
    for (double x : v)
        s += x;
    return s / static_cast<double>(v.size());
}

double medianof(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double variance(const std::vector<double> &v, double m) {
    double s = 0;
    for (double x : v)
        s += (x - m) * (x - m);
    return s / static_cast<double>(v.size() - 1);
}

double fupper(double F, double df1, double df2) { return incompletebeta(df2 / 2, df1 / 2, df2 / (df2 + df1 * F)); }

} // namespace

double levenep(const Tsamples &s, const std::vector<double> &centres) {
    const int k = static_cast<int>(s.size());
    int N = 0;
    double total = 0;
    std::vector<double> a(k);
    for (int i = 0; i < k; ++i) {
        double si = 0;
        for (double x : s[i])
            si += std::fabs(x - centres[i]);
        a[i] = si / static_cast<double>(s[i].size());
        total += si;
        N += static_cast<int>(s[i].size());
    }
    const double A = total / N;
    double LB = 0, LW = 0;
    for (int i = 0; i < k; ++i) {
        LB += static_cast<double>(s[i].size()) * (a[i] - A) * (a[i] - A);
        for (double x : s[i]) {
            const double d = std::fabs(x - centres[i]) - a[i];
            LW += d * d;
        }
    }
    const double MSl = LB / (k - 1), MSw = LW / (N - k);
    if (MSw == 0)
        return MISSING;
    return fupper(MSl / MSw, k - 1, N - k);
}

namespace {

// The shift of all the samples together (see powershift.h), and the samples
// brought to it.
Tpowershift shiftedsamples(const Tsamples &s, Tsamples &shifted) {
    std::vector<double> all;
    for (const auto &g : s)
        all.insert(all.end(), g.begin(), g.end());
    const Tpowershift t = powershiftof(all.data(), all.size());
    shifted = s;
    for (auto &g : shifted)
        for (double &x : g)
            x = t.scaled(x);
    return t;
}

Tanova onewayanovascaled(const Tsamples &s) {
    Tanova r;
    const int k = static_cast<int>(s.size());
    r.k = k;
    std::vector<double> vars(k), w(k);
    double W = 0, total = 0;
    for (int i = 0; i < k; ++i) {
        const int n = static_cast<int>(s[i].size());
        if (n < 2) {
            r.error = "More than one value must be given in each sample";
            return r;
        }
        const double m = meanof(s[i]);
        vars[i] = variance(s[i], m);
        if (vars[i] == 0) {
            r.error = "Sample contains all equal values (no variance)";
            return r;
        }
        r.means.push_back(m);
        r.medians.push_back(medianof(s[i]));
        r.n.push_back(n);
        w[i] = n / vars[i];
        W += w[i];
        for (double x : s[i])
            total += x;
        r.N += n;
    }
    const int N = r.N;
    r.grandmean = total / N;
    double S2 = 0, wm = 0;
    for (int i = 0; i < k; ++i) {
        r.SSB += r.n[i] * (r.means[i] - r.grandmean) * (r.means[i] - r.grandmean);
        r.SSW += (r.n[i] - 1) * vars[i];
        for (double x : s[i]) {
            r.residuals.push_back(x - r.means[i]);
            r.residualmeans.push_back(r.means[i]);
        }
        S2 += static_cast<double>(r.n[i]) * r.n[i];
        wm += w[i] * r.means[i];
    }
    const double M = wm / W;
    double Aw = 0, L = 0;
    for (int i = 0; i < k; ++i) {
        Aw += w[i] * (r.means[i] - M) * (r.means[i] - M);
        L += (1 - w[i] / W) * (1 - w[i] / W) / (r.n[i] - 1);
    }
    r.dfB = k - 1;
    r.dfW = N - k;
    r.MSB = r.SSB / r.dfB;
    r.MSW = r.SSW / r.dfW;
    r.F = r.MSB / r.MSW;
    r.p = fupper(r.F, r.dfB, r.dfW);
    r.omega2 = std::max(0.0, (r.SSB - r.dfB * r.MSW) / (r.SSB + r.SSW + r.MSW));
    r.n0 = (N - S2 / N) / (k - 1);
    r.varerror = r.MSW;
    r.vargroup = (r.MSB - r.MSW) / r.n0;
    r.icc = r.vargroup / (r.vargroup + r.varerror);
    r.levenemeans = levenep(s, r.means);
    r.levenemedians = levenep(s, r.medians);
    const double kk = k;
    r.welchF = (Aw / (kk - 1)) / (1 + 2 * (kk - 2) * L / (kk * kk - 1));
    r.welchdf = (kk * kk - 1) / (3 * L);
    r.welchp = fupper(r.welchF, kk - 1, r.welchdf);
    r.tukeyQ.setlength(k + 1, k + 1);
    for (int i = 1; i <= k; ++i)
        for (int j = i + 1; j <= k; ++j)
            r.tukeyQ[i][j] = r.tukeyQ[j][i] = tukeyq(r.means[i - 1], r.means[j - 1], r.n[i - 1], r.n[j - 1], r.MSW);
    return r;
}

} // namespace

// The samples are divided by the power of two of their largest magnitude
// first (exact), so that sums of squares of values beyond 1e154 or below
// 1e-154 neither overflow nor underflow, and less their first value, so that
// values sharing a large offset (near 1e12, say) keep the digits in which
// they differ: F, p, Q and the other ratios are those of the data at any
// scale and offset. Means and medians are brought back to the data's units,
// residuals multiplied back by 2^e, sums of squares, mean squares and
// variance components by 2^2e (they become infinite or NaN, shown "NA",
// where not representable).
Tanova onewayanova(const Tsamples &s) {
    Tsamples shifted;
    const Tpowershift t = shiftedsamples(s, shifted);
    Tanova r = onewayanovascaled(shifted);
    if (!r.error.empty())
        return r;
    for (std::vector<double> *v : {&r.means, &r.medians, &r.residualmeans})
        for (double &x : *v)
            x = t.location(x);
    for (double &x : r.residuals)
        x = powerunscale(x, t.e);
    r.grandmean = t.location(r.grandmean);
    for (double *x : {&r.SSB, &r.SSW, &r.MSB, &r.MSW, &r.vargroup, &r.varerror})
        *x = powerunscale(*x, 2 * t.e);
    return r;
}

double labelledF(const std::vector<double> &v, const std::vector<int> &g, const std::vector<int> &n, double G,
                 double SSS, int dfS) {
    const size_t k = n.size();
    std::vector<double> sum(k, 0.0), ss(k, 0.0);
    for (size_t j = 0; j < v.size(); ++j)
        sum[g[j]] += v[j];
    for (size_t i = 0; i < k; ++i)
        sum[i] /= n[i];
    for (size_t j = 0; j < v.size(); ++j) {
        const double d = v[j] - sum[g[j]];
        ss[g[j]] += d * d;
    }
    double SSB = 0, SSW = 0;
    for (size_t i = 0; i < k; ++i) {
        SSB += n[i] * (sum[i] - G) * (sum[i] - G);
        SSW += ss[i];
    }
    const double N = static_cast<double>(v.size());
    const double MSE = (SSW - SSS) / (N - k - dfS);
    if (MSE == 0)
        return MISSING;
    return (SSB / (k - 1.0)) / MSE;
}

namespace {

// The shared permutation loop of permutationF and permutationrepeatedF: the
// labels g of the values v (samples of sizes n, grand mean G) shuffled within
// each block of positions, reps times in the serial draw order.
double permutelabels(const std::vector<double> &v, std::vector<int> g, const std::vector<int> &n, double G,
                     double SSS, int dfS, double F, int reps, const std::function<double()> &uniform,
                     const std::vector<std::pair<int, int>> &blocks, int threads, const Trunhooks &hooks) {
    const int N = static_cast<int>(v.size());
    std::vector<std::pair<int, int>> parts = blocks;
    if (parts.empty())
        parts.push_back({0, N});
    int draws = 0;
    for (const auto &[start, end] : parts)
        draws += std::max(0, end - start - 1);
    std::vector<double> u(static_cast<size_t>(draws));
    // One replicate's shuffle, continuing from the labels left by the one before.
    auto shuffle = [&] {
        if (uniform)
            for (double &x : u)
                x = uniform();
        else
            uniformrandoms(u.data(), draws);
        int d = 0;
        for (const auto &[start, end] : parts)
            for (int pos = end - start; pos >= 2; --pos) {
                const int c = static_cast<int>(u[d++] * pos) + 1;
                std::swap(g[start + c - 1], g[start + pos - 1]);
            }
    };
    const double threshold = F * (1.0 - extremeslack);
    auto extreme = [&](const std::vector<int> &labels) {
        const double f = labelledF(v, labels, n, G, SSS, dfS);
        return f == MISSING || f >= threshold;
    };
    // Asked by time from this thread: between shuffles, and between the
    // statistics of its share of a batch; the other threads of a batch only
    // look at the stop and leave.
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    long long count = 0;
    if (threads <= 1) {
        for (int rep = 0; rep < reps; ++rep) {
            if (!pacer.goon([&] { return 100.0 * rep / reps; }))
                return MISSING;
            shuffle();
            if (extreme(g))
                ++count;
        }
    } else {
        // Batches of label vectors shuffled in order, their F values counted
        // in parallel; the batch holds at most about 32 MB of labels.
        const int batch = std::max(threads, std::min(reps, static_cast<int>(8000000 / std::max(N, 1))));
        std::vector<int> labels(static_cast<size_t>(batch) * N);
        std::vector<long long> counts(threads);
        int done = 0;
        const auto percent = [&] { return 100.0 * done / reps; };
        while (done < reps) {
            const int m = std::min(batch, reps - done);
            for (int r = 0; r < m; ++r) {
                if (!pacer.goon(percent))
                    return MISSING;
                shuffle();
                std::copy(g.begin(), g.end(), labels.begin() + static_cast<ptrdiff_t>(r) * N);
            }
            // Share w takes every threads-th vector, whichever thread runs it.
            parallelrows(threads, threads, [&](int32_t w) {
                const int t = w - 1;
                std::vector<int> gl(N);
                for (int r = t; r < m; r += threads) {
                    if (std::this_thread::get_id() == caller ? !pacer.goon(percent) : pacer.stopped())
                        return;
                    std::copy_n(labels.begin() + static_cast<ptrdiff_t>(r) * N, N, gl.begin());
                    if (extreme(gl))
                        ++counts[t];
                }
            });
            // A batch the stop cut short has statistics it never counted.
            if (pacer.stopped())
                return MISSING;
            done += m;
        }
        for (long long c : counts)
            count += c;
    }
    return (count + 1.0) / (reps + 1.0);
}

} // namespace

double permutationF(const Tsamples &s, double F, int reps, const std::function<double()> &uniform,
                    const std::vector<std::pair<int, int>> &blocks, int threads, const Trunhooks &hooks) {
    std::vector<double> v;
    std::vector<int> g, n;
    for (size_t i = 0; i < s.size(); ++i) {
        n.push_back(static_cast<int>(s[i].size()));
        for (double x : s[i]) {
            v.push_back(x);
            g.push_back(static_cast<int>(i));
        }
    }
    // F depends neither on the scale nor on the offset; the values divided
    // by the power of two of their largest magnitude keep the sums of squares
    // finite, less their first value they keep the digits in which they
    // differ.
    const Tpowershift t = powershiftof(v.data(), v.size());
    double total = 0;
    for (double &x : v) {
        x = t.scaled(x);
        total += x;
    }
    const double G = total / static_cast<double>(v.size());
    return permutelabels(v, std::move(g), n, G, 0, 0, F, reps, uniform, blocks, threads, hooks);
}

double permutationrepeatedF(const TarrayDD &x, int n, int k, double F, int reps, const std::function<double()> &uniform,
                            int threads, const Trunhooks &hooks) {
    // Subject by subject, so that each subject's values are one block; on
    // the table divided by the power of two of its largest value and less its
    // first value, as the F it is compared with was formed.
    const Tpowershift t = powershiftof(x);
    std::vector<double> v;
    std::vector<int> g;
    std::vector<std::pair<int, int>> blocks;
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        blocks.push_back({static_cast<int>(v.size()), static_cast<int>(v.size()) + k});
        for (int j = 1; j <= k; ++j) {
            v.push_back(t.scaled(x[i][j]));
            g.push_back(j - 1);
            total += v.back();
        }
    }
    const double G = total / static_cast<double>(v.size());
    // The subjects' sum of squares, which no relabelling within a subject
    // changes.
    double SSS = 0;
    for (int i = 0; i < n; ++i) {
        double m = 0;
        for (int j = 0; j < k; ++j)
            m += v[static_cast<std::size_t>(i * k + j)];
        m /= k;
        SSS += k * (m - G) * (m - G);
    }
    return permutelabels(v, std::move(g), std::vector<int>(k, n), G, SSS, n - 1, F, reps, uniform, blocks,
                         threads, hooks);
}

double tukeyq(double m1, double m2, double n1, double n2, double MSW) {
    return std::fabs(m1 - m2) / std::sqrt(MSW * (1 / n1 + 1 / n2) / 2);
}

double tukeyplund(double q, int k, double df) {
    int ifault = 0;
    return 1 - studrangeprob(q, df, k, ifault);
}

double tukeypcopenhaver(double q, int k, double df) { return 1 - studrangeptukey(q, 1, k, df); }

void mannwhitpair(const std::vector<double> &a, const std::vector<double> &b, double &U, double &p) {
    const double n1 = static_cast<double>(a.size()), n2 = static_cast<double>(b.size());
    std::vector<std::pair<double, int>> pool;
    for (double x : a)
        pool.push_back({x, 0});
    for (double x : b)
        pool.push_back({x, 1});
    std::sort(pool.begin(), pool.end(), [](auto &l, auto &r) { return l.first < r.first; });
    const size_t N = pool.size();
    double R1 = 0, T = 0;
    for (size_t i = 0; i < N;) {
        size_t j = i;
        while (j + 1 < N && pool[j + 1].first == pool[i].first)
            ++j;
        const double rank = (i + j + 2) / 2.0, t = static_cast<double>(j - i + 1);
        T += t * t * t - t;
        for (size_t m = i; m <= j; ++m)
            if (pool[m].second == 0)
                R1 += rank;
        i = j + 1;
    }
    U = R1 - n1 * (n1 + 1) / 2;
    U = std::min(U, n1 * n2 - U);
    const double Nd = static_cast<double>(N);
    const double var = n1 * n2 / (Nd * (Nd - 1)) * (Nd * Nd * Nd - Nd - T) / 12;
    if (!(var > 0)) {
        U = n1 * n2 / 2;
        p = 1;
        return;
    }
    const double z = std::max(0.0, std::fabs(U - n1 * n2 / 2) - 0.5) / std::sqrt(var);
    // erfcomp(0) is 1 only to its own accuracy; a U at its expectation is p = 1.
    p = z > 0 ? erfcomp(z / std::sqrt(2.0)) : 1.0;
}

std::vector<std::vector<bool>> seqbonferroni(const TarrayDD &P, int k) {
    std::vector<std::vector<bool>> S(k + 1, std::vector<bool>(k + 1, false));
    const int m = k * (k - 1) / 2;
    for (int e = 0; e < m; ++e) {
        double best = MISSING;
        int br = 0, bc = 0;
        for (int r = 1; r <= k; ++r)
            for (int c = 1; c < r; ++c)
                if (!S[r][c] && P[r][c] < best) {
                    best = P[r][c];
                    br = r;
                    bc = c;
                }
        if (br == 0 || !(best < 0.05 / (m - e)))
            break;
        S[br][bc] = S[bc][br] = true;
    }
    return S;
}

bool ranktestsinformative(const Tsamples &s) {
    bool two = false, differ = false;
    const double *first = nullptr;
    for (const auto &g : s) {
        two = two || g.size() >= 2;
        for (const double &x : g) {
            if (!first)
                first = &x;
            differ = differ || x != *first;
        }
    }
    return two && differ;
}

Tkruskal kruskalwallis(const Tsamples &s) {
    Tkruskal r;
    const int k = static_cast<int>(s.size());
    std::vector<std::pair<double, int>> pool;
    for (int i = 0; i < k; ++i)
        for (double x : s[i])
            pool.push_back({x, i});
    std::stable_sort(pool.begin(), pool.end(), [](auto &l, auto &q) { return l.first < q.first; });
    const int N = static_cast<int>(pool.size());
    std::vector<double> R(k, 0.0);
    double T = 0;
    for (int i = 0; i < N;) {
        int j = i;
        while (j + 1 < N && pool[j + 1].first == pool[i].first)
            ++j;
        const double rank = (i + j + 2) / 2.0, t = j - i + 1.0;
        T += t * t * t - t;
        for (int m = i; m <= j; ++m)
            R[pool[m].second] += rank;
        i = j + 1;
    }
    const double Nd = N;
    int kused = 0;
    double sum = 0;
    for (int i = 0; i < k; ++i)
        if (!s[i].empty()) {
            ++kused;
            sum += R[i] * R[i] / static_cast<double>(s[i].size());
        }
    if (N > 1) {
        r.H = 12 / (Nd * (Nd + 1)) * sum - 3 * (Nd + 1);
        const double corr = 1 - T / (Nd * Nd * Nd - Nd);
        if (corr > 0) {
            r.Hc = r.H / corr;
            r.p = r.Hc < 0 || kused < 2 ? 1 : incgammaq((kused - 1) / 2.0, r.Hc / 2);
        } else {
            r.H = 0;
        }
    }

    const double pairs = kused * (kused - 1) / 2.0;
    for (TarrayDD *a : {&r.dunnZ, &r.dunnP, &r.dunnbonfP, &r.mannU, &r.mannP, &r.mannbonfP})
        a->setlength(k + 1, k + 1);
    const double dunnvar = N > 1 ? Nd * (Nd + 1) / 12 - T / (12 * (Nd - 1)) : 0;
    for (int i = 1; i <= k; ++i)
        for (int j = i + 1; j <= k; ++j) {
            const auto &a = s[i - 1], &b = s[j - 1];
            double z = MISSING, p = MISSING, pb = MISSING, U = MISSING, pm = MISSING, pmb = MISSING;
            if (!a.empty() && !b.empty()) {
                p = 1;
                const double na = static_cast<double>(a.size()), nb = static_cast<double>(b.size());
                const double sd = std::sqrt(dunnvar * (1 / na + 1 / nb));
                if (sd > 0) {
                    z = std::fabs(R[i - 1] / na - R[j - 1] / nb) / sd;
                    p = erfcomp(z / std::sqrt(2.0));
                }
                pb = std::min(1.0, pairs * p);
                mannwhitpair(a, b, U, pm);
                pmb = std::min(1.0, pairs * pm);
            }
            r.dunnZ[i][j] = r.dunnZ[j][i] = z;
            r.dunnP[i][j] = r.dunnP[j][i] = p;
            r.dunnbonfP[i][j] = r.dunnbonfP[j][i] = pb;
            r.mannU[i][j] = r.mannU[j][i] = U;
            r.mannP[i][j] = r.mannP[j][i] = pm;
            r.mannbonfP[i][j] = r.mannbonfP[j][i] = pmb;
        }
    r.seqbonfdunn = seqbonferroni(r.dunnP, k);
    r.seqbonf = seqbonferroni(r.mannP, k);
    return r;
}

Tseveralsamples severalsampletests(const Tsamples &s, Tanova anova, int reps, int threads, const Trunhooks &hooks) {
    Tseveralsamples r;
    if (anova.error.empty()) {
        r.pperm = permutationF(s, anova.F, reps, {}, {}, threads, hooks);
        if (r.pperm == MISSING) {
            r.stopped = true;
            return r;
        }
        const int k = anova.k;
        r.lundP.setlength(k + 1, k + 1);
        r.copenhaverP.setlength(k + 1, k + 1);
        for (int i = 1; i <= k; ++i)
            for (int j = i + 1; j <= k; ++j) {
                const double q = anova.tukeyQ[i][j];
                r.lundP[i][j] = r.lundP[j][i] = tukeyplund(q, k, anova.dfW);
                r.copenhaverP[i][j] = r.copenhaverP[j][i] = tukeypcopenhaver(q, k, anova.dfW);
            }
    }
    r.anova = std::move(anova);
    r.ranks = kruskalwallis(s);
    return r;
}
