// The orbital-element reader and interpolation and the insolation formulas,
// against SciPy values written by gen_insolation_reference.py
// (insolation_reference.inc) and the published daily insolation of the
// present orbit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "timeseries/insolation.h"

namespace {

#include "timeseries/insolation_reference.inc"

constexpr double pi = std::numbers::pi;

// Row k of the synthetic file: t = -k kyr, smooth made-up elements, printed
// as gen_insolation_reference.py prints them.
std::string synthrow(int k) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.1f %.12f %.12f %.12f", -static_cast<double>(k), 0.03 + 0.012 * std::sin(k / 23.0),
                  0.41 + 0.02 * std::cos(k / 41.0), 3.0 * std::sin(k / 17.0));
    return buf;
}

// The file's text with rows 0 .. n - 1 (line k + 1 is row k).
std::string synthtext(int n) {
    std::string s;
    for (int k = 0; k < n; ++k)
        s += synthrow(k) + "\n";
    return s;
}

struct Tempfile {
    std::filesystem::path path;
    explicit Tempfile(const std::string &text, const char *name = "la04synth.txt")
        : path(std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)) {
        std::ofstream(path, std::ios::binary) << text;
    }
    ~Tempfile() { std::filesystem::remove(path); }
};

TEST(OrbitReaderTest, BlocksForARange) {
    Tempfile f(synthtext(3201));
    struct Case {
        double start, end;
        int b1, b2;
    };
    for (const Case &c : {Case{-2, -0.002, -21, 0}, Case{-3, -2, -31, -20}, Case{-0.55, -0.3, -7, -3}}) {
        Torbitblocks b;
        const Torbitload r = loadorbitblocks(b, f.path.string(), c.start, c.end);
        ASSERT_EQ(r.status, Torbitstatus::ok) << r.message;
        EXPECT_EQ(b.b1, c.b1) << c.start;
        EXPECT_EQ(b.b2, c.b2) << c.start;
        ASSERT_EQ(static_cast<int>(b.blocks.size()), c.b2 - c.b1 + 1);
        EXPECT_EQ(b.itdebut(), 100 * c.b1);
        // Rows in increasing time, each block's first row its oldest.
        for (std::size_t s = 0; s < b.blocks.size(); ++s)
            for (int row = 0; row < orbitblockrows; ++row)
                ASSERT_EQ(b.blocks[s][row].t, 100.0 * (c.b1 + static_cast<int>(s)) + row);
    }
    // -2 .. -0.002 Myr: 22 blocks, the 21st block -1 from the file (row
    // -1 kyr is line 2), the last the built-in table.
    Torbitblocks b;
    ASSERT_EQ(loadorbitblocks(b, f.path.string(), -2, -0.002).status, Torbitstatus::ok);
    ASSERT_EQ(b.blocks.size(), 22u);
    EXPECT_NEAR(b.blocks[20][99].e, 0.03 + 0.012 * std::sin(1 / 23.0), 1e-12);
    EXPECT_EQ(b.blocks[21][0].e, 0.01670236225);
    EXPECT_EQ(b.blocks[21][2].eps, 0.4046314303);
    EXPECT_NEAR(b.blocks[21][99].cospi, std::cos(1.24676171), 1e-15);
    EXPECT_TRUE(std::isnan(b.blocks[21][3].e)); // not in the built-in table
    // -3 .. -2 Myr skips 1900 rows after line 1: the youngest row read is -1901 kyr.
    Torbitblocks old;
    ASSERT_EQ(loadorbitblocks(old, f.path.string(), -3, -2).status, Torbitstatus::ok);
    EXPECT_NEAR(old.blocks.back()[99].eps, 0.41 + 0.02 * std::cos(1901 / 41.0), 1e-12);
}

TEST(OrbitReaderTest, ACoveredRangeIsNotReadAgain) {
    Torbitblocks b;
    {
        Tempfile f(synthtext(2201));
        ASSERT_EQ(loadorbitblocks(b, f.path.string(), -2, -0.002).status, Torbitstatus::ok);
        // The same range and a narrower one come from the blocks held: the
        // file is gone by now.
        const std::string name = f.path.string();
        std::filesystem::remove(f.path);
        EXPECT_EQ(loadorbitblocks(b, name, -2, -0.002).status, Torbitstatus::ok);
        EXPECT_EQ(loadorbitblocks(b, name, -1.5, -0.5).status, Torbitstatus::ok);
        // A wider range must read, and the file is gone.
        EXPECT_EQ(loadorbitblocks(b, name, -2.1, -0.5).status, Torbitstatus::notfound);
    }
    EXPECT_EQ(b.b1, -21); // kept as they were
}

TEST(OrbitReaderTest, MalformedFilesAreRefusedWithTheirLine) {
    const std::string good = synthtext(800);
    auto replaceline = [&](int line, const std::string &text) {
        std::string s;
        for (int k = 0; k < 800; ++k)
            s += (k + 1 == line ? text : synthrow(k)) + "\n";
        return s;
    };
    struct Case {
        const char *what;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"ends early", synthtext(650), 651},
        {"text entry", replaceline(300, "-299.0 0.02 abc 1.0"), 300},
        {"three numbers", replaceline(400, "-399.0 0.02 0.4"), 400},
        {"five numbers", replaceline(400, "-399.0 0.02 0.4 1.0 2.0"), 400},
        {"empty", "", 1},
        {"wrong time", replaceline(10, "-10.0 0.02 0.4 1.0"), 10},
        {"eccentricity 1", replaceline(20, "-19.0 1.0 0.4 1.0"), 20},
        {"not a number", replaceline(30, "-29.0 nan 0.4 1.0"), 30},
        {"binary", std::string(5000, 'x'), 1},
    };
    for (const Case &c : cases) {
        Tempfile f(c.text);
        Torbitblocks b;
        const Torbitload r = loadorbitblocks(b, f.path.string(), -0.55, -0.1);
        EXPECT_EQ(r.status, Torbitstatus::readerror) << c.what;
        EXPECT_EQ(r.message, "Error reading the La04 orbital file (line " + std::to_string(c.line) + ")") << c.what;
        EXPECT_FALSE(b.loaded) << c.what;
    }
    // A well-formed file with CR LF line ends and no last line end reads.
    std::string crlf;
    for (int k = 0; k < 800; ++k)
        crlf += synthrow(k) + (k + 1 < 800 ? "\r\n" : "");
    Torbitblocks b;
    EXPECT_EQ(loadorbittext(b, crlf, -0.55, -0.1).status, Torbitstatus::ok);
    EXPECT_EQ(loadorbittext(b, good, -0.55, -0.1).status, Torbitstatus::ok);

    const Torbitload missing = loadorbitblocks(b, "/nonexistent/la04.txt", -0.55, -0.1);
    EXPECT_EQ(missing.status, Torbitstatus::notfound);
    EXPECT_EQ(missing.message, "La04 orbital file not found");
    EXPECT_EQ(loadorbitblocks(b, "", -0.55, -0.1).message, "La04 orbital file not found"); // dialog cancelled
}

// The fuzz target's seeds, read as the target reads them: the well-formed
// ones in full, the others refused with their line.
TEST(OrbitReaderTest, FuzzSeedsReplay) {
    const std::filesystem::path dir = std::filesystem::path(ZORV_SOURCE_DIR) / "fuzz/corpus/fuzz_readorbitfile";
    struct Seed {
        const char *name;
        int line; // 0: read
    };
    for (const Seed &s : {Seed{"good", 0}, {"crlf", 0}, {"short", 151}, {"threenumbers", 100}, {"textentry", 201},
                          {"empty", 1}}) {
        std::ifstream in(dir / s.name, std::ios::binary);
        ASSERT_TRUE(in) << s.name;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Torbitblocks b;
        const Torbitload r = loadorbittext(b, text, -0.2, -0.1);
        EXPECT_EQ(r.line, s.line) << s.name;
        EXPECT_EQ(b.loaded, s.line == 0) << s.name;
    }
}

TEST(TelorTest, AgreesWithBarycentricInterpolationAlsoAcrossBlockEdges) {
    Torbitblocks b;
    ASSERT_EQ(loadorbittext(b, synthtext(3201), -3, -2).status, Torbitstatus::ok);
    Telor tel(b);
    for (std::size_t i = 0; i < telortimes.size(); ++i) {
        const auto v = tel(telortimes[i]);
        for (int j = 0; j < 4; ++j) {
            const double ref = telorvalues[4 * i + static_cast<std::size_t>(j)];
            EXPECT_NEAR(v[static_cast<std::size_t>(j)], ref, 1e-12 * std::max(std::fabs(ref), 0.01))
                << "t " << telortimes[i] << " column " << j;
        }
    }
}

TEST(TelorTest, ReusesPointsAndValues) {
    Torbitblocks b;
    ASSERT_EQ(loadorbittext(b, synthtext(3201), -3, -2).status, Torbitstatus::ok);
    Telor tel(b);
    const auto a = tel(-2500300.0);
    const auto again = tel(-2500300.0);
    EXPECT_EQ(a, again);
    EXPECT_EQ(tel.interpolations, 1);
    tel(-2500700.0); // same kyr step: same points, new polynomial value
    EXPECT_EQ(tel.rebuilds, 1);
    EXPECT_EQ(tel.interpolations, 2);
    // At a row the interpolation gives the row.
    const auto atrow = tel(-2500000.0);
    EXPECT_NEAR(atrow[0], 0.03 + 0.012 * std::sin(2500 / 23.0), 1e-12);
    // Outside the loaded rows: NaN, never a read past the blocks.
    EXPECT_TRUE(std::isnan(tel(-3200000.0)[0]));
    EXPECT_TRUE(std::isnan(tel(-1902500.0)[0])); // its last points lie past the blocks
    EXPECT_TRUE(std::isnan(tel(-1900000.0)[0]));
}

// The elements of t = 0.
constexpr double e0 = 0.01670236225, eps0 = 0.4090928042, pib0 = 1.796256991;

// A time on a row needs no neighbours: t = 0 is the built-in row of t = 0
// although the rows 3 and 4 kyr after it, which an interpolation there would
// take, are not built in; the file's rows likewise. Between rows near t = 0
// the missing rows give NaN, which the range check refuses beforehand.
TEST(TelorTest, ATimeOnARowIsThatRow) {
    Torbitblocks b;
    ASSERT_EQ(loadorbittext(b, synthtext(201), -0.1, 0).status, Torbitstatus::ok);
    Telor tel(b);
    const auto now = tel(0.0);
    EXPECT_EQ(now[0], e0);
    EXPECT_EQ(now[1], eps0);
    EXPECT_EQ(now[2], std::cos(pib0));
    EXPECT_EQ(now[3], std::sin(pib0));
    const auto back = tel(-1000.0);
    EXPECT_NEAR(back[0], 0.03 + 0.012 * std::sin(1 / 23.0), 1e-12);
    EXPECT_NEAR(back[1], 0.41 + 0.02 * std::cos(1 / 41.0), 1e-12);
    EXPECT_TRUE(std::isnan(tel(-500.0)[0]));
    EXPECT_EQ(tel(0.0), now) << "after a time between rows";
    // Further back the rows between still interpolate.
    const auto mid = tel(-50500.0);
    EXPECT_GT(tel.interpolations, 0);
    EXPECT_FALSE(std::isnan(mid[0]));
}

TEST(InsolationTest, DailyInsolationOfThePresentOrbit) {
    // Published daily insolation at the June solstice (true longitude 90°).
    EXPECT_NEAR(wjour(90, e0, eps0, pib0, 65 * pi / 180), 480.4, 0.05);
    EXPECT_NEAR(wjour(90, e0, eps0, pib0, 90 * pi / 180), 526.9, 0.05); // polar day
    EXPECT_EQ(wjour(90, e0, eps0, pib0, -90 * pi / 180), 0.0);          // polar night
    // A circular orbit at the equator at the equinox: S0 / pi.
    EXPECT_NEAR(wjour(0, 0, eps0, pib0, 0), 1368 / pi, 1e-9);
    EXPECT_NEAR(1368 / pi, 435.4, 0.05);
    // The global annual mean, S0 / (4 sqrt(1 - e^2)).
    EXPECT_NEAR(wam(e0), 342.05, 0.005);
    // The mean longitude of the vernal equinox gives the equinox itself.
    EXPECT_NEAR(wjcal(0, e0, eps0, pib0, 0.3), wjour(0, e0, eps0, pib0, 0.3), 1e-3);
}

TEST(InsolationTest, MeanLongitudeRoundTrip) {
    for (double pibar : {0.3, 1.796256991 + pi, 5.0})
        for (int deg = 0; deg < 360; deg += 5) {
            const double hl = deg * pi / 180;
            EXPECT_NEAR(moyvrai(vraimoy(hl, 0.0167, pibar), 0.0167, pibar), hl, 1e-6) << deg;
        }
}

TEST(InsolationTest, MonthlyMeansAgainstQuadrature) {
    for (const auto &c : monthquad) {
        bool toomany = false;
        const double w = wmcal(static_cast<int>(c[4]), c[0], c[1], c[2], c[3] * pi / 180, toomany);
        EXPECT_NEAR(w, c[5], 1e-6 * std::fabs(c[5])) << "lat " << c[3] << " month " << c[4] << " e " << c[0];
        EXPECT_FALSE(toomany);
    }
    // Near the poles the integrand has a kink where the month crosses a
    // polar-day or polar-night edge, and Romberg stops early on it.
    for (const auto &c : monthromberg) {
        bool toomany = false;
        const double w = wmcal(static_cast<int>(c[4]), c[0], c[1], c[2], c[3] * pi / 180, toomany);
        EXPECT_NEAR(w, c[5], 1e-9 * std::max(std::fabs(c[5]), 1.0)) << "lat " << c[3] << " month " << c[4];
        EXPECT_EQ(toomany, c[6] != 0) << "lat " << c[3] << " month " << c[4];
    }
}

constexpr const char *kbetweenrows = "Orbital elements are built in only up to 2 kyr, so output times from -1 kyr on "
                                     "must fall on whole kyr (change the start time or the step size)";

TEST(InsolationTest, RefusalsOfTheEntries) {
    struct Case {
        const char *step, *start, *end, *lat;
        Tinsolationkind kind;
        const char *message;
    };
    using K = Tinsolationkind;
    const Case cases[] = {
        {"x", "-2", "-0.01", "0", K::month, "Invalid numerical value for step size"},
        {"0.5", "-2", "-0.01", "0", K::month, "Step size must be greater than 1 year"},
        {"1000", "a", "-0.01", "0", K::month, "Invalid numerical value for start time"},
        {"1000", "-2", "", "0", K::month, "Invalid numerical value for end time"},
        {"1000", "-251", "-0.01", "0", K::month, "Oldest possible age is -250 myr"},
        {"1000", "-2", "0.1", "0", K::month, "The future is not implemented in ZORV (use negative time values)"},
        {"1000", "-1", "-2", "0", K::month, "Start time must not be later than end time"},
        {"10", "-20", "-0.01", "0", K::month, "At most 1000000 time steps; use a larger step size"},
        // Times on whole kyr take their own rows, up to the built-in t = 0;
        // a time between rows from -1 kyr on would need the rows 3 and 4 kyr
        // after t = 0, which are not built in.
        {"1000", "-2", "0", "0", K::month, ""},
        {"1000", "-2", "-0.001", "0", K::month, ""},
        {"1500", "-0.003", "0", "0", K::month, ""}, // -1.5 kyr interpolates up to 2 kyr
        {"500", "-2", "0", "0", K::month, kbetweenrows},
        {"500", "-0.001", "0", "0", K::month, kbetweenrows},
        {"1000", "-2", "-0.01", "n", K::month, "Invalid numerical value for latitude"},
        {"1000", "-2", "-0.01", "n", K::annual, ""}, // the latitude is not read
        {"1", "-0.5", "-0.002", "0", K::annual, ""}, // a step of 1 year, 498001 rows
        {"1000", "-1.5", "-1.5", "0", K::truelongitude, "Invalid numerical value for longitude"},
    };
    for (const Case &c : cases) {
        Tinsolationtexts in;
        in.step = c.step;
        in.start = c.start;
        in.end = c.end;
        in.latitude = c.lat;
        in.longitude = "x";
        in.meanlongitude = "x";
        in.kind = c.kind;
        Tinsolationoptions o;
        EXPECT_EQ(readinsolationoptions(in, o), c.message) << c.step << " " << c.start << " " << c.end;
    }
    EXPECT_EQ(insolationcount(-2, -0.002, 1000), 1999);
    EXPECT_EQ(insolationcount(-1.5, -1.5, 1000), 1);
}

TEST(InsolationTest, TheTableSerialAndParallel) {
    Torbitblocks b;
    ASSERT_EQ(loadorbittext(b, synthtext(2201), -2, -0.002).status, Torbitstatus::ok);
    for (Tinsolationkind kind : {Tinsolationkind::truelongitude, Tinsolationkind::meanlongitude,
                                 Tinsolationkind::month, Tinsolationkind::annual}) {
        Tinsolationoptions o;
        o.start = -0.2;
        o.end = -0.002;
        o.step = 1000;
        o.kind = kind;
        o.latitude = 65;
        o.longitude = 90;
        o.month = 7;
        const Tinsolationresult serial = insolation(b, o, {}, 1);
        ASSERT_EQ(serial.kyr.size(), 199u);
        EXPECT_EQ(serial.kyr.front(), -200);
        EXPECT_EQ(serial.kyr.back(), -2);
        // Each row from the elements interpolated at its time, which at a
        // whole kyr is the file's row (or the table's for t = -2 kyr).
        const auto el = Telor(b)(-2000.0);
        const double pibarh = std::atan2(el[3], el[2]);
        if (kind == Tinsolationkind::annual) {
            EXPECT_NEAR(serial.w.back(), wam(0.03 + 0.012 * std::sin(2 / 23.0)), 1e-9);
        } else if (kind == Tinsolationkind::truelongitude) {
            EXPECT_NEAR(serial.w.back(), wjour(90, el[0], el[1], pibarh, 65 * pi / 180), 1e-9);
        }
        for (double w : serial.w)
            ASSERT_TRUE(std::isfinite(w));
        const Tinsolationresult parallel = insolation(b, o, {}, 4);
        EXPECT_EQ(parallel.w, serial.w);
        EXPECT_EQ(parallel.kyr, serial.kyr);
    }
}

TEST(InsolationTest, StopsWhenTold) {
    Torbitblocks b;
    ASSERT_EQ(loadorbittext(b, synthtext(2201), -2, -0.002).status, Torbitstatus::ok);
    Tinsolationoptions o;
    o.start = -2;
    o.end = -0.002;
    Trunhooks hooks;
    int calls = 0;
    hooks.progress = [&](int) { return ++calls < 3; };
    EXPECT_TRUE(insolation(b, o, hooks, 2).stopped);
    EXPECT_EQ(calls, 3);
}

} // namespace
