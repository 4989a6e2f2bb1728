// The semivariogram core: model shapes against gstat, the bins of the pairs
// (the largest distance in the last bin), the sum of squared errors, the
// least-squares fit against R's lm and the range search of "Optimize".
#include <gtest/gtest.h>

#include <cmath>

#include "numlib/semivariogram.h"

namespace {

#include "semivariogram_reference.inc"

TEST(Semivariogram, ModelsAgreeWithGstatAndTheCubicFormula) {
    for (int model = 0; model < semimodelcount; ++model) {
        const Tsemivarparams p{model, kNugget, kRange, kScale};
        for (int i = 0; i < 7; ++i) {
            const double want = model < 3 ? kGstat[model][i] : kCubic[i];
            EXPECT_NEAR(semimodel(kH[i], p), want, 1e-13) << semimodelnames()[model] << " h=" << kH[i];
        }
        // Every model gives the nugget at 0 (gstat gives 0 there).
        EXPECT_EQ(semimodel(0.0, p), kNugget);
        // A range of 0 leaves h = 0 at the nugget instead of 0/0.
        EXPECT_EQ(semimodel(0.0, Tsemivarparams{model, kNugget, 0.0, kScale}), kNugget);
    }
    EXPECT_EQ(semimodel(0.5, Tsemivarparams{7, 1, 1, 1}), 0.0);
    // The hand-checked values: spherical 0.6875 at half the range, 1 at and
    // beyond it; exponential 1 - 1/e at the range.
    const Tsemivarparams sph{semispherical, 0, 1, 1};
    EXPECT_DOUBLE_EQ(semimodel(0.5, sph), 0.6875);
    EXPECT_DOUBLE_EQ(semimodel(1.0, sph), 1.0);
    EXPECT_DOUBLE_EQ(semimodel(2.0, sph), 1.0);
    EXPECT_NEAR(semimodel(1.0, Tsemivarparams{semiexponential, 0, 1, 1}), 0.632, 5e-4);
}

TEST(Semivariogram, PairsAndBinsKeepTheLargestDistanceInTheLastBin) {
    // Three samples with values 1, 2, 4 at distances 0.2 (1-2), 0.4 (1-3),
    // 0.3 (2-3).
    TarrayDD dist(4, 4);
    dist[2][1] = 0.2;
    dist[3][1] = 0.4;
    dist[3][2] = 0.3;
    TarrayE dvec, svec;
    semipairs(dist, vec1({1, 2, 4}), 3, dvec, svec);
    EXPECT_EQ(dvec, vec1({0.2, 0.4, 0.3}));
    EXPECT_EQ(svec, vec1({0.5, 4.5, 2}));
    Tsemibins bins;
    calcbins(dvec, svec, 3, 10, bins);
    EXPECT_EQ(bins.maxx, 0.4);
    for (int k = 1; k <= 10; ++k) {
        const int want = k == 6 || k == 8 || k == 10 ? 1 : 0;
        EXPECT_EQ(bins.count[k], want) << "bin " << k;
    }
    EXPECT_EQ(bins.bindvec[6], 0.2);
    EXPECT_EQ(bins.binsvec[8], 2.0);
    EXPECT_EQ(bins.bindvec[10], 0.4);
    EXPECT_EQ(bins.binsvec[10], 4.5);
    Tsemivarparams p;
    p.model = semicubic;
    semidefaults(bins, p);
    EXPECT_EQ(p.model, semicubic);
    EXPECT_EQ(p.nugget, 0.0);
    EXPECT_DOUBLE_EQ(p.range, 0.32);
    EXPECT_EQ(p.scale, 4.5);
    // All pairs at one distance: one bin, no division by a zero width.
    TarrayE zeros(4);
    calcbins(zeros, svec, 3, 5, bins);
    EXPECT_EQ(bins.count[5], 3);
    EXPECT_DOUBLE_EQ(bins.binsvec[5], 7.0 / 3);
}

TEST(Semivariogram, AnEmptyBinAddsTheSquaredNugget) {
    Tsemibins bins;
    bins.numbins = 2;
    bins.bindvec = vec1({0, 1});
    bins.binsvec = vec1({0, 1.5});
    const Tsemivarparams p{semispherical, 0.25, 1, 1.25};
    EXPECT_DOUBLE_EQ(semisserror(bins, p), 0.25 * 0.25);
}

// The ten bins of the reference, their means times 2^e.
Tsemibins referencebins(int e = 0) {
    Tsemibins bins;
    bins.numbins = 10;
    bins.maxx = 0.4;
    bins.bindvec = TarrayE(11);
    bins.binsvec = TarrayE(11);
    for (int k = 1; k <= 10; ++k) {
        bins.bindvec[k] = kBinx[k - 1];
        bins.binsvec[k] = std::ldexp(kBiny[k - 1], e);
    }
    return bins;
}

TEST(Semivariogram, FitsAgreeWithLmAndOptimizeKeepsTheFirstMinimum) {
    Tsemibins bins = referencebins();
    TarrayE a(3), w(3);
    TarrayDD u(11, 3), v(3, 3);
    for (int m = 0; m < semimodelcount; ++m) {
        const double sse = svdfit(bins.bindvec, bins.binsvec, 10, a, 2, u, v, w, [m](double x, TarrayE &f) {
            f[1] = 1;
            f[2] = semishape(m, x, kFitRange);
        });
        // deviance(lm(y ~ shape(x))) in R
        EXPECT_NEAR(sse, kDeviance[m], 1e-12) << semimodelnames()[m];
        // The fitted model's error over the bins is the fit's own.
        EXPECT_NEAR(semisserror(bins, Tsemivarparams{m, a[1], kFitRange, a[2]}), sse, 1e-12);
    }
    double best = 0;
    const Tsemivarparams p = semioptimize(bins, &best);
    EXPECT_EQ(p.model, kBestModel);
    EXPECT_NEAR(p.range, kBestRange, 1e-12);
    EXPECT_NEAR(p.nugget, kBestNugget, 1e-9);
    EXPECT_NEAR(p.scale, kBestScale, 1e-9);
    EXPECT_NEAR(best, kBestSSE, 1e-12);
    // All bins empty: every fit is flat (scale 0), none is a semivariogram.
    Tsemibins empty;
    empty.numbins = 3;
    empty.maxx = 2;
    empty.bindvec = TarrayE(4);
    empty.binsvec = TarrayE(4);
    double none = 0;
    const Tsemivarparams q = semioptimize(empty, &none);
    EXPECT_EQ(q.model, -1);
    EXPECT_TRUE(std::isinf(none));
    // One bin: fewer points than parameters still fits.
    Tsemibins one;
    one.numbins = 1;
    one.maxx = 1;
    one.bindvec = vec1({0.5});
    one.binsvec = vec1({2});
    double sse = 1;
    const Tsemivarparams r = semioptimize(one, &sse);
    EXPECT_NEAR(sse, 0.0, 1e-20);
    EXPECT_NEAR(semimodel(0.5, r), 2.0, 1e-12);
}

// Semivariances of large values: every fit's squared error is far above
// 2^31, and the search still keeps R's best fit, in the values' units.
TEST(Semivariogram, OptimizeFindsTheBestFitOfLargeSemivariances) {
    const Tsemibins bins = referencebins(40);
    double best = 0;
    const Tsemivarparams p = semioptimize(bins, &best);
    EXPECT_EQ(p.model, kBestModel);
    EXPECT_NEAR(p.range, kBestRange, 1e-12);
    EXPECT_NEAR(p.nugget, std::ldexp(kBestNugget, 40), std::ldexp(1e-9, 40));
    EXPECT_NEAR(p.scale, std::ldexp(kBestScale, 40), std::ldexp(1e-9, 40));
    EXPECT_NEAR(best, std::ldexp(kBestSSE, 80), std::ldexp(1e-12, 80));
}

// The ten classes of meuse's residuals (sp::meuse, the gridding window's
// pairs and classes) with the semivariances `y`.
Tsemibins meusebins(const double *y) {
    Tsemibins bins;
    bins.numbins = 10;
    bins.maxx = kMeuseMaxx;
    bins.bindvec = TarrayE(11);
    bins.binsvec = TarrayE(11);
    for (int k = 1; k <= 10; ++k) {
        bins.bindvec[k] = kMeuseBinx[k - 1];
        bins.binsvec[k] = y[k - 1];
    }
    return bins;
}

// Meuse's zinc (sp::meuse), whose class means rise and then fall: the fit
// without bounds takes a negative scale (the Gaussian model at range 6661
// with nugget 114611 and scale -143950, semivariance falling with distance)
// and kriging with it drew a ramp from 1970 to -1160. With nugget >= 0 and
// scale > 0 the search keeps R's best bounded fit (lm, or nls with
// algorithm "port" and lower = c(0, 0), over the same models and ranges;
// gen_semivariogram_reference.R): the spherical model at 551 m, where the
// search from half the largest distance up kept the cubic at 2220 m.
TEST(Semivariogram, OptimizeKeepsNuggetAndScaleNonNegative) {
    const Tsemibins bins = meusebins(kMeuseBiny);
    double best = 0;
    const Tsemivarparams p = semioptimize(bins, &best);
    EXPECT_EQ(p.model, kMeuseModel);
    EXPECT_NEAR(p.range, kMeuseRange, 1e-9 * kMeuseRange);
    EXPECT_NEAR(p.nugget, kMeuseNugget, 1e-6 * kMeuseNugget);
    EXPECT_NEAR(p.scale, kMeuseScale, 1e-6 * kMeuseScale);
    EXPECT_NEAR(best, kMeuseSSE, 1e-9 * kMeuseSSE);
    EXPECT_NEAR(semisserror(bins, p), best, 1e-9 * best);

    // Class means that rise steeply from 0: the free fit takes a negative
    // nugget (lm(y ~ shape) in R: -0.73 for the spherical model at range
    // 0.5, -0.12 at 1); the fit kept has nugget >= 0 and scale > 0.
    Tsemibins rising;
    rising.numbins = 4;
    rising.maxx = 1;
    rising.bindvec = vec1({0.1, 0.3, 0.6, 0.9});
    rising.binsvec = vec1({0.0, 1.0, 1.6, 1.7});
    const Tsemivarparams r = semioptimize(rising, &best);
    ASSERT_GE(r.model, 0);
    EXPECT_GE(r.nugget, 0.0);
    EXPECT_GT(r.scale, 0.0);
    EXPECT_NEAR(semisserror(rising, r), best, 1e-12);
}

// Meuse's log(zinc): the classes level off from the second on (0.23, then
// 0.38, 0.47, ... 0.34), so the best ranges lie between the first two
// classes' mean distances (285 m and 670 m). The search from half the largest
// distance up (2220 m on) kept the cubic model at 2220 m with nugget 0.300,
// almost pure nugget, whose squared error is larger than that of every
// fit in that span. The search now keeps R's best over the same rule
// (gen_semivariogram_reference.R): spherical at 630.6 m, the shortest range
// of the grid whose fit meets the first class with a nugget >= 0. Every
// range from there to 670 m fits the classes equally (the first class
// exactly, the others at the sill); gstat's fit of the spherical model on the
// same ten classes, unweighted (fit.variogram(v, vgm("Sph"), fit.method = 6),
// nugget not bounded), stops on that flat valley at 661.6 m with a larger
// squared error (0.055928 against 0.055570: it reports the model as
// singular), so it is matched by the error and by the fitted classes
// beyond the first, not by its range.
TEST(Semivariogram, OptimizeTriesRangesShorterThanHalfTheLargestDistance) {
    const Tsemibins bins = meusebins(kLogMeuseBiny);
    double best = 0;
    const Tsemivarparams p = semioptimize(bins, &best);
    EXPECT_EQ(p.model, kLogMeuseModel);
    EXPECT_NEAR(p.range, kLogMeuseRange, 1e-9 * kLogMeuseRange);
    EXPECT_NEAR(p.nugget, kLogMeuseNugget, 1e-9);
    EXPECT_NEAR(p.scale, kLogMeuseScale, 1e-9);
    EXPECT_NEAR(best, kLogMeuseSSE, 1e-9 * kLogMeuseSSE);
    // Against gstat: no larger an error, the range in the span that fits
    // the classes equally, and the sill of the fits alike.
    EXPECT_LE(best, kGstatSphSSE);
    EXPECT_GT(p.range, kMeuseBinx[0]);
    EXPECT_LT(p.range, kMeuseBinx[1]);
    EXPECT_NEAR(p.nugget + p.scale, kGstatSphNugget + kGstatSphScale, 2e-3);
    // What the search from half the largest distance up finds (R, the same
    // rule over those ranges only): the cubic almost all nugget, worse.
    EXPECT_EQ(kLogMeuseLongModel, semicubic);
    EXPECT_NEAR(kLogMeuseLongNugget, 0.300, 5e-4);
    const Tsemivarparams longer{kLogMeuseLongModel, kLogMeuseLongNugget, kLogMeuseLongRange, kLogMeuseLongScale};
    EXPECT_NEAR(semisserror(bins, longer), kLogMeuseLongSSE, 1e-9 * kLogMeuseLongSSE);
    EXPECT_LT(best, kLogMeuseLongSSE);
}

} // namespace
