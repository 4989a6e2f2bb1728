/*
 * Turns cell texts into numbers in two stages: the split functions cut a text at its separators
 * and read the parts, then converttimes checks the ranges, finds the zero point and scales each
 * row to the unit. Dates become whole day numbers through julianday and clock times become
 * seconds, so the two combine by addition. The rows are all read before a value is computed,
 * because the zero point can depend on the earliest one. The first bad cell ends the conversion,
 * and values then stays empty.
 */
#include "timeseries/datetime.h"

#include <climits>
#include <cmath>
#include <optional>
#include <tuple>

#include "platform/numformat.h"

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A whole number; the largest 32-bit integer stands for "invalid" as in the
// conversions' default, so it is refused too.
bool wholenumber(std::string_view s, int &v) {
    int x = 0;
    if (!trystrtoint(trimmed(s), x) || x == INT_MAX)
        return false;
    v = x;
    return true;
}

// The three parts cut at the first two '/'; 0 or the code of the missing cut.
int cutdate(std::string_view s, std::string_view &a, std::string_view &b, std::string_view &c) {
    const auto p1 = s.find('/');
    if (p1 == std::string_view::npos)
        return 1;
    const auto p2 = s.find('/', p1 + 1);
    if (p2 == std::string_view::npos)
        return 2;
    // Further slashes stay in c, so "2020/1/2/3" leaves "2/3" there, which is then refused as a
    // number.
    a = s.substr(0, p1);
    b = s.substr(p1 + 1, p2 - p1 - 1);
    c = s.substr(p2 + 1);
    return 0;
}

struct Tdate {
    int y = 0, m = 0, d = 0;
    auto key() const { return std::tuple(y, m, d); }
};
struct Tclock {
    int h = 0, m = 0;
    double s = 0;
    auto key() const { return std::tuple(h, m, s); }
    double seconds() const { return 3600.0 * h + 60.0 * m + s; }
};

bool isdate(Tdateformat f) { return f == Tdateformat::ymd || f == Tdateformat::dmy; }

// Division rounded down: the calendar's cycles count whole centuries and
// years below zero too, where division toward zero would give two days of
// different years one day number.
int64_t floordiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

} // namespace

int64_t julianday(int64_t year, int64_t month, int64_t day, bool julian) {
    // January and February count as months 13 and 14 of the year before, so the leap day falls at
    // the end of the counted year and needs no special case.
    if (month == 1 || month == 2) {
        year -= 1;
        month += 12;
    }
    int64_t B = 0;
    if (!julian) {
        // The Gregorian correction drops the leap days of century years except every fourth: for
        // 1999, A = 19 and B = 2 - 19 + 4 = -13.
        const int64_t A = floordiv(year, 100);
        B = 2 - A + floordiv(A, 4);
    }
    // INT(365.25 (Y + 4716)) and INT(30.6001 (M + 1)) of the formula, taken
    // in whole numbers with the days of the four-year cycle rounded down.
    const int64_t y = year + 4716;
    // The last constant puts day 0 at 17 November 1858. For 1 January 2000, counted as month 13 of
    // 1999: 2450975 + 1678 + 428 + 1 - 13 - 2401525 = 51544.
    return 365 * y + floordiv(y, 4) + (306001 * (month + 1)) / 10000 + day + B - 2401525;
}

int split_year_month_day(std::string_view s, int &year, int &month, int &day) {
    std::string_view a, b, c;
    if (const int e = cutdate(s, a, b, c))
        return e;
    // Parts are stored as they are read, so after a nonzero code the earlier ones may already be
    // overwritten.
    if (!wholenumber(a, year))
        return 3;
    if (!wholenumber(b, month))
        return 4;
    if (!wholenumber(c, day))
        return 5;
    return 0;
}

int split_day_month_year(std::string_view s, int &year, int &month, int &day) {
    std::string_view a, b, c;
    if (const int e = cutdate(s, a, b, c))
        return e;
    // Read in the order of the text, so a bad day (5) is reported before a bad month (4) or year
    // (3).
    if (!wholenumber(a, day))
        return 5;
    if (!wholenumber(b, month))
        return 4;
    if (!wholenumber(c, year))
        return 3;
    return 0;
}

int split_hour_min(std::string_view s, int &hour, int &minute) {
    const auto p = s.find(':');
    if (p == std::string_view::npos)
        return 1;
    if (!wholenumber(s.substr(0, p), hour))
        return 2;
    if (!wholenumber(s.substr(p + 1), minute))
        return 3;
    return 0;
}

int split_hour_min_sec(std::string_view s, int &hour, int &minute, double &seconds) {
    const auto p1 = s.find(':');
    if (p1 == std::string_view::npos)
        return 1;
    const auto p2 = s.find(':', p1 + 1);
    if (p2 == std::string_view::npos)
        return 2;
    if (!wholenumber(s.substr(0, p1), hour))
        return 3;
    if (!wholenumber(s.substr(p1 + 1, p2 - p1 - 1), minute))
        return 4;
    double x = 0;
    if (!trystrtofloat(trimmed(s.substr(p2 + 1)), x) || x == 2147483647.0)
        return 5;
    seconds = x;
    return 0;
}

bool validdate(int64_t year, int month, int day) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    // 1900 is no leap year and 2000 is one. Negative years work too, since a remainder of zero
    // does not depend on the sign.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

Ttimeconversion converttimes(const std::vector<std::string> &col1, const std::vector<std::string> *col2,
                             Tdateformat f1, Tdateformat f2, Ttimeunit unit, Ttimezero zero) {
    Ttimeconversion r;
    const std::vector<std::string> *datecol = nullptr, *timecol = nullptr;
    Tdateformat df = Tdateformat::ymd, tf = Tdateformat::hm;
    // With one column the other pointer stays null, and the later steps test the pointers to see
    // which half of the value exists.
    if (col2 == nullptr) {
        (isdate(f1) ? datecol : timecol) = &col1;
        (isdate(f1) ? df : tf) = f1;
    } else {
        if (isdate(f1) == isdate(f2)) {
            r.error = "Can not have days in both columns or time in both columns";
            return r;
        }
        datecol = isdate(f1) ? &col1 : col2;
        timecol = isdate(f1) ? col2 : &col1;
        df = isdate(f1) ? f1 : f2;
        tf = isdate(f1) ? f2 : f1;
    }
    // The first column sets the row count: a shorter second one is read as empty cells, which are
    // refused, and extra rows in it are ignored.
    const std::size_t M = col1.size();
    std::vector<Tdate> dates(M);
    std::vector<Tclock> times(M);
    Tdate earliest;
    if (datecol != nullptr) {
        for (std::size_t i = 0; i < M; ++i) {
            const std::string_view cell = i < datecol->size() ? std::string_view((*datecol)[i]) : std::string_view();
            Tdate d;
            const int e = df == Tdateformat::ymd ? split_year_month_day(cell, d.y, d.m, d.d)
                                                 : split_day_month_year(cell, d.y, d.m, d.d);
            // A day past the month's end is refused rather than carried into
            // the next month.
            if (e > 0 || !validdate(d.y, d.m, d.d)) {
                r.error = "Illegal date";
                r.errorrow = static_cast<int>(i);
                r.errorvalue = std::string(cell);
                return r;
            }
            dates[i] = d;
            if (i == 0 || d.key() < earliest.key())
                earliest = d;
        }
    }
    Tclock smallest;
    if (timecol != nullptr) {
        bool any = false;
        for (std::size_t i = 0; i < M; ++i) {
            const std::string_view cell = i < timecol->size() ? std::string_view((*timecol)[i]) : std::string_view();
            Tclock c;
            const int e = tf == Tdateformat::hm ? split_hour_min(cell, c.h, c.m) : split_hour_min_sec(cell, c.h, c.m, c.s);
            if (e > 0 || c.h < 0 || c.h > 24 || c.m < 0 || c.m > 59 || c.s < 0 || c.s >= 60) {
                r.error = "Illegal time";
                r.errorrow = static_cast<int>(i);
                r.errorvalue = std::string(cell);
                return r;
            }
            times[i] = c;
            // Only times on the earliest date may set the smallest time, so the dates must all be
            // read before this loop. The test comes after the range check, so times on later days
            // are still validated.
            if (datecol != nullptr && dates[i].key() != earliest.key())
                continue;
            if (!any || c.key() < smallest.key())
                smallest = c;
            any = true;
        }
    }
    double Zd = 0, Zs = 0;
    switch (zero) {
    // For 2020/1/1 10:00 and 2020/1/2 9:00 the zero is 10:00 on the first day, and the second row
    // gives 1440 - 60 = 1380 minutes although its clock time is earlier.
    case Ttimezero::smallest:
        Zd = static_cast<double>(julianday(earliest.y, earliest.m, earliest.d));
        Zs = smallest.seconds();
        break;
    case Ttimezero::firstday: Zd = static_cast<double>(julianday(earliest.y, earliest.m, earliest.d)); break;
    case Ttimezero::firstyear: Zd = static_cast<double>(julianday(earliest.y, 1, 1)); break;
    case Ttimezero::year0: Zd = static_cast<double>(julianday(0, 1, 1)); break;
    // Subtracting this negative offset turns the Modified Julian Day into the Julian Day, so
    // 1858/11/17 gives 2400000.5 in days.
    case Ttimezero::julianday: Zd = -2400000.5; break;
    }
    r.values.resize(M);
    for (std::size_t i = 0; i < M; ++i) {
        // Without a date column D is 0 whatever the zero point, so only the smallest choice shifts
        // pure clock times.
        const double D =
            datecol != nullptr ? static_cast<double>(julianday(dates[i].y, dates[i].m, dates[i].d)) - Zd : 0.0;
        const double S = timecol != nullptr ? times[i].seconds() - Zs : 0.0;
        double v = 0;
        switch (unit) {
        // 365.2425 days is the mean Gregorian year, so a calendar year comes out only close to a
        // whole number: 365 days give about 0.9993.
        case Ttimeunit::years: v = (D + S / 86400) / 365.2425; break;
        case Ttimeunit::days: v = D + S / 86400; break;
        case Ttimeunit::hours: v = 24 * D + S / 3600; break;
        case Ttimeunit::minutes: v = 1440 * D + S / 60; break;
        case Ttimeunit::seconds: v = 86400 * D + S; break;
        }
        r.values[i] = v;
    }
    return r;
}
