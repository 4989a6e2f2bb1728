/*
 * Runs a reusable dialog as a blocking question. showmodal spins a local event loop until the
 * window is hidden, and only OK sets accepted_ on the way. proposelayout belongs before showmodal;
 * the grid start is read from the buttons afterwards.
 */
#include "app/importsettingsUnit.h"

#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

#include "sheet/sheet.h"

TimportsettingsForm::TimportsettingsForm() : Tform(nullptr, Closing::hide), layout_(this) {
    setObjectName(QStringLiteral("importsettingsForm"));
    setWindowTitle(QStringLiteral("Excel import: what the spreadsheet holds"));
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    layout->addLayout(groups);

    groups->addWidget(layout_.rowGroup);
    groups->addWidget(layout_.columnGroup);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] {
        accepted_ = true;
        hide();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::hide);
}

bool TimportsettingsForm::showmodal() {
    accepted_ = false;
    // Cancel leaves every choice as the dialog showed it.
    std::vector<QRadioButton *> shown;
    // The checked buttons are enough to restore from, as checking one again unchecks the others in
    // its group.
    for (QRadioButton *b : findChildren<QRadioButton *>())
        if (b->isChecked())
            shown.push_back(b);
    QEventLoop loop;
    loop_ = &loop;
    show();
    raise();
    activateWindow();
    // If the window is already hidden, its quit came before exec and had no effect, so the loop
    // would wait for a hide that has passed.
    if (isVisible())
        loop.exec();
    // The loop is a local variable; a later hide must not reach it through hideEvent.
    loop_ = nullptr;
    if (!accepted_)
        for (QRadioButton *b : shown)
            b->setChecked(true);
    // Comes after the restore, so a proposal changed and then cancelled counts as untouched and
    // the user's set-aside choice is still given back later.
    layout_.settle();
    return accepted_;
}

void TimportsettingsForm::proposelayout(bool ownlayout) { layout_.propose(ownlayout); }

void TimportsettingsForm::hideEvent(QHideEvent *e) {
    Tform::hideEvent(e);
    if (loop_)
        loop_->quit();
}

int TimportsettingsForm::gridstartcolumn() const { return layout_.firstcolumn(); }

int TimportsettingsForm::gridstartrow() const { return layout_.firstrow(); }
