// Fuzz target for the native data file reader.
//
// Any input must either be refused with a message or read into a document
// whose written form reads back to the very same file: write(read(x)) is a
// fixed point of read-then-write. Either decimal separator is used, chosen by
// the input's length.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/nativefile.h"
#include "sheet/oldnativefile.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"
#include "platform/numformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    setdecimalseparator(size % 2 == 0 ? '.' : ',');
    const std::string text = decodefiletext(std::string_view(reinterpret_cast<const char *>(data), size));
    Tdocument d;
    initializesheet(d.sheet);
    std::string msg;
    if (readzorvfile(text, d, msg) != 0) {
        if (msg.empty())
            std::abort(); // a refusal must say why
        return 0;
    }
    const std::string once = writezorvtext(d);
    Tdocument again;
    initializesheet(again.sheet);
    if (readzorvfile(once, again, msg) != 0 || writezorvtext(again) != once)
        std::abort();
    return 0;
}
