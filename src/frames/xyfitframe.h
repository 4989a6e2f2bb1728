// What the two-column curve-fit windows of the Model menu share: two
// columns (x, y) taken as complete pairs, the "Plot" page with its
// right-hand panel ("Labels", "Flip axes", "Graph settings" and the
// window's own controls), the "Statistics" report, and the scatter plot of
// the selection with the fitted curve in red and its equation as the title.
// Also the "Plot" page of the smoothing windows, which stand on the analysis
// frame itself.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "sheet/xypairs.h"

class QCheckBox;
class QLineEdit;
class Tresultgrid;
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
    Treporttext *stats_HTMLText; // null in a window with no report

  protected:
    Txyfitframe(QWidget *owner, const Tanalysisspec &spec);
    // The right-hand panel of "Plot", for the window's own controls above
    // the check boxes; then the pages "Plot" and "Statistics".
    QVBoxLayout *options() const { return options_; }
    void addplotandstatistics();
    // Only the "Plot" page, without "Flip axes", for a window with no report.
    void addplotonly();

    bool checkselection() override;
    void selectiontaken() override;

    // The points of the two columns (row symbols and colours, row names as
    // blue labels while "Labels" is on) and the curve y = f(x) at `points`
    // evenly spaced x from the smallest to the largest x of the pairs, all
    // swapped with "Flip axes"; then autoscaled and rendered. A curve point
    // that is not finite (a pole) is left out.
    // `extra` adds further series (a band) before the scaling; `scaled`
    // may set an axis of its own after it (a probability axis 0..1).
    void drawfit(int points, const std::function<double(double)> &f, const std::string &title,
                 const std::function<void(grcontext &, bool flip)> &extra = {},
                 const std::function<void(grcontext &, bool flip)> &scaled = {});

  private:
    QWidget *plotpage(bool flip);
    QVBoxLayout *options_;
};

// The table of a two-column fit: a heading row with the four captions, then
// per pair x, y (datadigits significant digits), the fitted value f(x) and
// y - f(x) (6 digits); 4 columns of width 125. The cells are written as they
// are shown or copied, so pairs and what f reads stay in place while the
// grid shows them (the window's kept results).
void fillresidualgrid(Tresultgrid &g, const std::array<const char *, 4> &captions, const Txypairs &pairs,
                      std::function<double(double)> f, int datadigits);
// The points of columns cx and cy of the selection with the rows' symbols
// and colours (pairs with a missing value left out), and the row names as
// blue labels, visible when `labels` is on; x and y swapped with `flip`.
// Without `points` only the labels.
void addcolumnpoints(grcontext &g, const Tcolumns &columns, const Tcolumn &cx, const Tcolumn &cy, bool labels,
                     bool flip, bool points = true);

// The "Plot" page of a smoothing window (a spline or local lines through the
// two columns, at a typed smoothing factor): the graph beside a panel of the
// smoothing factor, "Compute", the window's own run controls, "Labels",
// "Data points" (on at first), "Flip axes", the window's own display
// controls and "Graph settings", in this order. "Compute" calls `compute`,
// the three check boxes call `redraw` (the window connects its own
// controls), and "Graph settings" shows the graph's settings.
struct Tsmoothpageoptions {
    const char *smoothcaption; // beside the smoothing factor
    const char *smoothtext;    // the smoothing factor at first
    std::vector<QWidget *> runcontrols;  // between "Compute" and "Labels"
    std::vector<QWidget *> showcontrols; // between "Flip axes" and "Graph settings"
    std::function<void()> compute;
    std::function<void()> redraw;
};
// The page's own controls, kept by the window (which may inherit them).
struct Tsmoothcontrols {
    QLineEdit *smoothEdit = nullptr;
    QPushButton *computeButton = nullptr, *graphsetButton = nullptr;
    QCheckBox *labelsCheck = nullptr, *pointsCheck = nullptr, *flipCheck = nullptr;
};
// Returns the page and fills `controls`; `window` owns `plot` and the
// connections.
QWidget *smoothpage(QWidget *window, Tplotpage &plot, const Tsmoothpageoptions &options, Tsmoothcontrols &controls);

// The viewport of a smoothing window's graph: the x data's extent, the axis
// of the y data (the horizontal one with `flip`) out to the ticks next beyond
// the data and the curves, so that it ends near them (2..120 runs to 120,
// not to the 200 of a rounding to one significant digit), and room for the
// symbols at every end.
void scalesmoothplot(grcontext &g, bool flip);

// A smoothing window's run on a new selection starts from the window's first
// smoothing factor: `attempt` runs with `factor` set to `start`, and a failed
// attempt leaves `factor` as it was, with the earlier result on show.
bool attemptfrom(double &factor, double start, const std::function<bool()> &attempt);
