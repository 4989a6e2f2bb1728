#include "morphometrics/landpcapages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/scoreplotpage.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "platform/resultgridtext.h"
#include "sheet/extraction.h"

namespace {

std::string pcname(int k) { return "PC " + std::to_string(k); }

// The window is busy while the bootstrap lets events through: Close and
// Recompute disabled, the progress bar shown; and idle again on every way
// out, also when the computation throws.
class Tbusy {
  public:
    Tbusy(bool on, const std::function<void(bool)> &set) : on_(on), set_(set) {
        if (on_)
            set_(true);
    }
    ~Tbusy() {
        if (on_)
            set_(false);
    }
    Tbusy(const Tbusy &) = delete;
    Tbusy &operator=(const Tbusy &) = delete;

  private:
    bool on_;
    std::function<void(bool)> set_;
};

} // namespace

Tpcastatus runlandpca(const Tlandpcarun &run, const Tmyarray &data, int &err, Tlandpcaresult &out) {
    // The flag belongs to one run: a failure of the last one must not stop
    // this one.
    err = PCA_OK;
    int bootn = 0;
    if (!pcabootcount(run.bootEdit->text().toStdString(), bootn))
        return Tpcastatus::stopped;
    Tlandpcaoptions options;
    options.groups = static_cast<Tpcagroupmode>(std::max(run.groupsCombo->currentIndex(), 0));
    options.missing = static_cast<Tpcamissing>(std::max(run.missingCombo->currentIndex(), 0));
    options.bootn = bootn;
    options.dim = run.dim;
    Trunhooks hooks;
    if (bootn > 0)
        hooks.progress = [bar = run.progress](int percent) {
            bar->setValue(percent);
            QCoreApplication::processEvents();
            return true;
        };
    Tlandpcaresult r;
    {
        const Tbusy busy(bootn > 0, run.setbusy);
        r = landpcacompute(data, options, hooks);
    }
    err = r.pca.err;
    if (r.pca.bootn != bootn)
        run.bootEdit->setText(QStringLiteral("0"));
    if (!r.ok)
        return r.pca.status == Tpcastatus::ok ? Tpcastatus::stopped : r.pca.status;
    out = std::move(r);
    return Tpcastatus::ok;
}

void landpcasummary(Tresultgrid &g, const Tpcaresult &r) {
    eigentablehead(g, r.summarycolumns, r.numcomp + 1, {"PC", "Eigenvalue", "% variance"});
    for (int c = 1; c <= r.numcomp; ++c) {
        g.setcells(0, c, std::to_string(c));
        g.setcells(1, c, resulttext(r.d[c], 6));
        g.setcells(2, c, resulttext(r.percent[c], 5));
    }
    // Limits only from a bootstrap of this very run that came to its end.
    if (r.summarycolumns == 5 && r.boot.done) {
        g.setcells(3, 0, "Eig 2.5%");
        g.setcells(4, 0, "Eig 97.5%");
        for (int c = 1; c <= r.numcomp; ++c) {
            g.setcells(3, c, resulttext(r.boot.booteiglo[c], 5));
            g.setcells(4, c, resulttext(r.boot.booteighi[c], 5));
        }
    }
}

void landpcascores(Tresultgrid &g, const Tlandpcaresult &result, const Tmyarray &rows, bool eigenscale) {
    const Tpcaresult &r = result.pca;
    std::vector<double> factors(static_cast<std::size_t>(r.numcomp + 1), 1.0);
    for (int c = 1; c <= r.numcomp; ++c)
        factors[static_cast<std::size_t>(c)] = landpcascorefactor(result, c, eigenscale);
    setcelltext(g, r.numcomp + 1, r.M + 1,
                [r = &r, rows = &rows, factors = std::move(factors)](int col, int row) -> std::string {
                    if (row == 0)
                        return col == 0 ? std::string() : pcname(col);
                    if (col == 0)
                        return nameat(rows->rownames, row);
                    return resulttext(r->scores[row][col] * factors[static_cast<std::size_t>(col)], 5);
                });
    g.setfixedcols(1);
    g.setfixedrows(1);
}

void landpcaloadings(Tresultgrid &g, const Tpcaresult &r, const Tmyarray &rows) {
    g.setcolcount(r.numcomp + 1);
    g.setrowcount(r.N + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    for (int c = 1; c <= r.numcomp; ++c) {
        g.setcells(c, 0, pcname(c));
        for (int j = 1; j <= r.N; ++j)
            g.setcells(c, j, resulttext(r.V[j][c], 5));
    }
    for (int j = 1; j <= r.N; ++j)
        g.setcells(0, j, nameat(rows.colnames, j));
}

Tlandpcapages landpcapages(const Tlandpcacontrols &c, Tplotpage &plot1, bool eigenscaleredraws,
                           const std::function<void()> &draw) {
    Tlandpcapages p;
    c.groupsCombo = combo("groupsCombo", {"Disregard", "Within-group", "Between-group"});
    c.missingCombo = combo("missingCombo", {"Mean value imputation", "Iterative imputation", "Pairwise deletion"});
    c.bootEdit = edit("bootEdit", "0");
    c.recomputeButton = button("recomputeButton", "Recompute");
    c.summaryGrid = named(new Tresultgrid, "summaryGrid");
    p.summary = summarypage({{"Groups", c.groupsCombo},
                             {"Missing values", c.missingCombo},
                             {"Bootstrap N:", c.bootEdit},
                             {nullptr, c.recomputeButton}},
                            c.summaryGrid);

    const Tscoreoption eigenscale = scorecheck(Tscorecheck::eigenscale, c.scaleCheck);
    p.scatter = scoreplotpage(plot1,
                              {scorexaxis(c.pc1Combo), scoreyaxis(c.pc2Combo),
                               groupoverlays(c.ellipseCheck, c.convexCheck, c.mstCheck, c.labelsCheck,
                                             c.grouplabelsCheck),
                               scorecheck(Tscorecheck::biplot, c.biplotCheck),
                               eigenscaleredraws ? eigenscale : notredrawing(eigenscale),
                               scoregraphsettings(c.graphsetButton)},
                              draw);

    p.scores = new QWidget;
    c.scoreGrid = named(new Tresultgrid, "scoreGrid");
    (new QVBoxLayout(p.scores))->addWidget(c.scoreGrid);
    p.loadings = new QWidget;
    c.loadGrid = named(new Tresultgrid, "loadGrid");
    (new QVBoxLayout(p.loadings))->addWidget(c.loadGrid);

    c.brstickCheck = check("brstickCheck", "Broken stick");
    c.graphsetButton3 = button("graphsetButton3", "Graph settings");
    p.screepanel = new QWidget;
    QVBoxLayout *options = controlpanel({c.brstickCheck, c.graphsetButton3});
    options->addStretch();
    p.screepanel->setLayout(options);
    return p;
}

int landpcaenable(const Tlandpcacontrols &c, const Tmyarray &data) {
    const int nmiss = pcacountmissing(data);
    c.missingCombo->setEnabled(nmiss > 0);
    c.groupsCombo->setEnabled(data.numgroups1 >= 2);
    return nmiss;
}

bool landpcaoutcome(Tpcastatus status, bool earlier, const std::function<void()> &clear) {
    if (status == Tpcastatus::ok)
        return true;
    if (status == Tpcastatus::failed || earlier)
        return false;
    clear();
    return true;
}
