#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "numlib/fourier.h"

namespace {

using cplx = std::complex<double>;

// The 8 points of the convention table, and their transforms.
// NumPy 1.24 (tests/numlib/gen_spectral_reference.py):
//   x = [1+.5j, -2+1j, .25-3j, 4, -1.5-.75j, 2j, 3+1j, -.5-.5j]
const std::vector<cplx> kX = {{1.0, 0.5}, {-2.0, 1.0}, {0.25, -3.0}, {4.0, 0.0},
                              {-1.5, -0.75}, {0.0, 2.0}, {3.0, 1.0}, {-0.5, -0.5}};
// np.fft.fft(x): sum x_j exp(-2 pi i jk/N)
const std::vector<double> kFftMinus = {4.25, 0.25, -6.449747468305834, 1.1715728752538093, -0.25, 7.25,
                                       10.742640687119286, -2.2071067811865475, 1.25, -4.75,
                                       3.4497474683058336, 6.828427124746191, -7.25, -3.75,
                                       2.2573593128807143, -0.7928932188134525};
// N * np.fft.ifft(x): sum x_j exp(+2 pi i jk/N)
const std::vector<double> kFftPlus = {4.25, 0.25, 2.2573593128807143, -0.7928932188134525, -7.25, -3.75,
                                      3.4497474683058336, 6.828427124746191, 1.25, -4.75,
                                      10.742640687119286, -2.2071067811865475, -0.25, 7.25,
                                      -6.449747468305834, 1.1715728752538093};

// Interleaved storage starting at 'offset' (0 for complexfft, 1 for complexfft2).
TarrayE interleave(const std::vector<cplx> &v, int offset) {
    TarrayE a(2 * static_cast<int>(v.size()) + offset);
    for (std::size_t k = 0; k < v.size(); ++k) {
        a[offset + 2 * static_cast<int>(k)] = v[k].real();
        a[offset + 2 * static_cast<int>(k) + 1] = v[k].imag();
    }
    return a;
}

std::vector<cplx> randompoints(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<cplx> v(static_cast<std::size_t>(n));
    for (auto &z : v)
        z = {u(rng), u(rng)};
    return v;
}

} // namespace

// The scale and sign conventions, one row per routine and direction, on the
// same 8 points: each result is a pasted NumPy transform times a factor.
TEST(FourierConventions, TableAgainstNumPy) {
    struct Case {
        const char *what;
        bool zerobased; // complexfft (true) or complexfft2 (false)
        bool forward;   // complexfft switch, or isign = +1 for complexfft2
        const std::vector<double> *reference;
        double factor; // result = factor * reference
    };
    const Case cases[] = {
        {"complexfft forward = N*ifft(x) / (2N)", true, true, &kFftPlus, 1.0 / 16.0},
        {"complexfft inverse = 2*fft(x)", true, false, &kFftMinus, 2.0},
        {"complexfft2 isign +1 = N*ifft(x)", false, true, &kFftPlus, 1.0},
        {"complexfft2 isign -1 = fft(x)", false, false, &kFftMinus, 1.0},
    };
    for (const Case &c : cases) {
        const int offset = c.zerobased ? 0 : 1;
        TarrayE a = interleave(kX, offset);
        if (c.zerobased)
            complexfft(a, 8, c.forward);
        else
            complexfft2(a, 8, c.forward ? 1 : -1);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(a[offset + i], c.factor * (*c.reference)[static_cast<std::size_t>(i)], 1e-14) << c.what
                                                                                                      << ", " << i;
        if (!c.zerobased) {
            EXPECT_EQ(a[0], 0.0) << c.what << ": element 0 is not part of the data";
        }
    }
}

TEST(FourierConventions, SmallCases) {
    // Four ones: forward gives 0.5 at point 0 (scale 1/(2N)), the inverse
    // gives the ones back.
    TarrayE a = interleave({1.0, 1.0, 1.0, 1.0}, 0);
    complexfft(a, 4, true);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(a[i], i == 0 ? 0.5 : 0.0, 1e-15) << i;
    complexfft(a, 4, false);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(a[i], i % 2 == 0 ? 1.0 : 0.0, 1e-15) << i;

    // One point: only the scaling.
    TarrayE one = interleave({{3.0, -2.0}}, 0);
    complexfft(one, 1, true);
    EXPECT_EQ(one[0], 1.5);
    EXPECT_EQ(one[1], -1.0);
    complexfft(one, 1, false);
    complexfft(one, 1, false);
    EXPECT_EQ(one[0], 6.0);
    EXPECT_EQ(one[1], -4.0);

    // complexfft2 +1 on four ones: 4 at point 1.
    TarrayE b = interleave({1.0, 1.0, 1.0, 1.0}, 1);
    complexfft2(b, 4, 1);
    for (int i = 1; i <= 8; ++i)
        EXPECT_NEAR(b[i], i == 1 ? 4.0 : 0.0, 1e-15) << i;

    // The impulse at point 1: X_k = exp(+2 pi i k/4) / 8, so X_1 = i/8.
    TarrayE c = interleave({0.0, 1.0, 0.0, 0.0}, 0);
    complexfft(c, 4, true);
    const double want[] = {0.125, 0.0, 0.0, 0.125, -0.125, 0.0, 0.0, -0.125};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(c[i], want[i], 1e-16) << i;
}

TEST(Bitreverse, PermutesPointsByReversedIndex) {
    std::vector<cplx> v;
    for (int k = 0; k < 8; ++k)
        v.push_back({static_cast<double>(k), -static_cast<double>(k)});
    TarrayE a = interleave(v, 0);
    bitreverse(a, 16);
    const int reversed[] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(a[2 * k], reversed[k]);
        EXPECT_EQ(a[2 * k + 1], -reversed[k]);
    }
}

// Large transforms exercise the blocked stages (more than 256 twiddles per
// stage): against a direct sum in long double, and round trips.
TEST(FourierConventions, LargeTransformsMatchDirectSumAndRoundTrip) {
    const int N = 2048;
    const std::vector<cplx> x = randompoints(N, 7);
    TarrayE a = interleave(x, 1);
    complexfft2(a, N, -1);
    double maxerr = 0.0;
    for (int k = 0; k < N; k += 37) {
        std::complex<long double> s = 0.0L;
        for (int j = 0; j < N; ++j) {
            const long double ang = -2.0L * std::numbers::pi_v<long double> * ((static_cast<long>(j) * k) % N) / N;
            s += std::complex<long double>(x[j].real(), x[j].imag()) *
                 std::complex<long double>(std::cos(ang), std::sin(ang));
        }
        maxerr = std::max(maxerr, static_cast<double>(std::abs(s - std::complex<long double>(a[2 * k + 1], a[2 * k + 2]))));
    }
    EXPECT_LT(maxerr, 1e-11);

    complexfft2(a, N, 1); // back: N times the input
    for (int k = 0; k < N; ++k) {
        ASSERT_NEAR(a[2 * k + 1], N * x[k].real(), 1e-10) << k;
        ASSERT_NEAR(a[2 * k + 2], N * x[k].imag(), 1e-10) << k;
    }

    const int big = 1 << 15;
    const std::vector<cplx> y = randompoints(big, 11);
    TarrayE b = interleave(y, 0);
    complexfft(b, big, true);
    // Parseval with the 1/(2N) scaling: sum |X|^2 = sum |x|^2 / (4N).
    double ex = 0.0, eX = 0.0;
    for (int k = 0; k < big; ++k) {
        ex += std::norm(y[k]);
        eX += b[2 * k] * b[2 * k] + b[2 * k + 1] * b[2 * k + 1];
    }
    EXPECT_NEAR(eX, ex / (4.0 * big), 1e-12 * ex);
    complexfft(b, big, false);
    for (int k = 0; k < big; ++k) {
        ASSERT_NEAR(b[2 * k], y[k].real(), 1e-13) << k;
        ASSERT_NEAR(b[2 * k + 1], y[k].imag(), 1e-13) << k;
    }
}

// The chirp z-transform against the sum of its definition, each term's
// phase reduced in integers (long double sums): lengths L that are not
// powers of two, frequencies past L and far from 0, r = 2, real and complex
// data, one block and many. Error to 1e-12 of the data's absolute sum.
TEST(Chirpz, EqualsTheDirectSums) {
    struct Tcase {
        const char *what;
        int64_t M, r, L, k0, count;
        bool complexdata;
    };
    const Tcase cases[] = {
        {"one point", 1, 1, 8, 1, 20, false},
        {"the periodogram's grid", 11, 1, 80, 1, 88, false},
        {"its doubled phases", 11, 2, 80, 1, 88, false},
        {"odd length, complex", 37, 1, 37, -5, 90, true},
        {"frequencies far out", 50, 1, 400, 123456789, 64, true},
        {"many blocks", 300, 1, 2392, 1, 2400, false},
    };
    std::mt19937_64 rng(190);
    std::uniform_real_distribution<double> u(-1, 1);
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> re(static_cast<std::size_t>(c.M)), im(static_cast<std::size_t>(c.M));
        double norm = 0;
        for (std::size_t m = 0; m < re.size(); ++m) {
            re[m] = u(rng);
            im[m] = c.complexdata ? u(rng) : 0.0;
            norm += std::abs(re[m]) + std::abs(im[m]);
        }
        std::vector<double> xr(static_cast<std::size_t>(c.count)), xi(static_cast<std::size_t>(c.count));
        ASSERT_TRUE(chirpz(re.data(), c.complexdata ? im.data() : nullptr, c.M, c.r, c.L, c.k0, c.count, xr.data(),
                           xi.data()));
        for (int64_t k = 0; k < c.count; ++k) {
            long double sr = 0, si = 0;
            for (int64_t m = 0; m < c.M; ++m) {
                int64_t q = ((c.k0 + k) % c.L) * m % c.L * c.r % c.L;
                if (q < 0)
                    q += c.L;
                const long double a = 2 * std::numbers::pi_v<long double> * q / c.L;
                sr += re[static_cast<std::size_t>(m)] * std::cos(a) - im[static_cast<std::size_t>(m)] * std::sin(a);
                si += re[static_cast<std::size_t>(m)] * std::sin(a) + im[static_cast<std::size_t>(m)] * std::cos(a);
            }
            EXPECT_NEAR(xr[static_cast<std::size_t>(k)], static_cast<double>(sr), 1e-12 * norm) << k;
            EXPECT_NEAR(xi[static_cast<std::size_t>(k)], static_cast<double>(si), 1e-12 * norm) << k;
        }
    }
    // Stopped before its first block, it says so.
    std::vector<double> one(4, 1.0), xr(8), xi(8);
    EXPECT_FALSE(chirpz(one.data(), nullptr, 4, 1, 8, 0, 8, xr.data(), xi.data(), [] { return false; }));
}

TEST(Detrendlinear, ResidualsOfTheLeastSquaresLine) {
    struct Case {
        std::vector<double> x, y, residuals;
        double tol;
    };
    const Case cases[] = {
        // An exact line leaves nothing.
        {{1, 2, 3, 4, 5}, {5, 7, 9, 11, 13}, {0, 0, 0, 0, 0}, 1e-13},
        // y = x^2 on 1, 2, 3: (1/3, -2/3, 1/3).
        {{1, 2, 3}, {1, 4, 9}, {1.0 / 3, -2.0 / 3, 1.0 / 3}, 1e-14},
        // Calendar years, uneven: R 4.2: residuals(lm(y ~ x)) with
        // x = c(1990, 1991, 1993, 1996, 2000), y = c(2.3, 2.9, 2.2, 4.1, 3.8)
        {{1990, 1991, 1993, 1996, 2000},
         {2.3, 2.9, 2.2, 4.1, 3.8},
         {-0.0993939393940055, 0.3354545454545848, -0.6948484848484567, 0.7096969696969804, -0.2509090909091029},
         1e-11},
    };
    for (const Case &c : cases) {
        const int n = static_cast<int>(c.x.size());
        TarrayE x(n + 1), y(n + 1);
        for (int i = 0; i < n; ++i) {
            x[i + 1] = c.x[i];
            y[i + 1] = c.y[i];
        }
        const TarrayE xcopy = x;
        detrendlinear(x, y, n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(y[i + 1], c.residuals[i], c.tol) << "n = " << n << ", i = " << i;
        EXPECT_EQ(x, xcopy);
    }
}
