#include "morphometrics/hanglematch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "numlib/fourier.h"
#include "numlib/parallel.h"

namespace {

constexpr double pi = std::numbers::pi;

// Progress to the run hooks at most every 50 ms: a window's hook processes
// events, which costs far more than a step of the matching. report is for
// the thread that runs the matching; stopped() for its other threads.
class Tthrottle {
  public:
    explicit Tthrottle(const Trunhooks &hooks) : hooks_(hooks), last_(hooks.progress ? hooks.seconds() : 0.0) {}
    // False once the hooks have said stop.
    bool report(int percent) {
        if (stopped())
            return false;
        if (!hooks_.progress)
            return true;
        const double now = hooks_.seconds();
        if (now - last_ < 0.05)
            return true;
        last_ = now;
        if (!hooks_.goon(std::clamp(percent, 0, 100)))
            stop_.store(true, std::memory_order_relaxed);
        return !stopped();
    }
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }

  private:
    const Trunhooks &hooks_;
    double last_;
    std::atomic<bool> stop_{false};
};

// The harmonics of every outline side by side, outline-major: outline i's
// harmonic c (0-based, spectrum index c + 3) at re/im[(i - 1) n + c]. The
// pair loops read two outlines at a time, so each should be one run of
// memory.
struct Tcoeffs {
    int n = 0; // harmonics per outline
    std::vector<double> re, im;
    const double *r(int i) const { return re.data() + static_cast<std::size_t>(i - 1) * n; }
    const double *m(int i) const { return im.data() + static_cast<std::size_t>(i - 1) * n; }
    double *r(int i) { return re.data() + static_cast<std::size_t>(i - 1) * n; }
    double *m(int i) { return im.data() + static_cast<std::size_t>(i - 1) * n; }
};

Tcoeffs fromtables(const TarrayDD &coeffsre, const TarrayDD &coeffsim, int Nr, int n) {
    Tcoeffs c;
    c.n = n;
    c.re.assign(static_cast<std::size_t>(Nr) * n, 0.0);
    c.im.assign(static_cast<std::size_t>(Nr) * n, 0.0);
    for (int i = 1; i <= Nr; ++i)
        for (int j = 0; j < n; ++j) {
            c.r(i)[j] = coeffsre[i][j + 1];
            c.m(i)[j] = coeffsim[i][j + 1];
        }
    return c;
}

// r^(c + 2) for c = 0..n-1, r = (cos h, sin h): the rotation of spectrum
// index c + 3 by the angle h, by repeated products (error about c ulp).
void powers(double h, int n, double *pr, double *pi_) {
    const double cr = std::cos(h), ci = std::sin(h);
    double ur = cr * cr - ci * ci, ui = 2.0 * cr * ci;
    for (int c = 0; c < n; ++c) {
        pr[c] = ur;
        pi_[c] = ui;
        const double t = ur * cr - ui * ci;
        ui = ur * ci + ui * cr;
        ur = t;
    }
}

// DIST on two outlines of n harmonics (spectrum indices 3..n + 2).
void distcore(int n, const double *ar, const double *ai, const double *br, const double *bi, double &DMIN,
              double &SMIN) {
    // conj(A_k) B_k and the bound on the third derivative.
    std::vector<double> buf(4 * static_cast<std::size_t>(n));
    double *qr = buf.data(), *qi = qr + n, *pr = qi + n, *pim = pr + n;
    double K = 0.0;
    for (int c = 0; c < n; ++c) {
        qr[c] = ar[c] * br[c] + ai[c] * bi[c];
        qi[c] = ar[c] * bi[c] - ai[c] * br[c];
        const double k1 = c + 2;
        K += 2.0 * std::hypot(ar[c], ai[c]) * std::hypot(br[c], bi[c]) * k1 * k1 * k1;
    }
    const int IMAX = n + 2;
    const int starts = 2 * (IMAX - 1) + 1;
    for (int t = 0; t < starts; ++t) {
        double h = t * pi / (IMAX - 1 + 0.5);
        int g = 0;
        for (int step = 0; step < HANGLE_DISTSTEPS; ++step) {
            powers(h, n, pr, pim);
            double G1 = 0.0, G2 = 0.0;
            for (int c = 0; c < n; ++c) {
                const double k1 = c + 2;
                const double Pr = qr[c] * pr[c] - qi[c] * pim[c];
                const double Pi = qr[c] * pim[c] + qi[c] * pr[c];
                G1 += 2.0 * k1 * Pi;
                G2 += 2.0 * k1 * k1 * Pr;
            }
            if (G1 == 0.0)
                break;
            const double e = std::fabs(G2) + std::sqrt(2.0 * std::fabs(G1) * K + G2 * G2);
            double d;
            if (G2 < 0.0)
                d = G1 < 0.0 ? e / K : -e / K;
            else
                d = -2.0 * G1 / e;
            const int u = G1 < 0.0 ? -1 : 1;
            const double hn = h + d;
            if ((u == -1 && hn <= h) || (u == 1 && hn >= h) || u == -g)
                break;
            g = u;
            h = hn;
        }
        // The distance from the differences themselves: near copies would
        // lose it to cancellation in |A|^2 + |B|^2 - 2 Re(...).
        powers(h, n, pr, pim);
        double ss = 0.0;
        for (int c = 0; c < n; ++c) {
            const double dr = ar[c] - (br[c] * pr[c] - bi[c] * pim[c]);
            const double di = ai[c] - (br[c] * pim[c] + bi[c] * pr[c]);
            ss += dr * dr + di * di;
        }
        const double dd = std::sqrt(ss);
        if (t == 0 || dd < DMIN) {
            DMIN = dd;
            SMIN = h;
        }
    }
    if (SMIN > pi)
        SMIN -= 2.0 * pi;
    // A walk that ran far below 0 or past 2 pi: the same angle in (-pi, pi],
    // so that the clusters' shares of it are the smallest turn.
    if (!(SMIN > -pi && SMIN <= pi) && std::isfinite(SMIN)) {
        SMIN = std::remainder(SMIN, 2.0 * pi);
        if (SMIN <= -pi)
            SMIN += 2.0 * pi;
    }
}

// CMEAN on outline-major storage: outline ini becomes FI ini e^(i(k-1)SI) +
// FJ inj e^(i(k-1)SJ).
void cmeancore(int n, double *ir, double *ii, const double *jr, const double *ji, double FI, double FJ, double SI,
               double SJ) {
    std::vector<double> buf(4 * static_cast<std::size_t>(n));
    double *ur = buf.data(), *ui = ur + n, *vr = ui + n, *vi = vr + n;
    powers(SI, n, ur, ui);
    powers(SJ, n, vr, vi);
    for (int c = 0; c < n; ++c) {
        const double xr = ir[c] * ur[c] - ii[c] * ui[c], xi = ir[c] * ui[c] + ii[c] * ur[c];
        const double yr = jr[c] * vr[c] - ji[c] * vi[c], yi = jr[c] * vi[c] + ji[c] * vr[c];
        ir[c] = FI * xr + FJ * yr;
        ii[c] = FI * xi + FJ * yi;
    }
}

// Columns ini and inj of harmonic-major tables, indices 3..IMAX.
void gathercolumn(const TarrayDD &C, int i, int IMAX, std::vector<double> &out) {
    out.assign(static_cast<std::size_t>(std::max(IMAX - 2, 0)), 0.0);
    for (int k = 3; k <= IMAX; ++k)
        out[static_cast<std::size_t>(k - 3)] = C[k][i];
}

} // namespace

void DIST(int IMAX, int ini, int inj, const TarrayDD &Cre, const TarrayDD &Cim, double &DMIN, double &SMIN) {
    std::vector<double> ar, ai, br, bi;
    gathercolumn(Cre, ini, IMAX, ar);
    gathercolumn(Cim, ini, IMAX, ai);
    gathercolumn(Cre, inj, IMAX, br);
    gathercolumn(Cim, inj, IMAX, bi);
    DMIN = 0.0;
    SMIN = 0.0;
    if (IMAX < 3)
        return;
    distcore(IMAX - 2, ar.data(), ai.data(), br.data(), bi.data(), DMIN, SMIN);
}

void CMEAN(int IMAX, int ini, int inj, TarrayDD &Cre, TarrayDD &Cim, double FI, double FJ, double SI, double SJ) {
    if (IMAX < 3)
        return;
    std::vector<double> ar, ai, br, bi;
    gathercolumn(Cre, ini, IMAX, ar);
    gathercolumn(Cim, ini, IMAX, ai);
    gathercolumn(Cre, inj, IMAX, br);
    gathercolumn(Cim, inj, IMAX, bi);
    cmeancore(IMAX - 2, ar.data(), ai.data(), br.data(), bi.data(), FI, FJ, SI, SJ);
    for (int k = 3; k <= IMAX; ++k) {
        Cre[k][ini] = ar[static_cast<std::size_t>(k - 3)];
        Cim[k][ini] = ai[static_cast<std::size_t>(k - 3)];
    }
}

TarrayI HMATCH(int NFFT, int NCOEFF, int Nr, TarrayDD &coeffsre, TarrayDD &coeffsim, const Trunhooks &hooks,
               Thmatchmean mean) {
    TarrayI s(std::max(Nr, 0) + 1);
    const int n = NCOEFF - 2;
    if (Nr < 1 || n < 1 || NFFT < 1)
        return s;
    Tcoeffs C = fromtables(coeffsre, coeffsim, Nr, n);

    // e^(i 2 pi j / NFFT): a whole-step rotation is periodic in NFFT, so the
    // phase (k - 1) s is reduced exactly in integers (the shifts themselves
    // are not) and every rotation reads one correctly rounded value.
    std::vector<double> wr(static_cast<std::size_t>(NFFT)), wi(static_cast<std::size_t>(NFFT));
    for (int j = 0; j < NFFT; ++j) {
        wr[static_cast<std::size_t>(j)] = std::cos(2.0 * pi * j / NFFT);
        wi[static_cast<std::size_t>(j)] = std::sin(2.0 * pi * j / NFFT);
    }
    auto phase = [&](int c, int64_t shift) {
        int64_t j = (static_cast<int64_t>(c) + 2) * shift % NFFT;
        if (j < 0)
            j += NFFT;
        return static_cast<std::size_t>(j);
    };
    // Outline i's harmonic c turned by shift steps, added times f into (tr, ti).
    auto addturned = [&](int i, int64_t shift, double f, double *tr, double *ti) {
        const double *r = C.r(i), *m = C.m(i);
        for (int c = 0; c < n; ++c) {
            const std::size_t j = phase(c, shift);
            tr[c] += f * (r[c] * wr[j] - m[c] * wi[j]);
            ti[c] += f * (r[c] * wi[j] + m[c] * wr[j]);
        }
    };
    std::vector<double> Tr(static_cast<std::size_t>(n)), Ti(static_cast<std::size_t>(n));
    std::vector<double> Mr(static_cast<std::size_t>(n)), Mi(static_cast<std::size_t>(n));
    auto F = [&](int L, int64_t shift) {
        const double *r = C.r(L), *m = C.m(L);
        double sum = 0.0;
        for (int c = 0; c < n; ++c) {
            const std::size_t j = phase(c, shift);
            const double dr = r[c] * wr[j] - m[c] * wi[j] - Mr[static_cast<std::size_t>(c)];
            const double di = r[c] * wi[j] + m[c] * wr[j] - Mi[static_cast<std::size_t>(c)];
            sum += dr * dr + di * di;
        }
        return sum;
    };

    Tthrottle progress(hooks);
    const double work = static_cast<double>(Nr) * Nr;
    for (int N = 2; N <= Nr; ++N) {
        const double inv = 1.0 / (N - 1);
        bool changed = true;
        while (changed) {
            changed = false;
            if (mean == Thmatchmean::running) {
                std::fill(Tr.begin(), Tr.end(), 0.0);
                std::fill(Ti.begin(), Ti.end(), 0.0);
                for (int m = 1; m <= N; ++m)
                    addturned(m, s[m], 1.0, Tr.data(), Ti.data());
            }
            for (int L = N; L >= 1; --L) {
                // A half-matched table has no use: a stop leaves the tables
                // as they came.
                if (!progress.report(static_cast<int>(100.0 * N * N / work)))
                    return s;
                if (mean == Thmatchmean::running) {
                    Mr = Tr;
                    Mi = Ti;
                    addturned(L, s[L], -1.0, Mr.data(), Mi.data());
                } else {
                    std::fill(Mr.begin(), Mr.end(), 0.0);
                    std::fill(Mi.begin(), Mi.end(), 0.0);
                    for (int m = 1; m <= N; ++m)
                        if (m != L)
                            addturned(m, s[m], 1.0, Mr.data(), Mi.data());
                }
                for (int c = 0; c < n; ++c) {
                    Mr[static_cast<std::size_t>(c)] *= inv;
                    Mi[static_cast<std::size_t>(c)] *= inv;
                }
                const int before = s[L];
                double F0 = F(L, s[L]);
                for (double f = F(L, s[L] - 1); f < F0; f = F(L, s[L] - 1)) {
                    --s[L];
                    F0 = f;
                }
                for (double f = F(L, s[L] + 1); f < F0; f = F(L, s[L] + 1)) {
                    ++s[L];
                    F0 = f;
                }
                if (s[L] != before) {
                    changed = true;
                    if (mean == Thmatchmean::running) {
                        addturned(L, before, -1.0, Tr.data(), Ti.data());
                        addturned(L, s[L], 1.0, Tr.data(), Ti.data());
                    }
                }
            }
        }
        // Centre by the mean truncated towards zero (integer division).
        int64_t total = 0;
        for (int m = 1; m <= N; ++m)
            total += s[m];
        const auto a = static_cast<int32_t>(total / N);
        for (int m = 1; m <= N; ++m)
            s[m] -= a;
    }

    for (int o = 1; o <= Nr; ++o) {
        const double *r = C.r(o), *m = C.m(o);
        for (int c = 0; c < n; ++c) {
            const std::size_t j = phase(c, s[o]);
            coeffsre[o][c + 1] = r[c] * wr[j] - m[c] * wi[j];
            coeffsim[o][c + 1] = r[c] * wi[j] + m[c] * wr[j];
        }
    }
    return s;
}

namespace {

// The pair table of HTREE: pair (m, l), m < l, at (l-1)(l-2)/2 + m - 1, in
// the order rows are read (l = 2..Nr, then m = 1..l-1).
struct Tpair {
    double d = 0.0, s = 0.0;
};
inline std::size_t pairat(int m, int l) {
    return static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(l - 2) / 2 + static_cast<std::size_t>(m - 1);
}

} // namespace

Thtreeresult HTREE(int NCOEFF, int Nr, TarrayDD &coeffsre, TarrayDD &coeffsim, const Trunhooks &hooks, int threads) {
    Thtreeresult res;
    const int n = NCOEFF - 2;
    if (Nr < 1 || n < 1) {
        res.ok = Nr >= 0;
        res.shift = TarrayE(std::max(Nr, 0) + 1);
        return res;
    }
    const int64_t pairs = static_cast<int64_t>(Nr) * (Nr - 1) / 2;
    if (pairs * static_cast<int64_t>(sizeof(Tpair)) > HANGLE_HTREEBUDGET)
        return res;
    res.ok = true;
    res.shift = TarrayE(Nr + 1);
    if (Nr == 1)
        return res; // nothing to join; the table stays as it is

    const Tcoeffs C = fromtables(coeffsre, coeffsim, Nr, n);
    Tcoeffs M = C;
    std::vector<Tpair> table(static_cast<std::size_t>(pairs));
    std::vector<int> SIZE(static_cast<std::size_t>(Nr) + 1, 1), CL(static_cast<std::size_t>(Nr) + 1);
    for (int i = 1; i <= Nr; ++i)
        CL[static_cast<std::size_t>(i)] = i;
    TarrayE &SHIFT = res.shift;

    if (threads <= 0)
        threads = threadsfor(static_cast<double>(pairs) * 5.0e4, 2.0e6);
    Tthrottle progress(hooks);
    const auto caller = std::this_thread::get_id();
    auto measure = [&](int m, int l) {
        Tpair &p = table[pairat(m, l)];
        distcore(n, M.r(m), M.m(m), M.r(l), M.m(l), p.d, p.s);
    };

    // Every pair once, longest rows first so that no thread is left with a
    // long row at the end.
    {
        std::atomic<int64_t> done{0};
        parallelrows(Nr - 1, threads, [&](int32_t r) {
            if (progress.stopped())
                return;
            const int l = Nr - r + 1;
            for (int m = 1; m < l; ++m)
                measure(m, l);
            done.fetch_add(l - 1, std::memory_order_relaxed);
            if (std::this_thread::get_id() == caller)
                progress.report(static_cast<int>(50.0 * static_cast<double>(done.load()) / static_cast<double>(pairs)));
        });
    }
    const auto stopped = [&res] {
        res.ok = false;
        res.stopped = true;
        res.joins.clear();
        return std::move(res);
    };
    if (progress.stopped())
        return stopped();

    // The nearest pair is the last pair of least distance in reading order
    // (row l ascending, m ascending within the row); each live row keeps
    // its own last least entry, so a join rescans only the rows whose least
    // entry it touched instead of the whole triangle.
    std::vector<char> live(static_cast<std::size_t>(Nr) + 1, 1);
    std::vector<int> rowbest(static_cast<std::size_t>(Nr) + 1, 0);
    auto rescan = [&](int l) {
        int best = 0;
        double bd = 0.0;
        for (int m = 1; m < l; ++m)
            if (live[static_cast<std::size_t>(m)]) {
                const double d = table[pairat(m, l)].d;
                if (best == 0 || d <= bd) {
                    best = m;
                    bd = d;
                }
            }
        rowbest[static_cast<std::size_t>(l)] = best;
    };
    auto nearest = [&](int &I, int &J) {
        I = J = 0;
        double bd = 0.0;
        for (int l = 2; l <= Nr; ++l) {
            const int m = rowbest[static_cast<std::size_t>(l)];
            if (!live[static_cast<std::size_t>(l)] || m == 0)
                continue;
            const double d = table[pairat(m, l)].d;
            if (J == 0 || d <= bd) {
                I = m;
                J = l;
                bd = d;
            }
        }
    };
    for (int l = 2; l <= Nr; ++l)
        rescan(l);

    Tthreadteam team(threads);
    std::vector<int> partners;
    partners.reserve(static_cast<std::size_t>(Nr));
    for (int step = 1; step < Nr; ++step) {
        if (!progress.report(50 + static_cast<int>(50.0 * step / Nr)))
            return stopped();
        int I = 0, J = 0;
        nearest(I, J);
        const Tpair p = table[pairat(I, J)];
        res.joins.push_back({I, J, p.d, p.s});

        const int sI = SIZE[static_cast<std::size_t>(I)], sJ = SIZE[static_cast<std::size_t>(J)];
        const double nn = sI + sJ;
        const double FI = sI / nn, FJ = sJ / nn;
        const double SI = -FJ * p.s, SJ = FI * p.s;
        cmeancore(n, M.r(I), M.m(I), M.r(J), M.m(J), FI, FJ, SI, SJ);
        SIZE[static_cast<std::size_t>(I)] = sI + sJ;
        SIZE[static_cast<std::size_t>(J)] = 0;
        for (int m = 1; m <= Nr; ++m) {
            int &cl = CL[static_cast<std::size_t>(m)];
            if (cl == I)
                SHIFT[m] += SI;
            else if (cl == J) {
                SHIFT[m] += SJ;
                cl = I;
            }
        }
        live[static_cast<std::size_t>(J)] = 0;
        if (step == Nr - 1)
            break;

        // The pairs of the new cluster, measured again on the new means.
        partners.clear();
        for (int m = 1; m <= Nr; ++m)
            if (m != I && live[static_cast<std::size_t>(m)])
                partners.push_back(m);
        auto body = [&](int32_t r) {
            const int m = partners[static_cast<std::size_t>(r - 1)];
            if (m < I)
                measure(m, I);
            else
                measure(I, m);
        };
        team.run(static_cast<int32_t>(partners.size()), body);

        // Rows whose least entry was I or J are read again; others only
        // compare their new entry for I.
        if (I >= 2)
            rescan(I);
        for (int l = I + 1; l <= Nr; ++l) {
            if (!live[static_cast<std::size_t>(l)])
                continue;
            int &best = rowbest[static_cast<std::size_t>(l)];
            if (best == I || best == J) {
                rescan(l);
                continue;
            }
            const double d = table[pairat(I, l)].d;
            const double bd = table[pairat(best, l)].d;
            if (d < bd || (d == bd && I > best))
                best = I;
        }
    }

    // The outlines' own coefficients turned by their accumulated shifts.
    for (int m = 1; m <= Nr; ++m) {
        std::vector<double> ur(static_cast<std::size_t>(n)), ui(static_cast<std::size_t>(n));
        powers(SHIFT[m], n, ur.data(), ui.data());
        const double *r = C.r(m), *im = C.m(m);
        for (int c = 0; c < n; ++c) {
            coeffsre[m][c + 1] = r[c] * ur[static_cast<std::size_t>(c)] - im[c] * ui[static_cast<std::size_t>(c)];
            coeffsim[m][c + 1] = r[c] * ui[static_cast<std::size_t>(c)] + im[c] * ur[static_cast<std::size_t>(c)];
        }
    }
    return res;
}

Thangleshape hangleshape(const TarrayDD &coeffsre, const TarrayDD &coeffsim, int o, int h) {
    constexpr int NFFT = HANGLE_SHAPENFFT;
    Thangleshape out;
    h = std::clamp(h, 0, std::min(coeffsre.rowlength(), coeffsim.rowlength()) - 1);
    h = std::min(h, NFFT / 2 - 2);

    // The spectrum with its mirrored entries, so the inverse transform is real.
    TarrayE data(2 * NFFT + 1);
    for (int k = 3; k <= h + 2; ++k) {
        const double re = coeffsre[o][k - 2], im = coeffsim[o][k - 2];
        data[2 * k - 1] = re;
        data[2 * k] = im;
        data[2 * (NFFT + 2 - k) - 1] = re;
        data[2 * (NFFT + 2 - k)] = -im;
    }
    complexfft2(data, NFFT, +1);

    const double step = 2.0 * pi / NFFT;
    TarrayE A(NFFT + 2), COSA(NFFT + 2), SINA(NFFT + 2), X(NFFT + 2), Y(NFFT + 2);
    for (int i = 1; i <= NFFT; ++i) {
        const double t = step * (i - 1);
        A[i] = data[2 * i - 1] + t;
        COSA[i] = std::cos(t);
        SINA[i] = std::sin(t);
    }
    A[NFFT + 1] = A[1] + 2.0 * pi;
    COSA[NFFT + 1] = COSA[1];
    SINA[NFFT + 1] = SINA[1];

    const double e = step / 2.0;
    const int last = NFFT + 1;
    for (;;) {
        X[1] = Y[1] = 0.0;
        double Sxc = 0.0, Syc = 0.0, Sxs = 0.0, Sys = 0.0;
        for (int i = 2; i <= last; ++i) {
            const int p = i - 1;
            const double m = (A[p] + A[i]) / 2.0, c = std::cos(m), s = std::sin(m);
            double q = 1.0, g = 0.0;
            if (A[i] != A[p]) {
                const double w = (A[i] - A[p]) / 2.0;
                q = std::sin(w) / w;
                g = (std::cos(w) - q) / w;
            }
            X[i] = X[p] + step * q * c;
            Y[i] = Y[p] + step * q * s;
            Sxc += e * ((COSA[i] - COSA[p]) * g * c - (COSA[p] + COSA[i]) * q * s);
            Syc += e * ((COSA[i] - COSA[p]) * g * s + (COSA[p] + COSA[i]) * q * c);
            Sxs += e * ((SINA[i] - SINA[p]) * g * c - (SINA[p] + SINA[i]) * q * s);
            Sys += e * ((SINA[i] - SINA[p]) * g * s + (SINA[p] + SINA[i]) * q * c);
        }
        const double xe = X[last], ye = Y[last];
        out.endx = xe;
        out.endy = ye;
        if (xe * xe + ye * ye + 1.0 == 1.0)
            break;
        const double det = Sxc * Sys - Syc * Sxs;
        if (det == 0.0) {
            out.status = Thangleshapestatus::argzero;
            return out;
        }
        // Without a limit a curve the correction cannot close (a coefficient
        // that is not finite) would loop for ever.
        if (out.corrections == HANGLE_SHAPECORRECTIONS) {
            out.status = Thangleshapestatus::notclosed;
            return out;
        }
        double a = -(xe * Sys - ye * Sxs) / det;
        double b = -(Sxc * ye - Syc * xe) / det;
        const double f = std::min(std::sqrt(xe * xe + ye * ye) / ((a * a + b * b) * pi + 2.0 * std::fabs(a * b)), 1.0);
        a *= f;
        b *= f;
        for (int i = 1; i <= last; ++i)
            A[i] += a * COSA[i] + b * SINA[i];
        ++out.corrections;
    }

    double mx = 0.0, my = 0.0;
    for (int i = 1; i <= NFFT; ++i) {
        mx += X[i];
        my += Y[i];
    }
    mx /= NFFT;
    my /= NFFT;
    for (int i = 1; i <= NFFT; ++i) {
        X[i] -= mx;
        Y[i] -= my;
    }
    X[last] = X[1];
    Y[last] = Y[1];
    out.X = std::move(X);
    out.Y = std::move(Y);
    return out;
}
