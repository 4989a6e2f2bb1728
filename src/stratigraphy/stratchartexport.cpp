/*
 * Turns the chart's drawing calls into the text of an SVG or PDF document. SVG elements go
 * straight into the output buffer, while PDF operators gather in a separate stream that end()
 * wraps in numbered objects, because their byte positions and the stream's length are known only
 * then. The colours and line width last set are shared state that later marks read. begin() must
 * come before any mark, since PDF y coordinates are flipped against the height it stores, and the
 * document is complete only after end().
 */
#include "stratigraphy/stratchartexport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/numformat.h"

namespace {

// Greatest step, in points, of the first piece of a long polyline; path() splits the line into
// several elements beyond it.
constexpr std::size_t chartpathchunk = 30000;

// x from 1 up to 10^15 in the same "%.15g" text, by integer arithmetic: x
// times 2^k is an integer below 2^53, so the fraction times 10^d over 2^k
// is exact and is rounded half to even as printf does. Chart coordinates are
// nearly all in this range; false for the others.
bool appendchartfixed(std::string &out, double v) {
    const double a = std::fabs(v);
    // The negated test also turns away NaN, for which every comparison is false.
    if (!(a >= 1 && a < 1e15))
        return false;
    static constexpr std::uint64_t pow10[] = {1ull,
                                              10ull,
                                              100ull,
                                              1000ull,
                                              10000ull,
                                              100000ull,
                                              1000000ull,
                                              10000000ull,
                                              100000000ull,
                                              1000000000ull,
                                              10000000000ull,
                                              100000000000ull,
                                              1000000000000ull,
                                              10000000000000ull,
                                              100000000000000ull,
                                              1000000000000000ull};
    // a lies in [1, 10^15) and 10^15 is below 2^50, so ilogb gives 0 to 49 and k runs from 52 down
    // to 3. For 2.5, k is 51, whole becomes 2 and frac is 2^50, which is one half of 2^51.
    const int k = 52 - std::ilogb(a); // a times 2^k is an integer below 2^53
    const auto scaled = static_cast<std::uint64_t>(std::ldexp(a, k));
    std::uint64_t whole = scaled >> k;
    const std::uint64_t mask = (std::uint64_t{1} << k) - 1, frac = scaled & mask;
    // Counts the digits of the whole part: 123 gives n = 3, which leaves 12 decimals.
    int n = 1;
    while (n < 15 && whole >= pow10[n])
        ++n;
    const int d = 15 - n; // decimals left of 15 significant digits
    // frac can have 52 bits and 10^14 needs 47, so the product would overflow 64 bits. For 2.5 it
    // is 2^50 times 10^14, and the shift by 51 leaves dec = 50000000000000.
    const unsigned __int128 q = static_cast<unsigned __int128>(frac) * pow10[d];
    std::uint64_t dec = static_cast<std::uint64_t>(q >> k);
    // k is at most 52, so the low 64 bits of q hold the whole remainder.
    const std::uint64_t rem = static_cast<std::uint64_t>(q) & mask;
    const std::uint64_t half = k > 0 ? std::uint64_t{1} << (k - 1) : 1;
    // On an exact tie the last kept digit decides, and with no decimals that digit is in whole.
    // 100000000000001.5 goes up to 100000000000002, while 100000000000000.5 stays at
    // 100000000000000.
    if (k > 0 && (rem > half || (rem == half && ((d > 0 ? dec : whole) & 1))))
        ++dec;
    // The rounding carried out of the decimals: the largest double below 10 becomes 10 with no
    // fraction. With d = 0 the limit is 1, so this is also how a rounded-up 15-digit number
    // reaches whole.
    if (dec == pow10[d]) {
        ++whole;
        dec = 0;
        // Nothing has been appended to out yet, so the caller can still write the number another
        // way.
        if (whole == pow10[15])
            return false; // "1e+15"
    }
    char buf[40];
    char *p = buf;
    if (v < 0)
        *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, whole).ptr;
    if (dec != 0) {
        *p++ = '.';
        // Filled from the right so that leading zeros of the fraction survive: 1.05 has dec =
        // 5000000000000, one digit short of 14, and gets the zero after the point.
        for (int i = d - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + dec % 10);
            dec /= 10;
        }
        p += d;
        // dec is not zero, so the loop meets a nonzero digit before it can reach the point.
        while (p[-1] == '0')
            --p;
    }
    out.append(buf, p);
    return true;
}

// x in the general format of 15 significant digits appended to out. Values
// outside the integer path go through to_chars, whose "%.15g" form is the
// same text until an exponent appears; those few take the program's
// formatter.
void appendchartnumber(std::string &out, double x) {
    // Negative zero compares equal to 0 and so loses its sign here. Infinities and NaN have no
    // number form in either format and become 0 too.
    if (x == 0 || !std::isfinite(x)) {
        out += '0';
        return;
    }
    if (appendchartfixed(out, x))
        return;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    // An exponent appears for magnitudes below 0.0001 and for those that round to 10^15 or more.
    // Infinity and NaN were dealt with above, so an e can only be an exponent.
    if (std::find(buf, r.ptr, 'e') != r.ptr) {
        appendgeneral(out, x, 15, '.', -4);
        return;
    }
    out.append(buf, r.ptr);
}

// Path coordinates keep single precision.
void appendchartpoint(std::string &out, double x, double y) {
    // The detour through float shows in the digits: 0.1 is written as 0.100000001490116.
    appendchartnumber(out, static_cast<double>(static_cast<float>(x)));
    out += ' ';
    appendchartnumber(out, static_cast<double>(static_cast<float>(y)));
}

// Offset padded with zeros to the ten digits of an xref entry: 42 becomes 0000000042.
std::string chartxrefoffset(std::size_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%010zu", v);
    return buf;
}

// Alpha is the top byte of the colour; 0xFF is opaque.
unsigned chartalpha(TAlphaColor c) { return c >> 24; }

std::string svgnumber(double x) {
    std::string out;
    appendchartnumber(out, x);
    return out;
}

// Alpha is left out; marks that need an opacity write it as an attribute of their own.
std::string svgcolor(TAlphaColor c) {
    return "rgb(" + std::to_string((c >> 16) & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
           std::to_string(c & 0xFF) + ")";
}

// PDF takes colour components from 0 to 1, so each byte is divided by 255. Alpha is left out here
// as well.
std::string pdfcolor(TAlphaColor c) {
    return chartgeneral(((c >> 16) & 0xFF) / 255.0, 3) + " " + chartgeneral(((c >> 8) & 0xFF) / 255.0, 3) + " " +
           chartgeneral((c & 0xFF) / 255.0, 3);
}

// Works byte by byte: the bytes of a multi-byte UTF-8 character are all 0x80 or above, so they
// never match a case and pass unchanged.
std::string svgescape(const std::string &s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s)
        switch (ch) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    return out;
}

} // namespace

// The measuring canvas is held by reference and must outlive the writer; the glyph source is
// handed over to the font object.
Tchartwriter::Tchartwriter(Tchartformat format, const Tchartcanvas &measure, std::unique_ptr<Tglyphsource> glyphs)
    : format_(format), measure_(measure), fonts_(std::move(glyphs)) {}

void Tchartwriter::svgline(const std::string &s) {
    out_ += s;
    out_ += "\r\n";
}

// The CR LF added here is part of the content stream, so it counts in the /Length that end()
// writes.
void Tchartwriter::pdfstream(const std::string &s) {
    pdfs_ += s;
    pdfs_ += "\r\n";
}

// The font name is ignored, since each format names its own fonts, and the size is cut to a whole
// number, 9.75 to 9. Colours and line width keep their last values.
void Tchartwriter::begin(int width, int height, const std::string &, double fontsize) {
    width_ = width;
    height_ = height;
    fontsize_ = static_cast<int>(fontsize);
    out_.clear();
    pdfs_.clear();
    if (format_ == Tchartformat::svg)
        svgline("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                "viewBox=\"0 0 " +
                std::to_string(width) + " " + std::to_string(height) + "\" width=\"100%\" height=\"100%\">");
}

void Tchartwriter::end() {
    if (format_ == Tchartformat::svg) {
        svgline("</svg>");
        return;
    }
    // Object positions are the bytes written before each object's first line.
    // The header goes in front of the content stream in its own buffer, so
    // the document is never held twice.
    std::string head;
    // Indexed by object number; entry 0 stands for the free object 0, whose xref line is written
    // separately.
    std::size_t offsets[7] = {};
    const auto put = [](std::string &to, const std::string &s) {
        to += s;
        to += "\r\n";
    };
    put(head, "%PDF-1.4");
    // Each position must be taken before its object's first line is put. Here it is 10: eight
    // characters and CR LF.
    offsets[1] = head.size();
    put(head, "1 0 obj <</Type /Catalog /Pages 2 0 R>>");
    put(head, "endobj");
    offsets[2] = head.size();
    put(head, "2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>>");
    put(head, "endobj");
    offsets[3] = head.size();
    put(head, "3 0 obj<</Type /Page /Parent 2 0 R /Resources 4 0 R /MediaBox [0 0 " + std::to_string(width_) + " " +
                  std::to_string(height_) + "] /Contents 6 0 R>>");
    put(head, "endobj");
    offsets[4] = head.size();
    // The embedded fonts, if any, follow the content stream (object 6).
    put(head, "4 0 obj<</Font <</F1 5 0 R" + fonts_.resourceentries(7) + ">> /ExtGState << /GS1 <</ca 0.25>> >>");
    put(head, ">>");
    put(head, "endobj");
    offsets[5] = head.size();
    put(head, "5 0 obj<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    put(head, "endobj");
    offsets[6] = head.size();
    put(head, "6 0 obj");
    // Counts only the bytes of pdfs_; the line break that opens the tail comes after them and is
    // not included.
    put(head, "<< /Length " + std::to_string(pdfs_.size()) + ">>");
    put(head, "stream");
    std::string tail = "\r\nendstream\r\nendobj\r\n";
    std::vector<std::size_t> positions(offsets, offsets + 7);
    // Font objects are numbered from 7, the same start that was given to resourceentries(), so
    // that the page's references meet them. Pushing in order keeps the index in positions equal to
    // the object number.
    for (const std::string &object : fonts_.objects(7)) {
        // The object's place in the finished file: header, content stream and the tail written so
        // far all come before it.
        positions.push_back(head.size() + pdfs_.size() + tail.size());
        tail += object;
    }
    const std::size_t xref = head.size() + pdfs_.size() + tail.size();
    const std::string count = std::to_string(positions.size());
    put(tail, "xref");
    put(tail, "0 " + count);
    put(tail, "0000000000 65535 f");
    // With its CR LF each entry is exactly 20 bytes, the fixed size by which readers find entries.
    for (std::size_t i = 1; i < positions.size(); ++i)
        put(tail, chartxrefoffset(positions[i]) + " 00000 n");
    put(tail, "trailer <</Size " + count + "/Root 1 0 R>>");
    put(tail, "startxref");
    put(tail, std::to_string(xref));
    put(tail, "%%EOF");
    // The content stream becomes the document's buffer. Reserving the final size first means that
    // neither the insertion in front nor the appended tail reallocates it.
    out_ = std::move(pdfs_);
    pdfs_ = std::string();
    out_.reserve(out_.size() + head.size() + tail.size());
    out_.insert(0, head);
    out_ += tail;
}

// Only polylines use these values; line() and the rectangle outline are fixed at black and width
// 1.
void Tchartwriter::setstroke(TAlphaColor colour, double width) {
    stroke_ = colour;
    thickness_ = width;
}

void Tchartwriter::setfill(TAlphaColor colour) { fill_ = colour; }

// Ignores setstroke(). The PDF form sets its own colour and width, so it does not depend on the
// marks before it.
void Tchartwriter::line(double x1, double y1, double x2, double y2) {
    if (format_ == Tchartformat::svg)
        svgline("<line x1=\"" + svgnumber(x1) + "\" y1=\"" + svgnumber(y1) + "\" x2=\"" + svgnumber(x2) + "\" y2=\"" +
                svgnumber(y2) + "\" stroke-width=\"1\" stroke=\"black\"/>");
    else
        pdfstream("0 0 0 RG 1 w " + svgnumber(x1) + " " + svgnumber(pdfy(y1)) + " m " + svgnumber(x2) + " " +
                  svgnumber(pdfy(y2)) + " l S ");
}

// Shared by polylines and filled polygons. The case picks the SVG attributes and the PDF operators
// together, and the loop then uses the set for the current format. No points write nothing; a
// single point gives a lone move.
void Tchartwriter::path(std::span<const Tchartpoint> p, Tpathkind kind) {
    if (p.empty())
        return;
    std::string closing, prefix, paint;
    switch (kind) {
    case Tpathkind::line:
        closing = "\" stroke=\"" + svgcolor(stroke_) + "\" fill=\"none\" stroke-width=\"" + svgnumber(thickness_) +
                  "\"/>";
        prefix = pdfcolor(stroke_) + " RG " + svgnumber(thickness_) + " w ";
        paint = "S ";
        break;
    case Tpathkind::silhouette:
        closing = "\" stroke=\"none\" fill=\"" + svgcolor(fill_) + "\" fill-opacity=\"0.25\"/>";
        // q and Q save and restore the graphics state, so the transparency of GS1 does not leak
        // into later marks.
        prefix = "q " + pdfcolor(fill_) + " rg /GS1 gs ";
        paint = "f Q ";
        break;
    case Tpathkind::stacked:
        closing = "\" stroke=\"none\" fill=\"" + svgcolor(fill_) + "\" fill-opacity=\"1.0\"/>";
        prefix = pdfcolor(fill_) + " rg ";
        paint = "f ";
        break;
    }
    // Only a Line is split: a filled area split in pieces would fill each
    // piece on its own.
    const std::size_t chunk = kind == Tpathkind::line ? chartpathchunk : p.size();
    const bool svg = format_ == Tchartformat::svg;
    const auto xy = [&](std::string &out, std::size_t i) { appendchartpoint(out, p[i].x, svg ? p[i].y : pdfy(p[i].y)); };
    std::size_t start = 0; // the point the element moves to
    // last is inclusive. For filled areas chunk is the point count, so this is the final point and
    // the loop runs once.
    std::size_t last = std::min(p.size() - 1, chunk);
    bool first = true;
    for (;;) {
        if (svg) {
            out_ += "<path d=\"M ";
            xy(out_, start);
            if (last > start) {
                out_ += " L";
                for (std::size_t i = start + 1; i <= last; ++i) {
                    out_ += ' ';
                    xy(out_, i);
                }
            }
            out_ += closing;
            out_ += "\r\n";
        } else {
            // Stroke colour and width stay in force after S, so later pieces of the same line need
            // no prefix.
            if (first)
                pdfs_ += prefix;
            xy(pdfs_, start);
            pdfs_ += " m \r\n";
            for (std::size_t i = start + 1; i <= last; ++i) {
                xy(pdfs_, i);
                pdfs_ += " l \r\n";
            }
            pdfstream(paint);
        }
        if (last + 1 >= p.size())
            break;
        first = false;
        // The next piece starts on the point where this one ended, otherwise a segment would be
        // missing at the join. With 70000 points the pieces are 0 to 30000, 30000 to 60001 and
        // 60001 to 69999.
        start = last;
        last = std::min(p.size() - 1, start + chunk + 1);
    }
}

void Tchartwriter::polyline(std::span<const Tchartpoint> points) { path(points, Tpathkind::line); }

// Any alpha other than 0xFF selects the silhouette with its fixed opacity; the actual alpha value
// is not written.
void Tchartwriter::fillpolygon(std::span<const Tchartpoint> points) {
    path(points, chartalpha(fill_) == 0xFF ? Tpathkind::stacked : Tpathkind::silhouette);
}

// Fill and outline are one mark, the outline black and 1 wide whatever setstroke() said.
void Tchartwriter::fillrect(double left, double top, double right, double bottom) {
    // Bars are half transparent; zones and spindle bars opaque.
    const bool bar = chartalpha(fill_) != 0xFF;
    const double w = right - left, h = bottom - top;
    if (format_ == Tchartformat::svg)
        svgline("<rect width=\"" + svgnumber(w) + "\" height=\"" + svgnumber(h) + "\" x=\"" + svgnumber(left) +
                "\" y=\"" + svgnumber(top) + "\" fill=\"" + svgcolor(fill_) +
                "\" stroke=\"black\" stroke-width=\"1\" fill-opacity=\"" + (bar ? "0.5" : "1.0") + "\"/>");
    else {
        std::string &o = pdfs_;
        o += "q 0 0 0 RG ";
        o += pdfcolor(fill_);
        o += bar ? " rg /GS1 gs 1 w " : " rg 1 w ";
        // PDF places a rectangle by its lower left corner with y pointing up. At height 500, a top
        // of 100 and a bottom of 160 give h = 60 and y = 340.
        for (const double v : {left, height_ - top - h, w, h}) {
            appendchartnumber(o, v);
            o += ' ';
        }
        o += "re b Q \r\n";
    }
}

// The rectangle element carries its outline.
void Tchartwriter::strokerect(double, double, double, double) {}

// The last argument is ignored: the circle is filled with the fill colour and gets no outline.
void Tchartwriter::circle(double cx, double cy, double r, bool) {
    if (format_ == Tchartformat::svg) {
        std::string &o = out_;
        o += "<circle cx=\"";
        appendchartnumber(o, cx);
        o += "\" cy=\"";
        appendchartnumber(o, cy);
        o += "\" r=\"";
        appendchartnumber(o, r);
        o += "\" fill=\"";
        o += svgcolor(fill_);
        o += "\" stroke=\"none\"/>\r\n";
        return;
    }
    // Four Bezier quarters, written straight into the stream: a Dots panel
    // has one circle per row.
    const double k = 0.551784, x = cx, y = pdfy(cy), a = r * k, b = r * k;
    std::string &o = pdfs_;
    const auto n = [&o](double v) {
        appendchartnumber(o, v);
        o += ' ';
    };
    // Appends one curve from the current point: two control points, then the end point.
    const auto c = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
        n(x1), n(y1), n(x2), n(y2), n(x3), n(y3);
        o += "c ";
    };
    o += "q ";
    o += pdfcolor(fill_);
    o += " rg ";
    // Starts at the leftmost point and goes over the top, the right and the bottom back to the
    // start. For r = 10 the control points lie 5.51784 from the ends of each quarter, along the
    // tangents.
    n(x - r), n(y);
    o += "m ";
    c(x - r, y + b, x - a, y + r, x, y + r);
    c(x + a, y + r, x + r, y + b, x + r, y);
    c(x + r, y - b, x + a, y - r, x, y - r);
    c(x - a, y - r, x - r, y - b, x - r, y);
    o += "f Q \r\n";
}

void Tchartwriter::text(const Tcharttext &t) {
    if (format_ == Tchartformat::svg) {
        const char *anchor = t.horizontal == Tchartalign::center  ? " text-anchor=\"middle\""
                             : t.horizontal == Tchartalign::right ? " text-anchor=\"end\""
                                                                  : "";
        svgline("<text x=\"" + svgnumber(t.x) + "\" y=\"" + svgnumber(t.y) + "\" font-size=\"" +
                std::to_string(fontsize_) + "\"" + anchor + " fill=\"black\" font-family=\"Arial\">" +
                svgescape(t.text) + "</text>");
        return;
    }
    // SVG leaves alignment to the viewer through text-anchor. PDF text starts at its left edge, so
    // the width is measured on the bitmap canvas: a width of 30 at x = 100 starts at 85 when
    // centred and at 70 when right-aligned.
    const double w = measure_.textwidth(t.text);
    const double x = t.horizontal == Tchartalign::center ? t.x - w / 2 : t.horizontal == Tchartalign::right ? t.x - w : t.x;
    // Level labels sit 3 pixels below their tick in PDF, 4 in SVG.
    const double y = t.vcentre ? pdfy(t.y - 1) : pdfy(t.y);
    const std::string size = std::to_string(fontsize_);
    // Yields the font's resource name and the operators that show the text; both belong in the
    // same BT ... ET block.
    const Tpdfshow show = fonts_.show(t.text, size);
    pdfstream("0 0 0 rg BT " + show.font + " " + size + " Tf " + svgnumber(x) + " " + svgnumber(y) + " Td " +
              show.shows + " ET ");
}

// Unlike text(), this takes the fill colour, so setfill() must come first. Both formats move the
// text 10 to the right.
void Tchartwriter::rotatedtext(const std::string &s, double x, double y, double angle) {
    if (format_ == Tchartformat::svg) {
        svgline("<text transform=\"translate(" + svgnumber(x + 10) + "," + svgnumber(y) + "),rotate(" +
                svgnumber(angle) + ")\" font-size=\"" + std::to_string(fontsize_) + "\" fill=\"" + svgcolor(fill_) +
                "\" font-family=\"Arial\">" + svgescape(s) + "</text>");
        return;
    }
    // SVG angles turn clockwise on a y axis pointing down, PDF angles the other way on one
    // pointing up, hence the minus. An angle of -90 gives c = 0 and sn = 1, text running upwards
    // in both.
    const double rad = -angle * 3.14159265358979323846 / 180;
    double c = std::cos(rad), sn = std::sin(rad);
    // The cosine of a right angle comes out near 6e-17, not 0. Such a value falls in the exponent
    // range, and PDF numbers have no exponent form.
    if (std::fabs(c) < 1e-8)
        c = 0;
    if (std::fabs(sn) < 1e-8)
        sn = 0;
    const std::string size = std::to_string(fontsize_);
    const Tpdfshow show = fonts_.show(s, size);
    pdfstream(pdfcolor(fill_) + " rg BT " + show.font + " " + size + " Tf " + svgnumber(c) + " " + svgnumber(sn) +
              " " + svgnumber(-sn) + " " + svgnumber(c) + " " + svgnumber(x + 10) + " " + svgnumber(pdfy(y)) +
              " Tm 0 0 Td " + show.shows + " ET ");
}
