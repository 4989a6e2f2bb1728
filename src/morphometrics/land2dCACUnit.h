// Geometry > Landmarks (2D) > "Common Allometric Component": the direction
// of shape change with size within the groups of 2D landmark configurations
// (the size in the first selected column) and the principal components of
// the shape variation left beside it, with the eigenvalue table and the
// share of shape variation explained by size, the score plot, the scores
// and loadings, the mean shape deformed along a component as a
// thin-plate-spline grid with the data set's landmark links, and the scree
// plot of the residual components.
//
// The analysis is caccompute (morphometrics/cac.h), run on every new
// selection and on "Recompute" with "Log transform sizes" as it then
// stands; a refused run leaves everything on show as it was. The pages are
// those of every shape component window (shapeframe.h, shapedeform.h).
#pragma once

#include "morphometrics/landcac.h"
#include "morphometrics/shapedeform.h"

class Tland2dCACForm : public Tlanddiagramframe {
    Q_OBJECT
  public:
    explicit Tland2dCACForm(QWidget *owner);
    ~Tland2dCACForm() override;

    // The last result on show.
    Tcacresult result;
};
