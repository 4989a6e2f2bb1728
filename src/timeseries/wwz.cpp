#include "timeseries/wwz.h"

#include <atomic>
#include <thread>
#include <vector>
#include <cmath>
#include <numbers>

#include "numlib/descriptive.h"
#include "numlib/fourier.h"
#include "numlib/parallel.h"

const char *wwzmessage(Twwzerror e) {
    switch (e) {
    case Twwzerror::none: return "";
    case Twwzerror::notwocolumns: return "Two columns must be selected";
    case Twwzerror::unequal: return "Columns must have equal number of data points";
    case Twwzerror::toofew: return "At least 32 values must be given";
    case Twwzerror::equaltimes: return "Times must not all be equal";
    }
    return "";
}

Twwzerror wwzseries(const Tcolumns &columns, TarrayE &dt, TarrayE &dx, int &numdat) {
    numdat = 0;
    if (columns.numcolumns != 2)
        return Twwzerror::notwocolumns;
    const Tcolumn &a = *columns.columnlist[0], &b = *columns.columnlist[1];
    if (a.nall != b.nall)
        return Twwzerror::unequal;
    dt = TarrayE(a.nall + 1);
    dx = TarrayE(a.nall + 1);
    for (int i = 1; i <= a.nall; ++i)
        if (isknown(a.vec[i]) && isknown(b.vec[i])) {
            ++numdat;
            dt[numdat] = a.vec[i];
            dx[numdat] = b.vec[i];
        }
    dt.setlength(numdat + 1);
    dx.setlength(numdat + 1);
    if (numdat < wwzminpoints)
        return Twwzerror::toofew;
    heapsortvec2(numdat, dt, dx);
    if (dt[numdat] == dt[1])
        return Twwzerror::equaltimes;
    detrendlinear(dt, dx, numdat);
    return Twwzerror::none;
}

void wwzgrids(const TarrayE &dt, int numdat, Twwz &r) {
    const double t1 = dt[1], tn = dt[numdat];
    r.dtstep = (tn - t1) / 400;
    r.tau = TarrayE(100001);
    r.tau[1] = t1;
    int n = 1;
    for (int i = 2; i <= 100000; ++i) {
        const double v = t1 + (i - 1) * r.dtstep;
        if (v > tn)
            break;
        r.tau[i] = v;
        n = i;
    }
    r.ntau = n;
    r.tau.setlength(n + 1);
    const double flo = 1 / (tn - t1), fhi = 100 / (tn - t1), df = (fhi - flo) / 1000;
    r.nfreq = static_cast<int>(std::nearbyint((fhi - flo) / df)) + 1;
    r.freq = TarrayE(r.nfreq + 1);
    for (int j = 1; j <= r.nfreq; ++j)
        r.freq[j] = flo + (j - 1) * df;
    const double a = 1 / std::sqrt(2 * wwzdcon);
    const double F = (4 * std::numbers::pi / (a + std::sqrt(a * a + 2))) / std::numbers::sqrt2;
    r.coi = TarrayE(r.ntau + 2);
    for (int i = 1; i <= (r.ntau + 1) / 2; ++i) {
        r.coi[i] = F * r.dtstep * (i - 1);
        r.coi[r.ntau - i + 1] = r.coi[i];
    }
    r.coi[1] = r.coi[r.ntau] = 0.00001;
    for (int i = 1; i <= r.ntau; ++i)
        r.coi[i] = 1 / r.coi[i];
    r.coi.setlength(r.ntau + 1);
}

namespace {

// Inverts the symmetric 3 x 3 matrix m by Gauss-Jordan elimination without
// row exchanges; false when a pivot falls below 1e-10 of its row's starting
// diagonal entry (the fit's basis is then degenerate at this cell).
bool invert3(double m[3][3]) {
    double inv[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double start[3] = {m[0][0], m[1][1], m[2][2]};
    for (int r = 0; r < 3; ++r) {
        const double p = m[r][r];
        if (!(std::fabs(p) > 1e-10 * std::fabs(start[r])) || p == 0)
            return false;
        for (int q = 0; q < 3; ++q) {
            m[r][q] /= p;
            inv[r][q] /= p;
        }
        for (int q = 0; q < 3; ++q) {
            if (q == r)
                continue;
            const double f = m[q][r];
            for (int k = 0; k < 3; ++k) {
                m[q][k] -= f * m[r][k];
                inv[q][k] -= f * inv[r][k];
            }
        }
    }
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q)
            m[r][q] = inv[r][q];
    return true;
}

} // namespace

namespace {

// The sums of one cell's weighted fit.
struct Tsums {
    double m00 = 0, w2 = 0, m01 = 0, m02 = 0, m11 = 0, m12 = 0, m22 = 0, v0 = 0, varw = 0, v1 = 0, v2 = 0;
    void add(double w, double cz, double sz, double x) {
        m00 += w;
        w2 += w * w;
        m01 += w * cz;
        m02 += w * sz;
        m11 += w * cz * cz;
        m12 += w * cz * sz;
        m22 += w * sz * sz;
        v0 += w * x;
        varw += w * x * x;
        v1 += w * cz * x;
        v2 += w * sz * x;
    }
};

// Z from the sums: the normal equations scaled by the sum of the weights,
// the weighted variances of the data and of the fit.
double finish(const Tsums &c) {
    const double neff = c.w2 > 0 ? c.m00 * c.m00 / c.w2 : 0;
    if (!(neff > 3))
        return 0;
    const double sw = c.m00;
    double m[3][3] = {{1, c.m01 / sw, c.m02 / sw}, {0, c.m11 / sw, c.m12 / sw}, {0, 0, c.m22 / sw}};
    const double v[3] = {c.v0 / sw, c.v1 / sw, c.v2 / sw};
    double varw = sw > 0 ? c.varw / sw : 0;
    const double avew = v[0];
    varw -= avew * avew;
    if (varw <= 0)
        varw = 1e-12;
    m[1][0] = m[0][1];
    m[2][0] = m[0][2];
    m[2][1] = m[1][2];
    if (!invert3(m))
        return 0;
    double power = -avew * avew;
    for (int r = 0; r < 3; ++r) {
        double coef = 0;
        for (int q = 0; q < 3; ++q)
            coef += m[r][q] * v[q];
        power += coef * v[r];
    }
    const double z = (neff - 3) * power / (2 * (varw - power));
    return z < 1e-9 || !std::isfinite(z) ? 0 : z;
}

constexpr double weightfloor = 1e-9;
// Steps of the recurrences between fresh evaluations.
constexpr int anchorsteps = 32;

} // namespace

double wwzcell(const TarrayE &dt, const TarrayE &dx, int numdat, double tau, double freq, int &nstart) {
    const double omega = 2 * std::numbers::pi * freq;
    Tsums c;
    for (int l = nstart; l <= numdat; ++l) {
        const double z = omega * (dt[l] - tau);
        const double w = std::exp(-wwzdcon * z * z);
        if (w > weightfloor)
            c.add(w, std::cos(z), std::sin(z), dx[l]);
        else if (z > 0)
            break; // the later points lie later still
        else
            nstart = l + 1; // out of reach for the higher frequencies too
    }
    return finish(c);
}

// One grid time: every point's contributions to all the frequencies in its
// reach. For a point the phase z = 2 pi f (t - tau) grows by the same step
// from one frequency to the next, so its cosine and sine follow by rotation
// and its weight by a ratio that itself changes by a constant factor; all
// three are evaluated afresh every 32 frequencies, which keeps the
// recurrences within some 1e-14 of direct evaluation. The weight falls as
// the frequency rises, so a point's reach ends at the first weight at or
// below 1e-9. Each cell's sums take the points in time order, as a cell by
// cell loop does.
static void wwzrow(const TarrayE &dt, const TarrayE &dx, int numdat, const Twwz &r, int i, std::vector<Tsums> &sums,
            double *out) {
    const int nfreq = r.nfreq;
    sums.assign(static_cast<std::size_t>(nfreq) + 1, Tsums{});
    const double tau = r.tau[i];
    const double df = r.freq[2] - r.freq[1];
    for (int l = 1; l <= numdat; ++l) {
        const double d = dt[l] - tau, x = dx[l];
        const double b = 2 * std::numbers::pi * df * d;
        const double cb = std::cos(b), sb = std::sin(b), g = std::exp(-2 * wwzdcon * b * b);
        double cz = 0, sz = 0, w = 0, q = 0;
        for (int j = 1; j <= nfreq; ++j) {
            if ((j - 1) % anchorsteps == 0) {
                const double z = 2 * std::numbers::pi * r.freq[j] * d;
                w = std::exp(-wwzdcon * z * z);
                cz = std::cos(z);
                sz = std::sin(z);
                q = std::exp(-wwzdcon * (2 * z * b + b * b));
            }
            if (!(w > weightfloor))
                break;
            sums[static_cast<std::size_t>(j)].add(w, cz, sz, x);
            const double c2 = cz * cb - sz * sb;
            sz = sz * cb + cz * sb;
            cz = c2;
            w *= q;
            q *= g;
        }
    }
    for (int j = 1; j <= nfreq; ++j)
        out[j] = finish(sums[static_cast<std::size_t>(j)]);
}

Twwz wwz(const TarrayE &dt, const TarrayE &dx, int numdat, const Trunhooks &hooks, int threads) {
    Twwz r;
    wwzgrids(dt, numdat, r);
    r.all = TarrayDD(r.ntau + 1, r.nfreq + 1);
    std::atomic<int> done{0};
    // The hooks are asked by time from this thread, between the rows it
    // computes; the other threads only look at the stop and leave.
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    const int nthreads = threads > 0 ? threads : threadsfor(static_cast<double>(r.ntau) * r.nfreq * numdat, 1e6);
    parallelrows(r.ntau, nthreads, [&](int32_t i) {
        if (std::this_thread::get_id() == caller
                ? !pacer.goon([&] { return 100.0 * done.load() / std::max(1, r.ntau); })
                : pacer.stopped())
            return;
        std::vector<Tsums> sums;
        wwzrow(dt, dx, numdat, r, i, sums, r.all[i].data());
        ++done;
    });
    r.stopped = pacer.stopped();
    return r;
}
