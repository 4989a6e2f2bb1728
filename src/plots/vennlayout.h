// The sizing and placement of the circles of an area-proportional Venn
// diagram of two or three sets, and the box for the elements in no set:
// plain functions of the counts, no windows, no graph.
#pragma once

#include <array>

#include "plots/venngeometry.h"

// The overlap area of two circles of radii r1 and r2 whose centres are d
// apart, minus AB: 0 apart, the smaller disc when one lies inside the other,
// else the lens by the two circular segments.
double fx(double d, double r1, double r2, double AB);
// The root of fx in d between x1 and x2 by bracketing bisection (at most 100
// halvings, stopping when the step is below xacc); 0 when x1 and x2 do not
// bracket a root.
double rtbis(double x1, double x2, double xacc, double r1, double r2, double AB);
// The distance of the centres of circles r and rr whose overlap has area a:
// touching from outside for a = 0, touching from inside (plus 0.0001) when
// the overlap is the smaller disc, else by rtbis to 0.0001.
double find_distance_by_area(double r, double rr, double a);

// The seven areas a three-set diagram is solved for: the sets A, B, C
// (each at least 1e-6), then A and B, B and C, A and C, all three, from the
// seven region counts (only A, only B, A and B only, only C, A and C only, B
// and C only, all three) scaled to sum 1. Unproportional: a fixed pattern.
// All counts 0: three tiny sets and no overlaps.
std::array<double, 7> compute_venn3_areas(const std::array<double, 7> &counts, bool proportional);
// Radii and centres of three circles with the set areas areas[0..2] and
// pairwise overlaps areas[3..5] (A-B, B-C, A-C); the triple overlap takes no
// part. Overlaps that a triangle cannot hold are shortened; a pair that must
// not overlap goes to the ends of a row. Centres about the area-weighted
// mean at the origin.
void solve_venn3_circles(std::array<double, 3> &centersx, std::array<double, 3> &centersy,
                         std::array<double, 3> &radii, const std::array<double, 7> &areas);
// A at the origin, B on the positive x axis at dists[0], C below the axis
// at dists[2] from A and dists[1] from B; when no triangle has these sides C
// goes onto the axis (the root's argument clamped at 0), so every placement
// is finite.
void position_venn3_circles_generic(std::array<double, 3> &centersx,
                                    std::array<double, 3> &centersy,
                                    const std::array<double, 3> &radii,
                                    const std::array<double, 3> &dists);
void normalize_by_center_of_mass(std::array<double, 3> &centersx, std::array<double, 3> &centersy,
                                 const std::array<double, 3> &radii);

// Where the shape of a selected block of counts says how many sets it holds
// and whether it also counts the elements in no set. Returns false for a
// shape that is no Venn layout.
bool venn_layout_of_block(int rows, int columns, int &numsets, bool &haveoutside);

// A count to write at (x, y); the window formats it with floattostr after
// the name of its region (A, B, AB, C, AC, BC, ABC, or none), so that the
// reader knows which count is which.
struct Tvenntext {
    double x = 0;
    double y = 0;
    double value = 0;
    enum Align { centre, left, right } align = centre;
    const char *region = "";
};

// What a diagram draws, in world coordinates.
struct Tvenndiagram {
    int numsets = 0;
    std::array<double, 3> centersx{}, centersy{}, radii{};
    bool box = false;                       // the grey box of the whole population
    double boxx1 = 0, boxy1 = 0, boxx2 = 0, boxy2 = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0; // the view
    Tvenntext texts[9];
    int numtexts = 0;
};

// The two-set diagram from nA (only A), nB (only B), nAB (both), nNone
// (neither). showbox: draw the box (the caller knows nNone was given).
Tvenndiagram venn2diagram(double nA, double nB, double nAB, double nNone, bool proportional,
                          bool showbox, bool numbers);
// The three-set diagram from the seven region counts and the count in none.
Tvenndiagram venn3diagram(const std::array<double, 7> &counts, double nNone, bool proportional,
                          bool showbox, bool numbers);
