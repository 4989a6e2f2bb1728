/*
 * Shows the paired Hotelling test as a short text report. checkselection passes the selection to
 * pairhotelcheck, and computeresults starts the test as a task that works on the selection and a
 * result of its own. When the task hands back, that result is kept in the window and written out
 * by fillreport; a failed or stopped test leaves the report unwritten and refuses the selection.
 */
#include "multivariate/pairhotelUnit.h"

#include <QVBoxLayout>

#include <string>

#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec pairhotelspec{"pairhotelForm", "Paired Hotelling's test", "pairhotel.html", Tanalysisdata::array};

std::string pairhotelline(const char *label, const std::string &value) {
    return std::string(label) + "<ind x=\"120\">" + value + "<br>";
}

} // namespace

TpairhotelForm::TpairhotelForm(QWidget *owner) : Tanalysisframe(owner, pairhotelspec) {
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    body()->addWidget(TMSFMXHTMLText1, 1);
    setcopysource({nullptr, TMSFMXHTMLText1});
    // The exact test's 65,536 sign patterns take half a second: their share
    // shows, and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    resize(377, 277);
}

TpairhotelForm::~TpairhotelForm() = default;

bool TpairhotelForm::checkselection() { return pairhotelcheck(*arr); }

bool TpairhotelForm::computeresults() {
    // The task reads the kept selection, which stays while the window computes.
    struct Tpaired {
        bool ok = false;
        Tpairhotelresult r;
    };
    // The first function gets only the array pointer and returns its findings by value, so the
    // window's members are touched in the second one alone.
    starttask<Tpaired>(
        [a = arr.get()](const Trunhooks &hooks) {
            Tpaired p;
            p.ok = pairhotel(*a, p.r, hooks);
            return p;
        },
        [this](Tpaired &p) {
            // A refusal has said why.
            if (!p.ok) {
                refuseselection();
                return;
            }
            keep(result, p.r);
            fillreport(result);
        });
    return true;
}

void TpairhotelForm::fillreport(const Tpairhotelresult &r) {
    std::string s;
    s += pairhotelline("<b><i>T</i><sup>2</sup>:</b>", resulttext(r.T2, 5));
    s += pairhotelline("<b><i>F</i>:</b>", resulttext(r.F, 5));
    s += pairhotelline("<b>df1:</b>", std::to_string(r.p));
    s += pairhotelline("<b>df2:</b>", std::to_string(r.n - r.p));
    s += pairhotelline("<b><i>p</i> (same):</b>", resulttext(r.pvalue, 5));
    // exactfailed is tested before exact because a failed exact test leaves both set. Above 16
    // pairs neither is set and the line is left out.
    if (r.exactfailed)
        s += "Exact test failed";
    else if (r.exact)
        s += pairhotelline("<b>Exact <i>p</i> (same):</b>", resulttext(r.exactp, 4));
    TMSFMXHTMLText1->settext(s);
}
