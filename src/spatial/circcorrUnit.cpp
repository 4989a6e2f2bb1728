/*
 * Correlates two columns of paired angles and shows the result as one report. checkselection puts
 * the complete pairs in fresh_, and computeresults takes them from there or, when fresh_ is empty,
 * rebuilds them from vec1, vec2 and N. The calculation runs as a task, and its second function
 * stores the pairs and writes the text.
 */
#include "spatial/circcorrUnit.h"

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

const Tanalysisspec circcorrspec{"circcorrForm", "Circular correlation", "circ-corr.html", Tanalysisdata::columns};

} // namespace

TcirccorrForm::TcirccorrForm(QWidget *owner) : Tanalysisframe(owner, circcorrspec) {
    axialCheck = check("axialCheck", "Axial (orientations)");
    circcorr_HTMLText = named(new Treporttext, "circcorr_HTMLText");
    body()->addWidget(axialCheck);
    body()->addWidget(circcorr_HTMLText, 1);
    setcopysource({nullptr, circcorr_HTMLText});
    addcomputecontrol(axialCheck);
    connect(axialCheck, &QCheckBox::toggled, this, [this] { recompute(); });
    resize(520, 360);
}

bool TcirccorrForm::checkselection() {
    if (columns->numcolumns != 2) {
        dialogs().error("Two columns must be selected");
        return false;
    }
    const Tcolumn &a = *columns->columnlist[0], &b = *columns->columnlist[1];
    if (a.nall != b.nall) {
        dialogs().error("Equal number of values in the two columns required");
        return false;
    }
    // Sized for the case that no row is skipped; index 0 stays unused, as the arrays count from 1.
    TarrayE x(a.nall + 1), y(a.nall + 1);
    int n = 0;
    for (int i = 1; i <= a.nall; ++i)
        if (isknown(a.vec[i]) && isknown(b.vec[i])) {
            ++n;
            x[n] = a.vec[i];
            y[n] = b.vec[i];
        }
    if (n < 2) {
        dialogs().error("More than one value pair must be given");
        return false;
    }
    x.setlength(n + 1);
    y.setlength(n + 1);
    // The pairs wait here and not in vec1 and vec2, which go on matching the report on show until
    // the new result is delivered.
    fresh_ = std::make_shared<Tpairs>(Tpairs{std::move(x), std::move(y), n});
    return true;
}

// A new selection's pairs, or the kept ones, as the window's task.
bool TcirccorrForm::computeresults() {
    // Taking the pairs empties fresh_, so a later change of the axial box works on the kept ones.
    std::shared_ptr<const Tpairs> p = fresh_ ? std::move(fresh_) : std::make_shared<Tpairs>(Tpairs{vec1, vec2, N});
    fresh_.reset();
    // Before the first result N is 0, so a toggle of the box then ends here without a task.
    if (!columns || p->n < 2)
        return true;
    // The box is read now, and both functions share p, so the pairs stored with the result are the
    // ones it was computed from.
    starttask<circular::Tcirccorrresult>(
        [p, axial = axialCheck->isChecked()](const Trunhooks &) {
            return circular::circcorrelation(p->x, p->y, p->n, axial);
        },
        [this, p](const circular::Tcirccorrresult &r) {
            keep(vec1, TarrayE(p->x));
            keep(vec2, TarrayE(p->y));
            keep(N, p->n);
            const std::string t1 = circtab(100), t2 = circtab(200), t3 = circtab(310);
            auto g = [](double x) { return circnumber(x, 5); };
            std::string t;
            // Column names are free text, so they are escaped before they go between the tags.
            t += "<i><b>" + markupescaped(columns->columnlist[0]->name) + "</b></i>" + t2 + "<i><b>" +
                 markupescaped(columns->columnlist[1]->name) + "</b></i><br><br>";
            t += "<b><i>N</i>:</b>" + t1 + std::to_string(r.N) + "<br>";
            t += "<b>Mean:</b>" + t1 + g(r.mean1) + t2 + "<b>Mean:</b>" + t3 + g(r.mean2) + "<br><br>";
            t += "<b>Circular correlation coefficient <i>R</i> :</b>" + circtab(250) + g(r.r) + "<br><br>";
            t += "<b>Jammalamadaka-Sengupta test for circular correlation</b><br>";
            t += "<b><i>T</i> :</b>" + t1 + g(r.T) + t2 + "<b><i>p</i> (uncorr):</b>" + t3 + g(r.p) + "<br>";
            circcorr_HTMLText->settext(t);
        });
    return true;
}

void TcirccorrForm::recompute() { rerun(); }
