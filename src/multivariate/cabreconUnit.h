// The reconstruction from a CABFAC transfer function: the selected samples
// (columns: the calibration's variables in order) scored with a transfer
// function saved by the CABFAC factor analysis window, one estimate a row.
#pragma once

#include "frames/analysisframe.h"
#include "ordination/cabfac.h"

class TcabreconForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcabreconForm(QWidget *owner);
    ~TcabreconForm() override;

    Tresultgrid *stringGrid1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillgrid(const TarrayE &y, const std::vector<bool> &known);

    Tcabfacmodel model_;
};
