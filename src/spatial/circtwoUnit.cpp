/*
 * Compares two columns of angles and writes the outcome as a two-sided text report. The selection
 * check extracts the known values into fresh_, and the compute step takes them from there, or
 * copies the samples kept from an earlier run when no new selection waits. The tests then run as a
 * task on a shared, constant set of samples. Its completion function stores those samples in the
 * window and builds the report, so toggling the axial setting can repeat the tests on them.
 */
#include "spatial/circtwoUnit.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"
#include "spatial/circreport.h"
#include "spatial/circular.h"

namespace {

const Tanalysisspec circtwospec{"circtwoForm", "Circular analysis, two samples", "circ-twosample.html",
                                Tanalysisdata::columns};

// The known values of a column, x[1..n].
int knownvalues(const Tcolumn &c, TarrayE &x) {
    // Index 0 stays unused, and the array is first sized for a column without gaps: nall = 5 with
    // one missing value gives length 6, cut to 5 below, and n = 4.
    x.setlength(c.nall + 1);
    int n = 0;
    for (int i = 1; i <= c.nall; ++i)
        if (isknown(c.vec[i]))
            x[++n] = c.vec[i];
    x.setlength(n + 1);
    return n;
}

} // namespace

TcirctwoForm::TcirctwoForm(QWidget *owner) : Tanalysisframe(owner, circtwospec) {
    axialCheck = check("axialCheck", "Axial (orientations)");
    circtwo_HTMLText = named(new Treporttext, "circtwo_HTMLText");
    body()->addWidget(axialCheck);
    body()->addWidget(circtwo_HTMLText, 1);
    setcopysource({nullptr, circtwo_HTMLText});
    addcomputecontrol(axialCheck);
    connect(axialCheck, &QCheckBox::toggled, this, [this] { recompute(); });
    resize(520, 400);
}

bool TcirctwoForm::checkselection() {
    if (columns->numcolumns != 2) {
        dialogs().error("Two columns must be selected");
        return false;
    }
    TarrayE a, b;
    const int na = knownvalues(*columns->columnlist[0], a);
    const int nb = knownvalues(*columns->columnlist[1], b);
    // Each sample needs two values, the least circtwosample accepts.
    if (na < 2 || nb < 2) {
        dialogs().error("More than one value must be given");
        return false;
    }
    // Set only after both checks pass, so a refused selection leaves the kept samples as they
    // were.
    fresh_ = std::make_shared<Tsamples>(Tsamples{std::move(a), std::move(b), na, nb});
    return true;
}

// A new selection's samples, or the kept ones, as the window's task.
bool TcirctwoForm::computeresults() {
    std::shared_ptr<const Tsamples> p =
        fresh_ ? std::move(fresh_) : std::make_shared<Tsamples>(Tsamples{vec1, vec2, n1, n2});
    fresh_.reset();
    // Before a first result n1 and n2 are 0, so a toggle then starts no task.
    if (!columns || p->n1 < 2 || p->n2 < 2)
        return true;
    // The axial setting is read here and captured as a plain value, so the task itself touches no
    // widget.
    starttask<circular::Tcirctworesult>(
        [p, axial = axialCheck->isChecked()](const Trunhooks &) {
            return circular::circtwosample(p->a, p->n1, p->b, p->n2, axial);
        },
        [this, p](const circular::Tcirctworesult &r) {
            keep(vec1, TarrayE(p->a));
            keep(vec2, TarrayE(p->b));
            keep(n1, p->n1);
            keep(n2, p->n2);
            const std::string t1 = circtab(100), t2 = circtab(200), t3 = circtab(310);
            auto g = [](double x) { return circnumber(x, 5); };
            std::string t;
            t += "<i><b>" + markupescaped(columns->columnlist[0]->name) + "</b></i>" + t2 + "<i><b>" +
                 markupescaped(columns->columnlist[1]->name) + "</b></i><br><br>";
            t += "<b><i>N</i>:</b>" + t1 + std::to_string(r.n1) + t2 + "<b><i>N</i> :</b>" + t3 +
                 std::to_string(r.n2) + "<br>";
            t += "<b>Mean:</b>" + t1 + g(r.mean1) + t2 + "<b>Mean:</b>" + t3 + g(r.mean2) + "<br>";
            t += "<b>Rayleigh´s <i>R</i>:</b>" + t1 + g(r.R1) + t2 + "<b>Rayleigh´s <i>R</i> :</b>" + t3 + g(r.R2) +
                 "<br><br>";
            t += "<b>Watson-Williams test for equal means</b><br>";
            t += "<b>Overall <i>kappa</i> :</b>" + t1 + g(r.kappa) + "<br>";
            t += "<b>Overall <i>R</i> :</b>" + t1 + g(r.R) + "<br>";
            // An infinite F arrives as MISSING and prints as "N/A" beside p = 0.
            t += "<b><i>U</i> :</b>" + t1 + g(r.F) + t2 + "<b><i>p</i> (same mean):</b>" + t3 + g(r.Fp) + "<br><br>";
            t += "<b>Mardia-Watson-Wheeler test for equal distributions</b><br>";
            // The p value is incgammaq(1, W/2), which equals exp(-W/2): W = 6 gives about 0.0498.
            t += "<b><i>W</i> :</b>" + t1 + g(r.W) + t2 + "<b><i>p</i> (same):</b>" + t3 + g(r.Wp) + "<br>";
            circtwo_HTMLText->settext(t);
        });
    return true;
}

void TcirctwoForm::recompute() { rerun(); }
