#include "graph/graphscale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "graph/fcritical.h"
#include "graph/graphaxes.h"
#include "graph/graphformat.h"
#include "numlib/emptyrange.h"

double safelog10(double x) { return x <= 0 ? -10 : std::log10(x); }

namespace {

// The viewport of a context with equal scales on a plot area of w x h
// pixels: the extent centred, a data unit the same number of pixels along
// both axes, and the extent filling nine tenths of the plot area along its
// tighter axis, so that a line on its edge is drawn whole inside the frame.
// The extent is the viewport the owner last set: setscale's own widening of
// it is recognised and undone, so that resizing never compounds it.
void equalview(grcontext &grc, double w, double h) {
    double *view[4] = {&grc.xscalestart, &grc.xscaleend, &grc.yscalestart, &grc.yscaleend};
    bool shown = grc.equalheld;
    for (int i = 0; i < 4; ++i)
        shown = shown && *view[i] == grc.equalshown[i];
    if (!shown)
        for (int i = 0; i < 4; ++i)
            grc.equalextent[i] = *view[i];
    const double *e = grc.equalextent;
    const double dx = e[1] - e[0], dy = e[3] - e[2];
    grc.equalheld = false;
    if (!(dx > 0) || !(dy > 0) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    const double s = equalfill * std::min(w / dx, h / dy); // pixels per data unit
    const double cx = e[0] / 2 + e[1] / 2, cy = e[2] / 2 + e[3] / 2;
    const double hx = w / s / 2, hy = h / s / 2;
    const double v[4] = {cx - hx, cx + hx, cy - hy, cy + hy};
    for (double x : v)
        if (!std::isfinite(x))
            return;
    for (int i = 0; i < 4; ++i)
        *view[i] = grc.equalshown[i] = v[i];
    grc.equalheld = true;
}

} // namespace

namespace {
void leaveroom(double &start, double &end, double lo, double hi, double pixels, double room);
void remakeroom(grcontext &grc, double w, double h);
} // namespace

void setscale(grcontext &grc) {
    const double bw = graphwidth(grc);
    const double bh = graphheight(grc);
    double w = bw - 2 * plotleft;
    if (w <= 0)
        w = 1;
    grc.topmargin = legendmargin(grc);
    double h = bh - plottop - grc.topmargin;
    if (h <= 0)
        h = 1;
    grc.width = w;
    grc.height = h;
    if (grc.equalscales)
        equalview(grc, w, h);
    else
        remakeroom(grc, w, h);
    if (grc.xscaleend != grc.xscalestart)
        grc.scalex = w / (grc.xscaleend - grc.xscalestart);
    if (grc.yscaleend != grc.yscalestart)
        grc.scaley = h / (grc.yscaleend - grc.yscalestart);
    if (grc.prefForm)
        grc.prefForm->showviewport(grc.xscalestart, grc.xscaleend, grc.yscalestart, grc.yscaleend);
}

namespace {

struct Textent {
    double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
    // The extent of the positive values, which alone have a place on a
    // logarithmic axis.
    double pxmin = HUGE_VAL, pxmax = 0, pymin = HUGE_VAL, pymax = 0;
    void add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (x > 0) {
            pxmin = std::min(pxmin, x);
            pxmax = std::max(pxmax, x);
        }
        if (y > 0) {
            pymin = std::min(pymin, y);
            pymax = std::max(pymax, y);
        }
        if (x < xmin)
            xmin = x;
        if (x > xmax)
            xmax = x;
        if (y < ymin)
            ymin = y;
        if (y > ymax)
            ymax = y;
    }
};

bool is3d(otype k) { return k >= otype::Line3D && k <= otype::Filldiamond3D; }

bool ispolykind(otype k) {
    return k == otype::Polybez || k == otype::Polygon || k == otype::Polyline || k == otype::PolyCard;
}

// Semi-axes of a confidence ellipse of n points with variances x1r, y1r
// along its axes, at the context's confidence level: sqrt(c * variance) with
// c = 2(n - 1)/(n - 2) F(2, n - 2). Without a usable n or F value the stored
// semi-axes x2, y2 are the extent.
void ellipseaxes(const grcontext &grc, const grobject &o, double &a, double &b) {
    a = o.x2;
    b = o.y2;
    const double n = o.more().a1;
    int df2 = 0;
    if (!(n > 2) || !toint(n - 2, df2) || df2 < 1)
        return;
    const double f = fcritical(2, df2, 1 - grc.ellipselevel / 100);
    if (!(f > 0) || !std::isfinite(f))
        return;
    const double c = 2 * (n - 1) / (n - 2) * f;
    a = std::sqrt(c * o.x1r);
    b = std::sqrt(c * o.y1r);
}

// m x 10^e in double precision. For e < 0 the division by the exact power
// gives the double nearest to the decimal (3 x 10^-1 is 0.3, not
// 0.30000000000000004); beyond 10^300 the power is taken in two steps so that
// it neither overflows nor vanishes.
double tenpower(double m, int e) {
    if (e >= 0)
        return m * std::pow(10.0, e);
    if (e >= -300)
        return m / std::pow(10.0, -e);
    return m / std::pow(10.0, -e - 300) / 1e300;
}

// Rounds lo..hi outwards to whole units of the larger of the two decimal
// exponents when that keeps at least half the rounded range filled, and
// otherwise widens the range by a tenth of its length on either side.
//
// The rounded view must hold every value of lo..hi, or a point at the edge of
// the data is clipped away. The mantissas carry the rounding of mantexp's
// repeated multiplications, so a candidate that ends up a hair inside the data
// moves out by one more unit; a bound that still cannot be rounded (or
// widened) within the range of doubles stays at the data's own value.
void roundrange(double &lo, double &hi) {
    double m1 = 0, m2 = 0;
    int e1 = 0, e2 = 0;
    mantexp(lo, m1, e1);
    mantexp(hi, m2, e2);
    while (e1 < e2) {
        m1 *= 0.1;
        ++e1;
    }
    while (e2 < e1) {
        m2 *= 0.1;
        ++e2;
    }
    const bool m1negative = m1 < 0;
    const bool m2nonnegative = m2 >= 0;
    m1 = std::trunc(m1);
    if (m1negative)
        m1 -= 1;
    m2 = std::trunc(m2);
    if (m2nonnegative)
        m2 += 1;
    double r1 = tenpower(m1, e1);
    double r2 = tenpower(m2, e1);
    for (int more = 0; more < 2 && r1 > lo; ++more)
        r1 = tenpower(--m1, e1);
    for (int more = 0; more < 2 && r2 < hi; ++more)
        r2 = tenpower(++m2, e1);
    if (!(r1 <= lo) || !std::isfinite(r1))
        r1 = lo;
    if (!(r2 >= hi) || !std::isfinite(r2))
        r2 = hi;
    // hi - lo >= (r2 - r1)/2, in halves: the differences can overflow where
    // the bounds are finite.
    if (hi * 0.5 - lo * 0.5 >= (r2 * 0.5 - r1 * 0.5) * 0.5) {
        lo = r1;
        hi = r2;
    } else {
        const double d = hi - lo;
        const double widerlo = lo - 0.1 * d, widerhi = hi + 0.1 * d;
        if (std::isfinite(widerlo))
            lo = widerlo;
        if (std::isfinite(widerhi))
            hi = widerhi;
    }
}

// The viewport of a logarithmic axis holding the positive values from lo to
// hi: in logarithms, out to the nearest 1, 2 or 5 times a power of ten on
// either side, where its ticks stand, so that both ends are labelled and
// nothing touches the frame unless it lies on such a value. Values at or
// below zero have no place on the axis and play no part; without a positive
// value the axis is left empty about 1 (widened as any empty axis).
void logrange(double lo, double hi, double &start, double &end) {
    if (!(lo <= hi) || !(lo > 0) || !std::isfinite(hi)) {
        start = end = 0;
        return;
    }
    static constexpr double steps[] = {1, 2, 5, 10};
    const double a = std::log10(lo), b = std::log10(hi);
    const double slack = 1e-12;
    const double ka = std::floor(a + slack), kb = std::floor(b - slack);
    start = ka;
    for (double m : steps)
        if (ka + std::log10(m) <= a + slack)
            start = ka + std::log10(m);
    end = kb + 1;
    for (int i = 3; i >= 0; --i)
        if (kb + std::log10(steps[i]) >= b - slack)
            end = kb + std::log10(steps[i]);
    // A value on such a tick may have a logarithm a rounding below the sum
    // (log10(0.5) lies below -1 + log10(5)): the ends hold the values
    // themselves, or the outermost points would fall outside.
    start = std::min(start, a);
    end = std::max(end, b);
}

// The extent of every object, by kind as autoscale takes it.
Textent objectextent(const grcontext &grc) {
    Textent e;
    for (const grobject &o : grc.grobjects) {
        if (o.otyp == otype::Ellipse) {
            double a = 0, b = 0;
            ellipseaxes(grc, o, a, b);
            const double c = std::cos(o.r), s = std::sin(o.r);
            const double dx = std::fabs(a * c) + std::fabs(b * s);
            const double dy = std::fabs(b * c) + std::fabs(a * s);
            e.add(o.x1 - dx, o.y1 - dy);
            e.add(o.x1 + dx, o.y1 + dy);
        } else if (ispolykind(o.otyp)) {
            const std::size_t n = std::min(o.pointlistx.size(), o.pointlisty.size());
            for (std::size_t i = 0; i < n; ++i)
                e.add(o.pointlistx[i], o.pointlisty[i]);
        } else if (is3d(o.otyp)) {
            e.add(o.x1r / o.more().z1r, o.y1r / o.more().z1r);
            e.add(o.more().x2r / o.more().z2r, o.more().y2r / o.more().z2r);
        } else {
            e.add(o.x1, o.y1);
            e.add(o.x2, o.y2);
        }
    }
    return e;
}

// Moves the ends of start..end (pixels long) out until the values lo..hi lie
// at least `room` pixels inside, keeping an end where they already do. Each
// end moved keeps the other's room in data units, which the longer range
// then shows a little smaller: a few rounds settle it.
void leaveroom(double &start, double &end, double lo, double hi, double pixels, double room) {
    if (!(end > start) || !(hi >= lo) || !(pixels > 2 * room) || !std::isfinite(start) || !std::isfinite(end))
        return;
    for (int round = 0; round < 8; ++round) {
        const double unit = (end - start) / pixels; // data per pixel
        const bool low = (lo - start) < room * unit * (1 - 1e-9);
        const bool high = (end - hi) < room * unit * (1 - 1e-9);
        if (!low && !high)
            return;
        double s = start, e = end;
        if (low && high) {
            const double length = (hi - lo) * pixels / (pixels - 2 * room);
            s = lo - room * length / pixels;
            e = hi + room * length / pixels;
        } else if (low) {
            s = (lo * pixels - room * end) / (pixels - room);
        } else {
            e = (hi * pixels - room * start) / (pixels - room);
        }
        if (!std::isfinite(s) || !std::isfinite(e) || !(e > s))
            return;
        start = s;
        end = e;
    }
}

void remakeroom(grcontext &grc, double w, double h) {
    double *view[4] = {&grc.xscalestart, &grc.xscaleend, &grc.yscalestart, &grc.yscaleend};
    const double size[2] = {w, h};
    for (int a = 0; a < 2; ++a) {
        if (!grc.roomheld[a])
            continue;
        if (*view[2 * a] != grc.roomshown[2 * a] || *view[2 * a + 1] != grc.roomshown[2 * a + 1]) {
            grc.roomheld[a] = false; // a range set since
            continue;
        }
        if (size[a] == grc.roomsize[a])
            continue;
        *view[2 * a] = grc.roombase[2 * a];
        *view[2 * a + 1] = grc.roombase[2 * a + 1];
        leaveroom(*view[2 * a], *view[2 * a + 1], grc.roomdata[2 * a], grc.roomdata[2 * a + 1], size[a],
                  grc.roompixels);
        grc.roomshown[2 * a] = *view[2 * a];
        grc.roomshown[2 * a + 1] = *view[2 * a + 1];
        grc.roomsize[a] = size[a];
    }
}

} // namespace

void autoscale(grcontext &grc, bool roundx, bool roundy) {
    if (grc.grobjects.empty())
        return;
    autoscaletoobjects(grc, roundx, roundy);
    // A symbol at an end of an axis would be cut in half by the axis or the
    // frame: every graph scaled to its objects leaves room for its symbols.
    // Equal scales already leave a twentieth of the plot area on each side.
    if (!grc.equalscales)
        leaveroomforsymbols(grc);
}

void autoscaletoobjects(grcontext &grc, bool roundx, bool roundy) {
    if (grc.grobjects.empty())
        return;
    Textent e = objectextent(grc);
    if (grc.logx)
        logrange(e.pxmin, e.pxmax, e.xmin, e.xmax);
    else if (roundx)
        roundrange(e.xmin, e.xmax);
    if (grc.logy)
        logrange(e.pymin, e.pymax, e.ymin, e.ymax);
    else if (roundy)
        roundrange(e.ymin, e.ymax);
    widenemptyrange(e.xmin, e.xmax);
    widenemptyrange(e.ymin, e.ymax);
    grc.xscalestart = e.xmin;
    grc.xscaleend = e.xmax;
    grc.yscalestart = e.ymin;
    grc.yscaleend = e.ymax;
    grc.equalheld = false; // a new extent
    grc.roomheld[0] = grc.roomheld[1] = false;
    setscale(grc);
}

void fittoticks(double &lo, double &hi, int n) {
    double a = lo, b = hi;
    // A wider range may take the next step of the table, whose ticks lie
    // elsewhere: round again until the ticks settle.
    for (int round = 0; round < 4; ++round) {
        double start = 0, step = 0, end = 0;
        int failed = 1, decimals = 0;
        bool exponential = false;
        niceticks(a, b, n, start, step, end, failed, decimals, exponential);
        if (failed != 0 || !(step > 0))
            return;
        const double na = snaptick(start + std::floor((lo - start) / step + 1e-9) * step, step);
        const double nb = snaptick(start + std::ceil((hi - start) / step - 1e-9) * step, step);
        if (!std::isfinite(na) || !std::isfinite(nb) || !(nb > na))
            return;
        const bool settled = na == a && nb == b;
        a = na;
        b = nb;
        if (settled)
            break;
    }
    lo = std::min(lo, a);
    hi = std::max(hi, b);
}

void leaveroomforsymbols(grcontext &grc, double pixels) {
    if (grc.grobjects.empty())
        return;
    // Room asked again for the same viewport (a graph scaled with room and
    // then given room once more) is made from the viewport before the first,
    // so that it is the same at every size.
    double *view[4] = {&grc.xscalestart, &grc.xscaleend, &grc.yscalestart, &grc.yscaleend};
    bool again = false;
    for (int a = 0; a < 2; ++a)
        if (grc.roomheld[a] && *view[2 * a] == grc.roomshown[2 * a] && *view[2 * a + 1] == grc.roomshown[2 * a + 1]) {
            *view[2 * a] = grc.roombase[2 * a];
            *view[2 * a + 1] = grc.roombase[2 * a + 1];
            again = true;
        }
    if (again)
        pixels = std::max(pixels, grc.roompixels);
    grc.roomheld[0] = grc.roomheld[1] = false;
    setscale(grc);
    const double base[4] = {grc.xscalestart, grc.xscaleend, grc.yscalestart, grc.yscaleend};
    Textent e = objectextent(grc);
    auto logged = [](double &lo, double &hi, double plo, double phi) {
        lo = plo > 0 && std::isfinite(plo) ? std::log10(plo) : lo;
        hi = phi > 0 ? std::log10(phi) : hi;
    };
    if (grc.logx)
        logged(e.xmin, e.xmax, e.pxmin, e.pxmax);
    if (grc.logy)
        logged(e.ymin, e.ymax, e.pymin, e.pymax);
    leaveroom(grc.xscalestart, grc.xscaleend, e.xmin, e.xmax, grc.width, pixels);
    leaveroom(grc.yscalestart, grc.yscaleend, e.ymin, e.ymax, grc.height, pixels);
    grc.equalheld = false;
    setscale(grc);
    if (grc.equalscales)
        return;
    grc.roomheld[0] = grc.roomheld[1] = true;
    grc.roompixels = pixels;
    const double data[4] = {e.xmin, e.xmax, e.ymin, e.ymax};
    for (int i = 0; i < 4; ++i) {
        grc.roombase[i] = base[i];
        grc.roomdata[i] = data[i];
        grc.roomshown[i] = *view[i];
    }
    grc.roomsize[0] = grc.width;
    grc.roomsize[1] = grc.height;
}

namespace {

// Moves start or end of a linear axis out to the next tick of its ticks
// where lo or hi lies beyond the outermost tick inside start..end. True when
// an end moved.
bool reachticks(double &start, double &end, double lo, double hi, int n) {
    double first = 0, step = 0, last = 0;
    int failed = 1, decimals = 0;
    bool exponential = false;
    niceticks(start, end, n, first, step, last, failed, decimals, exponential);
    if (failed != 0 || !(step > 0) || !(hi >= lo) || !std::isfinite(lo) || !std::isfinite(hi))
        return false;
    const double slack = 1e-9 * step;
    // The outermost ticks inside the viewport, as whole steps from the first.
    const double below = snaptick(first + std::ceil((start - first) / step - 1e-9) * step, step);
    const double above = snaptick(first + std::floor((end - first) / step + 1e-9) * step, step);
    bool moved = false;
    if (lo < below - slack) {
        const double s = snaptick(below - std::ceil((below - lo) / step - 1e-9) * step, step);
        if (std::isfinite(s) && s < start) {
            start = s;
            moved = true;
        }
    }
    if (hi > above + slack) {
        const double e = snaptick(above + std::ceil((hi - above) / step - 1e-9) * step, step);
        if (std::isfinite(e) && e > end) {
            end = e;
            moved = true;
        }
    }
    return moved;
}

} // namespace

void leaveroomonticks(grcontext &grc, double pixels, bool xaxis, bool yaxis) {
    leaveroomforsymbols(grc, pixels);
    if (grc.grobjects.empty())
        return;
    const Textent e = objectextent(grc);
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        if (xaxis && !grc.logx)
            moved = reachticks(grc.xscalestart, grc.xscaleend, e.xmin, e.xmax, grc.mintick) || moved;
        if (yaxis && !grc.logy)
            moved = reachticks(grc.yscalestart, grc.yscaleend, e.ymin, e.ymax, grc.mintick2) || moved;
        if (!moved)
            break;
        grc.equalheld = false;
        setscale(grc);
        leaveroomforsymbols(grc, pixels);
    }
}

bool ispointsymbol(otype k) {
    return (k >= otype::Dot && k <= otype::Oval) || (k >= otype::Filledtri && k <= otype::Filldiamond);
}

void leaveroomforsymbols(grcontext &grc) {
    for (const grobject &o : grc.grobjects)
        if (ispointsymbol(o.otyp)) {
            leaveroomforsymbols(grc, symbolroom(grc));
            return;
        }
}

void autoscaleshape(grcontext &grc) {
    grc.equalscales = true;
    autoscale(grc, false, false);
}

void toscreen(const grcontext &grc, double &x, double &y) {
    x = (x - grc.xscalestart) * grc.scalex + plotleft;
    y = grc.height - (y - grc.yscalestart) * grc.scaley + grc.topmargin;
}

bool outsideview(const grcontext &grc, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return true;
    return x < grc.xscalestart || x > grc.xscaleend || y < grc.yscalestart || y > grc.yscaleend;
}

bool segmentoutside(const grcontext &grc, double x1, double y1, double x2, double y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return true;
    return (x1 < grc.xscalestart && x2 < grc.xscalestart) || (x1 > grc.xscaleend && x2 > grc.xscaleend) ||
           (y1 < grc.yscalestart && y2 < grc.yscalestart) || (y1 > grc.yscaleend && y2 > grc.yscaleend);
}

int outcode(double x, double y, double xmin, double xmax, double ymin, double ymax) {
    int c = 0;
    if (y > ymax)
        c = 8;
    else if (y < ymin)
        c = 4;
    if (x > xmax)
        c += 2;
    else if (x < xmin)
        c += 1;
    return c;
}

bool clipline(double &x1, double &y1, double &x2, double &y2, double xmin, double xmax, double ymin,
              double ymax) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    int c1 = outcode(x1, y1, xmin, xmax, ymin, ymax);
    int c2 = outcode(x2, y2, xmin, xmax, ymin, ymax);
    // Each round moves one end onto an edge line; four rounds per end always
    // suffice, the bound only guards against rounding that would cycle.
    for (int round = 0; round < 16; ++round) {
        if (c1 == 0 && c2 == 0)
            return true;
        if ((c1 & c2) != 0)
            return false;
        const int c = c1 != 0 ? c1 : c2;
        double x = 0, y = 0;
        if (c & 8) {
            y = ymax;
            x = x1 + (x2 - x1) * (ymax - y1) / (y2 - y1);
        }
        if (c & 4) {
            y = ymin;
            x = x1 + (x2 - x1) * (ymin - y1) / (y2 - y1);
        } else if (c & 2) {
            x = xmax;
            y = y1 + (y2 - y1) * (xmax - x1) / (x2 - x1);
        } else if (c & 1) {
            x = xmin;
            y = y1 + (y2 - y1) * (xmin - x1) / (x2 - x1);
        }
        if (c == c1) {
            x1 = x;
            y1 = y;
            c1 = outcode(x1, y1, xmin, xmax, ymin, ymax);
        } else {
            x2 = x;
            y2 = y;
            c2 = outcode(x2, y2, xmin, xmax, ymin, ymax);
        }
    }
    return c1 == 0 && c2 == 0;
}

void mantexp(double x, double &mantissa, int &exponent) {
    mantissa = x;
    exponent = 0;
    if (!std::isfinite(x))
        return;
    while (std::fabs(mantissa) >= 10) {
        mantissa *= 0.1;
        ++exponent;
    }
    if (mantissa != 0)
        while (std::fabs(mantissa) < 1) {
            mantissa *= 10;
            --exponent;
        }
}

double snaptick(double v, double step) { return std::fabs(v) < 1e-9 * std::fabs(step) ? 0 : v; }

void niceticks(double lo, double hi, int n, double &start, double &step, double &end, int &failed,
               int &decimals, bool &exponential) {
    static constexpr double steps[] = {1, 1.5, 2, 2.5, 5, 7.5, 10};
    failed = 1;
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi || n <= 1)
        return;
    const double lo0 = lo, hi0 = hi; // the bounds the labels are judged by
    const double s = hi == 0 ? 1 : std::fabs(hi);
    if ((hi - lo) / s <= 5e-6) {
        if (hi < 0)
            hi = 0;
        else if (hi == 0)
            hi = 1;
        else
            lo = 0;
    }
    double st = (hi - lo) / (n - 1);
    if (!(st > 0) || !std::isfinite(st))
        return; // a range too small or too large to step through: no ticks
    double c = st;
    while (c < 1)
        c *= 10;
    while (c >= 10)
        c /= 10;
    double t = steps[6];
    for (double candidate : steps)
        if (candidate >= c - 0.0001) {
            t = candidate;
            break;
        }
    st = st * t / c;
    failed = 0;
    const double span = st * (n - 1);
    const double k = ((lo + hi - span) / st + 1) * 0.5;
    double j = std::trunc(k - 0.0001);
    if (k < 0)
        j -= 1;
    double first = st * j;
    if (lo >= 0 && span >= hi)
        first = 0;
    double last = first + span;
    if (hi <= 0 && -lo <= span) {
        last = 0;
        first = -span;
    }
    start = first;
    step = st;
    end = last;
    decimals = 0;
    exponential = false;
    bool plainafterexponent = false;
    // The same values as the axes visit. The loop visits about n values; the
    // bound only guards against a step that rounding makes vanish against v.
    double v = start;
    const double slack = 1e-9 * step; // the summing's rounding at the end
    for (int guard = 0; v <= end + slack && guard <= n + 1; ++guard, v += step) {
        v = snaptick(v, step);
        if (lo0 - slack <= v && v <= hi0 + slack) {
            const std::string text = gformat(v, 5);
            const std::size_t epos = text.find('E');
            const std::size_t dot = text.find('.');
            int d = 0;
            if (dot != std::string::npos)
                d = static_cast<int>((epos == std::string::npos ? text.size() : epos) - dot - 1);
            if (d > decimals)
                decimals = d;
            if (exponential && epos == std::string::npos)
                plainafterexponent = true;
            if (epos != std::string::npos)
                exponential = true;
        }
    }
    if (plainafterexponent)
        exponential = false;
}

namespace {

// m x 10^k written with the digits it needs: whole numbers up to a million,
// decimals down to 0.00001, exponent form beyond (two exponent digits at
// least, as the linear axes write them).
std::string loglabel(int m, int k) {
    const std::string digit(1, static_cast<char>('0' + m));
    if (k >= 0 && k <= 6)
        return digit + std::string(static_cast<std::size_t>(k), '0');
    if (k < 0 && k >= -5)
        return "0." + std::string(static_cast<std::size_t>(-k - 1), '0') + digit;
    std::string e = std::to_string(std::abs(k));
    if (e.size() < 2)
        e.insert(0, 1, '0');
    return digit + (k < 0 ? "E-" : "E") + e;
}

} // namespace

std::vector<Tlogtick> logticks(double lo, double hi, double pixels, double spacing) {
    std::vector<Tlogtick> out;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo <= hi) || !(pixels > 0) || !(spacing > 0))
        return out;
    // Beyond the range of doubles no tick is a number.
    lo = std::max(lo, -330.0);
    hi = std::min(hi, 330.0);
    if (lo > hi)
        return out;
    const double slack = 1e-9 * std::max(1.0, hi - lo);
    const int kfirst = static_cast<int>(std::floor(lo)), klast = static_cast<int>(std::ceil(hi));
    auto collect = [&](std::initializer_list<int> mantissas, int every) {
        std::vector<Tlogtick> t;
        for (int k = kfirst; k <= klast; ++k) {
            if (((k % every) + every) % every != 0)
                continue;
            for (int m : mantissas) {
                const double at = m == 1 ? k : k + std::log10(static_cast<double>(m));
                if (at >= lo - slack && at <= hi + slack)
                    t.push_back({std::clamp(at, lo, hi), loglabel(m, k)});
            }
        }
        return t;
    };
    const double perdecade = hi > lo ? pixels / (hi - lo) : pixels;
    // The closest neighbours among 1, 2, 5, 10 are log10(2) apart.
    if (perdecade * std::log10(2.0) >= spacing) {
        out = collect({1, 2, 5}, 1);
        if (out.size() < 2)
            out = collect({1, 2, 3, 4, 5, 6, 7, 8, 9}, 1);
        return out;
    }
    const int every = std::max(1, static_cast<int>(std::ceil(spacing / perdecade)));
    return collect({1}, every);
}
