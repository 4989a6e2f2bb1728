// The pie chart of Plot > Pie chart: one pie per selected column (at most
// five), side by side, with row labels, a legend of the rows, a doughnut hole
// and exploded slices as options.
#pragma once

#include "frames/plotframe.h"

class QCheckBox;
class QComboBox;

class TpiechartForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TpiechartForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    QCheckBox *rowlabelsCheck, *doughCheck, *explodeCheck, *legendCheck;
    QComboBox *explodeCombo;

    void optionChange() { columnsplot(); }

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupcontrols() override;
    void setupgraph(grcontext &g) override;
    void drawingshown() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The paint box's height for its width and the number of pies.
    void keepround();
};

// The paint box height that keeps the pies round at the given width: the
// plot area then keeps about the aspect of the data (360 high, numcolumns *
// 400 - 40 wide) plus the room of the margins. -1 outside 1..5 columns.
int piepaintboxheight(int width, int numcolumns);
