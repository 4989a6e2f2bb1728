/*
 * Builds the three-page ANOSIM window and carries a run through it. A recompute reads the options
 * and any answers the user must give while still on the window's thread, then hands the
 * calculation to a task. When the task ends well, its result is stored, and the report, the
 * pairwise grid and the box plot are filled from that stored copy. Changing the table choice, the
 * outlier box or the quartile method redraws from the same copy without running a permutation
 * again.
 */
#include "multivariate/anosimUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anova/ANOVAUnit.h"
#include "frames/mixeddistUnit.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "multivariate/permutationwindow.h"
#include "numlib/distanceindex.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/sheet.h"

namespace {

const Tanalysisspec anosimspec{"anosimForm", "One-way ANOSIM", "anosim.html", Tanalysisdata::array};

constexpr TAlphaColor tancolour = 0xFFD2B48Cu;

std::string anosimline(const char *label, const std::string &value) { return reportline(label, value, 150); }

} // namespace

TanosimForm::TanosimForm(QWidget *owner) : Tanalysisframe(owner, anosimspec), plot(this, "PaintBox1", 381, 346) {
    // Summary: the report, the options at the right.
    QWidget *summary = permutationpanel(*this);
    // Pairwise: the grid and what it shows.
    auto *pairwise = new QWidget;
    pairGrid = named(new Tresultgrid, "pairGrid");
    // The order of these entries is a contract: fillstringgrid passes the current index straight
    // to fillpairgrid as the choice of table.
    pairwiseCombo = combo("pairwiseCombo", {"p-values, uncorrected significance",
                                            "p-values, sequential Bonferroni significance",
                                            "Bonferroni-corrected p values", "R values"});
    {
        auto *column = new QVBoxLayout(pairwise);
        column->addWidget(pairwiseCombo);
        column->addWidget(pairGrid, 1);
    }
    // Box plot: the graph, its options at the right.
    auto *boxplot = new QWidget;
    outlierCheck = check("outlierCheck", "Outliers");
    QGroupBox *quartiles = radiogroup(boxplot, "GroupBox1", "Quartile method");
    roundingRadio = radio(quartiles, "roundingRadio", "Rounding");
    interpRadio = radio(quartiles, "interpRadio", "Interpolation", true);
    graphsetButton = button("graphsetButton", "Graph settings");
    {
        // Created without a parent; the addLayout call below gives it to row, which owns it from
        // then on and places its widgets on the page.
        auto *options = new QVBoxLayout;
        options->addWidget(outlierCheck);
        options->addWidget(quartiles);
        options->addWidget(graphsetButton);
        options->addStretch();
        auto *row = new QHBoxLayout(boxplot);
        row->addWidget(plot.paintbox, 1);
        row->addLayout(options);
    }
    addpage("Summary", {nullptr, TMSFMXHTMLText1}, summary);
    addpage("Pairwise", {pairGrid}, pairwise);
    addpage("Box plot", {nullptr, nullptr, &plot}, boxplot);
    // The names go by tab index, so they must follow the order of the three addpage calls above.
    TabControl1->widget(0)->setObjectName(qs("TabItemSummary"));
    TabControl1->widget(1)->setObjectName(qs("TabItemPairwise"));
    TabControl1->widget(2)->setObjectName(qs("TabItemPlot"));
    addcomputecontrol(recomputeButton);
    showpercentdone();
    offerstop();
    resize(620, 430);

    connect(recomputeButton, &QPushButton::clicked, this, &TanosimForm::recomputeButtonClick);
    connect(pairwiseCombo, &QComboBox::currentIndexChanged, this, [this](int) { fillstringgrid(); });
    connect(outlierCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    // One drawing per change of the method: only the button that became checked.
    for (QRadioButton *r : {roundingRadio, interpRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                columnsplot();
        });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
}

TanosimForm::~TanosimForm() = default;

// Stops at the first condition that fails, so the user gets one message at a time. The order
// matters: the number of groups sizes the count table, and each group number is checked before it
// is used as an index into it.
bool TanosimForm::checkselection() {
    const Tmyarray &a = *arr;
    if (a.numrows < 2) {
        dialogs().error("At least 2 rows required");
        return false;
    }
    if (a.numgroups1 < 2) {
        dialogs().error("At least 2 groups required");
        return false;
    }
    // Groups are numbered from 1, hence the extra slot; slot 0 stays unused.
    std::vector<int> size(static_cast<std::size_t>(a.numgroups1) + 1, 0);
    for (int i = 1; i <= a.numrows; ++i) {
        const int g = a.group1nums[i];
        if (g < 1 || g > a.numgroups1) {
            dialogs().error("Group column can not contain unknown values");
            return false;
        }
        ++size[static_cast<std::size_t>(g)];
    }
    // A group of one row has no pair within it and so no within rank to compare. Group numbers 1,
    // 1, 2 give sizes 2 and 1, and the selection is refused.
    for (int g = 1; g <= a.numgroups1; ++g)
        if (size[static_cast<std::size_t>(g)] < 2) {
            dialogs().error("Each group must contain at least two rows");
            return false;
        }
    // An empty string means the rows fit the memory budget; otherwise the text itself is the
    // message.
    if (const std::string refusal = anosimsizerefusal(a.numrows); !refusal.empty()) {
        dialogs().error(refusal);
        return false;
    }
    return true;
}

void TanosimForm::recomputeButtonClick() {
    // A click during a run, or before there is data, is ignored, so two runs never overlap through
    // this button.
    if (processing || !arr)
        return;
    compute();
}

// Gives no value when the permutation count cannot be read, which ends the recompute before a task
// starts. The chooser stays null here and is filled in inside the task.
std::optional<Tanosimoptions> TanosimForm::readoptions() {
    const std::optional<int> count = readpermutations(*NEdit);
    if (!count)
        return std::nullopt;
    Tanosimoptions o;
    // A combo box without a selection reports -1, which becomes 0, the first entry of the distance
    // list.
    o.index = std::max(corrCombo->currentIndex(), 0);
    o.permutations = *count;
    return o;
}

// True means that the task was started, not that it has finished: results arrive later in the
// second function passed to starttask, and false leaves the previous ones in place.
bool TanosimForm::computeresults() {
    std::optional<Tanosimoptions> o = readoptions();
    if (!o)
        return false;
    // "Mixed" asks here, the window busy: the task cannot show its dialog.
    // The task reads the kept selection, which stays while the window
    // computes.
    auto chooser = asking([&] { return std::make_shared<Tmixedanswerchooser>(this, o->index, arr->datatypes); });
    starttask<Tanosimresult>(
        [a = arr.get(), o = *o, chooser](const Trunhooks &hooks) mutable {
            // The options hold only a raw pointer. The shared pointer captured by this function
            // keeps the chooser alive until the computation no longer needs it.
            o.chooser = chooser.get();
            return anosimcompute(*a, o, hooks);
        },
        [this, index = o->index](Tanosimresult &r) {
            if (r.status == Tanosimstatus::distancefailed) {
                // The measure has said why: a second message would only
                // blame the computation.
                if (!r.measuresaid)
                    dialogs().error("Error in distance computation");
                refuseselection();
                return;
            }
            if (r.status != Tanosimstatus::ok)
                return; // stopped: what is on show stays
            // r is moved from here, so everything below reads the stored result and not r.
            keep(result, std::move(r));
            // Must precede the two fills below, which return at once while computed is false.
            keep(computed, true);
            // The index was captured when the run started, so the report names the distance that
            // was used, whatever the combo box holds by now.
            fillreport(result, index, true);
            fillstringgrid();
            columnsplot();
        });
    return true;
}

// Builds the whole report as one HTML string and replaces the previous text with it. With withp
// false the row of the p value is left out.
void TanosimForm::fillreport(const Tanosimresult &r, int32_t index, bool withp) {
    std::string t = "<b>ANOSIM</b><br><br>";
    t += indexline(index, 150);
    t += anosimline("Permutation <i>N</i>:", std::to_string(r.permutations));
    t += anosimline("Mean rank within:", resulttext(r.rw, 4));
    t += anosimline("Mean rank between:", resulttext(r.rb, 4));
    t += anosimline("<i>R</i>:", resulttext(r.R, 4));
    if (withp)
        t += anosimline("<i>p</i> (same):", resulttext(r.p, 4));
    TMSFMXHTMLText1->settext(t);
}

// Needs the array as well as the result, because the group names are read from the array and the
// result holds only numbers.
void TanosimForm::fillstringgrid() {
    if (!computed || !arr)
        return;
    const Tanosimresult &r = result;
    fillpairgrid(*pairGrid, arr->group1names, r.ng, pairwiseCombo->currentIndex(), r.pvals, r.bonfvals, r.rvals,
                 r.seqbonfsig, 4);
}

// Redraws the plot from the stored boxes, with the outlier and quartile settings read afresh at
// each call.
void TanosimForm::columnsplot() {
    if (!computed)
        return;
    const Tanosimresult &r = result;
    grcontext &g = plot.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = true;
        c.ylabeltext = "Ranked distance";
    });
    // The labels follow the order of result.boxes: the ranks between groups at index 0, then group
    // k at index k. Changing one order without the other would put names under the wrong boxes.
    g.xlabelstringlist.emplace();
    g.xlabelstringlist->push_back("Between");
    // Each box by its group's name, as the pairwise table names them.
    for (int k = 1; k <= r.ng; ++k)
        g.xlabelstringlist->push_back(nameat(arr->group1names, k));
    g.M = r.ng + 1;
    const int method = roundingRadio->isChecked() ? 0 : quartileinterpolation;
    // The run sorted the boxes' ranks (millions at a few thousand rows), so
    // drawing them reads each once.
    for (std::size_t k = 0; k < result.boxes.size(); ++k)
        addboxplot(g, result.boxes[k], static_cast<double>(k) + 1.0, 1.0, method, false, outlierCheck->isChecked(),
                   false, tancolour);
    autoscale(g, true, true);
    // The x limits replace those of autoscale, so they are set after it and before setscale. With
    // 3 groups the 4 boxes stand at 1 to 4 and the axis runs from 0 to 5, one unit free at each
    // end.
    g.xscalestart = 0;
    g.xscaleend = r.ng + 2;
    setscale(g);
    plot.finish();
    // Counted at the end, so calls that return early for want of a result do not add to it.
    ++plotdraws;
}
