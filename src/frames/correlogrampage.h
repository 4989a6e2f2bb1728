// What the correlogram windows (cross correlation, Mantel correlogram)
// share: the "Plot style" choice beside the graph, the start of the graph
// with the correlogram drawn in that style, and the table of values lag by
// lag. The caller adds its own series, scales and finishes the page.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "graph/graphUnit.h"
#include "numlib/arrays.h"

class QComboBox;
class QVBoxLayout;
class QWidget;
class Tplotpage;
class Tresultgrid;

// The "plotCombo" (Line, Bars, Points) captioned "Plot style", added to the
// panel; redraw runs, in owner's context, whenever the choice changes.
QComboBox *correlogramstyle(QWidget *owner, QVBoxLayout *panel, std::function<void()> redraw);

struct Tcorrelogram {
    const char *ylabel = "";          // the value axis' title
    const TarrayE *values = nullptr;  // 1-based; missing values leave gaps
    int firstlag = 0;                 // the lag of values[1]
    TAlphaColor linecolour = 0xFF0000FFu; // the line and the bars
    TAlphaColor pointcolour = 0xFF0000FFu;
};

// The page started with axes titled "Lag" and ylabel, and the values drawn
// in the style chosen in the combo box (0 line, 1 bars, 2 points).
grcontext &startcorrelogram(Tplotpage &page, const Tcorrelogram &c, const QComboBox &style);

// Header row titles[0..]; the first column counts from first, one row per
// value; then one column per series at 5 significant digits. The series all
// have the length of the first, and stay in place while the grid shows them
// (the window's kept results): the texts are made as they are shown.
void filllagtable(Tresultgrid &t, std::initializer_list<const char *> titles, int first,
                  std::initializer_list<const std::vector<double> *> series);
