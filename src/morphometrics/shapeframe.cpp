/*
 * Carries a shape component window from its options through a run to its tables and plots, for
 * either a principal components or a common allometric component result. The constructor builds
 * the controls the spec asks for, and placepages adds the tabs once the derived frame has its own
 * page. computeresults starts a run through the hooks, and settle turns the run's status into new
 * results, an empty window or a refusal. Tables and plots read the result through shown(), so they
 * work from the same object the run filled. While hold is on, control signals are kept from
 * redrawing half-changed results.
 */
#include "morphometrics/shapeframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frames/scoreplot.h"
#include "frames/scoreplotpage.h"
#include "morphometrics/landcac.h"
#include "morphometrics/landpca.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/scopedvalue.h"
#include "platform/widgets.h"
#include "sheet/extraction.h"

namespace {

std::string pcname(int k) { return "PC " + std::to_string(k); }

// A page holding one result grid, made with its object name.
QWidget *shapeframegridpage(Tresultgrid *&grid, const char *name) {
    auto *page = new QWidget;
    // grid is a reference to the caller's member, so this line also sets the pointer that the fill
    // methods use later.
    grid = named(new Tresultgrid, name);
    (new QVBoxLayout(page))->addWidget(grid);
    return page;
}

// The residual components' score factors [1..numcomp - 1] (entry 0 unused).
std::vector<double> residualfactors(const Tcacresult &r, bool eigenscale) {
    // numcomp counts the CAC as well as the residual components: a numcomp of 6 gives factors 1 to
    // 5. The lower bound of 1 keeps entry 0 in place for an empty result.
    std::vector<double> f(static_cast<std::size_t>(std::max(r.numcomp, 1)), 1.0);
    for (int k = 1; k < r.numcomp; ++k)
        f[static_cast<std::size_t>(k)] = cacscorefactor(r, k, eigenscale);
    return f;
}

// The score of specimen i on list position p as the scatter and the score
// table show it: the CAC's own, a residual component's scaled.
double cacscoreat(const Tcacresult &r, int i, int p, const std::vector<double> &factors) {
    // List position 1 is the CAC, so residual components sit one place later in the list than in
    // the result: position 3 reads scores[i][2] and multiplies it by factors[2].
    return p == 1 ? r.cacscores[i] : r.scores[i][p - 1] * factors[static_cast<std::size_t>(p - 1)];
}

} // namespace

Tshapeframe::Tshapeframe(QWidget *owner, const Tshapespec &spec)
    : Tanalysisframe(owner, spec.frame), plot1(this, "PaintBox1", spec.plotwidth, spec.plotheight),
      plot3(this, "PaintBox3", spec.plotwidth, spec.plotheight), spec_(spec) {
    // Summary: the window's options, read at its next run; none of them
    // computes.
    std::vector<Tsummaryrow> rows;
    // An option the spec does not list leaves its control unmade, and selectiontaken and
    // fillsummarytable test for that. groupmode, bootcount and the start hooks do not: a window
    // using landpcahooks must list groups, missing and a bootstrap option, and one using cachooks
    // must list logsizes. The rows appear in the order the spec lists them.
    for (const Tshapeoption o : spec.options)
        switch (o) {
        case Tshapeoption::modes:
            modesSpin = named(new QSpinBox, "modesSpin");
            modesSpin->setRange(4, 40);
            modesSpin->setValue(20);
            rows.push_back({"Modes:", modesSpin});
            break;
        case Tshapeoption::invariant:
            rotCheck = check("rotCheck", "Invariant to rotation+start");
            rows.push_back({nullptr, rotCheck});
            break;
        case Tshapeoption::groups:
            groupsCombo = combo("groupsCombo", {"Disregard", "Within-group", "Between-group"});
            rows.push_back({"Groups", groupsCombo});
            break;
        case Tshapeoption::missing:
            missingCombo =
                combo("missingCombo", {"Mean value imputation", "Iterative imputation", "Pairwise deletion"});
            rows.push_back({"Missing values", missingCombo});
            break;
        case Tshapeoption::bootstrap:
        case Tshapeoption::bootstrapoff:
            // Both cases make the box, since bootcount reads its text either way; the off case
            // only disables it, so the text stays at 0.
            bootEdit = edit("bootEdit", "0");
            bootEdit->setEnabled(o == Tshapeoption::bootstrap);
            rows.push_back({"Bootstrap N:", bootEdit});
            break;
        case Tshapeoption::r2:
            R2Label = named(new QLabel(QStringLiteral("-")), "R2Label");
            rows.push_back({"CAC R2:", R2Label});
            break;
        case Tshapeoption::logsizes:
            logCheck = check("logCheck", "Log transform sizes", true);
            rows.push_back({nullptr, logCheck});
            break;
        }
    recomputeButton = button("recomputeButton", spec.computecaption);
    rows.push_back({nullptr, recomputeButton});
    summaryGrid = named(new Tresultgrid, "summaryGrid");
    summary_ = summarypage(rows, summaryGrid);
    // A count shown disabled has its caption disabled too.
    if (bootEdit && !bootEdit->isEnabled())
        for (QLabel *l : summary_->findChildren<QLabel *>())
            if (l->buddy() == bootEdit)
                l->setEnabled(false);

    // Scatter: every option redraws the plot, none while a run is under way
    // (the run draws once at its end). "Eigenvalue scale" rewrites the
    // score table too where the table follows it.
    std::vector<Tscoreoption> scatter{scorexaxis(pc1Combo), scoreyaxis(pc2Combo),
                                      scorecheck(Tscorecheck::ellipses, ellipseCheck),
                                      scorecheck(Tscorecheck::hulls, convexCheck),
                                      scorecheck(Tscorecheck::mst, mstCheck),
                                      scorecheck(Tscorecheck::rowlabels, labelsCheck)};
    if (spec.grouplabels)
        scatter.push_back(scorecheck(Tscorecheck::grouplabels, grouplabelsCheck));
    // With neither value biplotCheck is not made at all, which is why columnsplot1 looks at the
    // spec before it reads the box.
    if (spec.biplot == Tshapebiplot::on)
        scatter.push_back(scorecheck(Tscorecheck::biplot, biplotCheck));
    else if (spec.biplot == Tshapebiplot::disabled)
        scatter.push_back(notredrawing(scorecheck(Tscorecheck::biplot, biplotCheck)));
    const Tscoreoption eigenscale = scorecheck(Tscorecheck::eigenscale, scaleCheck);
    // Where the score table follows the scaling, the plot's own redraw is taken off this box,
    // because the handler connected below draws the plot and then refills the table; with both in
    // place each click would draw the plot twice.
    scatter.push_back(spec.scaledtable ? notredrawing(eigenscale) : eigenscale);
    scatter.push_back(scoregraphsettings(graphsetButton));
    scatter_ = scoreplotpage(plot1, scatter, [this] {
        if (!held())
            columnsplot1();
    });
    if (biplotCheck && spec.biplot == Tshapebiplot::disabled)
        biplotCheck->setEnabled(false);
    if (spec.scaledtable)
        connect(scaleCheck, &QCheckBox::toggled, this, [this] {
            if (held())
                return;
            columnsplot1();
            fillscoretable();
        });

    scores_ = shapeframegridpage(scoreGrid, spec.scoregrid);
    loadings_ = shapeframegridpage(loadGrid, spec.loadgrid);

    // The scree plot's option column.
    brstickCheck = check("brstickCheck", "Broken stick");
    graphsetButton3 = button("graphsetButton3", "Graph settings");
    scree_ = new QWidget;
    QVBoxLayout *options = controlpanel({brstickCheck, graphsetButton3});
    options->addStretch();
    scree_->setLayout(options);

    // A second name for the frame's own indicator: both pointers lead to one widget.
    TMSFMXProgressBar1 = AniIndicator1;
    // A run that cannot tell how far it is shows only that it works (the
    // frame's pulse); every run hears Stop, and its hand-back only shows.
    if (spec.progress == Tshapeprogress::percent)
        showpercentdone();
    offerstop();
    addcomputecontrol(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &Tshapeframe::recomputeButtonClick);
    connect(brstickCheck, &QCheckBox::toggled, this, [this] {
        if (!held())
            columnsplot3();
    });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
}

Tshapeframe::~Tshapeframe() = default;

// Must be called from the derived constructor after its page and component list are made, since
// the base constructor runs before they exist. The list is kept for showresults to fill. The plot
// may be null, as for the 3D view, whose picture is not a graph; clearresults tests for it.
void Tshapeframe::placepages(QWidget *deformpage, const Tcopysource &deformcopy, QComboBox *deformcombo) {
    deformcombo_ = deformcombo;
    deformplot_ = deformcopy.plot;
    addpage("Summary", {summaryGrid}, summary_);
    addpage(spec_.scattertab, {nullptr, nullptr, &plot1}, scatter_);
    addpage("Scores", {scoreGrid}, scores_);
    addpage("Deformations", deformcopy, deformpage);
    addpage("Loadings", {loadGrid}, loadings_);
    addpage("Scree plot", {nullptr, nullptr, &plot3}, graphpage(plot3, scree_));
    PageControl1 = TabControl1;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    resize(spec_.width, spec_.height);
}

// Before the hooks are set this gives an empty description, so hasresult is false and the drawing
// methods return early.
Tshapeshown Tshapeframe::shown() const { return hooks_.shown ? hooks_.shown() : Tshapeshown{}; }

// The rows are required with the result because the tables take names from them and the score plot
// draws from them.
bool Tshapeframe::hasresult() const {
    const Tshapeshown s = shown();
    return (s.pca || s.cac) && s.rows;
}

// Counts single coordinates, not landmarks, so the landmark pages divide it by 2 or 3. Without a
// result it is 0.
int Tshapeframe::variables() const {
    const Tshapeshown s = shown();
    return s.pca ? s.pca->N : s.cac ? s.cac->N : 0;
}

Tpcagroupmode Tshapeframe::groupmode() const {
    // The index is cast straight to the mode, so the captions given to groupsCombo must stay in
    // the order of the enum's values. An empty list has index -1, which is raised to 0.
    return static_cast<Tpcagroupmode>(std::max(groupsCombo->currentIndex(), 0));
}

bool Tshapeframe::checkselection() { return spec_.check(*orgarr); }

// Disabling a list keeps its index, and the start hook still reads it; only the user's choice is
// closed off. The groups list opens from two groups upwards.
void Tshapeframe::selectiontaken() {
    computing = false;
    if (missingCombo) {
        nmiss = pcacountmissing(*orgarr);
        missingCombo->setEnabled(nmiss > 0);
    }
    if (groupsCombo)
        groupsCombo->setEnabled(orgarr->numgroups1 >= 2);
}

void Tshapeframe::recompute() {
    if (processing || !orgarr)
        return;
    // Set for the length of rerun only, so computeresults can tell a Compute from a newly taken
    // selection; the scoped value puts it back on every way out.
    const Tscopedvalue<bool> road(recomputing_, true);
    rerun();
}

bool Tshapeframe::computeresults() {
    // Whatever does not come through recompute counts as the menu road, the one on which a window
    // may wait, open empty or be refused.
    const bool menu = !recomputing_;
    // The results on show stay with the rows they were computed from until
    // the next Compute.
    if (menu && spec_.start == Tshapestart::waits) {
        computesonrequest();
        return true;
    }
    if (!orgarr)
        return false;
    // True means that the options were accepted and the run started, not that it succeeded: its
    // outcome is a separate status, returned by the hand-back given to startanalysis.
    if (hooks_.start())
        return true;
    // The options were refused: a refusal keeps an open window's earlier
    // selection with its results, and a new window of a row that runs
    // hidden; a first run of a row that opens shows the window without
    // results.
    if (!menu || spec_.start == Tshapestart::runs || hasresult())
        return false;
    clearresults();
    return true;
}

// The hand-backs move a new result into place before they return ok, so showresults already finds
// it through shown(). On any other status they leave the old result untouched, and nothing has to
// be restored here. After a Compute that did not succeed the method therefore just returns.
void Tshapeframe::settle(Troad road, Tpcastatus status) {
    if (status == Tpcastatus::ok) {
        // Still held: the page drawn at the end reads the controls as they
        // then stand.
        showresults();
        return;
    }
    // The results on show stay, with the run they came from.
    if (!road.menu)
        return;
    // A failed decomposition or a zero total variance keeps a new window
    // hidden; a refusal keeps an open window's earlier selection with its
    // results; a first run stopped by a refusal of a column opens the
    // window of a row that opens without results.
    if (spec_.start == Tshapestart::opens && status != Tpcastatus::failed && !road.earlier) {
        clearresults();
        return;
    }
    refuseselection();
}

// The blockers are kept in quiet_ because they have to outlast this call. Clearing it destroys
// them, and each gives its object back the signal state it had before.
void Tshapeframe::hold(bool on) {
    if (!on) {
        quiet_.clear();
        computing = false;
        return;
    }
    // Controls of the Deformations page are not heard while the results
    // change.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    // unheard is virtual, so a derived frame names the controls of its own page; Tlandviewframe
    // lists its view's score, links and vectors.
    for (QObject *o : unheard())
        quiet.push_back(std::make_unique<QSignalBlocker>(o));
    quiet_ = std::move(quiet);
    computing = true;
}

bool Tshapeframe::bootcount(int &bootn) const { return pcabootcount(bootEdit->text().toStdString(), bootn); }

// Any difference puts the box to 0, not to the number taken: 1000 asked and 0 taken shows 0, and
// the next Compute asks for no bootstrap.
void Tshapeframe::boottaken(int taken, int asked) {
    if (taken != asked)
        bootEdit->setText(QStringLiteral("0"));
}

// The hooks hold result by reference and some hold this frame too, so both must live as long as
// the hooks do. The hand-back writes the object that the other hooks read, and so a finished run
// shows up in them without being passed on.
Tshapehooks Tshapeframe::landpcahooks(Tlandpcaresult &result, int dim) {
    Tshapehooks h;
    h.start = [this, &result, dim] {
        // The flag belongs to one run: a failure of the last one must not
        // stop this one.
        err = PCA_OK;
        int bootn = 0;
        // A count that cannot be used stops here, before anything is started; computeresults then
        // handles it as refused options.
        if (!bootcount(bootn))
            return false;
        Tlandpcaoptions options;
        options.groups = groupmode();
        options.missing = static_cast<Tpcamissing>(std::max(missingCombo->currentIndex(), 0));
        options.bootn = bootn;
        options.dim = dim;
        // The options are copied into the task, so controls changed during the run do not affect
        // it. The rows go in as a plain pointer and must stay alive until the task ends.
        startanalysis<Tlandpcaresult>(
            [a = orgarr.get(), options](const Trunhooks &hooks) { return landpcacompute(*a, options, hooks); },
            [this, &result, bootn](Tlandpcaresult &r) {
                // The counts and the error flag are read before keep, which takes r by move. A
                // result that is not ok although its status says so is passed on as stopped, so
                // settle cannot mistake it for a success.
                boottaken(r.pca.bootn, bootn);
                err = r.pca.err;
                if (!r.ok)
                    return r.pca.status == Tpcastatus::ok ? Tpcastatus::stopped : r.pca.status;
                keep(result, std::move(r));
                return Tpcastatus::ok;
            });
        return true;
    };
    h.shown = [this, &result] {
        Tshapeshown s;
        // Only this pointer tells whether there is a result: the rows and the mean shape are
        // filled in regardless, so callers ask hasresult before they use them.
        s.pca = result.ok ? &result.pca : nullptr;
        s.rows = orgarr.get();
        s.meanshape = &result.meanshape;
        s.axes = s.deformaxes = result.numlisted;
        return s;
    };
    // Assigning a fresh result frees the old arrays and clears its ok flag, after which shown
    // gives no result.
    h.drop = [&result] { result = Tlandpcaresult(); };
    h.moved = [&result, dim](int p, double s, bool eigenscale) { return landpcashape(result, p, s, eigenscale, dim); };
    h.direction = [&result, dim](int p, bool eigenscale) { return landpcadirection(result, p, eigenscale, dim); };
    return h;
}

Tshapehooks Tshapeframe::cachooks(Tcacresult &result, int dim) {
    Tshapehooks h;
    // Nothing is refused at this point: the log choice is copied into the task and the hook
    // returns true. A result that is not ok comes back as failed, which on the menu road settle
    // answers with refuseselection even for a row that opens.
    h.start = [this, &result, dim] {
        startanalysis<Tcacresult>(
            [a = orgarr.get(), logsizes = logCheck->isChecked(), dim](const Trunhooks &hooks) {
                return caclandcompute(*a, logsizes, dim, hooks);
            },
            [this, &result](Tcacresult &r) {
                err = r.ok ? 0 : 1;
                if (!r.ok)
                    return Tpcastatus::failed;
                keep(result, std::move(r));
                return Tpcastatus::ok;
            });
        return true;
    };
    // Sets cac and leaves pca null; the tables and plots choose their branch by which of the two
    // is set.
    h.shown = [this, &result] {
        Tshapeshown s;
        s.cac = result.ok ? &result : nullptr;
        s.rows = orgarr.get();
        s.meanshape = &result.meanshape;
        // The CAC, then the listed residual components.
        s.axes = s.deformaxes = result.numlisted + 1;
        return s;
    };
    h.moved = [&result](int p, double s, bool eigenscale) { return cacshape(result, p, s, eigenscale); };
    h.direction = [&result](int p, bool eigenscale) { return cacdirection(result, p, eigenscale); };
    return h;
}

// The lists are filled before anything is drawn, because columnsplot1 and the deformation pages
// return at once while their component list is empty. Names follow the kind of result, so position
// 1 is the CAC or PC 1.
void Tshapeframe::showresults() {
    const Tshapeshown s = shown();
    fillsummarytable();
    const std::function<std::string(int)> name = s.cac ? cacname : pcname;
    fillaxes({pc1Combo, pc2Combo}, s.axes, name);
    fillaxes({deformcombo_}, s.deformaxes, name);
    columnsplot1();
    deformationrun();
    columnsplot3();
    fillscoretable();
    filloadtable();
}

void Tshapeframe::clearresults() {
    // The result is dropped before the lists and plots are emptied, so a handler set off by the
    // emptying finds none to draw. The hook is optional: landpcahooks sets it, cachooks does not.
    if (hooks_.drop)
        hooks_.drop();
    emptyresults({summaryGrid, scoreGrid, loadGrid}, {pc1Combo, pc2Combo, deformcombo_}, {&plot1, &plot3});
    if (deformplot_)
        emptyresults({}, {}, {deformplot_});
}

void Tshapeframe::fillsummarytable() {
    const Tshapeshown s = shown();
    Tresultgrid &g = *summaryGrid;
    if (s.pca) {
        const Tpcaresult &r = *s.pca;
        // One row for the headings and one for each component.
        eigentablehead(g, r.summarycolumns, r.numcomp + 1, {"PC", "Eigenvalue", "% variance"});
        for (int c = 1; c <= r.numcomp; ++c) {
            g.setcells(0, c, std::to_string(c));
            g.setcells(1, c, resulttext(r.d[c], 6));
            g.setcells(2, c, resulttext(r.percent[c], 5));
        }
        // Limits only from a bootstrap of this very run that came to its end.
        if (r.summarycolumns == 5 && r.boot.done) {
            g.setcells(3, 0, "Eig 2.5%");
            g.setcells(4, 0, "Eig 97.5%");
            for (int c = 1; c <= r.numcomp; ++c) {
                g.setcells(3, c, resulttext(r.boot.booteiglo[c], 5));
                g.setcells(4, c, resulttext(r.boot.booteighi[c], 5));
            }
        }
    } else if (s.cac) {
        const Tcacresult &r = *s.cac;
        // The CAC has no eigenvalue row, so numcomp rows are enough: with a numcomp of 6, the
        // headings and residual components 1 to 5.
        eigentablehead(g, 3, r.numcomp, {"RSC", "Eigenvalue", "% variance"});
        for (int k = 1; k < r.numcomp; ++k) {
            g.setcells(0, k, std::to_string(k));
            g.setcells(1, k, resulttext(r.d[k], 6));
            g.setcells(2, k, resulttext(r.percent[k], 5));
        }
        if (R2Label)
            R2Label->setText(QString::fromStdString(resulttext(r.r2, 6)));
    }
}

// The factors are worked out once and stored with the cell function, so the table keeps the
// scaling it was filled with. A change of the eigenvalue box reaches it only through another fill,
// which the constructor connects where spec.scaledtable is set.
void Tshapeframe::fillscoretable() {
    const Tshapeshown s = shown();
    if (!hasresult())
        return;
    Tresultgrid &g = *scoreGrid;
    const bool eigenscale = scaleCheck->isChecked();
    // The texts are made when shown or copied, from the window's result
    // and rows, which outlive the fill.
    if (s.pca) {
        const Tpcaresult &r = *s.pca;
        // One entry more than there are components, so a factor has the same index as its score
        // column; entry 0 is unused.
        std::vector<double> factors(static_cast<std::size_t>(r.numcomp + 1), 1.0);
        for (int c = 1; c <= r.numcomp; ++c)
            factors[static_cast<std::size_t>(c)] = landpcascorefactor(r, c, eigenscale);
        setcelltext(g, r.numcomp + 1, r.M + 1,
                    [r = &r, rows = s.rows, factors = std::move(factors)](int col, int row) -> std::string {
                        if (row == 0)
                            return col == 0 ? std::string() : pcname(col);
                        if (col == 0)
                            return nameat(rows->rownames, row);
                        return resulttext(r->scores[row][col] * factors[static_cast<std::size_t>(col)], 5);
                    });
    } else {
        const Tcacresult &r = *s.cac;
        // numcomp already includes the CAC, so the extra column is the one for row names. Column 1
        // holds the CAC scores and column 2 the first residual component.
        setcelltext(g, r.numcomp + 1, r.M + 1,
                    [r = &r, rows = s.rows, factors = residualfactors(r, eigenscale)](int col,
                                                                                     int row) -> std::string {
                        if (row == 0)
                            return col == 0 ? std::string() : cacname(col);
                        if (col == 0)
                            return nameat(rows->rownames, row);
                        return resulttext(cacscoreat(*r, row, col, factors), 5);
                    });
    }
    g.setfixedcols(1);
    g.setfixedrows(1);
}

void Tshapeframe::filloadtable() {
    const Tshapeshown s = shown();
    if (!hasresult())
        return;
    Tresultgrid &g = *loadGrid;
    // A CAC's variables follow the size column.
    const std::function<std::string(int)> name =
        s.variable ? s.variable : [rows = s.rows, offset = s.cac ? 1 : 0](int j) {
            // Without names of the window's own, variable 3 of a PCA is called after column 3 and
            // variable 3 of a CAC after column 4.
            return nameat(rows->colnames, j + offset);
        };
    const int N = s.pca ? s.pca->N : s.cac->N, columns = s.pca ? s.pca->numcomp : s.cac->numcomp;
    g.setcolcount(columns + 1);
    g.setrowcount(N + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    // Texts of an earlier result would otherwise stay in cells not written below, such as the
    // corner.
    g.clearcells();
    for (int c = 1; c <= columns; ++c)
        g.setcells(c, 0, s.pca ? pcname(c) : cacname(c));
    for (int j = 1; j <= N; ++j) {
        g.setcells(0, j, name(j));
        for (int c = 1; c <= columns; ++c) {
            // A CAC's first column is the component itself, the residual
            // components' eigenvectors after it.
            const double v = s.pca ? s.pca->V[j][c] : c == 1 ? s.cac->a[j] : s.cac->V[j][c - 1];
            // In a CAC table, column 1 shows a[j] and column 4 shows V[j][3].
            g.setcells(c, j, resulttext(v, 5));
        }
    }
}

// Reads every control afresh, so one method serves all the options and the end of a run. It
// returns while either axis list is empty, as no component could be named.
void Tshapeframe::columnsplot1() {
    const Tshapeshown s = shown();
    if (pc1Combo->count() == 0 || pc2Combo->count() == 0 || !hasresult())
        return;
    Tscoreoverlays overlays;
    overlays.rowlabels = labelsCheck->isChecked();
    overlays.hulls = convexCheck->isChecked();
    overlays.ellipses = ellipseCheck->isChecked();
    overlays.mst = mstCheck->isChecked();
    overlays.grouplabels = grouplabelsCheck && grouplabelsCheck->isChecked();
    // List indices start at 0 and components at 1: the first entry is PC 1, or the CAC.
    const int a = pc1Combo->currentIndex() + 1, b = pc2Combo->currentIndex() + 1;
    const bool eigenscale = scaleCheck->isChecked();
    grcontext &g = plot1.start(centredaxes);
    if (s.pca) {
        const bool biplot = spec_.biplot == Tshapebiplot::on && biplotCheck->isChecked();
        pcascoreplot(g, *s.rows, *s.pca, a, b, landpcascorefactor(*s.pca, a, eigenscale),
                     landpcascorefactor(*s.pca, b, eigenscale), overlays, biplot);
    } else {
        const Tcacresult &r = *s.cac;
        const std::vector<double> factors = residualfactors(r, eigenscale);
        // Specimens run from 1 to M, hence the extra entry; entry 0 is not filled.
        TarrayE x(r.M + 1), y(r.M + 1);
        for (int i = 1; i <= r.M; ++i) {
            x[i] = cacscoreat(r, i, a, factors);
            y[i] = cacscoreat(r, i, b, factors);
        }
        scoreplot(g, *s.rows, x, y, cacaxistitle(a), cacaxistitle(b), overlays);
    }
    plot1.finish();
}

// Does not depend on the axis lists, so a result is all it needs. For a CAC, percent covers the
// residual components only: a numcomp of 6 plots 5 values.
void Tshapeframe::columnsplot3() {
    const Tshapeshown s = shown();
    if (!hasresult())
        return;
    grcontext &g = plot3.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Component";
        c.ylabeltext = "Eigenvalue %";
    });
    // A CAC's scree shows the residual components.
    if (s.pca)
        pcascreeplot(g, *s.pca, brstickCheck->isChecked());
    else
        screeplot(g, s.cac->percent, s.cac->numcomp - 1, brstickCheck->isChecked());
    plot3.finish();
}
