/*
 * Builds the non-modal find and replace dialogs, which collect the user's input but do no
 * searching themselves. A click on an action button first puts the typed text on top of its combo
 * box's history and then emits a signal; the receiver reads the text and options back through the
 * getters. Those read the widgets live, so they give the state at the moment of the call, not at
 * the click. The history lives only in the combo boxes' items, and both dialogs share the helpers
 * that make widgets and reorder it.
 */
#include "platform/finddialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *historycombo(QWidget *parent, const char *name) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // The history is kept by remember() in use order, not by the combo box.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Asks for room for 24 characters, so the field is not tiny while its history is still empty.
    combo->setMinimumContentsLength(24);
    return combo;
}

// Moves or adds the combo box's current text to the top of its history.
void remember(QComboBox *combo, const QString &text) {
    if (text.isEmpty())
        return;
    // Compares the whole text with case, so "Foo" and "foo" are separate entries.
    const int at = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at == 0)
        return;
    if (at > 0)
        combo->removeItem(at);
    // With the history a, b, c and the text c, the match at 2 was removed, leaving a, b, and this
    // gives c, a, b.
    combo->insertItem(0, text);
    // Removing the current entry can change what the edit field shows; selecting the new top entry
    // puts the text back.
    combo->setCurrentIndex(0);
}

QCheckBox *option(QWidget *parent, const char *name, const char *caption, bool on) {
    auto *box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption) {
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default, so a focused one would take over Enter; turning that
    // off leaves Enter to the button given setDefault(true).
    b->setAutoDefault(false);
    return b;
}

QLabel *finddialogslabel(QWidget *parent, const char *caption, QWidget *buddy) {
    auto *l = new QLabel(QString::fromUtf8(caption), parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

Tfinddialog::Tfinddialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMSFMXFindDialog1"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    // The widgets are made in the order Tab visits them, and the combo box must exist before its
    // label takes it as buddy.
    findcombo_ = historycombo(this, "findCombo");
    casecheck_ = option(this, "caseCheck", "Case sensitive", false);
    wholecheck_ = option(this, "wholeCheck", "Whole word Only", false);
    closecheck_ = option(this, "closeCheck", "Close if Found", true);
    QPushButton *findbutton = button(this, "findButton", "Find");
    QPushButton *previousbutton = button(this, "previousButton", "Previous");
    QPushButton *closebutton = button(this, "closeButton", "Close");
    findbutton->setDefault(true);

    auto *fields = new QGridLayout;
    fields->addWidget(finddialogslabel(this, "Find what:", findcombo_), 0, 0);
    fields->addWidget(findcombo_, 0, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(casecheck_);
    left->addWidget(wholecheck_);
    left->addWidget(closecheck_);
    left->addStretch(1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(findbutton);
    buttons->addWidget(previousbutton);
    buttons->addWidget(closebutton);
    buttons->addStretch(1);
    // Passing the dialog makes this its top-level layout; the left side has the stretch, so extra
    // width goes to the text fields.
    auto *all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(buttons);

    connect(findbutton, &QPushButton::clicked, this, [this] {
        remember(findcombo_, findcombo_->currentText());
        // Emitted for an empty field too, since remember() only skips the history then; a receiver
        // must cope with an empty findtext().
        emit find();
    });
    connect(previousbutton, &QPushButton::clicked, this, [this] {
        remember(findcombo_, findcombo_->currentText());
        emit findprevious();
    });
    connect(closebutton, &QPushButton::clicked, this, &QDialog::close);
}

// The result is UTF-8, so its length counts bytes: "é" gives 2.
std::string Tfinddialog::findtext() const { return findcombo_->currentText().toStdString(); }
bool Tfinddialog::casesensitive() const { return casecheck_->isChecked(); }
bool Tfinddialog::wholeword() const { return wholecheck_->isChecked(); }
// Only reports the box, which starts checked; the click handlers leave the dialog open, so closing
// it after a match is up to the caller.
bool Tfinddialog::closeiffound() const { return closecheck_->isChecked(); }

Treplacedialog::Treplacedialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMSFMXReplaceDialog1"));
    setWindowTitle(QStringLiteral("Replace"));
    setModal(false);
    findcombo_ = historycombo(this, "findCombo");
    replacecombo_ = historycombo(this, "replaceCombo");
    casecheck_ = option(this, "caseCheck", "Case sensitive", false);
    wholecheck_ = option(this, "wholeCheck", "Whole word Only", false);
    QPushButton *replacebutton = button(this, "replaceButton", "Replace");
    QPushButton *closebutton = button(this, "closeButton", "Close");
    replacebutton->setDefault(true);

    auto *fields = new QGridLayout;
    fields->addWidget(finddialogslabel(this, "Find what:", findcombo_), 0, 0);
    fields->addWidget(findcombo_, 0, 1);
    fields->addWidget(finddialogslabel(this, "Replace with:", replacecombo_), 1, 0);
    fields->addWidget(replacecombo_, 1, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(casecheck_);
    left->addWidget(wholecheck_);
    left->addStretch(1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(replacebutton);
    buttons->addWidget(closebutton);
    buttons->addStretch(1);
    auto *all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(buttons);

    connect(replacebutton, &QPushButton::clicked, this, [this] {
        remember(findcombo_, findcombo_->currentText());
        // Both histories are updated before the signal, and an empty replacement, which is a valid
        // way to delete text, is simply not recorded.
        remember(replacecombo_, replacecombo_->currentText());
        emit replace();
    });
    connect(closebutton, &QPushButton::clicked, this, &QDialog::close);
}

std::string Treplacedialog::findtext() const { return findcombo_->currentText().toStdString(); }
std::string Treplacedialog::replacetext() const { return replacecombo_->currentText().toStdString(); }
bool Treplacedialog::casesensitive() const { return casecheck_->isChecked(); }
bool Treplacedialog::wholeword() const { return wholecheck_->isChecked(); }

// Each new text goes on top, so to rebuild a history add the oldest entry first: adding a, then b
// lists b, a. The field is cleared on every call, even for an empty or already topmost text, so
// anything typed there is lost.
void Treplacedialog::addfindhistory(const std::string &text) {
    const QString t = QString::fromStdString(text);
    remember(findcombo_, t);
    // Only a history entry: the field itself starts empty.
    findcombo_->setEditText(QString());
}
