// Model > "Sum-of-sinusoids": a constant plus 1 to 8 sinusoidal partials
// fitted to two columns (x, y) with typed or searched periods
// (fitting/sinusoidal.h): offset, amplitude and phase of each partial, the
// residual sum of squares, Akaike criterion, R^2 and p beside the graph of
// the data with the fitted curve (or the partials' spectrum), and the table
// of fitted values and residuals. The computation runs as the window's task.
#pragma once

#include <array>
#include <string>

#include "fitting/sinusoidal.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "graph/graphseries.h"
#include "frames/xyfitframe.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TsinusoidalForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TsinusoidalForm(QWidget *owner);
    ~TsinusoidalForm() override;

    void enablepartials();
    void columnsplot();
    void fillgrid();

    Txypairs pairs;      // of the kept selection
    Tsinperiods pers{};  // the periods of partials 1..8
    // The last complete result, which labels, graph and table show; it keeps
    // the phase mode and partial count of its coefficients.
    Tsinusoidresult shown;
    struct Tfitdata {
        Txypairs pairs;
        std::string xname, yname;
        Tstringlist symbols; // of the pairs' rows
        TarrayCol colours;
    } showndata;
    bool computed = false;

    Tplotpage plot;
    QComboBox *plotCombo, *phaseCombo, *nCombo;
    QCheckBox *periodCheck;
    QPushButton *Button1, *graphsetButton;
    std::array<QLabel *, sinmaxpartials + 1> numLabels{}, ampLabels{}, phaseLabels{};
    std::array<QLineEdit *, sinmaxpartials + 1> periodEdits{};
    QLabel *constLabel, *chi2Label, *akaikeLabel, *r2Label, *pLabel;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    void filllabels();
    Tfitdata fitdata() const;
    bool fresh_ = false; // a new selection awaits its default periods
};
