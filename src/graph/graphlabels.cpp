#include "graph/graphlabels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "graph/graphaxes.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"

namespace {

// One label taking part, in pixels. ly doubles as a marker: 0 when no free
// place was found, -j when label j displaced this one. Both leave the label
// at its anchor unless it finds a place later.
struct Tlabelplace {
    int index = 0; // position in the context's object list
    int ax = 0, ay = 0;
    int lx = 0, ly = 0;
    int width = 0;
    double exactwidth = 0; // the text's width as measured, for the rectangle it covers
    int gap = 0; // pixels between the anchor and a row above or below: clear of a symbol there
    bool roomed = false; // kept inside room (keeplabelinside)
    // A text centred on its anchor or ending at it (a region's count, a
    // direction's name) is drawn there where that is free: its corner then.
    bool homed = false;
    int homex = 0, homey = 0;
    otype kind = otype::Txt;
    struct {
        double l = 0, t = 0, r = 0, b = 0;
    } room;
};

// Result of testing one candidate: free, blocked, or the one label in the way.
constexpr int labelfree = 0;
constexpr int labelblocked = -1;

// A rectangle in pixels, edges included.
struct Tbox {
    double l = 0, t = 0, r = 0, b = 0;
};

bool meet(const Tbox &a, const Tbox &b) { return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b; }

// The room kept between two names, in pixels: names that touch read as one
// ("10" beside "2" reads as "102").
constexpr double labelspacing = 3;

Tbox spaced(const Tbox &b) { return {b.l - labelspacing, b.t - 1, b.r + labelspacing, b.b + 1}; }

// Rectangles sorted into square cells of the bitmap, so that a test looks
// only at those near its own rectangle: a graph of thousands of points asks
// each candidate place about a handful.
class Tboxgrid {
  public:
    Tboxgrid(int W, int H) : W_(std::max(1, W)), H_(std::max(1, H)) {
        cols_ = std::max(1, W / cell + 1);
        rows_ = std::max(1, H / cell + 1);
        cells_.resize(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_));
        linecells_.resize(cells_.size());
    }
    void add(const Tbox &b) {
        const int k = static_cast<int>(boxes_.size());
        boxes_.push_back(b);
        span(b, [&](std::size_t c) {
            cells_[c].push_back(k);
            return false;
        });
    }
    // A line from (x1, y1) to (x2, y2), filed under the cells of its extent.
    void addline(double x1, double y1, double x2, double y2) {
        const int k = -1 - static_cast<int>(lines_.size());
        lines_.push_back({x1, y1, x2, y2});
        span({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, [&](std::size_t c) {
            cells_[c].push_back(k);
            linecells_[c].push_back(k);
            return false;
        });
    }
    // Whether a rectangle or a line meets b. Once the coverage is made, a
    // place whose pixels hold nothing is free at once, without a look at the
    // cells: in a cloud of 10^5 points a cell holds thousands.
    bool hits(const Tbox &b) const {
        if (!sums_.empty()) {
            if (covered(b) == 0)
                return false;
            if (surelyhit(b))
                return true;
            if (edgesread(b))
                return edgehit(b) || linehit(b);
        }
        bool hit = false;
        span(b, [&](std::size_t c) {
            for (int k : cells_[c]) {
                ++compares_;
                if (meets(k, b))
                    return hit = true;
            }
            return false;
        });
        return hit;
    }
    // Whether a rectangle of the grid meets the segment from (x1, y1) to
    // (x2, y2).
    bool hitsline(double x1, double y1, double x2, double y2) const {
        bool hit = false;
        span({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, [&](std::size_t c) {
            for (int k : cells_[c]) {
                if (k < 0)
                    continue;
                ++compares_;
                const Tbox &b = boxes_[static_cast<std::size_t>(k)];
                double a1 = x1, b1 = y1, a2 = x2, b2 = y2;
                if (clipline(a1, b1, a2, b2, b.l - labelspacing, b.r + labelspacing, b.t - 1, b.b + 1))
                    return hit = true;
            }
            return false;
        });
        return hit;
    }
    // Whether a rectangle or a line of the grid meets a turned name's strip:
    // from (x, y), w along the unit reading direction (ux, uy) and h across
    // it, widened by margin on every side; bound is the strip's upright
    // box. In the strip's own coordinates the strip is upright, so a line
    // turned with it is clipped as an upright label's would be; a rectangle
    // meets it where one of its edges does, or where it holds the strip.
    bool hitsstrip(const Tbox &bound, double x, double y, double ux, double uy, double w, double h,
                   double margin) const {
        auto along = [&](double px, double py) { return (px - x) * ux + (py - y) * uy; };
        auto across = [&](double px, double py) { return (px - x) * -uy + (py - y) * ux; };
        auto crosses = [&](double x1, double y1, double x2, double y2) {
            double a1 = along(x1, y1), c1 = across(x1, y1), a2 = along(x2, y2), c2 = across(x2, y2);
            return clipline(a1, c1, a2, c2, -margin, w + margin, -margin, h + margin);
        };
        // Nothing marked round the strip on the page: nothing meets it, and
        // the cells (which, beside a mosaic's 10^5 thin tiles, hold their
        // edges by the thousand) need no look.
        const Tbox wide{bound.l - margin - 1, bound.t - margin - 1, bound.r + margin + 1, bound.b + margin + 1};
        if (!sums_.empty() && wide.l >= 0 && wide.t >= 0 && wide.r <= W_ && wide.b <= H_) {
            ++compares_;
            if (covered(wide) == 0)
                return false;
        }
        bool hit = false;
        span(bound, [&](std::size_t c) {
            for (int k : cells_[c]) {
                ++compares_;
                if (k < 0) {
                    const Tbox &l = lines_[static_cast<std::size_t>(-1 - k)];
                    hit = crosses(l.l, l.t, l.r, l.b);
                } else {
                    const Tbox &b = boxes_[static_cast<std::size_t>(k)];
                    hit = (b.l <= x && x <= b.r && b.t <= y && y <= b.b) || crosses(b.l, b.t, b.r, b.t) ||
                          crosses(b.r, b.t, b.r, b.b) || crosses(b.r, b.b, b.l, b.b) || crosses(b.l, b.b, b.l, b.t);
                }
                if (hit)
                    return true;
            }
            return false;
        });
        return hit;
    }
    // The rectangles that meet b, one counted once for each cell it shares
    // with b: a measure of how much b covers.
    int count(const Tbox &b) const {
        int n = 0;
        span(b, [&](std::size_t c) {
            for (int k : cells_[c]) {
                ++compares_;
                n += meets(k, b);
            }
            return false;
        });
        return n;
    }

    // The area of b that the rectangles cover, for rectangles that do not
    // overlap one another (the names placed), in pixels.
    double coveredarea(const Tbox &b) const {
        std::vector<int> seen;
        span(b, [&](std::size_t c) {
            for (int k : cells_[c])
                if (k >= 0)
                    seen.push_back(k);
            return false;
        });
        compares_ += static_cast<long long>(seen.size());
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        double a = 0;
        for (int k : seen) {
            const Tbox &o = boxes_[static_cast<std::size_t>(k)];
            a += std::max(0.0, std::min(o.r, b.r) - std::max(o.l, b.l)) * std::max(0.0, std::min(o.b, b.b) - std::max(o.t, b.t));
        }
        return a;
    }
    // Rasterises what the grid holds: each rectangle marks the pixels it
    // touches, each line the pixels round its course, so that a rectangle
    // meeting any of them shares a marked pixel with it. Then sums the
    // marks over rectangles from the top-left corner (a summed-area table),
    // so that the marked pixels of any rectangle are counted in four reads.
    // A page larger than 4 million pixels is rasterised in squares of a few
    // pixels. Made once, after the last add.
    void makecoverage() {
        pix_ = 1;
        while (static_cast<double>(W_) * H_ / (static_cast<double>(pix_) * pix_) > 4e6)
            ++pix_;
        pw_ = W_ / pix_ + 1;
        ph_ = H_ / pix_ + 1;
        // Each rectangle of marks is written as four corners of a table of
        // differences, whose running sums then count the marks on each
        // pixel: a mark costs the same however many pixels it covers, so
        // 10^5 thin tiles, whose edges lie over one another across the
        // page, cost 10^5 marks and not 10^5 page widths.
        std::vector<int> corners(static_cast<std::size_t>(pw_ + 1) * static_cast<std::size_t>(ph_ + 1), 0);
        auto markbox = [&](double l, double t, double r, double b) {
            const int c0 = pcol(l), c1 = pcol(r), r0 = prow(t), r1 = prow(b);
            ++corners[at(c0, r0)];
            --corners[at(c1 + 1, r0)];
            --corners[at(c0, r1 + 1)];
            ++corners[at(c1 + 1, r1 + 1)];
        };
        auto marked = [&] {
            std::vector<unsigned char> mark(static_cast<std::size_t>(pw_) * static_cast<std::size_t>(ph_), 0);
            std::vector<int> above(static_cast<std::size_t>(pw_) + 1, 0);
            for (int y = 0; y < ph_; ++y) {
                int run = 0;
                for (int x = 0; x < pw_; ++x) {
                    run += corners[at(x, y)];
                    above[static_cast<std::size_t>(x)] += run;
                    mark[pixel(x, y)] = above[static_cast<std::size_t>(x)] > 0;
                }
            }
            return mark;
        };
        for (const Tbox &b : boxes_)
            if (b.r >= 0 && b.b >= 0 && b.l <= W_ && b.t <= H_)
                markbox(b.l, b.t, b.r, b.b);
        const std::vector<unsigned char> boxmark = marked();
        for (const Tbox &l : lines_) {
            // Clipped to the page first: a line of a huge extent costs no
            // more than one across the page.
            double x1 = l.l, y1 = l.t, x2 = l.r, y2 = l.b;
            if (!clipline(x1, y1, x2, y2, 0, W_, 0, H_))
                continue;
            // Along a row or a column the steps below mark one rectangle.
            if (x1 == x2 || y1 == y2) {
                markbox(std::min(x1, x2) - pix_, std::min(y1, y2) - pix_, std::max(x1, x2) + pix_,
                        std::max(y1, y2) + pix_);
                continue;
            }
            const double length = std::hypot(x2 - x1, y2 - y1);
            const int steps = static_cast<int>(std::ceil(2 * length / pix_)) + 1;
            for (int k = 0; k <= steps; ++k) {
                const double x = x1 + (x2 - x1) * k / steps, y = y1 + (y2 - y1) * k / steps;
                // A step of half a pixel with its neighbours marked covers
                // every pixel the line passes through.
                markbox(x - pix_, y - pix_, x + pix_, y + pix_);
            }
        }
        const std::vector<unsigned char> mark = marked();
        sums_ = summed(mark);
        boxsums_ = summed(boxmark);
        linesums_ = summed(mark);
        for (std::size_t k = 0; k < linesums_.size(); ++k)
            linesums_[k] -= boxsums_[k];
        edgesmade_ = false;
    }
    // Whether b surely meets something, from the coverage alone: a
    // rectangle marks a pixel only where it reaches into it, so one marking
    // a pixel wholly inside b meets b; a line marks a pixel a pixel beyond
    // its course, so one marking a pixel at least a pixel inside b meets b
    // too. Only where pixels are squares of one.
    bool surelyhit(const Tbox &b) const {
        if (pix_ != 1 || b.l < 0 || b.t < 0 || b.r > W_ || b.b > H_)
            return false;
        const int c0 = static_cast<int>(std::ceil(b.l)), c1 = static_cast<int>(std::floor(b.r)) - 1;
        const int r0 = static_cast<int>(std::ceil(b.t)), r1 = static_cast<int>(std::floor(b.b)) - 1;
        if (c0 <= c1 && r0 <= r1 && rangesum(boxsums_, c0, c1, r0, r1) > 0)
            return true;
        return c0 + 1 <= c1 - 2 && r0 + 1 <= r1 - 2 && rangesum(linesums_, c0 + 1, c1 - 2, r0 + 1, r1 - 2) > 0;
    }
    // The marked pixels (squares) of b, once the coverage is made.
    long long covered(const Tbox &b) const {
        if (b.r < 0 || b.b < 0 || b.l > W_ || b.t > H_)
            return 0;
        return rangesum(sums_, pcol(b.l), pcol(b.r), prow(b.t), prow(b.b));
    }
    // The pixels of b on the page that nothing marks, in pixels.
    double freepixels(const Tbox &b) const {
        if (b.r < 0 || b.b < 0 || b.l > W_ || b.t > H_)
            return 0;
        const long long all = static_cast<long long>(pcol(b.r) - pcol(b.l) + 1) * (prow(b.b) - prow(b.t) + 1);
        return static_cast<double>(all - covered(b)) * pix_ * pix_;
    }

    // The entries of cells and pixels compared with a rectangle so far:
    // the work of the tests, which a crowd of marks must not multiply.
    long long compares() const { return compares_; }

  private:
    static constexpr int cell = 32;
    // The rectangles that reach into a pixel from its left or top edge,
    // for the one question the coverage leaves open. A rectangle b whose
    // left and top edges are whole pixels covers the pixels from its
    // corner up to the pixel holding its right edge and the one holding its
    // bottom edge, those last two only in part. When no rectangle marks a
    // pixel wholly inside b (surelyhit), a rectangle meeting b marks pixels
    // of b's right column or bottom row only, and begins in them: beginning
    // further left or up it would mark a pixel inside. Such a rectangle
    // meets b where its own left (top) edge is no further than b's right
    // (bottom) one, so of those that begin in a pixel's column the one
    // with the leftmost edge answers for all (leftbox_), as the topmost
    // does for those beginning in its row (topbox_); the corner pixel,
    // where both edges count, reads the few that begin there (bystart_).
    // Exact, and some forty reads for a name, however many symbols a cell
    // of the grid holds. Made at the first such question: most placements
    // never ask one, and the page's worth of entries costs as much as the
    // coverage.
    void makeedges() const {
        const std::size_t pixels = static_cast<std::size_t>(pw_) * static_cast<std::size_t>(ph_);
        leftbox_.assign(pixels, -1);
        topbox_.assign(pixels, -1);
        bystart_.clear();
        for (int k = 0; k < static_cast<int>(boxes_.size()); ++k) {
            const Tbox &b = boxes_[static_cast<std::size_t>(k)];
            if (b.r < 0 || b.b < 0 || b.l > W_ || b.t > H_)
                continue;
            const int c0 = pcol(b.l), c1 = pcol(b.r), r0 = prow(b.t), r1 = prow(b.b);
            for (int y = r0; y <= r1; ++y) {
                int &first = leftbox_[pixel(c0, y)];
                if (first < 0 || b.l < boxes_[static_cast<std::size_t>(first)].l)
                    first = k;
            }
            for (int x = c0; x <= c1; ++x) {
                int &first = topbox_[pixel(x, r0)];
                if (first < 0 || b.t < boxes_[static_cast<std::size_t>(first)].t)
                    first = k;
            }
            bystart_.emplace_back(pixel(c0, r0), k);
        }
        std::sort(bystart_.begin(), bystart_.end());
        edgesmade_ = true;
    }
    std::size_t pixel(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(pw_) + static_cast<std::size_t>(x);
    }
    // Whether the edges answer for b: pixels of one, b's left and top edges
    // on whole pixels, b on the page and with pixels wholly inside it.
    bool edgesread(const Tbox &b) const {
        if (sums_.empty() || pix_ != 1 || b.l < 0 || b.t < 0 || b.r > W_ || b.b > H_)
            return false;
        if (b.l != std::floor(b.l) || b.t != std::floor(b.t))
            return false;
        return std::floor(b.r) - 1 >= b.l && std::floor(b.b) - 1 >= b.t;
    }
    // Whether a rectangle meets b, where surelyhit found none inside it
    // and edgesread holds.
    bool edgehit(const Tbox &b) const {
        if (!edgesmade_)
            makeedges();
        const int c0 = static_cast<int>(b.l), r0 = static_cast<int>(b.t);
        const int cr = static_cast<int>(std::floor(b.r)), rb = static_cast<int>(std::floor(b.b));
        for (int y = r0; y < rb; ++y) {
            ++compares_;
            const int k = leftbox_[pixel(cr, y)];
            if (k >= 0 && boxes_[static_cast<std::size_t>(k)].l <= b.r)
                return true;
        }
        for (int x = c0; x < cr; ++x) {
            ++compares_;
            const int k = topbox_[pixel(x, rb)];
            if (k >= 0 && boxes_[static_cast<std::size_t>(k)].t <= b.b)
                return true;
        }
        const std::size_t corner = pixel(cr, rb);
        auto first = std::lower_bound(bystart_.begin(), bystart_.end(), std::make_pair(corner, 0));
        for (; first != bystart_.end() && first->first == corner; ++first) {
            ++compares_;
            const Tbox &o = boxes_[static_cast<std::size_t>(first->second)];
            if (o.l <= b.r && o.t <= b.b)
                return true;
        }
        return false;
    }
    // Whether a line meets b: the lines alone, from their own cells.
    bool linehit(const Tbox &b) const {
        bool hit = false;
        span(b, [&](std::size_t c) {
            for (int k : linecells_[c]) {
                ++compares_;
                if (meets(k, b))
                    return hit = true;
            }
            return false;
        });
        return hit;
    }
    int pcol(double x) const { return std::clamp(static_cast<int>(std::floor(x / pix_)), 0, pw_ - 1); }
    int prow(double y) const { return std::clamp(static_cast<int>(std::floor(y / pix_)), 0, ph_ - 1); }
    std::size_t at(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(pw_ + 1) + static_cast<std::size_t>(x);
    }
    // The summed-area table of marks: entry (x, y) sums the squares left
    // of x and above y.
    std::vector<int> summed(const std::vector<unsigned char> &mark) const {
        std::vector<int> t(static_cast<std::size_t>(pw_ + 1) * static_cast<std::size_t>(ph_ + 1), 0);
        for (int y = 0; y < ph_; ++y) {
            int run = 0;
            for (int x = 0; x < pw_; ++x) {
                run += mark[static_cast<std::size_t>(y) * static_cast<std::size_t>(pw_) + static_cast<std::size_t>(x)];
                t[at(x + 1, y + 1)] = t[at(x + 1, y)] + run;
            }
        }
        return t;
    }
    // The marks of squares c0..c1 by r0..r1, edges included.
    long long rangesum(const std::vector<int> &t, int c0, int c1, int r0, int r1) const {
        return static_cast<long long>(t[at(c1 + 1, r1 + 1)]) - t[at(c0, r1 + 1)] - t[at(c1 + 1, r0)] + t[at(c0, r0)];
    }
    int W_ = 1, H_ = 1, pix_ = 1, pw_ = 1, ph_ = 1;
    std::vector<int> sums_, boxsums_, linesums_;
    // Entry k of a cell: a rectangle when k >= 0, line -1 - k otherwise.
    bool meets(int k, const Tbox &b) const {
        if (k >= 0)
            return meet(boxes_[static_cast<std::size_t>(k)], b);
        Tbox l = lines_[static_cast<std::size_t>(-1 - k)];
        return clipline(l.l, l.t, l.r, l.b, b.l, b.r, b.t, b.b);
    }
    // Visits the cells b lies in until visit returns true.
    template <class Visit> void span(const Tbox &b, Visit visit) const {
        const int c0 = col(b.l), c1 = col(b.r), r0 = row(b.t), r1 = row(b.b);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (visit(static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c)))
                    return;
    }
    int col(double x) const { return std::clamp(static_cast<int>(std::floor(x / cell)), 0, cols_ - 1); }
    int row(double y) const { return std::clamp(static_cast<int>(std::floor(y / cell)), 0, rows_ - 1); }
    int cols_ = 1, rows_ = 1;
    std::vector<std::vector<int>> cells_;
    std::vector<std::vector<int>> linecells_; // the lines' entries of cells_ alone
    mutable std::vector<int> leftbox_, topbox_;
    mutable std::vector<std::pair<std::size_t, int>> bystart_; // (pixel of the top-left corner, rectangle)
    mutable bool edgesmade_ = false;
    mutable long long compares_ = 0;
    std::vector<Tbox> boxes_;
    std::vector<Tbox> lines_; // their ends as (l, t) and (r, b)
};

struct Tplacement {
    std::vector<Tlabelplace> labels; // 1..n; entry 0 unused so that -j can mark label j
    int n = 0;
    int e = 0; // the common text height
    double exactheight = 0;
    int W = 0, H = 0;
    double top = plottop; // the plot area's top edge (below a tall legend)
    // The point symbols drawn, each as the square it covers: a name placed
    // over one hides a data point as surely as over another label's anchor.
    Tboxgrid *symbols = nullptr;
    long long checks = 0; // places tested: the work done
};

// The rectangle label l covers with its top-left corner at (x, y).
Tbox labelbox(const Tplacement &p, const Tlabelplace &l, int x, int y) {
    return {static_cast<double>(x), static_cast<double>(y), x + l.exactwidth, y + p.exactheight};
}

// Whether the text stands wholly inside the frame, measured as drawn.
bool insideframe(const Tplacement &p, const Tlabelplace &l, int x, int y) {
    return x >= plotleft && x + l.exactwidth <= p.W - plotleft && y >= p.top && y + p.exactheight <= p.H - plottop;
}

// Whether label l may stand with its top-left corner at (x, y): inside the
// frame and, for a label kept in a room, inside the room clear of its
// outline by a pixel, so that a count written in a tile never touches the
// tile's edge.
bool allowed(const Tplacement &p, const Tlabelplace &l, int x, int y) {
    if (!insideframe(p, l, x, y))
        return false;
    return !l.roomed || (x >= l.room.l + 1 && x + l.exactwidth <= l.room.r - 1 && y >= l.room.t + 1 &&
                         y + p.exactheight <= l.room.b - 1);
}

// A label counts as in the way only while it has a place of its own. Labels
// that gave up (ly 0) or were displaced (ly < 0) are drawn at their anchors;
// counting them at their stale positions near the top edge let two labels
// displace each other without end.
bool hasplace(const Tlabelplace &l) { return l.ly > 0; }

// Tests the candidate top-left corner (x, y) for label s.
int labelconflict(const Tplacement &p, int s, int x, int y) {
    const Tlabelplace &ls = p.labels[static_cast<std::size_t>(s)];
    const int right = x + ls.width - 1;
    // A place must lie inside the frame, which clips the labels as it clips
    // the points: a name reaching past it would lose its last letters.
    if (!allowed(p, ls, x, y))
        return labelblocked;
    // The anchors of the other labels are data points the label must not cover.
    for (int i = 1; i <= p.n; ++i) {
        if (i == s)
            continue;
        const Tlabelplace &li = p.labels[static_cast<std::size_t>(i)];
        if (li.ay >= y && li.ay <= y + p.e && li.ax - 3 <= right && x <= li.ax + 3)
            return labelblocked;
    }
    // So are the symbols, its own among them: a name sits beside its point.
    if (p.symbols && p.symbols->hits(labelbox(p, ls, x, y)))
        return labelblocked;
    // A label in the way is one whose text the candidate's would meet, not
    // only one in the same row: rows half a line apart still overprint.
    const Tbox box = spaced(labelbox(p, ls, x, y));
    int found = labelfree;
    for (int i = 1; i <= p.n; ++i) {
        if (i == s)
            continue;
        const Tlabelplace &li = p.labels[static_cast<std::size_t>(i)];
        if (!hasplace(li))
            continue;
        const Tbox other = labelbox(p, li, li.lx, li.ly);
        if (box.l < other.r && other.l < box.r && box.t < other.b && other.t < box.b) {
            // Two labels in the way, or the one that displaced s, cannot be
            // pushed aside.
            if (found != labelfree || i == -ls.ly)
                return labelblocked;
            found = i;
        }
    }
    return found;
}

// Tries the places round label j's anchor in order of preference; true with
// the place stored when one is free. result receives the last test's answer.
bool findplace(Tplacement &p, int j, int &result) {
    Tlabelplace &l = p.labels[static_cast<std::size_t>(j)];
    const int half = p.e / 2;
    auto tryplace = [&](int x, int y) {
        result = labelconflict(p, j, x, y);
        if (result != labelfree)
            return false;
        l.lx = x;
        l.ly = y;
        return true;
    };
    if (tryplace(l.ax + 4, l.ay - half))           // right of the point, centred
        return true;
    if (tryplace(l.ax - l.width - 4, l.ay - half)) // left of the point, centred
        return true;
    // A row above the point, then a row below it, each scanned left to right
    // in steps of 4 pixels from where the label's right end touches the point;
    // the rows keep clear of a symbol drawn at the point.
    int start = l.ax - l.width;
    if (start <= 1)
        start = 1;
    const int firstx = start % 4 == 0 ? start : start + (4 - start % 4);
    for (int y : {l.ay - p.e - l.gap, l.ay + l.gap})
        for (int x = firstx; x <= l.ax; x += 4)
            if (tryplace(x, y))
                return true;
    return false;
}

// At most 10 passes; a pass runs only while the previous one moved a label.
void placelabels(Tplacement &p) {
    // After a displacement the label retries; each retry takes one more label
    // out of the way, so n retries always suffice. The cap guards that bound.
    const int maxretries = p.n;
    bool changed = true;
    for (int pass = 0; pass < 10 && changed; ++pass) {
        changed = false;
        for (int j = 1; j <= p.n; ++j) {
            Tlabelplace &l = p.labels[static_cast<std::size_t>(j)];
            if (labelconflict(p, j, l.lx, l.ly) == labelfree)
                continue;
            changed = true;
            for (int retries = 0;; ++retries) {
                int result = labelblocked;
                if (findplace(p, j, result))
                    break;
                if (result == labelblocked || retries >= maxretries) {
                    l.ly = 0; // stays at its anchor
                    break;
                }
                p.labels[static_cast<std::size_t>(result)].ly = -j;
            }
        }
    }
}

// The places round a label's anchor, nearest first: beside the point, then
// above and below it, then further out on every side, up to two lines away.
// Every place keeps the symbol at the point clear.
std::vector<std::pair<int, int>> ringplaces(const Tplacement &p, const Tlabelplace &l) {
    const int e = p.e, w = l.width, g = l.gap, half = e / 2;
    const int ax = l.ax, ay = l.ay;
    const int above = ay - e - g, below = ay + g, far = half + 2;
    std::vector<std::pair<int, int>> places;
    if (l.homed)
        places.emplace_back(l.homex, l.homey);
    // A label kept in a room stands best in its middle.
    if (l.roomed)
        places.emplace_back(static_cast<int>(std::floor((l.room.l + l.room.r - l.exactwidth) / 2)),
                            static_cast<int>(std::floor((l.room.t + l.room.b - p.exactheight) / 2)));
    places.insert(places.end(), {
        {ax + 4, ay - 4},          {ax + 4, ay - half},        {ax - w - 4, ay - half},
        {ax - w / 2, above},       {ax - w / 2, below},        {ax + 1, above},
        {ax - w, above},           {ax + 1, below},            {ax - w, below},
    });
    // The rows above and below the point, scanned in steps of 4 pixels from
    // where the label's right end touches the point, then the diagonals.
    for (int y : {above, below})
        for (int x = ax - w + 4; x < ax; x += 4)
            places.emplace_back(x, y);
    for (const auto &[x, y] : std::initializer_list<std::pair<int, int>>{
             {ax + 4, above}, {ax - w - 4, above}, {ax + 4, below}, {ax - w - 4, below},
             {ax + 4, ay - half - far}, {ax + 4, ay - half + far}, {ax - w - 4, ay - half - far},
             {ax - w - 4, ay - half + far}, {ax - w / 2, above - far}, {ax - w / 2, below + far},
             {ax + 4 + far, ay - half}, {ax - w - 4 - far, ay - half}})
        places.emplace_back(x, y);
    // Further out, a line and two lines away, before a name gives up.
    for (const int d : {e + 2, 2 * e + 4})
        for (const auto &[x, y] : std::initializer_list<std::pair<int, int>>{
                 {ax + 4, ay - half - d}, {ax + 4, ay - half + d}, {ax - w - 4, ay - half - d},
                 {ax - w - 4, ay - half + d}, {ax - w / 2, above - d}, {ax - w / 2, below + d},
                 {ax + 4 + d, ay - half}, {ax - w - 4 - d, ay - half}})
            places.emplace_back(x, y);
    return places;
}

// Where the nearest point of label l's text at (x, y) lies from its anchor,
// and whether the text stands so far from it that a reader needs a leader
// to tell whose name it is: further than a line of text.
struct Tleader {
    bool needed = false;
    double x = 0, y = 0; // the text's point nearest the anchor
};
Tleader leaderto(const Tplacement &p, const Tlabelplace &l, int x, int y) {
    Tleader d;
    if (l.homed)
        return d; // a text about its point, not a name beside one
    d.x = std::clamp(static_cast<double>(l.ax), static_cast<double>(x), x + l.exactwidth);
    d.y = std::clamp(static_cast<double>(l.ay), static_cast<double>(y), y + p.exactheight);
    d.needed = std::hypot(d.x - l.ax, d.y - l.ay) > l.gap + p.exactheight;
    return d;
}

// Places the labels one after the other, each at the first place round its
// anchor that lies inside the frame and meets neither a symbol nor a label
// placed before it; a label without such a place is left where it is
// (ly 0). Labels already placed (ly > 0) keep their places and are only in
// the way. The outermost points go first: they end the gradients a scatter
// shows and have room about them, while the crowd at the centre has names
// for only a few. Near-linear in the number of labels: a crowd of hundreds
// of names is placed as fast as a few.
//
// The work is bounded by what the plot can hold, not by the number of
// labels: a label whose neighbourhood (every place round its point) holds
// fewer free pixels than its own text is left out after one look at the
// symbols' coverage, and once the free pixels of the whole plot area are
// fewer than the smallest text, the rest are left out without a look. Each
// look is counted in p.checks.
void placegreedy(Tplacement &p, Tboxgrid &placed) {
    double cx = 0, cy = 0;
    for (int j = 1; j <= p.n; ++j) {
        cx += p.labels[static_cast<std::size_t>(j)].ax;
        cy += p.labels[static_cast<std::size_t>(j)].ay;
    }
    cx /= p.n;
    cy /= p.n;
    std::vector<std::pair<double, int>> order;
    order.reserve(static_cast<std::size_t>(p.n));
    for (int j = 1; j <= p.n; ++j) {
        const Tlabelplace &l = p.labels[static_cast<std::size_t>(j)];
        order.emplace_back(-std::hypot(l.ax - cx, l.ay - cy), j);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // The plot area's free pixels, less what each name placed takes.
    double freearea = p.symbols->freepixels({plotleft, p.top, p.W - plotleft, p.H - plottop});
    double smallest = std::numeric_limits<double>::infinity();
    for (int j = 1; j <= p.n; ++j) {
        const Tlabelplace &l = p.labels[static_cast<std::size_t>(j)];
        if (hasplace(l))
            freearea -= l.exactwidth * p.exactheight;
        else
            smallest = std::min(smallest, l.exactwidth * p.exactheight);
    }
    for (const auto &[distance, j] : order) {
        Tlabelplace &l = p.labels[static_cast<std::size_t>(j)];
        if (hasplace(l))
            continue;
        if (freearea < smallest)
            break; // the plot is full
        const std::vector<std::pair<int, int>> places = ringplaces(p, l);
        // The pixels inside a free place's text are unmarked but for a pixel
        // along each edge (where a mark may touch without meeting it) and
        // a line's margin of a pixel, and no name placed covers them: fewer
        // free ones round the point, and no place is free.
        Tbox around{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        for (const auto &[x, y] : places) {
            around.l = std::min(around.l, static_cast<double>(x));
            around.t = std::min(around.t, static_cast<double>(y));
            around.r = std::max(around.r, x + l.exactwidth);
            around.b = std::max(around.b, y + p.exactheight);
        }
        ++p.checks;
        if (p.symbols->freepixels(around) - placed.coveredarea(around) <
            std::max(1.0, (l.exactwidth - 4) * (p.exactheight - 4)))
            continue;
        for (const auto &[x, y] : places) {
            ++p.checks;
            const Tbox b = labelbox(p, l, x, y);
            if (!allowed(p, l, x, y) || p.symbols->hits(b) || placed.hits(spaced(b)))
                continue;
            // A name away from its point gets a leader, which must cross no
            // name placed before it; the names after it keep off it.
            const Tleader d = leaderto(p, l, x, y);
            if (d.needed) {
                const double len = std::hypot(d.x - l.ax, d.y - l.ay);
                const double ux = (d.x - l.ax) / len, uy = (d.y - l.ay) / len;
                const double sx = l.ax + ux * l.gap, sy = l.ay + uy * l.gap, ex = d.x - ux, ey = d.y - uy;
                if (placed.hitsline(sx, sy, ex, ey))
                    continue;
                placed.addline(sx, sy, ex, ey);
            }
            l.lx = x;
            l.ly = y;
            placed.add(b);
            freearea -= l.exactwidth * p.exactheight;
            break;
        }
    }
}

// Anchor of a label in the viewport's coordinates: logarithms on a
// logarithmic axis, as the text painter draws it.
// Only left-aligned texts follow logarithmic axes: the others are placed by
// their builders in the axes' own units.
void viewpoint(const grcontext &grc, const grobject &o, double &x, double &y) {
    const bool left = o.otyp == otype::Txt;
    x = grc.logx && left ? safelog10(o.x1r) : o.x1r;
    y = grc.logy && left ? safelog10(o.y1r) : o.y1r;
}

// The texts a placement moves: the names beside points, and where names
// without a place are left out (every plot's rule), the texts centred on
// or ending at a point too, which would otherwise be drawn over whatever
// lies there.
bool placedkind(const grcontext &grc, otype k) {
    return k == otype::Txt || (grc.dropunplacedlabels && (k == otype::TxtCenter || k == otype::TxtRight));
}

// An empty name (a row without one) draws nothing: it takes no room from
// the names that draw something, and is not counted among those left out.
bool takespart(const grcontext &grc, const grobject &o) {
    if (!placedkind(grc, o.otyp) || !o.visible || o.text.empty())
        return false;
    double x, y;
    viewpoint(grc, o, x, y);
    return !outsideview(grc, x, y);
}

// What the pass will draw that a label must not cover: the squares of the
// point symbols (4 x symbolsize across) and the straight lines (vectors,
// axes of strain, tree edges, axes through the origin), which would strike
// a label through; where labels are dropped, the outlines of the
// rectangles too (a mosaic's tiles: a name across a tile's edge reads as
// naming both tiles).
void collectsymbols(const grcontext &grc, Tcanvas &canvas, Tboxgrid &grid, std::vector<std::pair<int, int>> &centres) {
    const double half = 2 * grc.symbolsize;
    auto segment = [&](double x1, double y1, double x2, double y2) {
        if (x1 == MISSING || y1 == MISSING || x2 == MISSING || y2 == MISSING)
            return;
        x1 = grc.logx ? safelog10(x1) : x1;
        y1 = grc.logy ? safelog10(y1) : y1;
        x2 = grc.logx ? safelog10(x2) : x2;
        y2 = grc.logy ? safelog10(y2) : y2;
        if (segmentoutside(grc, x1, y1, x2, y2))
            return;
        toscreen(grc, x1, y1);
        toscreen(grc, x2, y2);
        if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))
            grid.addline(x1, y1, x2, y2);
    };
    // The outline of an ellipse about (cx, cy) in pixels, with semi-axes
    // rx and ry turned by angle, as 48 chords: a name across it reads as
    // lying in two regions.
    auto outline = [&](double cx, double cy, double rx, double ry, double angle) {
        if (!std::isfinite(cx) || !std::isfinite(cy) || !(rx > 0) || !(ry > 0) || !std::isfinite(rx + ry))
            return;
        if (cx + rx + ry < 0 || cy + rx + ry < 0 || cx - rx - ry > graphwidth(grc) || cy - rx - ry > graphheight(grc))
            return;
        const double c = std::cos(angle), sn = std::sin(angle);
        double px = 0, py = 0;
        for (int k = 0; k <= 48; ++k) {
            const double t = 2 * std::numbers::pi * k / 48, u = rx * std::cos(t), v = ry * std::sin(t);
            const double x = cx + u * c + v * sn, y = cy - u * sn + v * c;
            if (k > 0)
                grid.addline(px, py, x, y);
            px = x;
            py = y;
        }
    };
    for (const grobject &o : grc.grobjects) {
        if (o.otyp == otype::Line) {
            segment(o.x1, o.y1, o.x2, o.y2);
            continue;
        }
        if (grc.dropunplacedlabels && (o.otyp == otype::Polyline || o.otyp == otype::Polygon)) {
            const std::size_t n = std::min(o.pointlistx.size(), o.pointlisty.size());
            for (std::size_t k = 1; k < n; ++k)
                segment(o.pointlistx[k - 1], o.pointlisty[k - 1], o.pointlistx[k], o.pointlisty[k]);
            if (o.otyp == otype::Polygon && n > 2)
                segment(o.pointlistx[n - 1], o.pointlisty[n - 1], o.pointlistx[0], o.pointlisty[0]);
            continue;
        }
        if (grc.dropunplacedlabels && o.otyp == otype::Bubble) {
            double x = grc.logx ? safelog10(o.x1) : o.x1, y = grc.logy ? safelog10(o.y1) : o.y1;
            toscreen(grc, x, y);
            const double r = o.colormapped ? o.r : o.r * grc.scalex;
            outline(x, y, r, r, 0);
            continue;
        }
        if (grc.dropunplacedlabels && o.otyp == otype::Ellipse) {
            double a = 0, b = 0;
            if (!ellipsesemiaxes(grc, o, a, b))
                continue;
            double x = o.x1, y = o.y1;
            toscreen(grc, x, y);
            outline(x, y, a * grc.scalex, b * grc.scaley, o.r);
            continue;
        }
        if (o.otyp == otype::Rec && grc.dropunplacedlabels) {
            segment(o.x1, o.y1, o.x2, o.y1);
            segment(o.x2, o.y1, o.x2, o.y2);
            segment(o.x2, o.y2, o.x1, o.y2);
            segment(o.x1, o.y2, o.x1, o.y1);
            continue;
        }
        if (!ispointsymbol(o.otyp) || !(grc.symbolsize > 0))
            continue;
        double x = grc.logx ? safelog10(o.x1) : o.x1, y = grc.logy ? safelog10(o.y1) : o.y1;
        if (outsideview(grc, x, y))
            continue;
        toscreen(grc, x, y);
        grid.add({x - half, y - half, x + half, y + half});
        int cx = 0, cy = 0;
        toint(std::trunc(x), cx);
        toint(std::trunc(y), cy);
        centres.emplace_back(cx, cy);
    }
    std::sort(centres.begin(), centres.end());
    // The names of a triangle's corners, where the axes painter puts them:
    // the first centred on its foot above the apex, the second ending at the
    // left corner, the third starting at the right one.
    if (grc.ternary && grc.axes) {
        double ax = 0.5, ay = 0.9, lx = 0, ly = 0, rx = 1, ry = 0;
        toscreen(grc, ax, ay);
        toscreen(grc, lx, ly);
        toscreen(grc, rx, ry);
        const Ttextsize t1 = canvas.textsize(grc.ternarylabel1), t2 = canvas.textsize(grc.ternarylabel2),
                        t3 = canvas.textsize(grc.ternarylabel3);
        grid.add({ax - t1.width / 2, ay + 4 - t1.height, ax + t1.width / 2, ay + 4});
        grid.add({lx - t2.width, ly, lx, ly + t2.height});
        grid.add({rx, ry, rx + t3.width, ry + t3.height});
    }
    // Axes through the origin cross the cloud of points and names: a name
    // struck through by one is as hard to read as by a vector.
    if (grc.axes && grc.centerAx && !grc.ternary) {
        const double W = graphwidth(grc), H = graphheight(grc);
        auto inside = [](double lo, double hi) { return std::min(lo, hi) <= 0 && 0 <= std::max(lo, hi); };
        const double x0 = inside(grc.xscalestart, grc.xscaleend) ? grc.scalex * (0 - grc.xscalestart) : 0;
        const double y0 = inside(grc.yscalestart, grc.yscaleend) ? grc.scaley * (0 - grc.yscalestart) : 0;
        grid.addline(x0 + plotleft, grc.topmargin, x0 + plotleft, H - plottop);
        grid.addline(plotleft, H - y0 - plottop, W - plotleft, H - y0 - plottop);
    }
}

// Rotated names (categories along a mosaic's side, a tree's leaves) are
// drawn where their builders put them; one that would meet a rotated name
// drawn before it is left out, so that names of thin neighbouring
// categories do not run together, and so is one that a line or a symbol of
// marks would strike through (a phylogram's branch rising beside a leaf's
// name). The box is the one the text painter covers: from its starting
// point along the text's direction and across by the text's height.
std::vector<Tbox> droprotatedcollisions(grcontext &grc, Tcanvas &canvas, const Tboxgrid &marks, long long &compares) {
    const double phi = grc.vertfontrotation * std::numbers::pi / 180;
    const double ux = std::cos(-phi), uy = std::sin(-phi), dx = -uy, dy = ux;
    std::vector<Tbox> drawn;
    // A name kept: its starting point, length and height.
    struct Tturned {
        double x, y, w, h;
    };
    std::vector<Tturned> turned;
    // The names kept, filed by the squares of the page their upright boxes
    // (widened by the spacing) reach into: a name is compared only with
    // the kept ones beside it, not with every one kept. Squares are clamped
    // to the page, so a box reaching off it still meets its neighbours.
    constexpr int square = 32;
    const int columns = std::max(1, static_cast<int>(graphwidth(grc)) / square + 1);
    const int rows = std::max(1, static_cast<int>(graphheight(grc)) / square + 1);
    std::vector<std::vector<int>> near(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    auto squares = [&](const Tbox &b, auto visit) {
        auto at = [](double v, int n) { return static_cast<int>(std::clamp(std::floor(v / square), 0.0, n - 1.0)); };
        const int c0 = at(b.l, columns), c1 = at(b.r, columns), r0 = at(b.t, rows), r1 = at(b.b, rows);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (visit(near[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)]))
                    return true;
        return false;
    };
    const std::vector<Tlegendbox> legend = legendboxes(grc);
    for (grobject &o : grc.grobjects) {
        if (o.otyp != otype::TxtRot) // drawn whether visible or not
            continue;
        double x = o.x1, y = o.y1;
        if (outsideview(grc, x, y))
            continue;
        toscreen(grc, x, y);
        const Ttextsize ts = canvas.textsize(o.text);
        const double h = ts.height, L = o.more().pin != 0 ? ts.width / 2 : h;
        const double px = x - h / 2 * std::sin(phi) - 2, py = y - L * std::cos(phi) - 2;
        const double xs[4] = {px, px + ts.width * ux, px + h * dx, px + ts.width * ux + h * dx};
        const double ys[4] = {py, py + ts.width * uy, py + h * dy, py + ts.width * uy + h * dy};
        const Tbox b{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                     *std::max_element(ys, ys + 4)};
        // All turn by the same angle: two meet when their strips overlap
        // both along the reading direction and across it. The upright box
        // around a turned name (a tree's leaves at 45 degrees) is far
        // larger than the name, and would leave out names that stand apart.
        const Tturned t{px, py, ts.width, h};
        // Two strips that meet (with the spacing) have upright boxes that
        // meet once one is widened by the spacing and a pixel. Asked first,
        // as the cheapest: of 10^5 thin categories' names nearly all meet
        // one kept before them.
        const bool crowded = squares(b, [&](const std::vector<int> &square) {
            return std::any_of(square.begin(), square.end(), [&](int k) {
                ++compares;
                const Tturned &d = turned[static_cast<std::size_t>(k)];
                const double ax = t.x - d.x, ay = t.y - d.y, along = ax * ux + ay * uy, across = ax * dx + ay * dy;
                // The spacing of spaced(): a pixel along an upright name,
                // labelspacing across it.
                return along < d.w + 1 && -along < t.w + 1 && across < d.h + labelspacing &&
                       -across < t.h + labelspacing;
            });
        });
        if (crowded) {
            o.unplaced = true;
            ++grc.droppedlabels;
            continue;
        }
        // A name reaching up into the legend (a mosaic's category names
        // beside its top tiles) would be read as one of its entries.
        if (std::any_of(legend.begin(), legend.end(), [&](const Tlegendbox &e) {
                return b.l < e.r && e.l < b.r && b.t < e.b && e.t < b.b;
            })) {
            o.unplaced = true;
            ++grc.droppedlabels;
            continue;
        }
        // A pixel's margin all round: a line ending at the name's own leaf
        // stops short of it, one passing beside it is struck through.
        if (marks.hitsstrip(b, px, py, ux, uy, ts.width, h, 1)) {
            o.unplaced = true;
            ++grc.droppedlabels;
            continue;
        }
        const int k = static_cast<int>(turned.size());
        turned.push_back(t);
        drawn.push_back(b);
        const double wider = labelspacing + 1;
        squares(Tbox{b.l - wider, b.t - wider, b.r + wider, b.b + wider}, [k](std::vector<int> &square) {
            square.push_back(k);
            return false;
        });
    }
    return drawn;
}

// A fingerprint of what the placement reads: the page and its scale, the
// text's font, the options that change what is in the way, and every
// object's kind, place and text (labels by their anchors, which the
// placement does not move). FNV-1a over the values' bytes.
// The names above the plot area (a dendrogram's leaves), turned as the
// axis titles are, side by side at their leaves' places: at 50 leaves
// across a window they stood closer than a glyph is high and read as one
// block. Going left to right, a name that would meet the one kept before it
// is left out, so that every other (or every third) leaf is named, and the
// count goes to the note.
void thintoplabels(grcontext &grc, Tcanvas &canvas) {
    const double phi = grc.vertfontrotation * std::numbers::pi / 180;
    const double W = graphwidth(grc);
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < grc.grobjects.size(); ++i) {
        const grobject &o = grc.grobjects[i];
        if (o.otyp == otype::Toplabel && o.tag == 10)
            order.emplace_back(o.x1 * (W - 120) / (o.x2 + 1), i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    double lastright = -std::numeric_limits<double>::infinity();
    for (const auto &[x, i] : order) {
        grobject &o = grc.grobjects[i];
        // Across the reading direction a turned name takes its height, more
        // the further it leans from upright.
        const double across = canvas.textsize(o.text).height / std::max(std::fabs(std::sin(phi)), 0.2);
        const double left = x - across / 2;
        if (left < lastright + labelspacing) {
            o.unplaced = true;
            ++grc.droppedlabels;
            continue;
        }
        lastright = left + across;
    }
}

std::uint64_t placementkey(const grcontext &grc) {
    std::uint64_t h = 14695981039346656037ull;
    auto bytes = [&h](const void *p, std::size_t n) {
        const auto *c = static_cast<const unsigned char *>(p);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ c[i]) * 1099511628211ull;
    };
    auto value = [&](auto v) { bytes(&v, sizeof v); };
    for (double v : {static_cast<double>(graphwidth(grc)), static_cast<double>(graphheight(grc)), grc.scalex,
                     grc.scaley, grc.xscalestart, grc.yscalestart, grc.xscaleend, grc.yscaleend, grc.height,
                     grc.symbolsize, static_cast<double>(grc.fontsize), static_cast<double>(grc.vertfontrotation)})
        value(v);
    for (bool v : {grc.dropunplacedlabels, grc.logx, grc.logy, grc.axes, grc.centerAx, grc.ternary})
        value(v);
    bytes(grc.font.data(), grc.font.size());
    for (const std::string *t : {&grc.ternarylabel1, &grc.ternarylabel2, &grc.ternarylabel3}) {
        value(t->size());
        bytes(t->data(), t->size());
    }
    value(grc.grobjects.size());
    for (const grobject &o : grc.grobjects) {
        value(o.otyp);
        value(o.visible);
        const bool label = o.otyp == otype::Txt || o.otyp == otype::TxtCenter || o.otyp == otype::TxtRight;
        for (double v : {label ? o.x1r : o.x1, label ? o.y1r : o.y1, o.x2, o.y2})
            value(v);
        if (label || o.otyp == otype::TxtRot || o.otyp == otype::Toplabel) {
            value(o.text.size());
            bytes(o.text.data(), o.text.size());
        }
        for (const Tpointlist *list : {&o.pointlistx, &o.pointlisty}) {
            value(list->size());
            if (!list->empty())
                bytes(list->data(), list->size() * sizeof(double));
        }
        // Read whether or not the object holds its rare fields: the leader
        // the placement marks makes them, and must not change the key.
        const grobjectmore &m = o.more();
        for (double v : {m.roomx1, m.roomy1, m.roomx2, m.roomy2, static_cast<double>(m.pin)})
            value(v);
        value(m.inroom);
    }
    return h;
}

void arrangelabelsanew(grcontext &grc, Tcanvas &canvas, Tlabelwork &work);

} // namespace

// A repaint at the size of the last one, with the same objects, takes the
// last placement as it was: a window of 10^5 names repaints in the time of
// its drawing, and only a new size places them again.
void arrangelabels(grcontext &grc, Tcanvas &canvas) {
    Tlabelwork work;
    arrangelabels(grc, canvas, work);
}

void arrangelabels(grcontext &grc, Tcanvas &canvas, Tlabelwork &work) {
    work = {};
    grc.labelchecks = 0;
    // A graph without texts (a line of a million points) has nothing to
    // place and costs no fingerprint.
    const bool texts = std::any_of(grc.grobjects.begin(), grc.grobjects.end(), [](const grobject &o) {
        return o.otyp == otype::Txt || o.otyp == otype::TxtCenter || o.otyp == otype::TxtRight ||
               o.otyp == otype::TxtRot || o.otyp == otype::Toplabel;
    });
    if (!texts) {
        for (grobject &o : grc.grobjects)
            o.unplaced = false;
        grc.labelmemo.valid = false;
        return;
    }
    const std::uint64_t key = placementkey(grc);
    grcontext::Tlabelmemo &memo = grc.labelmemo;
    if (memo.valid && memo.key == key) {
        for (grobject &o : grc.grobjects) {
            o.unplaced = false;
            if (o.hasmore())
                o.setmore().leader = false;
        }
        for (const grcontext::Tlabelmemo::Tmove &m : memo.moves) {
            grobject &o = grc.grobjects[m.index];
            o.x1 = m.x1;
            o.y1 = m.y1;
            o.unplaced = m.unplaced;
            if (m.leader)
                o.setmore().leader = true;
        }
        grc.droppedlabels += memo.dropped;
        return;
    }
    memo.valid = false;
    const int droppedbefore = grc.droppedlabels;
    arrangelabelsanew(grc, canvas, work);
    memo.moves.clear();
    for (std::size_t i = 0; i < grc.grobjects.size(); ++i) {
        const grobject &o = grc.grobjects[i];
        if (placedkind(grc, o.otyp) || o.unplaced)
            memo.moves.push_back({i, o.x1, o.y1, o.unplaced, o.more().leader});
    }
    memo.dropped = grc.droppedlabels - droppedbefore;
    memo.key = key;
    memo.valid = true;
}

namespace {

void arrangelabelsanew(grcontext &grc, Tcanvas &canvas, Tlabelwork &work) {
    for (grobject &o : grc.grobjects) {
        o.unplaced = false;
        if (o.hasmore())
            o.setmore().leader = false;
    }
    if (!grc.bitmap)
        return;
    if (grc.dropunplacedlabels)
        thintoplabels(grc, canvas);
    if (grc.scalex == 0 || grc.scaley == 0)
        return;
    // What the pass draws that no label may cover; the rotated names are
    // checked against it too, so it is gathered first when there are any.
    Tboxgrid symbols(graphwidth(grc), graphheight(grc));
    std::vector<std::pair<int, int>> centres;
    const bool turned = grc.dropunplacedlabels && std::any_of(grc.grobjects.begin(), grc.grobjects.end(),
                                                              [](const grobject &o) { return o.otyp == otype::TxtRot; });
    if (turned) {
        collectsymbols(grc, canvas, symbols, centres);
        symbols.makecoverage();
    }
    // The rotated names kept are in the way of the labels placed below.
    long long turnedcompares = 0;
    const std::vector<Tbox> rotated =
        turned ? droprotatedcollisions(grc, canvas, symbols, turnedcompares) : std::vector<Tbox>();
    work.compares = symbols.compares() + turnedcompares;
    int count = 0;
    for (const grobject &o : grc.grobjects)
        if (takespart(grc, o))
            ++count;
    // Labels that may be left out are placed however many there are; the
    // others are few enough for the passes, or drawn where they stand.
    const bool drop = grc.dropunplacedlabels;
    if (count == 0 || (count > maxplacedlabels && !drop))
        return;

    Tplacement p;
    p.W = graphwidth(grc);
    p.H = graphheight(grc);
    p.top = grc.topmargin;
    if (!turned) {
        collectsymbols(grc, canvas, symbols, centres);
        symbols.makecoverage();
    }
    p.symbols = &symbols;
    const int gap = static_cast<int>(std::ceil(2 * grc.symbolsize)) + 1;
    p.labels.resize(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < static_cast<int>(grc.grobjects.size()); ++i) {
        const grobject &o = grc.grobjects[static_cast<std::size_t>(i)];
        if (!takespart(grc, o))
            continue;
        double x, y;
        viewpoint(grc, o, x, y);
        toscreen(grc, x, y);
        const Ttextsize size = canvas.textsize(o.text);
        Tlabelplace l;
        l.index = i;
        // The anchor lies in the viewport, so its pixel fits an int.
        toint(std::trunc(x), l.ax);
        toint(std::trunc(y), l.ay);
        toint(std::trunc(size.width), l.width);
        toint(std::trunc(size.height), p.e);
        l.exactwidth = size.width;
        p.exactheight = size.height;
        if (o.more().inroom) {
            const grobjectmore &m = o.more();
            double x1 = grc.logx ? safelog10(m.roomx1) : m.roomx1, y1 = grc.logy ? safelog10(m.roomy1) : m.roomy1;
            double x2 = grc.logx ? safelog10(m.roomx2) : m.roomx2, y2 = grc.logy ? safelog10(m.roomy2) : m.roomy2;
            toscreen(grc, x1, y1);
            toscreen(grc, x2, y2);
            l.roomed = true;
            l.room = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        }
        l.gap = std::binary_search(centres.begin(), centres.end(), std::make_pair(l.ax, l.ay)) ? gap : 0;
        l.kind = o.otyp;
        if (o.otyp != otype::Txt) {
            l.homed = true;
            toint(std::floor(x - (o.otyp == otype::TxtCenter ? size.width / 2 : size.width)), l.homex);
            toint(std::floor(y - size.height / 2), l.homey);
        }
        l.lx = l.ax + 4;
        l.ly = l.ay - 4;
        // Keep the label inside the plot area: a label that would reach past
        // the right edge ends 4 pixels inside it, one above the top edge
        // starts on it.
        if (l.lx + size.width > p.W - plotleft)
            toint(std::trunc(p.W - plotleft - size.width - 4), l.lx);
        if (l.ly < p.top)
            l.ly = static_cast<int>(std::ceil(p.top));
        p.labels[static_cast<std::size_t>(++p.n)] = l;
    }
    // and one that would hang below the bottom edge ends on it (the height
    // is known once all are measured).
    for (int j = 1; j <= p.n; ++j) {
        Tlabelplace &l = p.labels[static_cast<std::size_t>(j)];
        if (l.ly + p.e > p.H - plottop)
            toint(std::trunc(p.H - plottop - p.e), l.ly);
    }

    Tboxgrid placed(p.W, p.H);
    for (const Tbox &b : rotated)
        placed.add(b);
    if (drop) {
        // Every name drawn stands clear of every other and of every point:
        // one after the other, each at the first free place round its point.
        for (int j = 1; j <= p.n; ++j)
            p.labels[static_cast<std::size_t>(j)].ly = 0;
    } else {
        placelabels(p);
        for (int j = 1; j <= p.n; ++j) {
            const Tlabelplace &l = p.labels[static_cast<std::size_t>(j)];
            if (hasplace(l))
                placed.add(labelbox(p, l, l.lx, l.ly));
        }
    }
    // Labels the passes left without a place look further round their points.
    placegreedy(p, placed);
    grc.labelchecks = p.checks;
    work.places = p.checks;

    for (int j = 1; j <= p.n; ++j) {
        Tlabelplace l = p.labels[static_cast<std::size_t>(j)];
        grobject &o = grc.grobjects[static_cast<std::size_t>(l.index)];
        if (l.ly <= 0) {
            o.unplaced = true;
            grc.droppedlabels += drop;
        } else if (drop && leaderto(p, l, l.lx, l.ly).needed) {
            o.setmore().leader = true;
        }
        if (l.ly <= 0 && !drop) {
            // A label with no free place is drawn where it covers least: the
            // place round its point inside the frame that meets the fewest
            // symbols and labels, so that it neither sits on its own point
            // nor runs out of the frame. Only a label wider than the plot
            // area is pushed in from its anchor.
            int best = -1;
            for (const auto &[x, y] : ringplaces(p, l)) {
                if (!allowed(p, l, x, y))
                    continue;
                const Tbox b = labelbox(p, l, x, y);
                const int covered = symbols.count(b) + placed.count(b);
                if (best < 0 || covered < best) {
                    best = covered;
                    l.lx = x;
                    l.ly = y;
                }
            }
            if (best >= 0)
                placed.add(labelbox(p, l, l.lx, l.ly));
            else {
                const int xmost = p.W - static_cast<int>(plotleft) - l.width - 1;
                const int ymost = p.H - static_cast<int>(plottop) - p.e;
                l.lx = std::max(std::min(l.ax, xmost), static_cast<int>(plotleft));
                l.ly = std::max(std::min(l.ay, ymost), static_cast<int>(std::ceil(p.top)));
            }
        }
        if (l.ly > 0 && l.homed && l.lx == l.homex && l.ly == l.homey) {
            o.x1 = o.x1r; // drawn where its builder put it
            o.y1 = o.y1r;
        } else if (l.ly > 0 && l.homed) {
            // The point the text is drawn about: its middle, or the middle
            // of its right end.
            const double px = l.lx + (l.kind == otype::TxtCenter ? l.exactwidth / 2 : l.exactwidth);
            const double py = l.ly + p.exactheight / 2;
            o.x1 = (px - plotleft) / grc.scalex + grc.xscalestart;
            o.y1 = (grc.height - py + grc.topmargin) / grc.scaley + grc.yscalestart;
        } else if (l.ly > 0) {
            // The inverse of toscreen.
            const double x = (l.lx - plotleft) / grc.scalex + grc.xscalestart;
            const double y = (grc.height - l.ly + grc.topmargin) / grc.scaley + grc.yscalestart;
            o.x1 = grc.logx ? std::pow(10.0, x) : x;
            o.y1 = grc.logy ? std::pow(10.0, y) : y;
        } else {
            o.x1 = o.x1r;
            o.y1 = o.y1r;
        }
    }
    work.compares = symbols.compares() + placed.compares() + turnedcompares;
}

} // namespace

void keeplabelinside(grobject &o, double x1, double y1, double x2, double y2) {
    grobjectmore &m = o.setmore();
    m.inroom = true;
    m.roomx1 = x1;
    m.roomy1 = y1;
    m.roomx2 = x2;
    m.roomy2 = y2;
}
