// Weighted averaging partial least squares (WA-PLS): the calibration of an
// environmental variable on taxon abundances, fitted on the modern samples
// and applied to downcore samples, with leave-one-out cross-validation.
//
// The data are a matrix whose column 1 holds the environmental value and
// columns 2..ntax+1 the taxa (abundances used as they are), 1-based; rows
// 1..nmod are the modern samples, the next npal rows the downcore samples.
//
// Algorithm (ter Braak and Juggins 1993, Hydrobiologia 269/270: 485-502):
// with sample totals R_i, taxon totals C_k over the training samples and
// x̄ = sum R_i x_i / R+, the residuals start as x - x̄; each component takes
// taxon scores by weighted averaging of the residuals (u_k = sum_i y_ik r_i
// / C_k), sample scores by weighted averaging calibration (r_i = sum_k y_ik
// u_k / R_i), orthogonalises them by weighted Gram-Schmidt against the
// earlier scores (h = sum R_i r_i s_b,i / sum R_i s_b,i^2), and regresses
// x - x̄ on all components so far with weights R_i; the residuals of that
// fit feed the next component. The taxon coefficients go through the same
// orthogonalisation (w_a = u_a - sum h w_b), so that a sample's prediction
// sum_k t_k b_k / sum_k t_k + x̄ is its fitted value when it is a training
// sample: the fitted values, the reconstructions and the leave-one-out
// predictions all come from one model. The regression matrix is inverted by
// gaussjordan, whose failure ends the fit.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// Modern samples (environmental value known) followed by downcore samples
// (value missing), as the calibration windows take them.
struct Tcalibrationlayout {
    int nmod = 0;
    int npal = 0;
};

// Counts the modern rows (from row 1 while column 1 is known) and the
// downcore rows after them. On a bad layout shows "No modern samples
// specified", "No downcore samples specified" or "Modern and downcore samples
// must be in contiguous rows" and returns false.
bool calibrationlayout(const TarrayDD &arr, int numrows, Tcalibrationlayout &layout);

// The checks of the WA-PLS data after its layout, in order: a missing taxon
// cell in any row ("Missing values not allowed (row NAME)"), a modern row
// whose taxa sum to 0 ("Row NAME has zero total"), a taxon absent from every
// modern row ("Column NAME has zero total"). False after the message.
bool waplscheck(const TarrayDD &arr, int ntax, const Tcalibrationlayout &layout, const Tstrings &rownames,
                const Tstrings &colnames);

// One fitted model.
struct Twaplsmodel {
    double xbar = 0;       // weighted mean of the training values
    TarrayE coef;          // taxon coefficients b_k, k = 1..ntax (0 for a taxon left out)
    std::vector<bool> used; // taxa present among the training samples (index 1..ntax)
    TarrayE fitted;        // fitted values of the training samples, in their order, x̄ added
    TarrayE beta;          // regression coefficients of the last component: intercept, then one per component
};

inline constexpr const char *waplssingularmessage =
    "WA-PLS failed - the components are collinear (too many components for the data?)";

// Fits c components on the modern rows 1..nmod of arr other than `leftout`
// (0: all of them). A taxon absent from every training sample is left out of
// the model. Returns "" or waplssingularmessage when a regression matrix is
// singular (no dialog; the model is then unusable). When every training
// sample has the same value the model is that value (no component).
std::string waplsfit(const TarrayDD &arr, int nmod, int ntax, int c, int leftout, Twaplsmodel &model);

// The model's estimate for row `row` of arr from its taxa, or MISSING when
// the row holds none of the model's taxa.
double waplspredict(const Twaplsmodel &model, const TarrayDD &arr, int row, int ntax);

// The root mean square of a[j] - b[j] over j = 1..n where both are known;
// MISSING when no pair is.
double waplsrms(const TarrayE &a, const TarrayE &b, int n);

// Everything the window shows.
struct Twaplsresult {
    bool fullok = false;  // the full model was fitted (else nothing below is)
    std::string message;  // waplssingularmessage when a model failed, or ""
    TarrayE x;            // observed values of the modern samples, 1..nmod
    TarrayE xhat;         // fitted values of the full model
    TarrayE crossval;     // leave-one-out predictions (MISSING where a model failed)
    TarrayE xpal;         // reconstructions of the downcore samples (MISSING for an empty sample)
    double rmse = MISSING, rmsep = MISSING;
};

// The full model, its reconstructions and error of fit, and the nmod
// leave-one-out models with their RMSEP. The leave-one-out fits run on
// `threads` threads (0: as the work is worth); every fit rebuilds its own
// sums in row order, so the results do not depend on the thread count.
// Progress through the hooks; a stop leaves fullok false.
Twaplsresult waplscompute(const TarrayDD &arr, int nmod, int npal, int ntax, int c, const Trunhooks &hooks,
                          int threads = 0);
