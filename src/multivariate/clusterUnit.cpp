/*
 * Builds, draws and saves cluster trees of the selected array. A computation goes through
 * dendroplot, which turns the controls into a Tclusteroptions, lets the guards adjust or stop the
 * run, and starts a task on copies of those settings; showtree then takes over the trees, draws
 * them and sets the labels. errflag links the steps: it is 1 from the start of a run until
 * showtree sees a tree that did not fail, and saving is refused until then. A new selection drops
 * the trees before anything is computed from it.
 */
#include "multivariate/clusterUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "frames/mixeddistUnit.h"
#include "frames/treepage.h"
#include "multivariate/dendrogram.h"
#include "multivariate/nexustree.h"
#include "multivariate/treewindow.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec clusterspec{"clusterForm", "Hierarchical clustering", "clustering.html", Tanalysisdata::array};

} // namespace

TclusterForm::TclusterForm(QWidget *owner)
    : Tanalysisframe(owner, clusterspec),
      Ttreepage(this, {[this] { recomputeButtonClick(); }, [this] { saveButtonClick(); }, [this] { FormResize(); }}) {
    Label19 = named(new QLabel(qs("Algorithm")), "Label19");
    // readoptions casts the chosen position to Tclusteralgorithm, so these names must stand in the
    // order of that enum. Position 2 is also tested by number where corrCombo is enabled.
    algoCombo = combo("algoCombo", {clusteralgorithmnames[0], clusteralgorithmnames[1], clusteralgorithmnames[2]});
    twowayCheck = check("twowayCheck", "Two-way");
    GroupBox1 = radiogroup(nullptr, "GroupBox1", "Constraints");
    noneRadio = radio(GroupBox1, "noneRadio", "None", true);
    stratRadio = radio(GroupBox1, "stratRadio", "Stratigraphic");
    groupRadio = radio(GroupBox1, "groupRadio", "Groups");
    collapseCheck = check("collapseCheck", "Collapse to groups");
    // Matches the initial choice of noneRadio; groupRadioChange enables the box only while
    // groupRadio is checked.
    collapseCheck->setEnabled(false);
    cophLabel1 = named(new QLabel(qs("Cophen. corr.:")), "cophLabel1");
    cophLabel2 = named(new QLabel, "cophLabel2");
    auto *coph = new QHBoxLayout;
    coph->addWidget(cophLabel1);
    coph->addWidget(cophLabel2, 1);
    body()->addLayout(treepagerow(page,
                                  controlpanel({Label19, algoCombo, Label1, corrCombo, twowayCheck, GroupBox1,
                                                collapseCheck, bootrow, recomputeButton, coph, saveButton,
                                                graphsetButton}),
                                  170),
                      1);
    addcomputecontrol(recomputeButton);
    addcomputecontrol(saveButton);
    showpercentdone();
    offerstop();
    copywholepicture(*this, page);
    // Connected after the combo has been filled, so filling it does not call algoComboChange.
    connect(algoCombo, &QComboBox::currentIndexChanged, this, [this](int) { algoComboChange(); });
    connect(groupRadio, &QRadioButton::toggled, this, [this](bool) { groupRadioChange(); });
    resize(570, 500);
}

TclusterForm::~TclusterForm() = default;

bool TclusterForm::checkselection() { return treerowsok(*arr); }

void TclusterForm::selectiontaken() {
    // The trees belong to the selection they were built from.
    root.reset();
    root2.reset();
    M = arr->numrows;
    N = arr->numcolumns;
    colmeans = varmeans(arr->arr, M, N);
    // The index list is open only when the algorithm is not the one at position 2 and there is
    // more than one column. algoComboChange repeats this test with the N stored here.
    corrCombo->setEnabled(!(algoCombo->currentIndex() == 2 || N == 1));
}

bool TclusterForm::computeresults() { return dendroplot(); }

void TclusterForm::algoComboChange() {
    corrCombo->setEnabled(!(algoCombo->currentIndex() == 2 || N == 1));
}

void TclusterForm::groupRadioChange() { collapseCheck->setEnabled(groupRadio->isChecked()); }

// Takes a snapshot of the controls except the bootstrap count, which dendroplot adds once its text
// has been read as an integer. The clamps turn the -1 of a combo without a current item into entry
// 0.
Tclusteroptions TclusterForm::readoptions() const {
    Tclusteroptions o;
    o.algorithm = static_cast<Tclusteralgorithm>(std::clamp(algoCombo->currentIndex(), 0, 2));
    o.index = std::clamp(corrCombo->currentIndex(), 0, DISTINDEXCOUNT - 1);
    o.twoway = twowayCheck->isChecked();
    o.constraint = stratRadio->isChecked()   ? Tclusterconstraint::stratigraphic
                   : groupRadio->isChecked() ? Tclusterconstraint::groups
                                             : Tclusterconstraint::none;
    return o;
}

bool TclusterForm::dendroplot() {
    if (processing || !arr)
        return false;
    // Each early return below leaves this at 1, so saveButtonClick does nothing until a later run
    // succeeds, even if an earlier tree is still held.
    errflag = 1;
    int typed = 0;
    if (!readinteger(bootEdit->text().toStdString(), typed))
        return false;
    Tclusteroptions o = readoptions();
    o.bootn = typed;
    const Tclusterguards guards = clusterguards(o, M, N);
    bootn = o.bootn;
    if (guards.resetboot)
        bootEdit->setText(qs("0"));
    if (guards.uncheck)
        twowayCheck->setChecked(false);
    if (guards.stop)
        return false;
    if (o.algorithm == Tclusteralgorithm::ward) {
        // The options were read before this change to the combo, so o.index has to be set as well
        // or the run would keep the old entry.
        corrCombo->setCurrentIndex(0);
        o.index = 0;
        // A variable without values has no mean to stand in for its gaps.
        if (!wardvariablesknown(*arr, false) || (o.twoway && !wardvariablesknown(*arr, true)))
            return false;
    }
    // "Mixed" asks here at every computation, the window busy: the task
    // cannot show its dialog. The task reads the kept selection, which stays
    // while the window computes.
    auto chooser = asking([&] { return std::make_shared<Tmixedanswerchooser>(this, o.index, arr->datatypes); });
    // The captures are values, so changing a control during the run does not alter it. The shared
    // pointer to the chooser is held by the lambda, which keeps the raw pointer in mixed valid for
    // the whole task.
    starttask<Tclustertask>(
        [a = arr.get(), o, boot = bootn, chooser](const Trunhooks &hooks) {
            Tclustertask t;
            Tmixedargs mixed;
            mixed.datatypes = a->datatypes;
            mixed.chooser = chooser.get();
            // The similarities of thousands of rows take long: they hear Stop.
            t.run = clusterrun(*a, o, &mixed, hooks);
            // Replicates are run only for a one-way tree that was built, with a count above 0;
            // otherwise bootcompleted stays 0.
            if (t.run.root && !o.twoway && boot > 0)
                t.bootcompleted = clusterboot(*t.run.root, *a, o, boothooks(hooks));
            return t;
        },
        [this, o](Tclustertask &t) { showtree(o, t); });
    return true;
}

void TclusterForm::showtree(const Tclusteroptions &o, Tclustertask &t) {
    Tclusterresult &r = t.run;
    grcontext &g = page.start([](grcontext &c) {
        c.frame = false;
        c.axes = true;
        c.nohorizaxis = true;
        c.filledpoly = true;
    });
    // Ward's method is labelled as a distance whatever the kind of the list entry; the other
    // algorithms take the kind of the entry they ran on.
    const Tindexkindlook look =
        indexkindlook(o.algorithm == Tclusteralgorithm::ward ? Tindexkind::distance
                                                            : distanceindexlist()[static_cast<std::size_t>(o.index)].kind);
    if (o.twoway) {
        g.axes = false;
        g.ylabeltext.clear();
    } else {
        g.axes = true;
        g.ylabeltext = look.axistitle;
        g.negativey = look.negativey;
    }
    keep(root, std::move(r.root));
    keep(root2, std::move(r.root2));
    bootcompleted = t.bootcompleted;
    leaflevel = r.leaflevel;
    drawntwoway = o.twoway;
    if (root && !o.twoway) {
        Tdendrogramoptions d;
        d.leaflevel = leaflevel;
        // Constraint and algorithm come from the options the run started with, but the collapse
        // box is read now, at drawing time. Ward trees are not collapsed.
        d.collapse = o.constraint == Tclusterconstraint::groups && collapseCheck->isChecked() &&
                     o.algorithm != Tclusteralgorithm::ward;
        // Percentages over the replicates completed.
        d.bootn = bootcompleted;
        std::vector<int32_t> qpermut;
        plotpage(g, *root, M, d, qpermut);
        // The temporary string behind c_str() lives until the end of this full expression, so qs
        // reads it while it is still valid.
        cophLabel2->setText(qs(r.copheneticdefined ? floattostrg(r.cophenetic, 4, 2).c_str() : "Undef"));
        cophLabel1->show();
        cophLabel2->show();
    } else if (root) {
        cophLabel1->hide();
        cophLabel2->hide();
        if (root2)
            plotpagetwoway(g, *root, *root2, arr->arr, M, N, maxrlabelwidth, matrixwidth);
    } else {
        // A refused run leaves nothing of the earlier tree: no distance axis,
        // no cophenetic correlation of a tree no longer shown.
        g.axes = false;
        g.ylabeltext.clear();
        cophLabel2->clear();
        cophLabel1->hide();
        cophLabel2->hide();
    }
    // Set from the run's own failure flag; 0 is what opens saving. The resize follows before any
    // refusal, so a page emptied by a failed run is fitted too.
    errflag = r.failed ? 1 : 0;
    FormResize();
    // A refused run (its measure has said why) is a refused selection.
    if (r.failed)
        refuseselection();
}

void TclusterForm::FormResize() {
    if (!page.grc)
        return;
    // A two-way picture has 24 units of height for each column, a one-way picture 9 for each row,
    // both plus 100: 10 columns give 340, 50 rows give 550. The two-way width with matrixwidth
    // 200, scalex 30.7 and maxrlabelwidth 60 is 400 + 30 + 60 + 50 = 540.
    if (twowayCheck->isChecked())
        fittreepicture(page, 2 * matrixwidth + std::trunc(page.grc->scalex) + maxrlabelwidth + 50, 24.0 * N + 100);
    else
        fittreepicture(page, 9.0 * M + 100);
}

// Writes the tree in root only, also after a two-way run, where root2 is left out. The completed
// replicates go along with it, not the number asked for, because a stopped bootstrap may have
// finished fewer.
void TclusterForm::saveButtonClick() {
    if (errflag != 0 || !root || processing)
        return;
    savetreefile(nexustreefile(clusternewick(*root, bootcompleted)));
}
