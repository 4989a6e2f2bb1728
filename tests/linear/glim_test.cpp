// The generalized linear model against R's glm (tests/linear/
// gen_glim_reference.R: the families R refuses as quasi families with the
// same variance function, Poisson's dispersion fixed at 1), and the cases
// where the fit is refused, stops or shows 0 and 1.
//
// Tolerances: R iterates here to a relative deviance change of 1e-14, we
// to one of 1e-10 (R's rule, relative to the deviance plus 0.1), and both
// take the standard errors from the weights of the last iteration: every
// figure within 1e-6 relative of R's, for every distribution and link; p
// to 1e-6 of its logarithm (p = erfc(sqrt(G / 2)) moves by G/2 times G's
// relative error).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "linear/glim.h"
#include "numlib/linsolve.h"
#include "platform/dialogs.h"
#include "support/near.h"

namespace {

const TarrayE kGlimX = vec1({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
const TarrayE yn = vec1({2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8, 16.1, 18.2, 19.9});
const TarrayE yp = vec1({0.05, 0.1, 0.12, 0.3, 0.35, 0.6, 0.55, 0.8, 0.85, 0.93});
const TarrayE yb = vec1({0, 0.1, 0.1, 0.3, 0.4, 0.6, 0.5, 0.8, 0.9, 1});
const TarrayE yc = vec1({1, 0, 2, 3, 3, 5, 6, 8, 11, 14});
const TarrayE yc2 = vec1({2, 1, 3, 4, 3, 6, 7, 8, 11, 13});
const TarrayE yr = vec1({2.2, 2.3, 2.7, 2.9, 3.4, 3.8, 4.6, 5.5, 7.2, 9.9});

const TarrayE kX30 = vec1({1.47,  2.19,  2.57,  4.08,  5.07,  5.95,  7.51,  8.34,  8.87,  10.14,
                           11.27, 12.34, 12.8,  14.55, 14.86, 15.65, 16.42, 18.29, 19.48, 19.92,
                           20.84, 21.55, 23.19, 24.05, 24.63, 26.66, 26.62, 28.31, 29.47, 30.48});
const TarrayE y30 = vec1({1.65,  5.22,  3.73,  4.26,  6.03,  5.07,  8.56,  5.81, 9.36,  7.82,
                          7.84,  7.44,  8.17,  10.97, 8.47,  12.35, 13.24, 14.71, 18.26, 17.27,
                          20.53, 20.68, 18.02, 21.84, 21.92, 27.52, 28.4,  31.92, 35.55, 36.65});

struct Tglimexpected {
    const TarrayE *x, *y;
    int distrib, link;
    double slope, intercept, sea, seb, phi, deviance, loglik, G, p;
};

// Rscript tests/linear/gen_glim_reference.R
const Tglimexpected kGlimR[] = {
    {&kGlimX, &yn, 0, 0, 1.9993939393939395, 0.033333333333333118, 0.019107736691435718, 0.11856038822712117,
     0.030121212121212191, 0.24096969696969753, -4, 10949.09557344062, 0},
    {&kGlimX, &yn, 0, 2, 0.1714712132968142, 1.3501909060548869, 0.016087654223049929, 0.1318969226834899,
     1.9647254624757198, 15.717803699805758, -4, 159.98326601016333, 1.1410495733939152e-36},
    {&kGlimX, &yr, 0, 1, -0.039660920577699217, 0.49735165692994371, 0.00044433002883689511, 0.004210540423818957,
     0.0041128408522205324, 0.032902726817764259, -4, 13380.555983212986, 0},
    {&kGlimX, &yp, 0, 3, 0.56870666474401932, -3.3470054888677185, 0.054825029669959294, 0.33630065584193164,
     0.002950212398063715, 0.02360169918450972, -4, 319.78995866016118, 1.6093586474212157e-71},
    {&kGlimX, &yn, 1, 1, -0.017579780082591007, 0.21364060119426306, 0.0034606383947426923, 0.029736505114577906,
     0.097709378237741729, 1.0290820122720274, -5.2660350051973257, 28.665822311258573, 8.6008369239373404e-08},
    {&kGlimX, &yn, 1, 0, 1.9869585468601005, 0.084174822459187323, 0.021168851918165206, 0.054848110965975562,
     0.00049403876920856515, 0.0039934556929269553, -4.0416420145774676, 7744.3481559451448, 0},
    {&kGlimX, &yn, 1, 2, 0.22408619247351536, 0.99646267953964129, 0.023028725498455312, 0.14288948395946927,
     0.043751581341864472, 0.39635978454998499, -4.5296623846910098, 78.480406813162688, 8.0795642677484679e-19},
    {&kGlimX, &yp, 1, 3, 0.60208509260871401, -3.5124808854259011, 0.04027813094115807, 0.14276707112263584,
     0.020015769326551826, 0.16564856559320867, -4.1379515044037882, 349.65117312326555, 5.0477949657709367e-78},
    {&kGlimX, &yb, 2, 3, 0.67466074794412945, -3.9272460250652825, 0.3977060465702657, 2.4385795877743246, 1,
     0.42137562683781732, -0.21068781341890866, 5.1541740325051997, 0.023190562965993283},
    {&kGlimX, &yc, 3, 2, 0.30941262087171911, -0.40126091928767366, 0.059162128743469544, 0.47676891138503336, 1,
     2.9039284104307068, -1.4519642052153534, 33.788943449416749, 6.142698536851648e-09},
    {&kGlimX, &yc2, 3, 0, 1.0456684447080651, 0.048823554105642354, 0.22589941550692696, 0.98662997149372889, 1,
     3.3933081206016897, -1.6966540603008449, 21.198764198491723, 4.140313891867829e-06},
    {&kGlimX, &yc2, 3, 1, -0.03541884016966803, 0.4228887118505763, 0.0097588525997475851, 0.09108239754292427, 1,
     3.1354771846567271, -1.5677385923283635, 21.456595134436682, 3.6192903329295372e-06},
    {&kGlimX, &yp, 3, 3, 0.58661916354805765, -3.4457478867282947, 0.56566965313229034, 2.8442975530043233, 1,
     0.053500924937740418, -0.026750462468870209, 2.3025578329747365, 0.12916114507786849},
    {&kX30, &y30, 0, 2, 0.077347094721378101, 1.263205233094481, 0.0027488791505806951, 0.069503049419723767,
     2.3899136300487447, 66.917581641364848, -14, 1152.3506388398075, 1.3835977345287603e-252},
};

class GlimAgainstR : public ::testing::TestWithParam<Tglimexpected> {};

// Within 1e-6 relative of R's, p within 1e-6 of its logarithm.
void expectR(const Tglmresult &r, const Tglimexpected &e) {
    for (auto [got, want] : {std::pair{r.slope, e.slope}, {r.intercept, e.intercept}, {r.sea, e.sea}, {r.seb, e.seb},
                             {r.phi, e.phi}, {r.deviance, e.deviance}, {r.loglik, e.loglik}, {r.G, e.G}})
        EXPECT_TRUE(near(got, want, 1e-6, 0));
    EXPECT_TRUE(e.p == 0 ? r.p < 1e-300 : near(std::log(r.p), std::log(e.p), 1e-6, 0)) << r.p << " " << e.p;
}

TEST_P(GlimAgainstR, CoefficientsErrorsDispersionDevianceAndG) {
    const Tglimexpected &e = GetParam();
    Tdialogrecorder rec;
    const auto d = static_cast<Tglmdistrib>(e.distrib);
    const auto l = static_cast<Tglmlink>(e.link);
    const Tglmresult r = glmfit(*e.x, *e.y, d, l);
    ASSERT_EQ(r.err, Tglmerror::none) << rec.lasttext();
    EXPECT_TRUE(rec.shown().empty());
    expectR(r, e);
}

std::string casename(const ::testing::TestParamInfo<Tglimexpected> &info) {
    return std::string(distribname(static_cast<Tglmdistrib>(info.param.distrib))) +
           linkname(static_cast<Tglmlink>(info.param.link)) + (info.param.x == &kX30 ? "ThirtyPoints" : "");
}

// The same data with x (and y, where the family lets y change its unit)
// multiplied by 2^k give the fit of the data: its slope and intercept in the
// new units (eta = a x + b is y's unit under the identity link, its
// reciprocal under the reciprocal link, and under the log link a shift of
// the intercept by k ln 2), its standard errors likewise, the Normal
// dispersion in y's unit squared where a double holds it, and the same G,
// p and log likelihood; the iteration stops at the same step, so these are
// the plain run's numbers to rounding, and R's to its tolerance.
TEST_P(GlimAgainstR, SameFitForDataTimesAPowerOfTwo) {
    const Tglimexpected &e = GetParam();
    const auto d = static_cast<Tglmdistrib>(e.distrib);
    const auto l = static_cast<Tglmlink>(e.link);
    const bool yunit = e.distrib <= 1 && l != Tglmlink::logit;
    const Tglmresult plain = glmfit(*e.x, *e.y, d, l);
    ASSERT_EQ(plain.err, Tglmerror::none);
    for (const int k : {600, -600, 37}) {
        SCOPED_TRACE(k);
        TarrayE x = *e.x, y = *e.y;
        for (int i = 1; i < x.length(); ++i) {
            x[i] = std::ldexp(x[i], k);
            if (yunit)
                y[i] = std::ldexp(y[i], k);
        }
        Tdialogrecorder rec;
        const Tglmresult r = glmfit(x, y, d, l);
        ASSERT_EQ(r.err, Tglmerror::none) << rec.lasttext();
        EXPECT_TRUE(rec.shown().empty());
        EXPECT_EQ(r.iterations, plain.iterations);
        const int ee = !yunit ? 0 : l == Tglmlink::identity ? k : l == Tglmlink::reciprocal ? -k : 0;
        EXPECT_TRUE(inunits(r.slope, plain.slope, ee - k, 1e-15, 0));
        EXPECT_TRUE(inunits(r.sea, plain.sea, ee - k, 1e-15, 0));
        if (yunit && l == Tglmlink::log) {
            EXPECT_TRUE(near(r.intercept, plain.intercept + k * std::log(2.0), 1e-15, 1e-15));
            EXPECT_TRUE(near(r.seb, plain.seb, 1e-15, 0));
        } else {
            EXPECT_TRUE(inunits(r.intercept, plain.intercept, ee, 1e-15, 0));
            EXPECT_TRUE(inunits(r.seb, plain.seb, ee, 1e-15, 0));
        }
        EXPECT_TRUE(inunits(r.phi, plain.phi, e.distrib == 0 && yunit ? 2 * k : 0, 1e-15, 0));
        for (auto [got, want] : {std::pair{r.loglik, plain.loglik}, {r.G, plain.G}, {r.p, plain.p}})
            EXPECT_TRUE(near(got, want, 1e-15, 0));
        if (k == 37) {
            // A scale a double holds throughout: R's figures in the new units.
            Tglimexpected s = e;
            s.slope = std::ldexp(e.slope, ee - k);
            s.sea = std::ldexp(e.sea, ee - k);
            s.intercept = yunit && l == Tglmlink::log ? e.intercept + k * std::log(2.0) : std::ldexp(e.intercept, ee);
            s.seb = yunit && l == Tglmlink::log ? e.seb : std::ldexp(e.seb, ee);
            s.phi = std::ldexp(e.phi, e.distrib == 0 && yunit ? 2 * k : 0);
            s.deviance = std::ldexp(e.deviance, e.distrib == 0 && yunit ? 2 * k : 0);
            expectR(r, s);
        }
        // The curve in the data's units.
        for (const double at : {1.0, 5.5, 10.0})
            EXPECT_TRUE(near(glmfitted(r, std::ldexp(at, k)), yunit ? std::ldexp(glmfitted(plain, at), k)
                                                                     : glmfitted(plain, at), 1e-12, 0)) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(FamiliesAndLinks, GlimAgainstR, ::testing::ValuesIn(kGlimR), casename);

TEST(GlimFit, YOutsideTheDomainIsRefusedAtTheFirstOffendingValue) {
    struct {
        Tglmdistrib d;
        Tglmlink l;
        TarrayE y;
        const char *message;
    } cases[] = {
        {Tglmdistrib::gamma, Tglmlink::log, vec1({1, 2, 0, 4}), "Gamma distribution requires positive, non-zero y values"},
        {Tglmdistrib::gamma, Tglmlink::identity, vec1({1, -2, 3, 4}), "Gamma distribution requires positive, non-zero y values"},
        {Tglmdistrib::binomial, Tglmlink::logit, vec1({0, 0.5, 1.5, 1}), "Binomial distribution requires values between 0 and 1 inclusive"},
        {Tglmdistrib::binomial, Tglmlink::identity, vec1({-0.1, 0.5, 0.2, 1}), "Binomial distribution requires values between 0 and 1 inclusive"},
        {Tglmdistrib::normal, Tglmlink::reciprocal, vec1({1, 2, 0, 4}), "Reciprocal link requires non-zero values"},
        {Tglmdistrib::poisson, Tglmlink::reciprocal, vec1({1, 0, 3, 4}), "Reciprocal link requires non-zero values"},
        {Tglmdistrib::normal, Tglmlink::log, vec1({1, 2, -3, 4}), "Log link requires non-negative values"},
        // A negative count is no Poisson datum under any link (under the
        // identity link the iteration ran out of steps): named by its row.
        {Tglmdistrib::poisson, Tglmlink::log, vec1({-1, 2, 3, 4}), "Negative values not allowed (row 1)"},
        {Tglmdistrib::poisson, Tglmlink::identity, vec1({1, 2, -3, 4}), "Negative values not allowed (row 3)"},
        {Tglmdistrib::poisson, Tglmlink::reciprocal, vec1({1, 2, 3, -4}), "Negative values not allowed (row 4)"},
    };
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        const Tglmresult r = glmfit(vec1({1, 2, 3, 4}), c.y, c.d, c.l);
        EXPECT_EQ(r.err, Tglmerror::domain) << c.message;
        ASSERT_EQ(rec.errors().size(), 1u) << c.message;
        EXPECT_EQ(rec.errors()[0], c.message);
    }
    // The row named as the caller names it.
    {
        Tdialogrecorder named;
        EXPECT_EQ(glmfit(vec1({1, 2, 3, 4}), vec1({1, 2, -3, 4}), Tglmdistrib::poisson, Tglmlink::identity, {},
                         {"a", "b", "c", "d"})
                      .err,
                  Tglmerror::domain);
        EXPECT_EQ(named.errors(), std::vector<std::string>{"Negative values not allowed (row c)"});
    }
    // Zeros that are in the domain: Poisson with the log link, Binomial's ends.
    Tdialogrecorder rec;
    EXPECT_EQ(glmfit(kGlimX, yc, Tglmdistrib::poisson, Tglmlink::log).err, Tglmerror::none);
    EXPECT_EQ(glmfit(kGlimX, yb, Tglmdistrib::binomial, Tglmlink::logit).err, Tglmerror::none);
    EXPECT_TRUE(rec.shown().empty());
}

TEST(GlimFit, ThreePairsEstimateTheDispersionOnOneDegreeOfFreedom) {
    // Least squares through (1, 1), (2, 3), (3, 2): slope 0.5, intercept 1,
    // residuals -1/2, 1, -1/2, so phi = 3/2 on N - 2 = 1 df.
    Tdialogrecorder rec;
    const Tglmresult r = glmfit(vec1({1, 2, 3}), vec1({1, 3, 2}), Tglmdistrib::normal, Tglmlink::identity);
    ASSERT_EQ(r.err, Tglmerror::none);
    EXPECT_NEAR(r.slope, 0.5, 1e-12);
    EXPECT_NEAR(r.intercept, 1, 1e-12);
    EXPECT_NEAR(r.phi, 1.5, 1e-12);
    EXPECT_NEAR(r.sea, std::sqrt(1.5 / 2), 1e-12); // phi / sum (x - mean)^2
}

TEST(GlimFit, AnExactNormalFitHasNoLikelihoodOrG) {
    // All y 0: the fit is exact to the last bit, phi = 0, so D/phi and G are
    // 0/0 and shown "NA" rather than a number. (A line fitted to rounding,
    // phi about 1e-30, keeps its finite figures.)
    Tdialogrecorder rec;
    const Tglmresult r = glmfit(vec1({1, 2, 3, 4}), vec1({0, 0, 0, 0}), Tglmdistrib::normal, Tglmlink::identity);
    ASSERT_EQ(r.err, Tglmerror::none);
    EXPECT_EQ(r.slope, 0);
    EXPECT_EQ(r.phi, 0);
    EXPECT_TRUE(std::isnan(r.loglik) && std::isnan(r.G) && std::isnan(r.p));
    EXPECT_TRUE(rec.shown().empty());
}

TEST(GlimFit, CountsNearTheLargestDoubleGiveAPOfZero) {
    // Poisson counts are not rescaled (in another unit they are other data):
    // counts of 2^600 give G of about 2^604, whose chi-square tail is 0,
    // not 0/0. R (tests/linear/gen_glim_reference.R): glm(y * 2^600 ~ x,
    // poisson("identity")), coefficients / 2^600 0.048823554630187449 and
    // 1.045668444612693371, G / 2^600 21.19876419849172, pchisq(G, 1,
    // lower.tail = FALSE) 0.
    TarrayE y = yc2;
    for (int i = 1; i < y.length(); ++i)
        y[i] = std::ldexp(y[i], 600);
    Tdialogrecorder rec;
    const Tglmresult r = glmfit(kGlimX, y, Tglmdistrib::poisson, Tglmlink::identity);
    ASSERT_EQ(r.err, Tglmerror::none) << rec.lasttext();
    EXPECT_TRUE(near(r.intercept, std::ldexp(0.048823554630187449, 600), 1e-6, 0));
    EXPECT_TRUE(near(r.slope, std::ldexp(1.045668444612693371, 600), 1e-6, 0));
    EXPECT_TRUE(near(r.G, std::ldexp(21.19876419849172, 600), 5e-4, 0));
    EXPECT_EQ(r.p, 0);
}

TEST(GlimFit, BinomialAlwaysFitsTheLogit) {
    Tdialogrecorder rec;
    const Tglmresult a = glmfit(kGlimX, yb, Tglmdistrib::binomial, Tglmlink::identity);
    const Tglmresult b = glmfit(kGlimX, yb, Tglmdistrib::binomial, Tglmlink::logit);
    EXPECT_EQ(a.link, Tglmlink::logit);
    EXPECT_EQ(a.slope, b.slope);
}

// A solver that runs gaussjordan, then replaces the solution from a plan.
Tglmsolver plannedsolver(int &calls, std::function<bool(int call, TarrayDD &b)> plan) {
    return [&calls, plan](TarrayDD &a, TarrayDD &b, int &err) {
        gaussjordan(a, 2, b, 1, err);
        if (!plan(++calls, b))
            err = GAUSS_FAILED;
    };
}

TEST(GlimFit, OneHundredIterationsAreNotConvergedNinetyNineAre) {
    // The intercept alternates between 0 and 1 (the deviance changing by far
    // more than the tolerance) until the given call, after which it stays.
    for (const int last : {99, 100}) {
        Tdialogrecorder rec;
        int calls = 0;
        const auto solver = plannedsolver(calls, [last](int call, TarrayDD &b) {
            b[1][1] = std::min(call, last - 1) % 2;
            b[2][1] = 2;
            return true;
        });
        const Tglmresult r = glmfit(kGlimX, yn, Tglmdistrib::normal, Tglmlink::identity, solver);
        EXPECT_EQ(calls, last);
        if (last == 100) {
            EXPECT_EQ(r.err, Tglmerror::notconverged);
            ASSERT_EQ(rec.errors().size(), 1u);
            EXPECT_EQ(rec.errors()[0], "IRLS did not converge within maximum number of iterations");
        } else {
            EXPECT_EQ(r.err, Tglmerror::none);
            EXPECT_EQ(r.iterations, 99);
            EXPECT_TRUE(rec.shown().empty());
        }
    }
}

TEST(GlimFit, ASolverFailureStopsTheFitAtOnceWithTheFitsMessage) {
    Tdialogrecorder rec;
    int calls = 0;
    const auto solver = plannedsolver(calls, [](int call, TarrayDD &) { return call < 2; });
    const Tglmresult r = glmfit(kGlimX, yc, Tglmdistrib::poisson, Tglmlink::log, solver);
    EXPECT_EQ(r.err, Tglmerror::solver);
    EXPECT_EQ(calls, 2);
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), "IRLS failed: singular weighted normal equations");
}

TEST(GlimFit, AFitWorseThanTheInterceptAloneShowsGZeroAndPOne) {
    // A solver stuck at the flat line y = 0: D = sum y^2 > D0.
    Tdialogrecorder rec;
    int calls = 0;
    const auto solver = plannedsolver(calls, [](int, TarrayDD &b) {
        b[1][1] = b[2][1] = 0;
        return true;
    });
    const Tglmresult r = glmfit(kGlimX, yn, Tglmdistrib::normal, Tglmlink::identity, solver);
    ASSERT_EQ(r.err, Tglmerror::none);
    EXPECT_EQ(r.G, 0);
    EXPECT_EQ(r.p, 1);
}

TEST(GlimFit, MeansLeavingTheDomainStopTheFit) {
    // A Gamma mean driven below 0 by the identity link, and eta = 0 under
    // the reciprocal link (through a solver that lands there). The solver
    // sees x in units of 16, the power of two above kX's largest value.
    Tdialogrecorder rec;
    int calls = 0;
    const auto atzero = plannedsolver(calls, [](int, TarrayDD &b) {
        b[1][1] = -1;
        b[2][1] = 16; // eta = 0 at x = 1
        return true;
    });
    EXPECT_EQ(glmfit(kGlimX, yr, Tglmdistrib::normal, Tglmlink::reciprocal, atzero).err, Tglmerror::outofrange);
    calls = 0;
    const auto below = plannedsolver(calls, [](int, TarrayDD &b) {
        b[1][1] = -5;
        b[2][1] = 32; // mu = -3 at x = 1
        return true;
    });
    EXPECT_EQ(glmfit(kGlimX, yn, Tglmdistrib::gamma, Tglmlink::identity, below).err, Tglmerror::outofrange);
    ASSERT_EQ(rec.errors().size(), 2u);
    EXPECT_EQ(rec.errors()[0], "IRLS failed: fitted mean outside the valid range");
    EXPECT_EQ(rec.errors()[1], "IRLS failed: fitted mean outside the valid range");
}

TEST(GlimFamily, GuardValues) {
    EXPECT_EQ(linkinvfun(Tglmlink::logit, 1000.5), 1.0);
    EXPECT_EQ(linkinvfun(Tglmlink::logit, 800), 1.0); // no overflow below the guard
    EXPECT_NEAR(linkinvfun(Tglmlink::logit, 0), 0.5, 1e-15);
    EXPECT_EQ(linkfun(Tglmlink::log, 0), std::log(1e-9));
    EXPECT_EQ(linkfun(Tglmlink::logit, 1), std::log(0.999999999 / (1 - 0.999999999)));
    EXPECT_EQ(varfun(Tglmdistrib::poisson, 0), 1e-9);
    EXPECT_EQ(devfun(Tglmdistrib::binomial, 0.5, 0), 2 * std::log(2.0));
    EXPECT_NEAR(devfun(Tglmdistrib::poisson, 2, 0), 2 * (1e-9 * std::log(1e-9 / 2) - (1e-9 - 2)), 1e-15);
}

TEST(GlimEquation, TermsAndLinks) {
    EXPECT_EQ(glmequation(Tglmlink::identity, 2, 0), "y = 2x");
    EXPECT_EQ(glmequation(Tglmlink::identity, 2, 1.5), "y = 2x+1.5");
    EXPECT_EQ(glmequation(Tglmlink::identity, -0.123456, -7), "y = -0.12346x-7");
    EXPECT_EQ(glmequation(Tglmlink::reciprocal, 2, 1), "y = 1/(2x+1)");
    EXPECT_EQ(glmequation(Tglmlink::log, 2, 1), "y = exp(2x+1)");
    EXPECT_EQ(glmequation(Tglmlink::logit, 2, -1), "y = exp(2x-1) / (1+exp(2x-1))");
}

} // namespace
