/*
 * Applies a log-ratio transform to the selected rows and writes the result back to the sheet.
 * execute reads and checks the selection and keeps it with a flag for zeros; the window then
 * collects the kind of transform and the zero threshold. computeButtonClick works from that kept
 * selection, not from a new reading, and hands writeback the record of when it was read.
 */
#include "app/compositionalUnit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/mainUnit.h"
#include "app/sheetwriteback.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"

// main_ is null when the owner is not the main window; execute and computeButtonClick then return
// without doing anything.
TcompositionalForm::TcompositionalForm(QWidget *owner) : Tform(owner), main_(qobject_cast<TmainForm *>(owner)) {
    setObjectName(QStringLiteral("compositionalForm"));
    setWindowTitle(qs("Compositional data"));
    auto *layout = new QVBoxLayout(this);
    auto *group = named(new QGroupBox(qs("Transform")), "transformGroup");
    new QVBoxLayout(group);
    alrRadio = radio(group, "alrRadio", "Additive logratio (ALR)", true);
    clrRadio = radio(group, "clrRadio", "Center logratio (CLR)");
    ilrRadio = radio(group, "ilrRadio", "Isometric logratio (ILR)");
    layout->addWidget(group);
    zeroEdit = edit("zeroEdit", "");
    zeroEdit->setText(QString::fromStdString(floattostr(defaultzerothreshold)));
    layout->addWidget(labelled("Zero threshold", zeroEdit));
    layout->addStretch(1);
    closeButton = button("closeButton", "Close");
    helpButton = button("helpButton", "Help");
    computeButton = button("computeButton", "Transform");
    layout->addLayout(buttonrow({closeButton, helpButton, computeButton}));
    // An entry counts when the user ends it (Enter, or leaving the box), so
    // "0.02" is not refused at "0" on the way.
    connect(zeroEdit, &QLineEdit::editingFinished, this, &TcompositionalForm::zeroEditChange);
    connect(computeButton, &QPushButton::clicked, this, &TcompositionalForm::computeButtonClick);
    connect(helpButton, &QPushButton::clicked, this, &TcompositionalForm::helpButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TcompositionalForm::closeButtonClick);
}

// The edit loses its focus while the window is being destroyed; its end of
// entry must not reach the half-destroyed window.
TcompositionalForm::~TcompositionalForm() { zeroEdit->disconnect(this); }

void TcompositionalForm::execute() {
    if (!main_)
        return;
    // The selection is read into a local and moved to arr only after both checks, so a refusal
    // leaves the earlier arr and haszero together as they were.
    TmyarrayP extracted;
    if (!main_->getarray(extracted, false))
        return;
    bool zero = false;
    const Tcomperror error = checkcomposition(*extracted, zero);
    if (error != Tcomperror::none) {
        dialogs().error(comperrortext(error));
        return;
    }
    arr = std::move(extracted);
    haszero = zero;
    show();
    raise();
}

// ILR is the fallback, returned whenever neither of the other two buttons is checked.
Tlogratio TcompositionalForm::transform() const {
    if (alrRadio->isChecked())
        return Tlogratio::alr;
    if (clrRadio->isChecked())
        return Tlogratio::clr;
    return Tlogratio::ilr;
}

// An empty box or a lone \"-\" restores the default threshold. Text that is no number, or a value
// of 0 or below, is reported and zeroval keeps its last accepted value: after 0.02, entering -1
// leaves 0.02 in force.
void TcompositionalForm::zeroEditChange() {
    const std::string text = zeroEdit->text().toStdString();
    if (text.empty() || text == "-") {
        zeroval = defaultzerothreshold;
        return;
    }
    double v = 0.0;
    if (!trystrtofloat(text, v)) {
        dialogs().error("Invalid numerical value");
        return;
    }
    if (v <= 0.0) {
        dialogs().error("Zero threshold must be positive");
        return;
    }
    zeroval = v;
}

void TcompositionalForm::computeButtonClick() {
    if (!main_ || !arr)
        return;
    Tcomperror error = Tcomperror::none;
    int badrow = 0;
    // The cells are worked out in full before anything is written, so a row that can't be
    // transformed leaves the sheet untouched.
    const std::vector<Tcellvalue> cells = logratiotransform(*arr, haszero, zeroval, transform(), error, badrow);
    if (error != Tcomperror::none) {
        // badrow counts from 1 and rownames from 0: row 3 is named by rownames[2].
        dialogs().error(comperrortext(error, arr->rownames[static_cast<std::size_t>(badrow - 1)]));
        return;
    }
    // The values the user keeps are written with all the digits they have.
    if (writeback(*main_, cells, 15, arr->read,
                  "Choose Transform > Compositional data transforms again to read the selection as it is now."))
        close();
}

void TcompositionalForm::helpButtonClick() { showhelppage(*this, "compositional.html"); }

void TcompositionalForm::closeButtonClick() { close(); }
