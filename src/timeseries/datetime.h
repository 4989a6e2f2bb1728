// Dates and clock times typed as text, turned into one number per row: years,
// days, hours, minutes or seconds from a chosen zero point. Plain functions,
// no widgets: the window hands in the cell texts of one or two columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The Modified Julian Day (Julian Day - 2400000.5) of a date at 0 h, in the
// Gregorian calendar unless `julian`. 64 bits, so any typed year fits.
int64_t julianday(int64_t year, int64_t month, int64_t day, bool julian = false);

// The parsers: 0 when every part was read, else the code of the first part
// that failed (see each). Whole numbers are 32-bit decimal integers, the
// largest of them (2147483647) counting as invalid.
// "Y/M/D": 1 no "/", 2 no second "/", 3 year, 4 month, 5 day.
int split_year_month_day(std::string_view s, int &year, int &month, int &day);
// "D/M/Y": the same cuts and codes, day first.
int split_day_month_year(std::string_view s, int &year, int &month, int &day);
// "H:M": 1 no ":", 2 hour, 3 minute.
int split_hour_min(std::string_view s, int &hour, int &minute);
// "H:M:S.s": 1 no ":", 2 no second ":", 3 hour, 4 minute, 5 seconds (a
// decimal number).
int split_hour_min_sec(std::string_view s, int &hour, int &minute, double &seconds);

// True when day is a day of the month in the proleptic Gregorian calendar.
bool validdate(int64_t year, int month, int day);

// What a column holds (the items of the column lists, in order).
enum class Tdateformat { ymd = 0, dmy = 1, hm = 2, hms = 3 };
enum class Ttimeunit { years = 0, days = 1, hours = 2, minutes = 3, seconds = 4 };
enum class Ttimezero { smallest = 0, firstday = 1, firstyear = 2, year0 = 3, julianday = 4 };

struct Ttimeconversion {
    std::vector<double> values;
    std::string error; // the message when refused ("" on success)
    // For "Illegal date" and "Illegal time": the index of the first row
    // refused (0-based) and its cell's text; -1 for the other refusals.
    int errorrow = -1;
    std::string errorvalue;
};

// Converts the rows of one column (col2 empty) or two; f1 and f2 say what
// each holds. Refusals: "Can not have days in both columns or time in both
// columns", "Illegal date", "Illegal time".
Ttimeconversion converttimes(const std::vector<std::string> &col1, const std::vector<std::string> *col2,
                             Tdateformat f1, Tdateformat f2, Ttimeunit unit, Ttimezero zero);
