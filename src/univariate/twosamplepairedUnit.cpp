#include "univariate/twosamplepairedUnit.h"

#include <QVBoxLayout>

#include "numlib/descriptive.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"
#include "univariate/onesampletests.h"

namespace {

const Tanalysisspec twosamplepairedspec{"twosamplepairedForm", "Two-sample paired tests", "twosamplepaired.html",
                                        Tanalysisdata::columns};

// The exact enumerations stop at 2^22 sign patterns; the Monte Carlo test
// always draws this many.
constexpr int exactmax = 22;
constexpr int montecarlo = 99999;

std::string twosamplepairednum(double x) { return resulttext(x, 5); }

std::string title(const char *t) { return std::string("<font color=\"claBrown\"><b>") + t + "</b></font>"; }

// Label at the line's start, value at 110; second label at 200, value at 320.
std::string twosamplepairedpairline(const std::string &label1, const std::string &v1, const std::string &label2,
                                    const std::string &v2) {
    return "<b>" + label1 + "</b><ind x=\"110\">" + v1 + "<ind x=\"200\">" + label2 + "<ind x=\"320\">" + v2 + "<br>";
}

// A line with no value at 110: label, then at 200 the p label and at 320 p.
std::string pline(const std::string &label, const std::string &plabel, double p) {
    return "<b>" + label + "</b><ind x=\"200\">" + plabel + "<ind x=\"320\">" + twosamplepairednum(p) + "<br>";
}

const std::string meanp = "<i>p</i><b> (same mean):</b>";
const std::string medianp = "<i>p</i><b> (same median):</b>";

} // namespace

std::string pairedreport(const TarrayE &vec1, const TarrayE &vec2, const std::string &name1,
                         const std::string &name2, const Trunhooks &hooks) {
    const int n = vec1.length() - 1;
    TarrayE d(n + 1);
    int n0 = 0;
    for (int k = 1; k <= n; ++k) {
        d[k] = vec1[k] - vec2[k];
        if (d[k] != 0)
            ++n0;
    }
    TarrayE d0(n0 + 1);
    for (int k = 1, j = 0; k <= n; ++k)
        if (d[k] != 0)
            d0[++j] = d[k];

    std::string s = "<i><b>" + markupescaped(name1) + "</b></i><ind x=\"200\"><i><b>" + markupescaped(name2) +
                    "</b></i><br>";
    s += "<b>N:</b><ind x=\"110\">" + std::to_string(n) + "<br>";
    // Every signed figure below (the mean difference, t, Wilcoxon's W and
    // z) is of the differences in this one direction; r, the larger of the
    // two sign counts, has none.
    s += "<b>Differences:</b><ind x=\"110\">" + markupescaped(name1) + " \u2212 " + markupescaped(name2) + "<br>";
    s += twosamplepairedpairline("Mean:", twosamplepairednum(vecmean(vec1)), "<b>Mean:</b>",
                                 twosamplepairednum(vecmean(vec2)));
    s += twosamplepairedpairline("Median:", twosamplepairednum(vecmedian(vec1)), "<b>Median:</b>",
                                 twosamplepairednum(vecmedian(vec2))) +
         "<br>";

    const Tpairedt t = pairedttest(d, exactmax, hooks);
    if (t.zerovariance)
        s += "Zero variance in difference - t test aborted<br><br>";
    else {
        s += title("t test") + "<br>";
        // The mean difference with its sign, as t has it, and its interval
        // around it (the test keeps the size of the mean in t.diff).
        const double h = t.hi - t.diff;
        s += twosamplepairedpairline("Mean difference:", twosamplepairednum(t.mean), "<b>95% conf.:</b>",
                                     "(" + twosamplepairednum(t.mean - h) + " " + twosamplepairednum(t.mean + h) + ")");
        s += twosamplepairedpairline("<i>t :</i>", twosamplepairednum(t.t), meanp, twosamplepairednum(t.p));
        s += t.pexact != MISSING ? pline("Exact:", meanp, t.pexact) + "<br>"
                                 : "Exact test not executed (N>22)<br><br>";
    }

    const Tsigntest sign = signtest(d0);
    s += title("Sign test") + "<br>";
    s += twosamplepairedpairline("<i>r :</i>", std::to_string(sign.r), medianp, twosamplepairednum(sign.p)) + "<br>";

    const Tsignedrank w = signedranktest(d0, exactmax, montecarlo, hooks);
    s += title("Wilcoxon test") + (n0 < 6 ? "<b> (normal approximation inaccurate)</b>" : "") + "<b> :</b><br>";
    // W and z of the rank sum of the positive differences (R's V), so that
    // both lean the way t does: the larger rank sum would not.
    s += "<b><i>W :</i></b><ind x=\"110\">" + twosamplepairednum(w.Wplus) + "<br>";
    s += twosamplepairedpairline("Normal appr. <i>z :</i>", twosamplepairednum(w.zplus), medianp,
                                 twosamplepairednum(w.p));
    s += pline("Monte Carlo (n=99999):", medianp, w.pmonte);
    s += w.pexact != MISSING ? pline("Exact:", medianp, w.pexact) : "Exact test not executed (N>22)<br>";
    return s;
}

TtwosamplepairedForm::TtwosamplepairedForm(QWidget *owner) : Tanalysisframe(owner, twosamplepairedspec) {
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    TMSFMXHTMLText1->settext("Computing ...");
    body()->addWidget(TMSFMXHTMLText1, 1);
    setcopysource({nullptr, TMSFMXHTMLText1});
    // The Monte Carlo line on a long sample takes a while: its progress
    // shows, and it can be stopped.
    showpercentdone();
    offerstop();
    resize(461, 377);
}

bool TtwosamplepairedForm::checkselection() {
    if (columns->numcolumns != 2) {
        dialogs().error("Two columns must be selected");
        return false;
    }
    const Tcolumn &c1 = *columns->columnlist[0];
    const Tcolumn &c2 = *columns->columnlist[1];
    if (c1.nall != c2.nall) {
        dialogs().error("Paired tests require equal number of values in the two columns");
        return false;
    }
    int n = 0, n0 = 0;
    for (int k = 1; k <= c1.nall; ++k)
        if (c1.vec[k] != MISSING && c2.vec[k] != MISSING) {
            ++n;
            if (c1.vec[k] - c2.vec[k] != 0)
                ++n0;
        }
    if (n <= 1) {
        dialogs().error("More than one value pair must be given");
        return false;
    }
    if (n0 == 0) {
        dialogs().error("The samples are identical");
        return false;
    }
    return true;
}

void TtwosamplepairedForm::selectiontaken() {
    const Tcolumn &c1 = *columns->columnlist[0];
    const Tcolumn &c2 = *columns->columnlist[1];
    name1 = c1.name;
    name2 = c2.name;
    N = 0;
    for (int k = 1; k <= c1.nall; ++k)
        if (c1.vec[k] != MISSING && c2.vec[k] != MISSING)
            ++N;
    vec1 = TarrayE(N + 1);
    vec2 = TarrayE(N + 1);
    vec = TarrayE(N + 1);
    N0 = 0;
    for (int k = 1, j = 0; k <= c1.nall; ++k)
        if (c1.vec[k] != MISSING && c2.vec[k] != MISSING) {
            ++j;
            vec1[j] = c1.vec[k];
            vec2[j] = c2.vec[k];
            vec[j] = vec1[j] - vec2[j];
            if (vec[j] != 0)
                ++N0;
        }
    vec0 = TarrayE(N0 + 1);
    for (int k = 1, j = 0; k <= N; ++k)
        if (vec[k] != 0)
            vec0[++j] = vec[k];
}

bool TtwosamplepairedForm::computeresults() {
    if (!columns)
        return false;
    show();
    starttask<std::string>(
        [a = vec1, b = vec2, n1 = name1, n2 = name2](const Trunhooks &hooks) {
            return pairedreport(a, b, n1, n2, hooks);
        },
        [this](std::string &report) { TMSFMXHTMLText1->settext(report); });
    return true;
}
