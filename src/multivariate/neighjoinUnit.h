// The neighbour-joining window: the Saitou-Nei tree of the selected rows on
// an entry of the index list, rooted on the final branch or on an outgroup
// row, optionally bootstrapped over the columns, drawn growing up from the
// root and saved as a Nexus tree file.
#pragma once

#include <memory>

#include "frames/analysisframe.h"
#include "frames/treepage.h"
#include "multivariate/neighjoin.h"

class QComboBox;
class QLabel;

class TneighjoinForm : public Tanalysisframe, public Ttreepage {
    Q_OBJECT
  public:
    explicit TneighjoinForm(QWidget *owner);
    ~TneighjoinForm() override;
    // The tree's picture, not the frame's tab pages (the window has no tabs).
    using Ttreepage::page;

    // errflag is 0 after a computation built a tree.
    void FormResize();
    // One computation from the current settings ("Compute").
    void recomputeButtonClick() { rerun(); }
    void saveButtonClick();
    void graphsetButtonClick() { page.showsettings(); }

    int M = 0, N = 0;
    int errflag = 1;
    int bootn = 0;      // replicates asked for in the last computation
    int completed = 0;  // replicates completed: the percentages' divisor
    int index = 0;      // leaf counter while drawing
    std::unique_ptr<Tnjnode> root;

    QLabel *Label19;
    QComboBox *rootCombo;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    // What the task hands back: the tree (none when the distances failed or
    // were ill conditioned) and the bootstrap replicates completed.
    struct Tnjtask {
        std::unique_ptr<Tnjnode> root;
        int32_t completed = 0;
        bool illconditioned = false;
    };
    // Reads the options and starts the computation as the window's task;
    // false when an option was refused.
    bool startcomputation();
    // The tree of a computation that has handed back, drawn (or its refusal).
    void showtree(Tnjtask &t, int replicates);
    void plot_tree(grcontext &grc, Tnjnode &node, double y);
};
