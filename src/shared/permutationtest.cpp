#include "shared/permutationtest.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "numlib/parallel.h"
#include "platform/threadstart.h"

void fisheryates(TarrayI &labels, int32_t n, Tdeviates &u) {
    for (int32_t c = n; c >= 2; --c) {
        const int32_t r = u.position(c);
        std::swap(labels[r], labels[c]);
    }
}

void randomexchanges(TarrayI &labels, int32_t n, Tdeviates &u) { randomexchanges(labels, n, n, u); }

void randomexchanges(TarrayI &labels, int32_t n, int32_t count, Tdeviates &u) {
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t x = u.position(n);
        const int32_t y = u.position(n);
        std::swap(labels[x], labels[y]);
    }
}

namespace {

// One pass of shuffled arrangements and their statistics.
struct Tpass {
    std::vector<TarrayI> copies;
    std::vector<double> values;
    int32_t count = 0;
};

} // namespace

Tpermutationcount permutationtest(TarrayI &labels, double observed, const Tpermutationplan &plan,
                                  const Trunhooks &hooks) {
    Tpermutationplan single = plan;
    single.statistics = 1;
    single.statisticsof = nullptr;
    return permutationtest(labels, std::vector<double>{observed}, single, hooks);
}

Tpermutationcount permutationtest(TarrayI &labels, const std::vector<double> &observed,
                                  const Tpermutationplan &plan, const Trunhooks &hooks) {
    Tpermutationcount c;
    const std::size_t nstat = plan.statisticsof ? static_cast<std::size_t>(std::max(plan.statistics, 1)) : 1;
    c.counts.assign(nstat, 0);
    const int32_t P = std::max(plan.permutations, 0);
    const int32_t length = labels.length();
    const int32_t block = std::max(plan.block, 1);
    // The arrangements of one pass kept at once: a block, or fewer when the
    // labels are long (at most about 32 MB of them in each of two passes).
    const int32_t pass = std::clamp(static_cast<int32_t>(4'000'000 / std::max(length, 1)), 1, block);
    const std::size_t kept = static_cast<std::size_t>(std::min(pass, std::max(P, 1)));
    Tpass passes[2];
    for (Tpass &t : passes) {
        t.copies.resize(kept);
        t.values.resize(kept * nstat);
    }
    std::vector<double> u;
    // The hooks are asked by time, from this thread only: between shuffles,
    // between the statistics this thread computes, and while it waits for a
    // pass computed on other threads. The statistics' threads only look at
    // the stop and leave, so a stop is heard within one statistic however
    // long a pass is.
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    int32_t drawn = 0;
    auto percent = [&] {
        const int32_t done = std::min(drawn, c.done);
        if (plan.percent)
            return plan.percent(done);
        return P == 0 ? 100 : static_cast<int>(100.0 * done / P);
    };
    auto evaluate = [&plan, nstat, &pacer, &percent, caller](Tpass &t, int threads) {
        parallelrows(t.count, threads, [&t, &plan, nstat, &pacer, &percent, caller](int32_t b) {
            if (std::this_thread::get_id() == caller ? !pacer.goon(percent) : pacer.stopped())
                return;
            const TarrayI &copy = t.copies[static_cast<std::size_t>(b - 1)];
            double *out = t.values.data() + static_cast<std::size_t>(b - 1) * nstat;
            if (plan.statisticsof)
                plan.statisticsof(copy, out);
            else
                *out = plan.statistic(copy);
        });
    };
    auto tally = [&](const Tpass &t) {
        // A pass the stop cut short has statistics it never computed.
        if (pacer.stopped())
            return;
        for (int32_t b = 0; b < t.count; ++b)
            for (std::size_t k = 0; k < nstat; ++k)
                c.counts[k] += reachesobserved(t.values[static_cast<std::size_t>(b) * nstat + k], observed[k]);
        c.count = c.counts[0];
        if (plan.values)
            for (int32_t b = 0; b < t.count; ++b)
                plan.values->push_back(t.values[static_cast<std::size_t>(b) * nstat]);
        c.done += t.count;
    };
    // While the statistics of one pass are computed, the next pass is drawn
    // (the draws are the serial part); one thread does both in turn.
    std::future<void> running;
    int running_pass = -1;
    auto finishrunning = [&] {
        if (running_pass < 0)
            return;
        while (running.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            pacer.goon(percent);
        const int finished = running_pass;
        running_pass = -1;
        running.get();
        tally(passes[finished]);
    };
    int next = 0;
    while (drawn < P) {
        Tpass &t = passes[next];
        t.count = 0;
        const int32_t count = std::min(pass, P - drawn);
        // The deviates come in runs of about a million (a pass of long
        // labels takes millions), so that the pacer is asked between runs.
        const int32_t run = std::clamp(static_cast<int32_t>((1 << 20) / std::max(plan.draws, 1)), 1, count);
        for (int32_t b = 0; b < count && pacer.goon(percent); ++b) {
            if (b % run == 0) {
                u.resize(static_cast<std::size_t>(std::min(run, count - b)) * static_cast<std::size_t>(plan.draws));
                if (!u.empty())
                    hooks.drawuniforms(u.data(), static_cast<int32_t>(u.size()));
            }
            Tdeviates d(u.data() + static_cast<std::size_t>(b % run) * static_cast<std::size_t>(plan.draws));
            plan.shuffle(labels, d);
            t.copies[static_cast<std::size_t>(b)] = labels;
            ++t.count;
        }
        drawn += t.count;
        finishrunning();
        if (pacer.stopped())
            break;
        // Threads only as many as the work pays for and other work leaves
        // cores to: a pass ends when its slowest thread does, so on a busy
        // machine a thread that waits for a core holds up the whole pass.
        // Asked again at each pass, with only this thread of ours running.
        const int threads =
            plan.threads > 0 ? plan.threads : std::min(threadsfor(plan.work * t.count), idlecores());
        if (threads <= 1) {
            evaluate(t, 1);
            tally(t);
        } else {
            try {
                running = startasync([&evaluate, &t, threads] { evaluate(t, threads); });
            } catch (const std::system_error &) {
                // No thread for the pass: it is evaluated here, before the
                // next is drawn.
                evaluate(t, threads);
                tally(t);
                continue;
            }
            running_pass = next;
            next ^= 1;
        }
    }
    finishrunning();
    c.stopped = pacer.stopped();
    return c;
}

int32_t montecarlorun(int32_t simulations, int32_t draws, int32_t block, double work, int threads,
                      const std::function<void(int32_t s, const double *u)> &simulate, const Trunhooks &hooks) {
    block = std::max(block, 1);
    draws = std::max(draws, 0);
    std::vector<double> u;
    int32_t done = 0;
    // Asked by time on this thread, between its simulations; the others only
    // look at the stop (see permutationtest).
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    const auto percent = [&] { return static_cast<int>(100.0 * done / simulations); };
    while (done < simulations) {
        if (!pacer.goon(percent))
            return done;
        const int32_t count = std::min(block, simulations - done);
        u.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(draws));
        if (!u.empty())
            hooks.drawuniforms(u.data(), static_cast<int32_t>(u.size()));
        const int t = threads > 0 ? threads : threadsfor(work * count);
        parallelrows(count, t, [&](int32_t b) {
            if (std::this_thread::get_id() == caller ? !pacer.goon(percent) : pacer.stopped())
                return;
            simulate(done + b, u.data() + static_cast<std::size_t>(b - 1) * static_cast<std::size_t>(draws));
        });
        // A block the stop cut short is not counted.
        if (pacer.stopped())
            return done;
        done += count;
    }
    return done;
}
