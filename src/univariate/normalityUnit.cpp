#include "univariate/normalityUnit.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "platform/resultgrid.h"
#include "numlib/rankcorr.h"
#include "platform/widgets.h"
#include "univariate/normalitytests.h"

namespace {

const Tanalysisspec spec{"normalityForm", "Tests for normal distribution", "normality.html",
                         Tanalysisdata::columnsbygroup};

constexpr int digits = 4;

// Shown under the grid when a column has too few or too many values for
// Shapiro-Wilk.
const std::string swnote =
    "Shapiro-Wilk takes 3 to " + std::to_string(shapirowilkmaxn) + " values: NA otherwise";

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

TnormalityForm::TnormalityForm(QWidget *owner) : Tanalysisframe(owner, spec) {
    normGrid = named(new Tresultgrid, "normGrid");
    normGrid->horizontalHeader()->setDefaultSectionSize(120);
    normGrid->setSelectionMode(QAbstractItemView::NoSelection);
    normGrid->setrowcount(13);
    body()->addWidget(normGrid, 1);
    swnoteLabel = named(new QLabel(QString::fromStdString(swnote)), "swnoteLabel");
    swnoteLabel->hide();
    body()->addWidget(swnoteLabel);
    setcopysource({normGrid});

    permEdit = edit("permEdit", "9999");
    permEdit->setAlignment(Qt::AlignRight);
    Button1 = button("Button1", "Recompute");
    addcomputecontrol(Button1);
    Panel1->layout()->addWidget(new QLabel(qs("Monte Carlo N:")));
    Panel1->layout()->addWidget(permEdit);
    Panel1->layout()->addWidget(Button1);

    connect(Button1, &QPushButton::clicked, this, &TnormalityForm::Button1Click);
    resize(560, 420);
}

bool TnormalityForm::computeresults() {
    if (!columns)
        return false;
    const auto B = readcount(*permEdit, "Monte Carlo N:");
    if (!B)
        return false;
    Tresultgrid &g = *normGrid;
    const int k = columns->numcolumns;
    g.setcolcount(k + 1);
    g.setrowcount(13);
    for (int r = 1; r <= 12; ++r)
        g.setcells(0, r, rowlabels[r - 1]);
    int c = 0;
    bool swmissing = false;
    for (const TcolumnP &column : columns->columnlist) {
        ++c;
        g.setcells(c, 0, column->name);
        const Tnormalitytests t = normalitytests(column->vec, *B);
        if (t.zerovariance) {
            // Header only: nothing of an earlier run stays in the column.
            for (int r = 1; r <= 12; ++r) {
                g.setcells(c, r, "");
                g.setcellcolor(c, r, 0);
            }
            continue;
        }
        swmissing = swmissing || t.W == MISSING;
        g.setcells(c, 1, std::to_string(t.n));
        g.setcells(c, 2, resulttext(t.W, digits));
        g.setcells(c, 4, resulttext(t.A, digits));
        g.setcells(c, 7, resulttext(t.L, digits));
        g.setcells(c, 10, resulttext(t.JB, digits));
        const std::pair<int, double> ps[] = {{3, t.pW},  {5, t.pA},   {6, t.pAmc},  {8, t.pL},
                                             {9, t.pLmc}, {11, t.pJB}, {12, t.pJBmc}};
        for (const auto &[row, p] : ps)
            setpcell(g, c, row, p, digits);
    }
    swnoteLabel->setVisible(swmissing);
    return true;
}
