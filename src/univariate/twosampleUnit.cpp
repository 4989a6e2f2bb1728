/*
 * Turns two samples into report pages of marked-up text, from picking the values out of the
 * selection to showing the finished text. The selection is checked for two columns of at least
 * three values, packed into member vectors without missing values, and then handed by copy in a
 * Ttwosamples to the report functions. Those functions run the tests and return strings without
 * touching a widget, so they can run in a background task, whose finishing callback puts the
 * strings on the pages. The first computation fills the task's pages together, while a page's
 * Recompute button reruns one report with the counts then in its fields. The samples must have
 * been taken before a computation starts.
 */
#include "univariate/twosampleUnit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>
#include <vector>

#include "graph/fcritical.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"
#include "numlib/runpart.h"
#include "numlib/twosample.h"
#include "univariate/twosampletests.h"

namespace {

// The tests here treat the samples as independent, so one column split by group serves as well as
// two columns. The paired window asks for plain columns instead, because its rows must correspond.
const Tanalysisspec twosamplespec{"twosampleForm", "Two-sample tests", "twosample.html", Tanalysisdata::columnsbygroup};

constexpr int twosampledigits = 5;

std::string twosamplenum(double x) { return resulttext(x, twosampledigits); }

// What a task needs of the window, copied: the window may change its
// selection or go away while the task runs.
struct Ttwosamples {
    // Both vectors are 1-based with element 0 unused. Most tests take the sample size from the
    // vector length less one, while the page header and the Epps-Singleton test use N1 and N2, so
    // the two must agree.
    TarrayE x, y;
    std::string name1, name2;
    int N1 = 0, N2 = 0;
};

// The lines every page begins with: title, the two names at tab stop a, and
// the two N values at 100 and b.
std::string header(const Ttwosamples &s, const char *title, int a, int b) {
    const std::string A = std::to_string(a), B = std::to_string(b);
    // Column names are data and may hold characters the markup would interpret, so they are
    // escaped, while the title is inserted as it stands and must be valid markup. The text ends
    // without a line break: the caller adds one or two, depending on the gap its page needs.
    return std::string("<b>") + title + "</b><br><br><i><b>" + markupescaped(s.name1) + "</b></i><ind x=\"" + A +
           "\"><i><b>" + markupescaped(s.name2) + "</b></i><br>" + "<b>N:</b><ind x=\"100\">" + std::to_string(s.N1) +
           "<ind x=\"" + A + "\"><b>N:</b><ind x=\"" + B + "\">" + std::to_string(s.N2);
}

// Means, their intervals and the variances come first because ttests fills them even when a
// variance is zero. Its bootstrap reports the first half of the progress range and its
// permutations the second half, so under the 0 to 25 share given by computeresults the
// permutations start at about 12.5.
std::string treport(const Ttwosamples &s, int bootn, int permn, const Trunhooks &hooks) {
    const Tttests r = ttests(s.x, s.y, bootn, permn, hooks);
    std::string t = header(s, "t tests for equal means", 220, 320) + "<br>";
    t += "<b>Mean:</b><ind x=\"100\">" + twosamplenum(r.m1) + "<ind x=\"220\"><b>Mean:</b><ind x=\"320\">" +
         twosamplenum(r.m2) + "<br>";
    t += "<b>95% conf.:</b><ind x=\"100\">(" + twosamplenum(r.lo1) + " " + twosamplenum(r.hi1) +
         ")<ind x=\"220\"><b>95% conf.:</b><ind x=\"320\">(" + twosamplenum(r.lo2) + " " + twosamplenum(r.hi2) +
         ")<br>";
    t += "<b>Variance:</b><ind x=\"100\">" + twosamplenum(r.V1) + "<ind x=\"220\"><b>Variance:</b><ind x=\"320\">" +
         twosamplenum(r.V2) + "<br><br>";
    // With a zero variance ttests returns before it forms the difference, the t values or the
    // permutation p, so nothing after this point may be printed.
    if (r.zerovariance)
        return t + "<b>Zero variance, can not perform tests<br>";
    // The difference is the absolute one: means 3 and 5 give 2, and so do 5 and 3. Both intervals
    // below are around this unsigned value, the bootstrap replicates having their sign turned when
    // the first mean is not the larger.
    t += "<b>Difference between means:</b><ind x=\"220\">" + twosamplenum(r.d) + "<br>";
    t += "<b>95% conf. interval (parametric):</b><ind x=\"220\">(" + twosamplenum(r.parlo) + " " +
         twosamplenum(r.parhi) + ")<br>";
    // These limits are reflected about the difference: with d = 2 and replicate quantiles 0.5 and
    // 3.1, the interval is 2*2 - 3.1 = 0.9 to 2*2 - 0.5 = 3.5.
    t += "<b>95% conf. interval (bootstrap):</b><ind x=\"220\">(" + twosamplenum(r.bootlo) + " " +
         twosamplenum(r.boothi) + ")<br><br>";
    // The critical value is the 0.975 quantile at N1 + N2 - 2 degrees of freedom, hence two-sided
    // at 0.05. It applies to this pooled t and not to the unequal-variance t on the next line,
    // which has degrees of freedom of its own.
    t += "<b><i>t</i> :</b><ind x=\"100\">" + twosamplenum(r.t) +
         "<ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind x=\"320\">" + twosamplenum(r.p) + "<ind x=\"440\">" +
         "<b>Critical <i>t</i> value (p=0.05):</b><ind x=\"600\">" + twosamplenum(r.tcrit) + "<br>";
    t += "<b>Uneq. var. <i>t</i> :</b><ind x=\"100\">" + twosamplenum(r.tw) +
         "<ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind x=\"320\">" + twosamplenum(r.pw) + "<br>";
    t += "<b>Monte Carlo permutation:</b>" + std::string("<ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind x=\"320\">") +
         twosamplenum(r.pmonte) + "<br>";
    // The exact p is computed only when the two samples together are no larger than
    // twosampleexactmax. Otherwise the line is left out instead of showing a missing value.
    if (r.pexact != MISSING)
        t += "<b>Exact permutation:</b><ind x=\"220\"><b><i>p</i> (same mean)</b>:" + std::string("<ind x=\"320\">") +
             twosamplenum(r.pexact) + "<br>";
    return t;
}

std::string Freport(const Ttwosamples &s, int permn, const Trunhooks &hooks) {
    const Tftests r = ftests(s.x, s.y, permn, hooks);
    std::string t = header(s, "F test for equal variances", 200, 310) + "<br>";
    t += "<b>Variance:</b><ind x=\"100\">" + twosamplenum(r.V1) + "<ind x=\"200\"><b>Variance:</b><ind x=\"310\">" +
         twosamplenum(r.V2) + "<br><br>";
    // The variances above are valid in this case, but F, its p and the degrees of freedom are not
    // set, so the return must come before the critical value is looked up.
    if (r.zerovariance)
        return t + "<b>Zero variance, can not perform tests</b><br>";
    t += "<b><i>F</i> :</b><ind x=\"100\">" + twosamplenum(r.F) +
         "<ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">" + twosamplenum(r.p) + "<br>";
    // The tail passed is 0.025 although the label says 0.05: the permutation counts take F as the
    // larger variance over the smaller, so a two-sided 5% test leaves 2.5% in the upper tail.
    t += "<b>Critical <i>F</i> value (p=0.05):</b><ind x=\"200\">" + twosamplenum(fcritical(r.df1, r.df2, 0.025)) +
         "<br>";
    t += "<b>Monte Carlo permutation:</b>" + std::string("<ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">") +
         twosamplenum(r.pmonte) + "<br>";
    if (r.pexact != MISSING)
        t += "<b>Exact permutation:</b><ind x=\"200\"><b><i>p</i> (same var.)</b>:" + std::string("<ind x=\"310\">") +
             twosamplenum(r.pexact);
    return t;
}

// U is the smaller of the two possible values and z is never negative, so the direction of a
// difference shows only in the mean ranks. For samples 1, 2, 3 and 4, 5, 6 the mean ranks are 2
// and 5, U is 0, and z is (4.5 - 0.5) / sqrt(5.25), about 1.75.
std::string mannreport(const Ttwosamples &s, int permn, const Trunhooks &hooks) {
    const Tmannwhitney r = mannwhit(s.x, s.y, permn, hooks);
    std::string t = header(s, "Mann-Whitney test for equal medians", 200, 310) + "<br>";
    t += "<b>Mean rank:</b><ind x=\"100\">" + twosamplenum(r.meanrank1) +
         "<ind x=\"200\"><b>Mean rank:</b><ind x=\"310\">" + twosamplenum(r.meanrank2) + "<br><br>";
    t += "<b>Mann-Whitn <i>U </i>:</b><ind x=\"100\">" + twosamplenum(r.U) + "<br>" +
         "<b><i>z</i> :</b><ind x=\"100\">" + twosamplenum(r.z) +
         "<ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">" + twosamplenum(r.p) + "<br>";
    t += "<b>Monte Carlo permutation:</b>" + std::string("<ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">") +
         twosamplenum(r.pmonte) + "<br>";
    if (r.pexact != MISSING)
        t += "<b>Exact permutation:</b><ind x=\"200\"><b><i>p</i> (same med.)</b>:" + std::string("<ind x=\"310\">") +
             twosamplenum(r.pexact);
    return t;
}

// The samples are taken by value, unlike in the other reports, because kstests wants vectors it
// may modify. The caller's copy stays as it was.
std::string ksreport(Ttwosamples s, int permn, const Trunhooks &hooks) {
    const Tkstests r = kstests(s.x, s.y, permn, hooks);
    std::string t = header(s, "Kolmogorov-Smirnov test for equal distributions", 200, 310) + "<br><br>";
    t += "<b><i>D</i> :</b><ind x=\"100\">" + twosamplenum(r.D) +
         "<ind x=\"200\"><b><i>p</i> (same dist.)</b>:<ind x=\"310\">" + twosamplenum(r.p) + "<br>";
    t += "<b>Monte Carlo permutation:</b>" +
         std::string("<ind x=\"200\"><b><i>p</i> (same dist.)</b>:<ind x=\"310\">") + twosamplenum(r.pmonte) + "<br>";
    return t;
}

std::string adreport(const Ttwosamples &s, const Trunhooks &hooks) {
    return header(s, "Anderson-Darling test for equal distributions", 230, 330) + "<br><br>" +
           adtestlines(adtest(s.x, s.y, hooks));
}

std::string esreport(const Ttwosamples &s) {
    // These starting values are not shown when the status reports a failure, since eppstestlines
    // then returns its message before reading them.
    double w2 = MISSING, p = 1;
    const int status = eppssingleton(s.N1, s.N2, s.x, s.y, w2, p);
    return header(s, "Epps-Singleton test for equal distributions", 200, 310) + "<br><br>" +
           eppstestlines(status, w2, p, s.N1, s.N2);
}

std::string cvreport(const Ttwosamples &s, int bootn, const Trunhooks &hooks) {
    std::string t = header(s, "Fligner-Kileen test for equal coefficients of variation", 220, 330) + "<br>";
    const Tcvartest r = cvartests(s.x, s.y, bootn, hooks);
    // cvartests stops at the first sample holding a value that is not above zero, so a bad first
    // column is reported alone even if the second is bad too. The deviations are taken of
    // logarithms, which need positive values.
    if (r.nonpositive1)
        return t + "<b>Zero or negative value in column 1</b><br>";
    if (r.nonpositive2)
        return t + "<b>Zero or negative value in column 2</b><br>";
    // The coefficients are percentages: a mean of 10 with a standard deviation of 2 shows as 20.
    t += "<b>CV:</b><ind x=\"100\">" + twosamplenum(r.CV1) + "<ind x=\"220\"><b>CV:</b><ind x=\"330\">" +
         twosamplenum(r.CV2) + "<br>";
    t += "<b>95% conf.:</b><ind x=\"100\">(" + twosamplenum(r.lo1) + " " + twosamplenum(r.hi1) + ")";
    t += "<ind x=\"220\"><b>95% conf.:</b><ind x=\"330\">(" + twosamplenum(r.lo2) + " " + twosamplenum(r.hi2) +
         ")<br><br>";
    // T sums the scores of one sample only: the first if it is strictly smaller, otherwise the
    // second. Its expected value is the mean score times the number of scores summed.
    t += "<b><i>T </i>:</b><ind x=\"100\">" + twosamplenum(r.T) + "<br>" + "<b>Expected <i>T </i>:</b><ind x=\"100\">" +
         twosamplenum(r.E) + "<br>";
    // T and its expectation are already set here, but z and both p values are not, so the page
    // ends with the reason.
    if (r.zerose)
        return t + "<br>Zero standard error on <i>T</i>, <i>z</i> test failed<br>";
    // The one-tailed p is half the two-tailed one, whatever the sign of z, so it refers to the
    // side on which z fell. A z of 1.96 or -1.96 gives about 0.025 and 0.05.
    t += "<b><i>z </i>:</b><ind x=\"100\">" + twosamplenum(r.z) + "<br>" +
         "<b><i>p</i> (one-tailed):</b><ind x=\"100\">" + twosamplenum(r.p1) + "<br>" +
         "<b><i>p</i> (two-tailed):</b><ind x=\"100\">" + twosamplenum(r.p2) + "<br>";
    return t;
}

} // namespace

std::string adtestlines(const Tadtest &r) {
    // This p is shown with 4 digits instead of the usual 5. It comes from adprob, a piecewise
    // approximation that gives exactly 0 from Z = 5 upwards and 1 below Z = -1.1.
    std::string t = "<b><i>A<sup>2</sup><sub>mn</sub></i> :</b><ind x=\"100\">" + twosamplenum(r.A2) + "<br>" +
                    "<b><i>Z</i> :</b><ind x=\"100\">" + twosamplenum(r.Z) +
                    "<ind x=\"230\"><b><i>p</i> (same dist.)</b>:<ind x=\"330\">" + resulttext(r.p, 4) + "<br>";
    // pmonte has a meaning only when permuted is set, which adtest does for pooled sizes below
    // admaxpermsize. The 999 in the label is plain text and must be kept in step with
    // adpermutations.
    if (r.permuted)
        t += "<b>Monte Carlo permutation, N=999:</b>" +
             std::string("<ind x=\"230\"><b><i>p</i> (same dist.)</b>:<ind x=\"330\">") + twosamplenum(r.pmonte) +
             "<br>";
    else
        t += "<br>Monte Carlo permutation test not executed because of large sample size<br>";
    return t;
}

std::string eppstestlines(int status, double w2, double p, int N1, int N2) {
    // Both failure statuses are handled before w2 and p are used, as neither describes a result
    // then.
    if (status == EPPS_ZEROIQR)
        return "Epps-Singleton test can not be computed (zero interquartile range)<br>";
    if (status == EPPS_SVDFAILED)
        return "Epps-Singleton test can not be computed (SVD failed)<br>";
    std::string t = "<b><i>W2</i> :</b><ind x=\"100\">" + twosamplenum(w2) +
                    "<ind x=\"200\"><b><i>p</i> (same dist.)</b>:<ind x=\"310\">" + twosamplenum(p) + "<br><br>";
    // The condition is worked out again from the sizes, since the status does not carry it. Both
    // samples must be below 25: sizes 24 and 25 do not print the line.
    if (N1 < 25 && N2 < 25)
        t += "Small sample correction was applied<br><br>";
    // The comparison uses the unrounded p and is strict, so a p of exactly 0.05 counts as not
    // significant.
    t += p < 0.05 ? "Distributions are significantly different<br>" : "Distributions are not significantly different<br>";
    return t;
}

namespace {

// A page: the report beside its count fields and Recompute button.
QWidget *twosamplepagewith(Treporttext *report, std::vector<std::pair<const char *, QLineEdit *>> fields,
                           QPushButton *recompute) {
    // The page is made without a parent, and the row layout installed on it makes the report,
    // fields and button its children.
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->addWidget(report, 1);
    // Without a button the page is the report alone, and any fields passed are ignored.
    if (recompute) {
        auto *side = new QVBoxLayout;
        for (auto [label, edit] : fields) {
            edit->setAlignment(Qt::AlignRight);
            side->addWidget(labelled(label, edit));
        }
        side->addWidget(recompute);
        side->addStretch();
        row->addLayout(side);
    }
    return page;
}

// The member order matters: computeresults fills this by position with seven strings of the same
// type, so a swapped pair would compile and show reports on the wrong pages.
struct Tmainreports {
    std::string t, F, mann, ks, ad, es, cvar;
};

} // namespace

TtwosampleForm::TtwosampleForm(QWidget *owner) : Tanalysisframe(owner, twosamplespec) {
    auto report = [](const char *name) { return named(new Treporttext, name); };
    t_HTMLText = report("t_HTMLText");
    F_HTMLText = report("F_HTMLText");
    mann_HTMLText = report("mann_HTMLText");
    mood_HTMLText = report("mood_HTMLText");
    ks_HTMLText = report("ks_HTMLText");
    ad_HTMLText = report("ad_HTMLText");
    es_HTMLText = report("es_HTMLText");
    cvar_HTMLText = report("cvar_HTMLText");
    // Only the t page gets a waiting text. It is the page brought to the front below, and the
    // task's callback replaces the text.
    t_HTMLText->settext("Computing ...");

    // Counts one below a power of ten give round positions and p steps. With 999
    // coefficient-of-variation replicates the limits are the sorted replicates 25 and 975, and 999
    // Kolmogorov-Smirnov permutations make 1/1000 the smallest p.
    bootEdit = edit("bootEdit", "9999");
    permEdit = edit("permEdit", "9999");
    F_permEdit = edit("F_permEdit", "9999");
    mann_permEdit = edit("mann_permEdit", "9999");
    ks_permEdit = edit("ks_permEdit", "999");
    CV_bootEdit = edit("CV_bootEdit", "999");
    computeButton = button("computeButton", "Recompute");
    F_computeButton = button("F_computeButton", "Recompute");
    mann_computeButton = button("mann_computeButton", "Recompute");
    ks_computeButton = button("ks_computeButton", "Recompute");
    cvar_computeButton = button("cvar_computeButton", "Recompute");
    for (QPushButton *b : {computeButton, F_computeButton, mann_computeButton, ks_computeButton, cvar_computeButton})
        addcomputecontrol(b);

    addpage("t test", {nullptr, t_HTMLText},
            twosamplepagewith(t_HTMLText, {{"Bootstrap N:", bootEdit}, {"Permutation N:", permEdit}}, computeButton));
    addpage("F test", {nullptr, F_HTMLText},
            twosamplepagewith(F_HTMLText, {{"Permutation N:", F_permEdit}}, F_computeButton));
    addpage("Mann-Whitney", {nullptr, mann_HTMLText},
            twosamplepagewith(mann_HTMLText, {{"Permutation N:", mann_permEdit}}, mann_computeButton));
    addpage("Mood median", {nullptr, mood_HTMLText}, twosamplepagewith(mood_HTMLText, {}, nullptr));
    addpage("Kolm-Smirnov", {nullptr, ks_HTMLText},
            twosamplepagewith(ks_HTMLText, {{"Permutation N:", ks_permEdit}}, ks_computeButton));
    addpage("Anderson", {nullptr, ad_HTMLText}, twosamplepagewith(ad_HTMLText, {}, nullptr));
    addpage("Epps-Singleton", {nullptr, es_HTMLText}, twosamplepagewith(es_HTMLText, {}, nullptr));
    addpage("Coeff of variation", {nullptr, cvar_HTMLText},
            twosamplepagewith(cvar_HTMLText, {{"Bootstrap N:", CV_bootEdit}}, cvar_computeButton));
    TabControl1->setCurrentIndex(0);

    connect(computeButton, &QPushButton::clicked, this, &TtwosampleForm::computeButtonClick);
    connect(F_computeButton, &QPushButton::clicked, this, &TtwosampleForm::F_computeButtonClick);
    connect(mann_computeButton, &QPushButton::clicked, this, &TtwosampleForm::mann_computeButtonClick);
    connect(ks_computeButton, &QPushButton::clicked, this, &TtwosampleForm::ks_computeButtonClick);
    connect(cvar_computeButton, &QPushButton::clicked, this, &TtwosampleForm::cvar_computeButtonClick);
    // Wide enough for the critical t at tab stop 600 of the t page.
    // Its permutations and bootstraps show their progress and can be
    // stopped; what was shown stays.
    showpercentdone();
    offerstop();
    resize(900, 420);
}

bool TtwosampleForm::checkselection() {
    // selectiontaken reads columnlist[0] and columnlist[1] without a test of its own, so it relies
    // on this one.
    if (columns->numcolumns != 2) {
        dialogs().error("Two columns or groups must be selected");
        return false;
    }
    for (const TcolumnP &c : columns->columnlist)
        if (c->n < 3) {
            dialogs().error("At least 3 values required for each sample");
            return false;
        }
    return true;
}

// Packs the known values of each column into a 1-based vector and records the sizes and names. A
// column 5, MISSING, 7 with n = 2 becomes v[1] = 5, v[2] = 7 and returns 2.
void TtwosampleForm::selectiontaken() {
    auto known = [](const Tcolumn &c, TarrayE &v) {
        // The length must be exactly n + 1, because the tests derive the sample size from it.
        v = TarrayE(c.n + 1);
        int k = 0;
        // The second condition keeps the packing inside the vector by stopping once n values are
        // stored.
        for (int i = 1; i < c.vec.length() && k < c.n; ++i)
            if (c.vec[i] != MISSING)
                v[++k] = c.vec[i];
        return k;
    };
    const Tcolumn &c1 = *columns->columnlist[0];
    const Tcolumn &c2 = *columns->columnlist[1];
    N1 = known(c1, vec1);
    N2 = known(c2, vec2);
    name1 = c1.name;
    name2 = c2.name;
}

// Runs directly, without a task, since the test is a single pass over a 2 by 2 table with no
// resampling. Values equal to the pooled median count as not above it. For 1, 2, 3 and 4, 5, 6 the
// median is 3.5, each expected count is 1.5, and chi2 is 4 * 2.25 / 1.5 = 6.
void TtwosampleForm::moodtests() {
    const Tmood r = moodtest(vec1, vec2);
    const Ttwosamples s{vec1, vec2, name1, name2, N1, N2};
    mood_HTMLText->settext(header(s, "Mood test for equal medians", 200, 310) + "<br><br>" +
                           "<b>Chi<sup>2</sup>:</b><ind x=\"100\">" + twosamplenum(r.chi2) +
                           "<ind x=\"200\"><b><i>p</i> (same med.):</b>" + "<ind x=\"310\">" + twosamplenum(r.p) +
                           "<br>");
}

bool TtwosampleForm::computeresults() {
    if (!columns)
        return false;
    // Each count is read only if the one before it was accepted, so the first failure ends the
    // reading. An empty cvbootn therefore means that some count failed, and one test covers all
    // six before they are dereferenced below.
    const auto bootn = readcount(*bootEdit, "Bootstrap N:");
    const auto permn = bootn ? readcount(*permEdit, "Permutation N:") : std::nullopt;
    const auto Fpermn = permn ? readcount(*F_permEdit, "Permutation N:") : std::nullopt;
    const auto mannpermn = Fpermn ? readcount(*mann_permEdit, "Permutation N:") : std::nullopt;
    const auto kspermn = mannpermn ? readcount(*ks_permEdit, "Permutation N:") : std::nullopt;
    const auto cvbootn = kspermn ? readcount(*CV_bootEdit, "Bootstrap N:") : std::nullopt;
    if (!cvbootn)
        return false;
    // Comes after the counts are accepted, so a rejected count leaves the Mood page unchanged
    // along with the others.
    moodtests();
    // The work function captures copies only and never this, while the callback that captures this
    // is the part that sets widgets. The braced list runs its reports from left to right, which
    // makes the progress shares follow each other. The Epps-Singleton report has no share because
    // it takes no hooks.
    starttask<Tmainreports>(
        [s = Ttwosamples{vec1, vec2, name1, name2, N1, N2}, b = *bootn, p = *permn, fp = *Fpermn, mp = *mannpermn,
         kp = *kspermn, cb = *cvbootn](const Trunhooks &hooks) {
            // Each page's loops show as a share of the bar, in the order
            // they run.
            return Tmainreports{treport(s, b, p, runpart(hooks, 0, 25)),
                                Freport(s, fp, runpart(hooks, 25, 40)),
                                mannreport(s, mp, runpart(hooks, 40, 60)),
                                ksreport(s, kp, runpart(hooks, 60, 80)),
                                adreport(s, runpart(hooks, 80, 90)),
                                esreport(s),
                                cvreport(s, cb, runpart(hooks, 90, 100))};
        },
        [this](Tmainreports &r) {
            // The pages change together here, once all the reports exist, so no page shows a
            // partial result of this run.
            t_HTMLText->settext(r.t);
            F_HTMLText->settext(r.F);
            mann_HTMLText->settext(r.mann);
            ks_HTMLText->settext(r.ks);
            ad_HTMLText->settext(r.ad);
            es_HTMLText->settext(r.es);
            cvar_HTMLText->settext(r.cvar);
        });
    return true;
}

// Reruns the t page alone, from the samples already taken and the counts now in its two fields.
// Its hooks are passed on undivided, so this one report spans the whole progress range.
void TtwosampleForm::computeButtonClick() {
    const auto bootn = readcount(*bootEdit, "Bootstrap N:");
    const auto permn = bootn ? readcount(*permEdit, "Permutation N:") : std::nullopt;
    // permn is empty if either count failed, so bootn needs no test of its own.
    if (!columns || !permn)
        return;
    starttask<std::string>([s = Ttwosamples{vec1, vec2, name1, name2, N1, N2}, b = *bootn,
                            p = *permn](const Trunhooks &hooks) { return treport(s, b, p, hooks); },
                           [this](std::string &r) { t_HTMLText->settext(r); });
}

void TtwosampleForm::F_computeButtonClick() {
    const auto permn = readcount(*F_permEdit, "Permutation N:");
    if (!columns || !permn)
        return;
    starttask<std::string>([s = Ttwosamples{vec1, vec2, name1, name2, N1, N2},
                            p = *permn](const Trunhooks &hooks) { return Freport(s, p, hooks); },
                           [this](std::string &r) { F_HTMLText->settext(r); });
}

void TtwosampleForm::mann_computeButtonClick() {
    const auto permn = readcount(*mann_permEdit, "Permutation N:");
    if (!columns || !permn)
        return;
    starttask<std::string>([s = Ttwosamples{vec1, vec2, name1, name2, N1, N2},
                            p = *permn](const Trunhooks &hooks) { return mannreport(s, p, hooks); },
                           [this](std::string &r) { mann_HTMLText->settext(r); });
}

void TtwosampleForm::ks_computeButtonClick() {
    const auto permn = readcount(*ks_permEdit, "Permutation N:");
    if (!columns || !permn)
        return;
    starttask<std::string>([s = Ttwosamples{vec1, vec2, name1, name2, N1, N2},
                            p = *permn](const Trunhooks &hooks) { return ksreport(s, p, hooks); },
                           [this](std::string &r) { ks_HTMLText->settext(r); });
}

void TtwosampleForm::cvar_computeButtonClick() {
    const auto bootn = readcount(*CV_bootEdit, "Bootstrap N:");
    if (!columns || !bootn)
        return;
    // This count drives only the two confidence intervals, each drawing that many replicates. T, z
    // and the p values involve no random draws, so they stay the same from one recompute to the
    // next.
    starttask<std::string>([s = Ttwosamples{vec1, vec2, name1, name2, N1, N2},
                            b = *bootn](const Trunhooks &hooks) { return cvreport(s, b, hooks); },
                           [this](std::string &r) { cvar_HTMLText->settext(r); });
}
