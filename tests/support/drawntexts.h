// The texts an SVG pass of a graph writes, in order: what a reader sees of
// the graph's titles, tick labels and legend, for tests that check them.
#pragma once

#include <string>
#include <vector>

#include "graph/graphrender.h"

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
