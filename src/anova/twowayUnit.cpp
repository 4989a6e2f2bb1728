/*
 * Runs a two-way ANOVA on the current selection and shows it as a report, a plot of cell means and
 * a table of Tukey comparisons. A selection passes checkselection, computeresults hands the
 * calculation to a task, and showresults receives the outcome, stores it and fills the three
 * pages. The stored result, model and cell means are the shared state: posthoc draws from them
 * alone, so changing the post hoc view needs no new computation. They must therefore be stored
 * before any page is drawn.
 */
#include "anova/twowayUnit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec twowayspec{"twowayANOVAForm", "Two-way ANOVA", "twowayanova.html", Tanalysisdata::array};

std::string n6(double x) { return resulttext(x, 6); }
std::string n4(double x) { return resulttext(x, 4); }

// One line of the ANOVA table; F and p only where given.
std::string tableline(const std::string &label, double SS, int df, double MS, bool hasMS, bool test, double F,
                      double p) {
    // The label goes in as markup, so callers escape user-supplied names first. The offsets 100 to
    // 450 must stay equal to those in tablehead, or figures and headings drift apart.
    std::string s = "<b>" + label + "</b>" + ind(100) + n6(SS) + ind(200) + std::to_string(df);
    if (hasMS)
        s += ind(250) + n6(MS);
    if (test)
        s += ind(350) + n4(F) + ind(450) + n4(p);
    return s + "<br>";
}

void toomanypairs() {
    dialogs().error("Too many pairs for the post hoc table (at most " + std::to_string(maxposthocpairs) + ")");
}

// The rows of the selection: data value and level codes.
Ttwowayrows rowsof(const Tmyarray &a) {
    // Turns the selection's 1-based rows into 0-based vectors. Rows with a missing value are kept,
    // because twowayanova skips them itself and counts them for the report's "left out" line.
    Ttwowayrows r;
    r.x.reserve(static_cast<std::size_t>(a.numrows));
    r.a.reserve(static_cast<std::size_t>(a.numrows));
    r.b.reserve(static_cast<std::size_t>(a.numrows));
    for (int i = 1; i <= a.numrows; ++i) {
        r.x.push_back(a.arr[i][1]);
        r.a.push_back(a.group1nums[i]);
        r.b.push_back(a.group2nums[i]);
    }
    return r;
}

const std::string tablehead = "<b>" + ind(100) + "Sum of sqrs" + ind(200) + "df" + ind(250) + "Mean square" + ind(350) +
                              "<i>F</i>" + ind(450) + "<i>p</i> (same)</b><br>";

} // namespace

TtwowayANOVAForm::TtwowayANOVAForm(QWidget *owner) : Tanalysisframe(owner, twowayspec), graph(this, means) {
    // The entries follow the order of Ttwowaymodel, since computeresults casts the index straight
    // to that enum.
    anovaCombo = combo("anovaCombo", {"Fixed effects", "Random effects", "Nested"});
    // posthoc decodes these positions by arithmetic: 0 and 1 are factor A, 2 and 3 factor B, odd
    // ones show Q, and 4 is the interaction table. Reordering them means changing that code too.
    posthocCombo = combo("posthocCombo", {"Factor A, p values", "Factor A, Q values", "Factor B, p values",
                                          "Factor B, Q values", "Interactions"});
    anova_HTMLText = named(new Treporttext, "anova_HTMLText");
    TMSFMXGrid2 = named(new Tresultgrid, "TMSFMXGrid2");
    TMSFMXGrid2->horizontalHeader()->setDefaultSectionSize(100);
    TMSFMXGrid2->verticalHeader()->setDefaultSectionSize(20);
    TMSFMXGrid2->setSelectionMode(QAbstractItemView::NoSelection);

    auto *posthocpage = new QWidget;
    {
        auto *col = new QVBoxLayout(posthocpage);
        col->addLayout(buttonrow({posthocCombo}));
        col->addWidget(TMSFMXGrid2, 1);
    }
    addpage("Two-way ANOVA", {nullptr, anova_HTMLText}, anova_HTMLText);
    addpage("Graph of means", {nullptr, nullptr, &graph.plot}, graph.page);
    addpage("Tukey's post-hoc", {TMSFMXGrid2}, posthocpage);
    TabControl1->setCurrentIndex(0);
    // The model sits in the bottom panel, beside the buttons.
    static_cast<QHBoxLayout *>(Panel1->layout())->addWidget(anovaCombo);

    addcomputecontrol(anovaCombo);
    // The model changes the F denominators and, when nested, the coding of B, so the whole
    // analysis runs again; without a selection there is nothing to run.
    connect(anovaCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (arr)
            rerun();
    });
    // Only the table is redrawn here, and only once a result has been stored.
    connect(posthocCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (computed_)
            posthoc();
    });
    resize(701, 449);
}

bool TtwowayANOVAForm::checkselection() {
    if (arr->numrows < 4 || arr->numcolumns != 1 || arr->numgroups != 2) {
        dialogs().error("Must have at least 4 rows and exactly 3 columns (two group columns, one data)");
        return false;
    }
    // A "?" level has no code to size the cell tables by.
    for (int i = 1; i <= arr->numrows; ++i)
        if (arr->arr[i][1] != MISSING && (arr->group1nums[i] == MISSING_INT || arr->group2nums[i] == MISSING_INT)) {
            // Only a row with a data value is refused; an unknown level beside a missing value
            // does no harm, as the computation never uses that row's codes.
            dialogs().error("Group column can not contain unknown values");
            return false;
        }
    // The product is formed in 64 bits: 50000 by 50000 levels would overflow a 32-bit int and
    // could slip under the limit.
    if (static_cast<long long>(arr->numgroups1) * arr->numgroups2 > maxtwowaycells) {
        dialogs().error("Too many level combinations (at most " + std::to_string(maxtwowaycells) + ")");
        return false;
    }
    return true;
}

// True means the task was started, not that results exist. The model is captured by value, so the
// outcome is shown under the model it was computed with.
bool TtwowayANOVAForm::computeresults() {
    const auto model = static_cast<Ttwowaymodel>(anovaCombo->currentIndex());
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Ttwowayanova>([a = arr.get(), model](const Trunhooks &) { return twowayanova(rowsof(*a), model); },
                            [this, model](Ttwowayanova &t) { showresults(t, model); });
    return true;
}

void TtwowayANOVAForm::showresults(Ttwowayanova &t, Ttwowaymodel model) {
    if (t.status == Ttwowayanova::refused) {
        dialogs().error(t.error);
        refuseselection();
        return;
    }
    if (t.emptycellmessage)
        dialogs().error("One or more groups is empty, perhaps try nested ANOVA");
    // The means are copied out before t is moved into result_; after that move the code reads
    // result_ instead of t.
    Tcellmeans m;
    m.meang = t.meang;
    m.r = t.r;
    m.c = t.c;
    m.anames = arr->group1names;
    m.bnames = arr->group2names;
    m.aname = arr->group1name;
    m.bname = arr->group2name;
    if (model == Ttwowaymodel::nested) {
        // The recoded B levels within A are positions, not named levels.
        m.bnames.clear();
        for (int b = 1; b <= t.c; ++b)
            m.bnames.push_back(std::to_string(b));
    }
    m.dataname = arr->colnames.empty() ? "" : arr->colnames[0];
    keep(means, std::move(m));
    keep(result_, std::move(t));
    keep(model_, model);
    keep(computed_, true);
    // A failed analysis has an empty cell and no sums of squares, so the table would show only
    // defaults.
    if (result_.status == Ttwowayanova::failed)
        anova_HTMLText->settext("FAIL");
    else
        report(result_, model);
    posthoc();
    graph.columnsplot();
}

void TtwowayANOVAForm::report(const Ttwowayanova &t, Ttwowaymodel model) {
    const std::string A = markupescaped(arr->group1name), B = markupescaped(arr->group2name);
    std::string s = tablehead;
    s += tableline(A + ":", t.SSA, t.dfA, t.MSA, true, true, t.FA, t.pA);
    if (model == Ttwowaymodel::nested) {
        // Nested B absorbs the interaction, so no separate line follows. With 3 A levels and 2 B
        // levels its df is 3 x 1 = 3, the crossed model's 1 for B plus 2 for interaction.
        s += tableline(B + "(" + A + "):", t.SSB, t.dfB, t.MSB, true, true, t.FB, t.pB);
    } else {
        s += tableline(B + ":", t.SSB, t.dfB, t.MSB, true, true, t.FB, t.pB);
        s += tableline("Interaction:", t.SSI, t.dfI, t.MSI, true, true, t.FI, t.pI);
    }
    // Within and Total have no F test; the zeros passed for them are never printed.
    s += tableline("Within:", t.SSW, t.dfW, t.MSW, true, false, 0, 0);
    s += tableline("Total:", t.SST, t.dfT, 0, false, false, 0, 0);
    // The sums come from weighted cell and marginal means: with unequal cells
    // that is not the least-squares decomposition, and the user must know.
    if (!t.balanced)
        s += "<br>Unbalanced design (unequal N): the main effects are not adjusted for each other, and the sums of "
             "squares need not add up to the total<br>";
    if (t.leftout > 0)
        s += "<br>" + std::to_string(t.leftout) + (t.leftout == 1 ? " missing value" : " missing values") +
             " left out of column " + markupescaped(arr->colnames.empty() ? "" : arr->colnames[0]) + "<br>";
    if (model == Ttwowaymodel::random) {
        if (t.balanced) {
            auto line = [](const std::string &label, double v) {
                return "<b>" + label + "</b>" + ind(150) + n6(v) + "<br>";
            };
            // Components are shown as computed and can be negative: an interaction mean square of
            // 3, a within mean square of 5 and 2 values per cell give (3 - 5) / 2 = -1.
            s += "<br><b>Components of variance:</b><br>";
            s += line("Var(" + A + "):", t.varA);
            s += line("Var(" + B + "):", t.varB);
            s += line("Var(" + A + " x " + B + "):", t.varAB);
            s += line("Var(error):", t.varE);
        } else {
            s += "<br>Unbalanced design (unequal N), components of variance not available<br>";
        }
    }
    anova_HTMLText->settext(s);
}

void TtwowayANOVAForm::posthoc() {
    const Ttwowayanova &t = result_;
    Tresultgrid &g = *TMSFMXGrid2;
    const bool hide = model_ == Ttwowaymodel::nested;
    // Set on every call, so the grid returns when the user leaves the nested model.
    g.setVisible(!hide);
    if (hide)
        return;
    const bool failed = t.status != Ttwowayanova::ok;
    const int view = posthocCombo->currentIndex();
    g.clearcells();
    // Colours of the earlier view go with its texts.
    for (int row = 0; row < g.rowcount(); ++row)
        for (int col = 0; col < g.colcount(); ++col)
            g.setcellcolor(col, row, 0);
    if (view == 4) {
        // Only cells sharing a level are paired: a 2 by 3 design has 6 pairs within rows and 3
        // within columns, 9 of the 15 possible.
        const long long npairs = unconfoundedpairs(t.r, t.c);
        g.setfixedcols(0);
        g.setcolcount(4);
        // Decided before tukeycells is called, so an oversized list is never built.
        const bool toomany = npairs > maxposthocpairs;
        g.setrowcount(failed || toomany ? 1 : static_cast<int>(npairs) + 1);
        g.setcells(2, 0, "Q");
        g.setcells(3, 0, "p");
        if (toomany)
            toomanypairs();
        if (failed || toomany)
            return;
        // The names of the shown analysis, not those of a new selection
        // that waits for its own.
        auto cellname = [this](int a, int b) {
            return means.anames[static_cast<std::size_t>(a - 1)] + "-" + means.bnames[static_cast<std::size_t>(b - 1)];
        };
        int row = 0;
        for (const Tposthocpair &p : tukeycells(t)) {
            ++row;
            g.setcells(0, row, cellname(p.a1, p.b1));
            g.setcells(1, row, cellname(p.a2, p.b2));
            g.setcells(2, row, n4(p.Q));
            for (int col = 0; col <= 2; ++col)
                g.setcellcolor(col, row, claWhite);
            setpcell(g, 3, row, p.p, 4);
        }
        return;
    }
    const bool factorB = view >= 2, showQ = view % 2 == 1;
    const std::vector<std::string> &names = factorB ? means.bnames : means.anames;
    const int k = factorB ? t.c : t.r;
    // 447 levels give 99681 pairs and fit; 448 give 100128 and are refused.
    if (static_cast<long long>(k) * (k - 1) / 2 > maxposthocpairs) {
        g.setcolcount(1);
        g.setrowcount(1);
        toomanypairs();
        return;
    }
    g.setcolcount(k + 1);
    g.setrowcount(k + 1);
    g.setfixedcols(1);
    for (int i = 1; i <= k; ++i) {
        // A level without a stored name gets a blank heading instead of an index past the end.
        const std::string name = i <= static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i - 1)] : "";
        g.setcells(i, 0, name);
        g.setcells(0, i, name);
    }
    // The headings stay, but without a completed analysis there are no comparisons to enter.
    if (failed)
        return;
    for (int i = 1; i <= k; ++i)
        g.setcellcolor(i, i, claWhite);
    for (const Tposthocpair &p : tukeylevels(t, factorB)) {
        // tukeylevels returns each pair once with i < j, so it is written on both sides of the
        // diagonal.
        for (auto [col, row] : {std::pair{p.i, p.j}, std::pair{p.j, p.i}}) {
            g.setcells(col, row, n4(showQ ? p.Q : p.p));
            // The colour follows p even when Q is displayed, and a MISSING p is never marked
            // significant.
            g.setcellcolor(col, row, p.p != MISSING && p.p < 0.05 ? significantcolor : claWhite);
        }
    }
}
