// The "Remove uninformative rows/columns" window: the user ticks which rows
// and columns of the whole sheet carry no information (all zero, all missing,
// a single non-zero value, constant) and presses Remove. Not modal; it frees
// itself whenever it is closed, so the ticks start afresh each time.
#pragma once

#include "platform/form.h"

class QCheckBox;
class QPushButton;
class TmainForm;

class TremovenodataForm : public Tform {
    Q_OBJECT
  public:
    // The owner is the main window whose sheet is cleaned.
    explicit TremovenodataForm(QWidget *owner = nullptr);

    void execute();

    QCheckBox *allzerorowCheck;
    QCheckBox *allmissrowCheck;
    QCheckBox *singletonrowCheck;
    QCheckBox *constantrowCheck;
    QCheckBox *allzerocolumnCheck;
    QCheckBox *allmisscolumnCheck;
    QCheckBox *singletoncolumnCheck;
    QCheckBox *constantcolumnCheck;
    QPushButton *closeButton;
    QPushButton *computeButton;

    void computeButtonClick();
    void closeButtonClick();

  private:
    TmainForm *main_;
};
