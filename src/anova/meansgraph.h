// The "Graph of means" page of the two-way windows: an interaction plot of
// the cell means, one line series per level of one factor against the
// levels of the other as categories, with a legend naming the series.
//
// meansplot builds the graph into a context (no widgets; tested on its
// objects); Tmeanspage is the page with its controls, which both two-way
// windows hold and redraw from the cell means their analysis left.
#pragma once

#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "numlib/arrays.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

struct Tcellmeans {
    TarrayDD meang; // [1..r][1..c]; MISSING for an empty cell (left out)
    int r = 0, c = 0;
    std::vector<std::string> anames, bnames; // level names of A and B
    std::string aname, bname;                // the factors' names (their group columns)
    std::string dataname;                    // the data column's name
};

// The interaction plot into an emptied context: categories the levels of A
// (factorB false) or of B, series the other factor's levels, each a line in
// layer 1 and symbols in layer 2 cycling through the 16 symbols; the category
// axis fixed to 0 .. K + 1 and titled by its factor's name, the value axis by
// the data column's; the legend names the series as "factor: level".
// flip puts the categories on the vertical axis.
void meansplot(grcontext &grc, const Tcellmeans &means, bool factorB, bool flip);

class Tmeanspage {
  public:
    // owner: the window; means: its cell means, read at every drawing.
    Tmeanspage(QWidget *owner, const Tcellmeans &means);
    Tmeanspage(const Tmeanspage &) = delete;
    Tmeanspage &operator=(const Tmeanspage &) = delete;

    // Redraws the graph from the window's cell means.
    void columnsplot();

    Tplotpage plot;
    QWidget *page;
    QCheckBox *flipCheck;
    QGroupBox *GroupBox1;
    QRadioButton *ARadio, *BRadio;
    QPushButton *graphsetButton;

  private:
    const Tcellmeans &means_;
};
