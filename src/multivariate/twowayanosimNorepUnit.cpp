/*
 * Sets up the window for designs without replicates; the false passed on makes the shared frame
 * choose that check and computation.
 */
#include "multivariate/twowayanosimNorepUnit.h"

namespace {

const Tanalysisspec twowayanosimnorepspec{"twowayanosimNorepForm", "Two-way ANOSIM without replication",
                                          "two-way-anosim-without-replication.html", Tanalysisdata::array};

} // namespace

TtwowayanosimNorepForm::TtwowayanosimNorepForm(QWidget *owner)
    : Ttwowayanosimframe(owner, twowayanosimnorepspec, false) {}
