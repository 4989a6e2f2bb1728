// The "Permutation N:" field of the permutation-test windows, read on the
// user-interface thread before a run starts: a text that is not a whole
// number gets the conversion message, a number outside 0..10000000 the count
// rule of the other replicate fields; nothing changes after either.
#pragma once

#include <optional>

class QLineEdit;

std::optional<int> readpermutations(const QLineEdit &edit);
