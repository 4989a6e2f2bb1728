// Fuzz target for the text import.
//
// Any bytes are read in each encoding the import offers, and the lines of
// the text as the import window finds it, under each separator, are laid
// into the sheet as the window does; the size counted before the import (the window's
// check) is the sheet it makes, the separator and the layout proposed for
// the file are found without a fault, the file's own decimal mark is
// found and used, and nothing reads or runs astray.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheetdisplay.h"
#include "sheet/textfile.h"
#include "platform/codepage.h"
#include "platform/numformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // Every encoding the import window offers reads any bytes, counting no
    // more of them than there are as not fitting.
    for (const Tencoding e : textencodings()) {
        Ttextreading other;
        other.encoding = e;
        (void)decodetext(bytes, other);
        if (other.strays + other.unreadable > size)
            std::abort();
    }
    // Then the text as the window finds it.
    Ttextreading reading = detecttextencoding(bytes, Tencoding::windows1252);
    const std::string text = decodetext(bytes, reading);
    const std::vector<std::string> lines = splittextlines(text);
    (void)shownseparator("fuzz.csv", lines);
    (void)textownlayout(lines);
    // Under a locale that groups thousands with '.' (de_DE) or ',' (ja_JP),
    // the cells that read two ways are read with the file's own decimal
    // mark, as the window finds it.
    setdecimalseparator(size % 2 == 0 ? ',' : '.');
    setgroupseparator(size % 2 == 0 ? '.' : ',');
    for (const Tseparator sep : {Tseparator::tab, Tseparator::whitespace, Tseparator::comma, Tseparator::semicolon}) {
        const int firstcol = 1 + static_cast<int>(size % 4), firstrow = 1 + static_cast<int>(size % 3);
        const long long cells = importcellcount(lines, firstcol, firstrow, sep);
        if (cells > 2000000)
            continue;
        Tsheet sheet;
        initializesheet(sheet);
        const Tmarkevidence evidence = importmarkevidence(lines, firstcol, firstrow, sep);
        (void)markreadingnote(evidence, "the file's");
        importtextlines(sheet, lines, firstcol, firstrow, sep, nullptr, evidence.mark());
        if (static_cast<long long>(sheet.rowcount()) * sheet.colcount() != cells)
            std::abort();
    }
    return 0;
}
