// The count fields of the Univariate windows (replicates of a bootstrap, a
// Monte Carlo or permutation test) and the names written into their reports.
#pragma once

#include <optional>
#include <string>

class QLineEdit;

// The field's whole number from 0 to twosamplemaxcount (10,000,000), or, after
// the message "<label> must be a whole number from 0 to 10000000", nothing.
std::optional<int> readcount(const QLineEdit &edit, const char *label);

// A text typed by the user or a column name as report markup: its "<", ">"
// and "&" written as entities.
std::string markupescaped(const std::string &s);
