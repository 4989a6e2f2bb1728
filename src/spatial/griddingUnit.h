// Geometry > Points with z values (2D+z) > "Gridding": three columns x, y, z
// with the trend plane removed; the residuals' semivariogram, computed as
// the window's task when the points are taken, with a model the user sets
// or "Optimize" fits ("Semivariogram"); on "Compute", a grid
// by inverse distance, thin-plate spline, the kernel r ("Multiquadric") or
// ordinary kriging with standard errors, run as the window's task
// (spatial/gridding.h), shown as a map with contours, points and labels
// ("Plot"), as a table ("Numbers") and, on request, with leave-one-out
// estimates ("Cross validation").
#pragma once

#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "numlib/semivariogram.h"
#include "spatial/gridding.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

class TgriddingForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TgriddingForm(QWidget *owner);
    ~TgriddingForm() override;

    // "Compute": the grid of the chosen method in the window's task.
    void compute_grid();
    // "Optimize": the model, nugget, scale and range of least squared error.
    void optimButtonClick();
    void semicolumnsplot();
    void columnsplot();
    void fillnumbers();
    void fillcrossval();

    // The points: complete rows of the selection, packed in order.
    int arrM = 0;
    TarrayE arrx, arry, arrzorg;
    std::vector<std::string> names;
    gridding::Tgridtrend trend;
    TarrayE hullx, hully;
    // The residuals' pairs and classes, and the model on show. The pairs'
    // semivariances, and the model's nugget and scale, are those of the
    // values divided by 2^zexp (the power of two of the largest |z|), so
    // that huge and tiny values keep them finite; the boxes, the table and
    // the plot show them multiplied back where a double can hold that.
    int zexp = 0;
    TarrayE dvec, svec;
    int numbins = 10;
    Tsemibins bins;
    int semivarmodel = -1;
    Tsemivarparams params;
    // The last computed grid.
    gridding::Tgridresult shown;
    bool computed = false;

    Tplotpage plot1, plot2;
    Tresultgrid *numbersGrid, *crossvalGrid;
    QRadioButton *inverseRadio, *splineRadio, *multiRadio, *krigingRadio;
    QLineEdit *NNEdit, *columnEdit, *rowEdit;
    QCheckBox *crossvalCheck;
    QPushButton *computeButton;
    QComboBox *modelCombo;
    QLineEdit *nuggetEdit, *rangeEdit, *scaleEdit, *binsEdit;
    QPushButton *optimButton, *graphsetButton, *graphsetButton2;
    QLabel *r2Label, *mseLabel;
    QRadioButton *semiRadio, *countRadio;
    QCheckBox *dataCheck, *labelsCheck, *contourCheck, *convexCheck;
    QGroupBox *mapGroup;
    QRadioButton *valuesRadio, *stdRadio;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The points of a selection that passed the checks, taken by compute.
    struct Tpoints {
        int n = 0;
        TarrayE x, y, z;
        std::vector<std::string> names;
    };
    Tpoints pending_;
    // A typed value in the data's units (squared values times 2^units
    // from the semivariance's scaled units) kept as field.
    void parameteredited(QLineEdit *edit, double &field, bool positive, int units);
    void showparameters(int digits);
    // The shown matrix (estimates or standard errors) with cropped nodes set
    // to the missing value when crop is asked.
    TarrayDD shownmatrix(bool crop) const;
};
