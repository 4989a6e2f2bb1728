// The frame of the windows that show the components of shapes: the
// principal components of 2D and 3D landmark configurations and of outlines'
// elliptic Fourier coefficients, and the common allometric component with
// the residual components of the same three (cac.h). Their pages stand in
// one order: "Summary" (the window's options, "Recompute" or "Compute",
// the eigenvalue table), the score scatter, "Scores", "Deformations",
// "Loadings" and "Scree plot".
//
// A window is a row of options (Tshapespec), its computation call and what
// it shows of its result (Tshapehooks), on the frame of its kind of shape
// with its Deformations page (shapedeform.h): the diagram of 2D landmarks,
// the 3D landmark view or the outline. The frame makes the pages with their
// controls' object names, captions and defaults, fills them after each run
// and redraws them as their options change.
//
// A run is the window's task (the analysis on a thread of its own, the
// window busy, per cent and Stop where the row asks for them); the pages
// change once, at its hand-back, when it brings a result that stands. While
// it runs, `computing` keeps the option handlers from acting (a new
// selection's task among them: the results on show belong to the earlier
// one).
#pragma once

#include <QSignalBlocker>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "shared/pcacompute.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
struct Tcacresult;
struct Tefaoutlines;
struct Tlandpcaresult;

// The analysis whose components the pages show.
enum class Tshapeanalysis {
    pca, // principal components: "PC k"
    cac, // the common allometric component, then the residual components: "CAC", "RSC k"
};

// The rows of the window's options on "Summary", above its compute button.
enum class Tshapeoption {
    modes,         // "Modes:", 4 to 40, 20 (modesSpin)
    invariant,     // "Invariant to rotation+start" (rotCheck)
    groups,        // "Groups": "Disregard", "Within-group", "Between-group"; only with two groups or more
    missing,       // "Missing values": "Mean value imputation", "Iterative imputation", "Pairwise deletion";
                   // only with missing cells
    bootstrap,     // "Bootstrap N:", "0" (bootEdit)
    bootstrapoff,  // the same shown disabled, with its caption: nothing reads it
    r2,            // "CAC R2:" and its value, "-" until a run (R2Label)
    logsizes,      // "Log transform sizes", checked (logCheck)
};

// What a new selection does.
enum class Tshapestart {
    opens, // it is computed at once; a first run refused by the analysis still opens the window, empty
    runs,  // it is computed at once; a refused run keeps the window as it was (a new one closed)
    waits, // it is only checked: "Compute" runs the analysis
};

// The progress display while a run's task makes the window busy.
enum class Tshapeprogress {
    percent, // the bar follows the run's progress
    busy,    // the bar only shows that the run works
    none,    // no bar
};

// "Biplot" on the scatter page.
enum class Tshapebiplot {
    none,     // not shown
    on,       // the loadings drawn as vectors when checked
    disabled, // shown disabled: the analysis has nothing to draw there
};

struct Tshapespec {
    Tanalysisspec frame;
    // The window's checks of a new selection: false after the message.
    bool (*check)(const Tmyarray &data) = nullptr;
    Tshapestart start = Tshapestart::runs;
    Tshapeanalysis analysis = Tshapeanalysis::pca;
    std::vector<Tshapeoption> options;
    const char *computecaption = "Recompute";
    const char *scattertab = "Scatter plot";
    // The scatter's options beside the axes, hulls, ellipses, spanning tree
    // and row labels: "Group labels", "Biplot".
    bool grouplabels = true;
    Tshapebiplot biplot = Tshapebiplot::none;
    // "Eigenvalue scale" rewrites the score table as well as the plot;
    // otherwise the table keeps the scale of its run.
    bool scaledtable = false;
    const char *scoregrid = "scoreGrid";
    const char *loadgrid = "loadGrid";
    Tshapeprogress progress = Tshapeprogress::percent;
    int plotwidth = 381, plotheight = 346; // the bitmaps' start size
    int width = 555, height = 409;         // the window's
};

// What the pages show of the window's last result: nothing (no result yet)
// when neither pca nor cac is set.
struct Tshapeshown {
    const Tpcaresult *pca = nullptr;
    const Tcacresult *cac = nullptr;
    // The rows the result belongs to: names, symbols, colours, groups, and
    // the variables' names (after the size column with a CAC).
    const Tmyarray *rows = nullptr;
    // The mean configuration [1..N] of landmarks, or the outlines of the run.
    const TarrayE *meanshape = nullptr;
    const Tefaoutlines *outlines = nullptr;
    int axes = 0;       // entries of the axis lists
    int deformaxes = 0; // entries of the Deformations page's list
    // The name of variable j (1..N) in the loadings, where it is not the
    // rows' column name.
    std::function<std::string(int)> variable;
};

// The window's own part: its computation call and what it shows of its
// result.
struct Tshapehooks {
    // The window's options read and the analysis started on the kept
    // selection as the window's task (startanalysis): true. False when the
    // options were refused (after their message): nothing started.
    std::function<bool()> start;
    // What the pages show of the window's result.
    std::function<Tshapeshown()> shown;
    // The window's result forgotten (windows that open without one).
    std::function<void()> drop = {};
    // The configuration (or the coefficients) [1..N] at score s along list
    // position p, scaled as "Eigenvalue scale" says: drawn on a diagram or an
    // outline; and, for the 3D view, its displacement per unit score.
    std::function<TarrayE(int p, double s, bool eigenscale)> moved = {};
    std::function<TarrayE(int p, bool eigenscale)> direction = {};
};

class Tshapeframe : public Tanalysisframe {
    Q_OBJECT
  public:
    ~Tshapeframe() override;

    // The whole analysis of the kept selection with the options as they
    // stand, as the window's task, then every page; nothing while a run is
    // under way.
    void recompute();

    void columnsplot1(); // the score scatter
    void columnsplot3(); // the scree plot
    void fillscoretable();
    void filloadtable();

    // The kept selection (the frame's).
    TmyarrayP &orgarr = arr;
    // The last run's failure flag: PCA_OK or the PCA's PCA_FAILED, 1 after a
    // refused common allometric component.
    int err = PCA_OK;
    int nmiss = 0; // missing cells of the kept selection
    bool computing = false; // from the start of a run's task to its hand-back

    Tplotpage plot1, plot3;

    QTabWidget *PageControl1 = nullptr;
    QProgressBar *TMSFMXProgressBar1 = nullptr;
    // Summary: the options the row lists (the others stay nullptr).
    QSpinBox *modesSpin = nullptr;
    QCheckBox *rotCheck = nullptr;
    QComboBox *groupsCombo = nullptr, *missingCombo = nullptr;
    QLineEdit *bootEdit = nullptr;
    QLabel *R2Label = nullptr;
    QCheckBox *logCheck = nullptr;
    QPushButton *recomputeButton = nullptr;
    Tresultgrid *summaryGrid = nullptr;
    // Scatter.
    QComboBox *pc1Combo = nullptr, *pc2Combo = nullptr;
    QCheckBox *ellipseCheck = nullptr, *convexCheck = nullptr, *mstCheck = nullptr, *labelsCheck = nullptr,
              *grouplabelsCheck = nullptr, *biplotCheck = nullptr, *scaleCheck = nullptr;
    QPushButton *graphsetButton = nullptr;
    // Scores, loadings.
    Tresultgrid *scoreGrid = nullptr, *loadGrid = nullptr;
    // Scree plot.
    QCheckBox *brstickCheck = nullptr;
    QPushButton *graphsetButton3 = nullptr;

    void recomputeButtonClick() { recompute(); }

  protected:
    Tshapeframe(QWidget *owner, const Tshapespec &spec);

    // The window's part, given by its constructor.
    void sethooks(Tshapehooks hooks) { hooks_ = std::move(hooks); }
    // The part of the landmark PCA and of the landmark common allometric
    // component with dim coordinates per landmark, keeping the window's
    // result in r.
    Tshapehooks landpcahooks(Tlandpcaresult &r, int dim);
    Tshapehooks cachooks(Tcacresult &r, int dim);

    // The pages in their order, the Deformations page fourth (Copy takes
    // deformcopy there) with its list of components, which every run fills;
    // called once, by the frame of the window's kind of shape.
    void placepages(QWidget *deformpage, const Tcopysource &deformcopy, QComboBox *deformcombo);
    // The Deformations page drawn for a new result.
    virtual void deformationrun() = 0;
    // Controls of the Deformations page not heard while a run lets events
    // through.
    virtual std::vector<QObject *> unheard() const { return {}; }

    bool checkselection() override;
    // The run's task has handed back: the option handlers act again.
    void taskended() override { hold(false); }
    // Options the selection allows: "Groups" with two groups or more,
    // "Missing values" with missing cells.
    void selectiontaken() override;
    bool computeresults() override;

    // Starts work, the analysis on the task's thread (the options read
    // beforehand, the kept selection, which stays while the window
    // computes), as the window's task. At the hand-back take(result) keeps
    // the result (keep) and gives the run's status: the pages show a result
    // that stands; otherwise the results on show stay, and a run the menu
    // started is refused or opens the window empty as the row's start says.
    template <class R>
    void startanalysis(std::function<R(const Trunhooks &)> work, std::function<Tpcastatus(R &)> take) {
        const Troad road{!recomputing_, hasresult()};
        hold(true);
        try {
            starttask<R>(std::move(work), [this, road, take = std::move(take)](R &r) { settle(road, take(r)); });
        } catch (...) {
            hold(false);
            throw;
        }
        if (spec_.progress == Tshapeprogress::none)
            AniIndicator1->setVisible(false);
    }
    // "Bootstrap N:" read: false after the message of a count that is no
    // whole number.
    bool bootcount(int &bootn) const;
    // The count the analysis took: "0" put back into the box when it refused
    // the bootstrap asked for.
    void boottaken(int taken, int asked);
    // "Groups" as chosen.
    Tpcagroupmode groupmode() const;

    // What the pages show now, and whether that is a result.
    Tshapeshown shown() const;
    bool hasresult() const;
    // The variables of the result on show (N).
    int variables() const;
    const Tshapehooks &hooks() const { return hooks_; }

  private:
    // How a run began: on the menu's road (else Recompute or Compute), and
    // whether the window showed a result then.
    struct Troad {
        bool menu = true, earlier = false;
    };
    // The hand-back's status shown: the pages filled when it stands, else
    // the refusal the road asks for.
    void settle(Troad road, Tpcastatus status);
    // The option handlers wait: a run is under way (a new selection's
    // among them).
    bool held() const { return computing || selectionpending(); }
    // computing set, and the controls unheard names not heard, from a
    // run's start to its hand-back (on) or no more (off).
    void hold(bool on);
    std::vector<std::unique_ptr<QSignalBlocker>> quiet_;
    void showresults();
    void clearresults();
    void fillsummarytable();
    Tshapespec spec_;
    // Set while Recompute runs the analysis.
    bool recomputing_ = false;
    Tshapehooks hooks_;
    QComboBox *deformcombo_ = nullptr;
    Tplotpage *deformplot_ = nullptr; // the Deformations page's graph, if it has one
    QWidget *summary_ = nullptr, *scatter_ = nullptr, *scores_ = nullptr, *loadings_ = nullptr, *scree_ = nullptr;
};
