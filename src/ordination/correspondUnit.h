// The correspondence analysis window: the principal inertias with their
// percentages, the row and column scores in row- or column-principal
// scaling, and a joint plot of rows and columns with the group overlays of
// the rows.
//
// The analysis itself is cacompute (ordination/correspondcompute.h); this
// window checks the selection, keeps the last result and turns it into
// grids and the plot.
#pragma once

#include <string>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "ordination/correspondcompute.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
struct Tcaplotoptions;

class TcorrespondForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcorrespondForm(QWidget *owner);
    ~TcorrespondForm() override;

    void fillgrid();
    void columnsplot();

    // The last result on show; computed while there is one.
    Tcaresult result;
    bool computed = false;

    Tplotpage plot1;
    Tresultgrid *summaryGrid;
    QLabel *missingNote; // under the summary: the cells filled with their column's mean
    QComboBox *pc1Combo, *pc2Combo, *scaleCombo;
    QCheckBox *rowsCheck, *columnsCheck, *labelsCheck, *grouplabelsCheck, *convexCheck, *ellipseCheck;
    QPushButton *graphsetButton;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillsummarytable();
    void fillaxislists();
    // Empties the tables, the axis lists and the plot.
    Tcascaling scaling() const;
    Tcaplotoptions plotoptions() const;
    std::string filled_; // what the selection's check filled with column means
};
