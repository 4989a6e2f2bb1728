#include "morphometrics/hangleUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "morphometrics/efadrawing.h"
#include "morphometrics/hanglematch.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/extraction.h"

namespace {

const Tanalysisspec hanglespec{"hangleForm", "Hangle Fourier shape analysis", "hangle.html", Tanalysisdata::array};

// Significant digits of the table.
constexpr int hangledigits = 6;

// startCombo's positions: the first four give the start-point index as
// their position (position 1 normalises on harmonic 1), the last two match.
constexpr int hmatchposition = 4;
constexpr int htreeposition = 5;

// smoothCombo's least numbers of smoothing passes, by position.
constexpr int smoothcounts[] = {0, 1, 5, 10, 20, 30};

// What the table shows, held by the table itself: its texts are made when
// they are shown or copied.
struct hangleTtable {
    Tstrings names;
    TarrayDD re, im;
};

// One computation: the coefficients of every row, then the matching.
struct Thanglerun {
    Thangleresult result;
    // A refused or failed matching (the tables are then not shown).
    std::string matchfailure;
};

} // namespace

ThangleForm::ThangleForm(QWidget *owner) : Tanalysisframe(owner, hanglespec), plot(this, "PaintBox1", 381, 346) {
    // Its fits and matchings hear Stop; what was shown stays.
    offerstop();
    // Coefficients.
    coeffGrid = named(new Tresultgrid, "coeffGrid");
    coeffGrid->setSelectionMode(QAbstractItemView::NoSelection);
    startCombo = combo("startCombo", {"None", "2nd harmonic", "3rd harmonic", "4th harmonic", "Match all (Hmatch)",
                                      "Match all (Htree)"});
    startCombo->setCurrentIndex(hmatchposition);
    smoothCombo = combo("smoothCombo", {"0", "1", "5", "10", "20", "30"});
    smoothCombo->setCurrentIndex(2);
    auto *coefficients = new QWidget;
    {
        auto *row = new QHBoxLayout(coefficients);
        row->addWidget(coeffGrid, 1);
        QVBoxLayout *options =
            controlpanel({labelled("Starting point normal.:", startCombo), labelled("Smooth at least N times:", smoothCombo)});
        options->addStretch();
        row->addLayout(options);
    }
    addcomputecontrol(startCombo);
    addcomputecontrol(smoothCombo);

    addpage("Coefficients", {coeffGrid}, coefficients);
    addpage("Shapes", {nullptr, nullptr, &plot},
            shapespage({shapeCombo, modeSpin, graphsetButton}, "modeSpin", HANGLE_COLUMNS, plot, this,
                       [this] { drawshape(); }));

    connect(startCombo, &QComboBox::currentIndexChanged, this, &ThangleForm::startComboChange);
    connect(smoothCombo, &QComboBox::currentIndexChanged, this, &ThangleForm::smoothComboChange);
    resize(541, 409);
}

ThangleForm::~ThangleForm() = default;

bool ThangleForm::checkselection() {
    auto fresh = std::make_shared<Thangleinput>();
    if (const std::string refusal = hanglepack(*arr, *fresh); !refusal.empty()) {
        dialogs().error(refusal);
        return false;
    }
    input_ = std::move(fresh);
    return true;
}

void ThangleForm::selectiontaken() {
    // A new selection starts a fresh graph with its first settings.
    if (plot.grc)
        freegraph(plot.grc);
    newselection_ = true;
}

bool ThangleForm::computeresults() {
    if (!input_ || processing)
        return true;
    Thangleoptions o;
    const int start = startCombo->currentIndex();
    o.startindex = start < hmatchposition ? start : 0;
    o.smooth = smoothcounts[std::max(smoothCombo->currentIndex(), 0)];
    o.maxsteps = newtonlimit;
    starttask<Thanglerun>(
        [in = input_, o, start](const Trunhooks &hooks) {
            Thanglerun run;
            run.result = hanglecompute(*in, o, hooks);
            Thangleresult &r = run.result;
            if (!r.ok)
                return run;
            if (start == hmatchposition)
                HMATCH(HANGLE_NFFT, HANGLE_NCOEFF, in->M, r.outcoeffsre, r.outcoeffsim, hooks);
            else if (start == htreeposition) {
                const Thtreeresult tree = HTREE(HANGLE_NCOEFF, in->M, r.outcoeffsre, r.outcoeffsim, hooks);
                // A stopped run's hand-back shows nothing and says nothing.
                if (!tree.ok && !tree.stopped)
                    run.matchfailure = HANGLE_MSG_HTREETOOMANY;
            }
            return run;
        },
        [this, in = input_](Thanglerun &run) {
            // The dialogs of the rows first, as a loop over them shows them.
            for (const Thanglemessage &m : run.result.messages) {
                if (m.error)
                    dialogs().error(m.text);
                else
                    dialogs().message(m.text);
            }
            if (!run.matchfailure.empty())
                dialogs().error(run.matchfailure);
            if (!run.result.ok || !run.matchfailure.empty()) {
                // A window whose first computation failed has nothing to
                // show: it goes back to hidden, as after a refused selection.
                if (!computed)
                    hide();
                return;
            }
            keep(outcoeffsre, std::move(run.result.outcoeffsre));
            keep(outcoeffsim, std::move(run.result.outcoeffsim));
            filltable(in->names);
            if (newselection_ || shapeCombo->count() != in->M)
                fillshapes(in->names);
            keep(newselection_, false);
            keep(computed, true);
            drawshape();
        });
    return true;
}

void ThangleForm::smoothComboChange() { compute(); }

void ThangleForm::startComboChange() { compute(); }

void ThangleForm::filltable(const Tstrings &names) {
    auto table = std::make_shared<const hangleTtable>(hangleTtable{names, outcoeffsre, outcoeffsim});
    const int rows = outcoeffsre.length() - 1;
    setcelltext(*coeffGrid, 2 * HANGLE_COLUMNS + 1, rows + 1, [table](int col, int row) -> std::string {
        // Harmonic n fills columns 2n - 3 (real part) and 2n - 2.
        const int n = (col + 3) / 2;
        if (row == 0) {
            if (col == 0)
                return {};
            return (col % 2 == 1 ? "cos " : "sin ") + std::to_string(n);
        }
        if (col == 0)
            return nameat(table->names, row);
        return resulttext(col % 2 == 1 ? table->re[row][n - 1] : table->im[row][n - 1], hangledigits);
    });
    coeffGrid->setfixedcols(1);
    coeffGrid->setfixedrows(1);
}

void ThangleForm::fillshapes(const Tstrings &names) {
    const QSignalBlocker block(shapeCombo);
    shapeCombo->clear();
    for (int r = 1; r <= outcoeffsre.length() - 1; ++r)
        shapeCombo->addItem(QString::fromStdString(nameat(names, r)));
    shapeCombo->setCurrentIndex(0);
}

void ThangleForm::drawshape() {
    if (!computed || shapeCombo->currentIndex() < 0)
        return;
    const int o = shapeCombo->currentIndex() + 1;
    if (o >= outcoeffsre.length())
        return;
    const Thangleshape shape = hangleshape(outcoeffsre, outcoeffsim, o, modeSpin->value());
    grcontext &g = plot.start(efaoutlinecontext);
    g.title = "Shape " + std::to_string(o);
    if (shape.status != Thangleshapestatus::ok) {
        // The graph keeps no objects and is not rendered: the picture before
        // stays until the next drawing.
        dialogs().error(shape.status == Thangleshapestatus::argzero ? HANGLE_MSG_ARGZERO : HANGLE_MSG_NOTCLOSED);
        return;
    }
    addoutlinepolygon(g, shape.X, shape.Y, HANGLE_SHAPENFFT + 1);
    plot.finish();
}
