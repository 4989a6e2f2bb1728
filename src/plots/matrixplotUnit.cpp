/*
 * Draws the selected block as a colour matrix, with optional contours and with labels taken from
 * its row and column names. takeselection keeps the array, and each toggled option calls
 * columnsplot. The drawing finds the range of the present entries, adds matrix and contours, then
 * sets the axes to one unit per row and column.
 */
#include "plots/matrixplotUnit.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "graph/contours.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

namespace {

constexpr TAlphaColor contourblue = 0xFF0000FFu;
constexpr Tplotframespec matrixplotframe{"matrixplotForm", "Matrix plot", 392, 360, true, false};

} // namespace

TmatrixplotForm::TmatrixplotForm(QWidget *owner) : Tplotframe(owner, matrixplotframe) {
    interCheck = check("interCheck", "Interpolate");
    contoursCheck = check("contoursCheck", "Contours");
    xlabelsCheck = check("xlabelsCheck", "Column labels");
    ylabelsCheck = check("ylabelsCheck", "Row labels");
    for (QCheckBox *c : {interCheck, contoursCheck, xlabelsCheck, ylabelsCheck}) {
        options()->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    }
    adjustSize();
}

// The array is fetched into a local, so a failed getarray leaves the kept one in place.
bool TmatrixplotForm::takeselection(Tsheetservice &sheet) {
    TmyarrayP a;
    if (!sheet.getarray(a, false))
        return false;
    arr = std::move(a);
    return true;
}

// Column 3 covers x from 2 to 3, so its label belongs at 2.5, half a unit back.
void TmatrixplotForm::setupgraph(grcontext &g) {
    g.axes = true;
    // Fixed x labels sit at the column centres.
    g.xlabeloffset = -0.5;
}

TmatrixplotForm::Tplotdrawing TmatrixplotForm::plotdrawing() {
    if (!arr)
        return {};
    struct Toptions {
        bool xlabels, ylabels, interpolate, contours;
    };
    const Toptions o{xlabelsCheck->isChecked(), ylabelsCheck->isChecked(), interCheck->isChecked(),
                     contoursCheck->isChecked()};
    // The kept selection, whole until the hand-back, and values: the drawing
    // reads nothing else of the window, which may go meanwhile.
    return [arr = arr.get(), o](grcontext &g, const Trunhooks &hooks) {
        const Tmyarray &a = *arr;
        const int n = a.numrows, k = a.numcolumns;
        g.xlabels = o.xlabels;
        if (g.xlabels) {
            g.M = k;
            // Needs at least k names in colnames; further ones are left out.
            g.xlabelstringlist = std::vector<std::string>(a.colnames.begin(), a.colnames.begin() + k);
        }
        g.ylabels = o.ylabels;
        if (g.ylabels) {
            g.N = n;
            g.ylabelstringlist = std::vector<std::string>(a.rownames.begin(), a.rownames.begin() + n);
        }
        setscale(g);

        // The colour range is that of the present entries, however large; a
        // block with none draws nothing.
        bool any = false;
        double lo = 0, hi = 0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= k; ++j) {
                const double v = a.arr[i][j];
                if (v == MISSING)
                    continue;
                // The first present entry sets both limits. Starting from 0 would pull 0 into the
                // range: 5, 7 and 9 must give 5 to 9, not 0 to 9.
                lo = any ? std::min(lo, v) : v;
                hi = any ? std::max(hi, v) : v;
                any = true;
            }
        if (!hooks.goon(-1))
            return;
        if (any) {
            addmatrix(g, a.arr, 0, -n, k, 0, 0, 0, o.interpolate);
            if (o.contours) {
                if (!hooks.goon(-1))
                    return;
                addcontours(g, a.arr, 0, -n, k, 0, false, TarrayE(), TarrayE(), 10, MISSING, MISSING,
                            g.colorscheme == 0 ? claBlack : contourblue);
            }
        }
        g.colorscale = true;
        g.colorscalemin = lo;
        g.colorscalemax = hi;
        // The limits follow from the block's size, not from its values: 3 rows and 4 columns give
        // x from 0 to 4 and y from -3 to 0.
        g.xscalestart = 0;
        g.xscaleend = k;
        g.yscalestart = -n;
        g.yscaleend = 0;
        g.negativey = true;
        // Called again because the limits have changed since the first call.
        setscale(g);
    };
}
