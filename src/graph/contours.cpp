/*
 * Traces the lines at which a matrix of samples crosses a level and adds them to a graph as
 * polylines. addcontours copies the matrix, picks the levels and runs one Tcontourtracer over
 * them. The tracer marks the samples above the level on a grid with two cells per sample each way
 * and a border two cells wide, then sends a Tringwalk round the marked regions. A walk only
 * records where it stood and what it faced; CorrectX and CorrectY turn a record into a point on
 * the line, which addcontours maps to graph coordinates.
 */
#include "graph/contours.h"

#include <algorithm>
#include <cmath>

#include "graph/graphcharts.h"
#include "numlib/matrixutil.h"

namespace {

// Steps of the four directions, in matrix and in grid cells alike.
constexpr int stepx[4] = {-1, 0, 1, 0};
constexpr int stepy[4] = {0, 1, 0, -1};

constexpr std::uint8_t above = 1, unvisited = 2, visited = 0;

// A value the lines can be drawn from: known and finite.
bool usable(double v) { return v != MISSING && std::isfinite(v); }

// Linear interpolation: heights 2 and 8 with level 5 give 0.5, half way. The height faced is above
// the level and the walker's is not, so the divisor is positive.
double along(const TMoveRecord &r, double IsectHeight) {
    return (IsectHeight - r.MoveHeight) / (r.DestHeight - r.MoveHeight);
}

// The walk round one region, the walker starting below the region's lowest
// cell of its first column and facing along the wall on its right hand.
class Tringwalk {
  public:
    Tringwalk(std::vector<std::uint8_t> &grid, int W, int L, const Tcontourdata &d, double level, TContour &contour,
              int gx, int gy)
        : grid_(grid), W_(W), L_(L), d_(d), level_(level), contour_(contour), gx_(gx), gy_(gy), startx_(gx),
          starty_(gy), start_(record(1)) {}

    void walk() {
        int dir = 3;
        // Every state (cell, direction) of the walk recurs only when it
        // cycles; the bound guards the ring against any grid that would.
        const long long maxsteps = 4LL * W_ * L_;
        for (long long steps = 0; steps < maxsteps; ++steps) {
            // With y upwards, the next direction is a right turn. It is tried first to keep the
            // wall on the right hand; each blocked direction is one crossing of the level and
            // turns the walker left.
            dir = (dir + 1) % 4;
            int turns = 0;
            if (!canmove(dir))
                do {
                    crossing(dir);
                    ++turns;
                    dir = (dir + 3) % 4;
                } while (!canmove(dir) && turns < 5 && !closed_);
            if (closed_ || turns == 5)
                return;
            gx_ += stepx[dir];
            gy_ += stepy[dir];
            cell(gx_, gy_) = visited;
        }
    }

  private:
    std::uint8_t &cell(int gx, int gy) { return grid_[static_cast<std::size_t>(gx) * L_ + gy]; }

    // The walker stays next to the region, which lies inside the border, so
    // its neighbours are always in the grid; outside counts as a wall all
    // the same.
    bool canmove(int dir) {
        const int x = gx_ + stepx[dir], y = gy_ + stepy[dir];
        return x >= 0 && x < W_ && y >= 0 && y < L_ && cell(x, y) != above;
    }

    bool inmatrix(int mx, int my) const { return mx >= 0 && mx < d_.nx && my >= 0 && my < d_.ny; }

    TMoveRecord record(int dir) const {
        TMoveRecord r;
        // Integer division joins the two cells of a sample: gx 4 and 5 both give 1, while the
        // border cells 0 and 1 give -1.
        const int mx = gx_ / 2 - 1, my = gy_ / 2 - 1;
        r.MoveDir = static_cast<std::uint8_t>(dir);
        r.FloatPosX = gx_ / 2.0 - 1;
        r.FloatPosY = gy_ / 2.0 - 1;
        r.MovePosX = mx;
        r.MovePosY = my;
        r.DestPosX = mx + stepx[dir];
        r.DestPosY = my + stepy[dir];
        // The cell faced is above the level, so it lies in the matrix.
        r.DestHeight = inmatrix(r.DestPosX, r.DestPosY) ? d_.at(r.DestPosX, r.DestPosY) : level_;
        if (inmatrix(mx, my) && usable(d_.at(mx, my))) {
            r.Location = TMoveLocation::tmlInner;
            r.MoveHeight = d_.at(mx, my);
        } else {
            // There is no usable height to interpolate from here. The level itself stands in for
            // it, and the border mark makes addcontours break the line.
            r.Location = TMoveLocation::tmlBorder;
            r.MoveHeight = level_;
        }
        return r;
    }

    void crossing(int dir) {
        // Being blocked in the start cell again completes the ring. A walk can also end here at
        // once: in a hole one sample wide, the first grid column has a wall on its left, so no
        // ring is made, and the scan starts again from the hole's second column.
        if (gx_ == startx_ && gy_ == starty_) {
            closed_ = true;
            return;
        }
        if (!ring_) {
            contour_.Add(std::make_unique<TContourRing>());
            ring_ = &contour_.Get(contour_.NumOf());
            ring_->Add(start_);
        }
        ring_->Add(record(dir));
    }

    std::vector<std::uint8_t> &grid_;
    const int W_, L_;
    const Tcontourdata &d_;
    const double level_;
    TContour &contour_;
    int gx_, gy_;
    const int startx_, starty_;
    // record reads d_, level_, gx_ and gy_, so these must be declared before start_.
    const TMoveRecord start_;
    TContourRing *ring_ = nullptr; // made by the first crossing after the start
    bool closed_ = false;
};

} // namespace

double TMoveRecord::CorrectX(double IsectHeight) const {
    if (MoveDir == 0)
        return MovePosX - along(*this, IsectHeight);
    if (MoveDir == 2)
        return MovePosX + along(*this, IsectHeight);
    return MovePosX;
}

double TMoveRecord::CorrectY(double IsectHeight) const {
    if (MoveDir == 1)
        return MovePosY + along(*this, IsectHeight);
    if (MoveDir == 3)
        return MovePosY - along(*this, IsectHeight);
    return MovePosY;
}

void Tcontourtracer::trace(double level, const Tcontourdata &d, std::unique_ptr<TContour> &contour) {
    const int W = 2 * d.nx + 4, L = 2 * d.ny + 4;
    grid_.assign(static_cast<std::size_t>(W) * L, unvisited);
    for (int x = 0; x < d.nx; ++x) {
        std::uint8_t *column = grid_.data() + static_cast<std::size_t>(2 * x + 2) * L;
        for (int y = 0; y < d.ny; ++y) {
            const double v = d.at(x, y);
            // A sample equal to the level counts as below it, and so does a missing one.
            if (usable(v) && v > level)
                column[2 * y + 2] = column[2 * y + 3] = above;
        }
        std::copy(column, column + L, column + L); // the matrix column's second grid column
    }
    if (!contour)
        contour = std::make_unique<TContour>();
    contour->Height = level;
    for (int gx = 0; gx < W; ++gx) {
        const std::uint8_t *column = grid_.data() + static_cast<std::size_t>(gx) * L;
        // A walk marks the cells it passes as visited, so the other columns of a walked edge do
        // not start it again.
        for (int gy = 1; gy < L; ++gy)
            if (column[gy] == above && column[gy - 1] == unvisited)
                Tringwalk(grid_, W, L, d, level, *contour, gx, gy - 1).walk();
    }
}

void tracecontours(bool, double level, const Tcontourdata &d, std::unique_ptr<TContour> &contour) {
    Tcontourtracer().trace(level, d, contour);
}

void addcontours(grcontext &grc, const TarrayDD &m, double x1, double y1, double x2, double y2, bool clip,
                 const TarrayE &hullx, const TarrayE &hully, int nlevels, double minlevel, double maxlevel,
                 TAlphaColor colour) {
    const int n = m.length() - 1, k = m.rowlength() - 1;
    if (n < 2 || k < 2)
        return;
    Tcontourdata d{k, n, std::vector<double>(static_cast<std::size_t>(k) * n)};
    bool any = false;
    double lo = 0, hi = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j) {
            const double v = m[i][j];
            // Stored column by column with y upwards: with n = 3, row 1 goes to y = 2 and row 3 to
            // y = 0.
            d.values[static_cast<std::size_t>(j - 1) * n + (n - i)] = v;
            if (!usable(v))
                continue;
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    // A MISSING minlevel replaces both limits with the range of the usable values. If these are
    // all equal, no sample lies above a level and nothing is drawn.
    if (minlevel == MISSING) {
        if (!any)
            return;
        minlevel = lo;
        maxlevel = hi;
    }
    if (!std::isfinite(minlevel) || !std::isfinite(maxlevel))
        return;

    double lastx = -2147483647.0, lasty = -2147483647.0;
    std::vector<double> px, py;
    auto flush = [&] {
        if (px.size() >= 2) {
            TarrayE X(static_cast<int>(px.size()) + 1), Y(static_cast<int>(py.size()) + 1);
            std::copy(px.begin(), px.end(), X.begin() + 1);
            std::copy(py.begin(), py.end(), Y.begin() + 1);
            addpolyline(grc, X, Y, 2, colour, TStrokeDash::Solid, false);
        }
        px.clear();
        py.clear();
    };

    Tcontourtracer tracer;
    std::unique_ptr<TContour> contour;
    for (int l = 1; l <= nlevels; ++l) {
        // The levels lie strictly between the limits: 0 to 10 with 4 levels gives 2, 4, 6 and 8.
        const double level = minlevel + (maxlevel - minlevel) / (nlevels + 1) * l;
        tracer.trace(level, d, contour);
        for (int r = 1; r <= contour->NumOf(); ++r) {
            const TContourRing &ring = contour->Get(r);
            // The extra pass takes record 1 again to close the ring.
            for (int i = 1; i <= ring.NumOf() + 1; ++i) {
                const TMoveRecord &rec = ring.Get(i <= ring.NumOf() ? i : 1);
                // Samples sit in the middle of their cells: with k = 4, x1 = 0 and x2 = 8,
                // position 1.5 maps to 4.
                const double X = x1 + (x2 - x1) * (rec.CorrectX(level) + 0.5) / k;
                const double Y = y1 + (y2 - y1) * (rec.CorrectY(level) + 0.5) / n;
                const bool counts =
                    rec.Location == TMoveLocation::tmlInner && (!clip || insideconvex(X, Y, hullx, hully));
                if (!counts) {
                    flush();
                    continue;
                }
                // The two grid cells of a sample that face the same neighbour yield the same point
                // twice.
                if (X == lastx && Y == lasty)
                    continue;
                px.push_back(X);
                py.push_back(Y);
                lastx = X;
                lasty = Y;
            }
            flush();
        }
        // trace adds to the rings it finds, so without this the next level would draw the old ones
        // again.
        contour->Clear();
    }
}
