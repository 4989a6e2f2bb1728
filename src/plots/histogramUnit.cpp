/*
 * Histograms of the selected columns over one shared set of bins, as a graph and as a table of
 * counts with their limits. takeselection keeps the columns, histogramnumbers reduces them to
 * known values, bandwidths and a default range, and setupcontrols copies that range into the
 * controls. From then on numbins, startbin and endbin are the shared state: the change handlers
 * write them, then call columnsplot and fillgrid, so graph and table show the same bins. The
 * drawing itself works on copied options and shared numbers, not on the controls.
 */
#include "plots/histogramUnit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/histograms.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "plots/plotcolumns.h"
#include "sheet/sheetservice.h"

namespace {

constexpr Tplotframespec histogramframe{"histogramForm", "Histogram", 392, 360, true, true};

} // namespace

// Bin i, counted from 1, is at rows[i - 1], and each row gets one count and one pair of limits per
// sample, in sample order. With bins at zero or below the result is empty and nothing is divided
// by it.
std::vector<Thistrow> histtable(const std::vector<TarrayE> &samples, int bins, double start, double end) {
    std::vector<Thistrow> rows(static_cast<std::size_t>(std::max(bins, 0)));
    for (int i = 1; i <= bins; ++i) {
        Thistrow &r = rows[static_cast<std::size_t>(i - 1)];
        // Each edge is worked out from start instead of by adding a width again and again, so
        // rounding does not pile up. With start 0, end 10 and 4 bins, row 2 runs from 2.5 to 5,
        // and row 3 begins on exactly the same 5.
        r.from = start + (i - 1) * (end - start) / bins;
        r.to = start + i * (end - start) / bins;
    }
    for (const TarrayE &v : samples) {
        // n takes in the known values outside start..end as well, so narrowing the range does not
        // change what the limits are a share of: 20 known values with 5 outside still give n = 20.
        long long n = 0;
        for (int i = 1; i < v.length(); ++i)
            n += isknown(v[i]);
        // No counts at all for a range the graph draws nothing for.
        const std::vector<long long> counts = histcounts(v, bins, start, end);
        // counts is 1-based and rows 0-based. An empty counts still pushes a zero count and its
        // limits, since the grid expects an entry per sample in every row.
        for (int i = 1; i <= bins; ++i) {
            Thistrow &r = rows[static_cast<std::size_t>(i - 1)];
            const long long k = counts.empty() ? 0 : counts[static_cast<std::size_t>(i)];
            double lo = 0, hi = 0;
            clopperpearson(k, n, lo, hi);
            r.counts.push_back(k);
            r.lower.push_back(lo);
            r.upper.push_back(hi);
        }
    }
    return rows;
}

// Works column by column first, then over all the values joined together. out is emptied at the
// start and filled as it goes, so a stop leaves it half done and the caller must drop it.
bool histogramnumbers(const Tcolumns &columns, const Trunhooks &hooks, Thistnumbers &out) {
    Tpacer pacer(hooks);
    const std::size_t C = columns.columnlist.size();
    out.samples.clear();
    out.bandwidths.clear();
    int total = 0;
    for (std::size_t c = 0; c < C; ++c) {
        // The columns share the first fifth of the progress: four of them report 0, 5, 10 and 15.
        if (!pacer.goon(static_cast<int>(20 * c / std::max<std::size_t>(C, 1))))
            return false;
        out.samples.push_back(knownvalues(*columns.columnlist[c]));
        // The samples are 1-based, so a length counts one slot more than there are values.
        total += out.samples.back().length() - 1;
        // Its quartiles sort the values: made once here, not at each redraw
        // with the kernel curve.
        out.bandwidths.push_back(kernelbandwidth(out.samples.back()));
    }
    TarrayE all(total + 1);
    int at = 0;
    for (const TarrayE &v : out.samples)
        for (int i = 1; i < v.length(); ++i)
            all[++at] = v[i];
    if (!pacer.goon(25))
        return false;
    // Columns of missing values only: one empty bin over 0..1 rather than
    // limits that are no numbers.
    out.start = total == 0 ? 0 : *std::min_element(all.data() + 1, all.data() + total + 1);
    // data() + 1 skips the unused slot 0 and data() + total + 1 is one past the last value. The
    // test of total has to come first, because an empty range has no element to read.
    out.end = total == 0 ? 1 : *std::max_element(all.data() + 1, all.data() + total + 1);
    out.bins = histbins(all);
    return pacer.ask(100);
}

// Rebuilds the frame's layout: adding PaintBox1 and Panel2 to the first tab's row takes them out
// of the row the frame had put them in.
ThistogramForm::ThistogramForm(QWidget *owner) : Tplotframe(owner, histogramframe) {
    // The graph and its options go on the first tab, the numbers on the second.
    TabControl1 = named(new QTabWidget, "TabControl1");
    auto *graphtab = named(new QWidget, "TabItem1");
    auto *graphrow = new QHBoxLayout(graphtab);
    graphrow->setContentsMargins(0, 0, 0, 0);
    graphrow->addWidget(PaintBox1, 1);
    graphrow->addWidget(Panel2);
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    auto *numberstab = named(new QWidget, "TabItem2");
    auto *numbersbox = new QVBoxLayout(numberstab);
    numbersbox->setContentsMargins(0, 0, 0, 0);
    numbersbox->addWidget(TMSFMXGrid1);
    TabControl1->addTab(graphtab, qs("Histogram"));
    TabControl1->addTab(numberstab, qs("Numbers"));
    // The tabs take the room the frame's graph row had.
    auto *content = static_cast<QVBoxLayout *>(Layout1->layout());
    content->insertWidget(0, TabControl1, 1);
    // The frame's old row, now emptied of both widgets, has moved to index 1 and must not claim
    // any spare height.
    content->setStretch(1, 0);

    helpButton = button("helpButton", "Help");
    auto *buttons = static_cast<QHBoxLayout *>(Panel1->layout());
    // Help goes in front of the last item: in a row of three it lands at index 2 and the last one
    // moves to 3.
    buttons->insertWidget(buttons->count() - 1, helpButton);
    connect(helpButton, &QPushButton::clicked, this, &ThistogramForm::helpButtonClick);

    binsSpin = named(new QSpinBox, "binsSpin");
    binsSpin->setRange(1, 1000);
    binsSpin->setValue(1);
    options()->addWidget(labelled("Bins:", binsSpin));
    startEdit = edit("startEdit", "");
    options()->addWidget(labelled("Start:", startEdit));
    endEdit = edit("endEdit", "");
    options()->addWidget(labelled("End:", endEdit));
    // Connected only after the controls have their first values, so building the window runs none
    // of these handlers.
    connect(binsSpin, &QSpinBox::valueChanged, this, &ThistogramForm::binsSpinChange);
    connect(startEdit, &QLineEdit::textChanged, this, &ThistogramForm::startEditChange);
    connect(endEdit, &QLineEdit::textChanged, this, &ThistogramForm::endEditChange);

    confidenceCheck = addoption("confidenceCheck", "95% confidence");
    normalCheck = addoption("normalCheck", "Fit normal");
    kernelCheck = addoption("kernelCheck", "Kernel density");
    flipCheck = addoption("flipCheck", "Flip axes");
    bihistogramCheck = addoption("bihistogramCheck", "Bihistogram");
    adjustSize();
}

// The new columns stay in a local until each of them has passed the test, so a refused selection
// leaves the kept one as it was.
bool ThistogramForm::takeselection(Tsheetservice &sheet) {
    TcolumnsP c;
    if (!takeplotcolumns(sheet, c))
        return false;
    for (const TcolumnP &col : c->columnlist)
        if (col->nall < 2) {
            dialogs().error("Need more than one value for histogram");
            return false;
        }
    columns = std::move(c);
    return true;
}

// The work holds a bare pointer, so the columns must outlive it. A null result means it was
// stopped.
Tplotframe::Tnumberswork ThistogramForm::numberswork(const Tcolumns *c, const Tmyarray *) {
    return [c](const Trunhooks &hooks) -> std::unique_ptr<Tplotnumbers> {
        auto out = std::make_unique<Thistnumbers>();
        if (!histogramnumbers(*c, hooks, *out))
            return nullptr;
        return out;
    };
}

// The cast relies on n coming from numberswork. A drawing still running holds its own share of the
// previous numbers, so replacing them here does not pull them away from it.
void ThistogramForm::takenumbers(std::unique_ptr<Tplotnumbers> n) {
    numbers.reset(static_cast<Thistnumbers *>(n.release()));
}

// Needs both columns and numbers in place, as it reads them without a test.
void ThistogramForm::setupcontrols() {
    numbins = numbers->bins;
    startbin = numbers->start;
    endbin = numbers->end;
    {
        // Without the blockers each setValue and setText would run its handler, plotting again and
        // reading startbin and endbin back from their text.
        const QSignalBlocker b1(binsSpin), b2(startEdit), b3(endEdit), b4(bihistogramCheck);
        binsSpin->setValue(std::clamp(numbins, 1, 1000));
        // Read back so that graph and table use the number shown: a default of 1500 bins becomes
        // 1000 everywhere.
        numbins = binsSpin->value();
        startEdit->setText(QString::fromStdString(floattostr(startbin)));
        endEdit->setText(QString::fromStdString(floattostr(endbin)));
        const bool two = columns->numcolumns == 2;
        if (!two)
            bihistogramCheck->setChecked(false);
        bihistogramCheck->setEnabled(two);
    }
    fillgrid();
}

void ThistogramForm::binsSpinChange() {
    numbins = binsSpin->value();
    columnsplot();
    fillgrid();
}

void ThistogramForm::startEditChange() {
    // Text that does not parse returns here, so graph and table are not redone while a number is
    // half typed.
    if (!trystrtofloat(startEdit->text().toStdString(), startbin))
        return;
    columnsplot();
    fillgrid();
}

void ThistogramForm::endEditChange() {
    if (!trystrtofloat(endEdit->text().toStdString(), endbin))
        return;
    columnsplot();
    fillgrid();
}

ThistogramForm::Tplotdrawing ThistogramForm::plotdrawing() {
    // An empty drawing until a selection and its numbers have both arrived.
    if (!columns || !numbers)
        return {};
    struct Toptions {
        int bins;
        double start, end;
        bool flip, bihistogram, normal, kernel, confidence;
    };
    const Toptions o{numbins,
                     startbin,
                     endbin,
                     flipCheck->isChecked(),
                     bihistogramCheck->isChecked() && columns->numcolumns == 2,
                     normalCheck->isChecked(),
                     kernelCheck->isChecked(),
                     confidenceCheck->isChecked()};
    // The numbers are shared: a window closed meanwhile leaves them whole.
    return [columns = columns.get(), numbers = numbers, o](grcontext &g, const Trunhooks &hooks) {
        const int C = columns->numcolumns;
        const bool flip = o.flip;
        const bool bihistogram = o.bihistogram;
        g.xlabeltext.clear();
        g.ylabeltext = "Frequency";
        g.absolutey = true; // the hanging sample's counts read positive
        g.flipaxes = flip;
        setscale(g);
        // Several columns overlaid: a legend names each in the colour of
        // its bars' outline.
        g.legend = C > 1;
        // The list starts empty each time, and stays so for a single column, which has no legend.
        g.legendstringlist.emplace();
        if (C > 1) {
            std::vector<TAlphaColor> scheme(static_cast<std::size_t>(C), claBlack);
            makecolors(scheme, C, g);
            // legendcolors is 1-based, hence the extra slot, while scheme and columnlist count
            // from 0.
            g.legendcolors.setlength(C + 1);
            for (int c = 1; c <= C; ++c) {
                g.legendstringlist->push_back(columns->columnlist[static_cast<std::size_t>(c - 1)]->name);
                g.legendcolors[c] = histseriesline(scheme[static_cast<std::size_t>(c - 1)]);
            }
        }
        for (int c = 1; c <= C; ++c) {
            if (!hooks.goon(-1))
                return;
            const TarrayE &vec = numbers->samples[static_cast<std::size_t>(c - 1)];
            // Set anew for each column, so every sample starts from the same range, and the
            // outline gets the same two variables as its bars.
            double start = o.start, end = o.end;
            addhistogram(g, vec, c - 1, C, 0, o.bins, start, end, o.normal, o.kernel, flip, o.confidence,
                         bihistogram && c == 2, numbers->bandwidths[static_cast<std::size_t>(c - 1)]);
            if (C > 1)
                addhistogramoutline(g, vec, c - 1, C, o.bins, start, end, flip, bihistogram && c == 2);
        }
        // Has to follow the last histogram and precede the line below, which takes its ends from
        // the scale limits.
        autoscale(g, true, true);
        // The axis line between the two samples runs along the value axis,
        // which is the y axis when the bars lie.
        if (bihistogram) {
            if (flip)
                addline(g, 0, g.yscalestart, 0, g.yscaleend, 1, claBlack, TStrokeDash::Solid, -1);
            else
                addline(g, g.xscalestart, 0, g.xscaleend, 0, 1, claBlack, TStrokeDash::Solid, -1);
        }
    };
}

// Counts every sample again for the present bins.
void ThistogramForm::fillgrid() {
    if (!columns || !numbers)
        return;
    const int C = columns->numcolumns;
    std::vector<Thistrow> rows = histtable(numbers->samples, numbins, startbin, endbin);
    std::vector<std::string> names(static_cast<std::size_t>(C));
    for (int c = 1; c <= C; ++c)
        names[static_cast<std::size_t>(c - 1)] = columns->columnlist[static_cast<std::size_t>(c - 1)]->name;

    // A row per bin, written as it is shown or copied: the grid's text
    // function holds the bins and the columns' names itself.
    Tresultgrid &grid = *TMSFMXGrid1;
    // Two columns for the edges and three per sample, under one heading row: two samples give 8
    // columns, with 2 to 4 for the first and 5 to 7 for the second.
    setcelltext(grid, 3 * C + 2, numbins + 1,
                [rows = std::move(rows), names = std::move(names)](int col, int i) -> std::string {
                    auto number = [](double x) { return floattostrg(x, 5); };
                    // Integer division finds the sample: columns 2, 3 and 4 give 1, and 5, 6 and 7
                    // give 2. For the edge columns c is 0 and at is no valid index, so they must
                    // return before at is used.
                    const int c = (col + 1) / 3;
                    const auto at = static_cast<std::size_t>(c - 1);
                    if (i == 0) {
                        if (col < 2)
                            return col == 0 ? "Bin start" : "Bin end";
                        return col % 3 == 2 ? names[at] : col % 3 == 0 ? "95% CI lo" : "95% CI hi";
                    }
                    const Thistrow &r = rows[static_cast<std::size_t>(i - 1)];
                    if (col < 2)
                        return number(col == 0 ? r.from : r.to);
                    // The remainder picks the cell within a sample's three: 2 is the count, 0 the
                    // lower limit and 1 the upper.
                    if (col % 3 == 2)
                        return std::to_string(r.counts[at]);
                    return number(col % 3 == 0 ? r.lower[at] : r.upper[at]);
                });
    grid.setfixedcols(0);
    grid.setfixedrows(1);
    for (int j = 0; j < 3 * C + 2; ++j)
        grid.setcolwidth(j, 100);
}

void ThistogramForm::copyButtonClick() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // Index 1 is the Numbers tab, by the order of the addTab calls. It copies the table as text,
    // the other tab the picture.
    if (TabControl1->currentIndex() == 1)
        clipboard->setText(QString::fromStdString(gridtotext(*TMSFMXGrid1)));
    else
        clipboard->setImage(bitmap);
}

void ThistogramForm::helpButtonClick() { showhelppage(*this, "histogram.html"); }
