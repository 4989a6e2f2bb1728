#include "graph/graphaxes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graphcolors.h"
#include "graph/graphexport.h"
#include "graph/graphformat.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"
#include "graph/textmeasure.h"
#include "platform/numformat.h"

namespace {

// Fixed labels are cut to this many characters, so that one long category
// name does not cover its neighbours.
constexpr std::size_t labelcut = 20;

double fontsize(const grcontext &grc) { return static_cast<double>(grc.fontsize); }

// The first n characters (code points) of a UTF-8 text.
std::string axisfirstchars(const std::string &s, std::size_t n) {
    std::size_t i = 0, count = 0;
    while (i < s.size() && count < n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
        ++count;
    }
    return s.substr(0, i);
}

std::string fixeddigits(double v, int decimals) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    // A value that rounds to zero shows no sign.
    if (!s.empty() && s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

// Fixed-point label: the value rounded to 7 significant digits, shown with
// `decimals` decimals; values of 8 or more integer digits in exponent form.
// The rounded text is read back by the program's own parser: the C library's
// would stop at the point of "7.5" where the locale's mark is a comma.
std::string fixedlabel(double v, int decimals) {
    if (!std::isfinite(v))
        return "0";
    decimals = std::clamp(decimals, 0, 18);
    if (std::fabs(v) >= 9999999.5)
        return gformat(v, 7);
    double rounded = v;
    trystrtofloat(gformat(v, 7), rounded);
    return fixeddigits(rounded, decimals);
}

// Exponent form with decimals + 1 significant digits and at least two
// exponent digits: "2.5E-05", "1.0E12" (positive exponents without a sign,
// as the program writes numbers elsewhere).
std::string exponentlabel(double v, int decimals) {
    if (!std::isfinite(v))
        return "0";
    decimals = std::clamp(decimals, 0, 16);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, decimals);
    const std::string_view t(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = t.find('e');
    std::string s(t.substr(0, e));
    int exponent = 0;
    std::string_view ex = t.substr(e + 1);
    if (!ex.empty() && ex.front() == '+')
        ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
    s += 'E';
    if (exponent < 0)
        s += '-';
    const std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 2)
        s += '0';
    return s + digits;
}

// General format with 3 significant digits, exponents of at least two digits.
std::string colourbarlabel(double v) {
    const std::string s = gformat(v, 3);
    const std::size_t e = s.find('E');
    if (e == std::string::npos)
        return s;
    const std::size_t d = s[e + 1] == '-' ? e + 2 : e + 1;
    if (s.size() - d >= 2)
        return s;
    std::string padded(s, 0, d);
    padded += '0';
    padded.append(s, d);
    return padded;
}

// A tick label: exponent form when the ticks need it, else fixed-point;
// on a logarithmic axis base^value in fixed-point.
std::string ticklabel(double v, int decimals, bool exponential, double base) {
    if (base > 0)
        return fixedlabel(std::pow(base, v), decimals);
    return exponential ? exponentlabel(v, decimals) : fixedlabel(v, decimals);
}

void svgline(grcontext &grc, double x1, double y1, double x2, double y2) {
    Tline l;
    l << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2
      << "\" stroke-width=\"1\" stroke=\"black\"/>";
    svgwriteln(grc, l.str());
}

// One black line in PDF coordinates.
void pdfline(grcontext &grc, double x1, double y1, double x2, double y2) {
    Tline l;
    l << "0 0 0 RG 1 w " << x1 << " " << y1 << " m " << x2 << " " << y2 << " l S ";
    pdfappend(grc, l.str());
}

// An axis line or tick in all three outputs (bitmap coordinates).
void axisline(grcontext &grc, Tcanvas &canvas, double x1, double y1, double x2, double y2) {
    canvas.drawline(x1, y1, x2, y2);
    if (grc.svg)
        svgline(grc, x1, y1, x2, y2);
    if (writingpdf(grc)) {
        const double H = graphheight(grc);
        pdfline(grc, x1, H - y1, x2, H - y2);
    }
}

// Text elements come in two attribute orders. Labels in the fill colour:
// x, y, font-size, fill, font-family, text-anchor (none when anchor is empty).
void svglabel(grcontext &grc, double x, double y, std::string_view anchor, std::string_view text) {
    Tline l;
    l << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << fontsize(grc) << "\" fill=\""
      << svgcolor(claBlack) << "\" font-family=\"Arial\"";
    if (!anchor.empty())
        l << " text-anchor=\"" << anchor << "\"";
    l << ">" << text << "</text>";
    svgwriteln(grc, l.str());
}

// Tick labels, titles and legend texts: x, y, font-size, text-anchor, fill
// "black", font-family.
void svgblacktext(grcontext &grc, double x, double y, std::string_view anchor, std::string_view text) {
    Tline l;
    l << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << fontsize(grc) << "\" text-anchor=\"" << anchor
      << "\" fill=\"black\" font-family=\"Arial\">" << text << "</text>";
    svgwriteln(grc, l.str());
}

// A text drawn on the canvas in a rectangle of its own size.
void placetext(Tcanvas &canvas, const std::string &text, double left, double top, const Ttextsize &ts) {
    canvas.drawtext(text, left, top, left + ts.width, top + ts.height, Ttextalign::center, Ttextalign::center);
}

struct Tticks {
    double start = 0, step = 0, end = 0;
    int decimals = 0;
    bool exponential = false;
    bool ok = false;
};

Tticks ticks(double lo, double hi, int n) {
    Tticks t;
    int failed = 1;
    niceticks(lo, hi, n, t.start, t.step, t.end, failed, t.decimals, t.exponential);
    t.ok = failed == 0 && t.step > 0 && std::isfinite(t.start) && std::isfinite(t.end);
    return t;
}

// Visits the tick values start, start + step, ... up to end (the summed
// value, as the labels show it, with the residue at 0 snapped away and the
// sum going on from the snapped value), keeping those inside lo..hi. An axis
// that ends on a tick has that tick labelled: the sum may reach the end a
// hair beyond it (6 plus ten steps of 0.2), so the end and the bounds are
// taken with a slack of a billionth of a step and such a tick stands on the
// bound. The count bound only guards against a step that vanishes against
// the values.
template <class Visit> void eachtick(const Tticks &t, double lo, double hi, int n, Visit visit) {
    const double slack = 1e-9 * t.step;
    double v = t.start;
    for (int guard = 0; v <= t.end + slack && guard <= std::max(n, 2) + 2; ++guard, v += t.step) {
        v = snaptick(v, t.step);
        if (lo - slack <= v && v <= hi + slack)
            visit(std::clamp(v, lo, hi));
    }
}

// Labels of a logarithmic axis stand this far apart at least: a line of
// text and a little more on the vertical axis, a few digits' width on the
// horizontal one.
double logspacing(const grcontext &grc, bool vertical) { return (vertical ? 2.0 : 4.0) * fontsize(grc); }

// Which axes show numeric ticks: the horizontal one unless fixed labels
// stand under it or it is hidden, the vertical one unless fixed labels stand
// beside it.
bool horizontalticks(const grcontext &grc) { return (!grc.xlabels || grc.flipaxes) && !grc.nohorizaxis; }
bool verticalticks(const grcontext &grc) { return !(grc.xlabels && grc.flipaxes) && !grc.ylabels; }

// Whether a colour bar label reads as its value: "1E04" does, "-0.333" for
// -1/3 does not.
bool exactlabel(std::string label, double v) {
    std::replace(label.begin(), label.end(), ',', '.'); // the decimal comma of some locales
    double read = 0;
    const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), read);
    return error == std::errc() && end == label.data() + label.size() && std::fabs(read - v) <= 1e-12 * std::fabs(v);
}

// The values the colour bar labels, as they stand beside the bar in room
// pixels: the ends and the thirds when those read as themselves; otherwise,
// when the ends are round numbers, the round numbers of the axes' ticks
// between them (a correlation scale of -1..1 reads -1, -0.5, 0, 0.5, 1
// instead of -0.333 and 0.333); otherwise the thirds when they fit, or the
// round numbers inside the scale, whose labels are short ("2E-05" where the
// thirds read "1.52E-05"), so that the bar stays in the margin beside the
// plot area instead of moving into it.
std::vector<double> colourbarvalues(double lo, double hi, double b, Tcanvas &canvas, double room) {
    auto fits = [&](const std::vector<double> &values) {
        for (double v : values)
            if (canvas.textsize(colourbarlabel(v)).width > room)
                return false;
        return true;
    };
    std::vector<double> thirds{lo, (2 * lo + hi) / 3, (lo + 2 * hi) / 3, hi};
    bool exact = true;
    for (double v : thirds)
        exact = exact && exactlabel(colourbarlabel(v), v);
    if (!(hi > lo) || (exact && fits(thirds)))
        return thirds;
    // As many labels as leave a fifth of a line between them, at most five.
    const double line = std::max(canvas.textsize("0").height, 1.0);
    const int most = std::clamp(static_cast<int>(b / (1.2 * line)) + 1, 2, 5);
    auto roundvalues = [&](bool ends) {
        for (int n = most; n >= 2; --n) {
            const Tticks t = ticks(lo, hi, n);
            if (!t.ok)
                break;
            const double slack = 1e-9 * t.step;
            std::vector<double> values;
            // A tick of 0 a hair below the scale's end is labelled 0, not
            // the end's "3.1E-16".
            eachtick(t, lo, hi, n, [&](double v) { values.push_back(std::fabs(v) <= slack ? 0.0 : v); });
            if (values.size() < 2 || values.size() > static_cast<std::size_t>(most) || !fits(values))
                continue;
            if (!ends || (std::fabs(values.front() - lo) <= slack && std::fabs(values.back() - hi) <= slack))
                return values;
        }
        return std::vector<double>{};
    };
    if (std::vector<double> v = roundvalues(true); !v.empty())
        return v;
    if (fits(thirds))
        return thirds;
    if (std::vector<double> v = roundvalues(false); !v.empty())
        return v;
    return thirds;
}

// The colour bar in the right margin with its labels beside it. The bar
// stands 45 pixels from the right edge and its labels 42, with the 39
// pixels up to 3 inside the edge for them (colourbarvalues chooses labels
// that fit). Only when none fit do bar and labels move left together until
// the labels end 3 pixels inside the edge.
//
// On the bitmap each row of the bar fills whole pixels: lines of width 1 on
// the fractional rows of y0 smeared two colours and the white beneath into
// every pixel, a paler scale than the cells it explains. Its rows run from
// the colour of the scale's minimum at the bottom to that of its maximum at
// the top, the colours the cells of those values have.
void colourbar(grcontext &grc, Tcanvas &canvas, double W, double H) {
    const double b = (H - 140) / 3, y0 = (b + H) / 2;
    const double lo = grc.colorscalemin, hi = grc.colorscalemax;
    const std::vector<double> values = colourbarvalues(lo, hi, b, canvas, 42 - 3);
    std::vector<std::string> labels;
    double widest = 0;
    for (double v : values) {
        labels.push_back(colourbarlabel(v));
        widest = std::max(widest, canvas.textsize(labels.back()).width);
    }
    const double lx = std::min(W - 42, W - 3 - widest), x1 = lx - 13, x2 = lx - 3;
    const int count = static_cast<int>(std::trunc(b));
    for (int i = 1; i <= count; ++i) {
        const double e = count > 1 ? static_cast<double>(i - 1) / (count - 1) : 0.5;
        const TAlphaColor k = valuetocolor(grc, lo + (hi - lo) * e);
        const double top = std::floor(y0 - i);
        canvas.setfill(k);
        canvas.fillrect(x1, top, x2, top + 1);
        if (grc.svg) {
            Tline l;
            l << "<line x1=\"" << x1 << "\" y1=\"" << y0 - i << "\" x2=\"" << x2 << "\" y2=\"" << y0 - i
              << "\" stroke-width=\"2.2\" stroke=\"" << svgcolor(k) << "\"/>";
            svgwriteln(grc, l.str());
        }
        if (writingpdf(grc)) {
            Tline l;
            l << pdfcolor(k) << " RG 2.0 w " << x1 << " " << H - y0 + i << " m " << x2 << " " << H - y0 + i
              << " l S ";
            pdfappend(grc, l.str());
        }
    }
    canvas.setfill(claBlack);
    for (std::size_t j = 0; j < values.size(); ++j) {
        const double row = hi > lo ? y0 - b * (values[j] - lo) / (hi - lo) : y0 - b * static_cast<double>(j) / 3;
        const Ttextsize ts = canvas.textsize(labels[j]);
        placetext(canvas, labels[j], lx, row - ts.height / 2, ts);
        if (grc.svg)
            svglabel(grc, lx, row + 3, "leading", labels[j]);
        if (writingpdf(grc))
            pdftext(grc, labels[j], lx, H - row - 3, claBlack, fontsize(grc));
    }
}

// The three names at the triangle's corners, wherever the viewport puts
// them (equal scales centre the triangle in the plot area): the first
// centred above the apex, the second ending at the left corner and the
// third starting at the right one, both hanging from the base.
void ternarylabels(grcontext &grc, Tcanvas &canvas, double /*W*/, double H) {
    const bool pdf = writingpdf(grc);
    // The first name's foot stands 4 pixels below the height 0.9, a little
    // above the apex (at sqrt(3)/2).
    double ax = 0.5, ay = 0.9, lx = 0, ly = 0, rx = 1, ry = 0;
    toscreen(grc, ax, ay);
    toscreen(grc, lx, ly);
    toscreen(grc, rx, ry);
    const double bottom = ay + 4;
    Ttextsize ts = canvas.textsize(grc.ternarylabel1);
    placetext(canvas, grc.ternarylabel1, ax - ts.width / 2, bottom - ts.height, ts);
    if (grc.svg)
        svglabel(grc, ax, bottom, "middle", xmlescape(grc.ternarylabel1));
    if (pdf)
        pdftext(grc, grc.ternarylabel1, ax - ts.width / 2, H - bottom, claBlack, fontsize(grc));

    ts = canvas.textsize(grc.ternarylabel2);
    placetext(canvas, grc.ternarylabel2, lx - ts.width, ly, ts);
    if (grc.svg)
        svglabel(grc, lx, ly + 3, "end", xmlescape(grc.ternarylabel2));
    if (pdf)
        pdftext(grc, grc.ternarylabel2, lx - ts.width, H - ly - 3, claBlack, fontsize(grc));

    ts = canvas.textsize(grc.ternarylabel3);
    placetext(canvas, grc.ternarylabel3, rx, ry, ts);
    if (grc.svg)
        svglabel(grc, rx, ry + 3, "", xmlescape(grc.ternarylabel3));
    if (pdf)
        pdftext(grc, grc.ternarylabel3, rx, H - ry - 3, claBlack, fontsize(grc));
}

// Entry i - 1 of a label list, cut; empty when the owner gave fewer labels.
std::string fixedlabeltext(const std::optional<std::vector<std::string>> &list, int i) {
    if (!list || i < 1 || static_cast<std::size_t>(i) > list->size())
        return {};
    return axisfirstchars((*list)[static_cast<std::size_t>(i - 1)], labelcut);
}

// A category name broken into lines no longer than room pixels, at its
// spaces or after a dot, dash, underscore or slash, so that a long name
// ("Mazda RX4 Wag", "Sepal.Length") stands whole in the margin instead of
// running past the picture's edge; none when one piece alone is longer
// than that (the name is then left out and counted).
std::vector<std::string> wrappedlabel(const Tcanvas &canvas, const std::string &label, double room) {
    if (canvas.textsize(label).width <= room)
        return {label};
    std::vector<std::string> lines;
    std::string line, piece;
    bool spaced = false; // the piece follows a space
    auto flush = [&](bool space) {
        if (!piece.empty()) {
            if (canvas.textsize(piece).width > room)
                return false;
            const std::string joined = line + (spaced && !line.empty() ? " " : "") + piece;
            if (line.empty() || canvas.textsize(joined).width <= room)
                line = joined;
            else {
                lines.push_back(line);
                line = piece;
            }
            piece.clear();
        }
        spaced = space;
        return true;
    };
    for (const char ch : label) {
        if (ch == ' ') {
            if (!flush(true))
                return {};
            continue;
        }
        piece += ch;
        if ((ch == '.' || ch == '-' || ch == '_' || ch == '/') && !flush(false))
            return {};
    }
    if (!flush(false))
        return {};
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The category names along an axis, one after the other: a name is drawn
// only clear of the last one drawn, so that a long list (150 row names
// beside a matrix) thins out to names that can be read instead of running
// into one smear; the names left out are counted for the plot's note.
struct Tlabelrun {
    bool any = false;
    double last = 0, lastextent = 0; // centre and extent along the axis of the last name drawn
    bool fits(grcontext &grc, double at, double extent) {
        if (any && std::fabs(at - last) < (extent + lastextent) / 2 + 2) {
            ++grc.droppedlabels;
            return false;
        }
        any = true;
        last = at;
        lastextent = extent;
        return true;
    }
};

// A fixed label standing left of the vertical axis at row py, ending at x = 57.
void leftlabel(grcontext &grc, Tcanvas &canvas, const std::string &label, double py, double svgy, double pdfdy) {
    const double H = graphheight(grc);
    const Ttextsize ts = canvas.textsize(label);
    placetext(canvas, label, 57 - ts.width, py - 7, ts);
    if (grc.svg)
        svglabel(grc, 57, svgy, "end", xmlescape(label));
    if (writingpdf(grc))
        pdftext(grc, label, 57 - ts.width, H - py - ts.height + pdfdy, claBlack, fontsize(grc));
}

// Where centred axes cross, in pixels from the plot area's left and bottom
// edges. An axis whose origin lies outside the plotted range runs along that
// edge instead: drawn through the origin it would leave the picture and take
// its scale with it (a plot of only negative loadings).
struct Taxisorigin {
    double x0, y0;
};

Taxisorigin axisorigin(const grcontext &grc) {
    auto inside = [](double lo, double hi) { return std::min(lo, hi) <= 0 && 0 <= std::max(lo, hi); };
    return {inside(grc.xscalestart, grc.xscaleend) ? grc.scalex * (0 - grc.xscalestart) : 0,
            inside(grc.yscalestart, grc.yscaleend) ? grc.scaley * (0 - grc.yscalestart) : 0};
}

// The title under the horizontal axis, centred, its top at `top`.
void horizontaltitle(grcontext &grc, Tcanvas &canvas, double W, double H, const std::string &title, double top) {
    const Ttextsize ts = canvas.textsize(title);
    placetext(canvas, title, W / 2 - ts.width / 2, top, ts);
    if (grc.svg)
        svgblacktext(grc, W / 2, top + 10, "middle", xmlescape(title));
    if (writingpdf(grc))
        pdftext(grc, title, W / 2 - ts.width / 2, H - top - 10, claBlack, fontsize(grc));
}

// The title reading upwards left of the vertical axis, from x = 10 as far
// left as tick or fixed labels reaching to x = `labelsleft` need (3 pixels
// clear of them), up to the bitmap's edge.
void verticaltitle(grcontext &grc, Tcanvas &canvas, double H, const std::string &title, double labelsleft) {
    const Ttextsize ts = canvas.textsize(title);
    const double left = std::max(0.0, std::min(10.0, labelsleft - 3 - ts.height));
    paintrotatedtext(grc, canvas, left, (H + ts.width) / 2, -90, title, claBlack);
}

// Whether the ticks and their labels hang from the lines through the
// origin; with marginticks they stand along the plot area's edges.
bool centredticks(const grcontext &grc) { return grc.centerAx && !grc.marginticks; }

// The label of the horizontal axis's tick at v: turned axes show the values
// absolute when asked.
std::string horizontallabel(const grcontext &grc, double v, const Tticks &t) {
    const double shown = grc.flipaxes && grc.absolutey ? std::fabs(v) : v;
    return ticklabel(shown, t.decimals, t.exponential, 0);
}

// The label of the vertical axis's tick at v: negated, absolute or 2^v as
// the context asks.
std::string verticallabel(const grcontext &grc, double v, const Tticks &t) {
    double shown = grc.negativey ? -v : v;
    if (grc.absolutey)
        shown = std::fabs(shown);
    return ticklabel(shown, t.decimals, t.exponential, grc.linearizey ? 2 : 0);
}

// The ticks of a linear axis from lo to hi drawn over `pixels` pixels: those
// of the count asked for, or of the largest smaller count whose labels stand
// apart, so that labels never run together ("1.780E051.785E05" on an axis of
// survey coordinates). Beside each other, horizontal labels keep half a
// digit's width between them; stacked, vertical ones must not overlap. The
// count only ever goes down, so an axis whose labels fit keeps its ticks;
// at two ticks the labels are as far apart as they can be.
Tticks spacedticks(const grcontext &grc, Tcanvas &canvas, double lo, double hi, int n, double pixels, bool vertical) {
    Tticks t = ticks(lo, hi, n);
    const bool centred = centredticks(grc);
    const double gap = vertical ? 0 : canvas.textsize("0").width / 2;
    double laststep = 0;
    for (int k = n; t.ok && k >= 2 && hi > lo && pixels > 0; --k) {
        const Tticks candidate = k == n ? t : ticks(lo, hi, k);
        if (!candidate.ok)
            break;
        if (candidate.step == laststep)
            continue; // the same ticks as the count above
        laststep = candidate.step;
        t = candidate;
        bool apart = true;
        double lastat = 0, lasthalf = 0;
        bool first = true;
        eachtick(t, lo, hi, k, [&](double v) {
            if (centred && v == 0)
                return;
            const std::string label = vertical ? verticallabel(grc, v, t) : horizontallabel(grc, v, t);
            const Ttextsize ts = canvas.textsize(label);
            const double at = (v - lo) / (hi - lo) * pixels, half = (vertical ? ts.height : ts.width) / 2;
            if (!first && at - lastat < lasthalf + half + gap - 1e-9)
                apart = false;
            first = false;
            lastat = at;
            lasthalf = half;
        });
        if (apart)
            break;
    }
    return t;
}

void horizontalaxis(grcontext &grc, Tcanvas &canvas, double W, double H) {
    const bool pdf = writingpdf(grc);
    const bool centred = centredticks(grc);
    const double y0 = centred ? axisorigin(grc).y0 : 0;
    auto tick = [&](double v, const std::string &label) {
        const double dx = grc.scalex * (v - grc.xscalestart);
        const double X = dx + 60;
        const Ttextsize ts = canvas.textsize(label);
        const double lift = centred ? y0 : 0; // ticks hang from the line through the origin
        axisline(grc, canvas, X, H - lift - 70, X, H - lift - 65);
        placetext(canvas, label, X - ts.width / 2, centred ? H - y0 - 63 : H - 65, ts);
        if (grc.svg)
            svgblacktext(grc, X, H - lift - 54, "middle", label);
        if (pdf)
            pdftext(grc, label, X - ts.width / 2, lift + 54, claBlack, fontsize(grc));
    };
    if (grc.logx) {
        for (const Tlogtick &k : logticks(grc.xscalestart, grc.xscaleend, W - 120, logspacing(grc, false)))
            tick(k.at, k.label);
    } else {
        const Tticks t = spacedticks(grc, canvas, grc.xscalestart, grc.xscaleend, grc.mintick, W - 120, false);
        if (t.ok)
            eachtick(t, grc.xscalestart, grc.xscaleend, grc.mintick, [&](double v) {
                if (centred && v == 0)
                    return;
                tick(v, horizontallabel(grc, v, t));
            });
    }
    horizontaltitle(grc, canvas, W, H, grc.flipaxes ? grc.ylabeltext : grc.xlabeltext, H - 45);
}

void verticalaxis(grcontext &grc, Tcanvas &canvas, double H) {
    const bool pdf = writingpdf(grc);
    const bool centred = centredticks(grc);
    const double x0 = centred ? axisorigin(grc).x0 : 0;
    double widest = 0; // of the labels left of the frame
    auto tick = [&](double v, const std::string &label) {
        const double dy = grc.scaley * (v - grc.yscalestart);
        const double Y = H - dy - 70;
        const Ttextsize ts = canvas.textsize(label);
        axisline(grc, canvas, x0 + 55, Y, x0 + 60, Y);
        placetext(canvas, label, x0 + 53 - ts.width, Y - ts.height / 2, ts);
        if (grc.svg)
            svgblacktext(grc, x0 + 52, H - dy - 66, "end", label);
        if (pdf)
            pdftext(grc, label, x0 + 53 - ts.width, dy + 66, claBlack, fontsize(grc));
        if (x0 == 0)
            widest = std::max(widest, ts.width);
    };
    // 2^value wins over a logarithmic axis when both are asked for.
    if (grc.logy && !grc.linearizey) {
        for (const Tlogtick &k :
             logticks(grc.yscalestart, grc.yscaleend, H - 70 - grc.topmargin, logspacing(grc, true)))
            tick(k.at, k.label);
    } else {
        const Tticks t =
            spacedticks(grc, canvas, grc.yscalestart, grc.yscaleend, grc.mintick2, H - 70 - grc.topmargin, true);
        if (t.ok)
            eachtick(t, grc.yscalestart, grc.yscaleend, grc.mintick2, [&](double v) {
                if (centred && v == 0)
                    return;
                tick(v, verticallabel(grc, v, t));
            });
    }
    verticaltitle(grc, canvas, H, grc.flipaxes ? grc.xlabeltext : grc.ylabeltext, 53 - widest);
}

// The mantissas of a grid: both ends of the range on the larger exponent,
// refined until at least two units lie between them, then rounded towards
// minus infinity for negative values. Returns the common exponent.
int gridmantissas(double lo, double hi, double &m1, double &m2) {
    int e1 = 0, e2 = 0;
    mantexp(lo, m1, e1);
    mantexp(hi, m2, e2);
    for (; e1 < e2; ++e1)
        m1 *= 0.1;
    for (; e2 < e1; ++e2)
        m2 *= 0.1;
    for (int guard = 0; m2 - m1 < 2 && guard < 400; ++guard) {
        m1 *= 10;
        m2 *= 10;
        --e1;
    }
    if (m1 < 0)
        m1 -= 1;
    if (m2 < 0)
        m2 -= 1;
    return e1;
}

// Visits the whole multiples of the common power of ten of lo..hi, refined
// until at least two units lie between them (gridmantissas). The unit is a
// power of ten in single precision, as the grid has always been placed. With
// droptop, a last unit whose whole mantissa equals hi is left out.
template <class Visit> void wholeunits(double lo, double hi, bool droptop, Visit visit) {
    double m1 = 0, m2 = 0;
    const int e = gridmantissas(lo, hi, m1, m2);
    if (droptop && std::trunc(m2) == hi)
        m2 -= 1;
    const double p = static_cast<float>(std::pow(10.0, e));
    if (std::isfinite(m1) && std::isfinite(m2))
        for (double k = std::trunc(m1 + 1); k <= std::trunc(m2); ++k)
            visit(k * p);
}

} // namespace

void paintgrid(grcontext &grc, Tcanvas &canvas) {
    if (grc.polargrid || !grc.bitmap)
        return;
    const double W = graphwidth(grc), H = graphheight(grc);
    const bool pdf = writingpdf(grc);
    canvas.setstroke(claGray, 1, TStrokeDash::Dash);
    if (pdf)
        pdfappend(grc, "q ");

    auto gridline = [&](double x1, double y1, double x2, double y2) {
        canvas.drawline(x1, y1, x2, y2);
        if (grc.svg) {
            Tline l;
            l << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2
              << "\" stroke-width=\"0.75\" stroke=\"gray\" stroke-dasharray=\"5,5\" />";
            svgwriteln(grc, l.str());
        }
        if (pdf) {
            Tline l;
            l << "[5] 0 d 0.75 w 0.5 0.5 0.5 RG " << x1 << " " << H - y1 << " m " << x2 << " " << H - y2 << " l S ";
            pdfappend(grc, l.str());
        }
    };

    // The lines go through the ticks of the axes. An axis without numeric
    // ticks (fixed labels, a hidden axis, a tick count of 1) keeps lines at
    // whole units, which go through fixed labels at whole positions.
    const Tticks xt = horizontalticks(grc)
                          ? spacedticks(grc, canvas, grc.xscalestart, grc.xscaleend, grc.mintick, W - 120, false)
                          : Tticks{};
    auto column = [&](double x) {
        const double px = 60 + grc.scalex * (x - grc.xscalestart);
        gridline(px, grc.topmargin, px, H - 70);
    };
    if (horizontalticks(grc) && grc.logx)
        for (const Tlogtick &k : logticks(grc.xscalestart, grc.xscaleend, W - 120, logspacing(grc, false)))
            column(k.at);
    else if (xt.ok)
        eachtick(xt, grc.xscalestart, grc.xscaleend, grc.mintick, column);
    else
        wholeunits(grc.xscalestart, grc.xscaleend, false, column);

    auto row = [&](double y) {
        const double py = H - 70 - grc.scaley * (y - grc.yscalestart);
        gridline(60, py, W - 60, py);
    };
    const Tticks yt = verticalticks(grc)
                          ? spacedticks(grc, canvas, grc.yscalestart, grc.yscaleend, grc.mintick2,
                                        H - 70 - grc.topmargin, true)
                          : Tticks{};
    if (verticalticks(grc) && grc.logy && !grc.linearizey)
        for (const Tlogtick &k :
             logticks(grc.yscalestart, grc.yscaleend, H - 70 - grc.topmargin, logspacing(grc, true)))
            row(k.at);
    else if (yt.ok)
        eachtick(yt, grc.yscalestart, grc.yscaleend, grc.mintick2, row);
    else
        wholeunits(grc.yscalestart, grc.yscaleend, true, row);

    if (pdf)
        pdfappend(grc, "Q ");
    canvas.setstroke(claGray, 1, TStrokeDash::Solid);
}

void paintcolourbar(grcontext &grc, Tcanvas &canvas) {
    if (!grc.bitmap || !grc.colorscale)
        return;
    colourbar(grc, canvas, graphwidth(grc), graphheight(grc));
    canvas.setstroke(claBlack, 1, TStrokeDash::Solid);
    canvas.setfill(claBlack);
}

void paintaxes(grcontext &grc, Tcanvas &canvas) {
    if (!grc.bitmap)
        return;
    const double W = graphwidth(grc), H = graphheight(grc);
    const bool pdf = writingpdf(grc);
    canvas.setstroke(claBlack, 1, TStrokeDash::Solid);
    canvas.setfill(claBlack);

    if (grc.colorscale)
        colourbar(grc, canvas, W, H);
    canvas.setstroke(claBlack, 1, TStrokeDash::Solid);
    canvas.setfill(claBlack);
    if (grc.ternary) {
        ternarylabels(grc, canvas, W, H);
        return;
    }

    if (grc.centerAx) {
        const auto [x0, y0] = axisorigin(grc);
        canvas.drawline(x0 + 60, grc.topmargin, x0 + 60, H - 70);
        canvas.drawline(60, H - y0 - 70, W - 60, H - y0 - 70);
        if (grc.svg) {
            svgline(grc, x0 + 60, grc.topmargin, x0 + 60, H - 70);
            svgline(grc, 60, H - y0 - 70, W - 60, H - y0 - 70);
        }
        if (pdf) {
            Tline l;
            l << "0 0 0 RG 1 w " << x0 + 60 << " " << H - grc.topmargin << " m " << x0 + 60 << " " << 70 << " l "
              << 60 << " " << y0 + 70 << " m " << W - 60 << " " << y0 + 70 << " l S ";
            pdfappend(grc, l.str());
        }
    }
    if ((!grc.centerAx || grc.marginticks) && !grc.frame) {
        axisline(grc, canvas, 60, grc.topmargin, 60, H - 70);
        if (!grc.nohorizaxis)
            axisline(grc, canvas, 60, H - 70, W - 60, H - 70);
    }

    if (grc.xlabels) {
        double lowest = H - 67, leftmost = 57; // how far the labels reach
        Tlabelrun run;
        const double a = grc.vertfontrotation, rad = a * std::numbers::pi / 180;
        const double sine = std::fabs(std::sin(rad)), cosine = std::fabs(std::cos(rad));
        // The length a name may take: down to the picture's bottom edge, or
        // left to its left edge; a longer one is broken into lines.
        const double room = grc.flipaxes ? 55 : sine > 0.2 ? 65 / sine : W;
        for (int i = 1; i <= grc.M; ++i) {
            const std::vector<std::string> lines = wrappedlabel(canvas, fixedlabeltext(grc.xlabelstringlist, i), room);
            if (lines.empty()) {
                ++grc.droppedlabels;
                continue;
            }
            const double h = canvas.textsize(lines[0]).height, k = static_cast<double>(lines.size());
            double widest = 0;
            for (const std::string &l : lines)
                widest = std::max(widest, canvas.textsize(l).width);
            if (!grc.flipaxes) {
                const double px = 60 + grc.scalex * (i + grc.xlabeloffset - grc.xscalestart);
                if (!run.fits(grc, px, widest * cosine + k * h * sine))
                    continue;
                for (std::size_t j = 0; j < lines.size(); ++j) {
                    const double tw = canvas.textsize(lines[j]).width, step = static_cast<double>(j);
                    paintrotatedtext(grc, canvas, px - tw * std::cos(rad) / 2 - 8 + (step - (k - 1) / 2) * h * std::sin(rad),
                                     H - 67 + tw * std::sin(rad) + step * h * std::cos(rad), -a, lines[j], claBlack);
                }
                lowest = std::max(lowest, H - 67 + widest * sine + k * h * cosine);
            } else {
                const double py = H - 70 - grc.scaley * (i + grc.xlabeloffset - grc.yscalestart);
                if (!run.fits(grc, py, k * h))
                    continue;
                for (std::size_t j = 0; j < lines.size(); ++j) {
                    const double pj = py + (static_cast<double>(j) - (k - 1) / 2) * h;
                    leftlabel(grc, canvas, lines[j], pj, pj + 3, 9);
                }
                leftmost = std::min(leftmost, 57 - widest);
            }
        }
        // The axis of the categories is titled too (the factor or variable
        // they are levels of), clear of its labels where the margin allows.
        if (!grc.flipaxes && !grc.nohorizaxis && !grc.xlabeltext.empty()) {
            const double th = canvas.textsize(grc.xlabeltext).height;
            horizontaltitle(grc, canvas, W, H, grc.xlabeltext, std::min(std::max(H - 45, lowest + 2), H - th));
        } else if (grc.flipaxes && !grc.xlabeltext.empty()) {
            verticaltitle(grc, canvas, H, grc.xlabeltext, leftmost);
        }
    }

    if (grc.ylabels) {
        Tlabelrun run;
        for (int i = 1; i <= grc.N; ++i) {
            const std::string label = fixedlabeltext(grc.ylabelstringlist, i);
            const double py = H - 70 - grc.scaley * (1 - i + grc.xlabeloffset - grc.yscalestart);
            if (!run.fits(grc, py, canvas.textsize(label).height))
                continue;
            leftlabel(grc, canvas, label, py, py + 3, 9);
        }
    }

    if (horizontalticks(grc))
        horizontalaxis(grc, canvas, W, H);
    if (verticalticks(grc))
        verticalaxis(grc, canvas, H);
}

namespace {

// Whether the legend is drawn at all: paintlegend's own conditions.
bool haslegend(const grcontext &grc) { return grc.legend && grc.bitmap && grc.legendstringlist; }

// The rows a legend of this step may take: the top margin may grow to half
// the picture's height (the plot area keeping at least half its usual
// height), never below the four rows the usual margin holds.
int mostlegendrows(double H, double step) { return std::max(4, static_cast<int>(std::floor((H / 2 - 22) / step))); }

// The top margin `rows` rows of `step` pixels need: the 12 pixels under the
// last row that four rows of 12 leave above the usual margin of 70.
double rowsmargin(int rows, double step) { return std::max(70.0, 10 + rows * step + 12); }

} // namespace

Tlegendlayout legendlayout(const grcontext &grc) {
    Tlegendlayout L;
    if (!haslegend(grc))
        return L;
    const double W = graphwidth(grc), H = graphheight(grc);
    const std::vector<std::string> &entries = *grc.legendstringlist;
    const int n = static_cast<int>(entries.size());
    // Only the entries a legend of this size could reach are measured: a
    // column takes at least 27 pixels from 60 on, and holds at most the
    // rows half the height has, so a sheet of 10^5 series measures a few
    // hundred names on each pass and not 10^5. A line's height is the
    // font's, the same for every name.
    const int mostcolumns = static_cast<int>(std::max(0.0, W - 60) / 27) + 2;
    const double reach = static_cast<double>(mostcolumns) * std::max(4, mostlegendrows(H, 12));
    std::vector<double> widths;
    double height = 0;
    for (int i = 0; i < n && i < reach; ++i) {
        const Ttextsize ts = textmeasure().measure(entries[static_cast<std::size_t>(i)], grc.font, fontsize(grc));
        widths.push_back(ts.width);
        height = std::max(height, ts.height);
    }
    // An entry past those measured never fits (it lies past the right edge).
    auto width = [&](int i) {
        return i < static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(i)]
                                                   : std::numeric_limits<double>::infinity();
    };
    // Rows 12 pixels apart, as far as the font allows: the glyphs of a line
    // fill about 0.85 of its measured height (the rest is the room under
    // the descenders), so a larger font gets its rows spread to that.
    L.step = std::max(12.0, std::round(0.85 * height));
    // Columns of `rows` entries. Spread over the width, column k starts at
    // 60 + k s, or only where the widest name of the column before ends,
    // 12 pixels clear (at a fixed step long names ran into the next
    // column); packed, each starts where the one before ends. Either fits
    // when every column's names end inside the picture, 4 pixels from its
    // right edge. A column that does not is left out, the first too: a
    // name cut at the picture's edge cannot be read, and the note counts
    // it where a reader looks for what is missing. Where category names
    // stand upright under the plot, that note takes the top right corner
    // (paintdroppednote), and the legend keeps clear of it.
    double right = W - 4;
    if (grc.axes && grc.xlabels && !grc.flipaxes)
        right -= textmeasure().measure("9999 names left out: no free place", grc.font, fontsize(grc)).width + 12;
    auto columns = [&](int rows, bool spread, int &fitting) {
        const int perstep = n / rows;
        const double s = spread && n > rows ? (W - 180) / perstep : 0;
        std::vector<double> x;
        double nextfree = 60;
        fitting = 0;
        for (int first = 0; first < n; first += rows) {
            const int k = first / rows;
            const double at = std::max(60 + k * s, nextfree);
            double widest = 0;
            for (int i = first; i < std::min(n, first + rows); ++i)
                widest = std::max(widest, width(i));
            if (at + 15 + widest > right)
                break;
            x.push_back(at);
            fitting = std::min(n, first + rows);
            nextfree = at + 15 + widest + 12;
        }
        return x;
    };
    const int most = mostlegendrows(H, L.step);
    for (int rows = 4;; ++rows) {
        int fitting = 0;
        L.rows = rows;
        L.columnx = columns(rows, true, fitting);
        if (fitting < n)
            L.columnx = columns(rows, false, fitting);
        L.shown = fitting;
        if (fitting == n || rows >= most || rows >= n)
            break;
    }
    return L;
}

std::vector<Tlegendbox> legendboxes(const grcontext &grc) {
    std::vector<Tlegendbox> out;
    const Tlegendlayout L = legendlayout(grc);
    for (int i = 1; i <= L.shown; ++i) {
        const double x = L.columnx[static_cast<std::size_t>((i - 1) / L.rows)];
        const double y = 10 + ((i - 1) % L.rows) * L.step;
        const Ttextsize ts = textmeasure().measure((*grc.legendstringlist)[static_cast<std::size_t>(i - 1)], grc.font,
                                                   fontsize(grc));
        out.push_back({x, y + 6 - ts.height / 2, x + 15 + ts.width, y + 6 + ts.height / 2});
    }
    return out;
}

double legendmargin(const grcontext &grc) {
    if (!haslegend(grc))
        return 70;
    const Tlegendlayout L = legendlayout(grc);
    return rowsmargin(std::min(L.rows, std::max(1, L.shown)), L.step);
}

void paintlegend(grcontext &grc, Tcanvas &canvas) {
    if (!haslegend(grc))
        return;
    const double H = graphheight(grc);
    const bool pdf = writingpdf(grc);
    const std::vector<std::string> &entries = *grc.legendstringlist;
    const Tlegendlayout L = legendlayout(grc);
    grc.droppedlabels += static_cast<int>(entries.size()) - L.shown;
    for (int i = 1; i <= L.shown; ++i) {
        const double x = L.columnx[static_cast<std::size_t>((i - 1) / L.rows)];
        const double y = 10 + ((i - 1) % L.rows) * L.step;
        // An entry without a colour of its own is drawn black.
        const TAlphaColor c = i < grc.legendcolors.length() ? grc.legendcolors[i] : claBlack;
        canvas.setstroke(c, 5, TStrokeDash::Solid);
        canvas.drawline(x, y + 6, x + 10, y + 6);
        if (grc.svg) {
            Tline l;
            l << "<line x1=\"" << x << "\" y1=\"" << y + 6 << "\" x2=\"" << x + 10 << "\" y2=\"" << y + 6
              << "\" stroke-width=\"5\" stroke=\"" << svgcolor(c) << "\"/>";
            svgwriteln(grc, l.str());
        }
        if (pdf) {
            Tline l;
            l << pdfcolor(c) << " RG 5 w " << x << " " << H - y - 6 << " m " << x + 10 << " " << H - y - 6 << " l S ";
            pdfappend(grc, l.str());
        }
        const std::string &text = entries[static_cast<std::size_t>(i - 1)];
        const Ttextsize ts = canvas.textsize(text);
        canvas.setfill(claBlack);
        placetext(canvas, text, x + 15, y + 6 - ts.height / 2, ts);
        if (grc.svg)
            svgblacktext(grc, x + 15, y + 10, "leading", xmlescape(text));
        if (pdf)
            pdftext(grc, text, x + 15, H - y - 10, claBlack, fontsize(grc));
    }
}
