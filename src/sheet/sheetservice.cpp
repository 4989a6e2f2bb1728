/*
 * Holds the one non-owning service pointer; a late drop cannot remove a successor.
 */
#include "sheet/sheetservice.h"

namespace {
Tsheetservice *installed = nullptr;
}

Tsheetservice *sheetservice() { return installed; }

void setsheetservice(Tsheetservice *s) { installed = s; }

void dropsheetservice(Tsheetservice *s) {
    if (installed == s)
        installed = nullptr;
}
