// Geometry > Directional analysis > "Circular correlation": two columns of
// paired angles (pairs by position, rows with a missing value skipped), the
// circular correlation coefficient and the Jammalamadaka-Sengupta test of
// zero correlation (spatial/circular.h), as directions or as axes.
#pragma once

#include <memory>

#include "frames/analysisframe.h"
#include "numlib/arrays.h"

class QCheckBox;

class TcirccorrForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcirccorrForm(QWidget *owner);

    // The report from the kept pairs and the current axial setting, as the
    // window's task.
    void recompute();

    Treporttext *circcorr_HTMLText;
    QCheckBox *axialCheck;
    // The complete pairs, vec1[1..N] and vec2[1..N].
    TarrayE vec1, vec2;
    int N = 0;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The pairs of a selection that passed the checks, taken by compute.
    struct Tpairs {
        TarrayE x, y;
        int n = 0;
    };
    std::shared_ptr<Tpairs> fresh_;
};
