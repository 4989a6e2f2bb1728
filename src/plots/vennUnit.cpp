/*
 * Draws a Venn diagram of two or three sets from counts in the sheet. takeselection validates the
 * block and sets numsets, haveoutside and arr together; the later steps rely on the three
 * agreeing. plotdrawing freezes the options and returns a function that has diagram2 or diagram3
 * put the counts in the order the layout functions take, then hands the finished layout to
 * drawdiagram. The geometry is worked out by venn2diagram and venn3diagram, so drawdiagram only
 * turns circles, box and texts into graph objects and sets the scale.
 */
#include "plots/vennUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>

#include <array>
#include <string>
#include <vector>

#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphshapes.h"
#include "graph/graphtexts.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "plots/vennlayout.h"
#include "sheet/sheetservice.h"

namespace {

constexpr Tplotframespec vennframe{"vennForm", "Venn diagram", 424, 450, false, true};

constexpr TAlphaColor boxgrey = 0xFFD3D3D3;
constexpr TAlphaColor textblack = 0xFF000000;
// The option panel's width: the paint box's height follows the rest.
constexpr int vennoptionpanelwidth = 216;

} // namespace

TvennForm::TvennForm(QWidget *owner) : Tplotframe(owner, vennframe) {
    proportionalCheck = check("proportionalCheck", "Proportional", true);
    outsideboxCheck = check("outsideboxCheck", "Show \"none\" box");
    numbersCheck = check("numbersCheck", "Numbers", true);
    for (QCheckBox *box : {proportionalCheck, outsideboxCheck, numbersCheck})
        options()->addWidget(box);
    // Connected after the boxes have received their starting states, so building the window
    // triggers no plot.
    connect(proportionalCheck, &QCheckBox::toggled, this, &TvennForm::proportionalCheckChange);
    connect(outsideboxCheck, &QCheckBox::toggled, this, &TvennForm::outsideboxCheckChange);
    connect(numbersCheck, &QCheckBox::toggled, this, &TvennForm::numbersCheckChange);

    helpButton = named(new QPushButton(qs("Help")), "helpButton");
    // Keeps the Enter key from pressing Help: in a dialog, Qt can otherwise make a focused push
    // button the default one.
    helpButton->setAutoDefault(false);
    // The cast is unchecked, so Panel1 must keep a horizontal box layout. Inserting at count - 1
    // puts Help just before the layout's last item.
    auto *buttons = static_cast<QHBoxLayout *>(Panel1->layout());
    buttons->insertWidget(buttons->count() - 1, helpButton);
    connect(helpButton, &QPushButton::clicked, this, &TvennForm::helpButtonClick);
    adjustSize();
}

void TvennForm::helpButtonClick() { showhelppage(*this, "venn.html"); }

bool TvennForm::takeselection(Tsheetservice &sheet) {
    TmyarrayP a;
    if (!sheet.getarray(a, false))
        return false;
    // The layout is read into locals, so a refusal further down leaves the members as they were.
    int sets = 0;
    bool outside = false;
    if (!venn_layout_of_block(a->numrows, a->numcolumns, sets, outside)) {
        dialogs().error("Venn requires either 2 rows and 2 columns (for two sets); or 1 column and "
                        "3 or 4 rows (two sets), or 7 or 8 rows (three sets)");
        return false;
    }
    // Counts of elements: a missing one would enter the areas as a huge
    // number and a negative one as a negative area.
    for (int i = 1; i <= a->numrows; ++i)
        for (int j = 1; j <= a->numcolumns; ++j)
            if (a->arr[i][j] == MISSING) {
                dialogs().error("Missing values not allowed (row " + a->rownames[static_cast<std::size_t>(i - 1)] + ")");
                return false;
            }
    // A second pass, so that a missing value anywhere in the block is reported before any negative
    // one.
    for (int i = 1; i <= a->numrows; ++i)
        for (int j = 1; j <= a->numcolumns; ++j)
            if (a->arr[i][j] < 0) {
                dialogs().error("Negative values not allowed (row " + a->rownames[static_cast<std::size_t>(i - 1)] + ")");
                return false;
            }
    // Set only now that the whole block has passed. diagram2 and diagram3 choose their cells of
    // arr by the layout, so these members must not change separately.
    numsets = sets;
    haveoutside = outside;
    arr = std::move(a);
    return true;
}

void TvennForm::setupcontrols() {
    const QSignalBlocker quiet(outsideboxCheck); // execute plots once afterwards
    // The box needs a count of elements in no set. Without one the option is disabled and cleared,
    // so it does not stay ticked from an earlier selection.
    outsideboxCheck->setEnabled(haveoutside);
    if (!haveoutside)
        outsideboxCheck->setChecked(false);
}

void TvennForm::setupgraph(grcontext &g) {
    g.axes = false;
    g.filledpoly = true;
    g.frame = false;
    g.discretecolorscheme = 1;
}

TvennForm::Tplotdrawing TvennForm::plotdrawing() {
    if (!arr)
        return {};
    // haveoutside is tested here as well, so a box is asked for only when the selection holds its
    // count.
    const Toptions o{numsets, proportionalCheck->isChecked(), outsideboxCheck->isChecked() && haveoutside,
                     numbersCheck->isChecked()};
    // The options are copied, but the counts are read from arr through this: the window and its
    // selection must stay in place until the drawing is done.
    return [this, o](grcontext &g, const Trunhooks &) {
        setscale(g);
        drawdiagram(g, o.sets == 2 ? diagram2(o) : diagram3(o));
    };
}

Tvenndiagram TvennForm::diagram2(const Toptions &o) const {
    const TarrayDD &c = arr->arr;
    double nA, nB, nAB, nNone = 0;
    // In the 2 x 2 table row 1 is inside A and column 1 inside B. The rows 5 3 and 2 10 mean 5 in
    // both, 3 in A alone, 2 in B alone and 10 in neither. The same data as one column read 3, 2,
    // 5, 10.
    if (arr->numcolumns == 2) {
        nAB = c[1][1];
        nA = c[1][2];
        nB = c[2][1];
        nNone = c[2][2];
    } else {
        nA = c[1][1];
        nB = c[2][1];
        nAB = c[3][1];
        // With only three rows nNone keeps its 0.
        if (arr->numrows == 4)
            nNone = c[4][1];
    }
    return venn2diagram(nA, nB, nAB, nNone, o.proportional, o.outsidebox, o.numbers);
}

Tvenndiagram TvennForm::diagram3(const Toptions &o) const {
    const TarrayDD &c = arr->arr;
    // The seven region counts pass on in sheet order, moved from rows 1 to 7 to places 0 to 6. Row
    // 8, if there is one, counts the elements in no set.
    std::array<double, 7> counts;
    for (int i = 0; i < 7; ++i)
        counts[static_cast<std::size_t>(i)] = c[i + 1][1];
    const double nNone = arr->numrows == 8 ? c[8][1] : 0;
    return venn3diagram(counts, nNone, o.proportional, o.outsidebox, o.numbers);
}

void TvennForm::drawdiagram(grcontext &g, const Tvenndiagram &v) const {
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(v.numsets), claBlack);
    makecolors(colours, v.numsets, g);
    for (int i = 0; i < v.numsets; ++i)
        addbubble(g, v.centersx[static_cast<std::size_t>(i)], v.centersy[static_cast<std::size_t>(i)],
                  v.radii[static_cast<std::size_t>(i)], colours[static_cast<std::size_t>(i)], 0, false, 0);
    if (v.box)
        addrect(g, v.boxx1, v.boxy1, v.boxx2, v.boxy2, 0, boxgrey, true);
    // The set names beside their colours, above the diagram: the circles
    // carry no names of their own.
    g.legend = true;
    // emplace starts an empty list, so names from an earlier drawing cannot pile up. legendcolors
    // counts from 1, hence the extra place and the i + 1 below.
    g.legendstringlist.emplace();
    g.legendcolors.setlength(v.numsets + 1);
    for (int i = 0; i < v.numsets; ++i) {
        g.legendstringlist->push_back(std::string(1, static_cast<char>('A' + i)));
        g.legendcolors[i + 1] = colours[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < v.numtexts; ++i) {
        const Tvenntext &t = v.texts[i];
        const std::string text = std::string(t.region) + ": " + floattostr(t.value);
        if (t.align == Tvenntext::left)
            addtext(g, t.x, t.y, 2, textblack, text, true);
        else if (t.align == Tvenntext::right)
            addtextright(g, t.x, t.y, 2, textblack, text, true);
        else
            addtextcenter(g, t.x, t.y, 2, textblack, text, true);
    }
    // The circles' areas and overlaps are the counts: one scale on both axes.
    // With no frame to keep clear of, the diagram fills the plot area along
    // its tighter axis: the extent given is the part equal scales fill.
    g.equalscales = true;
    // Halving before adding keeps the sum within range for very large coordinates.
    const double cx = v.xmin / 2 + v.xmax / 2, cy = v.ymin / 2 + v.ymax / 2;
    // The limits are placed evenly about the centre: an extent from -2 to 4 has its centre at 1
    // and reaches 3 times equalfill to either side.
    const double hx = equalfill * (v.xmax - v.xmin) / 2, hy = equalfill * (v.ymax - v.ymin) / 2;
    g.xscalestart = cx - hx;
    g.xscaleend = cx + hx;
    g.yscalestart = cy - hy;
    g.yscaleend = cy + hy;
    // Must follow equalscales and the four limits, which the setscale call before the drawing did
    // not yet have.
    setscale(g);
}

void TvennForm::resizeEvent(QResizeEvent *event) {
    Tplotframe::resizeEvent(event);
    // The diagram's height follows the window's width, so that resizing
    // keeps the paint box near square.
    const int h = width() - vennoptionpanelwidth;
    // Very narrow windows are left alone, as the height would shrink to nothing or turn negative.
    // The comparison with the present height avoids a needless fixed height, which would set off
    // another layout pass. A window 640 wide gives 424.
    if (h > 50 && PaintBox1->height() != h)
        PaintBox1->setFixedHeight(h);
}
