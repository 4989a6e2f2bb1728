// What the ordination windows share of their plots: the plot page (bitmap,
// paint box, graph context and its settings window) and the score scatter
// plot with its group overlays.
//
// A window computes the two coordinate vectors of its rows, says which
// overlays are on and adds its own objects (biplot vectors, column points)
// through the hook; the order of the objects, and so of drawing within a
// layer, is the same in every window: symbols, the window's own objects, row
// labels, hulls, ellipses, spanning tree, group labels.
#pragma once

#include "platform/windowhelpers.h"

#include <QImage>

#include <functional>
#include <string>

#include "app/extraction.h"
#include "graph/graphUnit.h"

class QWidget;
class Tpaintbox;

// One plot of an analysis window. The paint box copies the bitmap at 1:1 and
// re-renders at its new size when it is resized; the context is made by the
// first drawing and freed with the page (before the window's children go, so
// its preferences window is freed through the context).
class Tplotpage {
  public:
    // owner: the window (owner of the preferences window); the paint box is
    // created without parent and placed by the window.
    Tplotpage(QWidget *owner, const char *paintboxname, int width = 471, int height = 343);
    ~Tplotpage();
    Tplotpage(const Tplotpage &) = delete;
    Tplotpage &operator=(const Tplotpage &) = delete;

    // The start of a drawing: the context emptied, or created and given the
    // settings made once (setup, run only then); then setscale.
    grcontext &start(const std::function<void(grcontext &)> &setup = {});
    // The end of a drawing: render and repaint.
    void finish();
    // "Graph settings": the context's preferences window loaded and shown;
    // nothing before the first drawing.
    void showsettings();

    QImage bitmap;
    Tpaintbox *paintbox;
    grcontextP grc;

  private:
    void paint();
    void resized();
    QWidget *owner_;
};

// The overlays of the score plot, as the window's check boxes set them.
struct Tscoreoverlays {
    bool rowlabels = false;   // "Row labels" (the labels exist either way)
    bool ellipses = false;    // "95% ellipses"
    bool hulls = false;       // "Convex hulls"
    bool mst = false;         // "Min. spanning tree"
    bool grouplabels = false; // "Group labels"
};

// The score scatter plot of the rows of `rows` at (x[r], y[r]), r = 1..M
// (M = rows.numrows; a missing coordinate leaves the row out of every
// object): the axis titles, one symbol per row in its own kind and colour
// (layer 1), the window's own objects (extra, may be empty), blue row
// labels, then the overlays of the first group column that are on, and
// autoscale on rounded values. The caller starts the drawing (Tplotpage::
// start) before and finishes it after.
void scoreplot(grcontext &grc, const Tmyarray &rows, const TarrayE &x, const TarrayE &y, const std::string &xtitle,
               const std::string &ytitle, const Tscoreoverlays &overlays,
               const std::function<void(grcontext &)> &extra = {});


