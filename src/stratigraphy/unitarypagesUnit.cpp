/*
 * Fills and draws the result pages of a unitary associations window: seven grids, four graphs and
 * an SVG file of the UA table. The constructor puts the controls on the host pages and connects
 * them last, so that a later tick or selection reruns the fill or draw method of its page. Those
 * methods read the run's data anew and go through shared helpers for grids and circle graphs.
 * Selectors and the taxon spin box are refilled with their signals blocked, so the pages that
 * depend on them need their own calls afterwards. The UA table is kept as a member because the
 * cell painter and the SVG export both read it.
 */
#include "stratigraphy/unitarypagesUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "graph/graphexport.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "stratigraphy/unitarygraphs.h"
#include "stratigraphy/unitaryresults.h"
#include "stratigraphy/unitarytaxa.h"

// The item above the grid may be a widget or a layout, which share only QObject as a base, so the
// casts find out which it is; a null pointer fails both and the grid stands alone. The page must
// not have a layout yet, since Qt does not install a second one.
Tresultgrid *uapagegrid(QWidget *page, const char *name, QObject *above) {
    auto *grid = named(new Tresultgrid, name);
    auto *v = new QVBoxLayout(page);
    if (auto *w = qobject_cast<QWidget *>(above))
        v->addWidget(w);
    else if (auto *l = qobject_cast<QLayout *>(above))
        v->addLayout(l);
    v->addWidget(grid, 1);
    return grid;
}

void showuagrid(Tresultgrid &g, const Tuagrid &t, int width, int fixedrows, int fixedcols) {
    // Held off until the end, so the grid does not repaint for each cell while it is half filled.
    g.setUpdatesEnabled(false);
    g.setcolcount(t.columns);
    g.setrowcount(t.rowcount());
    g.clearcells();
    g.setfixedrows(fixedrows);
    // Capped, so that a table with fewer columns than asked for never gets more fixed columns than
    // it has.
    g.setfixedcols(std::min(fixedcols, t.columns));
    for (int r = 0; r < t.rowcount(); ++r) {
        for (int c = 0; c < t.columns; ++c)
            g.setcells(c, r, t.cell(c, r));
        g.setrowheight(r, 20);
    }
    // A width of 0 leaves the column widths to the caller. Row heights are set to 20 in any case,
    // so a caller wanting another height sets it after this call.
    if (width > 0)
        for (int c = 0; c < t.columns; ++c)
            g.setcolwidth(c, width);
    g.setUpdatesEnabled(true);
}

namespace {

constexpr TAlphaColor pwhite = 0xFFFFFFFFu, pgrey = 0xFF808080u, pblack = 0xFF000000u, pblue = 0xFF0000FFu;

// A result page's grid: its title row fixed unless it is the only row.
void showpagegrid(Tresultgrid &g, const Tuagrid &t, int width, int fixedcols = 0) {
    showuagrid(g, t, width, t.rowcount() > 1 ? 1 : 0, fixedcols);
}

// A graph page: the plot with its options and "Graph settings" at the right.
void plotonpage(QWidget *page, Tplotpage &plot, std::initializer_list<QWidget *> options, QPushButton *settings) {
    // The stretch between the options and the settings button pushes the button to the bottom of
    // the panel.
    auto *panel = new QWidget;
    auto *v = new QVBoxLayout(panel);
    for (QWidget *w : options)
        v->addWidget(w);
    v->addStretch(1);
    v->addWidget(settings);
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(graphpage(plot, panel));
}

// Solid leaves the switch by break and shares the final return, which gives the function a result
// on every path.
TStrokeDash strokeof(Tuadash d) {
    switch (d) {
    case Tuadash::dash: return TStrokeDash::Dash;
    case Tuadash::dot: return TStrokeDash::Dot;
    case Tuadash::solid: break;
    }
    return TStrokeDash::Solid;
}

// The circle graphs: no axes, the view -1.2..1.2 on both axes.
void drawcircle(Tplotpage &plot, const Tuagraph &objects) {
    // The axes are switched off in the callback given to start; objects and view limits follow,
    // and finish comes last.
    grcontext &g = plot.start([](grcontext &c) { c.axes = false; });
    reserveobjects(g, objects.size());
    for (const Tuagraphobject &o : objects)
        if (o.kind == Tuagraphobject::label)
            addtext(g, o.x1, o.y1, o.layer, o.colour, o.text, true);
        else
            addline(g, o.x1, o.y1, o.x2, o.y2, o.layer, o.colour, strokeof(o.dash), -1);
    // Labels are anchored at most 1.11 from the centre on either axis (1.08 + 0.03), so 1.2 leaves
    // some room beyond them. Equal limits on both axes keep the view centred on the circle, and
    // they are assigned before setscale.
    g.xscalestart = -1.2;
    g.xscaleend = 1.2;
    g.yscalestart = -1.2;
    g.yscaleend = 1.2;
    setscale(g);
    plot.finish();
}

// "All" stands at index 0 from the start, so currentIndex can serve directly as the show option of
// the graphs even before a run.
QComboBox *selector(const char *name) {
    auto *c = named(new QComboBox, name);
    c->addItem(qs("All"));
    return c;
}

// "All", then 1..n.
void fillselector(QComboBox *c, int n) {
    // Clearing and refilling change the current index, and each change would otherwise redraw the
    // graph from a half-filled list. With n = 3 the entries are "All", 1, 2, 3 at indices 0 to 3,
    // so index k is node k.
    const QSignalBlocker block(c);
    c->clear();
    c->addItem(qs("All"));
    for (int k = 1; k <= n; ++k)
        c->addItem(QString::number(k));
    c->setCurrentIndex(0);
}

} // namespace

Tuaresultpages::Tuaresultpages(QWidget *owner, const Tuapagehosts &hosts, const Tunitarydata &data,
                               std::function<std::vector<std::string>()> colnames,
                               const std::vector<Tdictionaryentry> &dictionary)
    : plot1(owner, "PaintBox1", 472, 392), plot2(owner, "PaintBox2", 472, 392),
      plot3(owner, "PaintBox3", 472, 392), plot4(owner, "PaintBox4", 472, 392), d_(data),
      colnames_(std::move(colnames)), dictionary_(dictionary), hosts_(hosts) {
    // "Taxa"
    biostratlabelCheck = check("biostratlabelCheck", "Taxon names");
    biostratedgeCheck = check("biostratedgeCheck", "Co-occurrences", true);
    biostratarcCheck = check("biostratarcCheck", "Superpositions");
    biostratcycleCheck = check("biostratcycleCheck", "Cn cycles");
    biostrats3Check = check("biostrats3Check", "S3 cycles");
    biostratCombo = selector("biostratCombo");
    graphsetButton3 = button("graphsetButton3", "Graph settings");
    plotonpage(hosts.biostrat, plot3,
               {biostratlabelCheck, biostratedgeCheck, biostratarcCheck, biostratcycleCheck, biostrats3Check,
                labelled("Show taxa", biostratCombo)},
               graphsetButton3);
    cooccurGrid = uapagegrid(hosts.cooccur, "cooccurGrid");
    virtualedgesGrid = uapagegrid(hosts.virtualedges, "virtualedgesGrid");
    taxfreqGrid = uapagegrid(hosts.frequency, "taxfreqGrid");
    taxdistribSpin = named(new QSpinBox, "taxdistribSpin");
    // The range stays at 1..1 until setupdistribution knows the number of taxa.
    taxdistribSpin->setMinimum(1);
    taxdistribSpin->setMaximum(1);
    taxLabel2 = named(new QLabel, "taxLabel2");
    taxLabel3 = named(new QLabel, "taxLabel3");
    auto *spinrow = new QHBoxLayout;
    spinrow->addWidget(new QLabel(qs("Taxon:")));
    spinrow->addWidget(taxdistribSpin);
    spinrow->addWidget(taxLabel2);
    spinrow->addWidget(taxLabel3);
    spinrow->addStretch(1);
    distributionGrid = uapagegrid(hosts.distribution, "distributionGrid", spinrow);
    // The codes 0, 1 and 2 match the order of the three colours passed below. The title row, the
    // first column and positions outside the grid give -1. The cell text is read at each call, so
    // a refilled grid needs no new painter.
    distributionGrid->setcodepainting(
        [this](int c, int r) {
            if (r < 1 || c < 1 || r >= distributionGrid->rowcount() || c >= distributionGrid->colcount())
                return -1;
            const std::string t = distributionGrid->cells(c, r);
            return t == "2" ? 2 : t == "1" ? 1 : 0;
        },
        {pwhite, pgrey, pblack});
    diachronGrid = uapagegrid(hosts.diachron, "diachronGrid");
    // "Cliques"
    statsGrid = uapagegrid(hosts.stats, "statsGrid");
    // "Cliques graph"
    hardCheck = check("hardCheck", "Hard superpositions", true);
    noncontraCheck = check("noncontraCheck", "Simple superpositions", true);
    contraCheck = check("contraCheck", "Contradictory superpos.", true);
    cycleCheck = check("cycleCheck", "Cycles");
    maxcliqCombo = selector("maxcliqCombo");
    graphsetButton1 = button("graphsetButton1", "Graph settings");
    plotonpage(hosts.cliquegraph, plot1,
               {hardCheck, noncontraCheck, contraCheck, cycleCheck, labelled("Show cliques", maxcliqCombo)},
               graphsetButton1);
    // "UAs"
    observedCheck = check("observedCheck", "Discontinuities");
    dictCheck = check("dictCheck", "Dictionary names");
    sortCheck = check("sortCheck", "Sort taxa", true);
    transposeCheck = check("transposeCheck", "Transpose");
    uasaveButton = button("uasaveButton", "Save as SVG");
    uasaveButton->setEnabled(false);
    auto *tableoptions = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{observedCheck, dictCheck, sortCheck, transposeCheck, uasaveButton})
        tableoptions->addWidget(w);
    tableoptions->addStretch(1);
    uaGrid = uapagegrid(hosts.uatable, "uaGrid", tableoptions);
    uaGrid->setrotatedheaders(true);
    // The code comes from the stored uatable and not from the cell text, so that member and the
    // grid's contents must be replaced together, as drawUAtable does.
    uaGrid->setcellpainter([this](QPainter &p, const QRect &rect, int col, int row) {
        const int32_t code = uatablecode(uatable, col, row);
        if (code < 0)
            return;
        // The grid's palette's colours, as the grid paints its codes: present
        // taxa in its text colour on its background under any theme.
        const Tuapaint paint = uapaint(code, observedCheck->isChecked());
        const QPalette &palette = uaGrid->palette();
        const QColor fill =
            themedcodecolour(paint == Tuapaint::black ? pblack : paint == Tuapaint::grey ? pgrey : pwhite, palette);
        // Leaves a rim of one pixel inside the cell: a cell 20 by 20 gets a square of 18 by 18.
        p.fillRect(QRect(rect.left() + 1, rect.top() + 1, rect.width() - 2, rect.height() - 2), fill);
        // A crossed cell has just been filled with the colour for white; the two diagonals go on
        // top, so they have to come after the fill.
        if (paint == Tuapaint::crossed) {
            p.setPen(themedcodecolour(pblack, palette));
            p.drawLine(rect.left(), rect.top() + rect.height(), rect.left() + rect.width() - 1, rect.top());
            p.drawLine(rect.left(), rect.top(), rect.left() + rect.width() - 1, rect.top() + rect.height() - 1);
        }
    });
    reprosuperCheck = check("reprosuperCheck", "Superpositions", true);
    repromergeCheck = check("repromergeCheck", "Suggested merges");
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    plotonpage(hosts.reprograph, plot2, {reprosuperCheck, repromergeCheck}, graphsetButton2);
    graphsetButton4 = button("graphsetButton4", "Graph settings");
    plotonpage(hosts.cumulative, plot4, {}, graphsetButton4);
    // Reads all four settings buttons, so it can only run once the last of them exists.
    enablesettings();

    // Connected after the initial ticks are set, so building the pages triggers no drawing.
    for (QCheckBox *c : {hardCheck, noncontraCheck, contraCheck, cycleCheck})
        connect(c, &QCheckBox::toggled, this, [this] { graphcliqplot(); });
    connect(maxcliqCombo, &QComboBox::currentIndexChanged, this, [this] { graphcliqplot(); });
    for (QCheckBox *c : {reprosuperCheck, repromergeCheck})
        connect(c, &QCheckBox::toggled, this, [this] { graphreproplot(); });
    for (QCheckBox *c : {biostratlabelCheck, biostratedgeCheck, biostratarcCheck, biostratcycleCheck, biostrats3Check})
        connect(c, &QCheckBox::toggled, this, [this] { graphbioplot(); });
    connect(biostratCombo, &QComboBox::currentIndexChanged, this, [this] { graphbioplot(); });
    // The "Discontinuities" tick does not alter the table itself; the painter reads it, and the
    // update at the end of drawUAtable brings the change to the screen.
    for (QCheckBox *c : {observedCheck, dictCheck, sortCheck, transposeCheck})
        connect(c, &QCheckBox::toggled, this, [this] { drawUAtable(); });
    connect(uasaveButton, &QPushButton::clicked, this, &Tuaresultpages::uasaveButtonClick);
    connect(taxdistribSpin, &QSpinBox::valueChanged, this, [this] { filldistributiongrid(); });
    connect(graphsetButton1, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
    connect(graphsetButton4, &QPushButton::clicked, this, [this] { plot4.showsettings(); });
}

Tuaresultpages::~Tuaresultpages() = default;

// "Graph settings" opens a context's preferences, so it waits for the first
// drawing.
void Tuaresultpages::enablesettings() {
    graphsetButton1->setEnabled(plot1.grc != nullptr);
    graphsetButton2->setEnabled(plot2.grc != nullptr);
    graphsetButton3->setEnabled(plot3.grc != nullptr);
    graphsetButton4->setEnabled(plot4.grc != nullptr);
}

// Rebuilds the UA table from the run and the ticks, stores it for the painter and the SVG export,
// then fills and sizes the grid. Before a run is computed it changes nothing, so the ticks can be
// used at any time.
void Tuaresultpages::drawUAtable() {
    if (!d_.computed)
        return;
    Tuatableoptions o;
    o.dictionary = dictCheck->isChecked();
    o.sort = sortCheck->isChecked();
    uatable = drawuatable(d_, colnames_(), dictionary_, o);
    // Width 0 leaves the columns alone; the first three get their own widths below and the taxa
    // get narrow ones of 20, close to the row height.
    showpagegrid(*uaGrid, uatable.grid, 0);
    uaGrid->setcolwidth(0, 32);
    uaGrid->setcolwidth(1, 32);
    uaGrid->setcolwidth(2, 40);
    for (int c = 3; c < uatable.grid.columns; ++c)
        uaGrid->setcolwidth(c, 20);
    // The title row holds the taxon names turned on their side, so its height has to fit their
    // length; dictionary names get more. This must follow showpagegrid, which sets every row to
    // 20.
    uaGrid->setrowheight(0, o.dictionary ? 128 : 80);
    // A dictionary is needed for its names.
    if (dictionary_.empty()) {
        // Unticking with signals on would call drawUAtable again from within itself.
        const QSignalBlocker block(dictCheck);
        dictCheck->setChecked(false);
    }
    dictCheck->setEnabled(!dictionary_.empty());
    uasaveButton->setEnabled(true);
    // The painted squares depend on uatable and the "Discontinuities" tick, which can change while
    // the cell texts stay the same, so the repaint is asked for explicitly.
    uaGrid->viewport()->update();
}

void Tuaresultpages::cooccurfillgrid() { showpagegrid(*cooccurGrid, cooccurgrid(d_, colnames_()), 90); }

void Tuaresultpages::fillvirtualedges() { showpagegrid(*virtualedgesGrid, virtualedgesgrid(d_, colnames_()), 150); }

// The second column is wider when the table has just three columns. The single width comes after
// showpagegrid, which first gives every column 120; the other fill methods keep the same order.
void Tuaresultpages::filltaxfreqgrid() {
    const Tuagrid t = taxfreqgrid(d_, colnames_(), dictionary_);
    showpagegrid(*taxfreqGrid, t, 120);
    taxfreqGrid->setcolwidth(1, t.columns == 3 ? 145 : 80);
}

void Tuaresultpages::filldiachrongrid() {
    showpagegrid(*diachronGrid, diachrongrid(d_, colnames_()), 50);
    diachronGrid->setcolwidth(1, 96);
}

void Tuaresultpages::fillstatsgrid() {
    showpagegrid(*statsGrid, statsgrid(d_, d_.numspecies), 67);
    statsGrid->setcolwidth(0, 90);
}

// Sets the spin box to the taxa of the run and back to taxon 1. Blocked signals mean that the grid
// is not refilled here, so filldistributiongrid has to be called afterwards. With no taxa the
// maximum stays 1, which keeps the range valid.
void Tuaresultpages::setupdistribution() {
    const QSignalBlocker block(taxdistribSpin);
    taxdistribSpin->setMaximum(std::max(d_.numspecies, 1));
    taxdistribSpin->setValue(1);
}

void Tuaresultpages::filldistributiongrid() {
    if (!d_.computed)
        return;
    const int32_t t = taxdistribSpin->value();
    const std::vector<std::string> names = colnames_();
    // Taxon t is names[t - 1]; a number past the end of the list gives an empty label instead of a
    // read outside it.
    const std::string name = t >= 1 && static_cast<std::size_t>(t) <= names.size() ? names[static_cast<std::size_t>(t - 1)] : "";
    taxLabel2->setText(QString::fromStdString(name));
    const std::string full = finddict(name, dictionary_);
    // The second label is filled only if the lookup gives something other than the name itself, so
    // the same name never stands there twice.
    taxLabel3->setText(full != name ? QString::fromStdString(full) : QString());
    showpagegrid(*distributionGrid, distributiongrid(d_, t), 32, 1);
    distributionGrid->setcolwidth(0, 60);
}

// Puts both selectors back to "All" without redrawing, so the graphs have to be drawn by their own
// calls, after this one if they are to show the new selection.
void Tuaresultpages::fillselectors() {
    fillselector(maxcliqCombo, static_cast<int>(d_.BGE.size()));
    fillselector(biostratCombo, d_.numspecies);
}

// Asks for cliques and not for a computed run, unlike the graphs of the UAs and taxa, so it draws
// as soon as BGE is filled.
void Tuaresultpages::graphcliqplot() {
    if (d_.BGE.empty())
        return;
    Tcliquegraphoptions o;
    o.hard = hardCheck->isChecked();
    o.simple = noncontraCheck->isChecked();
    o.contradictory = contraCheck->isChecked();
    o.cycles = cycleCheck->isChecked();
    // Index 0 is "All" and index k is clique k, just as the show option counts them.
    o.show = maxcliqCombo->currentIndex();
    drawcircle(plot1, cliquegraph(d_, o));
    enablesettings();
}

void Tuaresultpages::graphreproplot() {
    if (!d_.computed)
        return;
    drawcircle(plot2, reprograph(d_, reprosuperCheck->isChecked(), repromergeCheck->isChecked()));
    // The first drawing creates the plot's context, so the settings button can only be enabled
    // after it.
    enablesettings();
}

void Tuaresultpages::graphbioplot() {
    if (!d_.computed)
        return;
    Tbiographoptions o;
    o.names = biostratlabelCheck->isChecked();
    o.cooccurrences = biostratedgeCheck->isChecked();
    o.superpositions = biostratarcCheck->isChecked();
    o.cycles = biostratcycleCheck->isChecked();
    o.s3 = biostrats3Check->isChecked();
    // Fits the show option without conversion, as the selector lists taxon k at index k.
    o.show = biostratCombo->currentIndex();
    drawcircle(plot3, biograph(d_, colnames_(), d_.numspecies, o));
    enablesettings();
}

// Draws one dot per UA from cumulativepoints. Unlike the circle graphs it keeps its axes, titled
// in the callback, and has no fixed view.
void Tuaresultpages::cumulplot() {
    if (d_.BGI.empty())
        return;
    grcontext &g = plot4.start([](grcontext &c) {
        c.xlabeltext = "Cumulated FADs";
        c.ylabeltext = "Cumulated LADs";
    });
    const std::vector<Tuapoint> points = cumulativepoints(d_, d_.numspecies);
    // These arrays are filled from index 1, hence the extra element: three points need a length of
    // 4 and go to 1..3.
    TarrayE x(static_cast<int>(points.size()) + 1), y(static_cast<int>(points.size()) + 1);
    for (std::size_t j = 0; j < points.size(); ++j) {
        x[static_cast<int>(j + 1)] = points[j].x;
        y[static_cast<int>(j + 1)] = points[j].y;
    }
    adddots(g, x, y, pblue, false);
    // Comes after the dots, since the scale is to be fitted to them.
    autoscale(g, true, true);
    plot4.finish();
    enablesettings();
}

// Takes the pages back to their state without results. The selectors are reduced to "All" with
// signals blocked, so no graph is redrawn while the rest is being emptied.
void Tuaresultpages::clearresults() {
    for (Tresultgrid *g : {cooccurGrid, virtualedgesGrid, taxfreqGrid, distributionGrid, diachronGrid, statsGrid, uaGrid})
        g->setrowcount(0);
    // Emptied along with the grid, so the painter finds no old codes and uasaveButtonClick, which
    // tests the column count, returns at once.
    uatable = Tuatable{};
    uasaveButton->setEnabled(false);
    taxLabel2->clear();
    taxLabel3->clear();
    fillselector(maxcliqCombo, 0);
    fillselector(biostratCombo, 0);
    for (Tplotpage *p : {&plot1, &plot2, &plot3, &plot4})
        p->blank();
}

void Tuaresultpages::uasaveButtonClick() {
    if (uatable.grid.columns == 0)
        return;
    Tfilerequest request;
    request.filters = {{"SVG (*.svg)", "*.svg"}};
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(request);
    if (!choice)
        return;
    std::string path = choice->path;
    // The search for a dot starts at the last slash or backslash, so dots in folder names do not
    // count: "runs.a/table" becomes "runs.a/table.svg", while "table.txt" keeps its own ending.
    if (path.find('.', path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\")) == std::string::npos)
        path += ".svg";
    std::string error;
    // The squares follow the "Discontinuities" tick as it stands at this moment, as in the window.
    // A failed write is reported with the text left in error.
    if (!savewholefile(path, uatablesvg(uatable, observedCheck->isChecked()), error))
        dialogs().error(error);
}

// Pairs each grid with its host page, so a caller can get from a page to the grid on it. A new
// grid page needs an entry here as well as in clearresults.
std::vector<std::pair<QWidget *, Tresultgrid *>> Tuaresultpages::grids() const {
    return {{hosts_.cooccur, cooccurGrid},         {hosts_.virtualedges, virtualedgesGrid},
            {hosts_.frequency, taxfreqGrid},       {hosts_.distribution, distributionGrid},
            {hosts_.diachron, diachronGrid},       {hosts_.stats, statsGrid},
            {hosts_.uatable, uaGrid}};
}

// The plot numbers do not follow the pages, so the pairs are what links them: plot3 is the taxa
// graph and plot1 the cliques graph. The pointers lead into this object and are valid only while
// it exists.
std::vector<std::pair<QWidget *, Tplotpage *>> Tuaresultpages::plots() {
    return {{hosts_.biostrat, &plot3}, {hosts_.cliquegraph, &plot1}, {hosts_.reprograph, &plot2}, {hosts_.cumulative, &plot4}};
}

// Builds the whole drawing as text from the table alone, without the grid or the run. The table
// must have its title row and the three leading columns, since their titles are read
// unconditionally.
std::string uatablesvg(const Tuatable &t, bool discontinuities) {
    // The columns the window shows: the UA, its number of taxa N and its
    // dissimilarity D to the UA below, titled as there, then the taxa from
    // x = 210 on.
    constexpr int left = 200;          // the taxon of column i stands at x = 20 i + left
    constexpr int textx[3] = {80, 120, 150}; // UA, N, D
    const int T = std::max(t.grid.columns - 3, 0);
    const int R = std::max(t.grid.rowcount() - 1, 0);
    // Ten taxa and five UAs give W = 410 and H = 200. The last taxon then stands at x = 400 and
    // the last row at y = 190, with its squares ending at 408 and 198, just inside the edges.
    const int W = 20 * T + left + 10, H = 20 * (R + 1) + 80;
    std::string s;
    auto line = [&s](const Tline &l) {
        s += l.str();
        s += "\r\n";
    };
    // Content is escaped here, so a taxon name or title with an ampersand or angle bracket leaves
    // the XML well formed.
    auto text = [&](int x, int y, int size, const std::string &content) {
        line(Tline() << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << size
                     << "\" fill=\"black\" font-family=\"Arial\">" << xmlescape(content) << "</text>");
    };
    line(Tline() << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                    "viewBox=\"0 0 "
                 << W << " " << H << "\" width=\"100%\" height=\"100%\">");
    for (int c = 0; c < 3; ++c)
        text(textx[c], 96, 12, t.grid.cell(c, 0));
    for (int i = 1; i <= T; ++i) {
        const int X = 20 * i + left;
        line(Tline() << "<line x1=\"" << X << "\" y1=\"100\" x2=\"" << X << "\" y2=\"" << H
                     << "\" stroke-width=\"0.5\" stroke=\"black\" />");
        // Turned by 90 degrees and anchored at its end, the name reads downwards and stops at y =
        // 96, just above the line that starts at 100. The shift of 3 to the left centres the
        // letters roughly on that line. Taxon i is in grid column i + 2, after the three leading
        // columns.
        line(Tline() << "<text transform=\"translate(" << X - 3
                     << ",96),rotate(90)\" font-size=\"12\" fill=\"black\" font-family=\"Arial\" text-anchor=\"end\">"
                     << xmlescape(t.grid.cell(i + 2, 0)) << "</text>");
    }
    for (int r = 1; r <= R; ++r) {
        const int Y = 20 * r + 90;
        // SVG paints in document order, so the lines written before the squares are covered by
        // them and stay visible where a taxon is absent.
        line(Tline() << "<line x1=\"" << left + 10 << "\" y1=\"" << Y << "\" x2=\"" << W << "\" y2=\"" << Y
                     << "\" stroke-width=\"0.5\" stroke=\"black\" />");
        // An empty cell writes no element at all.
        for (int c = 0; c < 3; ++c)
            if (!t.grid.cell(c, r).empty())
                text(textx[c], 20 * r + 95, 16, t.grid.cell(c, r));
        for (int j = 1; j <= T; ++j) {
            // The square of 16 is centred on the crossing of the two lines: for j = 1 and r = 1
            // they meet at (220, 110), and the square runs from (212, 102) to (228, 118).
            const int x0 = 20 * j + left - 8, y0 = 20 * r + 82;
            const int32_t code = uatablecode(t, j + 2, r);
            // Takes the same codes and the same uapaint as the window's painter, so both agree on
            // each cell. White writes nothing and leaves the lines showing.
            const Tuapaint paint = code < 0 ? Tuapaint::white : uapaint(code, discontinuities);
            if (paint == Tuapaint::black || paint == Tuapaint::grey)
                line(Tline() << "<rect x=\"" << x0 << "\" y=\"" << y0 << "\" width=\"16\" height=\"16\" fill=\""
                             << (paint == Tuapaint::black ? "black" : "gray") << "\" stroke=\"none\" />");
            else if (paint == Tuapaint::crossed) {
                // A crossed cell gets no fill here, just its two diagonals over the lines.
                line(Tline() << "<line x1=\"" << x0 << "\" y1=\"" << y0 << "\" x2=\"" << x0 + 16 << "\" y2=\"" << y0 + 16
                             << "\" stroke-width=\"1\" stroke=\"black\" />");
                line(Tline() << "<line x1=\"" << x0 + 16 << "\" y1=\"" << y0 << "\" x2=\"" << x0 << "\" y2=\"" << y0 + 16
                             << "\" stroke-width=\"1\" stroke=\"black\" />");
            }
        }
    }
    line(Tline() << "</svg>");
    return s;
}
