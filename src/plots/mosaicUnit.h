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

    Tplotdrawing plotdrawing() override;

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
    // What a drawing reads of the options and of the kept selection's
    // categories, taken with the options; and its pace, so that a stop is
    // heard within 10^5 tiles.
    struct Tlayout {
        double s; // spacing
        bool hidezero, given, percent;
        int dims, N1, N2, N3;
    };
    struct Tpace;
    // False when told to stop part way.
    bool tablelayout(grcontext &g, const Tlayout &o, Tpace &pace) const;
    bool twowaylayout(grcontext &g, const Tlayout &o, Tpace &pace) const;
    bool threewaylayout(grcontext &g, const Tlayout &o, Tpace &pace) const;
    // One candidate rectangle with its annotation; moves y down by h + s.
    void cell(grcontext &g, double x, double &y, double w, double h, double count, double total, TAlphaColor colour,
              const Tlayout &o) const;
};
