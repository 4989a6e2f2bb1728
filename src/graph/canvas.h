// The drawing surface of the graph engine.
//
// The paint procedures draw through this small interface: lines, rectangles,
// ellipses and polygons stroked or filled, texts placed in rectangles,
// clipping, and bitmaps drawn scaled. Coordinates are bitmap pixels, y
// downwards. The program's implementation paints with QPainter on a QImage.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>

#include <span>
#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "graph/textmeasure.h"

struct Tpointf {
    double x = 0;
    double y = 0;
};

enum class Ttextalign { leading, center, trailing };

class Tcanvas {
  public:
    virtual ~Tcanvas() = default;

    virtual void beginscene() = 0;
    virtual void endscene() = 0;

    virtual void setfont(const std::string &family, double size) = 0;
    // Stroke of the outline calls; thickness in pixels.
    virtual void setstroke(TAlphaColor colour, double thickness, TStrokeDash dash) = 0;
    // Colour of the fill calls and of texts.
    virtual void setfill(TAlphaColor colour) = 0;

    virtual void drawline(double x1, double y1, double x2, double y2) = 0;
    virtual void drawrect(double left, double top, double right, double bottom) = 0;
    virtual void fillrect(double left, double top, double right, double bottom) = 0;
    virtual void drawellipse(double left, double top, double right, double bottom) = 0;
    virtual void fillellipse(double left, double top, double right, double bottom) = 0;
    virtual void drawpolygon(std::span<const Tpointf> points) = 0;
    virtual void fillpolygon(std::span<const Tpointf> points) = 0;
    // Strokes the open path through the points (polylines, arcs): one path,
    // so dashes run on across the corners. The default draws the segments.
    virtual void drawpolyline(std::span<const Tpointf> points) {
        for (std::size_t i = 1; i < points.size(); ++i)
            drawline(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    }

    // Draws a one-line text in the fill colour, aligned in the rectangle.
    virtual void drawtext(const std::string &text, double left, double top, double right, double bottom,
                          Ttextalign horizontal, Ttextalign vertical) = 0;
    // Size of a text in the current font, through textmeasure().
    virtual Ttextsize textsize(const std::string &text) const = 0;
    // Rotated texts (texts at an angle, axis labels): the text with its
    // top-left corner at (x, y), turned about that corner by angle degrees,
    // positive clockwise on the screen, in the fill colour.
    virtual void drawrotatedtext(const std::string &text, double x, double y, double angle) = 0;

    virtual void savestate() = 0;
    virtual void restorestate() = 0;
    // Narrows the clip to the rectangle.
    virtual void cliprect(double left, double top, double right, double bottom) = 0;
    // Draws the part of a larger page from (left, top) on, scaled by zoom:
    // later calls take page coordinates. The default draws the page 1:1.
    virtual void setview(double zoom, double left, double top) { (void)zoom, (void)left, (void)top; }

    // Draws the source rectangle of image into the destination rectangle.
    virtual void drawbitmap(const QImage &image, double sleft, double stop, double sright, double sbottom,
                            double dleft, double dtop, double dright, double dbottom, double opacity,
                            bool smooth) = 0;
};

// The font of the graph texts: family at size pixels on the given device.
QFont graphfont(const std::string &family, double size, const QPaintDevice &device);

// QPainter on a QImage, antialiased. Calls with a coordinate that is NaN or
// infinite draw nothing.
class Tbitmapcanvas : public Tcanvas {
  public:
    explicit Tbitmapcanvas(QImage &image);
    ~Tbitmapcanvas() override;

    void beginscene() override;
    void endscene() override;
    void setfont(const std::string &family, double size) override;
    void setstroke(TAlphaColor colour, double thickness, TStrokeDash dash) override;
    void setfill(TAlphaColor colour) override;
    void drawline(double x1, double y1, double x2, double y2) override;
    void drawrect(double left, double top, double right, double bottom) override;
    void fillrect(double left, double top, double right, double bottom) override;
    void drawellipse(double left, double top, double right, double bottom) override;
    void fillellipse(double left, double top, double right, double bottom) override;
    void drawpolygon(std::span<const Tpointf> points) override;
    void fillpolygon(std::span<const Tpointf> points) override;
    void drawpolyline(std::span<const Tpointf> points) override;
    void drawtext(const std::string &text, double left, double top, double right, double bottom,
                  Ttextalign horizontal, Ttextalign vertical) override;
    Ttextsize textsize(const std::string &text) const override;
    void drawrotatedtext(const std::string &text, double x, double y, double angle) override;
    void savestate() override;
    void restorestate() override;
    void cliprect(double left, double top, double right, double bottom) override;
    void setview(double zoom, double left, double top) override;
    void drawbitmap(const QImage &image, double sleft, double stop, double sright, double sbottom, double dleft,
                    double dtop, double dright, double dbottom, double opacity, bool smooth) override;

  private:
    enum class Mode { none, stroke, fill };
    void usestroke();
    void usefill();

    QImage &image_;
    QPainter painter_;
    QPen pen_;
    QBrush brush_;
    TAlphaColor strokecolour_ = claBlack;
    double strokewidth_ = 1;
    TStrokeDash strokedash_ = TStrokeDash::Solid;
    TAlphaColor fillcolour_ = claBlack;
    Mode mode_ = Mode::none;
    std::string family_ = "Segoe UI";
    double size_ = 11;
    // Copies pts into points_; false (nothing to draw) when a point is not
    // finite.
    bool gatherpoints(std::span<const Tpointf> pts);
    std::vector<QPointF> points_;
};

// A canvas that draws nothing and only measures texts, as the bitmap canvas
// does (through textmeasure()): the pass of an export, whose picture is the
// file it writes, pays for no raster drawing and can run on any thread.
class Tmeasurecanvas : public Tcanvas {
  public:
    void beginscene() override {}
    void endscene() override {}
    void setfont(const std::string &family, double size) override {
        family_ = family;
        size_ = size;
    }
    void setstroke(TAlphaColor, double, TStrokeDash) override {}
    void setfill(TAlphaColor) override {}
    void drawline(double, double, double, double) override {}
    void drawrect(double, double, double, double) override {}
    void fillrect(double, double, double, double) override {}
    void drawellipse(double, double, double, double) override {}
    void fillellipse(double, double, double, double) override {}
    void drawpolygon(std::span<const Tpointf>) override {}
    void fillpolygon(std::span<const Tpointf>) override {}
    void drawpolyline(std::span<const Tpointf>) override {}
    void drawtext(const std::string &, double, double, double, double, Ttextalign, Ttextalign) override {}
    Ttextsize textsize(const std::string &text) const override { return textmeasure().measure(text, family_, size_); }
    void drawrotatedtext(const std::string &, double, double, double) override {}
    void savestate() override {}
    void restorestate() override {}
    void cliprect(double, double, double, double) override {}
    void drawbitmap(const QImage &, double, double, double, double, double, double, double, double, double,
                    bool) override {}

  private:
    // The bitmap canvas's first font, until the pass sets its own.
    std::string family_ = "Segoe UI";
    double size_ = 11;
};
