#include "anova/contingencyUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "numlib/fisherexact.h"
#include "platform/background.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"

namespace {

const Tanalysisspec contingencyspec{"contingencyForm", "Contingency table", "contigency.html", Tanalysisdata::array};

constexpr int digits = 5;

std::string contingencynum(double x) { return resulttext(x, digits); }

// A p that a Monte Carlo loop or the exact test could not give.
std::string pornotavailable(double p) { return p == MISSING ? "Not available" : contingencynum(p); }

std::string withthousands(int64_t v) {
    std::string s = std::to_string(v);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<std::size_t>(i), ",");
    return s;
}

// Why the exact test has no p, for the line under "Not available": the
// table's size against the test's limits, or the failure the test met;
// then where to look instead.
std::string whynotavailable(const std::string &errmsg, const Tcounttable &table, int r, int c, bool montecarlo) {
    std::string why;
    if (errmsg == fishermsg::toolarge) {
        // Saturated past the largest total the test takes, so that huge
        // counts cannot overflow the sum.
        int64_t total = 0;
        for (int i = 1; i <= r; ++i)
            for (int j = 1; j <= c; ++j)
                total = std::min(total + table[i][j], fisherlargetotal + 1);
        const int cells = r * c;
        const std::string counts = total > fisherlargetotal ? "more than " + withthousands(fisherlargetotal)
                                                            : withthousands(total);
        const std::string size = "The table of " + std::to_string(cells) + " cells holds " + counts + " counts: ";
        if (cells > fishermaxcells)
            why = size + "the exact test takes at most " + std::to_string(fishermaxcells) + " cells.";
        else if (total > fisherlargetotal)
            why = size + "the exact test takes at most " + withthousands(fisherlargetotal) + " counts.";
        else
            why = size + "the exact test takes at most " + std::to_string(fishersmalltotal) +
                  " counts in a table of more than " + std::to_string(fishersmallcells) + " cells.";
    } else {
        why = markupescaped(errmsg) + ".";
    }
    if (montecarlo)
        why += " The Monte Carlo <i>p</i> above tests the same association.";
    return why + "<br>";
}

// What the exact test needs of the window, copied: the window may take a
// new selection or go away while it runs.
struct Texactinput {
    int r = 0, c = 0;
    std::vector<int64_t> table; // column-major
    std::function<double()> clock;
};

Tfisherresult exacttest(const Texactinput &in, const Trunhooks &taskhooks) {
    // The engine reads only its clock while it computes: a window going
    // away makes the clock jump past the time limit, so the task stops at
    // once instead of keeping the window's destruction waiting.
    Trunhooks hooks = taskhooks;
    hooks.clock = [&taskhooks, clock = in.clock, last = 0.0]() mutable {
        last = taskhooks.goon(-1) ? (clock ? clock() : Trunhooks{}.seconds()) : last + 3600;
        return last;
    };
    // Any failure becomes the test's message, so the hand-back writes the
    // report on every path.
    try {
        // Without the chi-square shortcut of sub-tables: the exact p itself.
        return fexact(in.r, in.c, in.table.data(), in.r, -1.0, 0.0, 0.0, hooks);
    } catch (...) {
        Tfisherresult failed;
        failed.error = "The computation failed: " + currentexceptiontext();
        return failed;
    }
}

} // namespace

TcontingencyForm::TcontingencyForm(QWidget *owner) : Tanalysisframe(owner, contingencyspec) {
    contingency_HTMLText = named(new Treporttext, "contingency_HTMLText");
    permEdit = edit("permEdit", "9999");
    permEdit->setAlignment(Qt::AlignRight);
    computeButton = button("computeButton", "Recompute");
    expectedCheck = check("expectedCheck", "Sample vs. expected");
    residCombo = combo("residCombo", {"Raw residuals", "Standardized residuals", "Adjusted residuals", "Expected values"});
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    addcomputecontrol(computeButton);
    // The mode's Monte Carlo p is computed again when it changes: not while
    // a run goes on.
    addcomputecontrol(expectedCheck);

    TabItemTests = named(new QWidget, "TabItemTests");
    {
        auto *row = new QHBoxLayout(TabItemTests);
        row->addWidget(contingency_HTMLText, 1);
        auto *side = new QVBoxLayout;
        side->addWidget(labelled("Permutation N:", permEdit));
        side->addWidget(computeButton);
        side->addWidget(expectedCheck);
        side->addStretch();
        row->addLayout(side);
    }
    TabItemResiduals = named(new QWidget, "TabItemResiduals");
    {
        auto *col = new QVBoxLayout(TabItemResiduals);
        col->addLayout(buttonrow({residCombo}));
        col->addWidget(TMSFMXGrid1, 1);
    }
    addpage("Tests", {nullptr, contingency_HTMLText}, TabItemTests);
    addpage("Residuals", {TMSFMXGrid1}, TabItemResiduals);
    TabControl1->setCurrentIndex(0);
    // The Monte Carlo p of a large table takes a while: its progress shows,
    // and it can be stopped.
    showpercentdone();
    offerstop();

    connect(computeButton, &QPushButton::clicked, this, &TcontingencyForm::computeButtonClick);
    connect(expectedCheck, &QCheckBox::toggled, this, &TcontingencyForm::expectedCheckChange);
    connect(residCombo, &QComboBox::currentIndexChanged, this, &TcontingencyForm::residComboChange);
    resize(640, 420);
}

bool TcontingencyForm::checkselection() {
    // One row (or one column) has no degrees of freedom: chi-square 0 and
    // p 1 would read as a test of no association.
    if (arr->numrows < 2 || arr->numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    for (int i = 1; i <= arr->numrows; ++i)
        for (int j = 1; j <= arr->numcolumns; ++j)
            if (arr->arr[i][j] == MISSING) {
                dialogs().error("Missing values not supported");
                return false;
            }
    if (!countsnonnegative(*arr))
        return false;
    // Without a single count (values below 1 count 0) there are no expected
    // values and no degrees of freedom to test on.
    bool anycount = false;
    for (int i = 1; i <= arr->numrows && !anycount; ++i)
        for (int j = 1; j <= arr->numcolumns && !anycount; ++j)
            anycount = std::trunc(arr->arr[i][j]) != 0;
    if (!anycount) {
        dialogs().error("All counts are zero");
        return false;
    }
    return true;
}

namespace {

// Where the mode cannot take the table: the message, or "".
std::string chisquarerefusal(bool independence, int c) {
    return !independence && c != 2 ? "Two columns required (sample and expected values)" : "";
}

// The two tests of a new selection, one task.
struct Tcontingencyrun {
    Tfisherresult exact;
    Tchisquare chi;
};

} // namespace

bool TcontingencyForm::computeresults() {
    const auto nrep = readcount(*permEdit, "Permutation N:");
    if (!nrep)
        return false;
    const int r = arr->numrows, c = arr->numcolumns;
    const bool independence = !expectedCheck->isChecked();
    if (const std::string why = chisquarerefusal(independence, c); !why.empty()) {
        dialogs().error(why);
        return false;
    }
    arrI = truncatedtable(arr->arr, r, c);
    Texactinput in{r, c, {}, exactclock};
    in.table.reserve(static_cast<std::size_t>(r) * c);
    for (int j = 1; j <= c; ++j)
        for (int i = 1; i <= r; ++i)
            in.table.push_back(arrI[i][j]);

    contingency_HTMLText->settext("Processing ...");
    exact_err = false;
    errmsg.clear();
    fisherp = MISSING;
    show();
    starttask<Tcontingencyrun>(
        [in = std::move(in), t = arrI, a = arr->arr, independence, n = *nrep](const Trunhooks &hooks) {
            Tcontingencyrun run;
            // Also for the goodness of fit: the check can turn back to the
            // test of independence without a new run.
            run.exact = exacttest(in, hooks);
            run.chi = chisquare(t, a, in.r, in.c, independence, n, hooks);
            return run;
        },
        [this](Tcontingencyrun &run) {
            if (run.chi.stopped)
                return;
            exact_err = !run.exact.error.empty();
            errmsg = run.exact.error;
            fisherp = exact_err ? MISSING : run.exact.pre;
            // A table above the test's limit is an ordinary case the report
            // shows as not available; other failures get their box.
            if (exact_err && errmsg != fishermsg::toolarge)
                dialogs().error(errmsg);
            chi = run.chi;
            chisqorg = chi.chisq;
            columnsplot();
            filltable();
        });
    return true;
}

bool TcontingencyForm::startchisquare() {
    if (!arr)
        return false;
    const auto nrep = readcount(*permEdit, "Permutation N:");
    if (!nrep)
        return false;
    const int r = arr->numrows, c = arr->numcolumns;
    const bool independence = !expectedCheck->isChecked();
    if (const std::string why = chisquarerefusal(independence, c); !why.empty()) {
        dialogs().error(why);
        return false;
    }
    starttask<Tchisquare>(
        [t = arrI, a = arr->arr, r, c, independence, n = *nrep](const Trunhooks &hooks) {
            return chisquare(t, a, r, c, independence, n, hooks);
        },
        [this](Tchisquare &x) {
            if (x.stopped)
                return;
            chi = x;
            chisqorg = chi.chisq;
            columnsplot();
            filltable();
        });
    return true;
}

void TcontingencyForm::columnsplot() {
    if (!arr)
        return;
    const int r = arr->numrows, c = arr->numcolumns;
    const bool independence = chi.independence;
    const int df = chi.df;
    const double p = chi.p, montecarlop = chi.montecarlop, V = chi.V, C = chi.C;

    std::string t = "<center><b>Chi squared</b></center><br><br>";
    t += "<b>Rows, columns:</b><ind x=\"110\">" + std::to_string(r) + ", " + std::to_string(c) +
         "<ind x=\"200\"><b>Degrees freedom:</b><ind x=\"310\">" + std::to_string(df) + "<br>";
    t += "<b>Chi<sup>2</sup>:</b><ind x=\"110\">" + contingencynum(chisqorg) +
         "<ind x=\"200\"><b><i>p</i> (no assoc.):</b><ind x=\"310\">" + contingencynum(p) + "<br>";
    // Other programs correct a 2 x 2 table's chi-square by default (Yates):
    // this one is not, which the figures alone would not tell.
    if (independence && r == 2 && c == 2)
        t += "Chi<sup>2</sup> and its <i>p</i> without continuity correction<br>";
    t += "<b>Monte Carlo <i>p</i> :</b><ind x=\"110\">" + pornotavailable(montecarlop) + "<br><br><hr><br>";
    if (independence) {
        t += "<center><b>Fisher\u00b4s exact</b></center><br><br>";
        if (exact_err)
            t += "Not available<br>" + whynotavailable(errmsg, arrI, r, c, montecarlop != MISSING) + "<hr><br>";
        else
            t += "<b><i>p</i> (no assoc.):</b><ind x=\"110\">" + contingencynum(fisherp) + "<br><hr><br>";
        t += "<center><b>Other statistics</b></center><br><br>";
        t += "<b>Cramer\u00b4s <i>V</i> :</b><ind x=\"110\">" + contingencynum(V) +
             "<ind x=\"200\"><b>Contingency <i>C</i> :</b>" + "<ind x=\"310\">" + contingencynum(C) + "<br>";
    }
    contingency_HTMLText->settext(t);
}

void TcontingencyForm::filltable() {
    if (!arr)
        return;
    const int r = arr->numrows, c = arr->numcolumns;
    Tresultgrid &g = *TMSFMXGrid1;
    g.setUpdatesEnabled(false);
    g.setcolcount(c + 1);
    g.setrowcount(r + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    for (int j = 1; j <= c; ++j)
        g.setcells(j, 0, arr->colnames[j - 1]);
    for (int i = 1; i <= r; ++i)
        g.setcells(0, i, arr->rownames[i - 1]);
    const int kind = residCombo->currentIndex();
    if (!expectedCheck->isChecked()) {
        const TarrayDD res = residuals(arrI, r, c, static_cast<Tresidualkind>(kind));
        for (int i = 1; i <= r; ++i)
            for (int j = 1; j <= c; ++j)
                g.setcells(j, i, contingencynum(res[i][j]));
    } else {
        for (int i = 1; i <= r; ++i) {
            if (c < 2 || kind >= 2) {
                for (int j = 1; j <= c && j <= 2; ++j)
                    g.setcells(j, i, "N/A");
                continue;
            }
            const double o = arr->arr[i][1], e = arr->arr[i][2];
            g.setcells(1, i, contingencynum(kind == 0 ? o - e : (o - e) / std::sqrt(e)));
            g.setcells(2, i, "0");
        }
    }
    g.setUpdatesEnabled(true);
}

void TcontingencyForm::computeButtonClick() {
    if (processing)
        return;
    startchisquare();
}

void TcontingencyForm::expectedCheckChange() {
    if (processing)
        return;
    if (!startchisquare())
        filltable();
}

void TcontingencyForm::residComboChange() { filltable(); }
