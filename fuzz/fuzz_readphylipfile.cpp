// Fuzz target for the sequential PHYLIP file reader.
//
// Any input must end in a read or a refusal without a crash, a hang or a
// sheet past the cell limit; a refusal that the user would see says why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/sequencefile.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text = decodefiletext(std::string_view(reinterpret_cast<const char *>(data), size));
    Tsheet sheet;
    initializesheet(sheet);
    std::string message;
    const int result = readphylipfile(text, sheet, message);
    if (static_cast<long long>(sheet.rowcount()) * sheet.colcount() > maxsheetcells)
        std::abort();
    if (result != 0 && message.empty())
        std::abort(); // a refused file goes on to the text import, but never without a word
    return 0;
}
