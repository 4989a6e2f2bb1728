/*
 * Prepares the selected measurements for size removal, then computes and writes them back when OK
 * is pressed. Opening extracts the selection, fills missing cells with column means and keeps the
 * array only if every column has values. The click runs the chosen method on that kept array and
 * writes to the place it was read from, so opening must succeed first.
 */
#include "app/remsizedistUnit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/mainUnit.h"
#include "app/sheetwriteback.h"
#include "numlib/linefit.h"
#include "platform/dialogs.h"
#include "sheet/meanfill.h"
#include "platform/widgets.h"

// main_ is null when the owner is not a TmainForm, and execute then returns without showing the
// window.
TremsizedistForm::TremsizedistForm(QWidget *owner) : Tform(owner), main_(qobject_cast<TmainForm *>(owner)) {
    setObjectName(QStringLiteral("remsizedistForm"));
    setWindowTitle(qs("Remove size from distances"));
    auto *layout = new QVBoxLayout(this);
    auto *group = named(new QGroupBox(qs("Method")), "methodGroup");
    // A layout constructed on a widget installs itself there, so no pointer to it is needed.
    new QVBoxLayout(group);
    RadioIsoBurnaby = radio(group, "RadioIsoBurnaby", "Isometric Burnaby", true);
    RadioAlloBurnaby = radio(group, "RadioAlloBurnaby", "Allometric Burnaby");
    RadioAlloStandard = radio(group, "RadioAlloStandard", "Allometric vs. standard");
    layout->addWidget(group);
    closeButton = button("closeButton", "Close");
    computeButton = button("computeButton", "OK");
    layout->addLayout(buttonrow({closeButton, computeButton}));
    connect(computeButton, &QPushButton::clicked, this, &TremsizedistForm::computeButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TremsizedistForm::closeButtonClick);
}

void TremsizedistForm::execute() {
    if (!main_)
        return;
    TmyarrayP extracted;
    if (!main_->getarray(extracted, false))
        return;
    // The covariance matrix divides by the number of rows less one.
    if (extracted->numrows < 2) {
        dialogs().error("At least two rows are needed");
        return;
    }
    // Counted before the filling, because afterwards the gaps can no longer be told from real
    // values.
    const std::string filled = meanfilltext(countmeanfill(*extracted));
    fillmissingmeans(extracted->arr);
    // A column without any value has no mean to fill it with.
    for (int c = 1; c <= extracted->numcolumns; ++c)
        if (!isknown(extracted->arr[1][c])) {
            dialogs().error("No values for variable " + extracted->colnames[static_cast<std::size_t>(c - 1)]);
            return;
        }
    // Kept only after the checks, so a refused selection does not displace an array taken earlier.
    arr = std::move(extracted);
    show();
    raise();
    // The filled cells are written back with the others: said before Compute.
    if (!filled.empty())
        dialogs().message("Missing values: " + filled + "; they are written back with the others");
}

Tsizemethod TremsizedistForm::method() const {
    if (RadioAlloStandard->isChecked())
        return Tsizemethod::allostandard;
    if (RadioAlloBurnaby->isChecked())
        return Tsizemethod::alloburnaby;
    return Tsizemethod::isoburnaby;
}

// Serves all three methods, the standard one included; method() makes the choice. If removesize
// reports an error, its text is shown and no cell is written.
void TremsizedistForm::burnaby() {
    if (!main_ || !arr)
        return;
    Tsizeerror error = Tsizeerror::none;
    const std::vector<Tcellvalue> cells = removesize(*arr, method(), error);
    if (error != Tsizeerror::none) {
        dialogs().error(sizeerrortext(error));
        return;
    }
    // The values the user keeps are written with all the digits they have.
    writeback(*main_, cells, 15, arr->read,
              "Choose Transform > Remove size from distances again to read the selection as it is now.");
}

void TremsizedistForm::computeButtonClick() {
    burnaby();
    // Closes whatever the outcome, so after an error the command has to be chosen again.
    close();
}

void TremsizedistForm::closeButtonClick() { close(); }
