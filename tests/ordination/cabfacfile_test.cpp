// The transfer-function file: the golden text of a two-factor function under
// a "," locale, the round trip through the reader into reconstructions, and
// the reader's refusal of malformed files with the line at fault.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ordination/cabfac.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"

namespace {

class Separator {
  public:
    explicit Separator(char c) : old_(decimalseparator()) { setdecimalseparator(c); }
    ~Separator() { setdecimalseparator(old_); }

  private:
    char old_;
};

Tcabfacmodel smallmodel() {
    Tcabfacmodel m;
    m.N = 2;
    m.M = 2;
    m.r = 2;
    m.k = 2;
    m.Fpca = TarrayDD(3, 3);
    m.Fpca[1][1] = 0.5;
    m.Fpca[1][2] = -0.25;
    m.Fpca[2][1] = 1e-5;
    m.Fpca[2][2] = 123456.789;
    m.abund = TarrayDD(3, 3);
    m.abund[1][1] = 0.6;
    m.abund[1][2] = 0.8;
    m.abund[2][1] = 1.0;
    m.b = TarrayE(7);
    const double b[6] = {0.0, 1.5, -0.25, 1e-300, 12345.678, -1e10};
    for (int t = 1; t <= 6; ++t)
        m.b[t] = b[t - 1];
    return m;
}

const char kGolden[] = "2\r\n2\r\n2\r\n2\r\n"
                       "0,5\t-0,25\t\r\n"
                       "1E-5\t123456,789\t\r\n"
                       "0,6\t0,8\t\r\n"
                       "1\t0\t\r\n"
                       "6\r\n"
                       " 0.00000000000000E+0000\r\n"
                       " 1.50000000000000E+0000\r\n"
                       "-2.50000000000000E-0001\r\n"
                       " 1.00000000000000E-0300\r\n"
                       " 1.23456780000000E+0004\r\n"
                       "-1.00000000000000E+0010\r\n";

TEST(Cabfacfile, GoldenTextUnderComma) {
    Separator comma(',');
    EXPECT_EQ(cabfacfiletext(smallmodel()), kGolden);
    EXPECT_EQ(cabfaccoefficient(INFINITY), "                   +Inf");
    EXPECT_EQ(cabfaccoefficient(NAN).size(), 23u);
}

TEST(Cabfacfile, ReadsBothSeparatorsAndPaddedExponents) {
    for (char sep : {'.', ','}) {
        Separator s(sep);
        Tcabfacmodel m;
        int bad = -1;
        ASSERT_TRUE(cabfacparse(kGolden, m, bad));
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(m.Fpca[2][2], 123456.789);
        EXPECT_EQ(m.b[2], 1.5);
        EXPECT_EQ(m.b[3], -0.25);
        EXPECT_EQ(m.b[6], -1e10);
    }
    std::string text = kGolden;
    text.replace(text.find(" 1.50000000000000E+0000"), 23, " 1.5E+0001");
    Tcabfacmodel m;
    int bad = -1;
    ASSERT_TRUE(cabfacparse(text, m, bad));
    EXPECT_EQ(m.b[2], 15.0);
}

TEST(Cabfacfile, MalformedFilesNameTheirLine) {
    const std::string good = kGolden;
    const auto replaced = [&good](const std::string &from, const std::string &to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"", 1},
        {replaced("2\r\n2\r\n2\r\n2\r\n", "0\r\n2\r\n2\r\n2\r\n"), 1},
        {replaced("2\r\n2\r\n2\r\n2\r\n", "2,5\r\n2\r\n2\r\n2\r\n"), 1},
        {replaced("2\r\n2\r\n2\r\n2\r\n", "2\r\n2\r\n2\r\n3\r\n"), 4}, // F > E
        {replaced("2\r\n2\r\n2\r\n2\r\n", "2\r\n2\r\n3\r\n2\r\n"), 3}, // E > N
        {replaced("2\r\n2\r\n2\r\n2\r\n", "2\r\n1\r\n2\r\n2\r\n"), 4}, // F > M
        {replaced("0,5\t-0,25\t", "0,5\t"), 5},                      // short line
        {replaced("0,6\t0,8\t", "0,6\tabc\t"), 7},                   // not a number
        {replaced("0,6\t0,8\t", "0,6\t0,8\t9\t"), 7},                // one too many
        {replaced("6\r\n", "15\r\n"), 9},                            // wrong count
        {good.substr(0, good.find("-1.0")), 15},                     // early end
        {good.substr(0, good.find("1\t0\t")), 8},
        // Values that are no finite number: infinite and undefined ones as
        // the format spells them, and decimals beyond the largest double (an
        // earlier writer's rounding of it among them).
        {replaced(" 1.50000000000000E+0000", "                   +Inf"), 11},
        {replaced("-2.50000000000000E-0001", "                    Nan"), 12},
        {replaced(" 1.50000000000000E+0000", " 1.79769313486232E+0308"), 11},
        {replaced("0,6\t0,8\t", "0,6\t1E999\t"), 7},
        {replaced("0,5\t-0,25\t", "-1,79769313486232E308\t-0,25\t"), 5},
    };
    for (const Case &c : cases) {
        Tcabfacmodel m;
        int bad = 0;
        EXPECT_FALSE(cabfacparse(c.text, m, bad)) << c.text;
        EXPECT_EQ(bad, c.line) << c.text;
    }
}

// Values near the largest double: a coefficient rounded up at its 15th digit
// would pass it and read back as no number, so the writer cuts the digits
// toward zero there (texts from Python 3.11: Decimal(v) quantized to 15
// digits with ROUND_DOWN, and format(v, '.14E') below the band); the
// general-format lines take the 17 digits of the shared formatter. The
// whole file reads back, every value finite and within the last digit.
TEST(Cabfacfile, ValuesNearTheLargestDoubleReadBack) {
    const double big = DBL_MAX;
    const double below = std::nextafter(DBL_MAX, 0.0);
    struct Case {
        double x;
        const char *text;
    };
    const Case cases[] = {
        {big, " 1.79769313486231E+0308"},
        {-big, "-1.79769313486231E+0308"},
        {below, " 1.79769313486231E+0308"},
        {big - 5e292, " 1.79769313486231E+0308"},
        {big - 1e293, " 1.79769313486231E+0308"}, // below the band: rounded, and it rounds down
        {1.5, " 1.50000000000000E+0000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cabfaccoefficient(c.x), c.text) << c.x;

    Tcabfacmodel m = smallmodel();
    m.Fpca[1][1] = big;
    m.Fpca[2][2] = -below;
    m.abund[2][2] = big - 5e292;
    const double b[6] = {big, -big, below, -(big - 2e292), big - 5e292, 1.5};
    for (int t = 1; t <= 6; ++t)
        m.b[t] = b[t - 1];
    for (char sep : {'.', ','}) {
        Separator s(sep);
        const std::string text = cabfacfiletext(m);
        Tcabfacmodel back;
        int bad = -1;
        ASSERT_TRUE(cabfacparse(text, back, bad)) << "line " << bad << "\n" << text;
        const auto near = [](double got, double want, double rel) {
            return std::isfinite(got) && std::fabs(got - want) <= rel * std::fabs(want);
        };
        EXPECT_TRUE(near(back.Fpca[1][1], big, 1e-16));
        EXPECT_TRUE(near(back.Fpca[2][2], -below, 1e-16));
        EXPECT_TRUE(near(back.abund[2][2], big - 5e292, 1e-16));
        for (int t = 1; t <= 6; ++t) {
            EXPECT_TRUE(near(back.b[t], b[t - 1], 1e-14)) << t;
            EXPECT_LE(std::fabs(back.b[t]), std::fabs(b[t - 1])) << t; // cut, never rounded past
        }
    }
}

TEST(Cabfacfile, RoundTripReproducesTheFittedValues) {
    // Calibration: 16 samples of 6 variables with a smooth environmental trend.
    const int M = 16, N = 6, k = 2;
    TarrayDD raw(M + 1, N + 1);
    TarrayE env(M + 1);
    for (int i = 1; i <= M; ++i) {
        for (int p = 1; p <= N; ++p)
            raw[i][p] = 1.0 + std::fabs(std::sin(0.7 * i * p + p)) * (p + i % 3);
        env[i] = 10.0 + 0.5 * i;
    }
    Tcabfaceigen e;
    e.M = M;
    e.N = N;
    e.abund = raw;
    cabfacunitscale(e.abund, M, N);
    ASSERT_TRUE(cabfaceigenanalysis(e));
    Tcabfacfactors f;
    cabfacfactors(e, k, f);
    TarrayE b, yhat;
    Tdialogrecorder rec;
    ASSERT_TRUE(cabfacfit(f.F, M, k, env, b, yhat));
    Tcabfacmodel m;
    m.N = N;
    m.M = M;
    m.r = e.eigensretain;
    m.k = k;
    m.Fpca = TarrayDD(N + 1, m.r + 1);
    for (int p = 1; p <= N; ++p)
        for (int j = 1; j <= m.r; ++j)
            m.Fpca[p][j] = e.Fpca[p][j];
    m.abund = e.abund;
    m.b = b;
    std::string text;
    {
        Separator comma(',');
        text = cabfacfiletext(m);
    }
    Separator dot('.');
    Tcabfacmodel back;
    int bad = 0;
    ASSERT_TRUE(cabfacparse(text, back, bad));
    // The samples as they are, ten times larger, and an all-zero one.
    TarrayDD x(2 * M + 2, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int p = 1; p <= N; ++p) {
            x[i][p] = raw[i][p];
            x[M + i][p] = 10.0 * raw[i][p];
        }
    TarrayE y;
    std::vector<bool> known;
    cabfacreconstruct(back, x, 2 * M + 1, y, known);
    for (int i = 1; i <= M; ++i) {
        EXPECT_NEAR(y[i], yhat[i], 1e-9 * std::fabs(yhat[i])) << i;
        EXPECT_NEAR(y[M + i], y[i], 1e-9 * std::fabs(y[i])) << i;
        EXPECT_TRUE(known[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(known[static_cast<std::size_t>(2 * M + 1)]);
}

// Fuzz seeds of a few bytes whose counts announce lines the file does not
// hold; the line is the first one missing (by hand: 4 header lines, then N
// eigenvector lines, M data lines, the count and the coefficients).
struct Trefusedseed {
    const char *file;
    int line;
};
const Trefusedseed kRefusedseeds[] = {
    {"cabfac-hundred-million-samples.txt", 6}, // N 1, M 99,999,999: one loading line of the 1e8 + 7 announced
    {"cabfac-empty-loadings.txt", 5},          // N 9999, r 9999: not one of the loading lines
};

// Fuzz seeds whose counts announce 9999 variables of 9999 eigenvectors and
// whose lines are all there but hold too little: the first loading line is
// refused before its matrix is sized (tests/ordination/data/
// make_cabfac_corpus.py writes them as the test below makes them).
const char *const kShortlineseeds[] = {"cabfac-one-value-lines.txt", "cabfac-empty-lines.txt"};

bool refusedseed(const std::string &name) {
    for (const Trefusedseed &s : kRefusedseeds)
        if (name == s.file)
            return true;
    for (const char *s : kShortlineseeds)
        if (name == s)
            return true;
    return false;
}

// The resident memory's peak since the last reset, in KiB; Linux resets it to
// the present size when "5" is written to clear_refs. -1 where it cannot.
long long peakresidentkib(bool reset) {
    if (reset) {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        if (!clear)
            return -1;
    }
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

// Before the check of the lines, the first seed zero-filled a 1.6 GB data
// matrix (1e8 x 2 doubles) and the second an 800 MB one of loadings
// (1e4 x 1e4 doubles) before finding the file empty.
TEST(Cabfacfile, CountsWithoutTheirLinesAreRefusedBeforeAnythingIsSized) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(ZORV_SOURCE_DIR) / "fuzz/corpus/fuzz_readcabfacfile";
    for (const Trefusedseed &c : kRefusedseeds) {
        SCOPED_TRACE(c.file);
        std::ifstream in(folder / c.file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        ASSERT_LE(text.size(), 17u);
        const long long before = peakresidentkib(true);
        if (before < 0)
            GTEST_SKIP() << "no resident memory peak to read";
        Tcabfacmodel m;
        int bad = 0;
        EXPECT_FALSE(cabfacparse(text, m, bad));
        EXPECT_EQ(bad, c.line);
        EXPECT_LT(peakresidentkib(false) - before, 64 * 1024) << "KiB at the peak beyond the start";
    }
}

// Counts whose lines are all there but hold one value or none: a line count
// cannot tell them from a real file, so each line's values are checked as it
// is read. Before, both sized the 800 MB loading matrix (9999 x 10000
// doubles) and then found its first line short.
TEST(Cabfacfile, LinesTooShortForTheirValuesAreRefusedBeforeTheirMatrixIsSized) {
    const std::string header = "9999\n1\n9999\n1\n";
    std::string onevalue = header, empty = header;
    for (int i = 0; i < 10020; ++i) {
        onevalue += "0.5\n";
        empty += "\n";
    }
    struct Tcase {
        const char *what;
        const std::string &text;
    };
    for (const Tcase &c : {Tcase{"40 KB of one-value lines", onevalue}, Tcase{"10 KB of empty lines", empty}}) {
        SCOPED_TRACE(c.what);
        const long long before = peakresidentkib(true);
        if (before < 0)
            GTEST_SKIP() << "no resident memory peak to read";
        Tcabfacmodel m;
        int bad = 0;
        EXPECT_FALSE(cabfacparse(c.text, m, bad));
        EXPECT_EQ(bad, 5) << "the first loading line";
        EXPECT_LT(peakresidentkib(false) - before, 64 * 1024) << "KiB at the peak beyond the start";
    }
}

// The malformed files and the fuzz seeds (tests/ordination/data/
// make_cabfac_corpus.py): every malformed one is refused with a line, every
// seed but those refused above read and reconstructed.
TEST(Cabfacfile, CorporaReplay) {
    namespace fs = std::filesystem;
    const fs::path source(ZORV_SOURCE_DIR);
    const auto slurp = [](const fs::path &f) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    int malformed = 0, seeds = 0;
    for (const auto &entry : fs::directory_iterator(source / "tests/ordination/data/malformed_cabfac")) {
        SCOPED_TRACE(entry.path().string());
        Tcabfacmodel m;
        int bad = 0;
        EXPECT_FALSE(cabfacparse(slurp(entry.path()), m, bad));
        EXPECT_GE(bad, 1);
        ++malformed;
    }
    for (const auto &entry : fs::directory_iterator(source / "fuzz/corpus/fuzz_readcabfacfile")) {
        SCOPED_TRACE(entry.path().string());
        if (refusedseed(entry.path().filename().string()))
            continue;
        Tcabfacmodel m;
        int bad = 0;
        ASSERT_TRUE(cabfacparse(slurp(entry.path()), m, bad));
        TarrayDD x(2, m.N + 1);
        x[1][1] = 1.0;
        TarrayE y;
        std::vector<bool> known;
        cabfacreconstruct(m, x, 1, y, known);
        EXPECT_TRUE(known[1]);
        ++seeds;
    }
    EXPECT_GE(malformed, 10);
    EXPECT_GE(seeds, 3);
}

} // namespace
