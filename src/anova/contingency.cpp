#include "anova/contingency.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "numlib/parallel.h"
#include "numlib/random.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"

namespace {

// A replicate counts when its statistic reaches the observed one within
// rounding (the slack of asextreme).
constexpr double reachtolerance = 1 - extremeslack;

// Tables per thread in a block of the parallel replicates.
constexpr int progressstep = 64;

double rowtotal(const Tcounttable &t, int i, int c) {
    double s = 0;
    for (int j = 1; j <= c; ++j)
        s += static_cast<double>(t[i][j]);
    return s;
}

double coltotal(const Tcounttable &t, int j, int r) {
    double s = 0;
    for (int i = 1; i <= r; ++i)
        s += static_cast<double>(t[i][j]);
    return s;
}

// The replicates of montecarl drawn on several threads with exactly the
// deviates, and so the tables, that one thread would draw. A table takes
// one deviate per cell outside the last row and column unless a corner of
// it empties early or a search is rescaled, both rare: each table of a
// block starts where the one before it would end if it took that many, and
// the block is kept up to and including the first table that took another
// number (the tables after it started in the wrong place and are drawn
// again). Blocks that keep too little of their work leave the rest to the
// serial loop. Counts the replicates that reach into count, leaves the
// shared generator where the serial draws would have left it, and returns
// the next replicate for the serial loop (nrep + 1 when all are done), or
// -1 after a cancel. The pacer is asked before each block.
template <class Reach>
int parallelreplicates(int r, int c, const TarrayI &rowt, const TarrayI &colt, int nrep, Tpacer &pacer,
                       Reach reach, int &count) {
    const int threads = std::min(processcores(), 8);
    if (threads < 2 || nrep < 4 * progressstep)
        return 1;
    // The totals checked and the log-factorials prepared once, shared by
    // every thread; the table this call draws from a throw-away stream
    // leaves the shared generator alone.
    TarrayE fact(30002);
    bool key = false;
    int fault = RANDOMTABLE_OK, ntotal = 0, nrowm = 0, ncolm = 0;
    {
        TarrayI jwork(c + 1);
        TarrayII table(r + 1, c + 1);
        Trtlstream scratch;
        randomtable(r, c, rowt, colt, jwork, table, key, fault, ntotal, nrowm, ncolm, fact, &scratch);
        if (fault != RANDOMTABLE_OK)
            return 1;
    }
    const uint64_t perTable = static_cast<uint64_t>(r - 1) * static_cast<uint64_t>(c - 1);
    const int blocksize = progressstep * threads;
    struct Tslot {
        TarrayI jwork;
        TarrayII table;
        int64_t draws = 0;
        uint32_t end = 0;
        bool reached = false;
    };
    std::vector<Tslot> slots(static_cast<std::size_t>(blocksize));
    for (auto &s : slots) {
        s.jwork = TarrayI(c + 1);
        s.table = TarrayII(r + 1, c + 1);
    }
    Tthreadteam team(threads);
    uint32_t state = static_cast<uint32_t>(randseed());
    int k = 1;
    int64_t drawn = 0, kept = 0;
    while (k <= nrep) {
        if (!pacer.goon([&] { return 100.0 * (k - 1) / nrep; })) {
            setrandseed(static_cast<int32_t>(state));
            return -1;
        }
        const int n = std::min(blocksize, nrep - k + 1);
        const uint32_t start = state;
        auto body = [&](int32_t j) {
            Tslot &s = slots[static_cast<std::size_t>(j - 1)];
            Trtlstream stream{rtladvance(start, static_cast<uint64_t>(j - 1) * perTable)};
            bool tablekey = key;
            int f = RANDOMTABLE_OK, nt = ntotal, nr = nrowm, nc = ncolm;
            randomtable(r, c, rowt, colt, s.jwork, s.table, tablekey, f, nt, nr, nc, fact, &stream);
            s.draws = stream.draws;
            s.end = stream.state;
            s.reached = reach(s.table);
        };
        team.run(n, body);
        int taken = 0;
        while (taken < n) {
            const Tslot &s = slots[static_cast<std::size_t>(taken)];
            ++taken;
            state = s.end;
            count += s.reached ? 1 : 0;
            if (static_cast<uint64_t>(s.draws) != perTable)
                break;
        }
        k += taken;
        drawn += n;
        kept += taken;
        if (drawn >= 4 * blocksize && kept * 2 < drawn)
            break;
    }
    setrandseed(static_cast<int32_t>(state));
    return k;
}

} // namespace

Tcounttable truncatedtable(const TarrayDD &arr, int r, int c) {
    constexpr double bound = 4611686018427387904.0; // 2^62
    Tcounttable t(r + 1, c + 1);
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j)
            t[i][j] = static_cast<int64_t>(std::clamp(std::trunc(arr[i][j]), -bound, bound));
    return t;
}

Tcntab cntab1(const Tcounttable &t, int r, int c) {
    std::vector<double> R(static_cast<std::size_t>(r) + 1), C(static_cast<std::size_t>(c) + 1);
    double N = 0;
    int rr = r, cc = c;
    for (int i = 1; i <= r; ++i) {
        R[i] = rowtotal(t, i, c);
        N += R[i];
        if (R[i] == 0)
            --rr;
    }
    for (int j = 1; j <= c; ++j) {
        C[j] = coltotal(t, j, r);
        if (C[j] == 0)
            --cc;
    }
    Tcntab res;
    res.df = (rr - 1) * (cc - 1);
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j) {
            const double E = C[j] * R[i] / N;
            const double d = static_cast<double>(t[i][j]) - E;
            res.chisq += d * d / (E + 1e-10);
        }
    res.p = res.df == 0 ? 1.0 : incgammaq(res.df / 2.0, res.chisq / 2.0);
    const int m = rr < cc ? rr - 1 : cc - 1;
    res.V = m == 0 ? 0.0 : std::sqrt(res.chisq / (N * m));
    res.C = std::sqrt(res.chisq / (res.chisq + N));
    return res;
}

double montecarl(const Tcounttable &t, int r, int c, double chisqorg, int nrep, const Trunhooks &hooks,
                 const Ttabledraw &draw) {
    // The margins are checked here in doubles, in randomtable's order, so
    // that huge counts reach its messages instead of overflowing its totals.
    int fault = RANDOMTABLE_OK;
    double total = 0;
    if (r < 2)
        fault = RANDOMTABLE_FEWROWS;
    else if (c < 2)
        fault = RANDOMTABLE_FEWCOLS;
    for (int i = 1; i <= r && fault == RANDOMTABLE_OK; ++i) {
        if (rowtotal(t, i, c) < 1)
            fault = RANDOMTABLE_ROWTOTAL;
        total += rowtotal(t, i, c);
    }
    for (int j = 1; j <= c && fault == RANDOMTABLE_OK; ++j)
        if (coltotal(t, j, r) < 1)
            fault = RANDOMTABLE_COLTOTAL;
    if (fault == RANDOMTABLE_OK && total > 30000)
        fault = RANDOMTABLE_TOOLARGE;

    TarrayI rowt(r + 1), colt(c + 1), jwork(c + 1);
    TarrayII table(r + 1, c + 1);
    TarrayE fact(30002);
    bool key = false;
    int ntotal = 0, nrowm = 0, ncolm = 0;
    if (fault == RANDOMTABLE_OK) {
        for (int i = 1; i <= r; ++i)
            rowt[i] = static_cast<int32_t>(rowtotal(t, i, c));
        for (int j = 1; j <= c; ++j)
            colt[j] = static_cast<int32_t>(coltotal(t, j, r));
    }
    // Every random table has the observed margins, so the expected values
    // and their weights in the statistic (as cntab1 forms them) are fixed.
    std::vector<double> E, W;
    if (fault == RANDOMTABLE_OK) {
        const double N = total;
        for (int i = 1; i <= r; ++i)
            for (int j = 1; j <= c; ++j) {
                E.push_back(colt[j] * static_cast<double>(rowt[i]) / N);
                W.push_back(1 / (E.back() + 1e-10));
            }
    }
    auto statistic = [&](const TarrayII &tab) {
        double X = 0;
        std::size_t cell = 0;
        for (int i = 1; i <= r; ++i)
            for (int j = 1; j <= c; ++j, ++cell) {
                const double d = tab[i][j] - E[cell];
                X += d * d * W[cell];
            }
        return X;
    };
    int count = 0;
    int k = 1; // the next replicate
    Tpacer pacer(hooks);
    if (!draw && fault == RANDOMTABLE_OK) {
        k = parallelreplicates(r, c, rowt, colt, nrep, pacer, [&](const TarrayII &tab) {
            return statistic(tab) >= chisqorg * reachtolerance;
        }, count);
        if (k < 0)
            return MISSING;
    }
    for (; k <= nrep && fault == RANDOMTABLE_OK; ++k) {
        if (!pacer.goon([&] { return 100.0 * (k - 1) / nrep; }))
            return MISSING;
        if (draw)
            fault = draw(rowt, colt, table);
        else
            randomtable(r, c, rowt, colt, jwork, table, key, fault, ntotal, nrowm, ncolm, fact);
        if (fault != RANDOMTABLE_OK)
            break;
        if (statistic(table) >= chisqorg * reachtolerance)
            ++count;
    }
    switch (fault) {
    case RANDOMTABLE_OK:
        return (count + 1.0) / (nrep + 1.0);
    case RANDOMTABLE_ROWTOTAL:
        dialogs().error("Error in Monte Carlo: zero row total");
        break;
    case RANDOMTABLE_COLTOTAL:
        dialogs().error("Error in Monte Carlo: zero column total");
        break;
    case RANDOMTABLE_TOOLARGE:
        dialogs().error("Error in Monte Carlo: total count > 30000");
        break;
    default:
        break;
    }
    return MISSING;
}

Tgoodnessoffit goodnessoffit(const TarrayDD &arr, int r) {
    Tgoodnessoffit g;
    g.df = r - 1;
    for (int i = 1; i <= r; ++i) {
        const double o = arr[i][1], e = arr[i][2];
        if (e > 0)
            g.chisq += (o - e) * (o - e) / e;
    }
    g.p = g.df <= 0 ? 1.0 : incgammaq(g.df / 2.0, g.chisq / 2.0);
    return g;
}

namespace {

// Bin(n, p), q = 1 - p given exactly by the caller. The library's deviate
// returns 0 for p <= 1e-7 and n for p >= 1 - 1e-7 without drawing, which
// drops small shares of large totals; such a p is reached by thinning in
// steps of 1e-3 (Bin(Bin(n, a), b) is Bin(n, ab)), so every step draws.
int64_t splitbinomial(int64_t n, double p, double q, const Tbinomialdraw &binomial) {
    if (q < p)
        return n - splitbinomial(n, q, p, binomial);
    if (p <= 0)
        return 0;
    while (n > 0 && p < 1e-6) {
        n = binomial(n, 1e-3);
        p *= 1e3;
    }
    return n > 0 ? binomial(n, p) : 0;
}

} // namespace

void multinomialdraw(int64_t n, const std::vector<double> &e, std::vector<int64_t> &counts,
                     const Tbinomialdraw &binomial) {
    const Tbinomialdraw draw = binomial ? binomial : Tbinomialdraw(binomialrandom);
    const std::size_t k = e.size();
    counts.assign(k, 0);
    // tail[i] = e[i] + e[i+1] + ...: both sides of each split from sums, so
    // that neither is formed as 1 minus the other.
    std::vector<double> tail(k + 1, 0.0);
    for (std::size_t i = k; i-- > 0;)
        tail[i] = tail[i + 1] + std::max(e[i], 0.0);
    for (std::size_t i = 0; i < k && n > 0; ++i) {
        if (!(e[i] > 0))
            continue;
        const int64_t x = tail[i + 1] > 0 ? splitbinomial(n, e[i] / tail[i], tail[i + 1] / tail[i], draw) : n;
        counts[i] = x;
        n -= x;
    }
}

double montecarl_exp(const TarrayDD &arr, int r, double chisqorg, int nrep, const Trunhooks &hooks,
                     const Tbinomialdraw &binomial) {
    // The rows that take part: those with an expected value above 0; the
    // others get no draws.
    std::vector<double> e(static_cast<std::size_t>(r));
    double n = 0;
    for (int i = 1; i <= r; ++i) {
        e[i - 1] = arr[i][2] > 0 ? arr[i][2] : 0.0;
        n += std::trunc(arr[i][1]);
    }
    if (nrep > 0 && !(n <= montecarlexpmaxtotal)) {
        dialogs().error("Error in Monte Carlo: total count > 2147483648");
        return MISSING;
    }
    std::vector<int64_t> counts;
    int count = 0;
    Tpacer pacer(hooks);
    for (int k = 1; k <= nrep; ++k) {
        if (!pacer.goon([&] { return 100.0 * (k - 1) / nrep; }))
            return MISSING;
        multinomialdraw(static_cast<int64_t>(n), e, counts, binomial);
        double X = 0;
        for (int i = 0; i < r; ++i)
            if (e[i] > 0) {
                const double dd = static_cast<double>(counts[i]) - e[i];
                X += dd * dd / e[i];
            }
        if (X >= chisqorg * reachtolerance)
            ++count;
    }
    return (count + 1.0) / (nrep + 1.0);
}

namespace {

// The residual of a cell of count n in a row of total R and a column of
// total C, of the table's total N.
double residualof(double n, double R, double C, double N, Tresidualkind kind) {
    const double E = C * R / N;
    const double d = n - E;
    switch (kind) {
    case Tresidualkind::raw:
        return d;
    case Tresidualkind::standardized:
        return d / std::sqrt(E);
    case Tresidualkind::adjusted:
        return d / std::sqrt(E * (1 - R / N) * (1 - C / N));
    case Tresidualkind::expected:
        break;
    }
    return E;
}

} // namespace

double residual(const Tcounttable &t, int r, int c, int i, int j, Tresidualkind kind) {
    double N = 0;
    for (int ii = 1; ii <= r; ++ii)
        N += rowtotal(t, ii, c);
    return residualof(static_cast<double>(t[i][j]), rowtotal(t, i, c), coltotal(t, j, r), N, kind);
}

TarrayDD residuals(const Tcounttable &t, int r, int c, Tresidualkind kind) {
    std::vector<double> R(static_cast<std::size_t>(r) + 1), C(static_cast<std::size_t>(c) + 1);
    double N = 0;
    for (int i = 1; i <= r; ++i) {
        R[static_cast<std::size_t>(i)] = rowtotal(t, i, c);
        N += R[static_cast<std::size_t>(i)];
    }
    for (int j = 1; j <= c; ++j)
        C[static_cast<std::size_t>(j)] = coltotal(t, j, r);
    TarrayDD out(r + 1, c + 1);
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j)
            out[i][j] = residualof(static_cast<double>(t[i][j]), R[static_cast<std::size_t>(i)],
                                   C[static_cast<std::size_t>(j)], N, kind);
    return out;
}

Tchisquare chisquare(const Tcounttable &t, const TarrayDD &arr, int r, int c, bool independence, int nrep,
                     const Trunhooks &hooks) {
    // A Monte Carlo p of MISSING is a fault or a stop: the hooks tell which.
    bool told = false;
    Trunhooks heard = hooks;
    if (hooks.progress)
        heard.progress = [&hooks, &told](int percent) {
            const bool go = hooks.goon(percent);
            told = told || !go;
            return go;
        };
    Tchisquare x;
    x.independence = independence;
    if (independence) {
        const Tcntab s = cntab1(t, r, c);
        x.chisq = s.chisq;
        x.df = s.df;
        x.p = s.p;
        x.V = s.V;
        x.C = s.C;
        x.montecarlop = montecarl(t, r, c, x.chisq, nrep, heard);
    } else {
        const Tgoodnessoffit g = goodnessoffit(arr, r);
        x.chisq = g.chisq;
        x.df = g.df;
        x.p = g.p;
        x.montecarlop = montecarl_exp(arr, r, x.chisq, nrep, heard);
    }
    if (told)
        return Tchisquare{independence, 0, 0, 1, MISSING, 0, 0, true};
    return x;
}
