// The change-point window (Model > "Change-point"): ordered columns with
// their gaps filled, and on Compute the reversible-jump sampler of
// fitting/changepoint.h run over all columns together as the window's task:
// the share of iterations with a change point at each position, the average
// model of a chosen column over its data, the log-likelihood history, the
// table of average models and the average number of change points.
#pragma once

#include "fitting/changepoint.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TchangepointForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TchangepointForm(QWidget *owner);
    ~TchangepointForm() override;

    // The Compute button: checks the boxes, then runs the sampler.
    void computerun();
    void columnsplot();
    void filltable();

    // The results of the last run; computed while they belong to the kept
    // selection.
    Tchangepointresult result;
    bool computed = false;

    Tplotpage plot;
    QLineEdit *chpmaxEdit, *NsimEdit;
    QPushButton *computeButton, *graphsetButton;
    QRadioButton *cpRadio, *modelRadio, *historyRadio;
    QLabel *nLabel;
    QComboBox *varComboBox;
    QCheckBox *flipCheck;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    // Taking a selection computes nothing: only Compute runs the sampler.
    bool computeresults() override {
        computesonrequest();
        return true;
    }
};
