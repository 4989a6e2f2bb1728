#include "multivariate/clustering.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <type_traits>
#include <utility>

#include "numlib/bigallocator.h"
#include "numlib/parallel.h"

// A tree as deep as its leaves are many (a chaining of 10^5 rows) goes
// without recursion, and without a list of pending nodes: a destructor must
// not allocate (out of memory it would end the program). Each subtree is
// taken apart by right rotations until its top has no left child; the top
// then goes with nothing below it, and its right subtree is next.
Tnode::~Tnode() {
    for (std::unique_ptr<Tnode> *child : {&left, &right}) {
        std::unique_ptr<Tnode> top = std::move(*child);
        while (top) {
            if (top->left) {
                std::unique_ptr<Tnode> l = std::move(top->left);
                top->left = std::move(l->right);
                l->right = std::move(top);
                top = std::move(l);
            } else {
                top = std::move(top->right);
            }
        }
    }
}

namespace {

// Sequential sum of s over a's leaves (outer) and b's (inner): the order is
// part of pg_lcmat's result, which the kept sums must reproduce.
template <class Matrix> double linksum(const Tnode &a, const Tnode &b, const Matrix &s) {
    double sum = 0.0;
    for (const int32_t i : a.leaflist)
        for (const int32_t j : b.leaflist)
            sum += matrixat(s, i, j);
    return sum;
}

template <class Matrix> double meanlink(const Tnode &a, const Tnode &b, const Matrix &s) {
    return linksum(a, b, s) / (static_cast<double>(a.leaflist.size()) * static_cast<double>(b.leaflist.size()));
}

template <class Matrix> double largestlink(const Tnode &a, const Tnode &b, const Matrix &s) {
    double best = -1e20;
    for (const int32_t i : a.leaflist)
        for (const int32_t j : b.leaflist) {
            const double v = matrixat(s, i, j);
            if (v > best)
                best = v;
        }
    return best;
}

} // namespace

double pg_lcmat(const Tnode &a, const Tnode &b, const TarrayDD &s) { return meanlink(a, b, s); }
double pg_lcmat(const Tnode &a, const Tnode &b, const Ttriangle &s) { return meanlink(a, b, s); }
double lcmat(const Tnode &a, const Tnode &b, const TarrayDD &s) { return largestlink(a, b, s); }
double lcmat(const Tnode &a, const Tnode &b, const Ttriangle &s) { return largestlink(a, b, s); }

namespace {

// The unit roundoff of double arithmetic: fl(x op y) = (x op y)(1 + d), |d| <= u.
constexpr double kunit = std::numeric_limits<double>::epsilon() / 2.0;

// Two similarities closer than this count as equal when testing whether a
// best partner's own best partner is the initiator.
constexpr double kmutualtolerance = 1e-10;

// Runs body(i) for i = 1..n on a team of threads kept for the whole
// clustering, or on the calling thread alone. Each body writes only its own
// results, so the outcome does not depend on the number of threads.
class Tlevelrunner {
  public:
    explicit Tlevelrunner(int threads) {
        if (threads > 1)
            team_ = std::make_unique<Tthreadteam>(threads);
    }
    // work: elementary operations of the whole loop; small loops stay on
    // the calling thread.
    template <class Body> void run(int32_t n, double work, Body body) {
        if (team_ && work > 4.0e6) {
            team_->run(n, body);
            return;
        }
        for (int32_t i = 1; i <= n; ++i)
            body(i);
    }

  private:
    std::unique_ptr<Tthreadteam> team_;
};

// A level ends in a join of the whole team, so a thread that the system
// runs late holds up every level: on a busy machine only the idle cores
// are taken.
int threadsof(const Tclusterrun *run, double work) {
    if (run && run->threads > 0)
        return run->threads;
    return std::min(threadsfor(work, 2.0e6), idlecores());
}

// True when the run is to stop before a level that starts with `left` of
// the `all` clusters there were (see Tclusterrun::pacer), or before a row of
// a long first fill. Only the thread that runs the levels (owner) asks the
// pacer; a team thread learns of a stop already said.
bool stopbeforelevel(Tclusterrun *run, std::size_t left, std::size_t all,
                     std::thread::id owner = std::this_thread::get_id()) {
    if (run == nullptr || run->pacer == nullptr)
        return false;
    if (std::this_thread::get_id() != owner)
        return run->pacer->stopped();
    const auto percent = [run, left, all] {
        if (run->percent != clusterworkpercent)
            return run->percent;
        const double f = static_cast<double>(left) / static_cast<double>(std::max<std::size_t>(all, 1));
        return static_cast<int>(100.0 * (1.0 - f * f));
    };
    if (run->pacer->goon(percent))
        return false;
    run->stopped = true;
    return true;
}

// Where the recomputed value of a comparison lies: [lo, hi], or anywhere
// (known = false) when the kept value or its bound is not finite.
struct Tspan {
    double lo = 0.0;
    double hi = 0.0;
    bool known = false;
};

// Linkage methods. The kept value of the ordered pair (x, y), x's leaves in
// the outer loop, is C[y * S + x] (S slots, below): for the average the plain sum of the
// similarities over the leaf pairs, added up merge by merge in another order
// than the recomputation's; for single linkage their largest, which no order
// changes, so its values and decisions are exact.
//
// When the leaves' similarities are symmetric bit for bit (the measures'
// matrices are, but for odd codes in Kimura's; a user's matrix need not be),
// so are the kept values up to the order of the additions, which the bounds
// allow for: then, for a large run, only the pairs x > y are kept, at
// x (x - 1) / 2 + y, half the memory of the square beside the caller's
// matrix. A row of the triangle past its diagonal lies down a column, read a
// cache line a value, so the triangle is kept only where the square would
// take more memory than time is worth (Tclusterrun::trianglefrom), and
// always when the caller's similarities are themselves a triangle.
template <class Matrix> class Tlinkagerun {
  public:
    Tlinkagerun(const Matrix &s, Tnodelist &l, Tclusterconstraint constraint, bool average)
        : s_(s), l_(l), constraint_(constraint), average_(average) {}

    std::unique_ptr<Tnode> cluster(int32_t &error, Tclusterrun *run) {
        int32_t levels = 0;
        std::unique_ptr<Tnode> root = levelloop(error, run, levels);
        if (run)
            run->levels = levels;
        return root;
    }

  private:
    // Clusters live in slots (l_, C_ and the per-slot vectors); the current
    // positions are the live slots in increasing order (pos_), so slot order
    // is position order. A merged pair takes its initiator's slot; the
    // partner's slot dies. The slots close up only when fewer than half are
    // live, so a level costs about n times the number of new clusters.
    struct Tchoice {
        long partner = -1; // best partner's slot, or -1 when none qualifies
        bool mutual = false;
    };

    static std::size_t triat(std::size_t hi, std::size_t lo) { return hi * (hi - 1) / 2 + lo; }
    // Where C_ keeps the value of (x, y), x != y.
    std::size_t at(std::size_t y, std::size_t x) const {
        if (!tri_)
            return y * S_ + x;
        return x > y ? triat(x, y) : triat(y, x);
    }
    double &cell(std::size_t y, std::size_t x) { return C_[at(y, x)]; }
    double cell(std::size_t y, std::size_t x) const { return C_[at(y, x)]; }

    double linkage(std::size_t x, std::size_t y) const {
        return average_ ? meanlink(*l_[x], *l_[y], s_) : cell(y, x);
    }

    // Bounds of linkage(x, y) as recomputation would give it. The updated
    // and the sequential sum of k terms are each within gamma(k - 1) * sum|s|
    // of the exact sum (any order of k - 1 additions is), and sum|s| <= k *
    // smax; the two divisions by k add a rounding each. gamma(k) <= 1.0001 k u
    // while k u <= 1e-4.
    Tspan spanof(double v, double k) const {
        if (!average_)
            return {v, v, true};
        const double f = v / k;
        const double e = ebyk_ * k + 5.05 * kunit * std::fabs(f) + 1e-300;
        if (!(k >= 1.0) || k > 1e-4 / kunit || !std::isfinite(f) || !std::isfinite(e))
            return {};
        return {f - e, f + e, true};
    }
    Tspan span(std::size_t x, std::size_t y) const { return spanof(cell(y, x), size_[x] * size_[y]); }

    bool admissible(std::size_t p, std::size_t q) const {
        switch (constraint_) {
        case Tclusterconstraint::stratigraphic:
            return posof_[p] + 1 == posof_[q] || posof_[q] + 1 == posof_[p];
        case Tclusterconstraint::groups:
            return group_[p] == group_[q];
        case Tclusterconstraint::none:
            break;
        }
        return true;
    }

    // Calls visit(p) for every live slot p != q admissible with q, in
    // position order; visit returns false to stop.
    template <class Visit> void admissibles(std::size_t q, Visit visit) const {
        if (constraint_ == Tclusterconstraint::stratigraphic) {
            const std::size_t at = posof_[q];
            if (at > 0 && !visit(pos_[at - 1]))
                return;
            if (at + 1 < n_)
                visit(pos_[at + 1]);
            return;
        }
        for (const std::size_t p : pos_)
            if (p != q && admissible(p, q) && !visit(p))
                return;
    }


    // The largest kept averages of a row (its admissible slots), in
    // decreasing order, the first `depth` of them surely the row's largest;
    // and bounds on every |average| and cluster size the row has held.
    static constexpr int32_t kkeep = 8;
    struct Trowlist {
        std::pair<double, std::size_t> e[kkeep];
        int32_t count = 0;
        int32_t depth = 0;
        bool complete = false; // every admissible slot is listed
        bool open = false;     // a value that is not finite
        double fabsmax = 0.0;
        double sizemax = 0.0;
    };

    static void insertlarge(Trowlist &rl, double f, std::size_t p) {
        int32_t t;
        if (rl.count < kkeep) {
            t = rl.count++;
        } else {
            if (!(f > rl.e[kkeep - 1].first))
                return;
            t = kkeep - 1;
        }
        while (t > 0 && f > rl.e[t - 1].first) {
            rl.e[t] = rl.e[t - 1];
            --t;
        }
        rl.e[t] = {f, p};
    }

    void takeinto(Trowlist &rl, std::size_t y, std::size_t p, double ry) const { takevalue(rl, p, cell(y, p), ry); }

    // Row y takes the kept value v of (p, y), ry = 1 / size_y. Averages as
    // the row summaries read them: v * (1 / size_p) * (1 / size_y), four
    // roundings from v / k, so a span's upper end lies at most ebyk * k_max
    // + 12.5 u |f|_max above one.
    void takevalue(Trowlist &rl, std::size_t p, double v, double ry) const {
        const double f = average_ ? v * rsize_[p] * ry : v;
        if (!std::isfinite(f) || !std::isfinite(rsize_[p]))
            rl.open = true;
        insertlarge(rl, f, p);
        rl.fabsmax = std::max(rl.fabsmax, std::fabs(f));
        rl.sizemax = std::max(rl.sizemax, size_[p]);
    }

    void fullrow(std::size_t y) {
        Trowlist rl;
        const double ry = rsize_[y];
        int32_t seen = 0;
        admissibles(y, [&](std::size_t p) {
            takeinto(rl, y, p, ry);
            ++seen;
            return true;
        });
        rl.depth = rl.count;
        rl.complete = seen <= kkeep;
        rows_[y] = rl;
    }

    // fullrow and topof of the rows at positions i0..i1-1 of a triangle,
    // every slot live and in its own position (a level after which every
    // row is summarised afresh). A row's part past its diagonal lies down a
    // column: for the block together it is read as runs along the rows
    // below. Each row still takes its slots in position order, so its list
    // is fullrow's.
    static constexpr std::size_t krowblock = 32;
    void fulltrianglerows(std::size_t i0, std::size_t i1) {
        Trowlist rl[krowblock];
        int32_t seen[krowblock] = {};
        const std::size_t count = i1 - i0;
        for (std::size_t t = 0; t < count; ++t) {
            const std::size_t y = i0 + t;
            const double ry = rsize_[y];
            const double *row = &C_[triat(y, 0)];
            for (std::size_t p = 0; p < y; ++p)
                if (admissible(p, y)) {
                    takevalue(rl[t], p, row[p], ry);
                    ++seen[t];
                }
        }
        for (std::size_t p = i0 + 1; p < n_; ++p) {
            const double *row = &C_[triat(p, 0)];
            for (std::size_t t = 0; t < count && i0 + t < p; ++t) {
                const std::size_t y = i0 + t;
                if (admissible(p, y)) {
                    takevalue(rl[t], p, row[y], rsize_[y]);
                    ++seen[t];
                }
            }
        }
        for (std::size_t t = 0; t < count; ++t) {
            const std::size_t y = i0 + t;
            rl[t].depth = rl[t].count;
            rl[t].complete = seen[t] <= kkeep;
            rows_[y] = rl[t];
            top_[y] = topof(y);
        }
    }

    // After a level: the row keeps its sure entries whose clusters are
    // neither gone nor new, and takes the new clusters' values. Any slot not
    // listed is then at most the last kept entry, so every entry at or above
    // it is sure.
    void updaterow(std::size_t y) {
        const Trowlist &old = rows_[y];
        if (full_ || constraint_ == Tclusterconstraint::stratigraphic || changed_[y] || old.open) {
            fullrow(y);
            return;
        }
        Trowlist rl;
        rl.fabsmax = old.fabsmax;
        rl.sizemax = old.sizemax;
        for (int32_t t = 0; t < old.depth; ++t) {
            const std::size_t p = old.e[t].second;
            if (alive_[p] && !changed_[p])
                rl.e[rl.count++] = old.e[t];
        }
        if (rl.count == 0) {
            fullrow(y);
            return;
        }
        const double threshold = rl.e[rl.count - 1].first;
        const double ry = rsize_[y];
        for (const std::size_t p : newslots_)
            if (p != y && admissible(p, y))
                takeinto(rl, y, p, ry);
        while (rl.depth < rl.count && rl.e[rl.depth].first >= threshold)
            ++rl.depth;
        rows_[y] = rl;
    }

    // Of row y: p1, the slot of the largest kept average; floor, p1's lower
    // bound; hi1, a bound on every upper bound of the row; hi2, one on every
    // upper bound but p1's. Without a usable summary hi1 = hi2 = +inf.
    struct Trowtop {
        double floor = -std::numeric_limits<double>::infinity();
        double hi1 = -std::numeric_limits<double>::infinity();
        double hi2 = -std::numeric_limits<double>::infinity();
        long p1 = -1;
    };

    Trowtop topof(std::size_t y) const {
        const double inf = std::numeric_limits<double>::infinity();
        const Trowlist &rl = rows_[y];
        Trowtop t;
        if (rl.count == 0)
            return t; // no admissible slot
        t.p1 = static_cast<long>(rl.e[0].second);
        const Tspan sp = span(rl.e[0].second, y);
        const double e = average_ ? ebyk_ * rl.sizemax * size_[y] + 12.5 * kunit * rl.fabsmax + 1e-300 : 0.0;
        if (rl.open || rl.depth < 1 || !sp.known || !std::isfinite(e) || !(rl.sizemax * size_[y] <= 1e-4 / kunit)) {
            t.hi1 = t.hi2 = inf;
            t.floor = -inf;
            return t;
        }
        const double f1 = rl.e[0].first;
        double f2 = f1; // unknown: at most the largest
        if (rl.depth >= 2 || (rl.complete && rl.count >= 2))
            f2 = rl.e[1].first;
        else if (rl.complete)
            f2 = -inf;
        t.floor = sp.lo;
        t.hi1 = std::max(f1 + e, sp.hi);
        t.hi2 = f2 + e;
        return t;
    }

    // Slot j's best partner and whether it is mutual, as the level loop of
    // the recomputing procedure decides them (neither depends on which
    // positions are already paired at the level).
    Tchoice choose(std::size_t j, std::vector<std::size_t> &cand) const {
        Tchoice out;
        const Trowtop &tj = top_[j];
        if (tj.p1 < 0)
            return out; // no admissible position
        // Best partner: the first position with the largest linkage above
        // -1e20. Positions whose bound lies wholly below another's cannot
        // be it; when more than one is left their values are recomputed.
        std::size_t b = S_;
        double c = -1e20;
        bool cexact = false;
        Tspan cs;
        if (std::isfinite(tj.hi1) && tj.hi2 < tj.floor) {
            // every other upper bound lies below p1's lower bound
            cs = span(static_cast<std::size_t>(tj.p1), j);
            if (cs.lo > -1e20)
                b = static_cast<std::size_t>(tj.p1);
        }
        if (b == S_) {
            cand.clear();
            admissibles(j, [&](std::size_t p) {
                const Tspan sp = span(p, j);
                if (!sp.known || (sp.hi >= tj.floor && sp.hi > -1e20))
                    cand.push_back(p);
                return true;
            });
            for (const std::size_t p : cand) {
                const double v = linkage(p, j);
                if (v > c) {
                    c = v;
                    b = p;
                }
            }
            if (b == S_)
                return out;
            cexact = true;
            cs = {c, c, true};
        }
        out.partner = static_cast<long>(b);
        // Mutual test: no position admissible for b other than b and j links
        // to b above c + 1e-10. Nothing can when the largest upper bound of
        // b's row, j's left out, is not above the threshold's lower bound.
        const double tlo = cs.lo + kmutualtolerance;
        const double thi = cs.hi + kmutualtolerance;
        const Trowtop &tb = top_[b];
        const double others = tb.p1 == static_cast<long>(j) ? tb.hi2 : tb.hi1;
        if (others <= tlo) {
            out.mutual = true;
            return out;
        }
        // Nor can the test pass when b's own best links to b above it.
        if (tb.p1 >= 0 && tb.p1 != static_cast<long>(j) && tb.floor > thi)
            return out;
        cand.clear();
        bool broken = false;
        admissibles(b, [&](std::size_t p) {
            if (p == j)
                return true;
            const Tspan sp = span(p, b);
            if (!sp.known) {
                cand.push_back(p);
            } else if (sp.lo > thi) {
                broken = true;
                return false;
            } else if (sp.hi > tlo) {
                cand.push_back(p);
            }
            return true;
        });
        if (!broken && !cand.empty()) {
            if (!cexact)
                c = linkage(b, j);
            const double t = c + kmutualtolerance;
            for (const std::size_t p : cand)
                if (linkage(p, b) > t) {
                    broken = true;
                    break;
                }
        }
        out.mutual = !broken;
        return out;
    }

    std::unique_ptr<Tnode> levelloop(int32_t &error, Tclusterrun *run, int32_t &levels) {
        S_ = n_ = l_.size();
        if (n_ == 0) {
            error = 1;
            return nullptr;
        }
        const double m = static_cast<double>(n_);
        Tlevelrunner runner(threadsof(run, 4.0 * m * m));
        size_.resize(S_);
        rsize_.resize(S_);
        group_.resize(S_);
        alive_.assign(S_, 1);
        changed_.assign(S_, 0);
        infold_.assign(S_, 0);
        pos_.resize(S_);
        posof_.resize(S_);
        smax_ = 0.0;
        std::vector<int32_t> rows;
        for (std::size_t x = 0; x < S_; ++x) {
            size_[x] = static_cast<double>(l_[x]->leaflist.size());
            rsize_[x] = 1.0 / size_[x];
            group_[x] = l_[x]->group;
            pos_[x] = posof_[x] = x;
            rows.insert(rows.end(), l_[x]->leaflist.begin(), l_[x]->leaflist.end());
        }
        const bool allleaves =
            std::all_of(l_.begin(), l_.end(), [](const std::unique_ptr<Tnode> &x) { return x->leaflist.size() == 1; });
        // The square costs memory, the triangle time: the triangle only
        // where the square would be large.
        const double squarebytes = static_cast<double>(S_) * static_cast<double>(S_) * sizeof(double);
        const double trianglefrom = run ? run->trianglefrom : Tclusterrun{}.trianglefrom;
        // A triangle of similarities gets a triangle of linkages whatever
        // its size: its caller chose the memory.
        tri_ = allleaves && (triangular || (squarebytes > trianglefrom && symmetric(rows)));
        // Filled whole below, in parallel: no zeroing pass first.
        C_.clear();
        C_.shrink_to_fit();
        reservehuge(C_, tri_ ? S_ * (S_ - 1) / 2 : S_ * S_);
        C_.resize(tri_ ? S_ * (S_ - 1) / 2 : S_ * S_);
        std::vector<double> rowmax;
        if (triangular && tri_)
            rowmax.assign(S_, 0.0);
        if (tri_) {
            // Row x of the triangle, s[leaf x][leaf y] for y < x.
            auto fillrow = [&](int32_t x1) {
                const std::size_t x = static_cast<std::size_t>(x1 - 1);
                double *out = C_.data() + triat(x, 0);
                auto put = [&](std::size_t y, double v) { out[y] = average_ || v > -1e20 ? v : -1e20; };
                if constexpr (triangular) {
                    double big = 0.0;
                    auto take = [&big](double v) {
                        const double a = std::fabs(v);
                        if (!(a <= big))
                            big = std::isnan(a) ? std::numeric_limits<double>::infinity() : a;
                    };
                    take(s_(rows[x], rows[x]));
                    for (std::size_t y = 0; y < x; ++y) {
                        const double v = s_(rows[x], rows[y]);
                        take(v);
                        put(y, v);
                    }
                    rowmax[x] = big;
                } else {
                    const double *sx = &s_[rows[x]][0];
                    for (std::size_t y = 0; y < x; ++y)
                        put(y, sx[rows[y]]);
                }
            };
            runner.run(static_cast<int32_t>(S_), m * m / 2, fillrow);
        } else if (allleaves) {
            // C[y][x] = s[leaf x][leaf y]: a transpose, in blocks of rows
            // and columns so that both sides stay in cache.
            std::vector<int32_t> leaf(S_);
            for (std::size_t x = 0; x < S_; ++x)
                leaf[x] = l_[x]->leaflist[0];
            constexpr std::size_t kblock = 64;
            auto fillblock = [&](int32_t b1) {
                const std::size_t y0 = static_cast<std::size_t>(b1 - 1) * kblock;
                const std::size_t y1 = std::min(S_, y0 + kblock);
                for (std::size_t x0 = 0; x0 < S_; x0 += kblock) {
                    const std::size_t x1 = std::min(S_, x0 + kblock);
                    for (std::size_t x = x0; x < x1; ++x) {
                        for (std::size_t y = y0; y < y1; ++y) {
                            const double v = matrixat(s_, leaf[x], leaf[y]);
                            C_[y * S_ + x] = average_ || v > -1e20 ? v : -1e20;
                        }
                    }
                }
            };
            runner.run(static_cast<int32_t>((S_ + kblock - 1) / kblock), m * m, fillblock);
        } else {
            auto fill = [&](int32_t y1) {
                const std::size_t y = static_cast<std::size_t>(y1 - 1);
                for (std::size_t x = 0; x < S_; ++x)
                    C_[y * S_ + x] = average_ ? linksum(*l_[x], *l_[y], s_) : largestlink(*l_[x], *l_[y], s_);
            };
            runner.run(static_cast<int32_t>(S_), m * m, fill);
        }
        // smax over the leaves: from the fill's row maxima where it read
        // every value of a triangle, else here.
        auto takemax = [](double &big, double v) {
            const double a = std::fabs(v);
            if (!(a <= big))
                big = std::isnan(a) ? std::numeric_limits<double>::infinity() : a;
        };
        if (!rowmax.empty()) {
            for (const double v : rowmax)
                takemax(smax_, v);
        } else if constexpr (triangular) {
            // Half the pairs give every value, the diagonal the rest.
            for (std::size_t a = 0; a < rows.size(); ++a)
                for (std::size_t b = 0; b <= a; ++b)
                    takemax(smax_, s_(rows[a], rows[b]));
        } else {
            for (const int32_t i : rows)
                for (const int32_t j : rows)
                    takemax(smax_, s_[i][j]);
        }
        ebyk_ = 1.01 * 2.0 * 1.0001 * kunit * smax_;
        rows_.assign(S_, Trowlist{});
        top_.assign(S_, Trowtop{});
        full_ = true;
        std::vector<Tchoice> choice;
        std::vector<std::vector<std::size_t>> scratch;
        // A level of thousands of clusters takes a second and more (its
        // rows of linkages, its choices): it hears a stop between rows too.
        const std::thread::id owner = std::this_thread::get_id();
        const auto stoprow = [&] { return stopbeforelevel(run, n_, S_, owner); };
        const auto stoppedhere = [run] {
            if (run == nullptr || run->pacer == nullptr || !run->pacer->stopped())
                return false;
            run->stopped = true;
            return true;
        };
        while (n_ > 1) {
            if (stopbeforelevel(run, n_, S_))
                return nullptr;
            ++levels;
            const double nn = static_cast<double>(n_);
            const double rowwork = full_ ? nn * nn : nn * (static_cast<double>(newslots_.size()) + 8.0) * 4.0;
            if (full_ && tri_ && S_ == n_ && constraint_ != Tclusterconstraint::stratigraphic) {
                auto block = [&](int32_t b1) {
                    if (stoprow())
                        return;
                    const std::size_t i0 = static_cast<std::size_t>(b1 - 1) * krowblock;
                    fulltrianglerows(i0, std::min(n_, i0 + krowblock));
                };
                runner.run(static_cast<int32_t>((n_ + krowblock - 1) / krowblock), rowwork, block);
            } else {
                auto summary = [&](int32_t i1) {
                    if (stoprow())
                        return;
                    const std::size_t y = pos_[static_cast<std::size_t>(i1 - 1)];
                    updaterow(y);
                    top_[y] = topof(y);
                };
                runner.run(static_cast<int32_t>(n_), rowwork, summary);
            }
            if (stoppedhere())
                return nullptr;
            full_ = false;
            choice.assign(n_, Tchoice{});
            scratch.resize(n_);
            auto decide = [&](int32_t j1) {
                if (stoprow())
                    return;
                const std::size_t j = static_cast<std::size_t>(j1);
                choice[j] = choose(pos_[j], scratch[j]);
            };
            runner.run(static_cast<int32_t>(n_ - 1), 50.0 * nn, decide);
            if (stoppedhere())
                return nullptr;
            // pair[j] > 0: position j initiates with position pair[j] - 1;
            // < 0: j is taken as a partner; 0: free. The first position never
            // initiates but can be a partner.
            std::vector<long> pair(n_, 0);
            int32_t pairs = 0;
            for (std::size_t j = 1; j < n_; ++j) {
                if (pair[j] != 0 || choice[j].partner < 0)
                    continue;
                const std::size_t b = posof_[static_cast<std::size_t>(choice[j].partner)];
                if (choice[j].mutual && pair[b] == 0) {
                    pair[j] = static_cast<long>(b) + 1;
                    pair[b] = -(static_cast<long>(j) + 1);
                    ++pairs;
                }
            }
            if (pairs == 0) {
                error = 1;
                return nullptr;
            }
            merge(pair, runner);
        }
        std::unique_ptr<Tnode> root = std::move(l_[pos_[0]]);
        root->leaflist.clear();
        root->leaflist.shrink_to_fit();
        return root;
    }

    // Makes the level's nodes in position order and folds each partner's
    // kept values into its initiator's, row and column.
    void merge(const std::vector<long> &pair, Tlevelrunner &runner) {
        for (const std::size_t x : newslots_)
            changed_[x] = 0;
        newslots_.clear();
        folds_.clear();
        for (std::size_t jp = 0; jp < n_; ++jp)
            if (pair[jp] > 0)
                folds_.emplace_back(pos_[jp], pos_[static_cast<std::size_t>(pair[jp] - 1)]);
        // The new nodes' levels, recomputed in the leaf lists' order.
        std::vector<double> level(folds_.size());
        double levelwork = 0.0;
        for (const auto &[j, b] : folds_)
            levelwork += size_[j] * size_[b];
        auto levelof = [&](int32_t t1) {
            const auto &[j, b] = folds_[static_cast<std::size_t>(t1 - 1)];
            level[static_cast<std::size_t>(t1 - 1)] = linkage(j, b);
        };
        runner.run(static_cast<int32_t>(folds_.size()), average_ ? levelwork * 4.0 : 0.0, levelof);
        for (std::size_t t = 0; t < folds_.size(); ++t) {
            const auto [j, b] = folds_[t];
            auto node = std::make_unique<Tnode>();
            node->level = level[t];
            node->group = l_[j]->group;
            node->groupn = l_[j]->groupn;
            node->color = l_[j]->color;
            node->nodesabove = l_[j]->nodesabove + l_[b]->nodesabove;
            if (node->nodesabove == node->groupn)
                node->group = 0; // the group is complete and now free
            node->leaflist = std::move(l_[j]->leaflist);
            node->leaflist.insert(node->leaflist.end(), l_[b]->leaflist.begin(), l_[b]->leaflist.end());
            l_[j]->leaflist.clear();
            l_[b]->leaflist.clear();
            l_[j]->parent = node.get();
            l_[b]->parent = node.get();
            node->left = std::move(l_[j]);
            node->right = std::move(l_[b]);
            l_[j] = std::move(node);
            if (!tri_) {
                double *cj = &C_[j * S_];
                const double *cb = &C_[b * S_];
                for (const std::size_t p : pos_)
                    cj[p] = average_ ? cj[p] + cb[p] : (cb[p] > cj[p] ? cb[p] : cj[p]);
            }
            size_[j] += size_[b];
            rsize_[j] = 1.0 / size_[j];
            group_[j] = l_[j]->group;
            alive_[b] = 0;
            changed_[j] = 1;
            newslots_.push_back(j);
        }
        if (tri_) {
            foldtriangle(runner);
        } else {
            // The columns, row by row once the rows are done: every row takes
            // its partners' columns into its initiators'.
            auto foldrow = [&](int32_t p1) {
                double *row = &C_[pos_[static_cast<std::size_t>(p1 - 1)] * S_];
                for (const auto &[j, b] : folds_)
                    row[j] = average_ ? row[j] + row[b] : (row[b] > row[j] ? row[b] : row[j]);
            };
            runner.run(static_cast<int32_t>(n_), static_cast<double>(n_) * static_cast<double>(folds_.size()) * 4.0,
                       foldrow);
        }
        std::size_t live = 0;
        for (std::size_t p = 0; p < n_; ++p)
            if (alive_[pos_[p]]) {
                pos_[live] = pos_[p];
                posof_[pos_[live]] = live;
                ++live;
            }
        pos_.resize(live);
        n_ = live;
        if ((2 * n_ < S_ || (tri_ && n_ * n_ <= C_.size())) && S_ > 64)
            closeup(runner);
    }

    // Whether s[i][j] and s[j][i] are equal for all the rows, NaN counting
    // as unequal.
    bool symmetric(const std::vector<int32_t> &rows) const {
        if constexpr (!triangular) {
            for (std::size_t a = 1; a < rows.size(); ++a) {
                const double *sa = &s_[rows[a]][0];
                for (std::size_t b = 0; b < a; ++b)
                    if (!(sa[rows[b]] == s_[rows[b]][rows[a]]))
                        return false;
            }
        }
        return true;
    }

    // The triangle's share of a merge: each partner's values go into its
    // initiator's, (j, p) taking (b, p), as the square's rows do fold after
    // fold. For a p in no pair of the level the folds touch distinct
    // values, so the positions run in parallel; the values between two
    // clusters of the level's pairs then follow, fold after fold.
    void foldtriangle(Tlevelrunner &runner) {
        auto fold = [this](std::size_t j, std::size_t b, std::size_t p) {
            double &v = cell(j, p);
            const double w = cell(b, p);
            v = average_ ? v + w : (w > v ? w : v);
        };
        for (const auto &[j, b] : folds_)
            infold_[j] = infold_[b] = 1;
        auto foldposition = [&](int32_t p1) {
            const std::size_t p = pos_[static_cast<std::size_t>(p1 - 1)];
            if (infold_[p])
                return;
            for (const auto &[j, b] : folds_)
                fold(j, b, p);
        };
        runner.run(static_cast<int32_t>(n_), static_cast<double>(n_) * static_cast<double>(folds_.size()) * 4.0,
                   foldposition);
        for (const auto &[j, b] : folds_)
            for (const auto &[pj, pb] : folds_)
                for (const std::size_t p : {pj, pb})
                    if (p != j && p != b)
                        fold(j, b, p);
        for (const auto &[j, b] : folds_)
            infold_[j] = infold_[b] = 0;
    }

    // Moves the live slots down to 0..n-1 with stride n. In place: the new
    // index r * n + c never exceeds the old pos[r] * S + pos[c], and writes
    // go in increasing order, so nothing is read after it is overwritten.
    // The same holds for the triangle's r (r - 1) / 2 + c.
    //
    // A triangle then turns into a square where the square fits in C_ (once
    // at most 1/sqrt(2) of the slots are live): no more memory, and the rest
    // of the run reads rows and columns alike along rows. In place, rows
    // from the last: square row r's first r values, the triangle's row r,
    // land beyond the end of triangle row r (r n >= r (r + 1) / 2), so they
    // overwrite only triangle rows already copied. The upper half is then
    // the mirror of the lower.
    void closeup(Tlevelrunner &runner) {
        if (tri_) {
            for (std::size_t r = 1; r < n_; ++r)
                for (std::size_t c = 0; c < r; ++c)
                    C_[triat(r, c)] = C_[triat(pos_[r], pos_[c])];
            if (n_ * n_ <= C_.size()) {
                for (std::size_t r = n_; r-- > 0;) {
                    double *row = &C_[r * n_];
                    const std::size_t from = r > 0 ? triat(r, 0) : 0;
                    for (std::size_t c = 0; c < r; ++c)
                        row[c] = C_[from + c];
                }
                // The upper half in blocks of rows and columns, so both
                // sides stay in cache; each block of rows writes only its
                // own upper part and reads only lower parts.
                constexpr std::size_t kblock = 64;
                auto mirror = [&](int32_t b1) {
                    const std::size_t r0 = static_cast<std::size_t>(b1 - 1) * kblock;
                    const std::size_t r1 = std::min(n_, r0 + kblock);
                    for (std::size_t c0 = r0; c0 < n_; c0 += kblock)
                        for (std::size_t r = r0; r < r1; ++r) {
                            C_[r * n_ + r] = 0.0; // never read: no slot is its own partner
                            for (std::size_t c = std::max(c0, r + 1); c < std::min(n_, c0 + kblock); ++c)
                                C_[r * n_ + c] = C_[c * n_ + r];
                        }
                };
                const double nn = static_cast<double>(n_);
                runner.run(static_cast<int32_t>((n_ + kblock - 1) / kblock), nn * nn, mirror);
                tri_ = false;
            }
        } else {
            for (std::size_t r = 0; r < n_; ++r) {
                const double *old = &C_[pos_[r] * S_];
                double *row = &C_[r * n_];
                for (std::size_t c = 0; c < n_; ++c)
                    row[c] = old[pos_[c]];
            }
        }
        for (std::size_t r = 0; r < n_; ++r) {
            const std::size_t x = pos_[r];
            if (x != r) {
                l_[r] = std::move(l_[x]);
                size_[r] = size_[x];
                rsize_[r] = rsize_[x];
                group_[r] = group_[x];
            }
            alive_[r] = 1;
            changed_[r] = 0;
            pos_[r] = posof_[r] = r;
        }
        S_ = n_;
        l_.resize(S_);
        newslots_.clear();
        full_ = true; // the row lists name old slots
    }

    static constexpr bool triangular = std::is_same_v<Matrix, Ttriangle>;
    const Matrix &s_;
    Tnodelist &l_;
    Tclusterconstraint constraint_;
    bool average_;
    std::size_t S_ = 0; // slots, the stride of C_
    bool tri_ = false;  // C_ holds the pairs x > y only
    std::vector<char> infold_; // slot is in a pair of the level being merged
    std::size_t n_ = 0; // live slots
    Tbigrawvector<double> C_;
    std::vector<double> size_;
    std::vector<double> rsize_; // 1 / size_
    std::vector<int32_t> group_;
    std::vector<char> alive_;
    std::vector<char> changed_; // made at the last level
    std::vector<std::size_t> newslots_;
    std::vector<std::pair<std::size_t, std::size_t>> folds_; // the level's (initiator, partner) slots
    std::vector<std::size_t> pos_;   // position -> slot
    std::vector<std::size_t> posof_; // slot -> position (live slots)
    std::vector<Trowlist> rows_;
    std::vector<Trowtop> top_;
    bool full_ = true; // every row list to be made afresh
    double smax_ = 0.0; // largest |s| over the leaves, infinite if any is not finite
    double ebyk_ = 0.0; // the part of a span's half-width that grows with k
};

void tallymembers(const Tnode &node, std::vector<int32_t> &members) {
    if (node.isleaf()) {
        members.push_back(node.indx);
        return;
    }
    tallymembers(*node.left, members);
    tallymembers(*node.right, members);
}

// Within-group sum of squares of the rows in a (and b, when given), the
// column means of the members going to means[k - 1] when given. The order of
// the additions is part of the result: see wardrun.
double wgss(const TarrayDD &data, int32_t nvars, const std::vector<double> &colmeans, const std::vector<int32_t> &a,
            const std::vector<int32_t> *b, double *means = nullptr) {
    const double count = static_cast<double>(a.size() + (b ? b->size() : 0));
    auto value = [&](int32_t row, int32_t k) {
        const double v = data[row][k];
        return isknown(v) ? v : colmeans[static_cast<std::size_t>(k)];
    };
    double total = 0.0;
    for (int32_t k = 1; k <= nvars; ++k) {
        double sum = 0.0;
        for (const int32_t r : a)
            sum += value(r, k);
        if (b)
            for (const int32_t r : *b)
                sum += value(r, k);
        const double mean = sum / count;
        if (means)
            means[k - 1] = mean;
        for (const int32_t r : a)
            total += (value(r, k) - mean) * (value(r, k) - mean);
        if (b)
            for (const int32_t r : *b)
                total += (value(r, k) - mean) * (value(r, k) - mean);
    }
    return total;
}

// Ward's method. The increase of merging p and q, recomputed, is
// wgss(p + q) - wg[p] - wg[q] in member order; kept, it is the
// centroid form n_p n_q / (n_p + n_q) |m_p - m_q|^2 over the members'
// column means m (those of the recomputed sum of squares). D holds the kept
// increases and H a bound on how far the recomputed ones can lie from them.
class Twardrun {
  public:
    Twardrun(const TarrayDD &data, int32_t nvars, const std::vector<double> &colmeans)
        : data_(data), nvars_(nvars), colmeans_(colmeans), nv_(static_cast<std::size_t>(std::max(nvars, 0))) {}

    std::unique_ptr<Tnode> cluster(Tnodelist list, int32_t &error, Tclusterrun *run) {
        int32_t levels = 0;
        std::unique_ptr<Tnode> root = levelloop(std::move(list), error, run, levels);
        if (run)
            run->levels = levels;
        return root;
    }

  private:
    struct Tcluster {
        std::vector<int32_t> members;
        double wg = 0.0;   // recomputed within-group sum of squares
        double eps = 0.0;  // bound on the error of each column mean
    };

    double increase(std::size_t p, std::size_t q) const {
        return wgss(data_, nvars_, colmeans_, cl_[p].members, &cl_[q].members) - cl_[p].wg - cl_[q].wg;
    }

    // Makes cluster c's sum of squares, means and their bound from its
    // members.
    void settle(std::size_t c) {
        Tcluster &k = cl_[c];
        k.wg = wgss(data_, nvars_, colmeans_, k.members, nullptr, mean_.data() + c * nv_);
        const double m = static_cast<double>(k.members.size());
        // The sum of m values is within (m - 1) u * m * X of the exact one,
        // the division adds u * X; one value's mean is exact.
        k.eps = m <= 1.0 ? 0.0 : 1.01 * m * kunit * xmax_;
    }

    // The kept increase of p and q and its bound. With r = |m_p - m_q|,
    // its deviation eta from the exact means' distance, and kappa the
    // relative rounding of forming r^2: the exact increase lies within
    // 4.2 kappa D + w eta^2 (2 + 1/kappa) of D (2 r eta <= kappa r^2 +
    // eta^2 / kappa). The recomputed one, a sum of nvars * k squares less
    // two such sums, lies within (2G + 4u)(wg_p + wg_q + increase) of the
    // exact one, plus what the rounded means add, k nvars eps^2 per sum.
    //
    // The squares are added in four running sums (the bound holds for any
    // order), so that they need not wait on one another.
    static double squareddistance(const double *a, const double *b, std::size_t nv) {
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        std::size_t v = 0;
        for (; v + 4 <= nv; v += 4) {
            const double d0 = a[v] - b[v];
            const double d1 = a[v + 1] - b[v + 1];
            const double d2 = a[v + 2] - b[v + 2];
            const double d3 = a[v + 3] - b[v + 3];
            s0 += d0 * d0;
            s1 += d1 * d1;
            s2 += d2 * d2;
            s3 += d3 * d3;
        }
        for (; v < nv; ++v) {
            const double d = a[v] - b[v];
            s0 += d * d;
        }
        return (s0 + s1) + (s2 + s3);
    }

    // Row p over the clusters q in [from, to): each call writes only row p,
    // and (p, q) and (q, p) come out the same.
    void fillrow(std::size_t p, std::size_t from, std::size_t to) {
        const double *a = mean_.data() + p * nv_;
        const double np = static_cast<double>(cl_[p].members.size());
        const double nvar = static_cast<double>(nv_);
        const double kappa = (nvar + 4.0) * kunit;
        const double etaby = std::sqrt(nvar) * (1.0 + 4.0 * kunit);
        const double etafactor = 2.0 + 1.0 / kappa;
        double *drow = D_.data() + p * n_;
        float *hrow = H_.data() + p * n_;
        for (std::size_t q = from; q < to; ++q) {
            if (q == p)
                continue;
            const double d2 = squareddistance(a, mean_.data() + q * nv_, nv_);
            const double nq = static_cast<double>(cl_[q].members.size());
            const double w = np * nq / (np + nq);
            const double df = w * d2;
            const double eta = etaby * (cl_[p].eps + cl_[q].eps);
            const double efast = 4.2 * kappa * df + w * eta * eta * etafactor;
            const double k = np + nq;
            const double epq = 1.01 * k * kunit * xmax_;
            const double g = (nvar * k + 3.0) * kunit * 1.01;
            const double eref =
                (2.0 * g + 4.0 * kunit) * 1.05 * (cl_[p].wg + cl_[q].wg + df + efast) + 4.0 * nvar * k * epq * epq;
            // Stored as a float a little wider than h: the conversion's
            // relative error is below 2^-24.
            const double h = 1.1 * (efast + eref) * (1.0 + 1e-6) + 1e-30;
            if (std::isfinite(df) && h < 1e37) {
                drow[q] = df;
                hrow[q] = static_cast<float>(h);
            } else {
                drow[q] = 0.0;
                hrow[q] = std::numeric_limits<float>::infinity();
            }
        }
    }

    Tspan span(std::size_t p, std::size_t q) const {
        const float h = H_[p * n_ + q];
        if (!std::isfinite(h))
            return {};
        const double d = D_[p * n_ + q];
        return {d - h, d + h, true};
    }

    std::unique_ptr<Tnode> levelloop(Tnodelist list, int32_t &error, Tclusterrun *run, int32_t &levels) {
        if (list.empty()) {
            error = 1;
            return nullptr;
        }
        // The current clusters, in order: leaves first, then merged nodes as made.
        nodes_ = std::move(list);
        n_ = nodes_.size();
        cl_.assign(n_, Tcluster{});
        for (std::size_t c = 0; c < n_; ++c)
            tallymembers(*nodes_[c], cl_[c].members);
        xmax_ = 0.0;
        for (const Tcluster &c : cl_)
            for (const int32_t r : c.members)
                for (int32_t k = 1; k <= nvars_; ++k) {
                    const double v = data_[r][k];
                    const double a = std::fabs(isknown(v) ? v : colmeans_[static_cast<std::size_t>(k)]);
                    if (!(a <= xmax_))
                        xmax_ = std::isnan(a) ? std::numeric_limits<double>::infinity() : a;
                }
        const double m = static_cast<double>(n_);
        Tlevelrunner runner(threadsof(run, m * m * (nvars_ + 10.0) / 2.0));
        mean_.assign(n_ * nv_, 0.0);
        auto settleone = [&](int32_t c) { settle(static_cast<std::size_t>(c - 1)); };
        runner.run(static_cast<int32_t>(n_), m * (nvars_ + 1.0), settleone);
        // Filled whole below, in parallel: no zeroing pass first.
        D_.clear();
        D_.resize(n_ * n_);
        H_.clear();
        H_.resize(n_ * n_);
        // The upper triangle, then its mirror in blocks (the values of (p, q)
        // and (q, p) are the same).
        // Of 10^4 rows by hundreds of variables this takes seconds: it
        // hears a stop between rows.
        const std::thread::id owner = std::this_thread::get_id();
        auto fillupper = [&](int32_t p1) {
            if (stopbeforelevel(run, n_, n_, owner))
                return;
            const std::size_t p = static_cast<std::size_t>(p1 - 1);
            D_[p * n_ + p] = 0.0; // never read, but not left unset
            H_[p * n_ + p] = 0.0f;
            fillrow(p, p + 1, n_);
        };
        runner.run(static_cast<int32_t>(n_), m * m * (nvars_ + 10.0) / 2.0, fillupper);
        if (run != nullptr && run->pacer != nullptr && run->pacer->stopped()) {
            run->stopped = true;
            return nullptr;
        }
        constexpr std::size_t kblock = 64;
        const std::size_t blocks = (n_ + kblock - 1) / kblock;
        auto mirror = [&](int32_t b1) {
            const std::size_t r0 = static_cast<std::size_t>(b1 - 1) * kblock;
            const std::size_t r1 = std::min(n_, r0 + kblock);
            for (std::size_t c0 = 0; c0 < r1; c0 += kblock)
                for (std::size_t r = r0; r < r1; ++r)
                    for (std::size_t c = c0; c < std::min(r, c0 + kblock); ++c) {
                        D_[r * n_ + c] = D_[c * n_ + r];
                        H_[r * n_ + c] = H_[c * n_ + r];
                    }
        };
        runner.run(static_cast<int32_t>(blocks), m * m, mirror);
        std::vector<std::size_t> cand;
        std::vector<char> used;
        std::vector<std::pair<std::size_t, std::size_t>> merges;
        const std::size_t all = n_;
        while (n_ > 1) {
            if (stopbeforelevel(run, n_, all))
                return nullptr;
            ++levels;
            used.assign(n_, 0);
            merges.clear();
            shortlist_.assign(n_, Tshortlist{});
            auto listone = [&](int32_t i1) {
                if (stopbeforelevel(run, n_, all, owner))
                    return;
                makeshortlist(static_cast<std::size_t>(i1 - 1));
            };
            runner.run(static_cast<int32_t>(n_), static_cast<double>(n_) * static_cast<double>(n_), listone);
            if (run != nullptr && run->pacer != nullptr && run->pacer->stopped()) {
                run->stopped = true;
                return nullptr;
            }
            for (std::size_t i = 0; i < n_; ++i) {
                if (used[i])
                    continue;
                std::size_t h = n_;
                Tspan ls;
                bool exact = false;
                if (!quickpartner(i, used, h, ls) && !partner(i, used, cand, h, ls, exact))
                    continue;
                if (!mutual(i, h, ls, exact))
                    continue;
                used[i] = 1;
                used[h] = 1;
                merges.emplace_back(i, h);
            }
            if (merges.empty()) {
                error = 1;
                return nullptr;
            }
            merge(merges, runner);
        }
        return std::move(nodes_[0]);
    }

    // Of row i, over the clusters j >= 1 but i: the kshort smallest upper
    // bounds and the kshort smallest lower bounds, each with its cluster,
    // in increasing order. A pair whose value cannot be bounded counts as
    // [-inf, +inf].
    static constexpr int32_t kshort = 8;
    struct Tshortlist {
        std::pair<double, std::size_t> hi[kshort];
        std::pair<double, std::size_t> lo[kshort];
        int32_t count = 0;
    };

    static void insertsmall(std::pair<double, std::size_t> *list, int32_t count, double v, std::size_t j) {
        // count: entries before this one (at most kshort)
        int32_t t = count < kshort ? count : kshort - 1;
        if (count >= kshort && !(v < list[kshort - 1].first))
            return;
        while (t > 0 && v < list[t - 1].first) {
            list[t] = list[t - 1];
            --t;
        }
        list[t] = {v, j};
    }

    void makeshortlist(std::size_t i) {
        Tshortlist sl;
        const double inf = std::numeric_limits<double>::infinity();
        int32_t seen = 0;
        for (std::size_t j = 1; j < n_; ++j) {
            if (j == i)
                continue;
            const Tspan sp = span(i, j);
            insertsmall(sl.hi, seen, sp.known ? sp.hi : inf, j);
            insertsmall(sl.lo, seen, sp.known ? sp.lo : -inf, j);
            ++seen;
        }
        sl.count = std::min(seen, kshort);
        shortlist_[i] = sl;
    }

    // The partner from the short list, when it settles it without a
    // recomputation: the first unused cluster by upper bound (all with
    // smaller upper bounds are used) is the only unused one whose lower
    // bound does not exceed that upper bound.
    bool quickpartner(std::size_t i, const std::vector<char> &used, std::size_t &h, Tspan &ls) const {
        const Tshortlist &sl = shortlist_[i];
        std::size_t first = n_;
        double ceiling = 0.0;
        for (int32_t t = 0; t < sl.count; ++t)
            if (!used[sl.hi[t].second]) {
                first = sl.hi[t].second;
                ceiling = sl.hi[t].first;
                break;
            }
        if (first == n_ || !(ceiling < 1e50))
            return false;
        bool closed = false; // met an unused lower bound above the ceiling
        for (int32_t t = 0; t < sl.count; ++t) {
            const auto &[lo, j] = sl.lo[t];
            if (lo > ceiling) {
                closed = true;
                break;
            }
            if (j != first && !used[j])
                return false;
        }
        if (!closed && sl.count == kshort)
            return false; // the list ends before the bounds pass the ceiling
        h = first;
        ls = span(i, first);
        return true;
    }

    // Cluster i's partner h among the unused clusters but the first: the
    // first with the smallest increase below 1e50. ls: where that increase
    // lies; exact: it was recomputed (ls.lo = ls.hi = the increase).
    bool partner(std::size_t i, const std::vector<char> &used, std::vector<std::size_t> &cand, std::size_t &h,
                 Tspan &ls, bool &exact) const {
        double ceiling = std::numeric_limits<double>::infinity();
        for (std::size_t j = 1; j < n_; ++j) {
            if (j == i || used[j])
                continue;
            const Tspan sp = span(i, j);
            if (sp.known && sp.hi < ceiling)
                ceiling = sp.hi;
        }
        cand.clear();
        Tspan only;
        for (std::size_t j = 1; j < n_; ++j) {
            if (j == i || used[j])
                continue;
            const Tspan sp = span(i, j);
            if (!sp.known || (sp.lo <= ceiling && sp.lo < 1e50)) {
                cand.push_back(j);
                only = sp;
            }
        }
        if (cand.empty())
            return false;
        if (cand.size() == 1 && only.known && only.hi < 1e50) {
            h = cand[0];
            ls = only;
            exact = false;
            return true;
        }
        double best = 1e50;
        for (const std::size_t j : cand) {
            const double v = increase(i, j);
            if (v < best) {
                best = v;
                h = j;
            }
        }
        if (!(best < 1e50))
            return false;
        ls = {best, best, true};
        exact = true;
        return true;
    }

    // No cluster k other than i and h, used or not, increases less with h
    // than best - 1e-30.
    bool mutual(std::size_t i, std::size_t h, const Tspan &ls, bool exact) const {
        const double tlo = ls.lo - 1e-30;
        const double thi = ls.hi - 1e-30;
        // Nothing can when the smallest lower bound of h's row, i left out,
        // is not below the threshold's upper bound.
        const Tshortlist &sl = shortlist_[h];
        double lowest = std::numeric_limits<double>::infinity();
        bool whole = sl.count < kshort; // the list holds the whole row (but cluster 0)
        for (int32_t t = 0; t < sl.count; ++t)
            if (sl.lo[t].second != i) {
                lowest = sl.lo[t].first;
                whole = true;
                break;
            }
        if (i != 0 && h != 0) {
            const Tspan sp = span(h, 0);
            lowest = std::min(lowest, sp.known ? sp.lo : -std::numeric_limits<double>::infinity());
        }
        if (whole && lowest >= thi)
            return true;
        // And it fails at once when some cluster's upper bound is below the
        // threshold's lower bound.
        for (int32_t t = 0; t < sl.count; ++t)
            if (sl.hi[t].second != i) {
                if (sl.hi[t].first < tlo)
                    return false;
                break;
            }
        if (i != 0 && h != 0) {
            const Tspan sp = span(h, 0);
            if (sp.known && sp.hi < tlo)
                return false;
        }
        std::vector<std::size_t> open;
        for (std::size_t k = 0; k < n_; ++k) {
            if (k == i || k == h)
                continue;
            const Tspan sp = span(h, k);
            if (!sp.known) {
                open.push_back(k);
            } else if (sp.hi < tlo) {
                return false;
            } else if (sp.lo < thi) {
                open.push_back(k);
            }
        }
        if (open.empty())
            return true;
        const double t = (exact ? ls.lo : increase(i, h)) - 1e-30;
        for (const std::size_t k : open)
            if (increase(h, k) < t)
                return false;
        return true;
    }

    // Appends the level's nodes after the clusters that remain, in the order
    // made, and gives them their sums of squares, means and kept increases.
    void merge(const std::vector<std::pair<std::size_t, std::size_t>> &merges, Tlevelrunner &runner) {
        std::vector<char> gone(n_, 0);
        std::vector<Tcluster> made;
        std::vector<std::unique_ptr<Tnode>> madenodes;
        for (const auto &[i, h] : merges) {
            Tcluster c;
            c.members = cl_[i].members;
            c.members.insert(c.members.end(), cl_[h].members.begin(), cl_[h].members.end());
            auto node = std::make_unique<Tnode>();
            node->nodesabove = nodes_[i]->nodesabove + nodes_[h]->nodesabove;
            nodes_[i]->parent = node.get();
            nodes_[h]->parent = node.get();
            node->left = std::move(nodes_[i]);
            node->right = std::move(nodes_[h]);
            madenodes.push_back(std::move(node));
            made.push_back(std::move(c));
            gone[i] = gone[h] = 1;
        }
        std::vector<std::size_t> keep;
        for (std::size_t c = 0; c < n_; ++c)
            if (!gone[c])
                keep.push_back(c);
        const std::size_t k = keep.size();
        const std::size_t n = k + made.size();
        // In place, as for the linkage methods: rows of the kept clusters move
        // to lower indices with the new stride n, smaller than n_.
        for (std::size_t r = 0; r < k; ++r)
            for (std::size_t c = 0; c < k; ++c) {
                D_[r * n + c] = D_[keep[r] * n_ + keep[c]];
                H_[r * n + c] = H_[keep[r] * n_ + keep[c]];
            }
        for (std::size_t r = 0; r < k; ++r) {
            if (keep[r] == r)
                continue;
            cl_[r] = std::move(cl_[keep[r]]);
            nodes_[r] = std::move(nodes_[keep[r]]);
            std::copy_n(mean_.data() + keep[r] * nv_, nv_, mean_.data() + r * nv_);
        }
        cl_.resize(n);
        nodes_.resize(n);
        for (std::size_t t = 0; t < made.size(); ++t) {
            cl_[k + t] = std::move(made[t]);
            nodes_[k + t] = std::move(madenodes[t]);
        }
        n_ = n;
        const double nm = static_cast<double>(made.size());
        const double nn = static_cast<double>(n);
        auto settleone = [&](int32_t t) {
            const std::size_t c = k + static_cast<std::size_t>(t - 1);
            settle(c);
            nodes_[c]->level = -std::sqrt(cl_[c].wg);
        };
        runner.run(static_cast<int32_t>(made.size()), nm * nn * 4.0, settleone);
        // A kept cluster's row gains the new columns, a new cluster's row
        // is filled whole.
        auto fillnew = [&](int32_t r1) {
            const std::size_t r = static_cast<std::size_t>(r1 - 1);
            fillrow(r, r < k ? k : 0, n_);
        };
        runner.run(static_cast<int32_t>(n_), 2.0 * nm * nn * (nvars_ + 10.0), fillnew);
    }

    const TarrayDD &data_;
    int32_t nvars_;
    const std::vector<double> &colmeans_;
    std::size_t nv_;
    std::size_t n_ = 0;
    Tnodelist nodes_;
    std::vector<Tcluster> cl_;
    std::vector<double> mean_; // column means, nvars per cluster
    Tbigrawvector<double> D_;
    Tbigrawvector<float> H_;
    std::vector<Tshortlist> shortlist_;
    double xmax_ = 0.0; // largest |value| in the data, infinite if any is not finite
};

} // namespace

std::unique_ptr<Tnode> pairgroup3(const TarrayDD &s, Tnodelist list, Tclusterconstraint constraint, int32_t &error,
                                  Tclusterrun *run) {
    return Tlinkagerun<TarrayDD>(s, list, constraint, true).cluster(error, run);
}

std::unique_ptr<Tnode> pairgroup3(const Ttriangle &s, Tnodelist list, Tclusterconstraint constraint, int32_t &error,
                                  Tclusterrun *run) {
    return Tlinkagerun<Ttriangle>(s, list, constraint, true).cluster(error, run);
}

std::unique_ptr<Tnode> singlelink(const TarrayDD &s, Tnodelist list, Tclusterconstraint constraint, int32_t &error,
                                  Tclusterrun *run) {
    return Tlinkagerun<TarrayDD>(s, list, constraint, false).cluster(error, run);
}

std::unique_ptr<Tnode> singlelink(const Ttriangle &s, Tnodelist list, Tclusterconstraint constraint, int32_t &error,
                                  Tclusterrun *run) {
    return Tlinkagerun<Ttriangle>(s, list, constraint, false).cluster(error, run);
}

std::unique_ptr<Tnode> ward(const TarrayDD &data, Tnodelist list, int32_t nvars, const std::vector<double> &colmeans,
                            int32_t &error, Tclusterrun *run) {
    return Twardrun(data, nvars, colmeans).cluster(std::move(list), error, run);
}

void set_tree_ordpos(Tnode &node) {
    if (node.isleaf())
        return;
    set_tree_ordpos(*node.left);
    set_tree_ordpos(*node.right);
    node.ordpos = (node.left->ordpos + node.right->ordpos) / 2.0;
}

void fixconstraintree(Tnode &node) {
    if (node.isleaf())
        return;
    fixconstraintree(*node.left);
    fixconstraintree(*node.right);
    node.level = std::min({node.level, node.left->level, node.right->level});
    if (node.left->ordpos > node.right->ordpos)
        std::swap(node.left, node.right);
}
