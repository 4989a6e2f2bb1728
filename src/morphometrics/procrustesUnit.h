// Transform > Landmarks > "Procrustes (2D+3D)": the selected rows taken as
// landmark configurations are superimposed (morphometrics/procrustes.h) when
// the user presses OK, and the fitted coordinates, with a column of centroid
// sizes when asked, replace the selected cells as one undoable change.
#pragma once

#include "platform/form.h"
#include "sheet/extraction.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

class TprocrustesForm : public Tform {
    Q_OBJECT
  public:
    explicit TprocrustesForm(QWidget *owner = nullptr);

    // Takes the selection and shows the window; the window stays hidden
    // when the selection is refused.
    void execute();
    // The fit with the options, written into the sheet; a refusal is shown
    // and nothing is written.
    void procrustes();

    TmyarrayP arr;
    QRadioButton *Radio2D = nullptr;
    QRadioButton *Radio3D = nullptr;
    QCheckBox *majorCheck = nullptr;
    QCheckBox *rescaleCheck = nullptr;
    QCheckBox *addsizeCheck = nullptr;
    QPushButton *computeButton = nullptr;
    QPushButton *closeButton = nullptr;

    void computeButtonClick();
    void closeButtonClick();
};
