// The Excel import settings dialog: asks which attribute columns and rows the
// spreadsheet holds before its data, which says where in the sheet its first
// cell goes. Created once at start-up, so the choices stay from one import to
// the next.
#pragma once

#include "app/importlayout.h"
#include "platform/form.h"

class QPushButton;
class QRadioButton;

class TimportsettingsForm : public Tform {
    Q_OBJECT
  public:
    TimportsettingsForm();

    // Shows the dialog modally; true when the user pressed OK. Closing it any
    // other way counts as Cancel, which leaves every choice as it was shown.
    bool showmodal();

    // Before showmodal: a workbook laid out as the program's own export
    // (ownlayout) gets "Colors, symbols, names, data" and "Types, names,
    // data" proposed, which read it back whole; the next workbook that is not
    // gets the user's own last choice again. A choice the user makes in the
    // dialog is kept as it always is.
    void proposelayout(bool ownlayout);

    // The chosen layout: the grid column of the spreadsheet's first column
    // (1 colours .. 4 first data column) and the grid row of its first row
    // (1 types .. 3 first data row).
    int gridstartcolumn() const;
    int gridstartrow() const;

  private:
    Timportlayout layout_;

  public:
    QRadioButton *&norowRadio = layout_.norowRadio;
    QRadioButton *&rownameRadio = layout_.rownameRadio;
    QRadioButton *&rowsymRadio = layout_.rowsymRadio;
    QRadioButton *&rowcolorRadio = layout_.rowcolorRadio;
    QRadioButton *&nocolumnRadio = layout_.nocolumnRadio;
    QRadioButton *&columnnameRadio = layout_.columnnameRadio;
    QRadioButton *&columntypeRadio = layout_.columntypeRadio;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

  protected:
    void hideEvent(QHideEvent *e) override;

  private:
    bool accepted_ = false;
    class QEventLoop *loop_ = nullptr;
};
