/*
 * Connects the common allometric component analysis to its window: checks the sheet, runs the
 * computation, builds the pages and fills tables and plots from the result. Column 1 of the sheet
 * is size and the coordinates follow, so caclandcheck has to pass before runcac splits them. The
 * output functions read one Tcacresult and share its numbering of list positions, where 1 is the
 * CAC and k + 1 is residual component k. They do not test its ok flag, which is left to the
 * caller.
 */
#include "morphometrics/cacpages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "frames/scoreplot.h"
#include "frames/scoreplotpage.h"
#include "graph/graphUnit.h"
#include "morphometrics/efa.h"
#include "morphometrics/landpcapages.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/extraction.h"

namespace {

// Compared with the coordinates alone, so a sheet of 10,001 columns including size still passes.
constexpr int maxcoordinates = 10000;

// The residual components go into the program's PCA limit less the
// components that the landmark registration takes out: three for 2D
// configurations (two translations and a rotation), five for 3D, hence the
// reduce argument of caccompute.
int reduceof(int dim) { return dim == 3 ? 5 : 3; }

// The window is busy while the decomposition lets events through: Close and
// Recompute disabled, the indicator shown; and idle again on every way out,
// also when the computation throws.
class Tbusy {
  public:
    explicit Tbusy(const std::function<void(bool)> &set) : set_(set) { set_(true); }
    ~Tbusy() { set_(false); }
    // A copy would call set_(false) a second time, and could end the busy state while the work
    // still runs.
    Tbusy(const Tbusy &) = delete;
    Tbusy &operator=(const Tbusy &) = delete;

  private:
    std::function<void(bool)> set_;
};

// The score of specimen i on list position p as the scatter and the score
// table show it.
double scoreat(const Tcacresult &r, int i, int p, const std::vector<double> &factors) {
    // Position 3 is residual component 2: scores[i][2] times factors[2]. The CAC score takes no
    // factor, so the eigenvalue scale leaves it alone.
    return p == 1 ? r.cacscores[i] : r.scores[i][p - 1] * factors[static_cast<std::size_t>(p - 1)];
}

// The factors of the residual components [1..numcomp - 1] (entry 0 unused).
std::vector<double> residualfactors(const Tcacresult &r, bool eigenscale) {
    // At least one entry, since a numcomp below 0 would turn into a huge size in the cast.
    std::vector<double> f(static_cast<std::size_t>(std::max(r.numcomp, 1)), 1.0);
    for (int k = 1; k < r.numcomp; ++k)
        f[static_cast<std::size_t>(k)] = cacscorefactor(r, k, eigenscale);
    return f;
}

void tablehead(Tresultgrid &g, int columns, int rows) {
    g.setcolcount(columns);
    g.setrowcount(rows);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
}

} // namespace

// The shape of the sheet is tested before its values, and the first failure is the only one
// reported here. N leaves out the size column, so the least is two landmarks: 4 coordinates in 2D,
// 6 in 3D.
bool caclandcheck(const Tmyarray &data, int dim) {
    const bool threed = dim == 3;
    const int M = data.numrows, N = data.numcolumns - 1;
    if (M < 2 || N < 2 * dim) {
        dialogs().error(threed ? "At least 2 rows and 7 columns required" : "At least 2 rows and 5 columns required");
        return false;
    }
    // In 2D, 6 columns leave N = 5 and 5 % 2 = 1, so the last landmark would lack its y.
    if (N % dim != 0) {
        dialogs().error(threed ? "Incorrect number of columns (require size plus x-y-z landmarks)"
                               : "Odd number of columns required (size plus x-y landmarks)");
        return false;
    }
    if (N > maxcoordinates) {
        dialogs().error("PCA handles maximum 10,000 columns");
        return false;
    }
    // A missing size is refused below as missing, not as a size.
    for (int i = 1; i <= M; ++i)
        if (isknown(data.arr[i][1]) && !(data.arr[i][1] > 0.0)) {
            dialogs().error("Size values (column 1) must be non-zero, positive");
            return false;
        }
    return efacheckmissing(data);
}

void runbusy(const std::function<void(bool)> &setbusy, const std::function<void(const Trunhooks &)> &work) {
    Trunhooks hooks;
    hooks.progress = [](int) {
        QCoreApplication::processEvents();
        return true;
    };
    // The guard comes before the first processEvents: a click on Recompute already waiting in the
    // queue would otherwise be handled while the button is still enabled and start a second run
    // inside this one.
    const Tbusy busy(setbusy);
    // The busy state shows before the work starts.
    QCoreApplication::processEvents();
    work(hooks);
}

// Expects data that passed caclandcheck, as logged sizes must be above 0. After a refusal or a
// stop the result comes back with ok false.
Tcacresult runcac(const Tcacrun &run, const Tmyarray &data) {
    const int M = data.numrows, N = data.numcolumns - 1;
    const Tcacsize sizemode = run.logCheck->isChecked() ? Tcacsize::logged : Tcacsize::raw;
    TarrayE s(M + 1);
    TarrayDD coords(M + 1, N + 1);
    // Sizes and coordinates are copied before any event is handled, with sheet column 4 becoming
    // coordinate 3. The groups are still read from data inside the run, so data must outlive it.
    for (int i = 1; i <= M; ++i) {
        s[i] = data.arr[i][1];
        for (int j = 1; j <= N; ++j)
            coords[i][j] = data.arr[i][j + 1];
    }
    Tcacresult r;
    runbusy(run.setbusy, [&](const Trunhooks &hooks) {
        r = caccompute(coords, M, N, s, sizemode, data.group1nums, data.numgroups1, reduceof(run.dim), hooks);
    });
    return r;
}

Tcacpages cacpages(const Tcaccontrols &c, Tplotpage &plot1, const std::function<void()> &draw) {
    Tcacpages p;
    // The widgets have to exist before summarypage is called, because the rows passed to it hold
    // their pointers.
    c.R2Label = named(new QLabel(QStringLiteral("-")), "R2Label");
    c.logCheck = check("logCheck", "Log transform sizes", true);
    c.recomputeButton = button("recomputeButton", "Recompute");
    c.summaryGrid = named(new Tresultgrid, "summaryGrid");
    p.summary = summarypage({{"CAC R2:", c.R2Label}, {nullptr, c.logCheck}, {nullptr, c.recomputeButton}},
                            c.summaryGrid);

    p.scatter = cacscatterpage({c.pc1Combo, c.pc2Combo, c.ellipseCheck, c.convexCheck, c.mstCheck, c.labelsCheck,
                                c.grouplabelsCheck, c.scaleCheck, c.graphsetButton},
                               plot1, draw);

    p.scores = landpcagridpage(c.scoreGrid, "scoreGrid");
    p.loadings = landpcagridpage(c.loadGrid, "loadGrid");
    p.screepanel = landpcascreepanel(c.brstickCheck, c.graphsetButton3, "graphsetButton3");
    return p;
}

QWidget *cacscatterpage(const Tcacscattercontrols &c, Tplotpage &plot1, const std::function<void()> &draw,
                        const std::vector<Tscoreoption> &extra) {
    std::vector<Tscoreoption> options{
        scorexaxis(c.pc1Combo), scoreyaxis(c.pc2Combo),
        groupoverlays(c.ellipseCheck, c.convexCheck, c.mstCheck, c.labelsCheck, c.grouplabelsCheck)};
    // Options of the caller go between the group overlays and the eigenvalue scale, so the graph
    // settings button stays last.
    options.insert(options.end(), extra.begin(), extra.end());
    options.push_back(scorecheck(Tscorecheck::eigenscale, c.scaleCheck));
    options.push_back(scoregraphsettings(c.graphsetButton));
    return scoreplotpage(plot1, options, draw);
}

void cacscatterplot(Tplotpage &plot1, const Tcacscattercontrols &c, const Tmyarray &rows, const Tcacresult &r) {
    // An empty combo has index -1, which would become position 0 and reach a score column that
    // does not exist. Leaving before start also means no plot is begun without its finish.
    if (c.pc1Combo->count() == 0 || c.pc2Combo->count() == 0)
        return;
    Tscoreoverlays overlays;
    overlays.rowlabels = c.labelsCheck->isChecked();
    overlays.hulls = c.convexCheck->isChecked();
    overlays.ellipses = c.ellipseCheck->isChecked();
    overlays.mst = c.mstCheck->isChecked();
    overlays.grouplabels = c.grouplabelsCheck->isChecked();
    grcontext &g = plot1.start(centredaxes);
    cacscatter(g, rows, r, c.pc1Combo->currentIndex() + 1, c.pc2Combo->currentIndex() + 1, c.scaleCheck->isChecked(),
               overlays);
    plot1.finish();
}

void cacaxes(std::initializer_list<QComboBox *> combos, const Tcacresult &r) {
    // The CAC plus the listed residual components: numlisted = 4 gives five entries. The tables
    // run to numcomp instead, so they can show components that the axes do not offer.
    fillaxes(combos, r.numlisted + 1, cacname);
}

void caceigentable(Tresultgrid &g, const Tcacresult &r) {
    eigentablehead(g, 3, r.numcomp, {"RSC", "Eigenvalue", "% variance"});
    // A numcomp of 5 gives four rows, as the CAC has no eigenvalue. An eigenvalue too large or
    // small for a double is NaN, while its percentage still holds.
    for (int k = 1; k < r.numcomp; ++k) {
        g.setcells(0, k, std::to_string(k));
        g.setcells(1, k, resulttext(r.d[k], 6));
        g.setcells(2, k, resulttext(r.percent[k], 5));
    }
}

void cacsummary(Tresultgrid &g, QLabel &R2Label, const Tcacresult &r) {
    caceigentable(g, r);
    R2Label.setText(QString::fromStdString(resulttext(r.r2, 6)));
}

void cacscores(Tresultgrid &g, const Tcacresult &r, const Tmyarray &rows, bool eigenscale) {
    setcelltext(g, r.numcomp + 1, r.M + 1,
                [r = &r, rows = &rows, factors = residualfactors(r, eigenscale)](int col, int row) -> std::string {
                    if (row == 0)
                        return col == 0 ? std::string() : cacname(col);
                    if (col == 0)
                        return nameat(rows->rownames, row);
                    return resulttext(scoreat(*r, row, col, factors), 5);
                });
    g.setfixedcols(1);
    g.setfixedrows(1);
}

// Coordinate 1 is named by sheet column 2. The name function refers to rows only during this call,
// since the overload below uses it at once and does not keep it.
void cacloadings(Tresultgrid &g, const Tcacresult &r, const Tmyarray &rows) {
    // The coordinates' names follow the size column's.
    cacloadings(g, r, [&rows](int j) { return nameat(rows.colnames, j + 1); });
}

void cacloadings(Tresultgrid &g, const Tcacresult &r, const std::function<std::string(int)> &name) {
    tablehead(g, r.numcomp + 1, r.N + 1);
    for (int p = 1; p <= r.numcomp; ++p)
        g.setcells(p, 0, cacname(p));
    for (int j = 1; j <= r.N; ++j) {
        g.setcells(0, j, name(j));
        g.setcells(1, j, resulttext(r.a[j], 5));
        // Stops at numcomp - 1 because V may be wider than the components in use. The loadings are
        // the unscaled unit directions, whatever the eigenvalue scale.
        for (int k = 1; k < r.numcomp; ++k)
            g.setcells(k + 1, j, resulttext(r.V[j][k], 5));
    }
}

// p and q are list positions from 1 to numcomp, not residual component numbers; equal values plot
// an axis against itself.
void cacscatter(grcontext &g, const Tmyarray &rows, const Tcacresult &r, int p, int q, bool eigenscale,
                const Tscoreoverlays &overlays) {
    const std::vector<double> factors = residualfactors(r, eigenscale);
    TarrayE x(r.M + 1), y(r.M + 1);
    for (int i = 1; i <= r.M; ++i) {
        x[i] = scoreat(r, i, p, factors);
        y[i] = scoreat(r, i, q, factors);
    }
    scoreplot(g, rows, x, y, cacaxistitle(p), cacaxistitle(q), overlays);
}

void cacscree(grcontext &g, const Tcacresult &r, bool brokenstick) {
    // Only residual components are drawn, numcomp - 1 of them, and their percentages are shares of
    // the residual variance, without the part along the CAC.
    screeplot(g, r.percent, r.numcomp - 1, brokenstick);
}

void cacscreeaxes(grcontext &g) {
    g.axes = true;
    g.xlabeltext = "Component";
    g.ylabeltext = "Eigenvalue %";
}
