// Plot > "Barchart/Boxplot": one figure per selected column side by side at
// positions 1, 2, 3, ...: bars of means, box plots, means with whiskers,
// jitter plots, violins or combinations. One column with a group column is
// split into one figure per group.
#pragma once

#include <vector>

#include "frames/plotframe.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSlider;

class TboxplotForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TboxplotForm(QWidget *owner);

    void plotselection() override;

    // Item indices of typeComboBox.
    enum Ttype { barchart, boxplot, meanwhisker, jitterplot, boxjitter, violinplot, violinbox };

    bool groupdata = false; // columns made by splitting one column by its groups

    QComboBox *typeComboBox;
    QGroupBox *GroupBox1, *GroupBox2, *quartileGroup;
    QCheckBox *stderrCheck, *stdevCheck, *notchCheck, *outlierCheck, *flipCheck;
    QRadioButton *onesigmaRadio, *conf95Radio, *roundingButton, *interpolButton;
    QSlider *jitterTrack;
    QLabel *jitterLabel;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override {
        g.xlabels = true;
        g.filledpoly = true;
    }

  private:
    void enableoptions(int type);
    void addmeanfigure(grcontext &g, const TarrayE &v, int pos, TAlphaColor colour, bool bar, bool flip);
    void addjitter(grcontext &g, const Tcolumn &column, int pos, bool flip);
};

// The outline of a violin: at 200 heights evenly spaced from the smallest to
// the largest value, the Gaussian kernel sum of bandwidth kernelbandwidth(v),
// scaled so that the widest half-width is 0.4. Empty when the bandwidth is 0
// (fewer than two values, or all equal).
struct Tviolin {
    std::vector<double> y, halfwidth;
};
Tviolin violinoutline(const TarrayE &v);

// Adds the violin of v at position pos as one Polygon in layer 2: up the
// right side, down the left.
void addviolin(grcontext &g, const TarrayE &v, double pos, TAlphaColor colour, bool flip);
