/*
 * Derives per-taxon and per-clique figures from a completed run and lays them out as text grids.
 * The functions that walk the level lists ask txholds whether a taxon is in a level's set; the
 * pair grids also read the relation matrices. statsgrid ends a chain: chordlessfourcycles feeds
 * cliquecounts, whose per-taxon counts are then summed over each clique. The four-cycle search
 * packs its relations into rows of bits so that whole words are combined at once. Taxa, UAs and
 * cliques are numbered from 1 while the level lists are indexed from 0, hence the i - 1
 * subscripts.
 */
#include "stratigraphy/unitarytaxa.h"

#include <algorithm>
#include <bit>

#include "platform/numformat.h"
#include "stratigraphy/unitaryresults.h"

namespace {

std::string txnum(int64_t v) { return std::to_string(v); }

// Falls back to a shared empty string when t has no name; it is static because the function
// returns a reference.
const std::string &txname(const std::vector<std::string> &colnames, int32_t t) {
    static const std::string none;
    return t >= 1 && static_cast<std::size_t>(t) <= colnames.size() ? colnames[static_cast<std::size_t>(t - 1)] : none;
}

// Whether taxon t is in a level's set; the set txholds 4096 bits, so every
// taxon number of a run is in range.
bool txholds(const setofbyte16 &s, int32_t t) {
    // The set is 16 members of 32 bytes: bits 8 to 11 of t choose the member, the low 8 bits the
    // place in it. Taxon 300 is member 1, bit 44, so byte 5, bit 4.
    const int member = (t >> 8) & 15;
    const int bit = t & 255;
    return (s.bytes[member][bit >> 3] >> (bit & 7)) & 1u;
}

int32_t txcount(const levellist &l) { return static_cast<int32_t>(l.size()); }

// A row of bits over taxa 0..n.
class Ttxbits {
  public:
    // Taxa 0 to n need n + 1 bits, rounded up to whole words: n = 63 takes one word, n = 64 takes
    // two. words_ must stay declared before bits_, because members are initialised in declaration
    // order and the size of bits_ uses it.
    Ttxbits(int32_t rows, int32_t n) : words_((n + 64) / 64), bits_(static_cast<std::size_t>(rows) * words_) {}
    uint64_t *row(int32_t r) { return bits_.data() + static_cast<std::size_t>(r) * words_; }
    const uint64_t *row(int32_t r) const { return bits_.data() + static_cast<std::size_t>(r) * words_; }
    void set(int32_t r, int32_t t) { row(r)[t >> 6] |= uint64_t{1} << (t & 63); }
    std::size_t words() const { return words_; }

  private:
    std::size_t words_;
    std::vector<uint64_t> bits_;
};

bool txbit(const uint64_t *row, int32_t t) { return (row[t >> 6] >> (t & 63)) & 1u; }

// The number of bits of a & ~b above position `from` (exclusive) or below
// position `to` (exclusive).
int64_t txcountabove(const uint64_t *a, const uint64_t *b, int32_t from, std::size_t words) {
    // Starting at from + 1 keeps the shift below 64: from = 63 moves on to word 1 with shift 0.
    // That word may lie past the row's end, hence the test.
    std::size_t w = static_cast<std::size_t>(from + 1) >> 6;
    if (w >= words)
        return 0;
    int64_t count = std::popcount(a[w] & ~b[w] & (~uint64_t{0} << ((from + 1) & 63)));
    for (++w; w < words; ++w)
        count += std::popcount(a[w] & ~b[w]);
    return count;
}

int64_t txcountbelow(const uint64_t *a, const uint64_t *b, int32_t to) {
    const std::size_t last = static_cast<std::size_t>(to) >> 6;
    int64_t count = 0;
    for (std::size_t w = 0; w < last; ++w)
        count += std::popcount(a[w] & ~b[w]);
    // For a multiple of 64 the mask is 0 and word last adds nothing, but it is still read, so `to`
    // must be a taxon within the row.
    const uint64_t mask = (uint64_t{1} << (to & 63)) - 1u;
    return count + std::popcount(a[last] & ~b[last] & mask);
}

template <class F> void txeachbit(const uint64_t *row, std::size_t words, F f) {
    // x &= x - 1 clears the lowest set bit, so the loop runs once per set bit and f gets the taxa
    // in rising order.
    for (std::size_t w = 0; w < words; ++w)
        for (uint64_t x = row[w]; x != 0; x &= x - 1)
            f(static_cast<int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(x))));
}

// A UA range as the diachronism grid keeps it, with the section it came from.
struct Ttxrange {
    int32_t ua1, ua2, section = 0;
};

} // namespace

Tuagrid cooccurgrid(const Tunitarydata &d, const std::vector<std::string> &colnames) {
    const int32_t n = static_cast<int32_t>(colnames.size());
    // The runs of horizons of one section in BGB, and per taxon and run the
    // first and last positions holding it (-1 when none).
    std::vector<int32_t> runstart;
    // A new run starts wherever the section changes, so a section must lie in one unbroken stretch
    // of BGB to count once.
    for (int32_t p = 0; p < txcount(d.BGB); ++p)
        if (p == 0 || d.BGB[static_cast<std::size_t>(p)].section != d.BGB[static_cast<std::size_t>(p - 1)].section)
            runstart.push_back(p);
    const std::size_t runs = runstart.size();
    std::vector<int32_t> first(static_cast<std::size_t>(n + 1) * runs, -1), last(first.size(), -1);
    for (std::size_t r = 0; r < runs; ++r) {
        const int32_t end = r + 1 < runs ? runstart[r + 1] : txcount(d.BGB);
        for (int32_t p = runstart[r]; p < end; ++p)
            for (int32_t t = 1; t <= n; ++t)
                if (txholds(d.BGB[static_cast<std::size_t>(p)].taxa, t)) {
                    const std::size_t at = static_cast<std::size_t>(t) * runs + r;
                    if (first[at] < 0)
                        first[at] = p;
                    last[at] = p;
                }
    }
    Tuagrid g({"Taxon 1", "Taxon 2", "Cooccurrences", "Superpositions", "Ratio", "FAD tax 1 (sol)"}, 0);
    for (int32_t a = 1; a <= n; ++a)
        for (int32_t b = 1; b < a; ++b) {
            int32_t cooc = 0, sup = 0, la = -1;
            for (std::size_t r = 0; r < runs; ++r) {
                const std::size_t ia = static_cast<std::size_t>(a) * runs + r, ib = static_cast<std::size_t>(b) * runs + r;
                if (first[ia] < 0 || first[ib] < 0)
                    continue;
                // Two ranges overlap when each starts no later than the other ends: 3 to 6 and 5
                // to 9 do, 3 to 4 and 5 to 9 do not.
                if (first[ia] <= last[ib] && first[ib] <= last[ia]) {
                    ++cooc;
                    // Overwritten by each overlapping section, so it identifies a horizon only if
                    // cooc ends at 1.
                    la = last[ia];
                }
                if (first[ib] <= first[ia] || last[ib] <= last[ia])
                    ++sup;
            }
            // Pairs that never overlap get no row, which also keeps the ratio below from dividing
            // by zero.
            if (cooc == 0)
                continue;
            const int32_t row = g.rowcount();
            g.growto(row + 1);
            g.setcell(0, row, txname(colnames, a));
            g.setcell(1, row, txname(colnames, b));
            g.setcell(2, row, txnum(cooc));
            if (d.BGDOrig[a][b] != 0) {
                g.setcell(3, row, txnum(sup));
                // sup also counts sections without overlap and cooc does not, so the ratio can
                // exceed 1.
                g.setcell(4, row, floattostrg(static_cast<double>(sup) / cooc, 4));
            }
            if (cooc == 1)
                g.setcell(5, row, d.BGB[static_cast<std::size_t>(la)].levelabel);
        }
    return g;
}

Tuagrid virtualedgesgrid(const Tunitarydata &d, const std::vector<std::string> &colnames) {
    const int32_t n = static_cast<int32_t>(colnames.size());
    Tuagrid g({"Taxon 1", "Taxon 2", "Frequency"}, 0);
    // Reading only the half of the matrices with i > k lists each pair once.
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t k = 1; k < i; ++k)
            if (d.BGDOrig[i][k] > 0 && d.revers[i][k] != 0) {
                const int32_t row = g.rowcount();
                g.growto(row + 1);
                g.setcell(0, row, txname(colnames, i));
                g.setcell(1, row, txname(colnames, k));
                g.setcell(2, row, txnum(d.BGDOrig[i][k]));
            }
    return g;
}

std::vector<int32_t> taxonlocalities(const Tunitarydata &d, int32_t n) {
    // seen[t] is the last section counted for t, so each section counts once
    // however many of its levels hold the taxon.
    std::vector<int32_t> count(static_cast<std::size_t>(n + 1), 0), seen(count.size(), 0);
    // Only the last section is remembered, so the levels of one section must follow each other in
    // BGA: a taxon met in sections 1, 2, 1 in that order would be counted three times. Sections
    // start at 1, so 0 serves as not yet seen.
    for (const levelT &l : d.BGA) {
        if (l.section < 1 || l.section > d.numsections)
            continue;
        for (int32_t t = 1; t <= n; ++t)
            if (seen[static_cast<std::size_t>(t)] != l.section && txholds(l.taxa, t)) {
                seen[static_cast<std::size_t>(t)] = l.section;
                ++count[static_cast<std::size_t>(t)];
            }
    }
    return count;
}

Tuagrid taxfreqgrid(const Tunitarydata &d, const std::vector<std::string> &colnames,
                    const std::vector<Tdictionaryentry> &dict) {
    // An empty dictionary drops the middle column, which moves the counts from column 2 to column
    // 1.
    const bool dictionary = !dict.empty();
    const int32_t n = static_cast<int32_t>(colnames.size());
    const std::vector<int32_t> count = taxonlocalities(d, n);
    Tuagrid g(dictionary ? std::vector<std::string>{"Taxon", "", "Localities"}
                         : std::vector<std::string>{"Taxon", "Localities"},
              n);
    const int32_t countcol = dictionary ? 2 : 1;
    for (int32_t t = 1; t <= n; ++t) {
        g.setcell(0, t, txname(colnames, t));
        if (dictionary)
            g.setcell(1, t, finddict(txname(colnames, t), dict));
        g.setcell(countcol, t, txnum(count[static_cast<std::size_t>(t)]));
    }
    return g;
}

Tuagrid distributiongrid(const Tunitarydata &d, int32_t t) {
    const int32_t u = txcount(d.BGI);
    const int32_t s = d.numsections;
    std::vector<std::string> titles(static_cast<std::size_t>(s + 1));
    // seclist is indexed from 0; a section beyond its end keeps an empty title.
    for (int32_t c = 1; c <= s && c <= d.seclist.length(); ++c)
        titles[static_cast<std::size_t>(c)] = txnum(d.seclist[c - 1]);
    Tuagrid g(titles, u);
    // Per UA and section: 2 a level fitting that UA alone txholds t, 1 some
    // level of the section does.
    std::vector<int> alone(static_cast<std::size_t>(u + 1) * static_cast<std::size_t>(s + 1), 0);
    std::vector<char> insection(static_cast<std::size_t>(s + 1), 0);
    for (const levelT &l : d.BGA) {
        if (l.section < 1 || l.section > s || !txholds(l.taxa, t))
            continue;
        insection[static_cast<std::size_t>(l.section)] = 1;
        // Equal ends mean the level fits exactly one UA. The table is flat: with 4 sections, UA 2
        // and section 3 use slot 2 * 5 + 3 = 13.
        if (l.ua1 == l.ua2 && l.ua1 >= 1 && l.ua1 <= u)
            alone[static_cast<std::size_t>(l.ua1) * static_cast<std::size_t>(s + 1) + static_cast<std::size_t>(l.section)] = 1;
    }
    for (int32_t i = 1; i <= u; ++i) {
        const int32_t row = u - i + 1;
        g.setcell(0, row, txnum(i));
        const bool inua = txholds(d.BGI[static_cast<std::size_t>(i - 1)].taxa, t);
        for (int32_t j = 1; j <= s; ++j) {
            // The UA must hold t for anything but 0; the stronger evidence, a level fitting this
            // UA alone, is tested first.
            const char *code = "0";
            if (inua && alone[static_cast<std::size_t>(i) * static_cast<std::size_t>(s + 1) + static_cast<std::size_t>(j)])
                code = "2";
            else if (inua && insection[static_cast<std::size_t>(j)])
                code = "1";
            g.setcell(j, row, code);
        }
    }
    return g;
}

Tuagrid diachrongrid(const Tunitarydata &d, const std::vector<std::string> &colnames) {
    const int32_t n = static_cast<int32_t>(colnames.size());
    Tuagrid g({"Taxon", "", "FADmin", "", "Section", "FADmax", "", "Section", "Da", "LADmin", "", "Section",
               "LADmax", "", "Section", "Dd", "Dt"},
              n);
    for (int32_t t = 1; t <= n; ++t) {
        g.setcell(0, t, txnum(t));
        g.setcell(1, t, txname(colnames, t));
        // The minima start high and the maxima at 0, so that the first valid range replaces them;
        // 99999 left in fadmin.ua1 marks that none came.
        Ttxrange fadmin{99999, 99999}, fadmax{0, 0}, ladmin{99999, 0}, ladmax{0, 0};
        std::size_t i = 0;
        // The inner loop moves i past a whole section, so BGA must hold each section's levels
        // together.
        while (i < d.BGA.size()) {
            // One section: the levels holding t with the greatest and the
            // smallest level numbers.
            const int32_t section = d.BGA[i].section;
            const levelT *f = nullptr, *l = nullptr;
            for (; i < d.BGA.size() && d.BGA[i].section == section; ++i) {
                const levelT &v = d.BGA[i];
                if (!txholds(v.taxa, t))
                    continue;
                if (!f || v.level > f->level)
                    f = &v;
                if (!l || v.level < l->level)
                    l = &v;
            }
            // A level matched to no UA has no range to compare.
            if (f && f->ua1 <= f->ua2) {
                // A minimum prefers the smaller ua1 and then the smaller ua2, a maximum the larger
                // ua2 and then the larger ua1. From 3-5, 2-6 and 2-4, fadmin becomes 2-4 and
                // fadmax 2-6.
                if (f->ua1 < fadmin.ua1 || (f->ua1 == fadmin.ua1 && f->ua2 < fadmin.ua2))
                    fadmin = {f->ua1, f->ua2, section};
                if (f->ua2 > fadmax.ua2 || (f->ua2 == fadmax.ua2 && f->ua1 > fadmax.ua1))
                    fadmax = {f->ua1, f->ua2, section};
            }
            if (l && l->ua1 <= l->ua2) {
                if (l->ua1 < ladmin.ua1 || (l->ua1 == ladmin.ua1 && l->ua2 < ladmin.ua2))
                    ladmin = {l->ua1, l->ua2, section};
                if (l->ua2 > ladmax.ua2 || (l->ua2 == ladmax.ua2 && l->ua1 > ladmax.ua1))
                    ladmax = {l->ua1, l->ua2, section};
            }
        }
        if (fadmin.ua1 == 99999)
            continue;
        // The gap runs from the end of the earliest range to the start of the latest, and
        // overlapping ranges give 0: 2-4 and 7-8 are 3 apart.
        const int32_t da = std::max(fadmax.ua1 - fadmin.ua2, 0);
        const int32_t dd = std::max(ladmax.ua1 - ladmin.ua2, 0);
        const int32_t values[15] = {fadmin.ua1, fadmin.ua2, fadmin.section, fadmax.ua1, fadmax.ua2,
                                    fadmax.section, da, ladmin.ua1, ladmin.ua2, ladmin.section,
                                    ladmax.ua1, ladmax.ua2, ladmax.section, dd, da + dd};
        for (int c = 0; c < 15; ++c)
            g.setcell(c + 2, t, txnum(values[c]));
    }
    return g;
}

// For each a < c without a link from a to c it collects the possible b and d as bit rows, then
// counts the pairs b < d that are not linked either. With links 1-2, 2-3, 3-4 and 4-1 in both
// directions, a = 1 and c = 3 give {2, 4} for both rows; only b = 2, d = 4 qualifies, so each of
// the four taxa gets 1.
std::vector<int64_t> chordlessfourcycles(const TarrayII &BGD, int32_t n) {
    std::vector<int64_t> z(static_cast<std::size_t>(n + 1), 0);
    // out[x]: y with BGD[x][y] = -1; in[x]: y with BGD[y][x] = -1.
    Ttxbits out(n + 1, n), in(n + 1, n);
    for (int32_t x = 1; x <= n; ++x)
        for (int32_t y = 1; y <= n; ++y)
            if (BGD[x][y] == -1) {
                out.set(x, y);
                in.set(y, x);
            }
    const std::size_t words = out.words();
    Ttxbits work(2, n);
    uint64_t *bset = work.row(0), *dset = work.row(1);
    for (int32_t a = 1; a <= n; ++a) {
        const uint64_t *oa = out.row(a), *ia = in.row(a);
        for (int32_t c = a + 1; c <= n; ++c) {
            if (txbit(oa, c))
                continue; // a-c is a chord
            // b: a -> b -> c, b > a; d: c -> d, d joined to a either way, d > a.
            const uint64_t *oc = out.row(c), *ic = in.row(c);
            bool any = false;
            for (std::size_t w = 0; w < words; ++w) {
                // Two shifts, because a & 63 can be 63 and a single shift by 64 is undefined in
                // C++. For a = 63, word 0 becomes all zeros and word 1 all ones.
                const uint64_t above = w > static_cast<std::size_t>(a) >> 6 ? ~uint64_t{0}
                                       : w == static_cast<std::size_t>(a) >> 6 ? ~uint64_t{0} << (a & 63) << 1
                                                                                : 0;
                bset[w] = oa[w] & ic[w] & above;
                dset[w] = oc[w] & (oa[w] | ia[w]) & above;
                any = any || bset[w] != 0;
            }
            if (!any)
                continue;
            bset[c >> 6] &= ~(uint64_t{1} << (c & 63));
            dset[c >> 6] &= ~(uint64_t{1} << (c & 63));
            // Pairs b < d without the chord b -> d: counted from each b over
            // the d above it, and from each d over the b below it.
            int64_t cycles = 0;
            txeachbit(bset, words, [&](int32_t b) {
                const int64_t k = txcountabove(dset, out.row(b), b, words);
                z[static_cast<std::size_t>(b)] += k;
                cycles += k;
            });
            if (cycles == 0)
                continue;
            // This pass meets the same pairs again, now to credit each d; a and c lie on all of
            // these cycles and get the full sum.
            txeachbit(dset, words, [&](int32_t dd) {
                z[static_cast<std::size_t>(dd)] += txcountbelow(bset, in.row(dd), dd);
            });
            z[static_cast<std::size_t>(a)] += cycles;
            z[static_cast<std::size_t>(c)] += cycles;
        }
    }
    return z;
}

Tcliquecounts cliquecounts(const Tunitarydata &d, int32_t n) {
    Tcliquecounts k;
    k.Z = chordlessfourcycles(d.BGD, n);
    // D: the taxa of the levels fitting each UA alone, gathered once.
    const int32_t u = txcount(d.BGI);
    std::vector<setofbyte16> alone(static_cast<std::size_t>(u + 1));
    for (const levelT &l : d.BGA)
        if (l.ua1 == l.ua2 && l.ua1 >= 1 && l.ua1 <= u)
            addtoset(alone[static_cast<std::size_t>(l.ua1)], l.taxa);
    k.D.assign(static_cast<std::size_t>(n + 1), 0);
    for (int32_t i = 1; i <= u; ++i)
        for (int32_t t = 1; t <= n; ++t)
            if (txholds(d.BGI[static_cast<std::size_t>(i - 1)].taxa, t) && !txholds(alone[static_cast<std::size_t>(i)], t))
                ++k.D[static_cast<std::size_t>(t)];
    k.V.assign(static_cast<std::size_t>(n + 1), 0);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j < i; ++j)
            if (d.BGDOrig[i][j] > 0 && d.revers[i][j] != 0) {
                // Each edge counts for both of its taxa, so the sum of V is twice the number of
                // pairs.
                ++k.V[static_cast<std::size_t>(i)];
                ++k.V[static_cast<std::size_t>(j)];
            }
    const int32_t c = txcount(d.BGE);
    k.C.assign(static_cast<std::size_t>(c + 1), 0.0);
    for (const contraT &x : d.contralist) {
        const double p = x.ibelowj, q = x.jbelowi;
        const double hi = std::max(p, q), lo = std::min(p, q);
        // The weight favours balanced evidence: 4 against 4 gives 16 / 4 = 4, 2 against 8 only 4 /
        // 8 = 0.5, and one-sided evidence 0. The test on hi avoids 0 / 0.
        const double w = hi > 0 ? lo * lo / hi : 0.0;
        // Both cliques of a contradiction get its full weight.
        for (int32_t q2 : {x.cliq1, x.cliq2})
            if (q2 >= 1 && q2 <= c)
                k.C[static_cast<std::size_t>(q2)] += w;
    }
    return k;
}

Tuagrid statsgrid(const Tunitarydata &d, int32_t n) {
    const Tcliquecounts k = cliquecounts(d, n);
    const int32_t c = txcount(d.BGE);
    Tuagrid g({"Clique", "Z", "Zfrac", "D", "Dfrac", "V", "Vfrac", "C", "Cfrac"}, c);
    for (int32_t q = 1; q <= c; ++q) {
        const levelT &clique = d.BGE[static_cast<std::size_t>(q - 1)];
        // These are sums of per-taxon counts, so a cycle with two of its taxa in the clique enters
        // z twice.
        int64_t z = 0, dd = 0, v = 0, size = 0;
        for (int32_t t = 1; t <= n; ++t)
            if (txholds(clique.taxa, t)) {
                ++size;
                z += k.Z[static_cast<std::size_t>(t)];
                dd += k.D[static_cast<std::size_t>(t)];
                v += k.V[static_cast<std::size_t>(t)];
            }
        const int32_t row = c - q + 1;
        const double cq = k.C[static_cast<std::size_t>(q)];
        g.setcell(0, row, clique.levelabel);
        g.setcell(1, row, txnum(z));
        g.setcell(3, row, txnum(dd));
        g.setcell(5, row, txnum(v));
        g.setcell(7, row, floattostrg(cq, 4));
        // A clique always txholds a taxon; an empty one shows no means.
        if (size > 0) {
            const double s = static_cast<double>(size);
            g.setcell(2, row, floattostrg(static_cast<double>(z) / s, 5));
            g.setcell(4, row, floattostrg(static_cast<double>(dd) / s, 5));
            g.setcell(6, row, floattostrg(static_cast<double>(v) / s, 5));
            g.setcell(8, row, floattostrg(cq / s, 4));
        }
    }
    return g;
}
