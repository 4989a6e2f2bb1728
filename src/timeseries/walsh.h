// The sequency power spectrum of a binary series by the Walsh transform: the
// series (0 taken as -1, 1 as +1) is expanded in Walsh functions in sequency
// order, and the squared coefficients of the two functions of each sequency
// (sal and cal) are added.
#pragma once

#include <cstdint>
#include <string>

#include "numlib/arrays.h"
#include "sheet/extraction.h"

enum class Twalsherror {
    none,
    notonecolumn, // "One column must be selected"
    toofew,       // "At least four values must be given"
    toolarge,     // "Value too large for the Walsh transform (row NAME)"
    memory,       // "This computation needs N MB, more than the limit of L MB"
};

struct Twalshinput {
    TarrayE vec; // the known values in row order, 1..n (the series closes up over missing cells)
    int n = 0;
    Twalsherror error = Twalsherror::none;
    std::string message; // the text of an error
};

// Bytes the transform of n values holds: the integer series, its transform
// and the power, of the padded length.
std::int64_t walshbytes(int n);

// The power of two that the values are divided by before they are coded:
// 2^s with the largest magnitude of vec[1..n] in [2^s, 2^(s+1)), so a series
// of 0 and 1 is coded as it stands and the same series in other units
// (0 and 2^k) is coded alike. 0 when no value is finite and nonzero.
int walshscale(const TarrayE &vec, int n);

// The series of the selection's one column. Refuses a value v for which
// |2v/2^s - 1| L could overflow the 64-bit sums (L the padded length, 2^s as
// walshscale: only a value that is not finite), naming its row, and a length
// whose transform exceeds the memory budget.
Twalshinput walshseries(const Tcolumns &columns);

// wal(w, Q): the Walsh function of sequency w at Q in [0, 1), true for +1:
// starting at +1, it changes sign at each binary digit t_d of Q (d = 1, 2, ..)
// that is 1 where bits d - 1 and d of w differ. wal(i) changes sign i times
// on [0, 1). Used to check the fast transform; costs log2 w steps.
bool walsh(std::uint32_t w, double Q);

// The Walsh transform in sequency order: y[i + 1] = sum_j wal(i, j/L) x[j + 1]
// for i = 0..L - 1 (L = x.length() - 1, a power of two), exact in 64-bit
// integers. Computed by the fast Walsh-Hadamard transform (L log2 L
// additions) in natural (Hadamard) order and reordered: the natural row of
// sequency s is the bit reversal of the Gray code of s.
void WT(const DynArray<std::int64_t> &x, DynArray<std::int64_t> &y);

struct Twalshresult {
    int L = 0;          // the transform length, the smallest power of two >= n
    TarrayE xaxis;      // 1..L/2 + 1: sequency 0, 1/L, .., 1/2
    TarrayE sequency;   // 1..L/2 + 1: the power at that sequency
    int peak = 0;       // the point of largest power, sequency 0 left out (the first on ties)
};

// X = trunc(2v/2^s - 1) for the values (2^s as walshscale, 1 for a series
// of 0 and 1), 0 for the padding up to L; Y = WT(X)/L; power Y_1^2 at
// sequency 0, Y_2k^2 + Y_2k+1^2 at k/L (k = 1..L/2 - 1) and Y_L^2 at 1/2.
// The power is that of the +-1 coding, so the same at every scale of the
// data.
Twalshresult walshcompute(const TarrayE &vec, int n);
