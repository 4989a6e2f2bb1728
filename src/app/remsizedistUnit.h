// Transform > Remove size from distances: projects a size component out of a
// block of measurements (rows = specimens, columns = distances) and writes the
// size-free values back over the selection.
#pragma once

#include <QPointer>

#include "platform/form.h"
#include "sheet/extraction.h"
#include "sheet/sizeremoval.h"

class QPushButton;
class QRadioButton;
class TmainForm;

class TremsizedistForm : public Tform {
    Q_OBJECT
  public:
    explicit TremsizedistForm(QWidget *owner = nullptr);

    // Takes the selection (missing cells filled with their column's mean) and
    // shows the window; it stays hidden when the selection is refused.
    void execute();

    TmyarrayP arr;

    QRadioButton *RadioIsoBurnaby = nullptr;
    QRadioButton *RadioAlloBurnaby = nullptr;
    QRadioButton *RadioAlloStandard = nullptr;
    QPushButton *closeButton = nullptr;
    QPushButton *computeButton = nullptr;

    Tsizemethod method() const;
    void computeButtonClick();
    void closeButtonClick();

  private:
    void burnaby();
    QPointer<TmainForm> main_;
};
