// The computations that ask their run hooks by time (Tpacer), family by
// family: with hooks that never say stop, a run gives the plain run's
// figures and reports its per cent in order; with hooks that say stop at
// their k-th question, it asks no more, says it stopped, and shows no
// message. The hooks' clock moves a second at every reading
// (support/stophooks.h), so every question a loop puts reaches them.
// The rows "...InPieces" are large enough that their first copies, scalings
// and sorts go in several pieces (numlib/pacedarrays.h: some 64K values a
// piece), so the stops at questions 1..3 land inside that first work, which
// once ran whole before the first question.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fitting/abundance.h"
#include "fitting/logspiral.h"
#include "fitting/speciespack.h"
#include "linear/linregress.h"
#include "multivariate/manova.h"
#include "multivariate/multinorm.h"
#include "multivariate/pairhotel.h"
#include "ordination/cabfac.h"
#include "ordination/discriminant.h"
#include "platform/dialogs.h"
#include "spatial/nearestneighbour.h"
#include "spatial/spherical.h"
#include "support/stophooks.h"
#include "timeseries/markov.h"
#include "timeseries/mtspectrum.h"

namespace {

// A computation's run under hooks: the figures it gives, and whether it
// said it stopped.
struct Theard {
    // Filled by each row in its own order. Some rows fill it even after a stop, with whatever the
    // result then holds; the test compares figures only between runs that were not stopped.
    std::vector<double> figures;
    bool stopped = false;
};

// One computation under test. The test calls run five times (plain, never stopped, stopped at
// questions 1, 2 and 3), so run has to build its input afresh and keep no state between calls;
// otherwise the exact comparison of figures would fail.
struct Tstoprow {
    const char *name;
    std::function<Theard(const Trunhooks &)> run;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Tstoprow. Without it a failing row would be printed as raw bytes instead of by name.
void PrintTo(const Tstoprow &row, std::ostream *os) { *os << row.name; }

// Whole numbers 0..n-1, the same on every run.
class Tstoplcg {
  public:
    // Steps the state modulo 2^64 (unsigned overflow is defined to wrap) and takes the remainder
    // of its upper 31 bits, since the low bits of such a generator have short periods. n must be
    // positive.
    double next(int n) {
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>((s_ >> 33) % static_cast<uint64_t>(n));
    }

  private:
    // A fixed start, so a generator made anew gives the same sequence each time.
    uint64_t s_ = 190;
};

// m rows of n values (1-based), group g = row mod groups + 1 when groups > 0.
Tmyarray stopselection(int m, int n, int groups) {
    // The generator is local: two calls with the same arguments give the same table, which the
    // comparison of plain and heard runs rests on.
    Tstoplcg g;
    Tmyarray a;
    a.numrows = m;
    a.numcolumns = n;
    // One row and one column more than asked for, because index 0 is left unused.
    a.arr = TarrayDD(m + 1, n + 1);
    a.group1nums = TarrayI(m + 1, 1);
    for (int i = 1; i <= m; ++i) {
        if (groups > 0)
            a.group1nums[i] = i % groups + 1;
        // With groups, column j is shifted by 10 * group * j, so the group means differ: group 2
        // gets 60 added in column 3, group 3 gets 90. Without groups the values are whole numbers
        // from 0 to 96.
        for (int j = 1; j <= n; ++j)
            a.arr[i][j] = g.next(97) + (groups > 0 ? 10.0 * a.group1nums[i] * j : 0.0);
        a.rownames.push_back("r" + std::to_string(i));
    }
    // numgroups tells whether there is a grouping (0 or 1), numgroups1 how many groups it has. An
    // ungrouped table still counts as one group, with one name.
    a.numgroups = groups > 0 ? 1 : 0;
    a.numgroups1 = groups > 0 ? groups : 1;
    for (int k = 1; k <= a.numgroups1; ++k)
        a.group1names.push_back("g" + std::to_string(k));
    for (int j = 1; j <= n; ++j)
        a.colnames.push_back("v" + std::to_string(j));
    return a;
}

// Copies from index 1, as slot 0 of the 1-based arrays holds no figure. An array of length 0 or 1
// adds nothing.
void append(std::vector<double> &to, const TarrayE &v) {
    for (int i = 1; i < v.length(); ++i)
        to.push_back(v[i]);
}

class StopHeard : public ::testing::TestWithParam<Tstoprow> {};

// The plain run sets the standard. Its figures must not be empty, or the comparison below would
// pass on two empty lists. The heard run must then match them exactly, without tolerance, so hooks
// may not change even the order of the floating-point sums.
TEST_P(StopHeard, NeverStoppedGivesThePlainFiguresAndStoppedAsksNoMore) {
    Tdialogrecorder rec;
    const Tstoprow &row = GetParam();
    const Theard plain = row.run(Trunhooks{});
    ASSERT_FALSE(plain.stopped);
    ASSERT_FALSE(plain.figures.empty());
    {
        Tstopat never;
        const Theard heard = row.run(never.hooks);
        EXPECT_FALSE(heard.stopped);
        EXPECT_EQ(heard.figures, plain.figures);
        // At least three questions are needed for the loop below to mean anything: a computation
        // that asked just twice would finish before a stop at the third.
        EXPECT_GE(never.asked(), 3);
        EXPECT_TRUE(never.orderly());
    }
    // Counted after the two full runs, so a message shown by one of those is not blamed on a stop.
    const std::size_t shown = rec.shown().size();
    for (int k = 1; k <= 3; ++k) {
        Tstopat at(k);
        const Theard heard = row.run(at.hooks);
        EXPECT_TRUE(heard.stopped) << k;
        // Exactly k: fewer would mean the stop was never reached, more that the computation went
        // on asking after it was told to stop.
        EXPECT_EQ(at.asked(), k);
    }
    // A stop is no failure: nothing is said.
    EXPECT_EQ(rec.shown().size(), shown) << rec.lasttext();
}

// Multivariate tests and ordinations.
const Tstoprow kMultivariateStops[] = {
    {"Multinorm",
     [](const Trunhooks &hooks) {
         Theard h;
         Tmultinormresult r;
         h.stopped = !multinorm(stopselection(30, 3, 0), false, r, hooks);
         h.figures = {r.b1p, r.b2p};
         return h;
     }},
    {"Manova",
     [](const Trunhooks &hooks) {
         Theard h;
         Tmanovadata d;
         h.stopped = !manovaprepare(stopselection(30, 3, 3), d, hooks);
         if (!h.stopped)
             append(h.figures, d.eval);
         return h;
     }},
    {"Discriminant",
     [](const Trunhooks &hooks) {
         Tmyarray a = stopselection(30, 3, 3);
         const Tcvaresult r = cva(a.arr, a.numrows, a.numcolumns, a.group1nums, a.numgroups1, true, hooks);
         Theard h{{}, r.stopped};
         if (!r.stopped) {
             append(h.figures, r.eigenvalues);
             // The jackknifed assignments are compared row by row as well, so the work after the
             // eigenvalues is covered too.
             for (int i = 1; i <= a.numrows; ++i)
                 h.figures.push_back(r.jackknifed[i]);
         }
         return h;
     }},
    {"ManovaInPieces",
     [](const Trunhooks &hooks) {
         Theard h;
         Tmanovadata d;
         // 50000 rows of 3 are 150000 values, more than two pieces' worth.
         h.stopped = !manovaprepare(stopselection(50000, 3, 3), d, hooks);
         if (!h.stopped)
             append(h.figures, d.eval);
         return h;
     }},
    {"DiscriminantInPieces",
     [](const Trunhooks &hooks) {
         Tmyarray a = stopselection(50000, 3, 3);
         const Tcvaresult r = cva(a.arr, a.numrows, a.numcolumns, a.group1nums, a.numgroups1, true, hooks);
         Theard h{{}, r.stopped};
         if (!r.stopped)
             append(h.figures, r.eigenvalues);
         return h;
     }},
    {"PairedHotellingExact",
     [](const Trunhooks &hooks) {
         // Eight pairs: the exact test's 256 sign patterns.
         Tmyarray a = stopselection(16, 3, 0);
         // The table is made without groups and then divided by hand: rows 1 to 8 in group 1, rows
         // 9 to 16 in group 2. Equal halves give the eight pairs, and 2^8 = 256 sign patterns.
         for (int i = 1; i <= 16; ++i)
             a.group1nums[i] = i <= 8 ? 1 : 2;
         a.numgroups = 1;
         a.numgroups1 = 2;
         a.group1names = {"g1", "g2"};
         Tpairhotelresult r;
         Theard h;
         h.stopped = !pairhotel(a, r, hooks);
         h.figures = {r.T2, r.exactp};
         return h;
     }},
    {"Cabfac",
     [](const Trunhooks &hooks) {
         const Tmyarray a = stopselection(30, 4, 0);
         Tcabfaceigen e;
         e.M = a.numrows;
         e.N = a.numcolumns;
         e.abund = a.arr;
         // The scaling must come before the eigenanalysis and takes no hooks, so it puts no
         // question of its own.
         cabfacunitscale(e.abund, e.M, e.N);
         Theard h;
         h.stopped = !cabfaceigenanalysis(e, hooks);
         if (!h.stopped)
             append(h.figures, e.lambda);
         return h;
     }},
    {"CabfacInSteps",
     [](const Trunhooks &hooks) {
         // 150 taxa: the decomposition goes to LAPACK, by dsyevr's steps.
         const Tmyarray a = stopselection(400, 150, 0);
         Tcabfaceigen e;
         e.M = a.numrows;
         e.N = a.numcolumns;
         e.abund = a.arr;
         cabfacunitscale(e.abund, e.M, e.N);
         Theard h;
         h.stopped = !cabfaceigenanalysis(e, hooks);
         if (!h.stopped) {
             append(h.figures, e.lambda);
             // The first column of Fpca is compared besides lambda, so a change of sign or order
             // in the vectors would show even where the eigenvalues agree.
             for (int i = 1; i <= e.N; ++i)
                 h.figures.push_back(e.Fpca[i][1]);
         }
         return h;
     }},
    {"CabfacReconstruction",
     [](const Trunhooks &hooks) {
         // The model of the same four taxa, two factors.
         const Tmyarray a = stopselection(30, 4, 0);
         Tcabfaceigen e;
         e.M = a.numrows;
         e.N = a.numcolumns;
         e.abund = a.arr;
         cabfacunitscale(e.abund, e.M, e.N);
         // Run without hooks on purpose: the questions counted by the test then all come from
         // cabfacreconstruct, and a stop cannot land in this preparation.
         cabfaceigenanalysis(e);
         Tcabfacmodel m;
         m.N = e.N;
         m.M = e.M;
         m.r = e.N;
         m.k = 2;
         m.Fpca = e.Fpca;
         m.abund = e.abund;
         // Seven slots for coefficients 1 to 6, set to 0.5, 1.0 and so on up to 3.0. They are made
         // up rather than fitted; the row needs repeatable figures, not a good model.
         m.b = TarrayE(7);
         for (int j = 1; j <= 6; ++j)
             m.b[j] = 0.5 * j;
         TarrayE y;
         std::vector<bool> known;
         Theard h;
         h.stopped = !cabfacreconstruct(m, a.arr, a.numrows, y, known, hooks);
         if (!h.stopped)
             append(h.figures, y);
         return h;
     }},
};
// The row's name becomes part of the test's name, so it must be unique within its table and hold
// letters and digits only, without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Multivariate, StopHeard, ::testing::ValuesIn(kMultivariateStops),
                         [](const auto &info) { return std::string(info.param.name); });

// The linear models.
const Tstoprow kLinearStops[] = {
    {"Multiple",
     [](const Trunhooks &hooks) {
         const Tmultipleresult r = multipleregression(stopselection(20, 4, 0).arr, 20, 3, hooks);
         Theard h{{r.R2}, r.stopped};
         for (const Tcoefficient &c : r.coef)
             h.figures.push_back(c.b);
         return h;
     }},
    {"Multivariate",
     [](const Trunhooks &hooks) {
         const Tmultivarresult r = multivarregression(stopselection(20, 4, 0).arr, 20, 4, hooks);
         Theard h{r.slopes, r.stopped};
         h.figures.push_back(r.R2);
         return h;
     }},
    {"MultivariateMultiple",
     [](const Trunhooks &hooks) {
         // The two counts, 2 and 3, add up to the table's five columns; the larger row below
         // splits its four columns as 2 and 2.
         const Tmultimultiresult r = multimultiregression(stopselection(20, 5, 0).arr, 20, 2, 3, hooks);
         return Theard{r.depR2, r.stopped};
     }},
    {"MultivariateInPieces",
     [](const Trunhooks &hooks) {
         // At 70000 rows even a single column is longer than one piece of some 64K values.
         const Tmultivarresult r = multivarregression(stopselection(70000, 3, 0).arr, 70000, 3, hooks);
         Theard h{r.slopes, r.stopped};
         h.figures.push_back(r.R2);
         h.figures.push_back(r.MSE);
         return h;
     }},
    {"MultivariateMultipleInPieces",
     [](const Trunhooks &hooks) {
         const Tmultimultiresult r = multimultiregression(stopselection(40000, 4, 0).arr, 40000, 2, 2, hooks);
         return Theard{r.depR2, r.stopped};
     }},
};
INSTANTIATE_TEST_SUITE_P(Linear, StopHeard, ::testing::ValuesIn(kLinearStops),
                         [](const auto &info) { return std::string(info.param.name); });

// The fits.
const Tstoprow kFittingStops[] = {
    {"LogSeries",
     [](const Trunhooks &hooks) {
         TarrayE column(41);
         // Abundances fall from 201 at i = 1 to 6 at i = 40. Adding 1 after the floor keeps them
         // whole and positive, and the tail contains ties.
         for (int i = 1; i <= 40; ++i)
             column[i] = std::floor(200.0 / i) + 1;
         const Tabundancefit f = abundancefit(Tabundancemodel::logseries, abundanceranks(column, 40), false, hooks);
         Theard h{{}, f.stopped};
         append(h.figures, f.expected);
         return h;
     }},
    {"SpeciesPacking",
     [](const Trunhooks &hooks) {
         const int M = 40, N = 3;
         // Column 1 holds the position along the gradient and columns 2 to N + 1 the taxa; with
         // the unused column 0 that makes N + 2.
         TarrayDD a(M + 1, N + 2);
         for (int i = 1; i <= M; ++i) {
             a[i][1] = i;
             // Taxon t is a bell curve of height 50 centred at 10t with variance 4t, plus a ripple
             // of 0 to 2. At i = 20 taxon 2 is at its peak: 50 + 20 % 3 = 52.
             for (int t = 1; t <= N; ++t)
                 a[i][t + 1] = std::round(50 * std::exp(-(i - 10.0 * t) * (i - 10.0 * t) / (8.0 * t)) + (i % 3));
         }
         const Tspeciespackresult r = speciespackcompute(a, M, N, hooks);
         Theard h{{}, r.stopped};
         for (const TarrayE *v : {&r.avec, &r.bvec, &r.cvec})
             append(h.figures, *v);
         return h;
     }},
    {"LogSpiral",
     [](const Trunhooks &hooks) {
         const int n = 30;
         TarrayE x(n + 1), y(n + 1);
         for (int i = 1; i <= n; ++i) {
             // A spiral about (2, -1) with growth rate 0.15, its radius disturbed by -2 to +2 per
             // cent so that no exact fit exists: i = 1 gives 7 % 5 - 2 = 0, i = 2 gives 14 % 5 - 2
             // = 2, a factor of 1.02.
             const double th = 0.3 * i, r = std::exp(0.15 * th) * (1 + 0.01 * ((i * 7) % 5 - 2));
             x[i] = 2 + r * std::cos(th);
             y[i] = -1 + r * std::sin(th);
         }
         const Tspiralfit f = spiralfit(x, y, n, Tspiraltype::logarithmic, spiralmaxevaluations, hooks);
         return Theard{{f.xc, f.yc, f.a, f.b}, f.stopped};
     }},
};
INSTANTIATE_TEST_SUITE_P(Fitting, StopHeard, ::testing::ValuesIn(kFittingStops),
                         [](const auto &info) { return std::string(info.param.name); });

// Points and sequences.
const Tstoprow kSeriesStops[] = {
    {"NearestNeighbours",
     [](const Trunhooks &hooks) {
         const Tmyarray a = stopselection(25, 2, 0);
         TarrayE x(26), y(26);
         for (int i = 1; i <= 25; ++i) {
             // The table's values are whole numbers, so adding 0.01 * i gives each of the 25
             // points its own fraction, 0.01 to 0.25. No two points share an x, hence none
             // coincide.
             x[i] = a.arr[i][1] + 0.01 * i;
             y[i] = a.arr[i][2];
         }
         const Tnnresult r = nearestneighbours(x, y, 25, Tnnarea::hull, Tnnedge::none, hooks);
         Theard h{{r.dmean, r.R, r.p}, r.stopped};
         append(h.figures, r.nndists);
         return h;
     }},
    {"NearestNeighboursInPieces",
     [](const Trunhooks &hooks) {
         // More points than one block of the hull's sort: the blocks, their
         // merge and the tree's nodes each ask.
         const int n = 70000;
         Tstoplcg g;
         TarrayE x(n + 1), y(n + 1);
         for (int i = 1; i <= n; ++i) {
             x[i] = g.next(100000) + 0.5 * (i % 7);
             y[i] = g.next(100000);
         }
         const Tnnresult r = nearestneighbours(x, y, n, Tnnarea::hull, Tnnedge::none, hooks);
         Theard h{{r.A, r.dmean, r.R, r.p}, r.stopped};
         append(h.figures, r.nndists);
         return h;
     }},
    {"KambGrid",
     [](const Trunhooks &hooks) {
         std::vector<spherical::Tvec3> data;
         for (int i = 0; i < 40; ++i) {
             const double th = 0.07 * i, ph = 0.4 * i;
             // Unit vectors, from colatitude th and longitude ph. th runs to 2.73, past a right
             // angle, so from i = 23 on the vectors point below the horizontal plane.
             data.push_back({std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)});
         }
         // On one thread, so that every node is asked about in turn.
         const spherical::Tkambgrid g = spherical::GridKamb(data, 3.0, 10, spherical::Tprojection::equalarea,
                                                            spherical::Tsmoothing::inversearea, 1, hooks);
         return Theard{g.values, g.stopped};
     }},
    {"Multitaper",
     [](const Trunhooks &hooks) {
         const int n = 128;
         TarrayE v(n + 1);
         // A sine of 0.3 radians per sample with a repeatable disturbance between 0 and 1 on top,
         // so the spectrum is not that of a pure line.
         for (int i = 1; i <= n; ++i)
             v[i] = std::sin(0.3 * i) + 0.1 * ((i * 37) % 11);
         const Tmtresult r = multitapercompute(v, n, 3, hooks);
         Theard h{{}, r.stopped};
         append(h.figures, r.spec);
         append(h.figures, r.Fvalues);
         return h;
     }},
    {"EmbeddedMarkovChain",
     [](const Trunhooks &hooks) {
         // Three states, none following itself.
         Tmarkovcounts c;
         c.nsyms = 3;
         c.states = {1, 2, 3};
         c.obsfreq = TarrayDD(4, 4);
         c.obsprob = TarrayDD(4, 4);
         c.obsrowtots = TarrayE(4);
         const double counts[3][3] = {{0, 7, 3}, {4, 0, 6}, {5, 5, 0}};
         for (int i = 1; i <= 3; ++i) {
             // The row total must be complete before the second loop divides by it. Row 1 sums to
             // 10, so its probabilities are 0, 0.7 and 0.3. The sums build on zeros in the new
             // arrays.
             for (int j = 1; j <= 3; ++j) {
                 c.obsfreq[i][j] = counts[i - 1][j - 1];
                 c.obsrowtots[i] += c.obsfreq[i][j];
             }
             for (int j = 1; j <= 3; ++j)
                 c.obsprob[i][j] = c.obsfreq[i][j] / c.obsrowtots[i];
             c.obsgrandtot += c.obsrowtots[i];
         }
         const Tmarkovtest t = markovtest(c, true, hooks);
         return Theard{{t.chi2, static_cast<double>(t.df)}, t.stopped};
     }},
    {"MarkovChainInPieces",
     [](const Trunhooks &hooks) {
         // 300 states, each followed by the next two: the expected matrices
         // are made in pieces.
         const int s = 300;
         Tmarkovcounts c;
         c.nsyms = s;
         c.obsfreq = TarrayDD(s + 1, s + 1);
         c.obsprob = TarrayDD(s + 1, s + 1);
         c.obsrowtots = TarrayE(s + 1);
         for (int i = 1; i <= s; ++i) {
             c.states.push_back(i);
             // The remainders wrap the successors round: state 299 is followed by 300 and 1, state
             // 300 by 1 and 2. No state follows itself, as in the three-state row. Row totals are
             // 3, 4 or 5, never zero, so the division below is defined. A matrix has 300 * 300 =
             // 90000 cells, more than one piece.
             c.obsfreq[i][i % s + 1] = 2 + i % 3;
             c.obsfreq[i][(i + 1) % s + 1] = 1;
             c.obsrowtots[i] = c.obsfreq[i][i % s + 1] + 1;
             for (int j = 1; j <= s; ++j)
                 c.obsprob[i][j] = c.obsfreq[i][j] / c.obsrowtots[i];
             c.obsgrandtot += c.obsrowtots[i];
         }
         const Tmarkovtest t = markovtest(c, true, hooks);
         return Theard{{t.chi2, t.p}, t.stopped};
     }},
};
INSTANTIATE_TEST_SUITE_P(Series, StopHeard, ::testing::ValuesIn(kSeriesStops),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
