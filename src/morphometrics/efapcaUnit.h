// Geometry > Elliptic Fourier (2D outlines) > "EFA PCA": the principal
// components of the normalised elliptic Fourier coefficients of closed
// outlines, one outline per row: the summary, score and loadings tables, the
// score plot with its group overlays, the outline deformed along a
// component, and the scree plot.
//
// The analysis is efapcacompute (morphometrics/efa.h). Taking the selection
// only checks it; the analysis runs as the window's task when "Compute" is
// pressed, with the options then set. The window keeps the last good result (with its number
// of harmonics, offsets and rows) and draws only from it, so neither a
// failed run nor a new selection mixes with the results on show. The pages
// are those of every shape component window (shapeframe.h, shapedeform.h).
#pragma once

#include "morphometrics/efa.h"
#include "morphometrics/shapedeform.h"

class TefapcaForm : public Toutlineframe {
    Q_OBJECT
  public:
    explicit TefapcaForm(QWidget *owner);
    ~TefapcaForm() override;

    // The last good result (its rows: resultrows).
    Tefapcaresult result;
    // The Deformations page's "Graph settings", as this window names it.
    QPushButton *&graphsetbutton2 = graphsetButton2;

  private:
    // The analysis with the options on show started as the window's task;
    // false after the message of options refused.
    bool start();
};
