// The frame every plot window shares.
//
// A plot window takes the data sheet's selection when its menu command runs,
// keeps it, and rebuilds its graph from it on every option change. The frame
// holds what all of them have in common: the graph context and its bitmap,
// the paint box that only copies the bitmap, re-rendering on resize, the
// option panel on the right, the buttons "Close", "Copy", "Graph settings" and
// "Print", and the order of execute. A window supplies its own hooks: how it
// takes and checks the selection, the context options it fixes once, and its
// plot routine.
#pragma once

#include <functional>
#include <vector>

#include "frames/plotpage.h"
#include "sheet/extraction.h"
#include "graph/graphUnit.h"
#include "platform/form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class Tresultgrid;
class Tsheetservice;

// What distinguishes one plot window's frame from another's.
struct Tplotframespec {
    const char *objectname;
    const char *caption;
    int bitmapwidth;
    int bitmapheight;
    bool freshcontext;  // each accepted execute starts with default graph settings
    bool plotcallback;  // the preferences window's colour scheme re-plots
};

class Tplotframe : public Tform {
    Q_OBJECT
  public:
    ~Tplotframe() override;

    // The menu's entry: take and check the selection, keep it, plot, show.
    // A refused selection changes nothing: an open window goes on showing
    // its earlier graph, a new one stays hidden. A plot that fails part way
    // (out of memory) shows no graph and the earlier numbers (see
    // columnsplot), leaves a new window hidden, and its exception goes on.
    void execute();
    // The window's plot routine as one drawing, whatever asks for it (the
    // menu command, an option, the preferences' colour scheme): a plot that
    // fails part way shows no graph and the earlier numbers, and its
    // exception goes on.
    void columnsplot();

  private:
    Tplotframespec spec_;
    Tplotpage page_; // the graph: its context, bitmap and paint box

  public:
    grcontextP &grc = page_.grc;
    QImage &bitmap = page_.bitmap;
    TmyarrayP arr;      // the selection as a numeric matrix, in windows that take it
    TcolumnsP columns;  // the selection as separate columns, in windows that take it

    QWidget *Layout1;   // the whole content; what Print prints
    // Over the graph: the columns of the kept selection whose nucleotide
    // letters were read as numbers (frames/lettersnote.h); hidden when none.
    QLabel *lettersLabel;
    Tpaintbox *const PaintBox1 = page_.paintbox;
    QWidget *Panel1;    // buttons
    QWidget *Panel2;    // options
    QPushButton *closeButton, *copyButton, *graphsetButton, *printButton;
    // Windows that list their numbers too: the tab control whose first tab
    // "Graph" holds the graph and the options, and the grid of the tab
    // "Numbers"; both none until addnumberstab.
    QTabWidget *TabControl1 = nullptr;
    Tresultgrid *numbersgrid = nullptr;

    void graphsetButtonClick();
    // The bitmap, or the numbers grid as text while its tab is shown; a
    // window with tabs of its own copies what they show.
    virtual void copyButtonClick();
    void printButtonClick();
    void closeButtonClick();

  protected:
    Tplotframe(QWidget *owner, const Tplotframespec &spec);

    // Takes the selection from the sheet service, checks it and, when it is
    // accepted, keeps it in arr or columns in place of the earlier one. On a
    // refusal it has shown its message, keeps the earlier selection and
    // returns false.
    virtual bool takeselection(Tsheetservice &sheet) = 0;
    // Sets up option controls that depend on the new selection.
    virtual void setupcontrols() {}
    // Sets the context options the window fixes once, when the context is made.
    virtual void setupgraph(grcontext &) {}
    // The plot routine: rebuilds and renders the graph from the kept
    // selection and the options.
    virtual void plotselection() = 0;

    // The first steps of a plot routine: the context cleared, or made with
    // the window's fixed options and callback.
    grcontext &startplot();
    // The last step: render and repaint.
    void finishplot();
    // The layout of the option panel, where a window adds its controls.
    QVBoxLayout *options() const { return options_; }
    // A check box added to the option panel that re-plots when toggled.
    QCheckBox *addoption(const char *name, const char *caption, bool checked = false);
    // Puts the graph and the option panel on a tab "Graph" and adds a tab
    // "Numbers" with a grid of 2 columns and 100 rows that cannot be edited;
    // Copy then follows the tab shown.
    Tresultgrid &addnumberstab();

  private:
    QVBoxLayout *options_;
    QWidget *graphtab_; // the graph and the option panel side by side
};

// A plot window of columns taken in pairs (x and y, angle and radius): the
// frame keeps the number of pairs with the selection, gives each pair a
// colour of the scheme and an entry in the legend, and names the axes after
// the first pair while the pairs are not told apart.
class Tpairplotframe : public Tplotframe {
  public:
    int N2 = 0; // number of column pairs

  protected:
    // Takes the selection as column pairs, or refuses it with its message.
    using Tpairtaker = bool (*)(Tsheetservice &sheet, TcolumnsP &columns, int &pairs);
    Tpairplotframe(QWidget *owner, const Tplotframespec &spec, Tpairtaker take);

    bool takeselection(Tsheetservice &sheet) override;

    // The start of a plot of the pairs, after startplot: one colour per
    // pair, the scale set, and a legend of the pairs when they are told
    // apart (asked by `tellapart`, and more than one pair), otherwise no
    // legend and the first pair's names on the axes. The legend's lists are
    // begun for plotpair to fill.
    struct Tpairstart {
        std::vector<TAlphaColor> colours;
        bool apart;
    };
    Tpairstart startpairs(grcontext &g, bool tellapart);

    // Pair p (1-based): its two columns and colour; its first column's name
    // and its colour go into the legend.
    struct Tplotpair {
        const Tcolumn &first;
        const Tcolumn &second;
        TAlphaColor colour;
    };
    Tplotpair plotpair(grcontext &g, int p, const std::vector<TAlphaColor> &colours);

  private:
    Tpairtaker take_;
};
