/*
 * Turns the matrices of a unitary associations run into flat lists of labels and lines, without
 * drawing anything itself. Each circle graph returns an empty list if there are no nodes or its
 * matrix is too small; otherwise it adds one label per node, then walks the ordered pairs of nodes
 * and appends lines for the relations whose option is on. Matrices and node numbers are read from
 * index 1, while the lists of cliques, UAs and names start at 0. Nothing is kept between calls, so
 * a changed option means building the whole list again.
 */
#include "stratigraphy/unitarygraphs.h"

#include <cmath>
#include <numbers>

#include "stratigraphy/unitaryassoc.h"

namespace {

// Bits 8 to 11 of t pick the member and the low 8 bits the bit within it: t = 300 gives member 1,
// bit 44, so byte 5, bit 4. Higher bits of t are dropped, so t has to stay below 4096.
bool grholds(const setofbyte16 &s, int32_t t) {
    const int member = (t >> 8) & 15;
    const int bit = t & 255;
    return (s.bytes[member][bit >> 3] >> (bit & 7)) & 1u;
}

void grlabel(Tuagraph &g, int32_t k, int32_t n, std::string text) {
    const double theta = (2.0 * k - 2.0) * std::numbers::pi / n;
    Tuagraphobject o;
    o.kind = Tuagraphobject::label;
    o.x1 = 1.08 * std::cos(theta) - 0.03;
    o.y1 = 1.08 * std::sin(theta) + 0.03;
    o.layer = 1;
    o.text = std::move(text);
    g.push_back(std::move(o));
}

void grline(Tuagraph &g, Tuapoint a, Tuapoint b, uint32_t colour, Tuadash dash) {
    Tuagraphobject o;
    o.x1 = a.x;
    o.y1 = a.y;
    o.x2 = b.x;
    o.y2 = b.y;
    o.colour = colour;
    o.dash = dash;
    g.push_back(std::move(o));
}

// From node i (the lower member) to node j: the first half in s1, the second
// in s2.
void grdirected(Tuagraph &g, int32_t i, int32_t j, int32_t n, uint32_t colour, Tuadash s1, Tuadash s2) {
    // The order of i and j carries the direction, since only the dash styles of the two halves
    // tell the ends apart. One relation therefore takes two objects in the list.
    const Tuapoint a = uanode(i, n), b = uanode(j, n);
    const Tuapoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    grline(g, a, m, colour, s1);
    grline(g, m, b, colour, s2);
}

void grundirected(Tuagraph &g, int32_t i, int32_t j, int32_t n, uint32_t colour) {
    grline(g, uanode(i, n), uanode(j, n), colour, Tuadash::solid);
}

bool grpasses(int32_t show, int32_t i, int32_t j) { return show == 0 || i == show || j == show; }

// The nodes reached from v along entries of the matrix that `along` accepts
// (v included).
template <class F> std::vector<char> grreach(int32_t v, int32_t m, F along) {
    // One entry more than m, so that nodes index it directly from 1.
    std::vector<char> set(static_cast<std::size_t>(m + 1), 0);
    std::vector<int32_t> stack{v};
    set[static_cast<std::size_t>(v)] = 1;
    while (!stack.empty()) {
        const int32_t u = stack.back();
        stack.pop_back();
        for (int32_t w = 1; w <= m; ++w)
            if (!set[static_cast<std::size_t>(w)] && along(u, w)) {
                // Marked when pushed, not when popped: a node enters the stack once at the most,
                // which also ends the walk on a cyclic graph.
                set[static_cast<std::size_t>(w)] = 1;
                stack.push_back(w);
            }
    }
    return set;
}

} // namespace

Tuapoint uanode(int32_t k, int32_t n) {
    const double theta = (2.0 * k - 2.0) * std::numbers::pi / n;
    return {std::cos(theta), std::sin(theta)};
}

Tuagraph cliquegraph(const Tunitarydata &d, const Tcliquegraphoptions &o) {
    Tuagraph g;
    const int32_t n = static_cast<int32_t>(d.BGE.size());
    // Rows and columns 1..n are read below, so the matrix needs a length of n + 1.
    if (n == 0 || d.BGF.length() < n + 1)
        return g;
    for (int32_t i = 1; i <= n; ++i)
        grlabel(g, i, n, std::to_string(i));
    for (int32_t i = 1; i <= n; ++i) {
        // The cliques on a cycle with i: reached from i both along the arcs
        // below and along the arcs above. Only needed for "Cycles".
        std::vector<char> cycle;
        if (o.cycles) {
            std::vector<char> pred(static_cast<std::size_t>(n + 1), 0), succ(pred.size(), 0);
            findpredecessors(i, pred, n, d.BGF);
            findsuccessors(i, succ, n, d.BGF);
            cycle.assign(pred.size(), 0);
            for (std::size_t k = 0; k < pred.size(); ++k)
                cycle[k] = pred[k] && succ[k];
        }
        // Both orders of a pair are visited, because the entries [i][j] and [j][i] are separate
        // relations.
        for (int32_t j = 1; j <= n; ++j) {
            if (j == i || !grpasses(o.show, i, j))
                continue;
            const int32_t f = d.BGF[i][j];
            if (f == cliquehard && o.hard)
                grdirected(g, i, j, n, uablack, Tuadash::dash, Tuadash::solid);
            if (f == cliqueclear && o.simple)
                grdirected(g, i, j, n, uablue, Tuadash::dash, Tuadash::solid);
            if (f > 0 && f < cliqueclear && o.contradictory)
                grdirected(g, i, j, n, uared, Tuadash::dash, Tuadash::solid);
            // Added on top of the line of the relation's own kind, with the same ends, so it comes
            // later in the list and does not replace that line.
            if (f >= 1 && o.cycles && cycle[static_cast<std::size_t>(j)])
                grdirected(g, i, j, n, uagreen, Tuadash::dash, Tuadash::solid);
        }
    }
    return g;
}

Tuagraph reprograph(const Tunitarydata &d, bool superpositions, bool merges) {
    Tuagraph g;
    // Bp has an unused index 0; an empty matrix gives n = -1 and so an empty graph.
    const int32_t n = d.Bp.length() - 1;
    if (n < 1)
        return g;
    for (int32_t i = 1; i <= n; ++i)
        grlabel(g, i, n, std::to_string(i));
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t k = 1; k <= n; ++k) {
            if (k == i)
                continue;
            const int32_t b = d.Bp[i][k];
            // The units digit marks a superposition and the tens a merge: 1 draws the blue arc, 10
            // the red line, and 11 passes both tests and draws both.
            if ((b == 1 || b == 11) && superpositions)
                grdirected(g, i, k, n, uablue, Tuadash::dot, Tuadash::dash);
            if (b >= 10 && merges)
                grundirected(g, i, k, n, uared);
        }
    return g;
}

Tuagraph biograph(const Tunitarydata &d, const std::vector<std::string> &colnames, int32_t n,
                  const Tbiographoptions &o) {
    Tuagraph g;
    if (n < 1 || d.BGD.length() < n + 1)
        return g;
    // A taxon without an entry in colnames falls back to its number, even with names switched on.
    for (int32_t t = 1; t <= n; ++t)
        grlabel(g, t, n,
                o.names && static_cast<std::size_t>(t) <= colnames.size() ? colnames[static_cast<std::size_t>(t - 1)]
                                                                          : std::to_string(t));
    const TarrayII &m = d.BGD;
    for (int32_t i = 1; i <= n; ++i) {
        // The taxa on a directed cycle of superpositions with i: reached from
        // i upwards and downwards. Only needed for "Cn cycles".
        std::vector<char> cycle;
        if (o.cycles) {
            const std::vector<char> succ = grreach(i, n, [&](int32_t v, int32_t w) { return m[v][w] > 0; });
            // The swapped indices walk the arcs backwards. A taxon in both sets can be reached
            // from i and can reach i, so it shares a directed cycle with i.
            const std::vector<char> pred = grreach(i, n, [&](int32_t v, int32_t w) { return m[w][v] > 0; });
            cycle.assign(succ.size(), 0);
            for (std::size_t k = 0; k < succ.size(); ++k)
                cycle[k] = succ[k] && pred[k];
        }
        for (int32_t j = 1; j <= n; ++j) {
            if (j == i || !grpasses(o.show, i, j))
                continue;
            const int32_t v = m[i][j];
            // A co-occurrence is read from the half of the matrix with j < i, which keeps it to
            // one line per pair.
            if (j < i && v == -1 && o.cooccurrences)
                grundirected(g, i, j, n, uablue);
            if (v > 0 && o.superpositions)
                grdirected(g, i, j, n, uared, Tuadash::dot, Tuadash::dash);
            if (v > 0 && o.cycles && cycle[static_cast<std::size_t>(j)])
                grdirected(g, i, j, n, uagreen, Tuadash::dot, Tuadash::dash);
            if (j < i && v == -1 && o.s3)
                for (int32_t k = 1; k <= n; ++k) {
                    if (m[i][k] > 0 && m[k][j] > 0) {
                        grundirected(g, i, j, n, uapurple);
                        grdirected(g, i, k, n, uapurple, Tuadash::dot, Tuadash::dash);
                        grdirected(g, k, j, n, uapurple, Tuadash::dot, Tuadash::dash);
                    }
                    if (m[k][i] > 0 && m[j][k] > 0) {
                        grundirected(g, i, j, n, uapurple);
                        grdirected(g, k, i, n, uapurple, Tuadash::dot, Tuadash::dash);
                        grdirected(g, j, k, n, uapurple, Tuadash::dot, Tuadash::dash);
                    }
                }
        }
    }
    return g;
}

// With UA 1 = {1, 2} and UA 2 = {2, 3}, the first point is (2, 1), as both taxa start and taxon 1
// ends, and the second is (3, 3). The last point has x = y, because each start counted has its end
// by then.
std::vector<Tuapoint> cumulativepoints(const Tunitarydata &d, int32_t n) {
    const std::size_t u = d.BGI.size();
    std::vector<Tuapoint> points;
    // Taxa of a UA and not of another (the one above or below).
    auto only = [&](std::size_t a, const setofbyte16 *other) {
        int32_t count = 0;
        for (int32_t t = 1; t <= n; ++t)
            if (grholds(d.BGI[a].taxa, t) && !(other && grholds(*other, t)))
                ++count;
        return count;
    };
    double x = 0, y = 0;
    for (std::size_t j = 0; j < u; ++j) {
        // The first UA has none before it and the last none after it; the null pointer then counts
        // all its taxa as starting or ending.
        x += only(j, j == 0 ? nullptr : &d.BGI[j - 1].taxa);
        y += only(j, j + 1 < u ? &d.BGI[j + 1].taxa : nullptr);
        points.push_back({x, y});
    }
    return points;
}
