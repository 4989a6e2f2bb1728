/*
 * Turns a two-column selection into packed coordinate vectors and reports an unusable selection in
 * a dialog. takepattern goes through takepoints first, because the bounding rectangle can only be
 * taken from a non-empty set of points.
 */
#include "spatial/pointselection.h"

#include "platform/dialogs.h"

bool takepoints(const Tcolumns &c, std::vector<double> &x, std::vector<double> &y, std::vector<int> *rows) {
    if (c.numcolumns != 2) {
        dialogs().error("Two columns must be selected");
        return false;
    }
    const Tcolumn &a = *c.columnlist[0], &b = *c.columnlist[1];
    if (a.nall != b.nall) {
        dialogs().error("Equal number of values in the two columns required");
        return false;
    }
    std::vector<double> px, py;
    std::vector<int> pr;
    // The columns are read from index 1. With row 2 of four incomplete, the points come from rows
    // 1, 3 and 4.
    for (int i = 1; i <= a.nall; ++i)
        if (isknown(a.vec[i]) && isknown(b.vec[i])) {
            px.push_back(a.vec[i]);
            py.push_back(b.vec[i]);
            pr.push_back(i);
        }
    if (px.size() < 2) {
        dialogs().error("More than one value pair must be given");
        return false;
    }
    // Filled only after every check, so a refusal here leaves the caller's vectors as they were.
    x = std::move(px);
    y = std::move(py);
    if (rows)
        *rows = std::move(pr);
    return true;
}

bool takepattern(const Tcolumns &c, std::vector<double> &x, std::vector<double> &y, pointpattern::Trectangle &w) {
    if (!takepoints(c, x, y))
        return false;
    // x and y already hold the new points if the area is then refused.
    w = pointpattern::analysisrectangle(x, y);
    // Both sides, not their product, which tiny coordinates underflow to 0.
    if (!(w.maxx - w.minx > 0 && w.maxy - w.miny > 0)) {
        dialogs().error("Zero area");
        return false;
    }
    return true;
}
