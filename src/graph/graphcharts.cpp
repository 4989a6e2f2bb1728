/*
 * Turns 1-based data vectors into graph objects appended to the context's list. Most shapes are
 * worked out with position first and value second, and a small placement functor exchanges the two
 * for horizontal charts, so the geometry is written once. The box plot sorts its data before it
 * reads quartiles and whiskers by position. The rose counts its angles into bins first, then draws
 * sectors and a density curve from the same counted angles, smoothed with the bandwidth rule at
 * the end.
 */
#include "graph/graphcharts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "graph/graphlines.h"
#include "graph/graphseries.h"
#include "graph/graphshapes.h"
#include "graph/graphsymbols.h"
#include "numlib/descriptive.h"
#include "numlib/powerscale.h"

namespace {

constexpr TAlphaColor tancolour = 0xFFD2B48Cu;
constexpr TAlphaColor darkred = 0xFF800000u;


// The builders' point placement: (a, b), or (b, a) for a swapped shape.
struct Tplace {
    bool swap;
    std::pair<double, double> operator()(double a, double b) const {
        return swap ? std::pair{b, a} : std::pair{a, b};
    }
};

void line(grcontext &grc, Tplace at, double xa, double ya, double xb, double yb, int layer, TAlphaColor colour) {
    const auto [x1, y1] = at(xa, ya);
    const auto [x2, y2] = at(xb, yb);
    addline(grc, x1, y1, x2, y2, layer, colour, TStrokeDash::Solid, -1);
}

void rect(grcontext &grc, Tplace at, double xa, double ya, double xb, double yb, int layer, TAlphaColor colour) {
    const auto [x1, y1] = at(xa, ya);
    const auto [x2, y2] = at(xb, yb);
    addrect(grc, x1, y1, x2, y2, layer, colour, false);
}

// Gives a polygon without corners. The caller adds them with addchartpoint and must then push the
// object onto the list itself.
grobject polygon(int layer, TAlphaColor colour, TAlphaColor fill) {
    grobject o;
    o.otyp = otype::Polygon;
    o.tag = layer;
    o.Color = colour;
    o.fillColor = fill;
    o.style = TStrokeDash::Solid;
    return o;
}

void addchartpoint(grobject &o, Tplace at, double a, double b) {
    const auto [x, y] = at(a, b);
    o.pointlistx.push_back(x);
    o.pointlisty.push_back(y);
}

// The silhouette through the given points (unswapped form), closed along
// the axis below the last and the first point.
void silhouette(grcontext &grc, const std::vector<std::pair<double, double>> &points, int layer, TAlphaColor colour,
                bool swap) {
    // front() and back() below need at least one point.
    if (points.empty())
        return;
    grobject o = polygon(layer, colour, colour);
    o.nostroke = true;
    o.transparent = true;
    const Tplace at{swap};
    for (const auto &[x, y] : points)
        addchartpoint(o, at, x, y);
    // Down at the last point and back at the first keeps the outline in order: (1, 4), (3, 2)
    // become (1, 4), (3, 2), (3, 0), (1, 0).
    addchartpoint(o, at, points.back().first, 0);
    addchartpoint(o, at, points.front().first, 0);
    grc.grobjects.push_back(std::move(o));
}

// Quartile of the ascending s[1..n] at position p = (n + 1) q.
double quartile(const TarrayE &s, int n, double p, int method) {
    // With n = 4 and q = 0.25, p is 1.25, so the result lies a quarter of the way from s[1] to
    // s[2].
    if (method == quartileinterpolation) {
        const double k = std::trunc(p);
        // Positions past the end take the last value, which also keeps s[i + 1] in range: n = 2
        // and q = 0.75 give p = 2.25 and s[2].
        if (k >= n)
            return s[n];
        if (k == 0)
            return s[1];
        const int i = static_cast<int>(k);
        return s[i] + (s[i + 1] - s[i]) * (p - k);
    }
    // The clamp matters for tiny samples: n = 1 and q = 0.25 give p = 0.5, which rounds to 0, and
    // index 1 is used.
    const int r = static_cast<int>(std::clamp(std::nearbyint(p), 1.0, static_cast<double>(n))); // halves to even
    return s[r];
}

} // namespace

void addbars(grcontext &grc, const TarrayE &values, double offset, int a, int b, const TarrayCol &colours,
             bool horizontal) {
    // b divides the bar width below.
    if (b < 1)
        return;
    // The b bars of a group together fill half a unit centred on offset + i - 1. With b = 2,
    // offset 0 and i = 1, series 1 spans -0.25 to 0 and series 2 spans 0 to 0.25.
    const double w = 0.5 / b;
    const Tplace at{horizontal};
    // max keeps an empty vector from turning into a huge unsigned count.
    reserveobjects(grc, static_cast<std::size_t>(std::max(values.length() - 1, 0)));
    for (int i = 1; i < values.length(); ++i) {
        if (!isknown(values[i]))
            continue;
        const double left = offset + i + (a - 1) * w - 1.25, right = offset + i + a * w - 1.25;
        // A colour vector shorter than the values leaves the remaining bars black.
        const TAlphaColor c = i < colours.length() ? colours[i] : claBlack;
        rect(grc, at, left, 0, right, values[i], 1, c);
    }
}

void addsteps(grcontext &grc, const TarrayE &values, double offset, TAlphaColor colour, bool horizontal) {
    const Tplace at{horizontal};
    const int n = values.length() - 1;
    reserveobjects(grc, 2 * static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 1; i <= n; ++i) {
        if (!isknown(values[i]))
            continue;
        // Values 3 and 5 with offset 0 give a flat from 0 to 1 at height 3, then a riser at 1 from
        // 3 to 5. The last value has no riser, so values[i + 1] stays in range.
        line(grc, at, offset + i - 1, values[i], offset + i, values[i], 1, colour);
        if (i < n)
            line(grc, at, offset + i, values[i], offset + i, values[i + 1], 1, colour); // refused when missing
    }
}

void addstems(grcontext &grc, const TarrayE &values, double offset, TAlphaColor colour, bool horizontal) {
    const Tplace at{horizontal};
    reserveobjects(grc, 2 * static_cast<std::size_t>(std::max(values.length() - 1, 0)));
    for (int i = 1; i < values.length(); ++i) {
        if (!isknown(values[i]))
            continue;
        const double p = offset + i - 1;
        line(grc, at, p, 0, p, values[i], 1, colour);
        // adddot takes plain coordinates, so the exchange for horizontal stems is done here.
        const auto [x, y] = at(p, values[i]);
        adddot(grc, x, y, 1, colour);
    }
}

void addpolyline(grcontext &grc, const TarrayE &x, const TarrayE &y, int layer, TAlphaColor colour,
                 TStrokeDash style, bool swap) {
    grobject o;
    o.otyp = otype::Polyline;
    o.tag = layer;
    o.Color = colour;
    o.fillColor = 0;
    o.style = style;
    const Tplace at{swap};
    // The shorter vector sets the number of points.
    const int n = std::min(x.length(), y.length()) - 1;
    for (int i = 1; i <= n; ++i)
        if (isknown(x[i]) && isknown(y[i]))
            addchartpoint(o, at, x[i], y[i]);
    grc.grobjects.push_back(std::move(o));
}

void addsilhouette(grcontext &grc, const TarrayE &x, const TarrayE &y, int layer, TAlphaColor colour, bool swap) {
    std::vector<std::pair<double, double>> points;
    const int n = std::min(x.length(), y.length()) - 1;
    for (int i = 1; i <= n; ++i)
        if (isknown(x[i]) && isknown(y[i]))
            points.emplace_back(x[i], y[i]);
    silhouette(grc, points, layer, colour, swap);
}

void addsilhouetteseries(grcontext &grc, const TarrayE &values, int layer, TAlphaColor colour, bool horizontal) {
    std::vector<std::pair<double, double>> points;
    // A point keeps its index as position, so a gap is bridged by a straight edge: 2, missing, 4
    // give (1, 2) and (3, 4).
    for (int i = 1; i < values.length(); ++i)
        if (isknown(values[i]))
            points.emplace_back(i, values[i]);
    silhouette(grc, points, layer, colour, horizontal);
}

void addboxplot(grcontext &grc, TarrayE &values, double position, double width, int method, bool notch,
                bool outliers, bool horizontal, TAlphaColor fill) {
    const int n = values.length() - 1;
    if (n < 1)
        return;
    // Values handed in sorted (a box of millions of ranks) are not sorted
    // again: a heap sort costs n log n on sorted input too.
    bool ascending = true;
    // Stops at the first descent; equal neighbours count as ascending.
    for (int i = 2; i <= n && ascending; ++i)
        ascending = !(values[i] < values[i - 1]);
    if (!ascending)
        heapsortvec(n, values);
    const TarrayE &s = values;
    const double q1 = quartile(s, n, (n + 1) * 0.25, method);
    const double med = quartile(s, n, (n + 1) * 0.5, method);
    const double q3 = quartile(s, n, (n + 1) * 0.75, method);
    const Tplace at{horizontal};
    const double a = position, b = width;

    double upper = s[n], lower = s[1];
    if (outliers) {
        // With quartiles 10 and 14, v is 6: whiskers stay within 4 to 20, and stars start below -2
        // or above 26, twice v from the box.
        const double v = 1.5 * (q3 - q1);
        int k = n;
        // Walks inwards from the largest value; the bound on k keeps the index valid.
        while (k > 1 && s[k] > q3 + v)
            --k;
        upper = s[k];
        k = 1;
        while (k < n && s[k] < q1 - v)
            ++k;
        lower = s[k];
        for (int i = 1; i <= n; ++i) {
            const double x = s[i];
            if (x <= q3 + v && x >= q1 - v)
                continue;
            const bool far = x > q3 + 2 * v || x < q1 - 2 * v;
            const auto [px, py] = at(a, x);
            if (far)
                addstar(grc, px, py, 1, claBlack);
            else
                addcircle(grc, px, py, 1, claBlack);
        }
    }
    // An interpolated quartile can lie beyond the last value inside the fence. For 0, 0, 0, 0, 0,
    // 100, q3 is 25 and the fence 62.5, so the whisker would end at 0, inside the box; it is moved
    // to 25.
    upper = std::max(upper, q3);
    lower = std::min(lower, q1);

    const double g = 1.58 * (q3 - q1) / std::sqrt(static_cast<double>(n));
    // The cut keeps q1 <= lo <= med <= hi <= q3, so the notched outline below does not fold over
    // itself.
    const double lo = std::max(q1, med - g), hi = std::min(q3, med + g);

    line(grc, at, a - 0.1 * b, lower, a + 0.1 * b, lower, 2, claBlack);
    line(grc, at, a - 0.1 * b, upper, a + 0.1 * b, upper, 2, claBlack);
    // At the median a notched box is half as wide, and the median line ends at the notch's two
    // inner corners.
    const double half = notch ? 0.125 * b : 0.25 * b;
    line(grc, at, a - half, med, a + half, med, 2, claBlack);
    line(grc, at, a, q3, a, upper, 2, claBlack);
    line(grc, at, a, q1, a, lower, 2, claBlack);

    const double L = a - 0.25 * b, R = a + 0.25 * b;
    if (!notch) {
        rect(grc, at, L, q1, R, q3, 1, fill);
        return;
    }
    grobject o = polygon(0, claBlack, fill);
    // From the top left corner across, down the right side through the notch, and up the left
    // side.
    const std::pair<double, double> corners[10] = {{L, q3}, {R, q3}, {R, hi}, {a + 0.125 * b, med}, {R, lo},
                                                   {R, q1}, {L, q1}, {L, lo}, {a - 0.125 * b, med}, {L, hi}};
    for (const auto &[x, y] : corners)
        addchartpoint(o, at, x, y);
    grc.grobjects.push_back(std::move(o));
}

void addrose(grcontext &grc, const TarrayE &angles, const TarrayE &, int k, bool equalarea, bool orientations,
             bool draw, bool sectors, bool kernel, bool counts, int &largest) {
    largest = 0;
    if (k < 1)
        return;
    // Bin m runs from bound[m] to bound[m + 1], so index k + 1 is needed and index 0 stays unused.
    // For k = 4 the bounds are 0, 90, 180, 270 and 360.
    std::vector<double> bound(static_cast<std::size_t>(k) + 2);
    for (int i = 1; i <= k + 1; ++i)
        bound[static_cast<std::size_t>(i)] = (i - 1) * 360.0 / k;
    std::vector<int> count(static_cast<std::size_t>(k) + 1, 0);
    // The angles the diagram shows: those in 0..360; anything else (a missing
    // value, a negative or larger angle) has no bin and is left out.
    TarrayE inrange(1);
    for (int i = 1; i < angles.length(); ++i) {
        const double a = angles[i];
        // Written as a negated range test so that NaN is dropped too.
        if (!(a >= 0 && a <= 360))
            continue;
        // An angle on a bound belongs to the bin that starts there: with k = 4, 90 goes into bin
        // 2.
        const int bin = std::min(k, static_cast<int>(k * a / 360) + 1); // 360 folds into bin k
        ++count[static_cast<std::size_t>(bin)];
        inrange.setlength(inrange.length() + 1);
        inrange[inrange.length() - 1] = a;
    }
    largest = *std::max_element(count.begin() + 1, count.end());
    if (!draw)
        return;

    if (sectors)
        for (int m = 1; m <= k; ++m)
            addsector(grc, bound[static_cast<std::size_t>(m)], bound[static_cast<std::size_t>(m) + 1],
                      count[static_cast<std::size_t>(m)], 0, 0, 1, tancolour, TStrokeDash::Solid, equalarea,
                      counts && (!orientations || m <= k / 2));

    const int n = inrange.length() - 1;
    const double h = kernelbandwidth(inrange) / 1.5;
    // No density without a spread: a bandwidth of 0 (fewer than two distinct
    // angles) would divide by zero.
    if (!kernel || n < 1 || !(h > 0))
        return;
    // The total sector area in count times degrees turns a density per degree into a count per
    // bin. With 8 angles in 4 bins it is 720, and an even density of 1/360 gives radius 2, the
    // mean count.
    double area = 0;
    for (int m = 1; m <= k; ++m)
        area += count[static_cast<std::size_t>(m)] * (bound[2] - bound[1]);
    constexpr double pi = std::numbers::pi;
    const double norm = h * n * std::sqrt(2 * pi);
    // Points 1 to 50 run from 0 to 2 pi inclusive, so the curve closes on its start.
    TarrayE x(51), y(51);
    for (int j = 1; j <= 50; ++j) {
        const double t = (j - 1) * 2 * pi / 49;
        double sum = 0;
        for (int i = 1; i <= n; ++i) {
            const double phi = inrange[i] * pi / 180;
            // The cosine of the angle difference gives the shorter way round: 350 and 10 degrees
            // are 20 apart. Rounding can push it just past 1, where acos would return NaN, hence
            // the clamp.
            const double c = std::clamp(std::cos(t) * std::cos(phi) + std::sin(t) * std::sin(phi), -1.0, 1.0);
            const double d = std::acos(c) * 180 / pi;
            sum += std::exp(-0.5 * (d / h) * (d / h));
        }
        double r = area * sum / norm;
        if (equalarea)
            r = std::sqrt(r);
        x[j] = std::cos(t) * r;
        y[j] = std::sin(t) * r;
    }
    addpolyline(grc, x, y, 1, darkred, TStrokeDash::Solid, false);
}

double kernelbandwidth(const TarrayE &values) {
    const int n = values.length() - 1;
    if (n < 1)
        return 0;
    // The spread is found on the values divided by a power of two, whose
    // squares neither overflow nor underflow, and multiplied back.
    TarrayE copy = values;
    // Scaling and sorting work in place on the copy, so the caller's order is kept.
    const int e = powerscale(copy);
    heapsortvec(n, copy);
    // Both indices stay within 1..n: n = 1 gives 1 and 1, n = 8 gives 3 and 7.
    const double q1 = copy[static_cast<int>(0.25 * n + 1)];
    const double q3 = copy[static_cast<int>(0.75 * n + 1)];
    double A = (q3 - q1) / 1.34;
    const double sd = vecstdev(copy);
    if (sd < A || A == 0)
        A = sd;
    return std::ldexp(0.9 * A * std::pow(static_cast<double>(n), -0.2), e);
}
