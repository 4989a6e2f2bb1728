// The number field of the program's windows: a spin box for numbers with
// decimals that takes either decimal mark, as the sheet's cells do.
//
// The toolkit's own spin box reads and shows numbers in the toolkit's locale:
// under a German locale the point of a typed "4.5" is that locale's group
// separator, and the box keeps 4,0 or 45 without a word. This one reads "4.5"
// and "4,5" alike (a sign, digits, at most one mark and no more decimals than
// the box shows; no grouping, no exponent) and shows its value with the
// program's decimal separator. Windows make theirs with `numberspin`
// (platform/widgets.h), so that no number field of the program can forget it.
#pragma once

#include <QDoubleSpinBox>

class Tnumberspin : public QDoubleSpinBox {
  public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString &input, int &pos) const override;
    // Nothing to mend: the toolkit's would take a German point for grouping
    // and drop it ("4.5" to 45).
    void fixup(QString &input) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
};
