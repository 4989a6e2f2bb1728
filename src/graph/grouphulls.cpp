/*
 * Turns scatter rows into overlay objects appended to the graph context. Hulls, ellipses and
 * labels start from one pass that filters, swaps and sorts the rows into groups, so their own code
 * sees only usable points in 0-based vectors; the spanning tree drawing filters its rows itself.
 * Hulls come from gift wrapping, ellipses from the covariance matrix of each group, labels from
 * the group means. Two spanning tree methods stand side by side: one works on a given distance
 * matrix with a heap sort and a union-find forest, the other, which the drawing uses, computes
 * distances from coordinates as it goes. Nothing is kept between calls.
 */
#include "graph/grouphulls.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "graph/graphlines.h"
#include "graph/graphtexts.h"

namespace {

constexpr TAlphaColor greycolour = 0xFF808080u;
constexpr TAlphaColor redcolour = 0xFFFF0000u;


// The usable points of one group, 0-based, already swapped, with the colour
// of its first usable row.
struct Tgrouppoints {
    // Parallel vectors: collectgroups pushes to both or to neither, so one index serves both.
    std::vector<double> x, y;
    TAlphaColor colour = 0;
};

// The usable points of groups 1..maxgroup in one pass over the rows, so a
// plot with a group per row stays linear.
std::vector<Tgrouppoints> collectgroups(const TarrayE &x, const TarrayE &y, const TarrayI &groups, int maxgroup,
                                        const TarrayCol &colours, bool swap) {
    // Slot 0 stays empty so that a group number indexes its slot directly. The max turns a
    // negative maxgroup into a single slot instead of a huge unsigned size.
    std::vector<Tgrouppoints> out(static_cast<std::size_t>(std::max(maxgroup, 0) + 1));
    const int rows = std::min({x.length(), y.length(), groups.length()}) - 1;
    for (int i = 1; i <= rows; ++i) {
        const int g = groups[i];
        // The range test must precede the use of g as an index, because g comes straight from the
        // data.
        if (g < 1 || g > maxgroup || !isknown(x[i]) || !isknown(y[i]))
            continue;
        Tgrouppoints &p = out[static_cast<std::size_t>(g)];
        // Tested before the push, so it holds only at the group's first usable row. A colour array
        // too short for that row gives black.
        if (p.x.empty())
            p.colour = i < colours.length() ? colours[i] : claBlack;
        p.x.push_back(swap ? y[i] : x[i]);
        p.y.push_back(swap ? x[i] : y[i]);
    }
    return out;
}

void swaprows(TarrayDD &e, int a, int b) {
    for (int c = 0; c < 3; ++c)
        std::swap(e[a][c], e[b][c]);
}

// Restores the max-heap below root, provided both subtrees of root are heaps already. With weight
// 1 over children 5 and 3, the 5 moves up and the 1 sinks into its place, where the loop goes on.
void siftdown(TarrayDD &e, int root, int count) {
    for (;;) {
        int child = 2 * root + 1;
        if (child >= count)
            return;
        // The larger child has to rise; the smaller one would end up above a heavier sibling.
        if (child + 1 < count && e[child + 1][2] > e[child][2])
            ++child;
        if (e[root][2] >= e[child][2])
            return;
        swaprows(e, root, child);
        root = child;
    }
}

// Twice the signed area of the triangle c, b, i: positive when i lies to the
// left of the line c -> b (counterclockwise), negative to its right.
double cross(const std::vector<double> &X, const std::vector<double> &Y, std::size_t c, std::size_t b,
             std::size_t i) {
    // With c = (0, 0), b = (2, 0) and i = (1, 1) this gives 2 * 1 - 0 * 1 = 2, so i is on the
    // left.
    return (X[b] - X[c]) * (Y[i] - Y[c]) - (Y[b] - Y[c]) * (X[i] - X[c]);
}

// The hull vertices of distinct points, counterclockwise from the lowest.
std::vector<std::size_t> gifthull(const std::vector<double> &X, const std::vector<double> &Y) {
    const std::size_t l = X.size();
    std::vector<std::size_t> hull;
    if (l == 0)
        return hull;
    std::size_t start = 0;
    double xmin = X[0], xmax = X[0], ymin = Y[0], ymax = Y[0];
    for (std::size_t i = 1; i < l; ++i) {
        if (Y[i] < Y[start])
            start = i;
        xmin = std::min(xmin, X[i]);
        xmax = std::max(xmax, X[i]);
        ymin = std::min(ymin, Y[i]);
        ymax = std::max(ymax, Y[i]);
    }
    // Rounding noise of a cross product scales with the square of the extent.
    const double span = std::max(xmax - xmin, ymax - ymin);
    // An extent of 10 gives 1e-10; a point counts as right of a line only below minus that value.
    const double tolerance = 1e-12 * span * span;
    hull.push_back(start);
    std::size_t c = start;
    // The step limit ends the walk even if it never comes back to start.
    for (std::size_t step = 0; step < l; ++step) {
        bool found = false;
        std::size_t next = 0;
        // Each candidate is tested against all other points until one passes, so a vertex can cost
        // time quadratic in the group size.
        for (std::size_t b = 0; b < l && !found; ++b) {
            if (b == c)
                continue;
            bool rightofline = false;
            for (std::size_t i = 0; i < l && !rightofline; ++i)
                if (i != b && i != c && cross(X, Y, c, b, i) < -tolerance)
                    rightofline = true;
            if (!rightofline) {
                found = true;
                next = b;
            }
        }
        // A single point finds no candidate and ends here. When the walk closes, start is not
        // pushed a second time.
        if (!found || next == start)
            break;
        hull.push_back(next);
        c = next;
    }
    return hull;
}

} // namespace

// Ends only if every chain leads to an element that is its own parent; a cycle would loop forever.
// minspantree ensures this by hanging the larger root under the smaller, so indices fall along
// each chain.
int findcomponent(int point, const TarrayE &parent) {
    int p = point;
    for (;;) {
        const int up = static_cast<int>(parent[p]);
        if (up == p)
            return p;
        p = up;
    }
}

void sortedges(int count, TarrayDD &edges) {
    if (count < 2)
        return;
    // Rows from count/2 on have no children, so building starts at the last parent: for count = 5
    // it sifts rows 1 and 0.
    for (int root = count / 2 - 1; root >= 0; --root)
        siftdown(edges, root, count);
    // Row 0 holds the largest remaining weight; it goes to the end of the heap, which then shrinks
    // by one row.
    for (int end = count - 1; end > 0; --end) {
        swaprows(edges, 0, end);
        siftdown(edges, 0, end);
    }
}

void minspantree(int n, int m, TarrayE &parent, const TarrayDD &distances, TarrayDD &edges, TarrayDD &tree) {
    if (n < 2)
        return; // no pair, no edge: nothing to sort or join
    // For n = 4 the pairs fill six rows, from (0, 1) to (2, 3). The test against m keeps the
    // writes inside the work space, and row, not m, is the number of edges sorted and scanned
    // afterwards.
    int row = 0;
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n && row < m; ++k) {
            edges[row][0] = j;
            edges[row][1] = k;
            edges[row][2] = distances[j][k];
            ++row;
        }
    sortedges(row, edges);
    for (int k = 0; k < n; ++k)
        parent[k] = k;
    for (int t = 0; t < n - 1; ++t)
        for (int c = 0; c < 3; ++c)
            tree[t][c] = -1;
    int count = 0;
    for (int e = 0; e < row && count < n - 1; ++e) {
        const int a = findcomponent(static_cast<int>(edges[e][0]), parent);
        const int b = findcomponent(static_cast<int>(edges[e][1]), parent);
        // Both ends are already connected, so this edge would close a cycle.
        if (a == b)
            continue;
        // Joins two roots, never inner points: roots 2 and 5 give parent[5] = 2, which carries the
        // whole tree of 5 along.
        parent[std::max(a, b)] = std::min(a, b);
        for (int c = 0; c < 3; ++c)
            tree[count][c] = edges[e][c];
        ++count;
    }
}

std::vector<Ttreeedge> primspantree(const std::vector<double> &x, const std::vector<double> &y) {
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<Ttreeedge> tree;
    if (n < 2)
        return tree;
    // Scaling by 2^-k is exact, so the scaled squared distances order the
    // points as the distances do, and with the largest coordinate below 1
    // no square overflows.
    double largest = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (double v : {x[i], y[i]})
            if (std::isfinite(v))
                largest = std::max(largest, std::fabs(v));
    int k = 0;
    // For a largest coordinate of 12, frexp gives 0.75 * 2^4, so k = 4 and the scale is 1/16.
    // Scaled differences then stay below 2 and their squared sum below 8.
    std::frexp(largest, &k);
    const double scale = std::ldexp(1.0, -std::max(k, -1000)); // subnormal data: 2^1074 would overflow
    auto squared = [&](std::size_t a, std::size_t b) {
        const double dx = (x[a] - x[b]) * scale, dy = (y[a] - y[b]) * scale;
        return dx * dx + dy * dy;
    };
    // rest holds the points outside the tree; for each, nearest is the tree
    // point closest to it so far and key its scaled squared distance,
    // infinity until a finite distance is seen (so a point with a non-finite
    // coordinate keeps point 0 as its neighbour). One pass per added point
    // both lowers the keys and finds the next point to add.
    constexpr double far = std::numeric_limits<double>::infinity();
    std::vector<std::size_t> rest(n - 1), nearest(n, 0);
    std::vector<double> key(n, far);
    for (std::size_t i = 1; i < n; ++i)
        rest[i - 1] = i;
    tree.reserve(n - 1);
    std::size_t added = 0;
    while (!rest.empty()) {
        std::size_t best = 0;
        for (std::size_t r = 0; r < rest.size(); ++r) {
            const std::size_t i = rest[r];
            const double d = squared(added, i);
            // A NaN distance fails this test and leaves the key alone; on a tie the earlier tree
            // point stays the neighbour.
            if (d < key[i]) {
                key[i] = d;
                nearest[i] = added;
            }
            // best never lies beyond r, so its key has already been lowered in this pass and the
            // comparison uses current values.
            if (key[i] < key[rest[best]])
                best = r;
        }
        added = rest[best];
        // Filling the gap with the last entry removes a point in constant time; the order within
        // rest does not matter.
        rest[best] = rest.back();
        rest.pop_back();
        const std::size_t a = std::min(added, nearest[added]), b = std::max(added, nearest[added]);
        // The weight is taken from the unscaled coordinates, so it is in data units.
        tree.push_back({static_cast<int>(a), static_cast<int>(b), std::hypot(x[a] - x[b], y[a] - y[b])});
    }
    // NaN weights sort last, with the infinite ones.
    auto order = [](double w) { return std::isnan(w) ? far : w; };
    // Edges were added as the tree grew, not by length. Raw NaN comparisons would break the strict
    // weak ordering std::sort requires, hence the mapping to infinity.
    std::sort(tree.begin(), tree.end(), [&](const Ttreeedge &p, const Ttreeedge &q) {
        const double wp = order(p.weight), wq = order(q.weight);
        if (wp != wq)
            return wp < wq;
        return p.from != q.from ? p.from < q.from : p.to < q.to;
    });
    return tree;
}

void addmst(grcontext &grc, const TarrayE &x, const TarrayE &y, int n, bool swap) {
    std::vector<double> X, Y;
    const int rows = std::min({n, x.length() - 1, y.length() - 1});
    for (int i = 1; i <= rows; ++i) {
        if (!isknown(x[i]) || !isknown(y[i]))
            continue;
        X.push_back(swap ? y[i] : x[i]);
        Y.push_back(swap ? x[i] : y[i]);
    }
    // Edge ends index the compacted X and Y, not the rows: if row 2 is missing, index 1 is row 3.
    for (const Ttreeedge &e : primspantree(X, Y)) {
        const auto a = static_cast<std::size_t>(e.from), b = static_cast<std::size_t>(e.to);
        addline(grc, X[a], Y[a], X[b], Y[b], 1, greycolour, TStrokeDash::Solid, -1);
    }
}

void addconvexhulls(grcontext &grc, const TarrayE &x, const TarrayE &y, const TarrayI &groups, int g,
                    const TarrayCol &colours, bool swap) {
    const std::vector<Tgrouppoints> all = collectgroups(x, y, groups, g, colours, swap);
    for (int k = 1; k <= g; ++k) {
        const Tgrouppoints &p = all[static_cast<std::size_t>(k)];
        if (p.x.size() < 3)
            continue;
        // Each position once: a repeated point would stall the wrapping.
        std::vector<double> X, Y;
        // If b sat at the same position as c, every cross product would be 0 and the copy would
        // always pass as the next vertex. Only exactly equal positions are merged, in time
        // quadratic in the group size.
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            bool seen = false;
            for (std::size_t j = 0; j < X.size() && !seen; ++j)
                seen = X[j] == p.x[i] && Y[j] == p.y[i];
            if (!seen) {
                X.push_back(p.x[i]);
                Y.push_back(p.y[i]);
            }
        }
        const std::vector<std::size_t> hull = gifthull(X, Y);
        // Four rows on two positions pass the earlier size test but leave two distinct points and
        // a hull of two vertices.
        if (hull.size() < 3)
            continue;
        grobject o;
        o.otyp = otype::Polygon;
        o.tag = 0;
        o.Color = p.colour;
        o.fillColor = 0;
        o.style = TStrokeDash::Solid;
        for (std::size_t v : hull) {
            o.pointlistx.push_back(X[v]);
            o.pointlisty.push_back(Y[v]);
        }
        grc.grobjects.push_back(std::move(o));
    }
}

void addgroupellipses(grcontext &grc, const TarrayE &x, const TarrayE &y, const TarrayI &groups,
                      const TarrayCol &colours, bool swap) {
    // The highest group number considered equals the number of rows in groups; rows with a larger
    // number are left out.
    const int maxgroup = groups.length() - 1;
    const std::vector<Tgrouppoints> all = collectgroups(x, y, groups, maxgroup, colours, swap);
    for (int k = 1; k <= maxgroup; ++k) {
        const Tgrouppoints &p = all[static_cast<std::size_t>(k)];
        const std::size_t n = p.x.size();
        if (n < 3)
            continue;
        double mx = 0, my = 0;
        for (std::size_t i = 0; i < n; ++i) {
            mx += p.x[i];
            my += p.y[i];
        }
        mx /= static_cast<double>(n);
        my /= static_cast<double>(n);
        double a = 0, b = 0, c = 0;
        // Equality is tested on the points themselves, since a rounded mean could leave tiny
        // non-zero deviations for identical points.
        bool allequal = true;
        for (std::size_t i = 0; i < n; ++i) {
            const double dx = p.x[i] - mx, dy = p.y[i] - my;
            a += dx * dx;
            b += dx * dy;
            c += dy * dy;
            allequal = allequal && p.x[i] == p.x[0] && p.y[i] == p.y[0];
        }
        if (allequal)
            continue;
        // After the division a is the variance of x, b the covariance and c the variance of y, all
        // in the swapped frame if swap is set.
        const double div = static_cast<double>(n - 1);
        a /= div;
        b /= div;
        c /= div;
        // With a = 2, b = 1, c = 2: mid = 2 and radius = 1, giving eigenvalues 3 and 1 and an
        // angle of atan2(2, 0)/2 = pi/4. lambda1 is the larger and belongs to the direction of
        // angle, so it must be passed as rx.
        const double mid = 0.5 * (a + c);
        const double radius = std::hypot(0.5 * (a - c), b);
        const double lambda1 = mid + radius;
        const double lambda2 = std::fabs(mid - radius); // rounding may leave -0 or a tiny negative
        const double angle = 0.5 * std::atan2(2.0 * b, a - c);
        // Passing n rather than 0 makes the painter read the two lambdas as variances instead of
        // semi-axes.
        addellipse(grc, mx, my, lambda1, lambda2, angle, 0, p.colour, TStrokeDash::Solid, static_cast<int>(n), true,
                   false);
    }
}

void addgrouplabels(grcontext &grc, const TarrayE &x, const TarrayE &y, const TarrayI &groups,
                    const Tgroupnames &names, bool swap) {
    const int maxgroup = groups.length() - 1;
    // No colours are handed over because the labels use redcolour and never read the group colour.
    const std::vector<Tgrouppoints> all = collectgroups(x, y, groups, maxgroup, TarrayCol(), swap);
    for (int k = 1; k <= maxgroup; ++k) {
        const Tgrouppoints &p = all[static_cast<std::size_t>(k)];
        if (p.x.empty())
            continue;
        // Repeated points count each time, so they pull the label towards them, unlike in the
        // hulls.
        double mx = 0, my = 0;
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            mx += p.x[i];
            my += p.y[i];
        }
        mx /= static_cast<double>(p.x.size());
        my /= static_cast<double>(p.y.size());
        // A group number beyond the list of names still gets a text object, with an empty string.
        const std::string name =
            static_cast<std::size_t>(k - 1) < names.size() ? names[static_cast<std::size_t>(k - 1)] : std::string();
        addtextcenter(grc, mx, my, 3, redcolour, name, true);
    }
}
