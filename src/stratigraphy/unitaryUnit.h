// Stratigraphy > "Unitary Associations": taxa as columns, samples as rows,
// each row's section from the first group column. Taking the selection lists
// the sections (all selected) and computes nothing; the run starts from
// "Compute" with the options then set, on the sections then selected, with
// the hard taxon superpositions and marker beds then in their grids.
//
// The grids of hard superpositions and marker beds are read-only: only
// "Load from file" fills them, and a cell keeps its text until a later load
// overwrites it, also across new selections. The data model and the file
// text are in stratigraphy/unitary.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frames/analysisframe.h"
#include "platform/readfile.h"
#include "sheet/datumfile.h"
#include "stratigraphy/unitary.h"
#include "stratigraphy/unitaryrun.h"
#include "stratigraphy/unitarypagesUnit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

class TunitaryForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TunitaryForm(QWidget *owner);
    ~TunitaryForm() override;

    // The run's data: every list and matrix of the method, emptied (with the
    // marker and hard superposition lists) by each new selection.
    Tunitarydata uadata;
    // The texts of the two grids; row 0 their column headers.
    Tuagrid hardgrid = newhardsuperposgrid();
    Tuagrid markergrid = newmarkergrid();

    // The options of the "Run" tab as the run reads them.
    Tunitaryoptions runoptions() const;

    // "Compute": one run of the method on the kept selection.
    void goButtonClick();
    // Called by the run, on its own thread, wherever it lets the message
    // loop run: tests slow the run with it.
    std::function<void()> runpause;

    void hardsuperpos_loadButtonClick();
    void hardsuperpos_saveButtonClick();
    void loadmarkerButtonClick();
    void savemarkerButtonClick();

    // Shows the texts of hardgrid and markergrid in their grids.
    void hardsuperposfillgrid();
    void markerfillgrid();

    // The main tabs (TabControl1), each a tab widget of its own pages.
    enum Tmaintab { controlmain, taxamain, cliquesmain, cliquesgraphmain, uasmain };
    QTabWidget *maintabs() const { return TabControl1; }
    QTabWidget *subtabs(Tmaintab which) const;
    // "Control": "Run", "Section similarities", "Hard taxon superpositions", "Hard marker beds"
    QTabWidget *controlTabs;
    // "Taxa": "Biostrat graph", "Co-occurrences", "Virtual Edges", "Frequency", "Distribution", "Diachronism"
    QTabWidget *taxaTabs;
    // "Cliques": "Maximal cliques", "Contradictions", "Statistics"
    QTabWidget *cliquesTabs;
    // "Cliques graph": "Graph of cliques", "Longest path", "Dead ends+islands", "Unmerged cliques"
    QTabWidget *cliquesgraphTabs;
    // "UAs": "UA table", "Correlations", "Reproducibility", "Reprod. graph", "Real arcs", "Cumulative"
    QTabWidget *uasTabs;
    QWidget *control_secsimPage;
    QWidget *taxa_biostratPage, *taxa_cooccurPage, *taxa_virtualedgesPage, *taxa_frequencyPage,
        *taxa_distributionPage, *taxa_diachronPage;
    QWidget *cliques_maxcliqPage, *cliques_contrasPage, *cliques_statsPage;
    QWidget *cliquesgraph_graphPage, *cliquesgraph_longestPage, *cliquesgraph_cherryPage, *cliquesgraph_unmergedPage;
    QWidget *uas_tablePage, *uas_corrPage, *uas_reproPage, *uas_reprographPage, *uas_realarcsPage, *uas_cumulPage;
    // The result grids of the sections, cliques, path, correlations,
    // reproducibility and real arcs, on their pages.
    Tresultgrid *secsimGrid, *maxcliqGrid, *contrasGrid, *longestGrid, *cherryGrid, *unmergedGrid, *corrGrid,
        *reproGrid, *realarcsGrid;
    QCheckBox *maxcliq_dictCheck; // "Dictionary names" of "Maximal cliques"

    // The dictionary of the sheet's datum file, read at the end of each
    // completed run; empty without one.
    std::vector<Tdictionaryentry> dictionary;
    // The taxon grids, clique statistics, graphs and UA table, on their pages.
    std::unique_ptr<Tuaresultpages> uapages;

    // The grids' fillers, from the kept selection and the last completed run.
    void fillsecsimgrid();
    void maxcliqfillgrid(int32_t n);
    void fillcontrasgrid();
    void longestfillgrid();
    void fillcherrygrid();
    void fillunmergedgrid();
    void fillcorrtable();
    void uareprofillgrid();
    void fillrealarcsgrid();
    // The link of contradiction r (1-based in contralist): the details
    // window, found or made, shows it.
    void contrasGridCellAnchorClick(int r);

    // What Copy takes while `page`, a page of one of the tab widgets above,
    // is shown; a page without one copies nothing.
    void setsubpagecopy(QWidget *page, const Tcopysource &copy);

    QListWidget *sectionListBox;
    QCheckBox *endemicCheck, *skipmaxCheck;
    QLineEdit *mergeEdit;
    QPushButton *goButton;
    QLabel *statusLabel;
    QLabel *reshorLabel, *maxcliqLabel, *uaLabel, *contraLabel, *cyclesLabel, *virtuaLabel;
    Tresultgrid *hardsuperposGrid, *markerGrid;
    QPushButton *hardsuperpos_loadButton, *hardsuperpos_saveButton;
    QPushButton *loadmarkerButton, *savemarkerButton;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;
    // A run's status text goes when it hands back, stopped or not.
    void taskended() override;

  private:
    // The run as the frame's task, to the unitary associations.
    void runua();
    // The outputs of a completed run, in order.
    void fillresults();
    QLabel *countlabel(Tuacount which) const;
    // Copy follows the shown page of each main tab.
    void subtabchanged();
    std::vector<std::pair<QWidget *, Tcopysource>> subcopies_;
    bool loadgrid(Tuagrid &grid);
    void savegrid(const Tuagrid &grid);
};

// The largest hard superposition or marker bed file read: lists typed by
// hand, which no such file comes near; a larger file is refused before it
// is read.
inline constexpr Treadbound uagridfilebound{std::size_t{64} << 20, "a superposition or marker bed file"};

// The file of a hard superposition or marker bed grid read into it with the
// program's text decoding; "Could not open file" and false (the grid
// unchanged) when it cannot be read, the refusal of a file larger than
// uagridfilebound.
bool loaduagridfile(const std::string &path, Tuagrid &grid);
// The grid written to the file atomically in the program's data-file
// encoding; false after the failure's message (the old file then stays).
bool saveuagridfile(const std::string &path, const Tuagrid &grid);
