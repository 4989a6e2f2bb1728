/*
 * Turns finished cluster trees into lines, texts and polygons in a graph context. Both entry
 * points number the leaves first, because the x position of every bar and triangle is derived from
 * those numbers, then replace the context's objects and draw. The one-way page draws a tree at its
 * own levels and leaves them unchanged. The two-way page overwrites the levels of both trees with
 * table units, so whatever needs the original levels must read them beforehand. Scales are
 * adjusted by hand only after autoscale, and setscale then applies them.
 */
#include "multivariate/dendrogram.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"
#include "graph/textmeasure.h"
#include "multivariate/clustertree.h"
#include "platform/numformat.h"

namespace {

constexpr TAlphaColor black = 0xFF000000u;

// Children are placed before their parent because its ends are computed from theirs; clevel
// carries the next free position across the whole recursion. For the tree ((1,2),3) the inner node
// spans 1 to 2, so the root gets leftx 1.5 and rightx 3.
void setxpos(Tnode &node, int32_t &clevel) {
    if (node.isleaf()) {
        node.leftx = node.rightx = clevel++;
        return;
    }
    setxpos(*node.left, clevel);
    setxpos(*node.right, clevel);
    node.leftx = (node.left->leftx + node.left->rightx) / 2;
    node.rightx = (node.right->leftx + node.right->rightx) / 2;
}

// Descends to the outermost leaf because an inner node's own leftx is a midpoint, which would make
// the triangle narrower than its group.
double find_leftmost(const Tnode &node) {
    const Tnode *n = &node;
    while (!n->isleaf())
        n = n->left.get();
    return n->leftx;
}

double find_rightmost(const Tnode &node) {
    const Tnode *n = &node;
    while (!n->isleaf())
        n = n->right.get();
    return n->rightx;
}

void bar(grcontext &grc, const Tnode &node) {
    addline(grc, node.leftx, node.level, node.rightx, node.level, 1, treelinecolor, TStrokeDash::Solid, -1);
    addline(grc, node.leftx, node.level, node.leftx, node.left->level, 1, treelinecolor, TStrokeDash::Solid, -1);
    addline(grc, node.rightx, node.level, node.rightx, node.right->level, 1, treelinecolor, TStrokeDash::Solid, -1);
}

// A node where its group became complete, drawn as one triangle from the
// node down to the leaf level across its leaves.
void addcollapsed(grcontext &grc, const Tnode &node, double leaflevel) {
    grobject o;
    o.otyp = otype::Polygon;
    o.pointlistx = {(node.leftx + node.rightx) / 2, find_leftmost(*node.left), find_rightmost(*node.right)};
    o.pointlisty = {node.level, leaflevel, leaflevel};
    o.Color = node.color;
    // Zero alpha leaves the triangle unfilled, so just its outline shows.
    o.fillColor = 0;
    o.tag = 0;
    o.style = TStrokeDash::Solid;
    o.visible = true;
    grc.grobjects.push_back(std::move(o));
}

void plotree(grcontext &grc, const Tnode &node, const Tdendrogramoptions &opt) {
    if (node.isleaf())
        return;
    // Tests the left child alone. Returning here keeps bars and percentages of the nodes below out
    // of the triangle, and this node gets no percentage either.
    if (opt.collapse && node.group == 0 && node.left->group != 0) {
        addcollapsed(grc, node, opt.leaflevel);
        return;
    }
    bar(grc, node);
    // bootn is the divisor, so 0 must skip the text. Integer division rounds down: 2 of 3
    // replicates show 66.
    if (opt.bootn > 0)
        addtext(grc, (node.leftx + node.rightx) / 2, node.level, 1, black,
                std::to_string(static_cast<int64_t>(node.numrep) * 100 / opt.bootn), true);
    plotree(grc, *node.left, opt);
    plotree(grc, *node.right, opt);
}

// Every internal node of a tree, depth first.
template <class F> void eachnode(const Tnode &root, F f) {
    std::vector<const Tnode *> stack{&root};
    while (!stack.empty()) {
        const Tnode *n = stack.back();
        stack.pop_back();
        if (n->isleaf())
            continue;
        f(*n);
        // The right child goes on the stack first so that the left one is popped, and visited,
        // first.
        stack.push_back(n->right.get());
        stack.push_back(n->left.get());
    }
}

// The leaves from left to right.
std::vector<const Tnode *> leaves(const Tnode &root) {
    std::vector<const Tnode *> out;
    leavesinorder(root, out);
    return out;
}

// Gives the range of the levels, not of the x positions. The root is always visited, so both
// starting values are replaced as long as levels lie within them.
void minmax_xpos(const Tnode &root, double &lo, double &hi) {
    lo = 2147483647;
    hi = -2147483647;
    std::vector<const Tnode *> stack{&root};
    while (!stack.empty()) {
        const Tnode *n = stack.back();
        stack.pop_back();
        lo = std::min(lo, n->level);
        hi = std::max(hi, n->level);
        if (!n->isleaf()) {
            stack.push_back(n->left.get());
            stack.push_back(n->right.get());
        }
    }
}

void scale_xpos(Tnode &root, double bias, double factor) {
    std::vector<Tnode *> stack{&root};
    while (!stack.empty()) {
        Tnode *n = stack.back();
        stack.pop_back();
        n->level = (n->level - bias) * factor;
        if (!n->isleaf()) {
            stack.push_back(n->left.get());
            stack.push_back(n->right.get());
        }
    }
}

// Levels to 0..M, the leaves (the largest level) at M; a flat tree keeps
// factor 1.
void rescale(Tnode &root, int32_t M) {
    double lo = 0, hi = 0;
    minmax_xpos(root, lo, hi);
    // With levels 0.2 to 1.0 and M = 8 the factor is 10, so a node at 0.6 moves to 4. In a flat
    // tree every level becomes 0, and the test avoids dividing by zero.
    scale_xpos(root, lo, hi > lo ? M / (hi - lo) : 1.0);
}

double textwidth(const grcontext &grc, const std::string &text) {
    return textmeasure().measure(text, grc.font, grc.fontsize).width;
}

} // namespace

void set_tree_xpos(Tnode &root) {
    int32_t clevel = 1;
    setxpos(root, clevel);
}

std::string twowayvalue(double v) { return isknown(v) ? floattostrg(v, 4, 2) : "?"; }

void plotpage(grcontext &grc, Tnode &root, int32_t M, const Tdendrogramoptions &options,
              std::vector<int32_t> &qpermut) {
    // Slot 0 stays unused, so the index is the leaf position itself.
    qpermut.assign(static_cast<std::size_t>(M) + 1, 0);
    set_tree_xpos(root);
    cleargraph(grc);
    plotree(grc, root, options);
    autoscale(grc, true, true);
    // These limits replace what autoscale found and must follow it; the lower y limit is kept from
    // autoscale. The extra unit leaves a margin beside the first and last leaf.
    grc.xscalestart = 0;
    grc.xscaleend = M + 1;
    grc.yscaleend = options.leaflevel;
    setscale(grc);
    int32_t clevel = 1;
    for (const Tnode *leaf : leaves(root)) {
        addtoplabel(grc, clevel, M, 10, leaf->color, leaf->name);
        if (clevel <= M)
            qpermut[static_cast<std::size_t>(clevel)] = leaf->indx;
        ++clevel;
    }
}

void plotpagetwoway(grcontext &grc, Tnode &root, Tnode &root2, const TarrayDD &x, int32_t M, int32_t N,
                    double &maxrlabelwidth, double &matrixwidth) {
    set_tree_xpos(root);
    set_tree_xpos(root2);
    rescale(root, M);
    // The column tree is also scaled to M, not N, so both trees are equally deep in the drawing.
    rescale(root2, M);
    cleargraph(grc);

    // The row tree under the table, its root at the bottom.
    eachnode(root, [&](const Tnode &n) { bar(grc, n); });

    // Row names between the row tree and the table.
    std::vector<int32_t> qpermut, rpermut;
    const std::vector<const Tnode *> rows = leaves(root), columns = leaves(root2);
    int32_t clevel = 1;
    for (const Tnode *leaf : rows) {
        addtextrot(grc, clevel, M + 1, 2, 0, leaf->color, leaf->name);
        // Unlike in plotpage, these lists start at 0: leaf position 1 is element 0.
        qpermut.push_back(leaf->indx);
        ++clevel;
    }
    autoscale(grc, false, false);

    // Column names right of the table, the first leaf lowest.
    maxrlabelwidth = 0;
    clevel = 1;
    for (const Tnode *leaf : columns) {
        addtext(grc, M + 1, M + clevel + 10.5, 2, leaf->color, leaf->name, true);
        maxrlabelwidth = std::max(maxrlabelwidth, textwidth(grc, leaf->name));
        rpermut.push_back(leaf->indx);
        ++clevel;
    }
    // Brings scalex up to date before it converts the label width from pixels to units below.
    autoscale(grc, false, false);

    // The column tree, turned to run rightwards from the column names.
    const double w = grc.scalex != 0 ? maxrlabelwidth / grc.scalex + 1 : 1;
    // Mirrors the level: leaves, at level M, land at M + w, just where the widest name ends, and
    // the root at 2M + w. With M = 10 and w = 4 that is 14 and 24.
    auto X = [&](double level) { return 2.0 * M + w - level; };
    const double off = M + 10;
    eachnode(root2, [&](const Tnode &n) {
        addline(grc, X(n.level), n.leftx + off, X(n.level), n.rightx + off, 1, treelinecolor, TStrokeDash::Solid, -1);
        addline(grc, X(n.level), n.leftx + off, X(n.left->level), n.leftx + off, 1, treelinecolor,
                TStrokeDash::Solid, -1);
        addline(grc, X(n.level), n.rightx + off, X(n.right->level), n.rightx + off, 1, treelinecolor,
                TStrokeDash::Solid, -1);
    });

    // The value table: display column i is the row at leaf position i,
    // display row j the column at leaf position j. Equal texts are measured
    // once.
    double widest = 0;
    std::unordered_map<std::string, double> measured;
    // Widened before multiplying, since 50000 rows by 50000 columns would overflow 32 bits.
    grc.grobjects.reserve(grc.grobjects.size() + static_cast<std::size_t>(M) * static_cast<std::size_t>(N));
    for (int32_t i = 1; i <= M && i <= static_cast<int32_t>(qpermut.size()); ++i)
        for (int32_t j = 1; j <= N && j <= static_cast<int32_t>(rpermut.size()); ++j) {
            std::string text =
                twowayvalue(x[qpermut[static_cast<std::size_t>(i - 1)]][rpermut[static_cast<std::size_t>(j - 1)]]);
            auto [it, fresh] = measured.try_emplace(text, 0.0);
            if (fresh)
                it->second = textwidth(grc, text);
            widest = std::max(widest, it->second);
            // The same 10.5 offset as for the column names keeps each value level with its name.
            addtext(grc, i - 0.2, j + M + 10.5, 2, black, text, true);
        }
    // Every display column gets the widest text plus 4 pixels: 10 rows with a widest text of 26
    // need 300.
    matrixwidth = M * (widest + 4);

    autoscale(grc, false, false);
    // Widens the limits just found by autoscale, so another autoscale after this would discard the
    // margins.
    grc.xscaleend += 1;
    grc.yscalestart = -1;
    setscale(grc);
}
