// A sheet of a million rows through the main window, offscreen: pasting
// 1,000,000 x 10 numbers from the clipboard and sorting the rows by a column,
// each with the undo snapshot the command takes. The counters give the
// process's memory in MB: before the command, after it, and its peak.
#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QGuiApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/mainUnit.h"
#include "guiapp.h"
#include "sheet/sheet.h"

namespace {

constexpr int bigrows = 1000000, bigcols = 10;

double residentmb() {
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double peakmb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Numbers of up to eight characters, as a column of measurements pasted from
// a spreadsheet.
void putbigtable() {
    std::string text;
    text.reserve(static_cast<std::size_t>(bigrows) * bigcols * 9);
    for (int r = 0; r < bigrows; ++r) {
        for (int c = 0; c < bigcols; ++c) {
            if (c > 0)
                text += '\t';
            text += std::to_string((r * 7919 + c * 104729) % 100000);
            text += ".25";
        }
        text += "\r\n";
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::unique_ptr<TmainForm> pastedform() {
    auto form = std::make_unique<TmainForm>();
    form->sheetview().setfocus(firstdatacol, firstdatarow);
    form->pasteButtonClick();
    return form;
}

void BM_PasteMillionRows(benchmark::State &state) {
    ensureguiapp();
    putbigtable();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TmainForm>();
        form->sheetview().setfocus(firstdatacol, firstdatarow);
        const double before = residentmb();
        state.ResumeTiming();
        form->pasteButtonClick();
        state.PauseTiming();
        state.counters["MB_before"] = before;
        state.counters["MB_after"] = residentmb();
        state.counters["MB_peak"] = peakmb();
        if (form->sheet.rowcount() != bigrows + firstdatarow)
            state.SkipWithError("the table was not pasted whole");
        form->live().marksaved(form->pathname());
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_SortMillionRows(benchmark::State &state) {
    ensureguiapp();
    putbigtable();
    auto form = pastedform();
    QGuiApplication::clipboard()->clear();
    for (auto _ : state) {
        form->sheetview().selectcells(TgridRect{firstdatacol + 1, firstdatarow, firstdatacol + 1, firstdatarow});
        const double before = residentmb();
        form->sortascMenuItemClick();
        state.counters["MB_before"] = before;
        state.counters["MB_after"] = residentmb();
        state.counters["MB_peak"] = peakmb();
    }
    form->live().marksaved(form->pathname());
}
BENCHMARK(BM_SortMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
