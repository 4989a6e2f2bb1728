/*
 * Shows Mardia's and the Doornik-Hansen normality tests for the selected array as an HTML report,
 * with a check box for within-group centring. checkselection must run before selectiontaken, since
 * it saves the box state that selectiontaken may change. computeresults then runs multinorm as a
 * task, and its hand-back either stores and prints the result or refuses the selection and leaves
 * the old report.
 */
#include "multivariate/multinormUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <string>

#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec multinormspec{"multinormForm", "Multivariate normality tests", "multinorm.html",
                                  Tanalysisdata::array};

std::string multinormnum(double x) { return resulttext(x, 4); }

std::string report(const Tmultinormresult &r) {
    std::string s = "<b>Mardia tests</b><br><br><b>Parameter<ind x=\"100\">Value<ind x=\"200\">Statistic"
                    "<ind x=\"300\">df<ind x=\"350\"><i>p</i> (normal)</b><br><b>Skewness:</b><ind x=\"100\">";
    s += multinormnum(r.b1p) + "<ind x=\"200\">" + multinormnum(r.A) + "<ind x=\"300\">" + multinormnum(r.df) +
         "<ind x=\"350\">" + multinormnum(r.pA) + "<br>";
    // Ac is A times the small-sample factor, so b1p and df are not different here: 10 rows and 2
    // columns give 429/270, about 1.59 times A, on 4 df.
    s += "<b>Skewness, small<br>sample corrected:</b><ind x=\"200\">" + multinormnum(r.Ac) + "<ind x=\"300\">" +
         multinormnum(r.df) + "<ind x=\"350\">" + multinormnum(r.pAc) + "<br>";
    s += "<b>Kurtosis:</b><ind x=\"100\">" + multinormnum(r.b2p) + "<ind x=\"200\">" + multinormnum(r.z) +
         "<ind x=\"350\">" + multinormnum(r.pz) + "<br><br>";
    s += "<b>Doornik and Hansen omnibus</b><br><b><i>E<sub>p</sub></i>:</b><ind x=\"100\">";
    // When the omnibus failed, Ep may hold a partial sum over the variables before the failing
    // one, so it must not be printed.
    if (r.omnibus)
        s += multinormnum(r.Ep) + "<br><b><i>p</i> (normal):</b><ind x=\"100\">" + multinormnum(r.pE) + "<br>";
    else
        s += "N/A<br><b><i>p</i> (normal):</b><ind x=\"100\">N/A<br>";
    return s;
}

} // namespace

TmultinormForm::TmultinormForm(QWidget *owner) : Tanalysisframe(owner, multinormspec) {
    TMSFMXHTMLText = named(new Treporttext, "TMSFMXHTMLText");
    groupCheck = check("groupCheck", "Within-groups");
    Panel2 = named(new QWidget, "Panel2");
    (new QHBoxLayout(Panel2))->addWidget(groupCheck);
    body()->addWidget(TMSFMXHTMLText, 1);
    body()->addWidget(Panel2);
    setcopysource({nullptr, TMSFMXHTMLText});
    addcomputecontrol(groupCheck);
    // Mardia's sums over all pairs of rows take half a minute at 10^5 rows.
    showpercentdone();
    offerstop();
    resize(474, 309);
    connect(groupCheck, &QCheckBox::toggled, this, [this](bool) {
        if (computed)
            recompute();
    });
}

TmultinormForm::~TmultinormForm() = default;

bool TmultinormForm::checkselection() {
    checkedbefore_ = groupCheck->isChecked();
    return multinormcheck(*arr);
}

void TmultinormForm::selectiontaken() {
    // Unticking would otherwise emit toggled and, once computed is set, start a recompute while
    // the selection is still being taken.
    const QSignalBlocker block(groupCheck);
    // Centring a single group on its own means equals centring the columns, so the choice would
    // change nothing.
    if (arr->numgroups1 == 1) {
        groupCheck->setChecked(false);
        groupCheck->setEnabled(false);
    } else {
        groupCheck->setEnabled(true);
    }
}

bool TmultinormForm::computeresults() {
    if (!arr)
        return false;
    // The box and both flags are read before the task starts, because recompute clears again_ as
    // soon as it returns.
    const bool within = groupCheck->isChecked();
    // The menu's run puts the check box back when its selection is refused.
    const bool menu = !again_;
    const bool before = checkedbefore_;
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tmultinormrun>(
        [a = arr.get(), within](const Trunhooks &hooks) {
            Tmultinormrun r;
            r.ok = multinorm(*a, within, r.result, hooks);
            return r;
        },
        [this, menu, before](Tmultinormrun &r) {
            if (!r.ok) {
                // A refused menu run undoes the untick selectiontaken may have made; after a
                // toggle the box keeps the user's choice.
                if (menu) {
                    const QSignalBlocker block(groupCheck);
                    groupCheck->setChecked(before);
                }
                refuseselection(); // its message shown; the report stays
                return;
            }
            keep(result, r.result);
            keep(computed, true);
            TMSFMXHTMLText->settext(::report(result));
        });
    return true;
}

void TmultinormForm::taskended() {
    // Within-groups needs groups, whatever the computing state enabled.
    groupCheck->setEnabled(arr && arr->numgroups1 != 1);
}

void TmultinormForm::recompute() {
    if (processing || !arr)
        return;
    again_ = true;
    // The destructor clears again_ on every way out, exceptions included; left set, it would make
    // the next menu run pass for a recompute.
    struct Tagain {
        bool &again;
        ~Tagain() { again = false; }
    } done{again_};
    rerun();
}
