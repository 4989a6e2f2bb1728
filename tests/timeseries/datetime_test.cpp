// Dates and times typed as text, turned into numbers: the Modified Julian Day
// against R's Date (gen_datetime_reference.R), the parsers, and the worked
// conversions of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "timeseries/datetime.h"

namespace {

TEST(JuliandayTest, ModifiedJulianDays) {
    EXPECT_EQ(julianday(1858, 11, 17), 0);
    EXPECT_EQ(julianday(2000, 1, 1), 51544);
    EXPECT_EQ(julianday(2014, 8, 14), 56883);
    EXPECT_EQ(julianday(0, 1, 1), -678941);
    // Rscript gen_datetime_reference.R: as.numeric(as.Date(d, "%Y-%m-%d")) + 40587
    struct Case {
        int y, m, d;
        long long mjd;
    };
    for (const Case &c : {Case{2000, 2, 29, 51603}, {1900, 2, 28, 15078}, {1900, 3, 1, 15079}, {2014, 8, 14, 56883},
                          {1582, 10, 15, -100840}, {1582, 10, 4, -100851}, {1, 1, 1, -678575}, {1600, 2, 29, -94494},
                          {2100, 3, 1, 88128}, {2024, 12, 31, 60675}, {9999, 12, 31, 2973483}, {1970, 1, 1, 40587}}) {
        EXPECT_EQ(julianday(c.y, c.m, c.d), c.mjd) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_TRUE(validdate(c.y, c.m, c.d));
    }
    // R gives NA for 1900-02-29: not a day of the Gregorian calendar.
    EXPECT_FALSE(validdate(1900, 2, 29));
    EXPECT_FALSE(validdate(2014, 2, 31));
    EXPECT_TRUE(validdate(0, 2, 29));
    EXPECT_FALSE(validdate(2023, 4, 31));
    // A huge year does not overflow.
    EXPECT_GT(julianday(2147483646, 12, 31), 784000000000LL);
}

// Every day of the proleptic Gregorian calendar from year -6000 to 2100 has
// its own number, one more than the day before: anchored at R's 0001-01-01
// above, this is the calendar itself (the day before 0001-01-01 is 0/12/31,
// and so on down). Two published fixed points below year 0: Julian Day 0 is
// noon of -4713-11-24 in the proleptic Gregorian calendar (Meeus,
// Astronomical Algorithms, ch. 7), so its 0 h is MJD -2400001; and the
// Gregorian cycle of 400 years holds 146097 days.
TEST(JuliandayTest, EveryDayFromYearMinus6000To2100IsOneAfterTheDayBefore) {
    EXPECT_EQ(julianday(-4713, 11, 24), -2400001);
    int64_t before = julianday(-6000, 1, 1) - 1;
    int steps = 0, wrong = 0;
    for (int y = -6000; y <= 2100; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; validdate(y, m, d); ++d) {
                const int64_t day = julianday(y, m, d);
                if (day != before + 1 && ++wrong <= 5)
                    ADD_FAILURE() << y << "/" << m << "/" << d << ": " << day << " after " << before;
                before = day;
                ++steps;
            }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(julianday(2100, 12, 31) - julianday(-6000, 1, 1) + 1, steps);
    EXPECT_EQ(julianday(1, 1, 1) - julianday(0, 12, 31), 1);
    for (const int y : {-6000, -4713, -401, -100, -1, 0, 1600})
        EXPECT_EQ(julianday(y + 400, 3, 1) - julianday(y, 3, 1), 146097) << y;
    // The pairs: -100 is not a leap year, -6000 is (divisible by 400).
    EXPECT_EQ(julianday(-100, 3, 1) - julianday(-100, 2, 28), 1);
    EXPECT_EQ(julianday(-6000, 3, 1) - julianday(-6000, 2, 29), 1);
}

TEST(DatetimeParserTest, CodesOfTheFirstFailingPart) {
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    struct Case {
        const char *text;
        int ymd, dmy;
    };
    for (const Case &c : {Case{"2014/8/14", 0, 0}, {"2014-8-14", 1, 1}, {"2014/8", 2, 2}, {"x/8/14", 3, 5},
                          {"2014/x/14", 4, 4}, {"2014/8/x", 5, 3}, {"2147483647/1/1", 3, 5}, {"", 1, 1},
                          {"1.5/2/3", 3, 5}}) {
        EXPECT_EQ(split_year_month_day(c.text, y, m, d), c.ymd) << c.text;
        EXPECT_EQ(split_day_month_year(c.text, y, m, d), c.dmy) << c.text;
    }
    EXPECT_EQ(split_day_month_year("14/8/2014", y, m, d), 0);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20140814);
    EXPECT_EQ(split_hour_min("16:45", h, mi), 0);
    EXPECT_EQ(h * 100 + mi, 1645);
    EXPECT_EQ(split_hour_min("1645", h, mi), 1);
    EXPECT_EQ(split_hour_min("x:45", h, mi), 2);
    EXPECT_EQ(split_hour_min("16:45:00", h, mi), 3);
    EXPECT_EQ(split_hour_min_sec("16:45:32.76", h, mi, s), 0);
    EXPECT_DOUBLE_EQ(s, 32.76);
    EXPECT_EQ(split_hour_min_sec("16:45:32,5", h, mi, s), 0);
    EXPECT_DOUBLE_EQ(s, 32.5);
    EXPECT_EQ(split_hour_min_sec("16", h, mi, s), 1);
    EXPECT_EQ(split_hour_min_sec("16:45", h, mi, s), 2);
    EXPECT_EQ(split_hour_min_sec("a:45:1", h, mi, s), 3);
    EXPECT_EQ(split_hour_min_sec("16:b:1", h, mi, s), 4);
    EXPECT_EQ(split_hour_min_sec("16:45:c", h, mi, s), 5);
}

using V = std::vector<std::string>;

TEST(DatetimeConversionTest, WorkedCases) {
    using F = Tdateformat;
    using U = Ttimeunit;
    using Z = Ttimezero;
    struct Case {
        const char *what;
        V col1, col2;
        F f1, f2;
        U unit;
        Z zero;
        std::vector<double> expect;
    };
    const Case cases[] = {
        {"days", {"2014/8/14", "2014/8/15", "2014/9/14"}, {}, F::ymd, F::hms, U::days, Z::smallest, {0, 1, 31}},
        {"julian day", {"2000/1/1"}, {}, F::ymd, F::hms, U::days, Z::julianday, {2451544.5}},
        {"leap day", {"29/2/2000", "1/3/2000"}, {}, F::dmy, F::hms, U::days, Z::smallest, {0, 1}},
        {"date and time", {"2014/8/14", "2014/8/15"}, {"10:00", "08:00"}, F::ymd, F::hm, U::hours, Z::smallest, {0, 22}},
        {"time first", {"10:00", "08:00"}, {"2014/8/14", "2014/8/15"}, F::hm, F::ymd, U::hours, Z::smallest, {0, 22}},
        {"times only", {"16:45"}, {}, F::hm, F::hms, U::hours, Z::firstday, {16.75}},
        {"24:00", {"24:00", "12:00"}, {}, F::hm, F::hms, U::minutes, Z::smallest, {720, 0}},
        {"seconds", {"16:45:32.76", "16:45:30"}, {}, F::hms, F::hms, U::seconds, Z::smallest, {2.76, 0}},
        {"year 0", {"2014/8/14"}, {}, F::ymd, F::hms, U::years, Z::year0, {(56883.0 + 678941.0) / 365.2425}},
        {"first year", {"2014/1/3", "2013/12/31"}, {}, F::ymd, F::hms, U::days, Z::firstyear, {367, 364}},
    };
    for (const Case &c : cases) {
        const Ttimeconversion r = converttimes(c.col1, c.col2.empty() ? nullptr : &c.col2, c.f1, c.f2, c.unit, c.zero);
        ASSERT_EQ(r.error, "") << c.what;
        ASSERT_EQ(r.values.size(), c.expect.size()) << c.what;
        for (std::size_t i = 0; i < c.expect.size(); ++i)
            EXPECT_NEAR(r.values[i], c.expect[i], 1e-9 * std::max(1.0, std::fabs(c.expect[i]))) << c.what << " " << i;
    }
    EXPECT_NEAR(converttimes({"2014/8/14"}, nullptr, F::ymd, F::hms, U::years, Z::year0).values[0], 2014.618, 5e-4);
}

TEST(DatetimeConversionTest, Refusals) {
    using F = Tdateformat;
    struct Case {
        V col1, col2;
        F f1, f2;
        const char *message;
    };
    const Case cases[] = {
        {{"14/8/2014"}, {}, F::ymd, F::hm, "Illegal date"},
        {{"31/2/2014"}, {}, F::dmy, F::hm, "Illegal date"},
        {{"29/2/1900"}, {}, F::dmy, F::hm, "Illegal date"},
        {{"2014/13/1"}, {}, F::ymd, F::hm, "Illegal date"},
        {{"2014/8/14", ""}, {}, F::ymd, F::hm, "Illegal date"},
        {{"16:60"}, {}, F::hm, F::hm, "Illegal time"},
        {{"16:45:60"}, {}, F::hms, F::hm, "Illegal time"},
        {{"25:00"}, {}, F::hm, F::hm, "Illegal time"},
        {{"-1:00"}, {}, F::hm, F::hm, "Illegal time"},
        {{"2014/8/14"}, {"2014/8/14"}, F::ymd, F::dmy, "Can not have days in both columns or time in both columns"},
        {{"10:00"}, {"10:00"}, F::hm, F::hms, "Can not have days in both columns or time in both columns"},
        // Both lists on dates: only that message, though the cells are not dates.
        {{"x"}, {"y"}, F::ymd, F::ymd, "Can not have days in both columns or time in both columns"},
    };
    for (const Case &c : cases) {
        const Ttimeconversion r = converttimes(c.col1, c.col2.empty() ? nullptr : &c.col2, c.f1, c.f2,
                                               Ttimeunit::days, Ttimezero::smallest);
        EXPECT_EQ(r.error, c.message) << c.col1[0];
        EXPECT_TRUE(r.values.empty());
    }
    // The first refused row and its text, for the message that names them.
    const V dates = {"2014/8/14", "2014/8/15", "2014/2/30", "x"};
    const Ttimeconversion bad = converttimes(dates, nullptr, F::ymd, F::hm, Ttimeunit::days, Ttimezero::smallest);
    EXPECT_EQ(bad.errorrow, 2);
    EXPECT_EQ(bad.errorvalue, "2014/2/30");
    EXPECT_EQ(converttimes({"29/2/0"}, nullptr, F::dmy, F::hm, Ttimeunit::days, Ttimezero::smallest).error, "");
    EXPECT_EQ(converttimes({"29/2/2000"}, nullptr, F::dmy, F::hm, Ttimeunit::days, Ttimezero::smallest).error, "");
}

} // namespace
