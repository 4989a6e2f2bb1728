#include "multivariate/neighjoinUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "frames/mixeddistUnit.h"
#include "frames/treepage.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"
#include "multivariate/nexustree.h"
#include "multivariate/treewindow.h"
#include "numlib/distanceindex.h"
#include "numlib/distances.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec neighjoinspec{"neighjoinForm", "Neighbour joining clustering", "neighborjoin.html",
                                  Tanalysisdata::array};

constexpr TAlphaColor treeblue = 0xFF0000FFu;
constexpr TAlphaColor neighjoinblack = 0xFF000000u;

} // namespace

TneighjoinForm::TneighjoinForm(QWidget *owner)
    : Tanalysisframe(owner, neighjoinspec),
      Ttreepage(this, {[this] { recomputeButtonClick(); }, [this] { saveButtonClick(); }, [this] { FormResize(); }}) {
    Label19 = named(new QLabel(qs("Root")), "Label19");
    rootCombo = combo("rootCombo", {"Final branch"});
    body()->addLayout(treepagerow(page,
                                  controlpanel({Label19, rootCombo, recomputeButton, Label1, corrCombo, bootrow,
                                                saveButton, graphsetButton}),
                                  179),
                      1);
    addcomputecontrol(recomputeButton);
    addcomputecontrol(saveButton);
    // The bootstrap says how far it is, and Stop ends it.
    showpercentdone();
    offerstop();
    copywholepicture(*this, page);
    resize(570, 420);
}

TneighjoinForm::~TneighjoinForm() = default;

bool TneighjoinForm::checkselection() { return treerowsok(*arr); }

void TneighjoinForm::selectiontaken() {
    // The tree belongs to the selection it was built from.
    root.reset();
    M = arr->numrows;
    N = arr->numcolumns;
    const QSignalBlocker block(rootCombo);
    rootCombo->clear();
    rootCombo->addItem(qs("Final branch"));
    for (int i = 1; i <= M; ++i)
        rootCombo->addItem(QString::fromStdString(nameat(arr->rownames, i)));
    rootCombo->setCurrentIndex(0);
}

bool TneighjoinForm::computeresults() { return startcomputation(); }

bool TneighjoinForm::startcomputation() {
    if (processing || !arr)
        return false;
    errflag = 1;
    // Options are read once: a change during a bootstrap reaches the next
    // computation only.
    int typed = 0;
    if (!readinteger(bootEdit->text().toStdString(), typed))
        return false;
    const int entry = std::clamp(corrCombo->currentIndex(), 0, DISTINDEXCOUNT - 1);
    const int outgroup = std::max(rootCombo->currentIndex(), 0);
    if (const char *refusal = njbootrefusal(typed, M, entry)) {
        dialogs().error(refusal);
        bootn = 0;
        bootEdit->setText(qs("0"));
        return false;
    }
    const int replicates = std::max(typed, 0);
    // "Mixed" asks here at every computation, the window busy: the task
    // cannot show its dialog. The task reads the kept selection, which stays
    // while the window computes.
    auto chooser = asking([&] { return std::make_shared<Tmixedanswerchooser>(this, entry, arr->datatypes); });
    starttask<Tnjtask>(
        [a = arr.get(), entry, outgroup, replicates, chooser](const Trunhooks &hooks) {
            Tnjtask t;
            const int32_t m = a->numrows, n = a->numcolumns;
            TarrayDD d;
            int32_t error = 0;
            // An undefined pair is named by the rows' names.
            const Tpairrownames names(a->rownames);
            {
                // The distances of thousands of rows take long: they hear Stop.
                const Tdistancestop pairs(hooks);
                Tmixedargs mixed;
                mixed.datatypes = a->datatypes;
                mixed.chooser = chooser.get();
                distanceindex(entry, a->arr, d, m, n, error, &mixed);
                if (pairs.stopped())
                    return t;
            }
            if (error == 0 && njconditioned(d, m)) {
                // The joining of thousands of rows takes minutes: it hears Stop.
                Tpacer pacer(hooks);
                t.root = neighjoin(njleaves(*a), d, m, outgroup, &pacer, njworkpercent);
                if (pacer.stopped())
                    return t;
            }
            if (!t.root) {
                // A measure that failed has said why; the data are not to blame.
                t.illconditioned = error == 0;
                return t;
            }
            if (replicates > 0)
                t.completed = njbootstrap(*t.root, a->arr, m, n, entry, outgroup, replicates, boothooks(hooks));
            return t;
        },
        [this, replicates](Tnjtask &t) { showtree(t, replicates); });
    return true;
}

void TneighjoinForm::showtree(Tnjtask &t, int replicates) {
    grcontext &g = page.start([](grcontext &c) {
        c.frame = false;
        c.axes = false;
    });
    bootn = replicates;
    completed = t.completed;
    keep(root, std::move(t.root));
    if (!root) {
        if (t.illconditioned)
            dialogs().error("Ill conditioned data, cannot cluster");
        page.refresh();
        // No tree: a new selection gives way to the earlier one.
        refuseselection();
        return;
    }
    errflag = 0;

    index = 0;
    plot_tree(g, *root, 0);
    autoscale(g, false, false);
    // Margins of a fifth of the tree's height below the root and above the
    // highest leaf, for the names: a fixed -0.2 squeezed a tree of genetic
    // distances (a height of a few hundredths) into the top of the plot.
    const double height = g.yscaleend - g.yscalestart;
    g.yscalestart -= 0.2 * height;
    g.yscaleend += 0.2 * height;
    g.xscaleend += 1;
    setscale(g);
    FormResize();
}

void TneighjoinForm::plot_tree(grcontext &grc, Tnjnode &node, double y) {
    if (node.isleaf()) {
        ++index;
        node.xpos = index;
        addtextrot(grc, node.xpos, y, 1, 0, node.color, node.name);
        return;
    }
    // The larger subtree lies further left; on equal counts the right child
    // comes first.
    const auto leaves = [](const Tnjnode &n) { return n.isleaf() ? 0 : n.nodesabove; };
    if (leaves(*node.right) < leaves(*node.left)) {
        plot_tree(grc, *node.left, y + node.lbranchlength);
        plot_tree(grc, *node.right, y + node.rbranchlength);
    } else {
        plot_tree(grc, *node.right, y + node.rbranchlength);
        plot_tree(grc, *node.left, y + node.lbranchlength);
    }
    node.xpos = (node.left->xpos + node.right->xpos) / 2;
    addline(grc, node.left->xpos, y, node.right->xpos, y, 1, treeblue, TStrokeDash::Solid, -1);
    addline(grc, node.left->xpos, y, node.left->xpos, y + node.lbranchlength, 1, treeblue, TStrokeDash::Solid, -1);
    addline(grc, node.right->xpos, y, node.right->xpos, y + node.rbranchlength, 1, treeblue, TStrokeDash::Solid, -1);
    if (bootn > 0 && completed > 0)
        addtext(grc, node.xpos, y, 1, neighjoinblack, std::to_string(bootpercent(node.numrep, completed)), true);
}

void TneighjoinForm::FormResize() {
    if (page.grc)
        fittreepicture(page, 9.0 * M + 100);
}

void TneighjoinForm::saveButtonClick() {
    if (!root || processing)
        return;
    savetreefile(nexustreefile(njnewick(*root)));
}
