#include "univariate/normalityUnit.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "numlib/rankcorr.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec normalityspec{"normalityForm", "Tests for normal distribution", "normality.html",
                                  Tanalysisdata::columnsbygroup};

constexpr int normalitydigits = 4;

// Shown under the grid when a column has too few or too many values for
// Shapiro-Wilk.
const std::string swnote =
    "Shapiro-Wilk takes 3 to " + std::to_string(shapirowilkmaxn) + " values: NA otherwise";

// Shown under the grid, followed by the columns' names, when columns have
// their header only.
const std::string emptynote = "No tests where a column has fewer than two different values: ";

const char *const rowlabels[] = {"N",
                                 "Shapiro-Wilk W",
                                 "  p(normal)",
                                 "Anderson-Darling A",
                                 "  p(normal)",
                                 "  p(Monte Carlo)",
                                 "Lilliefors L",
                                 "  p(normal)",
                                 "  p(Monte Carlo)",
                                 "Jarque-Bera JB",
                                 "  p(normal)",
                                 "  p(Monte Carlo)"};

} // namespace

TnormalityForm::TnormalityForm(QWidget *owner) : Tanalysisframe(owner, normalityspec) {
    normGrid = named(new Tresultgrid, "normGrid");
    normGrid->horizontalHeader()->setDefaultSectionSize(120);
    normGrid->setSelectionMode(QAbstractItemView::NoSelection);
    normGrid->setrowcount(13);
    body()->addWidget(normGrid, 1);
    swnoteLabel = named(new QLabel(QString::fromStdString(swnote)), "swnoteLabel");
    swnoteLabel->hide();
    body()->addWidget(swnoteLabel);
    emptynoteLabel = named(new QLabel, "emptynoteLabel");
    emptynoteLabel->setTextFormat(Qt::PlainText);
    emptynoteLabel->setWordWrap(true);
    emptynoteLabel->hide();
    body()->addWidget(emptynoteLabel);
    setcopysource({normGrid});

    permEdit = edit("permEdit", "9999");
    permEdit->setAlignment(Qt::AlignRight);
    // The bottom row is short of room at the window's size: without a least
    // width the box showed "999" for 9999.
    keepwidthfor(permEdit, "10000000");
    Button1 = button("Button1", "Recompute");
    addcomputecontrol(Button1);
    Panel1->layout()->addWidget(new QLabel(qs("Monte Carlo N:")));
    Panel1->layout()->addWidget(permEdit);
    Panel1->layout()->addWidget(Button1);

    // The Monte Carlo loops on long columns take a while: their progress
    // shows, and they can be stopped.
    showpercentdone();
    offerstop();
    connect(Button1, &QPushButton::clicked, this, &TnormalityForm::Button1Click);
    resize(560, 420);
}

// A column with fewer than two different values has no tests (its header
// only); when no column has two, the run is refused with a message rather
// than showing an empty table.
bool TnormalityForm::checkselection() {
    bool anyvalues = false;
    for (const TcolumnP &column : columns->columnlist) {
        int n = 0;
        bool differ = false;
        double first = MISSING;
        for (int i = 1; i < column->vec.length(); ++i)
            if (const double x = column->vec[i]; x != MISSING) {
                if (n++ == 0)
                    first = x;
                differ = differ || x != first;
            }
        if (differ)
            return true;
        anyvalues = anyvalues || n >= 2;
    }
    dialogs().error(anyvalues ? "Column contains all equal values (no variance)"
                              : "More than one value must be given in each column");
    return false;
}

bool TnormalityForm::computeresults() {
    if (!columns)
        return false;
    const auto B = readcount(*permEdit, "Monte Carlo N:");
    if (!B)
        return false;
    std::vector<TarrayE> samples;
    std::vector<std::string> names;
    for (const TcolumnP &column : columns->columnlist) {
        samples.push_back(column->vec);
        names.push_back(column->name);
    }
    show();
    starttask<std::vector<Tnormalitytests>>(
        [samples = std::move(samples), B = *B](const Trunhooks &hooks) { return normalitytests(samples, B, hooks); },
        [this, names = std::move(names)](std::vector<Tnormalitytests> &tests) { filltable(names, tests); });
    return true;
}

void TnormalityForm::filltable(const std::vector<std::string> &names, const std::vector<Tnormalitytests> &tests) {
    if (tests.size() != names.size())
        return;
    Tresultgrid &g = *normGrid;
    const int k = static_cast<int>(names.size());
    g.setcolcount(k + 1);
    g.setrowcount(13);
    for (int r = 1; r <= 12; ++r)
        g.setcells(0, r, rowlabels[r - 1]);
    bool swmissing = false;
    std::string without;
    for (int c = 1; c <= k; ++c) {
        const std::string &name = names[static_cast<std::size_t>(c - 1)];
        const Tnormalitytests &t = tests[static_cast<std::size_t>(c - 1)];
        g.setcells(c, 0, name);
        if (t.zerovariance) {
            // Header only: nothing of an earlier run stays in the column.
            for (int r = 1; r <= 12; ++r) {
                g.setcells(c, r, "");
                g.setcellcolor(c, r, 0);
            }
            without += (without.empty() ? "" : ", ") + name;
            continue;
        }
        swmissing = swmissing || t.W == MISSING;
        g.setcells(c, 1, std::to_string(t.n));
        g.setcells(c, 2, resulttext(t.W, normalitydigits));
        g.setcells(c, 4, resulttext(t.A, normalitydigits));
        g.setcells(c, 7, resulttext(t.L, normalitydigits));
        g.setcells(c, 10, resulttext(t.JB, normalitydigits));
        const std::pair<int, double> ps[] = {{3, t.pW},  {5, t.pA},   {6, t.pAmc},  {8, t.pL},
                                             {9, t.pLmc}, {11, t.pJB}, {12, t.pJBmc}};
        for (const auto &[row, p] : ps)
            setpcell(g, c, row, p, normalitydigits);
    }
    swnoteLabel->setVisible(swmissing);
    emptynoteLabel->setText(qs((emptynote + without).c_str()));
    emptynoteLabel->setVisible(!without.empty());
}
