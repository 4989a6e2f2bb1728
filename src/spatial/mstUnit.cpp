/*
 * Only hands this window's settings to Tlengthform, which does the work.
 */
#include "spatial/mstUnit.h"

TmstForm::TmstForm(QWidget *owner)
    : Tlengthform(owner, {{"mstForm", "Minimal Spanning Tree analysis", "minspan.html", Tanalysisdata::columns},
                          true,
                          10,
                          "m"}) {}
