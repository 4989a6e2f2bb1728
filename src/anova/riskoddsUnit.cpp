#include "anova/riskoddsUnit.h"

#include <QVBoxLayout>

#include "anova/twobytwo.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec spec{"riskoddsForm", "Risk/odds", "riskodds.html", Tanalysisdata::array};

std::string num(double x) { return resulttext(x, 5); }

// A 95% interval with 4 digits.
std::string interval(double lo, double hi) { return "[" + resulttext(lo, 4) + " .. " + resulttext(hi, 4) + "]"; }

std::string line(const std::string &label, const std::string &value) {
    return label + "<ind x=\"150\">" + value + "<br>";
}

} // namespace

TriskoddsForm::TriskoddsForm(QWidget *owner) : Tanalysisframe(owner, spec) {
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
    if (const int i = firstrowwhere(*arr, [](double x) { return x < 0; })) {
        dialogs().error("Negative values not allowed (row " + arr->rownames[i - 1] + ")");
        return false;
    }
    const TarrayDD &t = arr->arr;
    if (t[1][1] + t[1][2] <= 0 || t[2][1] + t[2][2] <= 0) {
        dialogs().error("All-zero rows not allowed");
        return false;
    }
    if (t[1][1] + t[2][1] == 0 || t[1][2] + t[2][2] == 0) {
        dialogs().error("All-zero columns not allowed");
        return false;
    }
    return true;
}

bool TriskoddsForm::computeresults() {
    const TarrayDD &t = arr->arr;
    const Triskodds r = riskodds(t[1][1], t[1][2], t[2][1], t[2][2]);
    const std::string same = "<b><i>p</i> (same):</b>", ratio1 = "<b><i>p</i> (ratio=1):</b>";
    std::string s = line("<b>Risk difference:</b>", num(r.RD));
    s += line("<b>95% confidence:</b>", interval(r.RDlo, r.RDhi));
    s += line("<b><i>z pooled:</i></b>", num(r.zpooled));
    s += line(same, num(r.ppooled));
    s += line("<b><i>z unpooled:</i></b>", num(r.zunpooled));
    s += line(same, num(r.punpooled));
    // Each figure that is not available says why.
    if (r.zunpooled == MISSING)
        s += "<i>A risk of 0 or 1 leaves its group no variance: no unpooled test.</i><br>";
    s += "<hr><br>";
    const bool zerocell = t[1][1] == 0 || t[1][2] == 0 || t[2][1] == 0 || t[2][2] == 0;
    s += line("<b>Risk ratio:</b>", num(r.RR));
    s += line("<b>95% confidence:</b>", interval(r.RRlo, r.RRhi));
    s += line("<b><i>z:</i></b>", num(r.zRR));
    s += line(ratio1, num(r.pRR));
    if (zerocell && r.RRlo == MISSING)
        s += "<i>A zero count of events: the risk ratio has no interval or test.</i><br>";
    s += "<br><hr><br>";
    s += line("<b>Odds ratio:</b>", num(r.OR));
    s += line("<b>95% confidence:</b>", interval(r.ORlo, r.ORhi));
    s += line("<b><i>z:</i></b>", num(r.zOR));
    s += line(ratio1, num(r.pOR));
    if (zerocell)
        s += "<i>A zero cell: the odds ratio has no interval or test.</i><br>";
    TMSFMXHTMLText1->settext(s);
    return true;
}
