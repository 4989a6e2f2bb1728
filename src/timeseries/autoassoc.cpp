#include "timeseries/autoassoc.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "numlib/descriptive.h"
#include "numlib/specialfunctions.h"
#include "platform/cores.h"
#include "platform/threadstart.h"

namespace {

constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

// The known values of vec[1..n], sorted ascending into a[1..N]; returns N.
int sortedknown(const TarrayE &vec, int n, TarrayE &a) {
    a = TarrayE(n + 1);
    int N = 0;
    for (int i = 1; i <= n; ++i)
        if (isknown(vec[i]))
            a[++N] = vec[i];
    heapsortvec(N, a);
    return N;
}

// Equal pairs f[k] and pairs of known values g[k] at the lags 0 .. cn - 1.
// With a pacer, its hooks are asked by time before each lag (n / 2 lags of
// n pairs: seconds at 10^5 values); false when they said stop.
bool lagpairs(const TarrayE &vec, int n, int cn, std::vector<int> &f, std::vector<int> &g, Tpacer *pacer = nullptr) {
    f.assign(static_cast<std::size_t>(cn), 0);
    g.assign(static_cast<std::size_t>(cn), 0);
    for (int k = 0; k < cn; ++k) {
        if (pacer && !pacer->goon([&] { return static_cast<int>(100LL * k / cn); }))
            return false;
        for (int h = 1; h + k <= n; ++h)
            if (isknown(vec[h]) && isknown(vec[h + k])) {
                ++g[static_cast<std::size_t>(k)];
                f[static_cast<std::size_t>(k)] += vec[h] == vec[h + k];
            }
    }
    return true;
}

// The sequence as state indices 0 .. m - 1 (ascending values, the missing
// value last as a state of its own) with the number of positions of each.
struct Tcoded {
    std::vector<int> code; // position 0 .. n - 1
    std::vector<int> count;
    int missing = -1; // the missing value's state, -1 when none is missing
};

Tcoded codestates(const TarrayE &vec, int n) {
    TarrayE a;
    const int N = sortedknown(vec, n, a);
    std::vector<double> values;
    for (int i = 1; i <= N; ++i)
        if (values.empty() || a[i] != values.back())
            values.push_back(a[i]);
    Tcoded c;
    c.count.assign(values.size(), 0);
    if (N < n) {
        c.missing = static_cast<int>(values.size());
        c.count.push_back(0);
    }
    for (int i = 1; i <= n; ++i) {
        const int s = isknown(vec[i])
                          ? static_cast<int>(std::lower_bound(values.begin(), values.end(), vec[i]) - values.begin())
                          : c.missing;
        c.code.push_back(s);
        ++c.count[static_cast<std::size_t>(s)];
    }
    return c;
}

// One thread's walk of the arrangement tree. Positions 0 .. n - 1 are
// filled from n - 1 down; mask[s] holds the filled positions of state s, so
// the equal pairs that filling position p with s adds are the bits of
// mask[s] at p + 1 .. p + cn - 1, one per lag. Pairs of known values change
// only where values are missing.
class Twalker {
  public:
    Twalker(const Tcoded &c, int n, int cn, const std::vector<int> &fo, const std::vector<int> &go)
        : n_(n), cn_(cn), missing_(c.missing), left_(c.count), mask_(c.count.size(), 0), fo_(fo), go_(go),
          f_(static_cast<std::size_t>(cn), 0), g_(static_cast<std::size_t>(cn), 0),
          atleast_(static_cast<std::size_t>(cn), 0) {
        lagbits_ = cn <= 1 ? 0 : (uint64_t{1} << (cn - 1)) - 1;
        for (std::size_t st = 0; st < left_.size(); ++st)
            if (left_[st] > 0)
                avail_ |= uint64_t{1} << st;
        // Without missing values every arrangement has the observed pairs.
        if (missing_ < 0)
            for (int k = 0; k < cn; ++k)
                g_[static_cast<std::size_t>(k)] = n - k;
    }

    // Called every few thousand nodes; false stops the walk.
    std::function<bool()> poll;

    // Fills the positions below a prefix of states for n - 1, n - 2, ...;
    // false when the walk was stopped.
    bool walkbelow(const uint8_t *prefix, int depth) {
        int p = n_ - 1;
        int prev = -1;
        for (int d = 0; d < depth; ++d, --p) {
            place(p, prefix[d]);
            prev = prefix[d];
        }
        const bool done = walk(p, prev);
        for (int d = depth - 1; d >= 0; --d)
            unplace(++p, prefix[d]);
        return done;
    }

    // Every repetition-free prefix of the given depth, in tree order.
    void prefixes(int p, int prev, int depth, std::vector<uint8_t> &path, std::vector<uint8_t> &out) {
        if (depth == 0) {
            out.insert(out.end(), path.begin(), path.end());
            return;
        }
        for (int s = 0; s < static_cast<int>(left_.size()); ++s)
            if (s != prev && left_[static_cast<std::size_t>(s)] > 0) {
                --left_[static_cast<std::size_t>(s)];
                path.push_back(static_cast<uint8_t>(s));
                prefixes(p - 1, s, depth - 1, path, out);
                path.pop_back();
                ++left_[static_cast<std::size_t>(s)];
            }
    }

    int64_t total = 0;
    std::vector<int64_t> &atleast() { return atleast_; }

  private:
    void place(int p, int s) {
        const auto su = static_cast<std::size_t>(s);
        // Two missing values form no pair.
        if (s != missing_)
            for (uint64_t b = (mask_[su] >> (p + 1)) & lagbits_; b; b &= b - 1)
                ++f_[static_cast<std::size_t>(std::countr_zero(b) + 1)];
        if (missing_ >= 0 && s != missing_) {
            for (uint64_t b = (known_ >> (p + 1)) & lagbits_; b; b &= b - 1)
                ++g_[static_cast<std::size_t>(std::countr_zero(b) + 1)];
            known_ |= uint64_t{1} << p;
        }
        mask_[su] |= uint64_t{1} << p;
        if (--left_[su] == 0)
            avail_ &= ~(uint64_t{1} << s);
    }
    void unplace(int p, int s) {
        const auto su = static_cast<std::size_t>(s);
        mask_[su] &= ~(uint64_t{1} << p);
        ++left_[su];
        avail_ |= uint64_t{1} << s;
        if (s != missing_)
            for (uint64_t b = (mask_[su] >> (p + 1)) & lagbits_; b; b &= b - 1)
                --f_[static_cast<std::size_t>(std::countr_zero(b) + 1)];
        if (missing_ >= 0 && s != missing_) {
            known_ &= ~(uint64_t{1} << p);
            for (uint64_t b = (known_ >> (p + 1)) & lagbits_; b; b &= b - 1)
                --g_[static_cast<std::size_t>(std::countr_zero(b) + 1)];
        }
    }

    // A complete arrangement. Lag 0 always has association 1, the observed
    // one; at the other lags f/g >= fo/go compared in integers (exact, and
    // the same as comparing the quotients, which differ by at least
    // 1/n^2 when they differ).
    void leaf() {
        ++total;
        ++atleast_[0];
        const auto cn = static_cast<std::size_t>(cn_);
        if (missing_ < 0) {
            for (std::size_t k = 1; k < cn; ++k)
                atleast_[k] += f_[k] >= fo_[k];
            return;
        }
        for (std::size_t k = 1; k < cn; ++k) {
            const int64_t f = f_[k], g = g_[k];
            atleast_[k] += g > 0 && f * go_[k] >= int64_t{fo_[k]} * g;
        }
    }

    bool walk(int p, int prev) {
        if (p < 0) {
            leaf();
            return true;
        }
        // Most nodes are last positions, with one state left: its equal
        // pairs are added in place rather than placed and taken back.
        if (p == 0 && missing_ < 0) {
            const int s = std::countr_zero(avail_);
            if (s == prev)
                return true;
            const uint64_t same = (mask_[static_cast<std::size_t>(s)] >> 1) & lagbits_;
            ++total;
            ++atleast_[0];
            for (std::size_t k = 1; k < static_cast<std::size_t>(cn_); ++k)
                atleast_[k] += f_[k] + static_cast<int>((same >> (k - 1)) & 1) >= fo_[k];
            return true;
        }
        if ((++nodes_ & 0x3fff) == 0 && poll && !poll())
            return false;
        uint64_t choices = avail_;
        if (prev >= 0)
            choices &= ~(uint64_t{1} << prev);
        for (; choices; choices &= choices - 1) {
            const int s = std::countr_zero(choices);
            // The p positions below cannot hold s at the first of them, so
            // at most p/2 of them: more leaves no arrangement to find.
            if (2 * (left_[static_cast<std::size_t>(s)] - 1) > p)
                continue;
            place(p, s);
            const bool goon = walk(p - 1, s);
            unplace(p, s);
            if (!goon)
                return false;
        }
        return true;
    }

    int n_, cn_, missing_;
    std::vector<int> left_;
    std::vector<uint64_t> mask_;
    uint64_t known_ = 0;
    uint64_t avail_ = 0; // the states with positions left
    uint64_t lagbits_;
    const std::vector<int> &fo_, &go_;
    std::vector<int> f_, g_;
    std::vector<int64_t> atleast_;
    uint64_t nodes_ = 0;
};

} // namespace

double expectedassoc(const TarrayE &vec, int n) {
    TarrayE a;
    const int N = sortedknown(vec, n, a);
    if (N < 2)
        return undefined;
    double sum = 0;
    for (int i = 1, run = 1; i <= N; ++i, ++run)
        if (i == N || a[i + 1] != a[i]) {
            sum += static_cast<double>(run) * run;
            run = 0;
        }
    const double dn = N;
    return (sum - dn) / (dn * dn - dn);
}

namespace {

bool autoassocpaced(const TarrayE &vec, int n, int cn, TarrayE &cvec, TarrayE &pvec, double &E, Tpacer *pacer) {
    E = expectedassoc(vec, n);
    std::vector<int> f, g;
    if (!lagpairs(vec, n, cn, f, g, pacer))
        return false;
    cvec = TarrayE(cn + 1);
    pvec = TarrayE(cn + 1);
    for (int k = 0; k < cn; ++k) {
        const double fk = f[static_cast<std::size_t>(k)], gk = g[static_cast<std::size_t>(k)];
        if (gk == 0) {
            cvec[k + 1] = pvec[k + 1] = undefined;
            continue;
        }
        cvec[k + 1] = fk / gk;
        // E = 0 leaves the "same" cell without an expectation.
        if (!(E > 0)) {
            pvec[k + 1] = undefined;
            continue;
        }
        const double D = fk - E * gk;
        const double x2 = (D - 0.5) * (D - 0.5) / (E * gk) + (D + 0.5) * (D + 0.5) / ((1 - E) * gk);
        pvec[k + 1] = incgammaq(0.5, x2 / 2);
    }
    return true;
}

} // namespace

double autoassoc(const TarrayE &vec, int n, int cn, TarrayE &cvec, TarrayE &pvec) {
    double E = 0;
    autoassocpaced(vec, n, cn, cvec, pvec, E, nullptr);
    return E;
}

bool autoassoc(const TarrayE &vec, int n, int cn, TarrayE &cvec, TarrayE &pvec, double &E, const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    return autoassocpaced(vec, n, cn, cvec, pvec, E, &pacer);
}

Tnorepcounts norepcount(const TarrayE &vec, int n, int cn, int threads, const Trunhooks &hooks) {
    Tnorepcounts r;
    r.atleast.assign(static_cast<std::size_t>(std::max(cn, 0)), 0);
    if (n < 1 || n > 63 || cn < 1)
        return r;
    if (!hooks.goon(0)) {
        r.stopped = true;
        return r;
    }
    const Tcoded coded = codestates(vec, n);
    std::vector<int> fo, go;
    lagpairs(vec, n, cn, fo, go);

    if (threads <= 0) {
        threads = processcores();
    }
    // Subtrees enough for the threads to share the work evenly, however
    // unequal they are: the shallowest depth with at least 64 per thread.
    Twalker root(coded, n, cn, fo, go);
    std::vector<uint8_t> prefixes, path;
    int depth = 0;
    std::size_t count = 1;
    while (depth < n && count < static_cast<std::size_t>(64) * static_cast<std::size_t>(threads)) {
        ++depth;
        prefixes.clear();
        root.prefixes(n - 1, -1, depth, path, prefixes);
        count = prefixes.size() / static_cast<std::size_t>(depth);
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::atomic<int> running{0};
    std::mutex sum;
    auto totals = [&](Twalker &w) {
        std::lock_guard lock(sum);
        r.totperm += w.total;
        for (std::size_t k = 0; k < r.atleast.size(); ++k)
            r.atleast[k] += w.atleast()[k];
    };
    auto work = [&](Twalker &w) {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count || stop.load(std::memory_order_relaxed))
                break;
            if (!w.walkbelow(prefixes.data() + i * static_cast<std::size_t>(depth), depth))
                break;
        }
        totals(w);
    };
    // The calling thread asks the hook at most every 10 ms, also while it
    // waits for the others after its own share.
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    auto ask = [&] {
        if (stop.load(std::memory_order_relaxed))
            return false;
        const auto now = clock::now();
        if (now - last < std::chrono::milliseconds(10))
            return true;
        last = now;
        const std::size_t taken = std::min(next.load(std::memory_order_relaxed), count);
        if (!hooks.goon(static_cast<int>(100.0 * static_cast<double>(taken) / static_cast<double>(count)))) {
            stop.store(true);
            return false;
        }
        return true;
    };

    // A walk that throws (out of memory) stops the others at their next
    // subtree; its exception is thrown here once every thread has ended.
    Tfirstfailure failure;
    auto helper = [&]() noexcept {
        try {
            Twalker w(coded, n, cn, fo, go);
            w.poll = [&stop] { return !stop.load(std::memory_order_relaxed); };
            work(w);
        } catch (...) {
            failure.keep();
            stop.store(true);
        }
        running.fetch_sub(1);
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(std::max(threads - 1, 0)));
    {
        Tjoinall join(pool);
        for (int t = 1; t < threads; ++t) {
            running.fetch_add(1);
            if (!trystartthread(pool, helper)) {
                running.fetch_sub(1); // out of threads: the running ones take the rest
                break;
            }
        }
        try {
            Twalker own(coded, n, cn, fo, go);
            own.poll = ask;
            work(own);
            while (running.load() > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ask();
            }
        } catch (...) {
            failure.keep();
            stop.store(true);
        }
    }
    failure.rethrow();
    r.stopped = stop.load();
    return r;
}

Tnorepcounts norep_perm(const TarrayE &vec, int n, int cn, const TarrayE &cvec, TarrayE &pvec, int threads,
                        const Trunhooks &hooks) {
    Tnorepcounts c = norepcount(vec, n, cn, threads, hooks);
    if (c.stopped)
        return c;
    pvec = TarrayE(cn + 1);
    for (int k = 0; k < cn; ++k)
        pvec[k + 1] = std::isnan(cvec[k + 1]) || c.totperm == 0
                          ? undefined
                          : static_cast<double>(c.atleast[static_cast<std::size_t>(k)]) /
                                static_cast<double>(c.totperm);
    return c;
}
