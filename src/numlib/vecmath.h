// exp and ln written without branches or table look-ups, so that a loop
// calling them over an array runs four values at a time in vector registers,
// where the C library's calls go one value at a time. For hot loops that
// need thousands of exponentials per pass (the E-step of a mixture fit).
//
// exp: x = k ln 2 + r with k the nearest integer to x/ln 2, ln 2 split into
//   a 32-bit head (k times it is exact) and a tail, so |r| <= ln 2/2 carries
//   no cancellation error; e^r by its Taylor polynomial of degree 13
//   (truncation below 5e-18 relative); 2^k applied as 2^(k - h) 2^h with
//   h = k/2 rounded, so that both factors are normal numbers down to the
//   subnormal results. Arguments below -746 give 0, above 710 infinity.
// ln:  x = 2^e m with sqrt(1/2) <= m < sqrt(2), f = m - 1 (exact), and
//   ln(1 + f) = f - f^2/2 + s (f^2/2 + R), s = f/(2 + f), R the series
//   2 s^2/3 + 2 s^4/5 + ... of 2 atanh(s) less 2s, to the s^20 term
//   (truncation below 1e-18 relative); e ln 2 again as head and tail.
//   Zero, subnormal, infinite, negative and NaN arguments go to std::log.
// Accuracy: within 1 unit in the last place of the correctly rounded value
// over the normal range (checked against long double in the tests); the
// results depend only on the argument, never on the lane or on whether the
// vector or the scalar form computed it (the same operations in the same
// order, and no fused multiply-add is formed).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Everything here is inlined, so the calling convention of 32-byte vectors
// without AVX, which GCC notes, never comes into play.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace vecmath {

// Four doubles as one vector operand (a GCC and Clang extension; two SSE2
// registers, or one AVX register where the caller is compiled for it), and
// unsigned integer lanes of the same width for the bit work.
using vd = double __attribute__((vector_size(32)));
using vu = uint64_t __attribute__((vector_size(32)));
inline constexpr int lanes = 4;

// Where m holds, x takes a's value, lane by lane. Everything here takes and
// gives vectors by reference: a 32-byte vector passed by value would take a
// calling convention that depends on the target.
[[gnu::always_inline]] inline void where(bool m, double &x, const double &a) {
    if (m)
        x = a;
}
template <class M> [[gnu::always_inline]] inline void where(const M &m, vd &x, const vd &a) {
    const vu mu = __builtin_bit_cast(vu, m);
    x = __builtin_bit_cast(vd, (mu & __builtin_bit_cast(vu, a)) | (~mu & __builtin_bit_cast(vu, x)));
}

namespace detail {

template <class D> struct Tbits;
template <> struct Tbits<double> {
    using U = uint64_t;
};
template <> struct Tbits<vd> {
    using U = vu;
};

inline constexpr double ln2hi = 6.93147180369123816490e-01; // ln 2 to 32 bits
inline constexpr double ln2lo = 1.90821492927058770002e-10; // ln 2 - ln2hi
inline constexpr double log2e = 1.4426950408889634;
// 1.5 * 2^52: added to a number below 2^51 in magnitude, it leaves that
// number rounded to an integer in the low bits of the sum's mantissa.
inline constexpr double shifter = 6755399441055744.0;
inline constexpr uint64_t shifterbits = 0x4338000000000000ull;

// x = e^x, in place; D{} + c is c in every lane.
template <class D> [[gnu::always_inline]] inline void expof(D &x) {
    using U = typename Tbits<D>::U;
    const D lo = D{} + -746.0, hi = D{} + 710.0;
    where(x < lo, x, lo);
    where(x > hi, x, hi);
    D kd = x * log2e + shifter;
    const U kbits = __builtin_bit_cast(U, kd);
    kd = kd - shifter;
    const D hd = kd * 0.5 + shifter;
    const U hbits = __builtin_bit_cast(U, hd);
    const D r = (x - kd * ln2hi) - kd * ln2lo;
    // e^r = 1 + r + r^2 P(r), P(r) = 1/2! + r/3! + ... + r^11/13! in
    // Estrin's form: pairs, then pairs of pairs, so that the chain of
    // dependent operations is 5 long instead of 11.
    const D r2 = r * r, r4 = r2 * r2;
    const D q0 = r * (1.0 / 6.0) + 0.5, q1 = r * (1.0 / 120.0) + 1.0 / 24.0, q2 = r * (1.0 / 5040.0) + 1.0 / 720.0,
            q3 = r * (1.0 / 362880.0) + 1.0 / 40320.0, q4 = r * (1.0 / 39916800.0) + 1.0 / 3628800.0,
            q5 = r * (1.0 / 6227020800.0) + 1.0 / 479001600.0;
    const D s0 = q1 * r2 + q0, s1 = q3 * r2 + q2, s2 = q5 * r2 + q4;
    const D P = (s2 * r4 + s1) * r4 + s0;
    const D p = 1.0 + (r + r2 * P);
    // 2^h and 2^(k - h) as exponent fields (k - h = kbits - hbits exactly).
    const U bias = U{} + 1023;
    const D sh = __builtin_bit_cast(D, (hbits - shifterbits + bias) << 52);
    const D sk = __builtin_bit_cast(D, (kbits - hbits + bias) << 52);
    x = (p * sh) * sk;
}

// x = ln x, in place, for a positive normal x.
template <class D> [[gnu::always_inline]] inline void logof(D &x) {
    using U = typename Tbits<D>::U;
    const U bits = __builtin_bit_cast(U, x);
    // The biased exponent as a double: placed in the low mantissa bits of
    // 2^52 and 2^52 taken away, exact.
    D e = __builtin_bit_cast(D, (bits >> 52) | 0x4330000000000000ull) - (4503599627370496.0 + 1023.0);
    D m = __builtin_bit_cast(D, (bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const auto big = m > D{} + 1.4142135623730951;
    const D half = m * 0.5, up = e + 1.0;
    where(big, m, half);
    where(big, e, up);
    const D f = m - 1.0;
    const D s = f / (2.0 + f);
    const D z = s * s;
    D R = D{} + 2.0 / 21.0;
    R = R * z + 2.0 / 19.0;
    R = R * z + 2.0 / 17.0;
    R = R * z + 2.0 / 15.0;
    R = R * z + 2.0 / 13.0;
    R = R * z + 2.0 / 11.0;
    R = R * z + 2.0 / 9.0;
    R = R * z + 2.0 / 7.0;
    R = R * z + 2.0 / 5.0;
    R = R * z + 2.0 / 3.0;
    R = R * z;
    const D hfsq = 0.5 * f * f;
    x = e * ln2hi - ((hfsq - (s * (hfsq + R) + e * ln2lo)) - f);
}

inline bool normalpositive(double x) { return x >= 2.2250738585072014e-308 && x <= 1.7976931348623157e308; }

} // namespace detail

// e^x of one value.
inline double fastexp(double x) {
    detail::expof(x);
    return x;
}

// ln x of one value.
inline double fastlog(double x) {
    if (!detail::normalpositive(x))
        return std::log(x);
    detail::logof(x);
    return x;
}

// e^x of four values in place, lane by lane as fastexp.
[[gnu::always_inline]] inline void fastexp(vd &x) { detail::expof(x); }

// ln x of four values in place, lane by lane as fastlog.
[[gnu::always_inline]] inline void fastlog(vd &x) {
    const vd lo = vd{} + 2.2250738585072014e-308, hi = vd{} + 1.7976931348623157e308;
    const auto ok = (x >= lo) & (x <= hi);
    if (ok[0] & ok[1] & ok[2] & ok[3]) {
        detail::logof(x);
        return;
    }
    for (int i = 0; i < lanes; ++i)
        x[i] = fastlog(x[i]);
}

// Four doubles from memory and back, at any alignment.
[[gnu::always_inline]] inline void load(vd &v, const double *p) { std::memcpy(&v, p, sizeof v); }
[[gnu::always_inline]] inline void store(double *p, const vd &v) { std::memcpy(p, &v, sizeof v); }

} // namespace vecmath

#pragma GCC diagnostic pop
