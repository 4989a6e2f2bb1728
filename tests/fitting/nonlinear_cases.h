// The reference cases of the nonlinear fit tests (gen_nonlinear_reference.py):
// per model, y on x = 1..12, the start values and the converged parameters.
#pragma once

struct Tnlcase {
    int model;
    const char *name;
    double y[12];
    double start[4];
    double fit[4];
};

#include "nonlinear_reference.inc"
