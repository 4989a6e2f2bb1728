// The modern analog technique window: downcore samples reconstructed from
// their nearest modern analogs (multivariate/mat.h), the leave-one-out
// cross-validation plotted against the observed values with R2 and RMSEP,
// the histogram of the modern dissimilarities, the semivariogram of the
// environmental variable over them (numlib/semivariogram.h), and the two
// result grids.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "multivariate/mat.h"
#include "numlib/semivariogram.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

struct Tmatrecon;

class TmatForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmatForm(QWidget *owner);
    ~TmatForm() override;

    // New dissimilarity matrices for the chosen measure (the window's task)
    // and the default threshold written into "Dist. thresh.:"; the results
    // wait for the next computation.
    void newdistance();
    // "Recompute": the options read from the edits (a text that does not
    // convert, or N analogs out of range, is refused with its message and
    // nothing changes), then as the window's task both reconstructions, the
    // semivariogram's pairs and defaults and RMSEP; at the hand-back the
    // plots and the grids.
    void recompute();
    void plot();
    void plotdistances();
    void semiplot();
    void fillrecon();
    void fillcrossval();
    void optimButtonClick();

    Tmatdata data;
    Tmatdistances dist;
    TarrayE modreconenv, palreconenv;
    // The semivariogram of the modern samples.
    int pairsN = 0;
    TarrayE dvec, svec;
    int numbins = 10;
    Tsemibins bins;
    Tsemivarparams semi;

    Tplotpage plot1, plot2, plot3;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;
    QCheckBox *labelsCheck, *ellipseCheck, *convexCheck, *jumpCheck;
    QComboBox *weightCombo, *corrCombo, *modelCombo;
    QLineEdit *distEdit, *NanaEdit, *jumpEdit, *nuggetEdit, *rangeEdit, *scaleEdit, *binsEdit;
    QLabel *r2Label, *rmsepLabel, *r2matLabel;
    QPushButton *computeButton, *optimButton, *graphsetButton1, *graphsetButton2, *graphsetButton3;
    QRadioButton *semiRadio, *countRadio;

  protected:
    bool checkselection() override;
    bool computeresults() override;
    // After a stopped run of new distances the measure shown goes back to
    // the one the kept distances were made with.
    void taskended() override;

  private:
    std::string envname() const;
    Tmatoptions options(int analogs, double jump, double threshold) const;
    void showrecon(Tmatrecon &r);
    void semiparamchanged(QLineEdit *edit, double &field, bool positiveonly);
    Tmatdata pending_;
    bool computed_ = false;
    int distmeasure_ = 0; // the measure of dist
};
