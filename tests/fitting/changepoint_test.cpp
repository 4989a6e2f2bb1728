// The change-point sampler: the gap filling, its small pieces, a scripted
// chain followed step by step to a state computed by hand, the counts of a
// run, the noise deviation against its maximum-likelihood value, and change
// points against R's strucchange::breakpoints (gen_changepoint_reference.R).
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <deque>
#include <numbers>
#include <random>
#include <vector>

#include "fitting/changepoint.h"
#include "numlib/random.h"
#include "platform/rtlrandom.h"
#include "support/runclocks.h"

namespace {

constexpr double missing = MISSING;

TarrayDD matrix(const std::vector<std::vector<double>> &rows) {
    TarrayDD a(static_cast<int>(rows.size()) + 1, static_cast<int>(rows[0].size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            a[static_cast<int>(i) + 1][static_cast<int>(j) + 1] = rows[i][j];
    return a;
}

TarrayDD column(const std::vector<double> &v) {
    std::vector<std::vector<double>> rows;
    for (double x : v)
        rows.push_back({x});
    return matrix(rows);
}

// Scripted deviates, consumed in order; running dry fails the test.
struct Tscript {
    std::deque<double> uniforms, normals;
    Tchangepointsources sources() {
        return {[this] { return next(uniforms, "uniform"); }, [this] { return next(normals, "normal"); }};
    }
    static double next(std::deque<double> &q, const char *what) {
        if (q.empty()) {
            ADD_FAILURE() << "no " << what << " deviate left";
            return 0.5;
        }
        const double v = q.front();
        q.pop_front();
        return v;
    }
    void add(std::initializer_list<double> u, int normals_ = 0) {
        uniforms.insert(uniforms.end(), u);
        normals.insert(normals.end(), static_cast<std::size_t>(normals_), 0.0);
    }
};

TEST(ChangepointImpute, GapsFilledPerColumn) {
    TarrayDD a = matrix({{missing, 10, 5, missing},
                         {missing, missing, 5, missing},
                         {2, missing, missing, missing},
                         {4, 40, missing, missing},
                         {missing, 50, 5, missing}});
    interimpute(a, 5, 4);
    const std::vector<std::vector<double>> want = {
        {2, 10, 5, missing}, {2, 20, 5, missing}, {2, 30, 5, missing}, {4, 40, 5, missing}, {4, 50, 5, missing}};
    for (int i = 1; i <= 5; ++i)
        for (int c = 1; c <= 4; ++c)
            EXPECT_DOUBLE_EQ(a[i][c], want[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c - 1)])
                << "row " << i << " column " << c;
}

TEST(ChangepointPieces, SegmentStatisticsAndDistinctPositions) {
    // Mean 5 and sample deviation sqrt(32/7) of the textbook set
    // 2, 4, 4, 4, 5, 5, 7, 9; the missing value is skipped.
    const std::vector<double> x = {99, 2, 4, 4, missing, 4, 5, 5, 7, 9, 99};
    double mu = 0, sd = 0;
    Tchangepointchain::offsetnanstd(x, 1, 9, mu, sd);
    EXPECT_DOUBLE_EQ(mu, 5);
    EXPECT_NEAR(sd, std::sqrt(32.0 / 7), 1e-14);
    // One value has no deviation; no value no mean.
    Tchangepointchain::offsetnanstd(x, 2, 1, mu, sd);
    EXPECT_EQ(mu, 4);
    EXPECT_TRUE(std::isnan(sd));
    Tchangepointchain::offsetnanstd(x, 3, 0, mu, sd);
    EXPECT_TRUE(std::isnan(mu));

    std::vector<int> a = {0, 7, 3, 7, 10, 0, -5};
    EXPECT_EQ(Tchangepointchain::uniqueints(a, 6), 4);
    EXPECT_EQ(std::vector<int>(a.begin(), a.begin() + 4), (std::vector<int>{0, 3, 7, 10}));
    // Behind the distinct values: what the sort left (its largest last).
    EXPECT_EQ(a[5], 10);
    EXPECT_EQ(a[6], -5);
}

// Six rows 1, 2, 3, 11, 12, 13: mean 7, squared deviations summing to 154,
// sample variance 30.8, so the standardised values are dev / sqrt(30.8) and
// their squares sum to rows - 1 = 5.
class ChangepointScript : public ::testing::Test {
  protected:
    const TarrayDD data = column({1, 2, 3, 11, 12, 13});
    const double sd = std::sqrt(30.8);
    Tscript script;
};

TEST_F(ChangepointScript, MovesNoiseBirthAndDeathToAHandComputedState) {
    // Start: positions trunc(0.5 * 5) = 2 and trunc(0 * 5) = 0, which merges
    // with the leading boundary: one change point at 2.
    script.add({0.5, 0.0});
    Tchangepointchain chain(data, 10, script.sources());
    ASSERT_EQ(chain.nchp, 1);
    EXPECT_EQ(chain.bnd[1], 2);
    EXPECT_DOUBLE_EQ(chain.stepsize, 2.5);
    EXPECT_NEAR(chain.loglik, -2.5, 1e-12); // zero model, unit noise
    EXPECT_NEAR(chain.colmeans[1], 7, 1e-12);
    EXPECT_NEAR(chain.colstd[1], sd, 1e-12);

    // 1. Move (v 0.1, w 0): point 1; the uniform position trunc(0.5 * 5) + 1
    // = 3; the walk of a zero deviate stays at 2, so 3 is taken. Levels at
    // the segment means (zero deviates): residuals -1, 0, 1, -1, 0, 1 over sd.
    script.add({0.1, 0.0, 0.0, 0.5});
    script.normals.push_back(0.0); // the walk
    script.add({}, 2);             // one level per segment
    chain.step();
    ASSERT_EQ(chain.nchp, 1);
    EXPECT_EQ(chain.bnd[1], 3);
    EXPECT_DOUBLE_EQ(chain.stepsize, 2.9);
    EXPECT_NEAR(chain.loglik, -0.5 * 4 / 30.8, 1e-12);

    // 2. Noise step (v 0.4, w 0): column 0 gets deviation 0.5; the Gaussian
    // likelihood gains -rows ln 0.5.
    script.add({0.4, 0.0, 0.0, 0.5});
    chain.step();
    EXPECT_DOUBLE_EQ(chain.s[0], 0.5);
    EXPECT_NEAR(chain.loglik, -0.5 * 4 / 30.8 / 0.25 - 6 * std::log(0.5), 1e-12);

    // 3. Birth (v 0.6, w 0) in segment 0 at trunc(0.5 * 2) + 1 = 2: a one-row
    // segment, whose level is not a number, so the proposal is refused
    // whatever w; three levels drawn.
    script.add({0.6, 0.0, 0.0, 0.5}, 3);
    chain.step();
    EXPECT_EQ(chain.nchp, 1);
    EXPECT_EQ(chain.bnd[1], 3);
    // The model stays that of the state the chain is in...
    for (int j = 0; j < 6; ++j)
        EXPECT_NEAR(chain.m[static_cast<std::size_t>(j)], (j < 3 ? -5 : 5) / sd, 1e-12) << j;

    // 4. ...so a noise step (v 0.4, w 0) to 0.8 is judged on it.
    script.add({0.4, 0.0, 0.0, 0.8});
    chain.step();
    EXPECT_DOUBLE_EQ(chain.s[0], 0.8);
    const double before = -0.5 * 4 / 30.8 / 0.64 - 6 * std::log(0.8);
    EXPECT_NEAR(chain.loglik, before, 1e-12);

    // 5. Death (v 0.8) of point 1: one segment and the empty one behind it,
    // two levels. The correction lqxz on segment 3..5 (values 4, 5, 6 over
    // sd: mean 5/sd, deviation 1/sd, first value one deviation below):
    // -ln(sqrt(2 pi)/sd) - 1/2 + ln(12/sd) for the column's range 12/sd.
    const double q = -std::log(1 / sd * std::sqrt(2 * std::numbers::pi)) - 0.5 + std::log(12 / sd);
    const double after = -0.5 * 5 / 0.64 - 6 * std::log(0.8);
    const double ratio = std::exp(after + q - before);
    // Just above the ratio: refused, the state kept.
    script.add({0.8, ratio * (1 + 1e-6), 0.0}, 2);
    chain.step();
    EXPECT_EQ(chain.nchp, 1);
    EXPECT_NEAR(chain.loglik, before, 1e-12);
    // Just below it: taken.
    script.add({0.8, ratio * (1 - 1e-6), 0.0}, 2);
    chain.step();
    EXPECT_EQ(chain.nchp, 0);
    EXPECT_EQ(chain.bnd[1], 6);
    EXPECT_NEAR(chain.loglik, after, 1e-12);
    for (double v : chain.m)
        EXPECT_NEAR(v, 0, 1e-12);

    // 6. Birth (v 0.6) in the only segment at trunc(0.5 * 5) + 1 = 3, with
    // the correction on the new first segment 0..2 (one deviation below its
    // mean again): log ratio L - q - loglik.
    const double born = -0.5 * 4 / 30.8 / 0.64 - 6 * std::log(0.8);
    const double birthratio = std::exp(born - q - after);
    script.add({0.6, birthratio * (1 - 1e-6), 0.0, 0.5}, 2);
    chain.step();
    EXPECT_EQ(chain.nchp, 1);
    EXPECT_EQ(chain.bnd[1], 3);
    EXPECT_NEAR(chain.loglik, born, 1e-12);
    EXPECT_TRUE(script.uniforms.empty());
    EXPECT_TRUE(script.normals.empty());
}

TEST_F(ChangepointScript, NoBirthBeyondTheLimitButTheStartMayHoldTwo) {
    // Start positions 1 and 3 (trunc(0.3 * 5), trunc(0.7 * 5)) with a limit
    // of one: births are not proposed (only v and w are drawn), a death is.
    script.add({0.3, 0.7});
    Tchangepointchain chain(data, 1, script.sources());
    ASSERT_EQ(chain.nchp, 2);
    for (int i = 0; i < 3; ++i) {
        script.add({0.6, 0.0});
        chain.step();
        EXPECT_EQ(chain.nchp, 2);
    }
    script.add({0.9, 0.0, 0.0}, 3);
    chain.step();
    EXPECT_EQ(chain.nchp, 1);
    EXPECT_EQ(chain.bnd[1], 3);
    EXPECT_TRUE(script.uniforms.empty());
    EXPECT_TRUE(script.normals.empty());

    // A limit of 0 or less allows rows - 1.
    script.add({0.3, 0.7});
    EXPECT_EQ(Tchangepointchain(data, 0, script.sources()).chpmax, 5);
    script.add({0.3, 0.7});
    EXPECT_EQ(Tchangepointchain(data, -3, script.sources()).chpmax, 5);
}

// A seeded run of rows x 1 values with a shift of 3 sd after row `at`.
TarrayDD shifted(int rows, int at, double noise, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> e(0.0, noise);
    std::vector<double> v;
    for (int i = 1; i <= rows; ++i)
        v.push_back((i > at ? 3 * noise : 0) + e(gen));
    return column(v);
}

Tchangepointresult seededrun(const TarrayDD &a, int chpmax, int64_t nsims, unsigned seed) {
    setrandseed(static_cast<int32_t>(seed));
    setrandomseed(-static_cast<int32_t>(seed));
    resetgaussrandom(0);
    return changepointrun(a, chpmax, nsims);
}

TEST(ChangepointRun, CountsOfARunAndItsRepetition) {
    const TarrayDD a = shifted(20, 10, 1, 7);
    const Tchangepointresult r = seededrun(a, 10, 100000, 76);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.nupdated, 80000);
    EXPECT_EQ(r.nhistory, 10000);
    EXPECT_EQ(r.history.size(), 10001u);
    EXPECT_EQ(r.histogram.size(), 21u);
    // No change point at row position 0 or rows: they are the boundaries.
    EXPECT_EQ(r.histogram[0], 0);
    int64_t total = 0;
    for (int64_t h : r.histogram)
        total += h;
    EXPECT_NEAR(r.avchp, static_cast<double>(total) / 80000, 1e-12);
    // The same seeds give the same run.
    const Tchangepointresult again = seededrun(a, 10, 100000, 76);
    EXPECT_EQ(again.histogram, r.histogram);
    EXPECT_EQ(again.history, r.history);
    EXPECT_EQ(again.avchp, r.avchp);
}

// Asked by time, not every so many steps: with a clock that stands still,
// once at the start; with one that moves at every reading, before every
// step, so that a stop at the 30th question ends the run after 29 steps.
TEST(ChangepointRun, ProgressByTimeAndStopping) {
    const TarrayDD a = shifted(10, 5, 1, 3);
    std::vector<int> seen;
    Trunhooks hooks;
    hooks.progress = [&seen](int p) {
        seen.push_back(p);
        return seen.size() < 30;
    };
    hooks.clock = stillclock();
    setrandseed(5);
    EXPECT_FALSE(changepointrun(a, 10, 5000, hooks).stopped);
    EXPECT_EQ(seen, std::vector<int>{0});

    seen.clear();
    hooks.clock = steppingclock();
    setrandseed(5);
    const Tchangepointresult r = changepointrun(a, 10, 50000, hooks);
    EXPECT_TRUE(r.stopped);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[29], 0); // Trunc(100 l / 50000) at step l = 29
}

// On a long series a step updates every row: stopped at the second
// question, the run has taken one step (a few uniforms), not a block of
// them (131 steps when it was asked by a count of model cells).
TEST(ChangepointRun, ALongSeriesStopsAfterTheStepUnderWay) {
    const TarrayDD a = shifted(8000, 4000, 2, 3);
    int asked = 0;
    long draws = 0, atfirst = 0;
    Trunhooks hooks;
    hooks.progress = [&](int) {
        if (++asked == 1)
            atfirst = draws; // the chain's start drew before the steps
        return asked < 2;
    };
    hooks.uniforms = [&draws](double *out, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = static_cast<double>(++draws % 97) / 97;
    };
    hooks.clock = steppingclock();
    const Tchangepointresult r = changepointrun(a, 10, 50000, hooks, [] { return 0.0; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(asked, 2);
    EXPECT_GE(draws - atfirst, 1);
    EXPECT_LE(draws - atfirst, 10);
}

TEST(ChangepointRun, ConstantColumnAveragesToItsMean) {
    TarrayDD a = shifted(30, 15, 1, 11);
    TarrayDD b(31, 3);
    for (int i = 1; i <= 30; ++i) {
        b[i][1] = a[i][1];
        b[i][2] = 4.5;
    }
    const Tchangepointresult r = seededrun(b, 10, 50000, 12);
    EXPECT_EQ(r.colstd[2], 0);
    for (int j = 1; j <= 30; ++j)
        EXPECT_NEAR(r.meanmodel[2][j] * r.colstd[2] + r.colmeans[2], 4.5, 1e-12) << j;
}

struct Tbreakcase {
    const char *name;
    std::vector<double> y;
    std::vector<int> breaks;
};

#include "changepoint_reference.inc"

// The share of iterations with a change point peaks, around each break,
// at the break least squares puts there.
TEST(ChangepointRun, HistogramPeaksWhereLeastSquaresPutsTheBreaks) {
    for (const Tbreakcase &c : kBreakCases) {
        SCOPED_TRACE(c.name);
        const int rows = static_cast<int>(c.y.size());
        const Tchangepointresult r = seededrun(column(c.y), 10, 100000, 119);
        for (std::size_t k = 0; k < c.breaks.size(); ++k) {
            // Around break k: halfway to its neighbours.
            const int from = k == 0 ? 1 : (c.breaks[k - 1] + c.breaks[k]) / 2 + 1;
            const int to = k + 1 == c.breaks.size() ? rows - 1 : (c.breaks[k] + c.breaks[k + 1]) / 2;
            int peak = from;
            for (int i = from; i <= to; ++i)
                if (r.histogram[static_cast<std::size_t>(i)] > r.histogram[static_cast<std::size_t>(peak)])
                    peak = i;
            EXPECT_EQ(peak, c.breaks[k]);
        }
    }
}

// On a series with one shift, the noise deviation the chain visits after its
// burn-in averages to the maximum-likelihood deviation of the one-shift
// model, sqrt(min over p of RSS(p) / rows), within 4 Monte Carlo standard
// errors (batch means of 50 batches) and a bias of order 1/rows: the levels
// are drawn about the segment means, which adds about one noise variance per
// segment to the residual sum. Without the likelihood's -rows ln s term the
// chain is pulled to s = 1 (in standardised units) whatever the data.
TEST(ChangepointRun, NoiseDeviationNearItsLikelihoodMaximum) {
    constexpr int rows = 200;
    unsigned seed = 20;
    for (double noise : {0.1, 1.0, 10.0}) {
        SCOPED_TRACE(noise);
        const TarrayDD a = shifted(rows, 100, noise, ++seed);
        double best = INFINITY;
        for (int p = 2; p <= rows - 2; ++p) {
            double rss = 0;
            for (auto [from, to] : {std::pair{1, p}, std::pair{p + 1, rows}}) {
                double sum = 0;
                for (int i = from; i <= to; ++i)
                    sum += a[i][1];
                const double mean = sum / (to - from + 1);
                for (int i = from; i <= to; ++i)
                    rss += (a[i][1] - mean) * (a[i][1] - mean);
            }
            best = std::min(best, rss);
        }
        const double mle = std::sqrt(best / rows);

        setrandseed(static_cast<int32_t>(seed));
        setrandomseed(-static_cast<int32_t>(seed));
        Tchangepointchain chain(a, 10, {[] { return randomfloat(); }, [] { return gaussrandom(); }});
        constexpr int batches = 50, perbatch = 1600;
        for (int l = 0; l < changepointburnin; ++l)
            chain.step();
        std::vector<double> means;
        for (int b = 0; b < batches; ++b) {
            double sum = 0;
            for (int l = 0; l < perbatch; ++l) {
                chain.step();
                sum += chain.s[0] * chain.colstd[1];
            }
            means.push_back(sum / perbatch);
        }
        double mean = 0, var = 0;
        for (double m : means)
            mean += m / batches;
        for (double m : means)
            var += (m - mean) * (m - mean) / (batches - 1);
        const double mcse = std::sqrt(var / batches);
        EXPECT_NEAR(mean, mle, 4 * mcse + mle / rows) << "mcse " << mcse;
    }
}

} // namespace
