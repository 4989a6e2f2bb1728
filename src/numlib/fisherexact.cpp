#include "numlib/fisherexact.h"

#include "numlib/specialfunctions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double tolerance = 3.45254e-7;
constexpr int64_t freekey = -9999;
constexpr double shortcutoff = -9876.0;
constexpr int64_t keylimit = 2147483647;
constexpr int64_t largetotal = 10000000;

// ln(total!) - sum of ln(v[i]!) for i = 1..n: the log multinomial coefficient.
double f9xact(int n, int64_t total, const int64_t *v, const std::vector<double> &fact) {
    double d = fact[total];
    for (int i = 1; i <= n; ++i) d -= fact[v[i]];
    return d;
}

void isort(int n, int64_t *v) { std::sort(v + 1, v + n + 1); }

// A vector v[1..n] ascending, two and three elements by exchanges.
void sortsmall(int n, int64_t *v) {
    if (n == 2) {
        if (v[1] > v[2]) std::swap(v[1], v[2]);
    } else if (n == 3) {
        if (v[1] > v[2]) std::swap(v[1], v[2]);
        if (v[2] > v[3]) std::swap(v[2], v[3]);
        if (v[1] > v[2]) std::swap(v[1], v[2]);
    } else {
        isort(n, v);
    }
}

// out[1..n] = the descending v[1..n] with v[i1] taken out and s put in at
// its descending place.
void f8xact(const int64_t *v, int64_t s, int i1, int n, int64_t *out) {
    int i;
    for (i = 1; i < i1; ++i) out[i] = v[i];
    for (i = i1; i <= n - 1; ++i) {
        if (s >= v[i + 1]) break;
        out[i] = v[i + 1];
    }
    out[i] = s;
    for (++i; i <= n; ++i) out[i] = v[i];
}

// out[1..last] = v with element i1 removed.
void f11act(const int64_t *v, int i1, int last, int64_t *out) {
    for (int i = 1; i < i1; ++i) out[i] = v[i];
    for (int i = i1; i <= last; ++i) out[i] = v[i + 1];
}

// The next fill d[1..] of a column with row capacities x[1..limit]; false
// when every fill has been produced.
bool f7xact(int limit, const int64_t *x, int64_t *d, int &k, int &ks) {
    if (ks == 0) {
        do ++ks;
        while (d[ks] == x[ks]);
    }
    if (d[k] > 0 && k > ks) {
        --d[k];
        do --k;
        while (x[k] == 0);
        int m = k;
        while (d[m] >= x[m]) --m;
        ++d[m];
        if (m == ks && d[m] == x[m]) ks = k;
        return true;
    }
    for (;;) {
        int k1 = k + 1;
        while (k1 <= limit && d[k1] <= 0) ++k1;
        if (k1 > limit) return false;
        int64_t mm = 1;
        for (int i = 1; i <= k; ++i) {
            mm += d[i];
            d[i] = 0;
        }
        k = k1;
        do {
            --k;
            int64_t m = std::min(mm, x[k]);
            d[k] = m;
            mm -= m;
        } while (mm > 0 && k != 1);
        if (mm > 0) {
            if (k1 != limit) {
                k = k1;
                continue;
            }
            return false;
        }
        --d[k1];
        ks = 0;
        do {
            ++ks;
            if (ks > k) return true;
        } while (d[ks] >= x[ks]);
        return true;
    }
}

// The node and value stores of the two stages: the stage being read and the
// stage being written, each a key table of `keys` entries and a value stack
// that grows as needed up to `stack` entries.
struct Tstage {
    std::vector<int64_t> key;   // node keys, freekey when free
    std::vector<int64_t> head;  // stack position of a node's first value
    std::vector<double> value;  // earlier-path values
    std::vector<int64_t> freq;  // their frequencies
    std::vector<int64_t> chain; // next value of the same node, -1 at the end
};

struct Tvaluestore {
    int64_t keys = 0, stack = 0;
    Tstage stage[2];
    std::vector<int64_t> left, right; // search-tree links of the stage being written
    int64_t top = 0;

    // Makes room for stack entry `pos` of stage w; false past the capacity.
    bool reserve(int w, int64_t pos) {
        if (pos > stack) return false;
        Tstage &s = stage[w];
        if (static_cast<int64_t>(s.value.size()) <= pos) {
            auto n = static_cast<size_t>(std::min(stack + 1, std::max<int64_t>(pos + 1, 2 * static_cast<int64_t>(s.value.size()))));
            s.value.resize(n);
            s.freq.resize(n);
            s.chain.resize(n);
        }
        if (static_cast<int64_t>(left.size()) <= pos) {
            auto n = static_cast<size_t>(std::min(stack + 1, std::max<int64_t>(pos + 1, 2 * static_cast<int64_t>(left.size()))));
            left.resize(n);
            right.resize(n);
        }
        return true;
    }

    // Stores value p with frequency f for node kval in stage w: as a new node
    // when isnew (remembering its key position in itp), else as a further
    // value of the node at itp. Equal values within the tolerance merge.
    const char *f5xact(int w, double p, int64_t kval, int64_t f, bool isnew, int64_t &itp) {
        Tstage &s = stage[w];
        if (isnew) {
            int64_t ird = kval % keys + 1;
            int64_t found = 0;
            bool exists = false;
            for (int64_t t = ird; t <= keys && !found; ++t) {
                if (s.key[t] == kval) found = t, exists = true;
                else if (s.key[t] < 0) found = t;
            }
            for (int64_t t = 1; t < ird && !found; ++t) {
                if (s.key[t] == kval) found = t, exists = true;
                else if (s.key[t] < 0) found = t;
            }
            if (!found) return fishermsg::nodefull;
            itp = found;
            if (!exists) {
                ++top;
                if (!reserve(w, top)) return fishermsg::nodefull;
                s.key[itp] = kval;
                s.head[itp] = top;
                s.value[top] = p;
                s.freq[top] = f;
                s.chain[top] = -1;
                left[top] = -1;
                right[top] = -1;
                return nullptr;
            }
        }
        const double test1 = p - tolerance, test2 = p + tolerance;
        int64_t ipn = s.head[itp];
        do {
            if (s.value[ipn] < test1) ipn = left[ipn];
            else if (s.value[ipn] > test2) ipn = right[ipn];
            else {
                s.freq[ipn] += f;
                return nullptr;
            }
        } while (ipn > 0);
        ++top;
        if (!reserve(w, top)) return fishermsg::nodefull;
        ipn = s.head[itp];
        for (;;) {
            if (s.value[ipn] < test1) {
                if (left[ipn] > 0) {
                    ipn = left[ipn];
                    continue;
                }
                left[ipn] = top;
            } else if (s.value[ipn] > test2) {
                if (right[ipn] > 0) {
                    ipn = right[ipn];
                    continue;
                }
                right[ipn] = top;
            }
            break;
        }
        s.chain[top] = s.chain[ipn];
        s.chain[ipn] = top;
        s.value[top] = p;
        s.freq[top] = f;
        left[top] = -1;
        right[top] = -1;
        return nullptr;
    }
};

// Takes the next node of key table `key` after position last: its row totals
// into x[1..nro] and its position into ipn; false when the stage is empty.
bool f6xact(int nro, int64_t *x, const std::vector<int64_t> &kyy, std::vector<int64_t> &key, int64_t keys,
            int64_t &last, int64_t &ipn) {
    do ++last;
    while (last <= keys && key[last] < 0);
    if (last > keys) {
        last = 0;
        return false;
    }
    int64_t kval = key[last];
    key[last] = freekey;
    for (int j = nro; j >= 2; --j) {
        x[j] = kval / kyy[j];
        kval -= x[j] * kyy[j];
    }
    x[1] = kval;
    ipn = last;
    return true;
}

} // namespace

void f10act(int n, const int64_t *a, int m, const int64_t *b, double &val, bool &found, const std::vector<double> &fact) {
    // Called for every node of the longest-path search: no allocation for
    // the sizes a table within the limits can have (at most 20 rows or columns).
    constexpr int small = 48;
    int64_t ndbuf[small], nebuf[small], rembuf[small];
    std::vector<int64_t> ndv, nev, remv;
    int64_t *nd = ndbuf, *ne = nebuf, *rem = rembuf;
    if (n >= small || m >= small) {
        ndv.resize(n + 1);
        nev.resize(m + 1);
        remv.resize(m + 1);
        nd = ndv.data(), ne = nev.data(), rem = remv.data();
    }
    std::fill(nd, nd + n + 1, 0);
    int64_t is = 0;
    for (int j = 1; j <= m; ++j) {
        ne[j] = b[j] / n;
        is += ne[j];
        rem[j] = b[j] - n * ne[j];
        if (rem[j] != 0) ++nd[rem[j]];
    }
    for (int i = n - 2; i >= 1; --i) nd[i] += nd[i + 1];
    int64_t ix = 0;
    for (int i = n; i >= 2; --i) {
        ix += is + nd[n + 1 - i] - a[i];
        if (ix < 0) return;
    }
    for (int j = 1; j <= m; ++j)
        val += static_cast<double>(rem[j]) * fact[ne[j] + 1] + static_cast<double>(n - rem[j]) * fact[ne[j]];
    found = true;
}

void f3xact(int nrow, const int64_t *irow, int ncol, const int64_t *icol, double &dlp, int64_t mm,
            const std::vector<double> &fact, std::string &error, int f3stack) {
    if (nrow <= 1) {
        for (int j = 1; j <= ncol; ++j) dlp -= fact[icol[j]];
        return;
    }
    if (ncol <= 1) {
        for (int i = 1; i <= nrow; ++i) dlp -= fact[irow[i]];
        return;
    }
    if (nrow * ncol == 4) {
        int64_t n11 = (irow[1] + 1) * (icol[1] + 1) / (mm + 2);
        int64_t n12 = irow[1] - n11;
        dlp -= fact[n11] + fact[n12] + fact[icol[1] - n11] + fact[icol[2] - n12];
        return;
    }
    double val = 0.0;
    bool xmin = false;
    if (irow[nrow] <= irow[1] + ncol) f10act(nrow, irow, ncol, icol, val, xmin, fact);
    if (!xmin && icol[ncol] <= icol[1] + nrow) f10act(ncol, icol, nrow, irow, val, xmin, fact);
    if (xmin) {
        dlp -= val;
        return;
    }

    const int dim = std::max(nrow, ncol) + 1;
    std::vector<int64_t> ico(dim), iro(dim), it(dim), lb(dim), nr(dim), nt(dim), nu(dim);
    std::vector<double> alen(dim, 0.0);
    const int ldst = f3stack;
    std::vector<int64_t> ist(2 * ldst + 1, -1), itc(2 * ldst + 1, 0);
    std::vector<double> stv(2 * ldst + 1, 0.0);

    int64_t nn = mm;
    int nro, nco;
    if (nrow >= ncol) {
        nro = nrow;
        nco = ncol;
        for (int i = 1; i <= nrow; ++i) iro[i] = irow[i];
        for (int i = 1; i <= ncol; ++i) ico[i] = icol[i];
    } else {
        nro = ncol;
        nco = nrow;
        for (int i = 1; i <= nrow; ++i) ico[i] = irow[i];
        for (int i = 1; i <= ncol; ++i) iro[i] = icol[i];
    }
    nt[1] = nn - ico[1];
    for (int i = 2; i <= nco; ++i) nt[i] = nt[i - 1] - ico[i];

    double vmn = 1e10;
    const int nc1s = nco - 1;
    int irl = 1;
    int ks = 0;       // offset of the half being written
    int k = ldst;     // offset of the half being read
    int nst = 0;      // entries written in this half
    int nitc = 0;     // entries left to read in the other half
    const int64_t kyy = ico[nco] + 1;
    int lev = 1;
    int64_t nr1 = 0;

    enum { newnode, nextcell, descend, pop } step = newnode;
    for (;;) {
        switch (step) {
        case newnode: {
            lev = 1;
            nr1 = nro - 1;
            int64_t nrt = iro[irl];
            int64_t nct = ico[1];
            lb[1] = static_cast<int64_t>(static_cast<double>(nrt + 1) * static_cast<double>(nct + 1) /
                                             static_cast<double>(nn + nr1 * nc1s + 1) -
                                         tolerance) -
                    1;
            nu[1] = static_cast<int64_t>(static_cast<double>(nrt + nc1s) * static_cast<double>(nct + nr1) /
                                         static_cast<double>(nn + nr1 + nc1s)) -
                    lb[1] + 1;
            nr[1] = nrt - lb[1];
            step = nextcell;
            break;
        }
        case nextcell:
            --nu[lev];
            if (nu[lev] == 0) {
                if (lev == 1) {
                    step = pop;
                    break;
                }
                --lev;
                break;
            }
            ++lb[lev];
            --nr[lev];
            step = descend;
            break;
        case descend: {
            alen[lev] = alen[lev - 1] + fact[lb[lev]];
            while (lev < nc1s) {
                int64_t nn1 = nt[lev];
                int64_t nrt = nr[lev];
                ++lev;
                int64_t nc1 = nco - lev;
                int64_t nct = ico[lev];
                lb[lev] = static_cast<int64_t>(static_cast<double>(nrt + 1) * static_cast<double>(nct + 1) /
                                                   static_cast<double>(nn1 + nr1 * nc1 + 1) -
                                               tolerance);
                nu[lev] = static_cast<int64_t>(static_cast<double>(nrt + nc1) * static_cast<double>(nct + nr1) /
                                                   static_cast<double>(nn1 + nr1 + nc1) -
                                               static_cast<double>(lb[lev]) + 1);
                nr[lev] = nrt - lb[lev];
                alen[lev] = alen[lev - 1] + fact[lb[lev]];
            }
            alen[nco] = alen[lev] + fact[nr[lev]];
            lb[nco] = nr[lev];
            double v = val + alen[nco];
            if (nro == 2) {
                for (int i = 1; i <= nco; ++i) v += fact[ico[i] - lb[i]];
                vmn = std::min(vmn, v);
            } else if (nro == 3 && nco == 2) {
                int64_t nn1 = nn - iro[irl] + 2;
                int64_t ic1 = ico[1] - lb[1];
                int64_t ic2 = ico[2] - lb[2];
                int64_t n11 = (iro[irl + 1] + 1) * (ic1 + 1) / nn1;
                int64_t n12 = iro[irl + 1] - n11;
                v += fact[n11] + fact[n12] + fact[ic1 - n11] + fact[ic2 - n12];
                vmn = std::min(vmn, v);
            } else {
                for (int i = 1; i <= nco; ++i) it[i] = ico[i] - lb[i];
                sortsmall(nco, it.data());
                int64_t key = it[1] * kyy + it[2];
                for (int i = 3; i <= nco; ++i) key = it[i] + key * kyy;
                const int ipn = static_cast<int>(key % ldst) + 1;
                int found = 0;
                auto probe = [&](int itp) {
                    const int64_t e = ist[ks + itp];
                    if (e < 0 || e == key) found = itp;
                    return found != 0;
                };
                for (int itp = ipn; itp <= ldst && !probe(itp); ++itp) {
                }
                for (int itp = 1; itp < ipn && !found && !probe(itp); ++itp) {
                }
                if (!found) {
                    error = fishermsg::f3full;
                    return;
                }
                const int ii = ks + found;
                if (ist[ii] < 0) {
                    ist[ii] = key;
                    stv[ii] = v;
                    ++nst;
                    itc[nst + ks] = found;
                } else {
                    stv[ii] = std::min(v, stv[ii]);
                }
            }
            step = nextcell;
            break;
        }
        case pop:
            if (nitc > 0) {
                int itp = static_cast<int>(itc[nitc + k]) + k;
                --nitc;
                val = stv[itp];
                int64_t key = ist[itp];
                ist[itp] = -1;
                for (int i = nco; i >= 2; --i) {
                    ico[i] = key % kyy;
                    key /= kyy;
                }
                ico[1] = key;
                nt[1] = nn - ico[1];
                for (int i = 2; i <= nco; ++i) nt[i] = nt[i - 1] - ico[i];
                // The published test reads the row at index nro (the count of
                // rows left), not the last remaining row; kept so the bounds
                // agree with the published algorithm.
                xmin = false;
                if (iro[nro] <= iro[irl] + nco) f10act(nro, iro.data() + irl - 1, nco, ico.data(), val, xmin, fact);
                if (!xmin && ico[nco] <= ico[1] + nro) f10act(nco, ico.data(), nro, iro.data() + irl - 1, val, xmin, fact);
                if (xmin) {
                    vmn = std::min(vmn, val);
                    break;
                }
                step = newnode;
                break;
            }
            if (nro > 2 && nst > 0) {
                nitc = nst;
                nst = 0;
                k = ks;
                ks = ldst - ks;
                nn -= iro[irl];
                ++irl;
                --nro;
                break;
            }
            dlp -= vmn;
            return;
        }
    }
}

void f4xact(int nrow, const int64_t *irow, int ncol, const int64_t *icol, double &dsp, const std::vector<double> &fact) {
    if (nrow == 1) {
        for (int j = 1; j <= ncol; ++j) dsp -= fact[icol[j]];
        return;
    }
    if (ncol == 1) {
        for (int i = 1; i <= nrow; ++i) dsp -= fact[irow[i]];
        return;
    }
    if (nrow * ncol == 4) {
        if (irow[2] <= icol[2]) dsp -= fact[irow[2]] + fact[icol[1]] + fact[icol[2] - irow[2]];
        else dsp -= fact[icol[2]] + fact[irow[1]] + fact[irow[2] - icol[2]];
        return;
    }
    const int levels = nrow + ncol + 2;
    std::vector<int64_t> irs(static_cast<size_t>(levels) * nrow + 1), ics(static_cast<size_t>(levels) * ncol + 1);
    std::vector<int> lstk(levels), mstk(levels), nstk(levels), nrstk(levels), ncstk(levels);
    std::vector<double> ystk(levels);
    auto R = [&](int lev) { return irs.data() + static_cast<size_t>(lev) * nrow; }; // R(lev)[1..nrow]
    auto C = [&](int lev) { return ics.data() + static_cast<size_t>(lev) * ncol; };
    for (int i = 1; i <= nrow; ++i) R(1)[i] = irow[nrow - i + 1];
    for (int j = 1; j <= ncol; ++j) C(1)[j] = icol[ncol - j + 1];
    int nro = nrow, nco = ncol;
    nrstk[1] = nro;
    ncstk[1] = nco;
    ystk[1] = 0.0;
    double y = 0.0;
    int istk = 1, l = 1, m = 0, n = 0;
    double amx = 0.0;
    bool choose = true; // decide the kind of choice at this level first
    for (;;) {
        if (choose) {
            int64_t ir1 = R(istk)[1], ic1 = C(istk)[1];
            if (ir1 > ic1) {
                if (nro >= nco) m = nco - 1, n = 2;
                else m = nro, n = 1;
            } else if (ir1 < ic1) {
                if (nro <= nco) m = nro - 1, n = 1;
                else m = nco, n = 2;
            } else {
                if (nro <= nco) m = nro - 1, n = 1;
                else m = nco - 1, n = 2;
            }
        }
        choose = true;
        int i = n == 1 ? l : 1;
        int j = n == 1 ? 1 : l;
        int64_t irt = R(istk)[i], ict = C(istk)[j];
        y += fact[std::min(irt, ict)];
        if (irt == ict) {
            --nro;
            --nco;
            f11act(R(istk), i, nro, R(istk + 1));
            f11act(C(istk), j, nco, C(istk + 1));
        } else if (irt > ict) {
            --nco;
            f11act(C(istk), j, nco, C(istk + 1));
            f8xact(R(istk), irt - ict, i, nro, R(istk + 1));
        } else {
            --nro;
            f11act(R(istk), i, nro, R(istk + 1));
            f8xact(C(istk), ict - irt, j, nco, C(istk + 1));
        }
        bool leaf = false;
        if (nro == 1) {
            for (int kk = 1; kk <= nco; ++kk) y += fact[C(istk + 1)[kk]];
            leaf = true;
        } else if (nco == 1) {
            for (int kk = 1; kk <= nro; ++kk) y += fact[R(istk + 1)[kk]];
            leaf = true;
        }
        if (!leaf) {
            lstk[istk] = l;
            mstk[istk] = m;
            nstk[istk] = n;
            ++istk;
            nrstk[istk] = nro;
            ncstk[istk] = nco;
            ystk[istk] = y;
            l = 1;
            continue;
        }
        if (y > amx) {
            amx = y;
            if (dsp - amx <= tolerance) {
                dsp = 0.0;
                return;
            }
        }
        // Back up to the next untried choice whose total is strictly smaller
        // than the one before it (equal totals give the same sub-tables).
        bool found = false;
        while (!found) {
            --istk;
            if (istk == 0) {
                dsp -= amx;
                if (dsp - amx <= tolerance) dsp = 0.0;
                return;
            }
            for (l = lstk[istk] + 1; l <= mstk[istk]; ++l) {
                n = nstk[istk];
                nro = nrstk[istk];
                nco = ncstk[istk];
                y = ystk[istk];
                bool smaller = n == 1 ? R(istk)[l] < R(istk)[l - 1] : C(istk)[l] < C(istk)[l - 1];
                if (smaller) {
                    found = true;
                    break;
                }
            }
        }
        // The level's own number of choices comes back with the level: the
        // one last computed belongs to a deeper level, and storing it again
        // would cut choices off and understate the largest sum.
        m = mstk[istk];
        choose = false;
    }
}

double alogam(double x, int &fault) {
    if (x < 0.0) {
        fault = 1;
        return 0.0;
    }
    fault = 0;
    double y = x, f = 0.0;
    if (y < 7.0) {
        f = y;
        for (y += 1.0; y < 7.0; y += 1.0) f *= y;
        f = -std::log(f);
    }
    double z = 1.0 / (y * y);
    return f + (y - 0.5) * std::log(y) - y + 0.918938533204673 +
           (((-0.000595238095238 * z + 0.000793650793651) * z - 0.002777777777778) * z + 0.083333333333333) / y;
}

double gammds(double y, double a, int &fault) {
    if (y <= 0.0 || a <= 0.0) {
        fault = 1;
        return 0.0;
    }
    int ifault = 0;
    double f = std::exp(a * std::log(y) - alogam(a + 1.0, ifault) - y);
    if (f == 0.0) {
        fault = 2;
        return 0.0;
    }
    fault = 0;
    double c = 1.0, s = 1.0;
    do {
        a += 1.0;
        c = c * y / a;
        s += c;
    } while (c / s > 1e-6);
    return s * f;
}

Tfisherresult f2xact(int nrow, int ncol, const int64_t *table, int ldtabl, double expect, double percnt,
                     double emin, const Trunhooks &hooks, const Tfisherlimits &limits) {
    Tfisherresult res;
    auto fail = [&res](const char *msg) {
        res.error = msg;
        return res;
    };
    const double emn = expect > 0.0 ? emin : 1e30;
    if (nrow > ldtabl) return fail(fishermsg::ldtabl);
    if (ncol <= 1) return fail(fishermsg::onecolumn);
    auto given = [&](int i, int j) { return table[static_cast<size_t>(j - 1) * ldtabl + (i - 1)]; };

    std::vector<int64_t> rowsum(nrow + 1, 0), colsum(ncol + 1, 0);
    int64_t ntot = 0;
    for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j) {
            if (given(i, j) < 0) return fail(fishermsg::negative);
            rowsum[i] += given(i, j);
            colsum[j] += given(i, j);
            ntot += given(i, j);
        }
    if (ntot == 0) {
        res.prt = res.pre = -12345.0;
        return fail(fishermsg::allzero);
    }
    // All-zero rows and columns change no probability, but two zero column
    // totals would reach the bounds, whose cell ranges assume none, so the
    // traversal runs on the table without them. One row or one column left:
    // a single table has those margins.
    std::vector<int> keeprows, keepcols;
    for (int i = 1; i <= nrow; ++i)
        if (rowsum[i] > 0) keeprows.push_back(i);
    for (int j = 1; j <= ncol; ++j)
        if (colsum[j] > 0) keepcols.push_back(j);
    if (keeprows.size() < 2 || keepcols.size() < 2) {
        res.prt = res.pre = 1.0;
        return res;
    }
    std::vector<int64_t> compact;
    for (int j : keepcols)
        for (int i : keeprows) compact.push_back(given(i, j));
    nrow = static_cast<int>(keeprows.size());
    ncol = static_cast<int>(keepcols.size());
    auto cell = [&](int i, int j) { return compact[static_cast<size_t>(j - 1) * nrow + (i - 1)]; };
    rowsum.assign(nrow + 1, 0);
    colsum.assign(ncol + 1, 0);
    for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j) {
            rowsum[i] += cell(i, j);
            colsum[j] += cell(i, j);
        }
    isort(nrow, rowsum.data());
    isort(ncol, colsum.data());
    // The longer margin forms the stages, the shorter one the node state.
    const bool transposed = nrow > ncol;
    const int nro = transposed ? ncol : nrow;
    const int nco = transposed ? nrow : ncol;
    std::vector<int64_t> iro = transposed ? colsum : rowsum;
    std::vector<int64_t> ico = transposed ? rowsum : colsum;

    // Key multipliers: a node's key is sum x_i kyy_i and must stay below 2^31.
    std::vector<int64_t> kyy(nro + 1);
    kyy[1] = 1;
    for (int i = 2; i <= nro; ++i) {
        if (iro[i - 1] + 1 > keylimit / kyy[i - 1]) return fail(fishermsg::hashkey);
        kyy[i] = kyy[i - 1] * (iro[i - 1] + 1);
    }
    if (iro[nro - 1] + 1 > keylimit / kyy[nro - 1]) return fail(fishermsg::hashkey);

    // ln(x!) by the published recurrence: odd x by one logarithm, even x by
    // ln((2m)!) = ln((2m-1)!) + ln 2 + ln(m!) - ln((m-1)!).
    std::vector<double> fact(static_cast<size_t>(ntot) + 2, 0.0);
    if (ntot >= 2) fact[2] = std::log(2.0);
    for (int64_t i = 3; i <= ntot; i += 2) {
        fact[i] = fact[i - 1] + std::log(static_cast<double>(i));
        int64_t j = i + 1;
        if (j <= ntot) fact[j] = fact[i] + fact[2] + fact[j / 2] - fact[j / 2 - 1];
    }

    // The observed path: the network's column totals less every cell.
    double obs = tolerance;
    for (int j = 1; j <= nco; ++j) obs += fact[ico[j]];
    for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j) obs -= fact[cell(i, j)];
    const double dro = f9xact(nro, ntot, iro.data(), fact);
    res.prt = std::exp(obs - tolerance - dro); // the tolerance is for comparisons only
    res.pre = 0.0;

    const int64_t K = limits.keys;
    Tvaluestore store;
    store.keys = K;
    store.stack = limits.stack;
    for (auto &s : store.stage) {
        s.key.assign(static_cast<size_t>(K) + 1, freekey);
        s.head.assign(static_cast<size_t>(K) + 1, 0);
    }
    const int64_t KB = limits.bounds;
    std::vector<int64_t> key2(static_cast<size_t>(KB) + 1, freekey);
    std::vector<double> dlp(static_cast<size_t>(KB) + 1), dsp(static_cast<size_t>(KB) + 1),
        tm(static_cast<size_t>(KB) + 1);

    int rd = 0, wr = 1; // the stage being read and the one being written
    store.reserve(rd, 1);
    Tstage &root = store.stage[rd];
    root.value[1] = 0.0;
    root.freq[1] = 1;
    root.chain[1] = -1;
    int64_t rootpos = 1;
    root.head[rootpos] = 1;

    std::vector<int64_t> idif(nro + 1), irn(nro + 1);
    int k = nco;
    int64_t last = K + 1;
    int64_t ipo = rootpos;
    std::string f3error;
    const double start = hooks.seconds();

    for (;;) {
        // A node of the stage being read: fill column kb in every way.
        const int kb = nco - k + 1;
        int ks = 0;
        int64_t n = ico[kb];
        int kd = nro + 1;
        int kmax = nro;
        std::fill(idif.begin(), idif.end(), 0);
        do {
            --kd;
            int64_t t = std::min(n, iro[kd]);
            idif[kd] = t;
            if (idif[kmax] == 0) --kmax;
            n -= t;
        } while (n > 0 && kd != 1);

        if (n == 0) {
            const int k1 = k - 1;
            n = ico[kb];
            int64_t rest = 0;
            for (int i = kb + 1; i <= nco; ++i) rest += ico[i];
            do {
                if (hooks.seconds() - start > limits.timelimit) return fail(fishermsg::timedout);
                for (int i = 1; i <= nro; ++i) irn[i] = iro[i] - idif[i];
                int nrb = 1, nro2 = nro;
                if (k1 > 1) {
                    sortsmall(nro, irn.data());
                    while (nrb <= nro && irn[nrb] <= 0) ++nrb;
                    nro2 = nro - nrb + 1;
                }
                const double ddf = f9xact(nro, n, idif.data(), fact);
                const double drn = f9xact(nro2, rest, irn.data() + nrb - 1, fact) - dro + ddf;
                int64_t kval = 0;
                int64_t itp = 0;
                double obs2, obs3, chival = 0.0;
                bool chisq = false;
                if (k1 > 1) {
                    for (int i = 1; i <= nro; ++i) kval += irn[i] * kyy[i];
                    const int64_t i0 = kval % KB + 1;
                    for (int64_t t = i0; t <= KB && !itp; ++t)
                        if (key2[t] == kval || key2[t] < 0) itp = t;
                    for (int64_t t = 1; t < i0 && !itp; ++t)
                        if (key2[t] == kval || key2[t] < 0) itp = t;
                    if (!itp) return fail(fishermsg::boundfull);
                    if (key2[itp] < 0) {
                        key2[itp] = kval;
                        dlp[itp] = 1.0;
                        dsp[itp] = 1.0;
                    }
                    obs2 = obs - ddf;
                    for (int i = kb + 1; i <= nco; ++i) obs2 -= fact[ico[i]];
                    if (dlp[itp] > 0.0) {
                        const double dspt = obs - obs2 - ddf;
                        const int64_t *rows = irn.data() + nrb - 1;
                        const int64_t *cols = ico.data() + kb;
                        dlp[itp] = 0.0;
                        f3xact(nro2, rows, k1, cols, dlp[itp], rest, fact, f3error, limits.f3stack);
                        dlp[itp] = std::min(0.0, dlp[itp]);
                        dsp[itp] = dspt;
                        f4xact(nro2, rows, k1, cols, dsp[itp], fact);
                        dsp[itp] = std::min(0.0, dsp[itp] - dspt);
                        tm[itp] = shortcutoff;
                        if (cols[1] > 0 && static_cast<double>(rows[1] * cols[1]) > static_cast<double>(rest) * emn) {
                            double ncell = 0.0;
                            for (int i = 1; i <= nro2; ++i)
                                for (int j = 1; j <= k1; ++j)
                                    if (static_cast<double>(rows[i] * cols[j]) >= static_cast<double>(rest) * expect)
                                        ncell += 1.0;
                            if (ncell * 100.0 >= static_cast<double>(k1 * nro2) * percnt) {
                                double t = 0.0;
                                for (int i = 1; i <= nro2; ++i) t += fact[rows[i]] - fact[rows[i] - 1];
                                t *= k1 - 1;
                                for (int j = 1; j <= k1; ++j) t += (nro2 - 1) * (fact[cols[j]] - fact[cols[j] - 1]);
                                const double df = static_cast<double>((nro2 - 1) * (k1 - 1));
                                t += df * 1.8378770664093456;
                                t -= static_cast<double>(nro2 * k1 - 1) * (fact[rest] - fact[rest - 1]);
                                tm[itp] = -2.0 * (obs - dro) - t;
                            }
                        }
                    }
                    obs3 = obs2 - dlp[itp];
                    obs2 -= dsp[itp];
                    if (tm[itp] != shortcutoff) {
                        chisq = true;
                        chival = tm[itp];
                    }
                } else {
                    obs2 = obs - drn - dro;
                    obs3 = obs2;
                }

                // Every earlier-path value of the mother, against the bounds.
                const Tstage &mother = store.stage[rd];
                bool isnew = true;
                int64_t nodepos = 0;
                for (int64_t ipn = mother.head[ipo]; ipn > 0; ipn = mother.chain[ipn]) {
                    const double pastp = mother.value[ipn];
                    const auto ifreq = mother.freq[ipn];
                    if (pastp <= obs3) {
                        res.pre += static_cast<double>(ifreq) * std::exp(pastp + drn);
                    } else if (pastp < obs2) {
                        if (chisq) {
                            const double df = static_cast<double>((nro2 - 1) * (k1 - 1));
                            // The upper tail directly: 1 - P(a, y) from the
                            // AS 147 series (1e-6) would lose every digit of
                            // a far tail to cancellation.
                            const double y = std::max(0.0, chival + 2.0 * (pastp + drn)) / 2.0;
                            const double pv = y > 0.0 ? incgammaq(df / 2.0, y) : 1.0;
                            res.pre += static_cast<double>(ifreq) * std::exp(pastp + drn) * pv;
                        } else {
                            if (!f3error.empty()) return fail(f3error.c_str());
                            if (const char *e = store.f5xact(wr, pastp + ddf, kval, ifreq, isnew, nodepos))
                                return fail(e);
                            isnew = false;
                        }
                    }
                }
            } while (f7xact(kmax, iro.data(), idif.data(), kd, ks));
        }

        // The next mother: from this stage, or from the stage just written.
        bool have = false;
        while (!have) {
            have = f6xact(nro, iro.data(), kyy, store.stage[rd].key, K, last, ipo);
            if (have) break;
            --k;
            if (k < 2) {
                if (!f3error.empty()) return fail(f3error.c_str());
                return res;
            }
            std::swap(rd, wr);
            store.top = 0;
            std::fill(key2.begin(), key2.end(), freekey);
        }
    }
}

Tfisherresult fexact(int nrow, int ncol, const int64_t *table, int ldtabl, double expect, double percnt,
                     double emin, const Trunhooks &hooks, const Tfisherlimits &limits) {
    Tfisherresult res;
    if (ldtabl < nrow) {
        res.error = fishermsg::ldtabl;
        return res;
    }
    int64_t ntot = 0;
    for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j) {
            const int64_t v = table[static_cast<size_t>(j - 1) * ldtabl + (i - 1)];
            if (v < 0) {
                res.error = fishermsg::negative;
                return res;
            }
            // Saturated past the largest total any table may have, so that
            // huge counts cannot overflow the sum.
            ntot = std::min(ntot + v, largetotal + 1);
        }
    if (ntot == 0) {
        res.prt = res.pre = -12345.0;
        res.error = fishermsg::allzero;
        return res;
    }
    const int cells = nrow * ncol;
    if (cells > 40 || (cells > 6 && ntot > 120) || ntot > largetotal) {
        res.error = fishermsg::toolarge;
        return res;
    }
    return f2xact(nrow, ncol, table, ldtabl, expect, percnt, emin, hooks, limits);
}
