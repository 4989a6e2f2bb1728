/*
 * Feeds the order in the spin box and the frame's pairs to polynomialfit, then spreads one result
 * over the labels, graph, residual table and report. computeresults hands starttask two callables:
 * the first does the arithmetic, the second takes its result and updates the window. The display
 * code reads shown rather than fit, so a failed decomposition cannot disturb the curve or table of
 * an earlier success.
 */
#include "linear/polynomialUnit.h"

#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "numlib/fitnumber.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {
const Tanalysisspec polynomialspec{"polynomialForm", "Polynomial fit", "ploynomial.html", Tanalysisdata::columns};
constexpr int polynomialcurvepoints = 50;
} // namespace

TpolynomialForm::TpolynomialForm(QWidget *owner) : Txyfitframe(owner, polynomialspec) {
    orderSpin = named(new QSpinBox, "orderSpin");
    orderSpin->setRange(polyminorder, polymaxorder);
    orderSpin->setValue(2);
    chi2Label = named(new QLabel, "chi2Label");
    aiccLabel = named(new QLabel, "aiccLabel");
    r2Label = named(new QLabel, "r2Label");
    FLabel = named(new QLabel, "FLabel");
    pLabel = named(new QLabel, "pLabel");
    options()->addWidget(labelled("Order:", orderSpin));
    options()->addWidget(labelled("chi^2:", chi2Label));
    options()->addWidget(labelled("Akaike ICc:", aiccLabel));
    options()->addWidget(labelled("R^2:", r2Label));
    options()->addWidget(labelled("F:", FLabel));
    options()->addWidget(labelled("p:", pLabel));
    addplotandstatistics();
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    addpage("Residuals", {TMSFMXGrid1}, TMSFMXGrid1);
    addcomputecontrol(orderSpin);
    // Connected after setValue(2) above, so setting the initial order starts no run. While columns
    // is unset, a new order just waits in the spin box until computeresults reads it.
    connect(orderSpin, &QSpinBox::valueChanged, this, [this] {
        if (columns)
            rerun();
    });
    resize(640, 480);
}

TpolynomialForm::~TpolynomialForm() = default;

// The order is copied when the task is made, so turning the spin box later cannot alter that run,
// while the pairs are only pointed to. The return value is true even if the fit then fails:
// failure is known only in the second callable.
bool TpolynomialForm::computeresults() {
    // The task reads the kept pairs, which stay while the window computes.
    starttask<Tpolyresult>(
        [p = &pairs, order = orderSpin->value()](const Trunhooks &) { return polynomialfit(p->x, p->y, order); },
        [this](Tpolyresult &r) {
            fit = r;
            if (fit.err != 0) {
                // What is on show stays.
                dialogs().error(polynomialfailedmessage);
                stats_HTMLText->settext("<b>FAILED</b><br>");
                refuseselection();
                return;
            }
            // Both must be set before the calls below: columnsplot, fillgrid and report read
            // shown, and columnsplot draws nothing until fitted is true.
            keep(shown, fit);
            keep(fitted, true);
            chi2Label->setText(QString::fromStdString(fitnumber(shown.chisq, 5)));
            aiccLabel->setText(QString::fromStdString(fitnumber(shown.aicc, 5)));
            r2Label->setText(QString::fromStdString(fitnumber(shown.r2, 5)));
            FLabel->setText(QString::fromStdString(fitnumber(shown.F, 5)));
            pLabel->setText(QString::fromStdString(fitnumber(shown.p, 5)));
            columnsplot();
            fillgrid();
            stats_HTMLText->settext(report());
        });
    return true;
}

std::string TpolynomialForm::report() const {
    const Tpolyresult &r = shown;
    std::string t = "<b>Polynomial regression, order " + std::to_string(r.order) + "</b><br><br>";
    t += "<b>chi<sup>2</sup>:</b><ind x=\"100\">" + fitnumber(r.chisq, 5) + "<br>";
    t += "<b>Akaike ICc:</b><ind x=\"100\">" + fitnumber(r.aicc, 5) + "<br>";
    t += "<b>Akaike IC:</b><ind x=\"100\">" + fitnumber(r.aic, 5);
    t += "<br><b>R<sup>2</sup>:</b><ind x=\"100\">" + fitnumber(r.r2, 5) + "<br>";
    t += "<b><i>F</i>:</b><ind x=\"100\">" + fitnumber(r.F, 5) + "<br>";
    t += "<b><i>p</i>:</b><ind x=\"100\">" + fitnumber(r.p, 5) + "<br><br>";
    // The coefficients are 1-based, so that of x^j is in a[j + 1]: order 2 lists a0, a1, a2 from
    // a[1], a[2], a[3].
    for (int j = 0; j <= r.order; ++j)
        t += "<b>a<sub>" + std::to_string(j) + "</sub>:</b><ind x=\"100\">" + fitnumber(r.a[j + 1], 6) + "<br>";
    t += "<br><b>Equation:</b> " + r.equation + "<br>";
    return t;
}

// Without a successful fit shown holds no coefficients to evaluate, hence the early return.
void TpolynomialForm::columnsplot() {
    if (!fitted)
        return;
    drawfit(
        polynomialcurvepoints, [this](double x) { return polyfitted(shown, x); }, shown.equation);
}

void TpolynomialForm::fillgrid() {
    // Uses the same polyfitted as the curve, so table and graph agree; pairs must still be those
    // that gave shown.
    fillresidualgrid(*TMSFMXGrid1, {"x", "y", "f(x)", "Residual"}, pairs,
                     [this](double x) { return polyfitted(shown, x); }, 15);
}
