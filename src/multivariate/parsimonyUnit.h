// Multivariate > Clustering > "Parsimony (cladistic)": the selected rows are
// taxa, the columns characters with states 0..31. execute prepares the
// character data and proposes a search for the number of taxa; Compute reads
// the settings and runs the search (multivariate/parsimony.h) as the
// window's background task, whose labels under "Output" follow it every
// 10,000 evaluated trees.
//
// While a search runs, Compute, Close and the settings are disabled, closing
// is refused and the menu command only brings the window to the front, so
// nothing can free the data or the trees the search is using. A new
// selection clears the kept trees, so they never meet a matrix that lacks
// their taxa.
//
// After a Compute the "Trees" tab shows one kept tree at a time with its
// indices, "Consensus" the strict or majority-rule consensus of all of them
// and "Lengths" the histogram of tree lengths of an exhaustive search; a
// bootstrap asked for runs in the same task before the final search.
#pragma once

#include <memory>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "multivariate/parsimony.h"
#include "multivariate/parsimonytrees.h"

struct Tparstaxa;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TparsimonyForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TparsimonyForm(QWidget *owner);
    ~TparsimonyForm() override;

    QWidget *TabItemSearch;
    QRadioButton *exhaustiveRadio, *branchboundRadio, *nniRadio, *sprRadio, *tbrRadio;
    QRadioButton *unorderedRadio, *orderedRadio;
    QLineEdit *bootEdit, *bremerEdit, *reorderEdit, *seedEdit;
    QLabel *Label15, *Label16;
    QPushButton *computeButton;
    QLabel *evaLabel, *sLabel, *nsLabel, *bootLabel;
    // "Trees", "Consensus" and "Lengths".
    Tplotpage plot1, plot2, plot3;
    QLabel *nmptLabel, *lengthLabel, *ensembleCILabel, *ensembleRILabel, *ciLabel, *riLabel;
    // How the indices treat a missing entry, under them.
    QLabel *missingLabel;
    QSpinBox *treeSpin;
    QCheckBox *branchCheck, *phyloCheck;
    QComboBox *charCombo;
    QPushButton *savenexusButton, *graphsetButton, *graphsetButton2, *graphsetButton3;
    QRadioButton *strictRadio, *majorityRadio;

    // The character data of the kept selection (shared with a running search).
    std::shared_ptr<const Tparsdata> data;
    int M = 0;
    // The bootstrap replicates asked for at the last Compute.
    int numbootrep = 0;
    int32_t bremer = 0;
    // The last search: its kept trees (forest, numshortest, shortest), its
    // length counts (exhaustive search) and err.
    Tparsresult result;
    // The last Compute ran the exhaustive search, so its length counts hold.
    bool havehisto = false;
    // Taxon added at step i (1..M) of a heuristic search.
    std::vector<int32_t> permorder;
    // The bootstrap of the last Compute (numbootrep replicates).
    Tparsboot boot;
    // The last Compute reached its search, so the kept-tree list (maybe
    // empty) belongs in the Nexus file.
    bool haveforest = false;

    // Shows kept tree treeSpin with the chosen options.
    void treeplot();
    // Draws the consensus of the kept trees by the checked rule.
    void ctreeplot();
    // The histogram of tree lengths of the last exhaustive search.
    void plotlengths();
    void savenexusButtonClick();

    void computeButtonClick();
    // The settings of a heuristic search enabled only when one is chosen.
    void updatealgo();
    // Releases the kept trees.
    void freeforest();

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    std::shared_ptr<const Tparsdata> fresh_;
    // Names and colours of the kept selection's taxa.
    Tparstaxa taxa() const;
    void showstatus(const Tparsstatus &st, bool final);
};
