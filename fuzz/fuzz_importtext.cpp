// Fuzz target for the text import.
//
// The lines of any text, under each separator, are laid into the sheet as
// the import window does; the size counted before the import (the window's
// check) is the sheet it makes, the separator and the layout proposed for
// the file are found without a fault, and nothing reads or runs astray.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheetdisplay.h"
#include "sheet/textfile.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text = decodefiletext(std::string_view(reinterpret_cast<const char *>(data), size));
    const std::vector<std::string> lines = splittextlines(text);
    (void)shownseparator("fuzz.csv", lines);
    (void)textownlayout(lines);
    for (const Tseparator sep : {Tseparator::tab, Tseparator::whitespace, Tseparator::comma, Tseparator::semicolon}) {
        const int firstcol = 1 + static_cast<int>(size % 4), firstrow = 1 + static_cast<int>(size % 3);
        const long long cells = importcellcount(lines, firstcol, firstrow, sep);
        if (cells > 2000000)
            continue;
        Tsheet sheet;
        initializesheet(sheet);
        importtextlines(sheet, lines, firstcol, firstrow, sep);
        if (static_cast<long long>(sheet.rowcount()) * sheet.colcount() != cells)
            std::abort();
    }
    return 0;
}
