#include "multivariate/genestatUnit.h"

#include <iterator>
#include <string>

#include "multivariate/genestat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec genestatspec{"genestatForm", "Genetic sequence statistics", "genestat.html", Tanalysisdata::array};

} // namespace

TgenestatForm::TgenestatForm(QWidget *owner) : Tanalysisframe(owner, genestatspec) {
    readssequences();
    statGrid = named(new Tresultgrid, "statGrid");
    body()->addWidget(statGrid, 1);
    setcopysource({statGrid});
    // The pairs of many sequences say how far they are, and Stop ends them.
    showpercentdone();
    offerstop();
    resize(453, 328);
}

TgenestatForm::~TgenestatForm() = default;

bool TgenestatForm::checkselection() { return genestatcheck(*arr); }

bool TgenestatForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tgenestatresult>(
        [a = arr.get()](const Trunhooks &hooks) {
            return genestatcompute(a->arr, a->numrows, a->numcolumns, a->gapcells, hooks);
        },
        [this](Tgenestatresult &r) { showtable(r); });
    return true;
}

void TgenestatForm::showtable(const Tgenestatresult &r) {
    auto value = [](bool defined, double v) { return defined ? resulttext(v, 4) : std::string("Undefined"); };
    const std::pair<const char *, std::string> rows[] = {
        {"Total length", std::to_string(r.length)},
        {"Polymorphic sites", std::to_string(r.polymorphic)},
        {"Average gap", resulttext(r.gap, 4)},
        {"Average A", resulttext(r.a, 4)},
        {"Average T or U", resulttext(r.t, 4)},
        {"Average C", resulttext(r.c, 4)},
        {"Average G", resulttext(r.g, 4)},
        {"Average p dist", value(r.comparable, r.p)},
        {"Av. Jukes-Cantor d", value(r.jukescantor, r.jc)},
        {"Max Jukes-Cantor d", value(r.jukescantor, r.jcmax)},
        {"Av. transitions (P)", value(r.comparable, r.P)},
        {"Av. transversions (Q)", value(r.comparable, r.Q)},
        {"R=P/Q", value(r.ratio, r.R)},
        // The rule behind the polymorphic sites and every pair, said where
        // the figures are (and copied with them).
        {"Missing bases", "skipped (no state)"},
    };
    constexpr int nrows = static_cast<int>(std::size(rows));
    Tresultgrid &g = *statGrid;
    g.setcolcount(2);
    g.setrowcount(nrows);
    g.setfixedcols(0);
    g.setfixedrows(0);
    g.setcolwidth(0, 160);
    g.setcolwidth(1, 160);
    g.clearcells();
    for (int i = 0; i < nrows; ++i) {
        g.setcells(0, i, rows[i].first);
        g.setcells(1, i, rows[i].second);
    }
    // The table is all the window keeps.
    freearray(arr);
}
