# Writes the CSV fixtures of the text import under tests/sheet/data/csv/: R's
# own write.csv and write.csv2 of a few samples of vegan's oribatid mites
# (mite.env with the Brachy counts of mite), with a note column whose texts
# hold line breaks, a comma, a semicolon and quotes, as a field note would.
# Run from the source root:  Rscript tests/sheet/gen_csv_fixtures.R
# (R 4.2.2, vegan 2.6-4). The files are kept in the tree.
library(vegan)
data(mite)
data(mite.env)
rows <- 1:6
d <- data.frame(mite.env[rows, c("SubsDens", "WatrCont", "Substrate", "Topo")],
                Brachy = mite$Brachy[rows],
                note = c("", "wet moss\nby the pool", "", "core 4, \"dry\"; cut", "two\nline\nbreaks", "plain"))
write.csv(d, "tests/sheet/data/csv/mite_notes.csv")
write.csv2(d, "tests/sheet/data/csv/mite_notes_csv2.csv")
