#include "graph/grouphulls.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graph/graphlines.h"
#include "graph/graphtexts.h"

namespace {

constexpr TAlphaColor greycolour = 0xFF808080u;
constexpr TAlphaColor redcolour = 0xFFFF0000u;

bool known(double v) { return v != MISSING; }

// The usable points of one group, 0-based, already swapped, with the colour
// of its first usable row.
struct Tgrouppoints {
    std::vector<double> x, y;
    TAlphaColor colour = 0;
};

// The usable points of groups 1..maxgroup in one pass over the rows, so a
// plot with a group per row stays linear.
std::vector<Tgrouppoints> collectgroups(const TarrayE &x, const TarrayE &y, const TarrayI &groups, int maxgroup,
                                        const TarrayCol &colours, bool swap) {
    std::vector<Tgrouppoints> out(static_cast<std::size_t>(std::max(maxgroup, 0) + 1));
    const int rows = std::min({x.length(), y.length(), groups.length()}) - 1;
    for (int i = 1; i <= rows; ++i) {
        const int g = groups[i];
        if (g < 1 || g > maxgroup || !known(x[i]) || !known(y[i]))
            continue;
        Tgrouppoints &p = out[static_cast<std::size_t>(g)];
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

void siftdown(TarrayDD &e, int root, int count) {
    for (;;) {
        int child = 2 * root + 1;
        if (child >= count)
            return;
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
    const double tolerance = 1e-12 * span * span;
    hull.push_back(start);
    std::size_t c = start;
    for (std::size_t step = 0; step < l; ++step) {
        bool found = false;
        std::size_t next = 0;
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
        if (!found || next == start)
            break;
        hull.push_back(next);
        c = next;
    }
    return hull;
}

} // namespace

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
    for (int root = count / 2 - 1; root >= 0; --root)
        siftdown(edges, root, count);
    for (int end = count - 1; end > 0; --end) {
        swaprows(edges, 0, end);
        siftdown(edges, 0, end);
    }
}

void minspantree(int n, int m, TarrayE &parent, const TarrayDD &distances, TarrayDD &edges, TarrayDD &tree) {
    if (n < 2)
        return; // no pair, no edge: nothing to sort or join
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
        if (a == b)
            continue;
        parent[std::max(a, b)] = std::min(a, b);
        for (int c = 0; c < 3; ++c)
            tree[count][c] = edges[e][c];
        ++count;
    }
}

void addmst(grcontext &grc, const TarrayE &x, const TarrayE &y, int n, bool swap) {
    std::vector<double> X, Y;
    const int rows = std::min({n, x.length() - 1, y.length() - 1});
    for (int i = 1; i <= rows; ++i) {
        if (!known(x[i]) || !known(y[i]))
            continue;
        X.push_back(swap ? y[i] : x[i]);
        Y.push_back(swap ? x[i] : y[i]);
    }
    const int p = static_cast<int>(X.size());
    if (p < 2)
        return;
    TarrayDD distances(p, p);
    for (int j = 0; j < p; ++j)
        for (int k = j + 1; k < p; ++k)
            distances[j][k] = std::hypot(X[static_cast<std::size_t>(j)] - X[static_cast<std::size_t>(k)],
                                         Y[static_cast<std::size_t>(j)] - Y[static_cast<std::size_t>(k)]);
    const int m = p * (p - 1) / 2;
    TarrayE parent(p);
    TarrayDD edges(m, 3), tree(p - 1, 3);
    minspantree(p, m, parent, distances, edges, tree);
    for (int t = 0; t < p - 1; ++t) {
        const int a = static_cast<int>(tree[t][0]), b = static_cast<int>(tree[t][1]);
        if (a < 0 || b < 0)
            continue;
        addline(grc, X[static_cast<std::size_t>(a)], Y[static_cast<std::size_t>(a)], X[static_cast<std::size_t>(b)],
                Y[static_cast<std::size_t>(b)], 1, greycolour, TStrokeDash::Solid, -1);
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
        const double div = static_cast<double>(n - 1);
        a /= div;
        b /= div;
        c /= div;
        const double mid = 0.5 * (a + c);
        const double radius = std::hypot(0.5 * (a - c), b);
        const double lambda1 = mid + radius;
        const double lambda2 = std::fabs(mid - radius); // rounding may leave -0 or a tiny negative
        const double angle = 0.5 * std::atan2(2.0 * b, a - c);
        addellipse(grc, mx, my, lambda1, lambda2, angle, 0, p.colour, TStrokeDash::Solid, static_cast<int>(n), true,
                   false);
    }
}

void addgrouplabels(grcontext &grc, const TarrayE &x, const TarrayE &y, const TarrayI &groups,
                    const Tgroupnames &names, bool swap) {
    const int maxgroup = groups.length() - 1;
    const std::vector<Tgrouppoints> all = collectgroups(x, y, groups, maxgroup, TarrayCol(), swap);
    for (int k = 1; k <= maxgroup; ++k) {
        const Tgrouppoints &p = all[static_cast<std::size_t>(k)];
        if (p.x.empty())
            continue;
        double mx = 0, my = 0;
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            mx += p.x[i];
            my += p.y[i];
        }
        mx /= static_cast<double>(p.x.size());
        my /= static_cast<double>(p.y.size());
        const std::string name =
            static_cast<std::size_t>(k - 1) < names.size() ? names[static_cast<std::size_t>(k - 1)] : std::string();
        addtextcenter(grc, mx, my, 3, redcolour, name, true);
    }
}
