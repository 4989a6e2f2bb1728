// The landmark links of a data set (lists of 1-based landmark numbers that the
// landmark drawings join: two numbers a line, three or more a closed polygon)
// as a drawing of k landmarks can use them.
#pragma once

#include <vector>

using Tlandmarklinks = std::vector<std::vector<int>>;

// The links of at least two numbers that all lie in 1..k, in their order. The
// others stay in the data set (a drawing of more landmarks may use them) and
// are skipped here without a word.
Tlandmarklinks usablelinks(const Tlandmarklinks &links, int k);
