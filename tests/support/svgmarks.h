// What a reader of a graph's SVG sees of its marks and tick labels: whether
// every mark drawn in the plot area lies inside the frame (not on it, where
// the frame's own line hides it), and whether the tick labels of each axis
// stand apart. Both read the SVG a render writes, as an export does.
#pragma once

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graph/graphrender.h"
#include "graph/textmeasure.h"
#include "platform/numformat.h"
#include "support/drawntexts.h"

// The SVG of one render of the context, as an export writes it.
inline std::string rendersvg(grcontext &g) {
    g.svg = true;
    drawgraph(g);
    g.svg = false;
    return g.svgfile;
}

// A number as the SVG writes it, read with the program's own parser (the C
// library's follows the locale, and under a comma locale reads "12.5" as
// 12); NaN for a text that is no number, so that a test sees it.
inline double svgnumber(std::string_view s) {
    double v = 0;
    return trystrtofloat(s, v) ? v : std::nan("");
}

// The numbers of a path's "d" or a polygon's "points": runs of digits,
// signs, points and exponents, split at blanks, commas and the path's
// command letters.
inline std::vector<double> svgnumbers(std::string_view d) {
    std::vector<double> out;
    std::string token;
    auto take = [&] {
        if (!token.empty())
            out.push_back(svgnumber(token));
        token.clear();
    };
    for (std::size_t i = 0; i < d.size(); ++i) {
        const char c = d[i];
        const bool exponent = (c == 'e' || c == 'E') && !token.empty() && i + 1 < d.size() &&
                              (std::isdigit(static_cast<unsigned char>(d[i + 1])) || d[i + 1] == '-' || d[i + 1] == '+');
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || exponent ||
            ((c == '-' || c == '+') && (token.empty() || token.back() == 'e' || token.back() == 'E'))) {
            if ((c == '-' || c == '+') && !token.empty() && token.back() != 'e' && token.back() != 'E')
                take();
            token += c;
        } else {
            take();
        }
    }
    take();
    return out;
}

// The value of attribute `name` of the element text e, "" when it has none.
inline std::string svgattribute(const std::string &e, const char *name) {
    const std::string key = std::string(" ") + name + "=\"";
    const std::size_t a = e.find(key);
    if (a == std::string::npos)
        return {};
    const std::size_t from = a + key.size();
    return e.substr(from, e.find('"', from) - from);
}

// The points of the marks drawn inside the plot area's clip group: the ends
// of lines, the points of paths, and the four extreme points of circles.
inline std::vector<std::pair<double, double>> svgmarkpoints(const std::string &svg) {
    std::vector<std::pair<double, double>> out;
    const std::size_t open = svg.find("<g clip-path=\"url(#cliprect)\">");
    if (open == std::string::npos)
        return out;
    const std::size_t close = svg.find("</g>", open);
    const std::string body = svg.substr(open, close - open);
    auto number = [](const std::string &s) { return svgnumber(s); };
    for (std::size_t p = body.find('<'); p != std::string::npos; p = body.find('<', p + 1)) {
        const std::size_t end = body.find('>', p);
        const std::string e = body.substr(p, end - p);
        if (e.rfind("<line ", 0) == 0) {
            out.push_back({number(svgattribute(e, "x1")), number(svgattribute(e, "y1"))});
            out.push_back({number(svgattribute(e, "x2")), number(svgattribute(e, "y2"))});
        } else if (e.rfind("<circle ", 0) == 0) {
            const double cx = number(svgattribute(e, "cx")), cy = number(svgattribute(e, "cy"));
            const double r = number(svgattribute(e, "r"));
            for (auto [dx, dy] : {std::pair{-r, 0.0}, {r, 0.0}, {0.0, -r}, {0.0, r}})
                out.push_back({cx + dx, cy + dy});
        } else if (e.rfind("<path ", 0) == 0) {
            // "M x y L x y ..." as the engine writes its paths.
            const std::vector<double> values = svgnumbers(svgattribute(e, "d"));
            for (std::size_t i = 0; i + 1 < values.size(); i += 2)
                out.push_back({values[i], values[i + 1]});
        }
    }
    return out;
}

// "" when every point of every mark in the plot area lies inside the frame
// by at least `clear` pixels (the frame is a line of 1 pixel on the plot
// area's edge: a mark on it cannot be seen), otherwise the first that does
// not.
inline std::string svgmarkframefault(grcontext &g, double clear = 1) {
    const std::string svg = rendersvg(g);
    const double W = graphwidth(g), H = graphheight(g);
    const std::vector<std::pair<double, double>> points = svgmarkpoints(svg);
    if (points.empty())
        return "no marks drawn in the plot area";
    for (auto [x, y] : points)
        if (x < 60 + clear || x > W - 60 - clear || y < 70 + clear || y > H - 70 - clear)
            return "a mark reaches (" + std::to_string(x) + ", " + std::to_string(y) + "), on or beyond the frame of a " +
                   std::to_string(W) + " x " + std::to_string(H) + " picture";
    return "";
}

// A tick label as the SVG writes it: its text and its extent along its axis
// (left to right under the plot area, top to bottom left of it), measured by
// the engine's text measure.
struct Tsvgticklabel {
    double from, to;
    std::string text;
    bool operator<(const Tsvgticklabel &o) const { return from < o.from; }
};

// The tick labels of the horizontal axis (centred under the plot area) or of
// the vertical one (ending left of it), in the order of their places.
inline std::vector<Tsvgticklabel> svgticklabels(grcontext &g, bool horizontal) {
    const std::string svg = rendersvg(g);
    const double H = graphheight(g);
    std::vector<Tsvgticklabel> out;
    for (std::size_t p = svg.find("<text "); p != std::string::npos; p = svg.find("<text ", p + 1)) {
        const std::size_t close = svg.find('>', p);
        const std::string e = svg.substr(p, close - p);
        if (e.find("transform") != std::string::npos)
            continue;
        const std::string text = svg.substr(close + 1, svg.find("</text>", close) - close - 1);
        if (text == g.xlabeltext || text == g.ylabeltext)
            continue;
        const double x = svgnumber(svgattribute(e, "x"));
        const double y = svgnumber(svgattribute(e, "y"));
        const Ttextsize ts = textmeasure().measure(text, g.font, g.fontsize);
        const std::string anchor = svgattribute(e, "text-anchor");
        if (horizontal && anchor == "middle" && y > H - 70)
            out.push_back({x - ts.width / 2, x + ts.width / 2, text});
        else if (!horizontal && anchor == "end" && x <= 60)
            out.push_back({y - ts.height, y, text});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// "" when the tick labels of each axis stand apart: those under the plot
// area each end at least 2 pixels before the next begins, those left of it
// do not overlap one above the other. Otherwise the first two that run
// together.
inline std::string ticklabeloverlapfault(grcontext &g) {
    for (const bool horizontal : {true, false}) {
        const std::vector<Tsvgticklabel> labels = svgticklabels(g, horizontal);
        const double gap = horizontal ? 2 : 0;
        for (std::size_t i = 1; i < labels.size(); ++i)
            if (labels[i - 1].to + gap > labels[i].from)
                return "the tick labels \"" + labels[i - 1].text + "\" and \"" + labels[i].text + "\" run together";
    }
    return "";
}

// The rectangle of the clip path "cliprect" an SVG declares (left, top,
// right, bottom); false when it declares none.
inline bool svgcliprect(const std::string &svg, double &l, double &t, double &r, double &b) {
    const std::size_t at = svg.find("<clipPath id=\"cliprect\">");
    if (at == std::string::npos)
        return false;
    const std::string e = svg.substr(svg.find("<rect ", at), svg.find("/>", at) - svg.find("<rect ", at));
    double x = 0, y = 0, w = 0, h = 0;
    if (!trystrtofloat(svgattribute(e, "x"), x) || !trystrtofloat(svgattribute(e, "y"), y) ||
        !trystrtofloat(svgattribute(e, "width"), w) || !trystrtofloat(svgattribute(e, "height"), h))
        return false;
    l = x;
    t = y;
    r = x + w;
    b = y + h;
    return true;
}

// For a plot without a frame, whose marks and names may reach past the
// frame's place: "" when every mark of the plot area and every text the SVG
// writes lies inside its clip rectangle and the picture, so that a reader of
// the file sees each whole, as the screen shows it; otherwise the first that
// does not. (With a frame the axes' texts stand outside the clip rectangle
// by design: svgmarkframefault checks such a plot.)
inline std::string svgclipfault(grcontext &g) {
    const std::string svg = rendersvg(g);
    double l = 0, t = 0, r = 0, b = 0;
    if (!svgcliprect(svg, l, t, r, b))
        return "no clip rectangle";
    const double W = graphwidth(g), H = graphheight(g);
    l = std::max(l, 0.0);
    t = std::max(t, 0.0);
    r = std::min(r, W);
    b = std::min(b, H);
    const std::string where = " outside the clip rectangle " + floattostr(l) + ", " + floattostr(t) + " - " +
                              floattostr(r) + ", " + floattostr(b);
    for (auto [x, y] : svgmarkpoints(svg))
        if (x < l || x > r || y < t || y > b)
            return "a mark reaches (" + floattostr(x) + ", " + floattostr(y) + ")" + where;
    for (const Tsvgtextbox &box : svgtextboxes(g))
        if (box.l < l - 0.5 || box.r > r + 0.5 || box.t < t - 0.5 || box.b > b + 0.5)
            return "\"" + box.text + "\" spans " + floattostr(box.l) + ", " + floattostr(box.t) + " - " +
                   floattostr(box.r) + ", " + floattostr(box.b) + where;
    return "";
}

// With ZORV_SCREENSHOTS set to a folder, the SVG an export of the graph
// writes is kept there under `name`, beside the window's screenshot, for a
// person to look at; without it nothing is written.
inline void keepsvg(grcontext &g, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    const std::string svg = rendersvg(g);
    QFile f(QString::fromLocal8Bit(dir) + "/" + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(svg.data(), static_cast<qint64>(svg.size()));
}

// One entry of the legend an SVG holds: its swatch's colour ("rgb(r,g,b)")
// and its name (as escaped in the file).
struct Tsvglegendentry {
    std::string colour, name;
};

// The legend's entries in the order drawn: the thick swatch lines drawn
// after the plot area's clip group, each with the text that follows it.
inline std::vector<Tsvglegendentry> svglegend(const std::string &svg) {
    std::vector<Tsvglegendentry> out;
    const std::size_t plotend = svg.find("</g>");
    if (plotend == std::string::npos)
        return out;
    for (std::size_t p = svg.find("<line ", plotend); p != std::string::npos; p = svg.find("<line ", p + 1)) {
        const std::string e = svg.substr(p, svg.find('>', p) - p);
        if (svgattribute(e, "stroke-width") != "5")
            continue;
        const std::size_t t = svg.find("<text ", p);
        if (t == std::string::npos)
            break;
        const std::size_t close = svg.find('>', t);
        out.push_back({svgattribute(e, "stroke"), svg.substr(close + 1, svg.find("</text>", close) - close - 1)});
    }
    return out;
}
