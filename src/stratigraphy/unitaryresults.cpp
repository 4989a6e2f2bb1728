/*
 * Relates sample levels to the finished associations, derives the reproducibility and
 * superposition matrices and the codes of the UA table from that, and turns the record into texts
 * for the result grids. The computing half passes its state through Tunitarydata: correlate writes
 * ua1 and ua2 into BGA, reproducibility turns those ranges into BGL, computeBp reads BGL into Bp,
 * and reducebiozones recodes cells of Bp, so these run in that order. prepareUA needs the ranges
 * from correlate as well, but neither BGL nor Bp. The grid builders take the record as const and
 * compute their texts afresh at each call. Sections, taxa, cliques and UAs count from 1, which is
 * why many arrays and vectors carry an unused element 0.
 */
#include "stratigraphy/unitaryresults.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "numlib/descriptive.h"
#include "platform/numformat.h"
#include "sheet/extraction.h"
#include "stratigraphy/unitaryassoc.h"

namespace {

int32_t urcount(const levellist &l) { return static_cast<int32_t>(l.size()); }

std::string urnum(int64_t v) { return std::to_string(v); }

// The heap sort of the UA table and of the section pairs (Numerical Recipes'
// hpsort scheme) on a[1..n]: `before`(x, y) says that x may stay below y in
// the heap, so the sort ends with every element after those it is before.
// Ties fall where this scheme leaves them, which the tables' orders rely on.
template <class T, class Before> void urheapsort(int32_t n, std::vector<T> &a, Before before) {
    // This exit is needed, not just quick: with n = 1 the loop would start at l = 1, r = 1 and
    // step r down to 0, past the test for 1 that ends it.
    if (n < 2)
        return;
    // While l is above 1 the heap is being built, sinking elements n/2 down to 1. Once l is 1,
    // each pass moves the root to a[r] and shrinks the heap by one.
    int32_t l = n / 2 + 1, r = n;
    for (;;) {
        T aside;
        if (l > 1) {
            --l;
            aside = std::move(a[static_cast<std::size_t>(l)]);
        } else {
            aside = std::move(a[static_cast<std::size_t>(r)]);
            a[static_cast<std::size_t>(r)] = std::move(a[1]);
            // One element is left, the one held aside, and it belongs in the free place a[1].
            if (--r == 1) {
                a[1] = std::move(aside);
                return;
            }
        }
        int32_t i = l, j = 2 * l;
        while (j <= r) {
            // The child that has to come later in the result is the one that may move up. With a
            // `before` that is true for equal elements, as in uasort, a tie takes the right child;
            // with a strict one, as in sort4, the left.
            if (j < r && before(a[static_cast<std::size_t>(j)], a[static_cast<std::size_t>(j + 1)]))
                ++j;
            if (before(aside, a[static_cast<std::size_t>(j)])) {
                a[static_cast<std::size_t>(i)] = std::move(a[static_cast<std::size_t>(j)]);
                i = j;
                j *= 2;
            } else
                break;
        }
        a[static_cast<std::size_t>(i)] = std::move(aside);
    }
}

const levelT &urat(const levellist &l, int32_t k) { return l[static_cast<std::size_t>(k - 1)]; }

// The two-column grids of cliques: number and label, one empty row for none.
Tuagrid urcliquerows(const Tunitarydata &d, const std::vector<int32_t> &cliques) {
    Tuagrid g;
    g.columns = 2;
    // At least one row is made, so an empty list still gives a grid with one blank row.
    g.rows.assign(std::max<std::size_t>(cliques.size(), 1), std::vector<std::string>(2));
    for (std::size_t k = 0; k < cliques.size(); ++k) {
        const int32_t c = cliques[k];
        g.rows[k][0] = urnum(c);
        // A number outside 1..C keeps its row but gets no label, since urat does not check its
        // index.
        if (c >= 1 && c <= urcount(d.BGE))
            g.rows[k][1] = urat(d.BGE, c).levelabel;
    }
    return g;
}

// The column count and the row widths are taken from `titles` before it is moved into row 0. Data
// rows start at 1.
Tuagrid urtitled(std::vector<std::string> titles, int32_t datarows) {
    Tuagrid g;
    g.columns = static_cast<int32_t>(titles.size());
    g.rows.assign(static_cast<std::size_t>(datarows + 1), std::vector<std::string>(titles.size()));
    g.rows[0] = std::move(titles);
    return g;
}

std::string urtaxonname(int32_t t, const std::vector<std::string> &names) {
    return t >= 1 && static_cast<std::size_t>(t) <= names.size() ? names[static_cast<std::size_t>(t - 1)] : urnum(t);
}

} // namespace

// ---------------------------------------------------------------- correlation

void correlate(Tunitarydata &d, int32_t n) {
    const int32_t u = urcount(d.BGI);
    for (levelT &p : d.BGA) {
        p.ua1 = nouafit;
        p.ua2 = 0;
        // The empty set is contained in every set, so a level without taxa would otherwise seem to
        // fit all UAs. It keeps nouafit and 0.
        if (setsize(p.taxa, n) == 0)
            continue;
        for (int32_t j = 1; j <= u; ++j)
            if (setsetin(p.taxa, urat(d.BGI, j).taxa)) {
                // Only the two ends are kept. A level that fits UAs 2 and 5 but not 3 and 4 gets
                // ua1 = 2 and ua2 = 5, and later steps treat it as the whole range 2 to 5.
                p.ua1 = std::min(p.ua1, j);
                p.ua2 = j;
            }
    }
}

void reproducibility(Tunitarydata &d) {
    const int32_t u = urcount(d.BGI);
    d.BGL = TarrayII(u + 1, d.numsections + 1);
    for (int32_t s = 1; s <= d.numsections; ++s) {
        // Element 0 is a filler, so the section's levels are numbered 1..m like the TarrayE arrays
        // below.
        std::vector<int32_t> lo{0}, hi{0};
        for (const levelT &p : d.BGA)
            if (p.section == s) {
                lo.push_back(p.ua1);
                hi.push_back(p.ua2);
            }
        const int32_t m = static_cast<int32_t>(lo.size()) - 1;
        TarrayE width(m + 1), order(m + 1);
        for (int32_t q = 1; q <= m; ++q) {
            // A level that fits no UA has lo = nouafit and hi = 0. Its width is negative, so it is
            // taken first and marked 1, but that has no effect: its ends lie in no other level's
            // range and the fill loop below is empty for it.
            width[q] = static_cast<double>(hi[static_cast<std::size_t>(q)]) - lo[static_cast<std::size_t>(q)];
            order[q] = q;
        }
        if (m > 1)
            heapsortvec2(m, width, order);
        std::vector<int32_t> mark(static_cast<std::size_t>(m + 1), 0);
        for (int32_t k = 1; k <= m; ++k) {
            const auto q = static_cast<std::size_t>(order[k]);
            // Width 0 means a single UA, an identification that is accepted without looking at the
            // other levels.
            if (width[k] == 0.0) {
                mark[q] = 2;
                continue;
            }
            mark[q] = 1;
            // Ranges accepted so far are no wider than this one, so any overlap puts at least one
            // of their ends inside it, and testing the ends is enough. With levels 3-3, 5-6 and
            // 2-4 the first gets 2, the second 1, and 2-4 is dropped because it holds 3.
            for (int32_t e = 1; e < k; ++e) {
                const auto o = static_cast<std::size_t>(order[e]);
                const auto within = [&](int32_t v) { return v >= lo[q] && v <= hi[q]; };
                if (mark[o] >= 1 && (within(lo[o]) || within(hi[o]))) {
                    mark[q] = 0;
                    break;
                }
            }
        }
        for (int32_t q = 1; q <= m; ++q) {
            const auto k = static_cast<std::size_t>(q);
            if (mark[k] > 0)
                for (int32_t v = std::max(lo[k], 1); v <= std::min(hi[k], u); ++v)
                    d.BGL[v][s] = mark[k];
        }
    }
}

void computeBp(Tunitarydata &d) {
    const int32_t u = urcount(d.BGI);
    d.Bp = TarrayII(u + 1, u + 1);
    for (int32_t i = 1; i <= u; ++i)
        for (int32_t j = 1; j <= u; ++j)
            for (int32_t k = 1; k <= d.numsections; ++k)
                if (d.BGL[i][k] == 2 && d.BGL[j][k] == 2 && i != j)
                    d.Bp[i][j] = i < j ? 1 : -1;
}

void reducebiozones(Tunitarydata &d, int32_t n) {
    const int32_t u = urcount(d.BGI);
    // The order depends on Bp only, so one serves for every source tried below.
    const std::vector<int32_t> order = topologicalorder(d.Bp, u);
    std::vector<int32_t> lengths;
    int32_t best = 0, source = 0, target = 0;
    for (int32_t s = 1; s <= u; ++s) {
        setlengths(s, u, d.Bp, order, lengths);
        // The strict comparison keeps the first source, and for it the first target, among chains
        // of equal length.
        for (int32_t v = 1; v <= u; ++v)
            if (lengths[static_cast<std::size_t>(v)] > best) {
                best = lengths[static_cast<std::size_t>(v)];
                source = s;
                target = v;
            }
    }
    if (best == 0)
        return;
    // After the search `lengths` belongs to the last source tried, UA u, so it is computed again
    // for the chosen source before the path is traced.
    setlengths(source, u, d.Bp, order, lengths);
    const std::vector<int32_t> path = tracepath(source, target, u, d.Bp, lengths);
    // A sorted copy serves the binary search, and it makes the scan for the best partner run
    // upwards, so that a tie in shared taxa goes to the lowest-numbered path UA.
    std::vector<int32_t> onpath = path;
    std::sort(onpath.begin(), onpath.end());
    for (int32_t v = 1; v <= u; ++v) {
        if (std::binary_search(onpath.begin(), onpath.end(), v))
            continue;
        int32_t most = 0, w = 0;
        for (int32_t p : onpath) {
            setofbyte16 shared;
            intersect(shared, urat(d.BGI, v).taxa, urat(d.BGI, p).taxa);
            const int32_t k = setsize(shared, n);
            if (k > most) {
                most = k;
                w = p;
            }
        }
        // A UA that shares no taxon with the path gets no suggestion.
        if (w == 0)
            continue;
        // The two cells mirror each other, so with Bp[3][5] = 1 and Bp[5][3] = -1 they become 11
        // and -11. Since v is off the path and w on it, no pair of cells is recoded twice. This
        // has to come after the path is found, because the search reads the plain 1 and -1.
        for (int32_t *cell : {&d.Bp[v][w], &d.Bp[w][v]}) {
            if (*cell == 0)
                *cell = mergeplain;
            else if (*cell == 1)
                *cell = mergebelow;
            else if (*cell == -1)
                *cell = mergeabove;
        }
    }
}

// ---------------------------------------------------------------- the UA table

void prepareUA(Tunitarydata &d, int32_t n) {
    const int32_t u = urcount(d.BGI);
    d.uaM = u;
    d.uaN = n;
    d.uaarray = TarrayII(u + 1, n + 1);
    d.uar2 = TarrayII(u + 1, n + 1);
    // Marks the taxa that occur in at least one UA; these never get the code uaunmerged.
    std::vector<char> inua(static_cast<std::size_t>(n + 1), 0);
    for (int32_t k = 1; k <= u; ++k)
        for (int32_t x = 1; x <= n; ++x)
            if (inbigset(x, urat(d.BGI, k).taxa)) {
                d.uar2[k][x] = uaobserved;
                inua[static_cast<std::size_t>(x)] = 1;
            }
    for (int32_t x = 1; x <= n; ++x) {
        if (inua[static_cast<std::size_t>(x)])
            continue;
        // One range spans all unmerged cliques holding x: with cliques at 2-3 and 6-7, rows 2 to 7
        // are coded, the gap included. If there is no such clique, lo stays above hi and nothing
        // is written.
        int32_t lo = nouafit, hi = 0;
        for (const levelT &c : d.BGE)
            if (c.notmerged && inbigset(x, c.taxa)) {
                lo = std::min(lo, c.ua1);
                hi = std::max(hi, c.ua2);
            }
        // The ranges are path positions; a position beyond the UAs has no row.
        for (int32_t k = std::max(lo, 1); k <= std::min(hi, u); ++k)
            d.uar2[k][x] = uaunmerged;
    }
    // The first pass codes every member of a UA as observed; this one lowers to uafilled those
    // without evidence. It relies on the ranges correlate has left in BGA.
    for (int32_t k = 1; k <= u; ++k)
        for (int32_t x = 1; x <= n; ++x)
            if (d.uar2[k][x] == uaobserved) {
                bool seen = false;
                // The fit to UA k was judged on `taxa`, but the presence of x is looked up in
                // `origtaxa`, so a taxon that is only in the former does not count as seen.
                for (const levelT &p : d.BGA)
                    if (p.ua1 == k && p.ua2 == k && inbigset(x, p.origtaxa)) {
                        seen = true;
                        break;
                    }
                if (!seen)
                    d.uar2[k][x] = uafilled;
            }
}

void uasort(TarrayII &uaarray, int32_t uaM, int32_t uaN, std::vector<std::string> &headers) {
    // A column travels as one object with its header, so the sort cannot separate a title from its
    // codes.
    struct Tcolumn {
        std::vector<int32_t> cells; // UA 1..uaM at 0..uaM-1
        std::string header;
        int32_t first = nouafit, last = -1;
    };
    std::vector<Tcolumn> cols(static_cast<std::size_t>(uaN + 1));
    for (int32_t c = 1; c <= uaN; ++c) {
        Tcolumn &k = cols[static_cast<std::size_t>(c)];
        for (int32_t u = 1; u <= uaM; ++u) {
            k.cells.push_back(uaarray[u][c]);
            // Code uaunmerged is below this limit, so a taxon known only from unmerged cliques
            // keeps first = nouafit and sorts after the taxa that are in UAs.
            if (uaarray[u][c] >= uaobserved) {
                k.first = std::min(k.first, u);
                k.last = std::max(k.last, u);
            }
        }
        if (static_cast<std::size_t>(c) < headers.size())
            k.header = std::move(headers[static_cast<std::size_t>(c)]);
    }
    // Ranges (2,4), (1,3), (1,2) come out as (1,2), (1,3), (2,4). Equal ranges count as `before`
    // too, and changing <= to < would alter where ties end up.
    urheapsort(uaN, cols, [](const Tcolumn &x, const Tcolumn &y) {
        return std::pair(x.first, x.last) <= std::pair(y.first, y.last);
    });
    for (int32_t c = 1; c <= uaN; ++c) {
        Tcolumn &k = cols[static_cast<std::size_t>(c)];
        for (int32_t u = 1; u <= uaM; ++u)
            uaarray[u][c] = k.cells[static_cast<std::size_t>(u - 1)];
        if (static_cast<std::size_t>(c) < headers.size())
            headers[static_cast<std::size_t>(c)] = std::move(k.header);
    }
}

void sort4(int32_t n, std::vector<int32_t> &a, std::vector<int32_t> &b, std::vector<int32_t> &c,
           std::vector<int32_t> &d) {
    struct Tfour {
        int32_t a = 0, b = 0, c = 0, d = 0;
    };
    std::vector<Tfour> v(static_cast<std::size_t>(n + 1));
    for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i)
        v[i] = {a[i], b[i], c[i], d[i]};
    // The smallest `a` rises to the root and is moved to the end first, which leaves the list in
    // decreasing order.
    urheapsort(n, v, [](const Tfour &x, const Tfour &y) { return x.a > y.a; });
    for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
        a[i] = v[i].a;
        b[i] = v[i].b;
        c[i] = v[i].c;
        d[i] = v[i].d;
    }
}

std::string finddict(const std::string &name, const std::vector<Tdictionaryentry> &dictionary) {
    for (const Tdictionaryentry &e : dictionary)
        if (e.code == name)
            return e.name;
    return name;
}

// ---------------------------------------------------------------- the grids

Tuagrid secsimgrid(const Tmyarray &arr) {
    struct Tsection {
        std::string name;
        std::vector<char> taxa;
    };
    std::vector<Tsection> sections;
    int prev = 0;
    for (int r = 1; r <= arr.numrows; ++r) {
        // A row without an entry in the group column counts as group 0, which gives a section
        // without a name.
        const int g = r < arr.group1nums.length() ? arr.group1nums[r] : 0;
        // Only a change from the row above starts a section, so the groups 1, 1, 2, 1 make three
        // sections, two with the same name. Row 1 always starts one, so sections.back() below has
        // an element to refer to.
        if (r == 1 || g != prev) {
            Tsection s;
            if (g >= 1 && g <= static_cast<int>(arr.group1names.size()))
                s.name = arr.group1names[static_cast<std::size_t>(g - 1)];
            s.taxa.assign(static_cast<std::size_t>(arr.numcolumns + 1), 0);
            sections.push_back(std::move(s));
        }
        prev = g;
        for (int t = 1; t <= arr.numcolumns; ++t)
            if (unitarypresent(arr.arr[r][t]))
                sections.back().taxa[static_cast<std::size_t>(t)] = 1;
    }
    // Percentage -1 stands for "NA" and sorts after every number.
    std::vector<int32_t> perc{0}, common{0}, first{0}, second{0};
    // Each pair is taken once, p before q. The four lists hold a filler at 0 because sort4 works
    // on 1..n.
    for (std::size_t p = 0; p < sections.size(); ++p)
        for (std::size_t q = p + 1; q < sections.size(); ++q) {
            int32_t both = 0, either = 0;
            for (int t = 1; t <= arr.numcolumns; ++t) {
                const bool a = sections[p].taxa[static_cast<std::size_t>(t)];
                const bool b = sections[q].taxa[static_cast<std::size_t>(t)];
                both += a && b;
                either += a || b;
            }
            // The product is formed in 64 bits and the division truncates: 2 taxa in common out of
            // 3 give 66. Two sections without taxa would divide by zero and get -1 instead.
            perc.push_back(either > 0 ? static_cast<int32_t>(100LL * both / either) : -1);
            common.push_back(both);
            first.push_back(static_cast<int32_t>(p));
            second.push_back(static_cast<int32_t>(q));
        }
    const auto pairs = static_cast<int32_t>(perc.size()) - 1;
    // A single pair needs no sorting, and with fewer than two sections the grid has its title row
    // only.
    if (pairs >= 2)
        sort4(pairs, perc, common, first, second);
    Tuagrid g = urtitled({"Section 1", "Section 2", "Common species", "Percentage"}, pairs);
    for (int32_t k = 1; k <= pairs; ++k) {
        const auto i = static_cast<std::size_t>(k);
        g.rows[i] = {sections[static_cast<std::size_t>(first[i])].name,
                     sections[static_cast<std::size_t>(second[i])].name, urnum(common[i]),
                     perc[i] < 0 ? "NA" : urnum(perc[i])};
    }
    return g;
}

Tuagrid maxcliqgrid(const Tunitarydata &d, const std::vector<std::string> &colnames, int32_t n) {
    const int32_t c = urcount(d.BGE);
    Tuagrid g;
    g.columns = n + 2;
    g.rows.assign(static_cast<std::size_t>(c + 1), std::vector<std::string>(static_cast<std::size_t>(n + 2)));
    for (int32_t t = 1; t <= n; ++t)
        g.rows[0][static_cast<std::size_t>(t + 1)] = urtaxonname(t, colnames);
    for (int32_t i = 1; i <= c; ++i) {
        // The order is reversed, so clique 1 stands in the bottom row C. maxcliqcode undoes the
        // same mapping, and the two have to change together.
        auto &row = g.rows[static_cast<std::size_t>(c - i + 1)];
        const levelT &q = urat(d.BGE, i);
        row[0] = urnum(i);
        row[1] = q.levelabel;
        for (int32_t t = 1; t <= n; ++t)
            row[static_cast<std::size_t>(t + 1)] = inbigset(t, q.taxa) ? "1" : "0";
    }
    return g;
}

int32_t maxcliqcode(const Tunitarydata &d, int32_t col, int32_t row) {
    const int32_t c = urcount(d.BGE);
    // The limits are tested before urat is called, as it indexes without a check. Columns 0 and 1
    // hold number and label, so taxon t is in column t + 1.
    if (row < 1 || row > c || col < 2 || col > d.numspecies + 1)
        return -1;
    return inbigset(col - 1, urat(d.BGE, c - row + 1).taxa) ? 1 : 0;
}

void ratecontradictions(std::vector<contraT> &contralist) {
    for (contraT &r : contralist) {
        // Both counts must be nonzero for the division and for the inversion that follows: 8
        // against 2 gives 4 and then 0.25, the same as 2 against 8. A one-sided contradiction gets
        // 1 and so stands at the top beside the evenly balanced ones.
        if (r.ibelowj != 0 && r.jbelowi != 0) {
            r.ratio = static_cast<double>(r.ibelowj) / r.jbelowi;
            if (r.ratio > 1)
                r.ratio = 1 / r.ratio;
        } else
            r.ratio = 1;
    }
    std::stable_sort(contralist.begin(), contralist.end(),
                     [](const contraT &a, const contraT &b) { return a.ratio > b.ratio; });
}

Tuagrid contrasgrid(const std::vector<contraT> &contralist) {
    Tuagrid g = urtitled({"Clique i", "Clique j", "i below j", "j below i", "Ratio", "Details"},
                       static_cast<int32_t>(contralist.size()));
    // Row k + 1 shows contralist[k], so a row leads back to its contradiction only while the list
    // keeps this order. The ratio is shown as ratecontradictions left it.
    for (std::size_t k = 0; k < contralist.size(); ++k) {
        const contraT &r = contralist[k];
        g.rows[k + 1] = {urnum(r.cliq1) + ": " + r.levelabel1, urnum(r.cliq2) + ": " + r.levelabel2, urnum(r.ibelowj),
                         urnum(r.jbelowi), floattostrg(r.ratio, 4, 2), "Click"};
    }
    return g;
}

Tuagrid longestgrid(const Tunitarydata &d) {
    // pathmax runs from the bottom of the path to its top, so it is read backwards to put the
    // youngest clique first.
    return urcliquerows(d, std::vector<int32_t>(d.pathmax.rbegin(), d.pathmax.rend()));
}

Tuagrid cherrygrid(const Tunitarydata &d) {
    std::vector<int32_t> list;
    for (int32_t k = 1; k <= urcount(d.BGE); ++k)
        if (urat(d.BGE, k).cherry)
            list.push_back(k);
    return urcliquerows(d, list);
}

Tuagrid unmergedgrid(const Tunitarydata &d) {
    std::vector<int32_t> list;
    for (int32_t k = 1; k <= urcount(d.BGE); ++k)
        if (urat(d.BGE, k).notmerged)
            list.push_back(k);
    return urcliquerows(d, list);
}

Tuagrid corrgrid(const Tunitarydata &d, const Tmyarray &arr) {
    Tuagrid g = urtitled({"Section", "Level", "First UA", "Last UA"}, urcount(d.BGA));
    for (std::size_t k = 0; k < d.BGA.size(); ++k) {
        const levelT &p = d.BGA[k];
        std::string section;
        // gridrow is a row of `arr`, so `arr` has to be the array from which the levels were
        // taken. A row or group number out of range leaves the section name empty.
        if (p.gridrow >= 1 && p.gridrow < arr.group1nums.length()) {
            const int gnum = arr.group1nums[p.gridrow];
            if (gnum >= 1 && gnum <= static_cast<int>(arr.group1names.size()))
                section = arr.group1names[static_cast<std::size_t>(gnum - 1)];
        }
        g.rows[k + 1] = {section, p.levelabel, p.ua1 == nouafit ? "?" : urnum(p.ua1), p.ua2 == 0 ? "?" : urnum(p.ua2)};
    }
    return g;
}

Tuagrid reprogrid(const Tunitarydata &d) {
    const int32_t u = urcount(d.BGI);
    Tuagrid g;
    g.columns = d.numsections + 1;
    g.rows.assign(static_cast<std::size_t>(u + 1), std::vector<std::string>(static_cast<std::size_t>(g.columns)));
    // seclist counts from 0 while the grid's sections start at column 1. A section beyond the list
    // gets no title.
    for (int32_t c = 1; c <= d.numsections; ++c)
        if (c - 1 < d.seclist.length())
            g.rows[0][static_cast<std::size_t>(c)] = urnum(d.seclist[c - 1]);
    for (int32_t r = 1; r <= u; ++r) {
        auto &row = g.rows[static_cast<std::size_t>(r)];
        row[0] = urnum(u - r + 1);
        // The texts come from reprocode, so the number in a cell and its painting cannot disagree.
        for (int32_t c = 1; c <= d.numsections; ++c)
            row[static_cast<std::size_t>(c)] = urnum(reprocode(d, c, r));
    }
    return g;
}

int32_t reprocode(const Tunitarydata &d, int32_t col, int32_t row) {
    const int32_t u = urcount(d.BGI);
    // The size of BGL is tested as well as the cell, because BGI and BGL are filled in separate
    // steps and BGL may not yet cover all UAs.
    if (row < 1 || row > u || col < 1 || col > d.numsections || d.BGL.length() <= u || d.BGL.rowlength() <= col)
        return -1;
    const int32_t v = d.BGL[u - row + 1][col];
    return v == 2 || v == 1 ? v : 0;
}

Tuagrid realarcsgrid(const Tunitarydata &d, int32_t n) {
    const int32_t u = urcount(d.BGI);
    Tuagrid g = urtitled({"UA above", "UA below", "Frequency"}, std::max(u - 1, 0));
    // Fewer than two UAs have no neighbours, and the grid then has its title row only.
    for (int32_t i = 1; i < u; ++i) {
        const setofbyte16 &lower = urat(d.BGI, i).taxa, &upper = urat(d.BGI, i + 1).taxa;
        setofbyte16 onlylower, onlyupper;
        subtractsets(onlylower, lower, upper);
        subtractsets(onlyupper, upper, lower);
        // Only the taxa that differ are paired: few, next to all N.
        std::vector<int32_t> below, above;
        for (int32_t t = 1; t <= n; ++t) {
            if (inbigset(t, onlylower))
                below.push_back(t);
            if (inbigset(t, onlyupper))
                above.push_back(t);
        }
        // Pairs of taxa are counted, not their occurrences: a BGD value of 7 adds 1, just as a
        // value of 1 does.
        int64_t freq = 0;
        for (int32_t a : below)
            for (int32_t b : above)
                freq += d.BGD[a][b] > 0;
        // The pair UA 1 and UA 2 lands in the last row, u - 1, and the highest pair in row 1.
        g.rows[static_cast<std::size_t>(u - i)] = {urnum(i + 1), urnum(i), urnum(freq)};
    }
    return g;
}

// ---------------------------------------------------------------- contradiction details

Tcontradictionpicture contradictionpicture(const contraT &contra, const std::vector<std::string> &names,
                                           bool uselabels, bool reproducibilities) {
    std::vector<int32_t> lower, upper;
    // arcs is a flat list of triples: taxon of the lower clique, taxon of the upper, and a signed
    // count v. Testing k + 2 avoids an unsigned underflow on an empty list and leaves out an
    // incomplete triple.
    for (std::size_t k = 0; k + 2 < contra.arcs.size(); k += 3) {
        lower.push_back(contra.arcs[k]);
        upper.push_back(contra.arcs[k + 1]);
    }
    // A taxon may occur in several pairs but gets one place in its row, in order of its number.
    for (auto *list : {&lower, &upper}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    // The middle of the taxon's slot on a width of 1: the second of four taxa is at (2 - 0.5) / 4
    // = 0.375. The search always finds the taxon, since the lists were built from the same arcs.
    // The labels below use the same formula, so lines meet their names.
    const auto x = [](const std::vector<int32_t> &list, int32_t t) {
        const auto p = std::lower_bound(list.begin(), list.end(), t) - list.begin() + 1;
        return (static_cast<double>(p) - 0.5) / static_cast<double>(list.size());
    };
    Tcontradictionpicture pic;
    // Labels at odd positions are shifted by 0.05, which keeps neighbouring names at two heights.
    for (auto [list, y0] : {std::pair{&lower, 0.02}, std::pair{&upper, 0.98}})
        for (std::size_t i = 1; i <= list->size(); ++i) {
            const int32_t t = (*list)[i - 1];
            pic.labels.push_back({(static_cast<double>(i) - 0.5) / static_cast<double>(list->size()),
                                  y0 + 0.05 * static_cast<double>(i % 2), uselabels ? urtaxonname(t, names) : urnum(t)});
        }
    for (std::size_t k = 0; k + 2 < contra.arcs.size(); k += 3) {
        const int32_t a = contra.arcs[k], b = contra.arcs[k + 1], v = contra.arcs[k + 2];
        const double xa = x(lower, a), xb = x(upper, b), mx = (xa + xb) / 2;
        // The two halves meet at height 0.5, and exactly one is dotted: for v = -3 it is the upper
        // half, with 3 as the number at the midpoint. A v of 0 counts as positive.
        pic.lines.push_back({xa, 0.1, mx, 0.5, v >= 0});
        pic.lines.push_back({mx, 0.5, xb, 0.9, v < 0});
        if (reproducibilities)
            pic.reprolabels.push_back({mx, 0.5, urnum(std::llabs(static_cast<long long>(v)))});
    }
    return pic;
}

Tuagrid contradictiongrid(const contraT &contra, const std::vector<std::string> &names) {
    // The whole-number division leaves out an incomplete triple, as the picture does.
    const auto pairs = static_cast<int32_t>(contra.arcs.size() / 3);
    Tuagrid g = urtitled({urnum(contra.cliq1) + ": " + contra.levelabel1, urnum(contra.cliq2) + ": " + contra.levelabel2,
                        "Over/under", "Reproducibility"},
                       pairs);
    for (int32_t k = 0; k < pairs; ++k) {
        const auto i = static_cast<std::size_t>(3 * k);
        // The sign is read as in the picture, so "over" stands on the rows whose upper half is
        // dotted there. The value is widened before llabs, so even the lowest 32-bit number has an
        // absolute value.
        const int32_t v = contra.arcs[i + 2];
        g.rows[static_cast<std::size_t>(k + 1)] = {urtaxonname(contra.arcs[i], names), urtaxonname(contra.arcs[i + 1], names),
                                                   v < 0 ? "over" : "under",
                                                   urnum(std::llabs(static_cast<long long>(v)))};
    }
    return g;
}
