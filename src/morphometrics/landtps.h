// The thin-plate spline deformation between two 2D landmark configurations of
// a selection (one specimen per row, x1, y1, x2, y2, ... in its columns): the
// "from" shape (the mean shape of all specimens, or one specimen) carried
// exactly onto a "to" specimen by the spline of numlib/tps.h, with what its
// window draws: the deformed grid over a rectangle around the shapes, the
// expansion factor of every cell and the principal strains at the landmarks.
#pragma once

#include <string>
#include <vector>

#include "numlib/tps.h"
#include "sheet/extraction.h"

// The box the grid is laid around. A drawing from the mean shape sets it to
// the bounds of the from and to landmarks together; a drawing from a specimen
// keeps the last one, so that grids of several specimens compare.
struct Tlandtpsbox {
    double xstart = 0, ystart = 0, xend = 0, yend = 0;
    bool kept = false; // set by a drawing; until then a specimen sets it too
};

struct Tlandtpsoptions {
    int from = 0;       // 0: the mean shape; else a row 1..M
    int to = 1;         // a row 1..M
    int gridlines = 20; // grid lines per direction, n >= 2
    bool grid = true;
    bool factors = false; // expansion factors of the cells (with grid)
    bool strains = false;
    bool extendx = false, extendy = false;
};

// The principal strains at a landmark: the singular values s1 >= s2 of the
// strain matrix and the directions of their axes (unit columns of U).
struct Tprincipalstrain {
    double s1 = 0, s2 = 0;
    double u1x = 0, u1y = 0, u2x = 0, u2y = 0;
    bool ok = false; // false: the decomposition failed or the map folds the
                     // landmark's neighbourhood flat (no axes)
};

enum class Tlandtpsfailure {
    none,
    missing,  // a coordinate of the from or to specimen is missing
    singular, // the spline's system cannot be solved
};

struct Tlandtps {
    Tlandtpsfailure failure = Tlandtpsfailure::none;
    std::string message; // the refusal's text, empty without failure
    int k = 0;           // landmarks
    TarrayE fx, fy;      // from configuration, 1..k
    TarrayE tx, ty;      // to configuration, 1..k
    Ttps spline;
    Tlandtpsbox box;                // the box after this drawing (kept even on failure)
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the grid's rectangle
    Ttpsgrid grid;                  // with options.grid; factors with options.factors
    std::vector<Tprincipalstrain> strains; // 1 per landmark (index i - 1), with options.strains
    bool strainfailed = false;      // a strain decomposition did not converge
};

// The number of landmarks of a selection: its columns div 2 (an odd last
// column is not read).
int landtpslandmarks(const Tmyarray &arr);

// The mean shape: for each coordinate column the mean of its known values
// (MISSING for a column without any).
void landmeanshape(const Tmyarray &arr, int k, TarrayE &x, TarrayE &y);

// The rectangle of the grid around a box: a quarter of the box's width
// beyond each side (1.5 box widths in all), or half of it with extend (2
// widths); likewise in y.
void landtpsrectangle(const Tlandtpsbox &box, bool extendx, bool extendy, double &x0, double &y0, double &x1,
                      double &y1);

// The principal strains of the spline at (x, y): the strain matrix
// T = [1, u - u0; 0, v / v0] takes the shape coordinates (u0, v0) =
// (-0.5, 1) of a right isosceles triangle on a baseline along x to those
// (u, v) of its image relative to the image's own baseline, so a similarity
// has strains 1 and 1. The triangle is infinitesimal: its image is that of
// the Jacobian, which makes the strains independent of the data's scale.
Tprincipalstrain principalstrain(const Ttps &f, double x, double y, int &error);

// One whole drawing's computation (the window's options, the box kept from
// earlier drawings). On failure the message says why and nothing past the
// failure is filled.
Tlandtps landtps(const Tmyarray &arr, const Tlandtpsoptions &o, const Tlandtpsbox &kept);
