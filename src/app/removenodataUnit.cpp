/*
 * Collects the ticked criteria into one set of options and applies them to the main window's sheet
 * in a single change. Showing the window returns at once; the work happens later, when Remove is
 * pressed, and the window then closes itself.
 */
#include "app/removenodataUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/mainUnit.h"
#include "app/sheetgrid.h"
#include "platform/widgets.h"
#include "sheet/removeuninformative.h"

// The owner serves as the main window when it is one; otherwise the global mainForm is taken. That
// may be null as well, which computeButtonClick checks.
TremovenodataForm::TremovenodataForm(QWidget *owner)
    : Tform(owner), main_(qobject_cast<TmainForm *>(owner) ? qobject_cast<TmainForm *>(owner) : mainForm) {
    setObjectName(QStringLiteral("removenodataForm"));
    setWindowTitle(qs("Remove uninformative rows/columns"));

    allzerorowCheck = check("allzerorowCheck", "All-zero rows");
    allmissrowCheck = check("allmissrowCheck", "All-missing rows");
    singletonrowCheck = check("singletonrowCheck", "Singleton rows");
    constantrowCheck = check("constantrowCheck", "Constant rows");
    allzerocolumnCheck = check("allzerocolumnCheck", "All-zero columns");
    allmisscolumnCheck = check("allmisscolumnCheck", "All-missing columns");
    singletoncolumnCheck = check("singletoncolumnCheck", "Singleton columns");
    constantcolumnCheck = check("constantcolumnCheck", "Constant columns");
    closeButton = button("closeButton", "Close");
    computeButton = button("computeButton", "Remove");

    auto *checks = new QGridLayout;
    // The two arrays list the criteria in the same order, so each grid line pairs a row check with
    // its column counterpart: i = 2 puts "Singleton rows" beside "Singleton columns".
    QCheckBox *const rows[] = {allzerorowCheck, allmissrowCheck, singletonrowCheck, constantrowCheck};
    QCheckBox *const columns[] = {allzerocolumnCheck, allmisscolumnCheck, singletoncolumnCheck, constantcolumnCheck};
    for (int i = 0; i < 4; ++i) {
        checks->addWidget(rows[i], i, 0);
        checks->addWidget(columns[i], i, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(named(new QLabel(qs("Remove:")), "removeLabel"));
    layout->addLayout(checks);
    layout->addLayout(buttonrow({computeButton, closeButton}));

    connect(computeButton, &QPushButton::clicked, this, &TremovenodataForm::computeButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TremovenodataForm::closeButtonClick);
}

void TremovenodataForm::execute() {
    show();
    raise();
    activateWindow();
}

void TremovenodataForm::computeButtonClick() {
    if (!main_)
        return;
    // All eight ticks travel together. With "All-zero rows" and "Constant columns" ticked, one
    // call handles both, and the history gains one step rather than two.
    Tremoveoptions o;
    o.allzerorow = allzerorowCheck->isChecked();
    o.allmissrow = allmissrowCheck->isChecked();
    o.singletonrow = singletonrowCheck->isChecked();
    o.constantrow = constantrowCheck->isChecked();
    o.allzerocolumn = allzerocolumnCheck->isChecked();
    o.allmisscolumn = allmisscolumnCheck->isChecked();
    o.singletoncolumn = singletoncolumnCheck->isChecked();
    o.constantcolumn = constantcolumnCheck->isChecked();

    TmainForm &m = *main_;
    // Cell editing is ended before the sheet changes, since rows and columns may vanish from under
    // an open editor. The view goes back to cell (1, 1) because the old scroll position may lie
    // beyond what is left.
    m.MainGrid->endcelledit();
    m.endcounting();
    m.MainGrid->scrolltotopleft(1, 1);
    // Even with nothing removed this is one step of the history, as the user
    // pressed Remove.
    m.changesheet(false, [&](Tsheet &work) {
        removeuninformative(work, o);
        // True whatever was removed: this is what lets an unchanged sheet still count as a step.
        return true;
    });
    close();
}

void TremovenodataForm::closeButtonClick() { close(); }
