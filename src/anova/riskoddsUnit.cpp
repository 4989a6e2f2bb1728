/*
 * Checks a selected 2 x 2 table, has its four counts evaluated in a task and lays the figures out
 * as a marked-up report. checkselection refuses tables whose totals would put a zero in a divisor
 * or in the pooled standard error, so it has to pass before computeresults runs. A zero-cell flag
 * travels beside the counts, and fillreport uses it to explain figures that come back MISSING.
 */
#include "anova/riskoddsUnit.h"

#include <QVBoxLayout>

#include "anova/twobytwo.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec riskoddsspec{"riskoddsForm", "Risk/odds", "riskodds.html", Tanalysisdata::array};

std::string riskoddsnum(double x) { return resulttext(x, 5); }

// A 95% interval with 4 digits.
std::string riskoddsinterval(double lo, double hi) {
    return "[" + resulttext(lo, 4) + " .. " + resulttext(hi, 4) + "]";
}

std::string riskoddsline(const std::string &label, const std::string &value) {
    return label + "<ind x=\"150\">" + value + "<br>";
}

} // namespace

TriskoddsForm::TriskoddsForm(QWidget *owner) : Tanalysisframe(owner, riskoddsspec) {
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    body()->addWidget(TMSFMXHTMLText1, 1);
    setcopysource({nullptr, TMSFMXHTMLText1});
    resize(420, 480);
}

bool TriskoddsForm::checkselection() {
    if (arr->numrows != 2 || arr->numcolumns != 2) {
        dialogs().error("Exactly 2 rows and 2 columns required");
        return false;
    }
    if (firstrowwhere(*arr, [](double x) { return x == MISSING; })) {
        dialogs().error("Missing values not allowed for risk/odds analysis");
        return false;
    }
    // firstrowwhere gives a 1-based row, or 0 when no cell matches, so its result doubles as the
    // condition. rownames is 0-based: a hit in row 2 names rownames[1].
    if (const int i = firstrowwhere(*arr, [](double x) { return x < 0; })) {
        dialogs().error("Negative values not allowed (row " + arr->rownames[i - 1] + ")");
        return false;
    }
    const TarrayDD &t = arr->arr;
    if (t[1][1] + t[1][2] <= 0 || t[2][1] + t[2][2] <= 0) {
        dialogs().error("All-zero rows not allowed");
        return false;
    }
    // An empty column makes the pooled risk 0 or 1 and its standard error 0. A single zero cell
    // passes and is handled in the report.
    if (t[1][1] + t[2][1] == 0 || t[1][2] + t[2][2] == 0) {
        dialogs().error("All-zero columns not allowed");
        return false;
    }
    return true;
}

bool TriskoddsForm::computeresults() {
    const TarrayDD &t = arr->arr;
    const double a = t[1][1], b = t[1][2], c = t[2][1], d = t[2][2];
    // The counts are captured by value, so the calculation itself does not read arr.
    starttask<Triskodds>([a, b, c, d](const Trunhooks &) { return riskodds(a, b, c, d); },
                         [this, zerocell = a == 0 || b == 0 || c == 0 || d == 0](Triskodds &r) { fillreport(r, zerocell); });
    return true;
}

void TriskoddsForm::fillreport(const Triskodds &r, bool zerocell) {
    const std::string same = "<b><i>p</i> (same):</b>", ratio1 = "<b><i>p</i> (ratio=1):</b>";
    std::string s = riskoddsline("<b>Risk difference:</b>", riskoddsnum(r.RD));
    s += riskoddsline("<b>95% confidence:</b>", riskoddsinterval(r.RDlo, r.RDhi));
    s += riskoddsline("<b><i>z pooled:</i></b>", riskoddsnum(r.zpooled));
    s += riskoddsline(same, riskoddsnum(r.ppooled));
    s += riskoddsline("<b><i>z unpooled:</i></b>", riskoddsnum(r.zunpooled));
    s += riskoddsline(same, riskoddsnum(r.punpooled));
    // Each figure that is not available says why.
    if (r.zunpooled == MISSING)
        s += "<i>A risk of 0 or 1 leaves its group no variance: no unpooled test.</i><br>";
    s += "<hr><br>";
    s += riskoddsline("<b>Risk ratio:</b>", riskoddsnum(r.RR));
    s += riskoddsline("<b>95% confidence:</b>", riskoddsinterval(r.RRlo, r.RRhi));
    s += riskoddsline("<b><i>z:</i></b>", riskoddsnum(r.zRR));
    s += riskoddsline(ratio1, riskoddsnum(r.pRR));
    // A zero in the second column alone keeps the interval: 5, 0 over 3, 2 gives 1 / 0.6 = 1.667
    // with a finite log error. A zero in the first makes the ratio 0 or infinite, and its limits
    // MISSING.
    if (zerocell && r.RRlo == MISSING)
        s += "<i>A zero count of events: the risk ratio has no interval or test.</i><br>";
    s += "<br><hr><br>";
    s += riskoddsline("<b>Odds ratio:</b>", riskoddsnum(r.OR));
    s += riskoddsline("<b>95% confidence:</b>", riskoddsinterval(r.ORlo, r.ORhi));
    s += riskoddsline("<b><i>z:</i></b>", riskoddsnum(r.zOR));
    s += riskoddsline(ratio1, riskoddsnum(r.pOR));
    // The log error of the odds ratio adds the reciprocals of all four counts, so one zero
    // anywhere is enough.
    if (zerocell)
        s += "<i>A zero cell: the odds ratio has no interval or test.</i><br>";
    TMSFMXHTMLText1->settext(s);
}
