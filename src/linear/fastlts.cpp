#include "linear/fastlts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "linear/ltshelpers.h"
#include "numlib/parallel.h"

namespace {

constexpr double kEmptyobjective = 1e26;
constexpr double kEmptycoefficient = 1000000.0; // first coefficient of an empty slot
// Fresh subsets drawn in place of singular ones before a start is given up:
// a group whose x values are all equal has no regular pair at all.
constexpr int kMaxredraws = 1000;

// Coefficients b[1] (the slope) and b[2] (the constant, p = 2); b[0] unused.
using Tcoef = std::array<double, 3>;

struct Tslot {
    double objective = kEmptyobjective;
    Tcoef b{0.0, kEmptycoefficient, 0.0};
    bool empty() const { return b[1] == kEmptycoefficient; }
};
using Tbestlist = std::array<Tslot, 10>;

// Offers a start's result to a list ordered by ascending objective. A result
// with the objective of a stored one goes in only when a slot of that
// objective from there on holds different coefficients; else it is a
// duplicate.
void offer(Tbestlist &list, double objective, const Tcoef &b, int p) {
    std::size_t at = 0;
    while (at < list.size() && !(list[at].objective >= objective))
        ++at;
    if (at == list.size())
        return;
    if (list[at].objective == objective) {
        bool differs = false;
        for (std::size_t t = at; t < list.size() && !differs; ++t)
            if (list[t].objective == objective)
                for (int j = 1; j <= p; ++j)
                    if (list[t].b[static_cast<std::size_t>(j)] != b[static_cast<std::size_t>(j)])
                        differs = true;
        if (!differs)
            return;
    }
    for (std::size_t t = list.size() - 1; t > at; --t)
        list[t] = list[t - 1];
    list[at].objective = objective;
    list[at].b = b;
}

// The standardised data, and one point set of a stage as rows of it.
struct Tltsdata {
    TarrayE x, y;
    int n = 0, p = 2;
};
struct Tpointset {
    TarrayI rows; // rows[1..N], ascending
    int N = 0;
    int hs = 0;
    int maxsteps = 2;
    bool windowed = false;
};

// What one start gives: its last result (for the lists) and the first
// strictly smallest of its steps (for the final stage), with its first step.
struct Tstartresult {
    bool ran = false;
    double objective = kEmptyobjective;
    Tcoef b{};
    double bestobjective = std::numeric_limits<double>::infinity();
    Tcoef bestb{};
    double firstobjective = kEmptyobjective;
    Tcoef firstb{};
};

// A start and where it belongs.
struct Tstart {
    const Tpointset *set = nullptr;
    Tcoef b{};
    int list = 0; // the best list it is offered to
};

class Tevaluator {
  public:
    Tevaluator(const Tltsdata &d, const Tpointset &s) : d_(d), s_(s), r_(s.N + 1), absr_(s.N + 1), index_(s.N + 1),
                                                        h_(s.hs + 1) {}

    // Residuals of b on the set, re-centred (with an intercept), and the hs
    // points with the smallest absolute residuals; returns their sum of
    // squares.
    double concentrate(Tcoef &b) {
        const int N = s_.N;
        for (int i = 1; i <= N; ++i) {
            const int row = s_.rows[i];
            r_[i] = d_.y[row] - b[1] * d_.x[row] - (d_.p == 2 ? b[2] : 0.0);
        }
        if (d_.p == 2) {
            const double loc = ltslocation(r_, N, s_.hs, s_.windowed, locwork_);
            b[2] += loc;
            for (int i = 1; i <= N; ++i)
                r_[i] -= loc;
        }
        for (int i = 1; i <= N; ++i)
            absr_[i] = std::fabs(r_[i]);
        findq(absr_, N, s_.hs, index_);
        double objective = 0;
        for (int i = 1; i <= s_.hs; ++i) {
            objective += absr_[i] * absr_[i];
            h_[i] = s_.rows[index_[i]];
        }
        return objective;
    }

    Tstartresult run(Tcoef b) {
        Tstartresult res;
        res.ran = true;
        concentrate(b);
        double held1 = 0, held2 = 0; // objectives of the last two steps
        for (int step = 1; step <= s_.maxsteps; ++step) {
            ishsort(h_, s_.hs);
            lsreg(d_.x, d_.y, h_, s_.hs, d_.p, b.data()); // a singular system keeps b
            const double objective = concentrate(b);
            if (step == 1) {
                res.firstobjective = objective;
                res.firstb = b;
            }
            if (objective < res.bestobjective) {
                res.bestobjective = objective;
                res.bestb = b;
            }
            res.objective = objective;
            res.b = b;
            if (step >= 2 && objective == held2)
                break;
            held2 = held1;
            held1 = objective;
        }
        return res;
    }

  private:
    const Tltsdata &d_;
    const Tpointset &s_;
    TarrayE r_, absr_;
    TarrayI index_, h_;
    Tltslocationwork locwork_;
};

// The exact fit through the points at positions idx[1..p] of the set; false
// when they give no line.
bool elementaryfit(const Tltsdata &d, const Tpointset &s, const TarrayI &idx, Tcoef &b) {
    if (d.p == 1) {
        const int row = s.rows[idx[1]];
        b[1] = d.x[row] == 0 ? 0.0 : d.y[row] / d.x[row];
        return true;
    }
    TarrayDD A(3, 4);
    for (int i = 1; i <= 2; ++i) {
        const int row = s.rows[idx[i]];
        A[i][1] = d.x[row];
        A[i][2] = 1.0;
        A[i][3] = d.y[row];
    }
    return equat(A, 2, b.data()) == 0;
}

// The elementary starts of one set: all subsets in lexicographic order, or
// `count` random ones, a singular random subset from the third start on
// being replaced by a fresh one.
void elementarystarts(const Tltsdata &d, const Tpointset &s, bool enumerate, int count, int list,
                      const Trunhooks &hooks, std::vector<Tstart> &starts) {
    const int p = d.p;
    TarrayI idx(p + 1);
    if (enumerate) {
        for (int j = 1; j < p; ++j)
            idx[j] = j;
        idx[p] = p - 1;
        count = ncomb(p, s.N);
    }
    for (int k = 1; k <= count; ++k) {
        Tcoef b{};
        bool ok = false;
        if (enumerate) {
            genpn(s.N, p, idx);
            ok = elementaryfit(d, s, idx, b);
        } else {
            for (int attempt = 0; attempt <= kMaxredraws && !ok; ++attempt) {
                rangen(s.N, p, idx, hooks);
                ok = elementaryfit(d, s, idx, b);
                if (k <= 2)
                    break;
            }
        }
        if (ok)
            starts.push_back({&s, b, list});
    }
}

// Refines the starts on `threads` threads (0: as many as the work is worth
// and the load leaves idle); each start's result lands in its own slot, so
// the order of work does not matter.
std::vector<Tstartresult> runstarts(const Tltsdata &d, const std::vector<Tstart> &starts, int threads) {
    std::vector<Tstartresult> res(starts.size());
    if (threads <= 0) {
        double work = 0;
        for (const auto &s : starts)
            work += static_cast<double>(s.set->N) * (s.set->hs + 20) * (s.set->maxsteps + 1);
        threads = std::min(threadsfor(work, 2e6), idlecores());
    }
    parallelrows(static_cast<int32_t>(starts.size()), threads, [&](int32_t i) {
        const Tstart &s = starts[static_cast<std::size_t>(i - 1)];
        Tevaluator ev(d, *s.set);
        res[static_cast<std::size_t>(i - 1)] = ev.run(s.b);
    });
    return res;
}

// The stored solutions of a list as starts on another set, up to `most`.
void liststarts(const Tbestlist &list, const Tpointset &s, int most, std::vector<Tstart> &starts) {
    int taken = 0;
    for (const Tslot &slot : list) {
        if (slot.empty() || taken == most)
            break;
        starts.push_back({&s, slot.b, 0});
        ++taken;
    }
}

Tpointset allpoints(int n, int hs, int maxsteps, bool windowed) {
    Tpointset s;
    s.N = n;
    s.hs = hs;
    s.maxsteps = maxsteps;
    s.windowed = windowed;
    s.rows.setlength(n + 1);
    for (int i = 1; i <= n; ++i)
        s.rows[i] = i;
    return s;
}

} // namespace

std::vector<int> ltsgroupsizes(int n) {
    if (n < 600)
        return {};
    if (n < 900)
        return {n / 2, n - n / 2};
    if (n < 1200) {
        const int q = n / 3;
        switch (n % 3) {
        case 2: return {q, q + 1, q + 1};
        case 1: return {q, q + 1, q};
        default: return {q, q, q};
        }
    }
    if (n < 1500) {
        const int q = n / 4;
        switch (n % 4) {
        case 3: return {q, q + 1, q + 1, q + 1};
        case 2: return {q, q + 1, q + 1, q};
        case 1: return {q, q + 1, q, q};
        default: return {q, q, q, q};
        }
    }
    return {300, 300, 300, 300, 300};
}

Tfastltsresult fastlts(const TarrayE &x, const TarrayE &y, int n, bool origin, const Trunhooks &hooks,
                      int threads) {
    Tfastltsresult result;
    Tltsdata d;
    d.n = n;
    d.p = origin ? 1 : 2;
    const int p = d.p;
    const int h = static_cast<int>((n + p + 1) / 2.0);
    const double coverage = static_cast<double>(h) / n;
    const bool partitioned = n >= 600;
    d.x.setlength(n + 1);
    d.y.setlength(n + 1);
    for (int i = 1; i <= n; ++i) {
        d.x[i] = x[i];
        d.y[i] = y[i];
    }
    Tltsscale scale;
    if (n >= 1 && !statis(d.x, d.y, n, origin, scale)) {
        result.error = true; // x or y without spread: no line to report
        return result;
    }
    if (n <= 2 * p) {
        result.error = true;
        result.message = "The number of rows must be at least 5";
        return result;
    }

    // First stage, or group and merged stages: each fills a list of the ten
    // best solutions after two steps per start.
    Tbestlist best;
    Tpointset merged;
    if (!partitioned) {
        const Tpointset all = allpoints(n, h, 2, false);
        const bool enumerate = (p == 1 && n <= 500) || (p == 2 && n <= 50);
        std::vector<Tstart> starts;
        elementarystarts(d, all, enumerate, 500, 0, hooks, starts);
        const auto res = runstarts(d, starts, threads);
        for (const auto &r : res)
            offer(best, r.objective, r.b, p);
    } else {
        const std::vector<int> sizes = ltsgroupsizes(n);
        const int g = static_cast<int>(sizes.size());
        TarrayI rows, groups;
        rdraw(n, sizes, rows, groups, hooks);
        const int M = rows.length() - 1;
        const int hsgroup = static_cast<int>(sizes[0] * coverage);
        std::vector<Tpointset> sets(static_cast<std::size_t>(g));
        for (int j = 1; j <= g; ++j) {
            Tpointset &s = sets[static_cast<std::size_t>(j - 1)];
            s.rows.setlength(sizes[static_cast<std::size_t>(j - 1)] + 1);
            for (int i = 1; i <= M; ++i)
                if (groups[i] == j)
                    s.rows[++s.N] = rows[i];
            s.hs = hsgroup;
        }
        std::vector<Tstart> starts;
        for (int j = 1; j <= g; ++j)
            elementarystarts(d, sets[static_cast<std::size_t>(j - 1)], false, 500 / g, j - 1, hooks, starts);
        std::vector<Tbestlist> lists(static_cast<std::size_t>(g));
        {
            const auto res = runstarts(d, starts, threads);
            for (std::size_t i = 0; i < res.size(); ++i)
                offer(lists[static_cast<std::size_t>(starts[i].list)], res[i].objective, res[i].b, p);
        }
        if (!hooks.goon(30)) {
            result.error = true;
            return result;
        }
        merged.N = M;
        merged.rows = rows;
        merged.hs = static_cast<int>(M * coverage);
        merged.windowed = M - merged.hs > 200;
        std::vector<Tstart> mstarts;
        for (const auto &list : lists)
            liststarts(list, merged, 10, mstarts);
        const auto res = runstarts(d, mstarts, threads);
        for (const auto &r : res)
            offer(best, r.objective, r.b, p);
    }
    if (!hooks.goon(60)) {
        result.error = true;
        return result;
    }

    // Final stage: the stored solutions converge on all points.
    const Tpointset all = allpoints(n, h, 100, partitioned && n - h > 200);
    std::vector<Tstart> starts;
    liststarts(best, all, n > 5000 ? 1 : 10, starts);
    const auto res = runstarts(d, starts, threads);
    double bestobjective = kEmptyobjective;
    Tcoef b{0.0, 0.0, 0.0};
    bool found = false;
    if (!partitioned && !res.empty()) {
        bestobjective = res[0].firstobjective;
        b = res[0].firstb;
        found = true;
    }
    for (const auto &r : res)
        if (r.bestobjective < bestobjective) {
            bestobjective = r.bestobjective;
            b = r.bestb;
            found = true;
        }
    hooks.goon(100);
    if (!found) {
        // No subset gave a line (every pair of points shares its x).
        result.error = true;
        return result;
    }
    rtran(b.data(), scale, p);
    result.slope = b[1];
    result.intercept = origin ? 0.0 : b[2];
    result.objective = bestobjective;
    return result;
}
