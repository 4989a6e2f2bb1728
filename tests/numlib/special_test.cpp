// Special functions against SciPy over grids that reach into the tails, with
// fractional and large parameters. Every expected number comes from
// tests/numlib/gen_functions_reference.py (SciPy 1.10.1), the call named above
// its table; tolerances are the accuracy each routine promises.
#include <gtest/gtest.h>

#include "support/near.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numlib/specialfunctions.h"
#include "platform/dialogs.h"

namespace {

struct XY {
    double x, want;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(Lngamma, AgreesWithScipy) {
    // scipy.special.gammaln(x)
    const XY cases[] = {
    {0.01, 4.599479878042022},
    {0.1, 2.252712651734206},
    {0.5, 0.5723649429247},
    {1.0, 0.0},
    {1.5, -0.12078223763524526},
    {2.0, 0.0},
    {3.7, 1.428072326665388},
    {10.0, 12.801827480081469},
    {50.5, 146.51925549072064},
    {171.3, 708.1149470389971},
    {1000.0, 5905.220423209181},
    {100000.0, 1051287.7089736569},
    };
    for (const XY &c : cases) {
        // The 9-term series is accurate to about 1e-15 relative in Gamma.
        EXPECT_TRUE(near(lngamma(c.x), c.want, 1e-14, 1e-14)) << "lngamma " << c.x;
        // The 6-term series: about 2e-10 absolute in ln Gamma from x = 1 on,
        // a little less below 1, outside the series' best range.
        const double tol = c.x >= 1.0 ? 2.5e-10 : 1e-9;
        EXPECT_TRUE(near(lngammashort(c.x), c.want, 1e-15, tol)) << "lngammashort " << c.x;
    }
}

TEST(Lngamma, EdgeValues) {
    EXPECT_NEAR(lngammashort(1.0), 0.0, 1e-9);
    EXPECT_NEAR(lngamma(1.0), 0.0, 1e-9);
    EXPECT_NEAR(lngamma(0.5), 0.5 * std::log(M_PI), 1e-14);
    EXPECT_EQ(lngamma(0.0), -1e29);
    EXPECT_EQ(lngamma(-2.0), -1e29);
}

// P and Q are computed directly on one side of x = a + 1 (the series below,
// the continued fraction above) and as 1 minus the other there: the direct one
// is checked to relative accuracy, so deep tails count, the complement to
// absolute accuracy, at the tolerances of the first version; the
// tests below hold both to 1e-12.
struct Incgammacase {
    double a, x, p, q;
};

TEST(Incgamma, AgreesWithScipyOverTailsAndLargeOrders) {
    // scipy.special.gammainc(a, x), scipy.special.gammaincc(a, x)
    const Incgammacase cases[] = {
    {0.05, 0.0005, 0.7024255533747779, 0.297574446625222},
    {0.05, 0.01, 0.8155598057412847, 0.1844401942587151},
    {0.05, 0.05, 0.8822435638856682, 0.11775643611433192},
    {0.05, 1.049, 0.9893596463727599, 0.010640353627240133},
    {0.05, 1.05, 0.9893768217722505, 0.010623178227749535},
    {0.05, 1.7208203932499369, 0.9961139929263267, 0.0038860070736732553},
    {0.05, 6.838854381999832, 0.9999921208287553, 7.879171244668528e-06},
    {0.05, 24.52213595499958, 0.9999999999999469, 5.306513125860969e-14},
    {0.25, 0.0025, 0.2465737656340302, 0.7534262343659698},
    {0.25, 0.05, 0.5165553208304657, 0.48344467916953426},
    {0.25, 0.25, 0.7436779447314609, 0.25632205526853896},
    {0.25, 1.249, 0.9526864004409064, 0.047313599559093616},
    {0.25, 1.25, 0.9527532988560908, 0.04724670114390913},
    {0.25, 2.75, 0.9932194688421461, 0.006780531157853877},
    {0.25, 9.25, 0.9999953472063694, 4.652793630628131e-06},
    {0.25, 30.25, 0.9999999999999984, 1.5217733965946183e-15},
    {0.5, 0.005, 0.07965567455405799, 0.920344325445942},
    {0.5, 0.1, 0.34527915398142317, 0.6547208460185768},
    {0.5, 0.5, 0.6826894921370859, 0.31731050786291115},
    {0.5, 1.499, 0.9166326278910455, 0.08336737210895452},
    {0.5, 1.5, 0.9167354833364496, 0.08326451666355042},
    {0.5, 3.621320343559643, 0.9928807801805514, 0.0071192198194486725},
    {0.5, 11.15685424949238, 0.9999976845225258, 2.315477474202508e-06},
    {0.5, 34.64213562373095, 0.9999999999999999, 8.524671274401464e-17},
    {1.0, 0.01, 0.009950166250831952, 0.990049833749168},
    {1.0, 0.2, 0.18126924692201815, 0.8187307530779818},
    {1.0, 1.0, 0.6321205588285577, 0.36787944117144245},
    {1.0, 1.999, 0.8645293137899476, 0.13547068621005245},
    {1.0, 2.0, 0.8646647167633873, 0.1353352832366127},
    {1.0, 5.0, 0.9932620530009145, 0.006737946999085468},
    {1.0, 14.0, 0.9999991684712809, 8.31528719103568e-07},
    {1.0, 41.0, 1.0, 1.5628821893349905e-18},
    {2.5, 0.025, 2.9209539998950114e-05, 0.999970790460001},
    {2.5, 0.5, 0.03743422675270361, 0.9625657732472964},
    {2.5, 0.9188611699158102, 0.12888743784528395, 0.871112562154716},
    {2.5, 2.5, 0.584119813004492, 0.4158801869955079},
    {2.5, 3.499, 0.7792109070249229, 0.22078909297507704},
    {2.5, 3.5, 0.7793596920632894, 0.22064030793671066},
    {2.5, 8.243416490252569, 0.994416765717153, 0.005583234282847064},
    {2.5, 20.14911064067352, 0.9999998699791407, 1.3002085929366602e-07},
    {2.5, 54.122776601683796, 1.0, 9.62034143158789e-22},
    {10.0, 0.1, 2.5163478067703154e-17, 1.0},
    {10.0, 2.0, 4.649807501726386e-05, 0.9999535019249828},
    {10.0, 6.83772233983162, 0.15343696063860646, 0.8465630393613935},
    {10.0, 10.0, 0.5420702855281478, 0.4579297144718523},
    {10.0, 10.999, 0.6593808221598332, 0.34061917784016676},
    {10.0, 11.0, 0.6594893575343392, 0.3405106424656608},
    {10.0, 20.486832980505138, 0.9962456537569887, 0.003754346243011288},
    {10.0, 40.29822128134704, 0.9999999968911787, 3.108821284465067e-09},
    {10.0, 93.24555320336759, 1.0, 5.180904257469752e-29},
    {50.0, 0.5, 1.7887765104351563e-80, 1.0},
    {50.0, 10.0, 1.8547268838698457e-19, 1.0},
    {50.0, 42.928932188134524, 0.15775804281463351, 0.8422419571853664},
    {50.0, 50.0, 0.5188083154720433, 0.48119168452795674},
    {50.0, 50.999, 0.5743401801222164, 0.4256598198777835},
    {50.0, 51.0, 0.5743948595168595, 0.42560514048314035},
    {50.0, 72.21320343559643, 0.9975569763175374, 0.002443023682462658},
    {50.0, 111.5685424949238, 0.999999999978228, 2.177205427797781e-11},
    {50.0, 211.4213562373095, 1.0, 2.771870863148581e-41},
    {500.0, 5.0, 0.0, 1.0},
    {500.0, 100.0, 3.8087542289263496e-178, 1.0},
    {500.0, 477.6393202250021, 0.15857194386218637, 0.8414280561378137},
    {500.0, 500.0, 0.5059471461707603, 0.49405285382923964},
    {500.0, 500.999, 0.523743885114751, 0.47625611488524905},
    {500.0, 501.0, 0.5237616700427014, 0.47623832995729865},
    {500.0, 568.0820393249937, 0.9983123069080801, 0.0016876930919199158},
    {500.0, 683.8854381999831, 0.9999999999999334, 6.661947998105308e-14},
    {500.0, 967.2135954999579, 1.0, 4.434120370313261e-62},
    };
    Tdialogrecorder rec;
    for (const Incgammacase &c : cases) {
        const bool series = c.x < c.a + 1.0;
        const double p = incgammap(c.a, c.x), q = incgammaq(c.a, c.x);
        EXPECT_TRUE(near(p, c.p, series ? 2e-6 : 0.0, 1.5e-6)) << "P(" << c.a << ", " << c.x << ")";
        EXPECT_TRUE(near(q, c.q, series ? 0.0 : 2e-6, 1.5e-6)) << "Q(" << c.a << ", " << c.x << ")";
        EXPECT_NEAR(p + q, 1.0, 1e-15) << c.a << ", " << c.x;
    }
    EXPECT_TRUE(rec.errors().empty());
}

// Both functions over the whole domain to 1e-12 relative: shapes from
// 1e-300 to 1e15 against R (tests/numlib/gen_incgamma_reference.R), far
// below, near and far above the mean and at the switch points of the
// method; shapes from 1e16 to 1e300 against Temme's expansion in 80 digits
// (tests/numlib/gen_incgamma_huge.py), where R's own values lose digits.
// Values below the smallest normal double are compared absolutely.
namespace {
#include "incgamma_reference.inc"
#include "incgamma_huge.inc"

void expectincgamma(const Incgammacase &c) {
    const double p = incgammap(c.a, c.x), q = incgammaq(c.a, c.x);
    EXPECT_TRUE(near(p, c.p, 1e-12, 1e-305)) << "P(" << c.a << ", " << c.x << ")";
    EXPECT_TRUE(near(q, c.q, 1e-12, 1e-305)) << "Q(" << c.a << ", " << c.x << ")";
}
} // namespace

TEST(Incgamma, AgreesWithRToE12ForShapesUpTo1e15) {
    for (const Incgammacase &c : kIncgammaR)
        expectincgamma(c);
}

TEST(Incgamma, HugeShapesAgreeWithTheUniformExpansionToE12) {
    for (const Incgammacase &c : kIncgammaHuge)
        expectincgamma(c);
}

// The chi-square tail of a 1415 x 1415 contingency table (two million
// degrees of freedom) at its mean: R, pchisq(1999396, 1999396,
// lower.tail = FALSE) = 0.49986699915448302.
TEST(Incgamma, ChiSquareTailOfTwoMillionDegreesOfFreedom) {
    EXPECT_TRUE(near(incgammaq(1999396 / 2.0, 1999396 / 2.0), 0.49986699915448302, 1e-12, 0.0));
}

TEST(Incgamma, ClosedFormsOnBothSidesOfTheSwitch) {
    for (double x : {0.01, 0.5, 1.9, 2.0, 2.1, 7.0, 30.0}) {
        EXPECT_TRUE(near(incgammaq(1.0, x), std::exp(-x), 2e-6, 0.0)) << x;
        EXPECT_TRUE(near(incgammaq(0.5, x), std::erfc(std::sqrt(x)), 2e-6, 1e-7)) << x;
    }
}

// The continued fraction for x beyond the square root of the largest
// double: every shape gives the tail's 0 (and P = 1), not NaN. R 4.2,
// pgamma(x, a, lower.tail = FALSE) for a in 0.5, 1, 2.5, 10, 50:
// 2.1010145162641344e-306, 9.8596765437597708e-305,
// 1.3765875143944421e-300, 1.1106924650193635e-284,
// 4.4774296035997468e-228 at x = 700, and 0 at x = 1e10, 1.7e154, 1.9e154,
// 1e200 and 1e300.
TEST(Incgamma, UpperTailOfHugeXIsZeroForEveryShape) {
    struct Tcase {
        double a, q700;
    };
    const Tcase cases[] = {{0.5, 2.1010145162641344e-306},
                           {1, 9.8596765437597708e-305},
                           {2.5, 1.3765875143944421e-300},
                           {10, 1.1106924650193635e-284},
                           {50, 4.4774296035997468e-228}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_TRUE(near(incgammaq(c.a, 700), c.q700, 2e-6, 0.0));
        for (double x : {1e10, 1.7e154, 1.9e154, 1e200, 1e300, 1.7e308}) {
            EXPECT_EQ(incgammaq(c.a, x), 0.0) << x;
            EXPECT_EQ(incgammap(c.a, x), 1.0) << x;
        }
    }
}

TEST(Incgamma, OutputParametersOfTheSeriesAndTheFraction) {
    double v = -1.0, gln = -1.0;
    incgammaseries(2.0, 1.0, v, gln);
    // P(2, x) = 1 - exp(-x) (1 + x)
    EXPECT_TRUE(near(v, 1.0 - 2.0 * std::exp(-1.0), 1e-6, 0.0));
    EXPECT_NEAR(gln, 0.0, 2e-10);
    incgammaseries(2.5, 0.0, v, gln);
    EXPECT_EQ(v, 0.0);
    incgammacontfrac(3.0, 10.0, v, gln);
    // Q(3, x) = exp(-x) (1 + x + x^2 / 2)
    EXPECT_TRUE(near(v, std::exp(-10.0) * (1.0 + 10.0 + 50.0), 1e-6, 0.0));
    EXPECT_NEAR(gln, std::log(2.0), 2e-10);
}

TEST(Incgamma, InvalidArgumentsGiveNaNWithoutADialog) {
    Tdialogrecorder rec;
    double v = -1.0, gln = 0.0;
    incgammaseries(1.0, -1.0, v, gln);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_TRUE(rec.errors().empty());

    testing::internal::CaptureStdout();
    incgammaq(0.0, 1.0);
    incgammaq(1.0, -1.0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "pause in GAMMQ - invalid arguments\npause in GAMMQ - invalid arguments\n");
}

TEST(Incgamma, SeriesOfAHugeOrderConverges) {
    // At x = a the series needs about 5.5 sqrt(a) terms, far more than 1000
    // for a = 1e7. R: pgamma(1e7, 1e7) = 0.50004205220872378. The stopping
    // rule (a term below 3e-7 of the sum) leaves a tail of about
    // 3e-7 sqrt(a) / 5.5 = 1.7e-4 of the sum here: that is the tolerance.
    Tdialogrecorder rec;
    double v = 0.0, gln = 0.0;
    incgammaseries(1e7, 1e7, v, gln);
    EXPECT_TRUE(near(v, 0.50004205220872378, 3e-4, 0.0));
    EXPECT_TRUE(rec.errors().empty());
}

struct Betacase {
    double a, b, x, want, wantcomp;
};

TEST(Incompletebeta, AgreesWithScipyOverTailsAndLargeParameters) {
    // scipy.special.betainc(a, b, x), scipy.special.betainc(b, a, 1 - x)
    const Betacase cases[] = {
    {0.5, 0.5, 0.0001, 0.006366303831746142, 0.9936336961682543},
    {0.5, 0.5, 0.01, 0.06376856085851987, 0.9362314391414801},
    {0.5, 0.5, 0.1, 0.2048327646991335, 0.7951672353008662},
    {0.5, 0.5, 0.3, 0.3690101195655454, 0.6309898804344546},
    {0.5, 0.5, 0.5, 0.5000000000000001, 0.5000000000000001},
    {0.5, 0.5, 0.7, 0.6309898804344546, 0.36901011956554547},
    {0.5, 0.5, 0.9, 0.7951672353008662, 0.20483276469913347},
    {0.5, 0.5, 0.99, 0.9362314391414801, 0.0637685608585199},
    {0.5, 0.5, 0.9999, 0.9936336961682543, 0.0063663038317457905},
    {0.5, 5.0, 0.0001, 0.024606094045298437, 0.9753939059547029},
    {0.5, 5.0, 0.01, 0.24284189089843752, 0.7571581091015623},
    {0.5, 5.0, 0.1, 0.6833570849799877, 0.316642915020012},
    {0.5, 5.0, 0.3, 0.9347377538310919, 0.06526224616890813},
    {0.5, 5.0, 0.5, 0.9898804402645662, 0.010119559735433716},
    {0.5, 5.0, 0.7, 0.999308696614237, 0.0006913033857629767},
    {0.5, 5.0, 0.9, 0.9999974294103008, 2.5705896992293698e-06},
    {0.5, 5.0, 0.99, 0.9999999999752874, 2.471257808639555e-11},
    {0.5, 5.0, 0.9999, 0.9999999999999999, 2.4610400456534228e-21},
    {2.0, 3.0, 0.0001, 5.99920003e-08, 0.9999999400079997},
    {2.0, 3.0, 0.01, 0.00059203, 0.99940797},
    {2.0, 3.0, 0.1, 0.05230000000000001, 0.9477},
    {2.0, 3.0, 0.3, 0.3483, 0.6517},
    {2.0, 3.0, 0.5, 0.6875, 0.3125},
    {2.0, 3.0, 0.7, 0.9163, 0.08370000000000004},
    {2.0, 3.0, 0.9, 0.9963, 0.003699999999999998},
    {2.0, 3.0, 0.99, 0.99999603, 3.97000000000001e-06},
    {2.0, 3.0, 0.9999, 0.9999999999960003, 3.999699999998678e-12},
    {5.0, 0.5, 0.0001, 2.4610400456547784e-21, 0.9999999999999999},
    {5.0, 0.5, 0.01, 2.4712578086395448e-11, 0.9999999999752874},
    {5.0, 0.5, 0.1, 2.570589699229373e-06, 0.9999974294103008},
    {5.0, 0.5, 0.3, 0.0006913033857629761, 0.999308696614237},
    {5.0, 0.5, 0.5, 0.010119559735433716, 0.9898804402645662},
    {5.0, 0.5, 0.7, 0.06526224616890813, 0.9347377538310919},
    {5.0, 0.5, 0.9, 0.316642915020012, 0.6833570849799876},
    {5.0, 0.5, 0.99, 0.7571581091015623, 0.24284189089843763},
    {5.0, 0.5, 0.9999, 0.9753939059547029, 0.02460609404529708},
    {10.0, 10.0, 0.0001, 9.230244570743183e-36, 0.9999999999999999},
    {10.0, 10.0, 0.01, 8.509104732905517e-16, 0.9999999999999991},
    {10.0, 10.0, 0.1, 3.929882327128003e-06, 0.9999960701176729},
    {10.0, 10.0, 0.3, 0.03255335688130093, 0.967446643118699},
    {10.0, 10.0, 0.5, 0.5000000000000002, 0.5000000000000002},
    {10.0, 10.0, 0.7, 0.967446643118699, 0.03255335688130098},
    {10.0, 10.0, 0.9, 0.9999960701176729, 3.929882327127993e-06},
    {10.0, 10.0, 0.99, 0.9999999999999991, 8.509104732905588e-16},
    {10.0, 10.0, 0.9999, 0.9999999999999999, 9.230244570733014e-36},
    {0.1, 20.0, 0.0001, 0.5632532439852156, 0.4367467560147906},
    {0.1, 20.0, 0.01, 0.8781283685059542, 0.12187163149405218},
    {0.1, 20.0, 0.1, 0.9947673488597337, 0.005232651140266308},
    {0.1, 20.0, 0.3, 0.9999847209753762, 1.52790246238404e-05},
    {0.1, 20.0, 0.5, 0.9999999879066526, 1.2093347413317505e-08},
    {0.1, 20.0, 0.7, 0.9999999999996659, 3.3405656860489506e-13},
    {0.1, 20.0, 0.9, 0.9999999999999999, 7.742426472882734e-23},
    {0.1, 20.0, 0.99, 0.9999999999999999, 7.136563482865566e-43},
    {0.1, 20.0, 0.9999, 0.9999999999999999, 7.075968952114776e-83},
    {50.0, 0.5, 0.0001, 7.959313910738811e-202, 0.9999999999999999},
    {50.0, 0.5, 0.01, 7.998227417904822e-102, 0.9999999999999999},
    {50.0, 0.5, 0.1, 8.380332558688314e-52, 0.9999999999999999},
    {50.0, 0.5, 0.3, 6.800825885173812e-28, 0.9999999999999999},
    {50.0, 0.5, 0.5, 9.901688984594138e-17, 0.9999999999999999},
    {50.0, 0.5, 0.7, 2.55719399443688e-09, 0.999999997442806},
    {50.0, 0.5, 0.9, 0.0012041498325598133, 0.9987958501674402},
    {50.0, 0.5, 0.99, 0.31730439787419623, 0.6826956021258026},
    {50.0, 0.5, 0.9999, 0.92054057138263, 0.07945942861737003},
    {500.0, 0.5, 0.0001, 0.0, 0.9999999999999999},
    {500.0, 0.5, 0.01, 0.0, 0.9999999999999999},
    {500.0, 0.5, 0.1, 0.0, 0.9999999999999999},
    {500.0, 0.5, 0.3, 1.0957822739628671e-263, 0.9999999999999999},
    {500.0, 0.5, 0.5, 1.088720247174816e-152, 0.9999999999999999},
    {500.0, 0.5, 0.7, 1.6266171391542895e-79, 0.9999999999999999},
    {500.0, 0.5, 0.9, 1.0453677938351382e-24, 0.9999999999999999},
    {500.0, 0.5, 0.99, 0.0015273578790525328, 0.9984726421209474},
    {500.0, 0.5, 0.9999, 0.7518836295710637, 0.24811637042893628},
    {200.0, 300.0, 0.0001, 0.0, 0.9999999999999999},
    {200.0, 300.0, 0.01, 1.5253363876346678e-257, 0.9999999999999999},
    {200.0, 300.0, 0.1, 7.563101272150717e-70, 0.9999999999999999},
    {200.0, 300.0, 0.3, 1.0496985243291547e-06, 0.9999989503014757},
    {200.0, 300.0, 0.5, 0.9999964565197356, 3.5434802643922953e-06},
    {200.0, 300.0, 0.7, 0.9999999999999999, 5.764914593040935e-44},
    {200.0, 300.0, 0.9, 0.9999999999999999, 1.7106014558522597e-165},
    {200.0, 300.0, 0.99, 0.9999999999999999, 0.0},
    {200.0, 300.0, 0.9999, 0.9999999999999999, 0.0},
    };
    Tdialogrecorder rec;
    for (const Betacase &c : cases) {
        const bool direct = c.x < (c.a + 1.0) / (c.a + c.b + 2.0);
        const double got = incompletebeta(c.a, c.b, c.x);
        // The continued fraction stops at 3e-7; the prefactor is exact to
        // about 1e-9 (three short ln Gammas), relative to the larger of them.
        if (direct)
            EXPECT_TRUE(near(got, c.want, 1e-6, 1e-300)) << c.a << ", " << c.b << ", " << c.x;
        else
            EXPECT_TRUE(near(1.0 - got, c.wantcomp, 1e-6, 1e-16)) << c.a << ", " << c.b << ", " << c.x;
        EXPECT_TRUE(near(got, c.want, 0.0, 1e-7)) << c.a << ", " << c.b << ", " << c.x;
    }
    EXPECT_TRUE(rec.errors().empty());
}

TEST(Incompletebeta, EndsAndTheUniformCase) {
    for (const auto &[a, b] : {std::pair{0.5, 0.5}, std::pair{3.0, 7.0}, std::pair{200.0, 0.5}}) {
        EXPECT_EQ(incompletebeta(a, b, 0.0), 0.0);
        EXPECT_EQ(incompletebeta(a, b, 1.0), 1.0);
    }
    for (double x : {0.001, 0.3, 0.5, 0.77, 0.999})
        EXPECT_TRUE(near(incompletebeta(1.0, 1.0, x), x, 1e-6, 0.0)) << x;
}

TEST(Incompletebeta, LargeParametersConvergeWithoutADialog) {
    // Near the switch point with a million degrees of freedom the fraction
    // needs about sqrt(max(a, b)) rounds, more than its base 100.
    struct Largecase {
        double a, b, x, want;
    };
    const Largecase cases[] = {
        {1e6, 1e6, 0.5, 0.5},                                 // R: pbeta(0.5, 1e6, 1e6)
        {1e6, 1e6, 0.4999, 0.38864871786231014},              // R: pbeta(0.4999, 1e6, 1e6)
        {5e5, 0.5, 1e6 / (1e6 + 4), 0.045500533851319185},    // R: 2 * pt(-2, 1e6)
        {1.5e5, 0.5, 3e5 / (3e5 + 0.09), 0.7641773634783614}, // R: 2 * pt(-0.3, 3e5)
    };
    Tdialogrecorder rec;
    for (const Largecase &c : cases)
        EXPECT_TRUE(near(incompletebeta(c.a, c.b, c.x), c.want, 1e-5, 0.0)) << c.a << ", " << c.b << ", " << c.x;
    EXPECT_TRUE(rec.errors().empty());
}

// The factor x^a (1 - x)^b / B(a, b) in front of the fraction is a small
// number made of terms near (a + b) ln(a + b): formed directly it kept their
// rounding, 1e-4 of the t tail of 1e10 degrees of freedom. R, from
// tests/numlib/gen_incompletebeta_large.R, to the fraction's 1e-6.
TEST(Incompletebeta, HugeParametersKeepTheirAccuracy) {
    struct Largecase {
        double a, b, x, want;
    };
    const Largecase cases[] = {
    // pbeta(x, a, b): a, b, x, value
    {1000000, 1000000, 0.5, 0.5},
    {1000000, 1000000, 0.50049999999999994, 0.92135042241907406},
    {10000000000, 10000000000, 0.5, 0.5},
    {10000000000, 10000000000, 0.50000100000000003, 0.61135129460399251},
    {100000000, 100000000, 0.49995000000000001, 0.078649603265700391},
    {100000, 100000, 0.501, 0.81445325544244285},
    {1000, 1000, 0.45000000000000001, 3.683198869007565e-06},
    {10, 10, 0.5, 0.50000000000000011},
    {12, 15, 0.29999999999999999, 0.06031255151041718},
    {500000, 0.5, 0.99999899999999997, 0.3173105078558956},
    {10000000000, 0.5, 0.99999999989999999, 0.15729918987202327},
    {0.5, 10000000000, 1e-10, 0.84270079295490363},
    {1000000000, 0.5, 0.99999999699999997, 0.014305877950099754},
    {2.5, 10000, 0.00020000000000000001, 0.4506848373938046},
    {10000, 2.5, 0.99980000000000002, 0.54931516260625812},
    {50, 2000000, 2.5000000000000001e-05, 0.51887801767723207},
    {20, 1000000, 2.0000000000000002e-05, 0.5297773789447171},
    {1000, 500000, 0.002, 0.52940509532891644},
    };
    for (const Largecase &c : cases)
        EXPECT_TRUE(near(incompletebeta(c.a, c.b, c.x), c.want, 1e-6, 0.0)) << c.a << ", " << c.b << ", " << c.x;
}

// The ends of the domain: a shape up to 1e15 beside a small one near x = 1
// (the fraction's terms then differ by less than a double holds: 21 % off
// before), and shapes down to 1e-300 (every digit lost before, NaN when both
// were below 1e-20). mpmath, from tests/numlib/gen_incompletebeta_ends.py,
// to the header's 1e-6.
TEST(Incompletebeta, ShapesFromTinyToHugeAgainstMpmath) {
    struct Endcase {
        double a, b, x, want;
    };
    const Endcase cases[] = {
    // mpmath betainc(a, b, 0, x, regularized=True): a, b, x, value
    {1e15, 5, 0.9999999999999928, 0.15414546823848052},
    {1e15, 0.5, 0.9999999999999928, 0.00014524265666517407},
    {1e15, 2, 0.99999999999999, 0.00050304102570267833},
    {1e13, 5, 0.999999999999, 0.029256873040139152},
    {1e12, 5, 0.999999999999, 0.99634049224995111},
    {5, 1e15, 7.2e-15, 0.84448438430920097},
    {2, 1e-6, 0.9, 1.4025845143712232e-6},
    {2, 1e-9, 0.999, 5.9087552620244422e-9},
    {2, 1e-12, 0.9, 1.4025850929934673e-12},
    {0.5, 1e-16, 0.9, 3.6368929184641331e-16},
    {10, 1e-20, 0.999, 4.0877690529824074e-20},
    {100, 1e-100, 0.999, 1.8270036173684954e-100},
    {2, 1e-300, 0.5, 1.9314718055994531e-301},
    {1e-12, 2, 0.1, 0.99999999999859741},
    {1e-300, 2, 0.1, 1.0},
    {1e-20, 1e-20, 0.5, 0.5},
    {1e-300, 1e-300, 0.9, 0.5},
    {1e-300, 1e-20, 0.1, 1.0},
    };
    for (const Endcase &c : cases)
        EXPECT_TRUE(near(incompletebeta(c.a, c.b, c.x), c.want, 1e-6, 0.0)) << c.a << ", " << c.b << ", " << c.x;
}

TEST(Erfcomp, AgreesWithScipyToItsRelativeAccuracy) {
    // scipy.special.erfc(x)
    const XY cases[] = {
    {-3.0, 1.9999779095030015},
    {-1.0, 1.8427007929497148},
    {-0.1, 1.1124629160182848},
    {0.0, 1.0},
    {0.2, 0.7772974107895215},
    {0.5, 0.4795001221869535},
    {1.0, 0.15729920705028516},
    {2.0, 0.004677734981047266},
    {3.0, 2.2090496998585445e-05},
    {5.0, 1.5374597944280347e-12},
    {10.0, 2.0884875837625446e-45},
    {26.0, 5.663192408856145e-296},
    };
    for (const XY &c : cases) {
        EXPECT_TRUE(near(erfcomp(c.x), c.want, 1.2e-7, 1e-300)) << c.x;
        if (c.x != 0.0) { // at 0 the fit's own 3e-8 is not mirrored
            EXPECT_NEAR(erfcomp(-c.x), 2.0 - erfcomp(c.x), 1e-15) << c.x;
        }
    }
    EXPECT_NEAR(erfcomp(0.0), 1.0, 1.2e-7);
}

struct Besselcase {
    double x, lni0, lni1;
};

TEST(Lnbesseli, AgreesWithScipyOnBothSidesOf375) {
    // log(scipy.special.i0e(x)) + x, log(scipy.special.i1e(x)) + x
    const Besselcase cases[] = {
    {0.1, 0.002498439233876215, -2.9944825338622048},
    {1.0, 0.23591435850717868, -0.570647987490831},
    {3.0, 1.5853076218134208, 1.3745684347236995},
    {3.7499, 2.2102688951490186, 2.051467752593712},
    {3.75, 2.210354211972019, 2.051558295749363},
    {5.0, 3.3046817758225333, 3.1919420305456754},
    {20.0, 17.589610428244274, 17.563954622519343},
    {100.0, 96.77973268994258, 96.77470745759145},
    {700.0, 695.8056999984434, 695.8049852018556},
    {10000.0, 9994.475903781433, 9994.475853778931},
    };
    for (const Besselcase &c : cases) {
        // Abramowitz and Stegun bound the polynomials' absolute error by
        // 1.6e-7 (I0 below 3.75), 1.9e-7 and 2.2e-7 (the factors near 0.3989
        // above): relative errors in I, so absolute ones in ln I, up to
        // 4.8e-7 and 5.5e-7.
        EXPECT_NEAR(lnbesseli0(c.x), c.lni0, 5e-7) << c.x;
        EXPECT_NEAR(lnbesseli0(-c.x), c.lni0, 5e-7) << c.x; // I0 is even
        EXPECT_NEAR(lnbesseli1(c.x), c.lni1, 6e-7) << c.x;
    }
    EXPECT_EQ(lnbesseli0(0.0), 0.0);
    // The two branches meet at 3.75.
    const double below = std::nextafter(3.75, 0.0);
    EXPECT_NEAR(lnbesseli0(below), lnbesseli0(3.75), 1e-7 * lnbesseli0(3.75));
    EXPECT_NEAR(lnbesseli1(below), lnbesseli1(3.75), 1e-7 * lnbesseli1(3.75));
}

struct Fresnelcase {
    double x, s, c;
};

TEST(Fresnelint, AgreesWithScipyOnTheSeriesAndTheFraction) {
    // scipy.special.fresnel(x) -> S, C
    const Fresnelcase cases[] = {
    {0.1, 0.0005235895476122108, 0.09999753262708506},
    {0.5, 0.06473243285999929, 0.4923442258714464},
    {1.0, 0.4382591473903547, 0.779893400376823},
    {1.5, 0.697504960082093, 0.44526117603982157},
    {1.6, 0.6388876835093806, 0.36546168344048763},
    {2.0, 0.34341567836369824, 0.48825340607534073},
    {5.0, 0.4991913819171169, 0.5636311887040122},
    {10.0, 0.46816997858488224, 0.49989869420551575},
    {100.0, 0.49681690114783755, 0.4999998986788171},
    };
    for (const Fresnelcase &f : cases) {
        double s = kNaN, c = kNaN;
        fresnelint(f.x, s, c);
        EXPECT_TRUE(near(s, f.s, 2e-7, 1e-12)) << "S " << f.x;
        EXPECT_TRUE(near(c, f.c, 2e-7, 1e-12)) << "C " << f.x;
        double sn = kNaN, cn = kNaN;
        fresnelint(-f.x, sn, cn);
        EXPECT_EQ(sn, -s) << f.x;
        EXPECT_EQ(cn, -c) << f.x;
    }
    double s = 1.0, c = 1.0;
    fresnelint(0.0, s, c);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(c, 0.0);
    fresnelint(1e4, s, c);
    EXPECT_NEAR(s, 0.5, 1e-4);
    EXPECT_NEAR(c, 0.5, 1e-4);
}

// NaN and infinite arguments: every iterative routine must come back (its
// loops are bounded) with NaN, and show no dialog.
TEST(Specialfunctions, NaNAndInfinityEndInNaNWithoutADialog) {
    Tdialogrecorder rec;
    double v = 0.0, gln = 0.0;

    incgammaseries(1.0, kNaN, v, gln);
    EXPECT_TRUE(std::isnan(v));

    incgammacontfrac(1.0, kNaN, v, gln); // silent by design
    EXPECT_TRUE(std::isnan(v));
    EXPECT_TRUE(std::isnan(incgammap(kNaN, 2.0)));
    EXPECT_TRUE(std::isnan(incgammaq(2.0, kNaN)));
    EXPECT_TRUE(rec.errors().empty());

    EXPECT_TRUE(std::isnan(incompletebeta(2.0, 3.0, kNaN)));
    EXPECT_TRUE(std::isnan(incompletebeta(kNaN, 3.0, 0.5)));
    EXPECT_TRUE(std::isnan(betacontfrac(2.0, 3.0, kNaN)));
    EXPECT_TRUE(rec.errors().empty());

    for (double x : {kNaN, kInf, -kInf}) {
        double s = 7.0, c = 8.0;
        fresnelint(x, s, c); // no convergence: outputs untouched
        EXPECT_EQ(s, 7.0) << x;
        EXPECT_EQ(c, 8.0) << x;
    }
    EXPECT_TRUE(rec.errors().empty());
}
