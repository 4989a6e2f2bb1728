/*
 * Fills a plot context with the shapes of a correlation matrix; the caller renders it. Labels and
 * colour settings come first, then one pass over the pairs, then the axis range. Within a cell the
 * order of the steps matters: a skipped pair leaves before any mark is added, and a blanked one
 * before its circle or ellipse.
 */
#include "univariate/correlationplot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphshapes.h"
#include "graph/graphtexts.h"

namespace {

constexpr TAlphaColor correlationplotboxgrey = 0xFFD3D3D3u;

} // namespace

void correlationplot(grcontext &grc, const TarrayDD &rvals, const TarrayDD &pvals, int N, const Tstrings &names,
                     const Tcorrplotoptions &opt) {
    // Positions count from 1 but the list from 0; a list shorter than N gives empty labels instead
    // of a read past its end.
    auto name = [&](int i) {
        return i >= 1 && static_cast<std::size_t>(i) <= names.size() ? names[static_cast<std::size_t>(i - 1)]
                                                                    : std::string();
    };
    for (int i = 1; i <= N; ++i)
        addtoplabel(grc, i - 0.5, N - 1, 10, claBlack, name(i));
    grc.xlabels = true;
    grc.M = 0;
    grc.xlabeloffset = N - 0.5;
    grc.ylabels = true;
    grc.N = N;
    std::vector<std::string> rows;
    for (int i = 1; i <= N; ++i)
        rows.push_back(name(i));
    grc.ylabelstringlist = std::move(rows);
    grc.colorscale = true;
    grc.colorscalemin = -1;
    grc.colorscalemax = 1;
    grc.colorscheme = 4;
    grc.filledpoly = true;
    grc.grid = true;

    // The number of distinct pairs, the Bonferroni factor: N = 5 gives 10.
    const double pairs = N * (N - 1) / 2.0;
    for (int i = 1; i <= N; ++i)
        for (int k = 1; k <= N; ++k) {
            const bool diag = k == i;
            // The diagonal is never read from the matrices: its r of 1 and p of 0 make it
            // significant, so it can be boxed but not crossed or blanked.
            const double r = diag ? 1 : rvals[i][k];
            if (r == MISSING || (diag && !opt.diagonal) || (k > i && !opt.lower))
                continue;
            double p = diag ? 0 : pvals[i][k];
            // MISSING must not be scaled, or the later tests would no longer recognise it. With 10
            // pairs, p = 0.01 becomes 0.1 and loses its significance.
            if (opt.bonferroni && p != MISSING)
                p = std::min(1.0, p * pairs);
            // A pair without p (MISSING) counts as not significant.
            const bool significant = p < 0.05, notsignificant = p > 0.05;
            // Rows count from the top while y grows upwards: for N = 5, pair (2, 1) has its corner
            // at (1, 4).
            const double x0 = i - 1, y0 = N - k; // lower left corner
            if (opt.significance == Tcorrsignificance::boxed && significant)
                addrect(grc, x0 + 0.05, y0 + 0.05, x0 + 0.95, y0 + 0.95, 1, correlationplotboxgrey, false);
            if (opt.significance == Tcorrsignificance::crossed && notsignificant) {
                addline(grc, x0 + 0.2, y0 + 0.2, x0 + 0.8, y0 + 0.8, 3, claBlack, TStrokeDash::Solid, -1);
                addline(grc, x0 + 0.2, y0 + 0.8, x0 + 0.8, y0 + 0.2, 3, claBlack, TStrokeDash::Solid, -1);
            }
            // A p of exactly 0.05 is neither significant nor not significant, so its shape stays
            // and it gets no box or cross.
            if (opt.significance == Tcorrsignificance::blank && notsignificant)
                continue;
            const double cx = x0 + 0.5, cy = y0 + 0.5;
            if (!opt.ellipses) {
                addcolcircle(grc, cx, cy, 0.45 * std::fabs(r), r, 2, false);
            } else if (r > 0.9999) {
                // Near |r| = 1 the ellipse's short radius shrinks towards 0, so a diagonal line
                // stands in for it.
                addline(grc, x0 + 0.2, y0 + 0.2, x0 + 0.8, y0 + 0.8, 2, valuetocolor(grc, 1), TStrokeDash::Solid, 2);
            } else if (r < -0.9999) {
                addline(grc, x0 + 0.2, y0 + 0.8, x0 + 0.8, y0 + 0.2, 2, valuetocolor(grc, -1), TStrokeDash::Solid,
                        2);
            } else {
                const double a = std::fabs(r);
                // The short radius falls as |r| grows: r = 0 gives a full circle of 0.45, r = 0.6
                // gives 0.45 * sqrt(0.4 / 1.6) = 0.225. The sign of r sets only the tilt and the
                // colour.
                addellipse(grc, cx, cy, 0.45, 0.45 * std::sqrt((1 - a) / (1 + a)),
                           r >= 0 ? std::numbers::pi / 4 : -std::numbers::pi / 4, 1, valuetocolor(grc, r),
                           TStrokeDash::Solid, 0, false, false);
            }
        }
    grc.xscalestart = 0;
    grc.yscalestart = 0;
    grc.xscaleend = N;
    grc.yscaleend = N;
}
