/*
 * Turns filled coordinates into moved ones and pairs them with their sheet cells. landtransform
 * scales the data, finds the common centroid, then turns and mirrors every point about it, taking
 * angle and signs from the same tables that supply the window's buttons. landtransrefusal belongs
 * before the missing values are filled, landtransform after, and landtranscells takes its result.
 */
#include "morphometrics/landtransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numlib/powerscale.h"
#include "sheet/extraction.h"

const std::vector<Tlandrotationitem> &landrotations() {
    // Built once and kept for the program's life, so references to the entries stay valid.
    static const std::vector<Tlandrotationitem> items{
        {Tlandrotation::none, "0", "rot0Radio", 0.0},
        {Tlandrotation::minus90, "-90", "rotm90Radio", 90.0},
        {Tlandrotation::plus90, "90", "rot90Radio", -90.0},
        {Tlandrotation::half, "180", "rot180Radio", 180.0},
        {Tlandrotation::arbitrary, "Arbitrary", "rotarbRadio", 0.0},
    };
    return items;
}

const std::vector<Tlandflipitem> &landflips() {
    static const std::vector<Tlandflipitem> items{
        {Tlandflip::none, "None", "flipnoneRadio", 1.0, 1.0},
        {Tlandflip::topbottom, "Top-bottom", "fliptopRadio", 1.0, -1.0},
        {Tlandflip::leftright, "Left-right", "flipleftRadio", -1.0, 1.0},
    };
    return items;
}

void sincosdegrees(double degrees, double &s, double &c) {
    // fmod is exact, so a whole number of turns is taken off without error,
    // and the quarter turns are recognised whatever the count of turns.
    const double r = std::fmod(degrees, 360.0);
    // fmod keeps the sign of the angle, which is why each quarter turn is tested in both forms:
    // 450 becomes 90, and -270 is the same turn. A remainder of -0 also equals 0 here.
    if (r == 0.0) {
        s = 0.0, c = 1.0;
    } else if (r == 90.0 || r == -270.0) {
        s = 1.0, c = 0.0;
    } else if (r == 180.0 || r == -180.0) {
        s = 0.0, c = -1.0;
    } else if (r == 270.0 || r == -90.0) {
        s = -1.0, c = 0.0;
    } else {
        const double a = r * std::numbers::pi / 180.0;
        s = std::sin(a);
        c = std::cos(a);
    }
}

std::string landtransrefusal(const Tmyarray &arr) {
    // With 7 columns only the first 6 are checked, so an empty odd last column does not refuse the
    // selection.
    const int used = 2 * (arr.numcolumns / 2);
    for (int j = 1; j <= used; ++j) {
        bool any = false;
        for (int i = 1; i <= arr.numrows && !any; ++i)
            any = isknown(arr.arr[i][j]);
        if (!any)
            return "No values for variable " + nameat(arr.colnames, j);
    }
    return {};
}

namespace {

double turndegrees(const Tlandtransoptions &o) {
    // The table's 0 for this entry is only a placeholder, so the typed angle must be returned
    // before the search.
    if (o.rotation == Tlandrotation::arbitrary)
        return o.angle;
    for (const Tlandrotationitem &r : landrotations())
        if (r.rotation == o.rotation)
            return r.degrees;
    return 0.0;
}

const Tlandflipitem &flipof(Tlandflip f) {
    const auto &items = landflips();
    const auto it = std::find_if(items.begin(), items.end(), [f](const Tlandflipitem &i) { return i.flip == f; });
    // A value not in the table falls back to the first entry, whose signs of 1 mirror nothing.
    return it != items.end() ? *it : items.front();
}

} // namespace

TarrayDD landtransform(const Tmyarray &arr, const Tlandtransoptions &options) {
    const int n = arr.numrows;
    const int k = arr.numcolumns / 2;
    TarrayDD out(n + 1, 2 * k + 1);
    if (n < 1 || k < 1)
        return out;

    // The exponent over the coordinates only: a huge odd last column, which
    // is not moved, must not push the coordinates into the subnormal range.
    double big = 0.0;
    // Infinite and NaN values are passed over, as they would give no usable exponent.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= 2 * k; ++j)
            if (std::isfinite(arr.arr[i][j]))
                big = std::max(big, std::fabs(arr.arr[i][j]));
    const int e = powerscaleexponent(&big, 1);
    const auto scaled = [&](int i, int j) { return std::ldexp(arr.arr[i][j], -e); };

    double sx = 0.0, sy = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j) {
            sx += scaled(i, 2 * j - 1);
            sy += scaled(i, 2 * j);
        }
    // The cast comes first so that the product is formed in double and cannot overflow an int.
    const double points = static_cast<double>(n) * k;
    const double mx = sx / points, my = sy / points;

    double s = 0.0, c = 1.0;
    sincosdegrees(turndegrees(options), s, c);
    const Tlandflipitem &flip = flipof(options.flip);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j) {
            // For points (0, 0) and (2, 0) the centroid is (1, 0), so the second has dx = 1, dy =
            // 0. The "-90" button gives s = 1, c = 0 and the result (0, 1); "Top-bottom" then
            // makes it (0, -1). Mirroring before the turn would leave (0, 1), so the order
            // matters.
            const double dx = scaled(i, 2 * j - 1) - mx;
            const double dy = scaled(i, 2 * j) - my;
            // + 0.0 turns a -0 from a product with a zero sine into 0.
            out[i][2 * j - 1] = std::ldexp(flip.xsign * (dx * c - dy * s), e) + 0.0;
            out[i][2 * j] = std::ldexp(flip.ysign * (dx * s + dy * c), e) + 0.0;
        }
    return out;
}

std::vector<Tcellvalue> landtranscells(const Tmyarray &arr, const TarrayDD &coords) {
    std::vector<Tcellvalue> cells;
    // The sizes come from coords, not arr, so an odd last column gets no cell and is not
    // overwritten.
    const int n = coords.length() - 1;
    const int cols = coords.rowlength() - 1;
    cells.reserve(static_cast<std::size_t>(std::max(0, n)) * static_cast<std::size_t>(std::max(0, cols)));
    // Extracted row 3 of a selection starting at grid row 5 goes to grid row 7; the column is
    // looked up in datacolnums instead of being counted on from the first.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= cols; ++j)
            cells.push_back(Tcellvalue{arr.datacolnums[j], arr.firstrow + i - 1, coords[i][j]});
    return cells;
}
