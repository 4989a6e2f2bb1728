// The point events spectrum without a window: R and the mean phase against
// R's circular package and a script of the wrapping weights
// (pointspectrum_reference.R), the periods of four events, strictly
// periodic events, the wrapping weight at whole cycles, row order, the
// simulated series, the 95% level from a stub source on one thread and on
// four, the hooks, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/rtlrandom.h"
#include "timeseries/pointspectrum.h"
#include "support/runclocks.h"

namespace {

using Tcells = std::vector<std::optional<double>>;
Tcolumns columns(const std::vector<Tcells> &cols) {
    Tcolumns c;
    for (const Tcells &cells : cols) {
        auto col = std::make_unique<Tcolumn>();
        col->name = "c";
        col->nall = static_cast<int>(cells.size());
        col->vec = TarrayE(col->nall + 1);
        for (int i = 1; i <= col->nall; ++i)
            col->vec[i] = cells[static_cast<std::size_t>(i - 1)].value_or(MISSING);
        c.columnlist.push_back(std::move(col));
    }
    c.numcolumns = static_cast<int>(cols.size());
    return c;
}

// A stub of uniforms: the run-time generator's sequence from a seed.
struct Tstub {
    Trtlstream s;
    explicit Tstub(uint32_t seed) { s.state = seed; }
    Trunhooks hooks() {
        Trunhooks h;
        h.uniforms = [this](double *out, int32_t count) {
            for (int32_t i = 0; i < count; ++i)
                out[i] = s.next();
        };
        return h;
    }
};

const Tcells events = {0.3, 2.2, 3.1, 5.0, 7.4, 8.1, 9.9, 12.6, 13.0, 15.2, 17.7, 18.4, 21.0, 23.3, 24.1, 26.5};

Tpointspectrum spectrum(const Tcells &cells, bool wrap, uint32_t seed = 1, int shape = 1, int threads = 1) {
    TarrayE vec;
    int n = 0;
    EXPECT_EQ(pointspectrumtimes(columns({cells}), vec, n), Tpointspectrumerror::none);
    Tstub stub(seed);
    Tpointspectrumoptions o;
    o.wrap = wrap;
    o.shape = shape;
    o.threads = threads;
    return pointspectrum(vec, n, o, stub.hooks());
}

// Against pointspectrum_reference.R: period, rho.circular and the
// mean.circular phase as a time (wrapping off), the weighted R and phase
// (wrapping on).
TEST(PointSpectrum, AgainstCircular) {
    struct Tref {
        int i;
        double P, R, phase, Rw, phasew;
    };
    const Tref refs[] = {
        {1, 1.76064, 0.073595283997287292, 0.30275922950056938, 0.080669331966635616, 0.29082736444899981},
        {37, 2.2636799999999999, 0.13511684643587585, 0.93481575035383924, 0.11443172624952712, 0.96954799407289971},
        {123, 3.4653866666666664, 0.081856210595399007, -0.42634616776060336, 0.11629320598757933,
         -0.43302453934261292},
        {250, 5.2400000000000002, 0.21502077450590062, 2.5047656677302732, 0.21502077450590062, 2.5047656677302736},
        {377, 7.0146133333333331, 0.056869242613484132, 2.305783857196591, 0.016452288910776863,
         -0.50829866280646629},
        {499, 8.71936, 0.070599621470388271, 0.24016895579972669, 0.040720559192055333, 0.17618858303741503},
        {500, 8.7333333333333325, 0.068856325036183469, 0.22159950528051736, 0.038913250883933222,
         0.1566183399673251},
    };
    const Tpointspectrum off = spectrum(events, false), on = spectrum(events, true);
    ASSERT_EQ(off.specN, 500);
    for (const Tref &r : refs) {
        EXPECT_NEAR(off.periodvec[r.i], r.P, 1e-12) << r.i;
        EXPECT_NEAR(off.Rvec[r.i], r.R, 1e-12) << r.i;
        EXPECT_NEAR(off.phasevec[r.i], r.phase, 1e-10) << r.i;
        EXPECT_NEAR(on.Rvec[r.i], r.Rw, 1e-12) << r.i;
        EXPECT_NEAR(on.phasevec[r.i], r.phasew, 1e-10) << r.i;
    }
}

// Four events: every period is T/3; rows in any order, with blanks, give
// the same result.
TEST(PointSpectrum, FourEventsAndRowOrder) {
    const Tpointspectrum r = spectrum({2, 5, 9, 11}, true);
    for (int i = 1; i <= 500; ++i)
        EXPECT_NEAR(r.periodvec[i], 3, 1e-15);
    const Tpointspectrum a = spectrum(events, true, 5);
    Tcells shuffled(events.rbegin(), events.rend());
    shuffled.insert(shuffled.begin() + 3, std::nullopt);
    const Tpointspectrum b = spectrum(shuffled, true, 5);
    EXPECT_EQ(a.Rvec, b.Rvec);
    EXPECT_EQ(a.phasevec, b.phasevec);
    EXPECT_EQ(a.sigvec, b.sigvec);
}

// Events at multiples of P give R = 1 with and without the correction; a
// span that is a whole number of periods down-weights nothing.
TEST(PointSpectrum, PeriodicEventsAndWholeCycles) {
    const double P = 2.5;
    std::vector<double> s = {0, 2 * P, 3 * P, 7 * P, 9 * P, 10.0 * P + 0.9};
    for (bool wrap : {false, true}) {
        double S = 0, C = 0;
        pointphases(s.data(), 5, P, 9 * P + 1.1, wrap, S, C);
        EXPECT_NEAR(std::hypot(S, C), 1, 1e-12) << wrap;
    }
    // T = 4 P: w = 0, so the weighted and plain means agree.
    const std::vector<double> u = {0, 0.7, 3.1, 4.4, 6.0, 10};
    double S1 = 0, C1 = 0, S2 = 0, C2 = 0;
    pointphases(u.data(), 6, P, 4 * P, true, S1, C1);
    pointphases(u.data(), 6, P, 4 * P, false, S2, C2);
    EXPECT_EQ(S1, S2);
    EXPECT_EQ(C1, C2);
}

// Shapes 2 and 3 run from 0 to T exactly, drawing n deviates of k uniforms;
// shape 1 spreads n uniforms over [0, T).
TEST(PointSpectrum, SimulatedSeries) {
    for (int shape : {1, 2, 3}) {
        Tstub stub(9);
        std::vector<double> s(20);
        pointspectrumseries(shape, 20, 7.5, stub.hooks(), s.data());
        EXPECT_EQ(stub.s.draws, 20 * shape) << shape;
        if (shape > 1) {
            EXPECT_EQ(s.front(), 0);
            EXPECT_EQ(s.back(), 7.5);
            EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
        }
        for (double v : s) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 7.5);
        }
    }
}

// The level is the 950th of the 1000 sorted simulated R, the series drawn
// from the stub in order; the same on four threads.
TEST(PointSpectrum, LevelFromAStubSource) {
    for (int shape : {1, 3}) {
        const Tpointspectrum r = spectrum(events, true, 77, shape, 1);
        const Tpointspectrum r4 = spectrum(events, true, 77, shape, 4);
        EXPECT_EQ(r4.sigvec, r.sigvec);
        Tstub stub(77);
        const Trunhooks h = stub.hooks();
        const int n = static_cast<int>(events.size());
        const double T = 26.5 - 0.3;
        std::vector<std::vector<double>> sims(1000, std::vector<double>(static_cast<std::size_t>(n)));
        for (auto &s : sims)
            pointspectrumseries(shape, n, T, h, s.data());
        for (int i : {1, 200, 500}) {
            std::vector<double> R;
            for (const auto &s : sims) {
                double S = 0, C = 0;
                pointphases(s.data(), n, r.periodvec[i], T, true, S, C);
                R.push_back(std::sqrt(S * S + C * C));
            }
            std::sort(R.begin(), R.end());
            EXPECT_EQ(r.sigvec[i], R[949]) << shape << " " << i;
        }
    }
}

TEST(PointSpectrum, HooksAndRefusals) {
    TarrayE vec;
    int n = 0;
    ASSERT_EQ(pointspectrumtimes(columns({events}), vec, n), Tpointspectrumerror::none);
    Tstub stub(2);
    Trunhooks h = stub.hooks();
    std::vector<int> heard;
    h.progress = [&](int p) {
        heard.push_back(p);
        return p < 50;
    };
    // Asked by time: with a clock that moves at every reading, before every
    // simulation, so the stop comes at the 500th of 1000.
    h.clock = steppingclock();
    EXPECT_TRUE(pointspectrum(vec, n, {}, h).stopped);
    EXPECT_EQ(heard.size(), 500u);
    EXPECT_EQ(heard.back(), 50);
    struct Tcase {
        std::vector<Tcells> cols;
        Tpointspectrumerror e;
    };
    const Tcase cases[] = {
        {{{1, 2, 3, 4}, {1, 2, 3, 4}}, Tpointspectrumerror::toomanycolumns},
        {{{1, 2, std::nullopt, 4}}, Tpointspectrumerror::toofew},
        {{{3, 3, 3, 3, 3}}, Tpointspectrumerror::allequal},
    };
    for (const Tcase &c : cases)
        EXPECT_EQ(pointspectrumtimes(columns(c.cols), vec, n), c.e);
    EXPECT_STREQ(pointspectrummessage(Tpointspectrumerror::toomanycolumns),
                 "One column of event times must be selected");
    EXPECT_STREQ(pointspectrummessage(Tpointspectrumerror::toofew), "At least 4 event times required");
    EXPECT_STREQ(pointspectrummessage(Tpointspectrumerror::allequal), "Event times must not all be equal");
}

} // namespace
