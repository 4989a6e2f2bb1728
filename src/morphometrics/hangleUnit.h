// Geometry > Hangle Fourier (2D outlines) > "Hangle coefficients": the
// tangent-angle Fourier coefficients of closed outlines, one outline a row
// (x1 y1 x2 y2 ..., rows of different lengths ending in empty cells),
// harmonics 2 to 24 in a table, with the start point kept, normalised on a
// harmonic or matched across all outlines, and any one outline drawn back
// from a chosen number of its harmonics.
//
// The computation (hanglecompute, morphometrics/hangle.h, then HMATCH or
// HTREE, morphometrics/hanglematch.h) runs as the window's task; the
// messages it met are shown when it hands back, in the order of the rows.
// The window keeps the packed selection and the tables on show; a run that
// fails or is refused leaves the table as it was.
#pragma once

#include <memory>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/hangle.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class Tresultgrid;

class ThangleForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit ThangleForm(QWidget *owner);
    ~ThangleForm() override;

    // The outline chosen in shapeCombo drawn back from harmonics 2 to
    // modeSpin + 1; nothing before a first result.
    void drawshape();

    // The tables on show: row = outline, column c = harmonic c + 1.
    TarrayDD outcoeffsre, outcoeffsim;
    // A computation has finished: the shape may be drawn.
    bool computed = false;
    // The Newton limit of the segment fits (a test lowers it).
    int newtonlimit = HANGLE_NEWTONLIMIT;

    Tplotpage plot;

    // Coefficients.
    Tresultgrid *coeffGrid;
    QComboBox *startCombo, *smoothCombo;
    // Shapes.
    QComboBox *shapeCombo;
    QSpinBox *modeSpin;
    QPushButton *graphsetButton;

    // Both option boxes recompute every outline from the kept values.
    void smoothComboChange();
    void startComboChange();

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    // The packed outlines of the kept selection.
    std::shared_ptr<const Thangleinput> input_;
    // Set by a new selection until its first finished computation, which
    // fills the shape list afresh.
    bool newselection_ = false;
    void filltable(const Tstrings &names);
    void fillshapes(const Tstrings &names);
};
