// The street map's offline base: a graticule and the world's coastlines,
// drawn into each tile from the program's own small copy of a 1:110 million
// coastline (Natural Earth, public domain; about 5,000 points), so the map
// shows where things are without any tile server.
#pragma once

#include <QImage>

#include "platform/maptiles.h"

// The spacing of the graticule's lines in degrees at zoom level z: coarse
// over the whole world, finer as the map narrows.
double graticulestep(int zoom);

// The base tile (z, x, y): sea-coloured ground, the graticule, the coastlines.
QImage basetile(int z, int x, int y);

// The base as a tile source, with the tiles drawn so far kept in memory.
class Tbasetiles : public Ttilesource {
    Q_OBJECT
  public:
    using Ttilesource::Ttilesource;
    QImage tile(int z, int x, int y) override;

  private:
    QCache<quint64, QImage> drawn_{128};
};
