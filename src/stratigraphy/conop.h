// Constrained optimization of a composite sequence of first and last
// appearances (FADs and LADs) of taxa from several sections.
//
// Events: event e = 1..NSPC is the FAD of taxon e, event NSPC + e its LAD
// (type 1 and 2). A sequence gives each event its position in the composite
// order, 1 the bottom (oldest) and TWOSPC the top. Its penalty is the
// weighted distance by which the observed events of every section must move
// to agree with it: moving so that a range grows costs 1 per level unit,
// so that it shrinks LARGE = 77 per unit; events not seen in a section cost
// nothing there.
//
// Everything here is 1-based (element 0 allocated, never read), as the
// rest of the numerical library. No dialogs: conditions the window reports
// come back in the records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "platform/rtlrandom.h"

// Shell sort of an index vector: L[1..N] := the order of X[1..N] ascending,
// X unchanged. The gap starts at 2^floor(log2 N) - 1 and halves; an element
// moves only past strictly larger keys at the first comparison but past
// equal ones while sinking, so equal keys come out in the order this
// procedure leaves them (the section tables and initial sequence depend on
// it, not on any stable order).
void asort(const TarrayE &X, TarrayI &L, int N);
void iasort(const TarrayI &X, TarrayI &L, int N);

// The observations and the per-section tables of one run, built once.
struct Tconopdata {
    int NSCT = 0, NSPC = 0, TWOSPC = 0;
    int NOBS = 0; // taxa with a FAD seen somewhere plus taxa with a LAD seen
    int LARGE = 77;
    TarrayDD A, B;   // [taxon][section]: FAD and LAD levels, 0 = not observed
    TarrayII EXIST;  // [taxon][1 FAD, 2 LAD]: seen in some section
    TarrayDD W[3];   // W[type][taxon][section]: 1 where observed, else 0
    // Section tables: BLDSCT[r][3s - 2] taxon, [3s - 1] type, [3s] level of
    // the section's observed events, ascending; NSE[s] rows in use.
    TarrayDD BLDSCT;
    TarrayI NSE;
    TarrayE LOL, HOF;       // level of the lowest LAD and highest FAD
    TarrayI LOLROW, HOFROW; // and their rows
    TarrayII ROWREF;        // [taxon][2s - 1] row for the FAD, [2s] for the LAD
    // Sections without any observed event (their tables stay empty, their
    // penalty 0), in order.
    std::vector<int> emptysections;
};

// The run's data from a levels matrix arr[1..rows][1..cols], rows the
// sections, columns in pairs (FAD, LAD) per taxon. 0 and the missing value
// both mean "not observed": an empty cell is not a level. cols must be
// even.
Tconopdata conopdata(const TarrayDD &arr, int rows, int cols);

// The placement of a sequence: EVENTS[n][1..5 + NSCT] for the n-th event
// from the top (1 taxon, 2 type, 3 target level and 4 target row in the
// section last placed, 5 placed row there, 5 + s the placed level in section
// s), and the workspace of placing one section: the accumulator of its
// rows and the blocks of events being lifted with the sums that give their
// penalty at any level.
struct Tplacement {
    TarrayDD EVENTS;
    TarrayE acc;
    TarrayI order;
    // Sums of slopes c and of slopes times targets cg.
    struct Tsums {
        double c = 0, cg = 0;
        void add(double slope, double target) {
            c += slope;
            cg += slope * target;
        }
    };
    // The events first..(the next block's first - 1) at a row: those with
    // targets at or above its level, and those below.
    struct Tblock {
        int row = 0, first = 0;
        Tsums above, below;
    };
    std::vector<Tblock> blocks;
    // By the lowest row of a target level, for the events with targets
    // there not yet lifted past that level: their slopes while at or below
    // their targets (above) and once above them (below).
    std::vector<Tsums> above, below;
    std::vector<int> lowrow, lastrow; // the lowest and last row of each row's level
    // The lowest rows of the levels with such events, as bits, and a bit
    // for each word of them that is not 0.
    std::vector<std::uint64_t> ahead, aheadwords;
    void setahead(int k) {
        ahead[static_cast<std::size_t>(k) >> 6] |= std::uint64_t{1} << (k & 63);
        aheadwords[static_cast<std::size_t>(k) >> 12] |= std::uint64_t{1} << ((k >> 6) & 63);
    }
    void clearahead(int k) {
        const std::size_t w = static_cast<std::size_t>(k) >> 6;
        ahead[w] &= ~(std::uint64_t{1} << (k & 63));
        if (ahead[w] == 0)
            aheadwords[w >> 6] &= ~(std::uint64_t{1} << (w & 63));
    }
    // The lowest such row from k on, or -1.
    int nextahead(int k) const;
};
Tplacement newplacement(const Tconopdata &d);

// The penalty of a sequence (positions of events 1..TWOSPC); fills EVENTS.
double fnabr(const Tconopdata &d, const TarrayI &sequence, Tplacement &p);

// The penalty of placing event row n at level x of section s.
double epen(const Tconopdata &d, const Tplacement &p, int n, double x, int s);

// ---- The search ----

// COEXST[i][k] = 1 where taxa i and k are taken to coexist: their ranges
// overlap in some section (only positive levels count as observations), or
// are implied to, i's range lying below k's FAD in one section while k's
// LAD lies below i's FAD in another.
TarrayII bcoxst(const Tconopdata &d);

// True when no coexisting pair of distinct taxa has the LAD of one below the
// FAD of the other in sequence U (an unplaced LAD, position 0, excepted).
bool coexistok(const Tconopdata &d, const TarrayII &COEXST, const TarrayI &U);
// The same for the pairs of one taxon t with the others: enough after a move
// of one of t's events, which keeps the order of all other events.
bool coexistok(const Tconopdata &d, const TarrayII &COEXST, const TarrayI &U, int t);

// The random source of a run: the run-time generator unless a stream is
// given (tests).
struct Tconopsource {
    Trtlstream *stream = nullptr;
    double unif() const { return stream ? stream->next() : randomfloat(); }
    // 1..n; 1 for n <= 0.
    int irand(int n) const { return 1 + (stream ? stream->draw(n) : randomint(n)); }
};

// The initial sequence from the order of the events in section s: the
// events seen there in their level order (equal levels as asort leaves
// them), FADs seen only elsewhere at random at the bottom, LADs at random on
// top, so that the NOBS observed events hold the positions 1..NOBS; an
// event observed in no section keeps position 0 (it is never placed nor
// moved); a taxon's FAD and LAD exchanged where its LAD came out below its FAD
// (a single level, or a LAD recorded below the FAD); then one pass lifting
// the LAD of a taxon above the FAD of every coexisting taxon. Every taxon's
// FAD lies below its LAD, and the moves of nabr keep it so.
TarrayI start(const Tconopdata &d, const TarrayII &COEXST, int s, const Tconopsource &source);

// Whether any move exists: not with fewer than two observed events, nor
// with only the FAD and LAD of one taxon (the FAD at 1, the LAD at 2).
// Otherwise some FAD can move down or some LAD up, which keeps every
// coexisting pair overlapping.
bool conopmoves(const Tconopdata &d);

// A neighbour of S in U: one observed event drawn and moved to a random
// position (1..NOBS) on its own side of its partner, anywhere when its
// partner is observed nowhere, the events between shifted; drawn again
// until it moves and keeps every coexisting pair overlapping (and again
// where the chosen LAD's FAD holds the top position, which leaves it no
// place). allpairs, when given, is told the one-taxon test's verdict and the
// all-pairs test's for every draw (tests). Data that leave no move
// (conopmoves) give false at once, U = S (the trial is skipped); a search
// that still finds none gives up so after maxmovedraws draws rather than
// hanging.
inline constexpr long long maxmovedraws = 1000000;
bool nabr(const Tconopdata &d, const TarrayII &COEXST, const TarrayI &S, TarrayI &U, TarrayI &order,
          const Tconopsource &source, const std::function<void(bool onetaxon, bool all)> &allpairs = {});

// The options of a run, read by the window.
struct Tconopoptions {
    int steps = 300;       // cooling steps
    int trials = 20;       // trials per step
    double temperature = 400;
    double ratio = 0.95;   // T is multiplied by it after each step
    int startsection = 1;
};

// What a run tells its window: every 10th cooling step, the progress in per
// cent (the whole part of 100 i / steps) and the temperature before the
// trials, and the best penalty after the cooling. progress returning false
// stops the run, and so does stop returning true (asked before every trial,
// so that a step of many trials can be left at once).
struct Tconophooks {
    std::function<bool(int percent)> progress;
    std::function<bool()> stop;
    // T after `cooled` cooling steps (conoptemperaturetext shows it).
    std::function<void(double T, int cooled)> temperature;
    std::function<void(double best)> penalty;
    std::function<void(bool onetaxon, bool all)> movecheck; // tests
    Tconopsource source;
};

struct Tconopresult {
    TarrayII COEXST;
    TarrayI BSTPRM;        // the best sequence
    double best = 0;       // and its penalty
    // The hooks stopped the run: the history holds the finished cooling
    // steps only, and BSTPRM the best sequence found until the stop.
    bool stopped = false;
    int histnum = 0;       // cooling steps in the history
    TarrayE Thistory, Phistory; // after each cooling step, 1-based
    double T = 0;          // the final temperature
    Tplacement placement;  // of the best sequence
};

// The annealing from sequence S (left at the last accepted state).
void anneal(const Tconopdata &d, const TarrayII &COEXST, TarrayI &S, const Tconopoptions &o,
            const Tconophooks &hooks, Tconopresult &r);

// One run (simana): coexistence, initial sequence, annealing, and the
// placement of the best sequence.
Tconopresult simana(const Tconopdata &d, const Tconopoptions &o, const Tconophooks &hooks);

// The bytes a run of o holds at once on `sections` sections and `columns`
// FAD and LAD columns: the data tables (the run's, and the copy its window
// keeps), the coexistence matrix, the two placements, the sequences, and the
// two histories of o.steps cooling steps, with perstep bytes more a step for
// whatever shows the histories. Worked out from the sizes alone, before
// anything is allocated.
std::int64_t conopbytes(const Tconopoptions &o, int sections, int columns, std::int64_t perstep = 0);

// "" when a run fits the program's memory budget (sheetmemorybudget), else
// "This computation needs N MB, more than the limit of L MB".
std::string conoprefusal(const Tconopoptions &o, int sections, int columns, std::int64_t perstep = 0);

// The temperature after `cooled` cooling steps of a run of o, the run's
// own T, as the window shows it: 4 significant digits, at least two
// exponent digits. Multiplied by the ratio step after step, T leaves the
// double's normal range after some thousands of steps (from 400 at 0.95
// after 13,928) and then does not follow the schedule any more: it sticks at
// a few units of the smallest subnormal (nine of them times 0.95 round back
// to nine, "4.447E-323") or drops to 0. Below the normal range the text is
// therefore the schedule's own value, T0 R^cooled, worked out from
// logarithms ("1.249E-443" after 19,999 steps). The search is the same
// either way: no worse trial is taken at such a temperature.
std::string conoptemperaturetext(double T, const Tconopoptions &o, int cooled);

// The run's parameters from the texts of their edits, in order, each with
// its check; a failed check appends its message and takes the fallback.
// The ratio is typed in per cent.
Tconopoptions conopoptions(const std::string &steps, const std::string &trials, const std::string &temperature,
                           const std::string &ratio, std::vector<std::string> &messages);
