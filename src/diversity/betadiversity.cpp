/*
 * Computes the eight indices for a list of columns, writes them as a report, and fills the matrix
 * of one index for all pairs. betadiversity does the arithmetic for both uses: the window passes
 * it all columns at once, while betapairwise passes two at a time and picks one value from the
 * eight. Tables are 1-based, the list of columns is 0-based.
 */
#include "diversity/betadiversity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/numformat.h"

const char *betaindexname(Tbetaindex i) {
    static const char *const names[nbetaindices] = {"Whittaker",     "Harrison", "Cody",       "Routledge",
                                                    "Wilson-Shmida", "Mourelle", "Harrison 2", "Williams"};
    return names[static_cast<int>(i)];
}

namespace {
// The missing value is itself a large positive number, so being above 0 is not enough.
bool present(double v) { return v > 0 && isknown(v); }
double log10single(double v) { return static_cast<double>(std::log10(static_cast<float>(v))); }
} // namespace

// With one taxon in both of two samples and one more in each alone, e is 2, 1, 1, so T = 4, gamma
// = 3, gl = 2, and abar = amax = 2. Whittaker is then 3/2 - 1 = 0.5, Cody 1 and Williams 1 - 2/3 =
// 0.33. At least two columns are needed, as k - 1 is a divisor.
Tbetavalues betadiversity(const TarrayDD &x, int n, const std::vector<int> &cols) {
    const int k = static_cast<int>(cols.size());
    double T = 0, gamma = 0, sumelog = 0, gl = 0;
    for (int i = 1; i <= n; ++i) {
        int e = 0;
        for (int c = 0; c < k; ++c) {
            const bool here = present(x[i][cols[static_cast<std::size_t>(c)]]);
            e += here;
            // Each change between neighbours counts once, gain or loss: a taxon present, absent,
            // present over three samples adds 2.
            if (c > 0 && here != present(x[i][cols[static_cast<std::size_t>(c - 1)]]))
                gl += 1;
        }
        T += e;
        gamma += e >= 1;
        if (e >= 1)
            sumelog += e * log10single(e);
    }
    double suma = 0, amax = 0, sumalog = 0;
    for (int c = 0; c < k; ++c) {
        double a = 0;
        for (int i = 1; i <= n; ++i)
            a += present(x[i][cols[static_cast<std::size_t>(c)]]);
        suma += a;
        amax = std::max(amax, a);
        // A sample without taxa is skipped, since 0 times the logarithm of 0 would turn the whole
        // sum into NaN.
        if (a >= 1)
            sumalog += a * log10single(a);
    }
    const double abar = suma / k, dk = k;
    Tbetavalues v;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const bool any = gamma > 0;
    v[0] = any ? gamma / abar - 1 : nan;
    v[1] = any ? (gamma / abar - 1) / (dk - 1) : nan;
    v[2] = gl / 2;
    v[3] = any ? std::log10(T) - sumelog / T - sumalog / T : nan;
    v[4] = any ? gl / (2 * abar) : nan;
    v[5] = any ? gl / (2 * abar * (dk - 1)) : nan;
    v[6] = any ? (gamma / amax - 1) / (dk - 1) : nan;
    v[7] = any ? 1 - amax / gamma : nan;
    return v;
}

std::string betareport(const Tbetavalues &v) {
    std::string t = "<b>Global beta diversities</b><br><br>";
    for (int i = 0; i < nbetaindices; ++i)
        t += std::string("<b>") + betaindexname(static_cast<Tbetaindex>(i)) + ":</b><ind x=\"150\">" +
             (std::isfinite(v[static_cast<std::size_t>(i)]) ? floattostrg(v[static_cast<std::size_t>(i)], 5, 2)
                                                             : std::string("NA")) +
             "<br>";
    return t;
}

// The matrix is built in out and moved to d at the very end, so a stop leaves d as the caller
// passed it.
bool betapairwise(const TarrayDD &x, int n, int m, Tbetaindex index, TarrayDD &d, const Trunhooks &hooks) {
    TarrayDD out(m + 1, m + 1);
    const auto which = static_cast<std::size_t>(index);
    Tpacer pacer(hooks);
    // Worked out in double, as m * (m - 1) overflows an int from about 46,000 samples. For m = 4
    // there are 6 pairs, and after the first sample done is 3, or 50 per cent.
    const double pairs = 0.5 * m * (m - 1.0);
    double done = 0;
    std::vector<int> cols(2);
    for (int a = 1; a <= m; ++a) {
        if (!pacer.goon([&] { return pairs > 0 ? 100.0 * done / pairs : 0.0; }))
            return false;
        for (int b = a + 1; b <= m; ++b) {
            // A pair without any presence has no value, not even Cody's 0.
            bool any = false;
            for (int i = 1; i <= n && !any; ++i)
                any = present(x[i][a]) || present(x[i][b]);
            cols[0] = a;
            cols[1] = b;
            const double v = any ? betadiversity(x, n, cols)[which] : std::numeric_limits<double>::quiet_NaN();
            out[a][b] = out[b][a] = v;
        }
        done += m - a;
    }
    d = std::move(out);
    return true;
}

TarrayDD betapairwise(const TarrayDD &x, int n, int m, Tbetaindex index) {
    TarrayDD d;
    betapairwise(x, n, m, index, d, Trunhooks{});
    return d;
}

std::int64_t betapairwisebytes(int m) {
    // Widened before multiplying, because the square would not fit an int for large m; the extra 1
    // is the unused row and column 0.
    const auto side = static_cast<std::int64_t>(m) + 1;
    return side * side * static_cast<std::int64_t>(sizeof(double));
}
