#include "spatial/circtwoUnit.h"

#include <QCheckBox>
#include <QVBoxLayout>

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
    if (na < 2 || nb < 2) {
        dialogs().error("More than one value must be given");
        return false;
    }
    vec1 = std::move(a);
    vec2 = std::move(b);
    n1 = na;
    n2 = nb;
    return true;
}

bool TcirctwoForm::computeresults() {
    recompute();
    return true;
}

void TcirctwoForm::recompute() {
    // One run: should it fail part way, what was on show comes back.
    runwhole([this] {
        if (!columns || n1 < 2 || n2 < 2)
            return;
        const circular::Tcirctworesult r = circular::circtwosample(vec1, n1, vec2, n2, axialCheck->isChecked());
        const std::string t1 = circtab(100), t2 = circtab(200), t3 = circtab(310);
        auto g = [](double x) { return circnumber(x, 5); };
        std::string t;
        t += "<i><b>" + markupescaped(columns->columnlist[0]->name) + "</b></i>" + t2 + "<i><b>" +
             markupescaped(columns->columnlist[1]->name) + "</b></i><br><br>";
        t += "<b><i>N</i>:</b>" + t1 + std::to_string(r.n1) + t2 + "<b><i>N</i> :</b>" + t3 + std::to_string(r.n2) +
             "<br>";
        t += "<b>Mean:</b>" + t1 + g(r.mean1) + t2 + "<b>Mean:</b>" + t3 + g(r.mean2) + "<br>";
        t += "<b>Rayleigh´s <i>R</i>:</b>" + t1 + g(r.R1) + t2 + "<b>Rayleigh´s <i>R</i> :</b>" + t3 + g(r.R2) +
             "<br><br>";
        t += "<b>Watson-Williams test for equal means</b><br>";
        t += "<b>Overall <i>kappa</i> :</b>" + t1 + g(r.kappa) + "<br>";
        t += "<b>Overall <i>R</i> :</b>" + t1 + g(r.R) + "<br>";
        t += "<b><i>U</i> :</b>" + t1 + g(r.F) + t2 + "<b><i>p</i> (same mean):</b>" + t3 + g(r.Fp) + "<br><br>";
        t += "<b>Mardia-Watson-Wheeler test for equal distributions</b><br>";
        t += "<b><i>W</i> :</b>" + t1 + g(r.W) + t2 + "<b><i>p</i> (same):</b>" + t3 + g(r.Wp) + "<br>";
        circtwo_HTMLText->settext(t);
    });
}
