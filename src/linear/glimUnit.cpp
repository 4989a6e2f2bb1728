#include "linear/glimUnit.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <cctype>

#include "numlib/fitnumber.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {
const Tanalysisspec glimspec{"glimForm", "Generalized linear model", "glm-model.html", Tanalysisdata::columns};
constexpr int glimcurvepoints = 100;

std::string lowercase(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

TglimForm::TglimForm(QWidget *owner) : Txyfitframe(owner, glimspec) {
    distribCombo = combo("distribCombo", {"Normal", "Gamma", "Binomial", "Poisson"});
    linkCombo = combo("linkCombo", {"Identity", "Reciprocal", "Log", "Logit"});
    options()->addWidget(labelled("Distribution", distribCombo));
    options()->addWidget(labelled("Link function", linkCombo));
    addplotandstatistics();
    addcomputecontrol(distribCombo);
    addcomputecontrol(linkCombo);
    connect(distribCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (columns)
            rerun();
    });
    connect(linkCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (notrig) {
            notrig = false;
            return;
        }
        if (columns)
            rerun();
    });
    resize(640, 480);
}

TglimForm::~TglimForm() = default;

// The sheet's row name of each complete pair, in the order of pairs.
std::vector<std::string> TglimForm::pairrownames() const {
    std::vector<std::string> names;
    if (!columns || columns->columnlist.size() < 2)
        return names;
    const Tcolumn &cx = *columns->columnlist[0], &cy = *columns->columnlist[1];
    for (int k = 1; k <= std::min(cx.nall, cy.nall); ++k)
        if (isknown(cx.vec[k]) && isknown(cy.vec[k]))
            names.push_back(nameat(columns->rownames, cx.firstrow + k - columns->firstrow));
    return names;
}

bool TglimForm::computeresults() {
    const auto d = static_cast<Tglmdistrib>(distribCombo->currentIndex());
    if (d == Tglmdistrib::binomial && linkCombo->currentIndex() != static_cast<int>(Tglmlink::logit)) {
        notrig = true;
        linkCombo->setCurrentIndex(static_cast<int>(Tglmlink::logit));
    }
    const auto l = static_cast<Tglmlink>(linkCombo->currentIndex());
    // The task reads the kept pairs, which stay while the window computes.
    starttask<Tglmresult>(
        [p = &pairs, d, l, names = pairrownames()](const Trunhooks &) { return glmfit(p->x, p->y, d, l, {}, names); },
        [this](Tglmresult &r) {
            // A refused or failed fit has shown its message once; the report
            // and graph of the last successful fit stay, and so the lists go
            // back to the distribution and link of that fit, without fitting
            // again.
            if (r.err != Tglmerror::none) {
                if (fitted) {
                    const QSignalBlocker quietdistrib(distribCombo), quietlink(linkCombo);
                    distribCombo->setCurrentIndex(static_cast<int>(shown.distrib));
                    linkCombo->setCurrentIndex(static_cast<int>(shown.link));
                }
                refuseselection();
                return;
            }
            keep(shown, r);
            keep(fitted, true);
            stats_HTMLText->settext(report());
            columnsplot();
        });
    return true;
}

std::string TglimForm::report() const {
    const Tglmresult &r = shown;
    const bool fixed = r.distrib == Tglmdistrib::binomial || r.distrib == Tglmdistrib::poisson;
    std::string t = "<b>Generalized linear model</b><br>";
    t += std::string(distribname(r.distrib)) + " distribution, ";
    t += lowercase(linkname(r.link)) + " link<br><br>";
    t += "<b>Dispersion <i>phi</i>:</b><ind x=\"100\">" + fitnumber(r.phi, 5) +
         (fixed ? " (assumed)<br><br>" : " (estimated)<br><br>");
    t += "<b>Slope <i>a</i>:</b><ind x=\"100\">" + fitnumber(r.slope, 5) +
         "<ind x=\"200\"><b>Std. err. <i>a</i>:</b><ind x=\"300\">" + fitnumber(r.sea, 5) + "<br>";
    t += "<b>Intercept <i>b</i>:</b><ind x=\"100\">" + fitnumber(r.intercept, 5) +
         "<ind x=\"200\"><b>Std. err. <i>b</i>:</b><ind x=\"300\">" + fitnumber(r.seb, 5) + "<br><br>";
    t += "<b>Log likelihood:</b><ind x=\"100\">" + fitnumber(r.loglik, 5) + "<br>";
    t += "<b><i>G</i>:</b><ind x=\"100\">" + fitnumber(r.G, 5) +
         "<ind x=\"200\"><b><i>p</i>(slope=0):</b><ind x=\"300\">" + fitnumber(r.p, 5) + "<br>";
    return t;
}

void TglimForm::columnsplot() {
    if (!fitted)
        return;
    // A reciprocal curve through its pole has no point there.
    // A binomial response is a proportion: its axis spans 0..1, where the
    // rounding of the scaling would run it to 2.
    const bool proportion = shown.distrib == Tglmdistrib::binomial;
    drawfit(
        glimcurvepoints, [this](double x) { return glmfitted(shown, x); },
        glmequation(shown.link, shown.slope, shown.intercept), {},
        [proportion](grcontext &g, bool flip) {
            if (!proportion)
                return;
            (flip ? g.xscalestart : g.yscalestart) = 0;
            (flip ? g.xscaleend : g.yscaleend) = 1;
        });
}
