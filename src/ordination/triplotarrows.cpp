/*
 * Compares the bounding box of the scores with that of the arrow tips and returns the factor set
 * by the side with the least room.
 */
#include "ordination/triplotarrows.h"

#include <algorithm>
#include <cmath>


namespace {

struct Treach {
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    bool any = false;
};

// The extent of the known points, 1-based.
Treach reach(const TarrayE &x, const TarrayE &y) {
    Treach r;
    const int n = std::min(x.length(), y.length()) - 1;
    for (int i = 1; i <= n; ++i) {
        if (!isknown(x[i]) || !isknown(y[i]) || !std::isfinite(x[i]) || !std::isfinite(y[i]))
            continue;
        // The first known point sets the box, so the origin lies in it only if the points reach
        // around it.
        if (!r.any) {
            r.xlo = r.xhi = x[i];
            r.ylo = r.yhi = y[i];
            r.any = true;
            continue;
        }
        r.xlo = std::min(r.xlo, x[i]);
        r.xhi = std::max(r.xhi, x[i]);
        r.ylo = std::min(r.ylo, y[i]);
        r.yhi = std::max(r.yhi, y[i]);
    }
    return r;
}

} // namespace

double arrowmultiplier(const TarrayE &sx, const TarrayE &sy, const TarrayE &ax, const TarrayE &ay, double fill) {
    const Treach s = reach(sx, sy), a = reach(ax, ay);
    if (!s.any || !a.any)
        return 1;
    // Scores from -2 to 4 and arrows from -0.5 to 0.8 give the ratios 4 and 5; if 4 is the least,
    // a fill of 0.75 returns 3.
    const double ratios[4] = {s.xlo / a.xlo, s.xhi / a.xhi, s.ylo / a.ylo, s.yhi / a.yhi};
    double least = HUGE_VAL;
    for (double q : ratios)
        if (q > 0 && std::isfinite(q))
            least = std::min(least, q);
    return std::isfinite(least) ? fill * least : 1;
}
