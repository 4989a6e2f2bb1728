#include "anova/survivalUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec survivalspec{"survivalForm", "Survival analysis", "survival.html", Tanalysisdata::columns};

std::string survivalnum(double x, int digits = 5) { return resulttext(x, digits); }

// The usable rows of one pair of columns: both cells present, in row order.
Tsurvivalgroup usablerows(const Tcolumn &times, const Tcolumn &codes) {
    Tsurvivalgroup g;
    g.times = TarrayE(times.nall + 1);
    g.codes = TarrayE(times.nall + 1);
    for (int i = 1; i <= times.nall; ++i)
        if (times.vec[i] != MISSING && codes.vec[i] != MISSING) {
            ++g.n;
            g.times[g.n] = times.vec[i];
            g.codes[g.n] = codes.vec[i];
        }
    g.times.setlength(g.n + 1);
    g.codes.setlength(g.n + 1);
    return g;
}

} // namespace

TsurvivalForm::TsurvivalForm(QWidget *owner) : Tanalysisframe(owner, survivalspec), plot(this, "PaintBox1", 381, 346) {
    censorCheck = check("censorCheck", "Censoring marks");
    graphsetButton = button("graphsetButton", "Graph settings");
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid1->setfixedcols(0);
    survival_HTMLText = named(new Treporttext, "survival_HTMLText");

    codesLabel = named(new QLabel, "codesLabel");
    codesLabel->setWordWrap(true);
    codesLabel->setTextFormat(Qt::PlainText);
    codesLabel->hide();

    auto *plotpage = new QWidget;
    {
        auto *row = new QHBoxLayout(plotpage);
        auto *graph = new QVBoxLayout;
        graph->addWidget(codesLabel);
        graph->addWidget(plot.paintbox, 1);
        row->addLayout(graph, 1);
        auto *side = new QVBoxLayout;
        side->addWidget(censorCheck);
        side->addWidget(graphsetButton);
        side->addStretch();
        row->addLayout(side);
    }
    addpage("Kaplan-Meier plot", {nullptr, nullptr, &plot}, plotpage);
    addpage("Kaplan-Meier table", {TMSFMXGrid1}, TMSFMXGrid1);
    // Copy takes the report with its markup, as this window always has.
    addpage("Tests", {nullptr, survival_HTMLText, nullptr, true}, survival_HTMLText);
    TabControl1->setCurrentIndex(0);

    connect(censorCheck, &QCheckBox::toggled, this, [this] { censorCheckChange(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    resize(620, 470);
}

bool TsurvivalForm::checkselection() {
    const Tcolumns &cs = *columns;
    if (cs.numcolumns % 2 != 0) {
        dialogs().error("Even number of columns must be selected");
        return false;
    }
    for (const TcolumnP &c : cs.columnlist)
        if (c->nall < 2) {
            dialogs().error("More than one value must be given");
            return false;
        }
    for (int g = 0; g < cs.numcolumns / 2; ++g) {
        const Tcolumn &times = *cs.columnlist[static_cast<std::size_t>(2 * g)];
        const Tcolumn &codes = *cs.columnlist[static_cast<std::size_t>(2 * g + 1)];
        if (times.nall != codes.nall) {
            dialogs().error("Unequal number of time and censor values");
            return false;
        }
        // A negative time has no place on the curve, which starts at 0.
        for (int i = 1; i <= times.nall; ++i)
            if (times.vec[i] != MISSING && codes.vec[i] != MISSING && times.vec[i] < 0) {
                const std::size_t row = static_cast<std::size_t>(times.firstrow - cs.firstrow + i - 1);
                dialogs().error("Negative values not allowed (row " +
                                (row < cs.rownames.size() ? cs.rownames[row] : std::to_string(i)) + ")");
                return false;
            }
    }
    return true;
}

bool TsurvivalForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tsurvivalrun>(
        [cs = columns.get()](const Trunhooks &) {
            Tsurvivalrun run;
            std::vector<Tsurvivalgroup> groups;
            for (int g = 0; g < cs->numcolumns / 2; ++g) {
                const Tcolumn &times = *cs->columnlist[static_cast<std::size_t>(2 * g)];
                const Tcolumn &codes = *cs->columnlist[static_cast<std::size_t>(2 * g + 1)];
                groups.push_back(usablerows(times, codes));
                run.names.push_back(times.name);
                // A time column alone is often just "time": the pair names
                // the curve.
                run.curvenames.push_back(times.name + " / " + codes.name);
                run.codenames.push_back(codes.name);
            }
            run.result = survivalanalysis(std::move(groups));
            return run;
        },
        [this](Tsurvivalrun &r) { showresults(r); });
    return true;
}

void TsurvivalForm::showresults(Tsurvivalrun &r) {
    if (r.result.error != SURVIVAL_OK) {
        dialogs().error("Error in input data for group " + std::to_string(r.result.errorgroup));
        refuseselection();
        return;
    }
    keep(numcurves, static_cast<int>(r.result.groups.size()));
    keep(result, std::move(r.result));
    keep(names, std::move(r.names));
    keep(curvenames, std::move(r.curvenames));
    keep(codenames, std::move(r.codenames));
    writereport();
    columnsplot();
    fillgrid();
    showcodesnote();
}

namespace {

// Other codes are kept in the risk set by rule; a coding of 1 and 2 (as many
// data sets have, 2 the event) would otherwise give curves that look sound
// while they take the censorings for events. The code columns holding such
// codes, "3 in Status, 1 in Status2" (the codes are where the user must look,
// not the times), their names as given to `name`; empty when none.
std::string othercodecounts(const Tsurvival &r, const std::vector<std::string> &names,
                            std::string (*name)(const std::string &)) {
    std::string others;
    for (std::size_t g = 0; g < r.groups.size() && g < names.size(); ++g)
        if (const int k = r.groups[g].othercodes; k > 0)
            others += (others.empty() ? "" : ", ") + std::to_string(k) + " in " + name(names[g]);
    return others;
}

const char *const othercodesrule = ". Only 1 marks an event and 0 a censoring; an observation with another code counts "
                                   "in its group's size and average time but never leaves the risk set.";

std::string plainname(const std::string &s) { return s; }

} // namespace

// The same words above the curves as in the report: the plot is what is
// seen first.
void TsurvivalForm::showcodesnote() {
    const std::string others = othercodecounts(result, codenames, plainname);
    codesLabel->setText(others.empty() ? QString() : qs(("Codes other than 0 and 1: " + others + othercodesrule).c_str()));
    codesLabel->setVisible(!others.empty());
}

void TsurvivalForm::writereport() {
    std::string t;
    const std::string others = othercodecounts(result, codenames, markupescaped);
    if (!others.empty())
        t += "<b>Codes other than 0 and 1:</b> " + others + othercodesrule + "<br><br>";
    for (int g = 0; g < std::min(numcurves, 2); ++g) {
        const Tsurvivalgroup &s = result.groups[static_cast<std::size_t>(g)];
        t += "<b>" + markupescaped(names[static_cast<std::size_t>(g)]) + "</b><br>";
        t += "<b>Average time:</b><ind x=\"100\">" + survivalnum(survivalaveragetime(s)) +
             "<ind x=\"200\"><b>Average hazard:</b><ind x=\"300\">" + survivalnum(survivalaveragehazard(s)) +
             "<br><br>";
    }
    if (result.tested) {
        const std::pair<const char *, const Tsurvivaltest *> tests[] = {
            {"Log rank test", &result.logrank}, {"Wilcoxon test", &result.wilcoxon}, {"Tarone-Ware test", &result.taroneware}};
        for (const auto &[title, test] : tests) {
            if (test->failed) {
                t += std::string("<b>") + title + " failed</b><br>";
                continue;
            }
            t += std::string("<b>") + title + "</b><br>";
            t += "<b>chi<sup>2</sup>:</b><ind x=\"100\">" + survivalnum(test->chi2) +
                 "<ind x=\"200\"><b><i>p</i> (same):</b><ind x=\"300\">" + survivalnum(test->p) + "<br><br>";
        }
    }
    survival_HTMLText->settext(t);
}

void TsurvivalForm::fillgrid() {
    int rows = 1;
    for (const Tsurvivalgroup &g : result.groups)
        rows = std::max(rows, 1 + g.nt);
    // A row per event time: written as it is shown or copied, from the
    // kept results, which stay while the grid shows them.
    setcelltext(*TMSFMXGrid1, 2 * numcurves, rows, [r = &result](int col, int row) -> std::string {
        if (row == 0)
            return col % 2 ? "S" : "t";
        const Tsurvivalgroup &s = r->groups[static_cast<std::size_t>(col / 2)];
        if (row > s.nt)
            return {};
        return survivalnum(col % 2 ? s.S[row] : s.T[row], 4);
    });
}

void TsurvivalForm::columnsplot() {
    grcontext &g = plot.start([this](grcontext &c) {
        c.axes = true;
        c.legend = true;
        c.xlabeltext = "Time";
        c.ylabeltext = "Survival probability";
        c.plotcallback = [this] { columnsplot(); };
    });
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(std::max(numcurves, 1)), claBlack);
    makelinecolors(colours, numcurves, g);
    g.legendstringlist.emplace();
    g.legendcolors.setlength(numcurves + 1);
    for (int k = 1; k <= numcurves; ++k) {
        const Tsurvivalgroup &s = result.groups[static_cast<std::size_t>(k - 1)];
        const TAlphaColor colour = colours[static_cast<std::size_t>(k - 1)];
        g.legendstringlist->push_back(curvenames[static_cast<std::size_t>(k - 1)]);
        g.legendcolors[k] = colour;
        // The steps: along at the level before each event time, then down.
        std::vector<double> x{s.T[1]}, y{s.S[1]};
        for (int j = 2; j <= s.nt; ++j) {
            x.push_back(s.T[j]);
            y.push_back(s.S[j - 1]);
            x.push_back(s.T[j]);
            y.push_back(s.S[j]);
        }
        if (s.maxt > s.T[s.nt]) {
            x.push_back(s.maxt);
            y.push_back(s.S[s.nt]);
        }
        TarrayE px(static_cast<int>(x.size()) + 1), py(static_cast<int>(y.size()) + 1);
        for (std::size_t i = 0; i < x.size(); ++i) {
            px[static_cast<int>(i) + 1] = x[i];
            py[static_cast<int>(i) + 1] = y[i];
        }
        addpolyline(g, px, py, 2, colour, TStrokeDash::Solid, false);
        // The times are sorted, so each mark's step is found from the
        // previous mark's: one pass over the steps, not one per mark.
        if (censorCheck->isChecked())
            for (int i = 1, j = 1; i <= s.n; ++i) {
                if (s.sortedcodes[i] != 0)
                    continue;
                const double t = s.sortedtimes[i];
                while (j < s.nt && s.T[j + 1] <= t)
                    ++j;
                addline(g, t, s.S[j] - 0.02, t, s.S[j] + 0.02, 2, colour, TStrokeDash::Solid, -1);
            }
    }
    // Survival is a probability: its axis spans 0..1, so that a curve
    // ending low still has its last step above the time axis. The time
    // axis ends at the first tick past the last time.
    autoscale(g, false, false);
    g.yscalestart = 0;
    g.yscaleend = 1;
    fittoticks(g.xscalestart, g.xscaleend, g.mintick);
    setscale(g);
    plot.finish();
}

void TsurvivalForm::censorCheckChange() {
    if (numcurves > 0)
        columnsplot();
}
