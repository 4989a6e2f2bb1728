// The length of a triplot's explanatory arrows, against vegan's
// ordiArrowMul on a plot whose region is the scores' extent:
//   library(vegan); pdf(NULL)
//   plot(NA, xlim = c(-2, 3), ylim = c(-1, 4), xaxs = "i", yaxs = "i")
//   ordiArrowMul(cbind(c(0.5, -0.8, 0.3), c(0.9, 0.2, -0.6)))   # 1.25
//   plot(NA, xlim = c(-1.5, 2.5), ylim = c(-0.5, 1), xaxs = "i", yaxs = "i")
//   ordiArrowMul(cbind(c(0.2, 0.4), c(0.1, 0.3)))               # 2.5
#include <gtest/gtest.h>

#include <vector>

#include "ordination/triplotarrows.h"

namespace {

TarrayE onebased(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

struct Arrowcase {
    const char *what;
    std::vector<double> sx, sy, ax, ay;
    double multiplier;
};

TEST(Arrowmultiplier, FitsTheArrowsToThreeQuartersOfTheScores) {
    const Arrowcase cases[] = {
        // the scores span the plot region of the R calls; a missing score is
        // left out
        {"arrows to every side", {-2, 3, 0, MISSING}, {0, 0, -1, 4}, {0.5, -0.8, 0.3}, {0.9, 0.2, -0.6}, 1.25},
        {"arrows to one quarter", {-1.5, 2.5}, {-0.5, 1}, {0.2, 0.4}, {0.1, 0.3}, 2.5},
        // nothing to measure against: the arrows keep their own length
        {"no scores", {}, {}, {0.2, 0.4}, {0.1, 0.3}, 1},
        {"arrows of length zero", {-1, 1}, {-1, 1}, {0, 0}, {0, 0}, 1},
    };
    for (const Arrowcase &c : cases)
        EXPECT_DOUBLE_EQ(arrowmultiplier(onebased(c.sx), onebased(c.sy), onebased(c.ax), onebased(c.ay)),
                         c.multiplier)
            << c.what;
}

} // namespace
