// Fuzz target for the La04 orbital-element reader.
//
// Any input is read or refused with its line; a refusal leaves the blocks as
// they were, and what is read has every row of the range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "timeseries/insolation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    Torbitblocks blocks;
    // -0.2 .. -0.1 Myr: blocks -3 .. -1, rows -1 .. -300 kyr (lines 2 .. 301).
    const Torbitload r = loadorbittext(blocks, text, -0.2, -0.1);
    if (r.status == Torbitstatus::ok) {
        if (!blocks.loaded || blocks.blocks.size() != 3)
            std::abort();
        for (const auto &b : blocks.blocks)
            for (const Torbitrow &row : b)
                if (!std::isfinite(row.e) || row.e < 0 || row.e >= 1)
                    std::abort();
    } else if (blocks.loaded || r.message.empty() || r.line < 1 || r.line > 301) {
        std::abort();
    }
    return 0;
}
