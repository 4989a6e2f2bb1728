#include "ordination/rdaUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "frames/scoreplotpage.h"
#include "graph/graphlines.h"
#include "graph/graphseries.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"
#include "ordination/triplotarrows.h"
#include "shared/pcacompute.h"
#include "frames/scoreplot.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec rdaspec{"rdaForm", "Redundancy analysis", "rda.html", Tanalysisdata::array};

Tresultgrid *rdagrid(const char *name) { return named(new Tresultgrid, name); }

QDoubleSpinBox *ampspin(const char *name) {
    return numberspin(name, 0.5, 10.0, 0.5, 1, 1.0);
}

// The site symbols come first; the responses and arrows are the window's own.
const Tscoreorder rdaorder = {Tscoreobject::extra, Tscoreobject::rowlabels, Tscoreobject::ellipses,
                              Tscoreobject::hulls, Tscoreobject::grouplabels};

} // namespace

TrdaForm::TrdaForm(QWidget *owner) : Tanalysisframe(owner, rdaspec), plot1(this, "PaintBox1", 470, 432) {
    colSpin = ampspin("colSpin");
    triplotSpin = ampspin("triplotSpin");
    // The scaling and the fitted scores also change the score table.
    QWidget *scatter = scoreplotpage(
        plot1,
        {scorexaxis(pc1Combo), scoreyaxis(pc2Combo),
         triplotchecks(rowCheck, rowlabelsCheck, grouplabelsCheck, ellipseCheck, convexCheck, dotCheck, labelCheck),
         scorecheck("triplotCheck", "Explanatory vars", triplotCheck, true),
         notredrawing(scorecheck(Tscorecheck::scaling2, scalingCheck)),
         notredrawing(scorecheck("fittedCheck", "Fitted site scores", fittedCheck)),
         scoreown(colSpin, Tscoreplace::form, "Col amp:"), scoreown(triplotSpin, Tscoreplace::form, "Expl. amp:"),
         scoregraphsettings(graphsetButton)},
        [this] { scatplot(); });
    TMSFMXGrid1 = ::rdagrid("TMSFMXGrid1");
    TMSFMXGrid2 = ::rdagrid("TMSFMXGrid2");
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");

    addpage("Scatter plot", {nullptr, nullptr, &plot1}, scatter);
    addpage("Scores", {TMSFMXGrid1}, TMSFMXGrid1);
    addpage("Eigenvalues", {TMSFMXGrid2}, TMSFMXGrid2);
    addpage("Statistics", {}, TMSFMXHTMLText1); // Copy takes nothing from the report
    // The permutation test says how far it is, and Stop ends it.
    showpercentdone();
    offerstop();

    for (QDoubleSpinBox *s : {colSpin, triplotSpin})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { scatplot(); });
    for (QCheckBox *c : {scalingCheck, fittedCheck})
        connect(c, &QCheckBox::toggled, this, [this] {
            scatplot();
            fillgrid1();
        });
}

TrdaForm::~TrdaForm() = default;

// Asks for the number of explanatory columns and checks the layout.
bool TrdaForm::checkselection() {
    std::string answer;
    if (!dialogs().inputquery("Redundancy analysis", "No. of explanatory vars:", answer) || answer.empty())
        return false;
    int m = 0;
    if (!pcabootcount(answer, m))
        return false;
    if (!rdalayout(*arr, m, newNmyst_))
        return false;
    newM_ = m;
    return true;
}

bool TrdaForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Trdaresult>(
        [a = arr.get(), m = newM_, mystery = newNmyst_](const Trunhooks &hooks) {
            return rdacompute(*a, m, mystery, hooks);
        },
        [this](Trdaresult &r) {
            if (r.status != Trdastatus::ok) {
                refuseselection(); // its message shown; an open window keeps its results
                return;
            }
            keep(result, std::move(r));
            keep(computed, true);
            fillaxislists();
            fillreport();
            scatplot();
            fillgrid1();
            fillgrid2();
        });
    return true;
}

void TrdaForm::fillaxislists() {
    fillaxes({pc1Combo, pc2Combo}, result.numaxes, [](int k) { return "Axis " + std::to_string(k); });
}

void TrdaForm::fillreport() {
    const Trdaresult &r = result;
    std::string t = meanfillreport(meanfilltext(r.filled)) + "<b>Overall test</b><br><br>";
    t += "<b>R<sup>2</sup> :</b><ind x=\"100\">" + resulttext(r.R2, 4) + "<br>";
    t += "<b>R<sup>2</sup><sub>adj</sub> :</b><ind x=\"100\">" + resulttext(r.R2adj, 4) + "<br>";
    t += "<b><i>F</i> :</b><ind x=\"100\">" + resulttext(r.Fobs, 4) + "<br>";
    t += "<b>Perm <i>p</i>, n=999:</b><ind x=\"100\">" + resulttext(r.p, 4) + "<br>";
    TMSFMXHTMLText1->settext(t);
}

void TrdaForm::fillgrid1() {
    if (!computed || !arr || selectionpending())
        return;
    const Trdaresult &r = result;
    const bool type2 = scalingCheck->isChecked(), fitted = fittedCheck->isChecked();
    const int na = r.numaxes, nn = r.numnon;
    // A row per response, site and explanatory variable, under a title row
    // each: written as it is shown or copied, from the kept results, which
    // stay while the grid shows them. The names are copied: a new selection
    // replaces the kept one while the grid still shows these results.
    const int site0 = r.P + 2, expl0 = r.P + r.N + r.Nmyst + 3;
    std::vector<std::string> names(static_cast<std::size_t>(expl0 + r.M + 1));
    names[1] = "Response";
    names[static_cast<std::size_t>(site0)] = "Site";
    names[static_cast<std::size_t>(expl0)] = "Explanatory";
    for (int j = 1; j <= r.P; ++j)
        names[static_cast<std::size_t>(1 + j)] = nameat(arr->colnames, r.M + j);
    for (int i = 1; i <= r.N + r.Nmyst; ++i)
        names[static_cast<std::size_t>(site0 + i)] = nameat(arr->rownames, i);
    for (int j = 1; j <= r.M; ++j)
        names[static_cast<std::size_t>(expl0 + j)] = nameat(arr->colnames, j);
    Tresultgrid &g = *TMSFMXGrid1;
    setcelltext(g, na + nn + 1, r.P + r.N + r.Nmyst + r.M + 4,
                [s = &result, type2, fitted, na, site0, expl0, names = std::move(names)](int k,
                                                                                          int row) -> std::string {
                    if (row == 0)
                        return k == 0 ? std::string() : "Axis " + std::to_string(k);
                    if (k == 0)
                        return names[static_cast<std::size_t>(row)];
                    const Trdaresult &r = *s;
                    const bool axis = k <= na;
                    const double root = axis ? r.sdev[k] : r.sdevnon[k - na];
                    if (row > 1 && row <= 1 + r.P) {
                        const int j = row - 1;
                        const double u = axis ? r.U[j][k] : r.Unon[j][k - na];
                        return resulttext(type2 ? u * root : u, 6);
                    }
                    if (row > site0 && row <= site0 + r.N) {
                        const int i = row - site0;
                        const double v = !axis ? r.Fnon[i][k - na] : fitted ? r.Z[i][k] : r.F[i][k];
                        return resulttext(type2 ? v / root : v, 6);
                    }
                    if (!axis)
                        return {};
                    if (row > site0 + r.N && row < expl0) {
                        const int i = row - site0 - r.N;
                        return fitted ? "?" : resulttext(type2 ? r.Fmyst[i][k] / root : r.Fmyst[i][k], 6);
                    }
                    if (row > expl0)
                        return resulttext(type2 ? r.Rxz[row - expl0][k] : r.Rxz[row - expl0][k] * root / r.sdevtotal,
                                          6);
                    return {};
                });
    g.setfixedcols(1);
    g.setfixedrows(1);
}

void TrdaForm::fillgrid2() {
    if (!computed)
        return;
    const Trdaresult &r = result;
    const int na = r.numaxes, nn = r.numnon;
    Tresultgrid &g = *TMSFMXGrid2;
    eigentablehead(g, 5, na + nn + 3, {"Axis", "Eigenvalue", "%", "Cumulative %", "XY corr. (R)"});
    // Percentages of the eigenvalues shown, from their roots against the
    // total's, which a double holds whatever the responses' units.
    auto share = [&r](double root) { return (root / r.sdevtotal) * (root / r.sdevtotal); };
    double S = 0.0;
    for (int k = 1; k <= na; ++k)
        S += share(r.sdev[k]);
    for (int k = 1; k <= nn; ++k)
        S += share(r.sdevnon[k]);
    double cum = 0.0;
    g.setcells(0, 1, "Canonical");
    for (int k = 1; k <= na; ++k) {
        cum += 100.0 * share(r.sdev[k]) / S;
        g.setcells(0, 1 + k, std::to_string(k));
        g.setcells(1, 1 + k, resulttext(r.d[k], 5));
        g.setcells(2, 1 + k, resulttext(100.0 * share(r.sdev[k]) / S, 4));
        g.setcells(3, 1 + k, resulttext(cum, 4));
        g.setcells(4, 1 + k, resulttext(r.corr[k], 4));
    }
    g.setcells(0, na + 2, "Residual");
    for (int k = 1; k <= nn; ++k) {
        cum += 100.0 * share(r.sdevnon[k]) / S;
        g.setcells(0, na + 2 + k, std::to_string(na + k));
        g.setcells(1, na + 2 + k, resulttext(r.dnon[k], 5));
        g.setcells(2, na + 2 + k, resulttext(100.0 * share(r.sdevnon[k]) / S, 4));
        g.setcells(3, na + 2 + k, resulttext(cum, 4));
    }
}

void TrdaForm::scatplot() {
    if (!computed || !arr || selectionpending() || pc1Combo->count() == 0 || pc2Combo->count() == 0)
        return;
    const Trdaresult &r = result;
    const Tmyarray &a = *arr;
    const bool type2 = scalingCheck->isChecked(), fitted = fittedCheck->isChecked();
    const int ka = pc1Combo->currentIndex() + 1, kb = pc2Combo->currentIndex() + 1;
    const double ra = r.sdev[ka], rb = r.sdev[kb];
    // Sites, species and variables share the origin: the names that find
    // no free place there are left out rather than knotted over each other.
    grcontext &g = plot1.start([](grcontext &c) {
        centredaxes(c);
        c.dropunplacedlabels = true;
    });

    // Sites: active rows, then the mystery rows unless the scores are fitted
    // (they have no fitted values); a missing coordinate leaves a row out.
    const int rows = r.N + r.Nmyst;
    TarrayE x(rows + 1), y(rows + 1);
    const bool sites = rowCheck->isChecked() || rowlabelsCheck->isChecked();
    for (int i = 1; i <= rows; ++i) {
        if (!sites || (fitted && i > r.N)) {
            x[i] = y[i] = MISSING;
            continue;
        }
        const TarrayDD &s = i > r.N ? r.Fmyst : fitted ? r.Z : r.F;
        const int row = i > r.N ? i - r.N : i;
        x[i] = type2 ? s[row][ka] / ra : s[row][ka];
        y[i] = type2 ? s[row][kb] / rb : s[row][kb];
    }

    auto own = [&](grcontext &c) {
        const bool species = dotCheck->isChecked() || labelCheck->isChecked();
        TarrayE px(r.P + 1), py(r.P + 1);
        if (species) {
            for (int j = 1; j <= r.P; ++j) {
                px[j] = r.U[j][ka] * (type2 ? ra : 1.0);
                py[j] = r.U[j][kb] * (type2 ? rb : 1.0);
            }
            // The species' scores are loadings of unit length while the
            // sites' carry the data's units: at their own size the species
            // knot together at the origin. They are drawn stretched to the
            // extent of the sites, as the arrows are (the table keeps their
            // scores), then by "Col amp:".
            const double amp = colSpin->value() * arrowmultiplier(x, y, px, py, speciesfill);
            for (int j = 1; j <= r.P; ++j) {
                px[j] *= amp;
                py[j] *= amp;
            }
            if (dotCheck->isChecked())
                adddots(c, px, py, claBlue, false);
            addpointlabelsoffset(c, px, py, claBlue, a.colnames, r.M, labelCheck->isChecked(), false);
        }
        if (triplotCheck->isChecked()) {
            const double fa = type2 ? 1.0 : ra / r.sdevtotal, fb = type2 ? 1.0 : rb / r.sdevtotal;
            TarrayE ax(r.M + 1), ay(r.M + 1);
            for (int j = 1; j <= r.M; ++j) {
                ax[j] = r.Rxz[j][ka] * fa;
                ay[j] = r.Rxz[j][kb] * fb;
                if (!std::isfinite(ax[j]) || !std::isfinite(ay[j]))
                    ax[j] = ay[j] = MISSING; // an axis without variance has no correlation
            }
            // Stretched to three quarters of the extent of the scores drawn
            // (sites and species), as a triplot's arrows are, then by
            // "Expl. amp:".
            TarrayE sx(rows + 1 + (species ? r.P : 0)), sy(sx.length());
            for (int i = 1; i <= rows; ++i) {
                sx[i] = x[i];
                sy[i] = y[i];
            }
            for (int j = 1; species && j <= r.P; ++j) {
                sx[rows + j] = px[j];
                sy[rows + j] = py[j];
            }
            const double amp = triplotSpin->value() * arrowmultiplier(sx, sy, ax, ay);
            for (int j = 1; j <= r.M; ++j) {
                if (!isknown(ax[j]))
                    continue;
                const double ex = ax[j] * amp, ey = ay[j] * amp;
                addline(c, 0, 0, ex, ey, 1, claGreen, TStrokeDash::Solid, -1);
                addtext(c, ex, ey, 1, claBlue, nameat(a.colnames, j), true);
            }
        }
    };
    const Tscoreoverlays overlays{.rowlabels = rowlabelsCheck->isChecked(),
                                  .ellipses = sites && ellipseCheck->isChecked(),
                                  .hulls = sites && convexCheck->isChecked(),
                                  .grouplabels = sites && grouplabelsCheck->isChecked()};
    scoreplot(g, a, x, y, "Axis " + std::to_string(ka), "Axis " + std::to_string(kb), overlays, own, rdaorder);
    plot1.finish();
}
