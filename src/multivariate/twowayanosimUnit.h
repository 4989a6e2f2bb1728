// The two-way ANOSIM windows: two crossed factors, the first two group
// columns, each tested inside the levels of the other, with replicates
// (TtwowayanosimForm) or with one row per combination of levels
// (TtwowayanosimNorepForm); multivariate/twowayanosim.h. The distances are
// computed when the run starts, the permutations run as the window's task.
#pragma once

#include "frames/analysisframe.h"
#include "multivariate/twowayanosim.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Treporttext;

// What the two windows share: the options, the run and the report.
class Ttwowayanosimframe : public Tanalysisframe {
    Q_OBJECT
  public:
    ~Ttwowayanosimframe() override;

    void recomputeButtonClick();

    Ttwowayrun result; // the last computation that reached its end
    bool computed = false;

    Treporttext *TMSFMXHTMLText1;
    QLabel *Label1, *Label2;
    QComboBox *corrCombo;
    QLineEdit *NEdit;
    QPushButton *recomputeButton;

  protected:
    Ttwowayanosimframe(QWidget *owner, const Tanalysisspec &spec, bool replicated);
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillreport(const Ttwowayrun &r, int32_t index);
    bool replicated_;
};

class TtwowayanosimForm : public Ttwowayanosimframe {
    Q_OBJECT
  public:
    explicit TtwowayanosimForm(QWidget *owner);
};
