#include "numlib/specialfunctions.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>

namespace {

constexpr int kGammaItmax = 1000;
constexpr double kGammaEps = 3e-7;
constexpr int kBetaItmax = 100;
constexpr double kBetaEps = 3e-7;
// Rounds and relative convergence of the fraction beyond its switch point,
// for a shape near 0: there it creeps, and a step below 3e-7 still left an
// error of 2e-6.
constexpr int kBetaTinyItmax = 20000;
constexpr double kBetaTinyEps = 1e-10;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The series of P(a, x) near x = a and the continued fraction of I_x(a, b)
// near its switch point need a number of terms growing as the square root of
// the largest parameter (about 5.5 sqrt(a) for the series at 3e-7); the
// bounds grow with it, so a t or chi-square tail of a million degrees of
// freedom converges instead of failing. A NaN parameter gives the base bound.
int roundsfor(int base, double largest) {
    if (!(largest > 0.0))
        return base;
    return base + static_cast<int>(std::min(1e7, 10.0 * std::sqrt(largest)));
}

} // namespace

double lngammashort(double x) {
    static constexpr double cof[6] = {76.18009173, -86.50532033, 24.01409822,
                                      -1.231739516, 0.00120858003, -5.36382e-6};
    const double y = x - 1.0;
    double t = y + 5.5;
    t = (y + 0.5) * std::log(t) - t;
    double ser = 1.0;
    for (int j = 0; j < 6; ++j)
        ser += cof[j] / (y + (j + 1));
    return t + std::log(2.50662827465 * ser);
}

double lngamma(double x) {
    if (x <= 0.0)
        return -1e29;
    const double a = 0.9999999999995183 + 676.5203681218835 / x - 1259.139216722289 / (x + 1.0) +
                     771.3234287757674 / (x + 2.0) - 176.6150291498386 / (x + 3.0) +
                     12.50734324009056 / (x + 4.0) - 0.1385710331296526 / (x + 5.0) +
                     9.934937113930748e-6 / (x + 6.0) + 1.659470187408462e-7 / (x + 7.0);
    // ln(2 pi)/2 - 6.5 folded into one constant.
    return std::log(a) - 5.581061466795328 - x + (x - 0.5) * std::log(x + 6.5);
}

void incgammaseries(double a, double x, double &gamser, double &gln) {
    gln = lngammashort(a);
    if (x <= 0.0) {
        gamser = x < 0.0 ? kNaN : 0.0;
        return;
    }
    double ap = a;
    double del = 1.0 / a;
    double sum = del;
    bool converged = false;
    const int itmax = roundsfor(kGammaItmax, a);
    for (int n = 1; n <= itmax; ++n) {
        ap += 1.0;
        del *= x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * kGammaEps) {
            converged = true;
            break;
        }
    }
    gamser = converged ? sum * std::exp(a * std::log(x) - x - gln) : kNaN;
}

void incgammacontfrac(double a, double x, double &gammcf, double &gln) {
    gln = lngammashort(a);
    double gold = 0.0, g = 0.0;
    // The textbook starts with fac = 1, so that its first round forms x^2,
    // which overflows from x near 1.3e154 on and leaves NaN for any shape.
    // Renormalising by 1/x from the start, as each later round does by its
    // own a1, gives the same convergents without that product.
    double a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, fac = 1.0 / x;
    for (int n = 1; n <= kGammaItmax; ++n) {
        const double an = n;
        const double ana = an - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const double anf = an * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0) {
            fac = 1.0 / a1;
            g = b1 * fac;
            if (std::fabs((g - gold) / g) < kGammaEps)
                break;
            gold = g;
        }
    }
    gammcf = std::exp(a * std::log(x) - x - gln) * g;
}

namespace {

constexpr double kDblEps = std::numeric_limits<double>::epsilon();
constexpr double kLnSqrt2pi = 0.91893853320467274178;

// ln(1 + t) - t without the cancellation of log1p(t) - t for small t: with
// r = t / (2 + t), ln(1 + t) = 2 atanh r, so ln(1 + t) - t =
// -r t + 2 r^3 (1/3 + r^2/5 + r^4/7 + ...), two terms of one sign.
// Relative error a few ulp for every t > -1.
double log1pmx(double t) {
    if (!(std::fabs(t) <= 0.5))
        return std::log1p(t) - t;
    const double r = t / (2.0 + t);
    const double y = r * r;
    double sum = 0.0, pw = 1.0;
    for (int j = 0; j < 40; ++j) {
        const double term = pw / (2 * j + 3);
        sum += term;
        if (term < kDblEps * sum)
            break;
        pw *= y;
    }
    return -r * t + 2.0 * r * y * sum;
}

// ln Gamma(1 + a) for 0 <= a < 0.2 to full relative accuracy, where
// lgamma(1 + a) would lose the small result to the rounding of 1 + a:
// ln Gamma(1 + a) = -gamma a + (a - ln(1 + a)) + sum_{k>=2} (-1)^k (zeta(k) - 1) a^k / k
// (Abramowitz and Stegun 6.1.33 with the ones of zeta(k) summed in closed
// form); zeta(k) - 1 to 20 digits (mpmath.zeta(k) - 1).
double lgamma1psmall(double a) {
    static constexpr double zm1[24] = {
        0.64493406684822643647, 0.2020569031595942854, 0.082323233711138191516,
        0.036927755143369926331, 0.017343061984449139715, 0.0083492773819228268398,
        0.0040773561979443393787, 0.0020083928260822144179, 0.00099457512781808533715,
        0.0004941886041194645587, 0.00024608655330804829864, 0.00012271334757848914675,
        6.1248135058704829259e-5, 3.0588236307020493552e-5, 1.5282259408651871733e-5,
        7.6371976378997622736e-6, 3.8172932649998398565e-6, 1.9082127165539389257e-6,
        9.5396203387279611315e-7, 4.7693298678780646312e-7, 2.3845050272773299e-7,
        1.1921992596531107307e-7, 5.9608189051259479612e-8, 2.9803503514652280186e-8};
    constexpr double eulergamma = 0.57721566490153286061;
    double sum = 0.0, pw = a;
    for (int k = 2; k <= 25; ++k) {
        pw *= a;
        sum += (k % 2 == 0 ? zm1[k - 2] : -zm1[k - 2]) * pw / k;
    }
    return -eulergamma * a - log1pmx(a) + sum;
}

// ln Gamma(a) - ((a - 1/2) ln a - a + ln sqrt(2 pi)), the error of
// Stirling's formula, by its asymptotic series (Abramowitz and Stegun
// 6.1.41); for a >= 10 six terms leave an error below 1e-17.
double stirlingerror(double a) {
    const double r = 1.0 / a, r2 = r * r;
    return r * (1.0 / 12 - r2 * (1.0 / 360 - r2 * (1.0 / 1260 - r2 * (1.0 / 1680 - r2 * (1.0 / 1188 - r2 * 691.0 / 360360)))));
}

// x^a e^-x / Gamma(a), the factor in front of the series and the continued
// fraction. For a >= 10 it is formed as exp(-a phi) sqrt(a / 2 pi) /
// exp(stirlingerror(a)) with a phi = a (t - ln(1 + t)), t = (x - a) / a, so
// that no large logarithms cancel; below, directly from logarithms, whose
// size there (x below about 800 where the result is not 0) keeps the
// rounding near 1e-13.
double gammaprefactor(double a, double x) {
    if (a >= 10.0) {
        // Below a / 2, 1 + t = x / a would carry the rounding of x - a.
        const double t = (x - a) / a;
        const double e = x < 0.5 * a ? a * std::log(x / a) - (x - a) : a * log1pmx(t);
        return std::exp(e - stirlingerror(a)) * std::sqrt(a / (2.0 * M_PI));
    }
    return std::exp(a * std::log(x) - x - std::lgamma(a));
}

// Taylor coefficients in eta of Temme's C_0 .. C_6 (rows), exact rationals
// rounded to double by tests/numlib/gen_incgamma_coefficients.py; the first
// ones are those of DiDonato and Morris (1986), d_0 = (-1/3, 1/12, -2/135,
// 1/864), d_1 = (-1/540, -1/288, 1/378), d_2 = (25/6048, -139/51840).
constexpr double kTemme[7][25] = {
    {-0.33333333333333331, 0.083333333333333329, -0.014814814814814815, 0.0011574074074074073,
     0.00035273368606701942, -0.0001787551440329218, 3.9192631785224377e-05, -2.185448510679992e-06,
     -1.85406221071516e-06, 8.2967113409530865e-07, -1.7665952736826078e-07, 6.7078535434014984e-09,
     1.0261809784240309e-08, -4.3820360184533529e-09, 9.1476995822367902e-10, -2.5514193994946248e-11,
     -5.8307721325504256e-11, 2.4361948020667415e-11, -5.0276692801141755e-12, 1.1004392031956135e-13,
     3.3717632624009851e-13, -1.3923887224181621e-13, 2.8534893807047445e-14, -5.1391118342425723e-16,
     -1.9752288294349442e-15},
    {-0.0018518518518518519, -0.003472222222222222, 0.0026455026455026454, -0.00099022633744855963,
     0.00020576131687242798, -4.018775720164609e-07, -1.8098550334489977e-05, 7.6491609160811098e-06,
     -1.6120900894563446e-06, 4.647127802807434e-09, 1.3786334469157209e-07, -5.7525456035177047e-08,
     1.1951628599778148e-08, -1.7543241719747647e-11, -1.0091543710600413e-09, 4.1627929918425828e-10,
     -8.5639070264929801e-11, 6.0672151016047582e-14, 7.1624989648114856e-12, -2.9331866437714371e-12,
     5.9966963656836885e-13, -2.1671786527323313e-16, -4.9783399723692617e-14, 2.0291628823713425e-14,
     -4.1312557138106099e-15},
    {0.0041335978835978834, -0.0026813271604938273, 0.0007716049382716049, 2.0093878600823047e-06,
     -0.0001073665322636516, 5.2923448829120125e-05, -1.2760635188618728e-05, 3.4235787340961378e-08,
     1.3721957309062934e-06, -6.2989921383800548e-07, 1.4280614206064242e-07, -2.0477098421990866e-10,
     -1.409252991086752e-08, 6.2289740849220218e-09, -1.3670488396617114e-09, 9.428356159014678e-13,
     1.2872252400089318e-10, -5.5645956134363323e-11, 1.1975935546366981e-11, -4.1689782251838634e-15,
     -1.0940640427884595e-12, 4.6622399463901356e-13, -9.9051057639069066e-14, 1.8931876768373515e-17,
     8.8592218725911265e-15},
    {0.00064943415637860077, 0.00022947209362139917, -0.0004691894943952557, 0.00026772063206283885,
     -7.5618016718839766e-05, -2.3965051138672968e-07, 1.1082654115347302e-05, -5.6749528269915965e-06,
     1.4230900732435883e-06, -2.7861080291528143e-11, -1.6958404091930278e-07, 8.0994649053880827e-08,
     -1.9111168485973655e-08, 2.3928620439808118e-12, 2.0620131815488797e-09, -9.460496661855133e-10,
     2.1541049775774907e-10, -1.388823336813903e-14, -2.1894761681963938e-11, 9.7909989511716844e-12,
     -2.1782191880180961e-12, 6.2088195734079008e-17, 2.1269783632797371e-13, -9.344688791517433e-14,
     2.0453671226782849e-14},
    {-0.00086188829091671173, 0.00078403922172006662, -0.00029907248030319018, -1.4638452578843418e-06,
     6.6414982154651219e-05, -3.9683650471794347e-05, 1.1375726970678419e-05, 2.5074972262375329e-10,
     -1.6954149536558305e-06, 8.9075075322053094e-07, -2.2929348340008049e-07, 2.9567941375440492e-11,
     2.8865829742708783e-08, -1.4189739437803219e-08, 3.4463580499464896e-09, -2.3024517174528067e-13,
     -3.9409233028046403e-10, 1.8602338968504501e-10, -4.3563230050566177e-11, 1.278600101629623e-15,
     4.6792750266579197e-12, -2.149246470613483e-12, 4.908815614809652e-13, -6.3385914848915601e-18,
     -5.0453320690800942e-14},
    {-0.00033679855336635813, -6.9728137583658571e-05, 0.00027727532449593918, -0.00019932570516188847,
     6.797780477937208e-05, 1.4190629206439671e-07, -1.3594048189768693e-05, 8.018470256334202e-06,
     -2.2914811765080952e-06, -3.2524735512984538e-10, 3.4652846491085265e-07, -1.8447187191171344e-07,
     4.8240967037894184e-08, -1.7989466721743514e-14, -6.3061945000135231e-09, 3.1624176287745678e-09,
     -7.8409242536974288e-10, 5.1926791652540408e-15, 9.3589442423067842e-11, -4.513426216163278e-11,
     1.0799129993116828e-11, -3.661886712685252e-17, -1.2109020690551549e-12, 5.6807435849905644e-13,
     -1.3249659916340829e-13},
    {0.00053130793646399225, -0.00059216643735369393, 0.0002708782096718045, 7.9023532326603281e-07,
     -8.1539693675619691e-05, 5.6116827531062497e-05, -1.8329116582843375e-05, -3.0796134506033047e-09,
     3.4651553688036091e-06, -2.0291327396058603e-06, 5.7887928631490039e-07, 2.3386306738266568e-13,
     -8.828600746330484e-08, 4.7435958880408125e-08, -1.2545415020710383e-08, 8.6496488580102926e-14,
     1.6846058979264062e-09, -8.5754928235775943e-10, 2.1598224929232125e-10, -7.6132305204761534e-16,
     -2.6639822008536144e-11, 1.3065700536611057e-11, -3.1799163902367977e-12, 4.7109761213674312e-18,
     3.6902800842763465e-13},
};

// The uniform expansion is used from this shape on, where its seven terms
// reach 1e-15 (the next term is C_7 / a^7 < 4e-18), and for |eta| up to
// kTemmeEta, where 25 Taylor terms of each C_k do (radius of convergence
// 2 sqrt(pi)).
constexpr double kTemmeShape = 100.0;
constexpr double kTemmeEta = 0.6;
constexpr int kIncgammaItmax = 100000;

// P(a, x) by its power series (Abramowitz and Stegun 6.5.29) with the
// prefactor above; relative error a few times 1e-16 per term summed.
double incgammapseries(double a, double x) {
    const double pre = gammaprefactor(a, x);
    if (pre == 0.0)
        return 0.0;
    double term = 1.0, sum = 1.0;
    for (int n = 1; n <= kIncgammaItmax; ++n) {
        term *= x / (a + n);
        sum += term;
        if (term < kDblEps * sum)
            return pre / a * sum;
    }
    return kNaN;
}

// Q(a, x) by Legendre's continued fraction (Abramowitz and Stegun 6.5.31)
// evaluated by the modified Lentz method (Numerical Recipes, second
// edition, gcf), converging fast for x >= a + 1 and for x >= 1.1 when a < 1.
double incgammaqfraction(double a, double x) {
    // The tail underflows before 1 / x becomes subnormal and stalls the
    // fraction.
    const double pre = gammaprefactor(a, x);
    if (pre == 0.0)
        return 0.0;
    constexpr double tiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i <= kIncgammaItmax; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < kDblEps)
            return pre * h;
    }
    return kNaN;
}

// P and Q for a < 1 and x < 1.1, both directly: with
// u = x^a / Gamma(1 + a) and S = sum_{n>=1} (-x)^n / (n! (a + n)),
// P = u (1 + a S) and Q = (1 - u) - u a S, 1 - u = -expm1(a ln x - ln Gamma(1 + a))
// (Abramowitz and Stegun 6.5.29 integrated term by term), so a Q of a tiny
// shape (about a E1(x)) keeps its digits instead of vanishing in 1 - P.
void incgammasmallshape(double a, double x, double &p, double &q) {
    double s = 0.0, term = 1.0;
    for (int n = 1; n <= 100; ++n) {
        term *= -x / n;
        const double add = term / (a + n);
        s += add;
        if (std::fabs(add) <= kDblEps * std::fabs(s))
            break;
    }
    const double lnu = a * std::log(x) - (a < 0.2 ? lgamma1psmall(a) : std::lgamma(1.0 + a));
    const double u = std::exp(lnu);
    p = u * (1.0 + a * s);
    q = -std::expm1(lnu) - u * a * s;
}

// Temme's uniform asymptotic expansion for large shapes (N. M. Temme,
// "The asymptotic expansion of the incomplete gamma functions", SIAM J. Math.
// Anal. 10, 1979; DiDonato and Morris, ACM TOMS 12, 1986):
// Q = erfc(eta sqrt(a/2)) / 2 + R, P = erfc(-eta sqrt(a/2)) / 2 - R,
// R = exp(-a eta^2 / 2) / sqrt(2 pi a) sum_k C_k(eta) a^-k, where
// eta^2 / 2 = lambda - 1 - ln lambda, lambda = x / a, eta of the sign of x - a.
void incgammatemme(double a, double eta, double aphi, double &p, double &q) {
    double sum = 0.0, apow = 1.0;
    for (int k = 0; k < 7; ++k) {
        double ck = 0.0;
        for (int n = 24; n >= 0; --n)
            ck = ck * eta + kTemme[k][n];
        sum += ck * apow;
        apow /= a;
    }
    const double r = std::exp(-aphi) / std::sqrt(2.0 * M_PI * a) * sum;
    const double y = eta * std::sqrt(0.5 * a);
    q = 0.5 * std::erfc(y) + r;
    p = 0.5 * std::erfc(-y) - r;
}

void incgammaboth(double a, double x, double &p, double &q) {
    p = q = kNaN;
    if (std::isnan(a) || std::isnan(x) || x < 0.0 || a < 0.0)
        return;
    if (a == 0.0) { // all the mass at 0
        p = 1.0;
        q = 0.0;
        return;
    }
    if (std::isinf(a)) {
        if (!std::isinf(x)) {
            p = 0.0;
            q = 1.0;
        }
        return;
    }
    if (x == 0.0 || std::isinf(x)) {
        p = x == 0.0 ? 0.0 : 1.0;
        q = 1.0 - p;
        return;
    }
    if (a >= kTemmeShape) {
        const double t = (x - a) / a; // x - a exact near x = a
        const double phi = -log1pmx(t);
        const double aphi = a * phi;
        const double eta = std::copysign(std::sqrt(2.0 * phi), t);
        if (std::fabs(eta) <= kTemmeEta) {
            incgammatemme(a, eta, aphi, p, q);
            return;
        }
        if (!(aphi < 800.0)) { // the smaller tail is below 1e-340
            p = x > a ? 1.0 : 0.0;
            q = 1.0 - p;
            return;
        }
    }
    if (a < 1.0 && x < 1.1) {
        incgammasmallshape(a, x, p, q);
        return;
    }
    if (x < a + (a < 1.0 ? 0.0 : 1.0)) {
        p = incgammapseries(a, x);
        q = 1.0 - p;
    } else {
        q = incgammaqfraction(a, x);
        p = 1.0 - q;
    }
}

} // namespace

double incgammap(double a, double x) {
    double p, q;
    incgammaboth(a, x, p, q);
    return p;
}

double incgammaq(double a, double x) {
    if (x < 0.0 || a <= 0.0) {
        std::fputs("pause in GAMMQ - invalid arguments\n", stdout);
        std::fflush(stdout);
    }
    double p, q;
    incgammaboth(a, x, p, q);
    return q;
}

namespace {

// The fraction of betacontfrac with the complement y = 1 - x given as well,
// at most itmax rounds and the relative convergence eps.
double betafraction(double a, double b, double x, double y, int itmax, double eps = kBetaEps) {
    double am = 1.0, bm = 1.0, az = 1.0;
    const double qab = a + b;
    const double qap = a + 1.0;
    const double qam = a - 1.0;
    // 1 - (a + b) x / (a + 1) cancels near x = 1 when a is large; the same
    // number formed from the complement does not.
    double bz = x <= 0.5 ? 1.0 - qab * x / qap : ((1.0 - b) + qab * y) / qap;
    for (int m = 1; m <= itmax; ++m) {
        const double em = m;
        const double tem = em + em;
        double d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const double ap = az + d * am;
        const double bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
        const double app = ap + d * az;
        const double bpp = bp + d * bz;
        const double aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0;
        if (std::fabs(az - aold) < eps * std::fabs(az))
            return az;
    }
    return kNaN;
}

} // namespace

double betacontfrac(double a, double b, double x) {
    return betafraction(a, b, x, 1.0 - x, roundsfor(kBetaItmax, std::max(a, b)));
}

namespace {

// ln(x^a (1 - x)^b / B(a, b)), 0 < x < 1. Formed directly from lngammashort
// while both parameters are below 10; from there on its large terms (about
// (a + b) ln(a + b)) would cancel to a small result and leave their rounding
// (1e-4 relative at a = b = 1e10, all digits at 1e15), so it is
// rearranged by Stirling's formula: with s = a + b and x0 = a / s,
// ln(x^a (1-x)^b / B(a, b)) = a (ln(1 + u) - u) + b (ln(1 + v) - v)
//   + ln sqrt(a b / (2 pi s)) + e(s) - e(a) - e(b),
// u = x / x0 - 1, v = (1 - x) / (1 - x0) - 1 (a u + b v = 0), e the error of
// Stirling's formula; with one parameter below 10, only
// ln Gamma(a + b) - ln Gamma(big) is rearranged the same way.
double lnbetaprefactor(double a, double b, double x) {
    const double lnx = std::log(x), ln1mx = std::log1p(-x);
    if (a < 10.0 && b < 10.0) {
        // Near 0 the short series keeps only about five digits of ln Gamma
        // (about -ln a there), which a shape below 1e-3 would carry into I.
        if (std::min(a, b) < 1e-3)
            return std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * lnx + b * ln1mx;
        return lngammashort(a + b) - lngammashort(a) - lngammashort(b) + a * lnx + b * ln1mx;
    }
    const double s = a + b;
    if (a >= 10.0 && b >= 10.0) {
        const double x0 = a / s, y0 = b / s;
        const double u = (x - x0) / x0, v = (x0 - x) / y0;
        return a * log1pmx(u) + b * log1pmx(v) + 0.5 * (std::log(a / s) + std::log(b) - std::log(2.0 * M_PI)) +
               stirlingerror(s) - stirlingerror(a) - stirlingerror(b);
    }
    const double big = std::max(a, b), small = std::min(a, b);
    // ln Gamma(big + small) - ln Gamma(big)
    const double lnratio = (big - 0.5) * std::log1p(small / big) + small * std::log(s) - small +
                           stirlingerror(s) - stirlingerror(big);
    return lnratio - std::lgamma(small) + a * lnx + b * ln1mx;
}

} // namespace

double incompletebeta(double a, double b, double x) {
    // One shape huge beside a small other: the fraction's terms differ from
    // each other by about 1 / a, below what a double holds. There the
    // incomplete gamma of the small shape gives I to within about
    // (small / big)^2 (the first term of Temme's uniform expansion), far
    // below the fraction's own accuracy: I_x(a, b) ~ Q(b, -(a + (b - 1) / 2) ln x).
    if (x > 0.0 && x < 1.0 && std::min(a, b) < 10.0 && std::max(a, b) >= 1e7 * std::max(1.0, std::min(a, b))) {
        if (a > b)
            return incgammaq(b, -(a + 0.5 * (b - 1.0)) * std::log(x));
        return incgammap(a, -(b + 0.5 * (a - 1.0)) * std::log1p(-x));
    }
    double bt = 0.0;
    if (!(x <= 0.0 || x >= 1.0))
        bt = std::exp(lnbetaprefactor(a, b, x));
    const bool direct = x < (a + 1.0) / (a + b + 2.0);
    if (bt == 0.0) // 0 or 1 whatever the fraction, which may not converge for huge a or b
        return direct ? 0.0 : 1.0;
    const double y = 1.0 - x;
    const int itmax = roundsfor(kBetaItmax, std::max(a, b));
    if (direct)
        return bt * betafraction(a, b, x, y, itmax) / a;
    const double w = bt * betafraction(b, a, y, x, itmax) / b;
    if (!(w > 0.9))
        return 1.0 - w;
    // A tiny shape puts nearly all the mass at one end, and 1 - w would be
    // the complement's rounding alone. The direct fraction still converges
    // there, in more rounds; where it does not, the result is not known (NaN).
    return bt * betafraction(a, b, x, y, kBetaTinyItmax, kBetaTinyEps) / a;
}

double erfcomp(double x) {
    const double z = std::fabs(x);
    const double t = 1.0 / (1.0 + 0.5 * z);
    const double v =
        t * std::exp(-z * z - 1.26551223 +
                     t * (1.00002368 +
                          t * (0.37409196 +
                               t * (0.09678418 +
                                    t * (-0.18628806 +
                                         t * (0.27886807 +
                                              t * (-1.13520398 +
                                                   t * (1.48851587 + t * (-0.82215223 + t * 0.17087277)))))))));
    return x >= 0.0 ? v : 2.0 - v;
}

double lnbesseli0(double x) {
    const double ax = std::fabs(x);
    if (ax < 3.75) {
        const double y = (x / 3.75) * (x / 3.75);
        return std::log(
            1.0 + y * (3.5156229 + y * (3.0899424 + y * (1.2067492 + y * (0.2659732 + y * (0.0360768 + y * 0.0045813))))));
    }
    const double y = 3.75 / ax;
    const double p =
        0.39894228 +
        y * (0.01328592 +
             y * (0.00225319 +
                  y * (-0.00157565 +
                       y * (0.00916281 + y * (-0.02057706 + y * (0.02635537 + y * (-0.01647633 + y * 0.00392377)))))));
    return ax - 0.5 * std::log(ax) + std::log(p);
}

double lnbesseli1(double x) {
    const double ax = std::fabs(x);
    if (ax < 3.75) {
        const double y = (x / 3.75) * (x / 3.75);
        return std::log(
            x * (0.5 + y * (0.87890594 +
                            y * (0.51498869 + y * (0.15084934 + y * (0.02658733 + y * (0.00301532 + y * 0.00032411)))))));
    }
    const double y = 3.75 / ax;
    const double p =
        0.39894228 +
        y * (-0.03988024 +
             y * (-0.00362018 +
                  y * (0.00163801 +
                       y * (-0.01031555 + y * (0.02282967 + y * (-0.02895312 + y * (0.01787654 - y * 0.00420059)))))));
    return ax - 0.5 * std::log(ax) + std::log(p);
}

void fresnelint(double x, double &s, double &c) {
    constexpr int maxit = 100;
    constexpr double eps = 6e-8;
    constexpr double pi = 3.14159265358979323846;
    const double ax = std::fabs(x);
    double rs, rc;
    if (ax < 1e-15) { // sqrt(1e-30): S(x) ~ x^3 vanishes, C(x) ~ x
        rs = 0.0;
        rc = ax;
    } else if (ax <= 1.5) {
        // Both series at once: the terms alternate between S and C.
        double sum = 0.0, sums = 0.0, sumc = ax;
        double sign = 1.0;
        const double fact = (pi / 2.0) * ax * ax;
        double term = ax;
        double n = 3.0;
        bool odd = true, converged = false;
        for (int k = 1; k <= maxit; ++k) {
            term *= fact / k;
            sum += sign * term / n;
            const double test = std::fabs(sum) * eps;
            if (odd) {
                sign = -sign;
                sums = sum;
                sum = sumc;
            } else {
                sumc = sum;
                sum = sums;
            }
            if (term < test) {
                converged = true;
                break;
            }
            odd = !odd;
            n += 2.0;
        }
        if (!converged)
            return;
        rs = sums;
        rc = sumc;
    } else {
        // Lentz's method on the continued fraction of erfc at a complex
        // argument.
        using cplx = std::complex<double>;
        const double pix2 = pi * ax * ax;
        cplx b(1.0, -pix2);
        cplx cc(1e30, 0.0);
        cplx d = 1.0 / b;
        cplx h = d;
        double n = -1.0;
        bool converged = false;
        for (int k = 2; k <= maxit; ++k) {
            n += 2.0;
            const double a = -n * (n + 1.0);
            b += 4.0;
            d = 1.0 / (a * d + b);
            cc = b + a / cc;
            const cplx del = cc * d;
            h *= del;
            if (std::fabs(del.real() - 1.0) + std::fabs(del.imag()) < eps) {
                converged = true;
                break;
            }
        }
        if (!converged)
            return;
        h *= cplx(ax, -ax);
        const cplx cs = cplx(0.5, 0.5) * (1.0 - cplx(std::cos(0.5 * pix2), std::sin(0.5 * pix2)) * h);
        rc = cs.real();
        rs = cs.imag();
    }
    if (x < 0.0) {
        rs = -rs;
        rc = -rc;
    }
    s = rs;
    c = rc;
}
