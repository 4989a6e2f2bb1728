/*
 * Hands the selected counts to individualrarefaction in a task, keeps what comes back and draws
 * the graph and the table from it. Toggling the step box computes again, while the other options
 * redraw from the stored result. Graph and table both read their numbers through shown and
 * deviation, so index and confidence choices act alike on them. M and the sample list change as
 * soon as a selection is taken, before its results exist, which is why the drawing methods return
 * while a selection is pending.
 */
#include "diversity/rarefactUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "diversity/counttable.h"
#include "frames/plotpage.h"
#include "frames/refusal.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "numlib/parallel.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

// The order must match the items of indexCombo and the axis titles in columnsplot, because the
// combo's index is compared with these values and used as a subscript.
enum { richness, shannonexp, simpson, shannon };

} // namespace

TrarefactForm::TrarefactForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TrarefactForm"), Tanalysisdata::array) {
    sampleCombo = combo("sampleCombo", {});
    indexCombo = combo("indexCombo", {"Richness S", "Shannon exp(H)", "Simpson 1/D", "Shannon H"});
    confCombo = combo("confCombo", {"None", "Conditional", "Unconditional"});
    // Set before the handlers are connected, so no drawing method runs during construction.
    confCombo->setCurrentIndex(1);
    oneNCheck = check("oneNCheck", "Plot for smallest N");
    CheckBox1 = check("CheckBox1", "Step by one");
    QVBoxLayout *panel = graphpanel(0);
    panel->addWidget(sampleCombo);
    panel->addWidget(indexCombo);
    panel->addWidget(new QLabel(qs("95% confidence")));
    panel->addWidget(confCombo);
    panel->addWidget(oneNCheck);
    panel->addWidget(CheckBox1);

    TMSFMXGrid1 = grid(0);
    gridCombo = combo("gridCombo", {"One-sigma", "Two-sigma", "None"});
    QHBoxLayout *numbers = pageoptions(1);
    numbers->addWidget(gridCombo);
    numbers->addStretch();

    // A refused step keeps the earlier results and puts the box back.
    addcomputecontrol(CheckBox1);
    // Rows lie at other subsample sizes under the other step rule, so a redraw is not enough and
    // everything is computed again. The guard ignores toggles during a run and before there is a
    // selection.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] {
        if (!processing && arr)
            runwhole([this] { rarefy(true); });
    });
    // Large samples take minutes: their share shows, and Stop leaves the
    // earlier results.
    showpercentdone();
    offerstop();
    connect(indexCombo, &QComboBox::currentIndexChanged, this, [this] { indexComboChange(); });
    // The table follows this choice too, because its error columns take the conditional or
    // unconditional deviation selected here.
    connect(confCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (computed) {
            columnsplot();
            fillgrid();
        }
    });
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (computed)
            fillgrid();
    });
    connect(sampleCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (computed)
            columnsplot();
    });
    // The plot at one size shows every sample side by side, so picking a single sample has no
    // effect there and the combo is disabled.
    connect(oneNCheck, &QCheckBox::toggled, this, [this](bool on) {
        sampleCombo->setEnabled(!on);
        if (computed)
            columnsplot();
    });
    resize(640, 480);
}

TrarefactForm::~TrarefactForm() = default;

// An empty text means acceptance. The row count is tested first, so countsrefusal is asked only
// for tables of three or more rows.
bool TrarefactForm::checkselection() {
    return !showrefusal(arr->numrows < 3 ? std::string("More than two rows must be given") : countsrefusal(*arr));
}

void TrarefactForm::selectiontaken() {
    M = arr->numcolumns;
    countsn = arr->numrows;
    // The results stay shown until the new ones replace them: a refused
    // computation puts the earlier selection back with its results.
    {
        // Clearing and refilling moves the current index, which would otherwise call columnsplot
        // on a half-built list. "All" takes item 0, so item j is column j, and columnsplot uses
        // the index directly as a sample number.
        QSignalBlocker block(sampleCombo);
        sampleCombo->clear();
        sampleCombo->addItem(qs("All"));
        for (int j = 1; j <= M; ++j)
            sampleCombo->addItem(qs(nameat(arr->colnames, j).c_str()));
        sampleCombo->setCurrentIndex(0);
    }
    // One sample would give a single dot, so the box is cleared and locked.
    if (M == 1) {
        QSignalBlocker block(oneNCheck);
        oneNCheck->setChecked(false);
        oneNCheck->setEnabled(false);
    } else {
        oneNCheck->setEnabled(true);
    }
    // Repeated here because the blocked signal above keeps the toggled handler from updating the
    // combo.
    sampleCombo->setEnabled(!oneNCheck->isChecked());
}

bool TrarefactForm::computeresults() { return rarefy(false); }

void TrarefactForm::taskended() {
    // Blocking the signal matters: setting the box back would otherwise start another run.
    if (computed && CheckBox1->isChecked() != stepbyone_) {
        const QSignalBlocker block(CheckBox1);
        CheckBox1->setChecked(stepbyone_);
    }
}

// Every result for the current step rule, as a task, then the graph and the
// table.
bool TrarefactForm::rarefy(bool stepchanged) {
    // Read once and captured by both lambdas, so the rule stored with the result is the one it was
    // computed with.
    const bool step = CheckBox1->isChecked();
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<std::pair<std::string, Trarefaction>>(
        [a = arr.get(), S = countsn, m = M, step, threads = idlecores()](const Trunhooks &hooks) {
            // The refusal text travels with the tables, since messages and widgets are left to the
            // second lambda.
            std::pair<std::string, Trarefaction> out;
            out.first = individualrarefaction(a->arr, S, m, step, threads, out.second, hooks);
            return out;
        },
        [this, step, stepchanged](std::pair<std::string, Trarefaction> &out) {
            // Returning before the keep calls leaves the previous result, its step rule and
            // computed as they were. When the toggle caused this run, !step is the box's earlier
            // state.
            if (showrefusal(out.first)) {
                if (stepchanged) {
                    const QSignalBlocker block(CheckBox1);
                    CheckBox1->setChecked(!step);
                }
                refuseselection();
                return;
            }
            // These come before the drawing calls, which read result and return at once while
            // computed is false.
            keep(result, std::move(out.second));
            keep(stepbyone_, step);
            keep(computed, true);
            columnsplot();
            fillgrid();
        });
    // True whatever the outcome, as a refusal is dealt with in the lambda above.
    return true;
}

void TrarefactForm::indexComboChange() {
    // Only the richness has standard errors; the other indices set both
    // choices to "None", which stays when the richness comes back.
    const bool rich = indexCombo->currentIndex() == richness;
    if (!rich) {
        // Without the blockers the two changes would redraw by themselves before the common redraw
        // below.
        QSignalBlocker b1(confCombo), b2(gridCombo);
        confCombo->setCurrentIndex(0);
        gridCombo->setCurrentIndex(2);
    }
    confCombo->setEnabled(rich);
    gridCombo->setEnabled(rich);
    if (computed) {
        columnsplot();
        fillgrid();
    }
}

// Needs k from 1 to veclens[j]. Later rows hold 0, whose logarithm in the Shannon case is minus
// infinity.
double TrarefactForm::shown(int k, int j) const {
    switch (indexCombo->currentIndex()) {
    case shannonexp: return result.hrfv[k][j];
    case simpson: return result.drfv[k][j];
    // Derived from the stored exp(H) rather than kept as a table: a stored 2 is shown as 0.693.
    case shannon: return std::log(result.hrfv[k][j]);
    default: return result.rfv[k][j];
    }
}

// Gives one standard deviation; callers multiply by 1.96 for bands or by 2 for the two-sigma
// column. Cases 1 and 2 follow the item order of confCombo.
double TrarefactForm::deviation(int k, int j) const {
    if (indexCombo->currentIndex() != richness)
        return 0;
    switch (confCombo->currentIndex()) {
    case 1: return result.sdv[k][j];
    case 2: return result.sdvopen[k][j];
    default: return 0;
    }
}

void TrarefactForm::columnsplot() {
    // A new selection waiting for its results has none of its own.
    if (!computed || selectionpending())
        return;
    const Trarefaction &r = result;
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) { c.axes = true; }, false);
    const int index = indexCombo->currentIndex();
    const bool band = index == richness && confCombo->currentIndex() != 0;
    const char *const ytitles[] = {"Taxa S", "Shannon exp(H)", "Simpson 1/D", "Shannon H"};
    g.ylabeltext = index == richness && band ? "Taxa S (95% confidence)" : ytitles[index];
    setscale(g);

    if (oneNCheck->isChecked()) {
        // The last row that every sample reaches. With step 10 and totals 1005 and 57, the second
        // sample has 5 rows, so k is 5 and the title says N=41.
        const int k = r.smallestindx;
        g.title = "Rarefaction to N=" + std::to_string(r.nv[k]);
        g.xlabeltext.clear();
        g.xlabels = true;
        std::vector<std::string> names;
        for (int j = 1; j <= M; ++j)
            names.push_back(nameat(arr->colnames, j));
        g.xlabelstringlist = names;
        g.M = M;
        TarrayE values(M + 1);
        for (int j = 1; j <= M; ++j) {
            // Row 0 (a sample below the step) holds zeros.
            values[j] = k == 0 ? 0.0 : shown(k, j);
            if (band && k > 0) {
                const double s = deviation(k, j);
                // A zero deviation draws no bar. A value of 12 with deviation 2 gets a bar from
                // 8.08 to 15.92.
                if (s != 0)
                    addvertbarline(g, values[j] - 1.96 * s, values[j] + 1.96 * s, j, 1, claBlack, TStrokeDash::Solid);
            }
        }
        adddotseries(g, values, 1, claBlack, false);
        addlineseries(g, values, 1, claBlack, TStrokeDash::Solid, false);
        autoscale(g, true, true);
        // Samples stand at 1..M, so this leaves one unit free on both sides. It follows autoscale
        // in order to replace the x range found there, and setscale then applies it.
        g.xscalestart = 0;
        g.xscaleend = M + 1;
        setscale(g);
    } else {
        g.xlabels = false;
        g.xlabelstringlist.reset();
        g.xlabeltext = "Specimens";
        // An empty combo gives -1, which the tests below treat like "All".
        const int chosen = sampleCombo->currentIndex(); // 0: "All"
        g.title = chosen <= 0 ? std::string() : nameat(arr->colnames, chosen);
        const bool several = chosen <= 0 && M > 1;
        std::vector<TAlphaColor> colours(static_cast<std::size_t>(M));
        if (several)
            makelinecolors(colours, M, g);
        for (int j = 1; j <= M; ++j) {
            if (chosen > 0 && j != chosen)
                continue;
            // Curves have their own lengths. Going on to r.R would drag shorter samples down to
            // the zeros stored past their last row.
            const int len = r.veclens[j];
            TarrayE x(len + 1), y(len + 1), lo(len + 1), hi(len + 1);
            for (int k = 1; k <= len; ++k) {
                x[k] = static_cast<double>(r.nv[k]);
                y[k] = shown(k, j);
                const double s = deviation(k, j);
                lo[k] = y[k] - 1.96 * s;
                hi[k] = y[k] + 1.96 * s;
            }
            // Among several samples a band shares its curve's colour so the two can be matched; a
            // lone sample gets a red curve with blue bounds.
            const TAlphaColor curve = several ? colours[static_cast<std::size_t>(j - 1)] : claRed;
            const TAlphaColor bandcolour = several ? curve : claBlue;
            addpolyline(g, x, y, 2, curve, TStrokeDash::Solid, false);
            if (band) {
                addpolyline(g, x, lo, 2, bandcolour, TStrokeDash::Solid, false);
                addpolyline(g, x, hi, 2, bandcolour, TStrokeDash::Solid, false);
            }
            // The name goes beside the curve's last point. A sample with no rows has no such point
            // and stays unnamed.
            if (several && len > 0)
                addtext(g, x[len] - 1, y[len], 2, claBlue, nameat(arr->colnames, j), true);
        }
        // The value axis ends at the first tick past the highest curve: the
        // plain rounding runs 1..101 taxa out to 200.
        autoscale(g, false, false);
        fittoticks(g.yscalestart, g.yscaleend, g.mintick2);
        setscale(g);
    }
    page.finish();
}

void TrarefactForm::fillgrid() {
    // A new selection waiting for its results has none of its own.
    if (!computed || selectionpending())
        return;
    const Trarefaction &r = result;
    Tresultgrid &g = *TMSFMXGrid1;
    // Error columns need all three conditions, since deviation would return 0 for another index or
    // for no confidence choice.
    const bool sds = gridCombo->currentIndex() != 2 && confCombo->currentIndex() != 0 &&
                     indexCombo->currentIndex() == richness;
    const bool twosigma = gridCombo->currentIndex() == 1;
    const int per = sds ? 2 : 1;
    g.clearcells();
    g.setrowcount(r.R + 1);
    g.setcolcount(per * M + 1);
    g.setfixedrows(1);
    g.setfixedcols(1);
    g.setcells(0, 0, "Samp size");
    for (int k = 1; k <= r.R; ++k)
        g.setcells(0, k, std::to_string(r.nv[k]));
    for (int j = 1; j <= M; ++j) {
        // Column 0 holds the sizes. With error columns, sample 3 has its values in column 5 and
        // its errors in column 6; without them, its values are in column 3.
        const int c = per * (j - 1) + 1;
        g.setcells(c, 0, nameat(arr->colnames, j));
        if (sds)
            g.setcells(c + 1, 0, twosigma ? "Std.err 2s" : "Std.err 1s");
        // Rows past the sample's length stay blank after clearcells instead of showing the stored
        // zeros.
        for (int k = 1; k <= r.veclens[j]; ++k) {
            g.setcells(c, k, resulttext(shown(k, j), 6));
            if (sds)
                g.setcells(c + 1, k, resulttext((twosigma ? 2 : 1) * deviation(k, j), 6));
        }
    }
}
