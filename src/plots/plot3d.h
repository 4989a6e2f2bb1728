// The scene of the 3D scatter plot (Plot > 3D plots > Scatter/bubble/line):
// the points of the selection as markers shaped after the rows' symbols,
// their sticks, the segments joining them in row order, and the open box
// with its ticks, labels and axis titles. Plain C++ over the scene model, so
// the whole scene is tested without a display.
//
// Tags: the marker parts of point j carry j (an "Oval" sphere j + 1000000),
// its stick -j, every joining segment 1000000, the box, ticks and texts 0.
#pragma once

#include <string>
#include <vector>

#include "graph/scene3d.h"
#include "numlib/arrays.h"

class Tpacer;
struct Tmyarray;

inline constexpr int segmenttag = 1000000;
inline constexpr int ovaltag = 1000000; // added to the point number

// The points taken from a selection.
struct Tplot3dpoints {
    TarrayE vecx, vecy, vecz; // the data coordinates, 1-based
    TarrayE vecbub;           // the bubble values (four columns only)
    TarrayCol colors;         // the rows' colours
    std::vector<std::string> symbols; // point j's symbol is item j - 1
    std::string names[3];     // the titles of the three axes
    bool hasbubble = false;
    int num = 0;
    double minw = 0, maxw = 0;
};

// Why a selection gives no points, or null when it gives them: fewer than 2
// rows, or a column count that is neither a multiple of 3 nor 4.
const char *points3drefusal(const Tmyarray &arr);
// The selection's points: with exactly 4 columns one point per complete row
// (x, y, z and a bubble value), otherwise one per complete triple of
// columns 1-3, 4-6, ... in row order. False, after the error message, when
// points3drefusal refuses the selection.
bool takepoints3d(const Tmyarray &arr, Tplot3dpoints &p);

// The scale of the scene, from plotpoints.
struct Tplot3dscale {
    double cx = 0, cy = 0, cz = 0;
    double minx2 = 0, maxx2 = 0, miny2 = 0, maxy2 = 0, minz2 = 0, maxz2 = 0;
    double r = 1;              // boundsphere_radius
    double def_size = 0.04;    // the basic object size

    // Scene coordinates of a data point: the data's z is the scene's
    // vertical (pointing down) and its y the scene's depth.
    Tvec3 position(double x, double y, double z) const { return {(x - cx) / r, (cz - z) / r, (y - cy) / r}; }
};

// The control settings the scene's sizes and visibility follow.
enum class Tplot3dtype { bubbles = 0, bubblessticks = 1, bars = 2 };
struct Tplot3dview {
    int size = 100; // "Bubble/bar size (%)"
    Tplot3dtype type = Tplot3dtype::bubbles;
    bool lines = false;
};

// The wanted number of ticks on an axis of extent x in a scene of scale r:
// trunc(6 x / r), and 1 for 0.
int tickmarks(double x, double r);

// The labelled ticks of an axis at each spacing the picture may show,
// densest first: all the ticks (spaced step apart), then those on whole
// multiples of 2, 5, 10, 20, 50, ... steps, down to a single one. Each is a
// subset of the ticks, so a label always sits on a tick mark.
std::vector<std::vector<double>> labelspacings(const std::vector<double> &ticks, double step);

// Builds the whole scene (after clearing it) and returns its scale; the
// sizes and visibility follow view. With a pacer it asks it (per cent of
// the points placed) and, once told to stop, leaves the scene part built:
// the caller, who reads pacer->stopped(), drops it.
Tplot3dscale plotpoints(Tscene3d &scene, const Tplot3dpoints &p, const Tplot3dview &view, Tpacer *pacer = nullptr);

// The size of point j's marker for the size control's value s: bubbles run
// from 0.2 to 1.2 times 0.1 s / 100 (all equal values: the middle, 0.7);
// without bubbles 0.04 s / 100.
double pointsize(const Tplot3dpoints &p, int j, int s);
void setspheresize(Tscene3d &scene, const Tplot3dpoints &p, const Tplot3dview &view);
void setsticksize(Tscene3d &scene, const Tplot3dpoints &p, const Tplot3dview &view, double def_size);
// Sticks shown with "Bubbles+sticks" and "Bars", markers hidden with "Bars",
// segments shown with "Lines".
void setvisibility(Tscene3d &scene, const Tplot3dview &view);
