/*
 * Runs Box's M test on the selected array and lists the outcome as one HTML text. checkselection
 * admits the selection, computeresults sets up the random source and starts the task, and the
 * Tboxmtask it hands back goes to showresult, which refuses the selection or keeps the result and
 * builds the text from it.
 */
#include "multivariate/boxmUnit.h"

#include <QVBoxLayout>

#include <string>

#include "numlib/random.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec boxmspec{"boxmForm", "Box's M test for equal var-covar", "boxm.html", Tanalysisdata::array};

std::string boxmline(const char *label, const std::string &value) {
    return std::string(label) + "<ind x=\"150\">" + value + "<br>";
}

std::string boxmnum(double x) { return resulttext(x, 5); }

} // namespace

TboxmForm::TboxmForm(QWidget *owner) : Tanalysisframe(owner, boxmspec) {
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    body()->addWidget(TMSFMXHTMLText1, 1);
    setcopysource({nullptr, TMSFMXHTMLText1});
    // The permutations say how far they are, and Stop ends them.
    showpercentdone();
    offerstop();
    resize(399, 270);
}

TboxmForm::~TboxmForm() = default;

bool TboxmForm::checkselection() { return boxmcheck(*arr); }

bool TboxmForm::computeresults() {
    Trunhooks source;
    // Copied here, so the task does not touch the form's randomindex. The default cast truncates:
    // a draw of 0.73 with k = 10 gives index 7.
    source.randomindex = randomindex ? randomindex : [](int32_t k) { return static_cast<int32_t>(uniformrandom() * k); };
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tboxmtask>(
        [a = arr.get(), source](const Trunhooks &task) {
            Trunhooks hooks = source;
            hooks.progress = task.progress;
            Tboxmtask t;
            t.ok = boxm(a->arr, a->numrows, a->numcolumns, a->group1nums, a->numgroups1, hooks, t.result);
            return t;
        },
        [this](Tboxmtask &t) { showresult(t); });
    return true;
}

void TboxmForm::showresult(const Tboxmtask &t) {
    // The statistic could not be computed (its message shown).
    if (!t.ok) {
        refuseselection();
        return;
    }
    const Tboxmresult &r = t.result;
    keep(result, r);
    // C2 B4 is the UTF-8 acute accent. The hex escape ends at the s, which is no hex digit; a
    // letter from a to f would be taken into it.
    std::string s = "<b>Box\xC2\xB4s <i>M</i> test</b><br><br>";
    s += boxmline("<b>Box\xC2\xB4s <i>M</i>:</b>", boxmnum(r.M));
    s += boxmline("<b><i>F</i>:</b>", boxmnum(r.F));
    s += boxmline("<b><i>df1; df2</i>:</b>", boxmnum(r.df1) + "; " + boxmnum(r.df2));
    s += boxmline("<b><i>p</i> (equal var-covar):</b>", boxmnum(r.pF));
    // Only the permutation p gives way to the message; M, F, the degrees of freedom and the p from
    // F stay listed.
    if (r.mcfailed)
        s += "Monte Carlo test failed";
    else
        s += boxmline("<b>Monte Carlo <i>p</i>:</b>", boxmnum(r.pMC));
    TMSFMXHTMLText1->settext(s);
}
