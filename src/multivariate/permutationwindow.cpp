/*
 * Shared building blocks of the permutation-test windows. permutationpanel creates the report and
 * option controls and stores them in the caller's Tpermutationcontrols, and readpermutations later
 * reads the count field from there. reportline and indexline produce the markup lines of the
 * report, while fillpairgrid lays out the table of group pairs. Refusals travel as strings, empty
 * meaning usable, and accepted turns them into a message and a bool.
 */
#include "multivariate/permutationwindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "anova/ANOVAUnit.h"
#include "frames/analysisframe.h"
#include "multivariate/groupdistances.h"
#include "numlib/distanceindex.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

// Every pointer of p that is set here is valid only after this call, so a window must call it
// before connecting or using those controls. The widgets in own go between the count field and the
// button, in the order given.
QWidget *permutationpanel(Tpermutationcontrols &p, std::initializer_list<QWidget *> own) {
    auto *page = new QWidget;
    p.TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    p.TMSFMXHTMLText1->settext("Computing ...");
    p.corrCombo = named(new QComboBox, "corrCombo");
    for (const Tdistanceindex &d : distanceindexlist())
        p.corrCombo->addItem(qs(d.name));
    p.corrCombo->setCurrentIndex(0);
    p.NEdit = edit("NEdit", "9999");
    p.recomputeButton = button("recomputeButton", "Recompute");
    p.Label1 = named(new QLabel(qs("Similarity index")), "Label1");
    p.Label2 = named(new QLabel(qs("Permutation N:")), "Label2");
    auto *options = new QVBoxLayout;
    // The casts give the braced list a single element type; without them the differing pointer
    // types would not compile.
    for (QWidget *w : {static_cast<QWidget *>(p.Label1), static_cast<QWidget *>(p.corrCombo),
                       static_cast<QWidget *>(p.Label2), static_cast<QWidget *>(p.NEdit)})
        options->addWidget(w);
    for (QWidget *w : own)
        options->addWidget(w);
    options->addWidget(p.recomputeButton);
    options->addStretch();
    auto *row = new QHBoxLayout(page);
    row->addWidget(p.TMSFMXHTMLText1, 1);
    row->addLayout(options);
    return page;
}

bool accepted(const std::string &refusal) {
    if (refusal.empty())
        return true;
    dialogs().error(refusal);
    return false;
}

// The result is empty whenever either check refuses, so a caller can simply give up without a
// message of its own.
std::optional<int> readpermutations(const QLineEdit &NEdit) {
    const std::string text = NEdit.text().toStdString();
    int P = 0;
    if (!trystrtoint(text, P)) {
        dialogs().error("'" + text + "' is not a valid integer value");
        return std::nullopt;
    }
    // A negative count would divide by zero or give p below 0.
    return readcount(NEdit, "Permutation N:");
}

// label and value go in as markup, which lets a label carry italics. Plain text that may contain
// markup characters has to be escaped by the caller, as indexline does.
std::string reportline(const char *label, const std::string &value, int x) {
    return std::string("<b>") + label + "</b><ind x=\"" + std::to_string(x) + "\">" + value + "<br>";
}

std::string indexline(int32_t index, int x) {
    const auto list = distanceindexlist();
    // An index outside the list gives an empty name rather than a read past its end.
    const std::string name = index >= 0 && static_cast<std::size_t>(index) < list.size()
                                 ? list[static_cast<std::size_t>(index)].name
                                 : std::string();
    return reportline("Similarity index:", markupescaped(name), x);
}

// Row 0 and column 0 hold the group names, so groups a and b meet at cell (a, b) with both counted
// from 1: three groups need a 4 by 4 grid. pvals must be filled for every view, because it also
// tells which pairs were tested.
void fillpairgrid(Tresultgrid &g, const Tstrings &names, int k, int view, const TarrayDD &pvals,
                  const TarrayDD &bonfvals, const TarrayDD &stat, const std::vector<std::vector<bool>> &seq,
                  int statdigits) {
    g.setcolcount(k + 1);
    g.setrowcount(k + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    for (int c = 1; c <= k; ++c) {
        g.setcells(c, 0, nameat(names, c));
        g.setcells(0, c, nameat(names, c));
    }
    fillpairs(g, view, pvals, bonfvals, stat, seq, statdigits);
    // Runs after fillpairs so that the blanks replace whatever it wrote for untested pairs. The
    // check is on pvals even when the view shows F or corrected values, and the diagonal is left
    // as fillpairs made it.
    for (int a = 1; a <= k; ++a)
        for (int b = 1; b <= k; ++b)
            if (a != b && pvals[a][b] == PAIR_UNTESTED) {
                g.setcells(a, b, "");
                g.setcellcolor(a, b, 0xFFFFFFFFu);
            }
}

QComboBox *indexcombo(const char *name) {
    auto *c = named(new QComboBox, name);
    for (const Tdistanceindex &d : distanceindexlist())
        c->addItem(qs(d.name));
    c->setCurrentIndex(0);
    return c;
}

// The report has stretch 1 and takes the spare width; the stretch below the options keeps them at
// the top. Without a parent the caller must install the returned row.
QHBoxLayout *reportandoptions(QWidget *report, std::initializer_list<QWidget *> options, QWidget *parent) {
    auto *column = new QVBoxLayout;
    for (QWidget *w : options)
        column->addWidget(w);
    column->addStretch();
    auto *row = parent ? new QHBoxLayout(parent) : new QHBoxLayout;
    row->addWidget(report, 1);
    row->addLayout(column);
    return row;
}
