// The run hooks of one part of a longer run (one test of several, one
// sample of many), so that the parts' own progress, each 0..100, reads as
// one bar for the whole run.
#pragma once

#include "numlib/runhooks.h"

// The hooks of a part that spans per cent from..to of the whole: its
// progress 0..100 is told to `whole` as from..to (-1, an end that cannot be
// foreseen, as it is), and its stop is the whole's. The part refers to
// `whole`, which must outlive it.
inline Trunhooks runpart(const Trunhooks &whole, int from, int to) {
    Trunhooks part = whole;
    if (whole.progress)
        part.progress = [&whole, from, to](int percent) {
            return whole.progress(percent < 0 ? percent : from + (to - from) * percent / 100);
        };
    return part;
}
