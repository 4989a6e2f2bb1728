// The empirical semivariogram of values at known distances and its four
// model shapes, with the least-squares fit of nugget and scale and the search
// of the range. Shared by the windows that show a semivariogram; no window
// state: the caller owns the pairs, the bins and the parameters.
//
// Conventions: vectors 1-based (element 0 unused). A model is
//   gamma(h) = nugget + scale * shape(h / range),
// shape 0 at h = 0, so every model gives the nugget there.
#pragma once

#include <functional>
#include <vector>

#include "numlib/arrays.h"

// The models, in the order of the "Model:" combo box.
enum Tsemivarmodel : int { semispherical = 0, semiexponential = 1, semigaussian = 2, semicubic = 3 };
inline constexpr int semimodelcount = 4;
const std::vector<const char *> &semimodelnames();

struct Tsemivarparams {
    int model = semispherical;
    double nugget = 0, range = 0, scale = 0;
};

// The model's shape at distance h for the range a, r = h/a (0 at h = 0,
// also for a = 0): spherical 1.5r - 0.5r^3 up to r = 1, then 1; exponential
// 1 - exp(-r); Gaussian 1 - exp(-r^2); cubic 7r^2 - 8.75r^3 + 3.5r^5 -
// 0.75r^7 up to r = 1, then 1 (the exponential and Gaussian ranges are the
// scale parameters of the exponentials, without a factor 3). An unknown
// model gives 0.
double semishape(int model, double h, double range);

// The model's semivariance at h; an unknown model gives 0.
double semimodel(double h, const Tsemivarparams &p);

// The pairs i = 2..n, j = 1..i-1 in this order of a distance matrix
// dist[1..n][1..n] (lower triangle read) and values v[1..n]: dvec[k] the
// distance, svec[k] half the squared difference, k = 1..n(n-1)/2.
void semipairs(const TarrayDD &dist, const TarrayE &v, int n, TarrayE &dvec, TarrayE &svec);

// The pairs averaged in numbins equal bins of [0, maxx], maxx the largest
// distance: bin k holds the distances (k-1) maxx/numbins <= d < k maxx/numbins,
// and the largest distance, which that rule would leave out, the last bin.
// bindvec and binsvec hold the mean distance and semivariance of each bin, 0
// for an empty one; count the number of pairs.
struct Tsemibins {
    int numbins = 0;
    double maxx = 0;
    TarrayE bindvec, binsvec;
    TarrayI count;
};
void calcbins(const TarrayE &dvec, const TarrayE &svec, int pairs, int numbins, Tsemibins &out);

// Nugget 0, range 0.8 maxx, scale the largest bin mean; the model kept.
void semidefaults(const Tsemibins &bins, Tsemivarparams &p);

// The sum of squared differences of the bin means from the model over all
// bins, empty ones (at (0, 0)) included, so each adds nugget^2.
double semisserror(const Tsemibins &bins, const Tsemivarparams &p);

// Linear least squares of y[1..ndata] on the ma basis functions that
// basis(x, afunc) puts into afunc[1..ma], by singular value decomposition
// (Numerical Recipes 2nd ed. svdfit): singular values below 1e-5 times the
// largest are dropped, so a basis that is not of full rank still gives the
// least-squares fit of smallest norm. a[1..ma] receives the coefficients; u
// (max(ndata, ma) x ma), v (ma x ma) and w (ma) are work space sized by the caller.
// Returns the sum of squared residuals; infinity when the decomposition does
// not converge, so that a search over fits passes this one by.
double svdfit(const TarrayE &x, const TarrayE &y, int ndata, TarrayE &a, int ma, TarrayDD &u, TarrayDD &v,
              TarrayE &w, const std::function<void(double, TarrayE &)> &basis);

// "Optimize": for every model and the ranges maxx/2 + j maxx/1000 from the
// first class's mean distance (the first positive one; j >= -499) up to
// j = 1000, nugget and scale fitted to the bin means by least squares with
// nugget >= 0 and scale >= 0 (svdfit on the basis 1, shape when that fit
// keeps both non-negative, else the better of the scale alone and the
// nugget alone: the minimum of a convex quadratic on the quadrant), and of
// the fits with a scale above 0 the one of least squared error kept; a
// later fit replaces it only when smaller by more than 1e-12 relative, so
// equal fits keep the earlier model and the shorter range however rounding
// falls. The ranges below maxx/2 find semivariance that levels off within
// the first classes; data whose best range is maxx/2 or more get the fit of
// those ranges alone. An unconstrained fit can give a negative scale or
// nugget (semivariance falling with distance), which is no semivariogram
// and makes kriging's system meaningless. sserror receives the best sum.
// When no range gives a scale above 0 (bins that do not rise at all), the
// result has model -1 and sserror is infinite.
Tsemivarparams semioptimize(const Tsemibins &bins, double *sserror = nullptr);

// What the windows say when semioptimize finds no fit with a scale above 0.
inline constexpr const char *seminofitmessage = "No semivariogram model with a positive scale fits the classes";
