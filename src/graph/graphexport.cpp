/*
 * Writes a graph as an SVG or PDF file and supplies the text, colour and ellipse pieces such a
 * file is built from. An export runs from exportgraph through exportrefusal and exportcopy to
 * writeexport, which runs the drawing pass over the copy, and tellexport then reports the outcome.
 * SVG lines gather in svgfile. A PDF is built in two buffers: pdffile holds the objects and
 * pdfstate.content the drawing operators. pdfdocumenthead must come before any PDF content and
 * pdfdocumentend after it, because both rely on the byte offsets, object numbers and fonts kept in
 * pdfstate.
 */
#include "graph/graphexport.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <cmath>
#include <numbers>

#include "graph/glyphoutlines.h"
#include "graph/graphrender.h"
#include "numlib/hugepages.h"
#include "platform/dialogs.h"

namespace {

// Held in a function so that it is built at the first call, whatever the order in which other
// static objects are set up. It is one source for the whole program, not one for each context.
Tmatriximagesource &imagesource() {
    static Tmatriximagesource source;
    return source;
}

constexpr std::string_view crlf = "\r\n";

// Zero-pads a byte offset to the fixed width of a cross-reference entry: 1234 becomes 0000001234.
// A number of more than ten digits is returned unpadded.
std::string padded10(long long v) {
    std::string d = std::to_string(v);
    if (d.size() < 10)
        d.insert(0, 10 - d.size(), '0');
    return d;
}

} // namespace

// The components are taken from bits 16 to 23, 8 to 15 and 0 to 7, and the top byte, the alpha, is
// ignored: 0xFF00FF80 gives rgb(0,255,128). The longest text has 16 characters, so the buffer of
// 24 cannot overflow.
std::string svgcolor(TAlphaColor c) {
    // Written once per mark: one allocation, no temporaries.
    char b[24] = "rgb(";
    char *p = b + 4;
    for (int shift : {16, 8, 0}) {
        p = std::to_chars(p, b + sizeof b, (c >> shift) & 0xFF).ptr;
        *p++ = shift == 0 ? ')' : ',';
    }
    return std::string(b, p);
}

// The three components as fractions of 255 separated by spaces, the operands that rg and RG take.
// The operator itself is left to the caller, and the alpha is dropped.
std::string pdfcolor(TAlphaColor c) {
    // A byte has 256 values: their texts are made once.
    static const std::array<std::string, 256> component = [] {
        std::array<std::string, 256> t;
        for (int v = 0; v < 256; ++v)
            t[static_cast<std::size_t>(v)] = gformat(v / 255.0, 3);
        return t;
    }();
    const std::string &r = component[(c >> 16) & 0xFF], &g = component[(c >> 8) & 0xFF], &b = component[c & 0xFF];
    std::string out;
    out.reserve(r.size() + g.size() + b.size() + 2);
    out += r;
    out += ' ';
    out += g;
    out += ' ';
    out += b;
    return out;
}

// Anything beyond ASCII becomes a decimal character reference, é for instance &#233;, so the
// result is plain ASCII whatever encoding the file is read in. Control characters other than tab,
// line feed and carriage return are not allowed in XML 1.0 even as references, so they turn into
// the replacement character U+FFFD. Quotes pass unchanged.
std::string xmlescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        i += nextcodepoint(s, i, cp);
        if (cp == '&')
            out += "&#38;";
        else if (cp == '<')
            out += "&#60;";
        else if (cp == '>')
            out += "&#62;";
        else if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r')
            out += "&#65533;";
        else if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp == 0xFFFE || cp == 0xFFFF)
            out += "&#65533;";
        else
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
    }
    return out;
}

// No offset is kept here, unlike in the PDF writers: an SVG file has no table of byte positions.
void svgwriteln(grcontext &grc, std::string_view s) {
    grc.svgfile += s;
    grc.svgfile += crlf;
}

// contentlength must grow by the bytes added to content, the two of the line end included, since
// pdfdocumentend writes it as the stream's /Length. Text put into content by another way has to be
// counted too.
void pdfappend(grcontext &grc, std::string_view s) {
    grc.pdfstate.content += s;
    grc.pdfstate.content += crlf;
    grc.pdfstate.contentlength += static_cast<long long>(s.size()) + 2;
}

// offset mirrors the number of bytes in the file so far and feeds the cross-reference table.
// Whatever reaches the file without passing here must raise offset by its own size, as
// pdfdocumentend does for the font objects.
void pdfwriteln(std::string &file, std::string_view s, long long &offset) {
    file += s;
    file += crlf;
    offset += static_cast<long long>(s.size()) + 2;
}

// The context's font collection takes note of the text as it is shown, so the call belongs to the
// pass, before pdfdocumentend asks the collection for its objects.
Tpdfshow pdfshow(grcontext &grc, std::string_view text, double size) {
    Tline sizetext;
    sizetext << size;
    return grc.pdfstate.fonts.show(text, sizetext.str());
}

// Text is painted with the fill colour, hence rg and not RG. There is no q and Q around it, so the
// colour stays in force for the content that follows until something sets another. x and y are
// page coordinates, counted from the bottom left corner.
void pdftext(grcontext &grc, std::string_view text, double x, double y, TAlphaColor colour, double size) {
    const Tpdfshow show = pdfshow(grc, text, size);
    Tline l;
    l << pdfcolor(colour) << " rg BT " << show.font << " " << size << " Tf " << x << " " << y << " Td " << show.shows
      << " ET ";
    pdfappend(grc, l.str());
}

namespace {

// Length of a quarter arc's Bézier handles as a fraction of the radius: at radius 100 each control
// point lies 55.1784 from its end of the arc.
constexpr double bezierk = 0.551784;

// The path of an ellipse of centre (0, 0) and radii rx, ry, each point
// (u, v) written by point(u, v, l).
template <class Point> void ellipsepath(Tline &l, double rx, double ry, Point point) {
    // pdfcircle repeats these two products and finds its numbers by exact comparison, so the
    // formula must stay the same in both places.
    const double kx = rx * bezierk, ky = ry * bezierk;
    auto pt = [&](double u, double v) { point(u, v, l); };
    pt(-rx, 0);
    l << " m ";
    // Each row is a quarter arc: two control points and the end point, starting where the row
    // before ended. The path goes from the left end over (0, ry), (rx, 0) and (0, -ry) back to the
    // left end, so it closes without a separate operator.
    const double c[4][6] = {{-rx, ky, -kx, ry, 0, ry},
                            {kx, ry, rx, ky, rx, 0},
                            {rx, -ky, kx, -ry, 0, -ry},
                            {-kx, -ry, -rx, -ky, -rx, 0}};
    for (const auto &q : c) {
        pt(q[0], q[1]);
        l << " ";
        pt(q[2], q[3]);
        l << " ";
        pt(q[4], q[5]);
        l << " c ";
    }
}

template <class Point>
std::string ellipsetext(double rx, double ry, bool stroke, bool fill, bool clip, std::string_view strokecolour,
                        std::string_view fillcolour, double linewidth, std::string_view translucent,
                        std::string_view prefix, Point point) {
    // The operators come in a fixed order: save the state, prefix, line width, colours,
    // transparency, path, paint, restore. Clipping leaves out q and Q, because Q would drop the
    // clip at once, so the caller has to bracket the clipped content itself. A width of 1 is not
    // written, being PDF's initial value. Of translucent just the fact that it is not empty
    // counts: it selects GS1, whose ca of 0.25 lightens fills and leaves strokes opaque.
    Tline l;
    // Thirteen points of two numbers each.
    l.reserve(512);
    if (!clip)
        l << "q ";
    if (!prefix.empty())
        l << prefix << " ";
    if (linewidth != 1)
        l << linewidth << " w ";
    if (stroke)
        l << strokecolour << " RG ";
    if (fill)
        l << fillcolour << " rg ";
    if (!translucent.empty())
        l << "/GS1 gs ";
    ellipsepath(l, rx, ry, point);
    if (clip)
        l << "W n ";
    else if (fill && !stroke)
        l << "f ";
    else if (stroke && !fill)
        l << "S ";
    else if (stroke && fill)
        l << "B ";
    if (!clip)
        l << "Q ";
    return l.take();
}

} // namespace

std::string pdfcircle(double cx, double cy, double rx, double ry, bool stroke, bool fill, bool clip,
                      std::string_view strokecolour, std::string_view fillcolour, double linewidth,
                      std::string_view translucent, std::string_view prefix) {
    // An axis-parallel ellipse's thirteen points take five x and five y
    // values: each is written once (a dot of a big scatter plot is mostly
    // its numbers), and the path is assembled from them.
    const double kx = rx * bezierk, ky = ry * bezierk;
    const double us[5] = {-rx, -kx, 0, kx, rx}, vs[5] = {-ry, -ky, 0, ky, ry};
    std::string xs[5], ys[5];
    for (int i = 0; i < 5; ++i) {
        appendnum(xs[i], cx + us[i]);
        appendnum(ys[i], cy + vs[i]);
    }
    // Index of the coordinate that equals w exactly; this works because us and vs are computed
    // just as ellipsepath computes its points. The search stops at 4, so the last entry stands for
    // a value not found before it.
    auto at = [](const double (&values)[5], double w) {
        int i = 0;
        while (i < 4 && values[i] != w)
            ++i;
        return i;
    };
    return ellipsetext(rx, ry, stroke, fill, clip, strokecolour, fillcolour, linewidth, translucent, prefix,
                       [&](double u, double v, Tline &l) { l << xs[at(us, u)] << " " << ys[at(vs, v)]; });
}

std::string pdfellipse(const grcontext &grc, double rx, double ry, double angle, double x1, double x2, double y1,
                       double y2, bool stroke, bool fill, bool clip, std::string_view strokecolour,
                       std::string_view fillcolour, double linewidth, std::string_view translucent) {
    // The radii and the rotation are in data units: a point is turned around the centre of (x1,
    // y1)-(x2, y2) first and then scaled to the page, so unequal axis scales distort the turned
    // ellipse as they do the data. With centre (5, 5), rx 2 and 90 degrees, the left end (-2, 0)
    // lands at data (5, 3); with yscalestart 0 and scaley 10 its page height is 3 * 10 + 70 = 100.
    const double a = angle * std::numbers::pi / 180;
    const double ca = std::cos(a), sa = std::sin(a);
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    return ellipsetext(rx, ry, stroke, fill, clip, strokecolour, fillcolour, linewidth, translucent, "",
                       [&](double u, double v, Tline &l) {
                           // 60 and 70 are the left and bottom margins of the plot area, the same
                           // that plotcliprect uses. Y grows upwards here, as PDF counts from the
                           // bottom of the page.
                           const double X = (mx + u * ca - v * sa - grc.xscalestart) * grc.scalex + 60;
                           const double Y = (my + u * sa + v * ca - grc.yscalestart) * grc.scaley + 70;
                           l << X << " " << Y;
                       });
}

// Measured from the top left corner with y downwards, as SVG does. A framed page of 800 x 600 with
// topmargin 20 gives x from 60 to 740 and y from 20 to 530; without a frame nothing is cut but the
// page edge.
Tcliprect plotcliprect(const grcontext &grc, int W, int H) {
    if (grc.frame)
        return {60, grc.topmargin, W - 60.0, H - 70.0};
    return {0, 0, static_cast<double>(W), static_cast<double>(H)};
}

// Leaves the svg element open for the drawing that follows. The viewBox carries the page size in
// pixels while width and height are 100%, so the picture scales with its container. Elements that
// must stay inside the plot area refer to the clip path by the id cliprect.
void svgdocumenthead(grcontext &grc, int W, int H) {
    Tline head;
    head << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
         << " viewBox=\"0 0 " << W << " " << H << "\" width=\"100%\" height=\"100%\">";
    svgwriteln(grc, head.str());
    svgwriteln(grc, "<defs>");
    svgwriteln(grc, "  <clipPath id=\"cliprect\">");
    const Tcliprect c = plotcliprect(grc, W, H);
    Tline rect;
    rect << "    <rect x=\"" << c.l << "\" y=\"" << c.t << "\" width=\"" << c.r - c.l << "\" height=\"" << c.b - c.t
         << "\" />";
    svgwriteln(grc, rect.str());
    svgwriteln(grc, "  </clipPath>");
    svgwriteln(grc, "</defs>");
}

void svgdocumentframe(grcontext &grc, int W, int H) {
    Tline l;
    l << "<rect width=\"" << W - 120 << "\" height=\"" << H - 70 - grc.topmargin << "\" x=\"60\" y=\""
      << grc.topmargin << "\" stroke=\"black\" fill=\""
      << (grc.blue ? svgcolor(grc.framecol) : std::string("none")) << "\"/>";
    svgwriteln(grc, l.str());
}

namespace {

// The image object: the pixels row by row from the top as six hexadecimal
// digits each, on one line.
void pdfimageobject(grcontext &grc, const QImage &image, bool interpolate) {
    Tpdfstate &st = grc.pdfstate;
    std::string &f = grc.pdffile;
    const int w = image.width(), h = image.height();
    // Taken before the object's first line is written, since the cross-reference table has to
    // point at the object number itself.
    st.positions[6] = st.offset;
    pdfwriteln(f, "6 0 obj << /Type /XObject /Subtype /Image", st.offset);
    pdfwriteln(f, "/Width " + std::to_string(w), st.offset);
    pdfwriteln(f, "/Height " + std::to_string(h), st.offset);
    pdfwriteln(f, "/ColorSpace /DeviceRGB /BitsPerComponent 8", st.offset);
    pdfwriteln(f, interpolate ? "/Interpolate true" : "/Interpolate false", st.offset);
    // Six digits for each pixel and one for the closing '>': an image of 2 x 3 pixels has 37. The
    // line end that follows is not part of the stream's length. Starting with 6LL keeps the whole
    // product in 64 bits.
    const long long length = 6LL * w * h + 1;
    pdfwriteln(f, "/Length " + std::to_string(length) + " /Filter /ASCIIHexDecode >>", st.offset);
    pdfwriteln(f, "stream", st.offset);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(static_cast<std::size_t>(length));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            for (int v : {qRed(p), qGreen(p), qBlue(p)}) {
                line += hex[(v >> 4) & 0xF];
                line += hex[v & 0xF];
            }
        }
    }
    line += '>';
    pdfwriteln(f, line, st.offset);
    pdfwriteln(f, "endstream", st.offset);
    pdfwriteln(f, "endobj", st.offset);
}

} // namespace

// Expects an empty pdffile, as offset starts at 0 here. Objects 1 to 5 are the catalogue, the page
// tree, the page, its resources and Helvetica; an image becomes object 6. image is read during the
// call and not kept.
void pdfdocumenthead(grcontext &grc, int W, int H, const QImage *image, bool interpolate) {
    Tpdfstate &st = grc.pdfstate;
    std::string &f = grc.pdffile;
    st.hasimage = image != nullptr;
    // Number of the content object, the last of the fixed ones: 7 behind an image, else 6.
    // pdfdocumentend derives it again from hasimage, so the two must agree.
    const int n = st.hasimage ? 7 : 6;
    st.offset = 0;
    // Indexed by object number; entry 0 stays unused.
    st.positions.assign(static_cast<std::size_t>(n + 1), 0);
    pdfwriteln(f, "%PDF-1.4", st.offset);
    st.positions[1] = st.offset;
    pdfwriteln(f, "1 0 obj <</Type /Catalog /Pages 2 0 R>>", st.offset);
    pdfwriteln(f, "endobj", st.offset);
    st.positions[2] = st.offset;
    pdfwriteln(f, "2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>>", st.offset);
    pdfwriteln(f, "endobj", st.offset);
    st.positions[3] = st.offset;
    pdfwriteln(f,
               "3 0 obj<</Type /Page /Parent 2 0 R /Resources 4 0 R /MediaBox [0 0 " + std::to_string(W) + " " +
                   std::to_string(H) + "] /Contents " + std::to_string(n) + " 0 R>>",
               st.offset);
    pdfwriteln(f, "endobj", st.offset);
    st.positions[4] = st.offset;
    // The entries of the embedded fonts, known at the end, go after F1's.
    constexpr std::string_view fontresources = "4 0 obj<</Font <</F1 5 0 R";
    // The place just after "5 0 R", worked out before the line is written, where pdfdocumentend
    // inserts the names of the embedded fonts.
    st.fontentries = f.size() + fontresources.size();
    // A new collection for each document, so that no font or missing letter of an earlier pass
    // carries over.
    st.fonts = Tpdffonts(installedglyphs());
    pdfwriteln(f, std::string(fontresources) + ">> /ExtGState << /GS1 <</ca 0.25>> >>", st.offset);
    if (st.hasimage)
        pdfwriteln(f, "/ProcSet [/PDF /ImageB] /XObject << /Im1 6 0 R >>", st.offset);
    pdfwriteln(f, ">>", st.offset);
    pdfwriteln(f, "endobj", st.offset);
    st.positions[5] = st.offset;
    // WinAnsiEncoding: the texts are written as Windows-1252 bytes.
    pdfwriteln(f, "5 0 obj<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>", st.offset);
    pdfwriteln(f, "endobj", st.offset);
    if (st.hasimage)
        pdfimageobject(grc, *image, interpolate);
    st.positions[static_cast<std::size_t>(n)] = st.offset;
    // The content object is opened but its dictionary waits for pdfdocumentend, because /Length is
    // known when the last operator has been appended.
    pdfwriteln(f, std::to_string(n) + " 0 obj", st.offset);
    st.contentlength = 0;
    st.content.clear();
}

void pdfdocumentend(grcontext &grc) {
    Tpdfstate &st = grc.pdfstate;
    std::string &f = grc.pdffile;
    const int n = st.hasimage ? 7 : 6;
    const int fontobjects = st.fonts.objectcount();
    if (fontobjects > 0) {
        // The embedded fonts follow the content: their entries go into the
        // font resources, and every object after those moves along.
        const std::string entries = st.fonts.resourceentries(n + 1);
        // Must happen before contentat and the later positions are taken, as it shifts everything
        // behind it. Object 4 begins before the insertion point and keeps its position; objects 5
        // to n move by the inserted bytes, so with 30 bytes of entries an object at 400 is then at
        // 430.
        f.insert(st.fontentries, entries);
        for (int k = 5; k <= n; ++k)
            st.positions[static_cast<std::size_t>(k)] += static_cast<long long>(entries.size());
        st.offset += static_cast<long long>(entries.size());
    }
    pdfwriteln(f, "<< /Length " + std::to_string(st.contentlength) + ">>", st.offset);
    pdfwriteln(f, "stream", st.offset);
    // With the content kept apart, contentat marks the gap in the file where it belongs. offset
    // still advances by the content and its line end, so the positions that follow are those of
    // the finished file and not of the buffer.
    if (st.contentapart) {
        st.contentat = f.size();
        st.offset += static_cast<long long>(st.content.size()) + 2;
    } else {
        pdfwriteln(f, st.content, st.offset);
    }
    pdfwriteln(f, "endstream", st.offset);
    pdfwriteln(f, "endobj", st.offset);
    const int last = n + fontobjects;
    st.positions.resize(static_cast<std::size_t>(last + 1), 0);
    if (fontobjects > 0) {
        int k = n + 1;
        // The numbering starts at n + 1 as in resourceentries above, or the font names would refer
        // to the wrong objects. The object texts are added without a line end, so their bare size
        // is what offset advances by.
        for (const std::string &object : st.fonts.objects(n + 1)) {
            st.positions[static_cast<std::size_t>(k++)] = st.offset;
            f += object;
            st.offset += static_cast<long long>(object.size());
        }
    }
    st.xrefposition = st.offset;
    pdfwriteln(f, "xref", st.offset);
    pdfwriteln(f, "0 " + std::to_string(last + 1), st.offset);
    // A cross-reference entry must be exactly 20 bytes long: ten digits, a space, five digits, a
    // space, a letter and the two bytes of the line end. Entry 0 is the head of the free list,
    // which is why the counts are last + 1.
    pdfwriteln(f, "0000000000 65535 f", st.offset);
    for (int k = 1; k <= last; ++k)
        pdfwriteln(f, padded10(st.positions[static_cast<std::size_t>(k)]) + " 00000 n", st.offset);
    pdfwriteln(f, "trailer <</Size " + std::to_string(last + 1) + "/Root 1 0 R>>", st.offset);
    pdfwriteln(f, "startxref", st.offset);
    pdfwriteln(f, std::to_string(st.xrefposition), st.offset);
    pdfwriteln(f, "%%EOF", st.offset);
    // The buffer keeps its capacity for the next pass: regrowing tens of
    // megabytes from fresh pages costs more than the writing itself. Kept
    // apart, the content waits for its writer.
    if (!st.contentapart)
        st.content.clear();
}

// Replaces the source for all contexts from the next call of matriximagesource on.
void setmatriximagesource(Tmatriximagesource source) { imagesource() = std::move(source); }

const Tmatriximagesource &matriximagesource() { return imagesource(); }

// Cuts the cell image down to the part inside the viewport. The image's top row belongs to y2, so
// vertical positions are counted down from there. A matrix over x from 0 to 10 with 100 columns,
// seen from 2.5 to 7.5, keeps columns 25 to 74. A null image comes back when there is nothing to
// show.
QImage pdfcropimage(const grcontext &grc, const grobject &m, const QImage &full) {
    const double c = full.width(), r = full.height();
    const double dx = m.x2 - m.x1, dy = m.y2 - m.y1;
    if (full.isNull() || dx == 0 || dy == 0)
        return QImage();
    double left = c * (grc.xscalestart - m.x1) / dx;
    double top = r * (1 - (grc.yscaleend - m.y1) / dy);
    double right = c * (grc.xscaleend - m.x1) / dx;
    double bottom = r * (1 - (grc.yscalestart - m.y1) / dy);
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    // The right and bottom bounds are kept within the image, so that the
    // declared size always matches the pixels written.
    if (right > c)
        right = c;
    if (bottom > r)
        bottom = r;
    int l = 0, t = 0, rr = 0, b = 0;
    // Besides a failed conversion this catches a matrix wholly outside the viewport: left is
    // clamped just at 0 and right just at the width, so the bounds then meet or cross.
    if (!toint(left, l) || !toint(top, t) || !toint(right, rr) || !toint(bottom, b) || rr <= l || b <= t)
        return QImage();
    return full.copy(l, t, rr - l, b - t);
}

// Returns the reason as a text for the user, or an empty string when the graph can be saved. The
// limits leave room for the margins: the frame alone takes 120 off the width.
std::string exportrefusal(const grcontext &grc) {
    if (!grc.bitmap || graphwidth(grc) < 120 || graphheight(grc) < 140)
        return "The graph is too small to be saved: it needs at least 120 x 140 pixels";
    // Written as a negated comparison so that a NaN bound is refused as well.
    if (!(grc.xscalestart < grc.xscaleend) || !(grc.yscalestart < grc.yscaleend))
        return "The graph has an empty viewport and cannot be saved";
    return {};
}

namespace {

// Texts that are not shown are never drawn, nor placed: a graph that keeps
// a hidden name for each of its points (to show them at a click) need not
// copy them.
bool passdrawsnothing(const grobject &o) {
    // exportcopy asks this both when counting and when copying, so the reserved size fits exactly.
    // Hidden objects of other types are still copied.
    return !o.visible && (o.otyp == otype::Txt || o.otyp == otype::TxtRight || o.otyp == otype::TxtCenter);
}

} // namespace

// Gives the pass a context of its own, so that rendering does not alter the window's. A setting
// added to grcontext must be added here too, or the export runs with its default. The result lives
// on the heap because its context points at its own page; moving the structure elsewhere would
// leave that pointer behind.
std::unique_ptr<Texportcopy> exportcopy(const grcontext &s) {
    auto copy = std::make_unique<Texportcopy>();
    if (s.bitmap && !s.bitmap->isNull())
        copy->page = QImage(s.bitmap->size(), s.bitmap->format());
    grcontext &c = copy->grc;
    // Every setting of the context but the window's own (its bitmap, paint
    // box, preferences window and plot callback) and the output of a pass.
    c.name = s.name;
    c.bitmap = s.bitmap ? &copy->page : nullptr;
    c.height = s.height;
    c.width = s.width;
    c.topmargin = s.topmargin;
    c.xscalestart = s.xscalestart;
    c.yscalestart = s.yscalestart;
    c.ellipselevel = s.ellipselevel;
    c.symbolsize = s.symbolsize;
    c.xscaleend = s.xscaleend;
    c.yscaleend = s.yscaleend;
    c.doublescalefact = s.doublescalefact;
    c.colorscalemin = s.colorscalemin;
    c.colorscalemax = s.colorscalemax;
    c.scalex = s.scalex;
    c.scaley = s.scaley;
    c.xlabeloffset = s.xlabeloffset;
    c.M = s.M;
    c.N = s.N;
    c.vertfontrotation = s.vertfontrotation;
    c.mintick = s.mintick;
    c.mintick2 = s.mintick2;
    c.penwidth = s.penwidth;
    c.colorscheme = s.colorscheme;
    c.discretecolorscheme = s.discretecolorscheme;
    c.fontsize = s.fontsize;
    c.xlabels = s.xlabels;
    c.ylabels = s.ylabels;
    c.grid = s.grid;
    c.axes = s.axes;
    c.centerAx = s.centerAx;
    c.colors = s.colors;
    c.polargrid = s.polargrid;
    c.colorscale = s.colorscale;
    c.ternary = s.ternary;
    c.legend = s.legend;
    c.absolutey = s.absolutey;
    c.negativey = s.negativey;
    c.linearizey = s.linearizey;
    c.pointsymbols = s.pointsymbols;
    c.filledpoly = s.filledpoly;
    c.frame = s.frame;
    c.blue = s.blue;
    c.nohorizaxis = s.nohorizaxis;
    c.doublescale = s.doublescale;
    c.flipaxes = s.flipaxes;
    c.logx = s.logx;
    c.logy = s.logy;
    c.fixedlabels = s.fixedlabels;
    c.equalscales = s.equalscales;
    c.equalheld = s.equalheld;
    c.dropunplacedlabels = s.dropunplacedlabels;
    c.droppedlabels = s.droppedlabels;
    c.marginticks = s.marginticks;
    std::copy(std::begin(s.equalextent), std::end(s.equalextent), std::begin(c.equalextent));
    std::copy(std::begin(s.equalshown), std::end(s.equalshown), std::begin(c.equalshown));
    std::copy(std::begin(s.roomheld), std::end(s.roomheld), std::begin(c.roomheld));
    c.roompixels = s.roompixels;
    std::copy(std::begin(s.roombase), std::end(s.roombase), std::begin(c.roombase));
    std::copy(std::begin(s.roomdata), std::end(s.roomdata), std::begin(c.roomdata));
    std::copy(std::begin(s.roomshown), std::end(s.roomshown), std::begin(c.roomshown));
    std::copy(std::begin(s.roomsize), std::end(s.roomsize), std::begin(c.roomsize));
    c.xlabelstringlist = s.xlabelstringlist;
    c.ylabelstringlist = s.ylabelstringlist;
    c.legendstringlist = s.legendstringlist;
    c.xlabeltext = s.xlabeltext;
    c.ylabeltext = s.ylabeltext;
    c.title = s.title;
    c.ternarylabel1 = s.ternarylabel1;
    c.ternarylabel2 = s.ternarylabel2;
    c.ternarylabel3 = s.ternarylabel3;
    c.font = s.font;
    c.framecol = s.framecol;
    c.legendcolors = s.legendcolors;
    c.pagewidth = s.pagewidth;
    c.pageheight = s.pageheight;
    c.pageleft = s.pageleft;
    c.pagetop = s.pagetop;
    c.pagezoom = s.pagezoom;
    // Counting first allows one exact reservation, so the array does not move while it is filled
    // and the advice below holds for the memory used. The advice has to come before the first
    // object is written, since pages are assigned when first touched.
    std::size_t count = 0;
    for (const grobject &o : s.grobjects)
        count += !passdrawsnothing(o);
    c.grobjects.reserve(count);
    // A million objects are 150 MB written for the first time: on huge
    // pages that is a few hundred faults rather than tens of thousands.
    hugepageadvice(c.grobjects.data(), c.grobjects.capacity() * sizeof(grobject));
    for (const grobject &o : s.grobjects)
        if (!passdrawsnothing(o))
            c.grobjects.push_back(o);
    return copy;
}

// Shows no dialog: everything to be told goes into the outcome, which tellexport reports. The
// outcome is stopped, an error or written. The pass's output is moved out of the copy. A null
// progress means that the export cannot be stopped.
Texportoutcome writeexport(Texportcopy &copy, const std::string &path, Texportkind kind, Tpassprogress *progress) {
    Texportoutcome outcome;
    grcontext &grc = copy.grc;
    const bool pdf = kind == Texportkind::pdf;
    std::string &out = pdf ? grc.pdffile : grc.svgfile;
    out.clear();
    grc.svg = !pdf;
    grc.pdf = pdf;
    grc.pdfstate.contentapart = pdf;
    // The file is the picture: the pass only measures texts, as the
    // window's pass does, and paints no pixel.
    Tmeasurecanvas canvas;
    const bool drawn = renderpass(grc, canvas, progress);
    grc.svg = false;
    grc.pdf = false;
    // The file's parts in order: all of it, or for a PDF the part before
    // its content stream, the stream and the rest.
    std::string bytes, content;
    bytes.swap(out);
    // For an SVG this remains the full size, so the last write below has nothing left to write.
    std::size_t contentat = bytes.size();
    if (pdf && drawn) {
        content.swap(grc.pdfstate.content);
        contentat = std::min(grc.pdfstate.contentat, bytes.size());
    }
    // The fonts are the pass's: only the letters they could not draw stay.
    if (pdf)
        outcome.missing = grc.pdfstate.fonts.missing();
    grc.pdfstate = Tpdfstate();
    // Asked before drawn, so that a pass ended by the user counts as stopped and not as a failure.
    if (progress && progress->stop.load()) {
        outcome.stopped = true;
        return outcome;
    }
    if (!drawn || bytes.empty()) {
        outcome.error = "The graph could not be rendered and was not saved";
        return outcome;
    }
    // QSaveFile writes to a temporary file and replaces the target at commit. Every return before
    // that therefore leaves an existing file as it was.
    QSaveFile file(QString::fromStdString(path));
    auto write = [&file](const char *data, std::size_t size) {
        return file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
    };
    // The order is the part up to contentat, the content, its line end and the rest. The two bytes
    // of "\r\n" are those pdfdocumentend already counted in offset; without them every later
    // position in the file would be wrong. The chain ends at the first write that fails.
    const bool whole = file.open(QIODevice::WriteOnly) && write(bytes.data(), contentat) &&
                       (!pdf || (write(content.data(), content.size()) && write("\r\n", 2))) &&
                       write(bytes.data() + contentat, bytes.size() - contentat);
    if (!whole) {
        outcome.error = "Cannot write \"" + path + "\": " + file.errorString().toStdString();
        return outcome;
    }
    // Told to stop while the bytes went out: the old file stays.
    if (progress && progress->stop.load()) {
        file.cancelWriting();
        outcome.stopped = true;
        return outcome;
    }
    if (!file.commit()) {
        outcome.error = "Cannot write \"" + path + "\": " + file.errorString().toStdString();
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

// A stopped export has neither an error nor written set, so it passes silently and returns false.
// Missing letters are a notice and not a failure: the file exists by then and the result stays
// true.
bool tellexport(const Texportoutcome &outcome) {
    if (!outcome.error.empty())
        dialogs().error(outcome.error);
    if (outcome.written && !outcome.missing.empty())
        dialogs().message(missinglettersmessage(outcome.missing));
    return outcome.written;
}

// Does the whole export within the call and returns when the file is written or has failed. The
// refusal is checked first, before the cost of copying the objects.
bool exportgraph(grcontext &grc, const std::string &path, Texportkind kind) {
    if (const std::string refusal = exportrefusal(grc); !refusal.empty()) {
        dialogs().error(refusal);
        return false;
    }
    const std::unique_ptr<Texportcopy> copy = exportcopy(grc);
    return tellexport(writeexport(*copy, path, kind, nullptr));
}
