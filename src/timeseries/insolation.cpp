/*
 * Computes tables of insolation from the Earth's orbital elements. readinsolationoptions turns
 * typed entries into checked options, loadorbitblocks or loadorbittext fills a Torbitblocks
 * through loadstream, and insolation then works through the output times in parallel. For each
 * time a Telor gives eccentricity, obliquity and the perihelion as cosine and sine, and wjour,
 * wjcal, wmcal or wam turns them into W/m2. The load must come first and cover the range, since
 * Telor gives NaN where the rows it needs are missing. The threads only read the blocks and so
 * share them without locks.
 */
#include "timeseries/insolation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <numbers>
#include <sstream>

#include "numlib/parallel.h"
#include "platform/numformat.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

// floor(a / 100) for any sign.
int floordiv100(double a) { return static_cast<int>(std::floor(a / 100.0)); }

std::string readerror(int line) {
    return "Error reading the La04 orbital file (line " + std::to_string(line) + ")";
}

// The four numbers of a row line, or false. Blanks and tabs separate them; a
// line that holds another count of numbers would shift every later row, so
// it is refused rather than read on.
bool parserow(const char *p, const char *end, double v[4]) {
    int n = 0;
    while (true) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            ++p;
        if (p == end)
            break;
        // A fifth number is refused here, before from_chars could write past v[3].
        if (n == 4)
            return false;
        const char *q = p;
        if (*q == '+') // from_chars takes no leading plus
            ++q;
        auto [ptr, ec] = std::from_chars(q, end, v[n], std::chars_format::general);
        // from_chars also accepts inf and nan, so isfinite keeps those out of the rows.
        if (ec != std::errc() || ptr == q || !std::isfinite(v[n]))
            return false;
        // A number must end at a separator or at the end of the line: 0.01x is refused, not read
        // as 0.01.
        if (ptr < end && *ptr != ' ' && *ptr != '\t' && *ptr != '\r')
            return false;
        p = ptr;
        ++n;
    }
    return n == 4;
}

// Reads one line into buf; false at the end of the input or for a line too
// long to be a row (a binary file, say), which `toolong` tells apart.
constexpr std::streamsize maxline = 512;
bool nextline(std::istream &in, char *buf, std::size_t &len, bool &toolong) {
    toolong = false;
    // getline stores at most 511 characters and a zero. A longer line sets failbit without eofbit,
    // while an exhausted input sets both.
    if (!in.getline(buf, maxline)) {
        if (!in.eof() && in.fail())
            toolong = true;
        return false;
    }
    len = static_cast<std::size_t>(in.gcount());
    // A last line without a line end sets eofbit; gcount then counts stored characters only and
    // nothing is taken off.
    if (!in.eof() && len > 0)
        --len; // the line end, counted by gcount but not stored
    return true;
}

// Builds everything in `fresh` and moves it into `into` only after the last row has passed, which
// is how a failed read leaves the caller's blocks as they were. Rows are found by counting lines,
// and each row's own time is checked against that count. Needs startmyr <= endmyr, or K could fall
// below 1.
Torbitload loadstream(Torbitblocks &into, std::istream &in, const std::string &name, double startmyr,
                      double endmyr) {
    Torbitload r;
    const int b1 = Torbitblocks::firstblock(startmyr);
    const int b2 = Torbitblocks::lastblock(endmyr);
    const int K = b2 - b1 + 1;
    Torbitblocks fresh;
    fresh.b1 = b1;
    fresh.b2 = b2;
    fresh.filename = name;
    fresh.blocks.resize(static_cast<std::size_t>(K));
    // Line L holds the row of t = -(L - 1) kyr; the file's blocks run from
    // min(b2, -1) down to b1, youngest first.
    const int youngest = -(100 * std::min(b2, -1) + 99); // k of the first row read
    // For -2..0 Myr, b1 is -21 and b2 is 0, so k runs from 1 to 2100. With an end of -1 Myr, b2 is
    // -10 and k starts at 901.
    const int oldest = -100 * b1;
    char buf[maxline];
    std::size_t len = 0;
    bool toolong = false;
    auto fail = [&](int line) {
        r.status = Torbitstatus::readerror;
        r.line = line;
        r.message = readerror(line);
        return r;
    };
    for (int line = 1; line <= youngest; ++line) // line 1 and the younger blocks
        if (!nextline(in, buf, len, toolong))
            return fail(line);
    for (int k = youngest; k <= oldest; ++k) {
        const int line = k + 1;
        if (!nextline(in, buf, len, toolong))
            return fail(line);
        double v[4];
        // The row must be the one this line stands for, with an eccentricity
        // of an ellipse: anything else is a file of another layout.
        if (!parserow(buf, buf + len, v) || std::fabs(v[0] + k) > 1e-6 * (1.0 + k) || v[1] < 0 || v[1] >= 1)
            return fail(line);
        // The whole time is stored instead of v[0], so rounding in the file does not reach the
        // interpolation points.
        const int t = -k;
        // Floor division keeps negative times in order: t = -1 gives block -1, row 99; t = -100
        // gives block -1, row 0; t = -101 gives block -2, row 99.
        const int b = floordiv100(t);
        const int row = t - 100 * b;
        // The longitude is kept as cosine and sine because an angle that jumps by a full turn
        // between two rows cannot be interpolated. insolation() joins them again with atan2.
        fresh.blocks[static_cast<std::size_t>(b - b1)][static_cast<std::size_t>(row)] =
            Torbitrow{static_cast<double>(t), v[1], v[2], std::cos(v[3]), std::sin(v[3])};
    }
    // NaN goes in first and the table rows over it, so an interpolation that touches a missing row
    // yields NaN and not a plausible wrong number.
    if (b2 == 0) {
        auto &blk = fresh.blocks.back();
        for (int row = 0; row < orbitblockrows; ++row)
            blk[static_cast<std::size_t>(row)] = Torbitrow{static_cast<double>(row), nan_, nan_, nan_, nan_};
        for (const Torbittablerow &tr : insolorbittable())
            if (tr.t >= 0 && tr.t < orbitblockrows)
                blk[static_cast<std::size_t>(tr.t)] = Torbitrow{tr.t, tr.e, tr.eps, std::cos(tr.pibar), std::sin(tr.pibar)};
    }
    fresh.pas = 1000; // the rows are 1 kyr apart, checked above
    fresh.loaded = true;
    into = std::move(fresh);
    return r;
}

} // namespace

// ---- blocks -------------------------------------------------------------

int Torbitblocks::firstblock(double startmyr) { return floordiv100(1000.0 * startmyr - 100); }

// The margins leave room for the 8 interpolation points. An end of -1 Myr gives floor(-901 / 100)
// = -10, whose rows -1000..-901 include the 4 rows after the end. Ends later than about -0.1 Myr
// give block 0.
int Torbitblocks::lastblock(double endmyr) { return std::min(0, floordiv100(1000.0 * endmyr + 99)); }

// An empty name never matches, so blocks filled by loadorbittext, which stores no name, are not
// reused here.
bool Torbitblocks::covers(const std::string &name, double startmyr, double endmyr) const {
    return loaded && !name.empty() && name == filename && pas == 1000 && b1 <= firstblock(startmyr) && b2 >= lastblock(endmyr);
}

// A first row at -2100 kyr with pas = 1000 gives -2100. There must be at least one block, which
// the Telor constructor checks before it calls this.
int32_t Torbitblocks::itdebut() const { return static_cast<int32_t>(std::trunc(blocks.front()[0].t * 1000.0 / pas)); }

const std::vector<Torbittablerow> &insolorbittable() {
    static const std::vector<Torbittablerow> table = {
#include "timeseries/insolorbittable.inc"
    };
    return table;
}

// Searches the whole table for each k + 1, so the rows may stand in any order. Rows 0, 1, 2 and 5
// would give 2; without a row 0 the result is -1.
int orbittablecontiguous() {
    int k = -1;
    while (true) {
        bool found = false;
        for (const Torbittablerow &r : insolorbittable())
            found = found || r.t == k + 1;
        if (!found)
            return k;
        ++k;
    }
}

Torbitload loadorbitblocks(Torbitblocks &into, const std::string &name, double startmyr, double endmyr) {
    if (into.covers(name, startmyr, endmyr))
        return {};
    std::error_code ec;
    std::ifstream in;
    // The error_code overload reports a file system error without throwing. A directory or a
    // missing file leaves the stream closed and ends as notfound. Binary mode may leave carriage
    // returns in the lines, which parserow takes as blanks.
    if (!name.empty() && std::filesystem::is_regular_file(name, ec))
        in.open(name, std::ios::binary);
    if (!in.is_open()) {
        Torbitload r;
        r.status = Torbitstatus::notfound;
        r.message = "La04 orbital file not found";
        return r;
    }
    return loadstream(into, in, name, startmyr, endmyr);
}

Torbitload loadorbittext(Torbitblocks &into, const std::string &text, double startmyr, double endmyr) {
    std::istringstream in(text);
    return loadstream(into, in, "", startmyr, endmyr);
}

// ---- interpolation --------------------------------------------------------

void PINT(const double *xa, const double ya[][9], int n, double x, int nbf, double *y) {
    // Both arrays are used from index 1, so n can be at most 8.
    double C[9], D[9];
    for (int f = 1; f <= nbf; ++f) {
        int ns = 1;
        double dif = std::fabs(x - xa[1]);
        for (int i = 1; i <= n; ++i) {
            const double dift = std::fabs(x - xa[i]);
            if (dift < dif) {
                ns = i;
                dif = dift;
            }
            C[i] = ya[f][i];
            D[i] = ya[f][i];
        }
        y[f] = ya[f][ns];
        --ns;
        for (int m = 1; m <= n - 1; ++m) {
            for (int i = 1; i <= n - m; ++i) {
                const double ho = xa[i] - x;
                const double hp = xa[i + m] - x;
                double den = ho - hp;
                if (den == 0)
                    den = 1e-7;
                const double w = (C[i + 1] - D[i]) / den;
                D[i] = hp * w;
                C[i] = ho * w;
            }
            double dy;
            // Chooses the correction that keeps the path through the tableau centred on x. With n
            // = 8 and nearest point 4, ns is 3 here: m = 1 finds 6 < 7 and takes C[4], m = 2 finds
            // 6 < 6 false and takes D[3].
            if (2 * ns < n - m) {
                dy = C[ns + 1];
            } else {
                dy = D[ns];
                --ns;
            }
            y[f] += dy;
        }
    }
}

// Only a reference is kept, so the blocks must outlive the Telor and stay unchanged while it is
// used; itdebut_ and the gathered points are not refreshed.
Telor::Telor(const Torbitblocks &blocks) : b_(blocks), itdebut_(blocks.blocks.empty() ? 0 : blocks.itdebut()) {}

std::array<double, 4> Telor::operator()(double t) {
    const double u = t / b_.pas;
    // A repeated time returns the stored answer. The initial ttprev_ of -2e9 steps lies far below
    // the oldest time allowed, -250000 steps, so a first call is not taken for a repeat.
    if (u == ttprev_)
        return y_;
    ttprev_ = u;
    const double fi = std::floor(u);
    const auto i = static_cast<int64_t>(std::clamp(fi, -1e12, 1e12));
    // A time on a row is that row: the polynomial passes through it, and the
    // rows around it are not needed. So t = 0 takes the built-in row of
    // t = 0 although the rows 3 and 4 kyr after it are not built in.
    if (u == fi) {
        const int64_t g = i - itdebut_;
        const int64_t rows = static_cast<int64_t>(b_.blocks.size()) * orbitblockrows;
        // A whole step outside the loaded rows falls through to the gathering below, where its
        // window fails the range test too and the answer is NaN.
        if (g >= 0 && g < rows) {
            const Torbitrow &r =
                b_.blocks[static_cast<std::size_t>(g / orbitblockrows)][static_cast<std::size_t>(g % orbitblockrows)];
            ittprev_ = -2000000; // the 8 points are not gathered for this time
            y_ = {r.e, r.eps, r.cospi, r.sinpi};
            return y_;
        }
    }
    if (i != ittprev_) {
        ittprev_ = i;
        ++rebuilds;
        // For u = -1500.5 and itdebut_ = -2100, i is -1501 and first is 596. The points are then
        // the rows -1504..-1497, from blocks[5] row 96 to blocks[6] row 3, with the time between
        // points 4 and 5.
        const int64_t first = i - 3 - itdebut_;
        const int64_t rows = static_cast<int64_t>(b_.blocks.size()) * orbitblockrows;
        valid_ = first >= 0 && first + 7 < rows;
        for (int p = 1; p <= 8 && valid_; ++p) {
            const int64_t g = first + p - 1;
            const Torbitrow &r = b_.blocks[static_cast<std::size_t>(g / orbitblockrows)]
                                          [static_cast<std::size_t>(g % orbitblockrows)];
            // Back to years, the unit of the t given to PINT.
            ta_[p] = r.t * 1000;
            ya_[1][p] = r.e;
            ya_[2][p] = r.eps;
            ya_[3][p] = r.cospi;
            ya_[4][p] = r.sinpi;
        }
    }
    if (!valid_) {
        y_ = {nan_, nan_, nan_, nan_};
        return y_;
    }
    double y[5];
    PINT(ta_, ya_, 8, t, 4, y);
    ++interpolations;
    y_ = {y[1], y[2], y[3], y[4]};
    return y_;
}

// ---- astronomy ----------------------------------------------------------

double vraimoy(double hl, double e, double pibar) {
    // Turns a true longitude into a mean one by a series in e up to the third power, x being the
    // angle from perihelion. With e = 0 it returns hl unchanged.
    const double x = hl - pibar;
    const double beta = std::sqrt(1 - e * e);
    const double e2 = e * e, e3 = e2 * e;
    return hl - 2 * ((e / 2 + e3 / 8) * (1 + beta) * std::sin(x) - (e2 / 4) * (0.5 + beta) * std::sin(2 * x) +
                     (e3 / 8) * (1.0 / 3 + beta) * std::sin(3 * x));
}

double moyvrai(double hlm, double e, double pibar) {
    // The way back, from mean to true longitude, also up to the third power of e, so it undoes
    // vraimoy only to that order. For e = 0.0167 the leading term reaches 0.0334 radians, about
    // 1.9 degrees.
    const double x = hlm - pibar;
    const double e2 = e * e, e3 = e2 * e;
    return hlm + (2 * e - e3 / 4) * std::sin(x) + 1.25 * e2 * std::sin(2 * x) + (13.0 / 12) * e3 * std::sin(3 * x);
}

double cwj(double wd, double e, double pibar, double eps, double phi, double S0) {
    // Distance from the Sun in units of the semi-major axis; it is smallest, 1 - e, at wd = pibar.
    const double rho = (1 - e * e) / (1 + e * std::cos(wd - pibar));
    const double delta = std::asin(std::sin(eps) * std::sin(wd));
    // Latitudes within lim of the equator have both a sunrise and a sunset on that day.
    const double lim = pi / 2 - std::fabs(delta);
    if (-lim < phi && phi < lim) {
        // Rounding can put the cosine of the hour angle a hair outside [-1, 1]
        // right at a polar-day or polar-night edge.
        const double H0 = std::acos(std::clamp(-std::tan(phi) * std::tan(delta), -1.0, 1.0));
        // At the equator with delta = 0 and rho = 1, H0 is pi / 2 and the result is 1368 / pi,
        // about 435 W/m2.
        return S0 / (pi * rho * rho) * (H0 * std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::sin(H0));
    }
    // With delta = 0.4 the limit is 1.171: latitude 1.4 has the sun up all day and is handled
    // here, while -1.4 lies above -1.971 and gets the 0 of the polar night.
    if (phi >= pi / 2 - delta || phi <= -(pi / 2 + delta))
        return S0 * std::sin(phi) * std::sin(delta) / (rho * rho);
    return 0;
}

double wjour(double datedeg, double e, double eps, double pibarh, double phi) {
    return cwj(datedeg * pi / 180, e, pibarh + pi, eps, phi);
}

double wjcal(double datecaldeg, double e, double eps, double pibarh, double phi) {
    const double pibar = pibarh + pi;
    // The mean longitude at the vernal equinox, where the true longitude is 0. Dates count from
    // there, so the series leads 0 degrees back to a true longitude of about 0.
    const double hlm0 = vraimoy(0, e, pibar);
    const double hl = moyvrai(datecaldeg * pi / 180 + hlm0, e, pibar);
    return cwj(hl, e, pibar, eps, phi);
}

namespace {

// Neville's algorithm for one function through n points from xa[0], ya[0].
void POLINT(const double *XA, const double *YA, int N, double X, double &Y, double &DY) {
    // Used from index 1, so N can be at most 5, the k of QROMB.
    double C[6], D[6];
    int ns = 1;
    double dif = std::fabs(X - XA[0]);
    for (int i = 1; i <= N; ++i) {
        const double dift = std::fabs(X - XA[i - 1]);
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
        C[i] = YA[i - 1];
        D[i] = YA[i - 1];
    }
    Y = YA[ns - 1];
    --ns;
    DY = 0;
    for (int m = 1; m <= N - 1; ++m) {
        for (int i = 1; i <= N - m; ++i) {
            const double ho = XA[i - 1] - X;
            const double hp = XA[i + m - 1] - X;
            double den = ho - hp;
            // The XA must decrease, as the h of QROMB do; ho - hp is then positive and this
            // replacement is not used.
            if (den <= 0)
                den = 1e-9;
            const double w = (C[i + 1] - D[i]) / den;
            D[i] = hp * w;
            C[i] = ho * w;
        }
        if (2 * ns < N - m) {
            DY = C[ns + 1];
        } else {
            DY = D[ns];
            --ns;
        }
        Y += DY;
    }
}

// Romberg integration of f over a..b with 5-point extrapolation to h = 0, at
// most 20 refinements; toomany set when it did not converge (the last
// estimate is returned).
template <class Fn> double QROMB(const Fn &f, double a, double b, bool &toomany) {
    constexpr int jmax = 20, k = 5;
    double s[jmax + 2], h[jmax + 2];
    h[1] = 1;
    double sum = 0;
    int it = 1;
    double ss = 0, dss = 0;
    for (int j = 1; j <= jmax; ++j) {
        if (j == 1) {
            sum = 0.5 * (b - a) * (f(a) + f(b));
            it = 1;
        } else {
            // Only the midpoints of the current intervals are new; the earlier points are already
            // in sum. f has been called 17 times after j = 5 and 524289 times after j = 20.
            const double d = (b - a) / it;
            double x = a + 0.5 * d, t = 0;
            for (int i = 0; i < it; ++i, x += d)
                t += f(x);
            sum = 0.5 * (sum + (b - a) * t / it);
            it *= 2;
        }
        s[j] = sum;
        if (j >= k) {
            POLINT(&h[j - k + 1], &s[j - k + 1], k, 0.0, ss, dss);
            // The <= lets an integral of exactly 0, as in the polar night, end at j = 5. A NaN
            // integrand never passes and runs through all refinements.
            if (std::fabs(dss) <= 1e-6 * std::fabs(ss))
                return ss;
        }
        s[j + 1] = s[j];
        // The error of the trapezoid rule goes with the square of the interval, so halving the
        // interval quarters h.
        h[j + 1] = 0.25 * h[j];
    }
    toomany = true;
    return ss;
}

} // namespace

double wmcal(int mois, double e, double eps, double pibarh, double phi, bool &toomany) {
    const double pibar = pibarh + pi;
    const double hlm0 = vraimoy(0, e, pibar);
    const double month = 30 * pi / 180;
    // Month 1 starts 90 degrees before the equinox, month 12 starts 240 degrees after it.
    const double a = hlm0 + (mois - 4) * month;
    // Mean longitude grows evenly with time, so even steps in it give a mean over time. QROMB only
    // ever sets toomany, so the caller must clear it beforehand.
    auto F = [&](double hlm) { return cwj(moyvrai(hlm, e, pibar), e, pibar, eps, phi); };
    return QROMB(F, a, a + month, toomany) / month;
}

// Obliquity and perihelion drop out of the global annual mean. A circular orbit gives 1368 / 4 =
// 342 W/m2, a larger e slightly more.
double wam(double e) { return solarconstant / (4 * std::sqrt(1 - e * e)); }

// ---- the computation ----------------------------------------------------

int64_t insolationcount(double startmyr, double endmyr, double step) {
    // From -2 to 0 Myr in steps of 1000 years this is 2000 + 1 = 2001 rows.
    const double c = std::trunc(std::fabs(endmyr * 1e6 - startmyr * 1e6) / step + 1);
    // Capped before the cast, which is undefined for values beyond int64_t.
    return c > 9e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(c);
}

std::string insolationrangecheck(double startmyr, double endmyr, double step) {
    if (startmyr < -250 || endmyr < -250)
        return "Oldest possible age is -250 myr";
    if (startmyr > 0 || endmyr > 0)
        return "The future is not implemented in ZORV (use negative time values)";
    if (startmyr > endmyr)
        return "Start time must not be later than end time";
    const int64_t count = insolationcount(startmyr, endmyr, step);
    if (count > maxinsolationrows)
        return "At most " + std::to_string(maxinsolationrows) + " time steps; use a larger step size";
    // An output time on a whole kyr takes its own row; one between rows
    // interpolates through the rows up to 4 kyr after it, and those after
    // t = 0 come from the built-in table, which ends at c kyr.
    const int c = orbittablecontiguous();
    const double t0 = startmyr * 1e6;
    for (int64_t k = count - 1; k >= 0; --k) {
        // Must stay the same formula as in insolation(), so that both agree on which times fall on
        // a whole kyr.
        const double t = t0 + static_cast<double>(k) * step;
        const double kyr = t / 1000;
        // With c = 2, a time of -1.5 kyr needs rows up to -2 + 4 = 2 and passes, while -0.5 kyr
        // needs row 3 and is refused.
        if (std::floor(kyr) + 4 <= c)
            break; // every earlier time needs rows no later than this one
        if (kyr != std::floor(kyr))
            return "Orbital elements are built in only up to " + std::to_string(c) +
                   " kyr, so output times from -" + std::to_string(3 - c) +
                   " kyr on must fall on whole kyr (change the start time or the step size)";
    }
    return {};
}

Tinsolationresult insolation(const Torbitblocks &blocks, const Tinsolationoptions &o, const Trunhooks &hooks,
                             int threads) {
    Tinsolationresult r;
    const int64_t count = insolationcount(o.start, o.end, o.step);
    if (count < 1 || count > maxinsolationrows)
        return r;
    const auto n = static_cast<int32_t>(count);
    r.kyr.assign(static_cast<std::size_t>(n), 0.0);
    r.w.assign(static_cast<std::size_t>(n), 0.0);
    const double phi = o.latitude * pi / 180;
    const double t0 = o.start * 1e6;
    threads = std::max(1, threads);
    // One char per part and not vector<bool>, whose packed bits would let two threads write to the
    // same byte.
    std::vector<char> toomany(static_cast<std::size_t>(threads), 0);
    // Chunks of rows between progress reports; each chunk split into one
    // stretch of rows per thread, each with its own interpolation state.
    const int32_t chunk = std::max<int32_t>(1, n / 100);
    for (int32_t c0 = 0; c0 < n; c0 += chunk) {
        const int32_t c1 = std::min(n, c0 + chunk);
        const int32_t len = c1 - c0;
        const int parts = std::min<int32_t>(threads, len);
        parallelrows(parts, parts, [&](int32_t part) {
            Telor tel(blocks);
            // Parts count from 1, and neighbouring stretches meet without gap or overlap: 20 rows
            // in 8 parts start at 0, 2, 5, 7, 10, 12, 15 and 17.
            const int32_t lo = c0 + static_cast<int32_t>(static_cast<int64_t>(len) * (part - 1) / parts);
            const int32_t hi = c0 + static_cast<int32_t>(static_cast<int64_t>(len) * part / parts);
            bool tm = false;
            for (int32_t k = lo; k < hi; ++k) {
                const double t = t0 + static_cast<double>(k) * o.step;
                const auto el = tel(t);
                // atan2 depends only on the ratio and signs, so the interpolated pair need not
                // have length 1.
                const double pibarh = std::atan2(el[3], el[2]);
                double W = 0;
                switch (o.kind) {
                case Tinsolationkind::truelongitude: W = wjour(o.longitude, el[0], el[1], pibarh, phi); break;
                case Tinsolationkind::meanlongitude: W = wjcal(o.longitude, el[0], el[1], pibarh, phi); break;
                case Tinsolationkind::month: W = wmcal(o.month, el[0], el[1], pibarh, phi, tm); break;
                case Tinsolationkind::annual: W = wam(el[0]); break;
                }
                r.kyr[static_cast<std::size_t>(k)] = t * 0.001;
                r.w[static_cast<std::size_t>(k)] = W;
            }
            if (tm)
                toomany[static_cast<std::size_t>(part - 1)] = 1;
        });
        // Asked once per chunk. After a stop the rows not reached stay 0 and toomanysteps is not
        // filled in.
        if (!hooks.goon(static_cast<int>(static_cast<int64_t>(c1) * 100 / n))) {
            r.stopped = true;
            return r;
        }
    }
    r.toomanysteps = std::any_of(toomany.begin(), toomany.end(), [](char c) { return c != 0; });
    return r;
}

// Fills a local copy, so `o` changes only once all checks have passed.
std::string readinsolationoptions(const Tinsolationtexts &in, Tinsolationoptions &o) {
    Tinsolationoptions r;
    if (!trystrtofloat(in.step, r.step))
        return "Invalid numerical value for step size";
    if (r.step < 1)
        return "Step size must be greater than 1 year";
    if (!trystrtofloat(in.start, r.start))
        return "Invalid numerical value for start time";
    if (!trystrtofloat(in.end, r.end))
        return "Invalid numerical value for end time";
    if (std::string e = insolationrangecheck(r.start, r.end, r.step); !e.empty())
        return e;
    r.kind = in.kind;
    if (r.kind != Tinsolationkind::annual && !trystrtofloat(in.latitude, r.latitude))
        return "Invalid numerical value for latitude";
    if (r.kind == Tinsolationkind::truelongitude && !trystrtofloat(in.longitude, r.longitude))
        return "Invalid numerical value for longitude";
    // Both longitude kinds share one field; the kind decides whether wjour or wjcal reads it.
    if (r.kind == Tinsolationkind::meanlongitude && !trystrtofloat(in.meanlongitude, r.longitude))
        return "Invalid numerical value for longitude";
    r.month = std::clamp(in.month, 1, 12);
    o = r;
    return {};
}
