/*
 * Shows a drawing through a scroll area, rendering just the visible part of the page into an
 * image. start opens a drawing and marks it unfinished; the caller adds objects and then calls
 * refresh or setsize, which clear the mark and ask for a repaint. paint renders again only when
 * stale_ is set or the kept part no longer covers the view, and otherwise copies the image.
 * picture borrows the same context to render the whole page for copying and printing.
 */
#include "frames/scrollplotpage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "graph/graphprefUnit.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "platform/windowhelpers.h"

namespace {

// The largest side and area of the picture that Copy and Print render.
constexpr double maxside = 32767;
// That is 67,108,864 pixels, or 256 MiB at four bytes each.
constexpr double maxpixels = 64.0 * 1024 * 1024;

} // namespace

void Tscrollbox::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    if (onresize)
        onresize();
}

Tscrollplotpage::Tscrollplotpage(QWidget *owner, const char *scrollboxname, const char *paintboxname, int width,
                                 int height)
    : scrollbox(new Tscrollbox), paintbox(new Tpaintbox(QSize(width, height))),
      bitmap(width, height, QImage::Format_ARGB32_Premultiplied), owner_(owner), page_(0, 0, width, height) {
    bitmap.fill(Qt::white);
    scrollbox->setObjectName(QString::fromLatin1(scrollboxname));
    paintbox->setObjectName(QString::fromLatin1(paintboxname));
    paintbox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    paintbox->resize(width, height);
    // The paint box keeps the size setsize gives it instead of following the viewport, which is
    // what makes the area scroll.
    scrollbox->setWidgetResizable(false);
    scrollbox->setWidget(paintbox);
    paintbox->onpaint = [this] { paint(); };
    paintbox->page = this;
}

Tscrollplotpage::~Tscrollplotpage() {
    // The widgets can outlive this object, so the hooks that lead back to it are cleared. Both
    // widgets must still exist at this point.
    paintbox->onpaint = nullptr;
    paintbox->page = nullptr;
    scrollbox->onresize = nullptr;
    if (grc)
        freegraph(grc);
}

grcontext &Tscrollplotpage::start(const std::function<void(grcontext &)> &setup) {
    ++started_;
    unfinished_ = true;
    blank_ = false;
    stale_ = true;
    startcontext(grc, bitmap, paintbox, owner_, setup);
    grc->pagewidth = page_.width();
    grc->pageheight = page_.height();
    setscale(*grc);
    return *grc;
}

void Tscrollplotpage::setsize(int width, int height) {
    // Keeps each side at 1 or more, so picture never divides by zero.
    page_ = QRect(0, 0, std::max(width, 1), std::max(height, 1));
    paintbox->resize(page_.size());
    if (grc) {
        grc->pagewidth = page_.width();
        grc->pageheight = page_.height();
        setscale(*grc);
    }
    refresh();
}

void Tscrollplotpage::refresh() {
    unfinished_ = false;
    stale_ = true;
    paintbox->update();
    scrollbox->viewport()->update();
}

void Tscrollplotpage::blank() {
    if (grc)
        cleargraph(*grc);
    refresh();
    // Lasts until the next start: refresh and setsize leave it set, and the page stays white.
    blank_ = true;
}

void Tscrollplotpage::showsettings() {
    if (grc && !unfinished_ && !blank_)
        showgraphsettings(*grc);
}

QRect Tscrollplotpage::visiblepart() const {
    const QRect view(scrollbox->horizontalScrollBar()->value(), scrollbox->verticalScrollBar()->value(),
                     scrollbox->viewport()->width(), scrollbox->viewport()->height());
    // A viewport of 1000 by 700 over a page of 800 by 600 is cut to 800 by 600.
    return view.intersected(page_);
}

void Tscrollplotpage::render(const QRect &part) {
    if (bitmap.size() != part.size())
        bitmap = QImage(part.size(), QImage::Format_ARGB32_Premultiplied);
    shown = part;
    if (!grc || unfinished_ || blank_) {
        bitmap.fill(Qt::white);
        // The white image counts as up to date, so later paints just copy it.
        stale_ = false;
        return;
    }
    grc->bitmap = &bitmap;
    grc->pagewidth = page_.width();
    grc->pageheight = page_.height();
    grc->pageleft = part.left();
    grc->pagetop = part.top();
    grc->pagezoom = 1;
    // Stale until rendered whole: a rendering that fails part way is not
    // shown again as it stands.
    drawgraph(*grc);
    stale_ = false;
}

void Tscrollplotpage::paint() {
    const QRect part = visiblepart();
    if (part.isEmpty())
        return;
    // A view that shrinks inside the kept part needs no new rendering; scrolling beyond it does.
    if (stale_ || !shown.contains(part))
        render(part);
    QPainter painter(paintbox);
    // The paint box spans the whole page, so page coordinates serve as its own.
    painter.drawImage(shown.topLeft(), bitmap);
}

QImage Tscrollplotpage::picture() {
    if (!grc || unfinished_ || blank_)
        return {};
    const double W = page_.width(), H = page_.height();
    // The tightest limit wins and nothing is enlarged. A page of 40000 by 10000 gives 0.819 for
    // the width and 0.4096 for the area, so the picture is about 16384 by 4096.
    const double zoom = std::min({1.0, maxside / W, maxside / H, std::sqrt(maxpixels / (W * H))});
    QImage whole(std::max(1, static_cast<int>(W * zoom)), std::max(1, static_cast<int>(H * zoom)),
                 QImage::Format_ARGB32_Premultiplied);
    // An image that could not be allocated is null; callers test for that, as for a page with
    // nothing to show.
    if (whole.isNull())
        return {};
    // The context points at the picture only for the pass, however the
    // pass ends.
    struct Tback {
        Tscrollplotpage &p;
        ~Tback() {
            // Runs on return and on an exception alike, so the context never keeps a pointer to
            // the local image. The page offsets need no reset, because stale_ makes the next paint
            // go through render, which sets them.
            p.grc->bitmap = &p.bitmap;
            p.grc->pagezoom = 1;
            p.stale_ = true; // the pass moved the labels on the whole page
        }
    } back{*this};
    grc->bitmap = &whole;
    grc->pageleft = 0;
    grc->pagetop = 0;
    grc->pagezoom = zoom;
    drawgraph(*grc);
    return whole;
}

void Tscrollplotpage::copypicture() {
    const QImage whole = picture();
    if (whole.isNull())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(whole);
}

void Tscrollplotpage::printpicture(QWidget &layout) {
    const QImage whole = picture();
    // Without a picture the layout widget itself goes to printform.
    if (whole.isNull()) {
        printform(layout);
        return;
    }
    printimage(whole, layout);
}
