#include "multivariate/twowayanosimUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>

#include "frames/mixeddistUnit.h"
#include "multivariate/permutationwindow.h"
#include "numlib/distanceindex.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec crossedspec{"twowayanosimForm", "Two-way ANOSIM", "two-way-anosim.html", Tanalysisdata::array};

std::string twowayanosimline(const char *label, const std::string &value) {
    return std::string("<b>") + label + "</b><ind x=\"150\">" + value + "<br>";
}

} // namespace

Ttwowayanosimframe::Ttwowayanosimframe(QWidget *owner, const Tanalysisspec &spec, bool replicated)
    : Tanalysisframe(owner, spec), replicated_(replicated) {
    // Its distances and permutations hear Stop; what was shown stays.
    offerstop();
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    TMSFMXHTMLText1->settext("Computing ...");
    corrCombo = indexcombo("corrCombo");
    NEdit = edit("NEdit", "9999");
    recomputeButton = button("recomputeButton", "Recompute");
    Label1 = named(new QLabel(qs("Similarity index")), "Label1");
    Label2 = named(new QLabel(qs("Permutation N:")), "Label2");
    body()->addLayout(reportandoptions(TMSFMXHTMLText1, {Label1, corrCombo, Label2, NEdit, recomputeButton}), 1);
    setcopysource({nullptr, TMSFMXHTMLText1});
    addcomputecontrol(recomputeButton);
    resize(520, 360);
    connect(recomputeButton, &QPushButton::clicked, this, &Ttwowayanosimframe::recomputeButtonClick);
}

Ttwowayanosimframe::~Ttwowayanosimframe() = default;

bool Ttwowayanosimframe::checkselection() {
    const std::string message = replicated_ ? twowaycheck(*arr) : twowaynorepcheck(*arr);
    if (!message.empty()) {
        dialogs().error(message);
        return false;
    }
    return true;
}

void Ttwowayanosimframe::recomputeButtonClick() {
    if (processing || !arr)
        return;
    compute();
}

bool Ttwowayanosimframe::computeresults() {
    const std::optional<int> P = readpermutations(*NEdit);
    if (!P)
        return false;
    Ttwowayanosimoptions o;
    o.index = std::max(corrCombo->currentIndex(), 0);
    o.permutations = *P;
    // "Mixed" asks here, the window busy: the task cannot show its dialog.
    // The task reads the kept selection, which stays while the window
    // computes.
    auto chooser = asking([&] { return std::make_shared<Tmixedanswerchooser>(this, o.index, arr->datatypes); });
    const bool replicated = replicated_;
    // The distances and the permutations hear Stop; the hand-back only shows.
    offerstop();
    starttask<Ttwowayrun>(
        [a = arr.get(), o, replicated, chooser](const Trunhooks &hooks) mutable {
            o.chooser = chooser.get();
            Ttwowayrun out = replicated ? twowayprepare(*a, o, hooks) : twowaynorepprepare(*a, o, hooks);
            if (out.status == Ttwowayanosimstatus::ok) {
                if (replicated)
                    twowaypermute(out, o, hooks);
                else
                    twowaynoreppermute(out, o, hooks);
            }
            out.mixed.chooser = nullptr; // the chooser goes with the task
            return out;
        },
        [this, index = o.index](Ttwowayrun &out) {
            if (out.status == Ttwowayanosimstatus::refused) {
                dialogs().error(out.message);
                refuseselection();
                return;
            }
            if (out.status == Ttwowayanosimstatus::distancefailed) {
                // The measure has said why: a second message would only
                // blame the computation.
                if (!out.measuresaid)
                    dialogs().error("Error in distance computation");
                refuseselection();
                return;
            }
            if (out.status != Ttwowayanosimstatus::ok)
                return; // what is on show stays
            keep(result, std::move(out));
            keep(computed, true);
            fillreport(result, index);
        });
    return true;
}

// The index is named with the results, so that a later choice in the combo
// box is never read as theirs (they stay until Recompute, as in the other
// permutation windows).
void Ttwowayanosimframe::fillreport(const Ttwowayrun &r, int32_t index) {
    std::string t = replicated_ ? "<b>Two-way ANOSIM</b><br><br>" : "<b>Two-way ANOSIM without replicates</b><br><br>";
    t += indexline(index, 150);
    t += twowayanosimline("Permutation <i>N</i>:", std::to_string(r.permutations)) + "<br>";
    for (int f = 0; f < 2; ++f) {
        t += "<b>Factor " + markupescaped(r.names[f]) + "</b><br>";
        t += twowayanosimline("<i>R</i>:", resulttext(r.factor[f].R, 5));
        t += twowayanosimline("<i>p</i> (same):", resulttext(r.factor[f].p, 5));
        if (f == 0 || !replicated_)
            t += "<br>";
    }
    TMSFMXHTMLText1->settext(t);
}

TtwowayanosimForm::TtwowayanosimForm(QWidget *owner) : Ttwowayanosimframe(owner, crossedspec, true) {}
