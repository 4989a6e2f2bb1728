/*
 * Builds the main window's menu bar from two static tables: a tree holding captions, component
 * names, shortcuts and nesting, and a flat table mapping component names to commands.
 * buildmainmenu walks the tree, additems recurses into submenus, and findcommand joins each leaf
 * to its command by name; a leaf with no match is left disabled. A command either calls a member
 * function of the main form, opens an analysis window through openform and runs its execute, or
 * works on a window created at start-up. The connected actions keep pointers into the command
 * table, so that table has to stay in place and unchanged once built. Two further functions give
 * out command names, one derived from the table and one listed by hand.
 */
#include "app/mainmenu.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <string_view>

#include "app/aboutUnit.h"
#include "app/boxcoxUnit.h"
#include "app/compositionalUnit.h"
#include "app/counterUnit.h"
#include "app/expressionUnit.h"
#include "app/mainUnit.h"
#include "app/reginterpolUnit.h"
#include "app/removenodataUnit.h"
#include "app/remsizedistUnit.h"
#include "app/rowcolsymUnit.h"
#include "app/startupwindows.h"
#include "app/windowregistry.h"
#include "plots/boxplotUnit.h"
#include "plots/bubbleplotUnit.h"
#include "plots/plot3dUnit.h"
#include "plots/surfaceUnit.h"
#include "plots/graphXYerrorUnit.h"
#include "plots/graphformUnit.h"
#include "plots/graphxyUnit.h"
#include "plots/histogramUnit.h"
#include "plots/matrixplotUnit.h"
#include "plots/normprobUnit.h"
#include "plots/percentilesUnit.h"
#include "plots/mosaicUnit.h"
#include "plots/radarUnit.h"
#include "plots/polarplotUnit.h"
#include "plots/networkUnit.h"
#include "plots/piechartUnit.h"
#include "plots/stackedchartUnit.h"
#include "plots/ternaryUnit.h"
#include "plots/vennUnit.h"
#include "ordination/pcaUnit.h"
#include "ordination/pcoUnit.h"
#include "ordination/rdaUnit.h"
#include "ordination/plsUnit.h"
#include "ordination/cabfacUnit.h"
#include "morphometrics/landpcaUnit.h"
#include "morphometrics/land2dCACUnit.h"
#include "morphometrics/efapcaUnit.h"
#include "morphometrics/efacacUnit.h"
#include "morphometrics/efacoeffUnit.h"
#include "morphometrics/hangleUnit.h"
#include "stratigraphy/conopUnit.h"
#include "stratigraphy/rangeconfUnit.h"
#include "stratigraphy/rangefreeUnit.h"
#include "stratigraphy/unitaryUnit.h"
#include "morphometrics/landTPSUnit.h"
#include "morphometrics/landlinregUnit.h"
#include "morphometrics/landtransUnit.h"
#include "morphometrics/procrustesUnit.h"
#include "multivariate/anosimUnit.h"
#include "multivariate/permanovaUnit.h"
#include "multivariate/twowaypermanovaUnit.h"
#include "multivariate/mantelUnit.h"
#include "multivariate/twowayanosimNorepUnit.h"
#include "multivariate/cabreconUnit.h"
#include "linear/linmodUnit.h"
#include "linear/linmultipleUnit.h"
#include "linear/linmultivarUnit.h"
#include "linear/linmultimultiUnit.h"
#include "multivariate/waPLSUnit.h"
#include "multivariate/matUnit.h"
#include "ordination/nmdsUnit.h"
#include "ordination/discriminantUnit.h"
#include "ordination/correspondUnit.h"
#include "ordination/seriationUnit.h"
#include "ordination/dcaUnit.h"
#include "ordination/ccaUnit.h"
#include "multivariate/similarityUnit.h"
#include "multivariate/clusterUnit.h"
#include "multivariate/neighjoinUnit.h"
#include "multivariate/manovaUnit.h"
#include "multivariate/pairhotelUnit.h"
#include "multivariate/boxmUnit.h"
#include "multivariate/multinormUnit.h"
#include "linear/polynomialUnit.h"
#include "linear/glimUnit.h"
#include "fitting/speciespackUnit.h"
#include "fitting/abundanceUnit.h"
#include "fitting/nonlinearUnit.h"
#include "fitting/sinusoidalUnit.h"
#include "fitting/deboorUnit.h"
#include "fitting/loessUnit.h"
#include "fitting/mixtureUnit.h"
#include "fitting/logspiralUnit.h"
#include "fitting/changepointUnit.h"
#include "diversity/betadivUnit.h"
#include "diversity/distinctUnit.h"
#include "diversity/quadratUnit.h"
#include "diversity/rarefactUnit.h"
#include "diversity/samprarefactUnit.h"
#include "timeseries/filterUnit.h"
#include "timeseries/spectralUnit.h"
#include "spatial/circcorrUnit.h"
#include "spatial/osmapsUnit.h"
#include "stratigraphy/rankingUnit.h"
#include "stratigraphy/stratchartUnit.h"
#include "scripting/scriptUnit.h"
#include "spatial/neighbourUnit.h"
#include "spatial/pointalignUnit.h"
#include "spatial/quadratcountUnit.h"
#include "spatial/spatautocorrUnit.h"
#include "spatial/circoneUnit.h"
#include "spatial/ripleyUnit.h"
#include "spatial/corrlengthUnit.h"
#include "spatial/mstUnit.h"
#include "spatial/kerneldens2dUnit.h"
#include "spatial/circtwoUnit.h"
#include "spatial/sphericalUnit.h"
#include "spatial/griddingUnit.h"
#include "spatial/coordtransUnit.h"
#include "morphometrics/landlink3dUnit.h"
#include "morphometrics/landpca3dUnit.h"
#include "morphometrics/landlinreg3dUnit.h"
#include "morphometrics/landmark3dCACUnit.h"
#include "timeseries/multitaperUnit.h"
#include "timeseries/stftUnit.h"
#include "timeseries/walshUnit.h"
#include "timeseries/smoothUnit.h"
#include "timeseries/waveletUnit.h"
#include "diversity/diversityUnit.h"
#include "diversity/divcompareUnit.h"
#include "diversity/divttestUnit.h"
#include "diversity/sheUnit.h"
#include "diversity/divfamilyUnit.h"
#include "timeseries/autocorrUnit.h"
#include "timeseries/crosscorrUnit.h"
#include "timeseries/mantelcorrUnit.h"
#include "timeseries/redfitUnit.h"
#include "timeseries/pointeventsUnit.h"
#include "timeseries/autoassocUnit.h"
#include "timeseries/mannkendallUnit.h"
#include "timeseries/markovUnit.h"
#include "timeseries/runsUnit.h"
#include "timeseries/pointspectrumUnit.h"
#include "timeseries/waveletUnequalUnit.h"
#include "timeseries/armaUnit.h"
#include "timeseries/insolationUnit.h"
#include "timeseries/timetransUnit.h"
#include "multivariate/parsimonyUnit.h"
#include "multivariate/kmeansUnit.h"
#include "multivariate/simperUnit.h"
#include "multivariate/genestatUnit.h"
#include "univariate/unisummaryUnit.h"
#include "univariate/twosampleUnit.h"
#include "univariate/onesampleUnit.h"
#include "univariate/twosamplepairedUnit.h"
#include "univariate/normalityUnit.h"
#include "univariate/correlationUnit.h"
#include "univariate/FandtUnit.h"
#include "anova/ANOVAUnit.h"
#include "anova/contingencyUnit.h"
#include "anova/mantelcochranUnit.h"
#include "anova/riskoddsUnit.h"
#include "anova/survivalUnit.h"
#include "anova/proportionUnit.h"
#include "anova/multiplepropUnit.h"
#include "anova/countratioUnit.h"
#include "anova/combineErrorsUnit.h"
#include "anova/onewayRepmeasUnit.h"
#include "anova/twowaynorepUnit.h"
#include "univariate/intraclassUnit.h"
#include "anova/twowayUnit.h"
#include "anova/twowayrmUnit.h"
#include "anova/ancovaUnit.h"
#include "platform/windowhelpers.h"

namespace {

// One entry of the menu tree: a leaf item, or a submenu when it has items.
struct Tmenuentry {
    // Text shown to the user. The struct keeps only the pointer, so the characters must outlive
    // the entry; the string literals in menutree do, and copying an entry while the vectors are
    // filled copies no text.
    const char *caption;
    // Component name, which becomes the Qt object name. For a leaf it is also the key into
    // dispatchtable, so its spelling must agree there in every character, upper and lower case
    // included; "sortascMenuItem" and "MenuItemSortdesc" follow different patterns and both have
    // to be kept as they are.
    const char *name;
    // Key sequence as text, such as "Ctrl+O", or null for none. It is read for leaves only;
    // additems goes on to the next entry before reaching it when the entry is a submenu.
    const char *shortcut = nullptr;
    // Children in display order. Being empty is what marks an entry as a leaf, as there is no
    // separate flag. The struct holds a vector of its own type while still incomplete, which
    // std::vector allows from C++17 on.
    std::vector<Tmenuentry> items;
};

// Makes a leaf for the tree. Leaving out the shortcut gives a null pointer, which additems takes
// to mean that no key is assigned. The name should have a row in dispatchtable if the item is to
// be usable.
Tmenuentry item(const char *caption, const char *name, const char *shortcut = nullptr) {
    // The braces fill the members in declaration order, so reordering the fields of Tmenuentry
    // would mix up caption and name without a compile error, both being const char *. The last,
    // empty pair of braces is the empty child list that makes this a leaf.
    return {caption, name, shortcut, {}};
}

// Makes a submenu or a top-level menu. The list must hold at least one entry: below the top level,
// additems would take an entry with no children for a leaf, look its name up as a command and add
// a plain action instead of a submenu.
Tmenuentry menu(const char *caption, const char *name, std::vector<Tmenuentry> items) {
    // The children arrive by value and are moved on, which saves copying the whole subtree again
    // at every nesting level. The shortcut is fixed to null because a submenu is opened, not
    // triggered.
    return {caption, name, nullptr, std::move(items)};
}

// The whole menu tree in display order.
const std::vector<Tmenuentry> &menutree() {
    // clang-format off
    static const std::vector<Tmenuentry> tree{
    menu("File", "MenuItemFile", {
        item("New", "MenuNew"),
        item("Open ...", "MenuOpen", "Ctrl+O"),
        item("Save", "MenuSave", "Ctrl+S"),
        item("Save as ...", "MenuSaveAs"),
        item("Exit", "MenuExit", "Ctrl+Q"),
    }),
    menu("Edit", "MenuItemEdit", {
        item("Undo", "MenuItemUndo", "Ctrl+Z"),
        item("Redo", "MenuItemRedo"),
        item("Cut", "MenuItemCut", "Ctrl+X"),
        item("Copy", "MenuItemCopy", "Ctrl+C"),
        item("Paste", "MenuItemPaste", "Ctrl+V"),
        item("Select all", "MenuItemSelall", "Ctrl+A"),
        item("Insert more rows ...", "MenuItemInsertrows"),
        item("Insert more columns ...", "MenuItemInsertcols"),
        item("Remove", "MenuItemRemove"),
        item("Remove uninformative rows/columns ...", "MenuItemRemUninform"),
        item("Row colors/symbols ...", "MenuItemColsym"),
        item("Find ...", "MenuItemFind"),
        item("Replace ...", "MenuItemReplace"),
        item("Fill ...", "MenuItemFill"),
        item("Counter ...", "MenuItemCounter"),
        menu("Rearrange", "MenuItemRearrange", {
            item("Transpose", "MenuItemTranspose"),
            item("Grouped columns to multivar ...", "MenuItemGroupcolMulti"),
            item("Grouped rows to multivar ...", "MenuItemGrouprowMultivar"),
            item("Observations to contingency table", "MenuItemNomtoConting"),
            item("Stack grouped rows into columns", "MenuItemStackGroups"),
            item("Value pairs to matrix", "MenuItemValuePairs"),
            item("Sort ascending", "sortascMenuItem"),
            item("Sort descending", "MenuItemSortdesc"),
        }),
    }),
    menu("Transform", "MenuItemTransform", {
        item("Log", "MenuItemLogtrans"),
        item("Subtract mean", "MenuItemSubtractmean"),
        item("Remove trend", "MenuItemRemovetrend"),
        item("Convert to ranks", "MenuItemRank"),
        item("Row percentage", "MenuItemRowperc"),
        item("Row normalize length", "MenuItemRownormalize"),
        item("Box-Cox", "MenuItemBoxcox"),
        item("Compositional data transforms", "MenuItemCompositional"),
        item("Remove size from distances", "MenuItemRemSizeDist"),
        menu("Landmarks", "MenuItemLandmarks", {
            item("Procrustes (2D+3D)", "MenuItemProcrustes"),
            item("Bookstein fitting (2D)", "MenuItemBookstein"),
            item("Transform (2D)", "MenuItemLMtrans"),
        }),
        item("Regular interpolation", "MenuItemReginter"),
        item("Evaluate expression", "MenuItemExpr"),
    }),
    menu("Plot", "MenuItemPlot", {
        item("Graph", "Graph"),
        item("XY graph", "XYGraph"),
        item("XY with error bars", "XYGraphError"),
        item("Histogram", "Histogram"),
        item("Barchart/Boxplot", "Boxplot"),
        item("Pie chart", "MenuItemPiechart"),
        item("Stacked chart", "Stackedchart"),
        item("Percentiles", "Percentiles"),
        item("Normal probability plot", "Normalprob"),
        item("Ternary plot", "Ternary"),
        item("Bubble plot", "Bubble"),
        item("Matrix plot", "Matrixplot"),
        item("Mosaic plot", "MenuItemMosaic"),
        item("Venn diagram", "MenuItemVenn"),
        item("Radar chart", "MenuItemRadar"),
        item("Polar plot", "MenuItemPolar"),
        item("Network plot", "MenuItemNetwork"),
        menu("3D plots", "MenuItem3D", {
            item("Scatter/bubble/line", "MenuItem3dPlot"),
            item("Surface plot", "MenuItemSurface"),
            item("Parametric surface", "MenuItemParamsurf"),
        }),
        item("Graphics basket", "MenuItemBasket"),
    }),
    menu("Univariate", "MenuItemUnivar", {
        item("Summary statistics", "MenuUnisummary"),
        item("One-sample tests (t, Wilcoxon, single-case)", "MenuItemOnesample"),
        menu("Two-sample tests", "MenuItemTwosample", {
            item("Two-sample tests (F, t, Mann-Wh, Kolm-Sm etc.)", "MenuTwosample"),
            item("Two-sample paired tests", "MenuTwosamplePaired"),
            item("F and t tests from parameters", "MenuItemFandt"),
        }),
        menu("ANOVA etc. (several samples)", "MenuItemANOVA", {
            item("Several-sample tests (ANOVA, Kruskal-Wallis)", "MenuItemANOVAs"),
            item("Several-sample repeated measures tests", "MenuItemRepmeas"),
            item("Two-way ANOVA", "MenuItemTwoway"),
            item("Two-way ANOVA without replication", "MenuItemTwowayNorep"),
            item("Two-way repeated measures ANOVA", "twowayrepmeasMenuItem"),
            item("One-way ANCOVA", "MenuItemANCOVA"),
        }),
        item("Correlation", "MenuItemCorr"),
        item("Intraclass correlation", "MenuItemIntraclass"),
        item("Normality tests", "MenuItemNormality"),
        item("Contingency table (chi^2 etc.)", "MenuItemContingency"),
        item("Mantel-Cochran-Haenszel test", "MenuItemMantelCochran"),
        item("Risk/odds", "MenuItemRisk"),
        item("Single proportion test", "MenuItemProportion"),
        item("Multiple proportion CIs", "MenuItemMultipleProps"),
        item("Ratios of counts CI", "MenuItemCountRatios"),
        item("Survival analysis", "MenuItemSurvival"),
        item("Combine errors", "MenuItemErrors"),
    }),
    menu("Multivariate", "MenuItemMultivar", {
        menu("Ordination", "MenuItemOrdination", {
            item("Principal components (PCA)", "MenuItemPCA"),
            item("Principal coordinates (PCoA)", "MenuItemPCoA"),
            item("Non-metric MDS", "MenuItemNMDS"),
            item("Correspondence (CA)", "MenuItemCA"),
            item("Detrended correspondence (DCA)", "MenuItemDetrend"),
            item("Canonical correspondence (CCA)", "MenuItemCCA"),
            item("Seriation", "MenuItemSeriation"),
            item("Discriminant analysis (LDA)", "MenuItemDiscrim"),
            item("Partial Least Squares (PLS)", "MenuItemPLS"),
            item("Factor analysis (CABFAC)", "MenuItemCABFAC"),
            item("Redundancy Analysis (RDA)", "MenuItemRDA"),
        }),
        menu("Clustering", "MenuItemCluster", {
            item("Classical", "MenuItemClassicCluster"),
            item("Neighbour  joining", "MenuItemNeighbourJoin"),
            item("K-means", "MenuItemKmeans"),
            item("Parsimony (cladistic)", "MenuItemParsimony"),
        }),
        menu("Tests", "MenuItemMultitests", {
            item("Multivariate normality", "MenuItemMultinorm"),
            item("Box's M for equal var-covar", "MenuItemBoxM"),
            item("MANOVA", "MenuItemMANOVA"),
            item("One-way ANOSIM", "MenuItemOneANOSIM"),
            item("One-way PERMANOVA", "MenuItemOnePermanova"),
            item("Two-way ANOSIM", "MenuItemTwoANOSIM"),
            item("Two-way ANOSIM without replication", "MenuItemtwowayANOSIMnorep"),
            item("Two-way PERMANOVA", "MenuItemTwoPermanova"),
            item("Mantel test", "MenuItemMantel"),
            item("SIMPER", "MenuItemSimper"),
            item("Paired Hotelling", "MenuPairhotel"),
        }),
        menu("Calibration", "MenuItemCal", {
            item("Modern Analog Technique", "MenuItemMAT"),
            item("WA-PLS", "MenuItemWAPLS"),
            item("Reconstruction from CABFAC", "MenuItemCabRecon"),
        }),
        item("Similarity and distance indices", "MenuItemSimilarity"),
        item("Genetic sequence stats", "MenuItemGenetic"),
    }),
    menu("Model", "MenuItemModel", {
        menu("Linear", "MenuItemLinear", {
            item("Bivariate", "MenuItemBivar"),
            item("Multivariate (1 independent, n dependent)", "MenuItemMultivarReg"),
            item("Multiple (1 dependent, n independent)", "MenuItemMultiple"),
            item("Multivariate multiple (m indep., n dep.)", "MenuItemMultimulti"),
        }),
        item("Generalized Linear Model", "MenuItemGLM"),
        item("Polynomial", "MenuItemPolynomial"),
        item("Nonlinear fit", "MenuItemNonlinear"),
        item("Sum-of-sinusoids", "MenuItemSinusoidal"),
        item("Smoothing spline", "MenuItemdeBoor"),
        item("LOESS smoothing", "MenuItemLOESS"),
        item("Abundance distribution", "MenuItemAbundance"),
        item("Species packing (Gaussian)", "MenuItemSpeciespack"),
        item("Mixture analysis", "MenuItemMixture"),
        item("Logarithmic spiral", "MenuItemSpiral"),
        item("Change-point", "MenuItemChangepoint"),
    }),
    menu("Diversity", "MenuItemDiversity", {
        item("Diversity indices", "MenuItemDivind"),
        item("Quadrat richness", "MenuItemQuadrat"),
        item("Beta diversity", "MenuItemBeta"),
        item("Taxonomic distinctness", "MenuItemDistinct"),
        item("Individual rarefaction", "MenuItemRarefactInd"),
        item("Sample rarefaction (Mao's tau)", "MenuItemMaotau"),
        item("SHE analysis", "MenuItemSHE"),
        item("Diversity permutation test", "MenuItemComparediv"),
        item("Diversity t test", "MenuItemDiversityT"),
        item("Diversity profiles", "MenuItemDivprofiles"),
    }),
    menu("Timeseries", "MenuItemTime", {
        menu("Spectral analysis", "MenuItemSpectral", {
            item("Simple periodogram", "MenuItemSimple"),
            item("REDFIT", "MenuItemRedfit"),
            item("Multitaper", "MenuItemMultitaper"),
            item("Walsh transform", "MenuItemWalsh"),
            item("Short-time Fourier", "MenuItemSTFT"),
            item("Wavelet transform", "MenuItemWavelets"),
            item("Wavelets for unequal spacing", "MenuItemWaveletUnequal"),
            item("Point events spectrum", "MenuItemPointSpectrum"),
        }),
        menu("Correlation", "MenuItemCorrel", {
            item("Autocorrelation", "MenuItemAutocorr"),
            item("Autoassociation", "MenuItemAutoassoc"),
            item("Cross correlation", "MenuItemCrosscorr"),
            item("Mantel correlogram", "MenuItemMantelcorr"),
        }),
        item("Runs test", "MenuItemRuns"),
        item("Mann-Kendall trend test", "MenuItemMannKendall"),
        item("Point events", "MenuItemPointevents"),
        item("Markov chain", "MenuItemMarkov"),
        item("ARMA", "MenuItemARMA"),
        item("Simple smoothers", "MenuItemSmooth"),
        item("FIR filter", "MenuItemFilter"),
        item("Insolation", "MenuItemInsolation"),
        item("Date/time conversion", "MenuItemTimetrans"),
    }),
    menu("Geometry", "MenuItemGeomet", {
        menu("Directional analysis", "MenuItemDirections", {
            item("Circular, one sample", "MenuItemCircOne"),
            item("Circular, two samples", "MenuItemCircTwo"),
            item("Circular correlation", "MenuItemCircCorr"),
            item("Spherical, one sample", "MenuItemSpherical"),
        }),
        menu("Point pattern analysis (2D)", "MenuItemPointpat", {
            item("Nearest neighbours", "MenuItemNeighbour"),
            item("Ripley's K", "MenuItemRipley"),
            item("Correlation length analysis", "MenuItemCorrlength"),
            item("Kernel density", "MenuItemKerneldens"),
            item("Point alignments", "MenuItemPointalign"),
            item("Quadrat counts", "MenuItemQuadratcounts"),
            item("Minimal Spanning Tree", "MenuItemMST"),
        }),
        menu("Points with z values (2D+z)", "MenuItemMarkedpoints", {
            item("Spatial autocorrelation", "MenuItemSpatautocorr"),
            item("Gridding", "MenuItemGridding"),
        }),
        menu("Landmarks (2D)", "MenuItemLand2D", {
            item("PCA (relative warps)", "MenuItemLm2dPCA"),
            item("Thin-plate splines", "MenuItemLm2dTPS"),
            item("Linear regression, 1 indep.", "MenuItemLm2dLinreg"),
            item("Common Allometric Component", "MenuItemLm2dCAC"),
            item("Edit landmark lines/polygons", "MenuItemLandlink2D"),
        }),
        menu("Landmarks (3D)", "MenuItemLandmarks3D", {
            item("PCA (relative warps)", "MenuItemLandPCA3D"),
            item("Linear regression, 1 indep.", "MenuItemLandlinreg3D"),
            item("Common Allometric Component", "MenuItemLm3dCAC"),
            item("Edit landmark lines/polygons", "MenuItemLandlink3D"),
        }),
        menu("Elliptic Fourier (2D outlines)", "MenuItemEFA", {
            item("EFA coefficients", "MenuItemEFA2"),
            item("EFA PCA", "MenuItemEFAPCA"),
            item("EFA linear regression, 1 indep.", "MenuItemEFAlinmod"),
            item("EFA Common Allom. Component", "MenuItemCAC"),
        }),
        menu("Hangle Fourier (2D outlines)", "MenuItemHangle", {
            item("Hangle coefficients", "MenuItemHangle2"),
        }),
        item("Map coordinate transformation", "MenuItemCoordtrans"),
        item("Open Street Maps", "MenuItemGoogleMaps"),
    }),
    menu("Stratigraphy", "MenuItemStrat", {
        item("Unitary Associations", "MenuItemUA"),
        item("Ranking-Scaling", "MenuItemRASC"),
        item("Constrained optimization", "MenuItemCONOP"),
        item("Range confidence interval", "MenuItemRangeConf"),
        item("Distrib. free range conf. interval", "MenuItemRangeFree"),
        item("Stratigraphic chart", "MenuItemStratchart"),
    }),
    menu("Script", "MenuItemScript", {
        item("Open scripting", "MenuItemScript2"),
    }),
    menu("Help", "MenuItemHelp", {
        item("Open Help", "MenuItemHelp2"),
        item("About Zorv", "MenuItemAbout1"),
    }),
    };
    // clang-format on
    return tree;
}

// The windows created at start-up are called on their one instance rather
// than found or created like the analysis windows.
void executestartupwindow(Tstartupwindow which) {
    // Raising comes before execute, and it applies to whatever type the window has. If
    // startupwindow gives null, this step is skipped and the casts below all fail too, since
    // qobject_cast of a null pointer is null; choosing the item then does nothing.
    if (Tform *f = startupwindow(which))
        bringtofront(*f);
    // The concrete class is found by trying one cast after another, because each branch calls
    // execute on its own form type. At most one branch runs, the first that matches. A start-up
    // window of a class not listed here is raised but not executed, so a new kind of window
    // reached through this function needs its own branch.
    if (auto *w = qobject_cast<Tplaceholderform *>(startupwindow(which)))
        w->execute();
    else if (auto *m = qobject_cast<TOSmapsForm *>(startupwindow(which)))
        m->execute();
    else if (auto *c = qobject_cast<TstratchartForm *>(startupwindow(which)))
        c->execute();
    else if (auto *s = qobject_cast<TscriptForm *>(startupwindow(which)))
        s->execute();
}

// Command for the "MenuItemBasket" row. The main form goes unused, but the parameter has to be
// there so that the function fits Tmenucommand and can stand in the table beside the lambdas. It
// does not go through executestartupwindow, which never calls show itself.
void showbasket(TmainForm &) {
    // The basket only collects graphs; showing it is all the item does.
    if (Tform *w = startupwindow(Tstartupwindow::basket)) {
        // Makes the window visible if it was hidden or has been closed. On a window already on
        // screen show() changes nothing, so choosing the item a second time comes down to the
        // raise that follows.
        w->show();
        // Needed as well as show(), which would leave an already visible basket behind the windows
        // that cover it.
        bringtofront(*w);
    }
}

using Tmenucommand = std::function<void(TmainForm &)>;

// One row joining a component name to what the item does. The tree and these rows are kept apart:
// the tree decides what is displayed and where, the rows decide what can be run, and the name is
// the only link between them.
struct Tdispatchentry {
    // Must equal the name of a leaf in menutree. A row whose name matches no leaf is never reached
    // from the menu, though menucommandnames still reports it. Submenu names are not looked up, so
    // they need no row.
    const char *name;
    // Called with the main form as its one argument. std::function lets the rows mix three kinds
    // of callable: a pointer to a TmainForm member function, which is invoked on that form, a
    // lambda, and the free function showbasket.
    Tmenucommand command;
};

// The leaf items whose command exists, by component name. An item missing
// here is disabled, so no enabled item can do nothing.
const std::vector<Tdispatchentry> &dispatchtable() {
    // Built once, on the first call, and constant from then on. Row order has no effect on the
    // menu; it only sets the order of menucommandnames. Two items may share one form class and
    // differ in the argument: "MenuItemLandlink2D" and "MenuItemLandlink3D" both open
    // Tlandlink3dForm, with execute(2) and execute(3). Most analysis rows follow the pattern
    // openform, then execute, so a new window normally needs an include, a leaf in menutree and a
    // row here.
    static const std::vector<Tdispatchentry> table{
        {"MenuNew", &TmainForm::MenuNewClick},
        {"MenuOpen", &TmainForm::MenuOpenClick},
        {"MenuSave", &TmainForm::MenuSaveClick},
        {"MenuSaveAs", &TmainForm::MenuSaveAsClick},
        {"MenuExit", &TmainForm::MenuExitClick},
        {"MenuItemUndo", &TmainForm::MenuItemUndoClick},
        {"MenuItemRedo", &TmainForm::MenuItemRedoClick},
        {"MenuItemCut", &TmainForm::cutButtonClick},
        {"MenuItemCopy", &TmainForm::copyButtonClick},
        {"MenuItemPaste", &TmainForm::pasteButtonClick},
        {"MenuItemSelall", &TmainForm::MenuItemSelallClick},
        {"MenuItemInsertrows", &TmainForm::MenuItemInsertrowsClick},
        {"MenuItemInsertcols", &TmainForm::MenuItemInsertcolsClick},
        {"MenuItemRemove", &TmainForm::MenuItemRemoveClick},
        {"MenuItemFind", &TmainForm::MenuItemFindClick},
        {"MenuItemReplace", &TmainForm::MenuItemReplaceClick},
        {"MenuItemFill", &TmainForm::MenuItemFillClick},
        {"MenuItemTranspose", &TmainForm::MenuItemTransposeClick},
        {"sortascMenuItem", &TmainForm::sortascMenuItemClick},
        {"MenuItemSortdesc", &TmainForm::MenuItemSortdescClick},
        {"MenuItemCounter", [](TmainForm &f) { openform<TcounterForm>(&f)->execute(); }},
        {"MenuItemBoxcox", [](TmainForm &f) { openform<TboxcoxForm>(&f)->execute(); }},
        {"MenuItemCompositional", [](TmainForm &f) { openform<TcompositionalForm>(&f)->execute(); }},
        {"MenuItemRemSizeDist", [](TmainForm &f) { openform<TremsizedistForm>(&f)->execute(); }},
        {"MenuItemRemUninform", [](TmainForm &f) { openform<TremovenodataForm>(&f)->execute(); }},
        {"MenuItemProcrustes", [](TmainForm &f) { openform<TprocrustesForm>(&f)->execute(); }},
        {"MenuItemLMtrans", [](TmainForm &f) { openform<TlandtransForm>(&f)->execute(); }},
        {"MenuItemLm2dLinreg", [](TmainForm &f) { openform<TlandlinregForm>(&f)->execute(); }},
        {"MenuItemLm2dTPS", [](TmainForm &f) { openform<TlandTPSForm>(&f)->execute(); }},
        {"MenuItemLm2dPCA", [](TmainForm &f) { openform<TlandpcaForm>(&f)->execute(); }},
        {"MenuItemLm2dCAC", [](TmainForm &f) { openform<Tland2dCACForm>(&f)->execute(); }},
        {"MenuItemEFAPCA", [](TmainForm &f) { openform<TefapcaForm>(&f)->execute(); }},
        {"MenuItemCAC", [](TmainForm &f) { openform<TefacacForm>(&f)->execute(); }},
        {"MenuItemEFA2", [](TmainForm &f) { openform<TefacoeffForm>(&f)->execute(); }},
        {"MenuItemHangle2", [](TmainForm &f) { openform<ThangleForm>(&f)->execute(); }},
        {"MenuItemRASC", [](TmainForm &f) { openform<TrankingForm>(&f)->execute(); }},
        {"MenuItemUA", [](TmainForm &f) { openform<TunitaryForm>(&f)->execute(); }},
        {"MenuItemCONOP", [](TmainForm &f) { openform<TconopForm>(&f)->execute(); }},
        {"MenuItemRangeConf", [](TmainForm &f) { openform<TrangeconfForm>(&f)->execute(); }},
        {"MenuItemRangeFree", [](TmainForm &f) { openform<TrangefreeForm>(&f)->execute(); }},
        {"MenuItemGroupcolMulti", &TmainForm::MenuItemGroupcolMultiClick},
        {"MenuItemGrouprowMultivar", &TmainForm::MenuItemGrouprowMultivarClick},
        {"MenuItemNomtoConting", &TmainForm::MenuItemNomtoContingClick},
        {"MenuItemStackGroups", &TmainForm::MenuItemStackGroupsClick},
        {"MenuItemValuePairs", &TmainForm::MenuItemValuePairsClick},
        {"MenuItemLogtrans", &TmainForm::MenuItemLogtransClick},
        {"MenuItemSubtractmean", &TmainForm::MenuItemSubtractmeanClick},
        {"MenuItemRemovetrend", &TmainForm::MenuItemRemovetrendClick},
        {"MenuItemRank", &TmainForm::MenuItemRankClick},
        {"MenuItemRowperc", &TmainForm::MenuItemRowpercClick},
        {"MenuItemRownormalize", &TmainForm::MenuItemRownormalizeClick},
        {"MenuItemBookstein", &TmainForm::MenuItemBooksteinClick},
        {"Graph", [](TmainForm &f) { openform<TgraphForm>(&f)->execute(); }},
        {"MenuItemPiechart", [](TmainForm &f) { openform<TpiechartForm>(&f)->execute(); }},
        {"Stackedchart", [](TmainForm &f) { openform<TstackedchartForm>(&f)->execute(); }},
        {"Percentiles", [](TmainForm &f) { openform<TpercentilesForm>(&f)->execute(); }},
        {"MenuItemMosaic", [](TmainForm &f) { openform<TmosaicForm>(&f)->execute(); }},
        {"MenuItemRadar", [](TmainForm &f) { openform<TradarForm>(&f)->execute(); }},
        {"MenuItemPolar", [](TmainForm &f) { openform<TpolarplotForm>(&f)->execute(); }},
        {"MenuItemNetwork", [](TmainForm &f) { openform<TnetworkForm>(&f)->execute(); }},
        {"Normalprob", [](TmainForm &f) { openform<TnormprobForm>(&f)->execute(); }},
        {"XYGraph", [](TmainForm &f) { openform<TgraphxyForm>(&f)->execute(); }},
        {"XYGraphError", [](TmainForm &f) { openform<TgraphXYerrorForm>(&f)->execute(); }},
        {"Histogram", [](TmainForm &f) { openform<ThistogramForm>(&f)->execute(); }},
        {"Boxplot", [](TmainForm &f) { openform<TboxplotForm>(&f)->execute(); }},
        {"MenuItemVenn", [](TmainForm &f) { openform<TvennForm>(&f)->execute(); }},
        {"Matrixplot", [](TmainForm &f) { openform<TmatrixplotForm>(&f)->execute(); }},
        {"Bubble", [](TmainForm &f) { openform<TbubbleplotForm>(&f)->execute(); }},
        {"Ternary", [](TmainForm &f) { openform<TternaryForm>(&f)->execute(); }},
        {"MenuItem3dPlot", [](TmainForm &f) { openform<Tplot3dForm>(&f)->execute(); }},
        {"MenuItemSurface", [](TmainForm &f) { openform<TsurfaceForm>(&f)->execute(); }},
        {"MenuItemParamsurf", [](TmainForm &f) { openform<TparamsurfaceForm>(&f)->execute(); }},
        {"MenuUnisummary", [](TmainForm &f) { openform<TunisummaryForm>(&f)->execute(); }},
        {"MenuTwosample", [](TmainForm &f) { openform<TtwosampleForm>(&f)->execute(); }},
        {"MenuItemOnesample", [](TmainForm &f) { openform<TonesampleForm>(&f)->execute(); }},
        {"MenuTwosamplePaired", [](TmainForm &f) { openform<TtwosamplepairedForm>(&f)->execute(); }},
        {"MenuItemNormality", [](TmainForm &f) { openform<TnormalityForm>(&f)->execute(); }},
        {"MenuItemCorr", [](TmainForm &f) { openform<TcorrelationForm>(&f)->execute(); }},
        {"MenuItemANOVAs", [](TmainForm &f) { openform<TANOVAForm>(&f)->execute(); }},
        {"MenuItemContingency", [](TmainForm &f) { openform<TcontingencyForm>(&f)->execute(); }},
        {"MenuItemMantelCochran", [](TmainForm &f) { openform<TmantelcochranForm>(&f)->execute(); }},
        {"MenuItemRisk", [](TmainForm &f) { openform<TriskoddsForm>(&f)->execute(); }},
        {"MenuItemSurvival", [](TmainForm &f) { openform<TsurvivalForm>(&f)->execute(); }},
        {"MenuItemFandt", [](TmainForm &f) { openform<TFandtForm>(&f)->execute(); }},
        {"MenuItemProportion", [](TmainForm &f) { openform<TproportionForm>(&f)->execute(); }},
        {"MenuItemMultipleProps", [](TmainForm &f) { openform<TmultiplepropForm>(&f)->execute(); }},
        {"MenuItemCountRatios", [](TmainForm &f) { openform<TcountratioForm>(&f)->execute(); }},
        {"MenuItemErrors", [](TmainForm &f) { openform<TcombineErrorsForm>(&f)->execute(); }},
        {"MenuItemRepmeas", [](TmainForm &f) { openform<TonewayrepmeasForm>(&f)->execute(); }},
        {"MenuItemTwowayNorep", [](TmainForm &f) { openform<TtwowaynorepForm>(&f)->execute(); }},
        {"MenuItemIntraclass", [](TmainForm &f) { openform<TintraclassForm>(&f)->execute(); }},
        {"MenuItemTwoway", [](TmainForm &f) { openform<TtwowayANOVAForm>(&f)->execute(); }},
        {"twowayrepmeasMenuItem", [](TmainForm &f) { openform<TtwowayrepmeasForm>(&f)->execute(); }},
        {"MenuItemANCOVA", [](TmainForm &f) { openform<TancovaForm>(&f)->execute(); }},
        {"MenuItemPCA", [](TmainForm &f) { openform<TpcaForm>(&f)->execute(); }},
        {"MenuItemPCoA", [](TmainForm &f) { openform<TpcoForm>(&f)->execute(); }},
        {"MenuItemRDA", [](TmainForm &f) { openform<TrdaForm>(&f)->execute(); }},
        {"MenuItemPLS", [](TmainForm &f) { openform<TplsForm>(&f)->execute(); }},
        {"MenuItemCABFAC", [](TmainForm &f) { openform<TcabfacForm>(&f)->execute(); }},
        {"MenuItemCabRecon", [](TmainForm &f) { openform<TcabreconForm>(&f)->execute(); }},
        {"MenuItemBivar", [](TmainForm &f) { openform<TlinmodForm>(&f)->execute(); }},
        {"MenuItemMultiple", [](TmainForm &f) { openform<TlinmultipleForm>(&f)->execute(); }},
        {"MenuItemMultivarReg", [](TmainForm &f) { openform<TlinmultivarForm>(&f)->execute(); }},
        {"MenuItemMultimulti", [](TmainForm &f) { openform<TlinmultimultiForm>(&f)->execute(); }},
        {"MenuItemWAPLS", [](TmainForm &f) { openform<TwaPLSForm>(&f)->execute(); }},
        {"MenuItemMAT", [](TmainForm &f) { openform<TmatForm>(&f)->execute(); }},
        {"MenuItemNMDS", [](TmainForm &f) { openform<TnmdsForm>(&f)->execute(); }},
        {"MenuItemDiscrim", [](TmainForm &f) { openform<TdiscrimForm>(&f)->execute(); }},
        {"MenuItemCA", [](TmainForm &f) { openform<TcorrespondForm>(&f)->execute(); }},
        {"MenuItemSeriation", [](TmainForm &f) { openform<TseriationForm>(&f)->execute(); }},
        {"MenuItemDetrend", [](TmainForm &f) { openform<TdetrendForm>(&f)->execute(); }},
        {"MenuItemCCA", [](TmainForm &f) { openform<TccaForm>(&f)->execute(); }},
        {"MenuItemSimilarity", [](TmainForm &f) { openform<TsimilarityForm>(&f)->execute(); }},
        {"MenuItemClassicCluster", [](TmainForm &f) { openform<TclusterForm>(&f)->execute(); }},
        {"MenuItemNeighbourJoin", [](TmainForm &f) { openform<TneighjoinForm>(&f)->execute(); }},
        {"MenuItemMANOVA", [](TmainForm &f) { openform<TmanovaForm>(&f)->execute(); }},
        {"MenuPairhotel", [](TmainForm &f) { openform<TpairhotelForm>(&f)->execute(); }},
        {"MenuItemBoxM", [](TmainForm &f) { openform<TboxmForm>(&f)->execute(); }},
        {"MenuItemMultinorm", [](TmainForm &f) { openform<TmultinormForm>(&f)->execute(); }},
        {"MenuItemSpeciespack", [](TmainForm &f) { openform<TspeciespackForm>(&f)->execute(); }},
        {"MenuItemAbundance", [](TmainForm &f) { openform<TabundanceForm>(&f)->execute(); }},
        {"MenuItemMixture", [](TmainForm &f) { openform<TmixtureForm>(&f)->execute(); }},
        {"MenuItemSpiral", [](TmainForm &f) { openform<TlogspiralForm>(&f)->execute(); }},
        {"MenuItemChangepoint", [](TmainForm &f) { openform<TchangepointForm>(&f)->execute(); }},
        {"MenuItemNonlinear", [](TmainForm &f) { openform<TnonlinearForm>(&f)->execute(); }},
        {"MenuItemSinusoidal", [](TmainForm &f) { openform<TsinusoidalForm>(&f)->execute(); }},
        {"MenuItemdeBoor", [](TmainForm &f) { openform<TdeboorForm>(&f)->execute(); }},
        {"MenuItemLOESS", [](TmainForm &f) { openform<TloessForm>(&f)->execute(); }},
        {"MenuItemParsimony", [](TmainForm &f) { openform<TparsimonyForm>(&f)->execute(); }},
        {"MenuItemKmeans", [](TmainForm &f) { openform<TkmeansForm>(&f)->execute(); }},
        {"MenuItemSimper", [](TmainForm &f) { openform<TsimperForm>(&f)->execute(); }},
        {"MenuItemGenetic", [](TmainForm &f) { openform<TgenestatForm>(&f)->execute(); }},
        {"MenuItemOneANOSIM", [](TmainForm &f) { openform<TanosimForm>(&f)->execute(); }},
        {"MenuItemPolynomial", [](TmainForm &f) { openform<TpolynomialForm>(&f)->execute(); }},
        {"MenuItemGLM", [](TmainForm &f) { openform<TglimForm>(&f)->execute(); }},
        {"MenuItemOnePermanova", [](TmainForm &f) { openform<TpermanovaForm>(&f)->execute(); }},
        {"MenuItemTwoPermanova", [](TmainForm &f) { openform<TtwowaypermanovaForm>(&f)->execute(); }},
        {"MenuItemMantel", [](TmainForm &f) { openform<TmantelForm>(&f)->execute(); }},
        {"MenuItemTwoANOSIM", [](TmainForm &f) { openform<TtwowayanosimForm>(&f)->execute(); }},
        {"MenuItemtwowayANOSIMnorep", [](TmainForm &f) { openform<TtwowayanosimNorepForm>(&f)->execute(); }},
        {"MenuItemSimple", [](TmainForm &f) { openform<TspectralForm>(&f)->execute(); }},
        {"MenuItemFilter", [](TmainForm &f) { openform<TfilterForm>(&f)->execute(); }},
        {"MenuItemCircOne", [](TmainForm &f) { openform<TcirconeForm>(&f)->execute(); }},
        {"MenuItemCircTwo", [](TmainForm &f) { openform<TcirctwoForm>(&f)->execute(); }},
        {"MenuItemCircCorr", [](TmainForm &f) { openform<TcirccorrForm>(&f)->execute(); }},
        {"MenuItemSpherical", [](TmainForm &f) { openform<TsphericalForm>(&f)->execute(); }},
        {"MenuItemRipley", [](TmainForm &f) { openform<TripleyForm>(&f)->execute(); }},
        {"MenuItemCorrlength", [](TmainForm &f) { openform<TcorrlengthForm>(&f)->execute(); }},
        {"MenuItemMST", [](TmainForm &f) { openform<TmstForm>(&f)->execute(); }},
        {"MenuItemKerneldens", [](TmainForm &f) { openform<Tkerneldens2dForm>(&f)->execute(); }},
        {"MenuItemNeighbour", [](TmainForm &f) { openform<TneighbourForm>(&f)->execute(); }},
        {"MenuItemQuadratcounts", [](TmainForm &f) { openform<TquadratcountForm>(&f)->execute(); }},
        {"MenuItemSpatautocorr", [](TmainForm &f) { openform<TspatautocorrForm>(&f)->execute(); }},
        {"MenuItemPointalign", [](TmainForm &f) { openform<TpointalignForm>(&f)->execute(); }},
        {"MenuItemGridding", [](TmainForm &f) { openform<TgriddingForm>(&f)->execute(); }},
        {"MenuItemCoordtrans", [](TmainForm &f) { openform<TcoordtransForm>(&f)->execute(); }},
        {"MenuItemLandlink2D", [](TmainForm &f) { openform<Tlandlink3dForm>(&f)->execute(2); }},
        {"MenuItemLandlink3D", [](TmainForm &f) { openform<Tlandlink3dForm>(&f)->execute(3); }},
        {"MenuItemLandPCA3D", [](TmainForm &f) { openform<Tlandpca3dForm>(&f)->execute(); }},
        {"MenuItemLandlinreg3D", [](TmainForm &f) { openform<Tlandlinreg3dForm>(&f)->execute(); }},
        {"MenuItemLm3dCAC", [](TmainForm &f) { openform<Tlandmark3dCACForm>(&f)->execute(); }},
        {"MenuItemMultitaper", [](TmainForm &f) { openform<TmultitaperForm>(&f)->execute(); }},
        {"MenuItemSTFT", [](TmainForm &f) { openform<TstftForm>(&f)->execute(); }},
        {"MenuItemWalsh", [](TmainForm &f) { openform<TwalshForm>(&f)->execute(); }},
        {"MenuItemSmooth", [](TmainForm &f) { openform<TsmoothForm>(&f)->execute(); }},
        {"MenuItemWavelets", [](TmainForm &f) { openform<TwaveletForm>(&f)->execute(); }},
        {"MenuItemDivind", [](TmainForm &f) { openform<TdiversityForm>(&f)->execute(); }},
        {"MenuItemSHE", [](TmainForm &f) { openform<TsheForm>(&f)->execute(); }},
        {"MenuItemComparediv", [](TmainForm &f) { openform<TdivcompareForm>(&f)->execute(); }},
        {"MenuItemDiversityT", [](TmainForm &f) { openform<TdivttestForm>(&f)->execute(); }},
        {"MenuItemDivprofiles", [](TmainForm &f) { openform<TdivfamilyForm>(&f)->execute(); }},
        {"MenuItemAutocorr", [](TmainForm &f) { openform<TautocorrForm>(&f)->execute(); }},
        {"MenuItemCrosscorr", [](TmainForm &f) { openform<TcrosscorrForm>(&f)->execute(); }},
        {"MenuItemMantelcorr", [](TmainForm &f) { openform<TmantelcorrForm>(&f)->execute(); }},
        {"MenuItemQuadrat", [](TmainForm &f) { openform<TquadratForm>(&f)->execute(); }},
        {"MenuItemBeta", [](TmainForm &f) { openform<TbetadivForm>(&f)->execute(); }},
        {"MenuItemDistinct", [](TmainForm &f) { openform<TdistinctForm>(&f)->execute(); }},
        {"MenuItemRarefactInd", [](TmainForm &f) { openform<TrarefactForm>(&f)->execute(); }},
        {"MenuItemMaotau", [](TmainForm &f) { openform<TsamprarefactForm>(&f)->execute(); }},
        {"MenuItemRedfit", [](TmainForm &f) { openform<TredfitForm>(&f)->execute(); }},
        {"MenuItemPointevents", [](TmainForm &f) { openform<TpointeventsForm>(&f)->execute(); }},
        {"MenuItemAutoassoc", [](TmainForm &f) { openform<TautoassocForm>(&f)->execute(); }},
        {"MenuItemMannKendall", [](TmainForm &f) { openform<TmannkendallForm>(&f)->execute(); }},
        {"MenuItemRuns", [](TmainForm &f) { openform<TrunsForm>(&f)->execute(); }},
        {"MenuItemMarkov", [](TmainForm &f) { openform<TmarkovForm>(&f)->execute(); }},
        {"MenuItemPointSpectrum", [](TmainForm &f) { openform<TpointspectrumForm>(&f)->execute(); }},
        {"MenuItemWaveletUnequal", [](TmainForm &f) { openform<TwaveletUnequalForm>(&f)->execute(); }},
        {"MenuItemARMA", [](TmainForm &f) { openform<TarmaForm>(&f)->execute(); }},
        {"MenuItemInsolation", [](TmainForm &f) { openform<TinsolationForm>(&f)->execute(); }},
        {"MenuItemTimetrans", [](TmainForm &f) {
             // A window made for a selection it refused is not kept.
             TtimetransForm *w = openform<TtimetransForm>(&f);
             // Both tests are needed. A false result from execute alone is not enough, because
             // openform may have handed back a window that was already open with earlier results;
             // that one is visible and stays. Only a refused window that is not on screen is
             // dropped. deleteLater puts the destruction off until control is back in the event
             // loop, so the object is not destroyed while its own calls may still be unwinding.
             if (!w->execute() && !w->isVisible())
                 w->deleteLater();
         }},
        {"MenuItemBasket", showbasket},
        {"MenuItemGoogleMaps", [](TmainForm &) { executestartupwindow(Tstartupwindow::osmaps); }},
        {"MenuItemStratchart", [](TmainForm &) { executestartupwindow(Tstartupwindow::stratchart); }},
        {"MenuItemScript2", [](TmainForm &) { executestartupwindow(Tstartupwindow::script); }},
        {"MenuItemColsym", [](TmainForm &f) { openform<TrowcolsymForm>(&f)->execute(); }},
        {"MenuItemHelp2", [](TmainForm &f) { showhelppage(f, "../downloads/zorv4manual.pdf"); }},
        {"MenuItemAbout1", [](TmainForm &f) { openform<TaboutForm>(&f)->execute(); }},
        {"MenuItemExpr", [](TmainForm &f) {
             // The expression window is one of those made at start-up, so it is fetched rather
             // than opened with openform. It has its own row logic instead of using
             // executestartupwindow because its execute takes the main form, which that function
             // does not receive. If the window is absent or of another class, the cast gives null
             // and the item does nothing.
             if (auto *w = qobject_cast<TexpressionForm *>(startupwindow(Tstartupwindow::expression)))
                 w->execute(f);
         }},
        {"MenuItemReginter", [](TmainForm &f) {
             // A window made for a selection it refused is not kept.
             TreginterpolForm *w = openform<TreginterpolForm>(&f);
             // Same rule as for "MenuItemTimetrans", with the main form passed to execute. Traced
             // through: a refused selection with a hidden window gives true and true, so the
             // window goes; a refused selection with the window already showing gives true and
             // false, so it stays; an accepted one stops at the first test.
             if (!w->execute(f) && !w->isVisible())
                 w->deleteLater();
         }},
    };
    // Returned by reference on purpose. findcommand takes addresses of the commands inside this
    // vector and the menu actions hold on to them, so a copy returned by value would leave those
    // pointers dangling as soon as the temporary was gone.
    return table;
}

// Looks up the command for a component name, or gives null when there is none; additems turns that
// null into a disabled item. The returned pointer refers to the static table, so the caller may
// keep it but does not own it.
const Tmenucommand *findcommand(std::string_view name) {
    // A plain linear search. It runs once for each leaf while the menu is being built and not on a
    // click, so its cost is not felt. If a name stood in the table twice, the first row would win
    // and the second would never run. The comparison is on the characters, not on the pointers,
    // because the string_view on the left makes e.name convert to one as well.
    for (const auto &e : dispatchtable())
        if (name == e.name)
            return &e.command;
    // Reached only after every row has been compared. Null is an ordinary answer here:
    // "MenuItemEFAlinmod", for example, stands in the tree but has no row, so its item is shown
    // greyed out.
    return nullptr;
}

// Fills one menu from one level of the tree and calls itself for each submenu. The form is handed
// down unchanged because the leaves, at whatever depth, run their commands on it. For "Edit", the
// items from "Undo" to "Counter ..." are added directly, then "Rearrange" becomes a submenu and a
// second call adds "Transpose" and the rest to it.
void additems(TmainForm &form, QMenu *parent, const std::vector<Tmenuentry> &entries) {
    // Qt appends, so the order of the entries is the order on screen. Leaves and submenus may be
    // mixed freely on one level, as in "Transform", where "Landmarks" stands between two plain
    // items.
    for (const Tmenuentry &e : entries) {
        // Captions are decoded as UTF-8, so letters outside ASCII can be used in the tree. Qt
        // reads an ampersand in a menu caption as the mark for a mnemonic key, so a caption that
        // is to show one has to double it.
        const QString caption = QString::fromUtf8(e.caption);
        // Names are plain ASCII identifiers, for which Latin-1 decoding gives the same characters.
        // The object name and the key used by findcommand therefore come from the same text and
        // cannot drift apart.
        const QString name = QString::fromLatin1(e.name);
        // The child list alone decides between submenu and leaf. An entry with children is never
        // looked up in dispatchtable, which is why a submenu and an item inside it carry different
        // names, as with "MenuItemHangle" and "MenuItemHangle2".
        if (!e.items.empty()) {
            // The submenu is created and owned by its parent menu, so the raw pointer needs no
            // delete here and is used only until this entry is finished.
            QMenu *sub = parent->addMenu(caption);
            // Gives the submenu a name under which other code can find it through Qt's object
            // tree; the caption would be a poor key, as "Correlation" is both an item under
            // "Univariate" and a submenu under "Timeseries".
            sub->setObjectName(name);
            // The recursion ends because each call works on a strictly smaller part of a finite
            // tree. The continue after it matters: without it the submenu would get a second,
            // plain entry with the same caption right below it.
            additems(form, sub, e.items);
            continue;
        }
        // The action belongs to the parent menu, which deletes it along with itself. It starts out
        // enabled, so the later setEnabled call is what keeps an item without a command from
        // looking usable.
        QAction *action = parent->addAction(caption);
        // Two items may show the same caption, as "Edit landmark lines/polygons" does under both
        // the 2D and the 3D landmarks, so the object name is what tells their actions apart.
        action->setObjectName(name);
        // A null pointer means no key. Each key should be given to one item only: when two enabled
        // actions in the same window share a sequence, Qt treats the key press as ambiguous and
        // triggers neither. Qt maps Ctrl to the Command key on macOS, so the same text serves
        // there.
        if (e.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        // The lookup is done now and its result kept, so a click goes straight to the command
        // without another search. The pointer stays valid because the table is static and
        // constant.
        const Tmenucommand *command = findcommand(e.name);
        // Disabling also switches off the item's shortcut, since Qt does not trigger a disabled
        // action from the keyboard. The state is set once here from the table alone and does not
        // depend on the contents of the sheet.
        action->setEnabled(command != nullptr);
        // The form is the context object of the connection, so Qt drops the connection when the
        // form is destroyed and the lambda cannot then run on a dead form. The command is captured
        // as a pointer, which avoids copying the std::function for every item. The checked flag
        // that triggered carries is left out, which Qt allows for a slot with fewer arguments.
        if (command)
            QObject::connect(action, &QAction::triggered, &form, [&form, command] { (*command)(form); });
    }
}

} // namespace

// Entry point that fills the form's menu bar. Call it once for a form: it only appends and clears
// nothing, so a second call would add all the menus again with the same object names and
// shortcuts. The form must outlive the use of its menu, because the commands work on it by
// reference.
void buildmainmenu(TmainForm &form) {
    // The bar is taken from the form and not created here, so ownership stays with the form's side
    // and nothing has to be released in this function.
    QMenuBar *bar = form.menuBar();
    // Names the bar itself, so that it can be found by object name just like the menus and actions
    // below it. QStringLiteral builds the string data at compile time.
    bar->setObjectName(QStringLiteral("MainMenu"));
    // The top level has its own loop because its entries hang on a QMenuBar, while additems works
    // on a QMenu. Every entry is turned into a menu without checking for children, so a bare item
    // placed at this level would show up as an empty menu and its command would never be
    // connected.
    for (const Tmenuentry &top : menutree()) {
        // The bar owns the new menu in the same way as a menu owns its submenus. Menus appear in
        // the order of the tree, from "File" to "Help".
        QMenu *m = bar->addMenu(QString::fromUtf8(top.caption));
        // Uses the same naming rule as the lower levels, so one lookup scheme by object name
        // covers the whole menu, for example "MenuItemEdit" for the menu and "MenuItemUndo" for an
        // item in it.
        m->setObjectName(QString::fromLatin1(top.name));
        // Hands over the first level of children; all deeper levels, the shortcuts and the
        // connections are dealt with in there.
        additems(form, m, top.items);
    }
}

// Lists the names of the items that have a command, taken from dispatchtable so that it follows
// the table without any upkeep. Submenus do not appear, nor do leaves that are disabled for want
// of a row.
std::vector<std::string> menucommandnames() {
    // A new vector is built on each call and given to the caller, who may sort or change it
    // without touching the table. The strings are copies of the names.
    std::vector<std::string> names;
    // Table order, not menu order: "MenuItemCounter" comes after "MenuItemSortdesc" here, although
    // the Edit menu shows it before the Rearrange submenu. A caller that needs display order has
    // to get it from elsewhere.
    for (const auto &e : dispatchtable())
        names.emplace_back(e.name);
    // Returned by value, in contrast to sheetcommandnames, because the list is made for this call
    // and no static copy is kept.
    return names;
}

// Names of the commands that replace the current sheet or work on it through the Edit, Rearrange
// and Transform menus. The list is kept by hand and nothing in these functions derives it from the
// table or checks it against the table, so a new command of this kind has to be added both there
// and here, and a renamed one changed in both as well as in menutree.
const std::vector<std::string> &sheetcommandnames() {
    // Each name here has a row in dispatchtable. From the Edit menu, "MenuItemCopy",
    // "MenuItemSelall" and "MenuItemFind" are left out, while Rearrange and Transform are covered
    // in full, the Landmarks submenu included. "MenuSave", "MenuSaveAs" and "MenuExit" are left
    // out of the File group. A misspelt name would compile and simply match no item.
    static const std::vector<std::string> names{
        // File: a new or opened sheet replaces this one.
        "MenuNew", "MenuOpen",
        // Edit, Rearrange and the Transform menu.
        "MenuItemUndo", "MenuItemRedo", "MenuItemCut", "MenuItemPaste", "MenuItemInsertrows",
        "MenuItemInsertcols", "MenuItemRemove", "MenuItemRemUninform", "MenuItemColsym", "MenuItemReplace",
        "MenuItemFill", "MenuItemCounter", "MenuItemTranspose", "MenuItemGroupcolMulti",
        "MenuItemGrouprowMultivar", "MenuItemNomtoConting", "MenuItemStackGroups", "MenuItemValuePairs",
        "sortascMenuItem", "MenuItemSortdesc", "MenuItemLogtrans", "MenuItemSubtractmean",
        "MenuItemRemovetrend", "MenuItemRank", "MenuItemRowperc", "MenuItemRownormalize", "MenuItemBoxcox",
        "MenuItemCompositional", "MenuItemRemSizeDist", "MenuItemProcrustes", "MenuItemBookstein",
        "MenuItemLMtrans", "MenuItemReginter", "MenuItemExpr",
    };
    // The list is built on the first call and lives until the program ends, so callers may hold
    // the reference; being const, it cannot be changed through it.
    return names;
}
