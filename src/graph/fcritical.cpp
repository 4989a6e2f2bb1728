#include "graph/fcritical.h"

#include <cmath>

#include "numlib/specialfunctions.h"

namespace {

constexpr double MACHEP = 1.1102230246251565e-16; // 2^-53
constexpr double BIG = 4503599627370496.0;        // 2^52
constexpr double BIGINV = 2.220446049250313e-16; // 2^-52
constexpr double THRESH = 3.3306690738754696e-16; // 3 MACHEP
constexpr double MAXGAM = 171.6243769563027;
constexpr double MAXLOG = 709.782712893384;
constexpr double MINLOG = -708.3964185322641;
constexpr double ONEMINUS = 0.9999999999999999; // 1 - MACHEP
constexpr int maxpasses = 300;                     // passes counted from 0: 301 in all

double gammaratio(double a, double b) {
    return std::exp(lngammashort(a + b)) / (std::exp(lngammashort(a)) * std::exp(lngammashort(b)));
}

// ndtri's rational approximations: P0/Q0 for the centre |p - 0.5| <= 3/8,
// P1/Q1 for t = sqrt(-2 ln p) in 2..8, P2/Q2 for t in 8..64. The leading
// coefficient 1 of each Q is not stored.
constexpr double P0[5] = {-5.99633501014107895267e1, 9.80010754185999661536e1, -5.66762857469070293439e1,
                          1.39312609387279679503e1, -1.23916583867381258016e0};
constexpr double Q0[8] = {1.95448858338141759834e0,  4.67627912898881538453e0,  8.63602421390890590575e1,
                          -2.25462687854119370527e2, 2.00260212380060660359e2,  -8.20372256168333339912e1,
                          1.59056225126211695515e1,  -1.18331621121330003142e0};
constexpr double P1[9] = {4.05544892305962419923e0,  3.15251094599893866154e1,  5.71628192246421288162e1,
                          4.40805073893200834700e1,  1.46849561928858024014e1,  2.18663306850790267539e0,
                          -1.40256079171354495875e-1, -3.50424626827848203418e-2, -8.57456785154685413611e-4};
constexpr double Q1[8] = {1.57799883256466749731e1,  4.53907635128879210584e1,   4.13172038254672030440e1,
                          1.50425385692907503408e1,  2.50464946208309415979e0,   -1.42182922854787788574e-1,
                          -3.80806407691578277194e-2, -9.33259480895457427372e-4};
constexpr double P2[9] = {3.23774891776946035970e0,  6.91522889068984211695e0,  3.93881025292474443415e0,
                          1.33303460815807542389e0,  2.01485389549179081538e-1, 1.23716634817820021358e-2,
                          3.01581553508235416007e-4, 2.65806974686737550832e-6, 6.23974539184983293730e-9};
constexpr double Q2[8] = {6.02427039364742014255e0,  3.67983563856160859403e0,  1.37702099489081330271e0,
                          2.16236993594496635890e-1, 1.34204006088543189037e-2, 3.28014464682127739104e-4,
                          2.89247864745380683936e-6, 6.79019408009981274425e-9};

// One continued fraction of incbeta. The coefficients k1..k8 start at k0
// and move by dk after each pass; the two half-steps of a pass use
// -(x k1 k2)/(k3 k4) and (x k5 k6)/(k7 k8). Rescales the convergents to
// stay within range; stops at a relative change below THRESH or after 301
// passes with the last convergent.
double continuedfraction(double x, const double (&k0)[8], const double (&dk)[8]) {
    double k[8];
    for (int i = 0; i < 8; ++i)
        k[i] = k0[i];
    double pkm2 = 0, qkm2 = 1, pkm1 = 1, qkm1 = 1, ans = 1, r = 1;
    for (int n = 0; n <= maxpasses; ++n) {
        double xk = -(x * k[0] * k[1]) / (k[2] * k[3]);
        double pk = pkm1 + pkm2 * xk;
        double qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        xk = (x * k[4] * k[5]) / (k[6] * k[7]);
        pk = pkm1 + pkm2 * xk;
        qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        if (qk != 0)
            r = pk / qk;
        double t = 1;
        if (r != 0) {
            t = std::fabs((ans - r) / r);
            ans = r;
        }
        if (t < THRESH)
            return ans;
        for (int i = 0; i < 8; ++i)
            k[i] += dk[i];
        if (std::fabs(qk) + std::fabs(pk) > BIG) {
            pkm2 *= BIGINV;
            pkm1 *= BIGINV;
            qkm2 *= BIGINV;
            qkm1 *= BIGINV;
        }
        if (std::fabs(qk) < BIGINV || std::fabs(pk) < BIGINV) {
            pkm2 *= BIG;
            pkm1 *= BIG;
            qkm2 *= BIG;
            qkm1 *= BIG;
        }
    }
    return ans;
}

} // namespace

double polynomialvalue(double x, const double *c, int n) {
    double v = c[0];
    for (int i = 1; i <= n; ++i)
        v = v * x + c[i];
    return v;
}

double polynomialvalue1(double x, const double *c, int n) {
    double v = x + c[0];
    for (int i = 1; i < n; ++i)
        v = v * x + c[i];
    return v;
}

double incbetafrac1(double a, double b, double x) {
    const double k0[8] = {a, a + b, a, a + 1, 1, b - 1, a + 1, a + 2};
    static constexpr double dk[8] = {1, 1, 2, 2, 1, -1, 2, 2};
    return continuedfraction(x, k0, dk);
}

double incbetafrac2(double a, double b, double x) {
    const double k0[8] = {a, b - 1, a, a + 1, 1, a + b, a + 1, a + 2};
    static constexpr double dk[8] = {1, -1, 2, 2, 1, 1, 2, 2};
    return continuedfraction(x / (1 - x), k0, dk);
}

double incbetaseries(double a, double b, double x) {
    const double ai = 1 / a;
    double u = (1 - b) * x;
    double v = u / (a + 1);
    const double t1 = v;
    double t = u;
    double n = 2, s = 0;
    const double z = MACHEP * ai;
    // The terms shrink at least like x^n with x <= 0.95 (or b x <= 1): a few
    // hundred terms at most.
    while (std::fabs(v) > z) {
        u = (n - b) * x / n;
        t *= u;
        v = t / (a + n);
        s += v;
        n += 1;
    }
    s += t1 + ai;
    u = a * std::log(x);
    if (a + b < MAXGAM && std::fabs(u) < MAXLOG)
        return s * gammaratio(a, b) * std::pow(x, a);
    const double lt = lngammashort(a + b) - lngammashort(a) - lngammashort(b) + u + std::log(s);
    return lt < MINLOG ? 0 : std::exp(lt);
}

// Cephes incbet: the power series where it converges fast, else one of the
// two continued fractions on the side of the mean where it converges, with
// the symmetry I_x(a, b) = 1 - I_(1-x)(b, a).
double incbeta(double a, double b, double x) {
    if (a <= 0 || b <= 0)
        return 0;
    if (x == 0)
        return 0;
    if (x == 1)
        return 1;
    if (!(x > 0 && x < 1))
        return 0;
    if (b * x <= 1 && x <= 0.95)
        return incbetaseries(a, b, x);
    double w = 1 - x;
    bool swapped = false;
    double aa = a, bb = b, xx = x, xc = w;
    if (x > a / (a + b)) {
        swapped = true;
        aa = b;
        bb = a;
        xx = w;
        xc = x;
    }
    double t = 0;
    if (swapped && bb * xx <= 1 && xx <= 0.95) {
        t = incbetaseries(aa, bb, xx);
    } else {
        if (xx * (aa + bb - 2) - (aa - 1) < 0)
            w = incbetafrac1(aa, bb, xx);
        else
            w = incbetafrac2(aa, bb, xx) / xc;
        const double y = aa * std::log(xx);
        const double u = bb * std::log(xc);
        if (aa + bb < MAXGAM && std::fabs(y) < MAXLOG && std::fabs(u) < MAXLOG) {
            t = std::pow(xc, bb) * std::pow(xx, aa) / aa * w * gammaratio(aa, bb);
        } else {
            const double lt =
                y + u + lngammashort(aa + bb) - lngammashort(aa) - lngammashort(bb) + std::log(w / aa);
            t = lt < MINLOG ? 0 : std::exp(lt);
        }
    }
    if (swapped)
        return t <= MACHEP ? ONEMINUS : 1 - t;
    return t;
}

// Cephes ndtri: a rational approximation in p - 0.5 for the centre, and in
// 1/sqrt(-2 ln p) for the tails, about 1e-16 relative.
double invnormal(double p) {
    if (p <= 0)
        return -1e40;
    if (p >= 1)
        return 1e40;
    bool negate = true;
    double y = p;
    if (p > 0.8646647167633873) {
        y = 1 - p;
        negate = false;
    }
    if (y > 0.1353352832366127) {
        y -= 0.5;
        const double y2 = y * y;
        return (y + y * y2 * polynomialvalue(y2, P0, 4) / polynomialvalue1(y2, Q0, 8)) * 2.5066282746310007;
    }
    const double t = std::sqrt(-2 * std::log(y));
    const double x0 = t - std::log(t) / t;
    const double z = 1 / t;
    const double x1 = t < 8 ? z * polynomialvalue(z, P1, 8) / polynomialvalue1(z, Q1, 8)
                            : z * polynomialvalue(z, P2, 8) / polynomialvalue1(z, Q2, 8);
    const double x = x0 - x1;
    return negate ? -x : x;
}

namespace {

// The search of Cephes incbi: a first guess from the normal approximation
// (Abramowitz and Stegun 26.5.22), interval halving that keeps a bracket
// [x0, x1], reflection of the problem when the root lies above 0.75, and a
// few Newton steps inside the bracket. Where Cephes jumps between its labels
// this keeps the state in one object and returns the next stage.
class Tinvincbeta {
  public:
    Tinvincbeta(double a, double b, double y) : aa_(a), bb_(b), yy0_(y), a_(a), b_(b), y0_(y) {}

    double run() {
        if (yy0_ <= 0)
            return 0;
        if (yy0_ >= 1)
            return 1;
        Stage stage = start();
        // Each halving run is 100 rounds and each Newton phase 8; a stage
        // change happens only on a reflection or a failed Newton phase. The
        // cap keeps even a pathological ping-pong finite.
        for (int k = 0; k < 64 && stage != Stage::end; ++k)
            stage = stage == Stage::halve ? halve() : newton();
        return finish();
    }

  private:
    enum class Stage { halve, newton, end };

    Stage start() {
        if (aa_ <= 1 || bb_ <= 1) {
            dithresh_ = 1e-6;
            x_ = a_ / (a_ + b_);
            y_ = incbeta(a_, b_, x_);
            return Stage::halve;
        }
        dithresh_ = 1e-4;
        double yp = -invnormal(yy0_);
        if (yy0_ > 0.5) {
            reflect(true);
            yp = -yp;
        }
        const double lgm = (yp * yp - 3) / 6;
        const double h = 2 / (1 / (2 * a_ - 1) + 1 / (2 * b_ - 1));
        double d = yp * std::sqrt(h + lgm) / h -
                   (1 / (2 * b_ - 1) - 1 / (2 * a_ - 1)) * (lgm + 0.8333333333333334 - 2 / (3 * h));
        d *= 2;
        if (d < MINLOG) {
            x_ = 0;
            return Stage::end;
        }
        x_ = a_ / (a_ + b_ * std::exp(d));
        y_ = incbeta(a_, b_, x_);
        if (std::fabs((y_ - y0_) / y0_) < 0.2)
            return Stage::newton;
        return Stage::halve;
    }

    // Sets or clears the reflection: with it the search looks for
    // 1 - x in I_(1-x)(b, a) = 1 - y.
    void reflect(bool on) {
        rflg_ = on;
        a_ = on ? bb_ : aa_;
        b_ = on ? aa_ : bb_;
        y0_ = on ? 1 - yy0_ : yy0_;
    }

    Stage halve() {
        for (;;) {
            bool restart = false;
            int dir = 0;
            double di = 0.5;
            for (int i = 0; i < 100; ++i) {
                if (i != 0) {
                    x_ = x0_ + di * (x1_ - x0_);
                    if (x_ == 1)
                        x_ = ONEMINUS;
                    if (x_ == 0) {
                        di = 0.5;
                        x_ = x0_ + di * (x1_ - x0_);
                        if (x_ == 0)
                            return Stage::end;
                    }
                    y_ = incbeta(a_, b_, x_);
                    if (std::fabs((x1_ - x0_) / (x1_ + x0_)) < dithresh_ || std::fabs((y_ - y0_) / y0_) < dithresh_)
                        return Stage::newton;
                }
                if (y_ < y0_) {
                    x0_ = x_;
                    yl_ = y_;
                    if (dir < 0) {
                        dir = 0;
                        di = 0.5;
                    } else if (dir > 3) {
                        di = 1 - (1 - di) * (1 - di);
                    } else if (dir > 1) {
                        di = 0.5 * di + 0.5;
                    } else {
                        di = (y0_ - y_) / (yh_ - yl_);
                    }
                    dir += 1;
                    if (x0_ > 0.75) {
                        reflect(!rflg_);
                        x_ = 1 - x_;
                        y_ = incbeta(a_, b_, x_);
                        x0_ = 0;
                        yl_ = 0;
                        x1_ = 1;
                        yh_ = 1;
                        if (++reflections_ > 16)
                            return Stage::end;
                        restart = true;
                        break;
                    }
                } else {
                    x1_ = x_;
                    if (rflg_ && x1_ < MACHEP) {
                        x_ = 0;
                        return Stage::end;
                    }
                    yh_ = y_;
                    if (dir > 0) {
                        dir = 0;
                        di = 0.5;
                    } else if (dir < -3) {
                        di = di * di;
                    } else if (dir < -1) {
                        di = 0.5 * di;
                    } else {
                        di = (y_ - y0_) / (yh_ - yl_);
                    }
                    dir -= 1;
                }
            }
            if (restart)
                continue;
            if (x0_ >= 1) {
                x_ = ONEMINUS;
                return Stage::end;
            }
            if (x_ <= 0) {
                x_ = 0;
                return Stage::end;
            }
            return Stage::newton;
        }
    }

    Stage newton() {
        if (nflg_)
            return Stage::end;
        nflg_ = true;
        const double lgm = lngammashort(a_ + b_) - lngammashort(a_) - lngammashort(b_);
        for (int i = 0; i < 8; ++i) {
            if (i != 0)
                y_ = incbeta(a_, b_, x_);
            if (y_ < yl_) {
                x_ = x0_;
                y_ = yl_;
            } else if (y_ > yh_) {
                x_ = x1_;
                y_ = yh_;
            } else if (y_ < y0_) {
                x0_ = x_;
                yl_ = y_;
            } else {
                x1_ = x_;
                yh_ = y_;
            }
            if (x_ == 1 || x_ == 0)
                break;
            double d = (a_ - 1) * std::log(x_) + (b_ - 1) * std::log(1 - x_) + lgm;
            if (d < MINLOG)
                return Stage::end;
            if (d > MAXLOG)
                break;
            d = (y_ - y0_) / std::exp(d);
            double xt = x_ - d;
            if (xt <= x0_) {
                xt = x0_ + 0.5 * ((x_ - x0_) / (x1_ - x0_)) * (x_ - x0_);
                if (xt <= 0)
                    break;
            }
            if (xt >= x1_) {
                xt = x1_ - 0.5 * ((x1_ - x_) / (x1_ - x0_)) * (x1_ - x_);
                if (xt >= 1)
                    break;
            }
            x_ = xt;
            if (std::fabs(d / x_) < 1.4210854715202004e-14)
                return Stage::end;
        }
        dithresh_ = 2.842170943040401e-14;
        return Stage::halve;
    }

    double finish() const {
        if (rflg_)
            return x_ <= MACHEP ? ONEMINUS : 1 - x_;
        return x_;
    }

    const double aa_, bb_, yy0_; // the arguments
    double a_, b_, y0_;          // the problem being solved (reflected or not)
    double x_ = 0, y_ = 0;
    double x0_ = 0, yl_ = 0, x1_ = 1, yh_ = 1; // the bracket
    double dithresh_ = 1e-6;
    bool rflg_ = false;
    bool nflg_ = false;
    int reflections_ = 0;
};

} // namespace

double invincbeta(double a, double b, double y) { return Tinvincbeta(a, b, y).run(); }

// Cephes fdtri: the F quantile from the inverse incomplete beta, taken on
// whichever side keeps the beta argument away from 1, where it would lose
// digits.
double fcritical(double df1, double df2, double alpha) {
    if (df1 < 1 || df2 < 1 || alpha <= 0 || alpha > 1)
        return 0;
    double w = incbeta(df2 / 2, df1 / 2, 0.5);
    if (w > alpha || alpha < 0.001) {
        w = invincbeta(df2 / 2, df1 / 2, alpha);
        return (df2 - df2 * w) / (df1 * w);
    }
    w = invincbeta(df1 / 2, df2 / 2, 1 - alpha);
    return df2 * w / (df1 * (1 - w));
}
