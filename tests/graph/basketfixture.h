// A graphic for the basket's tests: every object kind, each with values of
// its own in every field, a Matrix with its row and column 0, a Bbitmap with
// an image of its own; the context with every field of a graph off its
// default, its export flags (svg, pdf) alone left false.
#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graph/graphUnit.h"

inline grcontextP everybasketfield() {
    auto g = std::make_unique<grcontext>();
    g->name = "Every kind \xC2\xB5";
    g->thumbnail = QImage(80, 80, QImage::Format_ARGB32);
    g->thumbnail.fill(QColor(10, 200, 30));
    for (int k = 0; k < otypecount; ++k) {
        grobject o;
        const double b = k * 100;
        double *fields[] = {&o.x1, &o.y1, &o.z1, &o.x2, &o.y2, &o.z2, &o.x1r, &o.setmore().x2r, &o.y1r,
                            &o.setmore().y2r, &o.setmore().z1r, &o.setmore().z2r, &o.r, &o.setmore().a1,
                            &o.setmore().a2, &o.setmore().fillValue, &o.width};
        for (int f = 0; f < 17; ++f)
            *fields[f] = b + f + 0.25;
        o.Color = 0x80000000u + static_cast<TAlphaColor>(k);
        o.fillColor = 0x12345678u + static_cast<TAlphaColor>(k);
        o.style = static_cast<TStrokeDash>(k % 6);
        o.text = k % 2 ? "text " + std::to_string(k) : "\xE2\x82\xAC" + std::to_string(k);
        o.tag = k % 4 + (k == 7 ? 10 : 0) - (k == 8 ? 70000 : 0);
        o.otyp = static_cast<otype>(k);
        o.symbol = k * 3;
        o.visible = k % 2 == 0;
        o.colormapped = k % 3 == 0;
        // Each of the four flags both ways over the kinds, pin too.
        o.setmore().pin = k % 5 - 1;
        o.transparent = k % 2 == 1;
        o.nostroke = k % 4 >= 2;
        o.force_nofill = k % 8 >= 4;
        // The file carries the point lists of every kind, not only of the
        // kinds that draw them.
        o.pointlistx = {1.5, -2, 1e300, b};
        o.pointlisty = {0, 4, -1e-300};
        if (o.otyp == otype::Matrix) {
            o.setmore().matrix.setlength(3, 4);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j)
                    o.setmore().matrix[i][j] = i * 10 + j + 0.5;
        }
        if (o.otyp == otype::Bbitmap) {
            o.setmore().bitmap = QImage(5, 3, QImage::Format_ARGB32);
            o.setmore().bitmap.fill(QColor(1, 2, 3, 200));
            o.setmore().bitmap.setPixel(4, 2, qRgba(250, 0, 0, 255));
        }
        g->grobjects.push_back(o);
    }
    double *doubles[] = {&g->height,        &g->width,        &g->xscalestart,   &g->yscalestart, &g->ellipselevel,
                         &g->symbolsize,    &g->xscaleend,    &g->yscaleend,     &g->doublescalefact,
                         &g->colorscalemin, &g->colorscalemax, &g->scalex,       &g->scaley,      &g->xlabeloffset};
    for (int i = 0; i < 14; ++i)
        *doubles[i] = -3.5 + i * 7.125;
    int *ints[] = {&g->M, &g->vertfontrotation, &g->mintick, &g->mintick2, &g->penwidth, &g->colorscheme};
    for (int i = 0; i < 6; ++i)
        *ints[i] = 100000 * i - 7;
    g->fontsize = 13.5f;
    bool *flags[] = {&g->xlabels,   &g->grid,         &g->axes,        &g->centerAx,    &g->colors,
                     &g->polargrid, &g->colorscale,   &g->ternary,     &g->legend,      &g->absolutey,
                     &g->negativey, &g->pointsymbols, &g->filledpoly,  &g->frame,       &g->blue,
                     &g->nohorizaxis, &g->doublescale, &g->flipaxes};
    for (bool *f : flags)
        *f = !*f;
    g->xlabeltext = "x label";
    g->ylabeltext = std::string(300, 'y');
    g->title = "Title \xC2\xB5m";
    g->ternarylabel1 = "A";
    g->ternarylabel2 = "";
    g->ternarylabel3 = "\xE6\x97\xA5\xE6\x9C\xAC";
    g->font = "Segoe UI";
    // the fields of the basket file's later section
    g->N = 4;
    g->ylabels = g->linearizey = g->logx = g->logy = g->fixedlabels = true;
    g->discretecolorscheme = 2;
    g->framecol = 0x80123456u;
    g->xlabelstringlist = std::vector<std::string>{"Group A", "", "\xC2\xB5 B"};
    g->ylabelstringlist = std::vector<std::string>{};
    g->legendstringlist = std::vector<std::string>{"first", std::string(300, 'l')};
    g->legendcolors.setlength(3);
    g->legendcolors[1] = 0xFFFF0000u;
    g->legendcolors[2] = 0x7F00FF00u;
    return g;
}

// Where two basket files first differ (std::string::npos when they are the
// same bytes), so a failing comparison names an offset instead of printing
// both files.
inline std::size_t firstdifference(const std::string &a, const std::string &b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? std::string::npos : n;
}
