// Geometry > Point pattern analysis (2D) > "Ripley's K": K(d), L(d) or
// L(d) - d of an x-y pattern with Ripley's isotropic edge correction, at 100
// distances up to half the shorter side of the enlarged bounding rectangle,
// and the envelope of 400 random patterns in that rectangle; a graph and a
// table. The simulations run as the window's task, drawing from the
// library's shared generator (spatial/pointpattern.h).
#pragma once

#include "frames/envelopeframe.h"
#include "spatial/pointpattern.h"

class QComboBox;
class QLineEdit;

class TripleyForm : public Tenvelopeframe {
    Q_OBJECT
  public:
    explicit TripleyForm(QWidget *owner);
    ~TripleyForm() override;

    void columnsplot() override;
    void filltable();

    // The results of the pattern times 2^-shownscale_ (the table and graph
    // show them in the data's units).
    pointpattern::Tripleyresult shown;
    bool computed = false;
    double A = 0; // the area that scales K, in the data's units (NaN beyond a double)

    QComboBox *plotCombo, *curveCombo;
    QLineEdit *areaEdit;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // Function 0 (K), 1 (L) or 2 (L - d) of K and d of the scaled pattern,
    // in the data's units.
    double ripleyvalue(int function, double K, double d) const;
    std::vector<double> x_, y_; // the points times 2^-scale_
    pointpattern::Trectangle w_; // their rectangle
    int scale_ = 0, shownscale_ = 0;
    double areanear1_ = 0; // A times 2^(-2 scale_)
};
