// Fuzz target for the TPS reader.
//
// Any input is read or refused; a text that starts as a TPS file is never
// refused without a message, and one that does not is never read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/filedispatch.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "sheet/tpsfile.h"
#include "platform/codepage.h"
#include "platform/numformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    setdecimalseparator(size % 2 == 0 ? '.' : ',');
    const std::string text = decodefiletext(std::string_view(reinterpret_cast<const char *>(data), size));
    Tsheet sheet;
    initializesheet(sheet);
    std::string message;
    const int rc = readtpsfile(text, sheet, message);
    if (isTpsFile(text) != (rc == 0 || !message.empty()))
        std::abort();
    if (rc == 0)
        fixgrid(sheet);
    return 0;
}
