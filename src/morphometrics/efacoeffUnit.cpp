#include "morphometrics/efacoeffUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "morphometrics/efadrawing.h"
#include "platform/dialogs.h"
#include "platform/outofmemory.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/extraction.h"

namespace {

const Tanalysisspec efacoeffspec{"efacoeffForm", "Elliptic Fourier shape coefficients", "efacoeff.html",
                                 Tanalysisdata::array};

// Significant digits of the table, which the drawing reads back.
constexpr int efacoeffdigits = 6;

// What the table shows, held by the table itself: its texts are made when
// they are shown or copied, also while a new selection is being checked.
struct Ttable {
    Tstrings names;
    Tefaoutlines outlines;
};

} // namespace

TefacoeffForm::TefacoeffForm(QWidget *owner) : Tanalysisframe(owner, efacoeffspec), plot(this, "PaintBox1", 381, 346) {
    // Coefficients.
    coeffGrid = named(new Tresultgrid, "coeffGrid");
    coeffGrid->setSelectionMode(QAbstractItemView::NoSelection);
    rotCheck = check("rotCheck", "Invariant to rotation+start");
    auto *coefficients = new QWidget;
    {
        auto *column = new QVBoxLayout(coefficients);
        column->addWidget(coeffGrid, 1);
        column->addLayout(buttonrow({rotCheck}));
    }

    addpage("Coefficients", {coeffGrid}, coefficients);
    addpage("Shapes", {nullptr, nullptr, &plot},
            shapespage({shapeCombo, modesSpin, graphsetButton}, "modesSpin", kmax, plot, this, [this] { drawshape(); }));

    // The option extracts every outline again, as the window's task.
    addcomputecontrol(rotCheck);
    // Many outlines take seconds: their share shows, and Stop leaves the
    // earlier table.
    showpercentdone();
    offerstop();
    connect(rotCheck, &QCheckBox::toggled, this, &TefacoeffForm::rotCheckChange);
    resize(586, 409);
}

TefacoeffForm::~TefacoeffForm() = default;

bool TefacoeffForm::checkselection() { return efacheckcolumns(*arr) && efacheckmissing(*arr); }

bool TefacoeffForm::computeresults() {
    // A failed extraction has said why and leaves the table as it was.
    starttask<Textraction>(extraction(rotCheck->isChecked()), [this, invariant = rotCheck->isChecked()](Textraction &e) {
        if (!e.ok) {
            refuseselection();
            return;
        }
        keep(outlines, std::move(e.outlines));
        keep(invariant_, invariant);
        filltable();
        fillshapes();
        drawshape();
    });
    return true;
}

std::function<TefacoeffForm::Textraction(const Trunhooks &)> TefacoeffForm::extraction(bool invariant) const {
    // The task reads the kept selection, which stays while the window
    // computes.
    return [a = arr.get(), invariant](const Trunhooks &hooks) {
        Textraction e;
        e.ok = efaextract(*a, kmax, invariant, e.outlines, hooks) == Tefaextract::ok;
        return e;
    };
}

void TefacoeffForm::taskended() {
    if (hasresult() && rotCheck->isChecked() != invariant_) {
        const QSignalBlocker block(rotCheck);
        rotCheck->setChecked(invariant_);
    }
}

void TefacoeffForm::rotCheckChange() {
    if (!arr || !hasresult() || processing)
        return;
    const bool invariant = rotCheck->isChecked();
    // The box goes back to the state the table was made with when the
    // outlines extracted before fail now (they cannot) or the task cannot
    // start.
    const auto goback = [this, invariant] {
        const QSignalBlocker block(rotCheck);
        rotCheck->setChecked(!invariant);
    };
    try {
        starttask<Textraction>(extraction(invariant), [this, goback, invariant](Textraction &e) {
            if (!e.ok) {
                goback();
                return;
            }
            keep(outlines, std::move(e.outlines));
            keep(invariant_, invariant);
            filltable();
            drawshape();
        });
    } catch (const std::bad_alloc &) {
        goback();
        outofmemory();
    } catch (const Tthreadstartfailure &e) {
        goback();
        dialogs().error(e.what());
    }
}

void TefacoeffForm::filltable() {
    auto table = std::make_shared<const Ttable>(Ttable{arr->rownames, outlines});
    setcelltext(*coeffGrid, 2 + 4 * kmax, outlines.M + 1, [table](int col, int row) -> std::string {
        if (row == 0) {
            if (col == 0)
                return {};
            return col == 1 ? "Size" : efacoefname(col - 1);
        }
        if (col == 0)
            return nameat(table->names, row);
        if (col == 1)
            return resulttext(table->outlines.sizes[row], efacoeffdigits);
        return resulttext(table->outlines.coeffs[row][col - 1], efacoeffdigits);
    });
    coeffGrid->setfixedcols(1);
    coeffGrid->setfixedrows(1);
}

void TefacoeffForm::fillshapes() {
    const QSignalBlocker block(shapeCombo);
    shapeCombo->clear();
    for (int r = 1; r <= outlines.M; ++r)
        shapeCombo->addItem(QString::fromStdString(nameat(arr->rownames, r)));
    shapeCombo->setCurrentIndex(0);
}

void TefacoeffForm::drawshape() {
    if (!hasresult() || shapeCombo->currentIndex() < 0)
        return;
    const int row = shapeCombo->currentIndex() + 1;
    // The coefficients as the table shows them; a text that no double holds
    // (a value rounded past the largest one) is taken as extracted.
    TarrayE coef(4 * kmax + 1);
    for (int k = 1; k <= 4 * kmax; ++k)
        if (!trystrtofloat(coeffGrid->cells(k + 1, row), coef[k]))
            coef[k] = outlines.coeffs[row][k];
    grcontext &g = plot.start(efaoutlinecontext);
    addefaoutline(g, coef, modesSpin->value(), outlines.ea0, outlines.ec0);
    plot.finish();
}
