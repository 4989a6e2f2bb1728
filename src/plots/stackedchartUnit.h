// The stacked chart of Plot > Stacked chart: one bar (or one position of an
// area chart) per selected row, stacked from the selected columns in column
// order, optionally as percentages of the row total.
#pragma once

#include "frames/plotframe.h"

class QCheckBox;
class QComboBox;

class TstackedchartForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TstackedchartForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    // Item indices of typeComboBox.
    enum Tstyle { stylebar, stylearea };

    QComboBox *typeComboBox;
    QCheckBox *flipCheck, *percCheck;

    void optionChange() { columnsplot(); }

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override;

  private:
    // The value of row i, column j as drawn: a percentage of the row total
    // with "Percentages"; missing stays missing.
    TarrayDD drawnvalues(bool percentages) const;
    // False when told to stop part way.
    bool addbars(grcontext &g, const TarrayDD &b, const std::vector<TAlphaColor> &colours, bool flip,
                 const Trunhooks &hooks) const;
    void addareas(grcontext &g, const TarrayDD &b, const std::vector<TAlphaColor> &colours, bool flip) const;
};
