#include "univariate/unisummaryUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoreApplication>

#include <optional>
#include <string>

#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "univariate/unibootstrap.h"
#include "univariate/unisummary.h"

namespace {

constexpr int unisummarydigits = 7;

const char *const unisummaryrowlabels[] = {"N",          "Min",      "Max",        "Sum",        "Mean",
                                           "Std. error", "Variance", "Stand. dev", "Median",     "25 prcntil",
                                           "75 prcntil", "Skewness", "Kurtosis",   "Geom. mean", "Coeff. var"};

const Tanalysisspec unisummaryspec{"unisummaryForm", "Univariate statistics", "unisummary.html",
                                   Tanalysisdata::columnsbygroup};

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

    TMSFMXProgressBar1 = progressbar("TMSFMXProgressBar1");
    Panel1->layout()->addWidget(TMSFMXProgressBar1);

    connect(Button1, &QPushButton::clicked, this, &TunisummaryForm::Button1Click);
    connect(bootCheck, &QCheckBox::toggled, this, &TunisummaryForm::bootCheckChange);
    resize(640, 480);
}

bool TunisummaryForm::computeresults() {
    if (!columns || processing)
        return false;
    const bool boot = bootCheck->isChecked();
    std::optional<int> B;
    if (boot && !(B = readcount(*bootnEdit, "Bootstrap N:")))
        return false;
    const auto type = static_cast<Tboottype>(bootComb->currentIndex());
    Tresultgrid &g = *univarGrid;
    // The grid and the bar come back however the run ends (a destructor
    // does not throw: the worst left is a grid painted late); a run that
    // fails part way has its cells put back by the frame.
    struct Tshown {
        TunisummaryForm &f;
        ~Tshown() {
            try {
                f.univarGrid->setUpdatesEnabled(true);
                f.TMSFMXProgressBar1->hide();
            } catch (...) {
            }
        }
    } shown{*this};
    // The grid shows the new results only when all are in.
    g.setUpdatesEnabled(false);
    const int k = columns->numcolumns;
    g.setcolcount(boot ? 3 * k + 1 : k + 1);
    g.setrowcount(16);
    g.clearcells();
    for (int r = 1; r <= 15; ++r)
        g.setcells(0, r, unisummaryrowlabels[r - 1]);

    // The computing state holds until the last column is done, whatever
    // happens in between.
    std::optional<Tbusy> busy;
    if (boot) {
        busy.emplace(*this);
        AniIndicator1->hide();
        TMSFMXProgressBar1->setValue(0);
        TMSFMXProgressBar1->show();
    }
    Trunhooks hooks;
    hooks.progress = [this](int percent) {
        TMSFMXProgressBar1->setValue(percent);
        QCoreApplication::processEvents();
        return true;
    };

    int c = 0;
    for (const TcolumnP &column : columns->columnlist) {
        c = boot ? c + (c == 0 ? 1 : 3) : c + 1;
        g.setcells(c, 0, column->name);
        TarrayE x;
        const int n = knownsorted(column->vec, x);
        g.setcells(c, 1, std::to_string(n));
        // A group whose every value is missing has no statistics.
        const Tunisummary s = n > 0 ? unisummary(x) : Tunisummary{};
        const double values[] = {s.min,    s.max,    s.sum, s.mean, s.stderror, s.variance, s.stdev,
                                 s.median, s.p25,    s.p75, s.skewness, s.kurtosis, s.geomean, s.coeffvar};
        for (int r = 2; r <= 15; ++r)
            g.setcells(c, r, n > 0 ? resulttext(values[r - 2], unisummarydigits) : "NA");
        if (!boot)
            continue;
        g.setcells(c + 1, 0, "Lower conf.");
        g.setcells(c + 2, 0, "Upper conf.");
        g.setcells(c + 1, 1, std::to_string(n));
        g.setcells(c + 2, 1, std::to_string(n));
        Tbootlimits limits;
        if (n > 0)
            limits = unibootstrap(x, *B, type, hooks);
        for (int r = 4; r <= 15; ++r) {
            g.setcells(c + 1, r, n > 0 ? resulttext(limits.lower[r], unisummarydigits) : "NA");
            g.setcells(c + 2, r, n > 0 ? resulttext(limits.upper[r], unisummarydigits) : "NA");
        }
    }
    return true;
}
