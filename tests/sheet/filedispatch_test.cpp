// Which reader a file goes to: the extension rules first, then the content
// tests in their fixed order, where the first match wins.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sheet/filedispatch.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"

namespace {

struct Tsniffcase {
    const char *what;
    const char *filename;
    std::string text;
    Tfileformat expected;
};

const Tsniffcase sniffcases[] = {
    // Extensions decide alone, whatever the content.
    {"xls by extension", "/d/data.xls", ":\tx\t\r\n", Tfileformat::excel},
    {"upper-case XLS goes by content", "/d/DATA.XLS", "#NEXUS\n", Tfileformat::nexus},
    {"an Excel file named .XLS is not recognised", "/d/DATA.XLS", "\xD0\xCF\x11\xE0\xA1\xB1", Tfileformat::unknown},
    {"nts lower case", "/d/data.nts", "#NEXUS\n", Tfileformat::ntsys},
    {"NTS upper case", "/d/data.NTS", ">seq\n", Tfileformat::ntsys},
    {"phy any case", "/d/x.Phy", ":\tx\t\r\n", Tfileformat::phylip},
    {"a dot in a folder name is no extension", "/d/set.nts/readme", "1 2\n", Tfileformat::unknown},
    // Nexus header, with what its tokenizer skips in front.
    {"nexus", "a.dat", "#NEXUS\nBEGIN DATA;\n", Tfileformat::nexus},
    {"nexus lower case with semicolon", "a.dat", "#nexus;\n", Tfileformat::nexus},
    {"nexus after nested comment and blank lines", "a.dat", "[made by [x]]\r\n\r\n , #NEXUS\n",
     Tfileformat::nexus},
    {"nexus comment inside the word joins it", "a.dat", "#NEX[c]US\n", Tfileformat::nexus},
    {"nexus must be the whole token", "a.dat", "#NEXUSX\n", Tfileformat::unknown},
    // TPS.
    {"tps LM=", "a.txt", "LM=3\n1 2\n3 4\n5 6\n", Tfileformat::tps},
    {"tps lower-case id with blanks around =", "a.txt", "id = a\nLM=1\n1 2\n", Tfileformat::tps},
    {"tps IMAGE", "a.txt", "\r\n IMAGE=a.jpg\n", Tfileformat::tps},
    {"tps keyword must be whole", "a.txt", "LMX 3\n", Tfileformat::unknown},
    // Datum.
    {"datum", "a.txt", "DATUM\nSECTION A from 1 to 3\n", Tfileformat::bgdatum},
    {"datum after a brace comment", "a.txt", "{comment, with words} datum\n", Tfileformat::bgdatum},
    {"datum ended by a hyphen", "a.txt", ";DATUM-1\n", Tfileformat::bgdatum},
    // RASC: the last line.
    {"rasc", "a.txt", "1 2\n3 4\nLAST\r\n", Tfileformat::rasc},
    {"rasc without a final line break", "a.txt", "1 2\nLAST", Tfileformat::rasc},
    {"rasc line must be exact", "a.txt", "1 2\nLAST \n", Tfileformat::unknown},
    {"rasc not after an empty last line", "a.txt", "1 2\nLAST\n\n", Tfileformat::unknown},
    // FASTA, Arlequin, older and current native layouts.
    {"fasta", "a.txt", ">seq1\nACGT\n", Tfileformat::fasta},
    {"arlequin", "a.arp", "[Profile]\n  Title=\"x\"\n", Tfileformat::arlequin},
    {"arlequin is case-sensitive", "a.arp", "[profile]\n", Tfileformat::unknown},
    {"arlequin must start the file", "a.arp", " [Profile]\n", Tfileformat::unknown},
    {"older native", "a.dat", ".\tA\tB\nx\t1\t2\n", Tfileformat::oldzorv},
    {"native", "a.dat", ":\t\t\t-\t\r\n", Tfileformat::zorv},
    {"plain numbers", "a.txt", "1\t2\n3\t4\n", Tfileformat::unknown},
    {"empty file", "a.txt", "", Tfileformat::unknown},
    // The order decides between formats that both match.
    {"nexus before rasc", "a.txt", "#NEXUS\nLAST\n", Tfileformat::nexus},
    {"tps before rasc", "a.txt", "ID=x\nLAST\n", Tfileformat::tps},
    {"datum before rasc", "a.txt", "DATUM\nLAST\n", Tfileformat::bgdatum},
    {"rasc before fasta", "a.txt", ">seq\nACGT\nLAST\n", Tfileformat::rasc},
    {"rasc before arlequin", "a.txt", "[Profile]\nLAST\n", Tfileformat::rasc},
    {"rasc before native", "a.dat", ":\tx\t\r\nLAST\r\n", Tfileformat::rasc},
    {"nexus before native content", "a.dat", "#NEXUS ;\t:\n", Tfileformat::nexus},
    {"extension before every content test", "a.phy", "#NEXUS\nLAST\n", Tfileformat::phylip},
};

class SniffTest : public ::testing::TestWithParam<Tsniffcase> {};

TEST_P(SniffTest, TheFirstMatchingRuleChoosesTheReader) {
    const Tsniffcase &c = GetParam();
    EXPECT_EQ(sniffformat(c.filename, c.text), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Order, SniffTest, ::testing::ValuesIn(sniffcases));

TEST(SniffTest, AByteOrderMarkDoesNotHideTheHeader) {
    // Files are decoded before they are sniffed, which drops the mark.
    EXPECT_EQ(sniffformat("a.dat", decodefiletext("\xEF\xBB\xBF:\tx\t\r\n")), Tfileformat::zorv);
    EXPECT_EQ(sniffformat("a.txt", decodefiletext("\xEF\xBB\xBF#NEXUS\n")), Tfileformat::nexus);
}

TEST(SniffTest, EveryRecognisedFormatHasAName) {
    for (int f = 0; f < static_cast<int>(Tfileformat::unknown); ++f)
        EXPECT_STRNE(fileformatname(static_cast<Tfileformat>(f)), "") << f;
    EXPECT_STREQ(fileformatname(Tfileformat::nexus), "Nexus");
    EXPECT_STREQ(fileformatname(Tfileformat::unknown), "");
}

} // namespace

namespace {

// Runs `probe` on a thread of its own and waits for it a few seconds; a
// probe still waiting then on the FIFO at `fifo` (opening it for reading
// waits for a writer) is let go by opening it for writing once. True when
// the probe was done in time.
bool donepromptly(const std::function<void()> &probe, const std::string &fifo) {
    auto done = std::async(std::launch::async, probe);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    done.wait();
    return false;
}

} // namespace

// File > Open looks at what a path names before opening it: a missing file,
// a folder, a FIFO (which opening would wait on for ever), a device and a
// file larger than any sheet are refused at once with their message; the
// disk reading of a native file never waits on any of them either.
TEST(FileOpening, OnlyARegularFileOfASizeASheetCanHoldIsOpenedAndNeverWaitedOn) {
    std::string dir = (std::filesystem::temp_directory_path() / "zorv_opening_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string fifo = dir + "/fifo.dat", small = dir + "/small.dat", large = dir + "/large.dat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(small, std::ios::binary) << ":\t\t\t-\ta\r\n" << std::string(91, 'x');
    std::ofstream(large, std::ios::binary) << ":\t\t\t-\ta\r\n" << std::string(92, 'x');
    setmaxopenbytes(100);
    const std::string toolarge = "This file holds 101 bytes, more than the 100 bytes a data file may have.";
    const struct {
        const char *what;
        std::string path;
        bool opens;
        std::string message;
    } cases[] = {
        {"a missing file", dir + "/missing.dat", false,
         "Could not open file " + dir + "/missing.dat: No such file or directory"},
        {"a folder", dir, false, "Could not open file " + dir + ": it is a folder"},
        {"a FIFO", fifo, false, "Could not open file " + fifo + ": it is not a regular file (a FIFO)"},
        {"a device", "/dev/null", false, "Could not open file /dev/null: it is a device"},
        {"a file one byte over the largest", large, false, toolarge},
        {"a file of the largest size", small, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        bool opens = false;
        int rc = 0;
        Tdocument doc;
        initializesheet(doc.sheet);
        const bool prompt = donepromptly(
            [&] {
                opens = mayopenfile(c.path, message);
                std::string m;
                rc = readzorvpath(c.path, doc, m);
            },
            fifo);
        EXPECT_TRUE(prompt) << "waited on the file";
        EXPECT_EQ(opens, c.opens);
        EXPECT_EQ(message, c.opens ? std::string() : c.message);
        if (!c.opens && c.path != large) {
            EXPECT_EQ(rc, -1);
        }
    }
    setmaxopenbytes(0);
    std::string message;
    EXPECT_TRUE(mayopenfile(large, message)) << "the program's own limit: " << message;
    std::filesystem::remove_all(dir);
}
