// The 3D scatter plot with n points of four columns, every row a "Star" (the
// heaviest marker: four cylinders, a stick and a segment per point): building
// the scene, the first frame (the renderer's buffers built and drawn) and a
// camera change (drawn again, nothing rebuilt). Time should grow linearly in
// n; a camera change at 10,000 points should stay within 0.2 s. The frames
// need OpenGL on a display: run under Xvfb (Mesa's llvmpipe),
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/zorv_bench --benchmark_filter=Plot3d
// without one the frame benchmarks report an error and the build still runs.
// peak_MB is the process's peak resident size after the run.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/resource.h>

#include <cstdint>

#include "frames/sceneview3d.h"
#include "plots/plot3d.h"

namespace {

Tplot3dpoints stars(int n) {
    Tplot3dpoints p;
    p.num = n;
    p.hasbubble = true;
    for (TarrayE *v : {&p.vecx, &p.vecy, &p.vecz, &p.vecbub})
        v->setlength(n + 1);
    p.colors.setlength(n + 1);
    uint32_t s = 2463534242u;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s % 100000) / 1000.0;
    };
    p.minw = 2147483647;
    p.maxw = -2147483647;
    for (int j = 1; j <= n; ++j) {
        p.vecx[j] = next();
        p.vecy[j] = next();
        p.vecz[j] = next();
        p.vecbub[j] = next();
        p.minw = std::min(p.minw, p.vecbub[j]);
        p.maxw = std::max(p.maxw, p.vecbub[j]);
        p.colors[j] = 0xFF000000u | (s & 0xFFFFFFu);
        p.symbols.emplace_back("Star");
    }
    p.names[0] = "x";
    p.names[1] = "y";
    p.names[2] = "z";
    return p;
}

double peakmb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// A widget application on the display in force; false when another benchmark
// already made a non-widget one or there is no display with OpenGL.
bool widgetapp() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "zorv_bench";
        static char *argv[] = {arg0, nullptr};
        new QApplication(argc, argv); // lives until the process ends
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

void BM_Plot3dBuild(benchmark::State &state) {
    const Tplot3dpoints p = stars(static_cast<int>(state.range(0)));
    Tplot3dview view;
    view.type = Tplot3dtype::bubblessticks;
    view.lines = true;
    Tscene3d scene;
    for (auto _ : state) {
        plotpoints(scene, p, view);
        benchmark::DoNotOptimize(scene.objects.data());
    }
    state.counters["objects"] = static_cast<double>(scene.objects.size());
    state.counters["peak_MB"] = peakmb();
}
BENCHMARK(BM_Plot3dBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// first: every frame rebuilds the buffers as the first frame of a scene does;
// otherwise only the camera moves between frames.
void frames(benchmark::State &state, bool first) {
    if (!widgetapp() || !openglavailable()) {
        state.SkipWithError("needs a widget application with OpenGL");
        return;
    }
    const Tplot3dpoints p = stars(static_cast<int>(state.range(0)));
    Tplot3dview view;
    view.type = Tplot3dtype::bubblessticks;
    view.lines = true;
    Tscene3d scene;
    plotpoints(scene, p, view);
    scene.camera.position = orbitposition(-90, 20, 4);
    Tsceneview viewport(scene);
    viewport.resize(800, 600);
    viewport.grabFramebuffer();
    if (!viewport.rendered()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    double azimuth = -90;
    for (auto _ : state) {
        if (first)
            scene.objectschanged();
        else
            scene.camera.position = orbitposition(azimuth += 1, 20, 4);
        benchmark::DoNotOptimize(viewport.grabFramebuffer());
    }
    state.counters["rebuilds"] = viewport.rebuilds();
    state.counters["peak_MB"] = peakmb();
}

void BM_Plot3dFirstFrame(benchmark::State &state) { frames(state, true); }
void BM_Plot3dCameraChange(benchmark::State &state) { frames(state, false); }
BENCHMARK(BM_Plot3dFirstFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plot3dCameraChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
