// Diversity > "Individual rarefaction": for each sample of a taxa-by-samples
// table of counts, the expected taxa (or exp H, 1/D, H) in subsamples of n
// individuals with conditional or unconditional 95% bands, as curves or as
// one value per sample at the smallest total, and the numbers in a table.
#pragma once

#include "diversity/rarefaction.h"
#include "frames/analysisframe.h"

class QCheckBox;
class QComboBox;

class TrarefactForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TrarefactForm(QWidget *owner);
    ~TrarefactForm() override;

    void columnsplot();
    void fillgrid();

    bool computed = false;
    int M = 0, countsn = 0;
    Trarefaction result;

    QComboBox *sampleCombo, *indexCombo, *confCombo, *gridCombo;
    QCheckBox *oneNCheck, *CheckBox1;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;
    // After a stopped run the box goes back to the step rule of the results
    // on show.
    void taskended() override;

  private:
    // Starts the computation for the current step rule (stepchanged: the
    // box was just toggled, and goes back should the run be refused).
    bool rarefy(bool stepchanged);
    void indexComboChange();
    // The value shown for row k of sample j, and its deviation (0 where the
    // index or the options have none).
    double shown(int k, int j) const;
    double deviation(int k, int j) const;
    bool stepbyone_ = false; // the step rule of result
};
