// Timeseries > "Date/time conversion": dates and clock times typed in one or
// two selected columns, turned into years, days, hours, minutes or seconds
// from a chosen zero, listed in the window's own grid. The sheet is only
// read.
#pragma once

#include "frames/analysisframe.h"

class QComboBox;
class QPushButton;

class TtimetransForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TtimetransForm(QWidget *owner);
    ~TtimetransForm() override;

    // The menu's entry: measures the selection; shows the window for one or
    // two columns. False after "One or two columns required".
    bool execute();
    void goButtonClick();

    // The selection measured by execute: the columns holding selected
    // non-empty cells, the first of them and of their rows, and the number of
    // rows from there to the last.
    int numcols = 0, top = 0, left = 0, M = 0;
    int secondcol = 0; // the second of the columns
    QComboBox *col1ListBox, *col2ListBox, *outListBox, *startListBox;
    QPushButton *goButton;
    Tresultgrid *timeGrid;

  protected:
    bool computeresults() override { return true; }
};
