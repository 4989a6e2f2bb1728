// The stratigraphic chart as an SVG or a one-page PDF 1.4 document.
//
// The writers are canvases of the chart's drawing pass: while the pass draws
// on the bitmap (through Tteecanvas) each mark is also written as an SVG
// element or as PDF content operators, so the files show what the window
// shows. Numbers are written with "." in the shortest general form up to 15
// significant digits, path coordinates from their single-precision value;
// lines end with CR LF. The style of a mark is known from its call and
// alpha: a polyline is a Line, a 25 % polygon a Silhouette, an opaque one a
// Stacked band, a 50 % rectangle a Bar, an opaque one a Zone or Spindle bar.
//
// SVG texts are escaped and the file is UTF-8 (ASCII files are the same
// either way). PDF texts are Windows-1252 under /WinAnsiEncoding with "\",
// "(" and ")" escaped where every character has such a byte, and otherwise
// drawn in fonts the file embeds (platform/pdffonts.h); /Length and the xref
// count bytes.
#pragma once

#include <memory>
#include <string>

#include "platform/pdffonts.h"
#include "stratigraphy/stratchart.h"

enum class Tchartformat { svg, pdf };

class Tchartwriter : public Tchartcanvas {
  public:
    // measure: the bitmap canvas whose font places the PDF texts; glyphs:
    // the outlines of the PDF's texts outside Windows-1252 (without them such
    // letters are missing).
    Tchartwriter(Tchartformat format, const Tchartcanvas &measure, std::unique_ptr<Tglyphsource> glyphs = nullptr);
    // The whole document, after end().
    const std::string &document() const { return out_; }
    // The letters of the PDF's texts no installed font has.
    const std::u32string &missingletters() const { return fonts_.missing(); }

    void begin(int width, int height, const std::string &fontname, double fontsize) override;
    void end() override;
    void setstroke(TAlphaColor colour, double width) override;
    void setfill(TAlphaColor colour) override;
    void line(double x1, double y1, double x2, double y2) override;
    void polyline(std::span<const Tchartpoint> points) override;
    void fillpolygon(std::span<const Tchartpoint> points) override;
    void fillrect(double left, double top, double right, double bottom) override;
    void strokerect(double left, double top, double right, double bottom) override;
    void circle(double cx, double cy, double r, bool filled) override;
    void text(const Tcharttext &t) override;
    void rotatedtext(const std::string &s, double x, double y, double angle) override;
    double textwidth(const std::string &s) const override { return measure_.textwidth(s); }
    double textheight(const std::string &s) const override { return measure_.textheight(s); }

  private:
    enum class Tpathkind { line, silhouette, stacked };
    void path(std::span<const Tchartpoint> points, Tpathkind kind);
    void svgline(const std::string &s);
    void pdfstream(const std::string &s);
    double pdfy(double y) const { return height_ - y; }

    Tchartformat format_;
    const Tchartcanvas &measure_;
    std::string out_;
    std::string pdfs_;
    int width_ = 0, height_ = 0;
    int fontsize_ = 9;
    TAlphaColor stroke_ = 0xFF000000u, fill_ = 0xFF000000u;
    double thickness_ = 1;
    Tpdffonts fonts_;
};

// Draws every call on two canvases; measures with the first.
class Tteecanvas : public Tchartcanvas {
  public:
    Tteecanvas(Tchartcanvas &a, Tchartcanvas &b) : a_(a), b_(b) {}
    void begin(int w, int h, const std::string &f, double s) override { a_.begin(w, h, f, s), b_.begin(w, h, f, s); }
    void end() override { a_.end(), b_.end(); }
    void setstroke(TAlphaColor c, double w) override { a_.setstroke(c, w), b_.setstroke(c, w); }
    void setfill(TAlphaColor c) override { a_.setfill(c), b_.setfill(c); }
    void line(double x1, double y1, double x2, double y2) override { a_.line(x1, y1, x2, y2), b_.line(x1, y1, x2, y2); }
    void polyline(std::span<const Tchartpoint> p) override { a_.polyline(p), b_.polyline(p); }
    void fillpolygon(std::span<const Tchartpoint> p) override { a_.fillpolygon(p), b_.fillpolygon(p); }
    void fillrect(double l, double t, double r, double b) override { a_.fillrect(l, t, r, b), b_.fillrect(l, t, r, b); }
    void strokerect(double l, double t, double r, double b) override {
        a_.strokerect(l, t, r, b), b_.strokerect(l, t, r, b);
    }
    void circle(double x, double y, double r, bool f) override { a_.circle(x, y, r, f), b_.circle(x, y, r, f); }
    void text(const Tcharttext &t) override { a_.text(t), b_.text(t); }
    void rotatedtext(const std::string &s, double x, double y, double a) override {
        a_.rotatedtext(s, x, y, a), b_.rotatedtext(s, x, y, a);
    }
    double textwidth(const std::string &s) const override { return a_.textwidth(s); }
    double textheight(const std::string &s) const override { return a_.textheight(s); }

  private:
    Tchartcanvas &a_;
    Tchartcanvas &b_;
};
