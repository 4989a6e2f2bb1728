// The mixture EM fit: against fresh R and numpy transcriptions of the grouped
// EM from the same starts, the normal optimum against mclust and
// scikit-learn, the Poisson optimum against flexmix, the faults that make a
// start unacceptable, and the threads that must change no bit (values from
// gen_mixture_reference.R and gen_mixture_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "fitting/mixture.h"

namespace {

struct Tmixturecase {
    const char *name;
    Tmixturefamily family;
    std::vector<double> values, start, alpha, mu, sigma;
    double logl;
};
struct Tmclustcase {
    const char *name;
    std::vector<double> pro, mean, sd;
    double loglik;
};

struct Tflexmixcase {
    const char *name;
    std::vector<double> prior, lambda;
    double loglik;
};

#include "mixture_reference.inc"
#include "mixture_reference_py.inc"

const Tmixturecase &emcase(const std::string &name) {
    for (const Tmixturecase &e : kEmCases)
        if (e.name == name)
            return e;
    throw std::invalid_argument(name);
}

void expectnear(const std::vector<double> &got, const std::vector<double> &want, double rel, const char *what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], rel * std::max(1.0, std::fabs(want[i]))) << what << " " << i;
}

TEST(MixtureFit, MatchesTheGroupedEmOfR) {
    for (const Tmixturecase &c : kEmCases) {
        SCOPED_TRACE(c.name);
        const int g = static_cast<int>(c.start.size());
        const Tmixturefit fit = mixturefit(c.values, c.family, g, {c.start});
        ASSERT_FALSE(fit.failed);
        EXPECT_EQ(fit.faults, std::vector<int>{mixtureconverged});
        expectnear(fit.alpha, c.alpha, 1e-9, "alpha");
        expectnear(fit.mu, c.mu, 1e-9, "mu");
        if (c.family == Tmixturefamily::normal)
            expectnear(fit.sigma, c.sigma, 1e-9, "sigma");
        EXPECT_NEAR(fit.logl, c.logl, 1e-9 * std::fabs(c.logl));
        EXPECT_EQ(fit.k, (c.family == Tmixturefamily::normal ? 3 : 2) * g);
        ASSERT_TRUE(fit.aicc.has_value());
    }
}

// The normal and exponential fits of R's grouped EM with the values and
// start means multiplied by powers of two: the same proportions, means and
// spreads in these units, and the log likelihood of the values in these
// units, R's minus N k ln 2 (each kernel is a density per unit, 2^-k times
// R's).
class MixtureFitInOtherUnits : public ::testing::TestWithParam<int> {};

std::vector<double> times2to(std::vector<double> v, int k) {
    for (double &t : v)
        t = std::ldexp(t, k);
    return v;
}

TEST_P(MixtureFitInOtherUnits, GivesRsFitInTheseUnits) {
    const int k = GetParam();
    for (const Tmixturecase &c : kEmCases) {
        if (c.family == Tmixturefamily::poisson)
            continue; // counts have no units to change
        SCOPED_TRACE(c.name);
        const int g = static_cast<int>(c.start.size());
        const Tmixturefit fit = mixturefit(times2to(c.values, k), c.family, g, {times2to(c.start, k)});
        ASSERT_FALSE(fit.failed);
        EXPECT_EQ(fit.faults, std::vector<int>{mixtureconverged});
        expectnear(fit.alpha, c.alpha, 1e-9, "alpha");
        expectnear(times2to(fit.mu, -k), c.mu, 1e-9, "mu");
        if (c.family == Tmixturefamily::normal)
            expectnear(times2to(fit.sigma, -k), c.sigma, 1e-9, "sigma");
        const double n = static_cast<double>(c.values.size());
        EXPECT_NEAR(fit.logl, c.logl - n * k * std::log(2.0), 1e-9 * std::fabs(c.logl));
        // One run from the same start says the same.
        double mean = 0, ss = 0;
        for (double v : c.values)
            mean += v / n;
        for (double v : c.values)
            ss += (v - mean) * (v - mean);
        const auto gs = static_cast<std::size_t>(g);
        const Tmixturerun run =
            mixtureem(mixtureclasses(times2to(c.values, k)), c.family, std::vector<double>(gs, 1.0 / g),
                      times2to(c.start, k), std::vector<double>(gs, std::ldexp(std::sqrt(ss / (n - 1)) / g, k)));
        EXPECT_EQ(run.ifault, mixtureconverged);
        expectnear(run.alpha, c.alpha, 1e-9, "alpha of one run");
        expectnear(times2to(run.mu, -k), c.mu, 1e-9, "mu of one run");
        EXPECT_NEAR(run.logl, c.logl - n * k * std::log(2.0), 1e-9 * std::fabs(c.logl));
    }
}

TEST_P(MixtureFitInOtherUnits, DensitiesAndAssignmentsInTheseUnits) {
    const int k = GetParam();
    // R: dnorm(1.3, 2, 0.7), dexp(1.3, 1/2) per unit of the scaled values.
    EXPECT_NEAR(std::ldexp(mixturedensity(Tmixturefamily::normal, std::ldexp(2, k), std::ldexp(0.7, k),
                                          std::ldexp(1.3, k)),
                           k),
                kDensities[0], 1e-14);
    EXPECT_NEAR(std::ldexp(mixturedensity(Tmixturefamily::exponential, std::ldexp(2, k), 0, std::ldexp(1.3, k)), k),
                kDensities[1], 1e-14);
    const Tmixtureassignment a = mixtureassign(times2to({0, 10}, k), Tmixturefamily::normal, {0.4, 0.4, 0.2},
                                               times2to({0, 0, 10}, k), times2to({1, 1, 0.1}, k));
    EXPECT_EQ(a.group, (std::vector<int>{1, 3}));
    EXPECT_NEAR(std::ldexp(a.weighted[0][0], k), 0.4 * 0.3989422804014327, 1e-15); // dnorm(0)
}

INSTANTIATE_TEST_SUITE_P(Scales, MixtureFitInOtherUnits, ::testing::Values(600, -600, 900, -900),
                         [](const auto &info) { return (info.param < 0 ? "m" : "p") + std::to_string(std::abs(info.param)); });

// Run to a tight tolerance, the normal fits reach the optimum that mclust
// and scikit-learn find; the kernel without 1/sqrt(2 pi) adds N ln sqrt(2 pi)
// to the log likelihood.
TEST(MixtureFit, NormalOptimumIsMclustsAndSklearns) {
    for (const auto *refs : {&kMclust, &kSklearn}) {
        for (const Tmclustcase &m : *refs) {
            SCOPED_TRACE(refs == &kMclust ? "mclust" : "sklearn");
            SCOPED_TRACE(m.name);
            const Tmixturecase &c = emcase(m.name);
            const std::size_t g = c.start.size();
            const double n = static_cast<double>(c.values.size());
            double mean = 0, ss = 0;
            for (double v : c.values)
                mean += v / n;
            for (double v : c.values)
                ss += (v - mean) * (v - mean);
            const Tmixturerun r = mixtureem(mixtureclasses(c.values), Tmixturefamily::normal,
                                            std::vector<double>(g, 1.0 / g), c.start,
                                            std::vector<double>(g, std::sqrt(ss / (n - 1)) / g), 1e-10);
            ASSERT_EQ(r.ifault, mixtureconverged);
            expectnear(r.alpha, m.pro, 1e-4, "pro");
            expectnear(r.mu, m.mean, 1e-4, "mean");
            expectnear(r.sigma, m.sd, 1e-4, "sd");
            EXPECT_NEAR(r.logl, m.loglik + n * std::log(std::sqrt(2 * M_PI)), 1e-6 * std::fabs(m.loglik));
        }
    }
}

// The Poisson optimum on counts with gaps between them is flexmix's: the full
// Poisson probability makes ours the true log likelihood.
TEST(MixtureFit, PoissonOptimumIsFlexmixs) {
    const Tmixturecase &c = emcase(kFlexmix.name);
    const Tmixturerun r =
        mixtureem(mixtureclasses(c.values), Tmixturefamily::poisson, {0.5, 0.5}, c.start, {1, 1}, 1e-10);
    ASSERT_EQ(r.ifault, mixtureconverged);
    expectnear(r.alpha, kFlexmix.prior, 1e-4, "prior");
    expectnear(r.mu, kFlexmix.lambda, 1e-4, "exp(parameters)");
    EXPECT_NEAR(r.logl, kFlexmix.loglik, 1e-8 * std::fabs(kFlexmix.loglik));
}

// The exponential fit against the grouped EM written out in numpy.
TEST(MixtureFit, ExponentialMatchesNumpysGroupedEm) {
    const Tmixturefit fit = mixturefit(emcase(kNumpyExponential.name).values, Tmixturefamily::exponential, 2,
                                       {kNumpyExponential.start});
    ASSERT_FALSE(fit.failed);
    expectnear(fit.alpha, kNumpyExponential.alpha, 1e-9, "alpha");
    expectnear(fit.mu, kNumpyExponential.mu, 1e-9, "mu");
    EXPECT_NEAR(fit.logl, kNumpyExponential.logl, 1e-9 * std::fabs(kNumpyExponential.logl));
}

// One component is the sample itself: proportion 1, the mean, and (normal)
// the deviation with divisor N.
TEST(MixtureFit, OneComponentIsTheSampleMoments) {
    const std::vector<double> v{0.5, 1, 1, 2, 3.5, 4, 4, 6, 7.25, 11};
    const double n = static_cast<double>(v.size());
    double mean = 0, ss = 0;
    for (double x : v)
        mean += x / n;
    for (double x : v)
        ss += (x - mean) * (x - mean);
    for (Tmixturefamily f : {Tmixturefamily::normal, Tmixturefamily::exponential, Tmixturefamily::poisson}) {
        SCOPED_TRACE(static_cast<int>(f));
        const Tmixturefit fit = mixturefit(v, f, 1, {{2}});
        ASSERT_FALSE(fit.failed);
        EXPECT_EQ(fit.alpha, std::vector<double>{1.0});
        EXPECT_NEAR(fit.mu[0], mean, 1e-12);
        if (f == Tmixturefamily::normal) {
            EXPECT_NEAR(fit.sigma[0], std::sqrt(ss / n), 1e-12);
        }
    }
}

TEST(MixtureFit, TiedValuesFormOneClass) {
    const Tmixtureclasses c = mixtureclasses({5, 1, 2, 1});
    EXPECT_EQ(c.x, (std::vector<double>{1, 2, 5}));
    EXPECT_EQ(c.n, (std::vector<double>{2, 1, 1}));
}

// The Poisson kernel is the full probability also across gaps: for 0, 1, 3
// and one component at mu the first E-step gives
// ln e^-mu + ln(mu e^-mu) + ln(mu^3 e^-mu / 6).
TEST(MixtureFit, PoissonKernelAcrossGaps) {
    const double mu = 1.5;
    const Tmixturerun r =
        mixtureem(mixtureclasses({0, 1, 3}), Tmixturefamily::poisson, {1.0}, {mu}, {1.0}, 1e-5, 1);
    EXPECT_EQ(r.ifault, mixtureiterations);
    EXPECT_NEAR(r.logl, -3 * mu + 4 * std::log(mu) - std::log(6.0), 1e-12);
}

TEST(MixtureFit, CriterionIsNaWhenTooFewValues) {
    const std::vector<double> six{1, 2, 3, 10, 11, 12.5};
    const Tmixturefit two = mixturefit(six, Tmixturefamily::normal, 2, {{2, 11}});
    ASSERT_FALSE(two.failed);
    EXPECT_EQ(two.k, 6);
    EXPECT_FALSE(two.aicc.has_value());
    const Tmixturefit one = mixturefit(six, Tmixturefamily::poisson, 1, {{5}});
    ASSERT_FALSE(one.failed);
    EXPECT_EQ(one.k, 2);
    ASSERT_TRUE(one.aicc.has_value());
    // N = 6, k = 2: 2k - 2 lnL + 2k(k + 1)/(N - k - 1) = 4 - 2 lnL + 4
    EXPECT_DOUBLE_EQ(*one.aicc, 8 - 2 * one.logl);
}

// Faults of single runs from stub starts; each stops the run.
TEST(MixtureFit, FaultCodes) {
    const Tmixtureclasses c = mixtureclasses({1, 2, 3, 7, 8, 9});
    struct Tcase {
        const char *name;
        std::vector<double> alpha, mu, sigma;
        int fault;
    } cases[] = {
        {"proportion above 1", {1.2, -0.2}, {2, 8}, {1, 1}, mixtureproportion},
        {"proportion 0", {0, 1}, {2, 8}, {1, 1}, mixtureproportion},
        {"mean below the data", {0.5, 0.5}, {0.5, 8}, {1, 1}, mixturemeanrange},
        {"mean above the data", {0.5, 0.5}, {2, 9.5}, {1, 1}, mixturemeanrange},
        {"spread 0", {0.5, 0.5}, {2, 8}, {0, 1}, mixturespread},
        {"equal means and spreads", {0.5, 0.5}, {5, 5}, {1, 1}, mixtureequal},
        {"equal means, other spreads", {0.5, 0.5}, {5, 5}, {1, 2}, mixturesamespread},
    };
    for (const Tcase &t : cases) {
        const Tmixturerun r = mixtureem(c, Tmixturefamily::normal, t.alpha, t.mu, t.sigma);
        EXPECT_EQ(r.ifault, t.fault) << t.name;
        EXPECT_EQ(r.iterations, 1) << t.name;
    }
}

TEST(MixtureFit, OnlyConvergedStartsAreAccepted) {
    const std::vector<double> v{1, 2, 3, 7, 8, 9, 2.5, 8.5};
    // A start outside the data is refused; the other one supplies the fit.
    const Tmixturefit fit = mixturefit(v, Tmixturefamily::normal, 2, {{0, 8}, {2, 8}});
    EXPECT_EQ(fit.faults, (std::vector<int>{mixturemeanrange, mixtureconverged}));
    ASSERT_FALSE(fit.failed);
    // The iteration limit refuses every start.
    const Tmixturefit limited = mixturefit(v, Tmixturefamily::normal, 2, {{2, 8}}, 3);
    EXPECT_EQ(limited.faults, std::vector<int>{mixtureiterations});
    EXPECT_TRUE(limited.failed);
    EXPECT_TRUE(limited.mu.empty());
    EXPECT_FALSE(limited.aicc.has_value());
}

TEST(MixtureFit, BestStartIsTheHighestLikelihood) {
    const Tmixturecase &c = kEmCases[1]; // three normal components
    // Two means in the last cluster: a poorer optimum (R em: -223.05).
    const std::vector<double> poor{0, 19.5, 20}, good = c.start;
    const Tmixturefit a = mixturefit(c.values, c.family, 3, {poor});
    ASSERT_FALSE(a.failed);
    ASSERT_LT(a.logl, c.logl - 1);
    for (const auto &starts : {std::vector<std::vector<double>>{poor, good},
                               std::vector<std::vector<double>>{good, poor}}) {
        const Tmixturefit fit = mixturefit(c.values, c.family, 3, starts);
        EXPECT_NEAR(fit.logl, c.logl, 1e-9 * std::fabs(c.logl));
        expectnear(fit.mu, c.mu, 1e-9, "mu");
    }
}

TEST(MixtureFit, AllValuesEqual) {
    const std::vector<double> v(8, 3.0);
    const Tmixturefit normal = mixturefit(v, Tmixturefamily::normal, 2, {{3, 3}, {3, 3}});
    EXPECT_TRUE(normal.failed);
    EXPECT_EQ(normal.faults, (std::vector<int>{mixturespread, mixturespread}));
    for (Tmixturefamily f : {Tmixturefamily::exponential, Tmixturefamily::poisson}) {
        const Tmixturefit fit = mixturefit(v, f, 1, {{3}});
        ASSERT_FALSE(fit.failed);
        EXPECT_DOUBLE_EQ(fit.mu[0], 3.0);
        EXPECT_DOUBLE_EQ(fit.alpha[0], 1.0);
    }
}

TEST(MixtureFit, NegativeValuesRefusedForExponentialAndPoisson) {
    const std::vector<double> v{-1, 0, 2, 3, 5};
    for (Tmixturefamily f : {Tmixturefamily::exponential, Tmixturefamily::poisson}) {
        const Tmixturefit fit = mixturefit(v, f, 1, {{2}});
        EXPECT_EQ(fit.message, "Negative values not allowed for the exponential and Poisson models");
        EXPECT_TRUE(fit.failed);
    }
    EXPECT_TRUE(mixturefit(v, Tmixturefamily::normal, 1, {{2}}).message.empty());
    // Zeros are allowed.
    EXPECT_FALSE(mixturefit({0, 0, 2, 3, 5}, Tmixturefamily::poisson, 1, {{2}}).failed);
}

// Start means are drawn start by start, component by component.
TEST(MixtureFit, StartMeansInDrawingOrder) {
    double r = 0;
    Trunhooks hooks;
    hooks.uniforms = [&r](double *out, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = (r += 0.1);
    };
    const auto starts = mixturestarts(10, 20, 2, 3, hooks);
    ASSERT_EQ(starts.size(), 3u);
    const double want[3][2] = {{11, 12}, {13, 14}, {15, 16}};
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(starts[s][i], want[s][i], 1e-12);
}

// The hooks are asked before every round of iterations and stop the fit
// when they say so: nothing is kept.
TEST(MixtureFit, HooksStopTheFit) {
    const std::vector<double> v{1, 2, 2, 3, 7, 8, 8, 9, 9, 10};
    int asked = 0;
    Trunhooks hooks;
    hooks.progress = [&asked](int percent) {
        EXPECT_EQ(percent, -1);
        return ++asked < 3;
    };
    const Tmixturefit fit = mixturefit(v, Tmixturefamily::normal, 2, {{2, 8}, {1, 9}}, kMixtureMaxIterations, 1, hooks);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(fit.stopped);
    EXPECT_TRUE(fit.failed);
    EXPECT_TRUE(fit.mu.empty());
    // Asked and never stopping, the hooks change nothing.
    hooks.progress = [&asked](int) { return ++asked > 0; };
    const Tmixturefit full = mixturefit(v, Tmixturefamily::normal, 2, {{2, 8}, {1, 9}}, kMixtureMaxIterations, 1, hooks);
    const Tmixturefit plain = mixturefit(v, Tmixturefamily::normal, 2, {{2, 8}, {1, 9}}, kMixtureMaxIterations, 1);
    EXPECT_FALSE(full.stopped);
    EXPECT_FALSE(full.failed);
    EXPECT_EQ(full.mu, plain.mu);
    EXPECT_EQ(full.logl, plain.logl);
}

// Three clusters of 1,800 distinct values in all: more classes than one
// chunk of the sums, so that threads share them.
std::vector<double> threeclusters() {
    std::mt19937_64 gen(75);
    std::vector<double> v;
    const double means[3] = {0, 5, 10}, sds[3] = {1, 1, 1.2};
    for (int k = 0; k < 3; ++k) {
        std::normal_distribution<double> d(means[k], sds[k]);
        for (int i = 0; i < 500 + 100 * k; ++i)
            v.push_back(d(gen));
    }
    return v;
}

void expectsamebits(const Tmixturefit &a, const Tmixturefit &b) {
    EXPECT_EQ(a.failed, b.failed);
    EXPECT_EQ(a.faults, b.faults);
    EXPECT_EQ(a.iterations, b.iterations);
    // EXPECT_EQ on doubles: the same bits, not merely close.
    EXPECT_EQ(a.logl, b.logl);
    EXPECT_EQ(a.alpha, b.alpha);
    EXPECT_EQ(a.mu, b.mu);
    EXPECT_EQ(a.sigma, b.sigma);
}

// The sums over the classes go by fixed chunks, so every thread count gives
// the bits of one thread, for each family.
TEST(MixtureParallel, ThreadCountChangesNoBit) {
    const std::vector<double> v = threeclusters();
    // Positive values for the exponential family; Poisson counts with means
    // large enough to give as many classes.
    std::vector<double> positive, counts;
    for (double x : v)
        positive.push_back(std::fabs(x));
    std::mt19937_64 gen(76);
    for (double m : {10000, 40000, 100000}) {
        std::poisson_distribution<int> d(m);
        for (int i = 0; i < 600; ++i)
            counts.push_back(d(gen));
    }
    const std::vector<std::vector<double>> starts = {{-1, 4, 9}, {1, 2, 10}, {0, 5, 6}, {2, 7, 9}, {-2, 0, 4}};
    // Near the means: a count far out in a component's tail has probability 0
    // in double precision, and a start that leaves a class with none fails.
    const std::vector<std::vector<double>> countstarts = {{9900, 40200, 99500},
                                                          {10100, 39800, 100400},
                                                          {10050, 40000, 99000},
                                                          {9950, 40500, 100800},
                                                          {10000, 39500, 100200}};
    struct Tcase {
        Tmixturefamily family;
        const std::vector<double> *values;
        const std::vector<std::vector<double>> *starts;
    } cases[] = {{Tmixturefamily::normal, &v, &starts},
                 {Tmixturefamily::exponential, &positive, &starts},
                 {Tmixturefamily::poisson, &counts, &countstarts}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.family));
        ASSERT_GT(mixtureclasses(*c.values).x.size(), 1100u);
        std::vector<std::vector<double>> s = *c.starts;
        if (c.family == Tmixturefamily::exponential)
            for (auto &m : s)
                for (double &x : m)
                    x = std::fabs(x) + 0.5;
        const Tmixturefit one = mixturefit(*c.values, c.family, 3, s, kMixtureMaxIterations, 1);
        ASSERT_FALSE(one.failed);
        for (int threads : {2, 5})
            expectsamebits(mixturefit(*c.values, c.family, 3, s, kMixtureMaxIterations, threads), one);
    }
    const Tmixtureclasses classes = mixtureclasses(v);
    ASSERT_EQ(classes.x.size(), 1800u);
    const Tmixturerun a = mixtureem(classes, Tmixturefamily::normal, {0.3, 0.3, 0.4}, {-1, 4, 9}, {1, 1, 1}, 1e-5,
                                    kMixtureMaxIterations, 1);
    const Tmixturerun b = mixtureem(classes, Tmixturefamily::normal, {0.3, 0.3, 0.4}, {-1, 4, 9}, {1, 1, 1}, 1e-5,
                                    kMixtureMaxIterations, 3);
    EXPECT_EQ(a.iterations, b.iterations);
    EXPECT_EQ(a.logl, b.logl);
    EXPECT_EQ(a.mu, b.mu);
    EXPECT_EQ(a.sigma, b.sigma);
}

// The starts run side by side; each ends as it would alone, and the pick is
// the highest log likelihood, the earlier start on ties.
TEST(MixtureParallel, StartsSideBySideEndAsAlone) {
    const std::vector<double> v = threeclusters();
    // The fourth start repeats the second: a tie, which the second wins.
    const std::vector<std::vector<double>> starts = {{-3, -2, 12}, {0, 5, 9}, {8, 9, 10}, {0, 5, 9}, {-1, 4, 8}};
    const Tmixturefit all = mixturefit(v, Tmixturefamily::normal, 3, starts, kMixtureMaxIterations, 4);
    ASSERT_EQ(all.iterations.size(), starts.size());
    std::size_t best = starts.size();
    double bestlogl = 0;
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const Tmixturefit alone = mixturefit(v, Tmixturefamily::normal, 3, {starts[s]}, kMixtureMaxIterations, 1);
        EXPECT_EQ(all.faults[s], alone.faults[0]) << s;
        EXPECT_EQ(all.iterations[s], alone.iterations[0]) << s;
        if (!alone.failed && (best == starts.size() || alone.logl > bestlogl)) {
            best = s;
            bestlogl = alone.logl;
        }
    }
    ASSERT_LT(best, starts.size());
    EXPECT_NE(best, 3u);
    expectsamebits(all, [&] {
        Tmixturefit f = mixturefit(v, Tmixturefamily::normal, 3, {starts[best]}, kMixtureMaxIterations, 1);
        f.faults = all.faults;
        f.iterations = all.iterations;
        return f;
    }());
}

TEST(MixtureWindowNumbers, ComponentDensities) {
    EXPECT_NEAR(mixturedensity(Tmixturefamily::normal, 2, 0.7, 1.3), kDensities[0], 1e-14);
    EXPECT_NEAR(mixturedensity(Tmixturefamily::exponential, 2, 0, 1.3), kDensities[1], 1e-14);
    EXPECT_NEAR(mixturedensity(Tmixturefamily::poisson, 2.5, 0, 3), kDensities[2], 1e-13);
    EXPECT_NEAR(mixturedensity(Tmixturefamily::poisson, 2.5, 0, 1.5), kDensities[3], 1e-13);
    EXPECT_EQ(mixturedensity(Tmixturefamily::normal, 2, 0, 2), 0.0);
}

// Only values from start to end count, the end in the last bin; a value
// just below the start (less than a bin width) does not.
TEST(MixtureWindowNumbers, CurveScaleCountsTheDrawnValues) {
    const std::vector<double> v{0.9, 1, 2, 3.5, 5, 5.1};
    EXPECT_DOUBLE_EQ(mixturecurvearea(v, 4, 1, 5), 1.0 * 4);
    EXPECT_DOUBLE_EQ(mixturecurvearea(v, 2, 0, 6), 3.0 * 6);
    EXPECT_EQ(mixturecurvearea(v, 2, 5, 5), 0.0);
}

TEST(MixtureWindowNumbers, AssignmentTakesTheLowestGroupOnTies) {
    // Two equal components: every value ties and goes to group 1; a third,
    // narrow one at 10 takes the value 10.
    const Tmixtureassignment a =
        mixtureassign({0, 10}, Tmixturefamily::normal, {0.4, 0.4, 0.2}, {0, 0, 10}, {1, 1, 0.1});
    EXPECT_EQ(a.group, (std::vector<int>{1, 3}));
    EXPECT_NEAR(a.weighted[0][0], 0.4 * 0.3989422804014327, 1e-15); // dnorm(0)
    EXPECT_EQ(a.weighted[0][0], a.weighted[0][1]);
}

} // namespace
