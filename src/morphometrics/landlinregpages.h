// What the 2D and 3D landmark regression windows draw and tabulate alike
// from a result: the scatter of one coordinate on the independent variable
// with its fitted line, and the table of coefficients, residuals or
// predictions.
#pragma once

#include <functional>

#include "graph/graphUnit.h"
#include "morphometrics/landlinreg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class Treporttext;
class Tresultgrid;
struct Tmyarray;

// The controls of the "Plot", "Statistics" and "Numbers" pages, as the
// window keeps them: the builder makes each with its object name and
// caption and stores it where the window holds it.
struct Tlandlinregcontrols {
    QComboBox *&varCombo;      // "Variate"
    QCheckBox *&labelsCheck;   // "Labels"
    QPushButton *&graphsetButton;
    QLabel *&slopeLabel, *&intLabel, *&erraLabel, *&errbLabel, *&rLabel, *&pLabel;
    Treporttext *&stat_HTMLText;
    QComboBox *&gridCombo;     // "Slopes and intercepts", "Residuals", "Predictions"
    Tresultgrid *&TMSFMXGrid1;
};

// The option column of the "Plot" page (without its graph) and the
// "Numbers" page; the report of "Statistics" is stored in the controls.
struct Tlandlinregpages {
    QWidget *plotpanel = nullptr;
    QWidget *numbers = nullptr;
};
Tlandlinregpages landlinregpages(const Tlandlinregcontrols &c);

// The labels beside the plot: slope, intercept, their errors, r and p of
// coordinate c, 5 significant digits.
void landlinreglabels(const Tlandlinregcontrols &c, const Tlandlinregresult &result, int c1);

// Coordinate c (1..m) against the independent variable, axis titles their
// column names, the fitted line in red over the observed range, each row's
// symbol, and the row names in blue (shown with labels). Between the
// caller's start and finish of the drawing.
void landlinregscatter(grcontext &g, const Tlandlinregresult &result, const Tmyarray &data, int c, bool labels);

enum class Tlandlinregtable { coefficients = 0, residuals = 1, predictions = 2 };

// Coefficients: a row per coordinate with slope, its error, intercept, its
// error, r and p; residuals or predictions: a row per specimen, the
// independent variable first ("?" and an empty row where it was missing).
// 5 significant digits.
void landlinregtable(Tresultgrid &t, const Tlandlinregresult &result, const Tmyarray &data, Tlandlinregtable which);

// One computation of a regression window: busy (the message loop served
// between the coordinates, the progress bar following) until it ends, idle
// again on every way out; settle runs while still busy once the result
// stands (the score box takes its range and value there, unheard).
Tlandlinregresult runlandlinreg(const Tmyarray &data, QProgressBar *progress,
                                const std::function<void(bool)> &setbusy,
                                const std::function<void(const Tlandlinregresult &)> &settle);

// The coordinates in "Variate" (the first chosen, without a redraw) and the
// independent variable's name in its label.
void landlinregvariates(const Tlandlinregcontrols &c, QLabel *indvarLabel, const Tmyarray &data);

