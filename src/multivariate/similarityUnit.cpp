#include "multivariate/similarityUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

#include "frames/mixeddistUnit.h"
#include "numlib/distanceindex.h"
#include "numlib/distances.h"
#include "numlib/triangle.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec similarityspec{"similarityForm", "Similarity and distance indices", "similarity.html",
                                   Tanalysisdata::array};

} // namespace

TsimilarityForm::TsimilarityForm(QWidget *owner) : Tanalysisframe(owner, similarityspec) {
    simGrid = named(new Tresultgrid, "simGrid");
    Label19 = named(new QLabel(qs("Similarity or distance index")), "Label19");
    corrCombo = named(new QComboBox, "corrCombo");
    for (const Tmeasure &m : measurelist())
        corrCombo->addItem(qs(m.name));
    corrCombo->setCurrentIndex(0);
    {
        auto *panel = new QVBoxLayout;
        panel->addWidget(Label19);
        panel->addWidget(corrCombo);
        panel->addStretch();
        auto *side = new QWidget;
        side->setLayout(panel);
        side->setFixedWidth(199);
        auto *row = new QHBoxLayout;
        row->addWidget(simGrid, 1);
        row->addWidget(side);
        body()->addLayout(row, 1);
    }
    setcopysource({simGrid});
    addcomputecontrol(corrCombo);
    // The pairs say how far they are, and Stop ends them.
    showpercentdone();
    offerstop();
    resize(575, 360);
    connect(corrCombo, &QComboBox::currentIndexChanged, this, [this](int) { recompute(); });
}

TsimilarityForm::~TsimilarityForm() = default;

bool TsimilarityForm::checkselection() {
    if (arr->numrows < 2) {
        dialogs().error("At least two rows required");
        return false;
    }
    return true;
}

bool TsimilarityForm::computeresults() {
    if (!arr)
        return false;
    const int32_t index = std::max(corrCombo->currentIndex(), 0);
    const bool similarity = measurelist()[static_cast<std::size_t>(index)].showsimilarity;
    // "Mixed" asks here at every computation, the window busy: the task
    // cannot show its dialog.
    auto chooser = asking([&] {
        return std::make_shared<Tmixedanswerchooser>(this, index == MEASURE_MIXED ? DISTINDEX_MIXED : -1,
                                                     arr->datatypes);
    });
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<std::shared_ptr<const Tshownmatrix>>(
        [a = arr.get(), index, similarity, chooser](const Trunhooks &hooks) {
            // A symmetric matrix is kept as one triangle, half the square's
            // memory; only one that is not (a user-supplied one) as the square.
            auto matrix = std::make_shared<Tshownmatrix>();
            matrix->names = a->rownames;
            const int32_t m = a->numrows, n = a->numcolumns;
            Tmixedargs mixed;
            mixed.datatypes = a->datatypes;
            mixed.chooser = chooser.get();
            int32_t error = 0;
            // An undefined pair is named by the rows' names, as the sheet
            // shows them.
            const Tpairrownames pairnames(a->rownames);
            // The pairs of 10^4 rows take long: they hear Stop and Close.
            const Tdistancestop stop(hooks);
            matrix->packed = computemeasuretriangle(index, similarity, a->arr, matrix->triangle, matrix->square, m, n,
                                                    error, false, &mixed);
            matrix->failed = error != 0 || stop.stopped() ||
                             (matrix->packed ? matrix->triangle.size() < m : matrix->square.length() <= m);
            return std::shared_ptr<const Tshownmatrix>(std::move(matrix));
        },
        [this](std::shared_ptr<const Tshownmatrix> &matrix) { showmatrix(std::move(matrix)); });
    return true;
}

void TsimilarityForm::recompute() { rerun(); }

void TsimilarityForm::showmatrix(std::shared_ptr<const Tshownmatrix> matrix) {
    M = arr->numrows;
    N = arr->numcolumns;
    // The cells are made when shown or copied, so a matrix of thousands of
    // rows is held once, as numbers. Element [i][j] in column i and row j: a
    // matrix that is not symmetric (a user-supplied one) shows transposed. A
    // value that overflowed shows "NA"; after a failure only the names show.
    Tresultgrid &g = *simGrid;
    setcelltext(g, M + 1, M + 1, [matrix](int col, int row) -> std::string {
        if (col == 0 || row == 0)
            return col == row ? std::string() : nameat(matrix->names, std::max(col, row));
        if (matrix->failed)
            return std::string();
        return resulttext(matrix->packed ? matrix->triangle(col, row) : matrix->square[col][row], 8);
    });
    g.setfixedcols(1);
    g.setfixedrows(1);
}
