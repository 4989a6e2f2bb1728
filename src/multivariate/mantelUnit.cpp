/*
 * Lets the user pick a similarity measure for the row blocks of a selection, runs the Mantel test
 * on them as a task and shows the statistic and its p value as a short report. A selection is
 * first tried on a scratch copy in checkselection and then split for good in selectiontaken, which
 * also switches the third measure on or off. The button handler reads the controls into an options
 * value before the task begins, so the task itself touches no widget. A finished result is stored
 * first, and the report is then written from the stored copy.
 */
#include "multivariate/mantelUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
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

const Tanalysisspec mantelspec{"mantelForm", "Mantel test", "manteltest.html", Tanalysisdata::array};

std::string mantelline(const char *label, const std::string &value) {
    return std::string("<b>") + label + "</b><ind x=\"200\">" + value + "<br>";
}

} // namespace

TmantelForm::TmantelForm(QWidget *owner) : Tanalysisframe(owner, mantelspec) {
    // Its matrices and permutations can be stopped; what was shown stays.
    offerstop();
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    corrCombo1 = named(new QComboBox, "corrCombo1");
    corrCombo2 = named(new QComboBox, "corrCombo2");
    corrCombo3 = named(new QComboBox, "corrCombo3");
    for (const Tmeasure &m : measurelist()) {
        corrCombo1->addItem(qs(m.name));
        corrCombo2->addItem(qs(m.name));
    }
    // The third combo lists a selection of the measures, so its index is a position in
    // mantelmeasurelist() and not a measure number; recomputeButtonClick maps it back through the
    // same list.
    for (int32_t k : mantelmeasurelist())
        corrCombo3->addItem(qs(measurelist()[static_cast<std::size_t>(k)].name));
    for (QComboBox *c : {corrCombo1, corrCombo2, corrCombo3})
        c->setCurrentIndex(0);
    NEdit = edit("NEdit", "9999");
    recomputeButton = button("recomputeButton", "Compute");
    Label1 = named(new QLabel(qs("Similarity index 1")), "Label1");
    Label2 = named(new QLabel(qs("Similarity index 2")), "Label2");
    Label3 = named(new QLabel(qs("Similarity index 3")), "Label3");
    Label4 = named(new QLabel(qs("Permutation N:")), "Label4");
    Label3->setEnabled(false);
    corrCombo3->setEnabled(false);
    body()->addLayout(reportandoptions(TMSFMXHTMLText1, {Label1, corrCombo1, Label2, corrCombo2, Label3, corrCombo3,
                                                         Label4, NEdit, recomputeButton}),
                      1);
    setcopysource({nullptr, TMSFMXHTMLText1});
    addcomputecontrol(recomputeButton);
    resize(560, 380);
    connect(recomputeButton, &QPushButton::clicked, this, &TmantelForm::recomputeButtonClick);
}

TmantelForm::~TmantelForm() = default;

// Splits into a local that is thrown away, so a selection that ends in a message leaves the blocks
// of the earlier one untouched.
bool TmantelForm::checkselection() {
    Tmantelblocks b;
    const std::string message = mantelblocks(*arr, b);
    if (!message.empty()) {
        dialogs().error(message);
        return false;
    }
    return true;
}

void TmantelForm::selectiontaken() {
    // The blocks always come from the kept selection, so a refused one never
    // mixes with them.
    blocks = Tmantelblocks();
    // The returned message is dropped here because checkselection makes the same call and reports
    // it.
    mantelblocks(*arr, blocks);
    Label3->setEnabled(blocks.count == 3);
    corrCombo3->setEnabled(blocks.count == 3);
}

bool TmantelForm::computeresults() {
    computesonrequest(); // the test runs on "Compute"
    return true;
}

void TmantelForm::recomputeButtonClick() {
    // A block count of 0 leaves nothing to correlate, and a running task still reads the blocks.
    if (processing || !arr || blocks.count == 0)
        return;
    const std::optional<int> P = readpermutations(*NEdit);
    if (!P)
        return;
    Tmanteloptions o;
    // Qt gives index -1 for a combo without a current item; it is raised to 0 so that the value
    // can serve as a list position.
    o.measure[0] = std::max(corrCombo1->currentIndex(), 0);
    o.measure[1] = std::max(corrCombo2->currentIndex(), 0);
    o.measure[2] = mantelmeasurelist()[static_cast<std::size_t>(std::max(corrCombo3->currentIndex(), 0))];
    o.permutations = *P;
    // "Mixed" asks its choices before the task starts: a task cannot show
    // the dialog. A second block with it takes the same answers.
    const bool mixed = std::any_of(o.measure, o.measure + blocks.count, [](int32_t k) { return k == MEASURE_MIXED; });
    auto chooser = asking([&] {
        return std::make_shared<Tmixedanswerchooser>(this, mixed ? DISTINDEX_MIXED : -1, blocks.datatypes);
    });
    // The blocks stay while the window computes: the task reads them.
    starttask<Tmantelresult>(
        [b = &blocks, o, chooser](const Trunhooks &hooks) {
            Tmanteloptions withanswers = o;
            // The options carry a plain pointer; the chooser captured by value in this lambda
            // keeps the object in existence until both calls are done.
            withanswers.chooser = chooser.get();
            Tmantelresult out = mantelstatistic(*b, withanswers, hooks);
            // The permutations build on the statistic already held in out, so they run only when
            // that step came through.
            if (out.status == Tmantelstatus::ok)
                manteltest(out, withanswers, hooks);
            return out;
        },
        [this](Tmantelresult &out) {
            if (out.status == Tmantelstatus::distancefailed) {
                // The measure has said why: a second message would only
                // blame the matrix.
                if (!out.measuresaid)
                    dialogs().error("Error computing matrix " + std::to_string(out.failed));
                return;
            }
            if (out.status == Tmantelstatus::allequal) {
                dialogs().error("All distances of matrix " + std::to_string(out.failed) + " are equal");
                return;
            }
            if (out.status != Tmantelstatus::ok)
                return; // stopped: what is on show stays
            // The move empties out, so the report below is filled from the member.
            keep(result, std::move(out));
            keep(computed, true);
            fillreport(result);
        });
}

void TmantelForm::fillreport(const Tmantelresult &r) {
    std::string t = "<b>Mantel test</b><br><br>";
    t += mantelline("Permutation <i>N</i>:", std::to_string(r.permutations));
    // The caption follows the stored result and not the controls, so it fits the test that was
    // really run.
    t += mantelline(r.partial ? "Partial correlation <i>R</i>:" : "Correlation <i>R</i>:", resulttext(r.r, 4));
    t += mantelline("<i>p</i> (uncorr; onetailed):", resulttext(r.p, 4));
    TMSFMXHTMLText1->settext(t);
}
