/*
 * Turns the counts of two or three sets into a Tvenndiagram: circles, a view range, an optional
 * box and the numbers with their positions. Distances between centres come from inverting the
 * overlap area of two circles by bisection. Two sets are solved along one horizontal line. Three
 * sets go from counts to area shares, then to pairwise distances and centres, and the geometry
 * functions then cut the circles into seven regions with label points. Circles must be in place
 * before numbers are added, because a label point is checked against the stored centres and radii.
 */
#include "plots/vennlayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "numlib/arrays.h"

namespace {

constexpr double pi = std::numbers::pi;

// The array must have a free slot for each call: venn2diagram adds up to 4 texts, venn3diagram up
// to 8 (seven regions and the outside count).
void addtext(Tvenndiagram &v, double x, double y, double value, Tvenntext::Align align, const char *region) {
    v.texts[v.numtexts++] = Tvenntext{x, y, value, align, region};
}

// The regions in the order of the seven counts of three sets, and the sets
// each lies in (bit k for set k).
constexpr const char *regionnames3[7] = {"A", "B", "AB", "C", "AC", "BC", "ABC"};
// Entry i is i + 1, so the bits match the names: index 4 is "AC" with 5 = 1 + 4, sets 0 and 2.
constexpr int regionsets3[7] = {1, 2, 3, 4, 5, 6, 7};

// Whether (x, y) lies in exactly the circles of `sets`, at least `margin`
// inside or outside each circle's edge; the margin found is returned.
double regionmargin(const Tvenndiagram &v, int sets, double x, double y) {
    // The smallest of the signed distances decides, so one circle on the wrong side makes the
    // result negative. With unit circles at x = 0 and x = 1 and sets = 1, the point (-0.5, 0)
    // gives min(0.5, 0.5) = 0.5, while (0.5, 0) gives -0.5.
    double margin = std::numeric_limits<double>::infinity();
    for (int k = 0; k < v.numsets; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const double d = std::hypot(x - v.centersx[i], y - v.centersy[i]) - v.radii[i];
        const bool in = (sets >> k & 1) != 0;
        margin = std::min(margin, in ? -d : d);
    }
    return margin;
}

// A point for the count of the region of `sets`: the geometry's label point
// where it lies in the region, else the point of a fine grid over the
// region's smallest circle that lies deepest in it. A crescent (a circle
// mostly covered by the other two) has its arcs' mean outside itself, in a
// neighbouring region, where the count was read as that region's. False
// when no point of the grid lies in the region: it is too thin to hold a
// count.
bool regionpoint(const Tvenndiagram &v, int sets, double &x, double &y) {
    if (regionmargin(v, sets, x, y) > 0)
        return true;
    // The region lies inside each circle of its sets, so the bounding square of the smallest one
    // covers it with the finest grid. At least one bit of sets must be set, or smallest would stay
    // -1 and be used as an index.
    int smallest = -1;
    for (int k = 0; k < v.numsets; ++k)
        if ((sets >> k & 1) != 0 &&
            (smallest < 0 || v.radii[static_cast<std::size_t>(k)] < v.radii[static_cast<std::size_t>(smallest)]))
            smallest = k;
    const auto s = static_cast<std::size_t>(smallest);
    const double r = v.radii[s], x0 = v.centersx[s] - r, y0 = v.centersy[s] - r;
    constexpr int steps = 200;
    // Starting at 0 with a strict comparison rejects points on an edge or outside the region. If
    // none qualifies, x and y keep the values they came in with.
    double best = 0;
    bool found = false;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j) {
            const double px = x0 + 2 * r * i / steps, py = y0 + 2 * r * j / steps;
            const double m = regionmargin(v, sets, px, py);
            if (m > best) {
                best = m;
                x = px;
                y = py;
                found = true;
            }
        }
    return found;
}

} // namespace

// Overlap area of two circles at centre distance d, less the wanted area AB. It never rises as d
// grows, from the smaller disc's area less AB down to -AB, which is what lets bisection find the
// distance. The two early returns also keep d = 0 out of the divisions and the acos arguments
// within -1 to 1.
double fx(double d, double r1, double r2, double AB) {
    if (d >= r1 + r2)
        return 0 - AB;
    if (d <= std::fabs(r2 - r1))
        return (r2 > r1 ? pi * r1 * r1 : pi * r2 * r2) - AB;
    return r2 * r2 * std::acos((d * d + r2 * r2 - r1 * r1) / (2 * d * r2)) +
           r1 * r1 * std::acos((d * d + r1 * r1 - r2 * r2) / (2 * d * r1)) -
           0.5 * std::sqrt((-d + r2 + r1) * (d + r2 - r1) * (d - r2 + r1) * (d + r2 + r1)) - AB;
}

// Bisection for the distance at which fx is zero. The two ends must give opposite signs;
// otherwise, also when an end is exactly a root, the result is 0.
double rtbis(double x1, double x2, double xacc, double r1, double r2, double AB) {
    double fmid = fx(x2, r1, r2, AB);
    const double f = fx(x1, r1, r2, AB);
    if (f * fmid >= 0)
        return 0;
    double rtb, dx;
    // rtb starts at the end where fx is negative and dx points from there to the other end, so the
    // loop needs only one sign test whichever way fx runs.
    if (f < 0) {
        rtb = x1;
        dx = x2 - x1;
    } else {
        rtb = x2;
        dx = x1 - x2;
    }
    for (int j = 0; j < 100; ++j) {
        dx *= 0.5;
        const double xmid = rtb + dx;
        fmid = fx(xmid, r1, r2, AB);
        if (fmid < 0)
            rtb = xmid;
        if (std::fabs(dx) < xacc || fmid == 0)
            break;
    }
    return rtb;
}

// Centre distance at which circles of radii r and rr overlap by area a. After the swap r is the
// smaller, so rr - r and rr + r are the inner and outer touching distances that bracket the root.
double find_distance_by_area(double r, double rr, double a) {
    if (r > rr)
        std::swap(r, rr);
    if (std::fabs(a) < 1e-10)
        return r + rr;
    // The overlap fills a whole disc: the extra 0.0001 lets the smaller circle poke just past the
    // larger one's edge instead of touching it from inside.
    if (std::fabs(r * r * pi - a) < 1e-10 || std::fabs(rr * rr * pi - a) < 1e-10)
        return std::fabs(rr - r + 0.0001);
    return rtbis(rr - r, rr + r, 0.0001, r, rr, a);
}

std::array<double, 7> compute_venn3_areas(const std::array<double, 7> &counts, bool proportional) {
    std::array<double, 7> c{1, 1, 0.5, 1, 0.5, 0.5, 0.25};
    if (proportional)
        for (int i = 0; i < 7; ++i)
            c[i] = std::fabs(counts[i]);
    double S = 0;
    for (double v : c)
        S += v;
    // With all counts zero there is nothing to divide by; three tiny separate circles keep the
    // radii above zero.
    if (S < 1e-6)
        return {1e-6, 1e-6, 1e-6, 0, 0, 0, 0};
    for (double &v : c)
        v /= S;
    return {std::max(c[0] + c[2] + c[4] + c[6], 1e-6), std::max(c[1] + c[2] + c[5] + c[6], 1e-6),
            std::max(c[3] + c[4] + c[5] + c[6], 1e-6), c[2] + c[6], c[5] + c[6], c[4] + c[6],
            c[6]};
}

void solve_venn3_circles(std::array<double, 3> &centersx, std::array<double, 3> &centersy,
                         std::array<double, 3> &radii, const std::array<double, 7> &areas) {
    for (int i = 0; i < 3; ++i)
        radii[i] = std::sqrt(areas[i] / pi);
    std::array<double, 3> dists{};
    for (int i = 0; i < 3; ++i)
        dists[i] = find_distance_by_area(radii[i], radii[(i + 1) % 3], areas[3 + i]);
    // Pair i joins circle i and circle i + 1; its overlap is areas[3 + i].
    int k = 0;
    // The number of overlapping pairs selects the arrangement: a triangle for 3, a chain for 2, a
    // pair and a loner for 1, a row for 0.
    for (int i = 0; i < 3; ++i)
        k += areas[3 + i] > 1e-10;
    centersx = {0, 0, 0};
    centersy = {0, 0, 0};
    if (k == 3) {
        // Three distances form a triangle only if none exceeds the sum of the others. A longer one
        // is cut to the larger plus 0.8 of the smaller: 5, 3, 1 becomes 3.8, 3, 1. The overlap of
        // that pair is then no longer exact.
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3, l = (i + 2) % 3;
            if (dists[i] > dists[j] + dists[l])
                dists[i] = dists[j] >= dists[l] ? dists[j] + 0.8 * dists[l]
                                                : dists[l] + 0.8 * dists[j];
        }
        position_venn3_circles_generic(centersx, centersy, radii, dists);
    } else if (k == 2) {
        int i = 0;
        while (!(areas[3 + i] < 1e-10))
            ++i;
        // Pair i is the one without overlap, so its circles go to the ends and the third between
        // them. dists[middle] joins middle to left and dists[right] joins right to middle, because
        // pair numbers wrap round.
        const int left = i, right = (i + 1) % 3, middle = (i + 2) % 3;
        centersx[middle] = dists[middle];
        centersx[right] = dists[middle] + dists[right];
        if (centersx[right] - radii[right] < centersx[left] + radii[left]) {
            // The end circles would overlap although their shared area is zero, so both move until
            // their edges lie 0.00001 either side of m. With radii 1 and centres 0 and 1.5, m is
            // 0.75 and the centres become about -0.25 and 1.75. The middle circle stays, so its
            // overlaps change.
            const double m =
                (centersx[left] + radii[left] + centersx[right] - radii[right]) / 2;
            centersx[left] = m - radii[left] - 0.00001;
            centersx[right] = m + radii[right] + 0.00001;
        }
    } else if (k == 1) {
        int i = 0;
        while (!(areas[3 + i] > 1e-10))
            ++i;
        const int left = i, right = (i + 1) % 3, side = (i + 2) % 3;
        centersx[right] = dists[left];
        // The factor 1.1 leaves a gap of a tenth of the side circle's radius between it and the
        // right circle.
        centersx[side] = dists[left] + radii[right] + 1.1 * radii[side];
    } else {
        centersx[1] = radii[0] + 1.1 * radii[1];
        centersx[2] = radii[0] + 1.1 * radii[1] + radii[1] + 1.1 * radii[2];
    }
    normalize_by_center_of_mass(centersx, centersy, radii);
}

// Places circle 0 at the origin, circle 1 on the x axis and circle 2 below it by the law of
// cosines; dists holds the pairs 0-1, 1-2 and 2-0. Distances 3, 5, 4 give x = (16 - 25 + 9) / 6 =
// 0 and y = -4. The clamp at 0 keeps the root real when the triangle is flat.
void position_venn3_circles_generic(std::array<double, 3> &centersx,
                                    std::array<double, 3> &centersy,
                                    const std::array<double, 3> &,
                                    const std::array<double, 3> &dists) {
    centersx = {0, dists[0], 0};
    centersy = {0, 0, 0};
    const double x = std::fabs(dists[0]) > 1e-10
                         ? (dists[2] * dists[2] - dists[1] * dists[1] + dists[0] * dists[0]) / 2 /
                               dists[0]
                         : 0;
    centersx[2] = x;
    centersy[2] = -std::sqrt(std::max(0.0, dists[2] * dists[2] - x * x));
}

// Shifts all centres by one vector, so distances and overlaps are unchanged. Weights are squared
// radii, proportional to the disc areas.
void normalize_by_center_of_mass(std::array<double, 3> &centersx, std::array<double, 3> &centersy,
                                 const std::array<double, 3> &radii) {
    double w = 0, mx = 0, my = 0;
    for (int i = 0; i < 3; ++i) {
        const double wi = radii[i] * radii[i];
        w += wi;
        mx += wi * centersx[i];
        my += wi * centersy[i];
    }
    if (w < 1e-10)
        return;
    for (int i = 0; i < 3; ++i) {
        centersx[i] -= mx / w;
        centersy[i] -= my / w;
    }
}

// Recognises a block of counts by its shape: 3 or 7 cells without the outside count, 4 or 8 with
// it. The outputs are not written when the result is false.
bool venn_layout_of_block(int rows, int columns, int &numsets, bool &haveoutside) {
    if ((rows == 2 && columns == 2) || (columns == 1 && (rows == 3 || rows == 4)))
        numsets = 2;
    else if (columns == 1 && (rows == 7 || rows == 8))
        numsets = 3;
    else
        return false;
    haveoutside = columns > 1 || rows == 4 || rows == 8;
    return true;
}

Tvenndiagram venn2diagram(double nA, double nB, double nAB, double nNone, bool proportional,
                          bool showbox, bool numbers) {
    Tvenndiagram v;
    v.numsets = 2;
    double aA = nA, aB = nB, aAB = nAB, aNone = nNone;
    // Fixed areas replace only the a... values; the texts below still show the given counts.
    if (!proportional) {
        aA = 1;
        aB = 1;
        aAB = 0.5;
        aNone = (aB + aA + aAB) * 1.2;
    }
    const double rA = std::sqrt((aA + aAB) / pi), rB = std::sqrt((aB + aAB) / pi);
    double d;
    // Zero regions have exact answers: disjoint circles get a gap of 0.1 rA, and a set wholly
    // within the other touches its edge from inside. Only the remaining cases need the bisection.
    if (aAB == 0)
        d = 1.1 * rA + rB;
    else if (aB == 0 && aA > aAB)
        d = rA - rB;
    else if (aA == 0 && aB > aAB)
        d = rB - rA;
    else
        d = rtbis(0, 2 * (rA + rB), 0.0001, rA, rB, aAB);
    v.centersx = {0, d, 0};
    v.radii = {rA, rB, 0};
    const double mr = rA > rB ? rA : rB;
    double W = 0, H = 0, cx = 0;
    if (showbox) {
        const double T = aNone + aB + aA + aAB;
        const double w0 = rA + d + rB;
        // Z is the width to height ratio of the circles' extent. Sides sqrt(Z * T) and sqrt(T / Z)
        // multiply to T, so the box area is to scale unless a side must grow to hold the circles.
        const double Z = w0 / (2 * mr);
        W = std::max(std::sqrt(Z * T), w0);
        H = std::max(std::sqrt(T / Z), 2 * mr);
        cx = (d + rB - rA) / 2;
        v.box = true;
        v.boxx1 = cx - W / 2;
        v.boxy1 = -H / 2;
        v.boxx2 = cx + W / 2;
        v.boxy2 = H / 2;
        v.xmin = cx - W / 2;
        v.xmax = cx + W / 2;
        // The view is square, with the box width used for the height as well. It holds the box
        // because the circles together are at least as wide as the larger one, which keeps H at or
        // below W.
        v.ymin = -W / 2;
        v.ymax = W / 2;
    } else {
        v.xmin = -rA;
        v.xmax = d + rB;
        v.ymin = -mr;
        v.ymax = mr;
    }
    if (numbers) {
        // Each number sits midway between the circle edges bounding its region on the x axis. With
        // rA = 2, rB = 1 and d = 2 these are -0.5 for A, 1.5 for AB and 2.5 for B. The tests use
        // areas, so with fixed areas a count of 0 is written too.
        if (aA > 0)
            addtext(v, (d - rB - rA) / 2, 0, nA, Tvenntext::centre, "A");
        if (aAB > 0)
            addtext(v, (d - rB + rA) / 2, 0, nAB, Tvenntext::centre, "AB");
        if (aB > 0)
            addtext(v, (rA + d + rB) / 2, 0, nB, Tvenntext::centre, "B");
        if (showbox && aNone > 0) {
            // The outside count goes to the top corner on the side of the smaller circle, where
            // more space is free.
            if (rB > rA)
                addtext(v, cx - W / 2, H / 2 - mr / 15, nNone, Tvenntext::left, "none");
            else
                addtext(v, cx + W / 2.1, H / 2 - mr / 15, nNone, Tvenntext::right, "none");
        }
    }
    return v;
}

Tvenndiagram venn3diagram(const std::array<double, 7> &counts, double nNone, bool proportional,
                          bool showbox, bool numbers) {
    Tvenndiagram v;
    v.numsets = 3;
    solve_venn3_circles(v.centersx, v.centersy, v.radii, compute_venn3_areas(counts, proportional));
    Tregion regions[7];
    compute_venn3_regions(v.centersx, v.centersy, v.radii, regions[0], regions[1], regions[2],
                          regions[3], regions[4], regions[5], regions[6]);
    double xmin = v.centersx[0] - v.radii[0], xmax = v.centersx[0] + v.radii[0];
    double ymin = v.centersy[0] - v.radii[0], ymax = v.centersy[0] + v.radii[0];
    for (int i = 1; i < 3; ++i) {
        xmin = std::min(xmin, v.centersx[i] - v.radii[i]);
        xmax = std::max(xmax, v.centersx[i] + v.radii[i]);
        ymin = std::min(ymin, v.centersy[i] - v.radii[i]);
        ymax = std::max(ymax, v.centersy[i] + v.radii[i]);
    }
    if (showbox) {
        double total = 0;
        for (double c : counts)
            total += c;
        // The circles' areas sum to 1; the box adds the elements in none.
        // Without counts in the circles there is no scale for them: the
        // box then just holds the circles rather than growing without end.
        const double M = total > 0 ? nNone / total + 1 : 1;
        // Same construction as for two sets, with M as the wanted box area: 80 elements in the
        // circles and 20 outside give M = 1.25. The bounds are then overwritten, so the view
        // equals the box.
        const double N = (xmax - xmin) / (ymax - ymin);
        const double P = std::max(std::sqrt(N * M), xmax - xmin);
        const double Q = std::max(std::sqrt(M / N), ymax - ymin);
        const double U = (xmin + xmax) / 2, V = (ymin + ymax) / 2;
        xmin = U - P / 2;
        xmax = U + P / 2;
        ymin = V - Q / 2;
        ymax = V + Q / 2;
        v.box = true;
        v.boxx1 = xmin;
        v.boxy1 = ymin;
        v.boxx2 = xmax;
        v.boxy2 = ymax;
    }
    if (numbers) {
        for (int i = 0; i < 7; ++i) {
            double x, y;
            label_position(x, y, regions[i]);
            // label_position must come first, since regionpoint tests its point and replaces it
            // only if it lies outside the region. A count is left out when there is no point or
            // the region is too thin.
            if (x != MISSING && regionpoint(v, regionsets3[i], x, y))
                addtext(v, x, y, counts[i], Tvenntext::centre, regionnames3[i]);
        }
        if (showbox)
            addtext(v, xmin, ymax - (ymax - ymin) / 30, nNone, Tvenntext::left, "none");
    }
    v.xmin = xmin;
    v.xmax = xmax;
    v.ymin = ymin;
    v.ymax = ymax;
    return v;
}
