#include "app/importsettingsUnit.h"

#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "sheet/sheet.h"

namespace {

QGroupBox *radiogroup(QWidget *parent, const char *name, const char *caption) {
    auto *g = new QGroupBox(QString::fromUtf8(caption), parent);
    g->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(g);
    return g;
}

QRadioButton *radio(QGroupBox *group, const char *name, const char *caption, bool checked = false) {
    auto *b = new QRadioButton(QString::fromUtf8(caption), group);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(checked);
    group->layout()->addWidget(b);
    return b;
}

} // namespace

TimportsettingsForm::TimportsettingsForm() : Tform(nullptr, Closing::hide) {
    setObjectName(QStringLiteral("importsettingsForm"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    layout->addLayout(groups);

    QGroupBox *rows = radiogroup(this, "rowGroup", "Rows contain");
    norowRadio = radio(rows, "norowRadio", "Only data cells");
    rownameRadio = radio(rows, "rownameRadio", "Names, data", true);
    rowsymRadio = radio(rows, "rowsymRadio", "Symbols, names, data");
    rowcolorRadio = radio(rows, "rowcolorRadio", "Colors, symbols, names, data");
    QGroupBox *cols = radiogroup(this, "columnGroup", "Columns contain");
    nocolumnRadio = radio(cols, "nocolumnRadio", "Only data cells");
    columnnameRadio = radio(cols, "columnnameRadio", "Names, data", true);
    columntypeRadio = radio(cols, "columntypeRadio", "Types, names, data");
    groups->addWidget(rows);
    groups->addWidget(cols);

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
    QEventLoop loop;
    loop_ = &loop;
    show();
    raise();
    activateWindow();
    if (isVisible())
        loop.exec();
    loop_ = nullptr;
    return accepted_;
}

void TimportsettingsForm::hideEvent(QHideEvent *e) {
    Tform::hideEvent(e);
    if (loop_)
        loop_->quit();
}

int TimportsettingsForm::gridstartcolumn() const {
    if (norowRadio->isChecked())
        return firstdatacol;
    if (rowsymRadio->isChecked())
        return symbolcol;
    if (rowcolorRadio->isChecked())
        return colorcol;
    return namecol;
}

int TimportsettingsForm::gridstartrow() const {
    if (nocolumnRadio->isChecked())
        return firstdatarow;
    if (columntypeRadio->isChecked())
        return typerow;
    return colnamerow;
}
