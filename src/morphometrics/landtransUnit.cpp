/*
 * Carries a selection from the sheet through the window's options and back. execute checks and
 * fills the extraction before storing it in arr, the button and edit handlers keep the options
 * current, and OK transforms arr and hands the cells to the sheet service. The buttons are tied to
 * the option tables by position, both when they are built and when they are read.
 */
#include "morphometrics/landtransUnit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "numlib/linefit.h"
#include "platform/dialogs.h"
#include "sheet/meanfill.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

TlandtransForm::TlandtransForm(QWidget *owner) : Tform(owner) {
    setObjectName(QStringLiteral("landtransForm"));
    setWindowTitle(qs("Transform landmarks"));
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;

    QGroupBox *rotation = radiogroup(this, "rotGroup", "Rotation (degrees)");
    // The fixed indexes below and options() both rely on the table's order, so a new or moved
    // rotation must be matched here.
    for (const Tlandrotationitem &r : landrotations())
        rotationbuttons_.push_back(radio(rotation, r.name, r.caption, r.rotation == Tlandrotation::none));
    rot0Radio = rotationbuttons_[0];
    rotm90Radio = rotationbuttons_[1];
    rot90Radio = rotationbuttons_[2];
    rot180Radio = rotationbuttons_[3];
    rotarbRadio = rotationbuttons_[4];
    rotEdit = edit("rotEdit", "0");
    rotation->layout()->addWidget(rotEdit);
    groups->addWidget(rotation);

    QGroupBox *flip = radiogroup(this, "flipGroup", "Flip");
    for (const Tlandflipitem &f : landflips())
        flipbuttons_.push_back(radio(flip, f.name, f.caption, f.flip == Tlandflip::none));
    flipnoneRadio = flipbuttons_[0];
    fliptopRadio = flipbuttons_[1];
    flipleftRadio = flipbuttons_[2];
    qobject_cast<QVBoxLayout *>(flip->layout())->addStretch(1);
    groups->addWidget(flip);
    layout->addLayout(groups);

    computeButton = button("computeButton", "OK");
    closeButton = button("closeButton", "Close");
    layout->addLayout(buttonrow({computeButton, closeButton}));

    // Called once by hand because the signal is not connected yet; with "0" checked at the start,
    // the angle box begins disabled.
    rotarbRadioChange();
    connect(rotarbRadio, &QRadioButton::toggled, this, &TlandtransForm::rotarbRadioChange);
    connect(rotEdit, &QLineEdit::textChanged, this, &TlandtransForm::rotEditChange);
    connect(computeButton, &QPushButton::clicked, this, &TlandtransForm::computeButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TlandtransForm::closeButtonClick);
}

// No change of the edit's text may reach a half-destroyed window.
TlandtransForm::~TlandtransForm() { rotEdit->disconnect(this); }

void TlandtransForm::execute() {
    Tsheetservice *service = sheetservice();
    if (!service)
        return;
    TmyarrayP extracted;
    if (!service->getarray(extracted, false))
        return;
    // The check must come before the fill, which needs at least one known value in a column to
    // form its mean.
    const std::string refusal = landtransrefusal(*extracted);
    if (!refusal.empty()) {
        dialogs().error(refusal);
        return;
    }
    // The missing coordinates take their column's mean and are written back
    // moved with the others: said before OK.
    const std::string filled = meanfilltext(countmeanfill(*extracted));
    fillmissingmeans(extracted->arr);
    // Only here is the held selection replaced, so each early return above leaves an open window
    // with its earlier one.
    arr = std::move(extracted);
    show();
    raise();
    if (!filled.empty())
        dialogs().message("Missing values: " + filled + "; they are written back with the others");
}

Tlandtransoptions TlandtransForm::options() const {
    Tlandtransoptions o;
    for (std::size_t i = 0; i < rotationbuttons_.size(); ++i)
        if (rotationbuttons_[i]->isChecked())
            o.rotation = landrotations()[i].rotation;
    for (std::size_t i = 0; i < flipbuttons_.size(); ++i)
        if (flipbuttons_[i]->isChecked())
            o.flip = landflips()[i].flip;
    // The angle is passed along whichever button is checked; landtransform reads it only for the
    // arbitrary rotation.
    o.angle = rotval;
    return o;
}

// Disabling the box keeps its text and rotval, so the angle is still there when "Arbitrary" is
// chosen again.
void TlandtransForm::rotarbRadioChange() { rotEdit->setEnabled(rotarbRadio->isChecked()); }

// Judged at every keystroke: a text on its way to a number ("-") counts as 0,
// and one that is no number leaves the last valid angle in force.
void TlandtransForm::rotEditChange() {
    const std::string text = rotEdit->text().toStdString();
    if (text.empty() || text == "-") {
        rotval = 0.0;
        return;
    }
    // Typing "-45" passes through 0, -4 and -45. Typing "4x" shows the message and keeps 4, which
    // OK would then use.
    double v = 0.0;
    if (!trystrtofloat(text, v)) {
        dialogs().error("Invalid numerical value");
        return;
    }
    rotval = v;
}

void TlandtransForm::computeButtonClick() {
    Tsheetservice *service = sheetservice();
    // arr is null until a selection has been accepted; the button then merely closes the window.
    if (service && arr) {
        const TarrayDD coords = landtransform(*arr, options());
        Tsheetwrite w;
        w.cells = landtranscells(*arr, coords);
        w.minexpdigits = 2;
        // The extraction's own record travels with the write, and the text after it tells the user
        // how to take the selection again.
        w.read = arr->read;
        w.again = "Choose Transform > Landmarks > Transform (2D) again to read the selection as it is now.";
        service->writecells(w);
    }
    close();
}

void TlandtransForm::closeButtonClick() { close(); }
