// The spiral fit window (Model > "Logarithmic spiral"): a logarithmic or
// Archimedes spiral fitted to the points of two columns taken in row order
// (fitting/logspiral.h), its parameters, centre, radial misfit and angle
// swept in the report, and the points with the centre and the spiral drawn.
// A search that ran to its evaluation limit shows its last best centre,
// marked "did not converge (stopped after N evaluations)" above the report
// and as the graph's title.
#pragma once

#include "fitting/logspiral.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "graph/graphseries.h"
#include "numlib/arrays.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TlogspiralForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TlogspiralForm(QWidget *owner);
    ~TlogspiralForm() override;

    void columnsplot();
    void setlabels();

    // The complete rows of the kept selection in row order, with the names,
    // symbols and colours of their rows.
    int N = 0;
    TarrayE vecx, vecy;
    Tstringlist names, symbols;
    TarrayCol colours;
    Tspiralfit fit;
    bool computed = false;

    Tplotpage plot;
    QRadioButton *logRadioButton, *archimedesRadioButton;
    QCheckBox *labelsCheck, *extraCheck;
    QLabel *wLabel;
    QPushButton *graphsetButton;
    Treporttext *stat_HTMLText;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    Tspiraltype spirtype() const;
    // The spiral type changed: refit the kept points.
    void refit();
};
