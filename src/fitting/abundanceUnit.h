// The abundance models window (Model > "Abundance distribution"): the
// positive abundances of one column ranked (zeros left out, a negative
// value refused by its row), one of four species-abundance
// models fitted (fitting/abundance.h), its parameters and chi-square test in
// four lines, observed and model values in a table and a graph.
#pragma once

#include "fitting/abundance.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TabundanceForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TabundanceForm(QWidget *owner);
    ~TabundanceForm() override;

    // The chosen model fitted to the kept ranks as the window's task, and
    // drawn.
    void columnsplot();

    // The ranked data of the kept selection: n, vec1, vec2, vec2log.
    Tabundanceranks ranks;

    Tplotpage plot;
    QComboBox *modelCombo;
    QCheckBox *logCheck;
    QLabel *Label5, *Label6, *Label7, *Label8;
    QPushButton *graphsetButton;
    Tresultgrid *abundGrid;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void draw(Tabundancemodel model, const Tabundancefit &f);
    void showfit(const Tabundancefit &f);
    void filltable(const std::vector<std::array<std::string, 3>> &rows);
};
