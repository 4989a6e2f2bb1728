// The point events spectrum's task draws from the library's generator while
// the user-interface thread draws from it too (a window's jitter, another
// analysis): built with ThreadSanitizer by pointspectrum_tsan.sh, which
// fails on any reported race. Both sides must also see the generator's own
// sequence whole: every deviate in (0, 1).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "numlib/random.h"
#include "timeseries/pointspectrum.h"

TEST(PointSpectrumThreads, DrawingWhileTheTaskRuns) {
    const int n = 60;
    TarrayE vec(n + 1);
    for (int i = 1; i <= n; ++i)
        vec[i] = 3.0 * i + std::sin(1.3 * i);
    std::atomic<bool> done{false};
    Tpointspectrum r;
    std::thread task([&] {
        Tpointspectrumoptions o;
        o.shape = 2;
        o.threads = 2;
        r = pointspectrum(vec, n, o, Trunhooks{});
        done = true;
    });
    long draws = 0;
    bool inrange = true;
    while (!done.load() || draws < 1000) {
        const double u = uniformrandom();
        inrange = inrange && u > 0 && u < 1;
        ++draws;
    }
    task.join();
    EXPECT_TRUE(inrange);
    EXPECT_EQ(r.specN, 500);
    for (int i = 1; i <= 500; ++i)
        EXPECT_TRUE(r.sigvec[i] > 0 && r.sigvec[i] <= 1) << i;
}
