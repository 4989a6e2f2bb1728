// Fuzz target for the transfer-function reader: any input is read or
// refused, and a file read reconstructs a sample without fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ordination/cabfac.h"
#include "platform/numformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    setdecimalseparator(size % 2 == 0 ? '.' : ',');
    const std::string text(reinterpret_cast<const char *>(data), size);
    Tcabfacmodel m;
    int bad = 0;
    if (cabfacparse(text, m, bad)) {
        if (bad != 0 || m.k < 1 || m.k > m.r || m.r > m.N || m.b.length() != cabfacterms(m.k) + 2)
            std::abort();
        if (static_cast<long long>(m.N) * m.M <= 100000) {
            TarrayDD x(2, m.N + 1);
            for (int p = 1; p <= m.N; ++p)
                x[1][p] = p;
            TarrayE y;
            std::vector<bool> known;
            cabfacreconstruct(m, x, 1, y, known);
        }
    } else if (bad < 1) {
        std::abort();
    }
    return 0;
}
