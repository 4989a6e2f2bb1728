/*
 * Draws values against lag in a chosen style and lists such values in a grid. startcorrelogram
 * reads the style box at each call, so a new choice shows only once redraw leads to another call.
 * filllagtable instead gives the grid a function that looks numbers up on demand through pointers
 * to the caller's vectors.
 */
#include "frames/correlogrampage.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <string>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphseries.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

QComboBox *correlogramstyle(QWidget *owner, QVBoxLayout *panel, std::function<void()> redraw) {
    QComboBox *style = combo("plotCombo", {"Line", "Bars", "Points"});
    panel->addWidget(labelled("Plot style", style));
    // Connected after the box has its items, so filling it triggers no redraw.
    QObject::connect(style, &QComboBox::currentIndexChanged, owner, [redraw = std::move(redraw)] { redraw(); });
    return style;
}

grcontext &startcorrelogram(Tplotpage &page, const Tcorrelogram &c, const QComboBox &style) {
    grcontext &g = page.start([&c](grcontext &s) {
        s.axes = true;
        s.xlabels = false;
        s.xlabeltext = "Lag";
        s.ylabeltext = c.ylabel;
    });
    const TarrayE &r = *c.values;
    switch (style.currentIndex()) {
    case 1: {
        // One colour per bar; index 0 is skipped as the values start at 1.
        TarrayCol colours(r.length());
        for (int i = 1; i < r.length(); ++i)
            colours[i] = c.linecolour;
        addbars(g, r, c.firstlag, 1, 1, colours, false);
        break;
    }
    case 2:
        adddotseries(g, r, c.firstlag, c.pointcolour, false);
        break;
    default:
        addlineseries(g, r, c.firstlag, c.linecolour, TStrokeDash::Solid, false);
    }
    return g;
}

void filllagtable(Tresultgrid &t, std::initializer_list<const char *> titles, int first,
                  std::initializer_list<const std::vector<double> *> series) {
    // The first series sets the row count, so the list must not be empty; the column count is the
    // grid's own, set beforehand.
    const auto n = static_cast<int>((*series.begin())->size());
    // Written as they are shown or copied, from the series themselves.
    setcelltext(t, t.colcount(), n + 1,
                [heads = std::vector<std::string>(titles.begin(), titles.end()),
                 values = std::vector<const std::vector<double> *>(series), first](int col, int row) -> std::string {
                    const auto c = static_cast<std::size_t>(col);
                    if (row == 0)
                        return c < heads.size() ? heads[c] : std::string();
                    // With first = -3, row 1 shows lag -3 and row 4 lag 0.
                    if (col == 0)
                        return std::to_string(first + row - 1);
                    // Column c reads series c - 1; columns past the last series stay blank.
                    if (c > values.size())
                        return {};
                    return resulttext((*values[c - 1])[static_cast<std::size_t>(row - 1)], 5);
                });
}
