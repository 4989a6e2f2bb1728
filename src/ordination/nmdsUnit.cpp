/*
 * Runs a non-metric MDS from a window and shows its outcome on four pages: score plot, score
 * table, Shepard plot and group distances. A new selection goes through checkselection and
 * computeresults, which compute nothing; pressing the button calls recompute, which checks the
 * options and hands nmdscompute to a task. When the task hands back, showresults stores the
 * outcome in result, sets computed and redraws the pages. The drawing and filling methods read
 * from result, so it has to be in place before they run. The flag computed tells plotplot whether
 * result belongs to the selection in arr.
 */
#include "ordination/nmdsUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>

#include "frames/mixeddistUnit.h"
#include "frames/scoreplotpage.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "numlib/distanceindex.h"
#include "frames/scoreplot.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec nmdsspec{"nmdsForm", "Non-metric Multidimensional Scaling", "nmds.html", Tanalysisdata::array};

Tresultgrid *nmdsgrid(const char *name) { return named(new Tresultgrid, name); }

QLabel *nmdslabel(const char *name) { return named(new QLabel(qs("0")), name); }

// The objects after the symbols: row labels, ellipses, hulls, group labels,
// spanning tree, and the environmental vectors last.
const Tscoreorder nmdsscoreorder = {Tscoreobject::rowlabels,   Tscoreobject::ellipses, Tscoreobject::hulls,
                                    Tscoreobject::grouplabels, Tscoreobject::mst,      Tscoreobject::extra};

// Shared by the line of an environmental vector and the name at its tip, so that the two read as
// one object.
constexpr TAlphaColor envcolour = 0xFF008000u;

QString general4(double x) { return QString::fromStdString(floattostrg(x, 4)); }

} // namespace

TnmdsForm::TnmdsForm(QWidget *owner)
    : Tanalysisframe(owner, nmdsspec), plot1(this, "PaintBox1", 391, 356), plot2(this, "PaintBox2", 391, 356) {
    // Scatter plot.
    auto *scatter = new QWidget;
    corrCombo = named(new QComboBox, "corrCombo");
    // The items must keep the order of the table: recompute passes the combo's index on as the
    // measure, with no lookup by name.
    for (const Tdistanceindex &m : distanceindexlist())
        corrCombo->addItem(qs(m.name));
    corrCombo->setCurrentIndex(0);
    QGroupBox *dimgroup = radiogroup(scatter, "GroupBox1", "Dimensionality");
    dim2DRadio = radio(dimgroup, "dim2DRadio", "2D", true);
    dim3DRadio = radio(dimgroup, "dim3DRadio", "3D");
    envirEdit = edit("envirEdit", "0");
    recomputeButton = button("recomputeButton", "Compute");
    GroupBox2 = radiogroup(scatter, "GroupBox2", "Plot axes");
    ax12Radio = radio(GroupBox2, "ax12Radio", "1+2", true);
    ax23Radio = radio(GroupBox2, "ax23Radio", "2+3");
    scoreplotpage(
        plot1,
        {scoreown(corrCombo, Tscoreplace::labelled, "Similarity index"), scoreown(dimgroup),
         scoreown(envirEdit, Tscoreplace::labelled, "Environm. variabs:"), scoreown(recomputeButton),
         scoreown(GroupBox2), groupoverlays(ellipseCheck, convexCheck, mstCheck, labelsCheck, grouplabelsCheck),
         scoregraphsettings(graphsetButton)},
        [this] { plotplot(); }, scatter);

    // Scores.
    auto *scores = new QWidget;
    TMSFMXGrid1 = ::nmdsgrid("TMSFMXGrid1");
    // fillscores tells the two tables apart by position: index 1 is the environmental one,
    // anything else the scores.
    dataCombo = combo("dataCombo", {"Scores", "Environmental variables"});
    {
        auto *col = new QVBoxLayout(scores);
        col->addLayout(buttonrow({dataCombo}));
        col->addWidget(TMSFMXGrid1, 1);
    }

    // Shepard plot.
    auto *shepard = new QWidget;
    stressLabel = nmdslabel("stressLabel");
    R2Label1 = nmdslabel("R2Label1");
    R2Label2 = nmdslabel("R2Label2");
    R2Label3 = nmdslabel("R2Label3");
    axis3Caption = named(new QLabel(qs("Axis 3:")), "axis3Caption");
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    {
        auto *form = new QFormLayout;
        form->addRow(qs("Stress:"), stressLabel);
        form->addRow(new QLabel(qs("R^2:")));
        form->addRow(qs("Axis 1:"), R2Label1);
        form->addRow(qs("Axis 2:"), R2Label2);
        form->addRow(axis3Caption, R2Label3);
        auto *options = new QVBoxLayout;
        options->addLayout(form);
        options->addWidget(graphsetButton2);
        options->addStretch();
        auto *row = new QHBoxLayout(shepard);
        row->addWidget(plot2.paintbox, 1);
        row->addLayout(options);
    }
    // The third axis stays hidden until plotshepard finds a completed 3D result.
    axis3Caption->setVisible(false);
    R2Label3->setVisible(false);

    // Variance.
    auto *variance = new QWidget;
    TMSFMXGrid2 = ::nmdsgrid("TMSFMXGrid2");
    (new QVBoxLayout(variance))->addWidget(TMSFMXGrid2);

    addpage("Scatter plot", {nullptr, nullptr, &plot1}, scatter);
    addpage("Scores", {TMSFMXGrid1}, scores);
    addpage("Shepard plot", {nullptr, nullptr, &plot2}, shepard);
    addpage("Variance", {TMSFMXGrid2}, variance);
    addcomputecontrol(recomputeButton);
    showpercentdone();
    offerstop();

    // Only "Compute" computes; the plot controls redraw the score plot.
    connect(recomputeButton, &QPushButton::clicked, this, &TnmdsForm::recomputeButtonClick);
    connect(dataCombo, &QComboBox::currentIndexChanged, this, [this] { fillscores(); });
    // Switching between the two buttons toggles both, one off and one on; acting on the one turned
    // on gives a single redraw per switch.
    for (QRadioButton *r : {ax12Radio, ax23Radio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                plotplot();
        });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
}

TnmdsForm::~TnmdsForm() = default;

// A first test on the whole selection, before the number of environmental columns is known. Three
// columns pass here, yet with 2 of them environmental recompute refuses, since only 1 data column
// is left.
bool TnmdsForm::checkselection() {
    if (arr->numrows < 2 || arr->numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    return true;
}

bool TnmdsForm::computeresults() {
    // A new selection is shown, not computed: the user sets the options and
    // presses "Compute". The last result stays on show until then.
    computesonrequest();
    // Must come before plotplot, which tests it and then leaves the scores undrawn. The old result
    // itself is kept, and plotshepard still draws from it.
    computed = false;
    plotplot();
    plotshepard();
    return true;
}

void TnmdsForm::recompute() {
    // A press during a running computation, or with no selection, is dropped without a message.
    if (processing || !arr)
        return;
    const std::string text = envirEdit->text().toStdString();
    int e = 0;
    if (!trystrtoint(text, e)) {
        dialogs().error("'" + text + "' is not a valid integer value");
        return;
    }
    Tnmdsoptions options;
    // Qt gives -1 for a combo with no current item; the first measure is taken then.
    options.measure = std::max(corrCombo->currentIndex(), 0);
    options.p = dim3DRadio->isChecked() ? 3 : 2;
    options.envN = e;
    // The checks before the busy state: a refusal changes nothing.
    if (e < 0) {
        dialogs().error(NMDS_MSG_NEGATIVEENV);
        return;
    }
    // Stricter than checkselection, as the environmental columns are taken off first. With 4
    // columns and e = 3 only 1 data column remains, and the message asks for 5 columns.
    if (arr->numrows < 2 || arr->numcolumns - e < 2) {
        dialogs().error("At least 2 rows and " + std::to_string(e + 2) + " columns required");
        return;
    }
    // "Mixed" asks here, the window busy: the task cannot show its dialog.
    // The task reads the kept selection, which stays while the window
    // computes.
    auto chooser = asking([&] { return std::make_shared<Tmixedanswerchooser>(this, options.measure, arr->datatypes); });
    starttask<Tnmdsresult2>(
        [a = arr.get(), options, chooser](const Trunhooks &hooks) mutable {
            // The task works on its own copy of options, hence the mutable lambda. The options
            // take a bare pointer, so the lambda holds chooser as well to keep the object alive
            // while nmdscompute runs.
            options.chooser = chooser.get();
            return nmdscompute(*a, options, hooks);
        },
        [this](Tnmdsresult2 &r) { showresults(r); });
}

void TnmdsForm::showresults(Tnmdsresult2 &r) {
    if (r.status != Tnmdsstatus::ok)
        return; // the last computation stays on show
    // Result and flag are set before the controls below are touched, because checking a radio
    // button can call plotplot at once through its toggled signal. From here on r is moved from
    // and must not be read.
    keep(result, std::move(r));
    keep(computed, true);
    // A 2D result has no third axis, so the choice goes back to 1+2 and is locked. After a 3D
    // result the pair chosen earlier stays.
    if (result.p == 2) {
        ax12Radio->setChecked(true);
        GroupBox2->setEnabled(false);
    } else {
        GroupBox2->setEnabled(true);
    }
    if (result.envN > 0) {
        dataCombo->setEnabled(true);
    } else {
        // Without the block, going back to index 0 would fill the score table here and again
        // below.
        const QSignalBlocker block(dataCombo);
        dataCombo->setCurrentIndex(0);
        dataCombo->setEnabled(false);
    }
    plotplot();
    plotshepard();
    fillscores();
    fillvariance();
}

void TnmdsForm::fillscores() {
    const Tnmdsresult2 &r = result;
    if (r.status != Tnmdsstatus::ok)
        return;
    // The choice is captured by value in the cell function, so a change of the combo takes effect
    // only by calling this method again.
    const bool env = dataCombo->currentIndex() == 1;
    const int rows = env ? r.envN : r.N;
    // A row per object (or variable), written as it is shown or copied from
    // the kept result, which stays while the grid shows it.
    setcelltext(*TMSFMXGrid1, r.p + 1, rows + 1, [res = &r, env](int col, int row) -> std::string {
        if (row == 0)
            return col == 0 ? std::string("Name") : "Axis " + std::to_string(col);
        // Grid row 1 is the first name, but the name lists count from 0, hence row - 1. A row
        // beyond the end of the list gets a blank name.
        if (col == 0) {
            const Tstrings &names = env ? res->envnames : res->rownames;
            return static_cast<std::size_t>(row) <= names.size() ? names[static_cast<std::size_t>(row - 1)]
                                                                 : std::string();
        }
        // The numeric arrays count from 1 and take the grid row unshifted. The third entry is
        // empty in 2D but is not reached, as the grid then ends at column 2.
        const TarrayE *envcorr[3] = {&res->envcorr1, &res->envcorr2, &res->envcorr3};
        return resulttext(env ? (*envcorr[col - 1])[row] : res->axis(col)[row], 5);
    });
    TMSFMXGrid1->setfixedcols(1);
    TMSFMXGrid1->setfixedrows(1);
}

void TnmdsForm::fillvariance() {
    const Tnmdsresult2 &r = result;
    if (r.status != Tnmdsstatus::ok)
        return;
    const int G = static_cast<int>(r.groupdist.size());
    // Groups differ in size, so the grid is as tall as the largest one plus the header: groups of
    // 3 and 5 rows give 6 grid rows.
    std::size_t largest = 0;
    for (const auto &d : r.groupdist)
        largest = std::max(largest, d.size());
    Tresultgrid &g = *TMSFMXGrid2;
    // Keeps one column, left blank, when the result has no groups.
    g.setcolcount(std::max(G, 1));
    g.setrowcount(static_cast<int>(largest) + 1);
    g.setfixedcols(0);
    g.setfixedrows(1);
    // Smaller groups leave the cells below them unwritten, where text of an earlier result would
    // otherwise remain.
    g.clearcells();
    for (int k = 0; k < G; ++k) {
        if (static_cast<std::size_t>(k) < r.groupnames.size())
            g.setcells(k, 0, r.groupnames[static_cast<std::size_t>(k)]);
        const auto &d = r.groupdist[static_cast<std::size_t>(k)];
        for (std::size_t i = 0; i < d.size(); ++i)
            g.setcells(k, static_cast<int>(i) + 1, resulttext(d[i], 5));
    }
}

void TnmdsForm::plotplot() {
    const bool axes23 = ax23Radio->isChecked();
    const std::string xtitle = axes23 ? "Coordinate 2" : "Coordinate 1";
    const std::string ytitle = axes23 ? "Coordinate 3" : "Coordinate 2";
    grcontext &g = plot1.start([](grcontext &c) { c.axes = true; });
    g.xlabeltext = xtitle;
    g.ylabeltext = ytitle;
    // Before the first computation on this selection nothing is drawn and
    // the bitmap keeps what it showed.
    if (!computed || !arr || result.status != Tnmdsstatus::ok)
        return;
    const Tnmdsresult2 &r = result;
    // vec3 is filled only in 3D, so a 2D result falls back to the first two axes whatever the
    // buttons say.
    const bool use23 = axes23 && r.p == 3;
    const TarrayE &x = use23 ? r.vec2 : r.vec1;
    const TarrayE &y = use23 ? r.vec3 : r.vec2;
    const Tscoreoverlays overlays{.rowlabels = labelsCheck->isChecked(), .ellipses = ellipseCheck->isChecked(),
                                  .hulls = convexCheck->isChecked(), .mst = mstCheck->isChecked(),
                                  .grouplabels = grouplabelsCheck->isChecked()};
    // The environmental vectors: 0.7 times the spread of the vertical axis
    // times the correlations, the column name at the tip.
    auto vectors = [&](grcontext &c) {
        if (r.envN <= 0)
            return;
        double lo = 2147483647.0, hi = -2147483647.0;
        for (int i = 1; i <= r.N; ++i) {
            lo = std::min(lo, y[i]);
            hi = std::max(hi, y[i]);
        }
        // One factor serves both directions, so a vector keeps the direction given by its two
        // correlations. With y from -0.4 to 0.6 the factor is 0.7, and correlations 0.5 and -1 put
        // the tip at (0.35, -0.7).
        const double s = 0.7 * (hi - lo);
        const TarrayE &cx = use23 ? r.envcorr2 : r.envcorr1;
        const TarrayE &cy = use23 ? r.envcorr3 : r.envcorr2;
        for (int j = 1; j <= r.envN; ++j) {
            addline(c, 0.0, 0.0, cx[j] * s, cy[j] * s, 1, envcolour, TStrokeDash::Solid, -1);
            const std::string name =
                static_cast<std::size_t>(j) <= r.envnames.size() ? r.envnames[static_cast<std::size_t>(j - 1)] : "";
            addtext(c, cx[j] * s, cy[j] * s, 1, envcolour, name, true);
        }
    };
    // The scores and arr must describe the same rows; the test of computed above ensures it, as
    // the flag is cleared for each new selection.
    scoreplot(g, *arr, x, y, xtitle, ytitle, overlays, vectors, nmdsscoreorder);
    plot1.finish();
}

// Does not look at computed, so after a new selection it repeats the last result. Before the first
// one it shows zeros and an empty plot.
void TnmdsForm::plotshepard() {
    const Tnmdsresult2 &r = result;
    grcontext &g = plot2.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Target rank";
        c.ylabeltext = "Obtained rank";
    });
    stressLabel->setText(general4(r.beststress));
    R2Label1->setText(general4(r.ax1r2));
    R2Label2->setText(general4(r.ax2r2));
    // The status counts too: a result that is not ok shows no third axis.
    const bool three = r.status == Tnmdsstatus::ok && r.p == 3;
    R2Label3->setText(general4(three ? r.ax3r2 : 0.0));
    R2Label3->setVisible(three);
    axis3Caption->setVisible(three);
    // There is one dot per pair of rows, so 10 rows give 45. The count is 0 until a first result
    // is kept, and the rank arrays are still empty then.
    if (r.ntbnd > 0)
        adddots(g, r.shepvec1, r.shepvec2, 0xFF000000u, false);
    autoscale(g, true, true);
    plot2.finish();
}
