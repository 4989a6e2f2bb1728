// The matrix plot of Plot > Matrix plot: the selected block as colour-mapped
// cells, the first row at the top, with a colour bar and optional smoothing,
// contour lines and row and column names.
#pragma once

#include "frames/plotframe.h"

class QCheckBox;

class TmatrixplotForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TmatrixplotForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    QCheckBox *interCheck, *contoursCheck, *xlabelsCheck, *ylabelsCheck;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override;
};
