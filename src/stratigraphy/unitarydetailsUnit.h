// "Contradiction details": the taxon pairs behind one contradiction between
// two maximal cliques of the Unitary Associations window, as a two-row graph
// (the lower clique's taxa along the bottom, the upper clique's along the
// top) and as a table. At most one exists; a further link refills it.
//
// The window keeps its own copies of the contradiction and of the taxon
// names, so it stays whole after a new run there or after that window
// closes.
#pragma once

#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "numlib/bigset.h"
#include "platform/form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class Tresultgrid;

class TuacontdetailForm : public Tform {
    Q_OBJECT
  public:
    explicit TuacontdetailForm(QWidget *owner);
    ~TuacontdetailForm() override;

    // Takes copies of the contradiction and the names (taxon t is
    // names[t-1]), draws, fills the table and shows the window.
    void execute(const contraT &contradiction, const std::vector<std::string> &names);

    void graphplot();
    void fillgrid();
    // The graph's bitmap while "Graph" is shown, else the table as text.
    void copyButtonClick();

    contraT contra;
    std::vector<std::string> colnames;

    QTabWidget *PageControl1; // "Graph", "Table"
    Tplotpage plot;
    QLabel *underclique, *overclique;
    QCheckBox *codeCheck, *reproCheck;
    QPushButton *graphsetButton, *closeButton, *copyButton;
    Tresultgrid *contGrid;
};
