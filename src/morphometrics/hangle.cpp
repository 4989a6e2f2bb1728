#include "morphometrics/hangle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "numlib/fourier.h"
#include "numlib/parallel.h"
#include "sheet/extraction.h"

namespace {

constexpr double hpi = std::numbers::pi;

// Rows fitted between two progress reports (and between two looks for a
// failed row, which ends the run as a loop over the rows would).
constexpr int hanglerowblock = 64;

// The least number of values per row: four x/y pairs.
constexpr int hangleminvalues = 8;

bool hanglesamepoint(const TarrayE &x, const TarrayE &y, int a, int b) { return x[a] == x[b] && y[a] == y[b]; }

// Distinct points among 1..n (not only neighbours: A B A B has two).
int hangledistinct(const TarrayE &x, const TarrayE &y, int n) {
    std::vector<std::pair<double, double>> p;
    p.reserve(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j)
        p.emplace_back(x[j], y[j]);
    std::sort(p.begin(), p.end());
    return static_cast<int>(std::unique(p.begin(), p.end()) - p.begin());
}

} // namespace

Thanglerule hanglerule() {
    // Gauss-Lobatto with five nodes on [-1, 1]: 0, +-sqrt(3/7) with weights
    // 1/10, 49/90, 32/45 (the end points 1/10), halved onto [0, 1]. Exact for
    // polynomials up to degree 7.
    Thanglerule r;
    r.POS = TarrayE(6);
    r.W = TarrayE(6);
    const double d = std::sqrt(3.0 / 7.0);
    r.POS[1] = 0.0;
    r.POS[2] = (1.0 - d) / 2.0;
    r.POS[3] = 0.5;
    r.POS[4] = (1.0 + d) / 2.0;
    r.POS[5] = 1.0;
    r.W[1] = 1.0 / 20.0;
    r.W[2] = 49.0 / 180.0;
    r.W[3] = 16.0 / 45.0;
    r.W[4] = 49.0 / 180.0;
    r.W[5] = 1.0 / 20.0;
    return r;
}

void complexpow(double cre, double cim, int expo, double &outre, double &outim) {
    if (expo == 0) {
        outre = 1.0;
        outim = 0.0;
        return;
    }
    const double rho = std::sqrt(cre * cre + cim * cim);
    const double alpha = std::atan2(cim, cre);
    const double m = std::pow(rho, expo);
    outre = m * std::cos(expo * alpha);
    outim = m * std::sin(expo * alpha);
}

void SUBADJ(int NADJ, int NM, int N, TarrayE &XVAL, TarrayE &YVAL, TarrayE &XADJ, TarrayE &YADJ) {
    for (int pass = 1; pass <= NADJ; ++pass) {
        for (int k = 1; k <= NM; ++k) {
            const int prev = k == 1 ? NM : k - 1;
            const int next = k + 1; // point N is the copy of point 1
            XADJ[k] = (XVAL[prev] + XVAL[next]) / 2.0;
            YADJ[k] = (YVAL[prev] + YVAL[next]) / 2.0;
        }
        for (int k = 1; k <= NM; ++k) {
            XVAL[k] = (XVAL[k] + XADJ[k]) / 2.0;
            YVAL[k] = (YVAL[k] + YADJ[k]) / 2.0;
        }
        XVAL[N] = XVAL[1];
        YVAL[N] = YVAL[1];
    }
}

bool FITSPL(double A0, double A1, double AMEAN, double &DDA, double &DS, const Thanglerule &rule, int maxsteps,
            int *steps) {
    const double a0 = A0 - AMEAN;
    const double a1 = A1 - AMEAN;
    // The quadratic term that makes a symmetric arc end on its chord line
    // to first order; Newton refines it.
    DDA = 6.0 * (a0 + a1);
    double theta[6];
    int taken = 0;
    auto angles = [&] {
        for (int i = 1; i <= 5; ++i) {
            const double t = rule.POS[i];
            theta[i] = a0 * (1.0 - t) + a1 * t - DDA * t * (1.0 - t) / 2.0;
        }
    };
    for (;;) {
        angles();
        double S = 0.0, Sd = 0.0;
        for (int i = 1; i <= 5; ++i) {
            const double t = rule.POS[i];
            S += rule.W[i] * std::sin(theta[i]);
            Sd -= rule.W[i] * (t * (1.0 - t) / 2.0) * std::cos(theta[i]);
        }
        if (S * S + 1.0 == 1.0)
            break;
        // Without a limit an angle the segment cannot reach (a turn near pi)
        // would spin for ever.
        if (taken >= maxsteps || Sd == 0.0 || !std::isfinite(S)) {
            if (steps)
                *steps = taken;
            return false;
        }
        // Damped where the derivative is small against the residual, so a
        // step cannot throw DDA past the root onto another branch of sin.
        const double f = std::min(1.0, 124.0 * Sd * Sd / std::abs(S));
        const double step = f * S / Sd;
        if (!std::isfinite(step)) {
            if (steps)
                *steps = taken;
            return false;
        }
        DDA -= step;
        ++taken;
    }
    if (steps)
        *steps = taken;
    double C = 0.0;
    for (int i = 1; i <= 5; ++i)
        C += rule.W[i] * std::cos(theta[i]);
    // The chord divided by the mean cosine of the angle to it is the arc.
    DS = DS / C;
    return std::isfinite(DS) && DS > 0.0;
}

void GETSPL(double T, double &A, double &X, double &Y, double X0, double Y0, double A0, double A1, double AMEAN,
            double DDA, double DS, const Thanglerule &rule) {
    const double a0 = A0 - AMEAN;
    const double a1 = A1 - AMEAN;
    double C = 0.0, S = 0.0, theta = 0.0;
    for (int i = 1; i <= 5; ++i) {
        const double t = T * rule.POS[i];
        theta = a0 * (1.0 - t) + a1 * t - DDA * t * (1.0 - t) / 2.0;
        C += rule.W[i] * std::cos(theta);
        S += rule.W[i] * std::sin(theta);
    }
    const double ca = std::cos(AMEAN), sa = std::sin(AMEAN);
    X = X0 + DS * T * (C * ca - S * sa);
    Y = Y0 + DS * T * (C * sa + S * ca);
    // The last node is t = T.
    A = AMEAN + theta;
}

Thanglefit SUBFIT(const TarrayE &vals, int Narrthis, int NADJ, int NFFT, const Thanglerule &rule, Thanglework &w,
                  TarrayE &AOUT, int maxsteps) {
    Thanglefit fit;
    const int P = Narrthis / 2;
    for (TarrayE *v : {&w.XVAL, &w.YVAL, &w.AVAL, &w.AMEAN, &w.SVAL, &w.DSVAL})
        v->setlength(P + 2);
    w.DDA.setlength(P + 1);
    AOUT.setlength(NFFT + 1);
    TarrayE &X = w.XVAL, &Y = w.YVAL, &AVAL = w.AVAL, &AMEAN = w.AMEAN, &SVAL = w.SVAL, &DSVAL = w.DSVAL;

    // A power of two near the largest coordinate: squared chords near 1e300
    // would overflow and near 1e-300 vanish, and no angle depends on scale.
    double biggest = 0.0;
    for (int k = 1; k <= 2 * P; ++k)
        biggest = std::max(biggest, std::abs(vals[k]));
    double scale = 1.0;
    if (biggest > 0.0 && std::isfinite(biggest))
        scale = std::ldexp(1.0, -std::ilogb(biggest));

    int N = 1;
    bool dupnoted = false;
    for (int i = 1; i <= P; ++i) {
        X[N] = vals[2 * i - 1] * scale;
        Y[N] = vals[2 * i] * scale;
        if (N > 1 && hanglesamepoint(X, Y, N, N - 1)) {
            --N;
            if (!dupnoted) {
                fit.notes.push_back(Thanglenote::duplicate);
                dupnoted = true;
            }
        }
        ++N;
    }
    X[N] = X[1];
    Y[N] = Y[1];
    if (N > 1 && hanglesamepoint(X, Y, N, N - 1)) {
        --N;
        fit.notes.push_back(Thanglenote::closingduplicate);
    }
    int NM = N - 1;
    fit.N = N;
    fit.NM = NM;
    // Fewer than three distinct points have no loop to fit: the chords
    // would turn by pi and the segment fit has no solution.
    if (NM < 3 || hangledistinct(X, Y, NM) < 3) {
        fit.status = Thanglestatus::fewpoints;
        return fit;
    }

    if (NADJ > 0) {
        const double ratio = static_cast<double>(NM) / NFFT;
        fit.passes = std::max(NADJ, static_cast<int>(std::trunc(2.0 * ratio * ratio)));
        SUBADJ(fit.passes, NM, N, X, Y, AVAL, AMEAN);
    }

    // Chords and the turns between them; the tangent at each point from the
    // circle through it and its two neighbours.
    {
        double dx = X[1] - X[NM], dy = Y[1] - Y[NM];
        DSVAL[1] = std::sqrt(dx * dx + dy * dy);
        AMEAN[1] = std::atan2(dy, dx);
        double u = dx / DSVAL[1], v = dy / DSVAL[1];
        bool sharpnoted = false;
        for (int j = 2; j <= N; ++j) {
            const int i = j - 1;
            dx = X[j] - X[i];
            dy = Y[j] - Y[i];
            DSVAL[j] = std::sqrt(dx * dx + dy * dy);
            dx /= DSVAL[j];
            dy /= DSVAL[j];
            const double uv = u * u + v * v;
            const double c = (dx * u + dy * v) / uv;
            const double s = (dy * u - dx * v) / uv;
            if (c < 0.0 && !sharpnoted) {
                fit.notes.push_back(Thanglenote::sharpangle);
                sharpnoted = true;
            }
            const double turn = std::atan2(s, c);
            AMEAN[j] = AMEAN[i] + turn;
            AVAL[i] = AMEAN[i] + turn / 2.0 +
                      std::atan(std::tan(turn / 2.0) * (DSVAL[i] - DSVAL[j]) / (DSVAL[i] + DSVAL[j]));
            const double lo = std::max(AMEAN[i], AMEAN[j]) - hpi / 2.0;
            if (AVAL[i] < lo)
                AVAL[i] = lo;
            const double hi = std::min(AMEAN[i], AMEAN[j]) + hpi / 2.0;
            if (AVAL[i] > hi)
                AVAL[i] = hi;
            u = dx;
            v = dy;
        }
    }
    AVAL[N] = AVAL[1] + (AMEAN[N] - AMEAN[1]);

    SVAL[1] = 0.0;
    for (int j = 2; j <= N; ++j) {
        const int i = j - 1;
        if (!FITSPL(AVAL[i], AVAL[j], AMEAN[j], w.DDA[i], DSVAL[j], rule, maxsteps)) {
            fit.status = Thanglestatus::fitfailed;
            return fit;
        }
        SVAL[j] = SVAL[i] + DSVAL[j];
    }

    // Resampling: the segments walked once, in order.
    const double h = SVAL[N] / NFFT;
    int k = 2;
    for (int m = 1; m <= NFFT; ++m) {
        const double s = h * (m - 1);
        while (k < N && s >= SVAL[k])
            ++k;
        const int i = k - 1;
        double A = 0.0, xs = 0.0, ys = 0.0;
        GETSPL((s - SVAL[i]) / DSVAL[k], A, xs, ys, X[i], Y[i], AVAL[i], AVAL[k], AMEAN[k], w.DDA[i], DSVAL[k], rule);
        AOUT[m] = A;
    }

    fit.K0 = static_cast<int>(std::lround((AVAL[N] - AVAL[1]) / (2.0 * hpi)));
    if (std::abs(fit.K0) != 1)
        fit.notes.push_back(Thanglenote::notsimpleloop);
    // A clockwise outline enters the transform as its mirror image, with an
    // increasing angle like every other.
    if (fit.K0 == -1)
        for (int m = 1; m <= NFFT; ++m)
            AOUT[m] = -AOUT[m];
    return fit;
}

void SUBPOS(int INDEX, int NFFT, const TarrayE &AOUT, TarrayE &DOUTre, TarrayE &DOUTim, TarrayE &DEQV,
            std::vector<Thanglenote> &notes) {
    DOUTre.setlength(NFFT + 1);
    DOUTim.setlength(NFFT + 1);
    DEQV.setlength(2 * NFFT + 1);
    const double step = 2.0 * hpi / NFFT;
    for (int i = 1; i <= NFFT; ++i) {
        DEQV[2 * i - 1] = AOUT[i] - step * (i - 1);
        DEQV[2 * i] = 0.0;
    }
    complexfft2(DEQV, NFFT, -1);
    for (int k = 1; k <= NFFT; ++k) {
        DOUTre[k] = DEQV[2 * k - 1] / NFFT;
        DOUTim[k] = DEQV[2 * k] / NFFT;
    }

    double cre = 1.0, cim = 0.0;
    if (INDEX != 0) {
        const int n = INDEX;
        const int P = n + 1;
        const double dr = DOUTre[P], di = DOUTim[P];
        if (dr == 0.0 && di == 0.0) {
            notes.push_back(Thanglenote::zerostart);
        } else {
            // z = (0, -|D|) / D: the turn that brings harmonic n to the
            // negative imaginary axis, shared out over its n periods.
            const double mod = std::hypot(dr, di);
            const double den = dr * dr + di * di;
            const double zre = (-mod * di) / den;
            const double zim = (-mod * dr) / den;
            const double phi = std::atan2(zim, zre) / n;
            cre = std::cos(phi);
            cim = std::sin(phi);
        }
    }
    if (cre == 1.0 && cim == 0.0)
        return;
    for (int k = 3; k <= std::min(HANGLE_ROTATEMAX, NFFT); ++k) {
        double u = 0.0, w = 0.0;
        complexpow(cre, cim, k - 1, u, w);
        const double re = DOUTre[k], im = DOUTim[k];
        DOUTre[k] = re * u - im * w;
        DOUTim[k] = re * w + im * u;
    }
}

std::string hanglepack(const Tmyarray &data, Thangleinput &in) {
    const int M = data.numrows;
    const int Narr = data.numcolumns;
    if (Narr < hangleminvalues)
        return "At least 8 columns required (four x/y pairs)";
    Thangleinput out;
    out.M = M;
    out.arr = TarrayDD(M + 1, Narr + 1);
    out.Nsthisrow = TarrayI(M + 1);
    out.names = data.rownames;
    for (int i = 1; i <= M; ++i) {
        int count = 0;
        for (int j = 1; j <= Narr; ++j)
            if (isknown(data.arr[i][j]))
                out.arr[i][++count] = data.arr[i][j];
        out.Nsthisrow[i] = count;
        if (count < hangleminvalues)
            return "At least 8 columns required (four x/y pairs), row" + nameat(data.rownames, i);
        if (count % 2 != 0)
            return "Even number of columns required (x/y pairs), row" + nameat(data.rownames, i);
    }
    in = std::move(out);
    return {};
}

namespace {

// One row's outcome, kept until the rows before it have been replayed.
struct Thanglerowresult {
    Thanglestatus status = Thanglestatus::ok;
    std::vector<Thanglenote> notes;
};

} // namespace

Thangleresult hanglecompute(const Thangleinput &in, const Thangleoptions &options, const Trunhooks &hooks) {
    Thangleresult r;
    const int M = in.M;
    r.outcoeffsre = TarrayDD(M + 1, HANGLE_COLUMNS + 1);
    r.outcoeffsim = TarrayDD(M + 1, HANGLE_COLUMNS + 1);
    const Thanglerule rule = hanglerule();
    const int Narr = in.arr.length() > 0 ? in.arr.rowlength() - 1 : 0;

    int threads = options.threads;
    if (threads <= 0) {
        // About 60 operations per resampled point and per point and pass.
        const double perrow = 60.0 * HANGLE_NFFT + 20.0 * Narr * std::max(options.smooth, 1);
        threads = std::min(threadsfor(perrow * std::min(M, hanglerowblock)), idlecores());
    }
    std::vector<Thanglerowresult> rows(static_cast<std::size_t>(M + 1));
    bool dupshown = false, sharpshown = false;

    for (int first = 1; first <= M; first += hanglerowblock) {
        const int count = std::min(hanglerowblock, M - first + 1);
        parallelrows(count, threads, [&](int32_t i) {
            const int row = first + i - 1;
            const int n = in.Nsthisrow[row];
            TarrayE vals(n + 1), AOUT, re, im, DEQV;
            for (int j = 1; j <= n; ++j)
                vals[j] = in.arr[row][j];
            Thanglework w;
            Thanglerowresult &rr = rows[static_cast<std::size_t>(row)];
            Thanglefit fit = SUBFIT(vals, n, options.smooth, HANGLE_NFFT, rule, w, AOUT, options.maxsteps);
            rr.status = fit.status;
            rr.notes = std::move(fit.notes);
            if (rr.status != Thanglestatus::ok)
                return;
            SUBPOS(options.startindex, HANGLE_NFFT, AOUT, re, im, DEQV, rr.notes);
            for (int k = 3; k <= HANGLE_NCOEFF; ++k) {
                r.outcoeffsre[row][k - 2] = re[k];
                r.outcoeffsim[row][k - 2] = im[k];
            }
        });

        // The dialogs of these rows as a loop over the rows shows them.
        for (int row = first; row < first + count; ++row) {
            const Thanglerowresult &rr = rows[static_cast<std::size_t>(row)];
            const std::string &name = nameat(in.names, row);
            for (Thanglenote note : rr.notes)
                switch (note) {
                case Thanglenote::duplicate:
                    if (!dupshown)
                        r.messages.push_back({false, HANGLE_MSG_DUPLICATE});
                    dupshown = true;
                    break;
                case Thanglenote::closingduplicate:
                    r.messages.push_back({false, HANGLE_MSG_DUPLICATE});
                    break;
                case Thanglenote::sharpangle:
                    if (!sharpshown)
                        r.messages.push_back({true, HANGLE_MSG_SHARPANGLE + name});
                    sharpshown = true;
                    break;
                case Thanglenote::notsimpleloop:
                    r.messages.push_back({true, HANGLE_MSG_NOTSIMPLE});
                    break;
                case Thanglenote::zerostart:
                    r.messages.push_back({false, HANGLE_MSG_ZEROSTART});
                    break;
                }
            if (rr.status == Thanglestatus::fitfailed) {
                r.messages.push_back({true, "Curve fit failed (row " + name + ")"});
                return r;
            }
            if (rr.status == Thanglestatus::fewpoints) {
                r.messages.push_back({true, "Fewer than three distinct points (row " + name + ")"});
                return r;
            }
        }
        if (!hooks.goon(static_cast<int>(100LL * (first + count - 1) / std::max(M, 1)))) {
            r.cancelled = true;
            return r;
        }
    }
    r.ok = true;
    return r;
}
