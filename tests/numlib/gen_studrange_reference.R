# The table of PastAHundredAndTwentyDegreesOfFreedomTheDfStillCount in
# distributions_test.cpp: Rscript gen_studrange_reference.R (R 4.2).
# P(Q <= q) of the studentized range: R ptukey (Copenhaver and Holland 1988).
cases <- rbind(
  c(20, 121, qtukey(0.95, 20, 121)),
  c(3, 121, qtukey(0.95, 3, 121)),
  c(20, 120, qtukey(0.95, 20, 120)),
  c(20, 200, qtukey(0.95, 20, 200)),
  c(5, 500, qtukey(0.99, 5, 500)),
  c(10, 1000, qtukey(0.95, 10, 1000)),
  c(10, 1e4, qtukey(0.95, 10, 1e4)),
  c(4, 1e6, qtukey(0.9, 4, 1e6)),
  c(2, 1e9, 2.0),
  c(20, 121, 3.0),
  c(20, 121, 6.5))
for (i in 1:nrow(cases)) cat(sprintf("    {%.17g, %g, %g, %.17g},\n", cases[i,3], cases[i,2], cases[i,1], ptukey(cases[i,3], cases[i,1], cases[i,2])))
