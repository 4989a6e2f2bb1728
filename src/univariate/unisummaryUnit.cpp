#include "univariate/unisummaryUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <vector>

#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "univariate/unibootstrap.h"
#include "univariate/unisummary.h"

// One column's (or group's) statistics, and their limits when asked.
struct TunisummaryForm::Tsummaryrun {
    struct Tcolumnsummary {
        std::string name;
        int n = 0;
        Tunisummary stats;
        Tbootlimits limits;
    };
    bool boot = false;
    std::vector<Tcolumnsummary> columns;
};

namespace {

constexpr int unisummarydigits = 7;

const char *const unisummaryrowlabels[] = {"N",          "Min",      "Max",        "Sum",        "Mean",
                                           "Std. error", "Variance", "Stand. dev", "Median",     "25 prcntil",
                                           "75 prcntil", "Skewness", "Kurtosis",   "Geom. mean", "Coeff. var"};

const Tanalysisspec unisummaryspec{"unisummaryForm", "Univariate statistics", "unisummary.html",
                                   Tanalysisdata::columnsbygroup};

// The statistics of every column of cs, with B bootstrap replicates of each
// when boot; the hooks hear the per cent of the columns' bootstraps. A run
// the hooks stopped ends at once (what it made is not shown).
TunisummaryForm::Tsummaryrun summarise(const Tcolumns &cs, bool boot, int B, Tboottype type,
                                       const Trunhooks &hooks) {
    TunisummaryForm::Tsummaryrun r;
    r.boot = boot;
    const int k = static_cast<int>(cs.columnlist.size());
    for (int c = 0; c < k; ++c) {
        const Tcolumn &column = *cs.columnlist[static_cast<std::size_t>(c)];
        TunisummaryForm::Tsummaryrun::Tcolumnsummary s;
        s.name = column.name;
        TarrayE x;
        s.n = knownsorted(column.vec, x);
        // A group whose every value is missing has no statistics.
        if (s.n > 0)
            s.stats = unisummary(x);
        if (boot && s.n > 0) {
            Trunhooks part = hooks;
            part.progress = [&hooks, c, k](int percent) {
                return hooks.goon(percent < 0 ? -1 : (100 * c + percent) / k);
            };
            s.limits = unibootstrap(x, B, type, part);
            if (s.limits.stopped)
                return r;
        }
        r.columns.push_back(std::move(s));
    }
    return r;
}

} // namespace

TunisummaryForm::TunisummaryForm(QWidget *owner) : Tanalysisframe(owner, unisummaryspec) {
    univarGrid = named(new Tresultgrid, "univarGrid");
    univarGrid->horizontalHeader()->setDefaultSectionSize(100);
    univarGrid->setSelectionMode(QAbstractItemView::NoSelection);
    univarGrid->setrowcount(16);

    bootCheck = check("bootCheck", "Bootstrap");
    bootComb = combo("bootComb", {"Simple", "Percentile", "BCa"});
    bootnEdit = edit("bootnEdit", "9999");
    Button1 = button("Button1", "Recompute");
    // While replicates run, events are served: nothing may start the
    // computation again meanwhile.
    for (QWidget *w : std::initializer_list<QWidget *>{bootCheck, bootComb, bootnEdit, Button1})
        addcomputecontrol(w);

    auto *options = new QVBoxLayout;
    options->addWidget(bootCheck);
    options->addWidget(labelled("Bootstrap type:", bootComb));
    options->addWidget(labelled("Bootstrap N:", bootnEdit));
    options->addWidget(Button1);
    options->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(univarGrid, 1);
    row->addLayout(options);
    body()->addLayout(row, 1);
    setcopysource({univarGrid});

    // The bootstrap's per cent is shown on the frame's bar, which a task
    // shows while it runs.
    showpercentdone();
    offerstop();
    TMSFMXProgressBar1 = AniIndicator1;

    connect(Button1, &QPushButton::clicked, this, &TunisummaryForm::Button1Click);
    connect(bootCheck, &QCheckBox::toggled, this, &TunisummaryForm::bootCheckChange);
    resize(640, 480);
}

bool TunisummaryForm::computeresults() {
    if (!columns)
        return false;
    const bool boot = bootCheck->isChecked();
    std::optional<int> B;
    if (boot && !(B = readcount(*bootnEdit, "Bootstrap N:")))
        return false;
    const auto type = static_cast<Tboottype>(bootComb->currentIndex());
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tsummaryrun>(
        [cs = columns.get(), boot, B = B.value_or(0), type](const Trunhooks &hooks) {
            return summarise(*cs, boot, B, type, hooks);
        },
        [this](Tsummaryrun &r) { fillgrid(r); });
    return true;
}

void TunisummaryForm::fillgrid(const Tsummaryrun &r) {
    Tresultgrid &g = *univarGrid;
    // The grid is painted again once all is in, however the filling ends (a
    // destructor does not throw: the worst left is a grid painted late); a
    // filling that fails part way has its cells put back by the frame.
    struct Tshown {
        Tresultgrid &g;
        ~Tshown() {
            try {
                g.setUpdatesEnabled(true);
            } catch (...) {
            }
        }
    } shown{g};
    g.setUpdatesEnabled(false);
    const int k = static_cast<int>(r.columns.size());
    g.setcolcount(r.boot ? 3 * k + 1 : k + 1);
    g.setrowcount(16);
    g.clearcells();
    for (int row = 1; row <= 15; ++row)
        g.setcells(0, row, unisummaryrowlabels[row - 1]);
    int c = 0;
    for (const Tsummaryrun::Tcolumnsummary &column : r.columns) {
        c = r.boot ? c + (c == 0 ? 1 : 3) : c + 1;
        const int n = column.n;
        const Tunisummary &s = column.stats;
        g.setcells(c, 0, column.name);
        g.setcells(c, 1, std::to_string(n));
        const double values[] = {s.min,    s.max,    s.sum, s.mean, s.stderror, s.variance, s.stdev,
                                 s.median, s.p25,    s.p75, s.skewness, s.kurtosis, s.geomean, s.coeffvar};
        for (int row = 2; row <= 15; ++row)
            g.setcells(c, row, n > 0 ? resulttext(values[row - 2], unisummarydigits) : "NA");
        if (!r.boot)
            continue;
        g.setcells(c + 1, 0, "Lower conf.");
        g.setcells(c + 2, 0, "Upper conf.");
        g.setcells(c + 1, 1, std::to_string(n));
        g.setcells(c + 2, 1, std::to_string(n));
        for (int row = 4; row <= 15; ++row) {
            g.setcells(c + 1, row, n > 0 ? resulttext(column.limits.lower[row], unisummarydigits) : "NA");
            g.setcells(c + 2, row, n > 0 ? resulttext(column.limits.upper[row], unisummarydigits) : "NA");
        }
    }
}
