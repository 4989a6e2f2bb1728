/*
 * Computes a deformation drawing in one pass: two configurations are chosen, a spline is fitted
 * that carries the first onto the second, and box, rectangle, grid and strains follow from them.
 * Each stage reads what the previous one stored in the result, so their order is fixed and a
 * refusal returns at once. Nothing is remembered here between drawings: the box comes in as an
 * argument and goes out in the result.
 */
#include "morphometrics/landtps.h"

#include <algorithm>
#include <cmath>

#include "numlib/svd.h"

int landtpslandmarks(const Tmyarray &arr) { return arr.numcolumns / 2; }

void landmeanshape(const Tmyarray &arr, int k, TarrayE &x, TarrayE &y) {
    x = TarrayE(k + 1);
    y = TarrayE(k + 1);
    for (int c = 1; c <= 2 * k; ++c) {
        double sum = 0;
        int known = 0;
        for (int r = 1; r <= arr.numrows; ++r)
            if (isknown(arr.arr[r][c])) {
                sum += arr.arr[r][c];
                ++known;
            }
        // Columns 5 and 6 both map to landmark 3, the odd one to x and the even one to y.
        const double mean = known > 0 ? sum / known : MISSING;
        (c % 2 == 1 ? x : y)[(c + 1) / 2] = mean;
    }
}

void landtpsrectangle(const Tlandtpsbox &box, bool extendx, bool extendy, double &x0, double &y0, double &x1,
                      double &y1) {
    const double w = box.xend - box.xstart, h = box.yend - box.ystart;
    const double fx = extendx ? 1.5 : 1.25, fy = extendy ? 1.5 : 1.25;
    // Each edge is measured from the opposite side of the box: for a box from 0 to 10 and a factor
    // of 1.25, x0 is 10 - 12.5 = -2.5 and x1 is 12.5.
    x0 = box.xend - fx * w;
    x1 = box.xstart + fx * w;
    y0 = box.yend - fy * h;
    y1 = box.ystart + fy * h;
}

Tprincipalstrain principalstrain(const Ttps &f, double x, double y, int &error) {
    Tprincipalstrain s;
    const Tjacobian2 J = tpsjacobian(f, x, y);
    // The images of the triangle's sides along x and along y.
    const double ax = J.j[0][0], ay = J.j[1][0], bx = J.j[0][1], by = J.j[1][1];
    const double a2 = ax * ax + ay * ay;
    // This is the complex quotient b / a, which removes the rotation and scale of the image's
    // baseline. The identity gives u = -0.5, v = 1 and so a unit matrix; a stretch by 2 along y
    // gives v = 2 and strains 2 and 1.
    const double u = (ax * bx + ay * by) / a2 - 0.5, v = (ax * by - ay * bx) / a2;
    const double u0 = -0.5, v0 = 1;
    if (!(a2 > 0) || !std::isfinite(u) || !std::isfinite(v))
        return s;
    TarrayDD T(3, 3), V(3, 3);
    TarrayE w(3);
    T[1][1] = 1;
    T[1][2] = (u - u0) / v0;
    T[2][1] = 0;
    T[2][2] = v / v0;
    int failed = 0;
    svdecomp(T, 2, 2, w, V, failed);
    if (failed != 0) {
        error = failed;
        return s;
    }
    // The order of the singular values is not relied on, so the larger one is picked here together
    // with its column of T, which now holds the axes.
    int major = 1, minor = 2;
    if (w[1] < w[2])
        std::swap(major, minor);
    s.s1 = w[major];
    s.s2 = w[minor];
    s.u1x = T[1][major];
    s.u1y = T[2][major];
    s.u2x = T[1][minor];
    s.u2y = T[2][minor];
    s.ok = true;
    return s;
}

namespace {

// The row's configuration; false, with the refusal in r, when a coordinate
// of it is missing.
bool specimen(const Tmyarray &arr, int row, int k, TarrayE &x, TarrayE &y, Tlandtps &r) {
    x = TarrayE(k + 1);
    y = TarrayE(k + 1);
    for (int i = 1; i <= k; ++i) {
        x[i] = arr.arr[row][2 * i - 1];
        y[i] = arr.arr[row][2 * i];
        if (!isknown(x[i]) || !isknown(y[i])) {
            r.failure = Tlandtpsfailure::missing;
            // Rows count from 1 but rownames from 0.
            const std::size_t at = static_cast<std::size_t>(row - 1);
            r.message = "Missing values not allowed (row " + (at < arr.rownames.size() ? arr.rownames[at] : "") + ")";
            return false;
        }
    }
    return true;
}

} // namespace

Tlandtps landtps(const Tmyarray &arr, const Tlandtpsoptions &o, const Tlandtpsbox &kept) {
    Tlandtps r;
    r.box = kept;
    const int k = r.k = landtpslandmarks(arr);
    if (o.from == 0)
        landmeanshape(arr, k, r.fx, r.fy);
    else if (!specimen(arr, o.from, k, r.fx, r.fy, r))
        return r;
    if (!specimen(arr, o.to, k, r.tx, r.ty, r))
        return r;

    if (!tpsfit(r.fx, r.fy, r.tx, r.ty, k, r.spline)) {
        r.failure = Tlandtpsfailure::singular;
        r.message = "Error in Gauss - singular matrix";
        return r;
    }

    // A mean-shape drawing measures the box anew; a specimen drawing does so only when none is
    // kept yet.
    if (o.from == 0 || !kept.kept) {
        Tlandtpsbox &b = r.box;
        b.kept = true;
        b.xstart = b.xend = r.tx[1];
        b.ystart = b.yend = r.ty[1];
        for (int i = 1; i <= k; ++i)
            for (const auto &[x, y] : {std::pair{r.fx[i], r.fy[i]}, std::pair{r.tx[i], r.ty[i]}}) {
                b.xstart = std::min(b.xstart, x);
                b.xend = std::max(b.xend, x);
                b.ystart = std::min(b.ystart, y);
                b.yend = std::max(b.yend, y);
            }
    }
    landtpsrectangle(r.box, o.extendx, o.extendy, r.x0, r.y0, r.x1, r.y1);
    if (o.grid)
        tpsgrid(r.spline, r.x0, r.y0, r.x1, r.y1, std::max(o.gridlines, 2), o.factors, r.grid);

    if (o.strains) {
        // One flag serves the whole loop, since principalstrain writes it only on failure. A
        // failed landmark still adds its entry, which keeps index i - 1 valid.
        int error = 0;
        for (int i = 1; i <= k; ++i)
            r.strains.push_back(principalstrain(r.spline, r.fx[i], r.fy[i], error));
        r.strainfailed = error != 0;
    }
    return r;
}
