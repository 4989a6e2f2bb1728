#include "numlib/twosample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/matrixutil.h"
#include "numlib/random.h"
#include "numlib/specialfunctions.h"
#include "platform/rtlrandom.h"

namespace {

// Two-tailed p of Student's t with df degrees of freedom.
double ttwotailed(double t, double df) { return incompletebeta(df / 2.0, 0.5, df / (df + t * t)); }

// a[1..na] followed by b[1..nb] in one 1-based work vector.
std::vector<double> poolsamples(const TarrayE &a, const TarrayE &b) {
    const int na = a.length() - 1;
    const int nb = b.length() - 1;
    std::vector<double> z(static_cast<std::size_t>(na + nb + 1));
    for (int i = 1; i <= na; ++i)
        z[i] = a[i];
    for (int i = 1; i <= nb; ++i)
        z[na + i] = b[i];
    return z;
}

// One Fisher-Yates shuffle of z[1..n] in place with the library generator.
void shufflepool(double *z, int n) {
    for (int j = n; j >= 2; --j) {
        const int k = static_cast<int>(uniformrandom() * j) + 1;
        std::swap(z[k], z[j]);
    }
}

// Sample variance (divisor n - 1) of z[0..n-1] by two passes; constant
// reports an exactly constant part, which two-pass rounding could otherwise
// turn into a tiny positive variance.
double partvariance(const double *z, int n, bool &constant) {
    double s = 0.0;
    double lo = z[0], hi = z[0];
    for (int i = 0; i < n; ++i) {
        s += z[i];
        lo = std::min(lo, z[i]);
        hi = std::max(hi, z[i]);
    }
    constant = lo == hi;
    if (constant || n < 2)
        return 0.0;
    const double m = s / n;
    double ss = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = z[i] - m;
        ss += d * d;
    }
    return ss / (n - 1);
}

} // namespace

void ttestpooled(double va, double vb, double ma, double mb, int na, int nb, double &t, double &p) {
    const double df = na + nb - 2.0;
    const double s = std::sqrt(((na - 1.0) * va + (nb - 1.0) * vb) / df * (1.0 / na + 1.0 / nb));
    t = (ma - mb) / s;
    p = ttwotailed(t, df);
}

void ttestwelch(double va, double vb, double ma, double mb, int na, int nb, double &t, double &p) {
    const double a = va / na;
    const double b = vb / nb;
    t = (ma - mb) / std::sqrt(a + b);
    const double df = (a + b) * (a + b) / (a * a / (na - 1.0) + b * b / (nb - 1.0));
    p = ttwotailed(t, df);
}

void ftestvar(double va, double vb, int na, int nb, double &f, double &p, double &df1, double &df2) {
    if (va > vb) {
        f = va / vb;
        df1 = na - 1.0;
        df2 = nb - 1.0;
    } else {
        f = vb / va;
        df1 = nb - 1.0;
        df2 = na - 1.0;
    }
    // Both tails are formed directly, each from the side where the
    // incomplete beta function is accurate, and the smaller one doubled:
    // the same as upper + (1 - lower), folded at 1, without adding a tail to
    // 1, which loses a p below 1e-16 and, when the argument of the other
    // rounds to 1, half of it.
    const double upper = incompletebeta(df2 / 2.0, df1 / 2.0, df2 / (df2 + df1 * f));
    const double lower = incompletebeta(df1 / 2.0, df2 / 2.0, df1 / (df1 + df2 / f));
    p = 2.0 * std::min(upper, lower);
}

void permtestmeans(const TarrayE &a, const TarrayE &b, double &p, int nperm, const Trunhooks &hooks) {
    const int na = a.length() - 1;
    const int nb = b.length() - 1;
    const int n = na + nb;
    std::vector<double> pool = poolsamples(a, b);
    double mean = 0.0;
    for (int i = 1; i <= n; ++i)
        mean += pool[i];
    mean /= n;
    for (int i = 1; i <= n; ++i)
        pool[i] -= mean;
    double total = 0.0;
    for (int i = 1; i <= n; ++i)
        total += pool[i];
    double *z = pool.data();
    auto difference = [&] {
        double sa = 0.0;
        for (int i = 1; i <= na; ++i)
            sa += z[i];
        return std::fabs(sa / na - (total - sa) / nb);
    };
    const double observed = difference();
    Tpacer pacer(hooks);
    int count = 0;
    for (int k = 0; k < nperm; ++k) {
        if (!pacer.goon([&] { return 100.0 * k / nperm; })) {
            p = MISSING;
            return;
        }
        shufflepool(z, n);
        if (asextreme(difference(), observed))
            ++count;
    }
    p = (count + 1.0) / (nperm + 1.0);
}

void permtestvars(const TarrayE &a, const TarrayE &b, double observed, double &p, int nperm,
                  const Trunhooks &hooks) {
    const int na = a.length() - 1;
    const int nb = b.length() - 1;
    const int n = na + nb;
    std::vector<double> pool = poolsamples(a, b);
    double *z = pool.data();
    int count = 0;
    int valid = 0;
    Tpacer pacer(hooks);
    for (int k = 0; k < nperm; ++k) {
        if (!pacer.goon([&] { return 100.0 * k / nperm; })) {
            p = MISSING;
            return;
        }
        shufflepool(z, n);
        bool consta = false, constb = false;
        const double v1 = partvariance(z + 1, na, consta);
        const double v2 = partvariance(z + 1 + na, nb, constb);
        if (consta || constb)
            continue;
        ++valid;
        const double f = v1 > v2 ? v1 / v2 : v2 / v1;
        if (asextreme(f, observed))
            ++count;
    }
    p = (count + 1.0) / (valid + 1.0);
}

int eppssingleton(int na, int nb, const TarrayE &x, const TarrayE &y, double &w2, double &p) {
    const int n = na + nb;
    w2 = MISSING;
    p = 1.0;
    // Below 4 values the quartile positions fall outside the sample.
    if (na < 1 || nb < 1 || n < 4)
        return EPPS_FEWVALUES;
    TarrayE z(n + 1);
    for (int i = 1; i <= na; ++i)
        z[i] = x[i];
    for (int i = 1; i <= nb; ++i)
        z[na + i] = y[i];
    heapsortvec(n, z);
    const int r25 = static_cast<int>(std::floor(n * 0.25));
    const int r75 = static_cast<int>(std::floor(n * 0.75));
    const double q1 = (z[r25] + z[r25 + 1]) / 2.0;
    const double q3 = (z[r75] + z[r75 - 1]) / 2.0;
    const double sigma = (q3 - q1) / 2.0;
    if (!(sigma > 0.0))
        return EPPS_ZEROIQR;
    const double t1 = 0.4 / sigma;
    const double t2 = 0.8 / sigma;

    // The four transforms of each value as rows 1..4, their means g and
    // their covariance matrix with divisor n.
    auto transforms = [&](const TarrayE &v, int m, TarrayE &g, TarrayDD &s) {
        TarrayDD rows(5, m + 1);
        for (int i = 1; i <= m; ++i) {
            rows[1][i] = std::cos(t1 * v[i]);
            rows[2][i] = std::sin(t1 * v[i]);
            rows[3][i] = std::cos(t2 * v[i]);
            rows[4][i] = std::sin(t2 * v[i]);
        }
        g = TarrayE(5);
        for (int j = 1; j <= 4; ++j) {
            double sum = 0.0;
            for (int i = 1; i <= m; ++i)
                sum += rows[j][i];
            g[j] = sum / m;
        }
        s = TarrayDD(5, 5);
        for (int j = 1; j <= 4; ++j)
            for (int k = j; k <= 4; ++k) {
                double c = 0.0;
                for (int i = 1; i <= m; ++i)
                    c += (rows[j][i] - g[j]) * (rows[k][i] - g[k]);
                s[j][k] = s[k][j] = c / m;
            }
    };
    TarrayE g1, g2;
    TarrayDD s1, s2;
    transforms(x, na, g1, s1);
    transforms(y, nb, g2, s2);
    TarrayDD s(5, 5);
    for (int j = 1; j <= 4; ++j)
        for (int k = 1; k <= 4; ++k)
            s[j][k] = static_cast<double>(n) / na * s1[j][k] + static_cast<double>(n) / nb * s2[j][k];

    // The decomposition fails only on a value that is not finite (it shows
    // its own dialog then), so such a matrix is turned back before it.
    for (int j = 1; j <= 4; ++j)
        for (int k = 1; k <= 4; ++k)
            if (!std::isfinite(s[j][k]))
                return EPPS_SVDFAILED;
    TarrayDD sinv;
    int rank = 0;
    pseudoinverse(s, 4, sinv, rank);
    if (sinv.length() == 0)
        return EPPS_SVDFAILED;
    if (rank < 1)
        return EPPS_OK;
    double q = 0.0;
    for (int j = 1; j <= 4; ++j) {
        double r = 0.0;
        for (int k = 1; k <= 4; ++k)
            r += sinv[j][k] * (g1[k] - g2[k]);
        q += (g1[j] - g2[j]) * r;
    }
    double w = n * q;
    if (na < 25 && nb < 25)
        w /= 1.0 + std::pow(n, -0.45) + 10.1 * (std::pow(na, -1.7) + std::pow(nb, -1.7));
    w2 = w;
    p = incgammaq(rank / 2.0, w / 2.0);
    return EPPS_OK;
}

void kstwosample(int na, int nb, TarrayE &x, TarrayE &y, double &d, double &p) {
    heapsortvec(na, x);
    heapsortvec(nb, y);
    d = 0.0;
    int i = 1, j = 1;
    // Each step passes every copy of the next smallest value in both samples
    // before comparing the distribution functions: comparing inside a run of
    // ties would measure a step that neither function takes. Once one sample
    // is used up its function stands at 1 and the other can only come
    // closer, so the walk may stop there.
    while (i <= na && j <= nb) {
        const double v = std::min(x[i], y[j]);
        while (i <= na && x[i] == v)
            ++i;
        while (j <= nb && y[j] == v)
            ++j;
        const double fn1 = static_cast<double>(i - 1) / na;
        const double fn2 = static_cast<double>(j - 1) / nb;
        d = std::max(d, std::fabs(fn2 - fn1));
    }
    const double en = std::sqrt(static_cast<double>(na) * nb / (na + nb));
    p = ksprob((en + 0.12 + 0.11 / en) * d);
}

namespace {

// The search of randomtable for one cell, kept: the running sums of the
// probabilities in the order the search adds them (from the mode, one step
// up and one step down in turn, one side alone once the other is
// exhausted) and the cell value at which each sum ends. They depend only
// on the cell's remaining totals (ia, id, ie), not on the deviate, so a
// cell met again with the same totals finds its value among the sums kept
// (the first sum that reaches the deviate) instead of searching again; the
// sums are formed by the very operations of the search, so the value is
// the same.
class Tcellsearch {
  public:
    Tcellsearch(int ia, int id, int ie, const double *lf) : ia_(ia), id_(id), ii_(ie - ia - id) {
        const int ib = ie - ia, ic = ie - id;
        up_ = down_ = static_cast<int>(static_cast<double>(ia) * id / ie + 0.5);
        x_ = y_ = std::exp(lf[ia] + lf[ib] + lf[ic] + lf[id] - lf[ie] - lf[up_] - lf[id - up_] - lf[ia - up_] -
                           lf[ii_ + up_]);
        sums_.push_back(x_);
        cells_.push_back(up_);
    }

    // The cell for the deviate `dummy`; when the whole sum stays below it
    // the deviate is scaled to the sum by a new uniform deviate, as the
    // search does.
    int cell(double dummy, Trtlstream *stream) {
        for (;;) {
            while (sums_.back() < dummy && grow()) {
            }
            if (sums_.back() >= dummy)
                return cells_[static_cast<std::size_t>(std::lower_bound(sums_.begin(), sums_.end(), dummy) -
                                                       sums_.begin())];
            dummy = sums_.back() * (stream ? stream->next() : randomfloat());
        }
    }

  private:
    // Adds the search's next term; false when both sides are exhausted.
    bool grow() {
        for (;;) {
            if (upturn_) {
                upturn_ = false;
                if (!upexhausted_) {
                    const double j = static_cast<double>(id_ - up_) * (ia_ - up_);
                    if (j == 0.0) {
                        upexhausted_ = true;
                    } else {
                        ++up_;
                        x_ = x_ * j / (static_cast<double>(up_) * (ii_ + up_));
                        sums_.push_back(sums_.back() + x_);
                        cells_.push_back(up_);
                        return true;
                    }
                }
            }
            upturn_ = true;
            if (!downexhausted_) {
                const double j = static_cast<double>(down_) * (ii_ + down_);
                if (j == 0.0) {
                    downexhausted_ = true;
                } else {
                    --down_;
                    y_ = y_ * j / (static_cast<double>(id_ - down_) * (ia_ - down_));
                    sums_.push_back(sums_.back() + y_);
                    cells_.push_back(down_);
                    return true;
                }
            }
            if (upexhausted_ && downexhausted_)
                return false;
        }
    }

    int ia_, id_, ii_;
    int up_, down_;
    double x_, y_;
    bool upturn_ = true, upexhausted_ = false, downexhausted_ = false;
    std::vector<double> sums_;
    std::vector<int> cells_;
};

// The kept searches of this thread by (ia, id, ie), each below 2^15 (the
// total is at most 30000); emptied when it grows large.
Tcellsearch &keptsearch(int ia, int id, int ie, const double *lf) {
    thread_local std::unordered_map<uint64_t, Tcellsearch> kept;
    const uint64_t key = static_cast<uint64_t>(ia) << 32 | static_cast<uint64_t>(id) << 16 | static_cast<uint64_t>(ie);
    auto found = kept.find(key);
    if (found != kept.end())
        return found->second;
    if (kept.size() >= 8192)
        kept.clear();
    return kept.try_emplace(key, ia, id, ie, lf).first->second;
}

} // namespace

void randomtable(int nrow, int ncol, const TarrayI &nrowt, const TarrayI &ncolt, TarrayI &jwork, TarrayII &matrix,
                 bool &key, int &ifault, int &ntotal, int &nrowm, int &ncolm, TarrayE &fact, Trtlstream *stream) {
    ifault = RANDOMTABLE_OK;
    auto uniform = [stream] { return stream ? stream->next() : randomfloat(); };
    if (!key) {
        if (nrow < 2) {
            ifault = RANDOMTABLE_FEWROWS;
            return;
        }
        if (ncol < 2) {
            ifault = RANDOMTABLE_FEWCOLS;
            return;
        }
        int64_t rowsum = 0;
        for (int i = 1; i <= nrow; ++i) {
            if (nrowt[i] < 1) {
                ifault = RANDOMTABLE_ROWTOTAL;
                return;
            }
            rowsum += nrowt[i];
        }
        int64_t colsum = 0;
        for (int j = 1; j <= ncol; ++j) {
            if (ncolt[j] < 1) {
                ifault = RANDOMTABLE_COLTOTAL;
                return;
            }
            colsum += ncolt[j];
        }
        if (colsum > 30000) {
            ifault = RANDOMTABLE_TOOLARGE;
            return;
        }
        if (rowsum != colsum) {
            ifault = RANDOMTABLE_UNEQUALTOTALS;
            return;
        }
        ntotal = static_cast<int>(colsum);
        nrowm = nrow - 1;
        ncolm = ncol - 1;
        if (fact.length() < ntotal + 2)
            fact.setlength(ntotal + 2);
        fact[1] = 0.0;
        for (int k = 2; k <= ntotal + 1; ++k)
            fact[k] = fact[k - 1] + std::log(static_cast<double>(k - 1));
        // Set only now: after a fault the next call checks the totals again
        // instead of drawing from a table that was never prepared.
        key = true;
    }
    // ln(m!) is fact[m + 1].
    const double *lf = fact.data() + 1;

    for (int m = 1; m <= ncolm; ++m)
        jwork[m] = ncolt[m];
    int jc = ntotal; // total of rows l..nrow
    for (int l = 1; l <= nrowm; ++l) {
        int ia = nrowt[l]; // what is left of row l
        int ic = jc;       // total of columns m..ncol in rows l..nrow
        jc -= ia;
        int m = 1;
        for (; m <= ncolm; ++m) {
            const int id = jwork[m]; // what is left of column m
            const int ie = ic;
            ic -= id;
            const int ib = ie - ia;
            const int ii = ib - id;
            if (ie == 0) {
                // Nothing left in this corner of the table.
                for (int k = m; k <= ncol; ++k)
                    matrix[l][k] = 0;
                ia = 0;
                break;
            }
            // In the first row and the first column only one of the cell's
            // totals changes from table to table, so the same totals come
            // back often and their search is kept.
            if (l == 1 || m == 1) {
                const int nlm = keptsearch(ia, id, ie, lf).cell(uniform(), stream);
                matrix[l][m] = nlm;
                ia -= nlm;
                jwork[m] -= nlm;
                continue;
            }
            // The cell is hypergeometric: id items of column m among ie,
            // ia of them falling in row l. Start at the mode and accumulate
            // probabilities alternately above and below it until they pass
            // the uniform deviate; if rounding leaves the whole sum below the
            // deviate, rescale the deviate to the sum and search again.
            double dummy = uniform();
            int nlm;
            for (;;) {
                nlm = static_cast<int>(static_cast<double>(ia) * id / ie + 0.5);
                double x = std::exp(lf[ia] + lf[ib] + lf[ic] + lf[id] - lf[ie] - lf[nlm] - lf[id - nlm] -
                                    lf[ia - nlm] - lf[ii + nlm]);
                if (x >= dummy)
                    break;
                double sumprb = x;
                double y = x;
                int nll = nlm;
                bool upexhausted = false, downexhausted = false;
                bool found = false;
                while (!found && !(upexhausted && downexhausted)) {
                    if (!upexhausted) {
                        const double j = static_cast<double>(id - nlm) * (ia - nlm);
                        if (j == 0.0) {
                            upexhausted = true;
                        } else {
                            ++nlm;
                            x = x * j / (static_cast<double>(nlm) * (ii + nlm));
                            sumprb += x;
                            if (sumprb >= dummy) {
                                found = true;
                                break;
                            }
                        }
                    }
                    // One step down, or as many as it takes once the upper
                    // side is exhausted.
                    while (!downexhausted) {
                        const double j = static_cast<double>(nll) * (ii + nll);
                        if (j == 0.0) {
                            downexhausted = true;
                            break;
                        }
                        --nll;
                        y = y * j / (static_cast<double>(id - nll) * (ia - nll));
                        sumprb += y;
                        if (sumprb >= dummy) {
                            nlm = nll;
                            found = true;
                            break;
                        }
                        if (!upexhausted)
                            break;
                    }
                }
                if (found)
                    break;
                dummy = sumprb * uniform();
            }
            matrix[l][m] = nlm;
            ia -= nlm;
            jwork[m] -= nlm;
        }
        if (m > ncolm)
            matrix[l][ncol] = ia;
    }
    // The last row takes what is left of each column.
    int rest = nrowt[nrow];
    for (int m = 1; m <= ncolm; ++m) {
        matrix[nrow][m] = jwork[m];
        rest -= jwork[m];
    }
    matrix[nrow][ncol] = rest;
}
