// Model > "Polynomial": y on x by a polynomial of order 1 to 5 (spin box),
// with chi^2, the Akaike criteria, R^2, F and p on the plot page, the report
// with the coefficients and the equation, the curve over the points, and
// the table of fitted values and residuals (linear/polynomial.h).
#pragma once

#include "linear/polynomial.h"
#include "frames/xyfitframe.h"

class QLabel;
class QSpinBox;
class Tresultgrid;

class TpolynomialForm : public Txyfitframe {
    Q_OBJECT
  public:
    explicit TpolynomialForm(QWidget *owner);
    ~TpolynomialForm() override;

    void columnsplot() override;
    void fillgrid();

    // The latest fit, successful or not (a and order), and the last
    // successful one, which the labels, graph and table show.
    Tpolyresult fit, shown;
    bool fitted = false;

    QSpinBox *orderSpin;
    QLabel *chi2Label, *aiccLabel, *r2Label, *FLabel, *pLabel;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool computeresults() override;

  private:
    std::string report() const;
};
