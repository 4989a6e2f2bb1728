// The similarity matrix window: the similarities or distances between all
// selected rows by one entry of the measure list, as a table, recomputed when
// another entry is chosen. Each entry shows in the form it is defined in: a
// distance, or a similarity (1 on the diagonal).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "numlib/triangle.h"

class QComboBox;
class QLabel;

class TsimilarityForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TsimilarityForm(QWidget *owner);
    ~TsimilarityForm() override;

    // Computes the chosen entry's matrix from the kept selection into the
    // grid; a failing measure (it has shown its message) leaves the names
    // and empties every value.
    void recompute();

    // The matrix the grid shows, with the row names it was computed for.
    struct Tshownmatrix {
        std::vector<std::string> names;
        bool packed = false, failed = true;
        Ttriangle triangle;
        TarrayDD square;
    };

    int M = 0, N = 0;

    QLabel *Label19;
    QComboBox *corrCombo;
    Tresultgrid *simGrid;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // A matrix that has handed back, shown.
    void showmatrix(std::shared_ptr<const Tshownmatrix> matrix);
};
