/*
 * Turns a grid of samples and taxa into levels, fills the taxon ranges, and derives the horizons,
 * superposition matrix and cliques from which the unitary associations are built. One Tunitarydata
 * carries everything: BGA holds the levels, BGB the horizons maximal in their section, BGC those
 * maximal over all sections, BGE the cliques. unitaryrun calls the steps in that order and each
 * reads what earlier ones left, so a step entered alone needs those lists in place. Levels are
 * addressed by their index in BGA, where sections are contiguous and a smaller index within a
 * section is the higher level.
 */
#include "stratigraphy/unitaryrun.h"

#include <algorithm>
#include <utility>

#include "platform/dialogs.h"
#include "sheet/extraction.h"
#include "stratigraphy/unitaryassoc.h"

namespace {

// The test is needed because calling an empty std::function throws, and a caller may leave the
// status line out.
void showstatus(const Tunitaryfeedback &feedback, const std::string &text) {
    if (feedback.status)
        feedback.status(text);
}

void showcount(const Tunitaryfeedback &feedback, Tuacount label, int32_t value) {
    if (feedback.count)
        feedback.count(label, value);
}

// Lets the message loop run; false when the run is to stop.
bool pump(const Tunitaryfeedback &feedback) { return feedback.hooks.goon(-1); }

int32_t size32(const levellist &list) { return static_cast<int32_t>(list.size()); }

// The links of the marker beds as neighbours of each level: ups[p] holds the
// upper levels of the links whose lower level is p, downs[p] the lower levels
// of the links whose upper level is p, each in list order. Links naming a
// level outside BGA are left out.
struct Tlinkneighbours {
    std::vector<std::vector<int32_t>> ups;
    std::vector<std::vector<int32_t>> downs;

    Tlinkneighbours(const Tunitarydata &d) {
        const int32_t m = size32(d.BGA);
        // Both tables get one list per level even when there are no marker links, because the
        // searches index them by level without asking whether links exist.
        ups.resize(static_cast<std::size_t>(m));
        downs.resize(static_cast<std::size_t>(m));
        if (!d.markerlinklist)
            return;
        for (const markerlinkT &link : *d.markerlinklist) {
            if (link.upper < 0 || link.upper >= m || link.lower < 0 || link.lower >= m)
                continue;
            ups[static_cast<std::size_t>(link.lower)].push_back(link.upper);
            downs[static_cast<std::size_t>(link.upper)].push_back(link.lower);
        }
    }
};

// Whether one taxon is present at a level or above it (or at it or below it),
// following the section upwards (downwards) and then the marker links in
// list order. The walk through the beds can meet the same level by many
// paths, so each level's answer is kept once found: it is the same by every
// path, since a search that meets a level on its own path stops with the
// cycle message rather than answering.
class Trangesearch {
  public:
    Trangesearch(levellist &bga, const Tlinkneighbours &links) : bga_(bga), links_(links) {}

    // Must be called before the first query and again for each taxon: the kept answers belong to
    // one taxon, and the answer tables have no size until this has run.
    void settaxon(int32_t t) {
        t_ = t;
        above_.assign(bga_.size(), unknown);
        below_.assign(bga_.size(), unknown);
    }
    bool foundabove(int32_t p) { return found(p, true); }
    bool foundbelow(int32_t p) { return found(p, false); }
    // Stays true once set. After a cycle the answers mean nothing, so fillranges gives up at once.
    bool error() const { return error_; }

  private:
    enum : uint8_t { unknown, yes, no };

    bool samesection(int32_t p, int32_t q) const {
        return q >= 0 && q < size32(bga_) && bga_[static_cast<std::size_t>(q)].section ==
                                                  bga_[static_cast<std::size_t>(p)].section;
    }

    // Depth-first, with the path on an explicit stack so that a long section
    // cannot exhaust the call stack.
    bool found(int32_t start, bool up) {
        std::vector<uint8_t> &answer = up ? above_ : below_;
        const std::vector<std::vector<int32_t>> &links = up ? links_.ups : links_.downs;
        bool r = false;
        // true when the answer for p is known at once (in r); otherwise p is
        // put on the path
        auto enter = [&](int32_t p) {
            const auto pi = static_cast<std::size_t>(p);
            // The kept answer is looked up before the visited mark. Levels on the path have no
            // answer yet, so only they can get as far as the cycle test.
            if (answer[pi] != unknown) {
                r = answer[pi] == yes;
                return true;
            }
            levelT &lv = bga_[pi];
            // visited means "on the current path", not "seen before": it is cleared when the level
            // is left. Meeting it set therefore means that the search has come round to a level it
            // started from or passed through.
            if (lv.visited) {
                if (!error_)
                    dialogs().error("Cycle in section superpositions");
                error_ = true;
                r = false;
                return true;
            }
            if (inbigset(t_, lv.taxa)) {
                answer[pi] = yes;
                r = true;
                return true;
            }
            lv.visited = true;
            path_.push_back({p, false, 0});
            return false;
        };
        path_.clear();
        if (enter(start))
            return r;
        // Together with r this passes an answer from a finished level back to the one before it on
        // the path.
        bool fromchild = false; // r holds the answer of the level just left
        while (!path_.empty()) {
            Tstep &step = path_.back();
            const int32_t p = step.p;
            const auto pi = static_cast<std::size_t>(p);
            int32_t q = -1;
            // A yes from the level just left settles this one too, and an error ends the search.
            // After a no, the next way on is tried, first the neighbour in the section and then
            // the links one by one.
            if (!(fromchild && (r || error_))) {
                if (!step.neighbourtried) {
                    // Set before the neighbour is entered, so that on coming back to this step the
                    // search moves on to the links instead of entering the neighbour again.
                    step.neighbourtried = true;
                    if (samesection(p, up ? p - 1 : p + 1))
                        q = up ? p - 1 : p + 1;
                }
                if (q < 0 && step.link < links[pi].size())
                    q = links[pi][step.link++];
            } else {
                q = -2; // settled by the level just left
            }
            if (q >= 0) {
                // enter may grow path_ and so invalidate the reference step, which is why the loop
                // starts afresh here without touching step again. When the answer is known at
                // once, the same level is looked at again with that answer in r.
                fromchild = enter(q);
                continue;
            }
            // q is -1 here when neighbour and links are used up without a find, which gives no; -2
            // takes over the answer of the level just left.
            const bool result = q == -2 && r;
            // Cleared during an error too, so the path unwinds completely and no level of BGA
            // keeps a mark that a later search would take for a cycle.
            bga_[pi].visited = false;
            // After a cycle the no only says that the search was broken off, so it is not kept as
            // an answer.
            if (!error_)
                answer[pi] = result ? yes : no;
            path_.pop_back();
            r = result;
            fromchild = true;
        }
        return r;
    }

    struct Tstep {
        int32_t p;
        bool neighbourtried;
        std::size_t link; // the next link to follow
    };

    levellist &bga_;
    const Tlinkneighbours &links_;
    int32_t t_ = 0;
    std::vector<uint8_t> above_, below_;
    std::vector<Tstep> path_;
    bool error_ = false;
};

// First and last appearance of every taxon in every section, from the
// horizons of BGB: fad the greatest orglevel (lowest level), lad the smallest
// (highest); -1 and 99999 when the taxon is absent from the section. Also the
// sections each taxon occurs in, in increasing order.
struct Tappearances {
    int32_t sections = 0;
    std::vector<int32_t> fad, lad;              // [t * (sections + 1) + k]
    std::vector<std::vector<int32_t>> occursin; // [t]

    Tappearances(const Tunitarydata &d, int32_t n) : sections(d.numsections) {
        // The table must have room for the largest section number found in BGB, even where
        // numsections is smaller; otherwise the index from at would run into the next taxon's row.
        for (const levelT &h : d.BGB)
            sections = std::max(sections, h.section);
        const std::size_t cells = static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(sections + 1);
        fad.assign(cells, nolevelabove);
        lad.assign(cells, nolevelbelow);
        occursin.resize(static_cast<std::size_t>(n + 1));
        for (const levelT &h : d.BGB) {
            for (int32_t t = 1; t <= n; ++t) {
                if (!inbigset(t, h.taxa))
                    continue;
                const std::size_t c = at(t, h.section);
                // orglevel is the level's index in BGA, so the values kept here can be compared
                // within a section and also handed to Treach as levels.
                fad[c] = std::max(fad[c], h.orglevel);
                lad[c] = std::min(lad[c], h.orglevel);
            }
        }
        for (int32_t t = 1; t <= n; ++t)
            for (int32_t k = 1; k <= sections; ++k)
                if (present(t, k))
                    occursin[static_cast<std::size_t>(t)].push_back(k);
    }
    // Row t has sections + 1 cells because sections count from 1 and cell 0 stays unused. With 3
    // sections, taxon 2 in section 1 is cell 2 * 4 + 1 = 9.
    std::size_t at(int32_t t, int32_t k) const {
        return static_cast<std::size_t>(t) * static_cast<std::size_t>(sections + 1) + static_cast<std::size_t>(k);
    }
    bool present(int32_t t, int32_t k) const { return fad[at(t, k)] >= 0 && lad[at(t, k)] < nolevelbelow; }
};

// Whether level b lies at or below level a: reached from a by going down its
// section or across a marker link. What a reaches in a section is everything
// below the highest level it reaches there, so a row holds that level for
// each section: the table grows with levels times sections, not levels
// squared. Rows are made on first use.
class Treach {
  public:
    Treach(const Tunitarydata &d, const Tlinkneighbours &links)
        : d_(d), links_(links), sections_(1), rows_(d.BGA.size()), mark_(d.BGA.size(), -1) {
        for (const levelT &lv : d.BGA)
            sections_ = std::max(sections_, lv.section + 1);
    }

    // Take levels 0 to 2 in section 1, levels 3 to 5 in section 2, and a link with upper level 1
    // and lower level 4. The row of level 0 then holds 0 for section 1 and 4 for section 2, so
    // level 5 counts as below level 0 and level 3 does not. A section that is never reached holds
    // nolevelbelow, which no level index is meant to attain.
    bool atorbelow(int32_t a, int32_t b) {
        if (a < 0 || b < 0 || a >= size32(d_.BGA) || b >= size32(d_.BGA))
            return false;
        std::vector<int32_t> &row = rows_[static_cast<std::size_t>(a)];
        // A filled row has at least one cell, so empty can only mean that the row has not been
        // made yet.
        if (row.empty())
            fill(a, row);
        return row[static_cast<std::size_t>(d_.BGA[static_cast<std::size_t>(b)].section)] <= b;
    }

  private:
    void fill(int32_t a, std::vector<int32_t> &row) {
        const int32_t m = size32(d_.BGA);
        row.assign(static_cast<std::size_t>(sections_), nolevelbelow);
        std::vector<int32_t> stack{a};
        // The mark is the number of the starting level, and each start is walked only once, so
        // marks left by earlier walks never match and need no clearing. The marks also end the
        // walk if the links form a loop.
        mark_[static_cast<std::size_t>(a)] = a;
        while (!stack.empty()) {
            const int32_t p = stack.back();
            stack.pop_back();
            const levelT &lp = d_.BGA[static_cast<std::size_t>(p)];
            int32_t &top = row[static_cast<std::size_t>(lp.section)];
            top = std::min(top, p);
            auto visit = [&](int32_t q) {
                if (mark_[static_cast<std::size_t>(q)] != a) {
                    mark_[static_cast<std::size_t>(q)] = a;
                    stack.push_back(q);
                }
            };
            // Only the next level down is visited, since the walk goes on from there to the end of
            // the section.
            if (p + 1 < m && d_.BGA[static_cast<std::size_t>(p + 1)].section == lp.section)
                visit(p + 1);
            for (int32_t q : links_.downs[static_cast<std::size_t>(p)])
                visit(q);
        }
    }

    const Tunitarydata &d_;
    const Tlinkneighbours &links_;
    int32_t sections_;
    std::vector<std::vector<int32_t>> rows_;
    std::vector<int32_t> mark_; // the source of the walk that last passed a level
};

// The start both methods share: the hard pairs marked, every other pair
// cleared.
void startmatrix(Tunitarydata &d, const Tuagrid &hardgrid, const std::vector<std::string> &colnames, int32_t n) {
    hardsuperpositions(d, hardgrid, colnames, n);
    d.BGDOrig = TarrayII(n + 1, n + 1);
}

// A hard superposition is stored in one direction only, so both must be looked at to leave the
// pair untouched by the observed ranges.
bool hardpair(const Tunitarydata &d, int32_t i, int32_t j) {
    return d.BGD[i][j] == hardmark || d.BGD[j][i] == hardmark;
}

// The end both methods share: a pair seen in both orders co-occurs, while
// BGDOrig keeps its count.
void endmatrix(Tunitarydata &d, int32_t n) {
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j) {
            d.BGDOrig[i][j] = d.BGD[i][j];
            if (d.BGD[i][j] > 0 && d.revers[i][j] != 0)
                d.BGD[i][j] = -1;
        }
}

// Within one section: overlap, i entirely above j, or i entirely below j.
void comparesamesection(Tunitarydata &d, const Tappearances &ap, int32_t i, int32_t j, int32_t k) {
    const int32_t fadi = ap.fad[ap.at(i, k)], ladi = ap.lad[ap.at(i, k)];
    const int32_t fadj = ap.fad[ap.at(j, k)], ladj = ap.lad[ap.at(j, k)];
    if (ladi <= fadj && ladj <= fadi)
        d.BGD[i][j] = -1;
    else if (ladi >= ladj || fadi >= fadj)
        d.BGD[i][j] += 1;
    else
        d.revers[i][j] = 1;
}

// Only section, level, grid row, taxa and label are carried over. The other fields are as newlevel
// sets them, so a caller that needs orglevel must copy it itself.
levelT copyhorizon(const levelT &from) {
    levelT h = newlevel(from.section, from.level, from.gridrow);
    h.taxa = from.taxa;
    h.levelabel = from.levelabel;
    return h;
}

} // namespace

// Only reports; the run goes on with the duplicates as separate taxa. The break keeps it to one
// message per later column: A, B, A, A gives two.
void checkduplicatetaxa(const std::vector<std::string> &colnames) {
    for (std::size_t i = 1; i < colnames.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (colnames[i] == colnames[j]) {
                dialogs().error("Taxon " + colnames[i] + " duplicated");
                break;
            }
}

void buildsamplelevels(Tunitarydata &d, const Tmyarray &arr, const std::vector<bool> &selected) {
    d.BGA.clear();
    d.seclist = TarrayI(arr.numrows + 1);
    // s counts all sections of the grid, k only the selected ones, and l the rows of the current
    // section. With five rows in groups 1, 1, 2, 2, 3 and the second section not selected, rows 1
    // and 2 get section 1, row 5 gets section 2, and seclist starts with 1, 3.
    int32_t s = 0, k = 0, l = 0, previous = -1;
    bool inselected = false;
    for (int32_t r = 1; r <= arr.numrows; ++r) {
        const int32_t group = arr.group1nums[r];
        // The first row opens a section whatever its group number is, even one equal to the
        // starting value of previous. A group number that comes back after another one opens a new
        // section.
        if (r == 1 || group != previous) {
            ++s;
            l = 1;
            previous = group;
            inselected = static_cast<std::size_t>(s - 1) >= selected.size() || selected[static_cast<std::size_t>(s - 1)];
            if (inselected) {
                ++k;
                d.seclist[k - 1] = s;
            }
        }
        if (inselected) {
            levelT lv = newlevel(k, l, r);
            lv.levelabel = static_cast<std::size_t>(r - 1) < arr.rownames.size()
                               ? arr.rownames[static_cast<std::size_t>(r - 1)]
                               : std::string();
            lv.levetag = group;
            for (int32_t t = 1; t <= arr.numcolumns && t <= maxunitarytaxa; ++t)
                if (unitarypresent(arr.arr[r][t]))
                    includebigset(lv.taxa, t);
            // The index the level is about to have in BGA. The appearance table and the searches
            // across links rely on this equality, so levels must not be moved or removed
            // afterwards.
            lv.orglevel = size32(d.BGA);
            d.BGA.push_back(std::move(lv));
        }
        ++l;
    }
    d.numsections = k;
}

void removeendemictaxa(Tunitarydata &d, int32_t n) {
    for (int32_t t = 1; t <= n; ++t) {
        int32_t sections = 0, last = -1;
        // Counting changes of section is enough because the levels of a section stand together; a
        // taxon in several levels of one section still counts once.
        for (const levelT &lv : d.BGA)
            if (inbigset(t, lv.taxa) && lv.section != last) {
                ++sections;
                last = lv.section;
            }
        if (sections == 1)
            for (levelT &lv : d.BGA)
                subtractfrom(lv.taxa, t);
    }
}

// Levels must be grouped by section, with sections numbered 1, 2, 3 and so on without gaps, since
// k is simply counted up along with the groups.
bool fillranges(Tunitarydata &d, int32_t n) {
    const int32_t m = size32(d.BGA);
    const Tlinkneighbours links(d);
    Trangesearch search(d.BGA, links);
    for (int32_t t = 1; t <= n; ++t) {
        search.settaxon(t);
        int32_t p = 0, k = 1;
        while (p < m - 1) {
            // These starting values leave the range empty when the taxon is not found, so the
            // filling loop below does nothing.
            int32_t e = nolevelbelow, g = nolevelabove;
            auto test = [&](int32_t q) {
                if (search.foundabove(q))
                    e = std::min(e, q);
                if (!search.error() && search.foundbelow(q))
                    g = std::max(g, q);
            };
            // Stops short of the last level so that the section test never reads past the end of
            // BGA; the test after the loop picks that level up when it belongs to the same
            // section.
            do {
                test(p);
                ++p;
            } while (!search.error() && d.BGA[static_cast<std::size_t>(p)].section == k && p != m - 1);
            if (!search.error() && p == m - 1 && d.BGA[static_cast<std::size_t>(p)].section == k)
                test(p);
            if (search.error())
                return false;
            // For levels 0 to 3 with the taxon in 1 and 3, e is 1 and g is 3, so level 2 is filled
            // in. The kept answers stay right although the taxa change, because a filled level
            // already had yes in both directions.
            for (int32_t q = e; q <= g; ++q)
                includebigset(d.BGA[static_cast<std::size_t>(q)].taxa, t);
            ++k;
        }
    }
    return true;
}

void local_maximal_horizons(Tunitarydata &d) {
    d.BGB.clear();
    const int32_t m = size32(d.BGA);
    int32_t first = 0; // the first level of p's section
    for (int32_t p = 0; p < m; ++p) {
        levelT &lp = d.BGA[static_cast<std::size_t>(p)];
        if (p > 0 && d.BGA[static_cast<std::size_t>(p - 1)].section != lp.section)
            first = p;
        bool maximal = true;
        for (int32_t q = first; q < m && d.BGA[static_cast<std::size_t>(q)].section == lp.section; ++q) {
            const levelT &lq = d.BGA[static_cast<std::size_t>(q)];
            // Levels already dropped are not compared with, otherwise two equal levels would each
            // drop the other and both be lost. Nothing is missed by this, since whatever contained
            // the dropped level contains its subsets as well.
            if (q != p && !lq.notmax && setsetin(lp.taxa, lq.taxa)) {
                maximal = false;
                break;
            }
        }
        if (maximal) {
            levelT h = copyhorizon(lp);
            // The matrix step takes its first and last appearances from this number, so the copy
            // must keep pointing to the level in BGA.
            h.orglevel = lp.orglevel;
            d.BGB.push_back(std::move(h));
        } else {
            lp.notmax = true;
        }
    }
}

// Dropped horizons are marked but stay in BGB, because the matrix step reads appearances from all
// of BGB; only BGC is reduced.
void residual_maximal_horizons(Tunitarydata &d) {
    d.BGC.clear();
    const std::size_t m = d.BGB.size();
    for (std::size_t p = 0; p < m; ++p) {
        bool maximal = true;
        for (std::size_t q = 0; q < m; ++q)
            if (q != p && !d.BGB[q].notmax && setsetin(d.BGB[p].taxa, d.BGB[q].taxa)) {
                maximal = false;
                break;
            }
        if (maximal)
            d.BGC.push_back(copyhorizon(d.BGB[p]));
        else
            d.BGB[p].notmax = true;
    }
}

void makematrix_A_fast(Tunitarydata &d, const Tuagrid &hardgrid, const std::vector<std::string> &colnames,
                       int32_t n, const Tunitaryfeedback &feedback) {
    showstatus(feedback, "Superpositions of taxa ...");
    pump(feedback);
    startmatrix(d, hardgrid, colnames, n);
    const Tappearances ap(d, n);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j) {
            if (hardpair(d, i, j))
                continue;
            d.BGD[i][j] = 0;
            d.revers[i][j] = 0;
            for (int32_t k : ap.occursin[static_cast<std::size_t>(i)]) {
                if (!ap.present(j, k))
                    continue;
                comparesamesection(d, ap, i, j, k);
                // A co-occurrence is final. Going on would let a later section add 1 to the -1 and
                // turn it into 0, which means that nothing is known.
                if (d.BGD[i][j] == -1)
                    break;
            }
        }
    endmatrix(d, n);
}

// The table and the links are built once for all pairs, while the rows of reach fill up as pairs
// ask for them. A stop in the middle returns before endmatrix, so BGDOrig is then still unfilled
// and pairs seen in both orders are not yet merged.
bool makematrix_A(Tunitarydata &d, const Tuagrid &hardgrid, const std::vector<std::string> &colnames, int32_t n,
                  const Tunitaryfeedback &feedback) {
    startmatrix(d, hardgrid, colnames, n);
    const Tappearances ap(d, n);
    const Tlinkneighbours links(d);
    Treach reach(d, links);
    for (int32_t i = 1; i <= n; ++i) {
        showstatus(feedback, "Superpositions: taxon " + std::to_string(i));
        if (!pump(feedback))
            return false;
        for (int32_t j = 1; j <= n; ++j) {
            if (hardpair(d, i, j))
                continue;
            d.BGD[i][j] = 0;
            d.revers[i][j] = 0;
            for (int32_t k : ap.occursin[static_cast<std::size_t>(i)]) {
                for (int32_t l : ap.occursin[static_cast<std::size_t>(j)]) {
                    if (k == l) {
                        comparesamesection(d, ap, i, j, k);
                    } else {
                        const int32_t fadi = ap.fad[ap.at(i, k)], ladi = ap.lad[ap.at(i, k)];
                        const int32_t fadj = ap.fad[ap.at(j, l)], ladj = ap.lad[ap.at(j, l)];
                        // The highest level of i at or below the lowest level of j puts the whole
                        // of i below j. When neither test holds, the links do not connect the two
                        // ranges in full and the pair of sections adds nothing.
                        if (reach.atorbelow(fadj, ladi))
                            d.BGD[i][j] += 1;
                        else if (reach.atorbelow(fadi, ladj))
                            d.revers[i][j] = 1;
                    }
                    if (d.BGD[i][j] == -1)
                        break;
                }
                // The break above leaves only the loop over the sections of j; this one keeps the
                // next section of i from counting on top of the -1.
                if (d.BGD[i][j] == -1)
                    break;
            }
        }
    }
    endmatrix(d, n);
    return true;
}

bool maximal_cliques(Tunitarydata &d, int32_t n, const Tunitaryfeedback &feedback) {
    d.BGE.clear();
    setcardinality(d.BGC, n);
    std::vector<int32_t> members;
    for (std::size_t round = 0; round < d.BGC.size(); ++round) {
        std::size_t best = 0;
        // Used seeds have cardinality -1 and the comparison is strict, so they are never chosen
        // again and the first among equals wins. Each round uses up one horizon.
        int32_t bestcardinality = -1;
        for (std::size_t h = 0; h < d.BGC.size(); ++h)
            if (d.BGC[h].cardinality > bestcardinality) {
                best = h;
                bestcardinality = d.BGC[h].cardinality;
            }
        levelT &seed = d.BGC[best];
        setofbyte16 clique = seed.taxa;
        members.clear();
        for (int32_t t = 1; t <= n; ++t)
            if (inbigset(t, clique))
                members.push_back(t);
        // One pass is enough for a maximal clique: a taxon refused once conflicts with a member,
        // and members are never taken out. The order matters, though. If 3 and 4 both co-occur
        // with the seed {1, 2} but not with each other, 3 is added and 4 is then refused.
        for (int32_t i = 1; i <= n; ++i) {
            if (inbigset(i, clique))
                continue;
            const bool cooccurs =
                std::all_of(members.begin(), members.end(), [&](int32_t x) { return d.BGD[i][x] == -1; });
            if (cooccurs) {
                includebigset(clique, i);
                members.push_back(i);
            }
        }
        levelT c = newlevel(seed.section, seed.level, 0);
        c.levelabel = seed.levelabel + (equalset(clique, seed.taxa) ? "" : "*");
        c.taxa = clique;
        d.BGE.push_back(std::move(c));
        // Counts the cliques before those contained in others are removed, so the figure
        // unitaryrun shows afterwards can be smaller.
        showcount(feedback, Tuacount::maxcliq, size32(d.BGE));
        if (!pump(feedback))
            return false;
        seed.cardinality = -1;
    }
    compactlist2(d.BGE);
    return true;
}

void copyBGCtoBGE(Tunitarydata &d) {
    d.BGE.clear();
    for (const levelT &h : d.BGC) {
        levelT c = newlevel(h.section, h.level, 0);
        c.taxa = h.taxa;
        c.levelabel = h.levelabel;
        d.BGE.push_back(std::move(c));
    }
}

// Marking and removing are kept apart so that the indices hold during the comparison. Records that
// arrive already marked are not compared with and are removed as well.
void compactlist2(levellist &list) {
    for (std::size_t p = 0; p < list.size(); ++p)
        for (std::size_t q = 0; q < list.size(); ++q)
            if (q != p && !list[q].notmax && setsetin(list[p].taxa, list[q].taxa)) {
                list[p].notmax = true;
                break;
            }
    std::erase_if(list, [](const levelT &lv) { return lv.notmax; });
}

Tunitaryend unitaryrun(Tunitarydata &d, const Tmyarray &arr, const Tunitaryoptions &options,
                       const Tuagrid &hardgrid, const Tuagrid &markergrid, const Tunitaryfeedback &feedback) {
    // the status line is cleared however the run ends
    struct Tclearstatus {
        const Tunitaryfeedback &f;
        ~Tclearstatus() { showstatus(f, ""); }
    } clearstatus{feedback};

    // Contradictory hard superpositions would keep their taxa from ever
    // co-occurring and so drop them from the associations without a word.
    if (const std::string conflict = hardsuperpositionconflict(hardgrid); !conflict.empty()) {
        dialogs().error(conflict);
        return Tunitaryend::hardconflict;
    }
    // The same limit as in buildsamplelevels, so taxa beyond it are left out of the levels and of
    // the matrix alike.
    const int32_t n = std::min(arr.numcolumns, maxunitarytaxa);
    checkduplicatetaxa(arr.colnames);
    showstatus(feedback, "Setting up data ...");
    if (!pump(feedback))
        return Tunitaryend::stopped;

    for (levellist *list : {&d.BGA, &d.BGB, &d.BGC, &d.BGE, &d.BG1, &d.BGM, &d.BGI})
        list->clear();
    d.contralist.clear();
    d.pathmax.clear();
    // Has to be emptied for each run, because its presence later decides which matrix method is
    // used and whether ranges cross sections.
    d.markerlinklist.reset();

    // Marker links refer to levels of BGA, so the levels come first, then the markers, then the
    // links made from them.
    buildsamplelevels(d, arr, options.sectionselected);
    setupmarkers(d, markergrid);
    makemarkerlinklist(d);
    if (options.endemic)
        removeendemictaxa(d, n);
    // Keeps the observed taxa of each level, without removed endemic ones, before fillranges adds
    // those inferred from the ranges.
    for (levelT &lv : d.BGA)
        lv.origtaxa = lv.taxa;
    if (!fillranges(d, n))
        return Tunitaryend::cycle;

    local_maximal_horizons(d);
    showstatus(feedback, "Residual horizons ...");
    if (!pump(feedback))
        return Tunitaryend::stopped;
    residual_maximal_horizons(d);
    showcount(feedback, Tuacount::reshor, size32(d.BGC));
    if (!pump(feedback))
        return Tunitaryend::stopped;
    if (d.BGC.size() < 2) {
        dialogs().error("Only one residual horizon - no stratigraphic information");
        return Tunitaryend::onehorizon;
    }

    // Without links, levels of different sections cannot be ordered, so comparing within each
    // section finds everything at less cost.
    if (d.markerlinklist) {
        if (!makematrix_A(d, hardgrid, arr.colnames, n, feedback))
            return Tunitaryend::stopped;
    } else {
        makematrix_A_fast(d, hardgrid, arr.colnames, n, feedback);
    }

    showstatus(feedback, "Maximal cliques ...");
    if (!pump(feedback))
        return Tunitaryend::stopped;
    if (options.skipmax)
        copyBGCtoBGE(d);
    else if (!maximal_cliques(d, n, feedback))
        return Tunitaryend::stopped;
    showcount(feedback, Tuacount::maxcliq, size32(d.BGE));
    showstatus(feedback, "");
    if (!pump(feedback))
        return Tunitaryend::stopped;

    // The step runs as an argument of showcount and so takes place even when the caller has no
    // count function; the same holds for insertedge further down.
    showcount(feedback, Tuacount::contra, makematrix_h(d, n));
    if (!pump(feedback))
        return Tunitaryend::stopped;
    const int32_t incycles = connexe(d, n, feedback);
    // A negative result means that the run was stopped inside connexe; zero or more is the number
    // to show.
    if (incycles < 0)
        return Tunitaryend::stopped;
    showcount(feedback, Tuacount::cycles, incycles);
    if (!pump(feedback))
        return Tunitaryend::stopped;
    if (maximumpath(d, n, options.mergethreshold) != 0)
        return Tunitaryend::nosuperpositions;

    showstatus(feedback, "Generating UAs ...");
    if (!pump(feedback))
        return Tunitaryend::stopped;
    // continuity, insertedge and residualarcs work on the same d one after another, and BGI is
    // counted only after the last of them.
    continuity(d, n);
    showcount(feedback, Tuacount::virtua, insertedge(d, n));
    if (!pump(feedback))
        return Tunitaryend::stopped;
    residualarcs(d, n);
    showcount(feedback, Tuacount::ua, size32(d.BGI));
    if (!pump(feedback))
        return Tunitaryend::stopped;
    return Tunitaryend::associations;
}
