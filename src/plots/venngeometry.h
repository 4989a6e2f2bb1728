// The regions of a three-set Venn diagram, built exactly from circular arcs,
// so that each region's count can be written at a point inside it. No
// windows, no graph: plain records and functions of them.
//
// Coordinates are world coordinates (x to the right, y up); angles are in
// degrees, counter-clockwise from the positive x axis. MISSING
// (2147483647.0) marks a region without label point and an angle or point
// argument not given (tested on the x coordinate of a point).
#pragma once

#include <array>

// A circular arc on the circle (centerx, centery, radius) from from_angle to
// to_angle, counter-clockwise when direction is true, clockwise otherwise;
// sign is +1 or -1 accordingly.
struct Tarc {
    double centerx = 0;
    double centery = 0;
    double radius = 0;
    double from_angle = 0;
    double to_angle = 0;
    double sign = 1;
    bool direction = true;
};

// Empty also stands for a region that a circle cut into two pieces: it then
// carries the label point of the larger piece. Multipiece is treated as
// Empty everywhere.
enum class Tregiontype { Empty, Circle, Arcgon, Multipiece };

// A region: a whole disc, an arcgon bounded by 2 to 4 arcs taken in order
// (each ends where the next begins; clockwise arcs bound it from the other
// side), or Empty with a label point (MISSING when it has none).
struct Tregion {
    Tregiontype regtype = Tregiontype::Empty;
    double label_x = 0;
    double label_y = 0;
    double centerx = 0;
    double centery = 0;
    double radius = 0;
    Tarc arc1, arc2, arc3, arc4;
    int numarcs = 0;

    Tarc &arc(int i) { return i == 1 ? arc1 : i == 2 ? arc2 : i == 3 ? arc3 : arc4; }
    const Tarc &arc(int i) const { return i == 1 ? arc1 : i == 2 ? arc2 : i == 3 ? arc3 : arc4; }
};

Tarc init_Arc(double centerx, double centery, double radius, double from_angle, double to_angle,
              bool direction);
// The same arc traversed backwards.
Tarc arc_reversed(const Tarc &arc);
// Angles within 1e-10 of each other make a zero-length arc, not a full turn.
void arc_fix_360_to_0(Tarc &arc);
// The arc's extent in its direction: 360 at most; an arc whose angles run
// the other way wraps to the positive remainder.
double arc_length_degrees(const Tarc &arc);
double arc_length_radians(const Tarc &arc);
void arc_angle_as_point(double &x, double &y, const Tarc &arc, double angle);
double arc_point_as_angle(const Tarc &arc, double ptx, double pty);
void arc_start_point(const Tarc &arc, double &x, double &y);
void arc_end_point(const Tarc &arc, double &x, double &y);
void arc_mid_point(double &midx, double &midy, const Tarc &arc);
// Centre and radius each within 1e-10 of the arc's.
bool arc_lies_on_circle(const Tarc &arc, double centerx, double centery, double radius);
// The area between the arc and its chord.
double arc_segment_area(const Tarc &arc);
// The part of the arc between two angles (MISSING: the arc's own end); the
// angles are not checked against the arc's extent.
Tarc arc_subarc(const Tarc &arc, double from_angle, double to_angle);
Tarc arc_subarc_between_points(const Tarc &arc, double p_fromx, double p_fromy, double p_tox,
                               double p_toy);
// The crossings of the arc with a circle, 0 to 2 of them, ordered along the
// arc.
void arc_intersect_circle(const Tarc &arc, double centerx, double centery, double radius,
                          std::array<double, 2> &ipx, std::array<double, 2> &ipy, int &numip);

// atan2(vy, vx) in degrees, -180 to 180.
double vector_angle_in_degrees(double vx, double vy);
bool point_in_circle(double ptx, double pty, double centerx, double centery, double radius);
double box_product(double x1, double y1, double x2, double y2);
// The two crossing points of circles a and b (equal when they touch); for
// concentric circles or circles that do not meet, inter1x := MISSING and the
// other outputs are not written.
void circle_circle_intersection(double &inter1x, double &inter1y, double &inter2x,
                                double &inter2y, double C_ax, double C_ay, double r_a,
                                double C_bx, double C_by, double r_b);

Tregion init_VennCircleRegion(double centerx, double centery, double radius);
Tregion init_VennEmptyRegion(double labelx, double labely);
Tregion init_VennMultipieceRegion(double labelx, double labely);
Tregion init_VennArcgonRegion(int numarcs);

// The area: pi r^2 for a disc; for an arcgon the shoelace area of the
// polygon through its arc ends plus each arc's segment area, with the arc's
// sign; 0 for Empty.
double regionsize(const Tregion &s);
// A point inside the region: the centre of a disc, the mean of the arc
// midpoints of a lens, their mean weighted by arc length for three or four
// arcs, the carried label point of Empty (MISSING when none).
void label_position(double &x, double &y, const Tregion &s);
void multipiece_label_position(const Tregion &piece1, const Tregion &piece2, double &labelx,
                               double &labely);

// Splits s by the circle (centerx, centery, radius) into its part outside
// (sub) and inside (inter). Touching counts as apart. A region that cannot
// be represented (a hole) goes whole to the outside: a circle inside a disc
// or lens without touching its boundary leaves sub := s and an empty inter;
// a disc inside a larger circle gives an empty sub and inter := s. Only
// discs, lenses and Empty are split: an arcgon of three or four arcs is left
// whole outside (and fails an assertion in the checked build).
void subtract_and_intersect_circle(Tregion &sub, Tregion &inter, const Tregion &s, double centerx,
                                   double centery, double radius);

// The seven regions of three circles A, B, C (index 0 to 2): only A, only B,
// A and B only, only C, A and C only, B and C only, all three.
void compute_venn3_regions(const std::array<double, 3> &centersx,
                           const std::array<double, 3> &centersy,
                           const std::array<double, 3> &radii, Tregion &regaabc,
                           Tregion &regabbc, Tregion &regaabbc, Tregion &regabcc,
                           Tregion &regaabcc, Tregion &regabbcc, Tregion &regaabbcc);
