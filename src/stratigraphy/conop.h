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

#include <string>
#include <vector>

#include "numlib/arrays.h"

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
// s), and the accumulator of one section's rows.
struct Tplacement {
    TarrayDD EVENTS;
    TarrayE acc;
    TarrayI order;
};
Tplacement newplacement(const Tconopdata &d);

// The penalty of a sequence (positions of events 1..TWOSPC); fills EVENTS.
double fnabr(const Tconopdata &d, const TarrayI &sequence, Tplacement &p);

// The penalty of placing event row n at level x of section s.
double epen(const Tconopdata &d, const Tplacement &p, int n, double x, int s);
