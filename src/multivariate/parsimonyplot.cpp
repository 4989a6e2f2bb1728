/*
 * Adds the lines, names and numbers of one kept tree, a consensus tree or the histogram of tree
 * lengths to a graph context. For a kept tree, Ttreedrawing walks down from node 0 adding lines,
 * then sets the scale, and last writes the states of the chosen character. Leaves stand at x = 1,
 * 2, 3 and so on from left to right, and scaletree as well as the name labels depend on that
 * spacing.
 */
#include "multivariate/parsimonyplot.h"

#include <cmath>
#include <functional>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"

namespace {

constexpr TAlphaColor linecolour = 0xFF0000FFu;
constexpr TAlphaColor bootcolour = 0xFF000000u;
constexpr TAlphaColor statecolour = 0xFFFF0000u;

// For indices known to be 0 or more; a negative one would turn into a huge position.
std::size_t uz(int i) { return static_cast<std::size_t>(i); }

void parsimonyplotline(grcontext &grc, double x1, double y1, double x2, double y2) {
    addline(grc, x1, y1, x2, y2, 1, linecolour, TStrokeDash::Solid, -1);
}

// Horizontal range 0..M+1 around the leaves, the vertical one rounded by the
// engine as it found it.
void scaletree(grcontext &grc, int M) {
    // autoscale has to come first: it sets the vertical range from the lines already added, and
    // the horizontal limits are then replaced. M = 4 gives 0 to 5, one unit of room on each side
    // of the leaves.
    autoscale(grc, true, false);
    grc.xscalestart = 0;
    grc.xscaleend = M + 1;
    setscale(grc);
}

// Returns a reference, so an index beyond the names yields a static empty string that outlives the
// call.
const std::string &parsimonyplotnameof(const Tparstaxa &taxa, int t) {
    static const std::string none;
    return uz(t) < taxa.names.size() ? taxa.names[uz(t)] : none;
}
TAlphaColor colourof(const Tparstaxa &taxa, int t) { return t < taxa.colours.length() ? taxa.colours[t] : bootcolour; }

// Draws one tree and is used for a single call, since it keeps references to the caller's objects.
// Only x and y are copies: clado reads the view's layout from them, while phylo overwrites them
// with its own.
class Ttreedrawing {
  public:
    Ttreedrawing(grcontext &g, const Tparsdata &data, const Tkepttree &tree, const Tparstreeview &view,
                 const Tparstaxa &tx, const Tparsplotoptions &opt)
        : grc(g), d(data), t(tree), v(view), taxa(tx), o(opt), x(view.xy.x), y(view.xy.y) {}

    void draw() {
        // phylo numbers the leaves with this counter as it meets them; clado leaves it at 1 for
        // the name loop in draw.
        clevel = 1;
        if (o.phylogram)
            phylo(0, 0);
        else
            clado(0);
        scaletree(grc, taxa.M);
        // phylo has already written the names at the leaf tips. For a cladogram they go in a row
        // at the top, in the order of the nodes, which must therefore be the leaves' order from
        // left to right.
        if (!o.phylogram)
            for (std::size_t p = 0; p < t.nodes.size(); ++p)
                if (t.nodes[p].left < 0) {
                    const int tx = t.nodes[p].taxon;
                    addtoplabel(grc, clevel++, taxa.M, 10, colourof(taxa, tx), parsimonyplotnameof(taxa, tx));
                }
        // Runs last because phylo must have filled x and y. It starts at 1 as the root has no
        // parent to compare its state with.
        if (o.charn > 0)
            for (std::size_t p = 1; p < t.nodes.size(); ++p)
                chars(static_cast<int>(p));
    }

  private:
    grcontext &grc;
    const Tparsdata &d;
    const Tkepttree &t;
    const Tparstreeview &v;
    const Tparstaxa &taxa;
    const Tparsplotoptions &o;
    std::vector<double> x, y;
    int clevel = 1;

    bool isleaf(int p) const { return t.nodes[uz(p)].left < 0; }
    // The root has a negative parent and so counts as no right child.
    bool isright(int p) const {
        const int q = v.parent[uz(p)];
        return q >= 0 && t.nodes[uz(q)].right == p;
    }
    void text(double tx, double ty, TAlphaColor c, const std::string &s) { addtext(grc, tx, ty, 2, c, s, true); }
    // Looks the percentage up by the set of taxa at the node. Callers test o.boot first, since it
    // may be null.
    std::string boot(int p) const { return std::to_string(bootval(*o.boot, v.taxa[uz(p)])); }

    void clado(int p) {
        const int32_t bl = v.branchlength[uz(p)];
        // Numbers go on the side facing the sister branch: a right child at x = 3 has its length
        // at 2.6, a left child at 3.3. The root has no branch to label.
        if (p != 0 && o.branchlengths)
            text(isright(p) ? x[uz(p)] - 0.4 : x[uz(p)] + 0.3, y[uz(p)] - 0.1, linecolour, std::to_string(bl));
        if (isleaf(p))
            return;
        const Tkeptnode &n = t.nodes[uz(p)];
        for (int h : {static_cast<int>(n.left), static_cast<int>(n.right)})
            parsimonyplotline(grc, x[uz(p)], y[uz(p)], x[uz(h)], y[uz(h)]);
        // Placed on the other side of the node from the branch length, so that the two do not
        // overlap.
        if (p != 0 && o.boot)
            text(isright(p) ? x[uz(p)] + 0.1 : x[uz(p)] - 0.4, y[uz(p)], bootcolour, boot(p));
        clado(n.left);
        clado(n.right);
    }

    // The root at 0, each node at its distance from the root in steps.
    void phylo(int p, double ypos) {
        const Tkeptnode &n = t.nodes[uz(p)];
        const double bl = v.branchlength[uz(p)];
        y[uz(p)] = ypos;
        if (n.left >= 0)
            phylo(n.left, ypos + v.branchlength[uz(n.left)]);
        // A leaf takes the next free position. Since left subtrees are visited first, the numbers
        // rise from left to right.
        if (n.right < 0) {
            x[uz(p)] = clevel++;
            if (o.branchlengths && bl > 0)
                text(x[uz(p)] + 0.2, y[uz(p)] - bl / 2, linecolour, std::to_string(v.branchlength[uz(p)]));
            addtextrot(grc, x[uz(p)], ypos, 1, 0, colourof(taxa, n.taxon), parsimonyplotnameof(taxa, n.taxon));
            return;
        }
        phylo(n.right, ypos + v.branchlength[uz(n.right)]);
        // Centred over its children, whose x must be known by now: leaves at 1 and 2 put their
        // parent at 1.5, and with a third leaf at 3 the next node up stands at 2.25.
        x[uz(p)] = (x[uz(n.left)] + x[uz(n.right)]) / 2;
        if (p != 0 && o.branchlengths)
            text(x[uz(p)] + 0.2, y[uz(p)] - bl / 2, linecolour, std::to_string(v.branchlength[uz(p)]));
        // A crossbar at this node's height joins the children's positions, and an upright for each
        // child rises from it by the child's branch length. A node at 2 with a child 3 steps away
        // gives an upright from 2 to 5.
        parsimonyplotline(grc, x[uz(n.left)], ypos, x[uz(n.right)], ypos);
        for (int h : {static_cast<int>(n.left), static_cast<int>(n.right)})
            parsimonyplotline(grc, x[uz(h)], ypos, x[uz(h)], ypos + v.branchlength[uz(h)]);
        if (p != 0 && o.boot)
            text(x[uz(p)] - 0.4, y[uz(p)] - bl / 2, bootcolour, boot(p));
    }

    // The chosen character's state at a node (pre-order, the root without).
    void chars(int p) {
        // The same sideways offsets as for the branch lengths in each layout; the state is set at
        // the node's own height, the length lower down.
        const double a = o.phylogram ? x[uz(p)] + 0.2 : isright(p) ? x[uz(p)] - 0.4 : x[uz(p)] + 0.3;
        const int tx = t.nodes[uz(p)].taxon;
        std::string s;
        // A dropped character has no states worked out for inner nodes, so only the leaves are
        // marked, with the raw value cut to a whole number (2.7 shows "2") or "?" if missing.
        if (o.charr < 1) {
            if (!isleaf(p))
                return;
            const double raw = o.rawcolumn && tx < o.rawcolumn->length() ? (*o.rawcolumn)[tx] : MISSING;
            s = raw == MISSING ? "?" : std::to_string(static_cast<int64_t>(std::trunc(raw)));
        } else if (isleaf(p)) {
            const int32_t e = d.redarr[tx][o.charr];
            s = e == parsmissing ? "?" : std::to_string(e);
        } else {
            const int32_t st = v.state[p][o.charr];
            // An inner node is marked only where its state differs from its parent's, so the
            // numbers show where the character changes.
            if (st == v.state[v.parent[uz(p)]][o.charr])
                return;
            s = std::to_string(st);
        }
        text(a, y[uz(p)], statecolour, s);
    }
};

} // namespace

void plotparstree(grcontext &grc, const Tparsdata &d, const Tkepttree &t, const Tparstreeview &v,
                  const Tparstaxa &taxa, const Tparsplotoptions &o) {
    // The smallest tree with a branching has three nodes, a root and two leaves; anything less
    // draws nothing.
    if (t.nodes.size() < 3)
        return;
    Ttreedrawing(grc, d, t, v, taxa, o).draw();
}

void plotparsconsensus(grcontext &grc, const std::vector<Tconsnode> &c, const Tparstaxa &taxa) {
    if (c.empty())
        return;
    // A std::function, because the lambda has to call itself by name. A consensus node may have
    // more than two children, and each gets a straight line.
    std::function<void(int)> lines = [&](int p) {
        for (int h : c[uz(p)].children) {
            parsimonyplotline(grc, c[uz(p)].x, c[uz(p)].y, c[uz(h)].x, c[uz(h)].y);
            lines(h);
        }
    };
    lines(0);
    scaletree(grc, taxa.M);
    // The leaves in the first tree's order (its numbering is pre-order).
    int clevel = 1;
    for (const Tconsnode &n : c)
        if (n.taxon > 0)
            addtoplabel(grc, clevel++, taxa.M, 10, colourof(taxa, n.taxon), parsimonyplotnameof(taxa, n.taxon));
}

bool plotparslengths(grcontext &grc, const std::vector<double> &lengthcounts) {
    // An empty vector gives top = -1, so neither loop runs and lo > hi returns false below.
    const int top = std::min(static_cast<int>(lengthcounts.size()) - 1, parsmaxcounted);
    int lo = 1, hi = top;
    while (lo <= top && !(lengthcounts[uz(lo)] > 0))
        ++lo;
    while (hi >= lo && !(lengthcounts[uz(hi)] > 0))
        --hi;
    if (lo > hi)
        return false;
    const int n = hi - lo + 1;
    TarrayE values(n + 1);
    // values counts from 1: if only lengths 12 and 15 have counts, lo is 12, hi is 15 and n is 4,
    // with values[1] for length 12, values[4] for 15 and zeros between, which keep their place on
    // the axis.
    for (int i = 1; i <= n; ++i)
        values[i] = lengthcounts[uz(lo + i - 1)];
    addbars(grc, values, lo, 1, 1, TarrayCol(n + 1, linecolour), false);
    autoscale(grc, true, false);
    return true;
}
