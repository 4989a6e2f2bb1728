// Plot > "Barchart/Boxplot": one figure per selected column side by side at
// positions 1, 2, 3, ...: bars of means, box plots, means with whiskers,
// jitter plots, violins or combinations. One column with a group column is
// split into one figure per group.
#pragma once

#include <memory>

#include <vector>

#include "frames/plotframe.h"
#include "numlib/runhooks.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSlider;

struct Tboxnumbers;

class TboxplotForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TboxplotForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    // Item indices of typeComboBox.
    enum Ttype { barchart, boxplot, meanwhisker, jitterplot, boxjitter, violinplot, violinbox };

    bool groupdata = false; // columns made by splitting one column by its groups

    QComboBox *typeComboBox;
    QGroupBox *GroupBox1, *GroupBox2, *quartileGroup;
    QCheckBox *stderrCheck, *stdevCheck, *notchCheck, *outlierCheck, *flipCheck;
    QRadioButton *onesigmaRadio, *conf95Radio, *roundingButton, *interpolButton;
    QSlider *jitterTrack;
    QLabel *jitterLabel;
    // Of the kept selection; shared with the drawing made on a task's thread.
    std::shared_ptr<const Tboxnumbers> numbers;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    Tnumberswork numberswork(const Tcolumns *c, const Tmyarray *a) override;
    void takenumbers(std::unique_ptr<Tplotnumbers> n) override;
    void setupgraph(grcontext &g) override {
        g.xlabels = true;
        g.filledpoly = true;
    }

  private:
    bool takengroups_ = false; // groupdata of the selection whose numbers are being built
    // A violin asked for while a task ran, whose outlines are not made yet.
    bool violinsasked_ = false;
    void typeComboBoxChange();
    void enableoptions(int type);
};

// The outline of a violin: at 200 heights evenly spaced from the smallest to
// the largest value, the Gaussian kernel sum of bandwidth kernelbandwidth(v),
// scaled so that the widest half-width is 0.4. Empty when the bandwidth is 0
// (fewer than two values, or all equal).
struct Tviolin {
    std::vector<double> y, halfwidth;
};
Tviolin violinoutline(const TarrayE &v);
// As violinoutline, asking pacer before each height; false (out then of no
// use) when the run is to stop.
bool violinoutline(const TarrayE &v, Tpacer &pacer, Tviolin &out);

// The numbers of the kept selection, built in the window's task: per
// column its known values, the same sorted (the boxes) and, when a violin
// was asked for, its outline.
struct Tboxnumbers : Tplotframe::Tplotnumbers {
    bool groupdata = false;
    bool violins = false; // the outlines were made
    std::vector<TarrayE> known, sorted;
    std::vector<Tviolin> outlines;
};
// Fills out from the columns, the violins' outlines too when asked; false
// when the hooks said stop.
bool boxplotnumbers(const Tcolumns &columns, bool violins, const Trunhooks &hooks, Tboxnumbers &out);

// Adds the violin of outline at position pos as one Polygon in layer 2: up
// the right side, down the left; nothing for an empty outline.
void addviolin(grcontext &g, const Tviolin &violin, double pos, TAlphaColor colour, bool flip);
