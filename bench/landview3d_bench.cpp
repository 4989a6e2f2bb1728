// The 3D landmark view at 10,000 landmarks with a link ring through all of
// them (40,003 objects): building the scene, one score change (every object
// moved and turned, nothing created), and the frame drawn after a score
// change (the renderer's buffers refreshed). A score change should stay
// within 0.2 s. The frame needs OpenGL on a display: run under Xvfb (Mesa's
// llvmpipe),
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/zorv_bench --benchmark_filter=LandView3d
// without one the frame benchmark reports an error and the others still run.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdint>
#include <numeric>

#include "frames/sceneview3d.h"
#include "graph/scene3d.h"
#include "morphometrics/landview3d.h"

namespace {

Tlandshape3d landmarks(int k) {
    std::vector<double> reference(static_cast<std::size_t>(3 * k)), direction(reference.size());
    uint32_t s = 2463534242u;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s % 100000) / 1000.0;
    };
    for (std::size_t j = 0; j < reference.size(); ++j) {
        reference[j] = next();
        direction[j] = next() / 10 - 5;
    }
    return displacedshape(k, reference, direction);
}

Tlandmarklinks ring(int k) {
    std::vector<int> all(static_cast<std::size_t>(k));
    std::iota(all.begin(), all.end(), 1);
    return {all};
}

void BM_LandView3dBuild(benchmark::State &state) {
    const int k = static_cast<int>(state.range(0));
    const Tlandshape3d shape = landmarks(k);
    const Tlandmarklinks links = ring(k);
    Tscene3d scene;
    Tlandscene3d land;
    Tlandviewoptions options;
    for (auto _ : state) {
        land.plotpoints(scene, shape, links, Tlandspheres::grey, options);
        benchmark::DoNotOptimize(scene.objects.data());
    }
    state.counters["objects"] = static_cast<double>(scene.objects.size());
}
BENCHMARK(BM_LandView3dBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LandView3dScoreChange(benchmark::State &state) {
    const int k = static_cast<int>(state.range(0));
    const Tlandshape3d shape = landmarks(k);
    Tscene3d scene;
    Tlandscene3d land;
    Tlandviewoptions options;
    land.plotpoints(scene, shape, ring(k), Tlandspheres::grey, options);
    const std::size_t objects = scene.objects.size();
    for (auto _ : state) {
        options.score = options.score > 5 ? -5 : options.score + 0.1;
        land.setsticksize(scene, shape, options);
        benchmark::DoNotOptimize(scene.objects.data());
    }
    if (scene.objects.size() != objects)
        state.SkipWithError("a score change created objects");
    state.counters["objects"] = static_cast<double>(scene.objects.size());
}
BENCHMARK(BM_LandView3dScoreChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A widget application on the display in force; false when another benchmark
// already made a non-widget one.
bool widgetapp() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "zorv_bench";
        static char *argv[] = {arg0, nullptr};
        new QApplication(argc, argv); // lives until the process ends
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

void BM_LandView3dScoreFrame(benchmark::State &state) {
    if (!widgetapp() || !openglavailable()) {
        state.SkipWithError("needs a widget application with OpenGL");
        return;
    }
    const int k = static_cast<int>(state.range(0));
    const Tlandshape3d shape = landmarks(k);
    Tscene3d scene;
    Tlandscene3d land;
    Tlandviewoptions options;
    land.plotpoints(scene, shape, ring(k), Tlandspheres::grey, options);
    Tlandscene3d::setcamera(scene, -90, 20, 7);
    Tlandscene3d::setlight(scene, 120);
    Tsceneview viewport(scene);
    viewport.resize(800, 600);
    viewport.grabFramebuffer();
    if (!viewport.rendered()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        options.score = options.score > 5 ? -5 : options.score + 0.1;
        land.setsticksize(scene, shape, options);
        benchmark::DoNotOptimize(viewport.grabFramebuffer());
    }
}
BENCHMARK(BM_LandView3dScoreFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
