// Two-way analyses of variance on one data column against group codes:
// the two-way ANOVA in the fixed, random and nested (B within A) models with
// Tukey's pairwise comparisons, and the two-way repeated measures ANOVA.
//
// The two-way ANOVA forms its sums of squares from cell and marginal means
// weighted by their counts (no regression model), so an unbalanced design is
// accepted and its sums need not add up to the total; with a balanced design
// they are the textbook sums (R: anova(lm(y ~ A * B)), anova(lm(y ~ A / B))).
// The repeated measures ANOVA uses the bracket terms of a fully
// within-subjects design, each effect tested against its own subject
// interaction (R: aov(y ~ A * B + Error(s / (A * B)))).
//
// Conventions: level codes run from 1, rows are 0-based vectors; a value that
// cannot be formed (a mean square with 0 df, an F over a zero or missing mean
// square) is MISSING, which the windows show as "NA". p values are upper
// tails of F.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"

enum class Ttwowaymodel { fixed, random, nested };

// The most level combinations (cells) the two-way windows take: the cell
// tables and the interaction pairs grow with it.
inline constexpr long long maxtwowaycells = 1000000;
// The most pairs a post hoc table lists.
inline constexpr long long maxposthocpairs = 100000;

struct Ttwowayrows {
    std::vector<double> x; // the data value, MISSING when empty
    std::vector<int> a, b; // level codes 1.. of factor A and B
};

struct Ttwowayanova {
    // ok: every field below is filled. failed: a cell is empty (or the nested
    // layout gives none); r, c, the counts and the known cell means are
    // filled, empty cells hold MISSING. refused: error holds the message and
    // nothing else is filled.
    enum Tstatus { ok, failed, refused } status = refused;
    std::string error;
    // The message shown before "FAIL" in the fixed and random models.
    bool emptycellmessage = false;
    int N = 0, r = 0, c = 0;
    // Rows whose data value is missing: left out of everything, and the
    // report says how many (filled whatever the status).
    int leftout = 0;
    // Every cell holds the same number of values. Otherwise the main effects
    // are not adjusted for each other and the sums of squares need not add up
    // to the total, which the report says.
    bool balanced = false;
    TarrayDD meang;                     // [1..r][1..c]
    TarrayII ncell;                     // [1..r][1..c]
    std::vector<double> Ameans, Bmeans; // 0-based, level i at [i-1]
    std::vector<int> nA, nB;
    double SSA = 0, SSB = 0, SSI = 0, SSW = 0, SST = 0;
    int dfA = 0, dfB = 0, dfI = 0, dfW = 0, dfT = 0;
    double MSA = MISSING, MSB = MISSING, MSI = MISSING, MSW = MISSING;
    double FA = MISSING, FB = MISSING, FI = MISSING;
    double pA = MISSING, pB = MISSING, pI = MISSING;
    // Components of variance: random model with a balanced design only.
    double varA = MISSING, varB = MISSING, varAB = MISSING, varE = MISSING;
    // The data were divided by 2^scaleexponent for the computation; the
    // within mean square in those units stays representable when MSW is not.
    int scaleexponent = 0;
    double scaledMSW = MISSING;
};

// The two-way ANOVA of the rows with a data value. Refusals (status refused,
// error set): "Need more than one value for each level combination (use
// 2-way ANOVA without replication)" when the within df are 0, "Zero variance
// - ANOVA failed" when the within mean square is exactly 0. Codes must be
// known (not MISSING_INT) in every row with a data value.
Ttwowayanova twowayanova(const Ttwowayrows &rows, Ttwowaymodel model);

// Upper tail of F with (d1, d2) degrees of freedom; MISSING when F is
// MISSING or not finite, or a df is not positive.
double fuppertail(double F, int d1, int d2);
// num / den when both are known and den is not 0, else MISSING.
double ratioornone(double num, double den);

// Cicchetti's number of means k' for the unconfounded comparisons of an
// r by c design (Cicchetti 1972, table for 2..7 levels); r c outside it.
int cicchettik(int r, int c);

// One cell of a post hoc table.
struct Tposthocpair {
    int i = 0, j = 0;                   // levels (factor tables) or cell indexes
    int a1 = 0, b1 = 0, a2 = 0, b2 = 0; // the cells of an interaction pair
    double Q = MISSING, p = MISSING;
};

// Tukey's comparisons of the k level means of factor A (or B) with counts
// n, using MSW on dfW df: Q = |mi - mj| / sqrt(MSW / sqrt(ni nj)), p = 1 -
// ptukey(Q, k, dfW); every pair i < j. Q and p are formed in the scaled
// units, so they are there also where MSW is not representable.
std::vector<Tposthocpair> tukeylevels(const Ttwowayanova &t, bool factorB);
// The unconfounded cell pairs (same A or same B level), cells in the order
// a, b, with k' = cicchettik(r, c).
std::vector<Tposthocpair> tukeycells(const Ttwowayanova &t);
// Number of unconfounded cell pairs of an r by c design.
long long unconfoundedpairs(int r, int c);

struct Trepmeasrows {
    std::vector<double> x;
    std::vector<int> a, b, s; // codes 1.. of A, B and subject
    std::vector<std::string> rownames;
};

struct Ttwowayrepmeas {
    std::string error; // empty when computed
    int N = 0, a = 0, b = 0, s = 0;
    TarrayDD meang; // [1..a][1..b]
    double SSA = 0, SSB = 0, SSAB = 0, SSAS = 0, SSBS = 0, SSABS = 0, SST = 0;
    int dfA = 0, dfB = 0, dfAB = 0, dfAS = 0, dfBS = 0, dfABS = 0, dfT = 0;
    double MSA = MISSING, MSB = MISSING, MSAB = MISSING, MSAS = MISSING, MSBS = MISSING, MSABS = MISSING;
    double FA = MISSING, FB = MISSING, FAB = MISSING, pA = MISSING, pB = MISSING, pAB = MISSING;
};

// The two-way repeated measures ANOVA with a levels of A, b of B and s
// subjects. Refuses a missing data value ("Missing values not allowed (row
// NAME)") and a layout in which a subject has no row or more than one row
// for a combination of levels ("Each subject must have exactly one entry for
// each combination of levels"). Codes must be known.
Ttwowayrepmeas twowayrepmeas(const Trepmeasrows &rows, int a, int b, int s);
