// The numerical library: plain routines on 1-based vectors and matrices.
// One header per topic; include this one to have them all.
#pragma once

#include "numlib/arrays.h"
#include "numlib/bigset.h"
#include "numlib/descriptive.h"
#include "numlib/distances.h"
#include "numlib/distributions.h"
#include "numlib/eigen.h"
#include "numlib/fourier.h"
#include "numlib/linefit.h"
#include "numlib/linsolve.h"
#include "numlib/matrixutil.h"
#include "numlib/multitaper.h"
#include "numlib/outline.h"
#include "numlib/random.h"
#include "numlib/specialfunctions.h"
#include "numlib/svd.h"
#include "numlib/tridiag.h"
// two-sample tests, random tables, rank correlations and normality tests
#include "numlib/normality.h"
#include "numlib/rankcorr.h"
#include "numlib/twosample.h"
