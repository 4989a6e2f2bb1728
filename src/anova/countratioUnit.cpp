/*
 * Takes three typed counts, checks them and reports the simulated intervals of their ratio. A
 * click on the button parses the fields, refuses bad input with a message in the report area, and
 * otherwise starts the simulation as a task whose result goes to writereport. Messages and results
 * share the one text area, so each replaces what stood there before.
 */
#include "anova/countratioUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "anova/countratio.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec countratiospec{"countratioForm", "Confidence interval on count ratio", "countratio.html",
                                   Tanalysisdata::none};

std::string countrationum(double x) { return resulttext(x, 5); }

// Both limits go through the same five-digit format as r; the line break at the end lets the
// caller simply append one interval after another.
std::string line(const char *label, double lo, double hi) {
    return std::string(label) + "<ind x=\"200\">" + countrationum(lo) + "; " + countrationum(hi) + "<br>";
}

} // namespace

TcountratioForm::TcountratioForm(QWidget *owner) : Tanalysisframe(owner, countratiospec) {
    aEdit = edit("aEdit", "50");
    bEdit = edit("bEdit", "50");
    cEdit = edit("cEdit", "50");
    computeButton = button("computeButton", "Compute");
    p_HTMLText = named(new Treporttext, "p_HTMLText");

    body()->addWidget(new QLabel(qs("Confidence interval for ratio (a+c)/(b+c)")));
    auto *row = new QHBoxLayout;
    for (auto [caption, e] : {std::pair{"a:", aEdit}, {"b:", bEdit}, {"c:", cEdit}}) {
        row->addWidget(new QLabel(qs(caption)));
        row->addWidget(e);
    }
    row->addWidget(computeButton);
    body()->addLayout(row);
    body()->addWidget(p_HTMLText, 1);
    setcopysource({nullptr, p_HTMLText});
    addcomputecontrol(computeButton);
    showpercentdone();
    offerstop();

    connect(computeButton, &QPushButton::clicked, this, &TcountratioForm::computeButtonClick);
    resize(480, 300);
}

void TcountratioForm::computeButtonClick() {
    // A click during a running task is dropped before the fields are read, so neither the report
    // nor the task is disturbed.
    if (processing)
        return;
    int counts[3] = {0, 0, 0};
    QLineEdit *const edits[3] = {aEdit, bEdit, cEdit};
    // A negative count has no proportion: its square root and arcsine would
    // be undefined, so it is refused like any other invalid count.
    const char *const refusals[3] = {"Invalid value for a<br>", "Invalid value for b<br>", "Invalid value for c<br>"};
    // The fields are checked in the order a, b, c and the first bad one decides the message;
    // nothing is computed unless all three parse as integers of at least 0.
    for (int k = 0; k < 3; ++k)
        if (!trystrtoint(edits[k]->text().trimmed().toStdString(), counts[k]) || counts[k] < 0) {
            p_HTMLText->settext(refusals[k]);
            return;
        }
    const auto [a, b, c] = counts;
    // The sum is taken in 64 bits because two valid int counts can exceed the int range together.
    // A zero sum would be the denominator of the ratio.
    if (int64_t{b} + c == 0) {
        p_HTMLText->settext("b+c must be > 0<br>");
        return;
    }
    // The counts are captured by value, so editing the fields while the task runs does not change
    // its input.
    starttask<Tcountratio>([a, b, c](const Trunhooks &hooks) { return countratio(a, b, c, replicates, hooks); },
                           [this](Tcountratio &r) { writereport(r); });
}

void TcountratioForm::writereport(const Tcountratio &r) {
    std::string s = "<b><i>r</i> :</b><ind x=\"40\">" + countrationum(r.r) +
                    "<ind x=\"150\"><b><i>N</i> :</b><ind x=\"190\">" + std::to_string(r.N) + "<br><br>";
    s += line("<b>95% CI, parametric:</b>", r.parametriclower, r.parametricupper);
    s += line("<b>95% CI, bootstrap (simple):</b>", r.simplelower, r.simpleupper);
    s += line("<b>95% CI, bootstrap (percentile):</b>", r.percentilelower, r.percentileupper);
    p_HTMLText->settext(s);
}
