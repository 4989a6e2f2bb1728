/*
 * Draws uniform, normal, gamma and binomial deviates from one shared generator state. A public
 * function that draws takes the spin lock once and then calls the _locked helpers, which must not
 * lock again because the lock is not recursive. The other deviates are built from uniform ones, so
 * how many uniforms a deviate uses up decides what the next caller gets. Setting a seed only
 * stores it; the shuffle table is refilled at the next uniform draw.
 */
#include "numlib/random.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

constexpr int32_t IA = 16807;
constexpr int32_t IM = 2147483647;
constexpr int32_t IQ = 127773; // IM div IA
constexpr int32_t IR = 2836;   // IM mod IA
constexpr int32_t NTAB = 32;
// Maps a state to a table slot: the largest state, 2147483646, divided by 67108864 gives 31, so
// the index stays in 0..NTAB-1.
constexpr int32_t NDIV = 1 + (IM - 1) / NTAB; // 67108864
constexpr double RNMX = 0.9999999;

struct Tgenerator {
    int32_t iy = 0; // last table value taken; 0: table not filled
    // Zero or negative asks for a refill at the next draw; after a draw it lies in 1..IM-1.
    int32_t seed = 0;
    int32_t iset = 0; // nonzero: gset holds a cached normal deviate
    int32_t iv[NTAB + 1] = {};
    double gset = 0.0;
};

Tgenerator gen;
// The lock is held for a few nanoseconds per deviate, so a spin lock costs
// far less than a mutex when, as nearly always, nobody else holds it.
class Tspinlock {
  public:
    // The names lock and unlock are those std::lock_guard calls. Acquire here pairs with the
    // release in unlock, so a new holder sees the state the last one wrote.
    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { flag_.clear(std::memory_order_release); }

  private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

Tspinlock genlock;

// One step of the congruential generator, seed in 1..IM-1 (Schrage: the product
// 16807*seed never has to be formed).
inline void advance(int32_t &seed) {
    // Both products fit in 32 bits because the remainder is below IQ. For seed 127774, k is 1 and
    // the remainder 1, giving 16807 - 2836 = 13971; for 127773 the difference is -2836, and adding
    // IM brings it back into range.
    const int32_t k = seed / IQ;
    seed = IA * (seed - k * IQ) - IR * k;
    if (seed < 0)
        seed += IM;
}

// Callers hold genlock.
double uniform_locked(Tgenerator &g) {
    if (g.seed <= 0 || g.iy == 0) {
        // Restart from |seed|. The 64-bit negation keeps seeds that no caller
        // sets (0, -2^31, -(2^31-1)) inside 1..IM-1 instead of overflowing or
        // landing on the fixed point 0 of the recurrence.
        int64_t s = -static_cast<int64_t>(g.seed);
        if (s < 1)
            s = 1;
        // Seed -2^31 arrives as 2147483648 and reduces to 1; seed -(2^31-1) arrives as IM, whose
        // remainder 0 is replaced by 1.
        if (s >= IM)
            s = s % IM == 0 ? 1 : s % IM;
        g.seed = static_cast<int32_t>(s);
        // The first eight states (j = 39..32) are discarded as warm-up; the next 32 fill the table
        // from the top down.
        for (int j = NTAB + 7; j >= 0; --j) {
            advance(g.seed);
            if (j < NTAB)
                g.iv[j] = g.seed;
        }
        g.iy = g.iv[0];
    }
    advance(g.seed);
    // The previous output picks the slot. Its entry becomes the new output and the fresh state
    // takes its place, so these lines must keep their order for a seed to reproduce its sequence.
    const int j = g.iy / NDIV;
    g.iy = g.iv[j];
    g.iv[j] = g.seed;
    const double temp = g.iy / 2147483647.0;
    return temp > RNMX ? RNMX : temp;
}

double gauss_locked(Tgenerator &g) {
    if (g.iset != 0) {
        g.iset = 0;
        return g.gset;
    }
    double a, b, r;
    do {
        a = 2.0 * uniform_locked(g) - 1.0;
        b = 2.0 * uniform_locked(g) - 1.0;
        // Points outside the unit disc would spoil the uniform angle, and r = 0 would divide by
        // zero below. About 21% of the pairs are redrawn, so the number of uniforms used varies.
        r = a * a + b * b;
    } while (r >= 1.0 || r == 0.0);
    const double fac = std::sqrt(-2.0 * std::log(r) / r);
    g.gset = a * fac;
    g.iset = 1;
    return b * fac;
}

// Stirling correction of ln Gamma(t): 1/(12t) - 1/(360t^3) + 1/(1260t^5) - ...
inline double stirlingcorr(double t) {
    // The common denominator 166320 allows whole-number coefficients: 13860/166320 = 1/12,
    // 462/166320 = 1/360, 132/166320 = 1/1260.
    const double t2 = t * t;
    return (13860.0 - (462.0 - (132.0 - (99.0 - 140.0 / t2) / t2) / t2) / t2) / t / 166320.0;
}

} // namespace

// The cached normal deviate survives a new seed. To repeat a normal sequence from its start, call
// resetgaussrandom(0) as well.
void setrandomseed(int32_t v) {
    std::lock_guard<Tspinlock> lock(genlock);
    gen.seed = v;
}

void resetgaussrandom(int32_t v) {
    std::lock_guard<Tspinlock> lock(genlock);
    gen.iset = v;
}

double uniformrandom() {
    std::lock_guard<Tspinlock> lock(genlock);
    return uniform_locked(gen);
}

void uniformrandoms(double *out, int n) {
    std::lock_guard<Tspinlock> lock(genlock);
    for (int i = 0; i < n; ++i)
        out[i] = uniform_locked(gen);
}

// Works on its own copy of the state, so it needs no lock and does not disturb the shared
// sequence.
int32_t minstdstep(int32_t seed) {
    advance(seed);
    return seed;
}

double gaussrandom() {
    std::lock_guard<Tspinlock> lock(genlock);
    return gauss_locked(gen);
}

double gammarandom(int32_t ia) {
    if (ia <= 0)
        return 0.0;
    std::lock_guard<Tspinlock> lock(genlock);
    if (ia <= 5) {
        double x = 1.0;
        for (int j = 1; j <= ia; ++j)
            x *= uniform_locked(gen);
        return -std::log(x);
    }
    // am is the mode of the gamma density, where the envelope is centred; s sets the envelope's
    // width.
    const double am = ia - 1;
    const double s = std::sqrt(2.0 * am + 1.0);
    for (;;) {
        double a, b;
        do {
            a = 2.0 * uniform_locked(gen) - 1.0;
            b = 2.0 * uniform_locked(gen) - 1.0;
        } while (a * a + b * b > 1.0);
        // The ratio of the coordinates of a point in the disc is a Cauchy deviate, found without a
        // tangent. a cannot be 0, since no whole number over 2147483647 equals 0.5.
        const double y = b / a;
        const double x = s * y + am;
        if (x <= 0.0)
            continue;
        // Density over envelope, equal to 1 at the mode (y = 0, x = am). The test above keeps x
        // positive for the logarithm.
        const double e = (1.0 + y * y) * std::exp(am * std::log(x / am) - s * y);
        if (uniform_locked(gen) <= e)
            return x;
    }
}

int64_t binomialrandom(int64_t n, double p) {
    if (p >= 0.9999999)
        return n;
    if (p <= 1e-7 || n == 0 || std::isnan(p))
        return 0;
    std::lock_guard<Tspinlock> lock(genlock);
    Tgenerator &g = gen;
    const double nd = static_cast<double>(n);
    // Both methods work with the smaller probability; the return statement mirrors the result
    // back.
    const double pp = std::min(p, 1.0 - p);
    const double q = 1.0 - pp;
    const double mean = nd * pp;
    int64_t ix = 0;

    if (mean <= 30.0) {
        // Inversion: walk up the probabilities f(ix) from f(0) = q^n.
        const double qn = std::pow(q, nd);
        // f(ix) follows from f(ix-1) by the factor gq/ix - r. For n = 2, pp = 0.5: r = 1, gq = 3
        // and f runs 0.25, 0.5, 0.25. With a mean of at most 30, q^n is at least 2^-60, so the
        // start cannot underflow.
        const double r = pp / q;
        const double gq = r * (nd + 1.0);
        for (;;) {
            double u = uniform_locked(g);
            double f = qn;
            ix = 0;
            bool restart = false;
            while (u >= f) {
                // Rounding can leave part of u unspent after the probabilities have run out; past
                // 110, far above a mean of at most 30, a new u is drawn.
                if (ix > 110) {
                    restart = true;
                    break;
                }
                u -= f;
                ++ix;
                f *= gq / static_cast<double>(ix) - r;
            }
            if (!restart)
                break;
        }
    } else {
        // BTPE set-up.
        const double ffm = mean + pp;
        const int64_t m = static_cast<int64_t>(ffm);
        const double md = static_cast<double>(m);
        const double xnpq = mean * q;
        // A whole number plus 0.5, so that xl and xr are whole. For n = 100, p = 0.4: m = 40, p1 =
        // 7.5, xl = 33, xr = 48.
        const double p1 = static_cast<double>(static_cast<int64_t>(2.195 * std::sqrt(xnpq) - 4.6 * q)) + 0.5;
        const double xm = md + 0.5;
        const double xl = xm - p1;
        const double xr = xm + p1;
        const double c = 0.134 + 20.5 / (15.3 + md);
        double al = (ffm - xl) / (ffm - xl * pp);
        const double xll = al * (1.0 + 0.5 * al);
        al = (xr - ffm) / (xr * q);
        const double xlr = al * (1.0 + 0.5 * al);
        // p1 to p4 are running areas of the triangle, parallelogram, left tail and right tail, so
        // one uniform times p4 picks the region.
        const double p2 = p1 * (1.0 + 2.0 * c);
        const double p3 = p2 + c / xll;
        const double p4 = p3 + c / xlr;

        for (;;) {
            const double u = p4 * uniform_locked(g);
            double v = uniform_locked(g);
            if (u <= p1) { // triangle: accepted outright
                ix = static_cast<int64_t>(xm - p1 * v + u);
                break;
            }
            if (u <= p2) { // parallelogram
                const double x = xl + (u - p1) / c;
                v = v * c + 1.0 - std::fabs(xm - x) / p1;
                if (v > 1.0 || v <= 0.0)
                    continue;
                ix = static_cast<int64_t>(x);
            } else if (u <= p3) { // left exponential tail
                ix = static_cast<int64_t>(xl + std::log(v) / xll);
                if (ix < 0)
                    continue;
                // Turns v into a height under the exponential envelope, so that tails and
                // parallelogram share the acceptance test v <= f(ix)/f(m).
                v = v * (u - p2) * xll;
            } else { // right exponential tail
                ix = static_cast<int64_t>(xr - std::log(v) / xlr);
                if (ix > n)
                    continue;
                v = v * (u - p3) * xlr;
            }

            const int64_t k = ix > m ? ix - m : m - ix;
            const double kd = static_cast<double>(k);
            // The recursion takes k steps, cheap near the mode; far from it the squeeze below does
            // not apply. With xnpq = 24 the second limit is 11, so every k comes here.
            if (k <= 20 || kd >= xnpq / 2.0 - 1.0) {
                // Explicit ratio f(ix)/f(m) by the recursion.
                double f = 1.0;
                const double rr = pp / q;
                const double gg = (nd + 1.0) * rr;
                if (m < ix)
                    for (int64_t i = m + 1; i <= ix; ++i)
                        f *= gg / static_cast<double>(i) - rr;
                else if (ix < m)
                    for (int64_t i = ix + 1; i <= m; ++i)
                        f /= gg / static_cast<double>(i) - rr;
                if (v <= f)
                    break;
                continue;
            }
            // Squeeze on ln f(ix)/f(m), then the Stirling bound.
            const double amaxp = kd / xnpq * ((kd * (kd / 3.0 + 0.625) + 0.1666666666666) / xnpq + 0.5);
            const double ynorm = -kd * kd / (2.0 * xnpq);
            const double alv = std::log(v);
            // Below the squeeze band v is accepted and above it rejected; only values inside the
            // band pay for the logarithms of the full bound.
            if (alv < ynorm - amaxp)
                break;
            if (alv > ynorm + amaxp)
                continue;
            const double ixd = static_cast<double>(ix);
            const double x1 = ixd + 1.0;
            const double f1 = md + 1.0;
            const double z = nd + 1.0 - md;
            const double w = nd - ixd + 1.0;
            // The four correction terms are all added, as in the published
            // algorithm, so the sequence matches other BTPE implementations.
            const double bound = xm * std::log(f1 / x1) + (nd - md + 0.5) * std::log(z / w) +
                                 (ixd - md) * std::log(w * pp / (x1 * q)) + stirlingcorr(f1) +
                                 stirlingcorr(z) + stirlingcorr(x1) + stirlingcorr(w);
            if (alv <= bound)
                break;
        }
    }
    // For n = 10, p = 0.7 the draw is made with 0.3, and ix = 2 failures become 8 successes.
    return p > 0.5 ? n - ix : ix;
}
