// Stratigraphy > "Ranking-Scaling": stratigraphic events (one column each)
// observed in wells (one row each) ranked into one optimum sequence and
// scaled into distances between neighbours of the sequence, with the
// ranking and scaling tables, the wells' event distribution, a dendrogram
// of the scaled sequence, one well's depths against the sequence with its
// line of correlation, and one event's deviation from that line in every
// well.
//
// Taking the selection computes nothing; "Compute" reads the four
// parameters, each typed value out of range replaced by its default after a
// message naming the replacement, and runs the ranking and scaling
// (rankingcompute, stratigraphy/ranking.h) as the window's task on the data
// taken by the last selection. The window keeps the result of the last run;
// the counters of a ranking stopped at one of its limits keep their values.
// The tables and graphs show that result with the selection it came from;
// the graphs' controls redraw from them without computing.
#pragma once

#include <memory>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "stratigraphy/ranking.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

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
    // The last run, and the selection it came from.
    Trasc result;
    std::shared_ptr<const Tmyarray> resultarr;
    // Runs handed back (a redraw leaves it alone).
    int computecount = 0;

    void fillranking();
    void fillscaling();
    void plotevdistrib();
    void plotscatter();
    void plotdendro();
    void plotvariance();

    Tplotpage plot1, plot2, plot3, plot4; // Event distrib., Scattergrams, Dendrogram, Variance

    // Control.
    QLineEdit *TMSFMXEdit1; // "Well threshold"
    QLineEdit *TMSFMXEdit2; // "Tolerance"
    QLineEdit *TMSFMXEdit3; // "Pair threshold"
    QLineEdit *TMSFMXEdit4; // "Scaling threshold"
    QPushButton *goButton;
    QLabel *Label8;  // ranking iterations
    QLabel *Label6;  // scaling iterations
    QLabel *Label10; // number of cycles
    Tresultgrid *rankingGrid, *scalingGrid;
    QPushButton *graphsetButton1, *graphsetButton2, *graphsetButton3, *graphsetButton4;
    // Scattergrams.
    QSpinBox *wellSpin;
    QLabel *wellLabel;
    QCheckBox *rankdepthCheck, *scaledoptseqCheck, *LOCCheck, *labelCheck;
    // Variance.
    QSpinBox *varianceSpin;
    QLabel *eventLabel;
    QCheckBox *rankdepthvarCheck, *scaledoptseqvarCheck;

  protected:
    void selectiontaken() override;
    bool computeresults() override;

  private:
    // The parameters from the edits with their messages; false when the
    // tolerance is no number (Compute then stops).
    bool readparameters(Trankingoptions &o);
    void showresult(Trasc &r, std::shared_ptr<const Tmyarray> source);
    // The graph tabs' controls, usable once there is a result.
    void enablegraphcontrols(bool on);
};
