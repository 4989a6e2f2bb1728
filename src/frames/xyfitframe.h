// What the two-column curve-fit windows of the Model menu share: two
// columns (x, y) taken as complete pairs, the "Plot" page with its
// right-hand panel ("Labels", "Flip axes", "Graph settings" and the
// window's own controls), the "Statistics" report, and the scatter plot of
// the selection with the fitted curve in red and its equation as the title.
#pragma once

#include <functional>
#include <string>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "sheet/xypairs.h"

class QCheckBox;
class QPushButton;
class QVBoxLayout;

class Txyfitframe : public Tanalysisframe {
    Q_OBJECT
  public:
    ~Txyfitframe() override;

    // (Re)draws the graph from the last successful fit.
    virtual void columnsplot() = 0;

    Txypairs pairs; // of the kept selection
    Tplotpage plot;
    QCheckBox *labelsCheck, *flipCheck;
    QPushButton *graphsetButton;
    Treporttext *stats_HTMLText;

  protected:
    Txyfitframe(QWidget *owner, const Tanalysisspec &spec);
    // The right-hand panel of "Plot", for the window's own controls above
    // the check boxes; then the pages "Plot" and "Statistics".
    QVBoxLayout *options() const { return options_; }
    void addplotandstatistics();

    bool checkselection() override;
    void selectiontaken() override;

    // The points of the two columns (row symbols and colours, row names as
    // blue labels while "Labels" is on) and the curve y = f(x) at `points`
    // evenly spaced x from the smallest to the largest x of the pairs, all
    // swapped with "Flip axes"; then autoscaled and rendered. A curve point
    // that is not finite (a pole) is left out.
    void drawfit(int points, const std::function<double(double)> &f, const std::string &title);

  private:
    QVBoxLayout *options_;
};

// The points of columns cx and cy of the selection with the rows' symbols
// and colours (pairs with a missing value left out), and the row names as
// blue labels, visible when `labels` is on; x and y swapped with `flip`.
// Without `points` only the labels.
void addcolumnpoints(grcontext &g, const Tcolumns &columns, const Tcolumn &cx, const Tcolumn &cy, bool labels,
                     bool flip, bool points = true);
