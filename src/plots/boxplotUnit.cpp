/*
 * Draws each column of a selection as a bar, box, mean with whiskers, jittered points or violin at
 * positions 1, 2, 3 and so on along one axis. The work has two stages: numberswork builds the
 * known values, sorted values and violin outlines, which takenumbers keeps, and plotdrawing then
 * combines them with a snapshot of the controls into a drawing function. Changing an option
 * normally repeats just the second stage. The exception is the first choice of a violin type,
 * which needs the numbers built again with outlines. Whether the columns came from splitting one
 * column by groups travels with the numbers, so the drawing and its data agree.
 */
#include "plots/boxplotUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphshapes.h"
#include "graph/graphsymbols.h"
#include "numlib/descriptive.h"
#include "numlib/runhooks.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"
#include "platform/widgets.h"
#include "plots/plotcolumns.h"
#include "sheet/sheetservice.h"

namespace {

constexpr Tplotframespec boxplotframe{"boxplotForm", "Box plot", 404, 375, true, true};
constexpr int violinpoints = 200;

} // namespace

// Sums a Gaussian bell around every value at evenly spaced heights from the smallest to the
// largest value, then scales the sums to half widths. Values start at v[1]; slot 0 is not data. It
// returns false only when the pacer stops it, and the outline is then unfinished. A column without
// an outline is a success with out empty, which addviolin skips.
bool violinoutline(const TarrayE &v, Tpacer &pacer, Tviolin &out) {
    out = {};
    const int n = v.length() - 1;
    const double h = kernelbandwidth(v);
    // Leaves before the minimum of an empty range is read or anything is divided by a zero
    // bandwidth.
    if (n < 1 || h == 0)
        return true;
    const double a = *std::min_element(v.data() + 1, v.data() + n + 1);
    const double b = *std::max_element(v.data() + 1, v.data() + n + 1);
    out.y.resize(violinpoints);
    out.halfwidth.resize(violinpoints);
    for (int t = 1; t <= violinpoints; ++t) {
        if (!pacer.goon(-1))
            return false;
        // Dividing by one less than the number of points puts the last one exactly on b: from 10
        // to 209 the step is 1, t = 1 gives 10 and t = 200 gives 209.
        const double y = a + (t - 1) * (b - a) / (violinpoints - 1);
        double d = 0;
        for (int m = 1; m <= n; ++m) {
            const double z = (y - v[m]) / h;
            // The usual normalising factor of the density is left out, because it would cancel in
            // the division by the widest sum.
            d += std::exp(-0.5 * z * z);
        }
        out.y[static_cast<std::size_t>(t - 1)] = y;
        out.halfwidth[static_cast<std::size_t>(t - 1)] = d;
    }
    // The first height is the smallest value itself, which adds 1 to its own sum, so the divisor
    // is not zero. The widest point becomes 0.4, and a sum of 30 where the widest is 60 becomes
    // 0.2. Violins one position apart therefore keep a gap of at least 0.2.
    const double widest = *std::max_element(out.halfwidth.begin(), out.halfwidth.end());
    for (double &d : out.halfwidth)
        d = 0.4 * d / widest;
    return true;
}

Tviolin violinoutline(const TarrayE &v) {
    const Trunhooks none;
    Tpacer pacer(none);
    Tviolin out;
    violinoutline(v, pacer, out);
    return out;
}

// Fills three lists in step, so that entry c of each belongs to column c. When stopped it returns
// false and leaves out partly filled; numberswork then discards it.
bool boxplotnumbers(const Tcolumns &columns, bool violins, const Trunhooks &hooks, Tboxnumbers &out) {
    Tpacer pacer(hooks);
    const std::size_t k = columns.columnlist.size();
    out.violins = violins;
    out.known.clear();
    out.sorted.clear();
    out.outlines.clear();
    for (std::size_t c = 0; c < k; ++c) {
        // Progress counts the columns already finished: four columns report 0, 25, 50 and 75, and
        // the closing call reports 100. With no columns the loop is not entered, so k is never a
        // zero divisor.
        if (!pacer.goon(static_cast<int>(100 * c / k)))
            return false;
        TarrayE v = knownvalues(*columns.columnlist[c]);
        TarrayE w = v;
        heapsortvec(w.length() - 1, w);
        Tviolin outline;
        // Must come before v is moved into the list below.
        if (violins && !violinoutline(v, pacer, outline))
            return false;
        out.known.push_back(std::move(v));
        out.sorted.push_back(std::move(w));
        // Added even when no violins are wanted, as an empty outline, to keep the three lists the
        // same length.
        out.outlines.push_back(std::move(outline));
    }
    return pacer.ask(100);
}

// Builds one polygon that goes up the right side and back down the left. Flipping swaps the
// coordinates of each point, so the values run along x and the widths along y.
void addviolin(grcontext &g, const Tviolin &violin, double pos, TAlphaColor colour, bool flip) {
    if (violin.y.empty())
        return;
    grobject o;
    o.otyp = otype::Polygon;
    o.tag = 2;
    o.Color = colour;
    o.style = TStrokeDash::Solid;
    o.fillColor = 0;
    const std::size_t T = violin.y.size();
    o.pointlistx.resize(2 * T);
    o.pointlisty.resize(2 * T);
    for (std::size_t t = 0; t < T; ++t) {
        const double y = violin.y[t], d = violin.halfwidth[t];
        // The left side is filled from the end backwards: with 200 heights, t = 0 writes points 0
        // and 399, and t = 199 writes the neighbours 199 and 200. A plain left = T + t would make
        // the edge jump from top to bottom and cross itself.
        const std::size_t right = t, left = 2 * T - 1 - t;
        o.pointlistx[right] = flip ? y : pos + d;
        o.pointlisty[right] = flip ? pos + d : y;
        o.pointlistx[left] = flip ? y : pos - d;
        o.pointlisty[left] = flip ? pos - d : y;
    }
    g.grobjects.push_back(std::move(o));
}

TboxplotForm::TboxplotForm(QWidget *owner) : Tplotframe(owner, boxplotframe) {
    options()->addWidget(named(new QLabel(qs("Plot type")), "Label1"));
    // The item's index is used directly as the plot type and compared with barchart, boxplot and
    // the others, so the order here must match those constants.
    typeComboBox = combo("typeComboBox", {"Bar chart", "Box plot", "Mean and whisker", "Jitter plot", "Box and jitter",
                                          "Violin plot", "Violin and box"});
    options()->addWidget(typeComboBox);
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, &TboxplotForm::typeComboBoxChange);

    // The layout made here is what checkin and radio later find through parent->layout(). Separate
    // boxes also keep the radio choices independent, since Qt makes radio buttons exclusive among
    // those sharing a parent.
    auto group = [this](const char *name, const char *caption) {
        auto *box = named(new QGroupBox(qs(caption)), name);
        new QVBoxLayout(box);
        options()->addWidget(box);
        return box;
    };
    // A null parent puts the box straight into the options column. The starting state is set
    // before the signal is connected, so building the window does not plot.
    auto checkin = [this](QWidget *parent, const char *name, const char *caption, bool on = false) {
        QCheckBox *box = check(name, caption, on);
        (parent ? parent->layout() : options())->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &TboxplotForm::columnsplot);
        return box;
    };
    auto radio = [this](QWidget *parent, const char *name, const char *caption, bool on = false) {
        auto *r = named(new QRadioButton(qs(caption)), name);
        r->setChecked(on);
        parent->layout()->addWidget(r);
        // One re-plot per choice: the button that goes off stays quiet.
        connect(r, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                columnsplot();
        });
        return r;
    };
    GroupBox1 = group("GroupBox1", "Whisker type");
    stderrCheck = checkin(GroupBox1, "stderrCheck", "Standard error", true);
    stdevCheck = checkin(GroupBox1, "stdevCheck", "Standard devi.");
    GroupBox2 = group("GroupBox2", "Whisker length");
    onesigmaRadio = radio(GroupBox2, "onesigmaRadio", "One sigma", true);
    conf95Radio = radio(GroupBox2, "conf95Radio", "95% interval");
    notchCheck = checkin(nullptr, "notchCheck", "Notches");
    outlierCheck = checkin(nullptr, "outlierCheck", "Outliers");
    quartileGroup = group("quartileGroup", "Quartile method");
    roundingButton = radio(quartileGroup, "roundingButton", "Rounding");
    interpolButton = radio(quartileGroup, "interpolButton", "Interpolation", true);

    jitterTrack = named(new QSlider(Qt::Horizontal), "jitterTrack");
    jitterTrack->setRange(0, 100);
    jitterTrack->setValue(0);
    options()->addWidget(jitterTrack);
    connect(jitterTrack, &QSlider::valueChanged, this, &TboxplotForm::columnsplot);
    jitterLabel = named(new QLabel(qs("Jitter: 0%")), "jitterLabel");
    options()->addWidget(jitterLabel);
    flipCheck = checkin(nullptr, "flipCheck", "Flip axes");
    enableoptions(barchart);
    adjustSize();
}

// Stores the columns and takengroups_ together, since numberswork reads the flag for these
// columns. When no columns can be taken, both stay as they were.
bool TboxplotForm::takeselection(Tsheetservice &sheet) {
    TcolumnsP c;
    if (!takeplotcolumns(sheet, c))
        return false;
    if (c->numcolumns == 1) {
        // One column is split by its groups, unless that gives a single one.
        TcolumnsP split;
        getgroups_ascolumns(*c, split);
        if (split->numcolumns > 1) {
            columns = std::move(split);
            takengroups_ = true;
            return true;
        }
    }
    columns = std::move(c);
    takengroups_ = false;
    return true;
}

namespace {

bool violintype(int type) { return type == TboxplotForm::violinplot || type == TboxplotForm::violinbox; }

} // namespace

// The controls and the flag are read here and copied into the returned function, so the work
// itself does not touch the window. A stopped run hands back nullptr instead of partial numbers.
Tplotframe::Tnumberswork TboxplotForm::numberswork(const Tcolumns *c, const Tmyarray *) {
    // Set by takeselection for a new selection, and to the kept one's before
    // its numbers are built again.
    const bool groups = takengroups_;
    const bool violins = violintype(typeComboBox->currentIndex());
    return [c, groups, violins](const Trunhooks &hooks) -> std::unique_ptr<Tplotnumbers> {
        auto out = std::make_unique<Tboxnumbers>();
        out->groupdata = groups;
        if (!boxplotnumbers(*c, violins, hooks, *out))
            return nullptr;
        return out;
    };
}

// The cast relies on numberswork creating nothing but Tboxnumbers, and n must not be null.
// Drawings already made hold their own share of the earlier numbers, so replacing them here does
// not disturb those.
void TboxplotForm::takenumbers(std::unique_ptr<Tplotnumbers> n) {
    numbers.reset(static_cast<Tboxnumbers *>(n.release()));
    groupdata = numbers->groupdata;
}

void TboxplotForm::typeComboBoxChange() {
    // The violins' outlines are made only once a violin is asked for; while
    // a task runs (a drawing), once it is over.
    if (numbers && !numbers->violins && violintype(typeComboBox->currentIndex())) {
        // Done here because plotdrawing, which otherwise updates the controls, may not get that
        // far until the new numbers are in.
        enableoptions(typeComboBox->currentIndex());
        if (processing) {
            violinsasked_ = true;
            columnsplot();
            return;
        }
        // The rebuild uses the columns already held, so the flag is put back to the one their
        // numbers were made with.
        takengroups_ = groupdata;
        recomputenumbers();
        return;
    }
    columnsplot();
}

// Greys out the options that the type does not use. Box and jitter enables both the box and the
// jitter controls, violin and box just the box ones, and a plain violin none of these; flipping
// the axes stays available throughout.
void TboxplotForm::enableoptions(int type) {
    const bool whiskers = type == barchart || type == meanwhisker;
    const bool boxes = type == boxplot || type == boxjitter || type == violinbox;
    const bool jitter = type == jitterplot || type == boxjitter;
    GroupBox1->setEnabled(whiskers);
    GroupBox2->setEnabled(whiskers);
    outlierCheck->setEnabled(boxes);
    notchCheck->setEnabled(boxes);
    quartileGroup->setEnabled(boxes);
    jitterTrack->setEnabled(jitter);
    jitterLabel->setEnabled(jitter);
}

namespace {

// The options a drawing of the box plot window reads, taken from its
// controls when the drawing is made.
struct Tboxoptions {
    // plotdrawing fills this struct by position. Most fields are bool, so a changed order here
    // would still compile and silently swap options.
    int type;
    bool flip, stdev, stderror, conf95, notch, outliers;
    int method; // quartileinterpolation or 0 (rounding)
    double jitter; // per cent
    bool groupdata;
};

// A bar (or dot) at the mean of v with its whiskers.
void addmeanfigure(grcontext &g, const TarrayE &v, int pos, TAlphaColor colour, bool bar, bool flip,
                   const Tboxoptions &o) {
    const int n = v.length() - 1;
    const double m = vecmean(v), s = vecstdev(v);
    // With a deviation of 10 the 95% choice gives 19.6. The standard error whisker divides that by
    // the root of n, so 25 values give 3.92. Both whiskers are drawn when both boxes are ticked.
    const double L = o.conf95 ? 1.96 * s : s;
    auto line = [&](double x1, double y1, double x2, double y2) {
        if (flip)
            addline(g, y1, x1, y2, x2, 2, claBlack, TStrokeDash::Solid, -1);
        else
            addline(g, x1, y1, x2, y2, 2, claBlack, TStrokeDash::Solid, -1);
    };
    // Two caps, each 0.2 wide, at l above and below the mean, joined by a stem.
    auto whisker = [&](double l) {
        line(pos - 0.1, m + l, pos + 0.1, m + l);
        line(pos - 0.1, m - l, pos + 0.1, m - l);
        line(pos, m + l, pos, m - l);
    };
    if (bar) {
        // The bar spans from 0 to the mean, so a negative mean hangs below the axis.
        if (flip)
            addrect(g, 0, pos - 0.25, m, pos + 0.25, 1, colour, false);
        else
            addrect(g, pos - 0.25, 0, pos + 0.25, m, 1, colour, false);
    } else {
        if (flip)
            adddot(g, m, pos, 1, claBlack);
        else
            adddot(g, pos, m, 1, claBlack);
    }
    if (o.stdev)
        whisker(L);
    if (o.stderror)
        whisker(L / std::sqrt(static_cast<double>(n)));
}

// The rows of column as points scattered about pos, drawn from random.
void addjitter(grcontext &g, const Tcolumns &columns, const Tcolumn &column, int pos, bool flip,
               const Tboxoptions &o, Trtlstream &random) {
    const double t = o.jitter;
    // One draw per row, missing rows included, so the points of a row keep
    // their place whatever the other rows hold.
    TarrayE x(column.nall + 1);
    // The jitter is the full width of the scatter in per cent of one position: at 50, a draw of
    // 0.9 around position 2 gives 2 + 0.4 * 0.5 = 2.2. At 0 the points lie on pos, but the draws
    // are still used up.
    for (int i = 1; i <= column.nall; ++i)
        x[i] = pos + (random.next() - 0.5) * t / 100;
    const TarrayE y = columnvalues(column, column.nall);
    if (o.groupdata) {
        adddots(g, x, y, claBlack, flip);
    } else {
        const Tpointrows rows = pointrows(columns, column, column.nall);
        addsymbolpoints(g, x, y, 2, rows.symbols, rows.colours, flip);
    }
}

} // namespace

// Reads every control once, here, and returns a function that works from those copies. An empty
// function means there is nothing to draw now, either for want of data or because new numbers have
// been started.
TboxplotForm::Tplotdrawing TboxplotForm::plotdrawing() {
    if (!columns || !numbers)
        return {};
    const int type = typeComboBox->currentIndex();
    // A violin asked for while a task ran: its outlines first, then the
    // drawing at their hand-back.
    if (violinsasked_) {
        // Cleared before the rebuild, so the drawing that follows it does not ask again. If the
        // user has meanwhile gone back to another type, the request lapses and the normal drawing
        // goes on.
        violinsasked_ = false;
        if (!numbers->violins && violintype(type)) {
            takengroups_ = groupdata;
            recomputenumbers();
            return {};
        }
    }
    enableoptions(type);
    jitterLabel->setText(qs("Jitter: ") + QString::number(jitterTrack->value()) + qs(" %"));
    const Tboxoptions o{type,
                        flipCheck->isChecked(),
                        stdevCheck->isChecked(),
                        stderrCheck->isChecked(),
                        conf95Radio->isChecked(),
                        notchCheck->isChecked(),
                        outlierCheck->isChecked(),
                        interpolButton->isChecked() ? quartileinterpolation : 0,
                        static_cast<double>(jitterTrack->value()),
                        groupdata};
    // The same jitter on every run, drawn on the task's thread from seed 100
    // apart from the program's generator; which is left where those draws
    // leave it, as when it drew them itself, so that its later users draw
    // from this seed too until something reseeds it.
    const bool jitter = type == jitterplot || type == boxjitter;
    // Must equal the number of draws addjitter makes, one per row of every column, even those
    // without values: columns of 10, 20 and 30 rows give 60. A negative row count is taken as 0,
    // since the unsigned sum would otherwise become huge.
    std::uint64_t draws = 0;
    if (jitter)
        for (const TcolumnP &col : columns->columnlist)
            draws += static_cast<std::uint64_t>(std::max(col->nall, 0));
    setrandseed(static_cast<std::int32_t>(rtladvance(100, draws)));

    // The numbers are shared: a window closed meanwhile leaves them whole.
    return [columns = columns.get(), numbers = numbers, o](grcontext &g, const Trunhooks &hooks) {
        const Tcolumns &cs = *columns;
        const int k = cs.numcolumns;
        const int type = o.type;
        const bool flip = o.flip;
        g.flipaxes = flip;
        g.xlabelstringlist.emplace();
        for (const TcolumnP &col : cs.columnlist)
            g.xlabelstringlist->push_back(col->name);
        g.M = k;
        std::vector<TAlphaColor> colours(static_cast<std::size_t>(k), claBlack);
        makecolors(colours, k, g);
        setscale(g);
        // One stream serves all the columns in turn, so a column's scatter depends on the row
        // counts of those before it.
        Trtlstream random{100};

        for (int pos = 1; pos <= k; ++pos) {
            if (!hooks.goon(-1))
                return;
            const Tcolumn &column = *cs.columnlist[static_cast<std::size_t>(pos - 1)];
            const TAlphaColor colour = colours[static_cast<std::size_t>(pos - 1)];
            const auto at = static_cast<std::size_t>(pos - 1);
            const TarrayE &v = numbers->known[at];
            // A group without values keeps its label on the axis and draws
            // nothing; its rows still take their jitter draws.
            const bool empty = v.length() <= 1;
            if (!empty && (type == barchart || type == meanwhisker))
                addmeanfigure(g, v, pos, colour, type == barchart, flip, o);
            // The box takes the values sorted, and so does not sort them
            // again.
            if (!empty && (type == boxplot || type == boxjitter)) {
                // A copy, because the numbers are shared with other drawings and must stay
                // unchanged whatever is done to w.
                TarrayE w = numbers->sorted[at];
                addboxplot(g, w, pos, 1.0, o.method, o.notch, o.outliers, flip, colour);
            }
            if (type == jitterplot || type == boxjitter)
                addjitter(g, cs, column, pos, flip, o, random);
            if (!empty && (type == violinplot || type == violinbox)) {
                // Outlines not made yet (the numbers of another type): they
                // come with the task the type's change started.
                if (numbers->violins)
                    addviolin(g, numbers->outlines[at], pos, colour, flip);
                if (type == violinbox) {
                    TarrayE w = numbers->sorted[at];
                    // The box is a fifth of the width used for a plain box plot, so that it fits
                    // inside the violin.
                    addboxplot(g, w, pos, 0.2, o.method, o.notch, o.outliers, flip, colour);
                }
            }
        }

        autoscale(g, true, true);
        // The axis that carries the positions gets a fixed range in place of the fitted one, so
        // this has to follow autoscale. Three columns give 0 to 4, a full unit beyond the first
        // and last figure. The closing setscale applies the changed limits.
        double &start = flip ? g.yscalestart : g.xscalestart;
        double &end = flip ? g.yscaleend : g.xscaleend;
        start = 0;
        end = k + 1;
        setscale(g);
    };
}
