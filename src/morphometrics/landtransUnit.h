// Transform > Landmarks > "Transform (2D)": moves the selected 2D landmark
// configurations (one per row) to their common centroid, turns and mirrors
// them, and on "OK" writes the results over the cells they came from.
//
// The window is modeless; the selection is taken when it opens, with empty
// cells filled by their column's mean, so they are written back moved like
// every other coordinate. A write that finds the extracted cells gone from
// the sheet writes nothing (the sheet says why), and the window closes all
// the same, as after a write.
#pragma once

#include "morphometrics/landtransform.h"
#include "platform/form.h"
#include "sheet/extraction.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TlandtransForm : public Tform {
    Q_OBJECT
  public:
    explicit TlandtransForm(QWidget *owner = nullptr);
    ~TlandtransForm() override;

    // Takes the selection and shows the window; a refused selection leaves
    // the window as it was (hidden when it was new).
    void execute();

    TmyarrayP arr;
    double rotval = 0.0; // the last valid angle typed, degrees

    QRadioButton *rot0Radio = nullptr;
    QRadioButton *rotm90Radio = nullptr;
    QRadioButton *rot90Radio = nullptr;
    QRadioButton *rot180Radio = nullptr;
    QRadioButton *rotarbRadio = nullptr;
    QLineEdit *rotEdit = nullptr;
    QRadioButton *flipnoneRadio = nullptr;
    QRadioButton *fliptopRadio = nullptr;
    QRadioButton *flipleftRadio = nullptr;
    QPushButton *computeButton = nullptr;
    QPushButton *closeButton = nullptr;

    // The options as the buttons and the last valid angle set them.
    Tlandtransoptions options() const;

    void rotarbRadioChange();
    void rotEditChange();
    void computeButtonClick();
    void closeButtonClick();

  private:
    std::vector<QRadioButton *> rotationbuttons_; // in the order of landrotations()
    std::vector<QRadioButton *> flipbuttons_;     // in the order of landflips()
};
