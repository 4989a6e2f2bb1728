// Orientations on the sphere: lines (trend and plunge) and planes (dip
// azimuth and dip, or strike and dip by the right-hand rule) as unit
// vectors, their lower-hemisphere projection on a stereonet (equal area,
// Schmidt; equal angle, Wulff), the mean direction and orientation tensor,
// the Bingham test of uniformity, great circles, and the modified Kamb
// density grid with its contour segments clipped to the net. Plain
// functions, no widgets.
//
// Conventions: angles in the sheet are degrees; a unit vector is (east,
// north, up), so a positive plunge points down; projected points are in
// units of the net's radius (the unit disc), north up and east right. Planes
// are carried by their upward normal, which projects to their pole.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "numlib/runhooks.h"

namespace spherical {

// The three data formats of the window's "Data format" box, in its order.
enum class Tformat { trendplunge, dipazimdip, strikedip };
// The two projections of "Projection", numbered as optproj.
enum class Tprojection { equalarea = 1, equalangle = 2 };
// The smoothings of "Smoothing", numbered as optsmooth.
enum class Tsmoothing { inversearea = 1, inverseareasquared = 2, exponential = 3 };

struct Tvec3 {
    double x = 0, y = 0, z = 0; // east, north, up
};

// One datum as the net draws it.
struct Tdatum {
    Tvec3 v;                    // the unit vector (a plane's upward normal)
    double planeangle = 0;      // 90 - inclination, degrees: the apex of its great circle
    double planeazimuth = 0;    // the azimuth its great circle is turned by, degrees
    double colatitude = 0;      // from up, radians (sphstat's input)
    double azimuth = 0;         // radians
};

// The datum of azimuth e and inclination d (degrees) in the given format:
// a dip becomes d - 90 and a right-hand-rule strike e + 90, which turns a
// plane into its upward normal; then (cos d sin e, cos d cos e, -sin d).
Tdatum makedatum(double e, double d, Tformat format);

// The lower-hemisphere projection of the vector (dcx, dcy, dcz) into the unit
// disc: z reversed, and the whole vector reversed when z is then negative
// (an upward vector shows as its antipode); then (c x, c y) with
// c = 1/sqrt(1 + z) (equal area) or 1/(1 + z) (equal angle). False, with x
// and y unchanged, for a vector that is not finite.
bool SphereProject2(double dcx, double dcy, double dcz, double &x, double &y, Tprojection proj);
// The direction of the point (x, y) of the square [-1, 1]^2 under the inverse
// projection: with a = x^2 + y^2, equal angle z = (1 - a)/(1 + a), b = z + 1;
// equal area b = sqrt|2 - a|, z = 1 - a; the direction (b x, b y, -z), a
// unit vector (upward beyond the primitive circle).
Tvec3 SphereBProject(double x, double y, Tprojection proj);

// Mean direction and orientation tensor of k directions given as
// (colatitude, azimuth) in radians, each the unit vector
// (sin th cos ph, sin th sin ph, cos th) (north, east, up), with optional
// weights (N is then their sum).
struct Tsphstat {
    int ifault = 0;                  // 0 fine, 1 zero resultant, 2 no weight
    double colatitude = 0;           // of the mean direction, radians
    double azimuth = 0;              // of the mean direction, radians in [0, 2 pi)
    std::array<double, 6> t{};       // mean xx, xy, xz, yy, yz, zz
};
// N below 1e-9 in magnitude: ifault 2 and nothing else. R below 1e-8:
// ifault 1 and the mean left at colatitude 0, azimuth 0 (the tensor still
// computed). The mean's azimuth is taken by atan2 of the resultant's east and
// north parts, the angle that arccos((Sx/R)/sin th) (replaced by its 2 pi
// complement for Sy < 0) gives, without the arccos argument straying past 1
// by rounding near the poles.
Tsphstat sphstat(const std::vector<std::array<double, 2>> &a, const std::vector<double> *weights = nullptr);

// The Bingham test of uniformity from the orientation tensor of n directions
// (Mardia and Jupp 2000, 10.7.1): with the eigenvalues l1, l2, l3 of T,
// S = 7.5 n (l1^2 + l2^2 + l3^2 - 1/3), asymptotically chi-square with 5
// degrees of freedom; S* = S (1 - (1/n)(0.7380952380952381
// - 0.13945578231292516 S + 0.003779289493575208 S^2)), the second-order
// correction for small n, meaningful for S <= 30. p is the upper tail of
// chi-square(5) (numlib's incgammaq, about 2e-6 relative) at S* when n <= 50
// and S <= 30, else at S. The eigenvalues are the singular values of T
// (svdecomp), T being positive semi-definite. When the decomposition fails
// (a tensor that is not finite) every field is MISSING and S* is not shown.
struct Tbingham {
    std::array<double, 3> eigenvalues{}; // descending
    double S = 0, Sstar = 0, p = 1;
    bool sstarshown = true; // false when S > 30: S* shows "N/A"
};
Tbingham binghamtest(const std::array<double, 6> &t, int n);

// A polyline in plot units.
struct Tpolyline {
    std::vector<double> x, y;
};
// The great circle of a datum as the net draws it, radius r: the apex at
// m, the projection of (cos P, 0, -sin P) with P the plane angle; the circle
// through the apex and the two ends (0, +-1) of the strike, 61 points at
// y' = (k - 30)/30, x' = u sqrt(1 - (y'/u)^2) - (u - m), u = (m^2 + 1)/(2m),
// scaled by r and turned by minus the plane azimuth. It is the exact great
// circle in the equal-angle projection and stands for it in the equal-area
// one as well. A vertical plane (|m| < 1e-9) has its apex at the centre and
// no finite u: its 61 points lie on the strike diameter.
Tpolyline greatcircle(const Tdatum &d, Tprojection proj, double r);

// The Kamb density grid (Kamb 1959, J. Geophys. Res. 64:1891) with smooth
// counting weights in place of the cone's 0 or 1: the counting area as a
// fraction of the hemisphere A = sigma^2/(N + sigma^2), the cone's cosine
// t = 1 - A and the standard deviation of a uniform count
// c = sqrt(N A (1 - A)). Each node of an ngrid x ngrid grid over [-1, 1]^2
// (node (i, j) at (-1 + i h, -1 + j h), h = 2/(ngrid - 1)) is turned back
// into a direction (SphereBProject) and sums the weights of the absolute
// cosines to the data (axes: a datum and its antipode count alike): inverse
// area 2/(1 - t) (|cos| - t), inverse area squared 3/(1 - t)^2 (|cos| - t)^2,
// each for |cos| >= t only; exponential exp(d (|cos| - 1)) for every datum,
// d = 2 (N/sigma^2 + 1), with c = sqrt(N (d/2 - 1)/d^2). Every node becomes
// (sum - 0.5)/c, so that the values count standard deviations of a uniform
// sample (which sits near 3 by this offset, as Kamb's contouring intends).
// The nodes are shared among `threads` threads (0: as many as the work
// warrants); each node sums its data in the same order on any number of
// threads, so the grid does not depend on it. Four data at a time in vector
// lanes, the exponential by vecmath's fastexp (within 1 ulp), its terms
// below e^-60 left out (together below N 1e-26, invisible beside the 0.5).
struct Tkambgrid {
    int ngrid = 0;
    std::vector<double> values; // node (i, j) at i ngrid + j
    double zmin = 1e30, zmax = 1e-30; // over every node, those beyond the net included
    double A = 0, c = 0;
    bool stopped = false; // the hooks said stop: the values are unfinished
    double at(int i, int j) const { return values[static_cast<std::size_t>(i) * ngrid + j]; }
};
// The nodes ask the hooks by time before each (the thread that called asks,
// the others only see a stop), with the share of nodes done: the 4900 nodes
// of 10^6 data take seconds.
Tkambgrid GridKamb(const std::vector<Tvec3> &data, double sigma, int ngrid, Tprojection proj, Tsmoothing smooth,
                   int threads = 0, const Trunhooks &hooks = {});

// Contour levels from `minimum` in steps of `interval` while below
// zmax + 0.000001.
std::vector<double> contourlevels(double zmax, double minimum, double interval);

struct Tsegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The crossing of `level` on the edge from (x1, y1, z1) to (x2, y2, z2): a
// level equal to z1 crosses at the start, one equal to z2 does not cross
// (a corner at the level counts on the edge that starts there only), a level
// on one side of both values does not cross, else the linear interpolation.
bool Interpolate(double x1, double y1, double z1, double x2, double y2, double z2, double level, double &x,
                 double &y);
// The contour segments of one level over the rectangle (x1, y1)-(x2, y2) by
// marching squares, cell by cell (i along x, within it j along y), before any
// clipping. The edges are tried bottom (bit 1), right (2), top (4), left (8);
// two crossings give one segment; four (a saddle) give the pair of segments
// of the shorter total length, p2-p3 and p1-p4 on a tie; any other count
// nothing.
std::vector<Tsegment> ContourGrid(const Tkambgrid &grid, double x1, double y1, double x2, double y2, double level);
// The parameters t1 <= t2 where the line through the segment meets the
// circle of radius r round the origin (P = P1 + t (P2 - P1)); false when it
// does not cross it (a tangent included) or the segment is too short
// (dx^2 + dy^2 <= 0.000001).
bool LineCircleInt(const Tsegment &s, double r, double &t1, double &t2);
// The segment clipped to the circle of radius r: false when it is to be
// dropped (both ends beyond one side of the square [-r, r]^2, no crossing,
// or the part inside beyond its ends); otherwise its ends moved onto the
// circle where they lie outside.
bool ClipLineCircle(Tsegment &s, double r);

// The mean direction as the label shows it, adjusted to the data format
// (dip: plunge + 90; strike: plunge + 90 and azimuth - 90): each value in
// degrees with two decimals (a mean of whole-degree readings is known to
// better than a degree, which the old rounding to three significant digits
// hid: 128.27 showed as "128.0"), the azimuth, trend or strike taken into
// [0, 360) (a strike of -59.9 is 300.1), joined by "; "; "N/A" when the data
// have no mean direction (ifault 1).
std::string meanlabel(const Tsphstat &s, Tformat format);
// x in degrees with two decimals in the locale's notation; an azimuth is
// first taken into [0, 360) (one that rounds to 360 reads 0).
std::string meandegrees(double x, bool azimuth);

} // namespace spherical
