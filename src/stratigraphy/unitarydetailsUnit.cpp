/*
 * Shows one contradiction between two cliques as a drawing and as a table, on two tabs. The entry
 * is execute, which copies the contradiction and the taxon names into the form; the drawing and
 * the table are both built from these copies, so they must be set first. The check boxes redraw
 * the graph alone, since the table does not depend on them.
 */
#include "stratigraphy/unitarydetailsUnit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "stratigraphy/unitaryresults.h"

namespace {

// The bytes run alpha, red, green, blue from the top, so 0xFFFF0000 is opaque red and 0xFF0000FF
// opaque blue.
constexpr TAlphaColor unitarydetailsblack = 0xFF000000u;
constexpr TAlphaColor unitarydetailsblue = 0xFF0000FFu;
constexpr TAlphaColor red = 0xFFFF0000u;

} // namespace

TuacontdetailForm::TuacontdetailForm(QWidget *owner) : Tform(owner), plot(this, "PaintBox1", 400, 340) {
    setObjectName(QStringLiteral("uacontdetailForm"));
    setWindowTitle(qs("Contradiction details"));

    underclique = named(new QLabel, "underclique");
    overclique = named(new QLabel, "overclique");
    codeCheck = check("codeCheck", "Use taxon labels");
    reproCheck = check("reproCheck", "Reproducibilities");
    graphsetButton = button("graphsetButton", "Graph settings");
    auto *panel = new QWidget;
    QVBoxLayout *side = controlpanel({overclique, underclique, codeCheck, reproCheck});
    side->addStretch(1);
    side->addWidget(graphsetButton);
    panel->setLayout(side);

    contGrid = named(new Tresultgrid, "contGrid");
    contGrid->setcolcount(4);
    contGrid->setrowcount(1);
    contGrid->setfixedcols(0);
    for (int c = 0; c < 4; ++c)
        contGrid->setcolwidth(c, 120);

    PageControl1 = named(new QTabWidget, "PageControl1");
    // The graph must stay the first tab, because copyButtonClick takes index 0 to be the graph.
    PageControl1->addTab(graphpage(plot, panel), qs("Graph"));
    PageControl1->addTab(contGrid, qs("Table"));

    closeButton = button("closeButton", "Close");
    copyButton = button("copyButton", "Copy");
    // Building the layout on this form makes it the parent of the tab widget, which in turn owns
    // its pages, so the destructor has nothing to delete.
    auto *v = new QVBoxLayout(this);
    v->addWidget(PageControl1, 1);
    v->addLayout(buttonrow({closeButton, copyButton}));

    connect(codeCheck, &QCheckBox::toggled, this, &TuacontdetailForm::graphplot);
    connect(reproCheck, &QCheckBox::toggled, this, &TuacontdetailForm::graphplot);
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(copyButton, &QPushButton::clicked, this, &TuacontdetailForm::copyButtonClick);
    resize(541, 409);
}

TuacontdetailForm::~TuacontdetailForm() = default;

// May be called again on an open form: the new contradiction replaces the old one in labels, graph
// and table, and raise brings the window to the front.
void TuacontdetailForm::execute(const contraT &contradiction, const std::vector<std::string> &names) {
    contra = contradiction;
    colnames = names;
    underclique->setText(QString::fromStdString(std::to_string(contra.cliq1) + ": " + contra.levelabel1));
    overclique->setText(QString::fromStdString(std::to_string(contra.cliq2) + ": " + contra.levelabel2));
    show();
    graphplot();
    fillgrid();
    raise();
}

void TuacontdetailForm::graphplot() {
    const Tcontradictionpicture pic =
        contradictionpicture(contra, colnames, codeCheck->isChecked(), reproCheck->isChecked());
    grcontext &g = plot.start([](grcontext &c) { c.axes = false; });
    for (const Tcontradictionlabel &l : pic.labels)
        addtext(g, l.x, l.y, 1, unitarydetailsblack, l.text, true);
    for (const Tcontradictionline &l : pic.lines)
        addline(g, l.x1, l.y1, l.x2, l.y2, 0, unitarydetailsblue, l.dotted ? TStrokeDash::Dot : TStrokeDash::Dash, -1);
    for (const Tcontradictionlabel &l : pic.reprolabels)
        addtext(g, l.x, l.y, 2, red, l.text, true);
    // Fixed limits keep the frame the same for every contradiction: the unit square gets a margin
    // of 0.2 on each side, within a span of 1.4.
    g.xscalestart = -0.2;
    g.xscaleend = 1.2;
    g.yscalestart = -0.2;
    g.yscaleend = 1.2;
    setscale(g);
    plot.finish();
}

void TuacontdetailForm::fillgrid() {
    const Tuagrid t = contradictiongrid(contra, colnames);
    Tresultgrid &g = *contGrid;
    // Updates are held back so that the grid repaints once, not cell by cell.
    g.setUpdatesEnabled(false);
    g.setrowcount(t.rowcount());
    // Clears text left from an earlier contradiction. Only the row count follows the new table;
    // the columns stay at the four set in the constructor.
    g.clearcells();
    for (int r = 0; r < t.rowcount(); ++r)
        for (int c = 0; c < t.columns; ++c)
            g.setcells(c, r, t.cell(c, r));
    g.setUpdatesEnabled(true);
}

void TuacontdetailForm::copyButtonClick() {
    if (PageControl1->currentIndex() == 0) {
        // Without a clipboard the image is silently not copied.
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setImage(plot.bitmap);
    } else
        copytexttoclipboard(gridtotext(*contGrid));
}
