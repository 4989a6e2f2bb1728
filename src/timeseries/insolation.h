// Insolation at the top of the atmosphere over the last 250 million years,
// from the Earth's orbital elements (eccentricity, obliquity, longitude of
// perihelion).
//
// The elements come from a text file of the La04 orbital solution, one row
// every 1 kyr going back from t = 0, and from a small table built in for the
// times after t = 0. The reader loads the part of the file a computation
// needs into blocks of 100 rows; Telor interpolates the elements at any time
// through the 8 neighbouring rows; the astronomy gives daily insolation at a
// true or mean longitude, a 30-degree "month" mean or the global annual mean.
// Plain functions, no widgets; the file is untrusted input.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numlib/runhooks.h"

// ---- orbital elements ---------------------------------------------------

// One row: time (kyr), eccentricity, obliquity (radians), cos and sin of the
// longitude of perihelion.
struct Torbitrow {
    double t, e, eps, cospi, sinpi;
};

inline constexpr int orbitblockrows = 100;

// The blocks loaded for one range of times. Block b (b <= 0) holds the rows
// of times 100 b .. 100 b + 99 kyr in increasing time; blocks[s] is block
// b1 + s. Block 0 is the built-in table, whose missing rows are NaN.
struct Torbitblocks {
    std::vector<std::array<Torbitrow, orbitblockrows>> blocks;
    int b1 = 0, b2 = 0;
    double pas = 1000; // the time step of the rows in years, from the data
    bool loaded = false;
    std::string filename; // what they were read from

    // The blocks needed for start..end (Myr): b1 holds S - 100, b2 holds
    // E + 99 kyr (at most 0).
    static int firstblock(double startmyr);
    static int lastblock(double endmyr);
    // True when the blocks cover the blocks start..end needs.
    bool covers(const std::string &name, double startmyr, double endmyr) const;
    // The time of the first loaded row, in steps.
    int32_t itdebut() const;
};

// The built-in rows for t >= 0 (time in kyr, e, obliquity, perihelion).
struct Torbittablerow {
    double t, e, eps, pibar;
};
const std::vector<Torbittablerow> &insolorbittable();
// The last row k of the built-in table such that rows 0..k kyr are all there.
int orbittablecontiguous();

// The question before the file dialog: what the orbital file must hold.
inline constexpr const char *orbitfilequestion =
    "Please open the orbital parameters file: a text file of the La04 solution with one line per kyr "
    "from t = 0 back in time, each holding the time (kyr), eccentricity, obliquity (radians) and "
    "longitude of perihelion (radians), separated by blanks";

enum class Torbitstatus { ok, notfound, readerror };
struct Torbitload {
    Torbitstatus status = Torbitstatus::ok;
    int line = 0; // the file's line (1-based) where reading failed
    std::string message;
};

// Loads into `into` the blocks for start..end (Myr; start <= end <= 0) from
// the file `name`, unless `into` already covers that range from that file
// (nothing read then). On a failure `into` is left as it was.
Torbitload loadorbitblocks(Torbitblocks &into, const std::string &name, double startmyr, double endmyr);
// The same from text in memory (the file's content), for the fuzz target.
Torbitload loadorbittext(Torbitblocks &into, const std::string &text, double startmyr, double endmyr);

// Polynomial interpolation (Neville) of nbf functions through the n points
// (xa[i], ya[f][i]) at x, i and f 1-based, into y[1..nbf].
void PINT(const double *xa, const double ya[][9], int n, double x, int nbf, double *y);

// Interpolation of the elements at any time of the loaded blocks, through the
// rows of times i - 3 .. i + 4 steps around i = floor(t / step). One state per
// thread; repeated times and times within one step reuse the work done.
class Telor {
  public:
    explicit Telor(const Torbitblocks &blocks);
    // Eccentricity, obliquity, cos and sin of the longitude of perihelion at
    // time t (years); NaN where the rows needed are not loaded.
    std::array<double, 4> operator()(double t);
    int interpolations = 0; // polynomial evaluations done (for the tests)
    int rebuilds = 0;       // times the 8 points were gathered

  private:
    const Torbitblocks &b_;
    int32_t itdebut_;
    double ttprev_ = -2e9;
    int64_t ittprev_ = -2000000;
    double ta_[9] = {};
    double ya_[5][9] = {};
    std::array<double, 4> y_{};
    bool valid_ = true;
};

// ---- astronomy ----------------------------------------------------------

inline constexpr double solarconstant = 1368.0; // W/m2

double vraimoy(double hl, double e, double pibar);
double moyvrai(double hlm, double e, double pibar);
// Daily insolation at true longitude wd (radians from the vernal equinox).
double cwj(double wd, double e, double pibar, double eps, double phi, double S0 = solarconstant);
// Daily insolation at a true longitude in degrees; pibarh as interpolated.
double wjour(double datedeg, double e, double eps, double pibarh, double phi);
// Daily insolation at a mean longitude in degrees from the vernal equinox.
double wjcal(double datecaldeg, double e, double eps, double pibarh, double phi);
// Mean insolation of month 1..12 (30 degrees of mean longitude; month 4
// starts at the vernal equinox). toomany set when Romberg did not converge.
double wmcal(int mois, double e, double eps, double pibarh, double phi, bool &toomany);
// Global mean annual insolation.
double wam(double e);

// ---- the computation ----------------------------------------------------

enum class Tinsolationkind { truelongitude = 1, meanlongitude = 2, month = 3, annual = 4 };

struct Tinsolationoptions {
    double start = -2, end = 0; // Myr
    double step = 1000;         // years
    Tinsolationkind kind = Tinsolationkind::month;
    double latitude = 0;  // degrees
    double longitude = 0; // degrees, true or mean by kind
    int month = 1;
};

// The most output rows a computation produces.
inline constexpr int64_t maxinsolationrows = 1000000;

// Number of output rows: trunc(|end - start| 10^6 / step + 1).
int64_t insolationcount(double startmyr, double endmyr, double step);
// The refusals of a range before any file is read ("" when it is fine), in
// their order: too old, in the future, start after end, too many rows, rows
// of the built-in table missing.
std::string insolationrangecheck(double startmyr, double endmyr, double step);

struct Tinsolationresult {
    std::vector<double> kyr, w;
    bool toomanysteps = false; // some month integral did not converge
    bool stopped = false;      // the run was told to stop
};

// The table: row k at t = start 10^6 + k step years. Rows run in parallel on
// up to `threads` threads (one Telor per worker); the result is the same on
// any number of threads. The blocks must cover the range.
Tinsolationresult insolation(const Torbitblocks &blocks, const Tinsolationoptions &o, const Trunhooks &hooks,
                             int threads = 1);

// The window's entries as typed (numbers in the locale's format).
struct Tinsolationtexts {
    std::string step, start, end, latitude, longitude, meanlongitude;
    Tinsolationkind kind = Tinsolationkind::month;
    int month = 1;
};
// Reads and checks the entries in the window's order (step, start, end, the
// range, then the latitude and longitude the kind uses); "" and the options
// filled, or the message of the first refusal.
std::string readinsolationoptions(const Tinsolationtexts &in, Tinsolationoptions &o);
