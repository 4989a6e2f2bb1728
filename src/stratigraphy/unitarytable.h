// The UA table as drawn (no widgets): the codes of the run's table (uar2,
// unitaryresults.h) copied, the taxon columns titled and possibly sorted,
// each UA's number of taxa N and its dissimilarity D to the UA below, and
// what every cell shows and how it is painted. The window's grid and the SVG
// export (unitarypagesUnit.h) both read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/datumfile.h"
#include "stratigraphy/unitary.h"

struct Tuatable {
    int32_t uaM = 0, uaN = 0;
    // The codes as drawn, [UA 1..uaM][taxon column 1..uaN].
    TarrayII uaarray;
    // The grid's texts: row 0 "UA", "N", "D" and the taxon titles from
    // column 3; UA uaM - r + 1 in row r with its number, N, D (empty for UA
    // 1) and "1" for a taxon with code 2 or more, "0" otherwise.
    Tuagrid grid;
};

// The options of the "UA table" tab that change the table.
struct Tuatableoptions {
    bool dictionary = false; // "Dictionary names": titles through the dictionary
    bool sort = true;        // "Sort taxa": columns by first, then last UA
};

// The table from d.uar2 (d.uaM x d.uaN), taxon t titled colnames[t-1]. D of
// UA j > 1 is a/N_j + b/N_(j-1), a the taxa present (code 2 or more) in UA j
// and absent (code 0) in UA j-1, b the other way round, in general format with
// 4 significant digits; a UA without taxa adds nothing for its side.
Tuatable drawuatable(const Tunitarydata &d, const std::vector<std::string> &colnames,
                     const std::vector<Tdictionaryentry> &dictionary, const Tuatableoptions &o);

// The code of the grid cell (col, row) when it is a taxon cell of a UA, else
// -1 (titles and the UA, N and D columns keep their texts).
int32_t uatablecode(const Tuatable &t, int32_t col, int32_t row);

// How a code is painted: black for 2, and for 3 unless discontinuities are
// shown (then white with both diagonals), grey for 1, white for 0.
enum class Tuapaint { white, grey, black, crossed };
Tuapaint uapaint(int32_t code, bool discontinuities);
