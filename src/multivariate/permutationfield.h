// What the permutation-test windows share in their options: the
// "Permutation N:" field, read on the user-interface thread before a run
// starts (a text that is not a whole number gets the conversion message, a
// number outside 0..10000000 the count rule of the other replicate fields;
// nothing changes after either), the index list, and the report with its
// options at the right.
#pragma once

#include <initializer_list>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QWidget;

std::optional<int> readpermutations(const QLineEdit &edit);

// A combo box of the 25-entry distance index list, "Euclidean" chosen.
QComboBox *indexcombo(const char *name);

// The report taking the width, the options stacked at its right (in parent
// when given).
QHBoxLayout *reportandoptions(QWidget *report, std::initializer_list<QWidget *> options, QWidget *parent = nullptr);
