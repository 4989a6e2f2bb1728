#include "plots/networkUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "frames/mixeddistUnit.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"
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
    progress = progressbar("progress");
    options()->addWidget(progress);
    auto rerun = [this] {
        if (recompute())
            columnsplot();
    };
    connect(corrCombo, &QComboBox::currentIndexChanged, this, rerun);
    connect(algoCombo, &QComboBox::currentIndexChanged, this, rerun);
    connect(redrawButton, &QPushButton::clicked, this, rerun);
    connect(cutoffEdit, &QLineEdit::editingFinished, this, &TnetworkForm::cutoffEditChange);

    helpButton = button("helpButton", "Help");
    auto *buttons = static_cast<QHBoxLayout *>(Panel1->layout());
    buttons->insertWidget(buttons->count() - 1, helpButton);
    connect(helpButton, &QPushButton::clicked, this, &TnetworkForm::helpButtonClick);
    adjustSize();
}

void TnetworkForm::helpButtonClick() { showhelppage(*this, "network.html"); }

bool TnetworkForm::takeselection(Tsheetservice &sheet) {
    TmyarrayP a;
    if (!sheet.getarray(a, false))
        return false;
    if (a->numrows < 2 || a->numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    // A first run that fails is refused like a bad selection.
    if (processing || !compute(*a, 50))
        return false;
    arr = std::move(a);
    cutoff = 50;
    cutoffEdit->setText(QStringLiteral("50"));
    return true;
}

void TnetworkForm::setupgraph(grcontext &g) {
    g.axes = false;
    g.filledpoly = true;
}

bool TnetworkForm::compute(const Tmyarray &data, double cut) {
    // The computing state until the run ends, however it ends (out of
    // memory too): the flag first, so that the window computes again should
    // a control fail to follow; a destructor does not throw.
    struct Tbusy {
        TnetworkForm &f;
        explicit Tbusy(TnetworkForm &w) : f(w) {
            f.processing = true;
            f.redrawButton->setEnabled(false);
        }
        ~Tbusy() {
            f.processing = false;
            try {
                f.progress->hide();
                f.redrawButton->setEnabled(true);
            } catch (...) {
            }
        }
    } busy(*this);
    const int m = data.numrows, n = data.numcolumns;
    TarrayDD work = data.arr;
    Tmeasurematrix sim;
    Tmixeddistdialogchooser chooser(this);
    Tmixedargs mixed;
    mixed.datatypes = data.datatypes;
    mixed.chooser = &chooser;
    const Tpairrownames pairnames(data.rownames); // an undefined pair by the rows' names
    bool ok = networksimilarity(corrCombo->currentIndex(), work, m, n, sim, &mixed);
    std::vector<double> x, y;
    if (ok) {
        rescalesimilarity(sim, m);
        if (algoCombo->currentIndex() == 1) {
            Trunhooks h = hooks;
            auto outer = hooks.progress;
            h.progress = [this, outer](int percent) {
                progress->setValue(percent);
                return !outer || outer(percent);
            };
            progress->show();
            ok = forcelayout(sim, m, cut, x, y, h);
        } else {
            circularlayout(m, x, y);
        }
    }
    if (ok) {
        TarrayI card;
        const int most = countedges(sim, m, cut, card);
        // Moved in last, with steps that cannot fail: a run that fails
        // before leaves the earlier matrix and layout whole.
        maxcard = most;
        cardinality = std::move(card);
        carr = std::move(sim);
        Vposx = std::move(x);
        Vposy = std::move(y);
        M = m;
        N = n;
    }
    return ok;
}

bool TnetworkForm::recompute() {
    if (processing || !arr)
        return false;
    return compute(*arr, cutoff);
}

void TnetworkForm::cutoffEditChange() {
    double v = 0;
    if (!trystrtofloat(cutoffEdit->text().toStdString(), v)) {
        dialogs().error("Invalid value for cutoff");
        return;
    }
    const double previous = cutoff;
    cutoff = v;
    if (recompute())
        columnsplot();
    else
        cutoff = previous;
}

void TnetworkForm::plotselection() {
    if (!arr || Vposx.size() != static_cast<std::size_t>(M) + 1)
        return;
    const Tmyarray &a = *arr;
    grcontext &g = startplot();
    setscale(g);
    const bool circular = algoCombo->currentIndex() == 0;
    const double base = circular ? (M >= 20 ? 1.0 : 0.5) : (M >= 20 ? 0.2 : 0.1);
    const double spread = circular ? M : std::sqrt(static_cast<double>(M));
    const double least = circular ? 0.01 : 0.005;
    for (int i = 1; i <= M; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double r = scalenodesCheck->isChecked()
                             ? base * (static_cast<double>(cardinality[i]) / maxcard) / spread + least
                             : base / spread;
        addbubble(g, Vposx[k], Vposy[k], r, a.rowcolors[i], 0, false, 0);
    }
    if (labelsCheck->isChecked())
        for (int i = 1; i <= M; ++i)
            addtext(g, Vposx[static_cast<std::size_t>(i)] + 0.05, Vposy[static_cast<std::size_t>(i)], 2, a.rowcolors[i],
                    networkentry(a.rownames, i), true);
    for (int i = 2; i <= M; ++i)
        for (int j = 1; j < i; ++j) {
            if (carr.lower(i, j) < cutoff)
                continue;
            double width = -1;
            // At a cutoff of 100 or more the scale has no room: the thinnest edge.
            if (edgelengthCheck->isChecked())
                width = cutoff >= 100 ? 0.25 : (carr.lower(i, j) - cutoff) * 2.5 / (100 - cutoff) + 0.25;
            const auto a1 = static_cast<std::size_t>(i), b1 = static_cast<std::size_t>(j);
            addline(g, Vposx[a1], Vposy[a1], Vposx[b1], Vposy[b1], 0, claBlack, TStrokeDash::Solid, width);
        }
    g.xscalestart = -1.1;
    g.xscaleend = 1.1;
    g.yscalestart = -1.1;
    g.yscaleend = 1.1;
    setscale(g);
    finishplot();
}
