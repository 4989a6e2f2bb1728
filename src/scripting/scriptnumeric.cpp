#include "scripting/scriptnumeric.h"

#include "numlib/arrays.h"
#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/eigen.h"
#include "numlib/linefit.h"
#include "numlib/linsolve.h"
#include "numlib/powerscale.h"
#include "numlib/random.h"
#include "numlib/specialfunctions.h"
#include "numlib/svd.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

void scriptchecksize(int64_t rows, int64_t cols) {
    const bool bad = rows < 0 || cols < 0 || rows > scriptmaxcells || cols > scriptmaxcells ||
                     (cols > 0 && rows * cols > scriptmaxcells);
    if (bad)
        throw std::runtime_error("Size out of range (0 to " + std::to_string(scriptmaxcells) + " cells)");
}

namespace {

static_assert(scriptmissing == MISSING);

[[noreturn]] void numfail(const std::string &message) { throw std::runtime_error(message); }

// A non-finite result is shown to the script as the missing value.
double numfinite(double v) { return std::isfinite(v) ? v : MISSING; }

const Tscriptarray *numarrayof(const Tscriptvalue &v) {
    return v.kind() == Tscriptvalue::Kind::array ? &v.array() : nullptr;
}

// The array arguments 0, 1, ... of a routine that takes arrays of dims
// dimensions, into the pointers given; "Vector expected" or "Matrix
// expected" when one is not such an array. A number is refused as a vector
// of the wrong shape is: a call that quietly gave no result would let the
// run go on with an empty variable.
void numarrays(Tscriptargs &a, std::initializer_list<const Tscriptarray **> arrays, int dims) {
    int k = 0;
    for (const Tscriptarray **x : arrays) {
        *x = numarrayof(a.value(k++));
        if (*x == nullptr || (*x)->dims != dims)
            numfail(dims == 1 ? "Vector expected" : "Matrix expected");
    }
}

// A square matrix, refused otherwise.
void numsquare(const Tscriptarray &x) {
    if (x.n1 != x.n2)
        numfail("Matrix must be square");
}

const Tscriptarray &numanyarray(const Tscriptvalue &v) {
    const Tscriptarray *a = numarrayof(v);
    if (a == nullptr)
        numfail("Array expected");
    return *a;
}

const Tscriptarray &numvectorof(const Tscriptvalue &v) {
    const Tscriptarray &a = numanyarray(v);
    if (a.dims != 1)
        numfail("Vector expected");
    return a;
}

const Tscriptarray &nummatrixof(const Tscriptvalue &v) {
    const Tscriptarray &a = numanyarray(v);
    if (a.dims != 2)
        numfail("Matrix expected");
    return a;
}

// A new vector [1..n] or matrix [1..m, 1..n] of real zeros; a matrix keeps
// its two dimensions when it has no column.
Tscriptvalue numnewvector(int64_t n) { return Tscriptvalue::makearray(n, 0); }
Tscriptvalue numnewmatrix(int64_t m, int64_t n) {
    if (n > 0)
        return Tscriptvalue::makearray(m, n);
    Tscriptvalue r = Tscriptvalue::makearray(0, 0);
    Tscriptarray &a = r.mutablearray();
    a.dims = 2;
    a.n1 = m;
    a.n2 = 0;
    return r;
}

double numelement(const Tscriptarray &a, int64_t i, int64_t j) {
    return a.items[size_t((i - 1) * a.n2 + (j - 1))].toreal();
}

// The matrix [1..m, 1..n] of a script matrix (row and column 0 unused).
TarrayDD numtolibrary(const Tscriptarray &a, int m, int n) {
    TarrayDD r(m + 1, n + 1);
    for (int i = 1; i <= m; ++i) {
        double *ri = r[i].data();
        const Tscriptvalue *src = a.items.data() + size_t(i - 1) * size_t(a.n2);
        for (int j = 1; j <= n; ++j)
            ri[j] = src[j - 1].toreal();
    }
    return r;
}

TarrayE numtolibrary(const Tscriptarray &v) {
    TarrayE r(int(v.n1) + 1);
    for (int64_t i = 1; i <= v.n1; ++i)
        r[int(i)] = v.items[size_t(i - 1)].toreal();
    return r;
}

// The script matrix [1..m, 1..n] of a library matrix.
Tscriptvalue numtoscript(const TarrayDD &x, int m, int n) {
    Tscriptvalue r = numnewmatrix(m, n);
    Tscriptarray &a = r.mutablearray();
    for (int i = 1; i <= m; ++i) {
        const double *xi = x[i].data();
        Tscriptvalue *dst = a.items.data() + size_t(i - 1) * size_t(n);
        for (int j = 1; j <= n; ++j)
            dst[j - 1] = Tscriptvalue::fromreal(numfinite(xi[j]));
    }
    return r;
}

Tscriptvalue numtoscript(const double *v, int n) {
    Tscriptvalue r = numnewvector(n);
    Tscriptarray &a = r.mutablearray();
    for (int i = 0; i < n; ++i)
        a.items[size_t(i)] = Tscriptvalue::fromreal(numfinite(v[i]));
    return r;
}

int numrows(const Tscriptarray &a) { return int(a.n1); }
int numcols(const Tscriptarray &a) { return int(a.n2); }

// The layout shared by svd and eig: the vectors in columns 1..n, the values
// in column n + 1.
Tscriptvalue numvectorsandvalues(const TarrayDD &v, const TarrayE &d, int n) {
    Tscriptvalue r = numnewmatrix(n, n + 1);
    Tscriptarray &a = r.mutablearray();
    for (int i = 1; i <= n; ++i) {
        Tscriptvalue *dst = a.items.data() + size_t(i - 1) * size_t(n + 1);
        const double *vi = v[i].data();
        for (int j = 1; j <= n; ++j)
            dst[j - 1] = Tscriptvalue::fromreal(numfinite(vi[j]));
        dst[n] = Tscriptvalue::fromreal(numfinite(d[i]));
    }
    return r;
}

// f of one cell: a missing cell stays missing.
double numcell(double (*f)(double), double x) { return isknown(x) ? numfinite(f(x)) : MISSING; }

void numelementwise(Tscriptargs &args, double (*f)(double)) {
    const Tscriptvalue &v = args.value(0);
    const Tscriptarray *a = numarrayof(v);
    if (a == nullptr) {
        args.setresult(Tscriptvalue::fromreal(numcell(f, v.toreal())));
        return;
    }
    Tscriptvalue r = a->dims == 1 ? numnewvector(a->n1) : numnewmatrix(a->n1, a->n2);
    Tscriptarray &out = r.mutablearray();
    for (size_t k = 0; k < out.items.size(); ++k)
        out.items[k] = Tscriptvalue::fromreal(numcell(f, a->items[k].toreal()));
    args.setresult(std::move(r));
}

// The matrix [1..m, 1..n] of a script matrix, refused at its first missing
// cell: a routine that works on the matrix as a whole would take the missing
// value for a number (2147483647). `which` names the matrix among several.
TarrayDD numknownmatrix(const Tscriptarray &a, int m, int n, const std::string &which = "") {
    TarrayDD r = numtolibrary(a, m, n);
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j)
            if (!isknown(r[i][j]))
                numfail("Missing value in matrix" + which + " (row " + std::to_string(i) + ", column " +
                        std::to_string(j) + ")");
    return r;
}

bool numhasnan(const TarrayDD &x, int n) {
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            if (std::isnan(x[i][j]))
                return true;
    return false;
}

} // namespace

// ---- construction and access ----------------------------------------------

void script_vector(Tscriptargs &a) {
    const int64_t n = a.asinteger(0);
    scriptchecksize(n, 0);
    a.setresult(numnewvector(n));
}

void script_array(Tscriptargs &a) {
    const int64_t m = a.asinteger(0), n = a.asinteger(1);
    scriptchecksize(m, n);
    a.setresult(numnewmatrix(m, n));
}

void script_nrows(Tscriptargs &a) { a.setresult(Tscriptvalue::fromint(numanyarray(a.value(0)).n1)); }

void script_ncols(Tscriptargs &a) { a.setresult(Tscriptvalue::fromint(nummatrixof(a.value(0)).n2)); }

namespace {

// Row (or column) k of a matrix as a vector. Beyond the last row (column)
// the result is zeros, as asked for; an index below 1 is no row at all.
void matrixline(Tscriptargs &a, bool row) {
    const Tscriptarray &x = nummatrixof(a.value(0));
    const int64_t k = a.asinteger(1);
    if (k < 1)
        numfail("Index out of bounds");
    const int64_t length = row ? x.n2 : x.n1, lines = row ? x.n1 : x.n2;
    Tscriptvalue r = numnewvector(length);
    if (k <= lines) {
        Tscriptarray &out = r.mutablearray();
        for (int64_t j = 1; j <= length; ++j)
            out.items[size_t(j - 1)] = Tscriptvalue::fromreal(row ? numelement(x, k, j) : numelement(x, j, k));
    }
    a.setresult(std::move(r));
}

} // namespace

void script_row(Tscriptargs &a) { matrixline(a, true); }

void script_column(Tscriptargs &a) { matrixline(a, false); }

// ---- statistics of a vector -------------------------------------------------

void script_mean(Tscriptargs &a) {
    // Summed on values brought below 1 by a power of two, so that a sum of
    // values near the largest double does not overflow.
    TarrayE v = numtolibrary(numvectorof(a.value(0)));
    const int e = powerscale(v);
    double sum = 0;
    int64_t count = 0;
    for (int i = 1; i < v.length(); ++i)
        if (isknown(v[i])) {
            sum += v[i];
            ++count;
        }
    a.setresult(Tscriptvalue::fromreal(count == 0 ? MISSING : numfinite(std::ldexp(sum / double(count), e))));
}

// Whether the sample skewness (m >= 3) or excess kurtosis (m >= 4) of the
// known values of v is defined at all: enough of them, and not all equal.
// Where it is not, the routine gives the missing value, as R gives NaN,
// rather than a 0 (or another formula's number) that reads as a result.
bool nummomentdefined(const TarrayE &v, int least) {
    int m = 0;
    double first = 0;
    bool varies = false;
    for (int i = 1; i < v.length(); ++i)
        if (isknown(v[i])) {
            if (m++ == 0)
                first = v[i];
            else if (v[i] != first)
                varies = true;
        }
    return m >= least && varies;
}

void script_skew(Tscriptargs &a) {
    const TarrayE v = numtolibrary(numvectorof(a.value(0)));
    a.setresult(Tscriptvalue::fromreal(nummomentdefined(v, 3) ? numfinite(vecskewness(v)) : MISSING));
}

void script_kurtosis(Tscriptargs &a) {
    const TarrayE v = numtolibrary(numvectorof(a.value(0)));
    a.setresult(Tscriptvalue::fromreal(nummomentdefined(v, 4) ? numfinite(veckurtosis(v)) : MISSING));
}

// ---- element-wise functions -------------------------------------------------

void script_arrabs(Tscriptargs &a) { numelementwise(a, [](double x) { return std::fabs(x); }); }
void script_arrcos(Tscriptargs &a) { numelementwise(a, [](double x) { return std::cos(x); }); }
void script_arrsin(Tscriptargs &a) { numelementwise(a, [](double x) { return std::sin(x); }); }
void script_arrtan(Tscriptargs &a) { numelementwise(a, [](double x) { return std::tan(x); }); }
void script_arrsqrt(Tscriptargs &a) { numelementwise(a, [](double x) { return std::sqrt(x); }); }
void script_arrln(Tscriptargs &a) { numelementwise(a, [](double x) { return std::log(x); }); }
void script_arrexp(Tscriptargs &a) { numelementwise(a, [](double x) { return std::exp(x); }); }

// ---- linear algebra ---------------------------------------------------------

void script_inv(Tscriptargs &a) {
    const Tscriptarray *x;
    numarrays(a, {&x}, 2);
    numsquare(*x);
    const int n = numrows(*x);
    TarrayDD m = numknownmatrix(*x, n, n);
    // The library's only refusal of a finite matrix is a pivot too small for
    // its size; with NaN inside no pivot can be chosen at all.
    const bool withnan = numhasnan(m, n);
    int error = 0;
    invert(m, n, error);
    if (error != 0)
        numfail(withnan ? "Error in Gauss - singular matrix" : "Error in Gauss - ill conditioned matrix");
    a.setresult(numtoscript(m, n, n));
}

void script_arrmult(Tscriptargs &a) {
    const Tscriptarray *x, *y;
    numarrays(a, {&x, &y}, 2);
    if (x->n2 != y->n1)
        numfail("Matrix sizes do not match");
    const int m = numrows(*x), p = numcols(*x), n = numcols(*y);
    const TarrayDD A = numknownmatrix(*x, m, p, " 1");
    const TarrayDD B = numknownmatrix(*y, p, n, " 2");
    TarrayDD C(m + 1, n + 1);
    // Row times rows: the inner loop walks B and C along their rows.
    for (int i = 1; i <= m; ++i) {
        double *ci = C[i].data();
        const double *ai = A[i].data();
        for (int k = 1; k <= p; ++k) {
            const double aik = ai[k];
            const double *bk = B[k].data();
            for (int j = 1; j <= n; ++j)
                ci[j] += aik * bk[j];
        }
    }
    a.setresult(numtoscript(C, m, n));
}

void script_svd(Tscriptargs &a) {
    const Tscriptarray *x;
    numarrays(a, {&x}, 2);
    const int m = numrows(*x), n = numcols(*x);
    if (m == 0 || n == 0)
        numfail("Matrix is empty");
    TarrayDD u = numknownmatrix(*x, m, n);
    // On the matrix brought below 1 by a power of two: the decomposition
    // squares its values. The singular values carry the power back.
    const int e = powerscaleexponent(u);
    powerscaleby(u, e);
    TarrayE w(n + 1);
    TarrayDD v(n + 1, n + 1);
    int error = 0;
    svdright(u, m, n, w, v, error);
    if (error != 0)
        numfail("SVD did not converge");
    for (int j = 1; j <= n; ++j)
        w[j] = numfinite(powerunscaleheld(w[j], e));
    sorteigen(w, v, n);
    a.setresult(numvectorsandvalues(v, w, n));
}

void script_eig(Tscriptargs &a) {
    const Tscriptarray *x;
    numarrays(a, {&x}, 2);
    numsquare(*x);
    const int n = numrows(*x);
    if (n == 0)
        numfail("Matrix is empty");
    TarrayDD s = numknownmatrix(*x, n, n);
    // The library reads one triangle; a matrix that is not symmetric would
    // silently give the eigen-decomposition of another matrix.
    double largest = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            largest = std::fmax(largest, std::fabs(s[i][j]));
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j < i; ++j)
            if (!(std::fabs(s[i][j] - s[j][i]) <= 1e-10 * largest))
                numfail("Matrix must be symmetric");
    // On the matrix brought below 1 by a power of two, as the SVD; the
    // eigenvalues carry the power back.
    const int e = powerscaleexponent(s);
    powerscaleby(s, e);
    TarrayE d(n + 1);
    TarrayDD v(n + 1, n + 1);
    int error = 0;
    symeigen(s, n, d, v, error);
    if (error != 0)
        numfail("The eigenanalysis did not converge");
    for (int j = 1; j <= n; ++j)
        d[j] = numfinite(powerunscaleheld(d[j], e));
    sorteigen(d, v, n);
    a.setresult(numvectorsandvalues(v, d, n));
}

// Column means over every known value of the column; each product sum over
// the rows complete for its pair, divided by their count less one.
void script_cov(Tscriptargs &a) {
    const Tscriptarray *x;
    numarrays(a, {&x}, 2);
    const int m = numrows(*x), n = numcols(*x);
    const TarrayDD A = numtolibrary(*x, m, n);
    TarrayE mean(n + 1);
    for (int j = 1; j <= n; ++j) {
        double sum = 0;
        int count = 0;
        for (int k = 1; k <= m; ++k)
            if (isknown(A[k][j])) {
                sum += A[k][j];
                ++count;
            }
        mean[j] = count > 0 ? sum / count : MISSING;
    }
    TarrayDD C(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = i; j <= n; ++j) {
            double sum = 0;
            int count = 0;
            for (int k = 1; k <= m; ++k)
                if (isknown(A[k][i]) && isknown(A[k][j])) {
                    sum += (A[k][i] - mean[i]) * (A[k][j] - mean[j]);
                    ++count;
                }
            C[i][j] = C[j][i] = count >= 2 ? sum / (count - 1) : MISSING;
        }
    a.setresult(numtoscript(C, n, n));
}

// ---- scalar functions and random numbers ------------------------------------

void script_tan(Tscriptargs &a) { a.setresult(Tscriptvalue::fromreal(numfinite(std::tan(a.asreal(0))))); }

void script_arctan2(Tscriptargs &a) {
    a.setresult(Tscriptvalue::fromreal(numfinite(std::atan2(a.asreal(0), a.asreal(1)))));
}

void script_fresnel(Tscriptargs &a) {
    double sc[2] = {MISSING, MISSING};   // kept when the library cannot converge
    fresnelint(a.asreal(0), sc[0], sc[1]);
    a.setresult(numtoscript(sc, 2));
}

void script_normal(Tscriptargs &a) {
    const double mean = a.asreal(0), sd = a.asreal(1);
    a.setresult(Tscriptvalue::fromreal(numfinite(mean + sd * gaussrandom())));
}

void script_gamma(Tscriptargs &a) {
    const int64_t k = a.asinteger(0);
    if (k > INT32_MAX)
        numfail("Gamma order out of range");
    a.setresult(Tscriptvalue::fromreal(gammarandom(k < 0 ? 0 : int32_t(k))));
}

void script_invnorm(Tscriptargs &a) {
    const double p = a.asreal(0);
    double z = MISSING;
    if (p > 0 && p < 1)
        normalinvgau(p, z);
    a.setresult(Tscriptvalue::fromreal(numfinite(z)));
}

void script_invchi2(Tscriptargs &a) {
    const double p = a.asreal(0), df = a.asreal(1);
    if (!(p > 0 && p < 1 && df > 0 && std::isfinite(df))) {
        a.setresult(Tscriptvalue::fromreal(MISSING));
        return;
    }
    int error = 0;
    const double x = chi2inv(df, p, error);
    if (error != 0)
        numfail("Error in GETCHI2: Iter > ItMax");
    a.setresult(Tscriptvalue::fromreal(numfinite(x)));
}

void script_linfit(Tscriptargs &a) {
    const Tscriptarray *xs, *ys;
    numarrays(a, {&xs, &ys}, 1);
    if (ys->n1 < xs->n1)
        numfail("Index out of bounds");
    // A longer y would be fitted by its first values alone.
    if (ys->n1 > xs->n1)
        numfail("Vector sizes do not match");
    const int n = numrows(*xs);
    TarrayE x = numtolibrary(*xs);
    TarrayE y(n + 1);
    int complete = 0;
    for (int i = 1; i <= n; ++i) {
        y[i] = ys->items[size_t(i - 1)].toreal();
        complete += isknown(x[i]) && isknown(y[i]);
    }
    // Fitted on x and y each brought below 1 by a power of two, so that their
    // squares neither overflow nor underflow; the slope carries 2^(ey - ex),
    // the intercept 2^ey.
    const int ex = powerscale(x), ey = powerscale(y);
    const TarrayE sig;
    double intercept = 0, slope = 0, seintercept = 0, seslope = 0, chi2 = 0, q = 0;
    bool error = false;
    linefit(x, y, n, sig, 0, intercept, slope, seintercept, seslope, chi2, q, false, error);
    if (error)
        numfail("Cannot fit a line (fewer than 2 distinct x values)");
    slope = numfinite(powerunscaleheld(slope, ey - ex));
    seslope = numfinite(powerunscaleheld(seslope, ey - ex));
    intercept = numfinite(powerunscaleheld(intercept, ey));
    seintercept = numfinite(powerunscaleheld(seintercept, ey));
    // Two points fit exactly and leave no scatter to estimate errors from.
    if (complete < 3)
        seslope = seintercept = MISSING;
    const double out[4] = {slope, intercept, seslope, seintercept};
    a.setresult(numtoscript(out, 4));
}
