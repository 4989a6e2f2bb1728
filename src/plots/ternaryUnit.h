// The ternary plot of Plot > Ternary plot: rows of three compositional
// columns in a triangle, with grids, labels, group hulls, a kernel density
// map, and a fourth column as bubbles or as an interpolated colour map.
#pragma once

#include <memory>

#include "frames/plotframe.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class TternaryForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TternaryForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    int M2 = 0; // distinct points of the last gridded map

    struct Tmapnote;

    QCheckBox *finegridCheck, *labelsCheck, *grouplabelsCheck, *convexCheck, *densityCheck, *subtractCheck;
    QGroupBox *GroupBox1;
    QRadioButton *bubblesRadio, *mapRadio;
    QLabel *Label1;
    QDoubleSpinBox *bubbleComboTrackBar;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupcontrols() override;
    void setupgraph(grcontext &g) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawingshown() override;

  private:
    void showbubblecontrols(bool shown);
    // Filled by the drawing made last, told when it is shown.
    std::shared_ptr<Tmapnote> mapnote_;
};
