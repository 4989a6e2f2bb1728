/*
 * Drives the one-way PERMANOVA window from its controls to its two result pages. The constructor
 * builds the pages and connects Recompute and the pairwise list. A computation reads the options
 * on the window's thread, checks the repeated-measures layout, asks for a mixed-data choice, and
 * hands permanovacompute to a background task. The completion handler either refuses the selection
 * or stores the outcome in result and sets computed, and from these the report and the grid are
 * filled. Changing the pairwise view only redraws from the stored result.
 */
#include "multivariate/permanovaUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "frames/mixeddistUnit.h"
#include "multivariate/permutationwindow.h"
#include "numlib/distanceindex.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec permanovaspec{"permanovaForm", "One-way PERMANOVA", "permanova.html", Tanalysisdata::array};

// Values start at x = 200, the same x fillreport passes to indexline, so that the lines of the
// report align in one column.
std::string permanovaline(const char *label, const std::string &value) { return reportline(label, value, 200); }

} // namespace

TpermanovaForm::TpermanovaForm(QWidget *owner) : Tanalysisframe(owner, permanovaspec) {
    repmeasCheck = check("repmeasCheck", "Repeated measures");
    // permutationpanel creates the inherited controls (report, index list, count field, Recompute
    // button), so it must run before the addpage, addcomputecontrol and connect calls below use
    // them. repmeasCheck must exist already, because the panel places it above the button.
    QWidget *summary = permutationpanel(*this, {repmeasCheck});
    auto *pairwise = new QWidget;
    pairGrid = named(new Tresultgrid, "pairGrid");
    pairwiseCombo = combo("pairwiseCombo", {"p-values, uncorrected significance",
                                            "p-values, sequential Bonferroni significance",
                                            "Bonferroni-corrected p values", "F values"});
    {
        auto *column = new QVBoxLayout(pairwise);
        column->addWidget(pairwiseCombo);
        column->addWidget(pairGrid, 1);
    }
    addpage("Summary", {nullptr, TMSFMXHTMLText1}, summary);
    addpage("Pairwise", {pairGrid}, pairwise);
    TabControl1->widget(0)->setObjectName(qs("TabItemSummary"));
    TabControl1->widget(1)->setObjectName(qs("TabItemPairwise"));
    addcomputecontrol(recomputeButton);
    showpercentdone();
    offerstop();
    resize(620, 430);

    connect(recomputeButton, &QPushButton::clicked, this, &TpermanovaForm::recomputeButtonClick);
    connect(pairwiseCombo, &QComboBox::currentIndexChanged, this, [this](int) { fillstringgrid(); });
}

TpermanovaForm::~TpermanovaForm() = default;

// Only the selection itself is judged here. The equal-block rule of repeated measures depends on
// the check box and is tested in computeresults.
bool TpermanovaForm::checkselection() { return accepted(permanovarefusal(*arr)); }

// Ignored during a run, since the task is still reading the selection behind arr, and when there
// is no selection at all.
void TpermanovaForm::recomputeButtonClick() {
    if (processing || !arr)
        return;
    compute();
}

// Empty when the count was refused, the message having been shown by then. A combo box with
// nothing chosen reports index -1, which becomes 0, the first entry of the list.
std::optional<Tpermanovaoptions> TpermanovaForm::readoptions() {
    const std::optional<int> count = readpermutations(*NEdit);
    if (!count)
        return std::nullopt;
    Tpermanovaoptions o;
    o.index = std::max(corrCombo->currentIndex(), 0);
    o.permutations = *count;
    o.repeated = repmeasCheck->isChecked();
    return o;
}

bool TpermanovaForm::computeresults() {
    std::optional<Tpermanovaoptions> o = readoptions();
    if (!o)
        return false;
    if (o->repeated) {
        // permanovacompute requires a layout that has passed this test. On refusal the box is
        // cleared, so the next Recompute runs the ordinary test instead of meeting the same
        // refusal.
        if (!accepted(repeatedrefusal(arr->group1nums, arr->numrows, arr->numgroups1))) {
            repmeasCheck->setChecked(false);
            return false;
        }
    }
    // "Mixed" asks here, the window busy: the task cannot show its dialog.
    // The task reads the kept selection, which stays while the window
    // computes.
    auto chooser = asking([&] { return std::make_shared<Tmixedanswerchooser>(this, o->index, arr->datatypes); });
    // The task outlives this call, so it holds its own copy of the options and a share in the
    // chooser; o.chooser is a bare pointer that stays valid through that share. The selection is
    // passed as a bare pointer and must not be replaced during the run. The completion handler
    // gets the index captured at the start, so the report names the measure that was computed even
    // if the list has changed since.
    starttask<Tpermanovaresult>(
        [a = arr.get(), o = *o, chooser](const Trunhooks &hooks) mutable {
            o.chooser = chooser.get();
            return permanovacompute(*a, o, hooks);
        },
        [this, index = o->index](Tpermanovaresult &r) {
            const char *refusal = nullptr;
            switch (r.status) {
            case Tpermanovastatus::ok: break;
            case Tpermanovastatus::distancefailed:
                // The measure has said why, unless it failed silently.
                if (r.measuresaid) {
                    refuseselection();
                    return;
                }
                refusal = "Error in distance computation";
                break;
            case Tpermanovastatus::zerowithin: refusal = "Zero within-group sum of squares"; break;
            case Tpermanovastatus::zeroerror: refusal = "Zero error sum of squares"; break;
            case Tpermanovastatus::stopped: return; // what is on show stays
            }
            if (refusal) {
                dialogs().error(refusal);
                refuseselection();
                return;
            }
            // Both members are stored before the fill calls: fillstringgrid reads result and does
            // nothing until computed is set. After the move r must not be read again.
            keep(result, std::move(r));
            keep(computed, true);
            fillreport(result, index, true);
            fillstringgrid();
        });
    return true;
}

void TpermanovaForm::fillreport(const Tpermanovaresult &r, int32_t index, bool withp) {
    std::string t = "<b>PERMANOVA</b><br><br>";
    t += indexline(index, 200);
    t += permanovaline("Permutation <i>N</i>:", std::to_string(r.permutations));
    t += permanovaline("Total sum of squares:", resulttext(r.sst, 4));
    t += permanovaline("Within-group sum of squares:", resulttext(r.ssw, 4));
    if (r.repeated)
        t += permanovaline("Error sum of squares:", resulttext(r.sse, 4));
    t += permanovaline("<i>F</i>:", resulttext(r.F, 4));
    if (withp)
        t += permanovaline("<i>p</i> (same):", resulttext(r.p, 4));
    TMSFMXHTMLText1->settext(t);
}

void TpermanovaForm::fillstringgrid() {
    if (!computed || !arr)
        return;
    const Tpairtables &t = result.pairs;
    // The list's position is the view number, so the order of the entries given to pairwiseCombo
    // must agree with the views fillpairgrid offers.
    fillpairgrid(*pairGrid, arr->group1names, result.pg, pairwiseCombo->currentIndex(), t.pvals, t.bonfvals, t.stat,
                 t.seqbonfsig, 4);
}
