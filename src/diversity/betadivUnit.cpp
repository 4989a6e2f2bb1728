#include "diversity/betadivUnit.h"

#include <QComboBox>
#include <QHBoxLayout>

#include <numeric>
#include <vector>

#include "diversity/betadiversity.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"

TbetadivForm::TbetadivForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TbetadivForm"), Tanalysisdata::array) {
    TMSFMXHTMLText1 = report(0);
    TMSFMXGrid1 = grid(0);
    indexCombo = combo("indexCombo", {});
    for (int i = 0; i < nbetaindices; ++i)
        indexCombo->addItem(qs(betaindexname(static_cast<Tbetaindex>(i))));
    QHBoxLayout *options = pageoptions(1);
    options->addWidget(indexCombo);
    options->addStretch();
    addcomputecontrol(indexCombo);
    connect(indexCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (arr)
            pairwise();
    });
    resize(560, 420);
}

TbetadivForm::~TbetadivForm() = default;

bool TbetadivForm::checkselection() {
    if (arr->numcolumns < 2) {
        dialogs().error("At least two columns (samples) required");
        return false;
    }
    return countsnonnegative(*arr);
}

bool TbetadivForm::computeresults() {
    N = arr->numrows;
    M = arr->numcolumns;
    // Missing cells are absences.
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= M; ++j)
            if (!isknown(arr->arr[i][j]))
                arr->arr[i][j] = 0;
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tbetashown>(
        [a = arr.get(), n = N, m = M, index = chosenindex()](const Trunhooks &) {
            std::vector<int> all(static_cast<std::size_t>(m));
            std::iota(all.begin(), all.end(), 1);
            return Tbetashown{betareport(betadiversity(a->arr, n, all)), betapairwise(a->arr, n, m, index)};
        },
        [this](Tbetashown &r) {
            TMSFMXHTMLText1->settext(r.report);
            fillpairs(r.pairs);
        });
    return true;
}

Tbetaindex TbetadivForm::chosenindex() const { return static_cast<Tbetaindex>(indexCombo->currentIndex()); }

void TbetadivForm::pairwise() {
    if (processing || !arr)
        return;
    starttask<TarrayDD>(
        [a = arr.get(), n = N, m = M, index = chosenindex()](const Trunhooks &) {
            return betapairwise(a->arr, n, m, index);
        },
        [this](TarrayDD &d) { fillpairs(d); });
}

void TbetadivForm::fillpairs(const TarrayDD &d) {
    Tresultgrid &g = *TMSFMXGrid1;
    g.clearcells();
    g.setrowcount(M + 1);
    g.setcolcount(M + 1);
    g.setfixedrows(1);
    g.setfixedcols(1);
    for (int a = 1; a <= M; ++a) {
        g.setcells(a, 0, nameat(arr->colnames, a));
        g.setcells(0, a, nameat(arr->colnames, a));
        for (int b = 1; b <= M; ++b)
            g.setcells(b, a, a == b ? std::string("0") : resulttext(d[a][b], 5));
    }
}
