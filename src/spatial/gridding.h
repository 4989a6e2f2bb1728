// Gridding: values measured at scattered points (x, y, z) interpolated onto
// a regular grid of nodes by inverse distance weighting, a thin-plate spline,
// the radial kernel r ("Multiquadric") or ordinary kriging with standard
// errors, each on the residuals of a least-squares trend plane that is added
// back to every estimate; and the leave-one-out twin of each method. Plain
// functions on our arrays, no widgets; the semivariogram models are numlib's.
//
// Conventions: vectors and matrices 1-based (element 0 unused). The grid has
// rows 1..M from the top edge (y = maxy) to the bottom (y = miny) and columns
// 1..N from the left; node (i, j) lies at x = minx + (j-1)(maxx-minx)/(N-1),
// y = miny + (M-i)(maxy-miny)/(M-1), edges included. Distances are Euclidean
// in the units of x and y.
#pragma once

#include <cmath>
#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "numlib/semivariogram.h"

namespace gridding {

// The methods, in the order of the window's "Algorithm" buttons.
enum Tgridmethod : int { inverse = 0, spline = 1, multiquadric = 2, kriging = 3 };

// Outcomes of computegrid; griderrortext gives the message of each.
enum Tgriderror : int {
    gridok = 0,
    badrows,         // "Invalid numerical value for rows"
    badcolumns,      // "Invalid numerical value for columns"
    toolarge,        // "Grid size is limited to 1000 rows and 1000 columns"
    badneighbourhood, // "Invalid neighbourhood value"
    nomodel,         // "Semivariogram not specified"
    negativemodel,   // "Kriging needs a semivariogram with nugget and scale of 0 or more"
    singular,        // gridsingularmessage, in Tgridresult::message
    cancelled,       // stopped through the run hooks; no message
};
const char *griderrortext(int error);

// The refusals of systems that cannot be solved: the trend plane of points
// on one line, and the spline or kriging system of points at one place.
inline constexpr const char *gridtrendfailedmessage = "Gridding failed - the points lie on one line";
inline constexpr const char *gridsingularmessage =
    "Gridding failed - the interpolation can not be solved (points at one place?)";

// The largest number of rows and of columns: a bound on the grid's memory
// (two matrices of doubles) and on the time of a run.
inline constexpr int maxgridside = 1000;
// The most points a selection may have: the pair table and the spline and
// kriging systems grow with n^2 (5000 points: about 200 MB each).
inline constexpr int maxgridpoints = 5000;

// The gridded square: side 1.05 x the larger of the x and y ranges, centred
// on the centre of the points' bounding box.
struct Tgridsquare {
    double minx = 0, maxx = 0, miny = 0, maxy = 0;
};
Tgridsquare boundgridding(const TarrayE &x, const TarrayE &y, int n);

// The trend plane z = b0 + b1 x + b2 y by least squares from the 3 x 3
// normal equations, solved by Gauss-Jordan elimination with full pivoting.
// False, with gridtrendfailedmessage, when the system is singular or ill
// conditioned (points on one line). The equations are formed on x and y
// times 2^-ex and z times 2^-ez (ex, ez the exponents of their largest
// magnitudes: exact), so that huge or tiny values neither overflow nor
// underflow the sums of squares; the plane is evaluated in the same scaled
// units, and b0, b1, b2 are its coefficients in the data's units (infinite
// or 0 where a double cannot hold them).
// The power of two of values v[1..n] (the exponent of the largest
// magnitude; 0 when all are 0), by which trendplane and computegrid scale
// them; of x and y together for coordinates.
int gridexponent(const TarrayE &v, int n);
int gridexponent(const TarrayE &x, const TarrayE &y, int n);

struct Tgridtrend {
    double b0 = 0, b1 = 0, b2 = 0;
    int ex = 0, ez = 0;              // the powers of two of the fit
    double s0 = 0, s1 = 0, s2 = 0;   // the coefficients on the scaled data
    double at(double x, double y) const {
        return std::ldexp(s0 + s1 * std::ldexp(x, -ex) + s2 * std::ldexp(y, -ex), ez);
    }
};
bool trendplane(const TarrayE &x, const TarrayE &y, const TarrayE &z, int n, Tgridtrend &trend, std::string &message);

struct Tgridoptions {
    int method = inverse;
    int neighbourhood = 10; // k of inverse distance weighting, 1..n
    int rows = 100, columns = 100;
    Tsemivarparams model;   // kriging's semivariogram; model -1: none chosen
    // The model's nugget and scale are those of the values divided by
    // 2^modelexponent (its range is in the units of x and y), so that the
    // semivariogram of huge or tiny values can be given at all.
    int modelexponent = 0;
    bool crossvalidate = false;
    int threads = 1;        // rows (and left-out points) spread over threads
};

struct Tgridresult {
    int method = inverse;   // the method that made grd (and varians)
    int rows = 0, columns = 0;
    Tgridsquare square;
    TarrayDD grd;           // estimates of z, rows+1 x columns+1
    TarrayDD varians;       // kriging standard errors (0 for other methods)
    bool crossvalidated = false;
    TarrayE zjack;          // leave-one-out estimates of z at the points
    std::string message;    // gridsingularmessage on `singular`
};

// Grids z at the points (x, y)[1..n] (n >= 4) with the trend removed and
// added back. Every method runs on x and y times 2^-ex and the residuals
// times 2^-ez (ex, ez the exponents of the largest |x|, |y| and |z|: exact),
// the model converted to those units, and the estimates and standard errors
// are multiplied back by 2^ez, so huge and tiny values give the same grid
// times the same power of two. Every node is one independent estimate, so the rows run on
// options.threads threads with the same numbers as on one; progress is
// reported per finished row from the calling thread and a false answer
// stops the run (`cancelled`). On any error `out` keeps its grids (on
// `singular` its message receives gridsingularmessage).
//
// - Inverse distance: the n distances from a node sorted ascending with the
//   residuals carried along (heap sort; among equal distances its order
//   decides which fall among the k nearest); the k nearest weighted 1/d; a
//   point at distance 0 among them gives its residual.
// - Spline: weights w and plane a0 + ax X + ay Y solving the (n+3) system
//   [K(r_ij) 1 x y; 1 x y 0] [w; a] = [r; 0] (no smoothing), K(r) = r^2 ln r
//   (K(0) = 0), or K(r) = r for multiquadric. The spline of coordinates
//   / 1000, built in coordinates centred on the middle of their range and
//   in units of the power of two near their spread from it: the same
//   interpolant (a shift or change of unit of the coordinates changes the
//   weights and the plane, not the spline), in a system that is well posed
//   whatever the coordinates' offset and unit.
// - Kriging: the (n+1) matrix [gamma(d_ij) (zero diagonal) 1; 1 0] inverted
//   once; at a node g = (gamma(d_i0); 1), estimate g' A^-1 (r; 0), variance
//   g' A^-1 g (the weights times g plus the Lagrange multiplier), standard
//   error its root, 0 where rounding makes it negative.
// - Leave-one-out: the method rebuilt on the other n-1 points (trend and
//   semivariogram not refitted) at each point; inverse distance takes
//   min(k, n-1) neighbours.
int computegrid(const TarrayE &x, const TarrayE &y, const TarrayE &z, int n, const Tgridtrend &trend,
                const Tgridoptions &options, const Trunhooks &hooks, Tgridresult &out);

} // namespace gridding
