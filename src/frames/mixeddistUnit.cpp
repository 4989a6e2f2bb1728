/*
 * Asks which distance each of four classes of data takes within a mixed distance. TmixeddistForm
 * enables the boxes of the classes that occur and returns the chosen positions.
 * Tmixeddistdialogchooser opens the form when choose is called, while Tmixedanswerchooser opens it
 * in its constructor and choose only hands over the stored answer.
 */
#include "frames/mixeddistUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "numlib/distanceindex.h"

namespace {

QComboBox *classcombo(QWidget *parent, Tmixedclass cls, const char *name) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    // Entries keep the order of mixeditems, so a box's index is also the position in that list.
    for (const Tmixeditem &item : mixeditems(cls))
        combo->addItem(QString::fromUtf8(item.caption));
    combo->setCurrentIndex(0);
    return combo;
}

} // namespace

TmixeddistForm::TmixeddistForm(QWidget *owner) : QDialog(owner) {
    setObjectName("mixeddistForm");
    setWindowTitle("Mixed distance");
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    const struct {
        Tmixedclass cls;
        const char *name;
        QComboBox **combo;
    } rows[] = {
        {Tmixedclass::continuous, "contCombo", &contCombo},
        {Tmixedclass::ordinal, "ordinalCombo", &ordinalCombo},
        {Tmixedclass::nominal, "nominalCombo", &nominalCombo},
        {Tmixedclass::binary, "binaryCombo", &binaryCombo},
    };
    for (const auto &r : rows) {
        // Each row stores its box through the pointer to the form's member, which setcounts and
        // choice later read.
        layout->addWidget(new QLabel(QString::fromUtf8(mixedclasslabel(r.cls)), this));
        *r.combo = classcombo(this, r.cls, r.name);
        layout->addWidget(*r.combo);
    }
    closeButton = new QPushButton("Close", this);
    closeButton->setObjectName("closeButton");
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    connect(closeButton, &QPushButton::clicked, this, [this] { closeButtonClick(); });
}

void TmixeddistForm::counttypes(const std::vector<std::string> &datatypes) {
    setcounts(countmixedtypes(datatypes));
}

void TmixeddistForm::setcounts(const Tmixedcounts &counts) {
    numcont = counts.numcont;
    numord = counts.numord;
    numnom = counts.numnom;
    numbin = counts.numbin;
    // A disabled box keeps its index, so choice still returns a value for a class with no columns,
    // 0 if it was not touched.
    contCombo->setEnabled(numcont > 0);
    ordinalCombo->setEnabled(numord > 0);
    nominalCombo->setEnabled(numnom > 0);
    binaryCombo->setEnabled(numbin > 0);
}

Tmixedchoice TmixeddistForm::choice() const {
    Tmixedchoice c;
    c.contindex = contCombo->currentIndex();
    c.ordindex = ordinalCombo->currentIndex();
    c.nomindex = nominalCombo->currentIndex();
    c.binindex = binaryCombo->currentIndex();
    return c;
}

void TmixeddistForm::closeButtonClick() { accept(); }

void Tmixeddistdialogchooser::choose(const Tmixedcounts &counts, Tmixedchoice &choice) {
    TmixeddistForm form(owner_);
    form.setcounts(counts);
    // The result of exec is not looked at, so choice is overwritten however the form closes.
    form.exec(); // closing by the button or the close box both accept
    choice = form.choice();
}

Tmixedanswerchooser::Tmixedanswerchooser(QWidget *owner, int32_t index, const std::vector<std::string> &datatypes) {
    // For another index no form opens and answer_ stays as it was initialised.
    if (index == DISTINDEX_MIXED)
        Tmixeddistdialogchooser(owner).choose(countmixedtypes(datatypes), answer_);
}

void Tmixedanswerchooser::choose(const Tmixedcounts &, Tmixedchoice &choice) { choice = answer_; }
