#include "ordination/dca.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "ordination/correspondcompute.h"
#include "platform/dialogs.h"

namespace {

// Species totals are raised to this, so the averaging never divides by 0;
// a species left at it took no part.
constexpr double tinytotal = 1e-11;

// Lengths of the segment vectors of DETRND and STRTCH (index 0 unused).
constexpr int segmentslots = 101;

// Overflowing totals (huge abundances) leave NaN or infinity in the
// vectors; such an axis fails instead of being cut or shown.
bool allfinite(const TarrayE &v, int n) {
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

std::atomic<long long> parallelmin{dcaparallelmin};
std::atomic<bool> narrowallowed{true};

// Entries in one part of a parallel product: small enough that a thread the
// system takes away in the middle of a part holds the step up only briefly.
constexpr int partentries = 8192;

// The threads of the products (the calling one counted); 0: as many as the
// cores other work leaves free, at most 8, looked at every two seconds.
std::atomic<int> teamthreads{0};
constexpr int mostthreads = 8;
constexpr std::chrono::seconds lookagain{2};

// The team of the products, made on first use and kept: a run hands out a
// thousand products or more, each a few tens of microseconds. A second run
// at the same time (another window) finds it busy and sums on its own
// thread, to the same results.
//
// On a machine busy with other work the team's threads are not always
// running when a product needs them, and a product then waits for a part
// held by a thread the system took away. So each kind of product keeps
// the time an entry took lately on the team and alone and goes the faster
// way, trying the other way now and then (twice in a row: the team's
// threads may be asleep the first time), less often each time: on a busy
// machine most products on the team are quick and now and then one waits
// milliseconds, so the team would win every try and lose at the next wait.
// Either way gives the same numbers.
struct Tpace {
    int entries = 0;         // the store size the times are for
    double perentry[2] = {}; // seconds an entry, alone and on the team; 0 not yet timed
    int gap = 16;            // products between tries of the slower way
    int until = 16;          // products until the next try
    int trying = 0;          // products of the current try still to go
};
struct Tproductteam {
    std::mutex busy;
    std::unique_ptr<Tthreadteam> team; // under busy, as the rest
    int asked = 0;                      // the threads it was made with (it may have fewer)
    Tpace pace[2];                      // of the sums onto the species and onto the samples
    int freecores = 1;                  // the threads the load left free at the last look
    std::chrono::steady_clock::time_point look;
    bool lastonteam = false; // the last product went on the team (its threads are in the load)
};

// Calls body(from, to) over rows 1..n, where row r holds the entries from
// first(r) on (first(1) = 1, first(n + 1) = entries + 1): in parts of about
// equal entries on the team for a large store, else at once.
template <class First, class Body> void forrows(int kind, int n, int entries, First first, Body body) {
    if (entries < parallelmin.load(std::memory_order_relaxed) || n < 2) {
        body(1, n);
        return;
    }
    static Tproductteam shared;
    std::unique_lock lock(shared.busy, std::try_to_lock);
    if (!lock.owns_lock()) {
        body(1, n);
        return;
    }
    int threads = teamthreads.load(std::memory_order_relaxed);
    if (threads == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= shared.look) {
            const int own = shared.lastonteam && shared.team ? shared.team->threads() : 1;
            shared.freecores = std::min(idlecores(own), mostthreads);
            shared.look = now + lookagain;
        }
        threads = shared.freecores;
    }
    const int parts = std::min(n, std::max(threads, entries / partentries));
    if (threads < 2) {
        shared.lastonteam = false;
        body(1, n);
        return;
    }
    if (!shared.team || shared.asked != threads) {
        shared.team = std::make_unique<Tthreadteam>(threads);
        shared.asked = threads;
        shared.pace[0] = shared.pace[1] = Tpace();
    }
    Tpace &pace = shared.pace[kind];
    if (pace.entries != entries)
        pace = Tpace{entries};
    bool onteam = pace.perentry[1] <= pace.perentry[0];
    bool timed = true;
    if (pace.perentry[1] == 0.0) {
        onteam = true;
    } else if (pace.perentry[0] == 0.0) {
        onteam = false;
    } else if (pace.trying > 0 || --pace.until <= 0) {
        if (pace.trying == 0)
            pace.trying = 2;
        onteam = !onteam;
        // The first try after a while alone wakes the team: not timed.
        timed = !(onteam && pace.trying == 2);
        if (--pace.trying == 0) {
            pace.gap = std::min(pace.gap * 2, 1024);
            pace.until = pace.gap;
        }
    }
    shared.lastonteam = onteam;
    const auto began = std::chrono::steady_clock::now();
    if (!onteam)
        body(1, n);
    // Part p starts at the first row whose entries start past its share.
    auto start = [&](int p) {
        if (p == 1)
            return 1;
        const long long past = static_cast<long long>(entries) * (p - 1) / parts;
        int lo = 1, hi = n + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (first(mid) - 1 < past)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    auto part = [&](int32_t p) {
        const int from = start(p), to = p == parts ? n : start(p + 1) - 1;
        if (from <= to)
            body(from, to);
    };
    if (onteam)
        shared.team->run(parts, part);
    if (timed) {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() / entries;
        double &was = pace.perentry[onteam ? 1 : 0];
        was = was == 0.0 ? t : 0.875 * was + 0.125 * t;
    }
}

double sumsq(const TarrayE &v, const TarrayE &w, int n) {
    double s = 0.0;
    for (int j = 1; j <= n; ++j)
        s += v[j] * v[j] * w[j];
    return s;
}

} // namespace

namespace {

// A positive, known, finite value: one the store takes. Written without
// branches: whether a cell of a sparse table is taken is a coin toss the
// processor cannot foresee.
bool stored(double v) {
    return static_cast<bool>(static_cast<int>(v > 0.0) & static_cast<int>(v != MISSING) &
                             static_cast<int>(v <= std::numeric_limits<double>::max()));
}

} // namespace

long long dcacountentries(const TarrayDD &data, int rows, int cols, Tpacer *pacer) {
    long long n = 0;
    for (int i = 1; i <= rows; ++i) {
        if (pacer != nullptr && !pacer->goon(0))
            break;
        const double *row = data[i].data();
        for (int j = 1; j <= cols; ++j)
            n += stored(row[j]);
    }
    return n;
}

bool QUIKIN(const TarrayDD &data, int rows, int cols, int capacity, Tdcastore &store, Tpacer *pacer) {
    store = Tdcastore();
    const auto goon = [pacer] { return pacer == nullptr || pacer->goon(0); };
    const auto stopped = [&store] {
        store = Tdcastore();
        return false;
    };
    // The store is sized from the entries there are, not from rows x columns,
    // and a table above the capacity is refused before anything is made.
    const long long count = dcacountentries(data, rows, cols, pacer);
    if (!goon())
        return stopped();
    if (count > capacity) {
        dialogs().error("No more space for data: " + std::to_string(count) + " positive values, more than the " +
                        std::to_string(capacity) + " a run can hold. Select fewer samples or species.");
        return false;
    }
    store.entryspecies = TarrayI(static_cast<int>(count) + 1);
    store.entryvalue = TarrayE(static_cast<int>(count) + 1);
    store.samplefirst = TarrayI(rows + 1);
    store.samplelast = TarrayI(rows + 1);
    store.samplerow = TarrayI(rows + 1);
    // Each row is gathered into a buffer first, every cell written and the
    // taken ones kept by the count (no branch), then copied to the store.
    std::vector<int32_t> species(static_cast<std::size_t>(cols) + 1);
    std::vector<double> values(static_cast<std::size_t>(cols) + 1);
    int j = 0;
    for (int k = 1; k <= rows; ++k) {
        if (!goon())
            return stopped();
        const double *row = data[k].data();
        int n = 0;
        for (int m = 1; m <= cols; ++m) {
            species[static_cast<std::size_t>(n)] = m;
            values[static_cast<std::size_t>(n)] = row[m];
            n += stored(row[m]);
        }
        if (n == 0)
            continue; // a sample without a positive value stores nothing
        const int first = j + 1;
        std::copy_n(species.begin(), n, store.entryspecies.data() + first);
        std::copy_n(values.begin(), n, store.entryvalue.data() + first);
        j += n;
        store.N = std::max(store.N, species[static_cast<std::size_t>(n - 1)]);
        // Samples close up in their order and remember their rows.
        const int l = ++store.MI;
        store.samplefirst[l] = first;
        store.samplelast[l] = j;
        store.samplerow[l] = k;
    }
    // Only the proportions of the abundances count: they are kept divided
    // by a power of two near the largest, exactly, so that the squares and
    // totals of huge or tiny values neither overflow nor underflow.
    if (!goon())
        return stopped();
    powerscaleby(store.entryvalue, powerscaleexponent(store.entryvalue));
    if (!goon())
        return stopped();
    // The species-ordered copy, by counting, in the layout of the products.
    store.narrow = narrowallowed.load(std::memory_order_relaxed) && store.MI <= 65535 && store.N <= 65535;
    for (int e = 1; e <= j && store.narrow; ++e)
        store.narrow = static_cast<double>(static_cast<float>(store.entryvalue[e])) == store.entryvalue[e];
    store.speciesfirst = TarrayI(store.N + 2);
    for (int e = 1; e <= j; ++e)
        ++store.speciesfirst[store.entryspecies[e]];
    int next = 1;
    for (int m = 1; m <= store.N + 1; ++m) {
        const int c = m <= store.N ? store.speciesfirst[m] : 0;
        store.speciesfirst[m] = next;
        next += c;
    }
    auto byspecies = [&](auto &sample, auto &value) {
        TarrayI fill(store.N + 1);
        for (int i = 1; i <= store.MI; ++i) {
            if (!goon())
                return false;
            for (int e = store.samplefirst[i]; e <= store.samplelast[i]; ++e) {
                const int m = store.entryspecies[e];
                const int at = store.speciesfirst[m] + fill[m]++;
                sample[at] = static_cast<std::remove_reference_t<decltype(sample[at])>>(i);
                value[at] = static_cast<std::remove_reference_t<decltype(value[at])>>(store.entryvalue[e]);
            }
        }
        return true;
    };
    if (!goon())
        return stopped();
    if (store.narrow) {
        store.entryspecies16 = DynArray<uint16_t>(j + 1);
        store.entryvalue32 = DynArray<float>(j + 1);
        for (int e = 1; e <= j; ++e) {
            store.entryspecies16[e] = static_cast<uint16_t>(store.entryspecies[e]);
            store.entryvalue32[e] = static_cast<float>(store.entryvalue[e]);
        }
        store.bysample16 = DynArray<uint16_t>(j + 1);
        store.byvalue32 = DynArray<float>(j + 1);
        if (!byspecies(store.bysample16, store.byvalue32))
            return stopped();
    } else {
        store.bysample = TarrayI(j + 1);
        store.byvalue = TarrayE(j + 1);
        if (!byspecies(store.bysample, store.byvalue))
            return stopped();
    }
    return true;
}

void setdcaparallelmin(long long entries) { parallelmin = entries; }

void setdcathreads(int threads) { teamthreads = std::max(threads, 0); }

void setdcanarrow(bool allowed) { narrowallowed = allowed; }

void XMAXMI(const TarrayE &v, double &vmax, double &vmin, int length) {
    vmax = -1e10;
    vmin = 1e10;
    for (int i = 1; i <= length; ++i) {
        vmax = std::max(vmax, v[i]);
        vmin = std::min(vmin, v[i]);
    }
}

// For each row r = from .. to: a state s made from `start`, add(s, r, e)
// for its entries e = first(r) .. last(r) in order, then done(r, s), rows in
// order. Four rows go together: four independent chains of additions
// instead of one, while every row sees its own entries in its own order
// and so comes to the same value to the last bit.
template <class State, class First, class Last, class Add, class Done>
void fourrows(int from, int to, First first, Last last, const State start, Add add, Done done) {
    int r = from;
    for (; r + 3 <= to; r += 4) {
        const int b0 = first(r), b1 = first(r + 1), b2 = first(r + 2), b3 = first(r + 3);
        const int n0 = last(r) - b0 + 1, n1 = last(r + 1) - b1 + 1, n2 = last(r + 2) - b2 + 1,
                  n3 = last(r + 3) - b3 + 1;
        const int n = std::min(std::min(n0, n1), std::min(n2, n3));
        State s0 = start, s1 = start, s2 = start, s3 = start;
        for (int k = 0; k < n; ++k) {
            add(s0, r, b0 + k);
            add(s1, r + 1, b1 + k);
            add(s2, r + 2, b2 + k);
            add(s3, r + 3, b3 + k);
        }
        for (int k = n; k < n0; ++k)
            add(s0, r, b0 + k);
        for (int k = n; k < n1; ++k)
            add(s1, r + 1, b1 + k);
        for (int k = n; k < n2; ++k)
            add(s2, r + 2, b2 + k);
        for (int k = n; k < n3; ++k)
            add(s3, r + 3, b3 + k);
        done(r, s0);
        done(r + 1, s1);
        done(r + 2, s2);
        done(r + 3, s3);
    }
    for (; r <= to; ++r) {
        State s = start;
        for (int e = first(r); e <= last(r); ++e)
            add(s, r, e);
        done(r, s);
    }
}

// out[r] = sum of v[index[e]] * value[e] over e = first(r) .. last(r), for
// r = from .. to, each sum from 0 in entry order.
template <class First, class Last, class Index, class Value>
void rowsums(int from, int to, First first, Last last, const Index *index, const Value *value, const double *v,
             double *out) {
    fourrows(
        from, to, first, last, 0.0,
        // A stored float widens to the double it came from.
        [&](double &s, int, int e) { s += v[index[e]] * static_cast<double>(value[e]); },
        [&](int r, double s) { out[r] = s; });
}

// Both sums add their terms in sample order, as the sample-by-sample
// scatter of the store would.
void XYMULT(const TarrayE &x, TarrayE &y, const Tdcastore &store) {
    auto first = [&](int j) { return store.speciesfirst[j]; };
    auto last = [&](int j) { return store.speciesfirst[j + 1] - 1; };
    forrows(0, store.N, store.speciesfirst[store.N + 1] - 1, first, [&](int from, int to) {
        if (store.narrow)
            rowsums(from, to, first, last, store.bysample16.data(), store.byvalue32.data(), x.data(), y.data());
        else
            rowsums(from, to, first, last, store.bysample.data(), store.byvalue.data(), x.data(), y.data());
    });
}

void YXMULT(const TarrayE &y, TarrayE &x, const Tdcastore &store) {
    auto first = [&](int i) { return store.samplefirst[i]; };
    auto last = [&](int i) { return store.samplelast[i]; };
    forrows(1, store.MI, store.entryspecies.length() - 1, first, [&](int from, int to) {
        if (store.narrow)
            rowsums(from, to, first, last, store.entryspecies16.data(), store.entryvalue32.data(), y.data(),
                    x.data());
        else
            rowsums(from, to, first, last, store.entryspecies.data(), store.entryvalue.data(), y.data(), x.data());
    });
}

void dcatotals(const Tdcastore &store, int species, TarrayE &sampletotal, TarrayE &speciestotal) {
    sampletotal = TarrayE(store.MI + 1);
    speciestotal = TarrayE(std::max(species, store.N) + 1);
    for (int i = 1; i <= store.MI; ++i)
        for (int e = store.samplefirst[i]; e <= store.samplelast[i]; ++e) {
            sampletotal[i] += store.entryvalue[e];
            speciestotal[store.entryspecies[e]] += store.entryvalue[e];
        }
    for (int j = 1; j < speciestotal.length(); ++j)
        speciestotal[j] = std::max(speciestotal[j], tinytotal);
}

void TRANS(const TarrayE &y, TarrayE &yy, TarrayE &x, int a, const Tdcawork &w) {
    const Tdcastore &store = *w.store;
    const int MI = store.MI;
    YXMULT(y, x, store);
    for (int i = 1; i <= MI; ++i)
        x[i] /= w.sampletotal[i];
    if (a > 0) {
        if (w.ira == 1) {
            auto uncorrelate = [&](const TarrayE &e) {
                double c = 0.0;
                for (int i = 1; i <= MI; ++i)
                    c += w.sampletotal[i] * x[i] * e[i];
                for (int i = 1; i <= MI; ++i)
                    x[i] -= c * e[i];
            };
            uncorrelate(w.xeig1);
            if (a >= 2)
                uncorrelate(w.xeig2);
            if (a >= 3)
                uncorrelate(w.xeig3);
        } else {
            // Detrending against axis 1 alone leaves a trend on axis 2
            // against axis 1 again; the symmetric orders repair that.
            auto detrend = [&](const TarrayI &seg) { DETRND(x, w.sampletotal, seg, MI, w.mk); };
            if (a == 1) {
                detrend(w.ix1);
            } else if (a == 2) {
                detrend(w.ix1);
                detrend(w.ix2);
                detrend(w.ix1);
            } else {
                detrend(w.ix1);
                detrend(w.ix2);
                detrend(w.ix3);
                detrend(w.ix2);
                detrend(w.ix1);
            }
        }
    }
    XYMULT(x, yy, store);
}

bool CUTUP(const TarrayE &x, TarrayI &segment, int MI, int mk) {
    double xmax = 0, xmin = 0;
    XMAXMI(x, xmax, xmin, MI);
    // Equal scores leave no width to cut: the caller fails the axis rather
    // than divide by zero.
    if (!(xmax > xmin))
        return false;
    const double width = (xmax - xmin) / (mk - 4);
    for (int i = 1; i <= MI; ++i) {
        const double k = std::trunc((x[i] - xmin) / width) + 3;
        segment[i] = static_cast<int>(std::clamp(k, 3.0, static_cast<double>(mk - 2)));
    }
    return true;
}

void DETRND(TarrayE &x, const TarrayE &sampletotal, const TarrayI &segment, int MI, int mk) {
    double s[segmentslots] = {}, t[segmentslots] = {}, z[segmentslots] = {};
    for (int i = 1; i <= MI; ++i) {
        const int k = segment[i];
        s[k] += x[i] * sampletotal[i];
        t[k] += sampletotal[i];
    }
    for (int k = 2; k <= mk - 1; ++k)
        z[k] = (s[k - 1] + s[k] + s[k + 1]) / (t[k - 1] + t[k] + t[k + 1] + 1e-12);
    for (int k = 3; k <= mk - 2; ++k)
        s[k] = (z[k - 1] + z[k] + z[k + 1]) / 3;
    for (int i = 1; i <= MI; ++i)
        x[i] -= s[segment[i]];
}

bool SEGMNT(TarrayE &x, TarrayE &y, TarrayE &zn, TarrayE &zv, int K, const Tdcastore &store,
            const TarrayE &sampletotal) {
    for (int k = 1; k <= K; ++k)
        zn[k] = zv[k] = -1e-20;
    double xmax = 0, xmin = 0;
    XMAXMI(x, xmax, xmin, store.MI);
    const double range = xmax - xmin;
    if (!(range > 0.0))
        return false;
    for (int i = 1; i <= store.MI; ++i)
        x[i] -= xmin;
    for (int j = 1; j <= store.N; ++j)
        y[j] -= xmin;
    const double width = range / K;
    struct Tspread {
        double p, v; // sum of squared values; of squared deviations, weighted
    };
    fourrows(
        1, store.MI, [&](int i) { return store.samplefirst[i]; }, [&](int i) { return store.samplelast[i]; },
        Tspread{0.0, 2e-20},
        [&](Tspread &s, int i, int e) {
            const double q = store.entryvalue[e];
            const double d = x[i] - y[store.entryspecies[e]];
            s.p += q * q;
            s.v += q * d * d;
        },
        [&](int i, Tspread s) {
            const double p = std::min(s.p / (sampletotal[i] * sampletotal[i]), 0.9999);
            const int k = static_cast<int>(std::clamp(std::trunc(x[i] / width) + 1, 1.0, static_cast<double>(K)));
            zv[k] += s.v / sampletotal[i];
            zn[k] += 1 - p;
        });
    return true;
}

int SMOOTH(TarrayE &z, int K) {
    int counter = 1;
    int passes = 0;
    TarrayE old(K + 1);
    while (passes < 50) {
        for (int k = 1; k <= K; ++k)
            old[k] = z[k];
        if (old[2] == 0.0)
            counter = 0;
        for (int k = 3; k <= K; ++k)
            if (old[k] <= 0.0)
                counter = 0;
        z[1] = 0.75 * old[1] + 0.25 * old[2];
        for (int k = 2; k <= K - 1; ++k)
            z[k] = 0.25 * old[k - 1] + 0.5 * old[k] + 0.25 * old[k + 1];
        z[K] = 0.25 * old[K - 1] + 0.75 * old[K];
        ++passes;
        if (++counter == 4)
            break;
    }
    return passes;
}

bool STRTCH(TarrayE &x, TarrayE &y, double threshold, const Tdcastore &store, const TarrayE &sampletotal,
            int *segments) {
    const int MI = store.MI, N = store.N;
    TarrayE zv(segmentslots), zn(segmentslots);
    if (segments)
        *segments = 0;
    for (int pass = 1; pass <= 2; ++pass) {
        if (!SEGMNT(x, y, zn, zv, 20, store, sampletotal))
            return false;
        SMOOTH(zv, 20);
        SMOOTH(zn, 20);
        double sum = 0.0;
        for (int k = 1; k <= 20; ++k)
            sum += zv[k] / zn[k];
        const double sd = std::sqrt(std::fabs(sum) / 20);
        if (!(sd > 0.0) || !std::isfinite(sd))
            return false;
        for (int i = 1; i <= MI; ++i)
            x[i] /= sd;
        for (int j = 1; j <= N; ++j)
            y[j] /= sd;
        double L = 0, xmin = 0;
        XMAXMI(x, L, xmin, MI);
        L = std::max(L, 0.0);
        if (L < threshold || pass == 2)
            return true;
        const int K = static_cast<int>(std::clamp(std::trunc(5 * L) + 1, 10.0, 45.0));
        if (segments)
            *segments = K;
        if (!SEGMNT(x, y, zn, zv, K, store, sampletotal))
            return false;
        SMOOTH(zv, K);
        SMOOTH(zn, K);
        double S = 0.0;
        for (int k = 1; k <= K; ++k) {
            zv[k] = 1 / std::sqrt(0.2 / L + zv[k] / zn[k]);
            S += zv[k];
        }
        for (int k = 1; k <= K; ++k)
            zv[k] = zv[k] * L / S;
        zn[1] = 0;
        for (int k = 1; k <= K; ++k)
            zn[k + 1] = zn[k] + zv[k];
        const double width = L / K;
        for (int j = 1; j <= N; ++j) {
            const double u = y[j] / width;
            const int k = static_cast<int>(std::clamp(std::trunc(u) + 1, 1.0, static_cast<double>(K)));
            y[j] = zn[k] + zv[k] * (u - (k - 1));
        }
        YXMULT(y, x, store);
        for (int i = 1; i <= MI; ++i)
            x[i] /= sampletotal[i];
    }
    return true;
}

bool EIGY(TarrayE &x, TarrayE &y, double &eigenvalue, int a, int rescalings, double threshold,
          const Tdcawork &w) {
    const Tdcastore &store = *w.store;
    const int N = store.N, MI = store.MI;
    const TarrayE &aidot = w.speciestotal;
    TarrayE y2(N + 1), y3(N + 1), y4(N + 1), y5(N + 1);

    double tot = 0.0;
    for (int j = 1; j <= N; ++j) {
        tot += aidot[j];
        y[j] = j;
    }
    if (N < 1 || tot == 0.0)
        return false;
    y[1] = 1.1;
    TRANS(y, y2, x, a, w);
    for (int j = 1; j <= N; ++j)
        y[j] = y2[j];

    // The residual of v against T v / sqrt(|T^2 v|) must fall below this.
    const double powertol = 0.05 * dcatol;
    double a11 = 0.0;
    int count = 0;
    // A round runs over every entry of the store four times.
    const auto goon = [&w] { return w.pacer == nullptr || w.pacer->goon(w.percent); };
    for (;;) {
        if (!goon())
            return false;
        // Centre and normalise y.
        double m = 0.0;
        for (int j = 1; j <= N; ++j)
            m += y[j] * aidot[j];
        m /= tot;
        for (int j = 1; j <= N; ++j)
            y[j] -= m;
        const double e = std::sqrt(sumsq(y, aidot, N));
        if (e == 0.0)
            return false;
        for (int j = 1; j <= N; ++j)
            y[j] /= e;

        TRANS(y, y2, x, a, w);
        double s = 0.0;
        a11 = 0.0;
        for (int j = 1; j <= N; ++j) {
            s += y2[j];
            a11 += y2[j] * y[j];
        }
        for (int j = 1; j <= N; ++j)
            y2[j] = y2[j] / aidot[j] - (s / tot + a11 * y[j]);
        const double b1 = std::sqrt(sumsq(y2, aidot, N));
        if (b1 == 0.0)
            return false;
        for (int j = 1; j <= N; ++j)
            y2[j] /= b1;
        if (b1 < dcatol || count > 999)
            break;
        ++count;

        TRANS(y2, y3, x, a, w);
        double a22 = 0.0, p = 0.0, q = 0.0;
        s = 0.0;
        for (int j = 1; j <= N; ++j) {
            s += y3[j];
            a22 += y3[j] * y2[j];
            p += y3[j] * y[j];
        }
        for (int j = 1; j <= N; ++j)
            y3[j] = y3[j] / aidot[j] - (s / tot + a22 * y2[j] + p * y[j]);
        double b2 = std::sqrt(sumsq(y3, aidot, N));
        double a33 = 0.0, b3 = 0.0, a44 = 0.0;
        if (b2 > dcatol) {
            for (int j = 1; j <= N; ++j)
                y3[j] /= b2;
            TRANS(y3, y4, x, a, w);
            s = a33 = p = q = 0.0;
            for (int j = 1; j <= N; ++j) {
                s += y4[j];
                a33 += y4[j] * y3[j];
                p += y4[j] * y[j];
                q += y4[j] * y2[j];
            }
            for (int j = 1; j <= N; ++j)
                y4[j] = y4[j] / aidot[j] - (s / tot + a33 * y3[j] + p * y[j] + q * y2[j]);
            b3 = std::sqrt(sumsq(y4, aidot, N));
            if (b3 > dcatol) {
                for (int j = 1; j <= N; ++j)
                    y4[j] /= b3;
                TRANS(y4, y5, x, a, w);
                for (int j = 1; j <= N; ++j)
                    a44 += y4[j] * y5[j];
            } else {
                b3 = 0.0;
            }
        } else {
            b2 = 0.0;
        }

        // The largest eigenvector of the tridiagonal T by the power method
        // on T^2, whose test is skipped every fifth round.
        double v[4] = {1.0, 0.1, 0.01, 0.001};
        for (int r = 1; r <= 100; ++r) {
            const double u[4] = {a11 * v[0] + b1 * v[1], b1 * v[0] + a22 * v[1] + b2 * v[2],
                                 b2 * v[1] + a33 * v[2] + b3 * v[3], b3 * v[2] + a44 * v[3]};
            const double t[4] = {a11 * u[0] + b1 * u[1], b1 * u[0] + a22 * u[1] + b2 * u[2],
                                 b2 * u[1] + a33 * u[2] + b3 * u[3], b3 * u[2] + a44 * u[3]};
            const double n = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2] + t[3] * t[3]);
            if (n == 0.0)
                return false;
            for (int k = 0; k < 4; ++k)
                v[k] = t[k] / n;
            if (r % 5 == 0)
                continue;
            const double rn = std::sqrt(n);
            double resid = 0.0;
            for (int k = 0; k < 4; ++k)
                resid += (v[k] - u[k] / rn) * (v[k] - u[k] / rn);
            if (std::sqrt(resid) < powertol)
                break;
        }
        for (int j = 1; j <= N; ++j)
            y[j] = v[0] * y[j] + v[1] * y2[j] + v[2] * y3[j] + v[3] * y4[j];
    }

    // The largest absolute species score positive.
    double ymax = 0, ymin = 0;
    XMAXMI(y, ymax, ymin, N);
    if (ymax < -ymin) {
        for (int j = 1; j <= N; ++j)
            y[j] = -y[j];
        std::swap(ymax, ymin);
        ymax = -ymax;
        ymin = -ymin;
    }
    YXMULT(y, x, store);
    for (int i = 1; i <= MI; ++i)
        x[i] /= w.sampletotal[i];
    if (!std::isfinite(a11) || !allfinite(x, MI) || !allfinite(y, N))
        return false;

    if (rescalings != 0 && a11 <= 0.999) {
        for (int r = 1; r <= rescalings; ++r)
            if (!goon() || !STRTCH(x, y, threshold, store, w.sampletotal))
                return false;
        if (!allfinite(x, MI) || !allfinite(y, N))
            return false;
        eigenvalue = a11;
        return true;
    }

    const double sx = std::sqrt(sumsq(x, w.sampletotal, MI));
    if (sx == 0.0)
        return false;
    for (int i = 1; i <= MI; ++i)
        x[i] /= sx;
    for (int j = 1; j <= N; ++j)
        y[j] /= sx;
    double d = 0.0;
    if (a11 > 0.999) {
        // Groups sharing no species: no spread within samples to measure.
        d = std::max(ymax, -ymin) / sx;
    } else {
        for (int i = 1; i <= MI; ++i)
            for (int e = store.samplefirst[i]; e <= store.samplelast[i]; ++e) {
                const double dev = x[i] - y[store.entryspecies[e]];
                d += store.entryvalue[e] * dev * dev;
            }
        d = std::sqrt(d / tot);
    }
    if (d == 0.0 || !std::isfinite(d))
        return false;
    for (int j = 1; j <= N; ++j)
        y[j] /= d;
    if (!allfinite(x, MI) || !allfinite(y, N))
        return false;
    eigenvalue = a11;
    return true;
}

double dcahundredths(double v) { return std::trunc(100 * v); }

Tdcaresult dcacompute(const TarrayDD &data, int rows, int cols, const Tdcaoptions &options,
                      const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    Tdcaresult r;
    r.rows = rows;
    r.cols = cols;
    r.eigenvalue = TarrayE(5);
    r.eigenvalue.fill(MISSING);
    r.rowscores = TarrayEE(rows + 1, 5);
    r.colscores = TarrayEE(cols + 1, 5);
    r.rowscores.fill(MISSING);
    r.colscores.fill(MISSING);

    Tdcawork w;
    w.ira = options.detrend ? 0 : 1;
    const int rescalings = w.ira == 0 ? 4 : 0;
    w.mk = std::clamp(options.segments + 4, 14, 50);
    r.mk = w.mk;

    // Rows of one profile leave nothing to extract: every axis would fail on
    // rounding noise, a message about the eigenanalysis where the data are
    // the cause.
    if (sameprofiles(data, rows, cols)) {
        dialogs().error(CA_MSG_NOVARIATION);
        r.status = Tdcastatus::novariation;
        return r;
    }
    // What a stop leaves: nothing of the run.
    const auto stopped = [&] {
        Tdcaresult s;
        s.status = Tdcastatus::stopped;
        return s;
    };
    if (!pacer.goon(0))
        return stopped();
    Tdcastore store;
    if (!QUIKIN(data, rows, cols, dcacapacity, store, &pacer)) {
        if (pacer.stopped())
            return stopped();
        r.status = Tdcastatus::nospace;
        return r;
    }
    if (!pacer.goon(0))
        return stopped();
    w.store = &store;
    w.pacer = &pacer;
    dcatotals(store, cols, w.sampletotal, w.speciestotal);

    const int MI = store.MI, N = store.N;
    w.xeig1 = w.xeig2 = w.xeig3 = TarrayE(MI + 1);
    w.ix1 = w.ix2 = w.ix3 = TarrayI(MI + 1);
    TarrayE xs[5], ys[5];
    int extracted = 0;
    for (int k = 1; k <= 4; ++k) {
        xs[k] = TarrayE(MI + 1);
        ys[k] = TarrayE(N + 1);
        w.percent = 25 * (k - 1);
        bool ok = EIGY(xs[k], ys[k], r.eigenvalue[k], k - 1, rescalings, 0.0, w);
        if (ok && k <= 3) {
            if (w.ira == 0) {
                TarrayI &seg = k == 1 ? w.ix1 : k == 2 ? w.ix2 : w.ix3;
                ok = CUTUP(xs[k], seg, MI, w.mk);
            } else {
                (k == 1 ? w.xeig1 : k == 2 ? w.xeig2 : w.xeig3) = xs[k];
            }
        }
        if (pacer.stopped())
            return stopped();
        if (!ok) {
            r.eigenvalue[k] = MISSING;
            r.failedaxis = k;
            dialogs().error("Eigenanalysis failed for axis " + std::to_string(k));
            break;
        }
        extracted = k;
    }

    // Scores from the species scores: samples as weighted averages.
    TarrayE x(MI + 1);
    for (int k = 1; k <= extracted; ++k) {
        YXMULT(ys[k], x, store);
        for (int i = 1; i <= MI; ++i)
            r.rowscores[store.samplerow[i]][k] = dcahundredths(x[i] / w.sampletotal[i]);
        for (int j = 1; j <= N; ++j)
            if (w.speciestotal[j] > tinytotal)
                r.colscores[j][k] = dcahundredths(ys[k][j]);
    }
    return r;
}
