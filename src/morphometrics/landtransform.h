// Moving, turning and mirroring a set of 2D landmark configurations as one
// rigid whole, for Transform > Landmarks > "Transform (2D)".
//
// One specimen per row, landmark j in columns 2j-1 (x) and 2j (y); with an
// odd number of columns the last one is not a coordinate and is left alone.
// Every point is referred to the common centroid of all n*k points (the mean
// of all x and the mean of all y), not to its own specimen's centroid, so
// the specimens keep their places relative to each other. Each difference
// (dx, dy) is then turned counter-clockwise by the angle a,
//     x' = dx cos a - dy sin a,   y' = dx sin a + dy cos a,
// and afterwards optionally mirrored ("Top-bottom" negates y', "Left-right"
// negates x'). The results stay relative to the centroid.
//
// The quarter turns use exact sines and cosines (0, 1, -1), so the "-90"
// button and an arbitrary angle of 90 degrees give the very same numbers,
// with no 6e-17 left where a coordinate should be 0. The centroid is formed
// on the data scaled by a power of two near their largest magnitude, so
// coordinates near 1e300 neither overflow in the sums nor lose their tiny
// counterparts' bits: the data times 2^m give exactly the results times 2^m.
// Arrays are 1-based.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "sheet/cellwrite.h"

struct Tmyarray;

// The rotation buttons, in the window's order. Mind the captions' sign: "-90"
// is the counter-clockwise quarter turn, the same as "Arbitrary" with 90.
enum class Tlandrotation { none, minus90, plus90, half, arbitrary };
// The flip buttons, in the window's order.
enum class Tlandflip { none, topbottom, leftright };

struct Tlandrotationitem {
    Tlandrotation rotation;
    const char *caption;  // the button's caption
    const char *name;     // the button's object name
    double degrees;       // counter-clockwise turn; not read for "Arbitrary"
};
struct Tlandflipitem {
    Tlandflip flip;
    const char *caption;
    const char *name;
    double xsign, ysign;  // factors applied after the turn
};

// The tables the window builds its buttons from and the transform reads.
const std::vector<Tlandrotationitem> &landrotations();
const std::vector<Tlandflipitem> &landflips();

struct Tlandtransoptions {
    Tlandrotation rotation = Tlandrotation::none;
    double angle = 0.0;  // degrees counter-clockwise, for Tlandrotation::arbitrary
    Tlandflip flip = Tlandflip::none;
};

// cos and sin of an angle in degrees, exact at the multiples of 90 degrees.
void sincosdegrees(double degrees, double &s, double &c);

// The refusal of a selection before its missing cells are filled: "No values
// for variable NAME" for the first coordinate column (of the first 2k) that
// holds no value at all, since it has no mean to be filled with and the
// missing value would enter the centroid as a number. "" when all have one.
std::string landtransrefusal(const Tmyarray &arr);

// The transformed coordinates, [1..numrows][1..2k] with k = numcolumns div 2,
// of arr.arr, whose missing values have been filled. Results that a double
// cannot hold (a turn of coordinates near the largest double) come out
// infinite; the write-back refuses them.
TarrayDD landtransform(const Tmyarray &arr, const Tlandtransoptions &options);

// The cells the coordinates go back into: coords[i][j] to the grid column of
// extracted column j in grid row firstrow + i - 1, row by row.
std::vector<Tcellvalue> landtranscells(const Tmyarray &arr, const TarrayDD &coords);
