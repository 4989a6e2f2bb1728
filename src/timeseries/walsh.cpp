/*
 * Computes the Walsh power spectrum of one column, with the transform itself in whole numbers.
 * walshseries gathers the known values and refuses those whose sums could leave 64 bits;
 * walshcompute relies on that, codes the values as small integers, has WT transform them and pairs
 * the coefficients into powers by frequency. Both scale by walshscale, so the check covers the
 * numbers the transform sees. walsh evaluates a single function directly, in the order WT uses.
 */
#include "timeseries/walsh.h"

#include <algorithm>
#include <cmath>

#include "sheet/sheet.h"

namespace {

int padded(int n) {
    int L = 1;
    while (L < n)
        L *= 2;
    return L;
}

} // namespace

int walshscale(const TarrayE &vec, int n) {
    double big = 0;
    for (int i = 1; i <= n; ++i)
        if (isknown(vec[i]) && std::isfinite(vec[i]))
            big = std::max(big, std::fabs(vec[i]));
    if (big == 0)
        return 0;
    int e = 0;
    std::frexp(big, &e);
    // frexp returns a fraction in [0.5, 1), so big / 2^(e - 1) lies in [1, 2): 10 = 0.625 * 2^4
    // gives 3, and 10/8 = 1.25.
    return e - 1;
}

std::int64_t walshbytes(int n) {
    // Per padded value: X and Yi as integers, Y as a double, and two half-length results that make
    // up the second double. 1000 values take 1024 * 32 = 32768 bytes.
    return static_cast<std::int64_t>(padded(n)) * (2 * sizeof(std::int64_t) + 2 * sizeof(double));
}

Twalshinput walshseries(const Tcolumns &columns) {
    Twalshinput in;
    if (columns.numcolumns != 1) {
        in.error = Twalsherror::notonecolumn;
        in.message = "One column must be selected";
        return in;
    }
    const Tcolumn &c = *columns.columnlist[0];
    int n = 0;
    for (int i = 1; i <= c.nall; ++i)
        n += isknown(c.vec[i]);
    if (n < 4) {
        in.error = Twalsherror::toofew;
        in.message = "At least four values must be given";
        return in;
    }
    const std::int64_t bytes = walshbytes(n);
    if (bytes > sheetmemorybudget) {
        in.error = Twalsherror::memory;
        in.message = memoryrefusal(bytes);
        return in;
    }
    in.vec = TarrayE(n + 1);
    int k = 0;
    for (int i = 1; i <= c.nall; ++i)
        if (isknown(c.vec[i]))
            in.vec[++k] = c.vec[i];
    // Every sum has at most L terms of |2v/2^s - 1|, below 5 for finite values.
    const double limit = std::ldexp(1.0, 63) / padded(n);
    const int s = walshscale(in.vec, n);
    for (int i = 1; i <= c.nall; ++i) {
        const double v = c.vec[i];
        if (!isknown(v))
            continue;
        // walshscale skips infinite values, so one that counts as known is refused here.
        if (!(std::fabs(2 * std::ldexp(v, -s) - 1) < limit)) {
            in.error = Twalsherror::toolarge;
            const std::size_t r = static_cast<std::size_t>(i - 1);
            const std::string name = r < columns.rownames.size() ? columns.rownames[r] : std::to_string(i);
            in.message = "Value too large for the Walsh transform (row " + name + ")";
            in.vec = TarrayE();
            return in;
        }
    }
    in.n = n;
    return in;
}

bool walsh(std::uint32_t w, double Q) {
    bool plus = true;
    // Bits 0..D - 1 of w and the one above the highest.
    int D = 1;
    for (std::uint64_t p = 1; p < w; p *= 2)
        ++D;
    // For Q in [0, 1), t is binary digit d of Q, and it flips the sign where neighbouring bits of
    // w differ. w = 1 gives plus at Q = 0.25 and minus at 0.75.
    for (int d = 1; d <= D; ++d) {
        const double x = std::ldexp(Q, d);
        const bool t = x - 2 * std::trunc(x / 2) >= 1;
        const bool differ = ((w >> (d - 1)) & 1u) != ((w >> d) & 1u);
        if (t && differ)
            plus = !plus;
    }
    return plus;
}

void WT(const DynArray<std::int64_t> &x, DynArray<std::int64_t> &y) {
    const int L = x.length() - 1;
    DynArray<std::int64_t> a(L);
    for (int j = 0; j < L; ++j)
        a[j] = x[j + 1];
    for (int len = 1; len < L; len *= 2)
        for (int i = 0; i < L; i += 2 * len)
            for (int j = i; j < i + len; ++j) {
                const std::int64_t u = a[j], v = a[j + len];
                a[j] = u + v;
                a[j + len] = u - v;
            }
    int bits = 0;
    while ((1 << bits) < L)
        ++bits;
    y = DynArray<std::int64_t>(L + 1);
    for (int s = 0; s < L; ++s) {
        // The Gray code of s with its bits reversed finds the coefficient whose function changes
        // sign s times: for L = 4, s = 3 gives gray 2 and r = 1, the signs + - + -.
        const std::uint32_t gray = static_cast<std::uint32_t>(s ^ (s >> 1));
        std::uint32_t r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((gray >> b) & 1u) << (bits - 1 - b);
        y[s + 1] = a[static_cast<int>(r)];
    }
}

Twalshresult walshcompute(const TarrayE &vec, int n) {
    Twalshresult r;
    const int L = r.L = padded(n);
    // The coding of a binary series must not depend on its units: the values
    // are divided by a power of two (exact) that leaves 0 and 1 as they are.
    const int s = walshscale(vec, n);
    DynArray<std::int64_t> X(L + 1), Yi;
    // Scaled values lie between -2 and 2, so the codes run from -4 to 2; with 10 as the largest,
    // 10, 3 and 0 become 1, 0 and -1.
    for (int i = 1; i <= n; ++i)
        X[i] = static_cast<std::int64_t>(std::trunc(2 * std::ldexp(vec[i], -s) - 1));
    WT(X, Yi);
    TarrayE Y(L + 1);
    for (int i = 1; i <= L; ++i)
        Y[i] = static_cast<double>(Yi[i]) / L;
    r.xaxis = TarrayE(L / 2 + 2);
    r.sequency = TarrayE(L / 2 + 2);
    r.sequency[1] = Y[1] * Y[1];
    for (int k = 1; k <= L / 2 - 1; ++k) {
        // For L = 8 the pairs are Y[2], Y[3] up to Y[6], Y[7], at 1/8 to 3/8; Y[1] and Y[8] have
        // no partner and stand alone.
        r.sequency[k + 1] = Y[2 * k] * Y[2 * k] + Y[2 * k + 1] * Y[2 * k + 1];
        r.xaxis[k + 1] = static_cast<double>(k) / L;
    }
    r.sequency[L / 2 + 1] = Y[L] * Y[L];
    r.xaxis[L / 2 + 1] = 0.5;
    double best = -1;
    // Starts at 2 to leave out the constant term; among equal powers the lowest frequency wins.
    for (int p = 2; p <= L / 2 + 1; ++p)
        if (r.sequency[p] > best) {
            best = r.sequency[p];
            r.peak = p;
        }
    return r;
}
