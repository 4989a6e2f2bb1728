/*
 * Creates, copies, empties and releases the context a plot is drawn from, and converts doubles to
 * int with a range check. copygraph and appendobjects both pass their objects through copyobject,
 * so a field new to grobject reaches neither until it is listed there. Two settings are shared by
 * all contexts: the factory creategraph consults for prefForm, and the symbol images. Both start
 * empty, and setting the factory affects only contexts created afterwards.
 */
#include "graph/graphUnit.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// Being a local static, the factory is constructed on first use, so it can be set even while other
// static objects are still being initialised.
Tgraphprefsfactory &prefsfactory() {
    static Tgraphprefsfactory factory;
    return factory;
}

// Borrowed, not owned: the array passed to setsymbolimages must outlive its use here.
const std::array<QImage, 9> *currentsymbolimages = nullptr;

// The fields a copy carries over, for copygraph and appendobjects: position
// and shape values, colours, style, text, layer, kind and the shared data.
// pin, transparent, nostroke and force_nofill are left at their defaults.
// An object without rare fields gets none in its copy either.
grobject copyobject(const grobject &s) {
    grobject o;
    o.x1 = s.x1;
    o.y1 = s.y1;
    o.z1 = s.z1;
    o.x2 = s.x2;
    o.y2 = s.y2;
    o.z2 = s.z2;
    o.x1r = s.x1r;
    o.y1r = s.y1r;
    o.r = s.r;
    o.Color = s.Color;
    o.fillColor = s.fillColor;
    o.style = s.style;
    o.width = s.width;
    o.text = s.text;
    o.tag = s.tag;
    o.otyp = s.otyp;
    o.symbol = s.symbol;
    o.visible = s.visible;
    o.colormapped = s.colormapped;
    o.pointlistx = s.pointlistx;
    o.pointlisty = s.pointlisty;
    if (s.hasmore()) {
        const grobjectmore &m = s.more();
        grobjectmore &c = o.setmore();
        c.x2r = m.x2r;
        c.y2r = m.y2r;
        c.z1r = m.z1r;
        c.z2r = m.z2r;
        c.a1 = m.a1;
        c.a2 = m.a2;
        c.fillValue = m.fillValue;
        c.inroom = m.inroom;
        c.roomx1 = m.roomx1;
        c.roomy1 = m.roomy1;
        c.roomx2 = m.roomx2;
        c.roomy2 = m.roomy2;
        c.matrix = m.matrix;
        // A bitmap object gets a bitmap of its own, so clearing either context
        // never takes a bitmap away from the other.
        if (s.otyp == otype::Bbitmap && !m.bitmap.isNull())
            c.bitmap = m.bitmap.copy();
    }
    return o;
}

} // namespace

void setgraphprefsfactory(Tgraphprefsfactory factory) { prefsfactory() = std::move(factory); }

grcontextP creategraph(QImage *bitmap, QObject *paintbox, QObject *owner) {
    auto grc = std::make_unique<grcontext>();
    grc->bitmap = bitmap;
    grc->paintbox = paintbox;
    // The factory receives the context by reference before the caller owns it; the address stays
    // the same when ownership passes on.
    if (prefsfactory())
        grc->prefForm = prefsfactory()(*grc, owner);
    return grc;
}

// Scales, title and settings survive. The string lists are emptied in place rather than dropped.
void cleargraph(grcontext &grc) {
    grc.grobjects.clear();
    if (grc.xlabelstringlist)
        grc.xlabelstringlist->clear();
    if (grc.ylabelstringlist)
        grc.ylabelstringlist->clear();
    if (grc.legendstringlist)
        grc.legendstringlist->clear();
    grc.legendcolors.setlength(0);
}

// Resets the caller's handle to null, so a second call does nothing.
void freegraph(grcontextP &grc) {
    if (!grc)
        return;
    cleargraph(*grc);
    grc.reset();
}

// bitmap, paintbox and prefForm are not carried over, so the copy is not tied to the source's
// drawing targets.
grcontextP copygraph(const grcontext &s) {
    auto c = std::make_unique<grcontext>();
    c->name = s.name;
    // Always 80 x 80 on white, with the source drawn unscaled from the top left: a 100 x 60 one
    // loses 20 columns and leaves 20 white rows.
    c->thumbnail = QImage(80, 80, QImage::Format_ARGB32_Premultiplied);
    c->thumbnail.fill(Qt::white);
    if (!s.thumbnail.isNull()) {
        QPainter p(&c->thumbnail);
        p.drawImage(0, 0, s.thumbnail);
    }
    c->xscalestart = s.xscalestart;
    c->xscaleend = s.xscaleend;
    c->yscalestart = s.yscalestart;
    c->yscaleend = s.yscaleend;
    c->xlabeloffset = s.xlabeloffset;
    c->xlabels = s.xlabels;
    c->ylabels = s.ylabels;
    c->xlabeltext = s.xlabeltext;
    c->ylabeltext = s.ylabeltext;
    c->colors = s.colors;
    c->title = s.title;
    c->axes = s.axes;
    c->grid = s.grid;
    c->symbolsize = s.symbolsize;
    c->vertfontrotation = s.vertfontrotation;
    c->mintick = s.mintick;
    c->mintick2 = s.mintick2;
    c->penwidth = s.penwidth;
    c->polargrid = s.polargrid;
    c->centerAx = s.centerAx;
    c->colorscale = s.colorscale;
    c->ternary = s.ternary;
    c->legend = s.legend;
    c->absolutey = s.absolutey;
    c->negativey = s.negativey;
    c->linearizey = s.linearizey;
    c->pointsymbols = s.pointsymbols;
    c->ellipselevel = s.ellipselevel;
    c->filledpoly = s.filledpoly;
    c->frame = s.frame;
    c->blue = s.blue;
    c->nohorizaxis = s.nohorizaxis;
    c->doublescale = s.doublescale;
    c->flipaxes = s.flipaxes;
    c->discretecolorscheme = s.discretecolorscheme;
    c->svg = s.svg;
    c->pdf = s.pdf;
    c->font = s.font;
    c->fontsize = s.fontsize;
    c->fixedlabels = s.fixedlabels;
    c->dropunplacedlabels = s.dropunplacedlabels;
    c->marginticks = s.marginticks;
    c->logx = s.logx;
    c->logy = s.logy;
    c->M = s.M;
    c->N = s.N;
    c->plotcallback = s.plotcallback;
    // framecol keeps its default: a copy never carries the source's frame colour.
    c->grobjects.reserve(s.grobjects.size());
    for (const grobject &o : s.grobjects)
        c->grobjects.push_back(copyobject(o));
    return c;
}

void appendobjects(grcontext &grc, const std::vector<grobject> &objects) {
    grc.grobjects.reserve(grc.grobjects.size() + objects.size());
    for (const grobject &o : objects) {
        grobject c = copyobject(o);
        // copyobject drops pin, so it is restored here. Testing first avoids creating rare fields
        // just to store a zero.
        if (o.more().pin != 0)
            c.setmore().pin = o.more().pin;
        grc.grobjects.push_back(std::move(c));
    }
}

void setsymbolimages(const std::array<QImage, 9> *images) { currentsymbolimages = images; }

const std::array<QImage, 9> *symbolimages() { return currentsymbolimages; }

// Rounds towards zero, so -2.9 gives -2. On NaN, infinity or overflow it returns false and leaves
// out untouched.
bool toint(double v, int &out) {
    if (!std::isfinite(v))
        return false;
    // Truncating before the comparison lets 2147483647.9 through as 2147483647, while 2147483648.0
    // fails. The check must precede the cast, which is undefined outside int's range.
    const double t = std::trunc(v);
    if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
        t > static_cast<double>(std::numeric_limits<int>::max()))
        return false;
    out = static_cast<int>(t);
    return true;
}
