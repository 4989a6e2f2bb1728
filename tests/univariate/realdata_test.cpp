// Real data in awkward units: the body temperature readings of two beavers
// that R ships (datasets::beaver1 and beaver2), each reading's time as POSIX
// seconds, near 6.6e8 and spread over a day or two. The one-way ANOVA, the
// two-sample tests, Pearson's r and the summary's standard deviation agree
// with R's own output on them (tests/univariate/gen_beaver_reference.R,
// which writes the data and R's values, with the calls, into
// beaver_reference.inc).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "anova/anovatests.h"
#include "numlib/columns.h"
#include "ordination/pcocompute.h"
#include "univariate/correlation.h"
#include "univariate/twosampletests.h"
#include "univariate/unisummary.h"

namespace {

#include "beaver_reference.inc"

// 1990-01-01 00:00 UTC in POSIX seconds, and the reading's day of the year
// and clock time (hhmm) after it, as the generator forms them.
double posix(const Tbeaverrow &r) {
    return 631152000.0 + (r.day - 1) * 86400.0 + (r.time / 100) * 3600.0 + (r.time % 100) * 60.0;
}

template <std::size_t N> std::vector<double> times(const Tbeaverrow (&rows)[N], int activ = -1) {
    std::vector<double> t;
    for (const Tbeaverrow &r : rows)
        if (activ < 0 || r.activ == activ)
            t.push_back(posix(r));
    return t;
}

TarrayE vec(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    std::copy(v.begin(), v.end(), a.data() + 1);
    return a;
}

#define EXPECT_REL(a, b, tol) EXPECT_NEAR((a), (b), (tol) * std::fabs(b))

TEST(Beavertimes, TheTimesAreRsPosixSeconds) { EXPECT_EQ(posix(kBeaver1[0]), kBeaver1first); }

TEST(Beavertimes, OnewayAnovaAsRsAnovaOfLm) {
    const Tanova a = onewayanova({times(kBeaver1, 0), times(kBeaver1, 1), times(kBeaver2, 0), times(kBeaver2, 1)});
    ASSERT_TRUE(a.error.empty()) << a.error;
    EXPECT_REL(a.F, kAnovaF, 1e-10);
    EXPECT_REL(a.SSB, kAnovaSSB, 1e-10);
    EXPECT_REL(a.SSW, kAnovaSSW, 1e-10);
}

TEST(Beavertimes, TwoSampleTestsAsRsTtestAndVartest) {
    const TarrayE on = vec(times(kBeaver2, 1)), off = vec(times(kBeaver2, 0));
    const Tttests t = ttests(on, off, 0, 0, {});
    EXPECT_REL(t.t, kPooledt, 1e-10);
    EXPECT_REL(t.tw, kWelcht, 1e-10);
    EXPECT_REL(t.dfw, kWelchdf, 1e-10);
    const Tftests f = ftests(on, off, 0, {});
    EXPECT_REL(f.F, kVarF, 1e-10);
}

TEST(Beavertimes, PearsonAndStandardDeviationAsRsCorAndSd) {
    const std::vector<double> t = times(kBeaver1);
    TarrayDD data(static_cast<int>(t.size()) + 1, 3);
    for (std::size_t k = 0; k < t.size(); ++k) {
        data[static_cast<int>(k) + 1][1] = t[k];
        data[static_cast<int>(k) + 1][2] = kBeaver1[k].temp;
    }
    Tcorroptions o;
    Tcorrmatrices m;
    ASSERT_TRUE(correlationmatrix(data, static_cast<int>(t.size()), 2, o, Trunhooks{}, m));
    EXPECT_REL(m.rvals[2][1], kPearson, 1e-12);
    // The readings are in time order: sorted as the summary takes them.
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
    EXPECT_REL(unisummary(vec(t)).stdev, kSd, 1e-12);
}

// The column routines that principal components and their kin centre with:
// beaver 1's times (POSIX seconds near 6.6e8) beside its temperatures, their
// mean, centred sums of squares and products, and the covariance matrix's
// eigenvalues from them (the smaller as the determinant over the larger, so
// it keeps its digits beside the times' variance), as R's mean, crossprod of
// scale(x, scale = FALSE) and prcomp give them.
TEST(Beavertimes, CentredColumnsAsRsScaleAndPrcomp) {
    const std::vector<double> t = times(kBeaver1);
    const int M = static_cast<int>(t.size());
    TarrayDD data(M + 1, 3);
    for (int k = 1; k <= M; ++k) {
        data[k][1] = t[static_cast<std::size_t>(k - 1)];
        data[k][2] = kBeaver1[k - 1].temp;
    }
    int count = 0;
    EXPECT_REL(columnmean(data, M, 1, count), kMeant1, 1e-15);
    EXPECT_EQ(count, M);
    centrecolumns(data, M, 2);
    double sxx = 0, syy = 0, sxy = 0;
    for (int k = 1; k <= M; ++k) {
        sxx += data[k][1] * data[k][1];
        syy += data[k][2] * data[k][2];
        sxy += data[k][1] * data[k][2];
    }
    EXPECT_REL(sxx, kSStime, 1e-12);
    EXPECT_REL(syy, kSStemp, 1e-12);
    EXPECT_REL(sxy, kSPtimetemp, 1e-12);
    const double a = sxx / (M - 1), d = syy / (M - 1), b = sxy / (M - 1);
    const double large = (a + d) / 2 + std::sqrt((a - d) * (a - d) / 4 + b * b);
    EXPECT_REL(large, kEigen1, 1e-12);
    EXPECT_REL((a * d - b * b) / large, kEigen2, 1e-9);
}

// Principal coordinates of the same two columns (Euclidean distances, the
// classical exponent 2): with more than 100 rows they take LAPACK's
// reduction a column at a time. Their eigenvalues are the centred sums of
// squares' own, (M - 1) times prcomp's variances. The small one sits 10^10
// below the large one, so it holds the digits the large one leaves: its
// rounding is some 1e-16 of the large one.
TEST(Beavertimes, PrincipalCoordinatesAsRsPrcomp) {
    const std::vector<double> t = times(kBeaver1);
    const int M = static_cast<int>(t.size());
    ASSERT_GE(M, 100);
    Tmyarray a;
    a.numrows = M;
    a.numcolumns = 2;
    a.arr = TarrayDD(M + 1, 3);
    for (int k = 1; k <= M; ++k) {
        a.arr[k][1] = t[static_cast<std::size_t>(k - 1)];
        a.arr[k][2] = kBeaver1[k - 1].temp;
        a.rownames.push_back("r" + std::to_string(k));
    }
    a.colnames = {"time", "temp"};
    a.datatypes = {"-", "-"};
    Tpcooptions o;
    const Tpcoresult r = pcocompute(a, o);
    ASSERT_EQ(r.status, Tpcostatus::ok);
    const double big = (M - 1) * kEigen1;
    EXPECT_REL(r.d[1], big, 1e-12);
    EXPECT_NEAR(r.d[2], (M - 1) * kEigen2, 1e-14 * big);
}

} // namespace
