// Univariate > "Contingency table (chi^2 etc.)": the selected block is a
// table of counts (rows the categories of one variable, columns of the
// other). The page "Tests" reports the chi-square test of independence with
// its asymptotic and Monte Carlo p, Fisher's exact test of the whole table,
// Cramer's V and the contingency coefficient; "Residuals" shows residuals or
// expected values. "Sample vs. expected" turns the window into the
// goodness-of-fit test of column 1 against the expected counts of column 2.
//
// Fisher's exact test (numlib/fisherexact.h, bounded to a minute by its run
// hooks' clock) and the chi-square test with its Monte Carlo p are the
// window's background task, with per cent done and a Stop; Recompute (new
// Monte Carlo draws) and "Sample vs. expected" run the chi-square test
// again as a task of its own. The residuals are computed on the
// user-interface thread from the kept table.
#pragma once

#include <functional>
#include <string>

#include "anova/contingency.h"
#include "frames/analysisframe.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Treporttext;
class Tresultgrid;

class TcontingencyForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcontingencyForm(QWidget *owner);

    QWidget *TabItemTests, *TabItemResiduals;
    Treporttext *contingency_HTMLText;
    QLineEdit *permEdit;
    QPushButton *computeButton;
    QCheckBox *expectedCheck;
    QComboBox *residCombo;
    Tresultgrid *TMSFMXGrid1;

    // The kept selection truncated toward zero.
    Tcounttable arrI;
    // The last exact test: its p, or its failure and message.
    bool exact_err = false;
    std::string errmsg;
    double fisherp = MISSING;
    double chisqorg = 0;
    // The last chi-square test.
    Tchisquare chi;

    // The clock of the exact test's time limit; tests put a fast one here.
    std::function<double()> exactclock;

    void computeButtonClick();
    void expectedCheckChange();
    void residComboChange();
    // Writes the report of the last chi-square and exact tests.
    void columnsplot();
    void filltable();

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The chi-square test of the kept table in the mode the check shows, as
    // the window's task; false (with a message) when the mode cannot take
    // the table or the count is no count.
    bool startchisquare();
};
