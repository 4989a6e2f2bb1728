/*
 * Builds the parsimony window, prepares the selected rows as character data, runs the tree search
 * as a background task and shows its trees, their consensus and the histogram of lengths.
 * checkselection leaves its data in fresh_, computeresults moves them to data and proposes an
 * algorithm, and computeButtonClick starts the search. The task works on captured settings and a
 * shared pointer to the data; its hand-back then puts trees, bootstrap and settings into the
 * members together. treeplot, ctreeplot and plotlengths draw from those members alone and return
 * early while they hold no trees or no histogram.
 */
#include "multivariate/parsimonyUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <optional>
#include <string>
#include <thread>

#include "multivariate/parsimonyplot.h"
#include "platform/background.h"
#include "platform/codepage.h"
#include "platform/cores.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/rtlrandom.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec parsimonyspec{"parsimonyForm", "Parsimony (cladistic)", "parsimony.html", Tanalysisdata::array};

// A whole number 0 or more typed in an edit; nothing for any other text,
// the empty one included.
std::optional<int32_t> readnonnegative(const QLineEdit &e) {
    // Blanks at either end are dropped, so " 12 " reads as 12.
    const std::string t = e.text().trimmed().toStdString();
    int32_t v = -1;
    const char *end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(t.data(), end, v);
    // from_chars stops at the first character it cannot use, so "12a" ends before the end of the
    // text and is refused. "99999999999" sets ec because it does not fit 32 bits, and "-3" parses
    // but fails the test of v.
    if (t.empty() || ec != std::errc() || ptr != end || v < 0)
        return std::nullopt;
    return v;
}

// Reports text that is no whole number from 0 up and returns 0 for it. The caller cannot tell this
// 0 from a typed one and goes on with it.
int32_t readsetting(const QLineEdit &e, const char *message) {
    if (const auto v = readnonnegative(e))
        return *v;
    dialogs().error(message);
    return 0;
}

// The bootstrap and the search's result, and where they left the run-time
// generator.
struct Tparsrun {
    Tparsboot boot;
    Tparsresult result;
    uint32_t randstate = 0;
};

// An index label: 4 significant digits, "NA" where the index is not defined.
QString parsimonyindextext(double x) { return QString::fromStdString(resulttext(x, 4)); }

} // namespace

// The signals are connected only after the widgets their slots read have been made, so setting a
// default choice or an initial value here draws nothing.
TparsimonyForm::TparsimonyForm(QWidget *owner)
    : Tanalysisframe(owner, parsimonyspec), plot1(this, "PaintBox1", 392, 343), plot2(this, "PaintBox2", 392, 343),
      plot3(this, "PaintBox3", 392, 343) {
    // Characters coded as nucleotide letters are what this window reads.
    readssequences();
    TabItemSearch = named(new QWidget, "TabItemSearch");
    QGroupBox *algoGroup = radiogroup(TabItemSearch, "GroupBox1", "Algorithm");
    exhaustiveRadio = radio(algoGroup, "exhaustiveRadio", "Exhaustive", true);
    branchboundRadio = radio(algoGroup, "branchboundRadio", "Branch and bound");
    nniRadio = radio(algoGroup, "nniRadio", "Heuristic, NNI");
    sprRadio = radio(algoGroup, "sprRadio", "Heuristic, SPR");
    tbrRadio = radio(algoGroup, "tbrRadio", "Heuristic, TBR");
    QGroupBox *charGroup = radiogroup(TabItemSearch, "GroupBox2", "Characters");
    unorderedRadio = radio(charGroup, "unorderedRadio", "Unordered", true);
    orderedRadio = radio(charGroup, "orderedRadio", "Ordered");

    bootEdit = edit("bootEdit", "0");
    bremerEdit = edit("bremerEdit", "0");
    reorderEdit = edit("reorderEdit", "9");
    seedEdit = edit("seedEdit", "0");
    Label15 = named(new QLabel(qs("No. of reorderings:")), "Label15");
    Label16 = named(new QLabel(qs("Random seed:")), "Label16");
    computeButton = button("computeButton", "Compute");

    auto *settings = new QGridLayout;
    settings->addWidget(new QLabel(qs("Bootstrap replicates:")), 0, 0);
    settings->addWidget(bootEdit, 0, 1);
    settings->addWidget(new QLabel(qs("Longest tree kept:")), 1, 0);
    settings->addWidget(bremerEdit, 1, 1);
    settings->addWidget(Label15, 2, 0);
    settings->addWidget(reorderEdit, 2, 1);
    settings->addWidget(Label16, 3, 0);
    settings->addWidget(seedEdit, 3, 1);
    // The settings fill rows 0 to 3; the empty row 4 takes the spare height and keeps them
    // together at the top.
    settings->setRowStretch(4, 1);

    auto *outputGroup = named(new QGroupBox(qs("Output")), "GroupBox3");
    auto *out = new QGridLayout(outputGroup);
    // Adds a captioned row and returns its value label, which starts at "0" and is rewritten as
    // the search reports.
    auto outputlabel = [&](int row, const char *caption, const char *name) {
        out->addWidget(new QLabel(qs(caption)), row, 0);
        QLabel *l = named(new QLabel(qs("0")), name);
        out->addWidget(l, row, 1);
        return l;
    };
    evaLabel = outputlabel(0, "Trees evaluated:", "evaLabel");
    sLabel = outputlabel(1, "Shortest tree:", "sLabel");
    nsLabel = outputlabel(2, "# trees stored:", "nsLabel");
    bootLabel = outputlabel(3, "Bootstrap replicates:", "bootLabel");

    auto *row = new QHBoxLayout(TabItemSearch);
    auto *radios = new QVBoxLayout;
    radios->addWidget(algoGroup);
    radios->addWidget(charGroup);
    radios->addStretch();
    row->addLayout(radios);
    row->addLayout(settings);
    auto *right = new QVBoxLayout;
    right->addWidget(computeButton);
    right->addWidget(outputGroup);
    right->addStretch();
    row->addLayout(right);
    addpage("Search", {}, TabItemSearch);

    auto *Panel2 = named(new QWidget, "Panel2");
    {
        auto *g = new QGridLayout(Panel2);
        int r = 0;
        // Caption and widget share row r; the increment stands in the second call, so the next
        // item starts a new row.
        auto value = [&](const char *caption, const char *name, QWidget *w) {
            g->addWidget(new QLabel(qs(caption)), r, 0);
            g->addWidget(named(w, name), r++, 1);
        };
        nmptLabel = new QLabel(qs("0"));
        treeSpin = new QSpinBox;
        // The range stays 1..1 until a search hands back trees, when the maximum becomes their
        // number.
        treeSpin->setMinimum(1);
        treeSpin->setMaximum(1);
        treeSpin->setValue(1);
        lengthLabel = new QLabel;
        ensembleCILabel = new QLabel;
        ensembleRILabel = new QLabel;
        value("Number of trees:", "nmptLabel", nmptLabel);
        value("View tree no.:", "treeSpin", treeSpin);
        value("Tree length:", "lengthLabel", lengthLabel);
        value("Ensemble CI:", "ensembleCILabel", ensembleCILabel);
        value("Ensemble RI:", "ensembleRILabel", ensembleRILabel);
        branchCheck = check("branchCheck", "Branch lengths");
        phyloCheck = check("phyloCheck", "Phylogram");
        g->addWidget(branchCheck, r++, 0, 1, 2);
        g->addWidget(phyloCheck, r++, 0, 1, 2);
        charCombo = new QComboBox;
        // Item 0 stands for no character. The column names come after it, so that treeplot can use
        // the item's index as a column number.
        charCombo->addItem(qs("None"));
        ciLabel = new QLabel;
        riLabel = new QLabel;
        value("Character:", "charCombo", charCombo);
        value("Consistency index:", "ciLabel", ciLabel);
        value("Retention index:", "riLabel", riLabel);
        missingLabel = named(new QLabel(qs("Missing entries are no state: they add no step, and the retention "
                                           "indices count known entries only")),
                             "missingLabel");
        missingLabel->setWordWrap(true);
        g->addWidget(missingLabel, r++, 0, 1, 2);
        savenexusButton = button("savenexusButton", "Save as Nexus file");
        graphsetButton = button("graphsetButton", "Graph settings");
        g->addWidget(savenexusButton, r++, 0, 1, 2);
        g->addWidget(graphsetButton, r++, 0, 1, 2);
        g->setRowStretch(r, 1);
    }
    addpage("Trees", {nullptr, nullptr, &plot1}, graphpage(plot1, Panel2));

    auto *Panel3 = new QWidget;
    {
        auto *col = new QVBoxLayout(Panel3);
        QGroupBox *rule = radiogroup(nullptr, "GroupBox4", "Consensus");
        strictRadio = radio(rule, "strictRadio", "Strict", true);
        majorityRadio = radio(rule, "majorityRadio", "Majority");
        graphsetButton2 = button("graphsetButton2", "Graph settings");
        col->addWidget(rule);
        col->addWidget(graphsetButton2);
        col->addStretch();
    }
    addpage("Consensus", {nullptr, nullptr, &plot2}, graphpage(plot2, Panel3));

    auto *Panel4 = new QWidget;
    {
        auto *col = new QVBoxLayout(Panel4);
        graphsetButton3 = button("graphsetButton3", "Graph settings");
        col->addWidget(graphsetButton3);
        col->addStretch();
    }
    addpage("Lengths", {nullptr, nullptr, &plot3}, graphpage(plot3, Panel4));

    // Nothing that a running search reads may change under it.
    for (QWidget *w : std::initializer_list<QWidget *>{computeButton, algoGroup, charGroup, bootEdit, bremerEdit,
                                                      reorderEdit, seedEdit})
        addcomputecontrol(w);
    // The search says how far it is, and Stop ends it.
    showpercentdone();
    offerstop();
    connect(computeButton, &QPushButton::clicked, this, &TparsimonyForm::computeButtonClick);
    for (QRadioButton *r : {exhaustiveRadio, branchboundRadio, nniRadio, sprRadio, tbrRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool) { updatealgo(); });
    connect(branchCheck, &QCheckBox::toggled, this, [this] { treeplot(); });
    connect(phyloCheck, &QCheckBox::toggled, this, [this] { treeplot(); });
    connect(treeSpin, &QSpinBox::valueChanged, this, [this] { treeplot(); });
    // With "None" alone in the list there is no column to choose, so a change of index then needs
    // no new drawing.
    connect(charCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (charCombo->count() > 1)
            treeplot();
    });
    for (QRadioButton *r : {strictRadio, majorityRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Choosing the other rule toggles both buttons, one off and one on; answering only the
            // one switched on draws the consensus once.
            if (on)
                ctreeplot();
        });
    connect(savenexusButton, &QPushButton::clicked, this, &TparsimonyForm::savenexusButtonClick);
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
    // No toggle has reached updatealgo yet, so the settings of a heuristic search are disabled
    // here to match the exhaustive default.
    updatealgo();
    resize(631, 409);
}

TparsimonyForm::~TparsimonyForm() = default;

// Accepts parsmintaxa to parsmaxtaxa rows that prepareparsdata can turn into character data. The
// outcome waits in fresh_ while data and the kept trees stay as they are, so a refused selection
// costs the window nothing it already shows.
bool TparsimonyForm::checkselection() {
    const int m = arr->numrows;
    if (m < parsmintaxa) {
        dialogs().error("At least four rows (taxa) required");
        return false;
    }
    if (m > parsmaxtaxa) {
        dialogs().error("Too many taxa (max 250)");
        return false;
    }
    auto d = std::make_shared<Tparsdata>();
    if (!prepareparsdata(arr->arr, m, arr->numcolumns, *d))
        return false;
    fresh_ = std::move(d);
    return true;
}

// Must follow a checkselection that returned true: fresh_ is empty once moved from, and M is read
// through the new data at once.
bool TparsimonyForm::computeresults() {
    data = std::move(fresh_);
    M = data->M;
    havehisto = false;
    // Trees of the earlier selection are not shown against this one.
    freeforest();
    for (QLabel *l : {evaLabel, nsLabel, sLabel, bootLabel, nmptLabel})
        l->setText(qs("0"));
    {
        // Clearing and refilling the list changes its current index, which would otherwise call
        // treeplot while the list is half built.
        const QSignalBlocker quiet(charCombo);
        charCombo->clear();
        charCombo->addItem(qs("None"));
        for (const std::string &c : arr->colnames)
            charCombo->addItem(QString::fromStdString(c));
        charCombo->setCurrentIndex(0);
    }
    // For example, 10 taxa propose the exhaustive search, 11 to 13 branch and bound, 14 to 40 SPR
    // and 41 or more NNI. The user may still pick another one; computeButtonClick then asks
    // parslimitmessage whether it can take M taxa.
    QRadioButton *proposed = M <= 10 ? exhaustiveRadio : M <= 13 ? branchboundRadio : M <= 40 ? sprRadio : nniRadio;
    proposed->setChecked(true);
    // setChecked sends no signal when the proposed button was checked already, so the dependent
    // settings are brought up to date directly.
    updatealgo();
    // The search runs when Compute is clicked.
    computesonrequest();
    return true;
}

void TparsimonyForm::updatealgo() {
    const bool heuristic = nniRadio->isChecked() || sprRadio->isChecked() || tbrRadio->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{reorderEdit, seedEdit, Label15, Label16})
        w->setEnabled(heuristic);
}

// With the forest empty, treeplot and ctreeplot return at once, and savenexusButtonClick passes no
// trees. havehisto and numbootrep are not touched; callers that need them reset do so themselves.
void TparsimonyForm::freeforest() {
    result = Tparsresult{};
    boot = Tparsboot{};
    haveforest = false;
}

// Serves both the running reports and the final one. While no shortest length or no stored tree is
// known, the label concerned keeps its earlier text.
void TparsimonyForm::showstatus(const Tparsstatus &st, bool final) {
    evaLabel->setText(QString::number(st.numtrees) + (final ? "" : "  "));
    if (st.shortest != parsmissing)
        sLabel->setText(QString::number(st.shortest) + "  ");
    if (st.numshortest > 0)
        nsLabel->setText(QString::number(st.numshortest) + "   ");
}

// Works in three stages: settings are read and checked on the window's thread, the first function
// given to starttask searches using captured values only, and the second takes the finished
// Tparsrun and updates members and widgets. Does nothing while a task runs or before a selection
// has been prepared.
void TparsimonyForm::computeButtonClick() {
    if (processing || !data)
        return;
    // The settings are read here; what the window keeps of them changes with
    // the results, at the hand-back (a stopped search leaves the earlier
    // trees and their settings). A refused search clears the kept trees.
    const auto refused = [this] {
        freeforest();
        havehisto = false;
    };
    // 0 means no bootstrap, and it also remains in force after the message for unreadable text.
    int reps = 0;
    if (const auto b = readnonnegative(*bootEdit)) {
        reps = *b;
    } else {
        dialogs().error("Invalid numerical value");
    }
    // This test comes before seed, longest length and order are read, so a refusal here changes
    // numbootrep but leaves bremer and permorder alone.
    if (exhaustiveRadio->isChecked() && reps > 0) {
        refused();
        numbootrep = reps;
        dialogs().error("Exhaustive bootstrap is a bad idea.");
        return;
    }
    const int32_t seed = readsetting(*seedEdit, "Invalid random seed");
    setrandseed(seed);
    const int32_t longest = readsetting(*bremerEdit, "Invalid longest tree value");
    // Entry 0 is unused, and taxa are first added in row order: M = 4 gives 0, 1, 2, 3, 4.
    std::vector<int32_t> order(static_cast<std::size_t>(M) + 1, 0);
    for (int i = 1; i <= M; ++i)
        order[static_cast<std::size_t>(i)] = i;

    Tparssettings s;
    s.algo = exhaustiveRadio->isChecked()    ? Tparsalgo::exhaustive
             : branchboundRadio->isChecked() ? Tparsalgo::branchbound
             : nniRadio->isChecked()         ? Tparsalgo::nni
             : sprRadio->isChecked()         ? Tparsalgo::spr
                                             : Tparsalgo::tbr;
    s.ordered = orderedRadio->isChecked();
    s.bremer = longest;
    s.permorder = order;
    // The reorderings edit is read only for NNI, SPR and TBR, so a bad entry there raises no
    // message for the two exact searches.
    if (s.algo != Tparsalgo::exhaustive && s.algo != Tparsalgo::branchbound)
        s.reorderings = readsetting(*reorderEdit, "Invalid numerical value");
    if (s.algo == Tparsalgo::exhaustive) {
        s.threads = processcores();
    }
    // An empty message means that the chosen algorithm takes M taxa.
    const std::string limit = parslimitmessage(s.algo, M);
    if (!limit.empty()) {
        refused();
        numbootrep = reps;
        bremer = longest;
        permorder = order;
        dialogs().error(limit);
        // Has to come after refused(), which replaces result by a fresh one and would wipe the
        // mark.
        result.err = 1;
        return;
    }
    const bool exhaustive = s.algo == Tparsalgo::exhaustive;

    // The labels follow the search from its thread; a report waiting to be
    // shown is not joined by another one.
    QPointer<TparsimonyForm> guard(this);
    // Shared, because the search's thread and the posted functions use the flag after this method
    // has returned.
    auto pending = std::make_shared<std::atomic<bool>>(false);
    auto status = [guard, pending](const Tparsstatus &st) {
        // exchange returns the old value: the first report finds false, sets true and is posted,
        // and later ones find true and are dropped until the posted function has cleared the flag.
        // The window's queue thus holds at most one status report from this search, however fast
        // trees are evaluated.
        if (pending->exchange(true))
            return;
        postToUiThread([guard, pending, st] {
            pending->store(false);
            if (guard)
                guard->showstatus(st, false);
        });
    };
    // Unlike the status, each replicate number is posted. The guard is tested inside the posted
    // function, on the window's own thread, since the window may be gone by then.
    auto replicate = [guard](int32_t i) {
        postToUiThread([guard, i] {
            if (guard)
                guard->bootLabel->setText(QString::number(i) + "  ");
        });
    };
    // Capturing data as d holds a reference of its own, so the character data outlive the search
    // even if the window's pointer is replaced. The members of the form are not read in this first
    // function.
    starttask<Tparsrun>(
        [d = data, s, seed, status, replicate, reps](const Trunhooks &taskhooks) {
            // The run-time generator's sequence from the seed, drawn here
            // alone, so that nothing else drawing meanwhile changes the run.
            auto stream = std::make_shared<Trtlstream>(Trtlstream{static_cast<uint32_t>(seed)});
            Trunhooks hooks = taskhooks;
            // Bootstrap and final search draw from this one stream, so the final search continues
            // where the bootstrap stopped and one seed fixes the whole run.
            hooks.randomindex = [stream](int32_t range) { return stream->draw(range); };
            Tparsrun run;
            Tparssettings fs = s;
            if (reps > 0) {
                run.boot = parsbootstrap(*d, s, reps, hooks, replicate, status);
                // A stopped bootstrap skips the final search. The mark is copied to result because
                // the hand-back looks at result alone.
                if (run.boot.cancelled) {
                    run.result.err = 1;
                    run.result.cancelled = true;
                    return run;
                }
                // The final search starts from the taxon order the bootstrap left; s is a constant
                // capture here, hence the copy fs.
                fs.permorder = run.boot.permorder;
            }
            run.result = parsimonysearch(*d, fs, hooks, status);
            // Read last, so that it includes the draws of both stages.
            run.randstate = stream->state;
            return run;
        },
        [this, reps, longest, exhaustive, order](Tparsrun &run) {
            // The shared generator continues from where the task's private stream ended, as if the
            // run had drawn from it directly.
            setrandseed(static_cast<int32_t>(run.randstate));
            keep(numbootrep, reps);
            keep(bremer, longest);
            keep(havehisto, exhaustive);
            // The order a heuristic search left, for the next one.
            keep(permorder, run.result.permorder.empty() ? order : run.result.permorder);
            keep(result, std::move(run.result));
            keep(boot, std::move(run.boot));
            keep(haveforest, !result.cancelled);
            showstatus({result.numtrees, result.shortest, result.numshortest}, true);
            // A search that stored no tree counts as failed, which makes the next test return
            // before anything is drawn from an empty forest.
            if (result.numshortest == 0)
                result.err = 1;
            if (result.err > 0)
                return;
            nmptLabel->setText(QString::number(result.numshortest));
            {
                // Both calls can emit valueChanged and so call treeplot; blocked, the tree is
                // drawn just once, below.
                const QSignalBlocker quiet(treeSpin);
                treeSpin->setMaximum(result.numshortest);
                treeSpin->setValue(1);
            }
            treeplot();
            ctreeplot();
            if (havehisto)
                plotlengths();
        });
}

// The tree view and the consensus read only the kept trees of the last
// search, which a running search never touches (it hands back new ones), so
// they are drawn also while one runs.
void TparsimonyForm::treeplot() {
    // Besides having nothing to draw, an empty forest would give the clamp below an upper bound of
    // 0 under its lower bound of 1.
    if (!data || result.forest.empty())
        return;
    // The spin box counts from 1 and the forest from 0. Its value can also be left over from a
    // longer list: with 5 trees and the box at 7, k is 5 and forest[4] is shown.
    const int k = std::clamp(treeSpin->value(), 1, static_cast<int>(result.forest.size()));
    const Tkepttree &t = result.forest[static_cast<std::size_t>(k) - 1];
    const bool ordered = orderedRadio->isChecked();
    const Tparstreeview v = parstreeview(*data, t, ordered);
    lengthLabel->setText(QString::number(v.length));
    ensembleCILabel->setText(parsimonyindextext(v.ensembleCI));
    ensembleRILabel->setText(parsimonyindextext(v.ensembleRI));

    Tparsplotoptions o;
    o.phylogram = phyloCheck->isChecked();
    o.branchlengths = branchCheck->isChecked();
    // A null pointer switches the percentages off, so numbers are drawn only if the last Compute
    // asked for replicates.
    o.boot = numbootrep > 0 ? &boot : nullptr;
    const int n = charCombo->currentIndex();
    // Declared outside the branch because o.rawcolumn points to it until plotparstree has
    // returned.
    TarrayE raw;
    // Index 0 is "None" and -1 an empty choice; both leave o.charn at 0 and clear the two index
    // labels.
    if (n > 0 && n <= data->Norg) {
        o.charn = n;
        // Translates the column number to the number among the kept characters. A dropped column
        // has none, and the drawing then falls back on the raw values gathered below.
        o.charr = data->fulltored[n];
        raw = TarrayE(M + 1);
        for (int i = 1; i <= M; ++i)
            raw[i] = arr->arr[i][n];
        o.rawcolumn = &raw;
        const Tparsindex x = parscharindex(*data, v, o.charr, ordered);
        ciLabel->setText(parsimonyindextext(x.ci));
        riLabel->setText(parsimonyindextext(x.ri));
    } else {
        ciLabel->clear();
        riLabel->clear();
    }
    // The leaf names take the shared placement, which keeps each at its
    // leaf and leaves out (and counts) one that would meet another; the
    // numbers at the branches are moved clear of the lines and the names.
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = false;
        c.frame = false;
        c.vertfontrotation = 45;
    });
    plotparstree(g, *data, t, v, taxa(), o);
    plot1.finish();
}

// The consensus is worked out anew from the forest at each call, so switching the rule needs no
// new search.
void TparsimonyForm::ctreeplot() {
    if (!data || result.forest.empty())
        return;
    grcontext &g = plot2.start([](grcontext &c) {
        c.axes = false;
        c.frame = false;
        c.vertfontrotation = 45;
    });
    plotparsconsensus(g, parsconsensus(result.forest, strictRadio->isChecked()), taxa());
    plot2.finish();
}

void TparsimonyForm::plotlengths() {
    if (!havehisto)
        return;
    grcontext &g = plot3.start([](grcontext &c) {
        c.axes = true;
        c.frame = true;
        c.xlabeltext = "Tree length";
        c.ylabeltext = "Number of trees";
    });
    // plotparslengths returns false when no length from 1 up was counted; finish is then left out.
    if (plotparslengths(g, result.lengthcounts))
        plot3.finish();
}

Tparstaxa TparsimonyForm::taxa() const {
    Tparstaxa x;
    x.M = M;
    // An empty name fills index 0, so that names[i] belongs to taxon i, the numbering used for the
    // leaves.
    x.names.assign(1, std::string());
    for (int i = 1; i <= M; ++i)
        x.names.push_back(nameat(arr->rownames, i));
    x.colours = arr->rowcolors;
    return x;
}

void TparsimonyForm::savenexusButtonClick() {
    // Needs only a selection, not a search: before any Compute the matrix is saved without trees.
    if (processing || !arr)
        return;
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(Tfilerequest{});
    // No choice means the dialog was cancelled, and nothing is written.
    if (!choice)
        return;
    std::vector<std::string> names(1);
    for (int i = 1; i <= arr->numrows; ++i)
        names.push_back(nameat(arr->rownames, i));
    // A null pointer says that there is no tree list at all, while a search that ended without
    // trees still passes its empty forest.
    const std::string text =
        parsnexustext(arr->arr, names, arr->numrows, arr->numcolumns, haveforest ? &result.forest : nullptr);
    std::string error;
    if (!savewholefile(choice->path, encodefiletext(text), error))
        dialogs().error(error);
}
