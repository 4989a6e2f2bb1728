// Geometry > "Map coordinate transformation": the positions in the selected
// columns converted from one of eight coordinate formats into another
// (spatial/coordtrans.h), one row per position, in a table to copy or print.
// The sheet is only read.
#pragma once

#include "frames/analysisframe.h"

class QListWidget;
class QPushButton;

class TcoordtransForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcoordtransForm(QWidget *owner);
    ~TcoordtransForm() override;

    // "Convert": the whole table anew from the kept selection.
    void goButtonClick();

    QListWidget *fromListBox, *toListBox;
    QPushButton *goButton;
    Tresultgrid *outGrid;

  protected:
    bool checkselection() override;
    // Nothing is converted until "Convert": a new selection only selects the
    // first format on both sides.
    bool computeresults() override;
};
