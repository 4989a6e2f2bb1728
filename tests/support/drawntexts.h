// The texts an SVG pass of a graph writes, in order: what a reader sees of
// the graph's titles, tick labels and legend, for tests that check them.
#pragma once

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "graph/graphrender.h"
#include "graph/textmeasure.h"
#include "platform/numformat.h"

inline std::vector<std::string> drawntexts(grcontext &g) {
    g.svg = true;
    drawgraph(g);
    g.svg = false;
    std::vector<std::string> out;
    const std::string &svg = g.svgfile;
    for (std::size_t p = svg.find("<text "); p != std::string::npos; p = svg.find("<text ", p + 1)) {
        const std::size_t a = svg.find('>', p) + 1;
        out.push_back(svg.substr(a, svg.find("</text>", a) - a));
    }
    return out;
}

// The texts an SVG pass of a graph writes, each as the box it covers,
// measured by the engine's text measure: a rotated one (translated to its
// baseline's start, turned by -90) reading upwards from there; the others
// with their top 10 pixels above their SVG y, starting at x, ending there
// (anchor "end") or centred on it (anchor "middle").
struct Tsvgtextbox {
    std::string text;
    double l, t, r, b;
};
inline std::vector<Tsvgtextbox> svgtextboxes(grcontext &g) {
    g.svg = true;
    drawgraph(g);
    g.svg = false;
    const std::string &svg = g.svgfile;
    std::vector<Tsvgtextbox> out;
    // The number that starts at p, read with the program's own parser (the
    // C library's follows the locale and stops at the point under a comma
    // locale); NaN when there is none.
    auto number = [&](std::size_t p) {
        std::size_t end = p;
        while (end < svg.size() && (std::isdigit(static_cast<unsigned char>(svg[end])) || svg[end] == '.' ||
                                    svg[end] == '-' || svg[end] == '+' || svg[end] == 'e' || svg[end] == 'E'))
            ++end;
        double v = 0;
        return trystrtofloat(std::string_view(svg).substr(p, end - p), v) ? v : std::nan("");
    };
    for (std::size_t p = svg.find("<text "); p != std::string::npos; p = svg.find("<text ", p + 1)) {
        const std::size_t close = svg.find('>', p);
        const std::string e = svg.substr(p, close - p);
        const std::string text = svg.substr(close + 1, svg.find("</text>", close) - close - 1);
        const Ttextsize ts = textmeasure().measure(text, g.font, g.fontsize);
        const std::size_t tr = e.find("translate(");
        if (tr != std::string::npos) {
            const double x = number(p + tr + 10), y = number(p + e.find(',', tr) + 1);
            out.push_back({text, x - 10, y - ts.width, x - 10 + ts.height, y});
            continue;
        }
        const double x = number(p + e.find(" x=\"") + 4), y = number(p + e.find(" y=\"") + 4);
        const double l = e.find("\"end\"") != std::string::npos      ? x - ts.width
                         : e.find("\"middle\"") != std::string::npos ? x - ts.width / 2
                                                                      : x;
        out.push_back({text, l, y - 10, l + ts.width, y - 10 + ts.height});
    }
    return out;
}

// "" when no two of the boxes meet (by more than half a pixel); otherwise
// the first two that do.
inline std::string svgtextoverlap(const std::vector<Tsvgtextbox> &boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Tsvgtextbox &a = boxes[i], &b = boxes[j];
            if (a.l + 0.5 < b.r && b.l < a.r - 0.5 && a.t + 0.5 < b.b && b.t < a.b - 0.5)
                return "\"" + a.text + "\" over \"" + b.text + "\"";
        }
    return "";
}

// The text a plot writes when it left names out for want of room.
inline std::string droppednote(int dropped) {
    return std::to_string(dropped) + (dropped == 1 ? " name" : " names") + " left out: no free place";
}
