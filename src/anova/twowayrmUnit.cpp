/*
 * Runs a repeated measures ANOVA on one data column with three group columns and shows it as a
 * report and a graph of cell means. checkselection refuses unsuitable selections, computeresults
 * copies the rows into a task, and the task's result goes through fillresults, which stores the
 * means and writes the report, before the graph is drawn. The names shown come from the kept
 * selection, the numbers from the task's result.
 */
#include "anova/twowayrmUnit.h"

#include <QTabWidget>

#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec twowayrmspec{"twowayrepmeasForm", "Two-way repeated measures ANOVA", "twowayrepmeas.html",
                                 Tanalysisdata::array};

// With test false the line ends after the mean square, and F and p are ignored; the subject
// interactions pass 0 for both.
std::string twowayrmtableline(const std::string &label, double SS, int df, double MS, bool test, double F, double p) {
    std::string s = "<b>" + label + "</b>" + ind(100) + resulttext(SS, 6) + ind(200) + std::to_string(df) + ind(250) +
                    resulttext(MS, 6);
    if (test)
        s += ind(350) + resulttext(F, 4) + ind(450) + resulttext(p, 4);
    return s + "<br>";
}

} // namespace

// graph is handed means in its constructor, so means has to stay declared before graph in the
// class: members are constructed in order of declaration.
TtwowayrepmeasForm::TtwowayrepmeasForm(QWidget *owner) : Tanalysisframe(owner, twowayrmspec), graph(this, means) {
    anova_HTMLText = named(new Treporttext, "anova_HTMLText");
    addpage("Two-way ANOVA", {nullptr, anova_HTMLText}, anova_HTMLText);
    addpage("Graph of means", {nullptr, nullptr, &graph.plot}, graph.page);
    TabControl1->setCurrentIndex(0);
    resize(701, 449);
}

bool TtwowayrepmeasForm::checkselection() {
    // numcolumns counts data columns without the group columns, so 1 data and 3 group columns make
    // the 4 of the message.
    if (arr->numrows < 4 || arr->numcolumns != 1 || arr->numgroups != 3) {
        dialogs().error("Must have at least 4 rows and exactly 4 columns (three group columns, one data)");
        return false;
    }
    for (int i = 1; i <= arr->numrows; ++i)
        if (arr->group1nums[i] == MISSING_INT || arr->group2nums[i] == MISSING_INT ||
            arr->group3nums[i] == MISSING_INT) {
            dialogs().error("Group column can not contain unknown values");
            return false;
        }
    return true;
}

bool TtwowayrepmeasForm::computeresults() {
    Trepmeasrows rows;
    // The selection counts from 1 and the vectors from 0, so selected row 1 lands in element 0 of
    // x, a, b and s. The task owns these copies and does not read arr.
    for (int i = 1; i <= arr->numrows; ++i) {
        rows.x.push_back(arr->arr[i][1]);
        rows.a.push_back(arr->group1nums[i]);
        rows.b.push_back(arr->group2nums[i]);
        rows.s.push_back(arr->group3nums[i]);
    }
    rows.rownames = arr->rownames;
    starttask<Ttwowayrepmeas>(
        [rows = std::move(rows), a = arr->numgroups1, b = arr->numgroups2, s = arr->numgroups3](const Trunhooks &) {
            return twowayrepmeas(rows, a, b, s);
        },
        [this](Ttwowayrepmeas &t) {
            if (!t.error.empty()) {
                dialogs().error(t.error);
                refuseselection();
                return;
            }
            // fillresults has to come first: it puts the new cell means into means, which the
            // graph then plots.
            fillresults(t);
            graph.columnsplot();
        });
    return true;
}

void TtwowayrepmeasForm::fillresults(const Ttwowayrepmeas &t) {
    Tcellmeans m;
    m.meang = t.meang;
    // The levels of A become the rows of the table of means and the levels of B its columns; the
    // names below must follow the same order.
    m.r = t.a;
    m.c = t.b;
    m.anames = arr->group1names;
    m.bnames = arr->group2names;
    m.aname = arr->group1name;
    m.bname = arr->group2name;
    m.dataname = arr->colnames.empty() ? "" : arr->colnames[0];
    keep(means, std::move(m));

    std::string s = "<b>" + ind(100) + "Sum of sqrs" + ind(200) + "df" + ind(250) + "Mean square" + ind(350) +
                    "<i>F</i>" + ind(450) + "<i>p</i> (same)</b><br>";
    s += twowayrmtableline("Factor A:", t.SSA, t.dfA, t.MSA, true, t.FA, t.pA);
    s += twowayrmtableline("Factor B:", t.SSB, t.dfB, t.MSB, true, t.FB, t.pB);
    s += twowayrmtableline("A x B:", t.SSAB, t.dfAB, t.MSAB, true, t.FAB, t.pAB);
    s += twowayrmtableline("A x subj:", t.SSAS, t.dfAS, t.MSAS, false, 0, 0);
    s += twowayrmtableline("B x subj:", t.SSBS, t.dfBS, t.MSBS, false, 0, 0);
    s += twowayrmtableline("A x B x sub:", t.SSABS, t.dfABS, t.MSABS, false, 0, 0);
    s += "<b>Total:</b>" + ind(100) + resulttext(t.SST, 6) + ind(200) + std::to_string(t.dfT);
    anova_HTMLText->settext(s);
}
