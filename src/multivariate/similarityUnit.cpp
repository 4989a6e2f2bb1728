#include "multivariate/similarityUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "frames/mixeddistUnit.h"
#include "numlib/distances.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec spec{"similarityForm", "Similarity and distance indices", "similarity.html",
                         Tanalysisdata::array};

} // namespace

TsimilarityForm::TsimilarityForm(QWidget *owner) : Tanalysisframe(owner, spec) {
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

bool TsimilarityForm::compute() {
    recompute();
    return true;
}

void TsimilarityForm::recompute() {
    if (processing || !arr)
        return;
    M = arr->numrows;
    N = arr->numcolumns;
    const int32_t index = std::max(corrCombo->currentIndex(), 0);
    const Tmeasure &measure = measurelist()[static_cast<std::size_t>(index)];
    Tmixeddistdialogchooser chooser(this);
    Tmixedargs mixed;
    mixed.datatypes = arr->datatypes;
    mixed.reuse = false; // "Mixed" asks on every computation
    mixed.chooser = &chooser;
    TarrayDD matrix;
    int32_t error = 0;
    computemeasure(index, measure.showsimilarity, arr->arr, matrix, M, N, error, false, &mixed);
    const bool failed = error != 0 || matrix.length() <= M;

    Tresultgrid &g = *simGrid;
    g.setcolcount(M + 1);
    g.setrowcount(M + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    for (int i = 1; i <= M; ++i) {
        const std::string &name = arr->rownames[static_cast<std::size_t>(i - 1)];
        g.setcells(i, 0, name);
        g.setcells(0, i, name);
    }
    if (failed)
        return;
    // Element [i][j] in column i and row j: a matrix that is not symmetric
    // (a user-supplied one) shows transposed. A value that overflowed shows
    // "NA".
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j)
            g.setcells(i, j, resulttext(matrix[i][j], 8));
}
