// Univariate > "Normality tests": for each selected column, or each group of
// a single column, the Shapiro-Wilk, Anderson-Darling, Lilliefors and
// Jarque-Bera tests in one grid, the last three with an approximate and a
// Monte Carlo p; p values below 0.05 are marked.
//
// The tests are normalitytests (univariate/normalitytests.h); they run as
// the window's background task, with per cent done and a Stop, on copies of
// the samples. The Monte Carlo replicates continue the library generator's
// sequence in a fixed order, as long as no other window draws meanwhile.
#pragma once

#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "univariate/normalitytests.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TnormalityForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TnormalityForm(QWidget *owner);

    Tresultgrid *normGrid;
    // Says why a column's Shapiro-Wilk cells are NA; shown only then.
    QLabel *swnoteLabel;
    // Names the columns that have their header only (fewer than two
    // different values); shown only then.
    QLabel *emptynoteLabel;
    QLineEdit *permEdit;
    QPushButton *Button1;

    void Button1Click() { compute(); }

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void filltable(const std::vector<std::string> &names, const std::vector<Tnormalitytests> &tests);
};
