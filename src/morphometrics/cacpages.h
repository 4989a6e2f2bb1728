// What the 2D and 3D landmark common allometric component windows share:
// the checks of a selection (the size in column 1, then the coordinates),
// the run of the analysis with the window busy, the pages "Summary",
// "Scatter", "Scores", "Loadings" and the option column of "Scree plot", the
// tables, the scatter plot and the scree plot. Each window adds its own
// Deformations tab. The outline window takes the busy run, the scatter page
// and its drawing, the tables and the scree plot from here as well.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "frames/scoreplotpage.h"
#include "morphometrics/cac.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class Tplotpage;
class Tresultgrid;
struct Tmyarray;
struct grcontext;
struct Tscoreoverlays;

// The checks of a landmark selection with the size in column 1 and dim
// (2 or 3) coordinates per landmark after it, in this order:
//   fewer than 2 rows or 2 landmarks: "At least 2 rows and 5 columns
//     required" (2D), "At least 2 rows and 7 columns required" (3D);
//   coordinates not whole landmarks: "Odd number of columns required (size
//     plus x-y landmarks)" (2D), "Incorrect number of columns (require size
//     plus x-y-z landmarks)" (3D);
//   more than 10,000 coordinates: "PCA handles maximum 10,000 columns";
//   a size not above 0, whether logged or not: "Size values (column 1) must
//     be non-zero, positive";
//   a missing cell: "Missing values not allowed (row NAME)".
// False after the message.
bool caclandcheck(const Tmyarray &data, int dim);

// The options and busy state of a run.
struct Tcacrun {
    QCheckBox *logCheck;               // "Log transform sizes"
    std::function<void(bool)> setbusy; // the window's busy state while the decomposition serves events
    int dim = 2;                       // coordinates per landmark
};

// Runs work with the window busy (setbusy(true), the message loop served
// once, then setbusy(false) on every way out, also when work throws); the
// hooks handed to work serve the message loop whenever they are called.
void runbusy(const std::function<void(bool)> &setbusy, const std::function<void(const Trunhooks &)> &work);

// One run on a checked selection: sizes (column 1) logged with "Log
// transform sizes", coordinates from column 2, the first group column's
// groups; the window busy while the decomposition lets the message loop run,
// idle again on every way out. caccompute's result (ok false after its
// message).
Tcacresult runcac(const Tcacrun &run, const Tmyarray &data);

// The controls of the pages both windows show alike, as each window keeps
// them: the builder makes every one with its object name, caption and
// default and stores it where the window holds it.
struct Tcaccontrols {
    QCheckBox *&logCheck;
    QPushButton *&recomputeButton;
    Tresultgrid *&summaryGrid;
    QLabel *&R2Label;
    QComboBox *&pc1Combo, *&pc2Combo;
    QCheckBox *&ellipseCheck, *&convexCheck, *&mstCheck, *&labelsCheck, *&grouplabelsCheck, *&scaleCheck;
    QPushButton *&graphsetButton;
    Tresultgrid *&scoreGrid, *&loadGrid;
    QCheckBox *&brstickCheck;
    QPushButton *&graphsetButton3;
};

// The controls of the scatter page of every common allometric component
// window, landmarks and outlines alike.
struct Tcacscattercontrols {
    QComboBox *&pc1Combo, *&pc2Combo;
    QCheckBox *&ellipseCheck, *&convexCheck, *&mstCheck, *&labelsCheck, *&grouplabelsCheck, *&scaleCheck;
    QPushButton *&graphsetButton;
};

// The scatter page on plot1: "X axis:", "Y axis:", the group overlays, the
// window's own options (extra), "Eigenvalue scale", "Graph settings"; every
// one but extra redraws through draw.
QWidget *cacscatterpage(const Tcacscattercontrols &c, Tplotpage &plot1, const std::function<void()> &draw,
                        const std::vector<Tscoreoption> &extra = {});

// The scatter on plot1 as its controls stand (nothing while the axis lists
// are empty): the scores of list positions pc1 + 1 and pc2 + 1 of r, rows
// the names, symbols, colours and groups of r's rows.
void cacscatterplot(Tplotpage &plot1, const Tcacscattercontrols &c, const Tmyarray &rows, const Tcacresult &r);

// "Summary" ("CAC R2:" with its value "-", "Log transform sizes" checked,
// "Recompute" beside the eigenvalue table), the scatter page on plot1 ("X
// axis:", "Y axis:", the group overlays, "Eigenvalue scale", "Graph
// settings"; every one redraws through draw), "Scores", "Loadings" and the
// option column of "Scree plot" ("Broken stick", "Graph settings", the window
// connects both). The window places them with its captions.
struct Tcacpages {
    QWidget *summary = nullptr, *scatter = nullptr, *scores = nullptr, *loadings = nullptr, *screepanel = nullptr;
};
Tcacpages cacpages(const Tcaccontrols &c, Tplotpage &plot1, const std::function<void()> &draw);

// The component lists after a run, without their signals: "CAC", then "RSC
// k" for the listed residual components; the Y axis on the second entry
// (the first when there is only "CAC").
void cacaxes(std::initializer_list<QComboBox *> combos, const Tcacresult &r);

// The eigenvalue table ("RSC", "Eigenvalue" 6 digits, "% variance" 5) and
// the "CAC R2:" figure (6 digits); caceigentable the table alone.
void cacsummary(Tresultgrid &g, QLabel &R2Label, const Tcacresult &r);
void caceigentable(Tresultgrid &g, const Tcacresult &r);
// A row per specimen, "CAC" and "RSC k" columns, 5 digits; the residual
// scores divided by the square roots of their eigenvalues when eigenscale,
// the CAC scores never. The texts are made when shown or copied: r and rows
// must outlive the fill.
void cacscores(Tresultgrid &g, const Tcacresult &r, const Tmyarray &rows, bool eigenscale);
// A row per coordinate (its column name, the size column not counted),
// "CAC" and "RSC k" columns, 5 digits.
void cacloadings(Tresultgrid &g, const Tcacresult &r, const Tmyarray &rows);
// The same with variable j (1..N) named name(j).
void cacloadings(Tresultgrid &g, const Tcacresult &r, const std::function<std::string(int)> &name);

// The scatter of the scores on list positions p and q (1: the CAC, k + 1:
// residual component k), titled cacaxistitle, residual axes scaled as in
// cacscores, with the overlays on; between the caller's start and finish.
void cacscatter(grcontext &g, const Tmyarray &rows, const Tcacresult &r, int p, int q, bool eigenscale,
                const Tscoreoverlays &overlays);
// The scree plot of the residual components (percentages of their total),
// with the broken stick when asked; between the caller's start and finish.
void cacscree(grcontext &g, const Tcacresult &r, bool brokenstick);
// The settings made once on the scree plot's context: axes titled
// "Component" and "Eigenvalue %".
void cacscreeaxes(grcontext &g);
