// Geometry > Elliptic Fourier (2D outlines) > "EFA Common Allom. Component":
// the direction along which the outlines' normalised elliptic Fourier
// coefficients change with log size within the groups (the common
// allometric component) and the principal components of the rest (the
// residual shape components), with the eigenvalue table, the score plot, the
// scores and loadings, the mean outline along a component and the scree plot
// of the residual components.
//
// The analysis is efacaccompute (morphometrics/efa.h). Taking the selection
// only checks its columns; the analysis runs as the window's task when
// "Compute" is pressed, with the options then set. The window keeps the last good result (with its
// number of harmonics, offsets and rows) and draws only from it, so neither a
// refused run nor a new selection mixes with the results on show. The pages
// are those of every shape component window (shapeframe.h, shapedeform.h);
// the analysis has no bootstrap, and shows the count of the outline PCA
// disabled.
#pragma once

#include "morphometrics/efa.h"
#include "morphometrics/shapedeform.h"

class TefacacForm : public Toutlineframe {
    Q_OBJECT
  public:
    explicit TefacacForm(QWidget *owner);
    ~TefacacForm() override;

    // The last good result (its rows: resultrows).
    Tefacacresult result;

  private:
    // The analysis with the options on show started as the window's task.
    bool start();
};
