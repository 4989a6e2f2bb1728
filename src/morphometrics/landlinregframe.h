// The frame of the 2D and 3D landmark regression windows: every landmark
// coordinate regressed on the selection's first column (landlinreg.h), with
// the pages "Plot" (one coordinate against the variable with its fitted
// line and the coefficients beside it), "Statistics" (the report) and
// "Numbers" (the coefficients, residuals or predictions), then the window's
// own "Deformations".
//
// The frame keeps the selection (the frame's) and the last result, which
// belong together: a refused selection or computation changes neither. The
// computation is the window's task (per cent through the coordinates, Stop);
// while it runs every option handler waits for the new result.
#pragma once

#include <QSignalBlocker>

#include <memory>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/landlinreg.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QObject;
class QPushButton;
class Treporttext;

class Tlandlinregframe : public Tanalysisframe {
    Q_OBJECT
  public:
    ~Tlandlinregframe() override;

    void columnsplot(); // the chosen coordinate against the variable
    void filltable();   // the table gridCombo names

    TmyarrayP &orgarr = arr;
    Tlandlinregresult result;
    bool computed = false;

    Tplotpage plot1;
    // Plot: "Variate", "Labels", the slope, intercept, their errors, r and p
    // of the coordinate, "Graph settings".
    QComboBox *varCombo = nullptr;
    QCheckBox *labelsCheck = nullptr;
    QLabel *slopeLabel = nullptr, *intLabel = nullptr, *erraLabel = nullptr, *errbLabel = nullptr,
           *rLabel = nullptr, *pLabel = nullptr;
    QPushButton *graphsetButton = nullptr;
    // Statistics.
    Treporttext *stat_HTMLText = nullptr;
    // Numbers: "Slopes and intercepts", "Residuals", "Predictions".
    QComboBox *gridCombo = nullptr;
    Tresultgrid *TMSFMXGrid1 = nullptr;
    // Deformations: the variable's name over the score box, whose range,
    // step and value each computation sets. The window makes both.
    QLabel *indvarLabel = nullptr;
    QDoubleSpinBox *scoreSpin = nullptr;

  protected:
    // dim: coordinates per landmark (2 or 3).
    Tlandlinregframe(QWidget *owner, const Tanalysisspec &spec, int dim);

    // The four pages, the window's Deformations page last; called once by
    // the window's constructor.
    void placepages(QWidget *deformpage, const Tcopysource &deformcopy);
    bool checkselection() override;
    bool computeresults() override;
    void taskended() override;
    // The Deformations page drawn for a new result.
    virtual void deformationrun() = 0;
    // Controls of the Deformations page not heard while a computation lets
    // events through.
    virtual std::vector<QObject *> unheard() const { return {}; }
    // Whether an option handler may draw: a result exists and no
    // computation is under way.
    bool drawable() const { return computed && !computing_; }

  private:
    // A computation handed back, shown whole (the score box's range and
    // value first), or its refusal.
    void showresult(Tlandlinregresult &fresh);
    // The controls unheard names, not heard while a computation runs.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet_;
    // From a computation's start to its hand-back.
    bool computing_ = false;
    int dim_;
    QWidget *plotpanel_ = nullptr, *numbers_ = nullptr;
};
