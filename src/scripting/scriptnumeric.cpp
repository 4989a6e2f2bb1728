#include "scripting/scriptnumeric.h"

#include <stdexcept>
#include <string>

void scriptchecksize(int64_t rows, int64_t cols) {
    const bool bad = rows < 0 || cols < 0 || rows > scriptmaxcells || cols > scriptmaxcells ||
                     (cols > 0 && rows * cols > scriptmaxcells);
    if (bad)
        throw std::runtime_error("Size out of range (0 to " + std::to_string(scriptmaxcells) + " cells)");
}

namespace {
[[noreturn]] void notyet(const char *name) { throw std::runtime_error(std::string(name) + " is not available yet"); }
} // namespace

void script_vector(Tscriptargs &) { notyet("vector"); }
void script_array(Tscriptargs &) { notyet("array"); }
void script_nrows(Tscriptargs &) { notyet("nrows"); }
void script_ncols(Tscriptargs &) { notyet("ncols"); }
void script_row(Tscriptargs &) { notyet("row"); }
void script_column(Tscriptargs &) { notyet("column"); }
void script_mean(Tscriptargs &) { notyet("mean"); }
void script_skew(Tscriptargs &) { notyet("skew"); }
void script_kurtosis(Tscriptargs &) { notyet("kurtosis"); }
void script_arrabs(Tscriptargs &) { notyet("arrabs"); }
void script_arrcos(Tscriptargs &) { notyet("arrcos"); }
void script_arrsin(Tscriptargs &) { notyet("arrsin"); }
void script_arrtan(Tscriptargs &) { notyet("arrtan"); }
void script_arrsqrt(Tscriptargs &) { notyet("arrsqrt"); }
void script_arrln(Tscriptargs &) { notyet("arrln"); }
void script_arrexp(Tscriptargs &) { notyet("arrexp"); }
void script_inv(Tscriptargs &) { notyet("inv"); }
void script_arrmult(Tscriptargs &) { notyet("arrmult"); }
void script_svd(Tscriptargs &) { notyet("svd"); }
void script_eig(Tscriptargs &) { notyet("eig"); }
void script_cov(Tscriptargs &) { notyet("cov"); }
void script_tan(Tscriptargs &) { notyet("tan"); }
void script_arctan2(Tscriptargs &) { notyet("arctan2"); }
void script_fresnel(Tscriptargs &) { notyet("fresnel"); }
void script_normal(Tscriptargs &) { notyet("normal"); }
void script_gamma(Tscriptargs &) { notyet("gamma"); }
void script_invnorm(Tscriptargs &) { notyet("invnorm"); }
void script_invchi2(Tscriptargs &) { notyet("invchi2"); }
void script_linfit(Tscriptargs &) { notyet("linfit"); }
