/*
 * Shows eight beta diversity indices of all selected samples as a report, and one chosen index for
 * the pairs of samples as a table. A run passes checkselection, then computeresults, which clears
 * missing cells and starts a task for both parts; another choice in the combo box goes through
 * pairwise, which recomputes the table alone. Both tasks end in fillpairs, and a stopped one
 * changes nothing on show. pairwise relies on the N, M and cleared cells that computeresults left
 * behind.
 */
#include "diversity/betadivUnit.h"

#include <QComboBox>
#include <QHBoxLayout>

#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "diversity/betadiversity.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"
#include "sheet/sheet.h"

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
    // The pairs of thousands of samples take minutes: their share shows,
    // and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    // Connected after the items are in, because adding the first item moves the current index from
    // -1 to 0 and would fire this.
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
    // The table grows with the square of the samples: 20,000 columns need 20,001 x 20,001 x 8
    // bytes, about 3.2 GB, so the size is checked before a task starts.
    const std::int64_t bytes = betapairwisebytes(arr->numcolumns);
    if (bytes > sheetmemorybudget) {
        dialogs().error(memoryrefusal(bytes));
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
        [a = arr.get(), n = N, m = M, index = chosenindex()](const Trunhooks &hooks) {
            // The column numbers 1..m in table order; the order matters, since gains and losses
            // are counted between neighbours.
            std::vector<int> all(static_cast<std::size_t>(m));
            std::iota(all.begin(), all.end(), 1);
            Tbetashown r;
            r.report = betareport(betadiversity(a->arr, n, all));
            auto pairs = std::make_shared<TarrayDD>();
            r.stopped = !betapairwise(a->arr, n, m, index, *pairs, hooks);
            r.pairs = std::move(pairs);
            return r;
        },
        [this](Tbetashown &r) {
            if (r.stopped)
                return; // what is on show stays
            TMSFMXHTMLText1->settext(r.report);
            fillpairs(std::move(r.pairs));
        });
    return true;
}

// The cast holds because the constructor adds the items in the order of Tbetaindex.
Tbetaindex TbetadivForm::chosenindex() const { return static_cast<Tbetaindex>(indexCombo->currentIndex()); }

void TbetadivForm::pairwise() {
    if (processing || !arr)
        return;
    starttask<Tbetashown>(
        [a = arr.get(), n = N, m = M, index = chosenindex()](const Trunhooks &hooks) {
            Tbetashown r;
            auto pairs = std::make_shared<TarrayDD>();
            r.stopped = !betapairwise(a->arr, n, m, index, *pairs, hooks);
            r.pairs = std::move(pairs);
            return r;
        },
        [this](Tbetashown &r) {
            if (!r.stopped)
                fillpairs(std::move(r.pairs));
        });
}

void TbetadivForm::fillpairs(std::shared_ptr<const TarrayDD> d) {
    // M^2 cells: made as they are shown or copied, not all at the hand-back.
    Tresultgrid &g = *TMSFMXGrid1;
    // The grid asks this function for its cell texts, so the function shares ownership of the
    // matrix and keeps it alive after the task's result is gone. Row 0 and column 0 carry the
    // sample names, which is why the grid is M + 1 on each side.
    setcelltext(g, M + 1, M + 1, [d = std::move(d), names = arr->colnames](int col, int row) -> std::string {
        if (row == 0)
            return col == 0 ? std::string() : nameat(names, col);
        if (col == 0)
            return nameat(names, row);
        return col == row ? std::string("0") : resulttext((*d)[col][row], 5);
    });
    g.setfixedrows(1);
    g.setfixedcols(1);
}
