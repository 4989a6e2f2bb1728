/*
 * Option controls for permutation tests: reading the permutation count with its error messages,
 * filling the index list, and laying out a report beside its options.
 */
#include "multivariate/permutationfield.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <string>

#include "frames/analysisframe.h"
#include "numlib/distanceindex.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"

std::optional<int> readpermutations(const QLineEdit &edit) {
    const std::string text = edit.text().toStdString();
    int P = 0;
    // Conversion is tried first so that a text such as "abc" is quoted back in its own message; a
    // whole number then goes to readcount for the range.
    if (!trystrtoint(text, P)) {
        dialogs().error("'" + text + "' is not a valid integer value");
        return std::nullopt;
    }
    // A negative count would divide by zero or give p below 0.
    return readcount(edit, "Permutation N:");
}

QComboBox *indexcombo(const char *name) {
    auto *c = named(new QComboBox, name);
    for (const Tdistanceindex &d : distanceindexlist())
        c->addItem(qs(d.name));
    c->setCurrentIndex(0);
    return c;
}

QHBoxLayout *reportandoptions(QWidget *report, std::initializer_list<QWidget *> options, QWidget *parent) {
    auto *column = new QVBoxLayout;
    for (QWidget *w : options)
        column->addWidget(w);
    column->addStretch();
    // Without a parent the row belongs to no widget yet, and the caller has to install it in one.
    auto *row = parent ? new QHBoxLayout(parent) : new QHBoxLayout;
    row->addWidget(report, 1);
    row->addLayout(column);
    return row;
}
