// Stratigraphy > "Constrained optimization": sections as rows, a FAD and a
// LAD column per taxon. Taking the selection only checks it; "Compute"
// anneals a composite sequence with the parameters then typed
// (stratigraphy/conop.h) as the window's task, showing temperature, penalty
// and progress while the window stays responsive; then the history of
// temperature and best penalty, the composite positions of each taxon and
// the ranges placed in a chosen section. "Stop" ends a run early and shows
// the best sequence found so far, saying at which cooling step it stopped;
// closing the window during a run stops it and closes the window when the
// run has handed back.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "stratigraphy/conop.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tresultgrid;

// What a run hands back: its result on the data it ran on, and the texts
// the status labels last showed.
struct Tconoprun {
    std::shared_ptr<const Tconopdata> data;
    Tconopresult result;
    std::string temperature, penalty;
    int steps = 0; // the cooling steps asked for
};

// What the window says of a run stopped during cooling step `at` of
// `steps`.
std::string conopstoppedtext(int at, int steps);

class TconopForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TconopForm(QWidget *owner);
    // Stops a run still going, which the frame then waits for.
    ~TconopForm() override;

    Tplotpage plot1, plot2;
    QLineEdit *coolstepsEdit, *trialsEdit, *tempEdit, *coolEdit;
    QGroupBox *startGroup;
    QRadioButton *firstRadio, *randomRadio;
    QLabel *tempLabel, *penaltyLabel;
    QPushButton *goButton;
    QPushButton *stopButton; // in the bottom panel while a run goes on
    // In the bottom panel after a stopped run: where it stopped, so that
    // its results are not taken for those of a whole run.
    QLabel *stoppedLabel;
    Tresultgrid *rangeGrid;
    QComboBox *sectionCombo;
    QPushButton *graphsetButton1, *graphsetButton2;

    // A run has finished on the kept selection; the views draw only then.
    bool computed = false;
    // The data and result of the last run, and its taxon names.
    Tconopdata data;
    Tconopresult result;
    std::vector<std::string> taxa;
    // The random source of runs: the run-time generator (empty) or a
    // stream a test gives.
    Tconopsource source;

    // Starts a run as the window's task; showrun takes its hand-back.
    void goButtonClick();
    // Asks the run to stop after the trial it is at.
    void stopButtonClick();
    void showrun(Tconoprun &run, const std::vector<std::string> &names);
    void optimplot();
    void fillrangegrid();
    void sectionsplot();

  protected:
    bool checkselection() override;
    bool computeresults() override;
    void taskended() override;

  private:
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};
