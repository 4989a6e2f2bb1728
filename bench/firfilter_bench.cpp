// The equiripple design at 255 taps with its response (what every change of
// a setting in the FIR filter window computes): the default lowpass and a
// bandpass. Anchor: bench/firfilter_anchor.py, scipy.signal.remez with the
// same bands (compiled C, the same exchange). And the window's whole answer
// to a change of a spin box at 255 taps with a series of 500 values: the
// design, the response table filled twice, the graph built and painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <cmath>
#include <memory>

#include "guiapp.h"
#include "timeseries/filterUnit.h"
#include "timeseries/firfilter.h"

namespace {

void BM_firdesign(benchmark::State &state) {
    Tfiltersettings s;
    s.tapn = 255;
    if (state.range(0) == 0) {
        s.type = Tfiltertype::lowpass; // (0, 0.1), (0.12, 0.5)
    } else {
        s.type = Tfiltertype::bandpass; // (0, 0.065), (0.09, 0.21), (0.235, 0.5)
        s.startfreq = 0.09;
        s.endfreq = 0.21;
        s.transition = 0.025;
    }
    for (auto _ : state) {
        const Tfirdesign d = designfilter(s);
        benchmark::DoNotOptimize(d.h.data());
    }
}
// 0: lowpass, 1: bandpass.
BENCHMARK(BM_firdesign)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window shown offscreen at 255 taps on the response in dB, the default
// lowpass (0) or the bandpass above (1); each iteration moves "To" by one
// step and back, as the spin box's arrows do, and lets the window repaint.
void BM_firwindowchange(benchmark::State &state) {
    if (!ensurewidgetapp()) {
        state.SkipWithError("needs a widget application: run this benchmark alone");
        return;
    }
    auto w = std::make_unique<TfilterForm>(nullptr);
    w->vec = TarrayE(501);
    for (int i = 1; i <= 500; ++i)
        w->vec[i] = std::sin(0.7 * i) + 0.3 * i;
    w->vecout = w->vec;
    w->colname = "x";
    const bool bandpass = state.range(0) == 1;
    w->settings.startfreq = bandpass ? 0.09 : 0;
    w->settings.endfreq = bandpass ? 0.21 : 0.1;
    w->settings.transition = bandpass ? 0.025 : 0.02;
    w->settings.tapn = 255;
    w->plotCombo->setCurrentIndex(1); // "Filter response, log"
    w->filtertypeCombo->setCurrentIndex(bandpass ? 2 : 0);
    w->computeFilter(nullptr); // the design, as the window's task
    while (w->processing)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    w->columnsplot();
    w->show();
    QApplication::processEvents();
    bool up = true;
    for (auto _ : state) {
        w->toSpin->setValue(up ? w->settings.endfreq + 0.002 : w->settings.endfreq - 0.002);
        QApplication::processEvents();
        while (w->processing) // the new design's task and its hand-back
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        up = !up;
    }
    state.counters["taps"] = static_cast<double>(w->design.h.size());
    state.counters["rows"] = static_cast<double>(w->design.specN);
}
BENCHMARK(BM_firwindowchange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
