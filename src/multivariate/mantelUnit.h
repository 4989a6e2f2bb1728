// The Mantel test window: the distance matrices of two row blocks of the
// selection correlated, or the partial correlation with a third
// (multivariate/mantel.h). Taking a selection only prepares the blocks;
// "Compute" runs the test as the window's task.
#pragma once

#include "frames/analysisframe.h"
#include "multivariate/mantel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Treporttext;

class TmantelForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmantelForm(QWidget *owner);
    ~TmantelForm() override;

    void recomputeButtonClick();

    Tmantelblocks blocks;   // of the kept selection
    Tmantelresult result;   // the last test that reached its end
    bool computed = false;

    Treporttext *TMSFMXHTMLText1;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QComboBox *corrCombo1, *corrCombo2, *corrCombo3;
    QLineEdit *NEdit;
    QPushButton *recomputeButton;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    void fillreport(const Tmantelresult &r);
};
