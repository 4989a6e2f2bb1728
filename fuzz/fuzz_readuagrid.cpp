// Fuzz target for the reader of the hard superposition and marker bed files.
//
// Any text is read: the headers stay, every row keeps its columns, no cell
// holds a TAB or a line end or begins with ".", and the grid's file text reads
// back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "stratigraphy/unitary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (Tuagrid g : {newhardsuperposgrid(), newmarkergrid()}) {
        const std::vector<std::string> headers = g.rows[0];
        readuagridtext(text, g);
        if (g.rows[0] != headers)
            std::abort();
        for (int r = 1; r < g.rowcount(); ++r) {
            if (static_cast<int>(g.rows[static_cast<std::size_t>(r)].size()) != g.columns)
                std::abort();
            for (int c = 0; c < g.columns; ++c) {
                const std::string &s = g.cell(c, r);
                if (s.find_first_of("\t\r\n") != std::string::npos || (!s.empty() && s[0] == '.'))
                    std::abort();
            }
        }
        Tuagrid back(headers, uagridrows);
        readuagridtext(uagridtext(g), back);
        if (uagridtext(back) != uagridtext(g))
            std::abort();
    }
    return 0;
}
