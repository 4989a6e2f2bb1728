// The numerical script routines: shapes and sizes, the missing value, the
// failures that end a run with their text, and the numbers against R and
// SciPy (tests/scripting/gen_scriptnumeric_reference.R and .py print them).
#include "scripting/scriptnumeric.h"

#include "numlib/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double M = 2147483647.0;   // the missing value

using Routine = void (*)(Tscriptargs &);

Tscriptvalue scriptnum(double v) { return Tscriptvalue::fromreal(v); }

Tscriptvalue vec(std::initializer_list<double> values) {
    Tscriptvalue r = Tscriptvalue::makearray(int64_t(values.size()), 0);
    auto &items = r.mutablearray().items;
    size_t k = 0;
    for (double v : values)
        items[k++] = Tscriptvalue::fromreal(v);
    return r;
}

Tscriptvalue mat(std::initializer_list<std::initializer_list<double>> rows) {
    const int64_t m = int64_t(rows.size()), n = int64_t(rows.begin()->size());
    Tscriptvalue r = Tscriptvalue::makearray(m, n);
    auto &items = r.mutablearray().items;
    size_t k = 0;
    for (const auto &row : rows)
        for (double v : row)
            items[k++] = Tscriptvalue::fromreal(v);
    return r;
}

Tscriptvalue call(Routine f, std::vector<Tscriptvalue> args) {
    Tscriptargs a(args.data(), int(args.size()), nullptr);
    f(a);
    return a.result();
}

// The message a call ends the run with, or "" when it does not fail.
std::string failure(Routine f, std::vector<Tscriptvalue> args) {
    try {
        call(f, std::move(args));
    } catch (const std::exception &e) {
        return e.what();
    } catch (const Tscriptfault &e) {
        return e.message;
    }
    return "";
}

double real(const Tscriptvalue &v) { return v.toreal(); }
double at(const Tscriptvalue &v, int64_t i) { return v.array().items[size_t(i - 1)].toreal(); }
double at(const Tscriptvalue &v, int64_t i, int64_t j) {
    return v.array().items[size_t((i - 1) * v.array().n2 + (j - 1))].toreal();
}

void expectshape(const Tscriptvalue &v, int dims, int64_t n1, int64_t n2, const char *what) {
    ASSERT_EQ(v.kind(), Tscriptvalue::Kind::array) << what;
    EXPECT_EQ(v.array().dims, dims) << what;
    EXPECT_EQ(v.array().n1, n1) << what;
    EXPECT_EQ(v.array().n2, n2) << what;
}

// ---- construction and access -------------------------------------------------

TEST(ScriptNumeric, VectorsAndMatricesAreMadeOfRealZeros) {
    const Tscriptvalue v = call(script_vector, {scriptnum(3)});
    expectshape(v, 1, 3, 0, "vector(3)");
    for (const auto &e : v.array().items)
        EXPECT_TRUE(e.kind() == Tscriptvalue::Kind::real && e.realvalue() == 0.0);
    EXPECT_EQ(call(script_nrows, {v}).toint(), 3);

    const Tscriptvalue a = call(script_array, {scriptnum(2), scriptnum(3)});
    expectshape(a, 2, 2, 3, "array(2, 3)");
    EXPECT_EQ(call(script_nrows, {a}).toint(), 2);
    EXPECT_EQ(call(script_ncols, {a}).toint(), 3);
    // No column is still a matrix: ncols answers 0 instead of failing.
    const Tscriptvalue e = call(script_array, {scriptnum(4), scriptnum(0)});
    expectshape(e, 2, 4, 0, "array(4, 0)");
    EXPECT_EQ(call(script_ncols, {e}).toint(), 0);
}

TEST(ScriptNumeric, RowAndColumnBeyondTheMatrixAreZeros) {
    const Tscriptvalue a = mat({{1, 2}, {3, 4}, {5, 6}});
    const Tscriptvalue r5 = call(script_row, {a, scriptnum(5)});
    expectshape(r5, 1, 2, 0, "row(A, 5)");
    EXPECT_EQ(at(r5, 1), 0.0);
    EXPECT_EQ(at(r5, 2), 0.0);
    const Tscriptvalue r2 = call(script_row, {a, scriptnum(2)});
    EXPECT_EQ(at(r2, 1), 3.0);
    EXPECT_EQ(at(r2, 2), 4.0);
    const Tscriptvalue c1 = call(script_column, {a, scriptnum(1)});
    expectshape(c1, 1, 3, 0, "column(A, 1)");
    EXPECT_EQ(at(c1, 1), 1.0);
    EXPECT_EQ(at(c1, 2), 3.0);
    EXPECT_EQ(at(c1, 3), 5.0);
    const Tscriptvalue c3 = call(script_column, {a, scriptnum(3)});
    EXPECT_EQ(at(c3, 1) + at(c3, 2) + at(c3, 3), 0.0);
}

// ---- run-ending failures, each with its text ------------------------------------

struct Failcase {
    const char *what;
    Routine routine;
    std::vector<Tscriptvalue> args;
    const char *message;
};

TEST(ScriptNumeric, WrongShapesSizesAndLibraryFailuresEndTheRun) {
    const Tscriptvalue m23 = mat({{1, 2, 3}, {4, 5, 6}});
    const std::string limit = "Size out of range (0 to 10000000 cells)";
    const Failcase cases[] = {
        {"negative vector", script_vector, {scriptnum(-1)}, limit.c_str()},
        {"vector above the budget", script_vector, {scriptnum(10'000'001)}, limit.c_str()},
        {"negative rows", script_array, {scriptnum(-1), scriptnum(2)}, limit.c_str()},
        {"negative columns", script_array, {scriptnum(2), scriptnum(-3)}, limit.c_str()},
        {"array above the budget", script_array, {scriptnum(4000), scriptnum(4000)}, limit.c_str()},
        {"nrows of a number", script_nrows, {scriptnum(5)}, "Array expected"},
        {"ncols of a vector", script_ncols, {vec({1, 2})}, "Matrix expected"},
        {"row 0", script_row, {m23, scriptnum(0)}, "Index out of bounds"},
        {"column of a vector", script_column, {vec({1, 2}), scriptnum(1)}, "Matrix expected"},
        {"mean of a matrix", script_mean, {m23}, "Vector expected"},
        {"skew of a number", script_skew, {scriptnum(2)}, "Array expected"},
        {"inv not square", script_inv, {m23}, "Matrix must be square"},
        {"inv singular", script_inv, {mat({{1, 2}, {1, 2}})}, "Error in Gauss - ill conditioned matrix"},
        {"inv rank 2 of 3",
         script_inv,
         {mat({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})},
         "Error in Gauss - ill conditioned matrix"},
        {"inv all NaN", script_inv, {mat({{NAN, NAN}, {NAN, NAN}})}, "Error in Gauss - singular matrix"},
        {"eig not square", script_eig, {m23}, "Matrix must be square"},
        {"eig not symmetric", script_eig, {mat({{1, 2}, {2.001, 1}})}, "Matrix must be symmetric"},
        {"svd of a vector", script_svd, {vec({1, 2})}, "Matrix expected"},
        {"svd of NaN", script_svd, {mat({{NAN, 1}, {1, 1}})}, "SVD did not converge"},
        {"arrmult sizes", script_arrmult, {m23, m23}, "Matrix sizes do not match"},
        {"linfit one x",
         script_linfit,
         {vec({2, 2, 2}), vec({1, 2, 3})},
         "Cannot fit a line (fewer than 2 distinct x values)"},
        {"linfit one complete pair",
         script_linfit,
         {vec({1, 2, M}), vec({1, M, 3})},
         "Cannot fit a line (fewer than 2 distinct x values)"},
        {"linfit y shorter", script_linfit, {vec({1, 2, 3}), vec({1, 2})}, "Index out of bounds"},
        {"linfit y longer", script_linfit, {vec({1, 2, 3}), vec({2, 4, 6, 100})}, "Vector sizes do not match"},
        {"gamma order", script_gamma, {scriptnum(3e9)}, "Gamma order out of range"},
        // The missing value is no number: a routine on the whole matrix
        // names the first missing cell instead of using 2147483647.
        {"inv of a missing cell", script_inv, {mat({{1, 2}, {3, M}})}, "Missing value in matrix (row 2, column 2)"},
        {"arrmult of a missing cell",
         script_arrmult,
         {mat({{1, 2}}), mat({{1}, {M}})},
         "Missing value in matrix 2 (row 2, column 1)"},
        {"eig of a missing cell", script_eig, {mat({{1, M}, {M, 1}})}, "Missing value in matrix (row 1, column 2)"},
        {"svd of a missing cell", script_svd, {mat({{M, 1}, {1, 1}})}, "Missing value in matrix (row 1, column 1)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failure(c.routine, c.args), c.message) << c.what;
}

// A number or a vector where a matrix is needed ends the run with the
// shape's message, as a matrix of the wrong shape does; it never gives an
// empty result that the run goes on with.
TEST(ScriptNumeric, RoutinesGivenNoArrayOfTheirShapeEndTheRun) {
    const Failcase cases[] = {
        {"inv", script_inv, {scriptnum(2)}, "Matrix expected"},
        {"inv of a vector", script_inv, {vec({1, 2})}, "Matrix expected"},
        {"svd", script_svd, {scriptnum(2)}, "Matrix expected"},
        {"eig", script_eig, {scriptnum(2)}, "Matrix expected"},
        {"cov", script_cov, {scriptnum(2)}, "Matrix expected"},
        {"arrmult", script_arrmult, {scriptnum(2), mat({{1}})}, "Matrix expected"},
        {"arrmult second", script_arrmult, {mat({{1}}), scriptnum(2)}, "Matrix expected"},
        {"linfit", script_linfit, {vec({1, 2}), scriptnum(2)}, "Vector expected"},
        {"linfit of a matrix", script_linfit, {mat({{1, 2}}), vec({1, 2})}, "Vector expected"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failure(c.routine, c.args), c.message) << c.what;
}

// ---- statistics of a vector -------------------------------------------------------

TEST(ScriptNumeric, MeanSkipsTheMissingValue) {
    EXPECT_EQ(real(call(script_mean, {vec({1, M, 3})})), 2.0);
    // Nothing known: the missing value, not 0/0.
    EXPECT_EQ(real(call(script_mean, {vec({M, M})})), M);
    EXPECT_EQ(real(call(script_mean, {vec({})})), M);
}

TEST(ScriptNumeric, SkewAndKurtosisMatchSciPyAndLeaveMissingValuesOut) {
    // stats.skew(x, bias=False), stats.kurtosis(x, bias=False) for
    // x = [2.1, 3.5, 1.2, 8.4, 5.0, 4.4, 2.2, 9.9]
    const double skew = 0.8665476225931951, kurt = -0.43341432617699027;
    const Tscriptvalue x = vec({2.1, 3.5, 1.2, 8.4, 5.0, 4.4, 2.2, 9.9});
    const Tscriptvalue xm = vec({2.1, 3.5, M, 1.2, 8.4, 5.0, 4.4, M, 2.2, 9.9});
    EXPECT_NEAR(real(call(script_skew, {x})), skew, 1e-13);
    EXPECT_NEAR(real(call(script_kurtosis, {x})), kurt, 1e-13);
    EXPECT_NEAR(real(call(script_skew, {xm})), skew, 1e-13);
    EXPECT_NEAR(real(call(script_kurtosis, {xm})), kurt, 1e-13);
}

// Undefined moments are missing, where their formulas divide by zero (R's
// give NaN): one value, a constant vector, and kurtosis below four values (it
// switched to another formula: -2.75 for [1, 3]).
TEST(ScriptNumeric, SkewAndKurtosisAreMissingWhereUndefined) {
    const struct {
        const char *what;
        Routine routine;
        Tscriptvalue x;
    } cases[] = {
        {"skew of one value", script_skew, vec({4})},
        {"skew of two values", script_skew, vec({1, 3})},
        {"skew of a constant", script_skew, vec({2, 2, 2, 2, M})},
        {"skew of missing values", script_skew, vec({M, M, M})},
        {"kurtosis of one value", script_kurtosis, vec({4})},
        {"kurtosis of two values", script_kurtosis, vec({1, 3})},
        {"kurtosis of three values", script_kurtosis, vec({1, 3, 4})},
        {"kurtosis of a constant", script_kurtosis, vec({5, 5, 5, 5, 5})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(real(call(c.routine, {c.x})), M) << c.what;
    // Three values: skewness is defined. By hand: the adjusted Fisher-Pearson
    // coefficient m3 / m2^1.5 * sqrt(n (n - 1)) / (n - 2), the moments in
    // exact fractions (m2 = 14/9, m3 = -20/27).
    EXPECT_NEAR(real(call(script_skew, {vec({1, 3, 4})})), -0.9352195295828246, 1e-13);
}

// ---- element-wise functions -------------------------------------------------------

// Data far from 1 give the plain data's results with their units carried
// along, as the windows do: each routine works on values brought near 1 by a
// power of two. By hand: the line through (1, 3), (2, 5), (3, 7), (4, 10)
// has slope 2.3, intercept 0.5, residual variance 0.15, so standard errors
// sqrt(0.15 / 5) and sqrt(0.15 (1/4 + 2.5^2 / 5)); [[2, 1], [1, 2]] has the
// eigenvalues 3 and 1, [[3, 0], [0, 4]] the singular values 4 and 3.
TEST(ScriptNumeric, ResultsAtTheEndsOfTheScale) {
    for (const int k : {1000, -1000}) {
        SCOPED_TRACE(k);
        const double s = std::ldexp(1.0, k);
        const Tscriptvalue fit = call(script_linfit, {vec({1 * s, 2 * s, 3 * s, 4 * s}), vec({3, 5, 7, 10})});
        EXPECT_NEAR(at(fit, 1) / std::ldexp(2.3, -k), 1.0, 1e-13);
        EXPECT_NEAR(at(fit, 2), 0.5, 1e-13);
        EXPECT_NEAR(at(fit, 3) / std::ldexp(std::sqrt(0.15 / 5), -k), 1.0, 1e-12);
        EXPECT_NEAR(at(fit, 4), std::sqrt(0.15 * (0.25 + 6.25 / 5)), 1e-12);
    }
    for (const int k : {-540, 540, -1000, 1000}) {
        SCOPED_TRACE(k);
        const double s = std::ldexp(1.0, k);
        const Tscriptvalue e = call(script_eig, {mat({{2 * s, 1 * s}, {1 * s, 2 * s}})});
        EXPECT_NEAR(at(e, 1, 3) / s, 3.0, 1e-13);
        EXPECT_NEAR(at(e, 2, 3) / s, 1.0, 1e-13);
        const Tscriptvalue d = call(script_svd, {mat({{3 * s, 0}, {0, 4 * s}})});
        EXPECT_NEAR(at(d, 1, 3) / s, 4.0, 1e-13);
        EXPECT_NEAR(at(d, 2, 3) / s, 3.0, 1e-13);
    }
    EXPECT_EQ(real(call(script_mean, {vec({1.7e308, 1.7e308})})), 1.7e308);
    EXPECT_EQ(real(call(script_mean, {vec({1.5e-320, 2.5e-320, M})})), 2e-320);
}

// Cell by cell, a missing cell stays missing (ln and sqrt of 2147483647 were
// 21.49 and 46340.95).
TEST(ScriptNumeric, ElementwiseKeepsAMissingCellMissing) {
    EXPECT_EQ(real(call(script_arrln, {scriptnum(M)})), M);
    EXPECT_EQ(real(call(script_arrsqrt, {scriptnum(M)})), M);
    const Tscriptvalue r = call(script_arrsqrt, {vec({4, M, 9})});
    EXPECT_EQ(at(r, 1), 2.0);
    EXPECT_EQ(at(r, 2), M);
    EXPECT_EQ(at(r, 3), 3.0);
}

TEST(ScriptNumeric, ElementwiseKeepsTheShapeAndTurnsNonFiniteIntoMissing) {
    const Tscriptvalue s = call(script_arrsqrt, {Tscriptvalue::fromint(4)});
    ASSERT_EQ(s.kind(), Tscriptvalue::Kind::real);   // a number, not an array
    EXPECT_EQ(s.realvalue(), 2.0);

    const struct {
        const char *what;
        Routine routine;
        double x, expected;
    } scalars[] = {
        {"abs", script_arrabs, -2.5, 2.5},
        {"cos 0", script_arrcos, 0.0, 1.0},
        {"sin 0", script_arrsin, 0.0, 0.0},
        {"tan 0", script_arrtan, 0.0, 0.0},
        {"exp 0", script_arrexp, 0.0, 1.0},
        {"ln 1", script_arrln, 1.0, 0.0},
        {"ln 0", script_arrln, 0.0, M},
        {"ln -1", script_arrln, -1.0, M},
        {"sqrt -1", script_arrsqrt, -1.0, M},
        {"exp 1000", script_arrexp, 1000.0, M},
    };
    for (const auto &c : scalars)
        EXPECT_EQ(real(call(c.routine, {scriptnum(c.x)})), c.expected) << c.what;

    const Tscriptvalue v = call(script_arrsqrt, {vec({9, -4, 0.25})});
    expectshape(v, 1, 3, 0, "arrsqrt of a vector");
    EXPECT_EQ(at(v, 1), 3.0);
    EXPECT_EQ(at(v, 2), M);
    EXPECT_EQ(at(v, 3), 0.5);
    const Tscriptvalue m = call(script_arrabs, {mat({{-1, 2, -3}, {4, -5, 6}})});
    expectshape(m, 2, 2, 3, "arrabs of a matrix");
    EXPECT_EQ(at(m, 2, 2), 5.0);
    EXPECT_EQ(at(m, 1, 3), 3.0);
}

// ---- linear algebra ------------------------------------------------------------------

TEST(ScriptNumeric, InverseMatchesR) {
    // solve(A), A = rbind(c(4, -2, 1), c(3, 6, -4), c(2, 1, 8)), by rows
    const double inv[3][3] = {{0.1977186311787072492, 0.0646387832699619747, 0.0076045627376425916},
                              {-0.1216730038022813543, 0.1140684410646387731, 0.0722433460076045697},
                              {-0.0342205323193916361, -0.0304182509505703455, 0.1140684410646388008}};
    const Tscriptvalue r = call(script_inv, {mat({{4, -2, 1}, {3, 6, -4}, {2, 1, 8}})});
    expectshape(r, 2, 3, 3, "inv");
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(at(r, i, j), inv[i - 1][j - 1], 1e-15) << i << "," << j;
}

TEST(ScriptNumeric, ProductMatchesR) {
    // A %*% M with M = rbind(c(1, 2), c(3, 4), c(5, 6)), by rows
    const double prod[3][2] = {{3, 6}, {1, 6}, {45, 56}};
    const Tscriptvalue r =
        call(script_arrmult, {mat({{4, -2, 1}, {3, 6, -4}, {2, 1, 8}}), mat({{1, 2}, {3, 4}, {5, 6}})});
    expectshape(r, 2, 3, 2, "arrmult");
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(at(r, i, j), prod[i - 1][j - 1]) << i << "," << j;
}

// V in columns 1..n (each up to its sign), the values in column n + 1.
void expectvectorsandvalues(const Tscriptvalue &r, int n, const double *values, const double *vbyrows,
                            double tol, const char *what) {
    expectshape(r, 2, n, n + 1, what);
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(at(r, i, n + 1), values[i - 1], tol) << what << " value " << i;
    for (int j = 1; j <= n; ++j) {
        const double sign = (at(r, 1, j) < 0) == (vbyrows[j - 1] < 0) ? 1.0 : -1.0;
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR(sign * at(r, i, j), vbyrows[(i - 1) * n + (j - 1)], tol) << what << " V " << i << "," << j;
    }
}

TEST(ScriptNumeric, SingularValueDecompositionMatchesR) {
    // svd(M, nv = ncol(M)), M = rbind(c(1, 2), c(3, 4), c(5, 6)): a 3 x 2 gives 2 x 3
    const double d1[] = {9.52551809156510743, 0.51430058065864426};
    const double v1[] = {-0.61962948382934036, -0.78489445326705243, -0.78489445326705243, 0.61962948382934036};
    expectvectorsandvalues(call(script_svd, {mat({{1, 2}, {3, 4}, {5, 6}})}), 2, d1, v1, 1e-13, "svd 3x2");
    // svd(N, nv = ncol(N)), N = rbind(c(2,0,1), c(1,3,2), c(0,1,4), c(5,2,1))
    const double d2[] = {6.7508536991369104, 4.0781896405856557, 1.9479074896589157};
    const double v2[] = {-0.70460237201781439, 0.65237893859338159,  -0.27917238012855461,
                         -0.48645354315527456, -0.15764602330880861, 0.85936644202959067,
                         -0.51662215176911375, -0.74131602695118581, -0.42842980812118986};
    expectvectorsandvalues(call(script_svd, {mat({{2, 0, 1}, {1, 3, 2}, {0, 1, 4}, {5, 2, 1}})}), 3, d2, v2,
                           1e-13, "svd 4x3");
    // svd(W, nv = ncol(W)), W = rbind(c(1, 2, 3), c(4, 5, 6)): R gives two
    // values; the third, of the null space, is 0
    const double d3[] = {9.50803200069572441, 0.77286963567348443, 0};
    const double v3[] = {-0.42866713354862618, 0.80596390858929756, 0.40824829046386291,
                         -0.56630691884803519, 0.11238241409659372, -0.81649658092772603,
                         -0.70394670414744420, -0.58119908039611001, 0.40824829046386313};
    expectvectorsandvalues(call(script_svd, {mat({{1, 2, 3}, {4, 5, 6}})}), 3, d3, v3, 1e-13, "svd 2x3");
}

TEST(ScriptNumeric, SymmetricEigenDecompositionMatchesR) {
    // eigen(S, symmetric = TRUE), S = rbind(c(4, 1, 2), c(1, 3, 0.5), c(2, 0.5, 5))
    const double d[] = {6.8312544306982055, 3.0722239520050731, 2.0965216172967183};
    const double v[] = {-0.61656715820016161, -0.32576727330278121, 0.71674306628934181,
                        -0.25800444463819505, -0.77650188137195308, -0.57487262482462431,
                        -0.74382702691950708, 0.53937047738144539,  -0.39471615390480097};
    expectvectorsandvalues(call(script_eig, {mat({{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 5}})}), 3, d, v, 1e-13, "eig");
}

TEST(ScriptNumeric, CovarianceMatchesRAndTheRuleForMissingValues) {
    // cov(X) in R
    const double full[9] = {3.7, 0.85, -3.025, 0.85, 2.3, -1.325, -3.025, -1.325, 2.8};
    const Tscriptvalue c = call(script_cov, {mat({{1, 2, 3.5}, {2, 1, 4}, {4, 5, 1}, {3, 3, 2}, {6, 2, 0}})});
    expectshape(c, 2, 3, 3, "cov");
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(at(c, k / 3 + 1, k % 3 + 1), full[k], 1e-14) << k;
    // The numpy transcription of the rule (gen_scriptnumeric_reference.py):
    // means over all known values, products over complete pairs, count - 1.
    const double withmissing[9] = {3.7, 0.013333333333333641, -3.7399999999999998, 0.013333333333333641, 4.7,
                                   -0.7266666666666667, -3.7399999999999998, -0.7266666666666667, 2.8};
    const Tscriptvalue cm = call(
        script_cov, {mat({{1, 2, 3.5}, {2, M, 4}, {4, 5, M}, {3, 3, 2}, {6, 2, 0}, {M, 7, 1}})});
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(at(cm, k / 3 + 1, k % 3 + 1), withmissing[k], 1e-14) << k;
    // A pair with one complete row, a column with none: missing, not 0/0 or
    // a division by 0 or -1.
    const Tscriptvalue few = call(script_cov, {mat({{1, M, M}, {2, 5, M}, {M, 6, M}})});
    EXPECT_EQ(at(few, 1, 2), M);
    EXPECT_EQ(at(few, 2, 1), M);
    EXPECT_EQ(at(few, 1, 3), M);
    EXPECT_EQ(at(few, 3, 3), M);
    EXPECT_EQ(at(few, 1, 1), 0.5);
}

// ---- scalar functions ------------------------------------------------------------------

TEST(ScriptNumeric, FresnelIntegralsMatchSciPy) {
    // special.fresnel(x) = (S, C)
    const struct {
        double x, s, c;
    } cases[] = {
        {0.5, 0.06473243285999929, 0.4923442258714464},  {1.0, 0.4382591473903547, 0.779893400376823},
        {1.4, 0.7135250773634121, 0.5430957835462566},   {2.0, 0.34341567836369824, 0.48825340607534073},
        {-0.7, -0.17213645786347742, -0.6596523519045103}, {10.0, 0.46816997858488224, 0.49989869420551575},
    };
    for (const auto &c : cases) {
        const Tscriptvalue r = call(script_fresnel, {scriptnum(c.x)});
        expectshape(r, 1, 2, 0, "fresnel");
        EXPECT_NEAR(at(r, 1), c.s, 1e-7 * std::fabs(c.s)) << c.x;
        EXPECT_NEAR(at(r, 2), c.c, 1e-7 * std::fabs(c.c)) << c.x;
    }
    const Tscriptvalue z = call(script_fresnel, {scriptnum(0)});
    EXPECT_EQ(at(z, 1), 0.0);
    EXPECT_EQ(at(z, 2), 0.0);
    const Tscriptvalue tiny = call(script_fresnel, {scriptnum(1e-16)});
    EXPECT_EQ(at(tiny, 1), 0.0);
    EXPECT_EQ(at(tiny, 2), 1e-16);
}

TEST(ScriptNumeric, TangentAndArctangentOfTwo) {
    EXPECT_NEAR(real(call(script_tan, {scriptnum(std::atan(1.0))})), 1.0, 1e-15);
    // the first argument is y: the point (-1, 1) lies at 3 pi / 4
    EXPECT_NEAR(real(call(script_arctan2, {scriptnum(1), scriptnum(-1)})), 3 * std::atan(1.0), 1e-15);
    EXPECT_NEAR(real(call(script_arctan2, {scriptnum(-1), scriptnum(-1)})), -3 * std::atan(1.0), 1e-15);
}

TEST(ScriptNumeric, NormalQuantileMatchesRInsideZeroToOne) {
    // qnorm(p)
    const double p[] = {0.025, 0.3, 0.5, 0.9, 1e-6};
    const double q[] = {-1.95996398454005405, -0.52440051270804067, 0.0, 1.28155156554460081, -4.75342430882289868};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(real(call(script_invnorm, {scriptnum(p[k])})), q[k], 1.5e-8) << p[k];
    for (double bad : {0.0, 1.0, -0.5, 2.0, double(NAN)})
        EXPECT_EQ(real(call(script_invnorm, {scriptnum(bad)})), M) << bad;
}

TEST(ScriptNumeric, ChiSquareQuantileIsTheUpperTailOne) {
    // qchisq(p, df, lower.tail = FALSE) and dchisq(q, df). Up to 30 df the
    // library stops when the tail is within 0.001 min(p, 1 - p) of p, so the
    // value may be off by that over the density (twice, for slack); above 30
    // the Wilson-Hilferty approximation is within 1e-3 relative.
    const struct {
        double p, df, q, density;
    } cases[] = {
        {0.05, 1, 3.84145882069412581, 0.0298194611054298023},   {0.01, 5, 15.08627246938899269, 0.0041278061031131633},
        {0.5, 10, 9.34181776559196919, 0.0928569449561913590},   {0.9, 2.5, 0.38078946780746326, 0.3012140818043235191},
        {0.05, 40, 55.75847927888703026, 0.0092557799602503814}, {0.3, 100, 106.90576065384507842, 0.0235049142029021760},
        // Far beyond the old search's reach, which once ended the run with its
        // error text.
        {1e-300, 1, 1373.8726312223939, 5.0036340687922432e-301},
    };
    for (const auto &c : cases) {
        const double tol = c.df > 30 ? 1e-3 * c.q : 2 * 0.001 * std::min(c.p, 1 - c.p) / c.density;
        EXPECT_NEAR(real(call(script_invchi2, {scriptnum(c.p), scriptnum(c.df)})), c.q, tol) << c.p << " " << c.df;
    }
    EXPECT_NEAR(real(call(script_invchi2, {scriptnum(0.05), scriptnum(1)})), 3.8415, 1e-3);
    const double bad[][2] = {{0, 1}, {1, 1}, {-0.1, 2}, {0.5, 0}, {0.5, -3}, {NAN, 2}, {0.5, NAN}};
    for (const auto &b : bad)
        EXPECT_EQ(real(call(script_invchi2, {scriptnum(b[0]), scriptnum(b[1])})), M) << b[0] << " " << b[1];
}

TEST(ScriptNumeric, LineFitMatchesLmInTheOrderSlopeInterceptAndErrors) {
    const struct {
        const char *what;
        Tscriptvalue x, y;
        double expected[4];
        double tol;
    } cases[] = {
        {"exact", vec({1, 2, 3}), vec({2, 4, 6}), {2, 0, 0, 0}, 1e-12},
        // summary(lm(y ~ x))$coefficients, x = 1:6, y = c(2.1, 3.9, 6.2, 7.8, 10.1, 12.2)
        {"lm",
         vec({1, 2, 3, 4, 5, 6}),
         vec({2.1, 3.9, 6.2, 7.8, 10.1, 12.2}),
         {2.020000000000000462, -0.020000000000003310, 0.042761798705987973, 0.166533279957290947},
         1e-12},
        // the pair with the missing y left out: lm(c(1, 3, 2, 6) ~ c(1, 2, 3, 5))
        {"lm without the missing pair",
         vec({1, 2, 3, 4, 5}),
         vec({1, 3, 2, M, 6}),
         {1.14285714285714279, -0.14285714285714279, 0.38332593899996392, 1.19693486089448076},
         1e-12},
        // two points: the line, but no errors to estimate
        {"two pairs", vec({1, 3}), vec({1, 5}), {2, -1, M, M}, 1e-12},
    };
    for (const auto &c : cases) {
        const Tscriptvalue r = call(script_linfit, {c.x, c.y});
        expectshape(r, 1, 4, 0, c.what);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(at(r, k + 1), c.expected[k], c.tol) << c.what << " " << k;
    }
}

// ---- random numbers ------------------------------------------------------------------

// The Kolmogorov-Smirnov distance of the sample from the distribution cdf.
template <class Cdf> double ksdistance(std::vector<double> x, Cdf cdf) {
    std::sort(x.begin(), x.end());
    const double n = double(x.size());
    double d = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double f = cdf(x[i]);
        d = std::max({d, double(i + 1) / n - f, f - double(i) / n});
    }
    return d;
}

TEST(ScriptNumeric, NormalAndGammaDeviatesFollowTheirDistributions) {
    // stats.kstwo.ppf(0.99, 400): a sample of 400 from the distribution lies
    // closer than this 99 times in 100; the seed is fixed, so it never flakes.
    const double critical = 0.08092853743274622;
    const int n = 400;
    setrandomseed(-4711);
    resetgaussrandom(0);
    std::vector<double> x;
    for (int i = 0; i < n; ++i)
        x.push_back(real(call(script_normal, {scriptnum(10), scriptnum(2)})));
    EXPECT_LT(ksdistance(x, [](double v) { return 0.5 * std::erfc(-(v - 10) / (2 * std::sqrt(2.0))); }), critical);
    // Integer order k: P(X <= v) = 1 - exp(-v) sum_{j < k} v^j / j!. Orders
    // up to 5 and above take different methods.
    for (int k : {3, 8}) {
        x.clear();
        for (int i = 0; i < n; ++i)
            x.push_back(real(call(script_gamma, {Tscriptvalue::fromint(k)})));
        auto cdf = [k](double v) {
            double term = 1, sum = 1;
            for (int j = 1; j < k; ++j)
                sum += term *= v / j;
            return 1 - std::exp(-v) * sum;
        };
        EXPECT_LT(ksdistance(x, cdf), critical) << "gamma " << k;
    }
    EXPECT_EQ(real(call(script_gamma, {Tscriptvalue::fromint(0)})), 0.0);
}

// ---- through the engine ------------------------------------------------------------------

struct Numericengine {
    Tscriptengine e;
    Numericengine() {
        const struct {
            const char *name;
            int args;
            Tscriptresultkind kind;
            Routine f;
        } table[] = {
            {"vector", 1, Tscriptresultkind::value, script_vector},
            {"array", 2, Tscriptresultkind::value, script_array},
            {"nrows", 1, Tscriptresultkind::integer, script_nrows},
            {"mean", 1, Tscriptresultkind::real, script_mean},
            {"arrsqrt", 1, Tscriptresultkind::value, script_arrsqrt},
            {"inv", 1, Tscriptresultkind::value, script_inv},
            {"svd", 1, Tscriptresultkind::value, script_svd},
            {"linfit", 2, Tscriptresultkind::value, script_linfit},
            {"invchi2", 2, Tscriptresultkind::real, script_invchi2},
        };
        for (const auto &r : table)
            e.defineroutine(r.name, r.args, r.kind, r.f);
    }
    bool run(const std::string &source) {
        e.setsource(source);
        return e.execute();
    }
};

TEST(ScriptNumeric, ScriptsSeeNumbersVectorsAndRunEndingErrors) {
    Numericengine h;
    ASSERT_TRUE(h.run("v := vector(3); v[1] := 1; v[2] := 2147483647; v[3] := 3;\n"
                      "m := mean(v); r := arrsqrt(4); n := nrows(v);\n"
                      "a := array(3, 2); a[1, 1] := 1; a[1, 2] := 2; a[2, 1] := 3; a[2, 2] := 4;\n"
                      "a[3, 1] := 5; a[3, 2] := 6; s := svd(a); c := invchi2(0.05, 1)"))
        << h.e.lasterror().message;
    EXPECT_EQ(h.e.global("m").toreal(), 2.0);
    EXPECT_EQ(h.e.global("r").kind(), Tscriptvalue::Kind::real);
    EXPECT_EQ(h.e.global("r").toreal(), 2.0);
    EXPECT_EQ(h.e.global("n").kind(), Tscriptvalue::Kind::integer);
    EXPECT_EQ(h.e.global("n").toint(), 3);
    expectshape(h.e.global("s"), 2, 2, 3, "svd from a script");
    EXPECT_NEAR(h.e.global("c").toreal(), 3.8415, 1e-3);

    const struct {
        const char *source;
        const char *message;
        int row;
    } errors[] = {
        {"x := 1;\nb := inv(array(2, 3))", "Matrix must be square", 2},
        {"a := array(2, 2);\nb := inv(a)", "Error in Gauss - ill conditioned matrix", 2},
        {"v := vector(-2)", "Size out of range (0 to 10000000 cells)", 1},
        {"x := vector(2); y := vector(2);\n\nf := linfit(x, y)", "Cannot fit a line (fewer than 2 distinct x values)",
         3},
    };
    for (const auto &c : errors) {
        EXPECT_FALSE(h.run(c.source)) << c.source;
        EXPECT_EQ(h.e.lasterror().message, c.message) << c.source;
        EXPECT_EQ(h.e.lasterror().row, c.row) << c.source;
    }
}

} // namespace
