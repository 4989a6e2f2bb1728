/*
 * Shows a seriation in a window: the constructor lays out the grid, the mode buttons and the
 * figures, and the rest carries a run from selection to display. checkselection tests and prepares
 * the kept selection, computeresults hands it to a task with the chosen mode, and the task's
 * second function stores the sizes and the result before it fills the grid and the labels.
 * Painting and saving later read M, N and result, so these must change together. Saving takes the
 * names from the grid's headers, which fillgrid has put in seriated order.
 */
#include "ordination/seriationUnit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <string>
#include <utility>

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec seriationspec{"seriationForm", "Seriation", "seriation.html", Tanalysisdata::array};

QLabel *seriationlabel(const char *name, const char *text = "") { return named(new QLabel(qs(text)), name); }

} // namespace

TseriationForm::TseriationForm(QWidget *owner) : Tanalysisframe(owner, seriationspec) {
    seriGrid = named(new Tresultgrid, "seriGrid");
    QGroupBox *constraints = radiogroup(this, "constraintsGroup", "Constraints");
    constrainedRadio = radio(constraints, "constrainedRadio", "Constrained", true);
    unconstrainedRadio = radio(constraints, "unconstrainedRadio", "Unconstrained");
    critLabel = seriationlabel("critLabel");
    meanLabel = seriationlabel("meanLabel");
    stdLabel = seriationlabel("stdLabel");
    zLabel = seriationlabel("zLabel");
    pLabel = seriationlabel("pLabel");
    saveButton = button("saveButton", "Save as SVG");
    {
        auto *panel = new QVBoxLayout;
        panel->addWidget(constraints);
        auto *values = new QGridLayout;
        values->addWidget(seriationlabel("critCaption", "Criterion:"), 0, 0);
        values->addWidget(critLabel, 0, 1);
        QLabel *montecarlo = seriationlabel("montecarloCaption", "Monte Carlo:");
        values->addWidget(montecarlo, 1, 0, 1, 2);
        // Collected so that showmontecarlo can hide the heading, captions and values together when
        // no comparison was made.
        montecarlolabels_.push_back(montecarlo);
        const char *const captions[] = {"Mean:", "StdDev:", "Z:", "p(random):"};
        const char *const names[] = {"meanCaption", "stdCaption", "zCaption", "pCaption"};
        QLabel *const shown[] = {meanLabel, stdLabel, zLabel, pLabel};
        for (int i = 0; i < 4; ++i) {
            QLabel *caption = seriationlabel(names[i], captions[i]);
            values->addWidget(caption, i + 2, 0);
            values->addWidget(shown[i], i + 2, 1);
            montecarlolabels_.push_back(caption);
            montecarlolabels_.push_back(shown[i]);
        }
        panel->addLayout(values);
        panel->addWidget(saveButton);
        panel->addStretch();
        auto *row = new QHBoxLayout;
        row->addWidget(seriGrid, 1);
        row->addLayout(panel);
        body()->addLayout(row, 1);
    }
    setcopysource({seriGrid});
    // The painter may be called before there is a result, which is why paintcell checks its cell
    // against M, N and the data.
    seriGrid->setcellpainter([this](QPainter &p, const QRect &r, int col, int row) { paintcell(p, r, col, row); });
    seriGrid->setrotatedheaders(true);
    addcomputecontrol(constrainedRadio);
    addcomputecontrol(unconstrainedRadio);
    addcomputecontrol(saveButton);
    // The Monte Carlo rounds say how far they are, and Stop ends them.
    showpercentdone();
    offerstop();

    // Each mode recomputes from the kept selection when it becomes selected.
    for (QRadioButton *r : {constrainedRadio, unconstrainedRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool checked) {
            // A switch toggles both buttons, one off and one on; acting only on the one that turns
            // on gives one run, not two.
            if (checked)
                rerun();
        });
    connect(saveButton, &QPushButton::clicked, this, &TseriationForm::saveButtonClick);
}

TseriationForm::~TseriationForm() = default;

bool TseriationForm::checkselection() {
    if (arr->numrows < 2 || arr->numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    // Missing cells are absences.
    for (int i = 1; i <= arr->numrows; ++i)
        for (int j = 1; j <= arr->numcolumns; ++j)
            if (arr->arr[i][j] == MISSING)
                arr->arr[i][j] = 0.0;
    return true;
}

bool TseriationForm::computeresults() {
    if (!arr)
        return false;
    // The mode is read here and captured by value, so the task does not touch the radio button
    // while it runs.
    const bool constrained = constrainedRadio->isChecked();
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tseriationresult>(
        [a = arr.get(), constrained](const Trunhooks &hooks) {
            return seriate(a->arr, a->numrows, a->numcolumns, constrained, hooks);
        },
        [this](Tseriationresult &r) {
            keep(M, arr->numrows);
            keep(N, arr->numcolumns);
            // r is given up here; the lines below read the member result, and fillgrid also needs
            // M and N to be set already.
            keep(result, std::move(r));
            fillgrid();
            critLabel->setText(QString::fromStdString(resulttext(result.crit, 6)));
            showmontecarlo();
        });
    return true;
}

void TseriationForm::fillgrid() {
    Tresultgrid &g = *seriGrid;
    // One more than the matrix each way, for the names in column 0 and row 0; the 1-based matrix
    // indices then match the grid's.
    g.setcolcount(N + 1);
    g.setrowcount(M + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    g.setcolwidth(0, 64);
    g.setrowheight(0, 64);
    for (int j = 1; j <= N; ++j)
        g.setcolwidth(j, 20);
    for (int i = 1; i <= M; ++i)
        g.setrowheight(i, 20);
    const Tmyarray &a = *arr;
    for (int i = 1; i <= M; ++i) {
        // result.data is already in the new order but the names in arr are not: if result.rows[0]
        // is 5, grid row 1 gets rownames[4].
        const int from = result.rows[static_cast<std::size_t>(i - 1)];
        g.setcells(0, i, a.rownames[static_cast<std::size_t>(from - 1)]);
        // The value itself: a fraction is a presence and reads as one (its
        // integer part would read 0 beside a black cell).
        for (int j = 1; j <= N; ++j)
            g.setcells(j, i, floattostr(result.data[i][j]));
    }
    for (int j = 1; j <= N; ++j)
        g.setcells(j, 0, a.colnames[static_cast<std::size_t>(result.cols[static_cast<std::size_t>(j - 1)] - 1)]);
}

void TseriationForm::showmontecarlo() {
    const bool shown = result.montecarlo;
    for (QLabel *l : montecarlolabels_)
        l->setVisible(shown);
    // The hidden labels keep their old texts; the next constrained result overwrites them.
    if (!shown)
        return;
    meanLabel->setText(QString::fromStdString(resulttext(result.mean, 6)));
    stdLabel->setText(QString::fromStdString(resulttext(result.sd, 6)));
    zLabel->setText(QString::fromStdString(resulttext(result.z, 6)));
    pLabel->setText(QString::fromStdString(resulttext(result.p, 6)));
}

void TseriationForm::paintcell(QPainter &painter, const QRect &rect, int col, int row) const {
    // Column 0 and row 0 are headers and get no fill. length() counts the unused index 0, so row
    // must be below it.
    if (col < 1 || col > N || row < 1 || row > M || result.data.length() <= row)
        return;
    // A QRect built from two points includes both corners: a cell 20 wide at 0 is filled from 1 to
    // 18, leaving one pixel free on each side.
    const QRect inner(QPoint(rect.left() + 1, rect.top() + 1), QPoint(rect.left() + rect.width() - 2,
                                                                       rect.top() + rect.height() - 2));
    // The grid's own colours, as it paints tables of codes: a presence in its
    // text colour on its background, so that a dark theme does not invert it.
    painter.fillRect(inner, themedcodecolour(seriationpresent(result.data[row][col]) ? 0xFF000000u : 0xFFFFFFFFu,
                                             seriGrid->palette()));
}

void TseriationForm::saveButtonClick() {
    // M is 0 until there is a result, and nothing is saved while a run is under way.
    if (processing || result.data.length() <= M || M == 0)
        return;
    Tfilerequest request;
    request.filters = {{"SVG (*.svg)", "*.svg"}};
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(request);
    if (!choice)
        return;
    // The headers hold the names in seriated order, and pushing them in turn puts column j at
    // index j - 1, as seriationsvg expects.
    Tstrings colnames, rownames;
    for (int j = 1; j <= N; ++j)
        colnames.push_back(seriGrid->cells(j, 0));
    for (int i = 1; i <= M; ++i)
        rownames.push_back(seriGrid->cells(0, i));
    std::string error;
    if (!savewholefile(choice->path, seriationsvg(colnames, rownames, result.data, M, N), error))
        dialogs().error(error);
}
