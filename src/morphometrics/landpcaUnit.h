// Geometry > Landmarks (2D) > "PCA (relative warps)": the principal
// components of 2D landmark configurations with the summary, score and
// loadings tables, the score plot with its group overlays and biplot, the
// shape deformation along a component as a thin-plate-spline grid over the
// mean shape with the data set's landmark links, and the scree plot.
//
// The analysis is landpcacompute (morphometrics/landpca.h), run on every
// new selection and on "Recompute"; the pages are those of every shape
// component window (shapeframe.h, shapedeform.h).
#pragma once

#include "morphometrics/landpca.h"
#include "morphometrics/shapedeform.h"

class TlandpcaForm : public Tlanddiagramframe {
    Q_OBJECT
  public:
    explicit TlandpcaForm(QWidget *owner);
    ~TlandpcaForm() override;

    // The last result on show.
    Tlandpcaresult result;
};
