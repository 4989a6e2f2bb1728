// Contour lines of a value matrix laid over a rectangle of the plot.
//
// For each level the matrix is thresholded onto a byte grid over-sampled
// twice with a border of one matrix cell all round: every matrix cell covers
// 2 x 2 grid cells, marked 1 when its value is above the level and 2 when it
// is not. A walker keeps the cells above the level on its right hand and goes
// round each region once, recording a crossing whenever it faces a cell above
// the level; the over-sampling gives it a lane of its own between regions
// that touch only at a corner. A crossing is placed by linear interpolation
// between the walker's cell value and the value above the level. Crossings
// recorded in the border (or from a cell without a usable value) end a line,
// so lines stop at the edges of the matrix.
//
// Missing entries (2147483647) and values that are not finite numbers are
// never above a level, and no crossing starts from them: missing cells raise
// no line.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graph/graphUnit.h"
#include "numlib/arrays.h"

// Where the walker of a crossing stands.
enum class TMoveLocation : std::uint8_t {
    tmlInner,  // on a matrix cell with a value
    tmlBorder, // in the border round the matrix, or on a cell without a value
};

// One crossing of the level, seen from the walker's cell (not above the
// level) towards its neighbour above it. Directions: 0 = first index - 1,
// 1 = second index + 1, 2 = first index + 1, 3 = second index - 1.
struct TMoveRecord {
    TMoveLocation Location = TMoveLocation::tmlInner;
    std::uint8_t MoveDir = 0;
    double FloatPosX = 0, FloatPosY = 0; // the walker's grid position in matrix units
    int MovePosX = 0, MovePosY = 0;      // matrix cell of the walker
    int DestPosX = 0, DestPosY = 0;      // matrix cell above the level
    double MoveHeight = 0;               // value of the walker's cell; the level in the border
    double DestHeight = 0;               // value of the cell above the level

    // The crossing of IsectHeight in matrix coordinates, interpolated along
    // the move: t = (IsectHeight - MoveHeight)/(DestHeight - MoveHeight),
    // which lies in [0, 1) for the level traced and is 0 in the border.
    double CorrectX(double IsectHeight) const;
    double CorrectY(double IsectHeight) const;
    void Assign(const TMoveRecord &aMove) { *this = aMove; }
};

// One traced ring: its crossings in walking order, the start first. Indexes
// are 1-based.
class TContourRing {
  public:
    void Add(const TMoveRecord &aMove) { fList.push_back(aMove); }
    const TMoveRecord &Get(int Index) const { return fList.at(static_cast<std::size_t>(Index) - 1); }
    void Put(int Index, const TMoveRecord &aMove) { fList.at(static_cast<std::size_t>(Index) - 1).Assign(aMove); }
    int NumOf() const { return static_cast<int>(fList.size()); }
    void Clear() { fList.clear(); }
    void Assign(const TContourRing &aRing) { fList = aRing.fList; }

  private:
    std::vector<TMoveRecord> fList;
};

// The rings traced at one level; owns them. Indexes are 1-based.
class TContour {
  public:
    double Height = 0;

    void Add(std::unique_ptr<TContourRing> aRing) { fList.push_back(std::move(aRing)); }
    TContourRing &Get(int Index) const { return *fList.at(static_cast<std::size_t>(Index) - 1); }
    void Put(int Index, std::unique_ptr<TContourRing> aRing) {
        fList.at(static_cast<std::size_t>(Index) - 1) = std::move(aRing);
    }
    int NumOf() const { return static_cast<int>(fList.size()); }
    void Clear() { fList.clear(); }

  private:
    std::vector<std::unique_ptr<TContourRing>> fList;
};

// A 0-based matrix d[x][y], x = 0..nx-1, y = 0..ny-1, stored by x.
struct Tcontourdata {
    int nx = 0, ny = 0;
    std::vector<double> values; // d[x][y] at x ny + y
    double at(int x, int y) const { return values[static_cast<std::size_t>(x) * ny + y]; }
};

// The tracer with its byte grid, which is reused from level to level.
class Tcontourtracer {
  public:
    // Traces one level of d into contour (created when null), appending to
    // the rings it holds and setting its Height. Time and memory of order
    // (2 nx + 4)(2 ny + 4).
    void trace(double level, const Tcontourdata &d, std::unique_ptr<TContour> &contour);

  private:
    std::vector<std::uint8_t> grid_;
};

// One level traced with a tracer of its own. The diagnostic flag is kept for
// callers that pass it; the tracer writes nothing either way.
void tracecontours(bool diagnostic, double level, const Tcontourdata &d, std::unique_ptr<TContour> &contour);

// Adds the contour lines of m (rows 1..n, columns 1..k) laid over the
// rectangle (x1, y1)-(x2, y2), column 1 at the x1 side and row 1 at the y2
// side, each cell centre in the middle of its sub-rectangle. The nlevels
// levels divide [minlevel, maxlevel] into nlevels + 1 equal steps; minlevel
// 2147483647 takes the range of the known finite entries. Each piece of a
// ring between crossings that do not count (in the border, or with clip
// outside the convex counter-clockwise polygon (hullx, hully), from 1) is
// added as a Polyline of at least 2 points in layer 2, solid, in colour;
// a point equal to the one before is left out. A ring wholly inside ends on
// its first point. Fewer than 2 rows or columns add nothing.
void addcontours(grcontext &grc, const TarrayDD &m, double x1, double y1, double x2, double y2, bool clip,
                 const TarrayE &hullx, const TarrayE &hully, int nlevels, double minlevel, double maxlevel,
                 TAlphaColor colour);
