#include "multivariate/kmeansUnit.h"

#include <string>

#include "frames/missingnote.h"
#include "multivariate/kmeans.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/meanfill.h"

namespace {

const Tanalysisspec kmeansspec{"kmeansForm", "K-means clustering", "kmeans.html", Tanalysisdata::array};

} // namespace

TkmeansForm::TkmeansForm(QWidget *owner) : Tanalysisframe(owner, kmeansspec) {
    kmeansGrid = named(new Tresultgrid, "kmeansGrid");
    missingNote = missingnote();
    body()->addWidget(missingNote);
    body()->addWidget(kmeansGrid, 1);
    setcopysource({kmeansGrid});
    // The iterations of a large table take long: Stop ends them.
    offerstop();
    resize(384, 400);
}

TkmeansForm::~TkmeansForm() = default;

// Missing cells are filled before the question, as the clustering sees them.
// A cancelled or empty answer ends the run without a message; a number
// outside 2..100 with one, so that the dialog does not simply close.
bool TkmeansForm::checkselection() {
    filled_ = meanfilltext(countmeanfill(*arr));
    if (!kmeansfillmissing(*arr))
        return false;
    std::string answer;
    if (!dialogs().inputquery("K-means clustering", "Number of clusters:", answer) || answer.empty())
        return false;
    int k = 0;
    if (!readinteger(answer, k))
        return false;
    if (k < 2 || k > kmeansmaxclusters) {
        dialogs().error("Number of clusters must be from 2 to " + std::to_string(kmeansmaxclusters));
        return false;
    }
    if (!kmeanscheck(arr->arr, arr->numrows, arr->numcolumns, k))
        return false;
    asked_ = k;
    return true;
}

bool TkmeansForm::computeresults() {
    const int k = asked_;
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tkmeansresult>(
        [a = arr.get(), k, source = runhooks](const Trunhooks &task) {
            Trunhooks hooks = source;
            hooks.progress = task.progress;
            return kmeanscluster(a->arr, a->numrows, a->numcolumns, k, hooks);
        },
        [this, k, filled = filled_](Tkmeansresult &r) { showclusters(r, k, filled); });
    return true;
}

void TkmeansForm::showclusters(const Tkmeansresult &r, int k, const std::string &filled) {
    nc = k;
    n = arr->numrows;
    d = arr->numcolumns;
    setmissingnote(missingNote, filled);
    Tresultgrid &g = *kmeansGrid;
    // A row per item, written as it is shown or copied: the grid's text
    // function holds the names and clusters itself, so that they stay with
    // the grid (a new selection replaces the kept one while it shows them).
    std::vector<std::string> names(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        names[static_cast<std::size_t>(i - 1)] = nameat(arr->rownames, i);
    setcelltext(g, 2, n + 1,
                [names = std::move(names), clusters = r.assignment](int col, int i) -> std::string {
                    if (i == 0)
                        return col == 0 ? "Item" : "Cluster";
                    return col == 0 ? names[static_cast<std::size_t>(i - 1)] : std::to_string(clusters[i]);
                });
    g.setfixedcols(0);
    g.setfixedrows(1);
    g.setcolwidth(0, 150);
    g.setcolwidth(1, 150);
    if (!r.converged)
        dialogs().error("K-means did not converge in " + std::to_string(kmeansmaxiterations) + " iterations");
}
