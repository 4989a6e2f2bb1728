// The score-plot page of the ordination windows: the plot on the left and a
// column of options on the right (axis drop-downs, overlay check boxes, the
// window's own controls, "Graph settings").
//
// A window lists the controls its page shows, in their order, and hands over
// the function that draws its plot; the builder makes the controls with their
// object names, captions and defaults, places them, stores each where the
// window keeps it, and connects the axis drop-downs and check boxes to the
// drawing and "Graph settings" to the plot's settings window. Controls that do
// more than redraw are connected by the window (redraws = false), and so are
// the window's own controls placed on the page.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLayout;
class QPushButton;
class Tresultgrid;
class QWidget;
class Tplotpage;
struct grcontext;

enum class Tscorecontrol {
    axis,          // a drop-down of the axes, filled by the window after a run
    check,         // a check box
    graphsettings, // the "Graph settings" button
    own,           // a control or layout the window made itself
    set,           // several of these, in their order
};

// Where a control stands in the option column: on its own, as a row of the
// form that runs of form rows share (caption beside it, none when empty), or
// under its caption.
enum class Tscoreplace { column, form, labelled };

// One control of the page. keep receives the control made (not for own).
struct Tscoreoption {
    Tscorecontrol control = Tscorecontrol::check;
    const char *name = "";
    const char *caption = "";
    bool on = false; // a check box's default
    Tscoreplace place = Tscoreplace::column;
    bool redraws = true; // a change of the control draws the plot again
    std::function<void(QWidget *)> keep = {};
    QWidget *widget = nullptr; // own: the window's control
    QLayout *layout = nullptr; // own: the window's layout, placed in the column
    std::vector<Tscoreoption> set = {}; // set: the options it stands for
};

// The check boxes most ordinations show, with their usual names, captions and
// defaults; the second row is of the biplots of rows and columns, whose group
// overlays are of the rows, the third of the triplots of sites and species.
enum class Tscorecheck {
    ellipses, hulls, mst, rowlabels, grouplabels, biplot, eigenscale,
    rows, columns, labels, rowhulls, rowellipses,
    sitedots, sitelabels, speciesdots, specieslabels, scaling2
};

// The axis drop-downs as a form row captioned "X axis:" / "Y axis:".
Tscoreoption scorexaxis(QComboBox *&keep, const char *name = "pc1Combo");
Tscoreoption scoreyaxis(QComboBox *&keep, const char *name = "pc2Combo");
Tscoreoption scorecheck(Tscorecheck which, QCheckBox *&keep);
Tscoreoption scorecheck(const char *name, const char *caption, QCheckBox *&keep, bool on = false);
Tscoreoption scoregraphsettings(QPushButton *&keep);
// The group overlays of a score plot of rows: "95% ellipses", "Convex hulls",
// "Min. spanning tree", "Row labels", "Group labels".
Tscoreoption groupoverlays(QCheckBox *&ellipses, QCheckBox *&hulls, QCheckBox *&mst, QCheckBox *&rowlabels,
                           QCheckBox *&grouplabels);
// The controls of a biplot of rows and columns: "Plot rows", "Plot columns",
// "Labels", "Group labels", "Convex hulls (rows)", "95% ellipses (rows)".
Tscoreoption biplotchecks(QCheckBox *&rows, QCheckBox *&columns, QCheckBox *&labels, QCheckBox *&grouplabels,
                          QCheckBox *&rowhulls, QCheckBox *&rowellipses);
// The site and species controls of a triplot: "Row (site) dots", "Row
// labels", "Group labels", "95% ellipses", "Convex hulls", "Column (sp.)
// dots", "Column labels".
Tscoreoption triplotchecks(QCheckBox *&sitedots, QCheckBox *&sitelabels, QCheckBox *&grouplabels,
                           QCheckBox *&ellipses, QCheckBox *&hulls, QCheckBox *&speciesdots,
                           QCheckBox *&specieslabels);
// The window's own control at the given place, captioned there.
Tscoreoption scoreown(QWidget *widget, Tscoreplace place = Tscoreplace::column, const char *caption = "");
Tscoreoption scoreown(QLayout *layout);
// The option with its place or redrawing changed.
Tscoreoption placed(Tscoreoption option, Tscoreplace place);
Tscoreoption notredrawing(Tscoreoption option);

// The page: the plot's paint box with stretch, then the option column with a
// stretch below. page: the window's widget when it has made it already (its
// own controls have it as parent), else a new one. draw: the window's plot.
QWidget *scoreplotpage(Tplotpage &plot, const std::vector<Tscoreoption> &options, const std::function<void()> &draw,
                       QWidget *page = nullptr);

// The axis drop-downs after a run, without their signals: each lists axes
// 1..n by name(k); the second (the Y axis) shows axis 2, or axis 1 when there
// is only one, the others axis 1.
void fillaxes(std::initializer_list<QComboBox *> combos, int n, const std::function<std::string(int)> &name);

// A window's results taken off show: the grids emptied, the axis drop-downs
// emptied without their signals, the plots drawn so far blanked.
void emptyresults(std::initializer_list<Tresultgrid *> grids, std::initializer_list<QComboBox *> combos,
                  std::initializer_list<Tplotpage *> plots);

// An eigenvalue table made ready: its size, the first column and row fixed,
// the cells emptied and the headings of the columns in the first row.
void eigentablehead(Tresultgrid &g, int columns, int rows, std::initializer_list<const char *> headings);

// The settings made once on a score plot's context (Tplotpage::start): axes
// through the origin and no frame, their ticks and labels along the plot
// area's edges, where the points about the origin do not hide them.
void centredaxes(grcontext &c);

// The summary page beside it: a form of the analysis's options on the left
// (a row without caption spans the form) and the result grid with stretch.
struct Tsummaryrow {
    const char *caption; // nullptr: the control alone
    QWidget *control;
};
QWidget *summarypage(const std::vector<Tsummaryrow> &rows, QWidget *grid);
