// SVG and PDF output of the graph engine.
//
// An export is one rendering pass with the context's svg or pdf flag set: the
// pass writes the document frame and every paint procedure writes its own
// element next to its canvas drawing. The SVG text and the PDF bytes are built
// in the context (svgfile, pdffile) and written to disk by exportgraph only
// when the pass has completed, through a temporary file renamed on success.
//
// Both files are 8-bit text with CR LF line ends and "." as decimal
// separator. SVG coordinates are bitmap pixels; PDF coordinates are bitmap
// pixels measured upwards from the bottom edge (row Y becomes H - Y).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "graph/graphUnit.h"
#include "graph/graphformat.h"
#include "graph/graphrender.h"
#include "platform/pdffonts.h"

// The paint procedures' view of the pass: the index-th object, whether the
// pass writes the PDF text (an SVG pass wins over PDF), and the height of
// the page that PDF coordinates are measured up from.
inline const grobject &object(const grcontext &grc, int index) {
    return grc.grobjects[static_cast<std::size_t>(index)];
}
inline bool writingpdf(const grcontext &grc) { return grc.pdf && !grc.svg; }
inline double pageheight(const grcontext &grc) { return graphheight(grc); }

// Builds one element or operator text: strings as they are, numbers in the
// number format of the files.
class Tline {
  public:
    // Room for an element of a few coordinates, so that building one takes
    // a single allocation; reserve makes room for a longer one.
    Tline() { s_.reserve(128); }
    void reserve(std::size_t bytes) { s_.reserve(bytes); }
    Tline &operator<<(std::string_view t) {
        s_ += t;
        return *this;
    }
    Tline &operator<<(const char *t) {
        s_ += t;
        return *this;
    }
    Tline &operator<<(double v) {
        appendnum(s_, v);
        return *this;
    }
    Tline &operator<<(int v) {
        appendnum(s_, v);
        return *this;
    }
    const std::string &str() const { return s_; }
    // The text, leaving the line empty.
    std::string take() { return std::move(s_); }

  private:
    std::string s_;
};

// "rgb(r,g,b)" with the colour's bytes in decimal; alpha is ignored.
std::string svgcolor(TAlphaColor c);
// The three components divided by 255 in general format with 3 digits,
// joined by blanks: white "1 1 1", $FFADD8E6 "0.678 0.847 0.902".
std::string pdfcolor(TAlphaColor c);

// Text for an SVG element's content: "&", "<" and ">" and every character
// outside ASCII become decimal character references, so the file is plain
// ASCII and valid XML whatever the text holds ("µ" is "&#181;"). Characters
// XML forbids (controls other than tab, LF and CR) and invalid UTF-8 become
// "&#65533;".
std::string xmlescape(std::string_view utf8);

// Appends one line (s and CR LF) to the SVG being written.
void svgwriteln(grcontext &grc, std::string_view s);

// Appends s and CR LF to the PDF page content.
void pdfappend(grcontext &grc, std::string_view s);
// Writes s and CR LF to the PDF file and adds its length in bytes plus 2 to
// offset.
void pdfwriteln(std::string &file, std::string_view s, long long &offset);
// Appends the operators of a one-line text at (x, y) in PDF coordinates:
// in font F1 (Helvetica, WinAnsiEncoding) as Windows-1252 bytes with
// backslashes and parentheses escaped when every character has such a byte,
// otherwise in the fonts the file embeds (platform/pdffonts.h).
void pdftext(grcontext &grc, std::string_view text, double x, double y, TAlphaColor colour, double size);
// The operators that select the font at `size` and show the text, for a
// caller that positions it between the two: "/F1 11 Tf" and "(abc)Tj".
Tpdfshow pdfshow(grcontext &grc, std::string_view text, double size);

// Operators of an axis-parallel ellipse of centre (cx, cy) and radii rx, ry
// in PDF coordinates, as four cubic curves (k = 0.551784). The colours are
// pdfcolor texts; translucent counts only by being non-empty (it selects the
// document's translucent state), prefix is written first. With clip the path
// becomes the clip and the caller encloses it in its own q ... Q.
std::string pdfcircle(double cx, double cy, double rx, double ry, bool stroke, bool fill, bool clip,
                      std::string_view strokecolour, std::string_view fillcolour, double linewidth,
                      std::string_view translucent, std::string_view prefix);
// The same for an ellipse in data units: centre ((x1 + x2)/2, (y1 + y2)/2),
// semi-axes rx, ry, rotated by angle degrees in data space, then mapped onto
// the page (so unequal scales shear it as they shear the data).
std::string pdfellipse(const grcontext &grc, double rx, double ry, double angle, double x1, double x2, double y1,
                       double y2, bool stroke, bool fill, bool clip, std::string_view strokecolour,
                       std::string_view fillcolour, double linewidth, std::string_view translucent);

// The rectangle the rendering pass clips the plot's marks and names to, in
// bitmap pixels: the plot frame's inner rectangle where a frame is drawn,
// the whole picture otherwise. The screen and both exports clip to it, so
// that a file holds what the window shows.
struct Tcliprect {
    double l = 0, t = 0, r = 0, b = 0;
};
Tcliprect plotcliprect(const grcontext &grc, int W, int H);

// The document frame, written by the rendering pass; the head's clip path
// is plotcliprect.
void svgdocumenthead(grcontext &grc, int W, int H);
void svgdocumentframe(grcontext &grc, int W, int H);
// PDF objects 1 to 5, the image object 6 when image is not null, and the
// opening of the page content object; empties the content buffer.
void pdfdocumenthead(grcontext &grc, int W, int H, const QImage *image, bool interpolate);
// The content stream, the cross-reference table and the trailer.
void pdfdocumentend(grcontext &grc);

// The colour-mapped matrix image of a Matrix object: one pixel per cell,
// row 1 on top. The painter of colour-mapped matrices installs the source;
// without one a PDF carries no image object.
using Tmatriximagesource = std::function<QImage(const grcontext &, const grobject &)>;
void setmatriximagesource(Tmatriximagesource source);
const Tmatriximagesource &matriximagesource();
// The part of a matrix image (c by r pixels spanning x1..x2, y1..y2 of the
// object) that lies inside the viewport, whole pixels. An image wholly inside
// the viewport is returned whole; one wholly outside gives a null image.
QImage pdfcropimage(const grcontext &grc, const grobject &matrix, const QImage &full);

enum class Texportkind { svg, pdf };
// Renders the graph once more into an SVG or PDF file. Refuses, with an
// error dialog and without touching the file, a graph below 120 x 140 pixels
// or with an empty viewport; reports a file that cannot be written. The file
// appears only complete: it is written to a temporary file renamed at the end.
// A PDF file that holds letters no installed font has is saved with them as
// boxes, and a message names them. The pass runs on a copy of the context
// (exportcopy), so the window's picture and labels stay as they are.
bool exportgraph(grcontext &grc, const std::string &path, Texportkind kind);

// The steps of exportgraph, for an export that runs on a thread of its own
// (the graph settings' "Save as..."): the check and the copy on the
// user-interface thread, the pass and the write on any thread, the telling
// on the user-interface thread again.
//
// Why the graph cannot be exported, or empty when it can.
std::string exportrefusal(const grcontext &grc);
// A copy of the context for an export pass: every setting and every object
// the pass may draw (texts that are not shown are left out), and a page of
// the window's picture's size that the pass measures and never paints. It
// shares nothing with the window's context, which may change or go while
// the copy is written.
struct Texportcopy {
    QImage page;
    grcontext grc;
};
std::unique_ptr<Texportcopy> exportcopy(const grcontext &grc);
// How an export ended: written, stopped (no file), or failed with a
// message; the letters no installed font has (PDF).
struct Texportoutcome {
    bool written = false;
    bool stopped = false;
    std::string error;
    std::u32string missing;
};
// The export pass over the copy and the atomic write of the file. Tells
// nobody and touches nothing but the copy and the file; progress, when not
// null, hears how far the pass has come and may stop it (then no file is
// written).
Texportoutcome writeexport(Texportcopy &copy, const std::string &path, Texportkind kind,
                           Tpassprogress *progress);
// Tells the user the outcome's error or missing letters; true when the file
// was written.
bool tellexport(const Texportoutcome &outcome);
