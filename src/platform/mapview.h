// The street map widget: tiles of 256 pixels under overlay items, panned by
// dragging, zoomed from level 1 to 18 by the wheel or by its owner.
//
// The widget knows no projection. It works in world coordinates, the pixels
// of zoom level 0 (the world is a square of 256 units, x east, y south), and
// scales them by 2^z for the zoom level shown; its owner projects positions
// into world coordinates and names the pointer's position for the readout in
// the corner. Tiles come from the source where it has them and from the base
// everywhere else.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class Ttilesource;

// One thing drawn over the tiles.
struct Tmapitem {
    enum class Kind { marker, circle, polygon, polyline };
    Kind kind = Kind::marker;
    std::vector<QPointF> points; // world coordinates; one for a marker or a circle
    double radius = 0;           // a circle's radius in world units
    QColor fill;                 // circles and polygons, with its opacity
    QColor border;               // outlines and lines, with its opacity
    int width = 1;               // outline or line width in pixels
    QString label;               // a circle's label, centred below its centre
    int labelsize = 0;           // pixels
    int labeloffset = 0;         // pixels downwards from the centre
    QString title;               // a marker's tool tip
    QImage icon;                 // a marker's picture, centred on its point
};

class Tmapview : public QWidget {
    Q_OBJECT
  public:
    static constexpr int minzoom = 1;
    static constexpr int maxzoom = 18;

    explicit Tmapview(QWidget *parent = nullptr);

    int zoom() const { return zoom_; }
    // Sets the zoom level, kept in 1..18, about the centre of the view;
    // emits zoomchanged when it changes.
    void setzoom(int z);
    // The world point at the centre of the view.
    QPointF centre() const { return centre_; }
    void setcentre(QPointF world);

    // The tiles: the base is drawn wherever the source (may be null) has no
    // tile. Neither is owned.
    void settiles(Ttilesource *base, Ttilesource *source);
    Ttilesource *base() const { return base_; }
    Ttilesource *source() const { return source_; }

    void setitems(std::vector<Tmapitem> items);
    const std::vector<Tmapitem> &items() const { return items_; }

    // Names a world position for the readout ("lon/lat: ..."); without it
    // the readout stays empty.
    void setreadout(std::function<QString(QPointF world)> name);
    QString readout() const { return readout_; }

    // The world point under a pixel of the widget and back.
    QPointF toworld(QPointF pixel) const;
    QPointF topixel(QPointF world) const;

    // The map as it is shown, at the widget's size (for Copy).
    QImage picture() const;

  signals:
    void zoomchanged(int zoom);

  protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

  private:
    void render(QPainter &p) const;
    void drawtiles(QPainter &p) const;
    void drawitems(QPainter &p) const;
    void tilearrived(int z);

    int zoom_ = 2;
    QPointF centre_{128, 128};
    Ttilesource *base_ = nullptr;
    Ttilesource *source_ = nullptr;
    std::vector<Tmapitem> items_;
    std::function<QString(QPointF)> name_;
    QString readout_;
    bool dragging_ = false;
    QPointF dragfrom_;
    int wheelangle_ = 0;
};
