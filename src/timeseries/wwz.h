// The weighted wavelet Z-transform of an unevenly sampled series (Foster
// 1996): at each time tau of a grid and frequency f, a constant, cos and
// sin of 2 pi f (t - tau) fitted by least squares with the Gaussian weights
// exp(-c z^2), z = 2 pi f (t - tau), c = 1/72; Z = (n_eff - 3) V_fit /
// (2 (V_x - V_fit)), n_eff = (sum w)^2 / sum w^2, from the weighted
// variances of the data and the fit.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

inline constexpr int wwzminpoints = 32;
inline constexpr double wwzdcon = 1.0 / 72;

enum class Twwzerror {
    none,
    notwocolumns, // "Two columns must be selected"
    unequal,      // "Columns must have equal number of data points"
    toofew,       // "At least 32 values must be given"
    equaltimes,   // "Times must not all be equal"
};
const char *wwzmessage(Twwzerror e);

// The rows where both columns have a value, sorted by time (the forward
// scan of the fit needs ascending times; any row order then gives the same
// result), the values detrended by the least-squares line. dt and dx sized
// numdat + 1.
Twwzerror wwzseries(const Tcolumns &columns, TarrayE &dt, TarrayE &dx, int &numdat);

struct Twwz {
    int ntau = 0, nfreq = 0;
    double dtstep = 0;
    TarrayE tau, freq, coi; // 1..ntau, 1..nfreq, 1..ntau (a frequency)
    TarrayDD all;           // all[i][j]: Z at tau[i], freq[j]
    bool stopped = false;
};

// The grids: 401 (or 400) times from t_1 in steps of span/400, 1001
// frequencies from 1/span to 100/span; the cone of influence
// F dtstep (i - 1) from both ends, F = (4 pi / (a + sqrt(a^2 + 2))) / sqrt 2
// with a = 1/sqrt(2c), as frequencies (its reciprocal), 100,000 at the ends.
void wwzgrids(const TarrayE &dt, int numdat, Twwz &r);

// Z at one time and frequency. A cell with n_eff <= 3, or whose normal
// matrix is singular or numerically so (a pivot below 1e-10 of its starting
// diagonal entry), is 0; so is a Z below 1e-9.
double wwzcell(const TarrayE &dt, const TarrayE &dx, int numdat, double tau, double freq, int &nstart);

// The whole transform; the grid times side by side on `threads` threads
// (0: as the cores allow), the same result on any number. Each grid time
// takes its points one by one over all the frequencies in their reach, the
// phase and weight carried from one frequency to the next by recurrences
// (within about 1e-14 of wwzcell's direct evaluation). The hooks are asked
// by time (Tpacer) from the calling thread, between the grid times it takes.
Twwz wwz(const TarrayE &dt, const TarrayE &dx, int numdat, const Trunhooks &hooks, int threads = 0);
