#include "diversity/distinctUnit.h"

#include <QLabel>

#include <string>
#include <vector>

#include "diversity/counttable.h"
#include "diversity/taxdistinctness.h"
#include "frames/refusal.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

TdistinctForm::TdistinctForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TdistinctForm"), Tanalysisdata::array) {
    distinctGrid = grid(0);
    // Other programs scale the path lengths (to 100 for the longest, say),
    // which multiplies every value: the unit of ours is said.
    stepsLabel = named(new QLabel(QString::fromUtf8("Path lengths in steps of 1 between levels: taxa first in one "
                                                   "group in group column l are l apart (L + 1 when never, L "
                                                   "the number of group columns)")),
                       "stepsLabel");
    stepsLabel->setWordWrap(true);
    body()->addWidget(stepsLabel);
    // Its subsets can be stopped; what was shown stays.
    offerstop();
    // Its work says how far it has come: the bar shows it.
    showpercentdone();
    resize(560, 300);
}

TdistinctForm::~TdistinctForm() = default;

bool TdistinctForm::checkselection() {
    // The first fault of the selection.
    const char *shape = arr->numrows < 2     ? "At least two rows must be selected"
                        : arr->numgroups < 1 ? "At least one Group column must be included"
                                             : nullptr;
    return !showrefusal(shape ? std::string(shape) : countsrefusal(*arr));
}

bool TdistinctForm::computeresults() {
    struct Trun {
        std::string refusal;
        std::vector<Tdistinctsample> samples;
    };
    // The subsets draw from the library's generator, shared with the other
    // windows. The task reads the kept selection, which stays while the
    // window computes.
    starttask<Trun>(
        [a = arr.get()](const Trunhooks &hooks) {
            Trun r;
            r.refusal = taxdistinctness(*a, 1000, hooks, r.samples);
            return r;
        },
        [this](Trun &r) {
            if (showrefusal(r.refusal)) {
                refuseselection();
                return;
            }
            if (r.samples.size() != static_cast<std::size_t>(arr->numcolumns))
                return; // stopped
            keep(M, arr->numrows);
            keep(N, arr->numcolumns);
            keep(levels, arr->numgroups);
            Tresultgrid &g = *distinctGrid;
            g.clearcells();
            g.setrowcount(7);
            g.setcolcount(N + 1);
            g.setfixedrows(1);
            g.setfixedcols(1);
            const char *titles[] = {"Diversity",    "Lower limit", "Upper limit",
                                    "Distinctness", "Lower limit", "Upper limit"};
            for (int row = 1; row <= 6; ++row)
                g.setcells(0, row, titles[row - 1]);
            for (int s = 1; s <= N; ++s) {
                const Tdistinctsample &v = r.samples[static_cast<std::size_t>(s - 1)];
                g.setcells(s, 0, nameat(arr->colnames, s));
                if (!v.valid)
                    continue;
                g.setcells(s, 1, resulttext(v.delta, 4));
                g.setcells(s, 4, resulttext(v.deltastar, 4));
                // Without a valid replicate the limits stay empty.
                if (v.validreplicates == 0)
                    continue;
                g.setcells(s, 2, resulttext(v.dlo, 4));
                g.setcells(s, 3, resulttext(v.dhi, 4));
                g.setcells(s, 5, resulttext(v.slo, 4));
                g.setcells(s, 6, resulttext(v.shi, 4));
            }
            // The window keeps no selection: each run takes it afresh.
            freearray(arr);
        });
    return true;
}
