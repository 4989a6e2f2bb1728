// The parts of an exported pass that the shape, chart and axis tests read:
// the layers' elements (inside the clip group of the SVG, inside the clip
// of the PDF page) and what the pass writes after them (axes, legend).
#pragma once

#include <string>

#include "graph/graphrender.h"
#include "graphtestutil.h"

struct Tpassparts {
    std::string svg, pdf;           // the layers
    std::string svgafter, pdfafter; // after the layers: axes, legend, title
};

inline Tpassparts renderparts(Tgraphfixture &f) {
    Tpassparts r;
    f.grc->svg = true;
    drawgraph(*f.grc);
    f.grc->svg = false;
    const std::string &svg = f.grc->svgfile;
    const std::string open = "<g clip-path=\"url(#cliprect)\">\r\n";
    const std::size_t a = svg.find(open), b = svg.find("</g>\r\n");
    if (a != std::string::npos && b != std::string::npos) {
        r.svg = svg.substr(a + open.size(), b - a - open.size());
        const std::size_t e = svg.rfind("</svg>");
        r.svgafter = svg.substr(b + 6, e - b - 6);
    }
    f.grc->pdf = true;
    drawgraph(*f.grc);
    f.grc->pdf = false;
    const std::string &file = f.grc->pdffile;
    const std::size_t streamend = file.rfind("endstream");
    const std::string content = file.substr(0, streamend);
    const std::size_t c = content.find(" re W n \r\n");
    // The layers' clip is closed by the first "Q " line at the outer level:
    // the grid's own q ... Q pair sits inside it.
    std::size_t d = std::string::npos;
    int depth = 0;
    for (std::size_t p = c == std::string::npos ? 0 : content.find("\r\n", c) + 2; p < content.size();) {
        const std::size_t eol = content.find("\r\n", p);
        const std::string line = content.substr(p, eol - p);
        if (line == "q ")
            ++depth;
        else if (line == "Q ") {
            if (depth == 0) {
                d = p;
                break;
            }
            --depth;
        }
        p = eol + 2;
    }
    if (c != std::string::npos && d != std::string::npos) {
        const std::size_t start = content.find("\r\n", c) + 2;
        r.pdf = content.substr(start, d - start);
        r.pdfafter = content.substr(d + 4);
    }
    return r;
}

inline int countof(const std::string &s, const std::string &what) {
    int n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size()))
        ++n;
    return n;
}
