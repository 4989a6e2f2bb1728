/*
 * Draws a map that can be dragged and zoomed, made of tiles with markers, circles, polygons and
 * lines on top. Positions are kept in world units, a square of 256 by 256 whatever the zoom, and
 * toworld and topixel convert them using centre_ and zoom_. The mouse and wheel handlers change
 * that state through setcentre and setzoom, which schedule a repaint. render draws for both the
 * widget and picture: background, tiles, items, then the readout. Drawing also asks the sources
 * for tiles, and one arriving later for the current zoom triggers another repaint.
 */
#include "platform/mapview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "platform/maptiles.h"

namespace {

constexpr int mapviewtilesize = 256;

// Widget pixels per world unit: 1 at zoom 0, 8 at zoom 3.
double scaleof(int zoom) { return std::ldexp(1.0, zoom); }

} // namespace

Tmapview::Tmapview(QWidget *parent) : QWidget(parent) {
    // Without tracking, moves arrive only while a button is held, and the readout and marker
    // titles would not follow the pointer.
    setMouseTracking(true);
    setMinimumSize(200, 200);
    setCursor(Qt::OpenHandCursor);
}

void Tmapview::setzoom(int z) {
    z = std::clamp(z, minzoom, maxzoom);
    // Compared after clamping, so a wheel turn at either limit emits no signal.
    if (z == zoom_)
        return;
    zoom_ = z;
    update();
    emit zoomchanged(zoom_);
}

void Tmapview::setcentre(QPointF world) {
    // The centre stays on the world square, so the map cannot be lost.
    centre_ = {std::clamp(world.x(), 0.0, double(mapviewtilesize)),
               std::clamp(world.y(), 0.0, double(mapviewtilesize))};
    update();
}

void Tmapview::settiles(Ttilesource *base, Ttilesource *source) {
    // A replaced source that still has fetches running would otherwise go on causing repaints.
    for (Ttilesource *old : {base_, source_})
        if (old)
            disconnect(old, nullptr, this, nullptr);
    base_ = base;
    source_ = source;
    for (Ttilesource *s : {base_, source_})
        if (s)
            connect(s, &Ttilesource::tileready, this, [this](int z, int, int) { tilearrived(z); });
    update();
}

void Tmapview::tilearrived(int z) {
    if (z == zoom_)
        update();
}

void Tmapview::setitems(std::vector<Tmapitem> items) {
    items_ = std::move(items);
    update();
}

void Tmapview::setreadout(std::function<QString(QPointF)> name) { name_ = std::move(name); }

QPointF Tmapview::toworld(QPointF pixel) const {
    const double s = scaleof(zoom_);
    // In a widget 400 wide at zoom 2, centred on 128, pixel 300 lies at 128 + (300 - 200) / 4 =
    // 153.
    return centre_ + (pixel - QPointF(width() / 2.0, height() / 2.0)) / s;
}

QPointF Tmapview::topixel(QPointF world) const {
    const double s = scaleof(zoom_);
    return (world - centre_) * s + QPointF(width() / 2.0, height() / 2.0);
}

QImage Tmapview::picture() const {
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    render(p);
    return img;
}

void Tmapview::paintEvent(QPaintEvent *) {
    QPainter p(this);
    render(p);
}

void Tmapview::render(QPainter &p) const {
    p.fillRect(QRect(0, 0, width(), height()), QColor(0xE0, 0xE0, 0xE0));
    drawtiles(p);
    p.setRenderHint(QPainter::Antialiasing);
    drawitems(p);
    if (!readout_.isEmpty()) {
        QFont f = p.font();
        f.setPixelSize(12);
        p.setFont(f);
        const QRect box = p.fontMetrics().boundingRect(readout_).adjusted(-4, -2, 4, 2);
        const QRect at(4, height() - box.height() - 4, box.width(), box.height());
        p.fillRect(at, QColor(255, 255, 255, 200));
        p.setPen(Qt::black);
        p.drawText(at, Qt::AlignCenter, readout_);
    }
}

void Tmapview::drawtiles(QPainter &p) const {
    const int n = 1 << zoom_;
    // The tile under the top-left corner: world pixels at this zoom.
    const QPointF topleft = (centre_ * scaleof(zoom_)) - QPointF(width() / 2.0, height() / 2.0);
    // Tile numbers are held within 0 .. n - 1, as tile requires. At zoom 2, 400 wide and centred
    // on 128, the left edge is at 4 * 128 - 200 = 312 and the right at 712, so columns 1 and 2 are
    // drawn. Taking ceil less one leaves out a tile that only begins at the right edge.
    const int x0 = std::max(0, int(std::floor(topleft.x() / mapviewtilesize)));
    const int y0 = std::max(0, int(std::floor(topleft.y() / mapviewtilesize)));
    const int x1 = std::min(n - 1, int(std::ceil((topleft.x() + width()) / mapviewtilesize)) - 1);
    const int y1 = std::min(n - 1, int(std::ceil((topleft.y() + height()) / mapviewtilesize)) - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            QImage img;
            // For a fetching source this call is also what starts the fetch; until the tile comes,
            // base_ fills its place.
            if (source_)
                img = source_->tile(zoom_, x, y);
            if (img.isNull() && base_)
                img = base_->tile(zoom_, x, y);
            if (img.isNull())
                continue;
            const QRectF target(x * mapviewtilesize - topleft.x(), y * mapviewtilesize - topleft.y(), mapviewtilesize,
                                mapviewtilesize);
            p.drawImage(target, img);
        }
}

void Tmapview::drawitems(QPainter &p) const {
    const double s = scaleof(zoom_);
    for (const Tmapitem &it : items_) {
        if (it.points.empty())
            continue;
        switch (it.kind) {
        case Tmapitem::Kind::marker: {
            const QPointF at = topixel(it.points[0]);
            if (!it.icon.isNull())
                p.drawImage(at - QPointF(it.icon.width() / 2.0, it.icon.height() / 2.0), it.icon);
            break;
        }
        case Tmapitem::Kind::circle: {
            const QPointF at = topixel(it.points[0]);
            // The radius is in world units and grows with the zoom; border, label and icon sizes
            // stay in pixels.
            const double r = it.radius * s;
            p.setPen(QPen(it.border, it.width));
            p.setBrush(it.fill);
            p.drawEllipse(at, r, r);
            if (!it.label.isEmpty() && it.labelsize > 0) {
                QFont f = p.font();
                f.setPixelSize(it.labelsize);
                p.setFont(f);
                p.setPen(it.border);
                // Centres the text labeloffset pixels below the circle's centre: with an offset of
                // 20 and a size of 12 the box spans 8 to 32.
                const QRectF box(at.x() - 200, at.y() + it.labeloffset - it.labelsize, 400, 2.0 * it.labelsize);
                p.drawText(box, Qt::AlignCenter, it.label);
            }
            break;
        }
        case Tmapitem::Kind::polygon:
        case Tmapitem::Kind::polyline: {
            QPolygonF poly;
            for (const QPointF &w : it.points)
                poly << topixel(w);
            QPen pen(it.border, it.width);
            pen.setJoinStyle(Qt::RoundJoin);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            if (it.kind == Tmapitem::Kind::polygon) {
                p.setBrush(it.fill);
                p.drawPolygon(poly);
            } else if (poly.size() == 1) {
                // A line of one point shows as a dot as wide as the line.
                p.drawPoint(poly[0]);
            } else {
                p.setBrush(Qt::NoBrush);
                p.drawPolyline(poly);
            }
            break;
        }
        }
    }
}

void Tmapview::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) {
        dragging_ = true;
        dragfrom_ = e->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void Tmapview::mouseMoveEvent(QMouseEvent *e) {
    if (dragging_) {
        const QPointF delta = e->position() - dragfrom_;
        dragfrom_ = e->position();
        // Dragging 80 pixels right at zoom 3 moves the centre 10 units left. dragfrom_ moves on
        // with each event, so delta is the latest step only.
        setcentre(centre_ - delta / scaleof(zoom_));
    }
    if (name_) {
        readout_ = name_(toworld(e->position()));
        update();
    }
    // A marker under the pointer shows its title.
    QString tip;
    // With several markers in reach the last one wins, which is also the one drawn on top.
    for (const Tmapitem &it : items_)
        if (it.kind == Tmapitem::Kind::marker && !it.points.empty() && !it.title.isEmpty()) {
            const QPointF d = topixel(it.points[0]) - e->position();
            if (std::abs(d.x()) <= 8 && std::abs(d.y()) <= 8)
                tip = it.title;
        }
    if (tip != toolTip())
        setToolTip(tip);
}

void Tmapview::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
    }
}

void Tmapview::wheelEvent(QWheelEvent *e) {
    // One level per notch (120 eighths of a degree); finer wheels add up.
    wheelangle_ += e->angleDelta().y();
    // Division truncates towards zero, so the remainder keeps its sign: 150 gives one step and
    // leaves 30, -130 gives -1 and leaves -10.
    const int steps = wheelangle_ / 120;
    wheelangle_ -= steps * 120;
    if (steps != 0)
        setzoom(zoom_ + steps);
    e->accept();
}
