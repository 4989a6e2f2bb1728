#include "app/sheetwriteback.h"

#include "app/mainUnit.h"
#include "platform/dialogs.h"

bool writeback(TmainForm &form, const std::vector<Tcellvalue> &cells, int digits) {
    if (!cellsinside(form.sheet, cells)) {
        dialogs().error("The selected columns are no longer in the sheet");
        return false;
    }
    writecellvalues(form.sheet, cells, digits);
    form.dirtyflag = true;
    form.undosave(true);
    return true;
}
