// Which reader a file goes to: the extension rules first, then the content
// tests in their fixed order, where the first match wins.
#include <gtest/gtest.h>

#include <string>

#include "sheet/filedispatch.h"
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
