// Model > "Generalized Linear Model": y = g^-1(a x + b) with the error
// distribution and link chosen in two lists, fitted by iteratively
// reweighted least squares (linear/glim.h); the report with the slope,
// intercept, dispersion, log likelihood and G test, and the fitted curve
// over the points with its equation as the graph's title.
#pragma once

#include "linear/glim.h"
#include "frames/xyfitframe.h"

class QComboBox;

class TglimForm : public Txyfitframe {
    Q_OBJECT
  public:
    explicit TglimForm(QWidget *owner);
    ~TglimForm() override;

    void columnsplot() override;

    // The last successful fit, with the distribution and link it was
    // fitted with: the report and the graph show it.
    Tglmresult shown;
    bool fitted = false;
    // Set while the window itself selects Logit for the Binomial
    // distribution, so that the change starts no second fit.
    bool notrig = false;

    QComboBox *distribCombo, *linkCombo;

  protected:
    bool computeresults() override;

  private:
    std::string report() const;
    std::vector<std::string> pairrownames() const;
};
