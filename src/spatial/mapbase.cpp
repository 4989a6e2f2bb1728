/*
 * Draws a map tile in a fixed order: ground, graticule, then coastlines over both. Tile pixels are
 * zoom 0 world coordinates times 2^z minus the tile's corner, so the coastlines are projected
 * once, on first use, and then only scaled and shifted. Tbasetiles::tile looks in its cache first
 * and calls basetile only on a miss.
 */
#include "spatial/mapbase.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

#include "spatial/streetmap.h"

namespace {

#include "spatial/coastline110.inc"

// Each coastline in world coordinates (zoom level 0) with its bounding box,
// projected once: a tile then draws only the lines that reach it.
struct Tcoastline {
    std::vector<QPointF> points;
    QRectF box;
};

const std::vector<Tcoastline> &coastlines() {
    static const std::vector<Tcoastline> lines = [] {
        std::vector<Tcoastline> all;
        for (int k = 0; k < coastlinecount; ++k) {
            // A line ends where the next one starts; the last has no successor and ends at the
            // total point count.
            const int end = k + 1 < coastlinecount ? coastlinestarts[k + 1] : coastpointcount;
            Tcoastline l;
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
            for (int i = coastlinestarts[k]; i < end; ++i) {
                // The table holds longitude first, while topixel takes latitude first.
                const streetmap::Tpoint p = streetmap::topixel(coastpoints[i][1], coastpoints[i][0], 0);
                l.points.emplace_back(p.x, p.y);
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            l.box = QRectF(QPointF(x0, y0), QPointF(x1, y1));
            all.push_back(std::move(l));
        }
        return all;
    }();
    return lines;
}

const QColor sea(0xDD, 0xEB, 0xF2);
const QColor mapbasegridline(0xA8, 0xBC, 0xC8);
const QColor coast(0x35, 0x55, 0x70);

} // namespace

// Steps shrink with the tile's span: at zoom 8 a tile is about 1.4 degrees wide, so a step of 1
// still puts a meridian in it.
double graticulestep(int zoom) {
    if (zoom <= 2)
        return 30;
    if (zoom <= 4)
        return 10;
    if (zoom <= 6)
        return 5;
    if (zoom <= 8)
        return 1;
    if (zoom <= 11)
        return 0.25;
    return 0.05;
}

QImage basetile(int z, int x, int y) {
    const int ts = streetmap::tilesize;
    QImage img(ts, ts, QImage::Format_RGB32);
    img.fill(sea);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = std::ldexp(1.0, z);
    const QPointF origin(double(x) * ts, double(y) * ts); // the tile's corner in pixels at zoom z

    // The graticule: the meridians and parallels of the step that cross the tile.
    double north = 0, west = 0, south = 0, east = 0;
    streetmap::tolatlon({origin.x(), origin.y()}, z, north, west);
    streetmap::tolatlon({origin.x() + ts, origin.y() + ts}, z, south, east);
    const double step = graticulestep(z);
    p.setPen(QPen(mapbasegridline, 1));
    // Starts at the first multiple of step inside the tile, so lines meet across tiles: west -135
    // with step 10 gives ceil(-13.5) * 10 = -130.
    for (double lon = std::ceil(west / step) * step; lon <= east; lon += step) {
        const double px = streetmap::topixel(0, lon, z).x - origin.x();
        p.drawLine(QPointF(px, 0), QPointF(px, ts));
    }
    for (double lat = std::ceil(south / step) * step; lat <= north; lat += step) {
        const double py = streetmap::topixel(lat, 0, z).y - origin.y();
        p.drawLine(QPointF(0, py), QPointF(ts, py));
    }

    // The coastlines that reach the tile (with a margin for the pen).
    const QRectF tileworld(origin / scale - QPointF(1, 1) / scale, QSizeF(ts + 2, ts + 2) / scale);
    p.setPen(QPen(coast, 1.2));
    for (const Tcoastline &l : coastlines()) {
        // QRectF::intersects is false for a box without width or height, so such lines are drawn
        // regardless.
        if (!l.box.intersects(tileworld) && !(l.box.width() == 0 || l.box.height() == 0))
            continue;
        QPolygonF poly;
        poly.reserve(static_cast<int>(l.points.size()));
        for (const QPointF &w : l.points)
            poly << w * scale - origin;
        p.drawPolyline(poly);
    }
    return img;
}

QImage Tbasetiles::tile(int z, int x, int y) {
    // The fields stay apart while x and y are below 2^29.
    const quint64 key = (quint64(z) << 58) | (quint64(x) << 29) | quint64(y);
    if (QImage *img = drawn_.object(key))
        return *img;
    QImage img = basetile(z, x, y);
    // The cache owns this copy and may evict it; the caller's image shares its pixels and stays
    // valid.
    drawn_.insert(key, new QImage(img));
    return img;
}
