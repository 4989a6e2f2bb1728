// What the PCA windows of shapes (2D and 3D landmarks, outlines) do alike:
// the run with its bootstrap count and busy state, the summary of
// eigenvalues, the scores and the loadings, the score scatter and the scree
// plot, and the pages that hold them.
#pragma once

#include "morphometrics/landpca.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class Tplotpage;
class Tresultgrid;
struct Tmyarray;
struct Tscoreoverlays;

// The bootstrap count and busy state of a shape PCA window's run.
struct Tpcawindowrun {
    QLineEdit *bootEdit;               // "Bootstrap N:"
    QProgressBar *progress;            // follows the work while the window is busy
    std::function<void(bool)> setbusy; // the window's busy state
};

// One run of a shape PCA window's analysis: the count of "Bootstrap N:" read
// first (not a whole number: its message, false, work not called); then
// work(count, hooks), the window busy while busy(count) says the work may
// take long: the message loop served once at the start and at every report
// of progress, the progress bar following, idle again on every way out (also
// when the work throws). "0" is put back into the box when the analysis
// refused the bootstrap (the count its PCA took differs). work returns the
// PCA of its run.
bool runpcawindow(const Tpcawindowrun &run, const std::function<bool(int bootn)> &busy,
                  const std::function<const Tpcaresult &(int bootn, const Trunhooks &hooks)> &work);

// The options and busy state of a landmark PCA window's run.
struct Tlandpcarun {
    QLineEdit *bootEdit;       // "Bootstrap N:"
    QComboBox *groupsCombo;    // "Groups"
    QComboBox *missingCombo;   // "Missing values"
    QProgressBar *progress;    // follows the bootstrap
    std::function<void(bool)> setbusy; // the window's busy state while the bootstrap may run
    int dim = 2;               // coordinates per landmark
};

// One run of the analysis with the window's options: the count of
// "Bootstrap N:" read first (not a whole number: its message, status
// stopped, nothing computed); the window busy, and the message loop served
// with the progress bar following, only while a bootstrap may run, idle
// again on every way out; "0" put back into the box when the bootstrap was
// refused. err receives the run's failure flag (cleared at its start).
// The status of the run, and out filled when it is ok.
Tpcastatus runlandpca(const Tlandpcarun &run, const Tmyarray &data, int &err, Tlandpcaresult &out);

// "PC", "Eigenvalue" (6 significant digits), "% variance" (5), and the
// bootstrap limits "Eig 2.5%", "Eig 97.5%" (5) when a bootstrap of this run
// came to its end; the bootstrap columns stay empty otherwise.
void landpcasummary(Tresultgrid &g, const Tpcaresult &r);
// A row per specimen and a column per component ("PC 1", ...), 5 digits,
// scaled for "Eigenvalue scale" when eigenscale. The texts are made when
// shown or copied: r and rows must outlive the fill.
void landpcascores(Tresultgrid &g, const Tpcaresult &r, const Tmyarray &rows, bool eigenscale);
// A row per coordinate (its column name) and a column per component, 5 digits.
void landpcaloadings(Tresultgrid &g, const Tpcaresult &r, const Tmyarray &rows);

// The score scatter of components a and b on plot1 (axes through the
// origin), the scores divided by the root of their eigenvalue with
// eigenscale, with the overlays that are on and, for a biplot, the
// variables' vectors.
void landpcascatter(Tplotpage &plot1, const Tmyarray &rows, const Tpcaresult &r, int a, int b, bool eigenscale,
                    const Tscoreoverlays &overlays, bool biplot);
// The scree plot on plot3: x titled "Component", y "Eigenvalue %".
void landpcascree(Tplotpage &plot3, const Tpcaresult &r, bool brokenstick);

// A page holding one result grid, made with its object name and kept.
QWidget *landpcagridpage(Tresultgrid *&grid, const char *name);
// The option column of "Scree plot": "Broken stick", "Graph settings".
QWidget *landpcascreepanel(QCheckBox *&brstick, QPushButton *&graphsetbutton, const char *graphsetname);

// The controls of the pages that both windows show alike, as each window
// keeps them: the builder makes every one with its object name, caption and
// default and stores it where the window holds it.
struct Tlandpcacontrols {
    QComboBox *&groupsCombo, *&missingCombo;
    QLineEdit *&bootEdit;
    QPushButton *&recomputeButton;
    Tresultgrid *&summaryGrid;
    QComboBox *&pc1Combo, *&pc2Combo;
    QCheckBox *&ellipseCheck, *&convexCheck, *&mstCheck, *&labelsCheck, *&grouplabelsCheck, *&biplotCheck,
        *&scaleCheck;
    QPushButton *&graphsetButton;
    Tresultgrid *&scoreGrid, *&loadGrid;
    QCheckBox *&brstickCheck;
    QPushButton *&graphsetButton3;
};

// "Summary" (groups, missing values, "Bootstrap N:", "Recompute" beside the
// eigenvalue table), "Scatter plot" on plot1 (the axis lists, the group
// overlays, "Biplot", "Eigenvalue scale", "Graph settings"; draw redraws it,
// and "Eigenvalue scale" too when eigenscaleredraws, else the window
// connects it), "Scores", "Loadings" and the option column of "Scree plot"
// ("Broken stick", "Graph settings").
struct Tlandpcapages {
    QWidget *summary = nullptr, *scatter = nullptr, *scores = nullptr, *loadings = nullptr, *screepanel = nullptr;
};
Tlandpcapages landpcapages(const Tlandpcacontrols &c, Tplotpage &plot1, bool eigenscaleredraws,
                           const std::function<void()> &draw);

// The options a new selection allows: "Missing values" only with missing
// cells (their number is returned), "Groups" only with two groups or more.
int landpcaenable(const Tlandpcacontrols &c, const Tmyarray &data);

// What a window's computation answers its frame after a run of the given
// status: a failed decomposition or a zero total variance keeps a new window
// hidden; a refusal keeps an open window's earlier selection with its
// results (earlier); a first run stopped by a refusal of a column or of the
// options opens the window without results (clear is called).
bool landpcaoutcome(Tpcastatus status, bool earlier, const std::function<void()> &clear);

