/*
 * Runs four tests of one column against a typed number and shows each result as marked-up text on
 * its own tab. checkselection admits a single column with at least two values, selectiontaken
 * copies its known values into vec and N, and computeresults prepares the pages without testing
 * anything. A page's Compute then parses its edit, starts a background task that reads vec through
 * a pointer, and passes the result to the matching report method. The pages share only that
 * sample, so it must stay unchanged while a task runs.
 */
#include "univariate/onesampleUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>

#include "numlib/descriptive.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"
#include "univariate/binomiallimits.h"
#include "univariate/onesampletests.h"

namespace {

const Tanalysisspec onesamplespec{"onesampleForm", "One-sample tests", "onesample.html", Tanalysisdata::columns};

std::string onesamplenum(double x) { return resulttext(x, 5); }
std::string num4(double x) { return resulttext(x, 4); }

// A page: its label and edit with "Compute" above the report.
QWidget *pagewith(const char *label, QLineEdit *edit, QPushButton *compute, Treporttext *report) {
    auto *page = new QWidget;
    // A layout constructed on page is installed there, so the widgets added below become children
    // of page and are deleted with it.
    auto *v = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(qs(label)));
    row->addWidget(edit);
    row->addWidget(compute);
    row->addStretch();
    v->addLayout(row);
    // The stretch factor gives the report the spare height; the row above keeps its natural size.
    v->addWidget(report, 1);
    return page;
}

// The edit's number, or false.
bool typed(const QLineEdit &edit, double &v) { return trystrtofloat(edit.text().trimmed().toStdString(), v); }

// The text is echoed as the user wrote it, so 1.50 is not shown as 1.5; it is escaped because it
// is joined into report markup.
std::string astyped(const QLineEdit &edit) { return markupescaped(edit.text().toStdString()); }

// The values of vec[1..N] minus m0 that differ from 0.
TarrayE differences(const TarrayE &vec, int N, double m0) {
    // Counts first, because signedranktest takes its n from the array's length, so the array must
    // fit exactly. Both passes need the same condition. For values 3, 5, 5, 8 and m0 = 5, n is 2
    // and d[1..2] is -2, 3. If every value equals m0 only the unused element 0 remains, which
    // signedranktest treats as n = 0.
    int n = 0;
    for (int i = 1; i <= N; ++i)
        if (vec[i] != m0)
            ++n;
    TarrayE d(n + 1);
    int k = 0;
    for (int i = 1; i <= N; ++i)
        if (vec[i] != m0)
            d[++k] = vec[i] - m0;
    return d;
}

} // namespace

TonesampleForm::TonesampleForm(QWidget *owner) : Tanalysisframe(owner, onesamplespec) {
    auto report = [](const char *name) { return named(new Treporttext, name); };
    t_HTMLText = report("t_HTMLText");
    wilcox_HTMLText = report("wilcox_HTMLText");
    single_HTMLText = report("single_HTMLText");
    binom_HTMLText = report("binom_HTMLText");
    meanEdit = edit("meanEdit", "0");
    medianEdit = edit("medianEdit", "0");
    singleEdit = edit("singleEdit", "0");
    // computeresults replaces this 0 with 0.5; binomtest refuses 0 itself.
    binomEdit = edit("binomEdit", "0");
    tcomputeButton = button("tcomputeButton", "Compute");
    wilcox_computeButton = button("wilcox_computeButton", "Compute");
    single_computeButton = button("single_computeButton", "Compute");
    binom_computeButton = button("binom_computeButton", "Compute");

    named(addpage("t test", {nullptr, t_HTMLText}, pagewith("Given mean:", meanEdit, tcomputeButton, t_HTMLText)),
          "ttestTabItem");
    named(addpage("Wilcoxon test", {nullptr, wilcox_HTMLText},
                  pagewith("Given median:", medianEdit, wilcox_computeButton, wilcox_HTMLText)),
          "wilcoxonTabItem");
    named(addpage("Single-case", {nullptr, single_HTMLText},
                  pagewith("Single case:", singleEdit, single_computeButton, single_HTMLText)),
          "singleTabItem");
    named(addpage("Binomial prop.", {nullptr, binom_HTMLText},
                  pagewith("Proportion:", binomEdit, binom_computeButton, binom_HTMLText)),
          "binomTabItem");
    TabControl1->setCurrentIndex(0);

    for (QPushButton *b : {tcomputeButton, wilcox_computeButton, single_computeButton, binom_computeButton})
        addcomputecontrol(b);
    connect(tcomputeButton, &QPushButton::clicked, this, &TonesampleForm::ttest);
    connect(wilcox_computeButton, &QPushButton::clicked, this, &TonesampleForm::wilcoxontest);
    connect(single_computeButton, &QPushButton::clicked, this, &TonesampleForm::singletest);
    connect(binom_computeButton, &QPushButton::clicked, this, &TonesampleForm::binomtest);
    resize(520, 400);
}

bool TonesampleForm::checkselection() {
    // The count is checked first, so columnlist[0] is read only when exactly one column is
    // selected.
    if (columns->numcolumns != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    if (columns->columnlist[0]->n <= 1) {
        dialogs().error("More than one value must be given");
        return false;
    }
    return true;
}

void TonesampleForm::selectiontaken() {
    const Tcolumn &c = *columns->columnlist[0];
    // The tests take their sample size from vec's length, not from N, so c.n has to be the number
    // of known values. With c.n = 3 and cells 4, MISSING, 7, 9, vec[1..3] becomes 4, 7, 9 and N
    // ends at 3. The N < c.n bound keeps the writes inside the array.
    vec = TarrayE(c.n + 1);
    N = 0;
    for (int i = 1; i < c.vec.length() && N < c.n; ++i)
        if (c.vec[i] != MISSING)
            vec[++N] = c.vec[i];
}

bool TonesampleForm::computeresults() {
    if (!columns)
        return false;
    // A new sample: no test is run until its Compute; the binomial report
    // keeps its earlier text.
    t_HTMLText->settext("");
    wilcox_HTMLText->settext("");
    single_HTMLText->settext("");
    // Each new sample puts the proportion back to 0.5, while the other three edits keep what was
    // typed.
    binomEdit->setText(QString::fromStdString(floattostr(0.5)));
    computesonrequest();
    return true;
}

// Each test runs as a task on its page's Compute; the task reads the kept
// sample, which stays while the window computes.

void TonesampleForm::ttest() {
    // Without a column, or while processing is set, the click is ignored and the report stays as
    // it was.
    if (!columns || processing)
        return;
    double mu0 = 0;
    if (!typed(*meanEdit, mu0)) {
        t_HTMLText->settext("Invalid value for mean<br>");
        return;
    }
    // The number and its text are captured at the start, so editing the field during the run
    // cannot make the report disagree with the test.
    starttask<Tonesamplet>([v = &vec, mu0](const Trunhooks &) { return onesamplettest(*v, mu0); },
                           [this, given = astyped(*meanEdit)](Tonesamplet &r) { treport(r, given); });
}

void TonesampleForm::treport(const Tonesamplet &r, const std::string &given) {
    if (r.zerovariance) {
        t_HTMLText->settext("Zero variance in data, can not compute<br>");
        return;
    }
    std::string s = "<b>Given mean:</b><ind x=\"130\">" + given + "<br>";
    s += "<b>Sample mean:</b><ind x=\"130\">" + onesamplenum(r.mean) + "<br>";
    s += "<b>95% conf. interval:</b><ind x=\"130\">(" + onesamplenum(r.lo) + " " + onesamplenum(r.hi) + ")<br>";
    // The difference is the absolute one, so its interval is not simply the mean's interval
    // shifted by the given value. For mean 4, given mean 5 and half-width 2, the mean has (2, 6)
    // and the difference 1 has (-1, 3).
    s += "<b>Difference:</b><ind x=\"130\">" + onesamplenum(r.diff) + "<br>";
    s += "<b>95% conf. interval:</b><ind x=\"130\">(" + onesamplenum(r.difflo) + " " + onesamplenum(r.diffhi) +
         ")<br><br>";
    s += "<b><i>t</i> :</b><ind x=\"130\">" + onesamplenum(r.t) + "<br>";
    s += "<b><i>p</i> (same mean)</b>:<ind x=\"130\">" + onesamplenum(r.p) + "<br><br>";
    s += r.p < 0.05 ? "Means are significantly different<br>" : "Means are not significantly different</br>";
    t_HTMLText->settext(s);
}

void TonesampleForm::wilcoxontest() {
    if (!columns || processing)
        return;
    double m0 = 0;
    if (!typed(*medianEdit, m0)) {
        wilcox_HTMLText->settext("Invalid value for median<br>");
        return;
    }
    starttask<Twilcoxonrun>(
        [v = &vec, n = N, m0](const Trunhooks &) {
            // Values equal to m0 are left out of the ranking but still count in the median. The
            // exact test runs up to 12 differences, at most 4096 sign patterns, and 0 replicates
            // means no Monte Carlo p. The 12 must agree with the limit in wilcoxonreport.
            return Twilcoxonrun{signedranktest(differences(*v, n, m0), 12, 0, {}), vecmedian(*v)};
        },
        [this, given = astyped(*medianEdit)](Twilcoxonrun &w) { wilcoxonreport(w, given); });
}

void TonesampleForm::wilcoxonreport(const Twilcoxonrun &w, const std::string &given) {
    const Tsignedrank &r = w.test;
    // r.n counts the non-zero differences, not the sample: 8 values of which 3 equal the given
    // median give 5 and show this warning.
    std::string s = r.n < 6 ? "Normal approximation inaccurate (N<6)</br><br>" : "";
    s += "<b>Given median:</b><ind x=\"120\">" + given + "<br>";
    s += "<b>Sample median:</b><ind x=\"120\">" + onesamplenum(w.median) + "<br>";
    s += "<b><i>W</i> :</b><ind x=\"120\">" + onesamplenum(r.W) + "<br>";
    s += "<b>Normal appr. <i>z :</i></b><ind x=\"120\">" + onesamplenum(r.z) + "<br>";
    s += "<b><i>p</i> (same median)</b>:<ind x=\"120\">" + onesamplenum(r.p) + "<br>";
    // The verdict follows the exact p wherever there is one, as the two can disagree: five untied
    // differences, all positive, give W = 15 with a normal p of about 0.043 but an exact p of 2/32
    // = 0.0625, hence not significant.
    double p = r.p;
    if (r.n > 12)
        s += "Exact test not executed (N>12)<br><br>";
    else {
        s += "<b><i>p</i> (exact)</b>:<ind x=\"120\">" + onesamplenum(r.pexact) + "<br><br>";
        p = r.pexact;
    }
    s += p < 0.05 ? "Medians are significantly different<br>" : "Medians are not significantly different</br>";
    wilcox_HTMLText->settext(s);
}

void TonesampleForm::singletest() {
    if (!columns || processing)
        return;
    double x0 = 0;
    if (!typed(*singleEdit, x0)) {
        single_HTMLText->settext("Invalid value for mean<br>");
        return;
    }
    starttask<Tsinglecase>([v = &vec, x0](const Trunhooks &) { return singlecasetest(*v, x0); },
                           [this](Tsinglecase &r) { singlereport(r); });
}

void TonesampleForm::singlereport(const Tsinglecase &r) {
    if (r.zerovariance) {
        single_HTMLText->settext("Zero variance in data, can not compute<br>");
        return;
    }
    std::string s = "<b>Sample mean:</b><ind x=\"120\">" + onesamplenum(r.mean) + "<br><br>";
    s += "<b>Z:</b><ind x=\"120\">" + onesamplenum(r.Z) + "<br>";
    s += "<b>p(two tailed):</b><ind x=\"120\">" + onesamplenum(r.pZ) + "<br><br>";
    s += "<b>t:</b><ind x=\"120\">" + onesamplenum(r.t) + "<br>";
    s += "<b>p(two tailed):</b><ind x=\"120\">" + onesamplenum(r.pt) + "<br><br>";
    // The verdict rests on t, which allows for the mean and deviation being estimated from the
    // sample. With 4 values and Z = 2, pZ is about 0.046, but t is 1.79 on 3 degrees of freedom
    // and pt about 0.17.
    s += r.pt < 0.05 ? "Single case is significantly different from sample"
                     : "Single case is not significantly different from sample";
    single_HTMLText->settext(s);
}

void TonesampleForm::binomtest() {
    if (!columns || processing)
        return;
    double p0 = 0;
    // A proportion of 0 or 1 has no normal test (its Z divides by 0).
    if (!typed(*binomEdit, p0) || !(p0 > 0 && p0 < 1)) {
        binom_HTMLText->settext("Invalid value for proportion<br>");
        return;
    }
    starttask<Tbinomialrun>(
        [v = &vec, p0](const Trunhooks &) {
            // The test comes first because binomiallimits works from its counts. Any non-zero
            // value counts towards k, so 0, 1, 1, 0, 5 gives k = 3 and N = 5.
            Tbinomialrun b{binomialproptest(*v, p0), 0, 1};
            binomiallimits(b.test.k, b.test.N, b.lo, b.hi);
            return b;
        },
        [this, p0](Tbinomialrun &b) { binomreport(b, p0); });
}

void TonesampleForm::binomreport(const Tbinomialrun &b, double p0) {
    const Tbinomialprop &r = b.test;
    const double lo = b.lo, hi = b.hi;
    std::string s = "<b>Sample proportion:</b><ind x=\"160\">" + onesamplenum(r.phat) + "<br>";
    s += "<b><i>N</i> </b>:<ind x=\"160\">" + std::to_string(r.N) + "<br>";
    s += "<b>95% conf. (exact):</b><ind x=\"160\">(" + num4(lo) + " " + num4(hi) + ")<br>";
    // The normal interval is not clipped to 0..1: a proportion of 0.9 with N = 10 gives about
    // (0.714, 1.086). At a sample proportion of 0 or 1 its width is zero.
    s += "<b>95% conf. (normal):</b><ind x=\"160\">(" + num4(r.normallo) + " " + num4(r.normalhi) + ")<br><br>";
    s += "<b>Hypothetical proportion:</b><ind x=\"160\">" + onesamplenum(p0) + "<br><br>";
    s += "<b><i>Z</i> </b>:<ind x=\"160\">" + onesamplenum(r.Z) + "<br>";
    s += "<b><i>p</i> (same)</b>:<ind x=\"160\">" + onesamplenum(r.p) + "<br><br>";
    binom_HTMLText->settext(s);
}
