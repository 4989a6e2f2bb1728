// Nucleotide sequence distances and the geographical distance.
#include <atomic>
#include <cmath>
#include <limits>
#include <string>

#include "numlib/distances.h"
#include "numlib/distancesdetail.h"
#include "platform/dialogs.h"

using namespace distdetail;

namespace {

// Turns rows of nucleotide codes into pairwise sequence distances, and rows of latitude and
// longitude into distances over the earth. Each sequence measure hands fillpairs a lambda that
// returns a failure code for its pair, and reportfailure turns the final code into the error flag
// and a message. The similarity versions run the distance first and convert it only while error is
// 0; nothing here clears that flag, so it must be 0 on entry. Row names and the stop object are
// reached through thread-local pointers that scoped objects set and put back, so nested ones must
// end in reverse order.
constexpr const char *MSG_JUKESCANTOR = "Undefined Jukes-Cantor distance (p>0.75)";
constexpr const char *MSG_UNKNOWNCODES = "Matrix contains unknown sequence codes";
constexpr const char *MSG_MISSINGNUCLEOTIDE = "Matrix contains row with missing nucleotides";
constexpr const char *MSG_TAJIMANEI = "Undefined Tajima-Nei distance (p/b>1)";
constexpr const char *MSG_NOGC = "No C or G in data - Tamura can not be computed";

// A saturated pair has no distance under Kimura's or Tamura's model (a
// logarithm of a number <= 0): any value put in its place would be invented
// and would then shape a tree or an ordination, so the measure fails, naming
// the pair (rows counted in the data matrix) so the user can find it.
thread_local const std::vector<std::string> *pairnames = nullptr;

// Row numbers start at 1 and the names at 0, so row 3 reads names[2]. The number itself is the
// label when no names are registered, the row lies beyond the list or its name is empty.
std::string rowlabel(int32_t i) {
    if (pairnames != nullptr && i >= 1 && static_cast<std::size_t>(i) <= pairnames->size() &&
        !(*pairnames)[static_cast<std::size_t>(i) - 1].empty())
        return (*pairnames)[static_cast<std::size_t>(i) - 1];
    return std::to_string(i);
}

std::string undefinedpair(const char *measure, const char *condition, int32_t i, int32_t j) {
    return std::string("Undefined ") + measure + " distance (" + condition + ") for rows " + rowlabel(i) + " and " +
           rowlabel(j);
}

} // namespace

// Keeps the address of names, not a copy, so the vector must outlive this object. The earlier
// pointer is saved before the body replaces it, which lets the destructor restore an outer scope.
Tpairrownames::Tpairrownames(const std::vector<std::string> &names) : previous_(pairnames) { pairnames = &names; }

namespace {
thread_local Tdistancestop *distancestop = nullptr;
} // namespace

// Registers this object for the constructing thread only: current() on another thread gives null
// unless that thread has built its own. previous_ must be read before the body overwrites the
// pointer.
Tdistancestop::Tdistancestop(Tpacer &pacer, int percent)
    : pacer_(pacer), percent_(percent), owner_(std::this_thread::get_id()), previous_(distancestop) {
    distancestop = this;
}

// pacer_ refers to the object held in own_, so own_ has to be declared before pacer_ in the class;
// members are initialised in declaration order, whatever the order written here.
Tdistancestop::Tdistancestop(const Trunhooks &hooks)
    : own_(std::in_place, hooks), pacer_(*own_), percent_(rowspercent), owner_(std::this_thread::get_id()),
      previous_(distancestop) {
    distancestop = this;
}

Tdistancestop::~Tdistancestop() { distancestop = previous_; }

Tdistancestop *Tdistancestop::current() { return distancestop; }

Tpairrownames::~Tpairrownames() { pairnames = previous_; }

namespace {

// Sets the flag and shows the message of a failed sequence measure. The
// messages of an undefined distance (Jukes-Cantor, Kimura, Tamura) ignore the
// silent flag: the mixed measure would otherwise drop the class unannounced.
void reportfailure(int code, int32_t &error, bool silent, int32_t i = 0, int32_t j = 0) {
    if (code == FAIL_NONE)
        return;
    // Set before the switch because three of the cases return early, and also when silent
    // suppresses the text.
    error = 1;
    // Stays in use for codes without a case of their own, such as FAIL_NOCOMMON.
    const char *text = MSG_NOCOMMON;
    switch (code) {
    case FAIL_JUKESCANTOR: dialogs().error(MSG_JUKESCANTOR); return;
    case FAIL_KIMURA: dialogs().error(undefinedpair("Kimura", "1-2P-Q<=0 or 1-2Q<=0", i, j)); return;
    case FAIL_TAMURA: dialogs().error(undefinedpair("Tamura", "1-P/w-Q<=0 or 1-2Q<=0", i, j)); return;
    case FAIL_MISSINGNUCLEOTIDE: text = MSG_MISSINGNUCLEOTIDE; break;
    case FAIL_TAJIMANEI: text = MSG_TAJIMANEI; break;
    case FAIL_NOGC: text = MSG_NOGC; break;
    default: break;
    }
    if (!silent)
        dialogs().error(text);
}

inline bool isnucleotide(double v) { return v == 1.0 || v == 2.0 || v == 3.0 || v == 4.0; }

// The transition partner of a nucleotide code: A(1)<->G(4), T(2)<->C(3).
inline double partner(double v) { return 5.0 - v; }

// Every cell missing or 1..4; otherwise the failure of Tajima-Nei and Tamura.
bool onlynucleotides(const TarrayDD &data, int32_t n, int32_t m) {
    for (int32_t i = 1; i <= n; ++i) {
        const double *x = rowof(data, i);
        for (int32_t k = 0; k < m; ++k)
            if (x[k] != MISSING && !isnucleotide(x[k]))
                return false;
    }
    return true;
}

// k (compared sites) and l (differing sites) of a pair.
inline void comparesites(const double *x, const double *y, int32_t m, int32_t &k, int32_t &l) {
    // Both counts are reset here, so callers may pass uninitialised variables.
    k = l = 0;
    for (int32_t s = 0; s < m; ++s) {
        if (x[s] == MISSING || y[s] == MISSING)
            continue;
        // Only sites known in both rows count, so k can differ from pair to pair. It may be 0,
        // which callers must test before dividing.
        ++k;
        l += x[s] != y[s];
    }
}

template <class Dist> void negatedsim(TarrayDD &result, int32_t &error, Dist dist) {
    // The callable writes to the same error variable that is tested next, so a failed distance is
    // never converted.
    dist();
    if (error == 0)
        tosimilarity(result, false);
}

} // namespace

void hammingdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    const int code = fillpairs(result, n, true, m, [&](int32_t i, int32_t j, double &v) {
        int32_t k, l;
        comparesites(rowof(data, i), rowof(data, j), m, k, l);
        if (k == 0)
            return static_cast<int>(FAIL_NOCOMMON);
        // The share of differing sites, between 0 and 1: with 10 columns, 2 of them missing in
        // either row and 2 of the rest different, v = 2/8 = 0.25.
        v = static_cast<double>(l) / k;
        return static_cast<int>(FAIL_NONE);
    });
    reportfailure(code, error, silent);
}

void jukescantordist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    const int code = fillpairs(result, n, true, m, [&](int32_t i, int32_t j, double &v) {
        int32_t k, l;
        comparesites(rowof(data, i), rowof(data, j), m, k, l);
        if (k == 0)
            return static_cast<int>(FAIL_NOCOMMON);
        const double p = static_cast<double>(l) / k;
        // At p = 0.75 the logarithm's argument below reaches 0, so the test must come first. For p
        // = 0.25 the argument is 0.6667 and v is about 0.304.
        if (p >= 0.75)
            return static_cast<int>(FAIL_JUKESCANTOR);
        v = -0.75 * std::log(1.0 - 4.0 * p / 3.0);
        return static_cast<int>(FAIL_NONE);
    });
    reportfailure(code, error, silent);
}

void kimuradist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    // The first row classifies a site, so (i, j) and (j, i) may differ when
    // codes outside 1..4 occur: every ordered pair is computed.
    const auto pairdistance = [&](int32_t i, int32_t j, double &v) {
        const double *x = rowof(data, i);
        const double *y = rowof(data, j);
        int32_t k = 0, ts = 0, tv = 0;
        for (int32_t s = 0; s < m; ++s) {
            const double a = x[s], b = y[s];
            if (a == MISSING || b == MISSING)
                continue;
            ++k;
            // Such a site still counts in k and so lowers both shares. With codes 7 and 1 the site
            // is neither ts nor tv, but with 1 and 7 it is a tv, which is the asymmetry noted
            // above.
            if (a == b || !isnucleotide(a))
                continue;
            if (b == partner(a))
                ++ts;
            else
                ++tv;
        }
        if (k == 0)
            return static_cast<int>(FAIL_NOCOMMON);
        const double p = static_cast<double>(ts) / k, q = static_cast<double>(tv) / k;
        // With k = 10, ts = 2 and tv = 1, p = 0.2 and q = 0.1, so a1 = 0.5, a2 = 0.8 and v is
        // about 0.402.
        const double a1 = 1.0 - 2.0 * p - q, a2 = 1.0 - 2.0 * q;
        if (a1 <= 0.0 || a2 <= 0.0)
            return static_cast<int>(FAIL_KIMURA);
        v = -0.5 * std::log(a1) - 0.25 * std::log(a2);
        return static_cast<int>(FAIL_NONE);
    };
    // fillpairs receives the addresses of these two so that the message can name the failing pair.
    int32_t faili = 0, failj = 0;
    const int code = fillpairs(result, n, false, m, pairdistance, &faili, &failj);
    reportfailure(code, error, silent, faili, failj);
}

void tajimaneidist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    if (!onlynucleotides(data, n, m)) {
        error = 1;
        if (!silent)
            dialogs().error(MSG_UNKNOWNCODES);
        return;
    }
    const int code = fillpairs(result, n, true, 2.0 * m, [&](int32_t i, int32_t j, double &v) {
        // Without this exit, a row lacking one of the four nucleotides would fail against itself
        // in the frequency test below, and an all-missing row would have no common site.
        if (i == j) {
            v = 0.0;
            return static_cast<int>(FAIL_NONE);
        }
        const double *x = rowof(data, i);
        const double *y = rowof(data, j);
        int32_t k = 0, l = 0;
        double g[5] = {0, 0, 0, 0, 0};
        double pairs[5][5] = {};
        for (int32_t s = 0; s < m; ++s) {
            if (x[s] == MISSING || y[s] == MISSING)
                continue;
            // The codes index g and pairs directly, slot 0 staying unused. This relies on
            // onlynucleotides having passed; another code could index outside the arrays.
            const int a = static_cast<int>(x[s]), b = static_cast<int>(y[s]);
            ++k;
            l += a != b;
            g[a] += 1.0;
            g[b] += 1.0;
            // Ordering the two codes puts 1-2 and 2-1 in the same cell, so swapping the rows gives
            // the same distance. The diagonal collects matches, which h doesn't use.
            pairs[std::min(a, b)][std::max(a, b)] += 1.0;
        }
        if (k == 0)
            return static_cast<int>(FAIL_NOCOMMON);
        double sumg2 = 0.0;
        for (int c = 1; c <= 4; ++c) {
            // Each compared site adds two codes to g, hence 2k; the four frequencies sum to 1.
            // They belong to this pair, not to the whole matrix, and a zero would make h divide by
            // zero.
            g[c] /= 2.0 * k;
            if (g[c] == 0.0)
                return static_cast<int>(FAIL_MISSINGNUCLEOTIDE);
            sumg2 += g[c] * g[c];
        }
        double h = 0.0;
        for (int a = 1; a <= 4; ++a)
            for (int b = a + 1; b <= 4; ++b) {
                const double xab = pairs[a][b] / k;
                h += xab * xab / (2.0 * g[a] * g[b]);
            }
        // h is 0 when no site differs. p is then 0 too, and the small value avoids 0/0 below, so v
        // comes out as zero.
        if (h == 0.0)
            h = 1e-10;
        const double p = static_cast<double>(l) / k;
        // Take 40 sites with 7 matches of each nucleotide and each of the six mismatches twice:
        // every g is 0.25, h = 0.12, p = 0.3 and bb = 0.75. Then p / bb = 0.4 and v is about
        // 0.383, the Jukes-Cantor value for the same p.
        const double bb = (1.0 - sumg2 + p * p / h) / 2.0;
        if (p / bb >= 1.0)
            return static_cast<int>(FAIL_TAJIMANEI);
        v = -bb * std::log(1.0 - p / bb);
        return static_cast<int>(FAIL_NONE);
    });
    reportfailure(code, error, silent);
}

void tamuradist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    if (!onlynucleotides(data, n, m)) {
        error = 1;
        if (!silent)
            dialogs().error(MSG_UNKNOWNCODES);
        return;
    }
    const auto pairdistance = [&](int32_t i, int32_t j, double &v) {
        // A row without C or G would otherwise fail against itself with FAIL_NOGC.
        if (i == j) {
            v = 0.0;
            return static_cast<int>(FAIL_NONE);
        }
        const double *x = rowof(data, i);
        const double *y = rowof(data, j);
        int32_t k = 0, gc = 0, ts = 0, tv = 0;
        for (int32_t s = 0; s < m; ++s) {
            const double a = x[s], b = y[s];
            if (a == MISSING || b == MISSING)
                continue;
            ++k;
            // Counts C (3) and G (4) in both rows, so gc can reach 2k and theta stays within 0 to
            // 1.
            gc += (a == 3.0 || a == 4.0) + (b == 3.0 || b == 4.0);
            if (a == b)
                continue;
            if (b == partner(a))
                ++ts;
            else
                ++tv;
        }
        if (k == 0)
            return static_cast<int>(FAIL_NOCOMMON);
        const double theta = gc / (2.0 * k);
        const double w = 2.0 * theta * (1.0 - theta);
        // w is also 0 when every compared code is C or G (theta = 1). That case must stop here as
        // well, since p is divided by w.
        if (w == 0.0)
            return static_cast<int>(FAIL_NOGC);
        const double p = static_cast<double>(ts) / k, q = static_cast<double>(tv) / k;
        // With k = 10, gc = 10, ts = 1 and tv = 1, w = 0.5, a1 = 0.7, a2 = 0.8 and v is about
        // 0.234. At w = 0.5 the formula equals Kimura's.
        const double a1 = 1.0 - p / w - q, a2 = 1.0 - 2.0 * q;
        if (a1 <= 0.0 || a2 <= 0.0)
            return static_cast<int>(FAIL_TAMURA);
        v = -w * std::log(a1) - 0.5 * (1.0 - w) * std::log(a2);
        return static_cast<int>(FAIL_NONE);
    };
    int32_t faili = 0, failj = 0;
    const int code = fillpairs(result, n, true, m, pairdistance, &faili, &failj);
    reportfailure(code, error, silent, faili, failj);
}

void hammingsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    negatedsim(result, error, [&] { hammingdist(data, result, n, m, error, silent); });
}
void jukescantorsim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    negatedsim(result, error, [&] { jukescantordist(data, result, n, m, error, silent); });
}
void kimurasim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    negatedsim(result, error, [&] { kimuradist(data, result, n, m, error, silent); });
}
void tajimaneisim(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error, bool silent) {
    negatedsim(result, error, [&] { tajimaneidist(data, result, n, m, error, silent); });
}

// ---------------------------------------------------------------------------
// Geographical distance

namespace {

// Vincenty's inverse problem on WGS 84; NaN when 100 iterations do not settle
// lambda (nearly antipodal points).
double vincenty(double lat1, double lon1, double lat2, double lon2) {
    // The semi-axes are in metres, and so is the returned distance; the arguments are in degrees.
    constexpr double a = 6378137.0, b = 6356752.3142, f = 1.0 / 298.257223563;
    constexpr double rad = 3.141592653589793 / 180.0;
    const double L = (lon2 - lon1) * rad;
    // Reduced latitudes carry the points from the ellipsoid to an auxiliary sphere, where the loop
    // solves for lambda, starting from the plain longitude difference.
    const double U1 = std::atan((1.0 - f) * std::tan(lat1 * rad));
    const double U2 = std::atan((1.0 - f) * std::tan(lat2 * rad));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    double lambda = L, lambdaprev;
    double sinsigma, cossigma, sigma, cos2alpha, cos2sigmam;
    int iter = 0;
    do {
        const double sinl = std::sin(lambda), cosl = std::cos(lambda);
        const double t1 = cosU2 * sinl, t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosl;
        sinsigma = std::sqrt(t1 * t1 + t2 * t2);
        // Must come before the division by sinsigma below. A row compared with itself leaves here.
        if (sinsigma == 0.0)
            return 0.0; // coincident points
        cossigma = sinU1 * sinU2 + cosU1 * cosU2 * cosl;
        sigma = std::atan2(sinsigma, cossigma);
        const double sinalpha = cosU1 * cosU2 * sinl / sinsigma;
        cos2alpha = 1.0 - sinalpha * sinalpha;
        // Along the equator cos2alpha is 0 and the quotient would be undefined. C, u2 and B then
        // vanish and A is 1, so one degree of longitude gives about 111319.49 m.
        cos2sigmam = cos2alpha == 0.0 ? 0.0 : cossigma - 2.0 * sinU1 * sinU2 / cos2alpha; // 0 on the equator
        const double C = f / 16.0 * cos2alpha * (4.0 + f * (4.0 - 3.0 * cos2alpha));
        lambdaprev = lambda;
        lambda = L + (1.0 - C) * f * sinalpha *
                         (sigma + C * sinsigma * (cos2sigmam + C * cossigma * (2.0 * cos2sigmam * cos2sigmam - 1.0)));
        ++iter;
    } while (std::fabs(lambda - lambdaprev) > 1e-12 && iter != 100);
    if (iter == 100)
        return std::numeric_limits<double>::quiet_NaN();
    const double u2 = cos2alpha * (a * a - b * b) / (b * b);
    const double A = 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2)));
    const double B = u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)));
    const double c2 = cos2sigmam * cos2sigmam;
    const double dsigma =
        B * sinsigma *
        (cos2sigmam + B / 4.0 * (cossigma * (2.0 * c2 - 1.0) -
                                 B / 6.0 * cos2sigmam * (4.0 * sinsigma * sinsigma - 3.0) * (4.0 * c2 - 3.0)));
    return b * A * (sigma - dsigma);
}

} // namespace

void geographicdist(const TarrayDD &data, TarrayDD &result, int32_t n, int32_t m, int32_t &error) {
    // A missing coordinate would be taken for 2147483647 degrees and give a
    // meaningless distance: refuse instead.
    if (m < 2) {
        error = 1;
        dialogs().error("Geographical distance needs latitude and longitude in two columns");
        return;
    }
    // Column 1 is latitude and column 2 longitude; further columns are ignored. The check runs
    // before result is replaced, so a refusal leaves the caller's matrix as it was.
    for (int32_t i = 1; i <= n; ++i)
        if (data[i][1] == MISSING || data[i][2] == MISSING) {
            error = 1;
            dialogs().error("Matrix contains missing coordinates");
            return;
        }
    result = TarrayDD(n + 1, n + 1);
    // Rows may run on several threads. Each writes only its own row of result, and this flag is
    // the one variable they all may set, so it is atomic.
    std::atomic<bool> failed{false};
    parallelrows(n, threadsfor(40.0 * n * n), [&](int32_t i) {
        const double lat1 = data[i][1], lon1 = data[i][2];
        double *r = result[i].data();
        // Both (i, j) and (j, i) are computed, which keeps the rows independent of each other.
        for (int32_t j = 1; j <= n; ++j) {
            r[j] = vincenty(lat1, lon1, data[j][1], data[j][2]);
            if (std::isnan(r[j]))
                failed.store(true, std::memory_order_relaxed);
        }
    });
    // Sets the flag without a message. The other distances are still filled in, and the unsettled
    // pairs stay NaN in result.
    if (failed.load())
        error = 1;
}
