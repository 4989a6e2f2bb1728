// Transform > Compositional data transforms: each selected row is a
// composition; zeros are replaced by a small threshold and the rows get the
// additive, centred or isometric log-ratio transform, written back over the
// selection.
#pragma once

#include <QPointer>

#include "platform/form.h"
#include "sheet/compositional.h"
#include "sheet/extraction.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class TmainForm;

class TcompositionalForm : public Tform {
    Q_OBJECT
  public:
    explicit TcompositionalForm(QWidget *owner = nullptr);
    ~TcompositionalForm() override;

    // Takes the selection and shows the window; it stays hidden when the
    // selection holds negative or missing values.
    void execute();

    TmyarrayP arr;
    double zeroval = defaultzerothreshold;
    bool haszero = false;

    QRadioButton *alrRadio = nullptr;
    QRadioButton *clrRadio = nullptr;
    QRadioButton *ilrRadio = nullptr;
    QLineEdit *zeroEdit = nullptr;
    QPushButton *closeButton = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *computeButton = nullptr;

    Tlogratio transform() const;
    void zeroEditChange();
    void computeButtonClick();
    void helpButtonClick();
    void closeButtonClick();

  private:
    QPointer<TmainForm> main_;
};
