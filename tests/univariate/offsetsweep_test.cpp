// Every routine that forms means and sums of squares from raw values, on one
// data set and on the same data plus 1e6, 1e9 and 1e12: the results agree
// with exact rational arithmetic to 1e-12 (relative above 1). The values are exact at
// every offset and so are their differences from a value among them: what
// is formed from those keeps all but the last few bits, while a mean of the
// raw values plus 1e12 is rounded at 1e-4 (doubles near 1e12 are 1.2e-4
// apart), which a t takes in its fifth digit and a sum of squares about
// that mean in its ninth.
//
// Exact values: tests/univariate/gen_offset_sweep.py (fifteen values in
// eighths, exact as doubles at every offset, laid out as each routine takes
// them); its output is pasted in the table below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "anova/ancova.h"
#include "anova/anovatests.h"
#include "anova/repmeas.h"
#include "anova/twoway.h"
#include "anova/twowaynorep.h"
#include "numlib/columns.h"
#include "numlib/descriptive.h"
#include "univariate/correlation.h"
#include "univariate/onesampletests.h"
#include "univariate/twosampletests.h"
#include "univariate/unisummary.h"

namespace {

// Sums that are not multiples of their sizes' powers of two: a mean of the
// raw values plus an offset is rounded.
const std::vector<std::vector<double>> kSamples = {
    {4.125, 5.25, 3.75, 6.25, 5.125}, {6.25, 5.875, 7.125, 6.625, 6.0}, {5.25, 4.875, 6.0, 5.5, 5.125, 4.5}};
// The samples' first fifteen values in order, and the x of the ANCOVA and
// the correlations.
const std::vector<double> kAll = {4.125, 5.25, 3.75, 6.25, 5.125, 6.25, 5.875, 7.125,
                                  6.625, 6.0,  5.25, 4.875, 6.0, 5.5, 5.125};
const std::vector<double> kX = {1, 2, 3, 4.5, 1.5, 2.5, 3.5, 5, 2, 3, 4, 6};

TarrayE vec(const std::vector<double> &v, std::size_t from, std::size_t count, double off) {
    TarrayE a(static_cast<int>(count) + 1);
    for (std::size_t i = 0; i < count; ++i)
        a[static_cast<int>(i) + 1] = v[from + i] + off;
    return a;
}

TarrayE sample(int k, double off) { return vec(kSamples[static_cast<std::size_t>(k)], 0, kSamples[static_cast<std::size_t>(k)].size(), off); }

Tanova oneway(double off) {
    Tsamples s = kSamples;
    for (auto &g : s)
        for (double &x : g)
            x += off;
    const Tanova a = onewayanova(s);
    EXPECT_TRUE(a.error.empty()) << a.error;
    return a;
}

// The fifteen values as 5 subjects (rows) x 3 treatments.
TarrayDD table(double off) {
    TarrayDD x(6, 4);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j)
            x[i][j] = kAll[static_cast<std::size_t>(3 * (i - 1) + j - 1)] + off;
    return x;
}

Ttwowayanova twoway(double off) {
    Ttwowayrows rows;
    for (int i = 0; i < 12; ++i) {
        rows.x.push_back(kAll[static_cast<std::size_t>(i)] + off);
        rows.a.push_back(i / 6 + 1);
        rows.b.push_back(i % 6 / 2 + 1);
    }
    return twowayanova(rows, Ttwowaymodel::fixed);
}

double twowayrepmeasFA(double off) {
    Trepmeasrows rows;
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                rows.x.push_back(kAll[static_cast<std::size_t>(4 * s + 2 * i + j)] + off);
                rows.a.push_back(i + 1);
                rows.b.push_back(j + 1);
                rows.s.push_back(s + 1);
                rows.rownames.push_back(std::to_string(rows.x.size()));
            }
    return twowayrepmeas(rows, 2, 2, 3).FA;
}

Tancova ancovaof(double off) {
    std::vector<Tancovagroup> groups(3);
    for (std::size_t g = 0; g < 3; ++g) {
        groups[g].x = vec(kX, 4 * g, 4, off);
        groups[g].y = vec(kAll, 4 * g, 4, off);
    }
    return ancova(groups);
}

Tunisummary summary(double off) {
    TarrayE x = vec(kAll, 0, 15, off);
    std::sort(x.data() + 1, x.data() + 16);
    return unisummary(x);
}

// Entry [1][2] of the correlation matrix of the columns (ax, ay[, last 12]).
double correlation(Tcorrstatistic statistic, double off) {
    const int N = statistic == Tcorrstatistic::partial ? 3 : 2;
    TarrayDD data(13, N + 1);
    for (int k = 1; k <= 12; ++k) {
        data[k][1] = kX[static_cast<std::size_t>(k - 1)] + off;
        data[k][2] = kAll[static_cast<std::size_t>(k - 1)] + off;
        if (N == 3)
            data[k][3] = kAll[static_cast<std::size_t>(k + 2)] + off;
    }
    Tcorroptions o;
    o.statistic = statistic;
    Tcorrmatrices m;
    EXPECT_TRUE(correlationmatrix(data, 12, N, o, Trunhooks{}, m));
    return m.rvals[1][2];
}

// The sum of squares of the fifteen values as the principal components
// centre their columns.
double centredcolumnss(double off) {
    TarrayDD a(16, 2);
    for (int i = 1; i <= 15; ++i)
        a[i][1] = kAll[static_cast<std::size_t>(i - 1)] + off;
    centrecolumns(a, 15, 1);
    double ss = 0;
    for (int i = 1; i <= 15; ++i)
        ss += a[i][1] * a[i][1];
    return ss;
}

struct Troutine {
    const char *name;
    std::function<double(double)> run;
    double exact; // gen_offset_sweep.py
};

const std::vector<Troutine> &routines() {
    static const std::vector<Troutine> r = {
        {"OnewaySSB", [](double o) { return oneway(o).SSB; }, 6.129752604166667},
        {"OnewaySSW", [](double o) { return oneway(o).SSW; }, 6.283333333333333},
        {"OnewayF", [](double o) { return oneway(o).F; }, 6.3411233836206895},
        {"WelchF", [](double o) { return oneway(o).welchF; }, 8.04379627382888},
        {"TukeyQ", [](double o) { return oneway(o).tukeyQ[1][2]; }, 4.74409796665724213523891428446},
        {"RepeatedMeasuresF", [](double o) { return repmeasanova(table(o), 5, 3).F; }, 0.3974132863021752},
        {"TwowayWithoutReplicationF", [](double o) { return twowaynorep(table(o), 5, 3).Frows; }, 4.232804232804233},
        {"TwowayFA", [](double o) { return twoway(o).FA; }, 2.2988505747126435},
        {"TwowayFB", [](double o) { return twoway(o).FB; }, 0.09626436781609195},
        {"TwowayFI", [](double o) { return twoway(o).FI; }, 1.8290229885057472},
        {"TwowayRepeatedMeasuresFA", twowayrepmeasFA, 0.0044994375703037125},
        {"AncovaF", [](double o) { return ancovaof(o).F; }, 1.4952089793310661},
        {"AncovaCommonSlope", [](double o) { return ancovaof(o).commonslope; }, 0.12005649717514125},
        {"SummaryVariance", [](double o) { return summary(o).variance; }, 0.8139880952380952},
        {"SummarySkewness", [](double o) { return summary(o).skewness; }, -0.325912746616338812595564828289},
        {"SummaryKurtosis", [](double o) { return summary(o).kurtosis; }, 0.02396549671865588},
        {"Vecvariance", [](double o) { return vecvariance(vec(kAll, 0, 15, o)); }, 0.8139880952380952},
        {"Vecstdev", [](double o) { return vecstdev(vec(kAll, 0, 15, o)); }, std::sqrt(0.8139880952380952)},
        {"Vecskewness", [](double o) { return vecskewness(vec(kAll, 0, 15, o)); }, -0.325912746616338812595564828289},
        {"Veckurtosis", [](double o) { return veckurtosis(vec(kAll, 0, 15, o)); }, 0.02396549671865588},
        {"Veccovariance", [](double o) { return veccovariance(vec(kX, 0, 12, o), vec(kAll, 0, 12, o), 12); },
         0.4015151515151515},
        {"CentredColumnSS", centredcolumnss, 11.395833333333334},
        {"Pearson", [](double o) { return correlation(Tcorrstatistic::pearson, o); }, 0.268001678426589664321128263447},
        {"Partial", [](double o) { return correlation(Tcorrstatistic::partial, o); }, 0.151347833044931220713233248189},
        {"PooledT", [](double o) { return ttests(sample(0, o), sample(2, o), 0, 0, {}).t; },
         0.666561481250420661632021081438},
        {"WelchT", [](double o) { return ttests(sample(0, o), sample(2, o), 0, 0, {}).tw; },
         0.628882567144854854479850879740},
        {"VarianceF", [](double o) { return ftests(sample(0, o), sample(2, o), 0, {}).F; }, 3.673828125},
        {"OneSampleT", [](double o) { return onesamplettest(vec(kAll, 0, 15, o), 5 + o).t; },
         2.32524496950109064648371917961},
        {"SingleCaseT", [](double o) { return singlecasetest(sample(0, o), 6 + o).t; }, 1.01451454700357616164828978897},
    };
    return r;
}

class OffsetSweep : public ::testing::TestWithParam<std::tuple<std::size_t, double>> {};

TEST_P(OffsetSweep, AgreesWithExactArithmetic) {
    const Troutine &r = routines()[std::get<0>(GetParam())];
    const double off = std::get<1>(GetParam());
    // Relative, and absolute for the values below 1 (a kurtosis near 0 is a
    // difference of terms near 3).
    EXPECT_NEAR(r.run(off), r.exact, 1e-12 * std::max(1.0, std::fabs(r.exact))) << r.name << " plus " << off;
}

INSTANTIATE_TEST_SUITE_P(Routines, OffsetSweep,
                         ::testing::Combine(::testing::Range<std::size_t>(0, routines().size()),
                                            ::testing::Values(0.0, 1e6, 1e9, 1e12)),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, double>> &i) {
                             return std::string(routines()[std::get<0>(i.param)].name) + "Plus" +
                                    std::to_string(static_cast<long long>(std::get<1>(i.param)));
                         });

// The polyserial correlation is a maximum likelihood estimate (to 1e-6 by
// Brent's method), not a rational value: of x plus an offset it is that of
// x, whose standardised values it works on. The codes are not offset.
TEST(OffsetSweepPolyserial, OffsetDataGiveThePlainDataEstimate) {
    auto rho = [](double off) {
        TarrayDD data(13, 3);
        for (int k = 1; k <= 12; ++k) {
            data[k][1] = kAll[static_cast<std::size_t>(k - 1)] + off;
            data[k][2] = kX[static_cast<std::size_t>(k - 1)] < 3 ? 1 : kX[static_cast<std::size_t>(k - 1)] < 4.5 ? 2 : 3;
        }
        Tcorroptions o;
        o.statistic = Tcorrstatistic::polyserial;
        Tcorrmatrices m;
        EXPECT_TRUE(correlationmatrix(data, 12, 2, o, Trunhooks{}, m));
        return m.rvals[1][2];
    };
    const double plain = rho(0);
    ASSERT_NE(plain, MISSING);
    ASSERT_GT(std::fabs(plain), 0.05);
    for (double off : {1e6, 1e9, 1e12})
        EXPECT_NEAR(rho(off), plain, 1e-9) << off;
}

} // namespace
