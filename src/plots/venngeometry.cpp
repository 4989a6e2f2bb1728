/*
 * Cuts three overlapping circles into the seven regions of a Venn diagram and gives areas and
 * label positions for them. A region is a disc, an empty region with a label position, or a closed
 * chain of arcs that keeps its inside on the left. compute_venn3_regions starts from whole discs
 * and splits them by one circle at a time through subtract_and_intersect_circle, which hands discs
 * to splitcircle and two-arc shapes to splitlens. Angles are in degrees, and a shared tolerance of
 * 1e-10 decides when points, angles or circles coincide. Where circles do not meet, MISSING stands
 * in for the crossing and must be tested before the coordinates are used.
 */
#include "plots/venngeometry.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "numlib/arrays.h"

namespace {

constexpr double pi = std::numbers::pi;
// A position along an arc this close to a full turn is the arc's start.
constexpr double fullturn = 359.9999999999;

// Compares each coordinate by itself, so this is a small square around the point, not a circle.
bool near(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) < 1e-10 && std::fabs(y1 - y2) < 1e-10;
}

Tregion emptyregion() { return init_VennEmptyRegion(MISSING, MISSING); }

// The arcs must be given in order along the boundary, each starting where the one before ends and
// the last closing on the first. regionsize depends on that closed chain.
Tregion arcgon(const Tarc &a1, const Tarc &a2) {
    Tregion r = init_VennArcgonRegion(2);
    r.arc1 = a1;
    r.arc2 = a2;
    return r;
}

Tregion arcgon(const Tarc &a1, const Tarc &a2, const Tarc &a3) {
    Tregion r = init_VennArcgonRegion(3);
    r.arc1 = a1;
    r.arc2 = a2;
    r.arc3 = a3;
    return r;
}

Tregion arcgon(const Tarc &a1, const Tarc &a2, const Tarc &a3, const Tarc &a4) {
    Tregion r = init_VennArcgonRegion(4);
    r.arc1 = a1;
    r.arc2 = a2;
    r.arc3 = a3;
    r.arc4 = a4;
    return r;
}

// The arc of the circle (cx, cy, R) from point p to point q.
Tarc circlearc(double cx, double cy, double R, double px, double py, double qx, double qy,
               bool direction) {
    Tarc a = init_Arc(cx, cy, R, vector_angle_in_degrees(px - cx, py - cy),
                      vector_angle_in_degrees(qx - cx, qy - cy), direction);
    // Without this, two ends that differ only by rounding could read as a full turn:
    // counterclockwise from 30.00000000001 to 30 would measure almost 360 degrees instead of 0.
    arc_fix_360_to_0(a);
    return a;
}

// The part of k from its own start to the point; toend gives the part from the point to its end.
// MISSING tells arc_subarc to keep that end of k.
Tarc fromstart(const Tarc &k, double px, double py) {
    return arc_subarc_between_points(k, MISSING, MISSING, px, py);
}

Tarc toend(const Tarc &k, double px, double py) {
    return arc_subarc_between_points(k, px, py, MISSING, MISSING);
}

// Splits the disc s by the circle (cx, cy, R): sub receives what lies outside the circle, inter
// what lies inside. The cases without two proper crossings are dealt with first, so the arcs at
// the end can rely on having both points.
void splitcircle(Tregion &sub, Tregion &inter, const Tregion &s, double cx, double cy, double R) {
    const double ox = s.centerx, oy = s.centery, r = s.radius;
    const double d = std::hypot(cx - ox, cy - oy);
    // Circles apart, or touching from outside within the tolerance, share no area.
    if (d > R + r - 1e-10) {
        sub = s;
        inter = emptyregion();
        return;
    }
    // Concentric circles have no direction between their centres to compute with, so the radii
    // alone decide.
    if (d < 1e-10) {
        if (R > r - 1e-10) { // covered
            sub = emptyregion();
            inter = s;
        } else { // a hole, which a region cannot hold
            sub = s;
            inter = emptyregion();
        }
        return;
    }
    double p1x, p1y, p2x = 0, p2y = 0;
    circle_circle_intersection(p1x, p1y, p2x, p2y, ox, oy, r, cx, cy, R);
    // Only p1x is set when the circles do not cross. Separate circles were dealt with above, so
    // here one lies within the other.
    if (p1x == MISSING) {
        if (R > r) { // s lies inside the splitting circle
            sub = emptyregion();
            inter = s;
        } else { // the splitting circle is a hole in s
            sub = s;
            inter = emptyregion();
        }
        return;
    }
    // Only a larger splitting circle ends here. A smaller one touching from inside goes on to the
    // arcs below, where it becomes a full circle cut out of s.
    if (near(p1x, p1y, p2x, p2y) && R > r) { // a larger circle touching s from inside
        sub = emptyregion();
        inter = s;
        return;
    }
    // The same two crossings as seen from the centre of s (a1, a2) and from the centre of the
    // splitting circle (b1, b2).
    double a1 = vector_angle_in_degrees(p1x - ox, p1y - oy);
    double a2 = vector_angle_in_degrees(p2x - ox, p2y - oy);
    double b1 = vector_angle_in_degrees(p1x - cx, p1y - cy);
    double b2 = vector_angle_in_degrees(p2x - cx, p2y - cy);
    // When the crossings coincide, this tiny gap decides which arcs are empty and which are full
    // turns. For a small circle touching s from inside, sub gets both circles as full turns in
    // opposite directions, so its area is the difference, and inter gets the whole small circle.
    if (std::fabs(b1 - b2) < 1e-10)
        b1 = b2 - 5e-11;
    if (std::fabs(a1 - a2) < 1e-10)
        a2 = a1 + 5e-11;
    // For unit circles at (0, 0) and (1, 0) the crossings lie at -60 and 60 degrees on s and at
    // -120 and 120 on the other. sub takes 240 degrees of s and returns clockwise along 120
    // degrees of the other circle; inter joins the two 120 degree arcs that face each other.
    sub = arcgon(init_Arc(cx, cy, R, b1, b2, false), init_Arc(ox, oy, r, a2, a1, true));
    inter = arcgon(init_Arc(ox, oy, r, a1, a2, true), init_Arc(cx, cy, R, b2, b1, true));
}

// Splits a region of two arcs, lens or crescent, by a third circle. How often the circle crosses
// each arc, and whether the corner where X starts lies inside it, decides the shape of the pieces.
void splitlens(Tregion &sub, Tregion &inter, const Tregion &s, double cx, double cy, double R) {
    const Tarc &X = s.arc1;
    const Tarc &Y = s.arc2;
    for (const Tarc *a : {&X, &Y}) {
        if (arc_lies_on_circle(*a, cx, cy, R)) {
            // The circle already bounds the region. A counterclockwise arc has the region inside
            // its circle, a clockwise one outside, so nothing is left to cut.
            if (a->direction) {
                sub = emptyregion();
                inter = s;
            } else {
                sub = s;
                inter = emptyregion();
            }
            return;
        }
    }
    // The two corners: X starts at one and Y at the other, and each arc ends where the other
    // starts.
    double pxx, pxy, pyx, pyy;
    arc_start_point(X, pxx, pxy);
    arc_start_point(Y, pyx, pyy);
    std::array<double, 2> xx{}, xy{}, yx{}, yy{};
    int nX = 0, nY = 0;
    // A crossing on a corner of the lens belongs to both arcs: grow the
    // circle by a hair until none does. Each step moves the crossings by
    // about 1e-10, so a few steps do; the bound only guards against a loop.
    for (int grow = 0; grow < 1000; ++grow) {
        arc_intersect_circle(X, cx, cy, R, xx, xy, nX);
        arc_intersect_circle(Y, cx, cy, R, yx, yy, nY);
        bool oncorner = false;
        for (int i = 0; i < nX; ++i)
            oncorner |= near(xx[i], xy[i], pxx, pxy) || near(xx[i], xy[i], pyx, pyy);
        for (int i = 0; i < nY; ++i)
            oncorner |= near(yx[i], yy[i], pxx, pxy) || near(yx[i], yy[i], pyx, pyy);
        if (!oncorner)
            break;
        // R is a local copy, and the grown value is used from here on, so the test of the corner
        // and the new arcs agree with the crossings found.
        R += 1e-10;
    }
    const bool inside = point_in_circle(pxx, pxy, cx, cy, R);

    // With no crossing, the whole region is on the same side of the circle as its corner.
    if (nX == 0 && nY == 0) {
        if (inside) {
            sub = emptyregion();
            inter = s;
        } else {
            sub = s;
            inter = emptyregion();
        }
        return;
    }
    // Both arcs are crossed twice: the circle cuts off a piece at each corner and leaves a band
    // between them. piece1 sits at the start of X, piece2 at the start of Y. Their circle arcs run
    // counterclockwise if the corners are inside the circle and clockwise if not, which keeps each
    // piece on the left.
    if (nX == 2 && nY == 2) {
        const Tregion piece1 =
            arcgon(fromstart(X, xx[0], xy[0]), circlearc(cx, cy, R, xx[0], xy[0], yx[1], yy[1], inside),
                   toend(Y, yx[1], yy[1]));
        const Tregion piece2 =
            arcgon(fromstart(Y, yx[0], yy[0]), circlearc(cx, cy, R, yx[0], yy[0], xx[1], xy[1], inside),
                   toend(X, xx[1], xy[1]));
        double lx, ly;
        multipiece_label_position(piece1, piece2, lx, ly);
        // The two corner pieces count as one region, which keeps only a label position in the
        // larger of them; regionsize gives 0 for it.
        const Tregion pair = init_VennMultipieceRegion(lx, ly);
        // Built from the angles already stored in the pieces, with their circle arcs reversed, so
        // that neighbouring regions share the same edges.
        const Tregion band =
            arcgon(arc_subarc(X, piece1.arc1.to_angle, piece2.arc3.from_angle),
                   arc_reversed(piece2.arc2),
                   arc_subarc(Y, piece2.arc1.to_angle, piece1.arc3.from_angle),
                   arc_reversed(piece1.arc2));
        sub = inside ? band : pair;
        inter = inside ? pair : band;
        return;
    }
    // Only one arc, K, is crossed; L stays whole, and both corners lie on the same side of the
    // circle.
    if (nX == 0 || nY == 0) {
        const bool kisx = nX > 0;
        const Tarc &K = kisx ? X : Y;
        const Tarc &L = kisx ? Y : X;
        const auto &kx = kisx ? xx : yx;
        const auto &ky = kisx ? xy : yy;
        // A single crossing only arises from rounding: it serves as both.
        const int second = (kisx ? nX : nY) > 1 ? 1 : 0;
        const double p1x = kx[0], p1y = ky[0], p2x = kx[second], p2y = ky[second];
        if (!inside) {
            // The circle bites into the region through K: sub keeps both ends of K, the edge of
            // the bite and all of L, while inter is the two-arc piece bitten off.
            sub = arcgon(fromstart(K, p1x, p1y), circlearc(cx, cy, R, p1x, p1y, p2x, p2y, false),
                         toend(K, p2x, p2y), L);
            inter = arcgon(arc_subarc(K, sub.arc1.to_angle, sub.arc3.from_angle),
                           arc_reversed(sub.arc2));
        } else {
            // The circle covers both corners, so only a two-arc piece along the middle of K is
            // left outside, and inter gets the rest, L included.
            sub = arcgon(arc_subarc_between_points(K, p1x, p1y, p2x, p2y),
                         circlearc(cx, cy, R, p2x, p2y, p1x, p1y, false));
            inter = arcgon(arc_subarc(K, K.from_angle, sub.arc1.from_angle),
                           arc_reversed(sub.arc2),
                           arc_subarc(K, sub.arc1.to_angle, K.to_angle), L);
        }
        return;
    }
    // What remains is treated as one crossing on each arc, with the circle parting the two
    // corners. Each result has three arcs, and c is shared between them in opposite directions. If
    // the start of X is outside, sub holds that corner; otherwise sub holds the start of Y.
    const double x1 = xx[0], y1 = xy[0], x2 = yx[0], y2 = yy[0];
    if (!inside) {
        const Tarc c = circlearc(cx, cy, R, x1, y1, x2, y2, false);
        sub = arcgon(fromstart(X, x1, y1), c, toend(Y, x2, y2));
        inter = arcgon(toend(X, x1, y1), fromstart(Y, x2, y2), arc_reversed(c));
    } else {
        const Tarc c = circlearc(cx, cy, R, x2, y2, x1, y1, false);
        sub = arcgon(fromstart(Y, x2, y2), c, toend(X, x1, y1));
        inter = arcgon(toend(Y, x2, y2), fromstart(X, x1, y1), arc_reversed(c));
    }
}

} // namespace

Tarc init_Arc(double centerx, double centery, double radius, double from_angle, double to_angle,
              bool direction) {
    Tarc a;
    a.centerx = centerx;
    a.centery = centery;
    a.radius = radius;
    a.from_angle = from_angle;
    a.to_angle = to_angle;
    a.direction = direction;
    // sign repeats direction as a factor: 1 where the angle grows from start to end, -1 where it
    // falls. The two must agree, so a change of direction should go through here or arc_reversed.
    a.sign = direction ? 1 : -1;
    return a;
}

Tarc arc_reversed(const Tarc &arc) {
    return init_Arc(arc.centerx, arc.centery, arc.radius, arc.to_angle, arc.from_angle,
                    !arc.direction);
}

void arc_fix_360_to_0(Tarc &arc) {
    if (std::fabs(arc.from_angle - arc.to_angle) < 1e-10)
        arc.from_angle = arc.to_angle;
}

double arc_length_degrees(const Tarc &arc) {
    // The distance travelled from start to end in the arc's own direction. From 170 to -170 it is
    // 20 degrees counterclockwise (-340 + 360) and 340 clockwise. Equal angles give 0, not a full
    // turn.
    double L = arc.sign * (arc.to_angle - arc.from_angle);
    if (L > 360)
        return 360;
    if (L >= 0)
        return L;
    // Adds the full turns needed in one step; the loop after it only catches a remainder left
    // negative by rounding.
    L += 360 * std::ceil(-L / 360);
    while (L < 0)
        L += 360;
    return L;
}

double arc_length_radians(const Tarc &arc) { return arc_length_degrees(arc) * pi / 180; }

void arc_angle_as_point(double &x, double &y, const Tarc &arc, double angle) {
    const double t = angle * pi / 180;
    x = arc.centerx + arc.radius * std::cos(t);
    y = arc.centery + arc.radius * std::sin(t);
}

double arc_point_as_angle(const Tarc &arc, double ptx, double pty) {
    // The result lies between -180 and 180 and takes no account of the arc's own angles, which may
    // lie outside that range, so callers bring differences into range themselves.
    return vector_angle_in_degrees(ptx - arc.centerx, pty - arc.centery);
}

void arc_start_point(const Tarc &arc, double &x, double &y) {
    arc_angle_as_point(x, y, arc, arc.from_angle);
}

void arc_end_point(const Tarc &arc, double &x, double &y) {
    arc_angle_as_point(x, y, arc, arc.to_angle);
}

void arc_mid_point(double &midx, double &midy, const Tarc &arc) {
    // Half the length is added to the start, since the mean of the two angles can be on the wrong
    // side: from 170 to -170 counterclockwise the mean is 0, but the middle is at 180.
    arc_angle_as_point(midx, midy, arc, arc.from_angle + arc.sign * arc_length_degrees(arc) / 2);
}

bool arc_lies_on_circle(const Tarc &arc, double centerx, double centery, double radius) {
    // Compares only the circles; the arc's angles and direction play no part.
    return std::fabs(arc.centerx - centerx) < 1e-10 && std::fabs(arc.centery - centery) < 1e-10 &&
           std::fabs(arc.radius - radius) < 1e-10;
}

double arc_segment_area(const Tarc &arc) {
    const double t = arc_length_radians(arc);
    // The area between arc and chord. A half turn with radius 1 gives pi / 2. Beyond a half turn
    // the sine is negative and adds the triangle at the centre, so a full turn gives the whole
    // disc.
    return arc.radius * arc.radius / 2 * (t - std::sin(t));
}

Tarc arc_subarc(const Tarc &arc, double from_angle, double to_angle) {
    if (from_angle == MISSING)
        from_angle = arc.from_angle;
    if (to_angle == MISSING)
        to_angle = arc.to_angle;
    // Positions are measured along the arc from its start. 360 itself is kept, because turning it
    // into 0 would make the end of a full arc its start.
    auto wrap = [](double v) {
        if (v == 360)
            return v;
        while (v < 0)
            v += 360;
        while (v > 360)
            v -= 360;
        return v;
    };
    double df = wrap(arc.sign * (from_angle - arc.from_angle));
    const double dt = wrap(arc.sign * (to_angle - arc.from_angle));
    // A start that rounding puts just past the end would otherwise measure as nearly a full turn;
    // this makes the arc empty.
    if (std::fabs(df - dt) < 1e-10)
        df = dt;
    // Angles are rebuilt from the arc's start and may pass 180: the part of the arc from 170 to
    // -170 that ends at -175 comes out as 170 to 185.
    return init_Arc(arc.centerx, arc.centery, arc.radius, arc.from_angle + arc.sign * df,
                    arc.from_angle + arc.sign * dt, arc.direction);
}

Tarc arc_subarc_between_points(const Tarc &arc, double p_fromx, double p_fromy, double p_tox,
                               double p_toy) {
    const double from = p_fromx == MISSING ? MISSING : arc_point_as_angle(arc, p_fromx, p_fromy);
    const double to = p_tox == MISSING ? MISSING : arc_point_as_angle(arc, p_tox, p_toy);
    return arc_subarc(arc, from, to);
}

void arc_intersect_circle(const Tarc &arc, double centerx, double centery, double radius,
                          std::array<double, 2> &ipx, std::array<double, 2> &ipy, int &numip) {
    // Returns the crossings that lie on the arc, at most two, in the order met when travelling
    // along it. splitlens relies on that order to tell the first from the last.
    numip = 0;
    double p[2][2];
    circle_circle_intersection(p[0][0], p[0][1], p[1][0], p[1][1], arc.centerx, arc.centery,
                               arc.radius, centerx, centery, radius);
    if (p[0][0] == MISSING)
        return;
    const double L = arc_length_degrees(arc);
    double pos[2];
    for (int i = 0; i < 2; ++i) {
        // How far along the arc the crossing lies, in degrees from the start.
        double t = arc.sign * (arc_point_as_angle(arc, p[i][0], p[i][1]) - arc.from_angle);
        while (t < 0)
            t += 360;
        // A crossing at the start can come out just short of 360 through rounding, which would
        // sort it last. A full-turn arc is left alone, as its end is there too.
        if (L < fullturn && t > fullturn)
            t = 0;
        if (t < L + 1e-10 || t > fullturn) {
            ipx[numip] = p[i][0];
            ipy[numip] = p[i][1];
            pos[numip] = t;
            ++numip;
        }
    }
    // The circles deliver their crossings in an order of their own, so they are put in the arc's
    // order here.
    if (numip == 2 && pos[1] <= pos[0]) {
        std::swap(ipx[0], ipx[1]);
        std::swap(ipy[0], ipy[1]);
    }
}

double vector_angle_in_degrees(double vx, double vy) { return std::atan2(vy, vx) * 180 / pi; }

bool point_in_circle(double ptx, double pty, double centerx, double centery, double radius) {
    return std::hypot(ptx - centerx, pty - centery) <= radius;
}

double box_product(double x1, double y1, double x2, double y2) { return x1 * y2 - y1 * x2; }

void circle_circle_intersection(double &inter1x, double &inter1y, double &inter2x,
                                double &inter2y, double C_ax, double C_ay, double r_a,
                                double C_bx, double C_by, double r_b) {
    const double d = std::hypot(C_bx - C_ax, C_by - C_ay);
    // Circles with a common centre have no single crossing, identical ones included. Only inter1x
    // is set on refusal; the other three outputs are left untouched.
    if (std::fabs(d) < 1e-10) {
        inter1x = MISSING;
        return;
    }
    // By the law of cosines, the cosine of the angle at the centre of a between the direction to b
    // and a crossing. For unit circles one apart it is 0.5, so the crossings lie 60 degrees to
    // either side.
    double c = (d * d + r_a * r_a - r_b * r_b) / 2 / d / r_a;
    // Written as a negated test so that a NaN, as from 0 / 0 with a radius of 0, is refused too.
    // The slight excess over 1 lets touching circles through, and the clamp then keeps the square
    // root real.
    if (!(std::fabs(c) <= 1.00000000001)) {
        inter1x = MISSING;
        return;
    }
    c = std::clamp(c, -1.0, 1.0);
    const double s = std::sqrt(1 - c * c);
    const double ux = (C_bx - C_ax) / d, uy = (C_by - C_ay) / d;
    const double nx = -uy, ny = ux;
    // The first crossing is always to the right when looking from a to b, the second to the left.
    // splitcircle counts on this when it chooses the direction of its arcs.
    inter1x = C_ax + r_a * c * ux - r_a * s * nx;
    inter1y = C_ay + r_a * c * uy - r_a * s * ny;
    inter2x = C_ax + r_a * c * ux + r_a * s * nx;
    inter2y = C_ay + r_a * c * uy + r_a * s * ny;
}

Tregion init_VennCircleRegion(double centerx, double centery, double radius) {
    Tregion r;
    r.regtype = Tregiontype::Circle;
    r.centerx = centerx;
    r.centery = centery;
    r.radius = std::fabs(radius);
    return r;
}

Tregion init_VennEmptyRegion(double labelx, double labely) {
    Tregion r;
    r.regtype = Tregiontype::Empty;
    r.label_x = labelx;
    r.label_y = labely;
    return r;
}

Tregion init_VennMultipieceRegion(double labelx, double labely) {
    return init_VennEmptyRegion(labelx, labely);
}

Tregion init_VennArcgonRegion(int numarcs) {
    Tregion r;
    r.regtype = Tregiontype::Arcgon;
    r.numarcs = numarcs;
    return r;
}

double regionsize(const Tregion &s) {
    switch (s.regtype) {
    case Tregiontype::Circle:
        return pi * s.radius * s.radius;
    case Tregiontype::Arcgon: {
        double polygon = 0, segments = 0;
        for (int i = 1; i <= s.numarcs; ++i) {
            const Tarc &a = s.arc(i);
            double x1, y1, x2, y2;
            arc_start_point(a, x1, y1);
            arc_end_point(a, x2, y2);
            // Half the sum of these products is the area of the polygon through the corners,
            // positive when it runs counterclockwise. Each arc then adds the segment outside its
            // chord, or takes it away if it runs clockwise. For the lens of two unit circles one
            // apart the polygon gives 0 and the two segments 0.614 each, 1.228 in all.
            polygon += box_product(x1, y1, x2, y2);
            segments += a.sign * arc_segment_area(a);
        }
        return polygon / 2 + segments;
    }
    case Tregiontype::Empty:
    case Tregiontype::Multipiece:
        break;
    }
    return 0;
}

void label_position(double &x, double &y, const Tregion &s) {
    switch (s.regtype) {
    case Tregiontype::Circle:
        x = s.centerx;
        y = s.centery;
        return;
    case Tregiontype::Arcgon: {
        // Two arcs: their midpoints' mean lies on the lens's axis, inside it.
        // More arcs: weight by length so that long sides pull the label in.
        double sx = 0, sy = 0, sw = 0, ux = 0, uy = 0;
        for (int i = 1; i <= s.numarcs; ++i) {
            double mx, my;
            arc_mid_point(mx, my, s.arc(i));
            const double w = s.numarcs == 2 ? 1 : arc_length_degrees(s.arc(i));
            sx += w * mx;
            sy += w * my;
            sw += w;
            ux += mx;
            uy += my;
        }
        if (sw > 0) {
            x = sx / sw;
            y = sy / sw;
        } else { // every arc of zero length: a point
            x = ux / s.numarcs;
            y = uy / s.numarcs;
        }
        return;
    }
    case Tregiontype::Empty:
    case Tregiontype::Multipiece:
        x = s.label_x;
        y = s.label_y;
        return;
    }
}

void multipiece_label_position(const Tregion &piece1, const Tregion &piece2, double &labelx,
                               double &labely) {
    // If both pieces have the same size, the label goes to piece2.
    label_position(labelx, labely, regionsize(piece1) > regionsize(piece2) ? piece1 : piece2);
}

// sub gets the part of s outside the circle and inter the part inside. Both must be objects other
// than s, because one is written before s has been read for the other.
void subtract_and_intersect_circle(Tregion &sub, Tregion &inter, const Tregion &s, double centerx,
                                   double centery, double radius) {
    switch (s.regtype) {
    case Tregiontype::Empty:
    case Tregiontype::Multipiece:
        // An empty region stays empty on both sides; copying it keeps its label position.
        sub = s;
        inter = s;
        return;
    case Tregiontype::Circle:
        splitcircle(sub, inter, s, centerx, centery, radius);
        return;
    case Tregiontype::Arcgon:
        if (s.numarcs == 2) {
            splitlens(sub, inter, s, centerx, centery, radius);
            return;
        }
        break;
    }
    // The literal is never null, so this assertion fails whenever it is reached. With assertions
    // compiled out, s passes unsplit to sub.
    assert(!"only discs, lenses and empty regions are split");
    sub = s;
    inter = emptyregion();
}

void compute_venn3_regions(const std::array<double, 3> &centersx,
                           const std::array<double, 3> &centersy,
                           const std::array<double, 3> &radii, Tregion &regaabc,
                           Tregion &regabbc, Tregion &regaabbc, Tregion &regabcc,
                           Tregion &regaabcc, Tregion &regabbcc, Tregion &regaabbcc) {
    const Tregion A = init_VennCircleRegion(centersx[0], centersy[0], radii[0]);
    const Tregion B = init_VennCircleRegion(centersx[1], centersy[1], radii[1]);
    const Tregion C = init_VennCircleRegion(centersx[2], centersy[2], radii[2]);
    Tregion anotb, aandb, bnota, cnota, discarded;
    // Each region takes at most two splits: the first turns a disc into a disc, a two-arc shape or
    // an empty region, which are the kinds the second can split. Regions with more arcs arise only
    // as final results.
    subtract_and_intersect_circle(anotb, aandb, A, B.centerx, B.centery, B.radius);
    subtract_and_intersect_circle(regaabbc, regaabbcc, aandb, C.centerx, C.centery, C.radius);
    subtract_and_intersect_circle(regaabc, regaabcc, anotb, C.centerx, C.centery, C.radius);
    // The part of B inside A is discarded, since aandb already holds it. Likewise the part of C
    // inside A is covered by the splits of A, and the part of C inside B but outside A is
    // regabbcc.
    subtract_and_intersect_circle(bnota, discarded, B, A.centerx, A.centery, A.radius);
    subtract_and_intersect_circle(regabbc, regabbcc, bnota, C.centerx, C.centery, C.radius);
    subtract_and_intersect_circle(cnota, discarded, C, A.centerx, A.centery, A.radius);
    subtract_and_intersect_circle(regabcc, discarded, cnota, B.centerx, B.centery, B.radius);
}
