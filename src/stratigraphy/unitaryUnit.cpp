#include "stratigraphy/unitaryUnit.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"
#include "stratigraphy/unitarydetailsUnit.h"
#include "stratigraphy/unitaryresults.h"

namespace {

const Tanalysisspec unitaryspec{"unitaryForm", "Unitary Associations", "unitary.html", Tanalysisdata::array};

QLabel *unitarylabel(const char *name, const char *text = "") { return named(new QLabel(qs(text)), name); }

// A read-only grid of the file texts: the header row fixed, the design's
// column width.
Tresultgrid *uagrid(const char *name) { return named(new Tresultgrid, name); }

// The painting of the presence grids: white, grey, black by code.
constexpr TAlphaColor unitarywhite = 0xFFFFFFFFu, grey = 0xFF808080u, unitaryblack = 0xFF000000u;

// The path and the cliques off it, the dead ends and the unmerged cliques: a
// clique number and a label per row.
void showcliquelist(Tresultgrid &g, const Tuagrid &t) {
    showuagrid(g, t, 0, 0);
    g.setcolwidth(0, 40);
    g.setcolwidth(1, 185);
}

// A grid page: an optional note, the grid, and its two buttons below.
QWidget *unitarygridpage(const char *note, Tresultgrid *grid, QPushButton *load, QPushButton *save) {
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    if (note)
        v->addWidget(unitarylabel("noteLabel", note));
    v->addWidget(grid, 1);
    v->addLayout(buttonrow({load, save}));
    return page;
}

} // namespace

TunitaryForm::TunitaryForm(QWidget *owner) : Tanalysisframe(owner, unitaryspec) {

    // "Run": the sections, the options and the counts of the last run.
    sectionListBox = named(new QListWidget, "sectionListBox");
    sectionListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    endemicCheck = check("endemicCheck", "Null endemic taxa");
    skipmaxCheck = check("skipmaxCheck", "Skip max cliques step");
    mergeEdit = edit("mergeEdit", "0");
    mergeEdit->setValidator(new QIntValidator(mergeEdit));
    goButton = button("goButton", "Compute");
    addcomputecontrol(goButton);
    statusLabel = unitarylabel("statusLabel");
    auto *counts = new QGridLayout;
    int row = 0;
    for (auto [value, name, caption] :
         {std::tuple{&reshorLabel, "reshorLabel", "Residual horizons:"}, {&maxcliqLabel, "maxcliqLabel", "Maximal cliques:"},
          {&uaLabel, "uaLabel", "Unitary associations:"}, {&contraLabel, "contraLabel", "Contradictions:"},
          {&cyclesLabel, "cyclesLabel", "Cliques in cycles:"}, {&virtuaLabel, "virtuaLabel", "Resid. virtual edges:"}}) {
        *value = unitarylabel(name);
        counts->addWidget(new QLabel(qs(caption)), row, 0);
        counts->addWidget(*value, row, 1);
        ++row;
    }
    auto *run = new QWidget;
    auto *runrow = new QHBoxLayout(run);
    runrow->addWidget(labelled("Select sections from list:", sectionListBox), 1);
    QVBoxLayout *options = controlpanel({endemicCheck, skipmaxCheck, labelled("Gk merge threshold:", mergeEdit),
                                         goButton, statusLabel, counts});
    options->addStretch(1);
    runrow->addLayout(options);

    // The outside knowledge: loaded from files, read at every run.
    hardsuperposGrid = uagrid("hardsuperposGrid");
    markerGrid = uagrid("markerGrid");
    hardsuperpos_loadButton = button("hardsuperpos_loadButton", "Load from file");
    hardsuperpos_saveButton = button("hardsuperpos_saveButton", "Save to file");
    loadmarkerButton = button("loadmarkerButton", "Load from file");
    savemarkerButton = button("savemarkerButton", "Save to file");

    controlTabs = named(new QTabWidget, "controlTabs");
    controlTabs->addTab(run, qs("Run"));
    control_secsimPage = named(new QWidget, "control_secsimPage");
    controlTabs->addTab(control_secsimPage, qs("Section similarities"));
    controlTabs->addTab(unitarygridpage(nullptr, hardsuperposGrid, hardsuperpos_loadButton, hardsuperpos_saveButton),
                        qs("Hard taxon superpositions"));
    controlTabs->addTab(unitarygridpage("Note: Only one of \"Sample below\" or \"Sample above\" needed", markerGrid,
                                        loadmarkerButton, savemarkerButton),
                        qs("Hard marker beds"));
    addpage("Control", {}, controlTabs);

    // The results of a run: each main tab a tab widget of its pages.
    struct Tsubpage {
        QWidget *TunitaryForm::*page;
        const char *name, *caption;
    };
    struct Ttabset {
        QTabWidget *TunitaryForm::*tabs;
        const char *name, *caption;
        std::vector<Tsubpage> pages;
    };
    using F = TunitaryForm;
    const Ttabset tabsets[] = {
        {&F::taxaTabs, "taxaTabs", "Taxa",
         {{&F::taxa_biostratPage, "taxa_biostratPage", "Biostrat graph"},
          {&F::taxa_cooccurPage, "taxa_cooccurPage", "Co-occurrences"},
          {&F::taxa_virtualedgesPage, "taxa_virtualedgesPage", "Virtual Edges"},
          {&F::taxa_frequencyPage, "taxa_frequencyPage", "Frequency"},
          {&F::taxa_distributionPage, "taxa_distributionPage", "Distribution"},
          {&F::taxa_diachronPage, "taxa_diachronPage", "Diachronism"}}},
        {&F::cliquesTabs, "cliquesTabs", "Cliques",
         {{&F::cliques_maxcliqPage, "cliques_maxcliqPage", "Maximal cliques"},
          {&F::cliques_contrasPage, "cliques_contrasPage", "Contradictions"},
          {&F::cliques_statsPage, "cliques_statsPage", "Statistics"}}},
        {&F::cliquesgraphTabs, "cliquesgraphTabs", "Cliques graph",
         {{&F::cliquesgraph_graphPage, "cliquesgraph_graphPage", "Graph of cliques"},
          {&F::cliquesgraph_longestPage, "cliquesgraph_longestPage", "Longest path"},
          {&F::cliquesgraph_cherryPage, "cliquesgraph_cherryPage", "Dead ends+islands"},
          {&F::cliquesgraph_unmergedPage, "cliquesgraph_unmergedPage", "Unmerged cliques"}}},
        {&F::uasTabs, "uasTabs", "UAs",
         {{&F::uas_tablePage, "uas_tablePage", "UA table"},
          {&F::uas_corrPage, "uas_corrPage", "Correlations"},
          {&F::uas_reproPage, "uas_reproPage", "Reproducibility"},
          {&F::uas_reprographPage, "uas_reprographPage", "Reprod. graph"},
          {&F::uas_realarcsPage, "uas_realarcsPage", "Real arcs"},
          {&F::uas_cumulPage, "uas_cumulPage", "Cumulative"}}},
    };
    for (const Ttabset &set : tabsets) {
        QTabWidget *tabs = this->*set.tabs = named(new QTabWidget, set.name);
        for (const Tsubpage &p : set.pages)
            tabs->addTab(this->*p.page = named(new QWidget, p.name), qs(p.caption));
        addpage(set.caption, {}, tabs);
    }

    // The window's own grid pages, each what Copy takes on its page.
    maxcliq_dictCheck = check("maxcliq_dictCheck", "Dictionary names");
    const struct {
        Tresultgrid *TunitaryForm::*grid;
        QWidget *page;
        const char *name;
        QWidget *above;
    } gridpages[] = {
        {&F::secsimGrid, control_secsimPage, "secsimGrid", nullptr},
        {&F::maxcliqGrid, cliques_maxcliqPage, "maxcliqGrid", maxcliq_dictCheck},
        {&F::contrasGrid, cliques_contrasPage, "contrasGrid", nullptr},
        {&F::longestGrid, cliquesgraph_longestPage, "longestGrid", nullptr},
        {&F::cherryGrid, cliquesgraph_cherryPage, "cherryGrid", nullptr},
        {&F::unmergedGrid, cliquesgraph_unmergedPage, "unmergedGrid", nullptr},
        {&F::corrGrid, uas_corrPage, "corrGrid", nullptr},
        {&F::reproGrid, uas_reproPage, "reproGrid", nullptr},
        {&F::realarcsGrid, uas_realarcsPage, "realarcsGrid", nullptr},
    };
    for (const auto &g : gridpages)
        setsubpagecopy(g.page, {this->*g.grid = uapagegrid(g.page, g.name, g.above)});
    maxcliqGrid->setrotatedheaders(true);
    maxcliqGrid->setcodepainting([this](int c, int r) { return maxcliqcode(uadata, c, r); },
                                 {unitarywhite, unitaryblack});
    reproGrid->setcodepainting([this](int c, int r) { return reprocode(uadata, c, r); },
                               {unitarywhite, grey, unitaryblack});
    setsubpagecopy(controlTabs->widget(2), {hardsuperposGrid});
    setsubpagecopy(controlTabs->widget(3), {markerGrid});
    uapages = std::make_unique<Tuaresultpages>(
        this,
        Tuapagehosts{taxa_biostratPage, taxa_cooccurPage, taxa_virtualedgesPage, taxa_frequencyPage,
                     taxa_distributionPage, taxa_diachronPage, cliques_statsPage, cliquesgraph_graphPage,
                     uas_tablePage, uas_reprographPage, uas_cumulPage},
        uadata, [this] { return arr ? arr->colnames : std::vector<std::string>{}; }, dictionary);
    for (auto [page, grid] : uapages->grids())
        setsubpagecopy(page, {grid});
    for (auto [page, plot] : uapages->plots())
        setsubpagecopy(page, {nullptr, nullptr, plot});

    hardsuperposfillgrid();
    markerfillgrid();

    connect(goButton, &QPushButton::clicked, this, &TunitaryForm::goButtonClick);
    connect(hardsuperpos_loadButton, &QPushButton::clicked, this, &TunitaryForm::hardsuperpos_loadButtonClick);
    connect(hardsuperpos_saveButton, &QPushButton::clicked, this, &TunitaryForm::hardsuperpos_saveButtonClick);
    connect(loadmarkerButton, &QPushButton::clicked, this, &TunitaryForm::loadmarkerButtonClick);
    connect(savemarkerButton, &QPushButton::clicked, this, &TunitaryForm::savemarkerButtonClick);
    connect(maxcliq_dictCheck, &QCheckBox::clicked, this, [this] { maxcliqfillgrid(uadata.numspecies); });
    connect(contrasGrid, &Tresultgrid::linkclicked, this, &TunitaryForm::contrasGridCellAnchorClick);
    for (QTabWidget *tabs : {controlTabs, taxaTabs, cliquesTabs, cliquesgraphTabs, uasTabs})
        connect(tabs, &QTabWidget::currentChanged, this, &TunitaryForm::subtabchanged);
    // The run hears its hooks between and within its steps: Stop ends it
    // there, and the counts show how far it came.
    offerstop();
    resize(640, 480);
}

TunitaryForm::~TunitaryForm() = default;

bool TunitaryForm::checkselection() {
    const std::string refusal = unitaryselectionerror(*arr);
    if (refusal.empty())
        return true;
    dialogs().error(refusal);
    return false;
}

void TunitaryForm::selectiontaken() {
    statusLabel->clear();
    for (QLabel *l : {reshorLabel, maxcliqLabel, uaLabel, contraLabel, cyclesLabel, virtuaLabel})
        l->clear();
    // The grids keep their texts: the next run reads them again.
    uadata.droplists();
    sectionListBox->clear();
    for (const std::string &name : arr->group1names)
        sectionListBox->addItem(QString::fromStdString(name));
    sectionListBox->selectAll();
    hardsuperposfillgrid();
    markerfillgrid();
    fillsecsimgrid();
    // The results of a run on the earlier selection go with its lists.
    for (Tresultgrid *g : {maxcliqGrid, contrasGrid, longestGrid, cherryGrid, unmergedGrid, corrGrid, reproGrid,
                           realarcsGrid})
        g->setrowcount(0);
    contrasGrid->clearlinks();
    uapages->clearresults();
}

// Taking a selection computes nothing: the run starts from "Compute".
bool TunitaryForm::computeresults() {
    computesonrequest();
    return true;
}

Tunitaryoptions TunitaryForm::runoptions() const {
    Tunitaryoptions o;
    for (int i = 0; i < sectionListBox->count(); ++i)
        o.sectionselected.push_back(sectionListBox->item(i)->isSelected());
    o.endemic = endemicCheck->isChecked();
    o.skipmax = skipmaxCheck->isChecked();
    // goButtonClick has refused a text that is not a whole number
    int merge = 0;
    if (trystrtoint(mergeEdit->text().trimmed().toStdString(), merge))
        o.mergethreshold = merge;
    return o;
}

void TunitaryForm::goButtonClick() {
    if (processing || !arr)
        return;
    // The threshold is read before the long steps, not when the run gets to
    // the placement of the cliques.
    int merge = 0;
    if (!readinteger(mergeEdit->text().toStdString(), merge))
        return;
    runua();
}

// The run is a task of the frame: Compute and Close are off and closing is
// refused until it hands back. What it reads is taken here, on this thread;
// the selection cannot change meanwhile, since the menu only raises a busy
// window. Its status texts and counts come back as queued calls, which
// arrive before the hand-back. It works on a record of its own, which
// replaces uadata only when the run gets to the end: a run that ends early
// leaves every output on the last completed run (the count labels show what
// it reached).
void TunitaryForm::runua() {
    statusLabel->clear();
    for (QLabel *l : {reshorLabel, maxcliqLabel, uaLabel, contraLabel, cyclesLabel, virtuaLabel})
        l->clear();
    struct Trun {
        Tunitarydata data;
        Tunitaryend end = Tunitaryend::stopped;
    };
    Tunitaryfeedback feedback;
    feedback.status = [label = statusLabel](const std::string &text) {
        QMetaObject::invokeMethod(label, [label, t = QString::fromStdString(text)] { label->setText(t); }, Qt::QueuedConnection);
    };
    feedback.count = [this](Tuacount which, int32_t value) {
        QLabel *label = countlabel(which);
        QMetaObject::invokeMethod(label, [label, value] { label->setText(QString::number(value)); },
                                  Qt::QueuedConnection);
    };
    starttask<Trun>(
        [selection = arr.get(), options = runoptions(), hard = hardgrid, markers = markergrid, feedback,
         pause = runpause](const Trunhooks &hooks) {
            Trun run;
            Tunitaryfeedback f = feedback;
            f.hooks = hooks;
            f.hooks.progress = [hooks, pause](int percent) {
                if (pause)
                    pause();
                return hooks.goon(percent);
            };
            run.end = unitaryrun(run.data, *selection, options, hard, markers, f);
            if (run.end != Tunitaryend::associations)
                return run;
            const int32_t n = selection->numcolumns;
            correlate(run.data, n);
            reproducibility(run.data);
            computeBp(run.data);
            reducebiozones(run.data, n);
            if (f.status)
                f.status("Postprocessing ...");
            if (!f.hooks.goon(-1))
                run.end = Tunitaryend::stopped;
            else
                prepareUA(run.data, n);
            if (f.status)
                f.status("");
            return run;
        },
        [this](Trun &run) {
            if (run.end == Tunitaryend::associations) {
                run.data.computed = true;
                run.data.numspecies = arr->numcolumns;
                // Kept, so that a failure while the pages fill leaves the
                // earlier associations for the pages' options.
                const Tsheetservice *sheet = sheetservice();
                keep(dictionary, sheet ? sheet->dictionary() : std::vector<Tdictionaryentry>{});
                keep(uadata, std::move(run.data));
                fillresults();
            }
            statusLabel->clear();
        });
}

void TunitaryForm::taskended() { statusLabel->clear(); }

// The order of the outputs: UA table, correlations, maximal cliques,
// reproducibility, longest path, co-occurrences, dead ends, frequency,
// diachronism, unmerged cliques, statistics, contradictions, real arcs,
// virtual edges, distribution.
void TunitaryForm::fillresults() {
    uapages->drawUAtable();
    fillcorrtable();
    maxcliqfillgrid(uadata.numspecies);
    uareprofillgrid();
    longestfillgrid();
    uapages->cooccurfillgrid();
    fillcherrygrid();
    uapages->filltaxfreqgrid();
    uapages->filldiachrongrid();
    fillunmergedgrid();
    uapages->fillstatsgrid();
    fillcontrasgrid();
    fillrealarcsgrid();
    uapages->fillvirtualedges();
    uapages->setupdistribution();
    uapages->filldistributiongrid();
    uapages->fillselectors();
    uapages->graphcliqplot();
    uapages->graphreproplot();
    uapages->graphbioplot();
    uapages->cumulplot();
}

void TunitaryForm::fillsecsimgrid() {
    if (arr)
        showuagrid(*secsimGrid, secsimgrid(*arr), 120, 1);
}

void TunitaryForm::maxcliqfillgrid(int32_t n) {
    maxcliq_dictCheck->setChecked(false);
    maxcliq_dictCheck->setEnabled(false);
    const Tuagrid t = maxcliqgrid(uadata, arr ? arr->colnames : std::vector<std::string>{}, n);
    showuagrid(*maxcliqGrid, t, 20, 1);
    maxcliqGrid->setfixedcols(2);
    if (t.columns > 1) {
        maxcliqGrid->setcolwidth(0, 32);
        maxcliqGrid->setcolwidth(1, 96);
    }
    maxcliqGrid->setrowheight(0, 80);
}

void TunitaryForm::fillcontrasgrid() {
    ratecontradictions(uadata.contralist);
    const Tuagrid t = contrasgrid(uadata.contralist);
    showuagrid(*contrasGrid, t, 0, 1);
    contrasGrid->setcolwidth(0, 96);
    contrasGrid->setcolwidth(1, 96);
    contrasGrid->clearlinks();
    for (int r = 1; r < t.rowcount(); ++r)
        contrasGrid->setlinkcell(5, r, r);
}

void TunitaryForm::contrasGridCellAnchorClick(int r) {
    if (r < 1 || r > static_cast<int>(uadata.contralist.size()) || !arr)
        return;
    // Owned by the program's main window, not by this one: it outlives it.
    auto *details = openform<TuacontdetailForm>(parentWidget());
    details->execute(uadata.contralist[static_cast<std::size_t>(r - 1)], arr->colnames);
}

void TunitaryForm::longestfillgrid() { showcliquelist(*longestGrid, longestgrid(uadata)); }

void TunitaryForm::fillcherrygrid() { showcliquelist(*cherryGrid, cherrygrid(uadata)); }

void TunitaryForm::fillunmergedgrid() { showcliquelist(*unmergedGrid, unmergedgrid(uadata)); }

void TunitaryForm::fillcorrtable() {
    if (arr)
        showuagrid(*corrGrid, corrgrid(uadata, *arr), 100, 1);
}

void TunitaryForm::uareprofillgrid() {
    showuagrid(*reproGrid, reprogrid(uadata), 32, 1);
}

void TunitaryForm::fillrealarcsgrid() {
    showuagrid(*realarcsGrid, realarcsgrid(uadata, uadata.numspecies), 120, 1);
}

QLabel *TunitaryForm::countlabel(Tuacount which) const {
    switch (which) {
    case Tuacount::reshor: return reshorLabel;
    case Tuacount::maxcliq: return maxcliqLabel;
    case Tuacount::ua: return uaLabel;
    case Tuacount::contra: return contraLabel;
    case Tuacount::cycles: return cyclesLabel;
    case Tuacount::virtua: return virtuaLabel;
    }
    return statusLabel;
}

void TunitaryForm::hardsuperposfillgrid() { showuagrid(*hardsuperposGrid, hardgrid, 200, 1); }

void TunitaryForm::markerfillgrid() { showuagrid(*markerGrid, markergrid, 150, 1); }

QTabWidget *TunitaryForm::subtabs(Tmaintab which) const {
    switch (which) {
    case controlmain: return controlTabs;
    case taxamain: return taxaTabs;
    case cliquesmain: return cliquesTabs;
    case cliquesgraphmain: return cliquesgraphTabs;
    case uasmain: return uasTabs;
    }
    return controlTabs;
}

void TunitaryForm::setsubpagecopy(QWidget *page, const Tcopysource &copy) {
    for (auto &[p, c] : subcopies_)
        if (p == page) {
            c = copy;
            subtabchanged();
            return;
        }
    subcopies_.emplace_back(page, copy);
    subtabchanged();
}

void TunitaryForm::subtabchanged() {
    for (Tmaintab main : {controlmain, taxamain, cliquesmain, cliquesgraphmain, uasmain}) {
        Tcopysource copy;
        const QWidget *shown = subtabs(main)->currentWidget();
        for (const auto &[p, c] : subcopies_)
            if (p == shown)
                copy = c;
        setpagecopy(main, copy);
    }
}

bool TunitaryForm::loadgrid(Tuagrid &grid) {
    Tfilerequest request;
    request.filters = {{"All files (*.*)", "*.*"}, {"Text files (*.*)", "*.txt"}};
    const std::optional<Tfilechoice> choice = filedialogs().openfilename(request);
    return choice && loaduagridfile(choice->path, grid);
}

// The save dialog asks before it accepts the name of an existing file.
void TunitaryForm::savegrid(const Tuagrid &grid) {
    Tfilerequest request;
    request.filters = {{"Text (*.txt)", "*.txt"}};
    if (const std::optional<Tfilechoice> choice = filedialogs().savefilename(request))
        saveuagridfile(choice->path, grid);
}

// A file whose superpositions contradict each other (together with the rows
// of an earlier file it leaves in the grid) is refused, the grid unchanged.
void TunitaryForm::hardsuperpos_loadButtonClick() {
    Tuagrid loaded = hardgrid;
    if (!loadgrid(loaded))
        return;
    if (const std::string conflict = hardsuperpositionconflict(loaded); !conflict.empty()) {
        dialogs().error(conflict);
        return;
    }
    hardgrid = std::move(loaded);
    hardsuperposfillgrid();
}

void TunitaryForm::hardsuperpos_saveButtonClick() { savegrid(hardgrid); }

void TunitaryForm::loadmarkerButtonClick() {
    if (loadgrid(markergrid))
        markerfillgrid();
}

void TunitaryForm::savemarkerButtonClick() { savegrid(markergrid); }

bool loaduagridfile(const std::string &path, Tuagrid &grid) {
    std::string bytes;
    Treadfailure failure;
    if (!readwholefile(path, bytes, uagridfilebound, failure)) {
        dialogs().error(failure.refusal.empty() ? "Could not open file" : failure.refusal);
        return false;
    }
    readuagridtext(decodefiletext(std::move(bytes)), grid);
    return true;
}

bool saveuagridfile(const std::string &path, const Tuagrid &grid) {
    std::string error;
    if (!savewholefile(path, encodefiletext(uagridtext(grid)), error)) {
        dialogs().error(error);
        return false;
    }
    return true;
}
