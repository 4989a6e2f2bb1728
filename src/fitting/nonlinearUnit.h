// Model > "Nonlinear fit": one of ten curves of y on x (fitting/nonlinear.h)
// fitted to two columns, with the parameters, the information criterion, the
// residual sum of squares and the data with the fitted curve and its
// equation; with "95% confidence" the basic bootstrap intervals of the
// parameters and a percentile band. A minimisation that did not converge
// shows its last point marked "did not converge (stopped after N
// evaluations)" under the parameters and after the equation. The intervals
// and the band leave out the replicate fits that did not converge and say
// how many; too many of them fail the bootstrap with their count.
#pragma once

#include "fitting/nonlinear.h"
#include "frames/xyfitframe.h"

class QLabel;
class QListWidget;

class TnonlinearForm : public Txyfitframe {
    Q_OBJECT
  public:
    explicit TnonlinearForm(QWidget *owner);
    ~TnonlinearForm() override;

    void columnsplot() override;
    // A model choice or a check box: the fit, the labels, the bootstrap
    // when asked, the criterion and the plot, computed as the window's task.
    void fitnow();

    Tnldata data;
    Tnlparams p;     // the shown fit
    int model = 0;   // of the shown fit
    bool zero = false;
    Tnlbootstrap boot;
    bool bandshown = false;
    int triedrow = -1; // the list row of the last fit tried since new data
    Tnlrun run;        // how the minimiser of the shown fit ended

    QListWidget *TMSFMXTableView1;
    QCheckBox *zeroCheck, *confCheck;
    QLabel *Label1, *Label2, *Label3, *Label5, *Label4, *Label6;
    QLabel *aLabel, *bLabel, *cLabel, *dLabel, *aicLabel, *sseLabel;
    QLabel *convergenceLabel; // empty unless the minimiser did not converge
    QLabel *bootnoteLabel;    // how many replicate fits the intervals left out, when any
    QLabel *aconfLabel, *bconfLabel, *cconfLabel, *dconfLabel;

  protected:
    bool computeresults() override;

  private:
    // What a fit's task hands back.
    struct Tnlfitrun {
        Tnlfail fail = nlfit_ok;
        Tnlparams p;
        Tnlrun ended;
        Tnlbootstrap boot; // when asked
        double criterion = 0, sse = 0;
    };
    void showfit(Tnlfitrun &r, int m, bool z, bool conf);
    void showbootstrap(Tnlbootstrap &b);
    // computeresults fits (a model choice or a check box), not a new selection.
    bool fitasked_ = false;
};
