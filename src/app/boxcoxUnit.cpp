#include "app/boxcoxUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/mainUnit.h"
#include "app/sheetwriteback.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"

TboxcoxForm::TboxcoxForm(QWidget *owner) : Tform(owner), main_(qobject_cast<TmainForm *>(owner)) {
    setObjectName(QStringLiteral("boxcoxForm"));
    setWindowTitle(qs("Box-Cox transformation"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    lambdaEdit = edit("lambdaEdit", "");
    loglikeLabel = named(new QLabel, "loglikeLabel");
    grid->addWidget(new QLabel(qs("Lambda:")), 0, 0);
    grid->addWidget(lambdaEdit, 0, 1);
    grid->addWidget(new QLabel(qs("Log likelihood:")), 1, 0);
    grid->addWidget(loglikeLabel, 1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    closeButton = button("closeButton", "Close");
    helpButton = button("helpButton", "Help");
    computeButton = button("computeButton", "Transform");
    layout->addLayout(buttonrow({closeButton, helpButton, computeButton}));
    // An entry counts when the user ends it (Enter, or leaving the box), so
    // "0.5" is not judged at "0." on the way. The program's own setting of
    // the optimum is no entry: lambda keeps its full precision while the box
    // shows six digits.
    connect(lambdaEdit, &QLineEdit::editingFinished, this, &TboxcoxForm::lambdaEditChange);
    connect(computeButton, &QPushButton::clicked, this, &TboxcoxForm::computeButtonClick);
    connect(helpButton, &QPushButton::clicked, this, &TboxcoxForm::helpButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TboxcoxForm::closeButtonClick);
}

// The edit loses its focus while the window is being destroyed; its end of
// entry must not reach the half-destroyed window.
TboxcoxForm::~TboxcoxForm() { lambdaEdit->disconnect(this); }

void TboxcoxForm::execute() {
    if (!main_)
        return;
    TcolumnsP extracted;
    if (!main_->getcolumns(extracted))
        return;
    Tboxcoxdata pooled = poolboxcox(*extracted);
    // Without two different values every transform has zero variance and the
    // likelihood is undefined.
    if (!boxcoxhasspread(pooled)) {
        dialogs().error("At least two different values are needed");
        return;
    }
    columns = std::move(extracted);
    data = std::move(pooled);
    cols = columns->numcolumns;
    N = data.N;
    minval = data.minval;
    if (data.shifted())
        dialogs().message("Adding " + floattostr(data.shift()) + " to avoid zero or negative input values");
    const Tboxcoxoptimum o = optimizelambda(data);
    lambdaval = o.lambda;
    showloglik(o.loglik);
    lambdaEdit->setText(QString::fromStdString(floattostrg(lambdaval, 6)));
    show();
    raise();
}

void TboxcoxForm::showloglik(double loglik) {
    loglikeLabel->setText(
        QString::fromStdString(std::isfinite(loglik) ? floattostrg(loglik, 6) : std::string("NA")));
}

void TboxcoxForm::lambdaEditChange() {
    const std::string text = lambdaEdit->text().toStdString();
    if (text.empty() || text == "-") {
        lambdaval = 0.0;
        return;
    }
    double v = 0.0;
    if (!trystrtofloat(text, v)) {
        dialogs().error("Invalid numerical value");
        return;
    }
    if (v < -boxcoxlambdamax || v > boxcoxlambdamax) {
        dialogs().error("Lambda must be between -4 and 4");
        return;
    }
    lambdaval = v;
    if (N >= 2)
        showloglik(-boxcoxnegloglik(data, lambdaval));
}

void TboxcoxForm::computeButtonClick() {
    if (!main_ || !columns)
        return;
    if (writeback(*main_, boxcoxcells(*columns, data, lambdaval), 15, columns->read,
                  "Choose Transform > Box-Cox again to read the selection as it is now."))
        close();
}

void TboxcoxForm::helpButtonClick() { showhelppage(*this, "boxcox.html"); }

void TboxcoxForm::closeButtonClick() { close(); }
