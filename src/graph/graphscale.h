// The viewport of a graph and its mapping onto the plot area.
//
// The plot area leaves margins round the bitmap: 60 pixels left and right,
// 70 top and bottom, the top one lower where the legend needs more rows than
// it holds (grcontext::topmargin, set by setscale). The viewport is the
// rectangle of data space shown there; with logx (logy) set its x (y) range
// is held in base-10 logarithms while the objects keep data values.
#pragma once

#include <string>
#include <vector>

#include "graph/graphUnit.h"

inline constexpr double plotleft = 60;   // margin left and right
inline constexpr double plottop = 70;    // margin bottom, and top without a tall legend
// The part of the plot area's tighter axis that the extent of a graph with
// equal scales fills (see setscale), leaving room for a frame's line.
inline constexpr double equalfill = 0.9;

// Base-10 logarithm; -10 for x <= 0 (a value no usual viewport reaches).
double safelog10(double x);

// Plot-area size (never below 1 pixel) and the pixels per data unit from the
// bitmap and the viewport; an axis whose viewport is empty keeps its old
// scale. With equalscales the viewport is first widened along one axis so
// that both scales are equal (see grcontext). Shows the viewport in the
// preferences window.
void setscale(grcontext &grc);

// Sets the viewport to the extent of all objects, each axis rounded to plain
// numbers on request, then calls setscale. An empty context changes nothing.
// Points with a NaN or infinite coordinate are left out, like missing ones.
// A rounded axis always holds every finite value of the objects. An axis on
// which every object has one value is widened about it by one unit of its
// decimal magnitude (7 gives 6..8; 0 gives -1..1), rounded or not, so that a
// constant column or a single category still draws. A logarithmic axis
// holds the positive values only, rounded out to 1, 2 or 5 times a power of
// ten whether rounding is asked for or not (see logticks). Without equal
// scales, a graph that shows point symbols then leaves room for them at the
// bitmap's present size (leaveroomforsymbols), so that no symbol at an end
// of an axis is cut by the axis or the frame.
void autoscale(grcontext &grc, bool roundx, bool roundy);
// autoscale without the room for symbols: the viewport holds the objects'
// extent, rounded on request, and nothing more. For a caller that moves the
// ends itself before leaving that room (leaveroomonticks), so that an end
// is moved to a tick from the data, not from the room.
void autoscaletoobjects(grcontext &grc, bool roundx, bool roundy);

// Rounds lo..hi out to the ticks the axes draw for it with n tick positions
// (niceticks): the last tick at or below lo and the first at or above hi, so
// that the axis ends near its data and on a labelled tick (0..1022 with 11
// positions becomes 0..1050 in steps of 150). Unchanged when niceticks
// fails.
void fittoticks(double &lo, double &hi, int n);
// Widens the viewport where an object lies closer than `pixels` to an edge
// of the plot area at the bitmap's present size, so that a symbol drawn
// there (4 x symbolsize pixels across) is not cut in half by the frame; an
// end with room enough stays. Then calls setscale.
void leaveroomforsymbols(grcontext &grc, double pixels);
// leaveroomforsymbols, then the x (y) axis, when asked and linear, moved out
// to the next tick where the outermost value lies beyond its outermost tick
// (niceticks with mintick (mintick2) positions over the viewport), so that the
// values at its ends have a labelled tick at or beyond them. The room made
// for a symbol can change the ticks' step (0..1000 in steps of 100 widened to
// 1023.8 has steps of 150 and 900 as its last tick): the ends settle over a
// few rounds.
void leaveroomonticks(grcontext &grc, double pixels, bool xaxis, bool yaxis);
// Whether objects of the kind are point symbols: the sixteen drawn shapes
// "Dot" to "Fill diamond", each drawn 2 x symbolsize pixels to each side of
// its point.
bool ispointsymbol(otype k);
// The pixels a point symbol needs between its point and the frame: half its
// width and its outline.
inline double symbolroom(const grcontext &grc) { return 2 * grc.symbolsize + 2; }
// For a graph that shows point symbols: leaveroomforsymbols with symbolroom,
// so that no symbol at an end of an axis is cut by the frame. A graph
// without point symbols keeps its viewport.
void leaveroomforsymbols(grcontext &grc);
// The viewport of a drawing of shapes (outlines, landmark configurations):
// the objects' extent, unrounded, with equal scales switched on, so that
// every setscale (a resize, an export) shows the shape centred, in its own
// proportions and wholly inside the frame.
void autoscaleshape(grcontext &grc);

// Data point -> bitmap pixel (y downwards).
void toscreen(const grcontext &grc, double &x, double &y);

// True when (x, y) lies outside the viewport (edges are inside), and for a
// point with a NaN or infinite coordinate, which is never drawn.
bool outsideview(const grcontext &grc, double x, double y);

// True when both ends lie beyond the same edge of the viewport. False does
// not promise the segment meets the viewport.
bool segmentoutside(const grcontext &grc, double x1, double y1, double x2, double y2);

// Cohen-Sutherland region code: 8 above ymax, else 4 below ymin; plus 2
// right of xmax, else 1 left of xmin.
int outcode(double x, double y, double xmin, double xmax, double ymin, double ymax);

// Clips the segment to the rectangle in place (Cohen-Sutherland). Returns
// true when the clipped segment lies inside; false when it lies outside (the
// ends then keep the values reached) or has a non-finite coordinate (the ends
// are left unchanged).
bool clipline(double &x1, double &y1, double &x2, double &y2, double xmin, double xmax, double ymin,
              double ymax);

// Splits x into mantissa * 10^exponent with 1 <= |mantissa| < 10, by repeated
// multiplication by 0.1 or 10 (so the mantissa carries their rounding);
// 0 gives (0, 0). A non-finite x is returned as its own mantissa.
void mantexp(double x, double &mantissa, int &exponent);

// A tick value summed from niceticks' start in steps of step, less the
// rounding residue near 0: a value within a billionth of a step of 0 is 0.
// The tick loops snap each value and go on from the snapped one, so the ticks
// past 0 count from an exact 0 instead of carrying the residue (-5.25 plus
// seven steps of 0.75 leave 6.7e-16; four more then reach 2.25 + 2e-15 and
// miss the tick at 2.25 below an end of 2.25). Real ticks are whole multiples
// of the step, so none but 0 is ever that close to 0, at any scale.
double snaptick(double v, double step);

// Tick positions for the range lo..hi with n positions wanted: the step is
// (hi - lo)/(n - 1) rounded up to 1, 1.5, 2, 2.5, 5, 7.5 or 10 times a power
// of ten, the start a whole multiple of the step. decimals is the most
// decimals any label inside lo..hi needs in general format with 5 digits;
// exponential is set when the labels need exponent form. failed = 1 (and
// nothing else changes) when lo > hi, n <= 1 or a bound is not finite.
void niceticks(double lo, double hi, int n, double &start, double &step, double &end, int &failed,
               int &decimals, bool &exponential);

// One tick of a logarithmic axis: its position in base-10 logarithms and its
// label, the value written with the digits it needs ("0.02", "500", "1E-07").
struct Tlogtick {
    double at;
    std::string label;
};
// The ticks of a logarithmic axis whose viewport runs from lo to hi (in
// logarithms) over `pixels` pixels, with labels at least `spacing` pixels
// apart: at the powers of ten, with 2 and 5 between when a decade is wide
// enough for them (and 1 to 9 when the range is too short to hold two of
// those), or at every second, third, ... power when the decades are narrow.
// None for an empty, reversed or non-finite range.
std::vector<Tlogtick> logticks(double lo, double hi, double pixels, double spacing);

