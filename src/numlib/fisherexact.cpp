#include "numlib/fisherexact.h"

#include "numlib/parallel.h"
#include "numlib/specialfunctions.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

namespace {

constexpr double tolerance = 3.45254e-7;
constexpr int64_t freekey = -9999;
constexpr double shortcutoff = -9876.0;
constexpr int64_t keylimit = 2147483647;
constexpr int64_t largetotal = fisherlargetotal;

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

// The nodes of a stage are spread over a fixed number of shards by their
// key; one thread stores into a shard, in the order of the mothers, so each
// node receives its values in the same order on any number of threads.
constexpr int shards = 64;

// The shard of a key: its bits mixed, as neighbouring nodes differ in their
// low digits only.
int shardof(int64_t kval) { return static_cast<int>(static_cast<uint64_t>(kval) * 0x9E3779B97F4A7C15ull >> 58); }

// One earlier-path value of a node: its frequency, the next value of the
// node in stored order, and the search-tree links of the node's values.
struct Tnodevalue {
    double value;
    int64_t freq;
    int32_t chain, left, right; // -1: none
};

// The capacities shared by the shards of the stage being written.
struct Tcapacity {
    int64_t keys = 0, stack = 0;
    std::atomic<int64_t> nodes{0}, values{0};
    void clear() {
        nodes.store(0, std::memory_order_relaxed);
        values.store(0, std::memory_order_relaxed);
    }
};

struct Tshard {
    std::vector<int64_t> slotkey; // open-addressing index of the nodes: key, freekey when free
    std::vector<int32_t> slotnode;
    std::vector<int64_t> nodekey;
    std::vector<int32_t> nodehead;  // first value of the node
    std::vector<int64_t> nodefirst; // when the node was first met: mother * 2^40 + daughter
    std::vector<Tnodevalue> values;
    double pre = 0.0; // this stage's share of the p value from the daughters of this shard

    // The values of a node lie more than the tolerance apart, so a bucket of
    // that width holds at most one of them, and the value a new one merges
    // with is found in at most three neighbouring buckets instead of down
    // the search tree. Buckets b of a node share a hash by b / 4 and lie
    // side by side in one cache line.
    struct Tbucket {
        int64_t key;  // node * 2^40 + bucket, freebucket when free
        double value; // the value in it
    };
    static constexpr int64_t freebucket = INT64_MIN;
    std::vector<Tbucket> buckets;
    std::vector<int32_t> bucketvalue; // its index, -2 when two values share the bucket
    size_t bucketsused = 0;

    static int64_t bucketof(double v) { return static_cast<int64_t>(std::floor(v / tolerance)); }
    static int64_t bucketkey(int32_t id, int64_t b) { return static_cast<int64_t>(id) * (int64_t{1} << 40) + b; }
    size_t groupof(int32_t id, int64_t b) const {
        const uint64_t h = static_cast<uint64_t>(bucketkey(id, b >> 2)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 20) & (buckets.size() / 4 - 1);
    }
    // The slot of bucket b of node id, or the free slot where it would go.
    size_t findbucket(int32_t id, int64_t b) const {
        const int64_t key = bucketkey(id, b);
        const size_t lane = static_cast<size_t>(b & 3), mask = buckets.size() / 4 - 1;
        for (size_t g = groupof(id, b);; g = (g + 1) & mask) {
            const size_t t = 4 * g + lane;
            if (buckets[t].key == key || buckets[t].key == freebucket) return t;
        }
    }
    void putbucket(int32_t id, double v, int32_t index) {
        if (2 * (bucketsused + 1) > buckets.size()) {
            std::vector<Tbucket> oldb(std::max<size_t>(256, 2 * buckets.size()), Tbucket{freebucket, 0.0});
            std::vector<int32_t> oldv(oldb.size(), -1);
            oldb.swap(buckets);
            oldv.swap(bucketvalue);
            for (size_t i = 0; i < oldb.size(); ++i)
                if (oldb[i].key != freebucket) {
                    const auto nodeid = static_cast<int32_t>(oldb[i].key >> 40);
                    const int64_t b = oldb[i].key - bucketkey(nodeid, 0);
                    const size_t t = findbucket(nodeid, b);
                    buckets[t] = oldb[i];
                    bucketvalue[t] = oldv[i];
                }
        }
        const size_t t = findbucket(id, bucketof(v));
        if (buckets[t].key != freebucket) { // matches anything, so the tree decides
            buckets[t].value = std::numeric_limits<double>::quiet_NaN();
            bucketvalue[t] = -2;
            return;
        }
        buckets[t] = {bucketkey(id, bucketof(v)), v};
        bucketvalue[t] = index;
        ++bucketsused;
    }

    void dropbuckets() {
        buckets = {};
        bucketvalue = {};
        bucketsused = 0;
    }

    void clear() {
        std::fill(slotkey.begin(), slotkey.end(), freekey);
        nodekey.clear();
        nodehead.clear();
        nodefirst.clear();
        values.clear();
        std::fill(buckets.begin(), buckets.end(), Tbucket{freebucket, 0.0});
        bucketsused = 0;
        pre = 0.0;
    }

    // The node of kval, created when new (-1 past the capacity) and
    // stamped with `first`.
    int32_t node(int64_t kval, int64_t first, Tcapacity &cap) {
        if (slotkey.empty()) {
            slotkey.assign(64, freekey);
            slotnode.assign(64, 0);
        }
        size_t mask = slotkey.size() - 1;
        size_t t = static_cast<size_t>(kval) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        while (slotkey[t] >= 0) {
            if (slotkey[t] == kval) return slotnode[t];
            t = (t + 1) & mask;
        }
        if (cap.nodes.fetch_add(1, std::memory_order_relaxed) >= cap.keys) return -1;
        const auto id = static_cast<int32_t>(nodekey.size());
        nodekey.push_back(kval);
        nodehead.push_back(-1);
        nodefirst.push_back(first);
        slotkey[t] = kval;
        slotnode[t] = id;
        if (2 * nodekey.size() > slotkey.size()) { // keep the index at most half full
            std::vector<int64_t> oldkey(2 * slotkey.size(), freekey);
            std::vector<int32_t> oldnode(2 * slotkey.size(), 0);
            oldkey.swap(slotkey);
            oldnode.swap(slotnode);
            mask = slotkey.size() - 1;
            for (size_t i = 0; i < oldkey.size(); ++i)
                if (oldkey[i] >= 0) {
                    size_t u = static_cast<size_t>(oldkey[i]) * 0x9E3779B97F4A7C15ull >> 20 & mask;
                    while (slotkey[u] >= 0) u = (u + 1) & mask;
                    slotkey[u] = oldkey[i];
                    slotnode[u] = oldnode[i];
                }
        }
        return id;
    }

    // Stores value p with frequency f in node id: values equal within the
    // tolerance merge. False past the capacity.
    bool add(int32_t id, double p, int64_t f, Tcapacity &cap) {
        const double test1 = p - tolerance, test2 = p + tolerance;
        if (!buckets.empty()) {
            int32_t match = -1;
            int matches = 0;
            for (int64_t b = bucketof(test1), last = bucketof(test2); b <= last; ++b) {
                const size_t t = findbucket(id, b);
                if (buckets[t].key == freebucket) continue;
                const double v = buckets[t].value;
                if (!(v < test1) && !(v > test2)) {
                    match = bucketvalue[t];
                    ++matches;
                }
            }
            // One value within the tolerance is the one the search tree
            // would reach; with two, the tree decides.
            if (matches == 1 && match >= 0) {
                values[static_cast<size_t>(match)].freq += f;
                return true;
            }
        }
        int32_t ipn = nodehead[id];
        int32_t parent = -1;
        bool leftside = false;
        while (ipn >= 0) {
            Tnodevalue &v = values[ipn];
            parent = ipn;
            if (v.value < test1) {
                ipn = v.left;
                leftside = true;
            } else if (v.value > test2) {
                ipn = v.right;
                leftside = false;
            } else {
                v.freq += f;
                return true;
            }
        }
        if (cap.values.fetch_add(1, std::memory_order_relaxed) >= cap.stack) return false;
        const auto top = static_cast<int32_t>(values.size());
        putbucket(id, p, top);
        if (parent < 0) {
            values.push_back({p, f, -1, -1, -1});
            nodehead[id] = top;
            return true;
        }
        // Into the search tree below its parent, and into the stored order
        // after it.
        if (leftside) values[parent].left = top;
        else values[parent].right = top;
        values.push_back({p, f, values[parent].chain, -1, -1});
        values[parent].chain = top;
        return true;
    }
};

// The bounds of one daughter: the longest and shortest path's shares
// (dlp, dsp) and the chi-square statistic's offset (tm, shortcutoff when the
// shortcut does not apply).
struct Tbound {
    double dlp = 0.0, dsp = 0.0, tm = 0.0;
};

// The bound table of a stage. A daughter's bounds depend on its key alone;
// its entry is filled by the thread that stores the daughter's shard.
class Tboundtable {
public:
    explicit Tboundtable(int64_t size)
        : size_(size), key_(new std::atomic<int64_t>[static_cast<size_t>(size) + 1]),
          value_(static_cast<size_t>(size) + 1) {
        clear();
    }
    void clear() {
        for (int64_t t = 0; t <= size_; ++t) key_[t].store(freekey, std::memory_order_relaxed);
    }
    // The entry of kval (claimed: this call took a free entry for it); 0
    // when the table is full.
    int64_t find(int64_t kval, bool &claimed) {
        const int64_t first = kval % size_ + 1;
        for (int64_t n = 0; n < size_; ++n) {
            const int64_t t = first + n <= size_ ? first + n : first + n - size_;
            int64_t e = key_[t].load(std::memory_order_relaxed);
            if (e < 0 && key_[t].compare_exchange_strong(e, kval, std::memory_order_relaxed)) {
                claimed = true;
                return t;
            }
            if (e == kval) {
                claimed = false;
                return t;
            }
        }
        return 0;
    }
    Tbound &operator[](int64_t t) { return value_[static_cast<size_t>(t)]; }

private:
    int64_t size_;
    std::unique_ptr<std::atomic<int64_t>[]> key_;
    std::vector<Tbound> value_;
};

// A thread's working vectors, kept from mother to mother.
// A daughter of a mother: its key, ln terms, number in the mother's fills
// and rows left.
struct Tdaughter {
    int64_t kval;
    double ddf, drn;
    int32_t daughter, nro2;
};

// A mother of the round being worked on.
struct Tmotherslot {
    std::vector<double> cv, sv, cum; // its values in stored order, sorted, running sums
    std::vector<int64_t> cf;         // their frequencies in stored order
    std::vector<int> order;          // cv's indices in sorted order
    double vmax = 0.0;
    std::vector<Tdaughter> daughters; // by shard, in the order of the fills within one
    std::vector<int32_t> start = std::vector<int32_t>(shards + 1); // a shard's first daughter
};

// A thread's working vectors, kept from mother to mother.
struct Tscratch {
    std::vector<int64_t> iro, idif, irn;
    std::vector<Tdaughter> found;
    std::vector<int> where, pick; // found's shards, values picked
    std::string f3error;
};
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

    Tcapacity capacity;
    capacity.keys = limits.keys;
    capacity.stack = limits.stack;
    std::vector<Tshard> stage[2] = {std::vector<Tshard>(shards), std::vector<Tshard>(shards)};
    Tboundtable bounds(limits.bounds);

    // The mothers of the stage being read: key, shard and node, in the order
    // a single key table would hold them. The root holds the empty path.
    struct Tmother {
        int64_t key;
        int shard;
        int32_t node;
    };
    std::vector<Tmother> mothers;
    int rd = 0, wr = 1; // the stage being read and the one being written
    {
        int64_t rootkey = 0;
        for (int i = 1; i <= nro; ++i) rootkey += iro[i] * kyy[i];
        Tshard &s = stage[rd][0];
        s.nodekey.push_back(rootkey);
        s.nodehead.push_back(0);
        s.values.push_back({0.0, 1, -1, -1, -1});
        mothers.push_back({rootkey, 0, 0});
    }

    int k = nco;
    const double start = hooks.seconds();
    const int cores = limits.threads > 0 ? limits.threads : std::min(processcores(), 64);
    std::vector<Tscratch> scratch(static_cast<size_t>(cores));
    for (auto &s : scratch) {
        s.iro.resize(nro + 1);
        s.idif.resize(nro + 1);
        s.irn.resize(nro + 1);
    }
    std::atomic<const char *> stopwith{nullptr};
    std::vector<char> taken(static_cast<size_t>(limits.keys) + 1); // the places of a key table
    std::vector<Tmotherslot> slots;

    for (;;) {
        const int kb = nco - k + 1;
        const int k1 = k - 1;
        int64_t rest = 0; // the total of the columns after kb
        for (int i = kb + 1; i <= nco; ++i) rest += ico[i];
        const std::vector<Tshard> &read = stage[rd];
        std::vector<Tshard> &write = stage[wr];

        // The bounds of a daughter with rows[1..nro2] against the columns
        // after kb: a function of its key alone.
        auto boundsof = [&](const int64_t *rows, int nro2, double dspt, std::string &f3error) {
            const int64_t *cols = ico.data() + kb;
            Tbound b;
            b.dlp = 0.0;
            f3xact(nro2, rows, k1, cols, b.dlp, rest, fact, f3error, limits.f3stack);
            b.dlp = std::min(0.0, b.dlp);
            b.dsp = dspt;
            f4xact(nro2, rows, k1, cols, b.dsp, fact);
            b.dsp = std::min(0.0, b.dsp - dspt);
            b.tm = shortcutoff;
            if (cols[1] > 0 && static_cast<double>(rows[1] * cols[1]) > static_cast<double>(rest) * emn) {
                double ncell = 0.0;
                for (int i = 1; i <= nro2; ++i)
                    for (int j = 1; j <= k1; ++j)
                        if (static_cast<double>(rows[i] * cols[j]) >= static_cast<double>(rest) * expect) ncell += 1.0;
                if (ncell * 100.0 >= static_cast<double>(k1 * nro2) * percnt) {
                    double t = 0.0;
                    for (int i = 1; i <= nro2; ++i) t += fact[rows[i]] - fact[rows[i] - 1];
                    t *= k1 - 1;
                    for (int j = 1; j <= k1; ++j) t += (nro2 - 1) * (fact[cols[j]] - fact[cols[j] - 1]);
                    const double df = static_cast<double>((nro2 - 1) * (k1 - 1));
                    t += df * 1.8378770664093456;
                    t -= static_cast<double>(nro2 * k1 - 1) * (fact[rest] - fact[rest - 1]);
                    b.tm = -2.0 * (obs - dro) - t;
                }
            }
            return b;
        };

        // Phase one, a mother on one thread: its values in stored order, and
        // sorted with the running sums of freq * exp(value - vmax) (the
        // values at or below a daughter's shortest-path bound add up in one
        // step); its daughters, every fill of column kb, grouped by shard.
        auto enumerate = [&](const Tmother &m, Tscratch &s, Tmotherslot &out) {
            out.cv.clear();
            out.cf.clear();
            out.daughters.clear();
            std::fill(out.start.begin(), out.start.end(), 0);
            int64_t *iro1 = s.iro.data();
            int64_t *idif = s.idif.data();
            int64_t *irn = s.irn.data();
            int64_t kv = m.key;
            for (int j = nro; j >= 2; --j) {
                iro1[j] = kv / kyy[j];
                kv -= iro1[j] * kyy[j];
            }
            iro1[1] = kv;
            int ks = 0;
            int64_t n = ico[kb];
            int kd = nro + 1;
            int kmax = nro;
            std::fill(idif, idif + nro + 1, 0);
            do {
                --kd;
                int64_t t = std::min(n, iro1[kd]);
                idif[kd] = t;
                if (idif[kmax] == 0) --kmax;
                n -= t;
            } while (n > 0 && kd != 1);
            if (n != 0) return;
            n = ico[kb];

            const Tshard &ms = read[static_cast<size_t>(m.shard)];
            for (int32_t ipn = ms.nodehead[static_cast<size_t>(m.node)]; ipn >= 0; ipn = ms.values[ipn].chain) {
                out.cv.push_back(ms.values[ipn].value);
                out.cf.push_back(ms.values[ipn].freq);
            }
            const int nv = static_cast<int>(out.cv.size());
            out.order.resize(static_cast<size_t>(nv));
            for (int i = 0; i < nv; ++i) out.order[i] = i;
            std::sort(out.order.begin(), out.order.end(),
                      [&out](int a, int b) { return out.cv[a] < out.cv[b] || (out.cv[a] == out.cv[b] && a < b); });
            out.sv.resize(static_cast<size_t>(nv));
            out.cum.resize(static_cast<size_t>(nv) + 1);
            out.vmax = nv > 0 ? out.cv[out.order[nv - 1]] : 0.0;
            out.cum[0] = 0.0;
            for (int i = 0; i < nv; ++i) {
                out.sv[i] = out.cv[out.order[i]];
                out.cum[i + 1] = out.cum[i] + static_cast<double>(out.cf[out.order[i]]) * std::exp(out.sv[i] - out.vmax);
            }

            s.found.clear();
            int32_t daughter = 0;
            do {
                ++daughter;
                for (int i = 1; i <= nro; ++i) irn[i] = iro1[i] - idif[i];
                int nrb = 1, nro2 = nro;
                int64_t kval = 0;
                if (k1 > 1) {
                    sortsmall(nro, irn);
                    while (nrb <= nro && irn[nrb] <= 0) ++nrb;
                    nro2 = nro - nrb + 1;
                    for (int i = 1; i <= nro; ++i) kval += irn[i] * kyy[i];
                }
                const double ddf = f9xact(nro, n, idif, fact);
                const double drn = f9xact(nro2, rest, irn + nrb - 1, fact) - dro + ddf;
                const int shard = shardof(k1 > 1 ? kval : m.key + daughter);
                s.found.push_back({kval, ddf, drn, daughter, nro2});
                ++out.start[static_cast<size_t>(shard) + 1];
                s.where.push_back(shard);
            } while (f7xact(kmax, iro1, idif, kd, ks));
            for (int sh = 0; sh < shards; ++sh) out.start[static_cast<size_t>(sh) + 1] += out.start[static_cast<size_t>(sh)];
            out.daughters.resize(s.found.size());
            for (size_t i = 0; i < s.found.size(); ++i)
                out.daughters[static_cast<size_t>(out.start[static_cast<size_t>(s.where[i])]++)] = s.found[i];
            for (int sh = shards; sh > 0; --sh) out.start[static_cast<size_t>(sh)] = out.start[static_cast<size_t>(sh) - 1];
            out.start[0] = 0;
            s.where.clear();
        };

        // Phase two, a shard on one thread: the daughters of the round's
        // mothers in their order. A daughter's share of the p value goes to
        // its shard's sum, its earlier-path values within the bounds to its
        // node.
        auto store = [&](size_t mi, const Tmotherslot &ms, int shard, Tscratch &s, bool readsclock) -> const char * {
            Tshard &out = write[static_cast<size_t>(shard)];
            const int nv = static_cast<int>(ms.cv.size());
            for (int32_t di = ms.start[static_cast<size_t>(shard)]; di < ms.start[static_cast<size_t>(shard) + 1]; ++di) {
                const Tdaughter &d = ms.daughters[static_cast<size_t>(di)];
                if (readsclock) {
                    if (hooks.seconds() - start > limits.timelimit) return fishermsg::timedout;
                } else if (const char *e = stopwith.load(std::memory_order_relaxed)) {
                    return e;
                }
                const int64_t kval = d.kval;
                const double ddf = d.ddf, drn = d.drn;
                const int nro2 = d.nro2;
                double obs2, obs3, chival = 0.0;
                bool chisq = false;
                if (k1 > 1) {
                    bool claimed = false;
                    const int64_t itp = bounds.find(kval, claimed);
                    if (!itp) return fishermsg::boundfull;
                    obs2 = obs - ddf;
                    for (int i = kb + 1; i <= nco; ++i) obs2 -= fact[ico[i]];
                    // The first daughter of a key fixes its bounds (their
                    // last bits depend on its ln terms).
                    if (claimed) {
                        int64_t *irn = s.irn.data();
                        int64_t kv = kval;
                        for (int j = nro; j >= 2; --j) {
                            irn[j] = kv / kyy[j];
                            kv -= irn[j] * kyy[j];
                        }
                        irn[1] = kv;
                        bounds[itp] = boundsof(irn + nro - nro2, nro2, obs - obs2 - ddf, s.f3error);
                    }
                    const Tbound &b = bounds[itp];
                    obs3 = obs2 - b.dlp;
                    obs2 -= b.dsp;
                    if (b.tm != shortcutoff) {
                        chisq = true;
                        chival = b.tm;
                    }
                } else {
                    obs2 = obs - drn - dro;
                    obs3 = obs2;
                }

                // Every earlier path at or below the shortest-path bound
                // counts whole; those between the bounds go on to the
                // daughter (or to the chi-square shortcut).
                const auto below = std::upper_bound(ms.sv.begin(), ms.sv.end(), obs3) - ms.sv.begin();
                if (below > 0) {
                    if (ms.cum[below] >= 1e-200) {
                        out.pre += std::exp(drn + ms.vmax) * ms.cum[below];
                    } else { // far below vmax: the terms one by one
                        for (int i = 0; i < below; ++i)
                            out.pre += static_cast<double>(ms.cf[ms.order[i]]) * std::exp(ms.sv[i] + drn);
                    }
                }
                const auto within = std::lower_bound(ms.sv.begin() + below, ms.sv.end(), obs2) - ms.sv.begin();
                if (within > below) {
                    // In stored order: by sorting the few, or by picking the
                    // many from all.
                    if (16 * (within - below) < nv) {
                        s.pick.assign(ms.order.begin() + below, ms.order.begin() + within);
                        std::sort(s.pick.begin(), s.pick.end());
                    } else {
                        s.pick.clear();
                        for (int i = 0; i < nv; ++i)
                            if (ms.cv[i] > obs3 && ms.cv[i] < obs2) s.pick.push_back(i);
                    }
                    int32_t node = -1;
                    for (int idx : s.pick) {
                        const double pastp = ms.cv[idx];
                        const auto ifreq = ms.cf[idx];
                        if (chisq) {
                            const double df = static_cast<double>((nro2 - 1) * (k1 - 1));
                            // The upper tail directly: 1 - P(a, y) from the
                            // AS 147 series (1e-6) would lose every digit of
                            // a far tail to cancellation.
                            const double y = std::max(0.0, chival + 2.0 * (pastp + drn)) / 2.0;
                            const double pv = y > 0.0 ? incgammaq(df / 2.0, y) : 1.0;
                            out.pre += static_cast<double>(ifreq) * std::exp(pastp + drn) * pv;
                        } else {
                            if (node < 0) node = out.node(kval, static_cast<int64_t>(mi) << 40 | d.daughter, capacity);
                            if (node < 0 || !out.add(node, pastp + ddf, ifreq, capacity)) return fishermsg::nodefull;
                        }
                    }
                }
            }
            return nullptr;
        };

        // The stage's mothers in rounds: their daughters found on several
        // threads, then each shard stored by one thread in the mothers'
        // order. A stage of few mothers runs on this thread alone; the
        // results are the same on any number of threads.
        const int threads = mothers.size() < 4 ? 1 : cores;
        const size_t round = 4 * static_cast<size_t>(threads);
        if (slots.size() < round) slots.resize(round);
        for (size_t from = 0; from < mothers.size(); from += round) {
            const size_t count = std::min(round, mothers.size() - from);
            std::atomic<size_t> next{0};
            parallelrows(threads, threads, [&](int32_t w) {
                for (size_t m; (m = next.fetch_add(1, std::memory_order_relaxed)) < count;)
                    enumerate(mothers[from + m], scratch[static_cast<size_t>(w - 1)], slots[m]);
            });
            // Shards taken one at a time, so a thread the system holds back
            // delays few of them.
            std::atomic<int> nextshard{0};
            const std::thread::id caller = std::this_thread::get_id();
            parallelrows(threads, threads, [&](int32_t w) {
                Tscratch &s = scratch[static_cast<size_t>(w - 1)];
                const bool readsclock = std::this_thread::get_id() == caller;
                for (int sh; (sh = nextshard.fetch_add(1, std::memory_order_relaxed)) < shards;)
                    for (size_t m = 0; m < count; ++m)
                        if (const char *e = store(from + m, slots[m], sh, s, readsclock)) {
                            const char *none = nullptr;
                            stopwith.compare_exchange_strong(none, e);
                            return;
                        }
            });
            if (stopwith.load()) break;
            // This thread's shards may hold few of the round's daughters.
            if (hooks.seconds() - start > limits.timelimit) return fail(fishermsg::timedout);
        }
        if (const char *e = stopwith.load()) return fail(e);
        for (auto &s : scratch)
            if (!s.f3error.empty()) return fail(s.f3error.c_str());
        for (Tshard &s : write) {
            res.pre += s.pre;
            s.dropbuckets(); // needed while the stage is written only
        }

        // The next stage: the one just written, its nodes in the order a
        // single key table would hold them (the key's remainder as home,
        // the next free place on a collision, taken in the order the nodes
        // were first met). That order decides which of two values within
        // the tolerance is kept, so the p value does not depend on threads.
        --k;
        if (k < 2) return res;
        mothers.clear();
        std::vector<std::pair<int64_t, size_t>> met;
        for (int sh = 0; sh < shards; ++sh) {
            const Tshard &s = write[static_cast<size_t>(sh)];
            for (size_t i = 0; i < s.nodekey.size(); ++i) {
                met.emplace_back(s.nodefirst[i], mothers.size());
                mothers.push_back({s.nodekey[i], sh, static_cast<int32_t>(i)});
            }
        }
        std::sort(met.begin(), met.end());
        std::fill(taken.begin(), taken.end(), 0);
        std::vector<std::pair<int64_t, Tmother>> placed;
        placed.reserve(met.size());
        for (const auto &[first, which] : met) {
            const int64_t key = mothers[which].key;
            int64_t t = key % capacity.keys + 1;
            while (taken[static_cast<size_t>(t)]) t = t < capacity.keys ? t + 1 : 1;
            taken[static_cast<size_t>(t)] = 1;
            placed.emplace_back(t, mothers[which]);
        }
        std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (size_t i = 0; i < placed.size(); ++i) mothers[i] = placed[i].second;
        std::swap(rd, wr);
        for (Tshard &s : stage[wr]) s.clear();
        capacity.clear();
        bounds.clear();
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
    if (cells > fishermaxcells || (cells > fishersmallcells && ntot > fishersmalltotal) || ntot > largetotal) {
        res.error = fishermsg::toolarge;
        return res;
    }
    return f2xact(nrow, ncol, table, ldtabl, expect, percnt, emin, hooks, limits);
}
