// Geometry > Landmarks (2D) > "Thin-plate splines": the thin-plate spline
// that carries one landmark configuration (the mean shape of all specimens,
// or a specimen) exactly onto a specimen, drawn as the target landmarks with
// the deformed grid (its cells coloured by their expansion factor on
// request), the displacement vectors, the data set's landmark links and the
// principal strain crosses at the landmarks.
//
// The computation is landtps (morphometrics/landtps.h), the window's task;
// every option computes and redraws the whole picture from the selection
// kept since the window opened. A
// selection of an odd number of columns is refused with a message. A from
// or to specimen with a missing coordinate, and a spline that cannot be
// solved, are refused with a message and leave the graph empty; another
// choice in the combo boxes draws again.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/landtps.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QPushButton;

class TlandTPSForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TlandTPSForm(QWidget *owner);
    ~TlandTPSForm() override;

    // The whole computation (the window's task) and drawing with the
    // current options; nothing while a run is under way.
    void columnsplot();

    int M = 0; // specimens
    int k = 0; // landmarks
    // The box the grid is laid around: set by a drawing from the mean shape
    // and kept by the drawings from a specimen.
    Tlandtpsbox box;
    Tlandtps last; // the last drawing's computation
    int error = 0; // the last drawing failed (refused, or a strain decomposition)

    Tplotpage plot1;
    QComboBox *fromCombo, *toCombo;
    QCheckBox *vectorCheck, *splineCheck, *jacobiCheck, *linkCheck, *strainCheck, *extendxCheck, *extendyCheck;
    QSpinBox *gridlinesSpin;
    QPushButton *graphsetButton;

  protected:
    // x, y pairs only: with a column more (a size column before the
    // coordinates) every coordinate would be read one place off.
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;
    void taskended() override;

  private:
    // The drawing of the last computation.
    void draw();
    // "Expansion factors" and "Grid lines" only with "Grid" (and not while
    // the window computes).
    void setgridoptions();
    // Set while an option computes again: the box is kept.
    bool redrawing_ = false;
    Tlandtpsoptions options() const;
    void drawgrid(grcontext &g);
    void drawlinks(grcontext &g);
    void drawstrains(grcontext &g);
};
