// Checks shared by the diversity analyses that read a taxa-by-samples table
// as counts of individuals.
#pragma once

#include <string>

#include "sheet/extraction.h"

// The first fault of a table of counts, empty when there is none: a missing
// cell anywhere is reported before a negative one, as "Missing values not
// allowed (row NAME)" and "Negative values not allowed (row NAME)". A missing
// cell would otherwise be read as 2147483647 individuals, and a negative one
// breaks totals and cumulative sums.
std::string countsrefusal(const Tmyarray &a);
