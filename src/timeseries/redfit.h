// REDFIT: the spectrum of an unevenly spaced series tested against red noise,
// a first-order autoregressive (AR(1)) background (Schulz and Mudelsee 2002).
//
// The spectrum is Welch's overlapped-segment average of Lomb-Scargle Fourier
// transforms (Scargle 1989) of detrended, windowed segments that overlap by
// half a segment. The persistence time tau of the AR(1) background is fitted
// directly on the uneven times by least squares (Mudelsee 2002), and about a
// thousand AR(1) surrogate series at the same times give the bias correction
// of the spectrum and the Monte Carlo levels; the chi-square levels come from
// the equivalent degrees of freedom of the window and segment count.
//
// Conventions: 1-based vectors (element 0 unused); times strictly ascending;
// values centred. Messages go through dialogs(): errors as error dialogs, the
// estimation warnings (at most one per computation) as plain messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include <functional>

#include "numlib/runhooks.h"
#include "sheet/extraction.h"

inline constexpr int redfitmaxpoints = 6000;
// The spectrum reaches the mean Nyquist frequency.
inline constexpr double redfithifac = 1.0;
// Surrogate series of the Monte Carlo test.
inline constexpr int redfitnsim = 1000;
// Segments shorter than this make the bias correction of the lag-1
// coefficient, which divides by nseg - 4, meaningless.
inline constexpr int redfitminseg = 5;

// The spectral windows, in the order of the window selector: the 6-dB
// bandwidth in units of df * ofac, and the correlation of neighbouring
// segments at 50% overlap (Harris 1978).
struct Tredfitwindow {
    const char *name;
    double bandwidth;
    double c50;
};
std::span<const Tredfitwindow> redfitwindows();

struct Tredfitoptions {
    double ofac = 2;     // oversampling, 1..64
    int n50 = 2;         // segments, 1..10
    int iwin = 0;        // index into redfitwindows()
    bool mctest = false; // 1000 surrogates and their levels; else one surrogate
    int threads = 0;     // threads for the surrogate spectra; 0: as the cores allow
};

// The sizes that follow from the times and the options: nseg =
// trunc(2 np / (n50 + 1)) points per segment, df = 1 / (ofac avgdt nseg),
// nfreq = trunc(hifac / (2 avgdt) / df + 1) frequencies 0, df, ..
// (0 when the span of the times overflows)
struct Tredfitsizes {
    int nseg = 0;
    int nfreq = 0;
    double avgdt = 0; // mean sampling interval
    double df = 0;
};
Tredfitsizes redfitsizes(const TarrayE &t, int np, double ofac, double hifac, int n50);

// Bytes a computation needs: the trigonometric tables, 2 (nseg + 1)(nfreq + 1)
// (n50 + 1) doubles, and the surrogate spectra, nsim (nfreq + 1).
int64_t redfitbytes(const TarrayE &t, int np, const Tredfitoptions &o);

// The refusal of a computation before it starts ("" when it may run): too
// short segments, times whose span overflows, or more memory than the
// program's budget.
std::string redfitrefusal(const TarrayE &t, int np, const Tredfitoptions &o);

// ---- the series --------------------------------------------------------

enum class Tredfiterror {
    none,
    nocolumns,      // "No data selected"
    toomanycolumns, // "One or two columns must be selected"
    unequal,        // "Equal number of values in the two columns required"
    toolong,        // "Max N=6000 for REDFIT"
    toofew,         // "More than one value pair must be given"
    duplicates,     // "Duplicate time values not supported"
};
const char *redfitmessage(Tredfiterror e);

// The series of one column (positions within the column as times) or two
// (times, values), paired by position where both are known; the values
// centred on their mean, then the points sorted by time. t and x are sized
// np + 1.
Tredfiterror redfitseries(const Tcolumns &columns, TarrayE &t, TarrayE &x, int &np);

// ---- the routines ------------------------------------------------------

namespace redfit {

// The error flag of a computation and whether an estimation warning may
// still be shown.
struct Tflags {
    int ierr = 0;
    bool showerr = true;
};

// The least-squares sum of an AR(1) fit with coefficient a per unit time:
// sum over i = 2..n of (x[i] - x[i-1] sign(a) |a|^(t[i] - t[i-1]))^2.
double ls(double a, const TarrayE &t, const TarrayE &x, int n);

// Brent's minimisation of ls on the triple (ax, bx, cx), which need not
// bracket a minimum (Numerical Recipes' brent with tol1 = tol |x| + 1e-18);
// returns the least value and its abscissa in xmin. After 100 iterations:
// "brent: exceed maximum iterations", ierr = 1, the best point so far.
double brent(double ax, double bx, double cx, double tol, double &xmin, const TarrayE &xfunc,
             const TarrayE &yfunc, int nfunc, Tflags &flags);

// The coefficient in (-2, 2) minimising ls from three searches started at
// 1/e, above it and below it; nmu = 1 when they found different minima.
// After a failed search: "Error in MINLS (call to brent)", amin unchanged.
void minls(int n, const TarrayE &t, const TarrayE &x, double &amin, int &nmu, Tflags &flags);

// Lag-1 coefficient of an equidistant sequence: sum x[i] x[i-1] / sum x[i]^2,
// both over i = 2..n.
double rhoest(int n, const TarrayE &x);

// Mean and sample variance of data[1..length-1] (two-pass, with the
// rounding correction).
void avevar(const TarrayE &data, double &ave, double &vvar);

// tau and the lag-1 coefficient for one segment of n points. Sets ierr when
// the search failed or its minimum lies outside (0, 1), where no
// persistence follows.
void tauest(const TarrayE &t, const TarrayE &x, int n, double &tau, double &rhoavg, Tflags &flags);

// The persistence time of the whole series: the bias-corrected lag-1
// coefficients of the n50 segments averaged. ierr = 1 when a segment failed
// or the average lies outside (0, 1); tau is then not valid.
double gettau(const TarrayE &t, const TarrayE &x, int np, int n50, Tflags &flags);

// The tables of a segmented Lomb-Scargle spectrum that depend only on the
// times: built once on the data pass, then read by any number of surrogate
// passes (also at once from several threads).
struct Ttables {
    Tredfitsizes sz;
    int n50 = 0;
    double ofac = 0;
    // Per segment s (0-based): its times, window weights (nseg each); per
    // segment and frequency i = 2..nfreq (index (s nfreq + i - 1)): the
    // time offset wtau and, as the transform needs them, cos and sin of
    // wtau, 1/sqrt of the cosine and sine sums and the cross sum; per
    // segment, frequency and point the cosine and sine of the shifted phase.
    std::vector<double> twk, ww, wtau, cphase, sphase, cterm, sterm, cross, tcos, tsin;
};

// The 1-based window weights of one segment's times t[1..nel], their squares
// summing to nel.
TarrayE winwgt(const TarrayE &t, int iwin);

// The data pass: the tables for these times and options. ask, when given,
// is called before each segment's frequency on every thread, as spectrbatch
// calls it; once it says stop the rows not begun are left and the tables
// are unfinished (at 6000 points they take seconds).
Ttables buildtables(const TarrayE &t, int np, double ofac, double hifac, int n50, int iwin, int threads,
                    const std::function<bool()> &ask = {});

// The averaged spectrum of the values x at the tables' times into
// gxx[1..nfreq] (sized nfreq + 1 by the caller): Lomb-Scargle transforms of
// the detrended, weighted segments, their squared moduli summed and scaled
// by 2 / (n50 nseg df ofac).
void spectr(const Ttables &tb, const TarrayE &x, TarrayE &gxx);
// spectr of several series at once on `threads` threads, gxx[b] sized
// nfreq + 1 for xs[b]; each series' spectrum is the same as spectr gives.
// ask, when given, is called before each frequency on every thread (the
// calling thread may ask its hooks there, the others only learn of a stop);
// once it says stop the frequencies not begun are left and the spectra are
// unfinished.
void spectrbatch(const Ttables &tb, std::span<const TarrayE *const> xs, std::span<TarrayE *const> gxx, int threads,
                 const std::function<bool()> &ask = {});

// The 6-dB bandwidth df ofac factor (0 for an unknown window).
double winbw(int iwin, double df, double ofac);
// Equivalent degrees of freedom: 2 n50 / (1 + c2 - c2 / n50), c2 = 2 c50^2.
double getdof(int iwin, int n50);

// The cached second deviate of the polar method.
struct Tgasdev {
    int iset = 0;
    double gset = 0;
};
// A standard normal deviate by the polar Box-Muller method, two uniforms
// from the hooks per pair (v1 first).
double gasdev(Tgasdev &cache, const Trunhooks &hooks);
// An AR(1) series of unit variance and persistence tau at the times t.
void makear1(const TarrayE &t, int np, double tau, TarrayE &red, Tgasdev &cache, const Trunhooks &hooks);

} // namespace redfit

enum class Tredfitstatus {
    ok,
    refused,      // redfitrefusal's message was shown; nothing computed
    gettaufailed, // "Error in GETTAU" was shown; nothing valid
    chi2failed,   // a chi-square quantile failed: only tau is valid
    stopped,      // the hooks stopped the run
};

struct Tredfitresult {
    Tredfitstatus status = Tredfitstatus::refused;
    Tredfitoptions options;
    int nout = 0, nseg = 0;
    double tau = 0, varx = 0, dof = 0, alphacrit = 0, bandwidth = 0;
    // Elements 1..nout: the frequencies, the spectrum, the theoretical AR(1)
    // spectrum scaled to the data's variance, the bias correction, the
    // corrected spectrum gxx / corr, and the Monte Carlo levels (0 without
    // Monte Carlo).
    TarrayE freq, gxx, gredth, corr, gxxc, ci80, ci90, ci95, ci99;
    double fac80 = 0, fac90 = 0, fac95 = 0, fac99 = 0, faccrit = 0;
    // The runs of the sign of gxxc - gredth and their 5% interval.
    int runs = 0, runslow = 0, runshigh = 0;
    // The runs test holds only for the rectangle window, no oversampling,
    // one segment and Monte Carlo.
    bool runsshown = false;
};

// The whole computation on a prepared series (redfitseries). The hooks are
// asked by time (Tpacer), between the frequencies of the surrogates'
// spectra, with the per cent of the simulations done, and give the uniform deviates of
// the surrogates. Surrogate series are drawn one after the other; their
// spectra are computed side by side, so the result does not depend on the
// number of threads.
Tredfitresult redfitcompute(const TarrayE &t, const TarrayE &x, int np, const Tredfitoptions &o,
                            const Trunhooks &hooks);
