// WA-PLS: fitted values, reconstructions, leave-one-out predictions and the
// two error measures against an independent R transcription of the
// published algorithm (gen_wapls_reference.R: centred scores, lm() with
// weights), the identities every model must keep, the layout checks and the
// failures the window reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "multivariate/wapls.h"
#include "platform/dialogs.h"

namespace {

#include "wapls_reference.inc"

// Environmental value in column 1, taxa after it; modern rows first.
TarrayDD table(const double *x, int nmod, const double *y, int rows, int ntax) {
    TarrayDD a(rows + 1, ntax + 2);
    for (int i = 1; i <= rows; ++i) {
        a[i][1] = i <= nmod ? x[i - 1] : MISSING;
        for (int k = 1; k <= ntax; ++k)
            a[i][k + 1] = y[(i - 1) * ntax + (k - 1)];
    }
    return a;
}

TarrayDD fixture() { return table(kFixX, kFixMod, kFixY, kFixMod + kFixPal, kFixTax); }

void expectclose(const TarrayE &got, const double *want, int n, double rel, const std::string &what) {
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(got[i], want[i - 1], rel * std::max(1.0, std::fabs(want[i - 1]))) << what << " " << i;
}

struct Components {
    int c;
    const double *fitted, *pal, *cv;
    double rmse, rmsep;
};

const Components kComponents[] = {
    {1, kFixFitted1, kFixPal1, kFixCv1, kFixRmse1, kFixRmsep1},
    {2, kFixFitted2, kFixPal2, kFixCv2, kFixRmse2, kFixRmsep2},
    {3, kFixFitted3, kFixPal3, kFixCv3, kFixRmse3, kFixRmsep3},
    {4, kFixFitted4, kFixPal4, kFixCv4, kFixRmse4, kFixRmsep4},
    {5, kFixFitted5, kFixPal5, kFixCv5, kFixRmse5, kFixRmsep5},
};

TEST(Wapls, OneToFiveComponentsAgreeWithThePublishedAlgorithm) {
    const TarrayDD a = fixture();
    for (const Components &k : kComponents) {
        Tdialogrecorder rec;
        const Twaplsresult r = waplscompute(a, kFixMod, kFixPal, kFixTax, k.c, Trunhooks{});
        ASSERT_TRUE(r.fullok) << k.c;
        EXPECT_EQ(r.message, "");
        const std::string c = std::to_string(k.c) + " components";
        expectclose(r.xhat, k.fitted, kFixMod, 1e-10, c + " fitted");
        expectclose(r.xpal, k.pal, kFixPal, 1e-10, c + " reconstruction");
        expectclose(r.crossval, k.cv, kFixMod, 1e-10, c + " leave-one-out");
        EXPECT_NEAR(r.rmse, k.rmse, 1e-10) << c;
        EXPECT_NEAR(r.rmsep, k.rmsep, 1e-10) << c;
        EXPECT_TRUE(rec.shown().empty());
    }
}

// The taxon coefficients carry the orthogonalisation: a modern sample's
// prediction from its own abundances is its fitted value, with any number
// of components (the unorthogonalised coefficients miss it from two on).
TEST(Wapls, ATrainingSamplesPredictionIsItsFittedValue) {
    const TarrayDD a = fixture();
    for (int c = 1; c <= 5; ++c) {
        Twaplsmodel m;
        ASSERT_EQ(waplsfit(a, kFixMod, kFixTax, c, 0, m), "");
        for (int i = 1; i <= kFixMod; ++i)
            EXPECT_NEAR(waplspredict(m, a, i, kFixTax), m.fitted[i], 1e-10) << c << " components, sample " << i;
    }
}

// vegan's mites against the water content: with two and three components
// the leave-one-out error stays of the order of the error of fit.
TEST(Wapls, MitesCrossValidateToTheOrderOfTheirFit) {
    const TarrayDD a = table(kMiteX, kMiteRows, kMiteY, kMiteRows, kMiteTax);
    const struct {
        int c;
        double rmse, rmsep;
    } cases[] = {{2, kMiteRmse2, kMiteRmsep2}, {3, kMiteRmse3, kMiteRmsep3}};
    for (const auto &k : cases) {
        const Twaplsresult r = waplscompute(a, kMiteRows, 0, kMiteTax, k.c, Trunhooks{});
        ASSERT_TRUE(r.fullok);
        EXPECT_NEAR(r.rmse, k.rmse, 1e-9 * k.rmse) << k.c;
        EXPECT_NEAR(r.rmsep, k.rmsep, 1e-9 * k.rmsep) << k.c;
        EXPECT_LT(r.rmsep, 2 * r.rmse) << k.c;
    }
}

TEST(Wapls, ThreadsGiveTheSerialBits) {
    const TarrayDD a = table(kMiteX, kMiteRows, kMiteY, kMiteRows, kMiteTax);
    const Twaplsresult one = waplscompute(a, kMiteRows, 0, kMiteTax, 3, Trunhooks{}, 1);
    for (int threads : {2, 3, 8}) {
        const Twaplsresult r = waplscompute(a, kMiteRows, 0, kMiteTax, 3, Trunhooks{}, threads);
        for (int i = 1; i <= kMiteRows; ++i)
            EXPECT_EQ(r.crossval[i], one.crossval[i]) << threads << " threads, sample " << i;
        EXPECT_EQ(r.rmsep, one.rmsep);
    }
}

TEST(Wapls, AScaledDowncoreSampleKeepsItsReconstruction) {
    TarrayDD a = fixture();
    const Twaplsresult before = waplscompute(a, kFixMod, kFixPal, kFixTax, 3, Trunhooks{});
    for (int k = 2; k <= kFixTax + 1; ++k)
        a[kFixMod + 2][k] *= 7.5;
    const Twaplsresult after = waplscompute(a, kFixMod, kFixPal, kFixTax, 3, Trunhooks{});
    EXPECT_NEAR(after.xpal[2], before.xpal[2], 1e-12 * std::fabs(before.xpal[2]));
}

// A taxon found, among the modern samples, only in the one left out leaves
// that model; the sample is predicted from its other taxa, or not at all.
TEST(Wapls, ATaxonOnlyInTheLeftOutSampleLeavesItsModel) {
    TarrayDD a = fixture();
    for (int i = 1; i <= kFixMod + kFixPal; ++i)
        a[i][kFixTax + 1] = i == 3 ? 5 : 0; // the last taxon only in sample 3
    Twaplsmodel m;
    ASSERT_EQ(waplsfit(a, kFixMod, kFixTax, 2, 3, m), "");
    EXPECT_FALSE(m.used[static_cast<std::size_t>(kFixTax)]);
    const double p = waplspredict(m, a, 3, kFixTax);
    ASSERT_TRUE(isknown(p));
    // The same estimate from sample 3 without that taxon.
    TarrayDD b = a;
    b[3][kFixTax + 1] = 0;
    EXPECT_NEAR(waplspredict(m, b, 3, kFixTax), p, 1e-12 * std::fabs(p));
    // A sample holding only that taxon has no estimate.
    for (int k = 2; k <= kFixTax; ++k)
        b[3][k] = 0;
    b[3][kFixTax + 1] = 5;
    EXPECT_FALSE(isknown(waplspredict(m, b, 3, kFixTax)));
}

TEST(Wapls, AnEmptyDowncoreSampleHasNoReconstruction) {
    TarrayDD a = fixture();
    for (int k = 2; k <= kFixTax + 1; ++k)
        a[kFixMod + 1][k] = 0;
    const Twaplsresult r = waplscompute(a, kFixMod, kFixPal, kFixTax, 2, Trunhooks{});
    ASSERT_TRUE(r.fullok);
    EXPECT_FALSE(isknown(r.xpal[1]));
    EXPECT_TRUE(isknown(r.xpal[2]));
}

// Two taxa carry one gradient: a second component has nothing left and its
// regression matrix is singular. The message comes once, nothing is fitted.
TEST(Wapls, MoreComponentsThanTheDataCarryFailOnce) {
    const double x[] = {1, 2, 3, 4, 5};
    const double y[] = {9, 1, 7, 3, 5, 5, 3, 7, 1, 9, 4, 4};
    const TarrayDD a = table(x, 5, y, 6, 2);
    Tdialogrecorder rec;
    const Twaplsresult one = waplscompute(a, 5, 1, 2, 1, Trunhooks{});
    EXPECT_TRUE(one.fullok);
    const Twaplsresult r = waplscompute(a, 5, 1, 2, 2, Trunhooks{});
    EXPECT_FALSE(r.fullok);
    EXPECT_EQ(r.message, "WA-PLS failed - the components are collinear (too many components for the data?)");
    EXPECT_TRUE(rec.shown().empty()); // the window shows it, once
}

// One environmental value for every modern sample: nothing to regress, the
// model is that value everywhere (the window then says "Zero variance on X").
TEST(Wapls, OneValueForEveryModernSampleIsTheModel) {
    TarrayDD a = fixture();
    for (int i = 1; i <= kFixMod; ++i)
        a[i][1] = 10.3;
    Tdialogrecorder rec;
    const Twaplsresult r = waplscompute(a, kFixMod, kFixPal, kFixTax, 3, Trunhooks{});
    ASSERT_TRUE(r.fullok);
    EXPECT_EQ(r.message, "");
    for (int i = 1; i <= kFixMod; ++i) {
        EXPECT_EQ(r.xhat[i], 10.3);
        EXPECT_EQ(r.crossval[i], 10.3);
    }
    for (int p = 1; p <= kFixPal; ++p)
        EXPECT_EQ(r.xpal[p], 10.3);
    EXPECT_EQ(r.rmse, 0);
    EXPECT_TRUE(rec.shown().empty());
}

TEST(Wapls, AStopLeavesNoResult) {
    const TarrayDD a = fixture();
    Trunhooks stop;
    stop.progress = [](int) { return false; };
    EXPECT_FALSE(waplscompute(a, kFixMod, kFixPal, kFixTax, 2, stop).fullok);
}

TEST(Wapls, RmsSkipsMissingPredictions) {
    TarrayE a(4), b(4);
    a[1] = 1, a[2] = 2, a[3] = 3;
    b[1] = 2, b[2] = MISSING, b[3] = 5;
    EXPECT_DOUBLE_EQ(waplsrms(a, b, 3), std::sqrt((1.0 + 4.0) / 2));
    b[1] = b[3] = MISSING;
    EXPECT_FALSE(isknown(waplsrms(a, b, 3)));
}

// The layout and data checks in their order, each with its message.
TEST(Wapls, LayoutAndDataChecks) {
    const double M = MISSING;
    struct Case {
        std::vector<std::vector<double>> rows; // x, taxon 1, taxon 2
        const char *message;                   // "" when accepted
    };
    const Case cases[] = {
        {{{M, 1, 2}, {3, 1, 1}, {M, 2, 2}}, "No modern samples specified"},
        {{{1, 1, 2}, {3, 1, 1}}, "No downcore samples specified"},
        {{{1, 1, 2}, {M, 1, 1}, {4, 2, 2}}, "Modern and downcore samples must be in contiguous rows"},
        {{{1, 1, M}, {2, 1, 1}, {M, 2, 2}}, "Missing values not allowed (row r1)"},
        {{{1, 1, 2}, {2, 1, 1}, {M, M, 2}}, "Missing values not allowed (row r3)"},
        {{{1, 1, 2}, {2, 0, 0}, {M, 2, 2}}, "Row r2 has zero total"},
        {{{1, 1, 0}, {2, 3, 0}, {M, 2, 2}}, "Column t2 has zero total"},
        {{{1, 1, 0}, {2, 3, 1}, {M, 0, 0}}, ""}, // an empty downcore sample is accepted
    };
    for (const Case &k : cases) {
        const int rows = static_cast<int>(k.rows.size());
        TarrayDD a(rows + 1, 4);
        for (int i = 1; i <= rows; ++i)
            for (int j = 1; j <= 3; ++j)
                a[i][j] = k.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        Tdialogrecorder rec;
        Tcalibrationlayout layout;
        const bool ok = calibrationlayout(a, rows, layout) &&
                        waplscheck(a, 2, layout, {"r1", "r2", "r3"}, {"x", "t1", "t2"});
        EXPECT_EQ(ok, std::string(k.message).empty()) << k.message;
        EXPECT_EQ(rec.lasttext(), k.message);
    }
}

} // namespace
