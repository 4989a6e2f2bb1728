// The pages of the Unitary Associations window that describe the taxa, the
// clique statistics, the three circle graphs, the cumulative plot and the UA
// table with its SVG export. The window places them on its tab pages, calls
// the fillers at the end of each completed run, and tells Copy what each
// page holds (grids() and plots()). Everything is drawn from the window's run
// record; nothing here computes.
#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "sheet/datumfile.h"
#include "stratigraphy/unitary.h"
#include "stratigraphy/unitarytable.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QObject;
class QPushButton;
class QSpinBox;
class QWidget;
class Tresultgrid;

// The texts of `t` in grid `g` with `fixedrows` title rows and `fixedcols`
// fixed columns, every column `width` wide (0 keeps the grid's widths), rows
// 20 high; in one update of the grid.
void showuagrid(Tresultgrid &g, const Tuagrid &t, int width, int fixedrows, int fixedcols = 0);

// A page holding grid `name` with stretch, and above it a control or a row
// of controls (a widget or a layout), if any.
Tresultgrid *uapagegrid(QWidget *page, const char *name, QObject *above = nullptr);

// The window's pages the results go on.
struct Tuapagehosts {
    QWidget *biostrat, *cooccur, *virtualedges, *frequency, *distribution, *diachron; // "Taxa"
    QWidget *stats;                                                                 // "Cliques"
    QWidget *cliquegraph;                                                           // "Cliques graph"
    QWidget *uatable, *reprograph, *cumulative;                                     // "UAs"
};

class Tuaresultpages : public QObject {
    Q_OBJECT
  public:
    // data, colnames() (the selection's taxon names) and dictionary are the
    // window's and outlive the pages.
    Tuaresultpages(QWidget *owner, const Tuapagehosts &hosts, const Tunitarydata &data,
                   std::function<std::vector<std::string>()> colnames, const std::vector<Tdictionaryentry> &dictionary);
    ~Tuaresultpages() override;

    // The fillers, in the order the run calls them among the window's own.
    void drawUAtable();
    void cooccurfillgrid();
    void filltaxfreqgrid();
    void filldiachrongrid();
    void fillstatsgrid();
    void fillvirtualedges();
    void setupdistribution();
    void filldistributiongrid();
    // The selectors "Show cliques" and "Show taxa" refilled, both on "All".
    void fillselectors();
    void graphcliqplot();
    void graphreproplot();
    void graphbioplot();
    void cumulplot();

    // Every page emptied: its grid or graph belonged to a run on a
    // selection that is gone.
    void clearresults();

    // "Save as SVG": the table as shown, written atomically.
    void uasaveButtonClick();

    // Copy: the grid or plot of each page.
    std::vector<std::pair<QWidget *, Tresultgrid *>> grids() const;
    std::vector<std::pair<QWidget *, Tplotpage *>> plots();

    Tresultgrid *cooccurGrid, *virtualedgesGrid, *taxfreqGrid, *distributionGrid, *diachronGrid, *statsGrid, *uaGrid;
    QSpinBox *taxdistribSpin;
    QLabel *taxLabel2, *taxLabel3;
    QCheckBox *hardCheck, *noncontraCheck, *contraCheck, *cycleCheck;
    QComboBox *maxcliqCombo;
    QCheckBox *reprosuperCheck, *repromergeCheck;
    QCheckBox *biostratlabelCheck, *biostratedgeCheck, *biostratarcCheck, *biostratcycleCheck, *biostrats3Check;
    QComboBox *biostratCombo;
    QPushButton *graphsetButton1, *graphsetButton2, *graphsetButton3, *graphsetButton4;
    QCheckBox *observedCheck, *dictCheck, *sortCheck, *transposeCheck;
    QPushButton *uasaveButton;
    Tplotpage plot1, plot2, plot3, plot4; // cliques, reproducibility, taxa, cumulative
    // The table as last drawn.
    Tuatable uatable;

  private:
    void enablesettings();
    const Tunitarydata &d_;
    std::function<std::vector<std::string>()> colnames_;
    const std::vector<Tdictionaryentry> &dictionary_;
    Tuapagehosts hosts_;
};

// The UA table as an SVG drawing: one 20-unit cell per taxon and UA, the
// titles rotated above the columns, at the left the columns UA, N and D as
// the window shows them (titled, D empty for UA 1), a 16-unit
// square per present taxon (black, grey for an unmerged clique's range, or a
// cross for a discontinuity when those are shown). Titles are escaped for
// XML; lines end in CR LF.
std::string uatablesvg(const Tuatable &t, bool discontinuities);
