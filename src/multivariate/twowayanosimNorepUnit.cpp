#include "multivariate/twowayanosimNorepUnit.h"

namespace {

const Tanalysisspec spec{"twowayanosimNorepForm", "Two-way ANOSIM without replication",
                         "two-way-anosim-without-replication.html", Tanalysisdata::array};

} // namespace

TtwowayanosimNorepForm::TtwowayanosimNorepForm(QWidget *owner) : Ttwowayanosimframe(owner, spec, false) {}
