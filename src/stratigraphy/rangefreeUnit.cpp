/*
 * Shows, for each selected column, the gap-based intervals at both ends of its range, as a grid of
 * ranks and bounds and as a plot. checkselection refuses unsuitable columns first, which freerange
 * relies on for its minimum of levels. computeresults then computes all taxa in a task, and its
 * hand-back stores names, levels and ranges together before fillgrid and columnsplot read them.
 * Changing the confidence level runs only columnsplot again, on the stored ranges.
 */
#include "stratigraphy/rangefreeUnit.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphsymbols.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec rangefreespec{"rangefreeForm", "Distrib. free range conf. intervals", "rangefree.html",
                                  Tanalysisdata::columns};

// In the order of freelevels, as the same index picks the caption and the bounds.
const char *const levelcaptions[3] = {"C=0.5", "C=0.8", "C=0.95"};
const char *const rowcaptions[4] = {"Lower rank", "Upper rank", "Lower bound", "Upper bound"};

// A bound that is not finite is shown as NA, unlike a missing one, which fillgrid shows as an
// asterisk.
std::string boundtext(double g) { return std::isfinite(g) ? floattostr(g) : "NA"; }

} // namespace

TrangefreeForm::TrangefreeForm(QWidget *owner)
    : Tanalysisframe(owner, rangefreespec), plot(this, "PaintBox1", 381, 346) {
    stringgrid1 = named(new Tresultgrid, "stringgrid1");
    stringgrid1->setSelectionMode(QAbstractItemView::NoSelection);
    stringgrid1->setcolcount(3);
    // One header row and four rows for each of the three levels.
    stringgrid1->setrowcount(13);
    stringgrid1->setfixedcols(1);
    stringgrid1->setfixedrows(1);
    for (int c = 0; c < 3; ++c)
        stringgrid1->setcolwidth(c, 100);
    for (int r = 0; r < 13; ++r)
        stringgrid1->setrowheight(r, 20);

    confGroup = named(new QGroupBox(qs("Confidence level")), "confGroup");
    Radio50 = named(new QRadioButton(qs("0.50")), "Radio50");
    Radio80 = named(new QRadioButton(qs("0.80")), "Radio80");
    Radio95 = named(new QRadioButton(qs("0.95")), "Radio95");
    // Set before the signals are connected below, so this choice triggers no drawing.
    Radio50->setChecked(true);
    auto *radios = new QVBoxLayout(confGroup);
    for (QRadioButton *r : {Radio50, Radio80, Radio95})
        radios->addWidget(r);
    graphsetButton = button("graphsetButton", "Graph settings");
    auto *panel = new QWidget;
    auto *side = new QVBoxLayout(panel);
    side->addWidget(confGroup);
    side->addStretch();
    side->addWidget(graphsetButton);

    addpage("Numbers", {stringgrid1}, stringgrid1);
    addpage("Plot", {nullptr, nullptr, &plot}, graphpage(plot, panel));
    TabControl1->setCurrentIndex(0);

    // Changing the level only redraws from the bounds kept.
    for (QRadioButton *r : {Radio50, Radio80, Radio95})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // toggled also comes from the button being switched off; without this test one change
            // would draw twice.
            if (on)
                columnsplot();
        });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    resize(540, 400);
}

bool TrangefreeForm::checkselection() {
    for (const TcolumnP &c : columns->columnlist) {
        const std::vector<double> x = knownlevels(c->vec, c->nall);
        // Also guards the reading of x[0] below, which needs at least one level.
        if (static_cast<int>(x.size()) < minfreelevels) {
            dialogs().error("At least 6 levels must be given in each column");
            return false;
        }
        // The intervals reach 1.5 times a gap beyond the ends, so the span
        // must leave room for that within the range of doubles.
        double lo = x[0], hi = x[0];
        for (double v : x) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // With levels from -1e308 to 1e308 the difference overflows to infinity and the column is
        // refused.
        if (!std::isfinite(std::fabs(lo) + std::fabs(hi) + 1.5 * (hi - lo))) {
            dialogs().error("The levels of column \"" + c->name + "\" span too large a range");
            return false;
        }
    }
    return true;
}

bool TrangefreeForm::computeresults() {
    // The taxa of the selection: names, known levels and intervals, made
    // on the task's thread from the kept selection, which stays while the
    // window computes.
    struct Ttaxa {
        std::vector<std::string> names;
        std::vector<std::vector<double>> levels;
        std::vector<Tfreerange> ranges;
    };
    starttask<Ttaxa>(
        [c = columns.get()](const Trunhooks &) {
            Ttaxa t;
            for (const TcolumnP &column : c->columnlist) {
                t.names.push_back(column->name);
                t.levels.push_back(knownlevels(column->vec, column->nall));
                // freerange sorts its own copy, so t.levels keeps the sheet order.
                t.ranges.push_back(freerange(t.levels.back()));
            }
            return t;
        },
        [this](Ttaxa &t) {
            // The count is taken before the names are moved out; the grid and the plot come last
            // because they read the members stored here.
            keep(cols, static_cast<int>(t.names.size()));
            keep(names, std::move(t.names));
            keep(levels, std::move(t.levels));
            keep(ranges, std::move(t.ranges));
            fillgrid();
            columnsplot();
        });
    return true;
}

void TrangefreeForm::fillgrid() {
    Tresultgrid &g = *stringgrid1;
    // Held off until the cells are filled, so that the grid is not repainted for each change.
    g.setUpdatesEnabled(false);
    g.setcolcount(cols + 2);
    g.clearcells();
    for (int c = 0; c < cols + 2; ++c)
        g.setcolwidth(c, 100);
    for (int level = 0; level < 3; ++level) {
        // Row 0 holds the names, so the levels start at rows 1, 5 and 9.
        const int row0 = 4 * level + 1;
        g.setcells(0, row0, levelcaptions[level]);
        for (int r = 0; r < 4; ++r)
            g.setcells(1, row0 + r, rowcaptions[r]);
    }
    for (int i = 0; i < cols; ++i) {
        const int col = i + 2;
        g.setcells(col, 0, names[static_cast<std::size_t>(i)]);
        for (int level = 0; level < 3; ++level) {
            const Tfreebounds &b = ranges[static_cast<std::size_t>(i)].bounds[static_cast<std::size_t>(level)];
            const int row0 = 4 * level + 1;
            // freerange leaves a rank at 0 where none exists; real ranks start at 1.
            const bool lower = b.lowerrank > 0, upper = b.upperrank > 0;
            g.setcells(col, row0, lower ? std::to_string(b.lowerrank) : "*");
            g.setcells(col, row0 + 1, upper ? std::to_string(b.upperrank) : "*");
            // No rank, no bound: "*" like the rank beside it, not a gap of 0.
            g.setcells(col, row0 + 2, lower ? boundtext(b.lower) : "*");
            g.setcells(col, row0 + 3, upper ? boundtext(b.upper) : "*");
        }
    }
    g.setUpdatesEnabled(true);
}

void TrangefreeForm::columnsplot() {
    if (cols == 0)
        return;
    grcontext &g = plot.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = true;
    }, false);
    g.xlabelstringlist = names;
    g.M = cols;
    setscale(g);
    // -1 stands for no button checked; a and c are then 0 and the interval marks collapse onto the
    // ends of the range.
    const int level = Radio50->isChecked() ? 0 : Radio80->isChecked() ? 1 : Radio95->isChecked() ? 2 : -1;
    for (int i = 1; i <= cols; ++i) {
        const Tfreerange &r = ranges[static_cast<std::size_t>(i - 1)];
        for (double v : levels[static_cast<std::size_t>(i - 1)])
            adddot(g, i, v, 1, claBlack);
        // a: the lower bound (0 when it does not exist); c: the upper bound,
        // -1 when the interval is unbounded.
        const double a = level < 0 ? 0 : r.bounds[static_cast<std::size_t>(level)].lower;
        const double c = level < 0 ? 0 : r.bounds[static_cast<std::size_t>(level)].upper;
        const auto line = [&g](double x1, double y1, double x2, double y2) {
            addline(g, x1, y1, x2, y2, 2, claBlack, TStrokeDash::Solid, -1);
        };
        // Below the range (sign -1) and above it (+1).
        for (const auto &[end, sign] : {std::pair{r.lowest, -1.0}, std::pair{r.highest, 1.0}}) {
            line(i - 0.1, end + sign * a, i + 0.1, end + sign * a);
            // The exact comparison works because a real bound is a gap between sorted levels and
            // so cannot be negative.
            if (c != -1) {
                line(i - 0.1, end + sign * c, i + 0.1, end + sign * c);
                line(i, end + sign * a, i, end + sign * c);
            } else {
                line(i, end + sign * a, i, end + sign * 1.5 * a);
            }
        }
    }
    autoscale(g, true, true);
    // Taxon i stands at x = i, so these limits leave one unit free on either side. They are set
    // after autoscale so that they stand, and setscale then runs again with them.
    g.xscalestart = 0;
    g.xscaleend = cols + 1;
    setscale(g);
    plot.finish();
}
