/*
 * Ties the shared landmark frame to the 2D common allometric component analysis through one
 * constant specification and a set of hooks.
 */
#include "morphometrics/land2dCACUnit.h"

namespace {

constexpr int dim = 2;

// The decomposition shows that it runs, not how far it is.
const Tshapespec land2dcacspec{
    .frame = {"land2dCACForm", "Landmark Common Allometric Component", "land2dcac.html", Tanalysisdata::array},
    .check = [](const Tmyarray &data) { return caclandcheck(data, dim); },
    .analysis = Tshapeanalysis::cac,
    .options = {Tshapeoption::r2, Tshapeoption::logsizes},
    .scattertab = "Scatter",
    .progress = Tshapeprogress::busy};

} // namespace

Tland2dCACForm::Tland2dCACForm(QWidget *owner) : Tlanddiagramframe(owner, land2dcacspec) {
    // The member result is constructed only after the base, so the hooks made from it are set here
    // in the body.
    sethooks(cachooks(result, dim));
}

Tland2dCACForm::~Tland2dCACForm() = default;
