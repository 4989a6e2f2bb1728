#include "timeseries/wwz.h"

#include <atomic>
#include <mutex>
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

double wwzcell(const TarrayE &dt, const TarrayE &dx, int numdat, double tau, double freq, int &nstart) {
    const double omega = 2 * std::numbers::pi * freq;
    double m[3][3] = {}, v[3] = {}, w2 = 0, varw = 0;
    for (int l = nstart; l <= numdat; ++l) {
        const double z = omega * (dt[l] - tau);
        const double w = std::exp(-wwzdcon * z * z);
        if (w > 1e-9) {
            const double cz = std::cos(z), sz = std::sin(z), x = dx[l];
            m[0][0] += w;
            w2 += w * w;
            m[0][1] += w * cz;
            m[0][2] += w * sz;
            m[1][1] += w * cz * cz;
            m[1][2] += w * cz * sz;
            m[2][2] += w * sz * sz;
            v[0] += w * x;
            varw += w * x * x;
            v[1] += w * cz * x;
            v[2] += w * sz * x;
        } else if (z > 0) {
            break; // the later points lie later still
        } else {
            nstart = l + 1; // out of reach for the higher frequencies too
        }
    }
    const double neff = w2 > 0 ? m[0][0] * m[0][0] / w2 : 0;
    if (!(neff > 3))
        return 0;
    const double sw = m[0][0];
    for (int r = 0; r < 3; ++r) {
        v[r] /= sw;
        m[r][1] /= sw;
        m[r][2] /= sw;
    }
    varw = sw > 0 ? varw / sw : 0;
    m[0][0] = 1;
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

Twwz wwz(const TarrayE &dt, const TarrayE &dx, int numdat, const Trunhooks &hooks, int threads) {
    Twwz r;
    wwzgrids(dt, numdat, r);
    r.all = TarrayDD(r.ntau + 1, r.nfreq + 1);
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::mutex heard; // the hooks hear one thread at a time
    const int nthreads = threads > 0 ? threads : threadsfor(static_cast<double>(r.ntau) * r.nfreq * numdat, 1e6);
    parallelrows(r.ntau, nthreads, [&](int32_t i) {
        if (stop.load())
            return;
        int nstart = 1;
        for (int j = 1; j <= r.nfreq; ++j)
            r.all[i][j] = wwzcell(dt, dx, numdat, r.tau[i], r.freq[j], nstart);
        const int k = ++done;
        // Progress from whichever thread finishes every tenth time.
        if (k % 10 == 0) {
            const std::lock_guard lock(heard);
            if (!hooks.goon(static_cast<int>(100.0 * (k - 1) / std::max(1, r.ntau - 1))))
                stop = true;
        }
    });
    r.stopped = stop.load();
    return r;
}
