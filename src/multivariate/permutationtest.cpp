/*
 * Counts how many shuffled label arrangements give a statistic reaching the observed one. Random
 * deviates are drawn and the labels shuffled serially, then the statistics of the stored copies
 * are computed in parallel. The plan supplies the shuffle, the statistic and the number of
 * deviates per shuffle.
 */
#include "multivariate/permutationtest.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "numlib/parallel.h"

// Uses n - 1 deviates: for n = 4 the positions 4, 3 and 2 are settled in turn. Labels count from
// 1.
void fisheryates(TarrayI &labels, int32_t n, Tdeviates &u) {
    for (int32_t c = n; c >= 2; --c) {
        const int32_t r = u.position(c);
        std::swap(labels[r], labels[c]);
    }
}

// Takes 2n deviates. x and y may coincide, and that exchange changes nothing.
void randomexchanges(TarrayI &labels, int32_t n, Tdeviates &u) {
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t x = u.position(n);
        const int32_t y = u.position(n);
        std::swap(labels[x], labels[y]);
    }
}

Tpermutationcount permutationtest(TarrayI &labels, double observed, const Tpermutationplan &plan,
                                  const Trunhooks &hooks) {
    Tpermutationcount c;
    const int32_t P = std::max(plan.permutations, 0);
    const int32_t length = labels.length();
    const int32_t block = std::max(plan.block, 1);
    // The arrangements of one pass kept at once: a block, or fewer when the
    // labels are long (at most about 32 MB of them).
    const int32_t pass = std::clamp(static_cast<int32_t>(8'000'000 / std::max(length, 1)), 1, block);
    std::vector<TarrayI> copies(static_cast<std::size_t>(std::min(pass, std::max(P, 1))));
    std::vector<double> values(copies.size());
    std::vector<double> u;
    auto percent = [&](int32_t done) {
        if (plan.percent)
            return plan.percent(done);
        return P == 0 ? 100 : static_cast<int>(100.0 * done / P);
    };
    while (c.done < P) {
        // The hook is asked once per block, not per pass; a stop returns the count and done
        // reached so far.
        if (!hooks.goon(percent(c.done))) {
            c.stopped = true;
            return c;
        }
        const int32_t blockend = std::min(P, c.done + block);
        while (c.done < blockend) {
            const int32_t count = std::min(pass, blockend - c.done);
            u.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(plan.draws));
            if (!u.empty())
                hooks.drawuniforms(u.data(), static_cast<int32_t>(u.size()));
            // Each shuffle starts from the labels the last one left, so this loop must stay serial
            // and in order. Arrangement b reads its own stretch of plan.draws deviates, which
            // makes the sequence independent of the thread count.
            for (int32_t b = 0; b < count; ++b) {
                Tdeviates d(u.data() + static_cast<std::size_t>(b) * static_cast<std::size_t>(plan.draws));
                plan.shuffle(labels, d);
                copies[static_cast<std::size_t>(b)] = labels;
            }
            const int threads = plan.threads > 0 ? plan.threads : threadsfor(plan.work * count);
            // statistic may run on several threads at once, each call with its own copy and its
            // own slot in values. The shared count is added up afterwards, on one thread.
            parallelrows(count, threads, [&](int32_t b) {
                values[static_cast<std::size_t>(b - 1)] = plan.statistic(copies[static_cast<std::size_t>(b - 1)]);
            });
            for (int32_t b = 0; b < count; ++b)
                c.count += reachesobserved(values[static_cast<std::size_t>(b)], observed);
            c.done += count;
        }
    }
    return c;
}
