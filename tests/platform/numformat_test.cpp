#include "platform/numformat.h"

#include <gtest/gtest.h>

#include "support/separator.h"
#include "support/testlocale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Formatcase {
    double x;
    const char *dot;   // with '.' as separator
    const char *comma; // with ','
};

// Expected texts: Python 3.11 format(x, '.15G'), the C general format, with
// the exponent's "+" and leading zeros dropped ("1E-05" -> "1E-5").
const Formatcase formatcases[] = {
    {3, "3", "3"},
    {2.5, "2.5", "2,5"},
    {-0.5, "-0.5", "-0,5"},
    {100, "100", "100"},
    {1234.5, "1234.5", "1234,5"},
    {2147483647.0, "2147483647", "2147483647"},
    {0.0001, "0.0001", "0,0001"},
    {0.000123456789, "0.000123456789", "0,000123456789"},
    {0.00001, "1E-5", "1E-5"},
    {-1.5e-7, "-1.5E-7", "-1,5E-7"},
    {1e14, "100000000000000", "100000000000000"},
    {1e15, "1E15", "1E15"},
    {999999999999999.9, "1E15", "1E15"}, // rounding to 15 digits carries into the exponent
    {123456789012345.6, "123456789012346", "123456789012346"},
    {1.2345678901234568e20, "1.23456789012346E20", "1,23456789012346E20"},
    {0.1 + 0.2, "0.3", "0,3"},
    {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
    {2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
    {1e308, "1E308", "1E308"},
    {5e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
    {0.0, "0", "0"},
    {-0.0, "0", "0"},
};

TEST(Floattostr, GeneralFormatWithFifteenDigitsInBothLocales) {
    for (const auto &c : formatcases) {
        SCOPED_TRACE(c.dot);
        {
            Separator s('.');
            EXPECT_EQ(floattostr(c.x), c.dot);
        }
        {
            Separator s(',');
            EXPECT_EQ(floattostr(c.x), c.comma);
        }
    }
}

// The general format by its definition, as the reference the formatter is
// held to: the value's exact decimal expansion (767 significant digits
// hold any double), rounded half away from zero to `digits` digits, then
// laid out in fixed notation for exponents -4 to digits - 1 and in
// scientific notation otherwise, trailing zeros dropped. For finite
// non-zero values below 1e308, where the largest double's rule never acts.
struct Texactdecimal {
    std::string digits; // d.ddd... without the point
    int exponent = 0;
    bool negative = false;
};

Texactdecimal exactdecimal(double x) {
    char buf[820];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 780);
    const char *e = std::find(buf, res.ptr, 'e');
    Texactdecimal d;
    for (const char *p = buf; p < e; ++p)
        if (*p != '.')
            d.digits += *p;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), res.ptr, d.exponent);
    d.negative = x < 0;
    return d;
}

std::string generalbydefinition(const Texactdecimal &x, int digits, char separator) {
    const std::string &all = x.digits;
    int exponent = x.exponent;
    std::string m = all.substr(0, static_cast<std::size_t>(digits));
    if (all[static_cast<std::size_t>(digits)] >= '5') {
        int k = digits - 1;
        while (k >= 0 && m[static_cast<std::size_t>(k)] == '9')
            m[static_cast<std::size_t>(k--)] = '0';
        if (k < 0) {
            m = "1" + m.substr(1);
            ++exponent;
        } else {
            ++m[static_cast<std::size_t>(k)];
        }
    }
    while (m.size() > 1 && m.back() == '0')
        m.pop_back();
    const int n = static_cast<int>(m.size());
    std::string out = x.negative ? "-" : "";
    if (exponent < -4 || exponent >= digits) {
        out += m.substr(0, 1);
        if (n > 1)
            out += separator + m.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (exponent >= 0) {
        out += m.substr(0, static_cast<std::size_t>(std::min(n, exponent + 1)));
        out.append(static_cast<std::size_t>(std::max(0, exponent + 1 - n)), '0');
        if (n > exponent + 1)
            out += separator + m.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        out += "0";
        out += separator;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += m;
    }
    return out;
}

// Values where a formatter that takes its digits from the shortest form
// could go wrong: every binade (random bits), subnormals, the ends of the
// range, decimals of 1 to 17 digits with their neighbouring doubles and the
// points halfway between two such decimals (the rounding boundaries) with
// theirs, and the powers of ten with theirs (where the exponent changes).
std::vector<double> awkwardvalues() {
    std::vector<double> v;
    auto add = [&](double x) {
        if (std::isfinite(x) && x != 0 && std::fabs(x) < 1e308)
            for (const double y : {x, -x, std::nextafter(x, 0.0), std::nextafter(x, 2 * x)})
                if (std::isfinite(y) && y != 0 && std::fabs(y) < 1e308)
                    v.push_back(y);
    };
    auto decimal = [](uint64_t mantissa, int exponent) {
        const std::string t = std::to_string(mantissa) + "e" + std::to_string(exponent);
        double x = 0;
        std::from_chars(t.data(), t.data() + t.size(), x);
        return x;
    };
    std::mt19937_64 g(190);
    for (int i = 0; i < 1000; ++i) {
        const uint64_t bits = g();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        add(x);
    }
    for (int i = 0; i < 1000; ++i) {
        const int nd = 1 + static_cast<int>(g() % 17);
        uint64_t low = 1;
        for (int k = 1; k < nd; ++k)
            low *= 10;
        const uint64_t m = low + g() % (9 * low);
        const int exponent = static_cast<int>(g() % 640) - 330;
        add(decimal(m, exponent));
        add(decimal(m * 10 + 5, exponent - 1)); // halfway between m and m + 1
    }
    for (int e = -323; e < 308; ++e)
        add(decimal(1, e));
    for (const double x : {std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 1e-300,
                           1e300, 0.1 + 0.2, 2.5, 0.125, 9.999999999999995e99, 9.9999999999999995e-100})
        add(x);
    return v;
}

// The text of every awkward value at every number of digits is the one its
// exact value rounds to, in both locales.
TEST(Floattostrg, EveryDigitCountMatchesTheExactRounding) {
    const std::vector<double> values = awkwardvalues();
    std::vector<Texactdecimal> exact;
    for (const double x : values)
        exact.push_back(exactdecimal(x));
    for (const char *locale : testlocales) {
        SCOPED_TRACE(locale);
        const Testlocale guard(locale);
        const char separator = decimalseparator();
        int wrong = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double x = values[i];
            for (int digits = 1; digits <= 17 && wrong < 10; ++digits) {
                const std::string expected = generalbydefinition(exact[i], digits, separator);
                const std::string got = floattostrg(x, digits);
                if (got != expected) {
                    ++wrong;
                    ADD_FAILURE() << std::hexfloat << x << " to " << digits << " digits: " << got << ", not "
                                  << expected;
                }
            }
        }
    }
    EXPECT_EQ(floattostr(-0.0), "0");
}

// The files whose format defines the decimal point get the general format
// with a point whatever the program's separator and the C library's locale,
// and the RASC depth fields a fixed one.
TEST(Floattostrpoint, PointInEveryLocale) {
    for (const char *locale : testlocales) {
        SCOPED_TRACE(locale);
        const Testlocale guard(locale);
        for (const auto &c : formatcases) {
            SCOPED_TRACE(c.dot);
            EXPECT_EQ(floattostrpoint(c.x), c.dot);
        }
        EXPECT_EQ(floattostrpoint(std::numeric_limits<double>::quiet_NaN()), "NAN");
        EXPECT_EQ(floattostrpoint(-std::numeric_limits<double>::infinity()), "-INF");
        EXPECT_EQ(floattostrfixed(12.5, 2, '.'), "12.50");
        EXPECT_EQ(floattostrfixed(-0.125, 2, '.'), "-0.13");
        EXPECT_EQ(floattostrfixed(7, 0, '.'), "7");
        EXPECT_EQ(floattostrfixed(12.5, 2, ','), "12,50");
    }
}

TEST(Floattostr, NonFiniteValues) {
    EXPECT_EQ(floattostr(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(floattostr(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(floattostr(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(Floattostrg, SignificantDigits) {
    // Python 3.11: format(1234.5, '.3G'), format(0.000123456, '.2G'), format(3.14159, '.3G')
    EXPECT_EQ(floattostrg(1234.5, 3), "1.23E3");
    EXPECT_EQ(floattostrg(0.000123456, 2), "0.00012");
    EXPECT_EQ(floattostrg(3.14159, 3), "3.14");
    EXPECT_EQ(floattostrg(150, 2), "1.5E2");
    // Exact ties round away from zero. Python 3.11 decimal:
    // Decimal(250).quantize(Decimal('1E2'), ROUND_HALF_UP) -> 3E+2
    EXPECT_EQ(floattostrg(250, 1), "3E2");
    EXPECT_EQ(floattostrg(-0.125, 2), "-0.13");
    EXPECT_EQ(floattostrg(1234567890123445.0, 15), "1.23456789012345E15");
}

// Result grids pad the exponent to two digits; fixed notation as floattostrg.
TEST(Floattostrg, ResultGridExponentHasAtLeastTwoDigits) {
    const struct {
        double x;
        int digits;
        const char *text;
    } cases[] = {{1.5e-7, 5, "1.5E-07"}, {1.2e5, 2, "1.2E05"},   {-3e-5, 5, "-3E-05"},
                 {1e-300, 5, "1E-300"},  {1.23456e20, 6, "1.23456E20"}, {0.00012, 5, "0.00012"},
                 {94.812, 5, "94.812"},  {0.0, 5, "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(floattostrg(c.x, c.digits, 2), c.text) << c.x;
}

TEST(Floattostrg, SeventeenDigitsReadBackExactly) {
    const double values[] = {0.1, 1.0 / 3.0, -98765.4321, 1e-300, 6.02214076e23, 5e-324,
                             std::numeric_limits<double>::max(), 2147483647.0};
    for (double x : values) {
        double y = 0;
        ASSERT_TRUE(trystrtofloat(floattostrg(x, 17), y)) << floattostrg(x, 17);
        EXPECT_EQ(y, x) << floattostrg(x, 17);
    }
}

// Within about 7e292 of the largest double, rounding to 15 digits rounds up
// to 1.79769313486232E308, a decimal beyond it that reads back as no number.
// Every text still reads back as a number: 15 digits and more become 17
// there (those read back as the same double), fewer are cut toward zero.
TEST(Floattostrg, ValuesNearTheLargestDoubleReadBackAsNumbers) {
    const double big = std::numeric_limits<double>::max();
    const double near[] = {big, std::nextafter(big, 0.0), big - 5e292, big - 2e292};
    for (const double magnitude : near)
        for (const double x : {magnitude, -magnitude})
            for (const int digits : {17, 15, 7, 6, 5, 1}) {
                SCOPED_TRACE(floattostrg(x, 17) + " to " + std::to_string(digits) + " digits");
                double y = 0;
                ASSERT_TRUE(trystrtofloat(floattostrg(x, digits), y)) << floattostrg(x, digits);
                const double slack = digits >= 15 ? 1e-15 : std::pow(10.0, 1 - digits);
                EXPECT_LE(std::fabs(y - x), slack * std::fabs(x));
                EXPECT_LE(std::fabs(y), std::fabs(x)) << "toward zero, never beyond";
            }
    // Python 3.11: format(sys.float_info.max, '.17G'); the 5 digits of
    // Decimal(sys.float_info.max) rounded down (ROUND_DOWN); and a value
    // just outside the band, format(sys.float_info.max - 7.1e292, '.15G').
    EXPECT_EQ(floattostr(big), "1.7976931348623157E308");
    EXPECT_EQ(floattostr(-big), "-1.7976931348623157E308");
    EXPECT_EQ(floattostrg(big, 5), "1.7976E308");
    EXPECT_EQ(floattostr(big - 7.1e292), "1.79769313486231E308");
    Separator s(',');
    EXPECT_EQ(floattostr(big), "1,7976931348623157E308");
}

TEST(Floattostrfixed, DecimalsAndSeparator) {
    // Python 3.11: format(3.14159, '.2f'), format(1234.5678, '.3f')
    EXPECT_EQ(floattostrfixed(3.14159, 2), "3.14");
    EXPECT_EQ(floattostrfixed(1234.5678, 3), "1234.568");
    EXPECT_EQ(floattostrfixed(7, 2), "7.00");
    EXPECT_EQ(floattostrfixed(0.996, 2), "1.00");
    EXPECT_EQ(floattostrfixed(999.96, 1), "1000.0");
    // Exact ties round away from zero; values just below a tie do not.
    // Python 3.11 decimal: Decimal(x).quantize(Decimal('1E-d'), ROUND_HALF_UP)
    EXPECT_EQ(floattostrfixed(2.5, 0), "3");
    EXPECT_EQ(floattostrfixed(-2.5, 0), "-3");
    EXPECT_EQ(floattostrfixed(0.125, 2), "0.13");
    EXPECT_EQ(floattostrfixed(4503599627370495.5, 0), "4503599627370496");
    EXPECT_EQ(floattostrfixed(0.285, 2), "0.28"); // 0.284999999999999975575...
    EXPECT_EQ(floattostrfixed(1.005, 2), "1.00"); // 1.004999999999999893418...
    // A value rounding to zero shows no sign.
    EXPECT_EQ(floattostrfixed(-0.001, 2), "0.00");
    EXPECT_EQ(floattostrfixed(-0.5, 1), "-0.5");
    Separator s(',');
    EXPECT_EQ(floattostrfixed(3.14159, 2), "3,14");
}

struct Parsecase {
    const char *text;
    bool ok;
    double value; // when ok
};

const Parsecase parsecases[] = {
    {"1", true, 1},
    {"-2.5", true, -2.5},
    {"+3", true, 3},
    {"2,5", true, 2.5},
    {"-,25", true, -0.25},
    {"5.", true, 5},
    {".5", true, 0.5},
    {"1E-3", true, 0.001},
    {"1e+3", true, 1000},
    {"1,5E3", true, 1500},
    {"1.5E20", true, 1.5e20},
    {"007", true, 7},
    {"2147483647", true, 2147483647.0},
    {"1e-400", true, 0},       // below the smallest double: zero
    {"0.000000e99999", true, 0},
    {"1e400", false, 0},       // beyond the largest double
    {"-1e400", false, 0},
    {"", false, 0},
    {" 1", false, 0},
    {"1 ", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {".", false, 0},
    {",", false, 0},
    {"-.", false, 0},
    {"1e", false, 0},
    {"1e+", false, 0},
    {"E5", false, 0},
    {"0x10", false, 0},
    {"inf", false, 0},
    {"INF", false, 0},
    {"nan", false, 0},
    {"NAN", false, 0},
    {"1,000.5", false, 0},
    {"1.2.3", false, 0},
    {"--1", false, 0},
    {"12a", false, 0},
    {"abc", false, 0},
    {"1 000", false, 0},
};

TEST(Trystrtofloat, StrictSyntaxEitherSeparator) {
    for (char sep : {'.', ','}) {
        Separator s(sep);
        for (const auto &c : parsecases) {
            SCOPED_TRACE(std::string(c.text) + " with separator " + sep);
            double v = -123.0;
            EXPECT_EQ(trystrtofloat(c.text, v), c.ok);
            EXPECT_EQ(v, c.ok ? c.value : -123.0); // untouched on failure
        }
    }
}

TEST(Trystrtofloat, SubnormalsAndExtremes) {
    double v = 0;
    ASSERT_TRUE(trystrtofloat("1e-310", v));
    EXPECT_EQ(v, 1e-310);
    ASSERT_TRUE(trystrtofloat("1.7976931348623157E308", v));
    EXPECT_EQ(v, std::numeric_limits<double>::max());
    ASSERT_TRUE(trystrtofloat("-1e-400", v));
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(std::signbit(v));
}

TEST(Trystrtoint, DecimalIntegersInThirtyTwoBits) {
    struct {
        const char *text;
        bool ok;
        int value;
    } const cases[] = {
        {"42", true, 42},          {"-7", true, -7},        {"+7", true, 7},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},  {"-2147483649", false, 0}, {"", false, 0},
        {"+", false, 0},           {"-", false, 0},         {"1.0", false, 0},
        {" 1", false, 0},          {"1e3", false, 0},       {"0x1F", false, 0},
        {"+-1", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        int v = -99;
        EXPECT_EQ(trystrtoint(c.text, v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -99);
    }
}

TEST(Decimalseparator, DefaultsToPointAndKeepsOnlyTheTwoSeparators) {
    EXPECT_EQ(decimalseparator(), '.');
    {
        Separator s(',');
        EXPECT_EQ(decimalseparator(), ',');
    }
    EXPECT_EQ(decimalseparator(), '.');
    Separator s(';');
    EXPECT_EQ(decimalseparator(), '.');
}

// The thousands separator is taken from the locale where it is the other
// of the two marks: "." under de_DE, "," under en_US (and ja_JP), none in
// the C locale, which groups nothing, nor under fr_FR, whose blank is no
// mark a number is read with. A number reads two ways only where it can be
// a thousands-grouped whole number: one to three digits not starting with
// 0, the mark, three digits.
TEST(Groupseparator, FromTheLocaleAndWhatReadsTwoWaysWithIt) {
    const struct {
        const char *locale;
        char group;
    } locales[] = {{"C", '\0'}, {"de_DE.UTF-8", '.'}, {"fr_FR.UTF-8", '\0'}};
    for (const auto &l : locales) {
        Testlocale t(l.locale);
        EXPECT_EQ(groupseparator(), l.group) << l.locale;
    }
    EXPECT_EQ(groupseparator(), '\0');
    {
        Separator s(',');
        setgroupseparator(',');
        EXPECT_EQ(groupseparator(), '\0') << "never the decimal separator";
    }
    const struct {
        const char *text;
        char group;
        bool ambiguous;
    } cases[] = {
        {"2.000", '.', true},    {"-12.500", '.', true},  {"+999.999", '.', true}, {"100.000", '.', true},
        {"2,000", ',', true},    {"1,250", ',', true},    {"2.000", ',', false},   {"2,000", '.', false},
        {"0.500", '.', false},   {"2.5", '.', false},     {"2.0000", '.', false},  {"1234.567", '.', false},
        {"2.000E3", '.', false}, {"1.234.567", '.', false}, {".500", '.', false},  {"2.000", '\0', false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with '" + c.group + "'");
        Separator s(c.group == '.' ? ',' : '.');
        setgroupseparator(c.group);
        EXPECT_EQ(isambiguousnumber(c.text), c.ambiguous);
        double v = -1;
        EXPECT_EQ(trystrtouserfloat(c.text, v), !c.ambiguous && trystrtofloat(c.text, v));
        setgroupseparator('\0');
    }
}

struct Fitcase {
    char locale;
    const char *text;
    int width; // in characters: the measure below gives each character one unit
    const char *shown;
};

class FitNumber : public ::testing::TestWithParam<Fitcase> {};

// The rounded forms are Python's "%.<digits>g" of the value (e.g. "%.6g" %
// 123456789012345 gives 1.23457e+14), written in the sheet's notation.
TEST_P(FitNumber, RoundsToTheDigitsThatFitAndNeverCutsANumber) {
    const Fitcase &c = GetParam();
    Separator locale(c.locale);
    const auto measure = [](const std::string &t) { return static_cast<int>(t.size()); };
    EXPECT_EQ(fitnumbertext(c.text, c.width, measure), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitNumber,
    ::testing::Values(Fitcase{'.', "3.14159265358979", 16, "3.14159265358979"},
                      Fitcase{'.', "3.14159265358979", 6, "3.1416"}, Fitcase{'.', "3.14159265358979", 4, "3.14"},
                      Fitcase{'.', "3.14159265358979", 1, "3"}, Fitcase{',', "3.14159265358979", 4, "3,14"},
                      Fitcase{'.', "123456789012345", 10, "1.23457E14"},
                      Fitcase{'.', "1000000000000000", 4, "1E15"}, Fitcase{'.', "1000000000000000", 3, "###"},
                      Fitcase{'.', "0.000123456", 8, "1.235E-4"}, Fitcase{'.', "0.000123456", 7, "1.23E-4"},
                      Fitcase{'.', "-2.71828", 4, "-2.7"}, Fitcase{'.', "12345.678", 5, "12346"},
                      Fitcase{'.', "99.99", 3, "100"}, Fitcase{'.', "99.99", 2, "##"},
                      Fitcase{'.', "0.000", 1, "0"}, Fitcase{'.', "0.000", 0, ""},
                      Fitcase{'.', "long text", 3, "long text"}, Fitcase{'.', "?", 0, "?"}));

} // namespace
