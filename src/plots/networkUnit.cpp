#include "plots/networkUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <utility>

#include "frames/lettersnote.h"
#include "frames/mixeddistUnit.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"
#include "numlib/runhooks.h"
#include "numlib/distances.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "plots/network.h"
#include "sheet/sheetservice.h"

namespace {

constexpr Tplotframespec networkframe{"networkForm", "Network plot", 400, 400, false, false};

std::string networkentry(const Tstrings &list, int k) {
    return k >= 1 && k <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(k - 1)] : std::string();
}

} // namespace

TnetworkForm::TnetworkForm(QWidget *owner) : Tplotframe(owner, networkframe) {
    corrCombo = named(new QComboBox, "corrCombo");
    for (const Tdistanceindex &i : distanceindexlist())
        corrCombo->addItem(qs(i.name));
    options()->addWidget(labelled("Similarity index", corrCombo));
    algoCombo = combo("algoCombo", {"Circular", "Fruchterman-Reingold"});
    options()->addWidget(labelled("Algorithm", algoCombo));
    cutoffEdit = edit("cutoffEdit", "50");
    options()->addWidget(labelled("Edge cutoff (%):", cutoffEdit));
    redrawButton = button("redrawButton", "Redraw");
    options()->addWidget(redrawButton);
    labelsCheck = check("labelsCheck", "Row labels");
    scalenodesCheck = check("scalenodesCheck", "Scale nodes by no. edges", true);
    edgelengthCheck = check("edgelengthCheck", "Scale edges by similarity", true);
    for (QCheckBox *b : {labelsCheck, scalenodesCheck, edgelengthCheck}) {
        options()->addWidget(b);
        connect(b, &QCheckBox::toggled, this, &TnetworkForm::columnsplot);
    }
    addcomputecontrol(redrawButton);
    connect(corrCombo, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
    connect(algoCombo, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
    connect(redrawButton, &QPushButton::clicked, this, [this] { recompute(); });
    connect(cutoffEdit, &QLineEdit::editingFinished, this, &TnetworkForm::cutoffEditChange);

    helpButton = button("helpButton", "Help");
    auto *buttons = static_cast<QHBoxLayout *>(Panel1->layout());
    buttons->insertWidget(buttons->indexOf(printButton) + 1, helpButton);
    connect(helpButton, &QPushButton::clicked, this, &TnetworkForm::helpButtonClick);
    adjustSize();
}

TnetworkForm::~TnetworkForm() {
    abandontask();
    freearray(pending_);
}

void TnetworkForm::helpButtonClick() { showhelppage(*this, "network.html"); }

bool TnetworkForm::takeselection(Tsheetservice &sheet) {
    if (processing)
        return false;
    TmyarrayP a;
    if (!sheet.getarray(a, false))
        return false;
    if (a->numrows < 2 || a->numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    // The window shows (with the earlier plot, if any) while the new
    // selection's first run computes.
    pending_ = std::move(a);
    start(*pending_, 50, true);
    return true;
}

void TnetworkForm::setupgraph(grcontext &g) {
    g.axes = false;
    g.filledpoly = true;
}

void TnetworkForm::start(const Tmyarray &data, double cut, bool fresh) {
    const int index = corrCombo->currentIndex();
    const bool force = algoCombo->currentIndex() == 1;
    // "Mixed" asks here: the task cannot show its dialog.
    auto chooser = std::make_shared<Tmixedanswerchooser>(this, index, data.datatypes);
    // The task reads data (the kept or the pending selection), which stays
    // while the window computes.
    computing_ = true;
    try {
        starttask<Tnetworkresult>(
            [d = &data, index, force, cut, chooser](const Trunhooks &hooks) {
                Tmixedargs mixed;
                mixed.datatypes = d->datatypes;
                mixed.chooser = chooser.get();
                const Tpairrownames pairnames(d->rownames); // an undefined pair by the rows' names
                return networkcompute(index, d->arr, d->numrows, d->numcolumns, cut, force, &mixed, hooks);
            },
            [this, cut, fresh](Tnetworkresult &r) { showresult(r, cut, fresh); },
            [this] {
                computing_ = false;
                // A new selection whose run did not draw goes; a window that had
                // nothing on show hides again, as after a refused selection.
                if (!pending_)
                    return;
                freearray(pending_);
                if (!arr)
                    hide();
            });
    } catch (...) {
        computing_ = false;
        throw;
    }
}

void TnetworkForm::showresult(Tnetworkresult &r, double cut, bool fresh) {
    if (!r.ok)
        return;
    // Moved in with steps that cannot fail: the earlier matrix and layout
    // stay whole until then.
    if (fresh) {
        std::swap(arr, pending_);
        freearray(pending_);
        cutoffEdit->setText(QStringLiteral("50"));
        showlettersnote(*lettersLabel, nullptr, arr.get());
    }
    cutoff = cut;
    maxcard = r.maxcard;
    cardinality = std::move(r.cardinality);
    carr = std::move(r.carr);
    Vposx = std::move(r.x);
    Vposy = std::move(r.y);
    M = r.M;
    N = r.N;
    columnsplot();
}

bool TnetworkForm::recompute() { return recomputeat(cutoff); }

bool TnetworkForm::recomputeat(double cut) {
    if (!arr || computing_)
        return false;
    if (processing) {
        // The window's drawing runs: it shows results about to go, so it
        // stops, and the computation begins once it has handed back (from
        // plotdrawing, which the frame runs then).
        wantedcut_ = cut;
        taskstopButtonClick();
        columnsplot();
        return true;
    }
    start(*arr, cut, false);
    return true;
}

void TnetworkForm::cutoffEditChange() {
    double v = 0;
    if (!trystrtofloat(cutoffEdit->text().toStdString(), v)) {
        dialogs().error("Invalid value for cutoff");
        return;
    }
    recomputeat(v);
}

TnetworkForm::Tplotdrawing TnetworkForm::plotdrawing() {
    if (wantedcut_) {
        // The computation asked for while the drawing ran begins now, in
        // place of a drawing of the results it replaces.
        const double cut = *wantedcut_;
        wantedcut_.reset();
        if (arr)
            start(*arr, cut, false);
        return {};
    }
    if (!arr || Vposx.size() != static_cast<std::size_t>(M) + 1)
        return {};
    struct Toptions {
        bool circular, scalenodes, labels, edgewidths;
    };
    const Toptions o{algoCombo->currentIndex() == 0, scalenodesCheck->isChecked(), labelsCheck->isChecked(),
                     edgelengthCheck->isChecked()};
    // The matrix and the layout are the window's own: its destructor waits
    // for the drawing, and a computation that replaces them starts only
    // once the drawing has handed back.
    return [this, o](grcontext &g, const Trunhooks &hooks) {
        const Tmyarray &a = *arr;
        setscale(g);
        const double base = o.circular ? (M >= 20 ? 1.0 : 0.5) : (M >= 20 ? 0.2 : 0.1);
        const double spread = o.circular ? M : std::sqrt(static_cast<double>(M));
        const double least = o.circular ? 0.01 : 0.005;
        for (int i = 1; i <= M; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const double r = o.scalenodes ? base * (static_cast<double>(cardinality[i]) / maxcard) / spread + least
                                          : base / spread;
            addbubble(g, Vposx[k], Vposy[k], r, a.rowcolors[i], 0, false, 0);
        }
        if (o.labels)
            for (int i = 1; i <= M; ++i)
                addtext(g, Vposx[static_cast<std::size_t>(i)] + 0.05, Vposy[static_cast<std::size_t>(i)], 2,
                        a.rowcolors[i], networkentry(a.rownames, i), true);
        // The pairs of thousands of nodes are millions: a stop is heard
        // between the rows of the triangle.
        Tpacer pacer(hooks);
        for (int i = 2; i <= M; ++i) {
            if (!pacer.goon(-1))
                return;
            for (int j = 1; j < i; ++j) {
                if (carr.lower(i, j) < cutoff)
                    continue;
                double width = -1;
                // At a cutoff of 100 or more the scale has no room: the
                // thinnest edge.
                if (o.edgewidths)
                    width = cutoff >= 100 ? 0.25 : (carr.lower(i, j) - cutoff) * 2.5 / (100 - cutoff) + 0.25;
                const auto a1 = static_cast<std::size_t>(i), b1 = static_cast<std::size_t>(j);
                addline(g, Vposx[a1], Vposy[a1], Vposx[b1], Vposy[b1], 0, claBlack, TStrokeDash::Solid, width);
            }
        }
        g.xscalestart = -1.1;
        g.xscaleend = 1.1;
        g.yscalestart = -1.1;
        g.yscaleend = 1.1;
        setscale(g);
    };
}
