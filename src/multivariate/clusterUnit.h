// The hierarchical clustering window: the tree of the selected rows by paired
// group, single linkage or Ward's method on an entry of the index list,
// optionally constrained to stratigraphic order or to groups, drawn as a
// dendrogram with the cophenetic correlation, or as a two-way clustering of
// rows and columns around the table of values. The picture scrolls when it
// is larger than the window.
#pragma once

#include <memory>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/treepage.h"
#include "multivariate/clustertree.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class TclusterForm : public Tanalysisframe, public Ttreepage {
    Q_OBJECT
  public:
    explicit TclusterForm(QWidget *owner);
    ~TclusterForm() override;
    // The tree's picture, not the frame's tab pages (the window has no tabs).
    using Ttreepage::page;

    // The whole computation on the kept selection with the current settings
    // ("Compute"): the guards, the trees, the cophenetic correlation and the
    // drawing. errflag is 0 after a successful run.
    // True when the computation started.
    bool dendroplot();
    // The picture's size from the scroll box and the drawing, then rendered.
    void FormResize();

    void algoComboChange();
    void groupRadioChange();
    void recomputeButtonClick() { rerun(); }
    void graphsetButtonClick() { page.showsettings(); }
    void saveButtonClick();

    int M = 0, N = 0;
    std::vector<double> colmeans;
    int bootn = 0;
    int bootcompleted = 0; // replicates completed: the percentages' divisor
    int errflag = 1;
    std::unique_ptr<Tnode> root, root2;
    double leaflevel = 0;
    double maxrlabelwidth = 0, matrixwidth = 0;
    // The drawing's kind: two-way, or the one-way axis of the entry's kind.
    bool drawntwoway = false;

    QLabel *Label19, *cophLabel1, *cophLabel2;
    QComboBox *algoCombo;
    QCheckBox *twowayCheck, *collapseCheck;
    QGroupBox *GroupBox1;
    QRadioButton *noneRadio, *stratRadio, *groupRadio;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    // What the task hands back: the trees and the bootstrap replicates
    // completed.
    struct Tclustertask {
        Tclusterresult run;
        int bootcompleted = 0;
    };
    Tclusteroptions readoptions() const;
    // The trees of a run that has handed back, drawn.
    void showtree(const Tclusteroptions &o, Tclustertask &t);
};
