#include "linear/slopecompare.h"

#include <algorithm>
#include <cmath>

#include "numlib/fitnumber.h"
#include "numlib/specialfunctions.h"

namespace {

constexpr int rounds = 500;

// The major axis of a 2 x 2 covariance (sxx, syy, sxy): (D + R) / (2 sxy)
// and its equal 2 sxy / (R - D), each where it does not subtract nearly
// equal numbers; MISSING without covariance (every direction is an axis).
double majoraxis(double sxx, double syy, double sxy) {
    if (sxy == 0.0)
        return MISSING;
    const double D = syy - sxx, R = std::sqrt(D * D + 4.0 * sxy * sxy);
    return D >= 0.0 ? (D + R) / (2.0 * sxy) : 2.0 * sxy / (R - D);
}

struct Tpairmoments {
    double n, vx, vy, cxy;
};

// The residual and fitted-axis variances of a pair at slope beta, with the
// divisor n - 2.
void axisvariances(const Tpairmoments &m, double beta, bool rma, double &vr, double &vf) {
    const double f = (m.n - 1.0) / (m.n - 2.0);
    vr = (m.vy - 2.0 * beta * m.cxy + beta * beta * m.vx) * f;
    vf = rma ? (m.vy + 2.0 * beta * m.cxy + beta * beta * m.vx) * f
             : (beta * beta * m.vy + 2.0 * beta * m.cxy + m.vx) * f;
}

void commonslope(const std::vector<Tpairmoments> &pairs, bool rma, Tslopecomparison &c) {
    double sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (const Tpairmoments &m : pairs) {
        sxx += (m.n - 1.0) * m.vx;
        syy += (m.n - 1.0) * m.vy;
        sxy += (m.n - 1.0) * m.cxy;
    }
    c.initial = rma ? (sxy > 0.0 ? std::sqrt(syy / sxx) : -std::sqrt(syy / sxx)) : majoraxis(sxx, syy, sxy);
    if (c.initial == MISSING)
        return;
    double beta = c.initial, change = 0.0;
    for (int round = 1; round <= rounds; ++round) {
        double A = 0.0, B = 0.0, C = 0.0;
        bool online = false;
        for (const Tpairmoments &m : pairs) {
            double vr = 0.0, vf = 0.0;
            axisvariances(m, beta, rma, vr, vf);
            // No residual variance left (a pair on a line, beta its slope to
            // the digits held; rounding may even make it negative): that
            // pair's weight is infinite, and the weighted axis its own, beta.
            if (!(vr > 0.0)) {
                online = true;
                break;
            }
            const double w = rma ? m.n * (1.0 / vr + 1.0 / vf) : m.n * (1.0 / vr - 1.0 / vf);
            A += w * m.vx;
            B += w * m.vy;
            C += w * m.cxy;
        }
        const double next =
            online ? beta : rma ? (C > 0.0 ? std::sqrt(B / A) : -std::sqrt(B / A)) : majoraxis(A, B, C);
        if (next == MISSING) {
            c.converged = true; // the round's axis is undefined: no estimate to test
            return;
        }
        change = std::fabs(beta - next);
        beta = next;
    }
    c.converged = change <= 1e-4;
    c.common = c.converged ? beta : c.initial;
    double chi2 = 0.0;
    for (const Tpairmoments &m : pairs) {
        double vr = 0.0, vf = 0.0;
        axisvariances(m, c.common, rma, vr, vf);
        const double f = (m.n - 1.0) / (m.n - 2.0);
        const double crf = rma ? (m.vy - c.common * c.common * m.vx) * f
                               : (m.cxy + c.common * m.vy - c.common * m.vx - c.common * c.common * m.cxy) * f;
        double r2 = crf * crf / (vr * vf);
        // A pair on a line has r2 = 1 at every slope but its own (the
        // moments turned to the two axes keep their determinant up to a
        // factor, vr vf - crf^2 = g (vx vy - cxy^2), and that is 0), where
        // crf and vr are both what rounding leaves of 0: it takes the cap,
        // whatever their quotient.
        if (m.vx * m.vy - m.cxy * m.cxy <= 1e-14 * m.vx * m.vy)
            r2 = 1.0;
        if (r2 >= 1.0)
            r2 = 0.999999999999999;
        chi2 -= (m.n - 2.5) * std::log(1.0 - r2);
    }
    c.chi2 = chi2;
    const int K = static_cast<int>(pairs.size());
    c.p = chi2 < 0.0 ? 1.0 : incgammaq((K - 1) / 2.0, chi2 / 2.0);
}

// A fit's moments with x divided by 2^EX and y by 2^EY, the largest
// exponents of all the pairs compared (exact; a pair far smaller than the
// others may fall below what a double holds, as it would beside them).
Tlinfit::Tmoments atscale(const Tlinfit &f, int EX, int EY) {
    const Tlinfit::Tmoments &m = f.scaled;
    const int dx = f.ex - EX, dy = f.ey - EY;
    return {std::ldexp(m.varx, 2 * dx), std::ldexp(m.vary, 2 * dy), std::ldexp(m.cov, dx + dy),
            std::ldexp(m.sumx, dx),     std::ldexp(m.sumy, dy),     std::ldexp(m.sumxx, 2 * dx),
            std::ldexp(m.sumyy, 2 * dy), std::ldexp(m.sumxy, dx + dy)};
}

void parallellines(const std::vector<Tlinfit::Tmoments> &fits, const std::vector<int> &sizes, Tslopecomparison &c) {
    double ssx = 0.0, ssy = 0.0, sp = 0.0, q = 0.0, N = 0.0;
    for (std::size_t k = 0; k < fits.size(); ++k) {
        const Tlinfit::Tmoments *f = &fits[k];
        const double n = sizes[k];
        const double ssxk = f->sumxx - f->sumx * f->sumx / n;
        const double ssyk = f->sumyy - f->sumy * f->sumy / n;
        const double spk = f->sumxy - f->sumx * f->sumy / n;
        ssx += ssxk;
        ssy += ssyk;
        sp += spk;
        q += spk * spk / ssxk;
        N += n;
    }
    const int K = static_cast<int>(fits.size());
    c.df1 = K - 1;
    c.df2 = static_cast<int>(N) - 2 * K;
    c.F = ((q - sp * sp / ssx) / c.df1) / ((ssy - q) / c.df2);
    c.p = incompletebeta(c.df2 / 2.0, c.df1 / 2.0, c.df2 / (c.df2 + c.df1 * c.F));
}

std::string value(double x) { return x == MISSING ? std::string("Not available") : fitnumber(x, 5); }

} // namespace

Tslopecomparison compareslopes(const std::vector<Tlinfit> &fits, const Tlinmodoptions &o) {
    Tslopecomparison c;
    std::vector<const Tlinfit *> fitted;
    for (const Tlinfit &f : fits)
        if (!f.error)
            fitted.push_back(&f);
    c.pairs = static_cast<int>(fitted.size());
    if (c.pairs < 2) {
        c.test = Tslopetest::onepair;
        return c;
    }
    // All pairs at one scale, so that the sums neither overflow nor
    // underflow; the common slope is multiplied back into the data's units.
    int EX = fitted[0]->ex, EY = fitted[0]->ey;
    for (const Tlinfit *f : fitted) {
        EX = std::max(EX, f->ex);
        EY = std::max(EY, f->ey);
    }
    std::vector<Tlinfit::Tmoments> moments;
    std::vector<int> sizes;
    for (const Tlinfit *f : fitted) {
        moments.push_back(atscale(*f, EX, EY));
        sizes.push_back(f->n);
    }
    switch (o.method) {
    case Tlinmethod::rma:
    case Tlinmethod::ma: {
        c.test = Tslopetest::commonslope;
        std::vector<Tpairmoments> m;
        for (std::size_t k = 0; k < moments.size(); ++k)
            m.push_back({static_cast<double>(sizes[k]), moments[k].varx, moments[k].vary, moments[k].cov});
        commonslope(m, o.method == Tlinmethod::rma, c);
        for (double *v : {&c.initial, &c.common})
            if (*v != MISSING)
                *v = std::ldexp(*v, EY - EX);
        break;
    }
    case Tlinmethod::ols:
        c.test = o.zero ? Tslopetest::olszero : Tslopetest::parallel;
        if (!o.zero)
            parallellines(moments, sizes, c);
        break;
    case Tlinmethod::robust: c.test = Tslopetest::robust; break;
    case Tlinmethod::prais: c.test = Tslopetest::prais; break;
    }
    return c;
}

std::string slopecomparisontext(const Tslopecomparison &c) {
    switch (c.test) {
    case Tslopetest::onepair: return "Only one x-y pair given";
    case Tslopetest::olszero: return "Comparison of slopes not implemented for OLS with zero intercept";
    case Tslopetest::robust: return "Comparison of slopes not implemented for robust regression";
    case Tslopetest::prais: return "Comparison of slopes not implemented for Prais-Winsten regression";
    case Tslopetest::parallel:
        return "<b><i>F</i></sup>:</b> " + value(c.F) + "<br>" + "<b>p(same slope):</b> " + value(c.p) + "<br>";
    case Tslopetest::commonslope: break;
    }
    std::string t = "<b>Common slope, initial estimate:</b> " + value(c.initial) + "<br>";
    if (c.converged || c.initial == MISSING)
        t += "<b>Common slope, max likelihood:</b> " + value(c.common) + "<br>";
    else
        t += "Iteration did not converge; using initial estimate<br>";
    t += "<b>chi<sup>2</sup>:</b> " + value(c.chi2) + "<br>" + "<b>p(same slope):</b> " + value(c.p) + "<br>";
    return t;
}
