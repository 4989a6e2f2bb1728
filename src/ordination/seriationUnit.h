// The seriation window: a presence-absence matrix reordered so that the
// presences of each row gather into unbroken runs (only the rows, or rows
// and columns), shown as black and white cells with the concentration
// criterion and, constrained, a Monte Carlo comparison with random
// matrices; "Save as SVG" writes the seriated matrix as a drawing.
//
// The computation is seriate (ordination/seriation.h).
#pragma once

#include "frames/analysisframe.h"
#include "ordination/seriation.h"

class QLabel;
class QPushButton;
class QRadioButton;

class TseriationForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TseriationForm(QWidget *owner);
    ~TseriationForm() override;

    void saveButtonClick();

    // The last result on show.
    Tseriationresult result;
    int M = 0, N = 0;

    QRadioButton *constrainedRadio, *unconstrainedRadio;
    QLabel *critLabel, *meanLabel, *stdLabel, *zLabel, *pLabel;
    QPushButton *saveButton;
    Tresultgrid *seriGrid;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillgrid();
    void showmontecarlo();
    void paintcell(QPainter &painter, const QRect &rect, int col, int row) const;

    // "Monte Carlo:" and the four captions and values below it.
    std::vector<QLabel *> montecarlolabels_;
};
