// The main menu as the user meets it: every caption and component name in
// display order, the keyboard shortcuts, and that each enabled item runs a
// command while every item without one is disabled.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainUnit.h"
#include "app/mainmenu.h"
#include "app/rowcolsymUnit.h"
#include "app/sheetgrid.h"
#include "stratigraphy/stratchartUnit.h"
#include "app/windowregistry.h"
#include "platform/dialogs.h"
#include "platform/form.h"
#include "platform/qtdialogs.h"
#include "support/mainformfixture.h"

namespace {

// The menu tree as the user sees it: two spaces of indent per level,
// "caption|component name". Transcribed from the design of the menu,
// not from the program's own table, so that a slip in either shows.
const char *const expectedtree = R"menu(
File|MenuItemFile
  New|MenuNew
  Open ...|MenuOpen
  Save|MenuSave
  Save as ...|MenuSaveAs
  Exit|MenuExit
Edit|MenuItemEdit
  Undo|MenuItemUndo
  Redo|MenuItemRedo
  Cut|MenuItemCut
  Copy|MenuItemCopy
  Paste|MenuItemPaste
  Select all|MenuItemSelall
  Insert more rows ...|MenuItemInsertrows
  Insert more columns ...|MenuItemInsertcols
  Remove|MenuItemRemove
  Remove uninformative rows/columns ...|MenuItemRemUninform
  Row colors/symbols ...|MenuItemColsym
  Find ...|MenuItemFind
  Replace ...|MenuItemReplace
  Fill ...|MenuItemFill
  Counter ...|MenuItemCounter
  Rearrange|MenuItemRearrange
    Transpose|MenuItemTranspose
    Grouped columns to multivar ...|MenuItemGroupcolMulti
    Grouped rows to multivar ...|MenuItemGrouprowMultivar
    Observations to contingency table|MenuItemNomtoConting
    Stack grouped rows into columns|MenuItemStackGroups
    Value pairs to matrix|MenuItemValuePairs
    Sort ascending|sortascMenuItem
    Sort descending|MenuItemSortdesc
Transform|MenuItemTransform
  Log|MenuItemLogtrans
  Subtract mean|MenuItemSubtractmean
  Remove trend|MenuItemRemovetrend
  Convert to ranks|MenuItemRank
  Row percentage|MenuItemRowperc
  Row normalize length|MenuItemRownormalize
  Box-Cox|MenuItemBoxcox
  Compositional data transforms|MenuItemCompositional
  Remove size from distances|MenuItemRemSizeDist
  Landmarks|MenuItemLandmarks
    Procrustes (2D+3D)|MenuItemProcrustes
    Bookstein fitting (2D)|MenuItemBookstein
    Transform (2D)|MenuItemLMtrans
  Regular interpolation|MenuItemReginter
  Evaluate expression|MenuItemExpr
Plot|MenuItemPlot
  Graph|Graph
  XY graph|XYGraph
  XY with error bars|XYGraphError
  Histogram|Histogram
  Barchart/Boxplot|Boxplot
  Pie chart|MenuItemPiechart
  Stacked chart|Stackedchart
  Percentiles|Percentiles
  Normal probability plot|Normalprob
  Ternary plot|Ternary
  Bubble plot|Bubble
  Matrix plot|Matrixplot
  Mosaic plot|MenuItemMosaic
  Venn diagram|MenuItemVenn
  Radar chart|MenuItemRadar
  Polar plot|MenuItemPolar
  Network plot|MenuItemNetwork
  3D plots|MenuItem3D
    Scatter/bubble/line|MenuItem3dPlot
    Surface plot|MenuItemSurface
    Parametric surface|MenuItemParamsurf
  Graphics basket|MenuItemBasket
Univariate|MenuItemUnivar
  Summary statistics|MenuUnisummary
  One-sample tests (t, Wilcoxon, single-case)|MenuItemOnesample
  Two-sample tests|MenuItemTwosample
    Two-sample tests (F, t, Mann-Wh, Kolm-Sm etc.)|MenuTwosample
    Two-sample paired tests|MenuTwosamplePaired
    F and t tests from parameters|MenuItemFandt
  ANOVA etc. (several samples)|MenuItemANOVA
    Several-sample tests (ANOVA, Kruskal-Wallis)|MenuItemANOVAs
    Several-sample repeated measures tests|MenuItemRepmeas
    Two-way ANOVA|MenuItemTwoway
    Two-way ANOVA without replication|MenuItemTwowayNorep
    Two-way repeated measures ANOVA|twowayrepmeasMenuItem
    One-way ANCOVA|MenuItemANCOVA
  Correlation|MenuItemCorr
  Intraclass correlation|MenuItemIntraclass
  Normality tests|MenuItemNormality
  Contingency table (chi^2 etc.)|MenuItemContingency
  Mantel-Cochran-Haenszel test|MenuItemMantelCochran
  Risk/odds|MenuItemRisk
  Single proportion test|MenuItemProportion
  Multiple proportion CIs|MenuItemMultipleProps
  Ratios of counts CI|MenuItemCountRatios
  Survival analysis|MenuItemSurvival
  Combine errors|MenuItemErrors
Multivariate|MenuItemMultivar
  Ordination|MenuItemOrdination
    Principal components (PCA)|MenuItemPCA
    Principal coordinates (PCoA)|MenuItemPCoA
    Non-metric MDS|MenuItemNMDS
    Correspondence (CA)|MenuItemCA
    Detrended correspondence (DCA)|MenuItemDetrend
    Canonical correspondence (CCA)|MenuItemCCA
    Seriation|MenuItemSeriation
    Discriminant analysis (LDA)|MenuItemDiscrim
    Partial Least Squares (PLS)|MenuItemPLS
    Factor analysis (CABFAC)|MenuItemCABFAC
    Redundancy Analysis (RDA)|MenuItemRDA
  Clustering|MenuItemCluster
    Classical|MenuItemClassicCluster
    Neighbour  joining|MenuItemNeighbourJoin
    K-means|MenuItemKmeans
    Parsimony (cladistic)|MenuItemParsimony
  Tests|MenuItemMultitests
    Multivariate normality|MenuItemMultinorm
    Box's M for equal var-covar|MenuItemBoxM
    MANOVA|MenuItemMANOVA
    One-way ANOSIM|MenuItemOneANOSIM
    One-way PERMANOVA|MenuItemOnePermanova
    Two-way ANOSIM|MenuItemTwoANOSIM
    Two-way ANOSIM without replication|MenuItemtwowayANOSIMnorep
    Two-way PERMANOVA|MenuItemTwoPermanova
    Mantel test|MenuItemMantel
    SIMPER|MenuItemSimper
    Paired Hotelling|MenuPairhotel
  Calibration|MenuItemCal
    Modern Analog Technique|MenuItemMAT
    WA-PLS|MenuItemWAPLS
    Reconstruction from CABFAC|MenuItemCabRecon
  Similarity and distance indices|MenuItemSimilarity
  Genetic sequence stats|MenuItemGenetic
Model|MenuItemModel
  Linear|MenuItemLinear
    Bivariate|MenuItemBivar
    Multivariate (1 independent, n dependent)|MenuItemMultivarReg
    Multiple (1 dependent, n independent)|MenuItemMultiple
    Multivariate multiple (m indep., n dep.)|MenuItemMultimulti
  Generalized Linear Model|MenuItemGLM
  Polynomial|MenuItemPolynomial
  Nonlinear fit|MenuItemNonlinear
  Sum-of-sinusoids|MenuItemSinusoidal
  Smoothing spline|MenuItemdeBoor
  LOESS smoothing|MenuItemLOESS
  Abundance distribution|MenuItemAbundance
  Species packing (Gaussian)|MenuItemSpeciespack
  Mixture analysis|MenuItemMixture
  Logarithmic spiral|MenuItemSpiral
  Change-point|MenuItemChangepoint
Diversity|MenuItemDiversity
  Diversity indices|MenuItemDivind
  Quadrat richness|MenuItemQuadrat
  Beta diversity|MenuItemBeta
  Taxonomic distinctness|MenuItemDistinct
  Individual rarefaction|MenuItemRarefactInd
  Sample rarefaction (Mao's tau)|MenuItemMaotau
  SHE analysis|MenuItemSHE
  Diversity permutation test|MenuItemComparediv
  Diversity t test|MenuItemDiversityT
  Diversity profiles|MenuItemDivprofiles
Timeseries|MenuItemTime
  Spectral analysis|MenuItemSpectral
    Simple periodogram|MenuItemSimple
    REDFIT|MenuItemRedfit
    Multitaper|MenuItemMultitaper
    Walsh transform|MenuItemWalsh
    Short-time Fourier|MenuItemSTFT
    Wavelet transform|MenuItemWavelets
    Wavelets for unequal spacing|MenuItemWaveletUnequal
    Point events spectrum|MenuItemPointSpectrum
  Correlation|MenuItemCorrel
    Autocorrelation|MenuItemAutocorr
    Autoassociation|MenuItemAutoassoc
    Cross correlation|MenuItemCrosscorr
    Mantel correlogram|MenuItemMantelcorr
  Runs test|MenuItemRuns
  Mann-Kendall trend test|MenuItemMannKendall
  Point events|MenuItemPointevents
  Markov chain|MenuItemMarkov
  ARMA|MenuItemARMA
  Simple smoothers|MenuItemSmooth
  FIR filter|MenuItemFilter
  Insolation|MenuItemInsolation
  Date/time conversion|MenuItemTimetrans
Geometry|MenuItemGeomet
  Directional analysis|MenuItemDirections
    Circular, one sample|MenuItemCircOne
    Circular, two samples|MenuItemCircTwo
    Circular correlation|MenuItemCircCorr
    Spherical, one sample|MenuItemSpherical
  Point pattern analysis (2D)|MenuItemPointpat
    Nearest neighbours|MenuItemNeighbour
    Ripley's K|MenuItemRipley
    Correlation length analysis|MenuItemCorrlength
    Kernel density|MenuItemKerneldens
    Point alignments|MenuItemPointalign
    Quadrat counts|MenuItemQuadratcounts
    Minimal Spanning Tree|MenuItemMST
  Points with z values (2D+z)|MenuItemMarkedpoints
    Spatial autocorrelation|MenuItemSpatautocorr
    Gridding|MenuItemGridding
  Landmarks (2D)|MenuItemLand2D
    PCA (relative warps)|MenuItemLm2dPCA
    Thin-plate splines|MenuItemLm2dTPS
    Linear regression, 1 indep.|MenuItemLm2dLinreg
    Common Allometric Component|MenuItemLm2dCAC
    Edit landmark lines/polygons|MenuItemLandlink2D
  Landmarks (3D)|MenuItemLandmarks3D
    PCA (relative warps)|MenuItemLandPCA3D
    Linear regression, 1 indep.|MenuItemLandlinreg3D
    Common Allometric Component|MenuItemLm3dCAC
    Edit landmark lines/polygons|MenuItemLandlink3D
  Elliptic Fourier (2D outlines)|MenuItemEFA
    EFA coefficients|MenuItemEFA2
    EFA PCA|MenuItemEFAPCA
    EFA linear regression, 1 indep.|MenuItemEFAlinmod
    EFA Common Allom. Component|MenuItemCAC
  Hangle Fourier (2D outlines)|MenuItemHangle
    Hangle coefficients|MenuItemHangle2
  Map coordinate transformation|MenuItemCoordtrans
  Open Street Maps|MenuItemGoogleMaps
Stratigraphy|MenuItemStrat
  Unitary Associations|MenuItemUA
  Ranking-Scaling|MenuItemRASC
  Constrained optimization|MenuItemCONOP
  Range confidence interval|MenuItemRangeConf
  Distrib. free range conf. interval|MenuItemRangeFree
  Stratigraphic chart|MenuItemStratchart
Script|MenuItemScript
  Open scripting|MenuItemScript2
Help|MenuItemHelp
  Open Help|MenuItemHelp2
  About Zorv|MenuItemAbout1
)menu";

// The raw string opens with a line break straight after its bracket, so the first line read is
// empty and is dropped. The break before the closing bracket yields no further line. Indentation
// is kept, since it is part of what gets compared.
std::vector<std::string> expectedlines() {
    std::vector<std::string> lines;
    std::istringstream in(expectedtree);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// What walk gathers in one pass over the menu. The three lists are filled in display order. The
// actions and menus are borrowed pointers, good only while the form that holds the menu bar lives.
struct Twalk {
    std::vector<std::string> lines; // in the layout of expectedtree
    std::vector<QAction *> leaves;
    std::vector<QMenu *> submenus;
};

// Goes depth first, writing a menu's own line before the lines of its items. The bar's menus are
// depth 0, so Transform has no indent, Log below it becomes "  Log|MenuItemLogtrans", and
// Procrustes, one level deeper under Landmarks, starts with four spaces. Captions are taken raw,
// so a mnemonic ampersand in one would show as a difference.
void walk(const QList<QAction *> &actions, int depth, Twalk &out) {
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    for (QAction *a : actions) {
        if (a->isSeparator()) {
            // A separator gets a line of its own but is not a leaf. The expected tree holds no
            // such line, so a separator added to the menu shifts the lines and fails the
            // comparison.
            out.lines.push_back(indent + "-");
        } else if (QMenu *m = a->menu()) {
            // For a submenu the title and name are read from the QMenu itself, not from the action
            // that opens it, so a name set only on that action would not be found here.
            out.lines.push_back(indent + m->title().toStdString() + "|" + m->objectName().toStdString());
            out.submenus.push_back(m);
            walk(m->actions(), depth + 1, out);
        } else {
            out.lines.push_back(indent + a->text().toStdString() + "|" + a->objectName().toStdString());
            out.leaves.push_back(a);
        }
    }
}

// Whether the item's triggered signal reaches the main window. The menu itself
// also listens to every item, so only connections to the window count. The
// check disconnects them: use it last.
bool takeconnection(QAction *a, TmainForm *form) { return QObject::disconnect(a, &QAction::triggered, form, nullptr); }

// Builds a fresh main window with its start-up windows for each test and walks the menu once. The
// tests then work from that snapshot, so an item added after SetUp would not be in the tree.
class MainMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clipboard belongs to the application and outlives the fixture, so text left by an
        // earlier test could otherwise be pasted by the Paste item.
        QApplication::clipboard()->clear();
        form = std::make_unique<TmainForm>();
        // The start-up windows are made after the main form, and TearDown destroys them after it
        // as well. Keep both orders when adding windows here.
        createstartupwindows();
        bar = form->findChild<QMenuBar *>(QStringLiteral("MainMenu"));
        // The walk dereferences the bar, so a missing one has to stop here. A fatal failure in
        // SetUp skips the test body, but TearDown still runs.
        ASSERT_NE(bar, nullptr);
        walk(bar->actions(), 0, tree);
    }
    void TearDown() override {
        // Tests leave the form with unsaved edits, so it is marked as saved before it is
        // destroyed. The pointer is tested because TearDown also runs when SetUp broke off early.
        if (form)
            marksaved(*form);
        form.reset();
        destroystartupwindows();
    }

    // Looks up an item by exact component name among the leaves only. The name of a submenu, such
    // as MenuItemScript, is therefore not found, while the item below it, MenuItemScript2, is.
    QAction *leaf(const char *name) {
        for (QAction *a : tree.leaves)
            if (a->objectName() == QLatin1String(name))
                return a;
        // The failure is recorded without leaving the function, because the fatal assertions need
        // a void return type. The null result then lets the caller stop with its own ASSERT_NE.
        ADD_FAILURE() << "no menu item " << name;
        return nullptr;
    }

    // Owns the window. The bar is a child of it, and the pointers in the tree were collected from
    // that bar, so none of them may be used once the form is reset.
    std::unique_ptr<TmainForm> form;
    QMenuBar *bar = nullptr;
    Twalk tree;
};

} // namespace

// Compares caption, component name, nesting and order in a single pass. The name is needed because
// captions repeat: Correlation stands under both Univariate and Timeseries, told apart only by
// MenuItemCorr and MenuItemCorrel.
TEST_F(MainMenuTest, TreeHasEveryCaptionAndNameInDisplayOrder) {
    EXPECT_EQ(form->menuBar(), bar);
    // One action per top-level menu, File through Help.
    EXPECT_EQ(bar->actions().size(), 13);
    const std::vector<std::string> expected = expectedlines();
    // Guards the test's own data. The loop below covers only the lines both lists have, so a
    // shortened literal should be reported as such and not as a menu that is too long. Change this
    // count together with the literal.
    ASSERT_EQ(expected.size(), 232u) << "the expected list itself was cut short";
    // The shorter length bounds the loop, and the sizes are compared only afterwards. A missing
    // item is thus reported with the first line that differs, which says more than two unequal
    // totals. The loop stops at that line because every later one may merely be shifted.
    const std::size_t n = std::min(expected.size(), tree.lines.size());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(tree.lines[i], expected[i]) << "at line " << i + 1 << " of the menu tree";
    EXPECT_EQ(tree.lines.size(), expected.size());
}

// Runs over the menu's items and not over the table, so a shortcut on an item that should have
// none is caught too.
TEST_F(MainMenuTest, ExactlyTheEightShortcutsSitOnTheirItems) {
    struct Tcase {
        const char *name;
        const char *keys;
    };
    const Tcase cases[] = {
        {"MenuOpen", "Ctrl+O"},      {"MenuSave", "Ctrl+S"},    {"MenuExit", "Ctrl+Q"},
        {"MenuItemUndo", "Ctrl+Z"},  {"MenuItemCut", "Ctrl+X"}, {"MenuItemCopy", "Ctrl+C"},
        {"MenuItemPaste", "Ctrl+V"}, {"MenuItemSelall", "Ctrl+A"},
    };
    for (QAction *a : tree.leaves) {
        const auto it = std::find_if(std::begin(cases), std::end(cases),
                                     [&](const Tcase &c) { return a->objectName() == QLatin1String(c.name); });
        if (it == std::end(cases)) {
            EXPECT_TRUE(a->shortcuts().isEmpty()) << a->objectName().toStdString() << " has a shortcut";
            continue;
        }
        // An action can carry several shortcuts, while shortcut() returns just the primary one.
        // Checking the count first keeps an extra alternative from going unnoticed.
        ASSERT_EQ(a->shortcuts().size(), 1) << it->name;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(it->keys))) << it->name;
    }
    // A submenu has no shortcut list of its own; it would sit on the action that opens the menu.
    for (QMenu *m : tree.submenus)
        EXPECT_TRUE(m->menuAction()->shortcuts().isEmpty()) << m->objectName().toStdString();
}

// Ties three things together for each leaf: its name in the command list, its enabled state and a
// live connection to the main window. If any one of them is changed alone, one of the comparisons
// fails.
TEST_F(MainMenuTest, AnItemIsEnabledExactlyWhenItHasACommand) {
    const std::vector<std::string> commands = menucommandnames();
    for (QAction *a : tree.leaves) {
        const std::string name = a->objectName().toStdString();
        const bool hascommand = std::find(commands.begin(), commands.end(), name) != commands.end();
        EXPECT_EQ(a->isEnabled(), hascommand) << name;
    }
    // A misspelt name in the command table would leave its command unreachable.
    for (const std::string &name : commands) {
        // A count is taken instead of a plain search so that both faults show: 0 for a command
        // whose name matches no item, 2 or more for a name shared by several items.
        const auto hits = std::count_if(tree.leaves.begin(), tree.leaves.end(),
                                        [&](QAction *a) { return a->objectName().toStdString() == name; });
        EXPECT_EQ(hits, 1) << name << " should name exactly one item";
    }
    // A disabled submenu would put its items out of the user's reach even if they are enabled
    // themselves.
    for (QMenu *m : tree.submenus)
        EXPECT_TRUE(m->isEnabled()) << m->objectName().toStdString();
    // Comes after the other checks on commands because each call cuts the connection it reports.
    // From here on, triggering an item in this test no longer reaches the window.
    for (QAction *a : tree.leaves)
        EXPECT_EQ(takeconnection(a, form.get()), a->isEnabled()) << a->objectName().toStdString();
    // Shown but never available.
    QAction *efa = leaf("MenuItemEFAlinmod");
    ASSERT_NE(efa, nullptr);
    EXPECT_FALSE(efa->isEnabled());
    EXPECT_EQ(efa->text(), "EFA linear regression, 1 indep.");
}

// Triggers each enabled item but Exit on the blank sheet, where there is no data to work on, and
// requires that the sheet keeps its size and its text.
TEST_F(MainMenuTest, EveryEnabledItemRunsSafelyOnTheEmptySheet) {
    Tdialogrecorder rec; // no queued answers: every question and prompt is cancelled
    ASSERT_EQ(form->sheet.rowcount(), 102);
    ASSERT_EQ(form->sheet.colcount(), 30);
    // Kept for putting the sheet back after each item, whereas the text list below serves for the
    // comparison.
    const Tsheet::Cells empty = form->sheet.snapshot();
    // Flattens the sheet column by column from cell 0,0, giving 102 times 30, or 3060 strings. The
    // order does not matter as long as both sides use the same one.
    auto texts = [](const Tsheet &s) {
        std::vector<std::string> t;
        for (int c = 0; c < s.colcount(); ++c)
            for (int r = 0; r < s.rowcount(); ++r)
                t.push_back(s.cell(c, r));
        return t;
    };
    const std::vector<std::string> before = texts(form->sheet);
    int run = 0;
    for (QAction *a : tree.leaves) {
        // Exit is about closing the window the remaining items still need, and it has a test of
        // its own.
        if (!a->isEnabled() || a->objectName() == QLatin1String("MenuExit"))
            continue;
        // Adds the item's name to each failure reported in this round of the loop, as the
        // assertions themselves do not say which item ran.
        SCOPED_TRACE(a->objectName().toStdString());
        triggerclosingmodals(*a);
        ++run;
        EXPECT_EQ(form->sheet.rowcount(), 102);
        EXPECT_EQ(form->sheet.colcount(), 30);
        // Comparing inside EXPECT_TRUE keeps a failure down to the short message, where EXPECT_EQ
        // would print from both long lists.
        EXPECT_TRUE(texts(form->sheet) == before) << "the empty sheet was changed";
        // Undoes whatever the item did, so that one faulty item is reported once and not again for
        // each item after it.
        draftof(*form)->restore(empty);
    }
    // Without a lower bound the test would pass with nothing run, for instance if the items were
    // all disabled. It is a minimum and not an exact count, so new commands do not break it.
    EXPECT_GE(run, 19);
}

// These items bring up windows that already exist. The pointer is fetched before the trigger and
// again after it, and equal pointers prove that the item reused the instance.
TEST_F(MainMenuTest, StartUpWindowItemsCallTheirOneInstance) {
    // The script editor is only shown.
    {
        Tform *script = startupwindow(Tstartupwindow::script);
        ASSERT_NE(script, nullptr);
        EXPECT_FALSE(script->isVisible());
        // Each recorder lives in its own block, so the messages checked there can only come from
        // the item triggered in that block.
        Tdialogrecorder rec;
        QAction *a = leaf("MenuItemScript2");
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_TRUE(script->isVisible());
        EXPECT_EQ(script->windowTitle(), "Scripting");
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_EQ(startupwindow(Tstartupwindow::script), script) << "never created again";
        script->hide();
    }

    // The chart takes the selection, here none: it says so and stays hidden.
    {
        Tform *chart = startupwindow(Tstartupwindow::stratchart);
        ASSERT_NE(chart, nullptr);
        Tdialogrecorder rec;
        QAction *a = leaf("MenuItemStratchart");
        ASSERT_NE(a, nullptr);
        a->trigger();
        // Fatal, because the next lines index the first entry and would read past the end of an
        // empty list.
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::error);
        EXPECT_EQ(rec.shown()[0].text, "No data columns selected");
        EXPECT_FALSE(chart->isVisible());
        EXPECT_EQ(startupwindow(Tstartupwindow::stratchart), chart) << "never created again";
    }

    Tform *basket = startupwindow(Tstartupwindow::basket);
    ASSERT_NE(basket, nullptr);
    EXPECT_FALSE(basket->isVisible());
    Tdialogrecorder rec;
    QAction *a = leaf("MenuItemBasket");
    ASSERT_NE(a, nullptr);
    a->trigger();
    EXPECT_TRUE(basket->isVisible());
    EXPECT_TRUE(rec.shown().empty()) << "the basket is only shown";
    EXPECT_EQ(startupwindow(Tstartupwindow::basket), basket) << "never created again";

    // The street map is shown and draws the selection, here the empty one.
    Tform *map = startupwindow(Tstartupwindow::osmaps);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isVisible());
    // The recorder is shared with the basket above, so it is emptied to make the count below speak
    // for the map alone.
    rec.clear();
    QAction *maps = leaf("MenuItemGoogleMaps");
    ASSERT_NE(maps, nullptr);
    maps->trigger();
    EXPECT_TRUE(map->isVisible());
    // Counts errors only and does not pin the wording. Unlike the chart, the map is expected to be
    // visible despite the message.
    ASSERT_EQ(rec.errors().size(), 1u) << "the empty selection's message";
    EXPECT_EQ(startupwindow(Tstartupwindow::osmaps), map);
}

// Goes through the same item twice, first answering no and then yes. The no must leave the window
// open, or the second round would have nothing to close.
TEST_F(MainMenuTest, ExitAsksAboutUnsavedChangesBeforeQuitting) {
    bool closed = false;
    QObject::connect(form.get(), &TmainForm::closed, [&] { closed = true; });
    // The window has to be visible first, otherwise the later check that it stayed open after a no
    // could not hold.
    form->show();
    form->live().markchanged();
    QAction *exit = leaf("MenuExit");
    ASSERT_NE(exit, nullptr);
    {
        Tdialogrecorder rec;
        // The answer is queued before the trigger because the question is asked and answered while
        // the trigger is still running.
        rec.queueconfirm(Tanswer::no);
        exit->trigger();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::confirm);
        EXPECT_EQ(rec.shown()[0].text, "There are unsaved changes. Do you really want to quit?");
        EXPECT_FALSE(closed);
        EXPECT_TRUE(form->isVisible());
    }
    {
        Tdialogrecorder rec;
        rec.queueconfirm(Tanswer::yes);
        exit->trigger();
        EXPECT_TRUE(closed);
    }
}

// A message shows its text as it is written: a row name holding markup, in
// the message of a window reached from the menu, is not read as markup.
TEST_F(MainMenuTest, AMessageShowsARowNameAsItIsWritten) {
    Ttestdraft d(*form);
    Tsheet &s = *d;
    s.setcell(namecol, firstdatarow, "<b>x</b>&");
    s.setcell(namecol, firstdatarow + 1, "<img src=y.png>");
    // The -1 sits in the first data row, whose name is the bold markup, so that is the row the
    // message has to name. The second row holds only positive values, and its name stays out of
    // the message.
    const char *cells[2][2] = {{"-1", "2"}, {"3", "4"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            s.setcell(firstdatacol + c, firstdatarow + r, cells[r][c]);
    d.commit();
    // The corners are given as column, row, column, row and both are included, so this covers just
    // the 2 by 2 block filled above.
    form->sheetview().selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 1});
    QAction *indices = leaf("MenuItemDivind");
    ASSERT_NE(indices, nullptr);

    // The recorder used elsewhere keeps only the text of a message. The text format is a property
    // of a real message box, so this test installs the Qt dialogs.
    Tqtdialogs qt;
    setdialogs(&qt);
    QString text;
    // Both start as AutoText, so the checks for PlainText at the end also fail if no box appeared
    // and nothing was read.
    Qt::TextFormat format = Qt::AutoText, labelformat = Qt::AutoText;
    // Armed before the trigger, because a modal box holds up the calling code until it is closed.
    // The zero timeout fires inside the box's own event loop, where the box can be read and then
    // dismissed.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        format = box->textFormat();
        // This is the name QMessageBox gives to its inner text label. Reading the label as well
        // shows that the format reached the widget that draws the text.
        if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            labelformat = label->textFormat();
        // Ends the modal loop. Without it the trigger below would not return.
        box->reject();
    });
    indices->trigger();
    // If no box came up, the timer is still pending here. It is run now, while the local variables
    // it captured by reference exist.
    QApplication::processEvents();
    // The dialogs object is local to the test, so the global pointer to it is cleared before it
    // goes out of scope.
    setdialogs(nullptr);
    EXPECT_EQ(text.toStdString(), "Negative values not allowed (row <b>x</b>&)");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(labelformat, Qt::PlainText);
}

// Every part of the document its data file keeps counts like the cells: an
// edit of it leaves the document unsaved, so New (as quitting and Open) asks
// first, and during a script run it is refused with the hold's message and
// left as it was.
TEST_F(MainMenuTest, EveryPartOfTheDocumentCountsAsUnsavedAndIsHeldDuringARun) {
    {
        Ttestdraft d(*form);
        laygroupsandnumbers(*d);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int images = 0;
    // Each call writes a new file, symbol1.png, then symbol2.png. The symbol's state is its file
    // name, so the edit during the run would change the state if it were let through.
    const auto image = [&] {
        const QString path = dir.filePath(QStringLiteral("symbol%1.png").arg(++images));
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // Non-fatal on purpose: the lambda returns a string, and a fatal assertion can only be
        // used where the return type is void.
        EXPECT_TRUE(picture.save(path));
        return path.toStdString();
    };
    auto *chart = qobject_cast<TstratchartForm *>(startupwindow(Tstartupwindow::stratchart));
    ASSERT_NE(chart, nullptr);
    // Columns 5 to 7 and rows 3 to 8. With columns selected the chart item must raise no message,
    // in contrast to the empty selection, which gives an error.
    form->sheetview().selectcells(TgridRect{5, 3, 7, 8});
    {
        Tdialogrecorder rec;
        QAction *a = leaf("MenuItemStratchart");
        ASSERT_NE(a, nullptr);
        a->trigger();
        ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    }
    leaf("MenuItemColsym")->trigger();
    auto *symbols = findwindow<TrowcolsymForm>();
    ASSERT_NE(symbols, nullptr);

    // One part of the document: how to edit it and how to read it back as a string. The edit is
    // called twice, so it must start from the current value and lead to a different one each time;
    // setting a fixed value would make the second call prove nothing.
    struct Tpart {
        const char *name;
        std::function<void()> edit;
        std::function<std::string()> state;
    };
    const Tpart parts[] = {
        {"two chart panels",
         [&] {
             // Two clicks in one edit, so during a run this part brings two refusals, where the
             // check below asks for at least one.
             chart->addgraphButton->click();
             chart->addgraphButton->click();
         },
         [&] { return std::to_string(chart->setup.panels.size()); }},
        {"the chart's height",
         [&] {
             // Setting the text from code does not count as the user finishing an edit, so the
             // handler is called directly. The state joins the stored height and the text in the
             // field, so a refused edit must also put the field back.
             chart->heightEdit->setText(QString::number(chart->setup.chartheight + 10));
             chart->heightEditChange();
         },
         [&] { return std::to_string(chart->setup.chartheight) + " " + chart->heightEdit->text().toStdString(); }},
        {"the landmark links",
         [&] {
             // With no links yet the edit stores 1 to 2. The second call finds that link and tries
             // 1 to 3, which must be refused, leaving the state at 2.
             const auto links = form->landmarklinks();
             form->setlandmarklinks({{1, static_cast<int>(links.empty() ? 2 : links[0][1] + 1)}});
         },
         [&] { return form->landmarklinks().empty() ? std::string() : std::to_string(form->landmarklinks()[0][1]); }},
        {"an image symbol", [&] { symbols->openimage(image(), 2); }, [&] { return form->symbitmapnames[2]; }},
        {"the decimals shown",
         [&] { form->decimalCombo->setCurrentIndex((form->decimalCombo->currentIndex() + 1) % 6); },
         [&] {
             // Reads the combo box and the sheet model together, so a refusal that restored only
             // one of them is noticed. The edit steps the index modulo 6, so 5 wraps to 0 and the
             // value still changes.
             return std::to_string(form->decimalCombo->currentIndex()) + " " +
                    std::to_string(form->MainGrid->sheetmodel().decimals());
         }},
    };
    // Each part goes through two rounds. First the edit must take effect and make New ask, then
    // the same edit during a run must be refused without a trace.
    for (const Tpart &part : parts) {
        SCOPED_TRACE(part.name);
        // Clears what the setup or the previous part left behind, so that the dirty state found
        // below stems from this part's edit.
        marksaved(*form);
        const std::string saved = part.state();
        part.edit();
        EXPECT_NE(part.state(), saved);
        EXPECT_TRUE(form->dirty());
        {
            Tdialogrecorder rec;
            // The answer no keeps New from clearing the document, which the second round still
            // needs.
            rec.queueconfirm(Tanswer::no);
            form->MenuNewClick();
            ASSERT_EQ(rec.shown().size(), 1u);
            EXPECT_EQ(rec.shown()[0].text, "There are unsaved changes. Do you really want to delete all?");
        }

        // Marked as saved once more, since the first edit stands and left the document dirty. The
        // state is also read anew, as the value to be kept is now the edited one.
        marksaved(*form);
        const std::string before = part.state();
        form->beginrun();
        {
            Tdialogrecorder rec;
            part.edit();
            // One refusal per edit (the chart's two panels: two).
            ASSERT_FALSE(rec.errors().empty());
            // An error of another kind would mean the edit failed for its own reasons and not
            // because of the hold.
            for (const std::string &error : rec.errors())
                EXPECT_EQ(error, sheetheldmessage);
        }
        EXPECT_EQ(part.state(), before) << "held like the cells";
        // The state alone is not enough: an edit that was applied and then taken back could still
        // leave the document marked as changed.
        EXPECT_FALSE(form->dirty());
        // Ends the hold before the next part begins, whose first edit has to go through.
        EXPECT_EQ(form->endrun(), nullptr);
    }
    // The window works on the main form's symbols, so it is deleted here, while the form still
    // exists, and not left for after TearDown.
    delete symbols;
}
