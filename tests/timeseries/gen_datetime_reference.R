# The Modified Julian Days pasted into datetime_test.cpp: R's Date counts days
# from 1970-01-01 in the proleptic Gregorian calendar, which is MJD 40587.
# Run: Rscript gen_datetime_reference.R
d <- c("2000-02-29", "1900-02-28", "1900-03-01", "2014-08-14", "1582-10-15", "1582-10-04", "0001-01-01",
       "1600-02-29", "2100-03-01", "2024-12-31", "1858-11-17", "9999-12-31", "1970-01-01", "1900-02-29")
cat(sprintf("%s %s\n", d, format(as.numeric(as.Date(d, "%Y-%m-%d")) + 40587)), sep = "")
