/*
 * Builds Qt controls already named, captioned and set to their starting values, and arranges them
 * in layouts. Apart from radiogroup and radio, the builders return objects without a parent, so
 * the caller must add them to a layout or widget that takes them over.
 */
#include "platform/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "platform/numberfield.h"

// The first item added to an empty combo box becomes the current one; with no items nothing is
// selected.
QComboBox *combo(const char *name, std::initializer_list<const char *> items) {
    auto *c = named(new QComboBox, name);
    for (const char *i : items)
        c->addItem(qs(i));
    return c;
}

QCheckBox *check(const char *name, const char *caption, bool checked) {
    auto *c = named(new QCheckBox(qs(caption)), name);
    c->setChecked(checked);
    return c;
}

QPushButton *button(const char *name, const char *caption) {
    auto *b = named(new QPushButton(qs(caption)), name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(const char *name, const char *text) { return named(new QLineEdit(qs(text)), name); }

QDoubleSpinBox *numberspin(const char *name, double lo, double hi, double step, int decimals, double value) {
    auto *s = named(new Tnumberspin, name);
    // The decimals first: the range and the value are rounded to them.
    s->setDecimals(decimals);
    s->setRange(lo, hi);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

int editwidthfor(const QLineEdit &e, const char *widest) {
    // As QLineEdit sizes its hint: the text, its margins and the cursor's
    // 2 pixels each side, then the frame the style draws around it.
    const QMargins m = e.textMargins();
    // A text 40 pixels wide without text margins gives 44 here; the style then adds its frame.
    const int text = e.fontMetrics().horizontalAdvance(qs(widest)) + 4 + m.left() + m.right();
    QStyleOptionFrame opt;
    opt.initFrom(&e);
    opt.lineWidth = e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &e);
    return e.style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(text, e.fontMetrics().height()), &e).width();
}

void keepwidthfor(QLineEdit *e, const char *widest) { e->setMinimumWidth(editwidthfor(*e, widest)); }

QGroupBox *radiogroup(QWidget *parent, const char *name, const char *caption) {
    auto *g = named(new QGroupBox(qs(caption), parent), name);
    // Given the group box as parent, the layout installs itself there, and radio later finds it
    // through layout().
    new QVBoxLayout(g);
    return g;
}

QRadioButton *radio(QGroupBox *group, const char *name, const char *caption, bool checked) {
    // Radio buttons with the same parent exclude each other, so checking this one unchecks the
    // others in the group.
    auto *b = named(new QRadioButton(qs(caption), group), name);
    b->setChecked(checked);
    group->layout()->addWidget(b);
    return b;
}

QWidget *labelled(const char *caption, QWidget *control) {
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *label = new QLabel(qs(caption));
    // The buddy gets the focus when a mnemonic in the caption is pressed.
    label->setBuddy(control);
    column->addWidget(label);
    column->addWidget(control);
    return box;
}

QHBoxLayout *buttonrow(std::initializer_list<QWidget *> controls) {
    auto *row = new QHBoxLayout;
    for (QWidget *w : controls)
        row->addWidget(w);
    // The stretch takes up spare width at the right end, which keeps the controls together at the
    // left.
    row->addStretch();
    return row;
}

QVBoxLayout *controlpanel(std::initializer_list<Tpanelrow> rows) {
    auto *panel = new QVBoxLayout;
    // A row holds either a widget or a layout; the pointer not given stays null and decides the
    // branch.
    for (const Tpanelrow &r : rows) {
        if (r.widget)
            panel->addWidget(r.widget);
        else
            panel->addLayout(r.layout);
    }
    return panel;
}

QProgressBar *progressbar(const char *name) {
    auto *p = named(new QProgressBar, name);
    p->setRange(0, 100);
    p->setTextVisible(false);
    // Hidden explicitly, the bar stays so when its window is shown, until the caller shows it.
    p->hide();
    return p;
}
