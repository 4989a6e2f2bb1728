#include "morphometrics/landmarkdrawing.h"

#include "graph/graphlines.h"
#include "morphometrics/landmarklinks.h"
#include "sheet/sheetservice.h"

namespace {
constexpr TAlphaColor blackcolour = 0xFF000000u;
} // namespace

void addlandmarklinks(grcontext &g, const TarrayE &x, const TarrayE &y, int k) {
    const Tsheetservice *sheet = sheetservice();
    if (sheet == nullptr)
        return;
    for (const std::vector<int> &link : usablelinks(sheet->landmarklinks(), k)) {
        if (link.size() == 2) {
            addline(g, x[link[0]], y[link[0]], x[link[1]], y[link[1]], 1, blackcolour, TStrokeDash::Solid, -1);
            continue;
        }
        grobject o;
        o.otyp = otype::Polygon;
        o.tag = 1;
        o.Color = blackcolour;
        o.fillColor = 0;
        o.style = TStrokeDash::Solid;
        o.colormapped = false;
        o.force_nofill = true;
        for (const int i : link) {
            o.pointlistx.push_back(x[i]);
            o.pointlisty.push_back(y[i]);
        }
        g.grobjects.push_back(std::move(o));
    }
}
