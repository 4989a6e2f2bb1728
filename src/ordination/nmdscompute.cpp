#include "ordination/nmdscompute.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "numlib/descriptive.h"
#include "numlib/distanceindex.h"
#include "numlib/distances.h"
#include "numlib/powerscale.h"
#include "numlib/matrixutil.h"
#include "numlib/parallel.h"
#include "ordination/nmdsengine.h"
#include "platform/dialogs.h"
#include "platform/threadstart.h"
#include "sheet/sheet.h"

namespace {

// Pearson r of a and b over 1..n, 0 where either has no spread (rather than
// the NaN of 0/0).
double correlation(const TarrayE &a, const TarrayE &b, int n) {
    const double den = vecstdev(a) * vecstdev(b);
    if (!(den > 0.0))
        return 0.0;
    return veccovariance(a, b, n) / den;
}

// One finished run: its configuration, its stress and the Shepard data.
struct Trunoutcome {
    Tnmdsresult conf;
    double stress = 0.0;
    TarrayE shep1, shep2;
    bool coincident = false, startfailed = false;
};

Trunoutcome runonce(Tnmdsstate &s, const TarrayDD &carr, int N, int p, bool pcoinit, const Trunhooks &hooks) {
    Trunoutcome o;
    o.conf = mds(s, carr, N, p, pcoinit, hooks);
    o.coincident = s.coincident;
    o.startfailed = s.startfailed;
    o.stress = rankstress(s);
    const int T = s.ntbnd;
    o.shep1 = TarrayE(T + 1);
    o.shep2 = TarrayE(T + 1);
    for (int k = 1; k <= T; ++k) {
        const int pos = s.iperm[k];
        o.shep1[k] = s.nbdrnk[0][s.nbdwk[0][pos]][s.nbdwk[1][pos]];
        o.shep2[k] = k;
    }
    return o;
}

} // namespace

int nmdsmaxrows() {
    int lo = 2, hi = 1 << 20;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (nmdsbytes(mid) <= sheetmemorybudget)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

std::string nmdssizerefusal(int64_t rows) {
    if (rows <= nmdsmaxrows())
        return "";
    return "Too many rows for non-metric MDS: at most " + std::to_string(nmdsmaxrows());
}

Tnmdsresult2 nmdscompute(const Tmyarray &data, const Tnmdsoptions &options, const Trunhooks &hooks) {
    Tnmdsresult2 r;
    const int N = data.numrows, e = options.envN;
    if (e < 0) {
        dialogs().error(NMDS_MSG_NEGATIVEENV);
        r.status = Tnmdsstatus::refused;
        return r;
    }
    const int m = data.numcolumns - e;
    if (N < 2 || m < 2) {
        dialogs().error("At least 2 rows and " + std::to_string(e + 2) + " columns required");
        r.status = Tnmdsstatus::refused;
        return r;
    }
    if (const std::string refusal = nmdssizerefusal(N); !refusal.empty()) {
        dialogs().error(refusal);
        r.status = Tnmdsstatus::refused;
        return r;
    }
    const int p = options.p == 3 ? 3 : 2;

    // The data columns e+1.. renumbered 1..m, with their types.
    TarrayDD x(N + 1, m + 1);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= m; ++j)
            x[i][j] = data.arr[i][j + e];
    Tmixedargs mixed;
    for (int j = e; j < data.numcolumns && static_cast<std::size_t>(j) < data.datatypes.size(); ++j)
        mixed.datatypes.push_back(data.datatypes[static_cast<std::size_t>(j)]);
    mixed.chooser = options.chooser;
    TarrayDD carr(N + 1, N + 1);
    int32_t error = 0;
    // An undefined pair is named by the rows' names, as the sheet shows them.
    const Tpairrownames pairnames(data.rownames);
    {
        // The distances of 10^4 rows take seconds: they hear Stop and Close.
        const Tdistancestop stop(hooks);
        distanceindex(options.measure, x, carr, N, m, error, &mixed);
        if (stop.stopped())
            error = 1;
    }
    if (error > 0) {
        r.status = Tnmdsstatus::failed;
        return r;
    }
    // Only the ranks of the dissimilarities count, and every configuration
    // is brought to unit size; but the principal-coordinates start squares
    // them, which overflows or underflows far from 1. An exact power of two
    // brings them below 1 and changes nothing else.
    powerscaleby(carr, powerscaleexponent(carr));

    r.N = N;
    r.p = p;
    r.numdim = m;
    r.ntbnd = N * (N - 1) / 2;

    // The random starts of runs 2..11, drawn in run order and axis by axis as
    // the engine would draw them, so that any number of threads gives the
    // serial result.
    constexpr int32_t range = int32_t{1} << 30;
    const int perrun = p * N;
    std::vector<std::vector<int32_t>> starts(NMDS_RUNS);
    for (int run = 2; run <= NMDS_RUNS; ++run) {
        starts[static_cast<std::size_t>(run - 1)].resize(static_cast<std::size_t>(perrun));
        for (int32_t &v : starts[static_cast<std::size_t>(run - 1)])
            v = hooks.draw(range);
    }

    std::vector<Trunoutcome> outcomes(NMDS_RUNS);
    auto progressof = [](int run) { return (run - 1) * 100 / NMDS_RUNS; };
    auto dorun = [&](int run) {
        Trunhooks replay;
        std::size_t next = 0;
        if (run > 1) {
            const std::vector<int32_t> &start = starts[static_cast<std::size_t>(run - 1)];
            replay.randomindex = [&start, &next](int32_t) { return start[next++]; };
        }
        Tnmdsstate s;
        outcomes[static_cast<std::size_t>(run - 1)] = runonce(s, carr, N, p, run == 1, replay);
    };
    int threads = options.threads > 0 ? options.threads
                                      : threadsfor(static_cast<double>(NMDS_MAXITER) * r.ntbnd * 20.0, 1.0e6);
    threads = std::clamp(threads, 1, NMDS_RUNS);
    // Every thread holds a run's arrays: no more threads than the budget holds.
    const long long bytes = std::max(1LL, nmdsbytes(N));
    threads = static_cast<int>(std::clamp<long long>(sheetmemorybudget / bytes, 1, threads));

    // Run 1 on the calling thread (its eigen-analysis may show a message),
    // runs 2..11 taken in order from a counter by the calling thread and the
    // helpers; only the calling thread reports progress, before each run it
    // takes. On one thread this is the serial order.
    std::atomic<int> nextrun{2};
    std::atomic<bool> stop{false};
    // A run that throws (out of memory) stops the others taking runs; its
    // exception is thrown here once every helper has ended.
    Tfirstfailure failure;
    auto helper = [&]() noexcept {
        try {
            for (;;) {
                const int run = nextrun.fetch_add(1);
                if (run > NMDS_RUNS || stop || failure.failed())
                    break;
                dorun(run);
            }
        } catch (...) {
            failure.keep();
        }
    };
    std::vector<std::thread> pool;
    {
        Tjoinall join(pool);
        // Out of threads: those running take the rest.
        for (int t = 1; t < threads && trystartthread(pool, helper); ++t) {
        }
        try {
            if (hooks.goon(progressof(1)))
                dorun(1);
            else
                stop = true;
            while (!stop && !failure.failed()) {
                const int run = nextrun.fetch_add(1);
                if (run > NMDS_RUNS)
                    break;
                if (!hooks.goon(progressof(run))) {
                    stop = true;
                    break;
                }
                dorun(run);
            }
        } catch (...) {
            failure.keep();
        }
    }
    failure.rethrow();
    if (stop) {
        r.status = Tnmdsstatus::failed;
        return r;
    }
    // A run that could not go on has no configuration, and the best of the
    // others would be shown beside its failure: the computation stops.
    for (const Trunoutcome &o : outcomes)
        if (o.startfailed) {
            dialogs().error(NMDS_MSG_STARTFAILED);
            r.status = Tnmdsstatus::failed;
            return r;
        }
    for (const Trunoutcome &o : outcomes)
        if (o.coincident) {
            dialogs().error("All points coincide");
            r.status = Tnmdsstatus::failed;
            return r;
        }

    // The best in run order, replaced only by a strictly lower stress.
    double best = 2147483647.0;
    for (int run = 1; run <= NMDS_RUNS; ++run) {
        const double S = outcomes[static_cast<std::size_t>(run - 1)].stress;
        r.stresses.push_back(S);
        if (best > S) {
            best = S;
            r.bestrun = run;
        }
    }
    Trunoutcome &kept = outcomes[static_cast<std::size_t>(r.bestrun - 1)];
    r.beststress = kept.stress;
    r.vec1 = std::move(kept.conf.vecx);
    r.vec2 = std::move(kept.conf.vecy);
    if (p == 3)
        r.vec3 = std::move(kept.conf.vecz);
    r.shepvec1 = std::move(kept.shep1);
    r.shepvec2 = std::move(kept.shep2);

    if (p == 2)
        rotateprincipal2d(r.vec1, r.vec2, N);
    else
        rotateprincipal3d(r.vec1, r.vec2, r.vec3, N);
    for (TarrayE *v : {&r.vec1, &r.vec2, &r.vec3}) {
        if (v->length() < N + 1)
            continue;
        if ((*v)[1] > (*v)[N])
            for (int i = 1; i <= N; ++i)
                (*v)[i] = -(*v)[i];
    }

    // R² per axis: dissimilarities against the distances along the axis, over
    // the pairs in the order i = 2..N, j = 1..i-1.
    TarrayE D(r.ntbnd + 1);
    {
        int k = 0;
        for (int i = 2; i <= N; ++i)
            for (int j = 1; j < i; ++j)
                D[++k] = carr[i][j];
    }
    double *r2[3] = {&r.ax1r2, &r.ax2r2, &r.ax3r2};
    for (int a = 1; a <= p; ++a) {
        const TarrayE &v = r.axis(a);
        TarrayE A(r.ntbnd + 1);
        int k = 0;
        for (int i = 2; i <= N; ++i)
            for (int j = 1; j < i; ++j)
                A[++k] = std::fabs(v[i] - v[j]);
        const double rk = std::clamp(correlation(D, A, r.ntbnd), 0.0, 1.0);
        *r2[a - 1] = rk * rk;
    }

    // Environmental columns against the axes.
    r.envN = e;
    if (e > 0) {
        r.envcorr1 = TarrayE(e + 1);
        r.envcorr2 = TarrayE(e + 1);
        if (p == 3)
            r.envcorr3 = TarrayE(e + 1);
        TarrayE q(N + 1);
        for (int j = 1; j <= e; ++j) {
            for (int i = 1; i <= N; ++i)
                q[i] = data.arr[i][j];
            TarrayE *c[3] = {&r.envcorr1, &r.envcorr2, &r.envcorr3};
            for (int a = 1; a <= p; ++a)
                (*c[a - 1])[j] = std::clamp(correlation(r.axis(a), q, N), -1.0, 1.0);
        }
    }

    r.rownames = data.rownames;
    for (int j = 0; j < e && static_cast<std::size_t>(j) < data.colnames.size(); ++j)
        r.envnames.push_back(data.colnames[static_cast<std::size_t>(j)]);

    // Distances from the group centroids of the first group column.
    const int G = data.numgroups1;
    r.groupnames = data.group1names;
    r.groupdist.assign(static_cast<std::size_t>(std::max(G, 0)), {});
    for (int g = 1; g <= G; ++g) {
        double centre[3] = {0.0, 0.0, 0.0};
        int count = 0;
        for (int i = 1; i <= N; ++i)
            if (data.group1nums[i] == g) {
                ++count;
                for (int a = 1; a <= p; ++a)
                    centre[a - 1] += r.axis(a)[i];
            }
        if (count == 0)
            continue;
        for (double &c : centre)
            c /= count;
        std::vector<double> &out = r.groupdist[static_cast<std::size_t>(g - 1)];
        for (int i = 1; i <= N; ++i)
            if (data.group1nums[i] == g) {
                double ss = 0.0;
                for (int a = 1; a <= p; ++a) {
                    const double d = r.axis(a)[i] - centre[a - 1];
                    ss += d * d;
                }
                out.push_back(std::sqrt(ss));
            }
    }
    r.status = Tnmdsstatus::ok;
    return r;
}
