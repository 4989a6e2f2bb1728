// Fuzz target for the .xls import path.
//
// The reader takes the file's bytes, as File > Open reads them. Any input
// must either be refused with a message, leaving the sheet as it was, or be
// read; a sheet that was read and fits an .xls worksheet then goes through
// our own writer and is read back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "sheet/xlsfile.h"

namespace {

bool samecells(const Tsheet &a, const Tsheet &b) {
    if (a.rowcount() != b.rowcount() || a.colcount() != b.colcount())
        return false;
    for (int c = 1; c < a.colcount(); ++c)
        for (int r = 1; r < a.rowcount(); ++r)
            if (a.cell(c, r) != b.cell(c, r))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    Tsheet sheet;
    initializesheet(sheet);
    const Tsheet before(sheet);
    std::string msg;
    const int rc = readxlsbytes(input, sheet, size % 4 + 1, size % 3 + 1, msg);
    if (rc != 0) {
        if (msg.empty() || !samecells(sheet, before))
            std::abort(); // a refusal must say why and change nothing
        return 0;
    }
    fixgrid(sheet);
    if (!fitsxls(sheet) || static_cast<long long>(sheet.rowcount()) * sheet.colcount() > 200000)
        return 0;
    const std::string bytes = writexlsbytes(sheet);
    Tsheet back;
    initializesheet(back);
    const int rc2 = readxlsbytes(bytes, back, colorcol, typerow, msg);
    if (rc2 != 0)
        std::abort(); // our own file must always read
    return 0;
}
