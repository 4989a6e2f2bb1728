/*
 * Holds the fixed table from which the Diversity and Timeseries windows are built, and answers
 * lookups in it. A window class finds its row by name in a linear search that ends the program on
 * a miss, while a caller that wants the whole set gets a span over the same static array. Both
 * hand out views of that array and not copies, so they stay valid while the program runs. The rows
 * are constant, so reading them needs no order of calls.
 */
#include "frames/windowtable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using K = Toutputkind;
using P = Tprogressdisplay;

// Pages shared by many windows.
#define PLOT_NUMBERS {{"Plot", K::graph, nullptr}, {"Numbers", K::grid, nullptr}}, 2
// Like the macro above, this fills two fields at once, the outputs and their count, so a row that
// uses it goes straight on to the bitmap width. The null tab makes tabbed() false, and the report
// fills the window. Entries of outputs that a row leaves out are zeroed, which reads as a grid
// without a caption; the count must therefore match the entries written, or such a blank entry
// would pass for a page.
#define REPORT {{nullptr, K::report, nullptr}}, 1

// clang-format off
const Twindowrow rows[] = {
    // class, unit, menu, entry, caption, help page, outputs, bitmap, white, P, Q, progress, bar, editable
    {"TdiversityForm", "diversityUnit", "Diversity", "Diversity indices", "Alpha diversity indices", "diversity.html",
     {{"Numbers", K::grid, "divGrid"}, {"Plot", K::graph, nullptr}}, 2, 378, 336, false, true, true, P::percentbar, 40, false},
    {"TquadratForm", "quadratUnit", "Diversity", "Quadrat richness", "Quadrat richness", "quadratrichness.html",
     REPORT, 0, 0, false, false, false, P::none, 40, false},
    {"TbetadivForm", "betadivUnit", "Diversity", "Beta diversity", "Beta diversity", "betadiversity.html",
     {{"Summary", K::report, nullptr}, {"Pairwise comparisons", K::grid, nullptr}}, 2, 0, 0, false, false, false, P::none, 40, false},
    {"TdistinctForm", "distinctUnit", "Diversity", "Taxonomic distinctness", "Taxonomic distinctness with pooled 95% conf.", "distinctness.html",
     {{nullptr, K::grid, "distinctGrid"}}, 1, 0, 0, false, false, false, P::none, 40, false},
    {"TrarefactForm", "rarefactUnit", "Diversity", "Individual rarefaction", "Individual rarefaction", "rarefaction.html",
     PLOT_NUMBERS, 381, 345, false, false, false, P::none, 40, false},
    {"TsamprarefactForm", "samprarefactUnit", "Diversity", "Sample rarefaction (Mao's tau)", "Sample rarefaction", "samprarefact.html",
     PLOT_NUMBERS, 381, 345, false, false, false, P::none, 40, false},
    {"TsheForm", "sheUnit", "Diversity", "SHE analysis", "SHE analysis", "she.html",
     PLOT_NUMBERS, 381, 345, false, false, false, P::none, 40, false},
    {"TdivcompareForm", "divcompareUnit", "Diversity", "Diversity permutation test", "Diversity permutation test", "diversityperm.html",
     {{nullptr, K::grid, "divpermGrid"}}, 1, 0, 0, false, true, true, P::percentbar, 78, false},
    {"TdivttestForm", "divttestUnit", "Diversity", "Diversity t test", "Diversity t tests", "diversityttest.html",
     REPORT, 0, 0, false, false, false, P::none, 40, false},
    {"TdivfamilyForm", "divfamilyUnit", "Diversity", "Diversity profiles", "Diversity profiles", "diversityprofiles.html",
     PLOT_NUMBERS, 381, 345, false, false, false, P::none, 40, false},

    {"TspectralForm", "spectralUnit", "Spectral analysis", "Simple periodogram", "Lomb periodogram", "periodogram.html",
     PLOT_NUMBERS, 419, 380, false, true, true, P::percentbar, 40, false},
    {"TredfitForm", "redfitUnit", "Spectral analysis", "REDFIT", "REDFIT spectral analysis", "redfit.html",
     PLOT_NUMBERS, 419, 380, true, true, true, P::percentbar, 40, false},
    {"TmultitaperForm", "multitaperUnit", "Spectral analysis", "Multitaper", "Multitaper spectral analysis", "multitaper.html",
     PLOT_NUMBERS, 419, 380, false, false, false, P::none, 40, false},
    {"TwalshForm", "walshUnit", "Spectral analysis", "Walsh transform", "Walsh-Hadamard transform", "walsh.html",
     PLOT_NUMBERS, 419, 380, false, false, false, P::none, 40, false},
    {"TstftForm", "stftUnit", "Spectral analysis", "Short-time Fourier", "Short-time Fourier transform", "stft.html",
     PLOT_NUMBERS, 419, 380, false, true, true, P::percentbar, 40, false},
    {"TwaveletForm", "waveletUnit", "Spectral analysis", "Wavelet transform", "Continuous wavelet transform", "wavelet.html",
     {{"Plot", K::graph, nullptr}, {"Numbers", K::grid, nullptr}, {"Filter", K::graph, nullptr}}, 3,
     419, 380, false, false, false, P::none, 40, false},
    {"TwaveletUnequalForm", "waveletUnequalUnit", "Spectral analysis", "Wavelets for unequal spacing", "Wavelets for unequally spaced data", "wavelet-unequal.html",
     PLOT_NUMBERS, 419, 380, false, true, true, P::percentbar, 40, false},
    {"TpointspectrumForm", "pointspectrumUnit", "Spectral analysis", "Point events spectrum", "Point events spectrum", "pointspectrum.html",
     PLOT_NUMBERS, 419, 380, false, true, true, P::plainbar, 40, false},

    {"TautocorrForm", "autocorrUnit", "Correlation", "Autocorrelation", "Autocorrelation", "autocorr.html",
     PLOT_NUMBERS, 419, 380, false, false, false, P::none, 40, false},
    {"TautoassocForm", "autoassocUnit", "Correlation", "Autoassociation", "Autoassociation", "autoassoc.html",
     PLOT_NUMBERS, 419, 380, false, true, true, P::busy, 40, false},
    {"TcrosscorrForm", "crosscorrUnit", "Correlation", "Cross correlation", "Cross correlation", "crosscorr.html",
     PLOT_NUMBERS, 419, 380, false, false, false, P::none, 40, false},
    {"TmantelcorrForm", "mantelcorrUnit", "Correlation", "Mantel correlogram", "Mantel correlogram", "mantelcorr.html",
     {{"Plot", K::graph, nullptr}, {"Numbers", K::grid, nullptr}, {"Spectrum", K::graph, nullptr},
      {"Numbers", K::grid, nullptr}, {"Scalogram", K::graph, nullptr}}, 5,
     419, 380, false, false, false, P::none, 40, false},

    {"TrunsForm", "runsUnit", "Timeseries", "Runs test", "Runs test", "runstest.html",
     REPORT, 0, 0, false, false, false, P::none, 40, false},
    {"TmannkendallForm", "mannkendallUnit", "Timeseries", "Mann-Kendall trend test", "Mann-Kendall trend test", "mannkendall.html",
     REPORT, 0, 0, false, false, false, P::none, 40, false},
    {"TpointeventsForm", "pointeventsUnit", "Timeseries", "Point events", "Point events", "pointevents.html",
     REPORT, 0, 0, false, false, false, P::none, 40, false},
    {"TmarkovForm", "markovUnit", "Timeseries", "Markov chain", "Markov chain", "markov.html",
     {{nullptr, K::grid, nullptr}}, 1, 0, 0, false, false, false, P::none, 40, false},
    {"TarmaForm", "armaUnit", "Timeseries", "ARMA", "ARMA models", "arma.html",
     {{"Plot", K::graph, nullptr}, {"Residuals", K::grid, nullptr}, {"Coefficients", K::grid, nullptr},
      {"Optimization", K::grid, nullptr}}, 4,
     448, 416, false, false, false, P::none, 40, true},
    {"TsmoothForm", "smoothUnit", "Timeseries", "Simple smoothers", "Simple smoothers", "smooth.html",
     PLOT_NUMBERS, 381, 345, false, false, false, P::none, 40, false},
    {"TfilterForm", "filterUnit", "Timeseries", "FIR filter", "FIR filter", "firfilter.html",
     PLOT_NUMBERS, 448, 416, false, false, false, P::none, 40, false},
    {"TinsolationForm", "insolationUnit", "Timeseries", "Insolation", "Insolation", "insolation.html",
     {{"Control", K::options, nullptr}, {"Output", K::grid, nullptr}}, 2, 0, 0, false, false, false, P::none, 40, true},
    {"TtimetransForm", "timetransUnit", "Timeseries", "Date/time conversion", "Time transformation", "datetime.html",
     {{nullptr, K::grid, "timeGrid"}}, 1, 0, 0, false, false, false, P::none, 40, true},
};
// clang-format on

#undef PLOT_NUMBERS
#undef REPORT

} // namespace

// Adds up the comparisons, where a true counts 1 and a false 0. pages() ends at noutputs, so the
// zeroed entries behind it are not looked at. The row of TmantelcorrForm has the pages Plot,
// Numbers, Spectrum, Numbers and Scalogram, which gives 1 + 0 + 1 + 0 + 1 = 3, just what maxgraphs
// allows. A window with a report alone gives 0.
int Twindowrow::graphs() const {
    int n = 0;
    for (const Toutput &o : pages())
        n += o.kind == Toutputkind::graph;
    return n;
}

// The array converts to a span of its own length, so a row added to the table is included with no
// count to change here. The order is that of the table.
std::span<const Twindowrow> divtimewindows() { return rows; }

// Compares the text and not the pointers, since equal names in different source files may lie at
// different addresses. The match is exact, leading T included: "TspectralForm" finds its row,
// "spectralForm" does not. The name must not be null, as strcmp reads it at once. The result
// refers to the table's own row, so a caller may keep it.
const Twindowrow &divtimewindow(const char *classname) {
    for (const Twindowrow &r : rows)
        if (std::strcmp(r.classname, classname) == 0)
            return r;
    // The name is printed first because abort() gives no hint of which class asked. As abort()
    // does not return, no path leaves the function without a row.
    std::fprintf(stderr, "no window row for %s\n", classname);
    std::abort();
}
