// The FIR filter references (scipy remez, numpy fft and convolve) for the
// computation's and the window's tests: the record types, then the tables
// written by gen_firfilter_reference.py. Include inside an unnamed namespace,
// after <vector> and timeseries/firfilter.h.
#pragma once

struct Tdesigncase {
    const char *name;
    Tfiltertype type;
    double f1, f2, t;
    int N;
    std::vector<double> h;
};
struct Tresponsecase {
    const char *name;
    int N, specN, step;
    std::vector<double> gains; // at k = 0, step, 2 step, ... and specN - 1
};
struct Tfiltercase {
    const char *name;
    int N, n;
    std::vector<double> y;
};

#include "timeseries/firfilter_reference.inc"
