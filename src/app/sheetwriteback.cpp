#include "app/sheetwriteback.h"

#include <algorithm>
#include <cmath>

#include "app/mainUnit.h"
#include "platform/dialogs.h"

bool writeback(TmainForm &form, const std::vector<Tcellvalue> &cells, int digits) {
    if (!cellsinside(form.sheet, cells)) {
        dialogs().error("The selected columns are no longer in the sheet");
        return false;
    }
    if (!std::all_of(cells.begin(), cells.end(), [](const Tcellvalue &c) { return std::isfinite(c.value); })) {
        dialogs().error("The results are too large to be written");
        return false;
    }
    writecellvalues(form.sheet, cells, digits);
    form.dirtyflag = true;
    form.undosave(true);
    return true;
}
