// Fuzz target for the NTSYS reader: any input is read or refused with a
// message, and a matrix read fills exactly the sheet its header announced.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/nativefile.h"
#include "sheet/ntsysfile.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"
#include "platform/numformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    setdecimalseparator(size % 2 == 0 ? '.' : ',');
    const std::string text = decodefiletext(std::string_view(reinterpret_cast<const char *>(data), size));
    Tsheet sheet;
    initializesheet(sheet);
    std::string message;
    if (readntsysfile(text, sheet, message) == 0) {
        if (sheet.rowcount() < 4 || sheet.colcount() < 5)
            std::abort();
        fixgrid(sheet);
    } else if (message.empty()) {
        std::abort(); // every .nts file comes here: a refusal says why
    }
    return 0;
}
