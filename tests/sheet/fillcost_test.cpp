// The readers that lay a file into a sheet of many columns cost the same per
// cell at any size: each column is built and laid in whole, never grown a
// cell at a time while the rows are read across all the columns (which made
// an 11,000 x 12,000 RASC set take two minutes). Counted in allocations,
// which show the difference without a clock: a column laid in whole costs
// the same few of them for ten rows as for thousands, one grown cell by cell
// is reallocated again and again as it lengthens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sheet/datumfile.h"
#include "sheet/rascfile.h"
#include "sheet/sheetdisplay.h"
#include "support/failingalloc.h"

namespace {

// Reads a file set of `rows` sample rows (wells, levels) by `cols` columns
// (events, taxa) into an emptied sheet; true when it read.
using Treader = std::function<bool(int rows, int cols, Tsheet &)>;

bool readrasc(int rows, int cols, Tsheet &sheet) {
    // Wells without events: every cell of the sheet is a "0".
    std::string sequence, dictionary, message;
    for (int w = 1; w <= rows; ++w)
        sequence += "W" + std::to_string(w) + "\r\n-999\r\n";
    sequence += "LAST\r\n";
    for (int e = 1; e <= cols; ++e)
        dictionary += "E" + std::to_string(e) + "\r\n";
    dictionary += "LAST\r\n";
    return readrascfile(sequence, "", dictionary, sheet, message) == 0;
}

bool readdatum(int rows, int cols, Tsheet &sheet) {
    // One section; each taxon ranges over its lower half.
    std::string text = "DATUM\r\nSECTION S from 1 to " + std::to_string(rows) + "\r\n";
    for (int k = 1; k <= cols; ++k)
        text += "T" + std::to_string(k) + " 1 " + std::to_string(rows / 2 + 1) + "\r\n";
    std::string message;
    std::vector<std::string> warnings;
    return readbgdatumfile(text, sheet, message, warnings) == 0;
}

// The allocations of reading, on every thread.
long allocations(const Treader &read, int rows, int cols) {
    Tsheet sheet;
    initializesheet(sheet);
    const failalloc::Tdisarm off;
    failalloc::failat(1000000000, failalloc::Tthreads::any);
    EXPECT_TRUE(read(rows, cols, sheet));
    return failalloc::counted();
}

// The allocations one more column costs in a sheet of `rows` rows.
double percolumn(const Treader &read, int rows) {
    constexpr int few = 100, more = 300;
    return static_cast<double>(allocations(read, rows, more) - allocations(read, rows, few)) / (more - few);
}

struct Tfillcase {
    const char *name;
    Treader read;
};

class SheetFill : public ::testing::TestWithParam<Tfillcase> {};

TEST_P(SheetFill, AColumnCostsTheSameForFewRowsAsForMany) {
    const Treader &read = GetParam().read;
    const double short_ = percolumn(read, 20), long_ = percolumn(read, 2000);
    // A column grown cell by cell down 2000 rows is reallocated some twenty
    // times more than one of 20 rows (it grows by half each time).
    EXPECT_LT(long_ - short_, 1.0) << short_ << " allocations a column for 20 rows, " << long_ << " for 2000";
}

INSTANTIATE_TEST_SUITE_P(Readers, SheetFill,
                         ::testing::Values(Tfillcase{"rasc", readrasc}, Tfillcase{"datum", readdatum}),
                         [](const ::testing::TestParamInfo<Tfillcase> &i) { return std::string(i.param.name); });

} // namespace
