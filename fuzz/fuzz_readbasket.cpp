// Fuzz target for the graphics basket file reader.
//
// Any input must either be refused with one of the reader's two messages or
// read completely; what was read must write out and read back to as many
// graphics with as many objects each.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "graph/basketfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const Tbasketread read = readbasket(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!read.error.empty()) {
        if (read.error != invalidpropertyvalue && read.error != streamreaderror)
            std::abort();
        return 0;
    }
    const Tbasketread again = readbasket(writebasket(read.graphics));
    if (!again.error.empty() || again.graphics.size() != read.graphics.size())
        std::abort();
    for (std::size_t i = 0; i < read.graphics.size(); ++i)
        if (again.graphics[i]->grobjects.size() != read.graphics[i]->grobjects.size())
            std::abort();
    return 0;
}
