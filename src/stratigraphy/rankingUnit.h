// Stratigraphy > "Ranking-Scaling": stratigraphic events (one column each)
// observed in wells (one row each) ranked into one optimum sequence and
// scaled into distances between neighbours of the sequence.
//
// Taking the selection computes nothing; "Compute" reads the four
// parameters, each typed value out of range replaced by its default after a
// message naming the replacement, and runs the ranking and scaling
// (rankingcompute, stratigraphy/ranking.h) as the window's task on the data
// taken by the last selection. The window keeps the result of the last run;
// the counters of a ranking stopped at one of its limits keep their values.
#pragma once

#include "frames/analysisframe.h"
#include "stratigraphy/ranking.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TrankingForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TrankingForm(QWidget *owner);
    ~TrankingForm() override;

    // "Compute": the parameters, then the run as a task.
    void goButtonClick();

    int M = 0; // wells of the kept selection
    int N = 0; // its columns; the kept events after a run
    // The parameters of the last Compute.
    Trankingoptions options;
    // The last run.
    Trasc result;

    // Control.
    QLineEdit *TMSFMXEdit1; // "Well threshold"
    QLineEdit *TMSFMXEdit2; // "Tolerance"
    QLineEdit *TMSFMXEdit3; // "Pair threshold"
    QLineEdit *TMSFMXEdit4; // "Scaling threshold"
    QPushButton *goButton;
    QLabel *Label8;  // ranking iterations
    QLabel *Label6;  // scaling iterations
    QLabel *Label10; // number of cycles

  protected:
    void selectiontaken() override;
    bool compute() override;

  private:
    // The parameters from the edits with their messages; false when the
    // tolerance is no number (Compute then stops).
    bool readparameters(Trankingoptions &o);
    void showresult(Trasc &r);
};
