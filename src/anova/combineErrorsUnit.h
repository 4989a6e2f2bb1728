// Univariate > "Combine errors": each selected row a measurement (column 1)
// with its standard deviation (column 2); the inverse-variance weighted mean
// and its standard error, and a histogram of the values with the sum of the
// measurements' normal densities scaled to it (anova/combineerrors.h).
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TcombineErrorsForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcombineErrorsForm(QWidget *owner);

    Tplotpage plot;
    QSpinBox *binsSpin;
    QLineEdit *startEdit, *endEdit;
    QCheckBox *flipCheck;
    QLabel *meanLabel, *stdLabel;
    QPushButton *graphsetButton;

    // The complete rows in order: values and standard deviations, 1-based.
    TarrayE vec1, vec2;
    int numbins = 2;
    // The histogram range; MISSING stands for the smallest or largest value.
    double startbin = MISSING, endbin = MISSING;
    // The name of the values' column.
    std::string valuename;

    // What a task hands back: the complete rows and their bins.
    struct Tcompleterows {
        TarrayE vec1, vec2;
        int numbins = 2;
    };

    void columnsplot();
    void binsSpinChange();
    void startEditChange();
    void endEditChange();

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void showresults(Tcompleterows &r);
};
