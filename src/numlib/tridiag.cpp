/*
 * Computes selected eigenvalues of a symmetric tridiagonal matrix by bisection, and their
 * eigenvectors by inverse iteration. The eigenvalue routine zeroes negligible entries of e2, which
 * splits the matrix into independent blocks, and hands back the values in ascending order, each
 * tagged with its block's number. The eigenvector routine must then get the same e2, w and ind: it
 * finds the blocks again from the zeros in e2 and matches them to the tags. Both ask an optional
 * pacer between steps and return early when it says stop, without setting an error code for it.
 */
#include "numlib/tridiag.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMachep = 1.25e-15;

// p-1 plus the number of eigenvalues of the submatrix p..q below x: the number
// of negative pivots of the LDL' factorisation of T - x I. A zero pivot is
// replaced by one of size |e[i]| / machep, which counts as positive.
int sturmcount(const double *d, const double *e, const double *e2, int p, int q, double x) {
    // Starting at p - 1 makes the count an index into the whole matrix, so each block uses its own
    // slots p..q of the work arrays. The first pivot subtracts e2[p] / 1, so e2[p] must be 0, as
    // the splitting leaves it.
    int s = p - 1;
    double u = 1.0;
    for (int i = p; i <= q; ++i) {
        double v;
        if (u != 0.0)
            v = e2[i] / u;
        else
            v = e2[i] == 0.0 ? 0.0 : std::fabs(e[i]) / kMachep;
        u = d[i] - x - v;
        if (u < 0.0)
            ++s;
    }
    return s;
}

} // namespace

void tridiageigvals(int n, double &eps1, const TarrayE &d, const TarrayE &e, TarrayE &e2, double &lb, double &ub,
                    int m11, int m, TarrayE &w, TarrayI &ind, int &ierr, TarrayE &rv4, TarrayE &rv5, Tpacer *pacer,
                    double percent) {
    const auto goon = [pacer, percent] { return pacer == nullptr || pacer->goon(percent); };
    ierr = 0;
    if (n < 1)
        return;
    ZORV_INDEX_CHECK(n, d.length());
    ZORV_INDEX_CHECK(n, e.length());
    ZORV_INDEX_CHECK(n, e2.length());
    const double *dd = d.data();
    const double *ee = e.data();
    double *ee2 = e2.data();

    // Split at negligible off-diagonal elements and find a Gerschgorin interval
    // holding every eigenvalue.
    double xu = dd[1];
    double x0 = dd[1];
    double u = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double x1 = u;
        u = i != n ? std::fabs(ee[i + 1]) : 0.0;
        xu = std::min(dd[i] - (x1 + u), xu);
        x0 = std::max(dd[i] + (x1 + u), x0);
        // A zero in e2[i] cuts the matrix between rows i - 1 and i; e itself keeps its value. Row
        // 1 has no left neighbour and is zeroed unconditionally, which also satisfies the Sturm
        // count's need for a zero at the start of a block.
        if (i == 1 || std::fabs(ee[i]) <= kMachep * (std::fabs(dd[i]) + std::fabs(dd[i - 1])))
            ee2[i] = 0.0;
    }
    // The interval is widened by a rounding margin that grows with n, so an eigenvalue lying on a
    // computed bound is not lost.
    double x1 = std::max(std::fabs(xu), std::fabs(x0)) * kMachep * n;
    xu -= x1;
    double t1 = xu;
    x0 += x1;
    double t2 = x0;

    // Narrow [t1, t2) by bisection on the whole matrix until it holds exactly
    // the eigenvalues m11 .. m11+m-1.
    auto bisectcount = [&](int target, bool lowerend) -> bool {
        for (;;) {
            const double v = x1;
            x1 = xu + (x0 - xu) * 0.5;
            // An unchanged midpoint means the interval can shrink no further while the count still
            // jumps past the target, as when equal eigenvalues straddle the requested boundary.
            // With eigenvalues 1, 2, 2, 3 and m11 = 3 the target is 2, but the count goes from 1
            // to 3 at x = 2; the search ends with ierr = 3 * 4 + 1 = 13.
            if (x1 == v) {
                ierr = 3 * n + (lowerend ? 1 : 2);
                return false;
            }
            // A stop returns false like a failure, but ierr remains 0, which is how the two
            // differ.
            if (!goon())
                return false;
            const int s = sturmcount(dd, ee, ee2, 1, n, x1);
            if (s < target) {
                xu = x1;
            } else if (s > target) {
                x0 = x1;
            } else {
                if (lowerend) {
                    xu = x1;
                    t1 = x1;
                } else {
                    t2 = x1;
                }
                return true;
            }
        }
    };
    int m1 = m11 - 1;
    if (m1 != 0 && !bisectcount(m1, true)) {
        lb = t1;
        ub = t2;
        return;
    }
    const int m22 = m1 + m;
    if (m22 != n) {
        // The search for the lower end may have pulled x0 down, so the upper end is restored. xu
        // can stay, since it equals t1 and lies below the boundary now sought.
        x0 = t2;
        if (!bisectcount(m22, false)) {
            lb = t1;
            ub = t2;
            return;
        }
    }

    // Each submatrix in turn: its eigenvalues inside [t1, t2), merged into w.
    double *rv4p = rv4.data();
    double *rv5p = rv5.data();
    int q = 0;
    int r = 0;
    int tag = 0;
    while (r != m) {
        ++tag;
        const int p = q + 1;
        xu = dd[p];
        x0 = dd[p];
        u = 0.0;
        // Walks to the last row q of the block and gathers the block's own Gerschgorin interval on
        // the way. At q = n the coupling v is 0, so the loop leaves through the break with q = n
        // and not n + 1.
        for (q = p; q <= n; ++q) {
            const double xprev = u;
            u = 0.0;
            double v = 0.0;
            if (q != n) {
                u = std::fabs(ee[q + 1]);
                v = ee2[q + 1];
            }
            xu = std::min(dd[q] - (xprev + u), xu);
            x0 = std::max(dd[q] + (xprev + u), x0);
            if (v == 0.0)
                break;
        }
        x1 = kMachep * std::max(std::fabs(xu), std::fabs(x0));
        // A tolerance that is not positive is replaced by a negative one, so the next block sees
        // it as unset and derives its own; the bisection takes the absolute value. A positive eps1
        // from the caller is kept for all blocks.
        if (eps1 <= 0.0)
            eps1 = -x1;
        int m2 = 0;
        bool found = true;
        if (p == q) {
            // An isolated root.
            if (t1 > dd[p] || dd[p] >= t2) {
                found = false;
            } else {
                m1 = p;
                m2 = p;
                rv5p[p] = dd[p];
            }
        } else {
            x1 *= (q - p + 1);
            lb = std::max(t1, xu - x1);
            ub = std::min(t2, x0 + x1);
            // m1..m2 are the positions, in the block's numbering, of the eigenvalues inside [lb,
            // ub). For a block of rows 4..6 with none below lb and two below ub, m1 = 3 + 1 = 4
            // and m2 = 3 + 2 = 5.
            m1 = sturmcount(dd, ee, ee2, p, q, lb) + 1;
            m2 = sturmcount(dd, ee, ee2, p, q, ub);
            if (m1 > m2) {
                found = false;
            } else {
                // Bisection for eigenvalues m2 down to m1; every Sturm count
                // also tightens the brackets (rv4 lower, rv5 upper) of the
                // eigenvalues still to come.
                x0 = ub;
                for (int i = m1; i <= m2; ++i) {
                    rv5p[i] = ub;
                    rv4p[i] = lb;
                }
                for (int k = m2; k >= m1; --k) {
                    xu = lb;
                    // A lower bound known for a smaller eigenvalue also holds for the k-th, so the
                    // nearest one raised above lb serves as the start. x0 carries over from the
                    // eigenvalue just found, which bounds this one from above.
                    for (int i = k; i >= m1; --i) {
                        if (xu < rv4p[i]) {
                            xu = rv4p[i];
                            break;
                        }
                    }
                    if (x0 > rv5p[k])
                        x0 = rv5p[k];
                    for (;;) {
                        x1 = (xu + x0) * 0.5;
                        if (x0 - xu <= 2.0 * kMachep * (std::fabs(xu) + std::fabs(x0)) + std::fabs(eps1))
                            break;
                        if (!goon())
                            return;
                        const int s = sturmcount(dd, ee, ee2, p, q, x1);
                        // A count of at least k puts the k-th eigenvalue below x1. Otherwise x1
                        // separates eigenvalues s and s + 1: with k = 5 and s = 3, x1 becomes a
                        // lower bound for the 4th and an upper bound for the 3rd, which saves
                        // steps when their turn comes.
                        if (s >= k) {
                            x0 = x1;
                        } else {
                            xu = x1;
                            if (s >= m1) {
                                rv4p[s + 1] = x1;
                                if (rv5p[s] > x1)
                                    rv5p[s] = x1;
                            } else {
                                rv4p[m1] = x1;
                            }
                        }
                    }
                    rv5p[k] = x1;
                }
            }
        }
        if (found) {
            // Merge rv5[m1..m2] into the ascending w[1..r], tagging each.
            const int s = r;
            r = r + m2 - m1 + 1;
            int j = 1;
            int k = m1;
            // l is the slot being filled, j the next old value and k the next new one. Merging 2
            // into 1, 4 keeps 1, moves 4 to slot 3, writes 2 into slot 2 and stops because no new
            // value is left. On a tie the old value stays first.
            for (int l = 1; l <= r; ++l) {
                if (j <= s) {
                    if (k > m2)
                        break;
                    if (rv5p[k] >= w[l]) {
                        ++j;
                        continue;
                    }
                    for (int i = l + s - j; i >= l; --i) {
                        w[i + 1] = w[i];
                        ind[i + 1] = ind[i];
                    }
                }
                w[l] = rv5p[k];
                ind[l] = tag;
                ++k;
            }
        }
        if (q >= n)
            break;
    }
    // lb and ub served as the limits of single blocks above; the caller gets the interval of the
    // whole selection.
    lb = t1;
    ub = t2;
}

void tridiageigvecs(int nm, int n, const TarrayE &d, const TarrayE &e, const TarrayE &e2, int m, const TarrayE &w,
                    const TarrayI &ind, TarrayE &z, int &ierr, TarrayE &rv1, TarrayE &rv2, TarrayE &rv3,
                    TarrayE &rv4, TarrayE &rv6, Tpacer *pacer, double percent) {
    const auto goon = [pacer, percent] { return pacer == nullptr || pacer->goon(percent); };
    ierr = 0;
    if (m == 0 || n < 1)
        return;
    ZORV_INDEX_CHECK(n, d.length());
    ZORV_INDEX_CHECK(n, e.length());
    ZORV_INDEX_CHECK(n, e2.length());
    ZORV_INDEX_CHECK(static_cast<long long>(m - 1) * nm + n - 1, z.length());
    const double *dd = d.data();
    const double *ee = e.data();
    double *r1 = rv1.data();
    double *r2 = rv2.data();
    double *r3 = rv3.data();
    double *r4 = rv4.data();
    double *r6 = rv6.data();

    // With e2[1] = 0, as the eigenvalue routine leaves it, order is 1 and the roots are taken as
    // ascending. It sets the direction in which coinciding roots are pushed apart below.
    const double order = 1.0 - e2[1];
    double x0 = 0.0;
    double xu = 0.0;
    double u = 0.0;
    double v = 0.0;
    double uk = 0.0;
    double eps2 = 0.0;
    double eps3 = 0.0;
    double eps4 = 0.0;
    int ip = 0;
    int group = 0;
    int q = 0;
    int tag = 0;
    do {
        const int p = q + 1;
        for (q = p; q < n; ++q)
            if (e2[q + 1] == 0.0)
                break;
        ++tag;
        int s = 0; // 0 before the first root of this submatrix; then the
                   // rotating position for a zero iterate
        for (int r = 1; r <= m; ++r) {
            if (ind[r] != tag)
                continue;
            if (!goon())
                return;
            int its = 1;
            double x1 = w[r];
            bool solve = true;
            if (s == 0) {
                xu = 1.0;
                if (p == q) {
                    r6[p] = 1.0;
                    solve = false;
                } else {
                    double norm = std::fabs(dd[p]);
                    ip = p + 1;
                    for (int i = ip; i <= q; ++i)
                        norm += std::fabs(dd[i]) + std::fabs(ee[i]);
                    // Roots closer than eps2 form a group whose vectors are orthogonalised. eps3
                    // stands in for a zero last pivot and separates equal roots; eps4 is the size
                    // of a rescaled iterate. For a block of 4 rows eps4 is 4 * eps3 and the
                    // starting entries uk are 2 * eps3.
                    eps2 = 1.0e-3 * norm;
                    eps3 = kMachep * norm;
                    uk = q - p + 1;
                    eps4 = uk * eps3;
                    uk = eps4 / std::sqrt(uk);
                    s = p;
                    group = 0;
                }
            } else if (std::fabs(x1 - x0) >= eps2) {
                group = 0;
            } else {
                ++group;
                // Equal roots would give the same factorisation and so the same vector. As x0
                // keeps the shifted value, three equal roots t are solved at t, t + eps3 and t + 2
                // * eps3; w is not changed.
                if (order * (x1 - x0) <= 0.0)
                    x1 = x0 + order * eps3;
            }
            if (solve) {
                // Triangular decomposition of T - x1 I with row interchanges;
                // rv1, rv2, rv3 the three diagonals of U, rv4 the multipliers.
                v = 0.0;
                for (int i = p; i <= q; ++i) {
                    r6[i] = uk;
                    if (i != p) {
                        // The larger of e[i] and the current pivot u is taken, so multipliers stay
                        // at most 1 in size. An interchange brings up a row reaching one column
                        // further right, and rv3 holds that extra entry.
                        if (std::fabs(ee[i]) >= std::fabs(u)) {
                            xu = u / ee[i];
                            r4[i] = xu;
                            r1[i - 1] = ee[i];
                            r2[i - 1] = dd[i] - x1;
                            r3[i - 1] = i != q ? ee[i + 1] : 0.0;
                            u = v - xu * r2[i - 1];
                            v = -xu * r3[i - 1];
                            continue;
                        }
                        xu = ee[i] / u;
                        r4[i] = xu;
                        r1[i - 1] = u;
                        r2[i - 1] = v;
                        r3[i - 1] = 0.0;
                    }
                    u = dd[i] - x1 - xu * v;
                    if (i != q)
                        v = ee[i + 1];
                }
                if (u == 0.0)
                    u = eps3;
                r1[q] = u;
                // Back substitution starts at row q with leftovers in u and v; these zeros cancel
                // them. From then on u and v carry the two entries computed last.
                r2[q] = 0.0;
                r3[q] = 0.0;
                for (;;) {
                    if (!goon())
                        return;
                    // Back substitution.
                    for (int i = q; i >= p; --i) {
                        r6[i] = (r6[i] - u * r2[i] - v * r3[i]) / r1[i];
                        v = u;
                        u = r6[i];
                    }
                    // Orthogonalise against the earlier members of the group.
                    int j = r;
                    for (int jj = 1; jj <= group; ++jj) {
                        // Roots of other blocks can lie between those of this one in w, so the
                        // walk back skips foreign tags.
                        do
                            --j;
                        while (ind[j] != tag);
                        const double *zj = z.data() + static_cast<long>(j - 1) * nm;
                        double dot = 0.0;
                        for (int i = p; i <= q; ++i)
                            dot += r6[i] * zj[i - 1];
                        for (int i = p; i <= q; ++i)
                            r6[i] -= dot * zj[i - 1];
                    }
                    double norm = 0.0;
                    for (int i = p; i <= q; ++i)
                        norm += std::fabs(r6[i]);
                    // The iterate started tiny, so growth to an absolute sum of 1 shows that x1 is
                    // close enough to an eigenvalue. xu then scales the vector to length 1.
                    if (norm >= 1.0) {
                        double ss = 0.0;
                        for (int i = p; i <= q; ++i)
                            ss += r6[i] * r6[i];
                        xu = 1.0 / std::sqrt(ss);
                        break;
                    }
                    // After five solves without enough growth the vector is stored as zeros
                    // through xu = 0, and the work goes on with the next root. ierr therefore
                    // names the last root that failed.
                    if (its == 5) {
                        ierr = -r;
                        xu = 0.0;
                        break;
                    }
                    if (norm != 0.0) {
                        xu = eps4 / norm;
                        for (int i = p; i <= q; ++i)
                            r6[i] *= xu;
                    } else {
                        r6[s] = eps4;
                        ++s;
                        if (s > q)
                            s = p;
                    }
                    // Forward substitution with the stored interchanges (an
                    // interchange left rv1[i-1] equal to e[i]).
                    for (int i = ip; i <= q; ++i) {
                        double t = r6[i];
                        // Without an interchange rv1[i-1] holds a pivot strictly larger in size
                        // than e[i], so equality identifies an interchange and no separate flag is
                        // needed. Relaxing the comparison in the factorisation would break this.
                        if (r1[i - 1] == ee[i]) {
                            t = r6[i - 1];
                            r6[i - 1] = r6[i];
                        }
                        r6[i] = t - r4[i] * r6[i - 1];
                    }
                    ++its;
                }
            }
            // Column r of z starts at (r - 1) * nm, counted from 0. The whole column is cleared
            // first because the vector is nonzero only within its block's rows.
            double *zr = z.data() + static_cast<long>(r - 1) * nm;
            for (int i = 0; i < n; ++i)
                zr[i] = 0.0;
            for (int i = p; i <= q; ++i)
                zr[i - 1] = r6[i] * xu;
            x0 = x1;
        }
    } while (q < n);
}
