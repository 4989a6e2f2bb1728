/*
 * Takes three typed numbers from the window to an HTML report. The constructor builds the controls
 * and connects the button; a click parses and checks the fields, then passes the numbers to a task
 * that calls singleproportion; writereport turns the task's result into text. A refused input
 * writes its message to the same pane, so the pane holds either a message or a result.
 */
#include "anova/proportionUnit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "anova/proportions.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec proportionspec{"proportionForm", "Single proportion", "proportion.html", Tanalysisdata::none};

// One row of the report: the value starts at a fixed indent, so the values stand in one column
// however long their labels are.
std::string proportionline(const std::string &label, const std::string &value) {
    return label + "<ind x=\"170\">" + value + "<br>";
}

std::string interval(double lo, double hi) { return "(" + resulttext(lo, 4) + " " + resulttext(hi, 4) + ")"; }

} // namespace

TproportionForm::TproportionForm(QWidget *owner) : Tanalysisframe(owner, proportionspec) {
    obsEdit = edit("obsEdit", "0");
    nEdit = edit("nEdit", "0");
    hypEdit = edit("hypEdit", "");
    hypEdit->setText(QString::fromStdString(floattostr(0.5)));
    tcomputeButton = button("tcomputeButton", "Compute");
    p_HTMLText = named(new Treporttext, "p_HTMLText");

    auto *row = new QHBoxLayout;
    row->addWidget(p_HTMLText, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(labelled("Observed proportion:", obsEdit));
    side->addWidget(labelled("Total sample size N:", nEdit));
    side->addWidget(labelled("Hypothetical proportion:", hypEdit));
    side->addWidget(tcomputeButton);
    side->addStretch();
    row->addLayout(side);
    body()->addLayout(row, 1);
    setcopysource({nullptr, p_HTMLText});
    addcomputecontrol(tcomputeButton);

    connect(tcomputeButton, &QPushButton::clicked, this, &TproportionForm::tcomputeButtonClick);
    resize(520, 300);
}

// Empties the pane and computes nothing itself; the figures come from tcomputeButtonClick.
bool TproportionForm::computeresults() {
    p_HTMLText->settext("");
    computesonrequest();
    return true;
}

void TproportionForm::tcomputeButtonClick() {
    if (processing)
        return;
    double p = 0, p0 = 0;
    int N = 0;
    const char *const invalidp = "Invalid value for observed proportion<br>";
    const char *const invalidp0 = "Invalid value for hypothetical proportion<br>";
    const char *const invalidN = "Invalid value for sample size N<br>";
    auto text = [](const QLineEdit *e) { return e->text().trimmed().toStdString(); };
    const char *refusal = nullptr;
    // All three texts are parsed before any range is checked, so 1.5 with an N of "abc" is refused
    // for N. A p of 0 or 1 is accepted, but p0 must lie strictly between them, since the z test
    // divides by sqrt(p0 (1 - p0) / N).
    if (!trystrtofloat(text(obsEdit), p))
        refusal = invalidp;
    else if (!trystrtofloat(text(hypEdit), p0))
        refusal = invalidp0;
    else if (!trystrtoint(text(nEdit), N))
        refusal = invalidN;
    else if (p < 0 || p > 1)
        refusal = invalidp;
    else if (p0 <= 0 || p0 >= 1)
        refusal = invalidp0;
    else if (N < 2)
        refusal = invalidN;
    if (refusal) {
        p_HTMLText->settext(refusal);
        return;
    }
    // The numbers are captured by value, so the report shows the inputs the result was computed
    // from even if the fields are edited meanwhile.
    starttask<Tsingleproportion>([p, N, p0](const Trunhooks &) { return singleproportion(p, N, p0); },
                                 [this, p, N, p0](Tsingleproportion &r) { writereport(r, p, N, p0); });
}

void TproportionForm::writereport(const Tsingleproportion &r, double p, int N, double p0) {
    std::string s = proportionline("<b>Observed proportion:</b>", resulttext(p, 5));
    s += proportionline("<b><i>N</i> </b>:", std::to_string(N));
    s += proportionline("<b>95% conf. interval (exact):</b>", interval(r.exactlower, r.exactupper));
    s += proportionline("<b>95% conf. interval (normal):</b>", interval(r.normallower, r.normalupper)) + "<br>";
    s += proportionline("<b>Hypothetical proportion:</b>", resulttext(p0, 5)) + "<br>";
    s += proportionline("<b><i>Z</i> </b>:", resulttext(r.z, 5));
    s += proportionline("<b><i>p</i> (same)</b>:", resulttext(r.p, 5)) + "<br>";
    p_HTMLText->settext(s);
}
