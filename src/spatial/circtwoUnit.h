// Geometry > Directional analysis > "Circular, two samples": two columns of
// angles compared by the Watson-Williams test for equal mean directions and
// the Mardia-Watson-Wheeler test for equal distributions (spatial/circular.h),
// as directions or, with "Axial (orientations)", as axes.
#pragma once

#include <memory>

#include "frames/analysisframe.h"
#include "numlib/arrays.h"

class QCheckBox;

class TcirctwoForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcirctwoForm(QWidget *owner);

    // The report from the kept samples and the current axial setting.
    void recompute();

    Treporttext *circtwo_HTMLText;
    QCheckBox *axialCheck;
    // The known values of the two kept columns, vec1[1..n1], vec2[1..n2].
    TarrayE vec1, vec2;
    int n1 = 0, n2 = 0;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The samples of a selection that passed the checks, taken by compute.
    struct Tsamples {
        TarrayE a, b;
        int n1 = 0, n2 = 0;
    };
    std::shared_ptr<Tsamples> fresh_;
};
