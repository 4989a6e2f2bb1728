// What the point-pattern windows that compare a pattern with random ones
// share: the "Plot" page, a graph with a right-hand panel of the window's
// controls above "Graph settings", and the "Numbers" grid; a "Compute"
// button that starts the simulations, which show per cent done; and
// "95% confidence", the envelope of the random patterns drawn or not.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "platform/widgets.h"

class QCheckBox;
class QPushButton;

class Tenvelopeframe : public Tanalysisframe {
    Q_OBJECT
  public:
    ~Tenvelopeframe() override;

    // (Re)draws the graph from the last results; "95% confidence" calls it.
    virtual void columnsplot() = 0;

    Tplotpage plot1;
    Tresultgrid *TMSFMXGrid1 = nullptr;
    QCheckBox *confCheck;
    QPushButton *computeButton, *graphsetButton;

  protected:
    Tenvelopeframe(QWidget *owner, const Tanalysisspec &spec);
    // The pages "Plot" and "Numbers", the panel's rows top to bottom: the
    // window's controls, with computeButton and confCheck where the window
    // puts them; "Graph settings" comes last.
    void addpages(std::initializer_list<Tpanelrow> rows);
    // The "Numbers" grid: the headers, then `rows` rows of numbers with five
    // significant digits, row i (from 0) given by values(i).
    void fillnumbers(const std::vector<std::string> &headers, int rows,
                     const std::function<std::vector<double>(std::size_t)> &values);
};
