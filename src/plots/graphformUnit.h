// The graph window of Plot > Graph: the selected columns (or rows) drawn as
// series against their position, as lines, points, lines with points,
// grouped bars, steps or stems.
#pragma once

#include "frames/plotframe.h"

class QCheckBox;
class QComboBox;

class TgraphForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TgraphForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    // Item indices of typeComboBox.
    enum Tstyle { styleline, stylepoints, stylelinepoints, stylebars, stylesteps, stylestems };

    QComboBox *typeComboBox;
    QCheckBox *silhouetteCheck, *logCheck, *avgCheck, *xlabelsCheck, *flipCheck, *rowsCheck;

    void typeComboBoxChange();
    void avgCheckChange() { columnsplot(); }
    void flipCheckChange() { columnsplot(); }
    void logCheckChange() { columnsplot(); }
    void rowsCheckChange() { columnsplot(); }
    void silhouetteCheckChange() { columnsplot(); }
    void xlabelsCheckChange() { columnsplot(); }

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override { g.axes = true; }
};

// The series transforms of the graph window, on values 1..length-1; missing
// values stay missing.
// Base-10 logarithm of every positive value, 0 for zero and negative ones.
void logseries(TarrayE &y);
// Each known value becomes the mean of itself and its two neighbours, a
// missing or absent neighbour replaced by the value itself.
void averageseries(TarrayE &y);
