// Fuzz target for the RASC reader. The input holds the sequence, depth and
// dictionary texts separated by NUL bytes (missing parts are empty). Any
// input is read or refused with a message; a sheet read is written out again
// or refused by the writer with a message.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/nativefile.h"
#include "sheet/rascfile.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"
#include "platform/numformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    setdecimalseparator(size % 2 == 0 ? '.' : ',');
    std::string_view in(reinterpret_cast<const char *>(data), size);
    std::string parts[3];
    for (std::string &part : parts) {
        const std::size_t nul = in.find('\0');
        part = decodefiletext(in.substr(0, nul));
        in = nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1);
    }
    Tsheet sheet;
    initializesheet(sheet);
    std::string message;
    if (readrascfile(parts[0], parts[1], parts[2], sheet, message) != 0) {
        if (message.empty())
            std::abort();
        return 0;
    }
    fixgrid(sheet);
    Trascfiles files;
    if (!rascfiles(sheet, files, message) && message.empty())
        std::abort();
    return 0;
}
