/*
 * Lets the user run a two-way PERMANOVA and shows its table. A computation reads the options on
 * the window's side, gets any answer "Mixed" needs, and then hands the work to a task that sees
 * only the selection, the options and the hooks. The task's result comes back to a second
 * function, which stores and reports it only when its status is ok, so a stopped run leaves the
 * earlier table in place.
 */
#include "multivariate/twowaypermanovaUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "frames/mixeddistUnit.h"
#include "multivariate/permutationwindow.h"
#include "numlib/distanceindex.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec twowaypermanovaspec{"twowaypermanovaForm", "Two-way PERMANOVA", "permanova-twoway.html",
                                        Tanalysisdata::array};

std::string twowaypermanovanum(double x) { return resulttext(x, 5); }

// One line of the table: the values after the label at the tab stops.
std::string twowaypermanovatableline(const std::string &label, const std::vector<std::string> &values) {
    // Values beyond the fifth stop are dropped; shorter lines, such as Residual with three values
    // and Total with two, leave the last columns blank.
    static const int stops[] = {100, 180, 220, 300, 380};
    std::string t = "<b>" + label + "</b>";
    for (std::size_t k = 0; k < values.size() && k < 5; ++k)
        t += "<ind x=\"" + std::to_string(stops[k]) + "\">" + values[k];
    return t + "<br>";
}

} // namespace

TtwowaypermanovaForm::TtwowaypermanovaForm(QWidget *owner) : Tanalysisframe(owner, twowaypermanovaspec) {
    // The panel comes first because the lines below use the report text and the button.
    QWidget *page = permutationpanel(*this);
    body()->addWidget(page, 1);
    setcopysource({nullptr, TMSFMXHTMLText1});
    addcomputecontrol(recomputeButton);
    // Its permutations say how far they have come: the bar shows it.
    showpercentdone();
    resize(620, 360);
    connect(recomputeButton, &QPushButton::clicked, this, &TtwowaypermanovaForm::recomputeButtonClick);
}

TtwowaypermanovaForm::~TtwowaypermanovaForm() = default;

bool TtwowaypermanovaForm::checkselection() { return accepted(twowayrefusal(*arr)); }

void TtwowaypermanovaForm::recomputeButtonClick() {
    // A click during a run, or with no selection held, does nothing.
    if (processing || !arr)
        return;
    compute();
}

bool TtwowaypermanovaForm::computeresults() {
    const std::optional<int> count = readpermutations(*NEdit);
    if (!count)
        return false;
    Ttwowayoptions o;
    // The combo box gives -1 when nothing is chosen; that becomes entry 0.
    o.index = std::max(corrCombo->currentIndex(), 0);
    o.permutations = *count;
    // "Mixed" asks here, the window busy: the task cannot show its dialog.
    // The task reads the kept selection, which stays while the window
    // computes.
    auto chooser = asking([&] { return std::make_shared<Tmixedanswerchooser>(this, o.index, arr->datatypes); });
    offerstop();
    starttask<Ttwowayresult>(
        [a = arr.get(), o, chooser](const Trunhooks &hooks) mutable {
            // The pointer is set in the task's own copy of the options, and the captured shared
            // pointer keeps the chooser alive while the computation uses it.
            o.chooser = chooser.get();
            return twowaypermanova(*a, o, hooks);
        },
        [this, index = o.index](Ttwowayresult &t) {
            switch (t.status) {
            case Ttwowaystatus::ok: break;
            case Ttwowaystatus::distancefailed:
                // The measure has said why; the earlier selection comes back.
                refuseselection();
                return;
            case Ttwowaystatus::stopped: return; // what is on show stays
            }
            // t is moved from here, so the report has to be filled from result.
            keep(result, std::move(t));
            keep(computed, true);
            fillreport(result, index);
        });
    return true;
}

void TtwowaypermanovaForm::fillreport(const Ttwowayresult &t, int32_t index) {
    std::string s = "<b>Two-way PERMANOVA</b><br><br>" + indexline(index, 100) +
                    "<b>Permutation <i>N</i>:</b><ind x=\"100\">" + std::to_string(t.permutations) + "<br><br>";
    s += twowaypermanovatableline(
        "Source", {"<b>Sum of sqrs</b>", "<b>df</b>", "<b>Mean square</b>", "<b><i>F</i></b>", "<b><i>p</i></b>"});
    // The names come from the selection, not from the result, and are escaped because the report
    // text is markup. The order matches the result arrays: 0 and 1 are the factors, 2 the
    // interaction, 3 the residual and 4 the total; F and p are read only for the first three.
    const std::string labels[3] = {markupescaped(arr->group1name), markupescaped(arr->group2name), "Interaction"};
    for (int k = 0; k < 3; ++k)
        s += twowaypermanovatableline(labels[k], {twowaypermanovanum(t.ss[k]), std::to_string(t.df[k]),
                                                  twowaypermanovanum(t.ms[k]), twowaypermanovanum(t.F[k]),
                                                  twowaypermanovanum(t.p[k])});
    s += twowaypermanovatableline("Residual",
                                  {twowaypermanovanum(t.ss[3]), std::to_string(t.df[3]), twowaypermanovanum(t.ms[3])});
    s += twowaypermanovatableline("Total", {twowaypermanovanum(t.ss[4]), std::to_string(t.df[4])});
    TMSFMXHTMLText1->settext(s);
}
