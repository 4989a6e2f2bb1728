/*
 * Paints the graph engine's lines, shapes, texts and bitmaps onto a QImage through one QPainter.
 * The painter runs from beginscene to endscene; outside that span the drawing, clipping and view
 * calls return without effect, while font, stroke and fill are kept in members and can be set at
 * any time. Shapes are painted in stroke or fill mode, and mode_ records which of the two the
 * painter holds. Code that changes the painter's pen or brush by another route has to set mode_
 * back to none.
 */
#include "graph/canvas.h"

#include <cmath>

namespace {

QColor qcolor(TAlphaColor c) {
    return QColor::fromRgba(static_cast<QRgb>(c)); // QRgb is also #AARRGGBB
}

bool finite4(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

Qt::PenStyle penstyle(TStrokeDash d) {
    switch (d) {
    case TStrokeDash::Dash: return Qt::DashLine;
    case TStrokeDash::Dot: return Qt::DotLine;
    case TStrokeDash::DashDot: return Qt::DashDotLine;
    case TStrokeDash::DashDotDot: return Qt::DashDotDotLine;
    case TStrokeDash::Solid:
    case TStrokeDash::Custom: break;
    }
    return Qt::SolidLine;
}

// Corners may come in any order: l = 10 and r = 4 give a rectangle from x = 4 that is 6 wide.
QRectF rectof(double l, double t, double r, double b) { return QRectF(QPointF(l, t), QPointF(r, b)).normalized(); }

} // namespace

QFont graphfont(const std::string &family, double size, const QPaintDevice &device) {
    QFont f(QString::fromStdString(family));
    // Sizes are pixels; Qt takes points at the device's resolution.
    const int dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 96;
    // At 96 dpi a size of 11 pixels becomes 8.25 points. Qt does not accept a point size of zero
    // or below, so such a size falls back to 1 point.
    f.setPointSizeF(size > 0 && std::isfinite(size) ? size * 72.0 / dpi : 1.0);
    return f;
}

// The canvas keeps a reference, so the image must outlive it. The pen set up here has to agree
// with the initial strokecolour_, strokewidth_ and strokedash_, because setstroke skips a call
// that repeats those values.
Tbitmapcanvas::Tbitmapcanvas(QImage &image) : image_(image) {
    pen_.setCapStyle(Qt::FlatCap);
    pen_.setJoinStyle(Qt::MiterJoin);
    pen_.setColor(Qt::black);
    pen_.setWidthF(1);
    brush_ = QBrush(Qt::black);
}

Tbitmapcanvas::~Tbitmapcanvas() {
    if (painter_.isActive())
        painter_.end();
}

void Tbitmapcanvas::beginscene() {
    if (painter_.isActive() || image_.isNull())
        return;
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setFont(graphfont(family_, size_, image_));
    // A painter that has just begun holds Qt's default pen and brush, so the first shape must load
    // its own.
    mode_ = Mode::none;
}

void Tbitmapcanvas::endscene() {
    if (painter_.isActive())
        painter_.end();
}

void Tbitmapcanvas::setfont(const std::string &family, double size) {
    family_ = family;
    size_ = size;
    if (painter_.isActive())
        painter_.setFont(graphfont(family, size, image_));
}

// The pen and brush are rebuilt only when a value changes: symbols of one
// colour in a row then cost no Qt state at all.
void Tbitmapcanvas::setstroke(TAlphaColor colour, double thickness, TStrokeDash dash) {
    // Qt takes width 0 as a cosmetic pen, one device pixel wide at any zoom; a width of 1 scales
    // with the view instead.
    if (!std::isfinite(thickness) || thickness <= 0)
        thickness = 1;
    if (colour == strokecolour_ && thickness == strokewidth_ && dash == strokedash_)
        return;
    strokecolour_ = colour;
    strokewidth_ = thickness;
    strokedash_ = dash;
    pen_.setColor(qcolor(colour));
    pen_.setWidthF(thickness);
    pen_.setStyle(penstyle(dash));
    // The painter has its own copy of the old pen, so the new one must be loaded again. In fill
    // mode nothing is needed, as usestroke loads pen_ at the next change of mode.
    if (mode_ == Mode::stroke)
        mode_ = Mode::none;
}

void Tbitmapcanvas::setfill(TAlphaColor colour) {
    if (colour == fillcolour_)
        return;
    fillcolour_ = colour;
    brush_.setColor(qcolor(colour));
    if (mode_ == Mode::fill)
        mode_ = Mode::none;
}

// Outline calls paint with the pen and no brush, fill calls with the brush and
// no pen; the painter's state changes only when the mode or colour does, which
// keeps thousands of symbols of one colour cheap.
void Tbitmapcanvas::usestroke() {
    if (mode_ == Mode::stroke)
        return;
    painter_.setPen(pen_);
    painter_.setBrush(Qt::NoBrush);
    mode_ = Mode::stroke;
}

void Tbitmapcanvas::usefill() {
    if (mode_ == Mode::fill)
        return;
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(brush_);
    mode_ = Mode::fill;
}

void Tbitmapcanvas::drawline(double x1, double y1, double x2, double y2) {
    if (!painter_.isActive() || !finite4(x1, y1, x2, y2))
        return;
    usestroke();
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Tbitmapcanvas::drawrect(double l, double t, double r, double b) {
    if (!painter_.isActive() || !finite4(l, t, r, b))
        return;
    usestroke();
    painter_.drawRect(rectof(l, t, r, b));
}

void Tbitmapcanvas::fillrect(double l, double t, double r, double b) {
    if (!painter_.isActive() || !finite4(l, t, r, b))
        return;
    usefill();
    painter_.drawRect(rectof(l, t, r, b));
}

void Tbitmapcanvas::drawellipse(double l, double t, double r, double b) {
    if (!painter_.isActive() || !finite4(l, t, r, b))
        return;
    usestroke();
    painter_.drawEllipse(rectof(l, t, r, b));
}

void Tbitmapcanvas::fillellipse(double l, double t, double r, double b) {
    if (!painter_.isActive() || !finite4(l, t, r, b))
        return;
    usefill();
    painter_.drawEllipse(rectof(l, t, r, b));
}

bool Tbitmapcanvas::gatherpoints(std::span<const Tpointf> pts) {
    // The buffer is a member so that its memory is reused from call to call. After a false return
    // it holds only the points before the bad one, so the callers give up the whole figure.
    points_.clear();
    for (const Tpointf &p : pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        points_.emplace_back(p.x, p.y);
    }
    return true;
}

void Tbitmapcanvas::drawpolygon(std::span<const Tpointf> pts) {
    if (!painter_.isActive() || pts.empty())
        return;
    if (!gatherpoints(pts))
        return;
    usestroke();
    painter_.drawPolygon(points_.data(), static_cast<int>(points_.size()));
}

void Tbitmapcanvas::fillpolygon(std::span<const Tpointf> pts) {
    if (!painter_.isActive() || pts.empty())
        return;
    if (!gatherpoints(pts))
        return;
    usefill();
    painter_.drawPolygon(points_.data(), static_cast<int>(points_.size()));
}

void Tbitmapcanvas::drawpolyline(std::span<const Tpointf> pts) {
    if (!painter_.isActive() || pts.size() < 2)
        return;
    if (!gatherpoints(pts))
        return;
    usestroke();
    painter_.drawPolyline(points_.data(), static_cast<int>(points_.size()));
}

void Tbitmapcanvas::drawtext(const std::string &text, double l, double t, double r, double b,
                             Ttextalign horizontal, Ttextalign vertical) {
    if (!painter_.isActive() || !finite4(l, t, r, b))
        return;
    int flags = Qt::TextSingleLine | Qt::TextDontClip;
    flags |= horizontal == Ttextalign::leading ? Qt::AlignLeft
             : horizontal == Ttextalign::center ? Qt::AlignHCenter
                                                : Qt::AlignRight;
    flags |= vertical == Ttextalign::leading ? Qt::AlignTop
             : vertical == Ttextalign::center ? Qt::AlignVCenter
                                              : Qt::AlignBottom;
    // Qt draws text with the pen, so the fill colour goes into a pen of its own; the painter then
    // fits neither mode.
    painter_.setPen(QPen(brush_.color()));
    mode_ = Mode::none;
    painter_.drawText(rectof(l, t, r, b), flags, QString::fromStdString(text));
}

Ttextsize Tbitmapcanvas::textsize(const std::string &text) const { return textmeasure().measure(text, family_, size_); }

void Tbitmapcanvas::drawrotatedtext(const std::string &text, double x, double y, double angle) {
    if (!painter_.isActive() || !finite4(x, y, angle, 0))
        return;
    const Ttextsize ts = textsize(text);
    painter_.save();
    // Moving before turning makes (x, y) the pivot; the other order would swing the corner about
    // the origin.
    painter_.translate(x, y);
    painter_.rotate(angle); // y points down: positive angles turn clockwise
    painter_.setPen(QPen(brush_.color()));
    painter_.drawText(QRectF(0, 0, ts.width, ts.height),
                      Qt::TextSingleLine | Qt::TextDontClip | Qt::AlignLeft | Qt::AlignTop,
                      QString::fromStdString(text));
    painter_.restore();
    mode_ = Mode::none;
}

// Page x goes to (x - left) * zoom: with zoom 2 and left 100, page x 110 lands on pixel 20. Each
// call replaces the transform, so views do not add up.
void Tbitmapcanvas::setview(double zoom, double left, double top) {
    if (painter_.isActive() && finite4(zoom, left, top, 0) && zoom > 0)
        painter_.setWorldTransform(QTransform(zoom, 0, 0, zoom, -left * zoom, -top * zoom));
}

void Tbitmapcanvas::savestate() {
    if (painter_.isActive())
        painter_.save();
}

void Tbitmapcanvas::restorestate() {
    if (!painter_.isActive())
        return;
    painter_.restore();
    // The restored pen and brush may belong to the other mode: after a save in stroke mode, a fill
    // and a restore, the painter strokes again while mode_ still says fill.
    mode_ = Mode::none;
}

void Tbitmapcanvas::cliprect(double l, double t, double r, double b) {
    if (!painter_.isActive() || !finite4(l, t, r, b))
        return;
    // Intersecting can only shrink the clip; a wider one comes back through restorestate, so the
    // state has to be saved first.
    painter_.setClipRect(rectof(l, t, r, b), Qt::IntersectClip);
}

void Tbitmapcanvas::drawbitmap(const QImage &image, double sl, double st, double sr, double sb, double dl,
                               double dt, double dr, double db, double opacity, bool smooth) {
    if (!painter_.isActive() || image.isNull() || !finite4(sl, st, sr, sb) || !finite4(dl, dt, dr, db))
        return;
    // Both rectangles are normalized, so swapped corners do not mirror the picture.
    const QRectF source = rectof(sl, st, sr, sb);
    const QRectF target = rectof(dl, dt, dr, db);
    if (source.isEmpty() || target.isEmpty())
        return;
    // Opacity and the smoothing hint hold for this picture only; restore takes them off again.
    painter_.save();
    painter_.setOpacity(opacity);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter_.drawImage(target, image, source);
    painter_.restore();
    mode_ = Mode::none;
}
