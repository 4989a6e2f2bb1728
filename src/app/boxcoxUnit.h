// Transform > Box-Cox: finds the exponent that makes the pooled values of the
// selected columns most normal, lets the user change it while showing the
// log-likelihood, and on "Transform" writes the transformed values back over
// the cells they came from.
#pragma once

#include <QPointer>

#include "platform/form.h"
#include "sheet/boxcox.h"
#include "sheet/extraction.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TmainForm;

class TboxcoxForm : public Tform {
    Q_OBJECT
  public:
    explicit TboxcoxForm(QWidget *owner = nullptr);
    ~TboxcoxForm() override;

    // Takes the selection, estimates lambda and shows the window; the window
    // stays hidden when the selection is refused.
    void execute();

    double lambdaval = 0.0;
    double minval = MISSING;
    int N = 0;
    int cols = 0;
    TcolumnsP columns;
    Tboxcoxdata data;

    QLineEdit *lambdaEdit = nullptr;
    QLabel *loglikeLabel = nullptr;
    QPushButton *closeButton = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *computeButton = nullptr;

    void lambdaEditChange();
    void computeButtonClick();
    void helpButtonClick();
    void closeButtonClick();

  private:
    void showloglik(double loglik);
    QPointer<TmainForm> main_;
};
