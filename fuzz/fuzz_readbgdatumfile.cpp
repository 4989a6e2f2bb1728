// Fuzz target for the datum reader and the dictionary: any input is read or
// refused; a text that starts with DATUM is never refused without a message,
// and the dictionary never holds more than its limit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/datumfile.h"
#include "sheet/filedispatch.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text = decodefiletext(std::string_view(reinterpret_cast<const char *>(data), size));
    Tsheet sheet;
    initializesheet(sheet);
    std::string message;
    std::vector<std::string> warnings;
    const int rc = readbgdatumfile(text, sheet, message, warnings);
    if (isbgdatumFile(text) != (rc == 0 || !message.empty()))
        std::abort();
    if (rc == 0)
        fixgrid(sheet);
    if (readbgdictionary(text).size() > static_cast<std::size_t>(maxdictionary))
        std::abort();
    return 0;
}
