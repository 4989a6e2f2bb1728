// What a reader of a graph's SVG sees of its texts: whether any two of them
// overprint, whether a mark or a line drawn in the plot area runs through
// one, and whether each lies inside the picture. Read from the SVG a render
// writes, as an export does, so that it holds for whatever road a plot took
// to draw its texts.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "graph/graphscale.h"
#include "platform/numformat.h"
#include "support/drawntexts.h"
#include "support/svgmarks.h"

// A mark in the plot area as the SVG draws it: a segment (a line, a side
// of a path, a chord of an outline) or a small filled box (a point symbol).
struct Tsvgmark {
    bool box = false;
    double x1, y1, x2, y2; // the segment's ends, or the box's corners
};

// The marks inside the plot area's clip group. Circles and rectangles up to
// `symbol` pixels across are point symbols, whole boxes; larger ones
// (bubbles, Venn sets, tiles) are their outlines, which a name may stand
// inside but not across. Ellipses are outlines too.
inline std::vector<Tsvgmark> svgplotmarks(const std::string &svg, double symbol = 12) {
    std::vector<Tsvgmark> out;
    const std::size_t open = svg.find("<g clip-path=\"url(#cliprect)\">");
    if (open == std::string::npos)
        return out;
    const std::string body = svg.substr(open, svg.find("</g>", open) - open);
    auto number = [](const std::string &s) {
        double v = 0;
        return trystrtofloat(s, v) ? v : 0.0;
    };
    auto outline = [&](double cx, double cy, double rx, double ry, double degrees) {
        const double a = degrees * 3.14159265358979324 / 180, c = std::cos(a), s = std::sin(a);
        double px = 0, py = 0;
        for (int k = 0; k <= 96; ++k) {
            const double t = 2 * 3.14159265358979324 * k / 96, u = rx * std::cos(t), v = ry * std::sin(t);
            const double x = cx + u * c - v * s, y = cy + u * s + v * c;
            if (k > 0)
                out.push_back({false, px, py, x, y});
            px = x;
            py = y;
        }
    };
    // Elements may span lines (an ellipse's attributes are written one per
    // line): each runs from '<' to its '>'.
    for (std::size_t p = body.find('<'); p != std::string::npos; p = body.find('<', p + 1)) {
        const std::size_t end = body.find('>', p);
        std::string e = body.substr(p, end - p);
        std::replace(e.begin(), e.end(), '\n', ' ');
        if (e.rfind("<line ", 0) == 0) {
            out.push_back({false, number(svgattribute(e, "x1")), number(svgattribute(e, "y1")),
                           number(svgattribute(e, "x2")), number(svgattribute(e, "y2"))});
        } else if (e.rfind("<circle ", 0) == 0) {
            const double cx = number(svgattribute(e, "cx")), cy = number(svgattribute(e, "cy"));
            const double r = number(svgattribute(e, "r"));
            if (2 * r <= symbol)
                out.push_back({true, cx - r, cy - r, cx + r, cy + r});
            else
                outline(cx, cy, r, r, 0);
        } else if (e.rfind("<ellipse ", 0) == 0) {
            const double cx = number(svgattribute(e, "cx")), cy = number(svgattribute(e, "cy"));
            const std::string t = svgattribute(e, "transform");
            double degrees = 0;
            if (t.rfind("rotate(", 0) == 0)
                degrees = number(t.substr(7, t.find(',') - 7));
            outline(cx, cy, number(svgattribute(e, "rx")), number(svgattribute(e, "ry")), degrees);
        } else if (e.rfind("<rect ", 0) == 0) {
            const double x = number(svgattribute(e, "x")), y = number(svgattribute(e, "y"));
            const double w = number(svgattribute(e, "width")), h = number(svgattribute(e, "height"));
            if (w <= symbol && h <= symbol)
                out.push_back({true, x, y, x + w, y + h});
            else
                for (const auto &[a, b, c, d] : {std::array<double, 4>{x, y, x + w, y}, {x + w, y, x + w, y + h},
                                                 {x + w, y + h, x, y + h}, {x, y + h, x, y}})
                    out.push_back({false, a, b, c, d});
        } else if (e.rfind("<path ", 0) == 0 || e.rfind("<polyline ", 0) == 0 || e.rfind("<polygon ", 0) == 0) {
            // "M x y L x y ..." as the engine writes its paths; a new "M"
            // starts a new run.
            const std::string d = e.rfind("<path ", 0) == 0 ? svgattribute(e, "d") : svgattribute(e, "points");
            std::vector<double> run;
            auto flush = [&] {
                for (std::size_t i = 2; i + 1 < run.size(); i += 2)
                    out.push_back({false, run[i - 2], run[i - 1], run[i], run[i + 1]});
                run.clear();
            };
            std::string token;
            auto take = [&] {
                double v = 0;
                if (!token.empty() && trystrtofloat(token, v))
                    run.push_back(v);
                token.clear();
            };
            for (char c : d) {
                if (c == 'M') {
                    take();
                    flush();
                } else if (c == ' ' || c == ',' || std::isalpha(static_cast<unsigned char>(c))) {
                    take();
                } else {
                    token += c;
                }
            }
            take();
            flush();
        }
    }
    return out;
}

// "" when the SVG a render of g writes holds its texts apart from each
// other and from the marks and lines of the plot area, each inside the
// picture; otherwise the first fault, in words. Boxes that meet by less
// than half a pixel do not count. `symbol` as for svgplotmarks.
inline std::string svglabelfault(grcontext &g, double symbol = 12) {
    const std::vector<Tsvgtextbox> boxes = svgtextboxes(g);
    const std::string svg = g.svgfile;
    const double W = graphwidth(g), H = graphheight(g), slack = 0.5;
    for (const Tsvgtextbox &b : boxes)
        if (b.l < -slack || b.t < -slack || b.r > W + slack || b.b > H + slack)
            return "\"" + b.text + "\" reaches out of the picture";
    if (const std::string o = svgtextoverlap(boxes); !o.empty())
        return o;
    for (const Tsvgmark &m : svgplotmarks(svg, symbol))
        for (const Tsvgtextbox &b : boxes) {
            const double l = b.l + slack, t = b.t + slack, r = b.r - slack, bt = b.b - slack;
            if (m.box) {
                if (m.x1 < r && l < m.x2 && m.y1 < bt && t < m.y2)
                    return "\"" + b.text + "\" covers a point symbol at " + floattostr((m.x1 + m.x2) / 2) + ", " +
                           floattostr((m.y1 + m.y2) / 2);
                continue;
            }
            double x1 = m.x1, y1 = m.y1, x2 = m.x2, y2 = m.y2;
            if (clipline(x1, y1, x2, y2, l, r, t, bt))
                return "a line from " + floattostr(m.x1) + ", " + floattostr(m.y1) + " to " + floattostr(m.x2) + ", " +
                       floattostr(m.y2) + " runs through \"" + b.text + "\"";
        }
    return "";
}

// The count of names a render left out, read from its note; 0 without one.
inline int svgdroppedcount(const std::string &svg) {
    const std::size_t p = svg.find(" left out: no free place");
    if (p == std::string::npos)
        return 0;
    const std::size_t gt = svg.rfind('>', p);
    const std::string words = svg.substr(gt + 1, p - gt - 1);
    double v = 0;
    return trystrtofloat(words.substr(0, words.find(' ')), v) ? static_cast<int>(v) : -1;
}
