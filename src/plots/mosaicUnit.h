// The mosaic plot of Plot > Mosaic plot: a two- or three-way table of counts
// as columns of stacked rectangles whose widths and heights are the shares of
// the totals.
#pragma once

#include "frames/plotframe.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;

class TmosaicForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TmosaicForm(QWidget *owner);

    void plotselection() override;

    QSlider *spacingTrack;
    QLabel *Label1;
    QRadioButton *noneRadio, *givenRadio, *percentRadio;
    QCheckBox *hidezeroCheck;

    int dims = 2;
    int N1 = 0, N2 = 0, N3 = 0, N4 = 0;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override;

  private:
    void tablelayout(grcontext &g, double s);
    void twowaylayout(grcontext &g, double s);
    void threewaylayout(grcontext &g, double s);
    // One candidate rectangle with its annotation; moves y down by h + s.
    void cell(grcontext &g, double x, double &y, double w, double h, double count, double total, TAlphaColor colour,
              double s);
};
