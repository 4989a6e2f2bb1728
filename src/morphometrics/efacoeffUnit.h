// Geometry > Elliptic Fourier (2D outlines) > "EFA coefficients": the
// normalised elliptic Fourier coefficients of 30 harmonics of closed
// outlines, one outline a row (x1 y1 x2 y2 ... xn yn), in a table, and any
// one outline drawn back from a chosen number of its harmonics.
//
// The extraction is efaextract (morphometrics/efa.h), run as the window's
// task; this window keeps the selection and the last extraction, fills the table and draws from the
// table's texts, so the drawing shows the coefficients as they are listed.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/efa.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class Tresultgrid;

class TefacoeffForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TefacoeffForm(QWidget *owner);
    ~TefacoeffForm() override;

    // The harmonics every outline is extracted with.
    static constexpr int kmax = 30;

    // The outline chosen in shapeCombo drawn from modesSpin harmonics, with
    // the offsets of the outline extracted last; nothing before a first
    // result.
    void drawshape();

    // The outlines of the kept selection as the table lists them.
    Tefaoutlines outlines;

    Tplotpage plot;

    // Coefficients.
    Tresultgrid *coeffGrid;
    QCheckBox *rotCheck;
    // Shapes.
    QComboBox *shapeCombo;
    QSpinBox *modesSpin;
    QPushButton *graphsetButton;

    // Every outline extracted again with the new state of "Invariant to
    // rotation+start" (the window's task), then the drawing.
    void rotCheckChange();

  protected:
    bool checkselection() override;
    bool computeresults() override;
    // After a stopped extraction the box goes back to the state the kept
    // outlines were extracted with.
    void taskended() override;

  private:
    // What the extraction hands back: every outline, or a refusal that has
    // said why (ok false).
    struct Textraction {
        bool ok = false;
        Tefaoutlines outlines;
    };
    // The extraction of the kept selection's outlines, as a task's work.
    std::function<Textraction(const Trunhooks &)> extraction(bool invariant) const;
    // The table and the shape list from outlines.
    void filltable();
    void fillshapes();
    bool hasresult() const { return outlines.M > 0; }
    bool invariant_ = false; // the state of rotCheck that outlines were extracted with
};
