# Reference values of the plot windows' tests that come from R, printed for
# pasting into plotwindows_gui_test.cpp. Run: Rscript tests/plots/gen_plots_reference.R
options(digits = 17)
# Clopper-Pearson limits of the histogram table, as counts: the counts of
# numpy.histogram in gen_plots_reference.py, n = 15 known values.
for (k in c(4, 5, 3, 2)) print(c(k, binom.test(k, 15)$conf.int * 15))
# Quartiles of group "a" by interpolation (Hyndman and Fan definition 6).
a <- c(2.1, 3.4, 1.9, 5.6, 4.2, 3.3, 2.8, 7.1)
print(quantile(a, c(.25, .5, .75), type = 6))
