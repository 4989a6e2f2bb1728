#include "timeseries/armaUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "frames/plotpage.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

// General format with P significant digits; "NA" for what is not a number.
std::string armageneral(double x, int P) { return std::isfinite(x) ? floattostrg(x, P) : std::string("NA"); }

QDoubleSpinBox *spin(const char *name, double value) {
    return numberspin(name, 0, 9, 1, 3, value);
}

// The edit's text as a whole number read as every window reads one (blanks
// around it and a sign allowed), -1 when it is not one.
int editinteger(const QLineEdit &e) {
    int v = -1;
    return trystrtoint(e.text().trimmed().toStdString(), v) ? v : -1;
}

} // namespace

TarmaForm::TarmaForm(QWidget *owner) : Tanalysisframe(owner, divtimewindow("TarmaForm"), Tanalysisdata::columns) {
    pSpin = spin("pSpin", 2);
    qSpin = spin("qSpin", 0);
    lhoodLabel = named(new QLabel, "lhoodLabel");
    akaLabel = named(new QLabel, "akaLabel");
    auto *fit = new QGridLayout;
    fit->addWidget(new QLabel(qs("AR coeffs")), 0, 0);
    fit->addWidget(pSpin, 0, 1);
    fit->addWidget(new QLabel(qs("MA coeffs")), 1, 0);
    fit->addWidget(qSpin, 1, 1);
    fit->addWidget(new QLabel(qs("Log l.hood:")), 2, 0);
    fit->addWidget(lhoodLabel, 2, 1);
    fit->addWidget(new QLabel(qs("Akaike IC:")), 3, 0);
    fit->addWidget(akaLabel, 3, 1);
    QVBoxLayout *panel = graphpanel(0);
    panel->addLayout(fit);
    dataCheck = check("dataCheck", "Data", true);
    residualCheck = check("residualCheck", "Residual", true);
    panel->addWidget(dataCheck);
    panel->addWidget(residualCheck);

    panel->addWidget(new QLabel(qs("Intervention analysis")));
    firstNedit = edit("firstNedit", "1");
    lastNEdit = edit("lastNEdit", "0");
    auto *range = new QGridLayout;
    range->addWidget(new QLabel(qs("First N")), 0, 0);
    range->addWidget(firstNedit, 0, 1);
    range->addWidget(new QLabel(qs("Last N")), 1, 0);
    range->addWidget(lastNEdit, 1, 1);
    panel->addLayout(range);
    QGroupBox *model = radiogroup(this, "GroupBox1", "Intervention model");
    RadioButton1 = radio(model, "RadioButton1", "Step", true);
    RadioButton2 = radio(model, "RadioButton2", "Pulse");
    panel->addWidget(model);
    magLabel = named(new QLabel(qs("-")), "magLabel");
    errLabel = named(new QLabel(qs("-")), "errLabel");
    deltaLabel = named(new QLabel(qs("-")), "deltaLabel");
    auto *figures = new QGridLayout;
    figures->addWidget(new QLabel(qs("Magnitude:")), 0, 0);
    figures->addWidget(magLabel, 0, 1);
    figures->addWidget(new QLabel(qs("Stand. error:")), 1, 0);
    figures->addWidget(errLabel, 1, 1);
    figures->addWidget(new QLabel(qs("Delta:")), 2, 0);
    figures->addWidget(deltaLabel, 2, 1);
    panel->addLayout(figures);
    interventCheck = check("interventCheck", "Plot intervention", false);
    panel->addWidget(interventCheck);

    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(3);
    TMSFMXGrid2 = grid(1);
    TMSFMXGrid2->setcolcount(2);
    TMSFMXGrid3 = grid(2);
    TMSFMXGrid3->setcolcount(2);

    // The order, the model and the range fit again, held while the window
    // fits.
    for (QWidget *w : std::initializer_list<QWidget *>{pSpin, qSpin, RadioButton1, RadioButton2, firstNedit, lastNEdit})
        addcomputecontrol(w);
    // A long series fits for seconds: Stop ends the fit, and the results
    // shown before stay.
    offerstop();
    connect(pSpin, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
    connect(qSpin, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
    for (QRadioButton *b : {RadioButton1, RadioButton2})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                recompute();
        });
    connect(firstNedit, &QLineEdit::editingFinished, this, [this] { firstNeditChange(); });
    connect(lastNEdit, &QLineEdit::editingFinished, this, [this] { lastNEditChange(); });
    for (QCheckBox *c : {dataCheck, residualCheck, interventCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    resize(720, 560);
}

TarmaForm::~TarmaForm() = default;

bool TarmaForm::checkselection() {
    TarrayE d;
    int m = 0;
    const std::string message = armaseries(*columns, d, m);
    if (!message.empty()) {
        dialogs().error(message);
        return false;
    }
    // Too short for the order on show: refused with the selection, so no
    // window opens (or stays) over a fit that cannot start.
    const int p = static_cast<int>(pSpin->value()), q = static_cast<int>(qSpin->value());
    if (m < armaminvalues(p, q)) {
        dialogs().error(armarefusal(Tarmaerror::fewvalues, p, q, m));
        return false;
    }
    return true;
}

// The series of the kept selection (which its check has accepted, also an
// earlier one put back after a run that failed): the analysed range is the
// whole of it.
void TarmaForm::selectiontaken() {
    dat = TarrayE();
    n = 0;
    armaseries(*columns, dat, n);
    firstsamp = 1;
    lastsamp = n;
    firstNedit->setText(qs("1"));
    lastNEdit->setText(QString::number(n));
}

bool TarmaForm::computeresults() {
    if (!columns)
        return true;
    const int p = static_cast<int>(pSpin->value()), q = static_cast<int>(qSpin->value());
    struct Tfit {
        Tarmaerror error = Tarmaerror::none;
        Tarmaresult r;
        TarrayE series;
    };
    starttask<Tfit>(
        [d = dat, m = n, p, q, first = firstsamp, last = lastsamp,
         pulse = RadioButton2->isChecked()](const Trunhooks &hooks) {
            Tfit f;
            f.error = armacompute(d, m, p, q, first, last, pulse, f.r, hooks);
            f.series = d;
            return f;
        },
        // A refusal or a failed fit leaves the residuals, intervention,
        // tables and graph as they were; only the log-likelihood and AIC
        // show "-".
        [this, p, q, h = lastsamp - firstsamp + 1](Tfit &f) {
            if (f.error == Tarmaerror::stopped)
                return; // nothing to say, nothing changed
            if (f.error != Tarmaerror::none) {
                dialogs().error(armarefusal(f.error, p, q, h));
                lhoodLabel->setText(qs("-"));
                akaLabel->setText(qs("-"));
                return;
            }
            keep(shown, std::move(f.r));
            keep(shownseries, std::move(f.series));
            keep(computed, true);
            lhoodLabel->setText(qs(armageneral(shown.loglik, 4).c_str()));
            akaLabel->setText(qs(armageneral(shown.aic, 4).c_str()));
            if (shown.haveintervention) {
                magLabel->setText(qs(armageneral(shown.omega, 4).c_str()));
                errLabel->setText(qs(shown.havese ? armageneral(shown.se, 4).c_str() : "-"));
                deltaLabel->setText(qs(armageneral(shown.delta, 4).c_str()));
            } else
                for (QLabel *l : {magLabel, errLabel, deltaLabel})
                    l->setText(qs("-"));
            filltables();
            columnsplot();
        });
    return true;
}

// The fit, residuals and intervention for the options as they stand.
void TarmaForm::recompute() {
    if (columns)
        rerun();
}

void TarmaForm::filltables() {
    const Tarmaresult &r = shown;
    Tresultgrid &g1 = *TMSFMXGrid1;
    // A row per sample: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(g1, g1.colcount(), r.n + 1, [s = &shown](int col, int t) -> std::string {
        if (t == 0) {
            const char *const heads[] = {"i", "Residual", "Intervention"};
            return col < 3 ? heads[col] : "";
        }
        switch (col) {
        case 0: return std::to_string(t);
        case 1: return armageneral(s->e[t], 6);
        case 2: return armageneral(s->indicator[t], 6);
        default: return {};
        }
    });
    g1.setfixedrows(1);
    Tresultgrid &g2 = *TMSFMXGrid2;
    const int rows = std::max(r.p, r.q);
    g2.setrowcount(rows + 1);
    g2.setfixedrows(1);
    g2.setcells(0, 0, "AR");
    g2.setcells(1, 0, "MA");
    for (int i = 1; i <= rows; ++i) {
        g2.setcells(0, i, i <= r.p ? armageneral(r.alpha[i], 6) : "");
        g2.setcells(1, i, i <= r.q ? armageneral(r.beta[i], 6) : "");
    }
    Tresultgrid &g3 = *TMSFMXGrid3;
    g3.setrowcount(armadeltas + 1);
    g3.setfixedrows(1);
    g3.setcells(0, 0, "Delta");
    g3.setcells(1, 0, "SE");
    for (int m = 1; m <= armadeltas; ++m) {
        g3.setcells(0, m, armageneral(r.deltavec[m], 6));
        // No standard error where the intervention starts at one of the
        // last three samples (n - k - 2 <= 0).
        g3.setcells(1, m, std::isnan(r.sevec[m]) ? "-" : armageneral(r.sevec[m], 6));
    }
}

void TarmaForm::columnsplot() {
    if (!computed)
        return;
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.grid = true;
        c.xlabeltext = "Time";
        c.ylabeltext = "Signal";
    });
    if (dataCheck->isChecked())
        addlineseries(g, shownseries, 1, claBlue, TStrokeDash::Solid, false);
    if (residualCheck->isChecked())
        addlineseries(g, shown.e, 1, claRed, TStrokeDash::Solid, false);
    if (interventCheck->isChecked())
        addlineseries(g, shown.indicator, 1, claGreen, TStrokeDash::Solid, false);
    autoscale(g, false, true);
    page.finish();
}

void TarmaForm::firstNeditChange() {
    firstsamp = editinteger(*firstNedit);
    if (firstsamp < 1 || firstsamp > n - 4) {
        dialogs().error("Invalid value");
        firstsamp = 1;
        firstNedit->setText(qs("1"));
    }
    recompute();
}

void TarmaForm::lastNEditChange() {
    lastsamp = editinteger(*lastNEdit);
    if (lastsamp < 4 || lastsamp > n) {
        dialogs().error("Invalid value");
        lastsamp = n;
        lastNEdit->setText(QString::number(n));
    }
    recompute();
}
