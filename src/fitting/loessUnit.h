// Model > "LOESS smoothing": y smoothed against x by robust local lines
// (fitting/loess.h) at a typed span, drawn over the data, and with
// "Bootstrap" the basic limits of 999 residual resamples; "Numbers" lists
// each kept pair with its smoothed value, residual and limits.
#pragma once

#include <string>
#include <vector>

#include "fitting/loess.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "frames/xyfitframe.h"

class QCheckBox;

class TloessForm : public Tanalysisframe, public Tsmoothcontrols {
    Q_OBJECT
  public:
    explicit TloessForm(QWidget *owner);
    ~TloessForm() override;

    void columnsplot();
    void fillgrid();
    // Compute and the "Bootstrap" box: smooths the kept selection at the
    // typed span, with the bootstrap when the box is checked.
    void recompute();

    // What is on show, whole: the pairs it was computed from and their
    // names, so a plot-only box redraws it while a new run is going on.
    struct Tshown {
        Tloessdata data;
        std::string xname, yname;
        std::vector<std::string> rownames, rowsymbols;
        TarrayCol rowcolors;
        Tloessfit fit;
        bool haveboot = false;
        TarrayE bootlo, boothi;
    };
    Tshown shown;
    bool computed = false;
    double smoothfact = 0.2;

    Tplotpage plot;
    // With the controls of the "Plot" page that every smoothing window has.
    QCheckBox *bootCheck;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // Smooths d at smoothfact and shows it, after the bootstrap when the box
    // is checked; false when the bootstrap was refused (the message shown).
    bool run(const Tloessdata &d);
    void present(Tshown &&s);
    Tloessdata fresh_; // a new selection, prepared, until it is shown
};
