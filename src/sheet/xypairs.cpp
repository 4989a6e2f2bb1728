#include "sheet/xypairs.h"

#include <algorithm>
#include <string>

#include "platform/dialogs.h"

bool xypairs(const Tcolumns &c, Txypairs &out, int minpairs) {
    if (c.numcolumns != 2) {
        dialogs().error("Two columns not selected");
        return false;
    }
    const Tcolumn &c1 = *c.columnlist[0];
    const Tcolumn &c2 = *c.columnlist[1];
    if (c1.nall != c2.nall) {
        dialogs().error("Column counts must be equal");
        return false;
    }
    Txypairs p;
    for (int k = 1; k <= c1.nall; ++k)
        if (isknown(c1.vec[k]) && isknown(c2.vec[k]))
            ++p.N;
    if (p.N < minpairs) {
        dialogs().error("At least " + std::to_string(minpairs) + " value pairs must be given");
        return false;
    }
    p.x = TarrayE(p.N + 1);
    p.y = TarrayE(p.N + 1);
    // The range starts from the first pair, so that values of any size count.
    int i = 0;
    for (int k = 1; k <= c1.nall; ++k)
        if (isknown(c1.vec[k]) && isknown(c2.vec[k])) {
            ++i;
            p.x[i] = c1.vec[k];
            p.y[i] = c2.vec[k];
            p.minx = i == 1 ? p.x[i] : std::min(p.minx, p.x[i]);
            p.maxx = i == 1 ? p.x[i] : std::max(p.maxx, p.x[i]);
        }
    // Compared, not measured by a spread, so that tiny values whose squared
    // deviations underflow are not taken for equal ones.
    if (p.minx == p.maxx) {
        dialogs().error("All x values are identical");
        return false;
    }
    out = std::move(p);
    return true;
}
