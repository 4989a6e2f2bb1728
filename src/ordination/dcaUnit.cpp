#include "ordination/dcaUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <string>

#include "frames/missingnote.h"
#include "frames/scoreplot.h"
#include "frames/scoreplotpage.h"
#include "graph/graphseries.h"
#include "numlib/linefit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/meanfill.h"
#include "sheet/negativecounts.h"

namespace {

const Tanalysisspec dcaspec{"detrendForm", "Detrended correspondence analysis", "dca.html", Tanalysisdata::array};

QLabel *dcalabel(const char *name, const char *caption) { return named(new QLabel(qs(caption)), name); }

std::string dcaaxisname(int k) { return "Axis " + std::to_string(k); }

// A score in hundredths as the grids show it; nothing for a row, column or
// axis without one.
std::string scoretext(double v) { return isknown(v) ? floattostrg(v, 5) : std::string(); }

} // namespace

TdetrendForm::TdetrendForm(QWidget *owner) : Tanalysisframe(owner, dcaspec), plot(this, "PaintBox1", 381, 346) {
    detrendCheck = check("detrendCheck", "Detrending", true);
    Label1 = dcalabel("Label1", "Segments");
    MKSpin = named(new QSpinBox, "MKSpin");
    MKSpin->setRange(2, 99);
    MKSpin->setValue(26);
    e1Label = dcalabel("e1Label", "");
    e2Label = dcalabel("e2Label", "");
    e3Label = dcalabel("e3Label", "");
    e4Label = dcalabel("e4Label", "");
    auto *segments = new QHBoxLayout;
    segments->addWidget(Label1);
    segments->addWidget(MKSpin);
    auto *eigen = new QGridLayout;
    eigen->addWidget(dcalabel("axisHeading", "Axis"), 0, 0);
    eigen->addWidget(dcalabel("eigenHeading", "Eigenvalue"), 0, 1);
    QLabel *values[] = {e1Label, e2Label, e3Label, e4Label};
    for (int k = 1; k <= 4; ++k) {
        eigen->addWidget(new QLabel(QString::number(k)), k, 0);
        eigen->addWidget(values[k - 1], k, 1);
    }
    missingNote = missingnote();
    eigen->addWidget(missingNote, 5, 0, 1, 2);
    // Detrending and the segments recompute at once; the plot controls only
    // redraw.
    QWidget *scatter = scoreplotpage(
        plot,
        {scoreown(detrendCheck), scoreown(segments), scoreown(eigen), scorecheck("axisCheck", "Axes 2+3", axisCheck),
         biplotchecks(rowsCheck, columnsCheck, labelsCheck, grouplabelsCheck, convexCheck, ellipseCheck),
         scoregraphsettings(graphsetButton)},
        [this] { columnsplot(); });
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid2 = named(new Tresultgrid, "TMSFMXGrid2");
    auto *rows = new QWidget;
    (new QVBoxLayout(rows))->addWidget(TMSFMXGrid1);
    auto *cols = new QWidget;
    (new QVBoxLayout(cols))->addWidget(TMSFMXGrid2);
    addpage("Scatter plot", {nullptr, nullptr, &plot}, scatter);
    addpage("Row scores", {TMSFMXGrid1}, rows);
    addpage("Column scores", {TMSFMXGrid2}, cols);

    // The axes of a large table take seconds each: their share shows, and
    // Stop leaves the earlier axes on show.
    showpercentdone();
    offerstop();
    connect(detrendCheck, &QCheckBox::toggled, this, [this] { recompute(); });
    connect(MKSpin, &QSpinBox::valueChanged, this, [this] { recompute(); });
}

TdetrendForm::~TdetrendForm() = default;

bool TdetrendForm::checkselection() {
    if (arr->numrows < 4 || arr->numcolumns < 2) {
        dialogs().error("At least 4 rows and 2 coumns required");
        return false;
    }
    return countsnonnegative(*arr);
}

// A table above the store's capacity is refused: the earlier selection and
// results stay, and a new window is not shown.
bool TdetrendForm::computeresults() { return run(); }

void TdetrendForm::recompute() {
    // One run: should it fail part way, what was on show comes back.
    runwhole([this] {
        if (!processing && arr)
            run();
    });
}

bool TdetrendForm::run() {
    Tdcaoptions options;
    options.detrend = detrendCheck->isChecked();
    options.segments = MKSpin->value();
    // The options stay disabled until the hand-back (taskended).
    setrunning(true);
    try {
        starttask<Tdcaresult>(
            [a = arr.get(), options](const Trunhooks &hooks) {
                TarrayDD data = a->arr;
                fillmissingmeans(data);
                return dcacompute(data, a->numrows, a->numcolumns, options, hooks);
            },
            [this](Tdcaresult &r) {
                // Its message shown: refused like a selection.
                if (r.status != Tdcastatus::ok) {
                    refuseselection();
                    return;
                }
                keep(result, std::move(r));
                keep(computed, true);
                setmissingnote(missingNote, meanfilltext(countmeanfill(*arr)));
                filleigenvalues();
                fillgrid();
                columnsplot();
            });
    } catch (...) {
        setrunning(false);
        throw;
    }
    return true;
}

void TdetrendForm::taskended() { setrunning(false); }

void TdetrendForm::setrunning(bool running) {
    detrendCheck->setEnabled(!running);
    const bool spin = !running && detrendCheck->isChecked();
    MKSpin->setEnabled(spin);
    Label1->setEnabled(spin);
}

void TdetrendForm::filleigenvalues() {
    QLabel *labels[] = {e1Label, e2Label, e3Label, e4Label};
    for (int k = 1; k <= 4; ++k) {
        const double e = result.eigenvalue[k];
        labels[k - 1]->setText(QString::fromStdString(isknown(e) ? floattostrg(e, 4) : std::string("NA")));
    }
}

void TdetrendForm::fillgrid() {
    if (!computed || !arr || selectionpending())
        return;
    struct Tblock {
        Tresultgrid *grid;
        const TarrayEE &scores;
        const Tstrings &names;
        int count;
    };
    for (const Tblock &b : {Tblock{TMSFMXGrid1, result.rowscores, arr->rownames, result.rows},
                            Tblock{TMSFMXGrid2, result.colscores, arr->colnames, result.cols}}) {
        // A row per sample or species, written as it is shown or copied from
        // the kept result, which stays while the grid shows it.
        Tresultgrid &g = *b.grid;
        setcelltext(g, 4, b.count + 1,
                    [scores = &b.scores, names = b.names](int col, int row) -> std::string {
                        if (row == 0)
                            return col == 0 ? std::string() : dcaaxisname(col);
                        if (col == 0)
                            return static_cast<std::size_t>(row) <= names.size()
                                       ? names[static_cast<std::size_t>(row - 1)]
                                       : std::string();
                        return scoretext((*scores)[row][col]);
                    });
        g.setfixedcols(1);
        g.setfixedrows(1);
    }
}

void TdetrendForm::columnsplot() {
    // A new selection waiting for its results has none of its own.
    if (!computed || !arr || selectionpending())
        return;
    // Sites and species crowd the middle of the axes: the names that find
    // no free place there are left out rather than drawn over each other.
    grcontext &g = plot.start([](grcontext &c) {
        c.axes = true;
        c.dropunplacedlabels = true;
    });
    const int a = axisCheck->isChecked() ? 2 : 1, b = a + 1;
    const int M = result.rows, N = result.cols;
    // Rows and columns without scores (and axes that failed) stay missing
    // and so out of every object.
    TarrayE x(M + 1), y(M + 1), cx(N + 1), cy(N + 1);
    x.fill(MISSING);
    y.fill(MISSING);
    const bool rows = rowsCheck->isChecked();
    if (rows)
        for (int i = 1; i <= M; ++i) {
            x[i] = result.rowscores[i][a];
            y[i] = result.rowscores[i][b];
        }
    for (int j = 1; j <= N; ++j) {
        cx[j] = result.colscores[j][a];
        cy[j] = result.colscores[j][b];
    }
    const Tscoreoverlays overlays{.rowlabels = labelsCheck->isChecked(), .ellipses = rows && ellipseCheck->isChecked(),
                                  .hulls = rows && convexCheck->isChecked(),
                                  .grouplabels = rows && grouplabelsCheck->isChecked()};
    auto species = [&](grcontext &c) {
        if (!columnsCheck->isChecked())
            return;
        adddots(c, cx, cy, claBlue, false);
        addpointlabels(c, cx, cy, claBlue, arr->colnames, labelsCheck->isChecked(), false);
    };
    scoreplot(g, *arr, x, y, dcaaxisname(a), dcaaxisname(b), overlays, species);
    plot.finish();
}
