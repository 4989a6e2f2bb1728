#include "graph/graphlabels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graph/graphscale.h"

namespace {

// One label taking part, in pixels. ly doubles as a marker: 0 when no free
// place was found, -j when label j displaced this one. Both leave the label
// at its anchor unless it finds a place later.
struct Tlabelplace {
    int index = 0; // position in the context's object list
    int ax = 0, ay = 0;
    int lx = 0, ly = 0;
    int width = 0;
};

// Result of testing one candidate: free, blocked, or the one label in the way.
constexpr int labelfree = 0;
constexpr int labelblocked = -1;

struct Tplacement {
    std::vector<Tlabelplace> labels; // 1..n; entry 0 unused so that -j can mark label j
    int n = 0;
    int e = 0; // the common text height
    int W = 0, H = 0;
};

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
    if (x < plotleft || right > p.W - plotleft || y < plottop || y + p.e > p.H - plottop)
        return labelblocked;
    // The anchors of the other labels are data points the label must not cover.
    for (int i = 1; i <= p.n; ++i) {
        if (i == s)
            continue;
        const Tlabelplace &li = p.labels[static_cast<std::size_t>(i)];
        if (li.ay >= y && li.ay <= y + p.e && li.ax - 3 <= right && x <= li.ax + 3)
            return labelblocked;
    }
    const int half = p.e / 2;
    int found = labelfree;
    for (int i = 1; i <= p.n; ++i) {
        if (i == s)
            continue;
        const Tlabelplace &li = p.labels[static_cast<std::size_t>(i)];
        if (!hasplace(li))
            continue;
        if (li.ly >= y - half && li.ly <= y + half && li.lx <= right && x <= li.lx + li.width) {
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
    // in steps of 4 pixels from where the label's right end touches the point.
    int start = l.ax - l.width;
    if (start <= 1)
        start = 1;
    const int firstx = start % 4 == 0 ? start : start + (4 - start % 4);
    for (int y : {l.ay - p.e, l.ay})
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

// Anchor of a label in the viewport's coordinates: logarithms on a
// logarithmic axis, as the text painter draws it.
void viewpoint(const grcontext &grc, const grobject &o, double &x, double &y) {
    x = grc.logx ? safelog10(o.x1r) : o.x1r;
    y = grc.logy ? safelog10(o.y1r) : o.y1r;
}

bool takespart(const grcontext &grc, const grobject &o) {
    if (o.otyp != otype::Txt || !o.visible)
        return false;
    double x, y;
    viewpoint(grc, o, x, y);
    return !outsideview(grc, x, y);
}

} // namespace

void arrangelabels(grcontext &grc, Tcanvas &canvas) {
    for (grobject &o : grc.grobjects)
        o.unplaced = false;
    if (!grc.bitmap || grc.scalex == 0 || grc.scaley == 0)
        return;
    int count = 0;
    for (const grobject &o : grc.grobjects)
        if (takespart(grc, o))
            ++count;
    if (count == 0 || count > maxplacedlabels)
        return;

    Tplacement p;
    p.W = graphwidth(grc);
    p.H = graphheight(grc);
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
        l.lx = l.ax + 4;
        l.ly = l.ay - 4;
        // Keep the label inside the plot area: a label that would reach past
        // the right edge ends 4 pixels inside it, one above the top edge
        // starts on it.
        if (l.lx + size.width > p.W - plotleft)
            toint(std::trunc(p.W - plotleft - size.width - 4), l.lx);
        if (l.ly < plottop)
            l.ly = static_cast<int>(plottop);
        p.labels[static_cast<std::size_t>(++p.n)] = l;
    }
    // and one that would hang below the bottom edge ends on it (the height
    // is known once all are measured).
    for (int j = 1; j <= p.n; ++j) {
        Tlabelplace &l = p.labels[static_cast<std::size_t>(j)];
        if (l.ly + p.e > p.H - plottop)
            toint(std::trunc(p.H - plottop - p.e), l.ly);
    }

    placelabels(p);

    for (int j = 1; j <= p.n; ++j) {
        Tlabelplace l = p.labels[static_cast<std::size_t>(j)];
        grobject &o = grc.grobjects[static_cast<std::size_t>(l.index)];
        // A label with no free place stays at its anchor, unless the frame
        // would cut it there: then it is pushed in just far enough.
        const int xmost = p.W - static_cast<int>(plotleft) - l.width - 1;
        const int ymost = p.H - static_cast<int>(plottop) - p.e;
        if (l.ly <= 0 && (l.ax > xmost || l.ay > ymost)) {
            l.lx = std::max(std::min(l.ax, xmost), static_cast<int>(plotleft));
            l.ly = std::max(std::min(l.ay, ymost), static_cast<int>(plottop));
        }
        if (l.ly > 0) {
            // The inverse of toscreen.
            const double x = (l.lx - plotleft) / grc.scalex + grc.xscalestart;
            const double y = (grc.height - l.ly + plottop) / grc.scaley + grc.yscalestart;
            o.x1 = grc.logx ? std::pow(10.0, x) : x;
            o.y1 = grc.logy ? std::pow(10.0, y) : y;
        } else {
            o.x1 = o.x1r;
            o.y1 = o.y1r;
            o.unplaced = true;
        }
    }
}
