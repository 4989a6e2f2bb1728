#include "graph/graphrender.h"

#include <array>
#include <new>
#include <stdexcept>

#include "graph/graphaxes.h"
#include "graph/graphexport.h"
#include "graph/graphlabels.h"
#include "graph/graphshapes.h"
#include "graph/graphsymbols.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"

namespace {

constexpr std::array<Tpaintproc, otypecount> dispatch = [] {
    std::array<Tpaintproc, otypecount> t{};
    auto set = [&t](otype k, Tpaintproc p) { t[static_cast<std::size_t>(k)] = p; };
    set(otype::Line, paintline);
    set(otype::Dot, paintdot);
    set(otype::Cross, paintcross);
    set(otype::Square, paintsquare);
    set(otype::Crossx, paintcrossx);
    set(otype::Triangle, painttriangle);
    set(otype::Circle, paintcircle);
    set(otype::Diamond, paintdiamond);
    set(otype::Linesymbol, paintlinesymbol);
    set(otype::Bar, paintbarsymbol);
    set(otype::Filledsq, paintfilledsq);
    set(otype::Star, paintstar);
    set(otype::Oval, paintoval);
    set(otype::Txt, painttext);
    set(otype::TxtRot, painttextrot);
    set(otype::Rec, paintrect);
    set(otype::Sector, paintsector);
    set(otype::Ellipse, paintellipse);
    set(otype::Horibarline, painthoribarline);
    set(otype::Vertbarline, paintvertbarline);
    set(otype::Bubble, paintbubble);
    set(otype::Filledtri, paintfilledtri);
    set(otype::Invtri, paintinvtri);
    set(otype::Fillinvtri, paintfillinvtri);
    set(otype::Filldiamond, paintfilldiamond);
    set(otype::Polygon, paintpolygon);
    set(otype::Arc, paintarc);
    set(otype::Polyline, paintpolyline);
    set(otype::Matrix, paintmatrix);
    set(otype::TxtRight, painttextright);
    set(otype::Image, paintimage);
    set(otype::Colcircle, paintcolcircle);
    set(otype::TxtCenter, painttextcenter);
    // Toplabel is drawn only above the plot area, after the axes (below);
    // Bbitmap, the three-dimensional kinds, Polybez and PolyCard never.
    return t;
}();

// The thumbnail of the graphics basket: the bitmap scaled to fit 80 x 80,
// centred on white.
QImage makethumbnail(const QImage &bitmap) {
    QImage t(80, 80, QImage::Format_ARGB32_Premultiplied);
    t.fill(Qt::white);
    const QImage s = bitmap.scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&t);
    p.drawImage((80 - s.width()) / 2, (80 - s.height()) / 2, s);
    return t;
}

// The part of a larger page that the bitmap shows. Texts and lines wholly
// outside it are not drawn, so that a scrolled picture of a hundred thousand
// texts repaints in the time of the few it shows; an export (svg or pdf)
// writes everything.
struct Tpageview {
    bool partial = false;
    double left = 0, top = 0, right = 0, bottom = 0;

    static bool istext(otype k) {
        return k == otype::Txt || k == otype::TxtRot || k == otype::TxtRight || k == otype::TxtCenter;
    }
    bool shows(const grcontext &grc, const grobject &o) const {
        if (!partial || (o.otyp != otype::Line && !istext(o.otyp)))
            return true;
        double x1 = o.x1, y1 = o.y1;
        toscreen(grc, x1, y1);
        if (istext(o.otyp)) {
            // A text reaches at most this far from its anchor, turned or not.
            constexpr double reach = 400;
            return !(x1 < left - reach || x1 > right + reach || y1 < top - reach || y1 > bottom + reach);
        }
        double x2 = o.x2, y2 = o.y2;
        toscreen(grc, x2, y2);
        constexpr double pen = 20;
        return !((x1 < left - pen && x2 < left - pen) || (x1 > right + pen && x2 > right + pen) ||
                 (y1 < top - pen && y2 < top - pen) || (y1 > bottom + pen && y2 > bottom + pen));
    }
};

Tpageview pageview(const grcontext &grc) {
    Tpageview v;
    v.partial = grc.pagewidth > 0 && !grc.svg && !grc.pdf && !grc.logx && !grc.logy && grc.pagezoom > 0;
    if (v.partial) {
        v.left = grc.pageleft;
        v.top = grc.pagetop;
        v.right = grc.pageleft + grc.bitmap->width() / grc.pagezoom;
        v.bottom = grc.pagetop + grc.bitmap->height() / grc.pagezoom;
    }
    return v;
}

// Says in the picture's bottom right corner how many names were left out
// for want of a free place: a reader must not take a missing name for a
// missing point. Where category names stand upright under the plot and may
// reach that corner, the note goes to the top right corner instead.
void paintdroppednote(grcontext &grc, Tcanvas &canvas, int W, int H) {
    const std::string note = std::to_string(grc.droppedlabels) +
                             (grc.droppedlabels == 1 ? " name left out: no free place" : " names left out: no free place");
    const Ttextsize ts = canvas.textsize(note);
    const bool upright = grc.axes && grc.xlabels && !grc.flipaxes;
    const double right = W - 4, top = upright ? 1 : H - 8 - ts.height, baseline = top + ts.height / 2 + 6;
    canvas.setfill(claBlack);
    canvas.drawtext(note, right - ts.width, top, right, top + ts.height, Ttextalign::center, Ttextalign::center);
    if (grc.svg) {
        Tline l;
        l << "<text x=\"" << right << "\" y=\"" << baseline << "\" font-size=\"" << static_cast<double>(grc.fontsize)
          << "\" text-anchor=\"end\" fill=\"black\" font-family=\"Arial\">" << xmlescape(note) << "</text>";
        svgwriteln(grc, l.str());
    }
    if (grc.pdf && !grc.svg)
        pdftext(grc, note, right - ts.width, H - baseline, claBlack, grc.fontsize);
}

} // namespace

Tpaintproc paintprocedure(otype kind) { return dispatch[static_cast<std::size_t>(kind)]; }

bool graphdrawable(const grcontext &grc) {
    return grc.bitmap && graphwidth(grc) >= 120 && graphheight(grc) >= 140 &&
           grc.xscalestart < grc.xscaleend && grc.yscalestart < grc.yscaleend;
}

bool drawgraph(grcontext &grc, Tpassprogress *progress) {
    if (!grc.bitmap || grc.bitmap->isNull())
        return true;
    QImage &bitmap = *grc.bitmap;
    Tbitmapcanvas canvas(bitmap);
    canvas.setfont(grc.font, grc.fontsize);
    canvas.beginscene();
    canvas.setfill(claWhite);
    canvas.fillrect(0, 0, bitmap.width(), bitmap.height());
    if (grc.pagewidth > 0)
        canvas.setview(grc.pagezoom, grc.pageleft, grc.pagetop);
    const bool drawn = renderpass(grc, canvas, progress);
    canvas.endscene();
    if (drawn)
        grc.thumbnail = makethumbnail(bitmap);
    return drawn || !progress || !(progress->stop.load(std::memory_order_relaxed));
}

bool renderpass(grcontext &grc, Tcanvas &canvas, Tpassprogress *progress) {
    if (!graphdrawable(grc))
        return false;
    // The legend's rows set the plot area's top edge: an owner that filled
    // the legend after scaling, or a size the scale was not made for, gets
    // the scale its legend needs before anything is placed.
    if (legendmargin(grc) != grc.topmargin)
        setscale(grc);
    const int W = graphwidth(grc), H = graphheight(grc);

    // The image object of a PDF comes from the first colour-mapped matrix,
    // unless the files hold its cells as rectangles.
    const grobject *firstmatrix = nullptr;
    for (const grobject &o : grc.grobjects)
        if (o.otyp == otype::Matrix) {
            firstmatrix = &o;
            break;
        }
    if (firstmatrix && matrixasrectangles(grc, *firstmatrix))
        firstmatrix = nullptr;

    canvas.setfont(grc.font, grc.fontsize);
    const bool svg = grc.svg;
    const bool pdf = grc.pdf && !svg;
    if (svg) {
        grc.svgfile.clear();
        svgdocumenthead(grc, W, H);
    } else if (pdf) {
        grc.pdffile.clear();
        QImage image;
        if (firstmatrix && matriximagesource())
            image = pdfcropimage(grc, *firstmatrix, matriximagesource()(grc, *firstmatrix));
        if (image.isNull() && firstmatrix && matriximagesource()) {
            // A matrix wholly outside the viewport still gets a (blank) image
            // object, since the page resources name one.
            image = QImage(1, 1, QImage::Format_RGB32);
            image.fill(Qt::white);
        }
        pdfdocumenthead(grc, W, H, image.isNull() ? nullptr : &image, firstmatrix && firstmatrix->colormapped);
    }

    const double w = W - 120, h = H - 70 - grc.topmargin;
    const Tcliprect clip = plotcliprect(grc, W, H);
    const double clipl = clip.l, clipt = clip.t, clipr = clip.r, clipb = clip.b;
    if (grc.frame) {
        if (grc.blue) {
            canvas.setfill(grc.framecol);
            canvas.fillrect(clipl, clipt, clipr, clipb);
        }
        canvas.setstroke(claBlack, 1, TStrokeDash::Solid);
        canvas.drawrect(clipl, clipt, clipr, clipb);
        if (svg)
            svgdocumentframe(grc, W, H);
        if (pdf) {
            Tline l;
            if (grc.blue)
                l << "1 w " << pdfcolor(grc.framecol) << " rg 0 0 0 RG 60 70 " << w << " " << h << " re B ";
            else
                l << "1 w 0 0 0 RG 60 70 " << w << " " << h << " re S ";
            pdfappend(grc, l.str());
        }
    }

    grc.droppedlabels = 0;
    if (!grc.fixedlabels)
        arrangelabels(grc, canvas);

    canvas.savestate();
    canvas.cliprect(clipl, clipt, clipr, clipb);
    if (svg)
        svgwriteln(grc, "<g clip-path=\"url(#cliprect)\">");
    if (pdf) {
        // PDF's y runs upwards from the page's foot.
        Tline l;
        l << "q " << clipl << " " << H - clipb << " " << clipr - clipl << " " << clipb - clipt << " re W n ";
        pdfappend(grc, l.str());
    }

    // One scan sorts the objects into the four layers, keeping list order.
    std::array<std::vector<int>, 4> layers;
    const int count = static_cast<int>(grc.grobjects.size());
    for (int i = 0; i < count; ++i) {
        const int tag = grc.grobjects[static_cast<std::size_t>(i)].tag;
        if (tag >= 0 && tag <= 3)
            layers[static_cast<std::size_t>(tag)].push_back(i);
    }
    // The file text of a big graph is hundreds of megabytes: room for it is
    // taken once (pages the text never reaches are never touched) rather
    // than by doubling, which copies it and touches fresh pages each time.
    // Room the system will not give is grown into as before.
    const std::size_t drawn = layers[0].size() + layers[1].size() + layers[2].size() + layers[3].size();
    auto makeroom = [](std::string &text, std::size_t bytes) {
        try {
            text.reserve(text.size() + bytes);
        } catch (const std::bad_alloc &) {
        } catch (const std::length_error &) {
        }
    };
    if (svg)
        makeroom(grc.svgfile, 128 * drawn);
    if (pdf)
        makeroom(grc.pdfstate.content, 512 * drawn);
    const Tpageview view = pageview(grc);
    if (progress)
        progress->total.store(static_cast<long long>(drawn), std::memory_order_relaxed);
    long long painted = 0;
    for (int j = 0; j < 4; ++j) {
        for (int i : layers[static_cast<std::size_t>(j)]) {
            if (view.shows(grc, grc.grobjects[static_cast<std::size_t>(i)]))
                if (Tpaintproc paint = dispatch[static_cast<std::size_t>(grc.grobjects[static_cast<std::size_t>(i)].otyp)])
                    paint(grc, i, canvas);
            // A few thousand objects take a millisecond or so: the owner
            // hears of them in steps, and a stop within the step.
            if (progress && (++painted & 4095) == 0) {
                progress->done.store(painted, std::memory_order_relaxed);
                if (progress->goon && !progress->goon())
                    progress->stop.store(true, std::memory_order_relaxed);
                if (progress->stop.load(std::memory_order_relaxed)) {
                    canvas.restorestate();
                    grc.svgfile.clear();
                    grc.pdffile.clear();
                    grc.pdfstate.content.clear();
                    return false;
                }
            }
        }
        if (j == 0 && grc.grid)
            paintgrid(grc, canvas);
    }
    if (progress)
        progress->done.store(painted, std::memory_order_relaxed);

    canvas.restorestate();
    if (svg)
        svgwriteln(grc, "</g>");
    if (pdf)
        pdfappend(grc, "Q ");
    if (grc.axes)
        paintaxes(grc, canvas);
    else
        paintcolourbar(grc, canvas);
    if (grc.legend)
        paintlegend(grc, canvas);
    if (grc.droppedlabels > 0)
        paintdroppednote(grc, canvas, W, H);

    for (int i = 0; i < count; ++i) {
        const grobject &o = grc.grobjects[static_cast<std::size_t>(i)];
        if (o.tag == 10 && o.otyp == otype::Toplabel && !(o.unplaced && grc.dropunplacedlabels && !grc.fixedlabels))
            painttoplabel(grc, i, canvas, 0);
    }

    if (!grc.title.empty() && !grc.legend) {
        const Ttextsize ts = canvas.textsize(grc.title);
        canvas.setfill(claBlack);
        canvas.drawtext(grc.title, W / 2.0 - ts.width / 2, 35 - ts.height / 2, W / 2.0 + ts.width / 2,
                        35 + ts.height / 2, Ttextalign::center, Ttextalign::center);
        if (svg) {
            Tline l;
            l << "<text x=\"" << W / 2.0 << "\" y=\"45\" font-size=\"" << static_cast<double>(grc.fontsize)
              << "\" text-anchor=\"middle\" fill=\"black\" font-family=\"Arial\">" << xmlescape(grc.title)
              << "</text>";
            svgwriteln(grc, l.str());
        }
        if (pdf)
            pdftext(grc, grc.title, W / 2.0 - ts.width / 2, H - 45, claBlack, grc.fontsize);
    }
    if (svg)
        svgwriteln(grc, "</svg>");
    else if (pdf)
        pdfdocumentend(grc);
    return true;
}
