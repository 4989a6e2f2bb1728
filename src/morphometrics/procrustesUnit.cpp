/*
 * Fits the landmark configurations of a sheet selection and writes them back over the cells they
 * came from. execute takes the selection into arr and shows the window; OK then has procrustes
 * turn the controls into options, run the fit on arr and hand the sheet one batch of cells. The
 * fit and the write both use arr as execute took it, so selecting other cells while the window is
 * open does not change which are fitted or replaced.
 */
#include "morphometrics/procrustesUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "morphometrics/procrustes.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

TprocrustesForm::TprocrustesForm(QWidget *owner) : Tform(owner) {
    setObjectName(QStringLiteral("procrustesForm"));
    setWindowTitle(qs("Procrustes fit"));
    auto *layout = new QVBoxLayout(this);
    QGroupBox *group = radiogroup(this, "dimGroup", "Dimensionality");
    Radio2D = radio(group, "Radio2D", "2D", true);
    Radio3D = radio(group, "Radio3D", "3D");
    layout->addWidget(group);
    majorCheck = check("majorCheck", "Rotate to major axis", true);
    rescaleCheck = check("rescaleCheck", "Keep size (only translate+rotate)");
    addsizeCheck = check("addsizeCheck", "Add size column");
    layout->addWidget(majorCheck);
    layout->addWidget(rescaleCheck);
    layout->addWidget(addsizeCheck);
    layout->addStretch(1);
    closeButton = button("closeButton", "Close");
    computeButton = button("computeButton", "OK");
    layout->addLayout(buttonrow({closeButton, computeButton}));
    connect(computeButton, &QPushButton::clicked, this, &TprocrustesForm::computeButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TprocrustesForm::closeButtonClick);
}

void TprocrustesForm::execute() {
    Tsheetservice *sheet = sheetservice();
    TmyarrayP extracted;
    // Extracted into a local first, so a refused selection leaves the arr of an earlier call as it
    // was.
    if (sheet == nullptr || !sheet->getarray(extracted, false))
        return;
    arr = std::move(extracted);
    show();
    raise();
}

void TprocrustesForm::procrustes() {
    Tsheetservice *sheet = sheetservice();
    if (sheet == nullptr || !arr)
        return;
    Tprocrustesoptions options;
    options.dims = Radio2D->isChecked() ? 2 : 3;
    options.majoraxis = majorCheck->isChecked();
    options.keepsize = rescaleCheck->isChecked();
    const Tprocrustesresult fit = procrustesfit(*arr, options);
    if (!fit.ok) {
        dialogs().error(fit.message);
        return;
    }
    // Each value goes back to the cell it was read from, so Group and String
    // columns between the coordinates stay as they are.
    Tsheetwrite w;
    w.minexpdigits = 2;
    w.read = arr->read;
    w.again = "Choose Transform > Landmarks > Procrustes (2D+3D) again to read the selection as it is now.";
    w.frontcolumn = addsizeCheck->isChecked();
    w.frontname = "Size";
    const int cols = fit.k * options.dims;
    for (int i = 1; i <= fit.n; ++i) {
        // Specimens count from 1 and sizes from 0: with firstrow 5, specimen 3 goes to sheet row 7
        // and takes sizes[2].
        const int row = arr->firstrow + i - 1;
        if (w.frontcolumn)
            w.front.push_back({0, row, fit.sizes[static_cast<std::size_t>(i - 1)]});
        for (int c = 1; c <= cols; ++c)
            w.cells.push_back({arr->datacolnums[c], row, fit.coords[i][c]});
    }
    sheet->writecells(w);
}

// procrustes reports no outcome, so the window closes after a refusal as well as after a write.
void TprocrustesForm::computeButtonClick() {
    procrustes();
    close();
}

void TprocrustesForm::closeButtonClick() { close(); }
