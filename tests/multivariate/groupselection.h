// The index list by name, and (from permutationsupport.h) selections of
// rows in groups, for the tests of the permutation tests.
#pragma once

#include <string>
#include <vector>

#include "numlib/distanceindex.h"
#include "permutationsupport.h"
#include "sheet/extraction.h"

// The position of an entry in the distance index list, -1 if absent.
inline int entry(const char *name) {
    const auto list = distanceindexlist();
    for (std::size_t k = 0; k < list.size(); ++k)
        if (std::string(list[k].name) == name)
            return static_cast<int>(k);
    return -1;
}

