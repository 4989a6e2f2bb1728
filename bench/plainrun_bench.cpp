// The computations whose windows ran them without asking the run hooks, at
// the largest sizes their windows take, to tell which can hold Stop for more
// than half a second: one run each, wall time. No anchor: the figure decides
// whether a computation must hear Stop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "fitting/abundance.h"
#include "fitting/logspiral.h"
#include "fitting/speciespack.h"
#include "linear/glim.h"
#include "linear/linregress.h"
#include "morphometrics/landtps.h"
#include "multivariate/manova.h"
#include "multivariate/multinorm.h"
#include "multivariate/pairhotel.h"
#include "ordination/cabfac.h"
#include "ordination/discriminant.h"
#include "diversity/diversitytests.h"
#include "spatial/circular.h"
#include "spatial/nearestneighbour.h"
#include "spatial/spherical.h"
#include "timeseries/firfilter.h"
#include "timeseries/markov.h"
#include "timeseries/mtspectrum.h"
#include "timeseries/walsh.h"

namespace {

// One generator, seeded once on first use and never reseeded, feeds all the random inputs below.
// The draws a benchmark gets therefore depend on which ones ran before it: a filtered run sees
// other numbers from the same distributions.
std::mt19937_64 &rng() {
    static std::mt19937_64 g(190);
    return g;
}
double unif() { return std::uniform_real_distribution<double>(0, 1)(rng()); }
// The distribution is a temporary, so nothing carries over between calls except the state of the
// generator.
double gauss() { return std::normal_distribution<double>(0, 1)(rng()); }

// Builds an m x n table of standard normal noise in 1-based arrays, hence the sizes m + 1 and n +
// 1. With groups > 0 all columns of group g are raised by 0.1g; with groups = 0 the rows are one
// unshifted sample, numbered 1, with no group column.
Tmyarray gaussian(int m, int n, int groups) {
    Tmyarray a;
    a.numrows = m;
    a.numcolumns = n;
    a.arr = TarrayDD(m + 1, n + 1);
    a.group1nums = TarrayI(m + 1);
    for (int i = 1; i <= m; ++i) {
        // Deals the rows out in turn: with 5 groups, rows 1 to 5 get 1 to 5 and row 6 gets (6 - 1)
        // % 5 + 1 = 1, so group sizes differ by at most one.
        a.group1nums[i] = groups > 0 ? (i - 1) % groups + 1 : 1;
        for (int j = 1; j <= n; ++j)
            a.arr[i][j] = gauss() + (groups > 0 ? 0.1 * a.group1nums[i] : 0);
    }
    // numgroups counts the group columns, numgroups1 the groups within the first of them.
    a.numgroups = groups > 0 ? 1 : 0;
    a.numgroups1 = groups;
    for (int k = 1; k <= groups; ++k)
        a.group1names.push_back(std::to_string(k));
    for (int j = 1; j <= n; ++j)
        a.colnames.push_back("v" + std::to_string(j));
    for (int i = 1; i <= m; ++i)
        a.rownames.push_back(std::to_string(i));
    return a;
}

// Uniform values in [0, scale) at positions 1..n; index 0 holds no data.
TarrayE column(int n, double scale) {
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = scale * unif();
    return v;
}

// The body is variadic because braces do not shield commas from the preprocessor: a declaration
// such as "M = 100000, N = 50" would otherwise split into two arguments. It must call its
// parameter state, the name declared here. BENCHMARK ends without a semicolon, which the use
// supplies.
#define PLAIN(name, ...)                                                                                              \
    void BM_Plain##name(benchmark::State &state) {                                                                     \
        for (auto _ : state) {                                                                                         \
            __VA_ARGS__;                                                                                                    \
        }                                                                                                              \
    }                                                                                                                  \
    BENCHMARK(BM_Plain##name)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond)

// Five groups of 200,000 rows, the mean of group 5 lying 0.4 above that of group 1 in each column.
// The table is destroyed at the closing brace, after the timer has resumed, so releasing it counts
// in the time.
PLAIN(Cva1e6x10, {
    state.PauseTiming();
    Tmyarray a = gaussian(1000000, 10, 5);
    state.ResumeTiming();
    benchmark::DoNotOptimize(cva(a.arr, a.numrows, a.numcolumns, a.group1nums, 5));
});
// As many cells as the case before, 10^7, but a matrix between variables grows from 10 x 10 to 100
// x 100 entries.
PLAIN(Cva1e5x100, {
    state.PauseTiming();
    Tmyarray a = gaussian(100000, 100, 10);
    state.ResumeTiming();
    benchmark::DoNotOptimize(cva(a.arr, a.numrows, a.numcolumns, a.group1nums, 10));
});
PLAIN(Multinorm2e4x5, {
    state.PauseTiming();
    Tmyarray a = gaussian(20000, 5, 0);
    state.ResumeTiming();
    Tmultinormresult r;
    benchmark::DoNotOptimize(multinorm(a, false, r));
});
// The preparation is timed along with the tests; were it to refuse the table, the figure would
// cover the preparation alone.
PLAIN(Manova1e6x10, {
    state.PauseTiming();
    Tmyarray a = gaussian(1000000, 10, 5);
    state.ResumeTiming();
    Tmanovadata d;
    if (manovaprepare(a, d))
        benchmark::DoNotOptimize(manovatests(d, 0));
});
// The loop regroups the rows into two blocks, 1 to 16 and 17 to 32. The values keep the shifts of
// the alternating numbers they were drawn with, so each block holds eight rows of either shift and
// the groups have equal expected means.
PLAIN(Pairhotel16x15, {
    state.PauseTiming();
    Tmyarray a = gaussian(32, 15, 2);
    for (int i = 1; i <= 32; ++i)
        a.group1nums[i] = i <= 16 ? 1 : 2;
    state.ResumeTiming();
    Tpairhotelresult r;
    benchmark::DoNotOptimize(pairhotel(a, r));
});
PLAIN(Pairhotel1e6x10, {
    state.PauseTiming();
    Tmyarray a = gaussian(1000000, 10, 2);
    state.ResumeTiming();
    Tpairhotelresult r;
    benchmark::DoNotOptimize(pairhotel(a, r));
});
// Eleven columns for a count of 10: the dependent variable needs one beside the ten independent
// ones.
PLAIN(Multiple1e6x10, {
    state.PauseTiming();
    Tmyarray a = gaussian(1000000, 11, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(multipleregression(a.arr, 1000000, 10));
});
PLAIN(Multivar1e6x10, {
    state.PauseTiming();
    Tmyarray a = gaussian(1000000, 10, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(multivarregression(a.arr, 1000000, 10));
});
PLAIN(Multimulti1e6x5x5, {
    state.PauseTiming();
    Tmyarray a = gaussian(1000000, 10, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(multimultiregression(a.arr, 1000000, 5, 5));
});
// Whole, non-negative counts about a mean of exp(1 + x), which suits the log link, since 2 *
// unif() averages 1. For x = 0.5 and a draw of 0.5, exp(1.5) = 4.48 gives y = 4.
PLAIN(Glm1e6Poisson, {
    state.PauseTiming();
    TarrayE x = column(1000000, 1), y(1000001);
    for (int i = 1; i <= 1000000; ++i)
        y[i] = std::floor(std::exp(1 + x[i]) * unif() * 2);
    state.ResumeTiming();
    benchmark::DoNotOptimize(glmfit(x, y, Tglmdistrib::poisson, Tglmlink::log));
});
// The added 1 keeps zero abundances out: a normal draw of 0 gives floor(20.09) + 1 = 21, a very
// low one gives 1. The ranks are computed once and shared by the four fits.
PLAIN(Abundance1e6, {
    state.PauseTiming();
    TarrayE x(1000001);
    for (int i = 1; i <= 1000000; ++i)
        x[i] = std::floor(std::exp(3 * gauss() + 3)) + 1;
    state.ResumeTiming();
    const Tabundanceranks r = abundanceranks(x, 1000000);
    for (auto m : {Tabundancemodel::geometric, Tabundancemodel::logseries, Tabundancemodel::brokenstick,
                   Tabundancemodel::lognormal})
        benchmark::DoNotOptimize(abundancefit(m, r, false));
});
// Column 1 holds the position on the gradient and columns 2 to N + 1 the species, hence the width
// N + 2.
PLAIN(Speciespack1e5x50, {
    state.PauseTiming();
    const int M = 100000, N = 50;
    TarrayDD a(M + 1, N + 2);
    for (int i = 1; i <= M; ++i) {
        // Positions run from 0.001 to 100. Species t peaks at 2t, so the last peaks at the upper
        // end, with a bell curve of standard deviation 5 (50 = 2 * 5^2) and a mean height of 20
        // before rounding down.
        a[i][1] = 100.0 * i / M;
        for (int t = 1; t <= N; ++t)
            a[i][t + 1] = std::floor(20 * std::exp(-std::pow(a[i][1] - 2 * t, 2) / 50) * unif() * 2);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(speciespackcompute(a, M, N));
});
PLAIN(Spiral1e6, {
    state.PauseTiming();
    const int n = 1000000;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        // The angle reaches 20 radians, a little over three turns, while the radius grows to about
        // exp(4) = 54.6 with 1% noise.
        const double th = 20.0 * i / n, r = std::exp(0.2 * th) * (1 + 0.01 * gauss());
        // The centre is put at (3, -2), away from the origin.
        x[i] = 3 + r * std::cos(th);
        y[i] = -2 + r * std::sin(th);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(spiralfit(x, y, n, Tspiraltype::logarithmic));
});
PLAIN(She1e5x100, {
    state.PauseTiming();
    TarrayDD a(100001, 101);
    for (int i = 1; i <= 100000; ++i)
        for (int j = 1; j <= 100; ++j)
            a[i][j] = std::floor(10 * unif());
    state.ResumeTiming();
    benchmark::DoNotOptimize(shecompute(a, 100000, 100));
});
// The previous table's shape turned round: the same 10^7 counts from 0 to 9, now in few rows and
// many columns.
PLAIN(She100x1e5, {
    state.PauseTiming();
    TarrayDD a(101, 100001);
    for (int i = 1; i <= 100; ++i)
        for (int j = 1; j <= 100000; ++j)
            a[i][j] = std::floor(10 * unif());
    state.ResumeTiming();
    benchmark::DoNotOptimize(shecompute(a, 100, 100000));
});
PLAIN(Multitaper1e6, {
    state.PauseTiming();
    TarrayE v = column(1000000, 1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(multitapercompute(v, 1000000, 5));
});
// A random series of zeros and ones. Its length is no power of two, lying between 2^19 = 524,288
// and 2^20 = 1,048,576.
PLAIN(Walsh1e6, {
    state.PauseTiming();
    TarrayE v(1000001);
    for (int i = 1; i <= 1000000; ++i)
        v[i] = unif() < 0.5 ? 0 : 1;
    state.ResumeTiming();
    benchmark::DoNotOptimize(walshcompute(v, 1000000));
});
// Builds the transition counts directly instead of from a sequence. The counts and totals are
// added to without being set first, so the fresh arrays must start at zero.
PLAIN(Markov6000, {
    state.PauseTiming();
    const int s = 6000;
    Tmarkovcounts c;
    c.nsyms = s;
    c.obsfreq = TarrayDD(s + 1, s + 1);
    c.obsprob = TarrayDD(s + 1, s + 1);
    c.obsrowtots = TarrayE(s + 1);
    for (int i = 1; i <= s; ++i) {
        c.states.push_back(i);
        for (int j = 1; j <= s; ++j)
            if (i != j && unif() < 0.01)
                c.obsfreq[i][j] = 1;
        // One sure transition to the next state, the last wrapping round to state 1 (6000 % 6000 +
        // 1), so no row total is zero in the division below. It also leaves the diagonal empty and
        // makes each state reachable from any other.
        c.obsfreq[i][i % s + 1] += 1;
        for (int j = 1; j <= s; ++j)
            c.obsrowtots[i] += c.obsfreq[i][j];
        // A second pass over the row, since the total must be complete before it can divide.
        for (int j = 1; j <= s; ++j)
            c.obsprob[i][j] = c.obsfreq[i][j] / c.obsrowtots[i];
        c.obsgrandtot += c.obsrowtots[i];
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(markovtest(c, false));
    benchmark::DoNotOptimize(markovtest(c, true));
});
PLAIN(Firdesign255, {
    Tfiltersettings s;
    s.tapn = 255;
    s.transition = 0.005;
    correctfilter(s);
    benchmark::DoNotOptimize(designfilter(s));
});
// 255 equal weights summing to 1, a moving average. The weights are 0-based, the series 1-based.
PLAIN(Firfilter1e6x255, {
    state.PauseTiming();
    TarrayE v = column(1000000, 1);
    std::vector<double> h(255, 1.0 / 255);
    state.ResumeTiming();
    benchmark::DoNotOptimize(filterseries(v, h));
});
// The second sample stops at 300, leaving a gap of 60 in the circle, so the two distributions
// really differ.
PLAIN(Circtwo1e6, {
    state.PauseTiming();
    TarrayE a = column(500000, 360), b = column(500000, 300);
    state.ResumeTiming();
    benchmark::DoNotOptimize(circular::circtwosample(a, 500000, b, 500000, false));
});
PLAIN(Circcorr1e6, {
    state.PauseTiming();
    TarrayE a = column(1000000, 360), b = column(1000000, 300);
    state.ResumeTiming();
    benchmark::DoNotOptimize(circular::circcorrelation(a, b, 1000000, false));
});
PLAIN(Spherical1e6, {
    state.PauseTiming();
    const int n = 1000000;
    TarrayE e = column(n, 360), d = column(n, 90);
    state.ResumeTiming();
    using namespace spherical;
    std::vector<Tvec3> data;
    std::vector<std::array<double, 2>> directions;
    for (int i = 1; i <= n; ++i) {
        // One conversion yields both forms, the vector for the density grid and the angle pair for
        // the statistics. It runs after the timer resumes, so its cost and the growth of both
        // vectors are included.
        const Tdatum t = makedatum(e[i], d[i], Tformat::trendplunge);
        data.push_back(t.v);
        directions.push_back({t.colatitude, t.azimuth});
    }
    const Tsphstat st = sphstat(directions);
    benchmark::DoNotOptimize(binghamtest(st.t, n));
    benchmark::DoNotOptimize(GridKamb(data, 3.0, 70, Tprojection::equalarea, Tsmoothing(1)));
});
PLAIN(Nearest1e6, {
    state.PauseTiming();
    TarrayE x = column(1000000, 1), y = column(1000000, 1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(nearestneighbours(x, y, 1000000, Tnnarea::hull, Tnnedge::wraparound));
});
PLAIN(Landtps1000, {
    state.PauseTiming();
    const int k = 1000;
    Tmyarray a = gaussian(20, 2 * k, 0);
    for (int i = 1; i <= 20; ++i)
        for (int l = 1; l <= k; ++l) {
            // Odd columns are x and even ones y. Each right-hand side reads the normal noise
            // before overwriting it, giving a unit circle with noise of 0.01; landmark 250 of 1000
            // falls near (0, 1).
            a.arr[i][2 * l - 1] = std::cos(6.283 * l / k) + 0.01 * a.arr[i][2 * l - 1];
            a.arr[i][2 * l] = std::sin(6.283 * l / k) + 0.01 * a.arr[i][2 * l];
        }
    Tlandtpsoptions o;
    o.gridlines = 50;
    o.factors = true;
    o.strains = true;
    state.ResumeTiming();
    benchmark::DoNotOptimize(landtps(a, o, Tlandtpsbox{}));
});
// The order matters: the rows are scaled before the analysis, which fills e for the factors, and
// the fit then takes f.F. The environmental values are random, unrelated to the abundances.
PLAIN(Cabfac1e5x200, {
    state.PauseTiming();
    Tcabfaceigen e;
    e.M = 100000;
    e.N = 200;
    e.abund = TarrayDD(e.M + 1, e.N + 1);
    for (int i = 1; i <= e.M; ++i)
        for (int j = 1; j <= e.N; ++j)
            e.abund[i][j] = unif();
    cabfacunitscale(e.abund, e.M, e.N);
    state.ResumeTiming();
    benchmark::DoNotOptimize(cabfaceigenanalysis(e));
    Tcabfacfactors f;
    cabfacfactors(e, 10, f);
    TarrayE env = column(e.M, 30), b, yhat;
    benchmark::DoNotOptimize(cabfacfit(f.F, e.M, 10, env, b, yhat, true));
});
// The model is filled in by hand, so no analysis or fit is timed. With k = 10, b needs (100 + 30)
// / 2 + 1 = 66 coefficients: a constant, 10 linear terms, 10 squares and 45 cross products. The
// further 1 is for the unused index 0.
PLAIN(CabfacReconstruction1e6x200, {
    state.PauseTiming();
    Tcabfacmodel m;
    m.N = 200;
    m.M = 1000;
    m.r = 10;
    m.k = 10;
    m.Fpca = TarrayDD(m.N + 1, m.r + 1);
    for (int p = 1; p <= m.N; ++p)
        for (int j = 1; j <= m.r; ++j)
            m.Fpca[p][j] = unif() - 0.5;
    m.abund = TarrayDD(m.M + 1, m.N + 1);
    for (int i = 1; i <= m.M; ++i)
        for (int p = 1; p <= m.N; ++p)
            m.abund[i][p] = unif();
    cabfacunitscale(m.abund, m.M, m.N);
    m.b = TarrayE(1 + (m.k * m.k + 3 * m.k) / 2 + 1, 0.1);
    const int S = 1000000;
    TarrayDD x(S + 1, m.N + 1);
    for (int i = 1; i <= S; ++i)
        for (int p = 1; p <= m.N; ++p)
            x[i][p] = unif();
    state.ResumeTiming();
    TarrayE y;
    std::vector<bool> known;
    benchmark::DoNotOptimize(cabfacreconstruct(m, x, S, y, known));
});

} // namespace
