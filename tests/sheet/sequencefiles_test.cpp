// The sequence and population formats: Nexus (read and written), FASTA (read
// and written), sequential PHYLIP and Arlequin (read). Each reader's cases as
// a table, round trips of random sheets, bad inputs, and the malformed corpus
// and fuzz seeds replayed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "sheet/arlequinfile.h"
#include "sheet/filedispatch.h"
#include "sheet/nexusfile.h"
#include "sheet/sequencefile.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"
#include "support/separator.h"

namespace {

// Gives each case its own initialized sheet, so a cell left by one case can't satisfy the check of
// another. The size checks below count from this start: it has `emptysheetrows` rows and
// `emptysheetcols` columns, and its data columns already carry names, with "Z" at column 29.
Tsheet fresh() {
    Tsheet s;
    initializesheet(s);
    return s;
}

// The states of row r from column 4 to column `last`.
std::vector<std::string> states(const Tsheet &s, int r, int last) {
    // `last` is a column index and is included, so n states need `last` = n + 3: `states(s, 3, 5)`
    // gives the two cells in columns 4 and 5. Empty cells come back as "", which lets a case show
    // that a short row ends where it should.
    std::vector<std::string> v;
    for (int c = firstdatacol; c <= last; ++c)
        v.push_back(s.cell(c, r));
    return v;
}

using Tstrings = std::vector<std::string>;

// One input text and what its reader must do with it. The result is 0 when the text was read and
// nonzero when it was refused. The message is compared in full even on success, because a reader
// can return 0 and still report something, as the Nexus reader does for state groups.
struct Treadcase {
    const char *what;
    std::string text;
    int result;
    std::string message;
    std::function<void(const Tsheet &)> check;
};

// Works for all four readers because they share one signature. The expectations don't stop the
// loop, so one failing case still lets the later ones run.
void runcases(const std::vector<Treadcase> &cases, int (*reader)(std::string_view, Tsheet &, std::string &)) {
    for (const Treadcase &c : cases) {
        // Puts the case's name into each failure message; the line number alone would be the same
        // for the whole table.
        SCOPED_TRACE(c.what);
        Tsheet s = fresh();
        std::string message;
        EXPECT_EQ(reader(c.text, s, message), c.result);
        EXPECT_EQ(message, c.message);
        // A `nullptr` in the table makes an empty function, and calling that would throw. Cases
        // that care just about the result and the message rely on this test.
        if (c.check)
            c.check(s);
    }
}

// The header takes the first line, so the body starts on a line of its own. Cases that test the
// header itself write their whole text instead.
std::string nexus(const std::string &body) { return "#NEXUS\r\n" + body; }

// ---- Nexus ----

TEST(NexusFiles, ReaderCases) {
    // Row a gets 20 states from the first block and 10 from the second: A in columns 4 to 13, C in
    // 14 to 23 and the digits 0 to 9 in 24 to 33. Row b has the digits reversed, so a block added
    // to the wrong row shows at once.
    const std::string twoby30 =
        nexus("begin data;\r\n dimensions ntax=2 nchar=30;\r\n format interleave;\r\n matrix\r\n"
              "a AAAAAAAAAACCCCCCCCCC\r\nb GGGGGGGGGGTTTTTTTTTT\r\n\r\n"
              "a 0123456789\r\nb 9876543210\r\n;\r\nend;\r\n");
    // Shared by two cases: read alone, and followed by further blocks that must leave the same
    // result.
    const std::string plain =
        nexus("begin data;\r\n dimensions ntax=2 nchar=3;\r\n matrix\r\nx ACG\r\ny TT-\r\n;\r\nend;\r\n");
    // The first taxon lands in row 3 and its first state in column 4. The MISSING and GAP case
    // swaps the usual symbols on purpose: with `missing=- gap=N` the text `-NA?G` must read as ? -
    // A ? G, so a reader that took - for a gap without looking at FORMAT would fail.
    const std::vector<Treadcase> cases{
        {"lower-case header after a comment",
         "[written by hand]\r\n#nexus\r\nbegin data;\r\ndimensions ntax=1 nchar=2;\r\nmatrix\r\nA 01\r\n;\r\nend;\r\n",
         0, "",
         [](const Tsheet &s) {
             EXPECT_EQ(s.cell(namecol, 3), "A");
             EXPECT_EQ(states(s, 3, 5), (Tstrings{"0", "1"}));
         }},
        {"a comment inside a word joins it",
         nexus("begin data; dimensions ntax=1 nchar=2; matrix\r\nT[note]axon AC\r\n;\r\nend;\r\n"), 0, "",
         [](const Tsheet &s) {
             EXPECT_EQ(s.cell(namecol, 3), "Taxon");
             EXPECT_EQ(states(s, 3, 5), (Tstrings{"A", "C"}));
         }},
        {"a doubled quote inside quotes",
         nexus("begin data; dimensions ntax=1 nchar=2; matrix\r\n'it''s' AC\r\n;\r\nend;\r\n"), 0, "",
         [](const Tsheet &s) { EXPECT_EQ(s.cell(namecol, 3), "it's"); }},
        {"a quoted label in TAXLABELS loses its blank",
         nexus("begin taxa; dimensions ntax=2; taxlabels 'Homo sapiens' Pan; end;\r\n"), 0, "",
         [](const Tsheet &s) {
             // The blank turns into an underscore here, while the same name quoted in MATRIX keeps
             // its blank in the case below. Code that matches labels to matrix names has to allow
             // for the two spellings.
             EXPECT_EQ(s.cell(namecol, 3), "Homo_sapiens");
             EXPECT_EQ(s.cell(namecol, 4), "Pan");
         }},
        {"a quoted name in MATRIX keeps its blank",
         nexus("begin data; dimensions ntax=1 nchar=2; matrix\r\n'Homo sapiens' AC\r\n;\r\nend;\r\n"), 0, "",
         [](const Tsheet &s) {
             EXPECT_EQ(s.cell(namecol, 3), "Homo sapiens");
             EXPECT_EQ(states(s, 3, 5), (Tstrings{"A", "C"}));
         }},
        // The gap was stored as "?" too, where the sequence statistics could
        // not tell it from a missing state.
        {"the MISSING symbol becomes ?, the GAP symbol -",
         nexus("begin data; dimensions ntax=1 nchar=5; format missing=- gap=N; matrix\r\nx -NA?G\r\n;\r\nend;\r\n"),
         0, "", [](const Tsheet &s) { EXPECT_EQ(states(s, 3, 8), (Tstrings{"?", "-", "A", "?", "G"})); }},
        {"GAP=- keeps -",
         nexus("begin data; dimensions ntax=1 nchar=4; format missing=? gap=-; matrix\r\nx A-?G\r\n;\r\nend;\r\n"),
         0, "", [](const Tsheet &s) { EXPECT_EQ(states(s, 3, 7), (Tstrings{"A", "-", "?", "G"})); }},
        {"without FORMAT a - stays -", plain, 0, "",
         [](const Tsheet &s) {
             EXPECT_EQ(states(s, 3, 6), (Tstrings{"A", "C", "G"}));
             EXPECT_EQ(states(s, 4, 6), (Tstrings{"T", "T", "-"}));
         }},
        {"a state group is one cell and is reported",
         nexus("begin data; dimensions ntax=1 nchar=3; matrix\r\nx 0(01){12}\r\n;\r\nend;\r\n"), 0,
         "Polymorphisms not supported",
         [](const Tsheet &s) { EXPECT_EQ(states(s, 3, 6), (Tstrings{"0", "(01)", "{12}"})); }},
        {"interleaved 2 x 30 in blocks of 20 and 10", twoby30, 0, "",
         [](const Tsheet &s) {
             EXPECT_EQ(s.cell(namecol, 3), "a");
             EXPECT_EQ(s.cell(namecol, 4), "b");
             // Columns 4 and 23 are the two ends of the first block, 24 and 33 those of the
             // second. A block placed one column off would change at least one of these cells.
             EXPECT_EQ(s.cell(4, 3), "A");
             EXPECT_EQ(s.cell(23, 3), "C");
             EXPECT_EQ(s.cell(24, 3), "0");
             EXPECT_EQ(s.cell(33, 3), "9");
             EXPECT_EQ(s.cell(33, 4), "0");
             // 4 leading columns and 30 states: the sheet grows exactly as far as the last state.
             EXPECT_EQ(s.colcount(), 34);
             EXPECT_EQ(s.cell(29, colnamerow), "Z"); // columns the sheet had keep their names
             // Columns added by an interleaved read are named by their site number, so column 30
             // is "27" and column 33 is "30".
             for (int c = 30; c <= 33; ++c)
                 EXPECT_EQ(s.cell(c, colnamerow), std::to_string(c - 3));
             // The second block has to continue rows 3 and 4. Had its lines been taken for new
             // taxa, row 5 would hold states.
             EXPECT_TRUE(s.cell(4, 5).empty());
         }},
        {"TREES and ASSUMPTIONS blocks change nothing",
         plain + "begin trees;\r\n tree t = (x,y);\r\nend;\r\nbegin assumptions;\r\n exset e = 1 2;\r\n"
                 "charset c = 3;\r\nend;\r\n",
         0, "",
         [](const Tsheet &s) {
             // The same cells as for `plain` alone. Neither the tree's taxa nor the numbers in the
             // character sets may reach the matrix, and the empty row 5 and unchanged row count
             // show that nothing was added below it.
             EXPECT_EQ(states(s, 3, 6), (Tstrings{"A", "C", "G"}));
             EXPECT_EQ(states(s, 4, 6), (Tstrings{"T", "T", "-"}));
             EXPECT_TRUE(s.cell(4, 5).empty());
             EXPECT_EQ(s.rowcount(), emptysheetrows);
         }},
        {"TAXA and CHARACTERS blocks",
         nexus("begin taxa;\r\n dimensions ntax=2;\r\n taxlabels one two;\r\nend;\r\nbegin characters;\r\n"
               " dimensions nchar=2;\r\n charlabels 'first char' second;\r\n matrix\r\n one 01\r\n two 10\r\n"
               ";\r\nend;\r\n"),
         0, "",
         [](const Tsheet &s) {
             // CHARLABELS treats a quoted label as TAXLABELS does: its blank becomes an
             // underscore.
             EXPECT_EQ(s.cell(4, colnamerow), "first_char");
             EXPECT_EQ(s.cell(5, colnamerow), "second");
             EXPECT_EQ(states(s, 3, 5), (Tstrings{"0", "1"}));
             EXPECT_EQ(states(s, 4, 5), (Tstrings{"1", "0"}));
             EXPECT_EQ(s.cell(namecol, 4), "two");
         }},
        {"more states than columns",
         nexus("begin data; dimensions ntax=1 nchar=40; matrix\r\nx " + std::string(40, 'A') + "\r\n;\r\nend;\r\n"),
         0, "",
         [](const Tsheet &s) {
             // 4 leading columns and 40 states make 44 columns, the last state being in column 43.
             EXPECT_EQ(s.colcount(), 44);
             EXPECT_EQ(s.cell(43, 3), "A");
             // Column 30 is one the reader had to add. Here it gets a type but no name, whereas
             // the interleaved read above numbers its added columns.
             EXPECT_EQ(s.cell(30, typerow), "-");
             EXPECT_EQ(s.cell(30, colnamerow), "");
         }},
    };
    runcases(cases, ReadNexusFile);
    // The test for the format must accept what the reader accepts: a comment before the header,
    // and the header in lower case.
    EXPECT_TRUE(isnexusFile("[written by hand]\r\n#nexus\r\n"));
}

// Each of these must end (a hang would time the test out) and either fail
// with the dimension message or read what it can.
TEST(NexusFiles, BadInputsFailOrEnd) {
    // Dimensions that are missing, zero, negative, not a number or too large for an integer share
    // this one message and the result 1. Text that merely breaks off is not refused: it gives 0
    // with what was read so far.
    const std::string bad = "Invalid dimensions in Nexus file";
    const std::vector<Treadcase> cases{
        {"NTAX=0 interleaved",
         nexus("begin data; dimensions ntax=0 nchar=4; format interleave; matrix\r\nx ACGT\r\n;\r\nend;\r\n"), 1, bad,
         nullptr},
        {"no NTAX interleaved", nexus("begin data; format interleave=yes; matrix\r\nx ACGT\r\n;\r\nend;\r\n"), 1,
         bad, nullptr},
        {"NTAX=x", nexus("begin data; dimensions ntax=x nchar=4; matrix\r\nx ACGT\r\n;\r\nend;\r\n"), 1, bad, nullptr},
        {"NCHAR=-3", nexus("begin data; dimensions ntax=1 nchar=-3; matrix\r\nx ACGT\r\n;\r\nend;\r\n"), 1, bad,
         nullptr},
        {"NTAX beyond an integer", nexus("begin data; dimensions ntax=99999999999 nchar=1;"), 1, bad, nullptr},
        {"unclosed comment", nexus("begin data; [ dimensions ntax=1 nchar=4; matrix x ACGT"), 0, "", nullptr},
        {"unclosed quote", nexus("begin data; dimensions ntax=1 nchar=4; matrix\r\n'x ACGT\r\n"), 0, "", nullptr},
        {"unclosed group", nexus("begin data; dimensions ntax=1 nchar=4; matrix\r\nx A(CGT"), 0,
         "Polymorphisms not supported", nullptr},
        {"end of file inside the matrix", nexus("begin data; dimensions ntax=3 nchar=4; matrix\r\nx ACGT\r\ny AC"), 0,
         "",
         [](const Tsheet &s) {
             // The file announces three taxa but stops in the second. The complete row and the two
             // states of the broken one are both kept.
             EXPECT_EQ(states(s, 3, 7), (Tstrings{"A", "C", "G", "T"}));
             EXPECT_EQ(states(s, 4, 5), (Tstrings{"A", "C"}));
         }},
        {"interleaved, end of file inside a block",
         nexus("begin data; dimensions ntax=2 nchar=400; format interleave; matrix\r\nx AC\r\ny GT\r\n\r\nx A"), 0,
         "", nullptr},
        {"a header only", "#NEXUS", 0, "", nullptr},
        {"BEGIN at the end", "#NEXUS begin", 0, "", nullptr},
        {"unknown block never ended", nexus("begin sets; charset a = 1"), 0, "", nullptr},
    };
    runcases(cases, ReadNexusFile);
}

// A sheet of taxa in rows 3 to 7 and states in columns 4 to 15.
TEST(NexusFiles, WriterLaysOutTheMatrix) {
    // Five rows of twelve states, expected as `ntax=5 nchar=12`. The rows from 5 on are then given
    // awkward names, one kind each: empty, with a blank, and with a quote and brackets.
    Tsheet s = fresh();
    for (int r = 3; r <= 7; ++r) {
        s.setcell(namecol, r, "t" + std::to_string(r - 2));
        // The letter depends on row plus column, so each row starts one letter further on. In row
        // 3, column 4 gives 7 % 4 = 3, a T, and column 5 gives 8 % 4 = 0, an A, hence the TA that
        // begins the line for t1.
        for (int c = 4; c <= 15; ++c)
            s.setcell(c, r, std::string(1, "ACGT"[(r + c) % 4]));
    }
    s.setcell(6, 4, ""); // an empty cell is written "?"
    s.setcell(namecol, 5, "");
    s.setcell(namecol, 6, "Homo sapiens");
    s.setcell(namecol, 7, "it's (x)");
    const std::string text = writenexustext(s);
    // Cuts the text before the matrix, so the header is compared as a whole, including the order
    // of its lines. No gap is declared here because the sheet doesn't hold one yet.
    EXPECT_EQ(text.substr(0, text.find("  matrix")),
              "#NEXUS\r\nbegin data;\r\n  dimensions ntax=5 nchar=12;\r\n  format missing=?;\r\n");
    // The writer puts a blank after the second state and then after each fifth: 2 + 5 + 5 = 12
    // states. The last group has its blank too, before the line break.
    EXPECT_NE(text.find("\r\nt1\tTA CGTAC GTACG \r\n"), std::string::npos) << text;
    // Row 4 would begin A C G; its third cell was emptied above, so ? takes the place of the G and
    // the later states stay in their columns.
    EXPECT_NE(text.find("\r\nt2\tAC ?TACG TACGT \r\n"), std::string::npos) << text;
    // A row without a name but with states is still a taxon, and its name is written as ?. Leaving
    // it out would make the matrix disagree with `ntax`.
    EXPECT_NE(text.find("\r\n?\tCG TACGT ACGTA \r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n'Homo sapiens'\t"), std::string::npos) << text;
    // Names with blanks or Nexus punctuation go into single quotes, and a quote inside is doubled.
    // The reader undoes both, as the case of the doubled quote shows.
    EXPECT_NE(text.find("\r\n'it''s (x)'\t"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\r\n;\r\nend;\r\n"));

    // A gap in the matrix: declared, so that readers keep it apart from a
    // missing state.
    s.setcell(7, 5, "-");
    // One gap anywhere in the matrix is enough to change the FORMAT line.
    EXPECT_NE(writenexustext(s).find("\r\n  format missing=? gap=-;\r\n"), std::string::npos);

    // A sheet without taxa still gives a complete data block, with zero counts and an empty
    // matrix, rather than an empty text.
    Tsheet empty = fresh();
    EXPECT_EQ(writenexustext(empty),
              "#NEXUS\r\nbegin data;\r\n  dimensions ntax=0 nchar=0;\r\n  format missing=?;\r\n  matrix\r\n;\r\nend;\r\n");
}

// A random sheet of single-character states whose names hold blanks, quotes
// and Nexus punctuation (never at either end, which FASTA headers trim).
Tsheet randomsheet(std::mt19937 &rng, const std::string &alphabet) {
    // These characters would end a word, open a comment or a group, or close the matrix if a name
    // were written without quotes.
    const std::string namechars = "abcXYZ019 '_(;=,)[]";
    Tsheet s = fresh();
    // Up to 45 states go well past the columns a fresh sheet has, so many of the sheets test
    // growing as well.
    const int rows = std::uniform_int_distribution<int>(1, 12)(rng);
    const int cols = std::uniform_int_distribution<int>(1, 45)(rng);
    std::string message;
    for (int r = 3; r < rows + 3; ++r) {
        // A name is "n", up to eight random characters, and "e". It can't be empty or start or end
        // with a blank, but it can repeat: with no characters between, two rows are both called
        // "ne". That is why the comparison goes by row and not by name.
        std::string name = "n";
        const int len = std::uniform_int_distribution<int>(0, 8)(rng);
        for (int k = 0; k < len; ++k)
            name += namechars[std::uniform_int_distribution<std::size_t>(0, namechars.size() - 1)(rng)];
        s.setcell(namecol, r, name + "e");
        for (int c = 4; c < cols + 4; ++c) {
            // The sheet is widened before the cell is set, so that the column exists when it is
            // written to.
            if (c >= s.colcount())
                s.setcolcount(c + 1);
            s.setcell(c, r, std::string(1, alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)]));
        }
    }
    return s;
}

// Compares the names and the first `cols` states of `rows` rows. It doesn't look past that range,
// so a reader that added states or rows beyond it would not be noticed here.
void expectsamematrix(const Tsheet &written, const Tsheet &read, int rows, int cols) {
    for (int r = 3; r < rows + 3; ++r) {
        EXPECT_EQ(read.cell(namecol, r), written.cell(namecol, r));
        EXPECT_EQ(states(read, r, cols + 3), states(written, r, cols + 3)) << "row " << r;
    }
}

TEST(SequenceFiles, RandomSheetsReadBackInBothLocales) {
    // The fixed seed makes a failing trial repeatable with the same standard library. How the
    // distributions turn the generator's numbers into values is left to the library, so another
    // one may produce other sheets.
    std::mt19937 rng(25);
    for (char sep : {'.', ','}) {
        // Lives for one turn of the loop, so all 40 sheets of a turn are written and read under
        // the same separator. The states 0 and 1 must come through as single characters with
        // either one.
        Separator separator(sep);
        for (int trial = 0; trial < 40; ++trial) {
            SCOPED_TRACE(std::string(1, sep) + " trial " + std::to_string(trial));
            // Gaps "-" among the states: a gap reads back as a gap, not as
            // the missing "?".
            const Tsheet s = randomsheet(rng, "ACGT01?-");
            // `randomsheet` doesn't return its dimensions, so they are counted back from the
            // cells. This works because it fills the block without holes: the first empty cell in
            // column 4 ends the rows, and the first in row 3 ends the columns.
            int rows = 0, cols = 0;
            for (int r = 3; r < s.rowcount() && !s.cell(4, r).empty(); ++r)
                ++rows;
            // The bound on the column count matters for wide sheets, which are filled up to their
            // last column: 45 states make 49 columns, and no empty cell follows to stop the loop.
            for (int c = 4; c < s.colcount() && !s.cell(c, 3).empty(); ++c)
                ++cols;
            std::string message;
            Tsheet nex = fresh();
            // The text goes through the file encoding and back, as it would on the way to a disk,
            // and not straight from writer to reader. The assertion ends the test on a refusal,
            // since comparing an unread sheet would just add noise.
            ASSERT_EQ(ReadNexusFile(decodefiletext(encodefiletext(writenexustext(s))), nex, message), 0) << message;
            expectsamematrix(s, nex, rows, cols);
            Tsheet fas = fresh();
            ASSERT_EQ(readfastafile(decodefiletext(encodefiletext(writefastatext(s))), fas, message), 0);
            expectsamematrix(s, fas, rows, cols);
        }
    }
}

// Names with line breaks, quotes, blanks and separators, exported and read
// back by our own readers: each line break (CR LF, LF or CR) comes back as one
// blank, everything else as written, and the states stay on their rows.
TEST(SequenceFiles, NamesWithLineBreaksAndSeparatorsReadBackOnTheirRows) {
    // The name put into the sheet and the name expected back; they differ where there is a line
    // break.
    struct Tname {
        std::string written, read;
    };
    // Each break gives one blank, so CR LF gives one and two LF give two. Two names imitate the
    // formats: written as it stands, "ends..." would close the Nexus matrix early, and the line
    // break before >b would begin a new FASTA record.
    const std::vector<Tname> names{
        {"line\nfeed", "line feed"},
        {"carriage\r\nreturn", "carriage return"},
        {"old\rMac", "old Mac"},
        {"two\n\nbreaks", "two  breaks"},
        {"ends\r\n;\r\nend;", "ends ; end;"},
        {"quote's \"double\"", "quote's \"double\""},
        {"Homo sapiens", "Homo sapiens"},
        {"semi;colon", "semi;colon"},
        {"a\n>b", "a >b"},
        {"plain", "plain"},
    };
    const std::string alphabet = "ACGT?";
    Tsheet s = fresh();
    const int cols = 7;
    // Columns 4 to 10 take the seven states and the sheet ends there, so the writers also meet a
    // matrix without an empty column to its right.
    s.setcolcount(cols + 4);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const int r = static_cast<int>(k) + 3;
        s.setcell(namecol, r, names[k].written);
        // The letter shifts by one from row to row: row 3 begins with ? (4 % 5 = 4) and row 4 with
        // A (5 % 5 = 0). States that slipped to a neighbouring row would therefore differ in each
        // column.
        for (int c = 4; c < cols + 4; ++c)
            s.setcell(c, r, std::string(1, alphabet[(k + static_cast<std::size_t>(c)) % alphabet.size()]));
    }
    // Shared by both formats. Names are compared with the expected reading, states with the sheet
    // that was written.
    const auto check = [&](const Tsheet &read) {
        for (std::size_t k = 0; k < names.size(); ++k) {
            const int r = static_cast<int>(k) + 3;
            SCOPED_TRACE("row " + std::to_string(r));
            EXPECT_EQ(read.cell(namecol, r), names[k].read);
            EXPECT_EQ(states(read, r, cols + 3), states(s, r, cols + 3));
        }
        // Row 13, the first below the ten names. A name split at its line break into two records
        // would push the last states down to here. The row is looked at if it exists, as a reader
        // may make the sheet just as high as it needs.
        const int after = static_cast<int>(names.size()) + 3;
        if (after < read.rowcount()) {
            EXPECT_EQ(read.cell(firstdatacol, after), "") << "no states past the last name";
        }
    };
    std::string message;
    {
        SCOPED_TRACE("Nexus");
        Tsheet nex = fresh();
        ASSERT_EQ(ReadNexusFile(decodefiletext(encodefiletext(writenexustext(s))), nex, message), 0) << message;
        EXPECT_EQ(message, "");
        check(nex);
    }
    {
        SCOPED_TRACE("FASTA");
        Tsheet fas = fresh();
        ASSERT_EQ(readfastafile(decodefiletext(encodefiletext(writefastatext(s))), fas, message), 0) << message;
        check(fas);
    }
}

// A state the reader would not read back as one state in its place ("10"
// read as two sites shifts every later one) makes the writers refuse the
// whole sheet, naming the first such cell row by row; what they accept is
// exported and read back unchanged.
TEST(SequenceFiles, WritersRefuseACellThatIsNotOneStateAndWhatTheyWriteReadsBack) {
    // Selects the writer, the reader and the refusal check that belong together for a case.
    enum Tformat { nex, fas };
    // Rows 3 and 4 of a small sheet and the answer expected of `sequencewriterefusal`. `row4`
    // needs at least as many states as `row3`, because the filling loop counts by `row3` and
    // indexes both.
    struct Tcase {
        const char *what;
        Tformat format;
        Tstrings row3, row4; // states from column 4 on
        std::string refusal; // "" when written
    };
    const std::string nexusstate = "which is not one Nexus state (one character or a polymorphism such as (01))";
    const std::string fastastate = "which is not one FASTA state (one character)";
    const std::string nothing = "; nothing was written";
    // The order of the search shows in the third case: AB stands in row 3 at c3 and GT in row 4 at
    // c1. Going by columns would name GT first; going row by row names AB. The bytes C3 A9 are one
    // character in UTF-8, so a check that counted bytes would refuse them. A > is refused where it
    // would start a sequence line and accepted after another state.
    const std::vector<Tcase> cases{
        {"Nexus, two digits", nex, {"A", "10", "C"}, {"G", "T", "A"},
         "Row t1, column c2 holds \"10\", " + nexusstate + nothing},
        {"FASTA, a decimal", fas, {"A", "C", "G"}, {"G", "1.5", "A"},
         "Row t2, column c2 holds \"1.5\", " + fastastate + nothing},
        {"the first one row by row", nex, {"A", "C", "AB"}, {"GT", "T", "A"},
         "Row t1, column c3 holds \"AB\", " + nexusstate + nothing},
        {"Nexus, a group not closed at its end", nex, {"(01", "C"}, {"G", "T"},
         "Row t1, column c1 holds \"(01\", " + nexusstate + nothing},
        {"Nexus, two groups in one cell", nex, {"(0)(1)", "C"}, {"G", "T"},
         "Row t1, column c1 holds \"(0)(1)\", " + nexusstate + nothing},
        {"Nexus, a lone bracket", nex, {"A", "{"}, {"G", "T"},
         "Row t1, column c2 holds \"{\", which is not one Nexus state (it opens a polymorphism)" + nothing},
        {"Nexus, a blank", nex, {"A", " "}, {"G", "T"},
         "Row t1, column c2 holds \" \", which is not one Nexus state (a blank or line break is none)" + nothing},
        {"FASTA, a line break", fas, {"A", "C"}, {"G", "\n"},
         "Row t2, column c2 holds \"\n\", which is not one FASTA state (a blank or line break is none)" + nothing},
        {"FASTA, a group", fas, {"(01)", "C"}, {"G", "T"},
         "Row t1, column c1 holds \"(01)\", " + fastastate + nothing},
        {"FASTA, > beginning a sequence", fas, {"A", "C"}, {">", "T"},
         "Row t2, column c1 holds \">\", which is not one FASTA state (at the start of a sequence it begins a "
         "new record)" + nothing},
        {"Nexus, groups of both kinds", nex, {"(01)", "C", "{AG}"}, {"G", "?", "T"}, ""},
        {"one character beyond ASCII", nex, {"\xC3\xA9", "C"}, {"G", "T"}, ""},
        {"one character beyond ASCII", fas, {"\xC3\xA9", "C"}, {"G", "T"}, ""},
        {"FASTA, > inside a sequence", fas, {"A", ">"}, {"G", "T"}, ""},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        Tsheet s = fresh();
        s.setcell(namecol, 3, "t1");
        s.setcell(namecol, 4, "t2");
        for (std::size_t k = 0; k < c.row3.size(); ++k) {
            const int col = firstdatacol + static_cast<int>(k);
            // Columns are named c1, c2 and so on, because the refusal quotes the names of the row
            // and the column.
            s.setcell(col, colnamerow, "c" + std::to_string(k + 1));
            s.setcell(col, 3, c.row3[k]);
            s.setcell(col, 4, c.row4[k]);
        }
        // The refusal is asked for before anything is written, and for accepted sheets it must be
        // the empty string.
        EXPECT_EQ(sequencewriterefusal(s, c.format == nex ? Tsequencewriter::nexus : Tsequencewriter::fasta),
                  c.refusal);
        // A refused sheet has no text to read back.
        if (!c.refusal.empty())
            continue;
        Tsheet back = fresh();
        std::string message;
        const std::string text = c.format == nex ? writenexustext(s) : writefastatext(s);
        // The two readers have the same type, so the condition can pick one of them and the call
        // is written once.
        ASSERT_EQ((c.format == nex ? ReadNexusFile : readfastafile)(decodefiletext(encodefiletext(text)), back,
                                                                    message),
                  0);
        // The last column that was filled: three states end at column 6.
        const int last = firstdatacol + static_cast<int>(c.row3.size()) - 1;
        EXPECT_EQ(states(back, 3, last), c.row3);
        EXPECT_EQ(states(back, 4, last), c.row4);
        // Catches a cell split on the way: if (01) came back as separate characters, the row would
        // run on past its last column.
        EXPECT_EQ(back.cell(last + 1, 3), "") << "no state beyond the last";
    }
    // Without names the row and column are given by their numbers.
    Tsheet s = fresh();
    // Both names are cleared, since a fresh sheet already names its columns. Numbers count from
    // the first data row and column, so row 3 is reported as row 1 and column 5 as column 2. The
    // empty cell before it, in column 4, isn't refused.
    s.setcell(namecol, 3, "");
    s.setcell(5, colnamerow, "");
    s.setcell(5, 3, "10");
    EXPECT_EQ(sequencewriterefusal(s, Tsequencewriter::fasta), "Row 1, column 2 holds \"10\", " + fastastate + nothing);
}

// Files our writers make, read by R's ape 5.7 (gen_ape_reference.R):
//   ape::read.nexus.data("tests/sheet/data/ape_sample.nex")
//   ape::read.dna("tests/sheet/data/ape_sample.fas", format = "fasta", as.character = TRUE)
// ape lower-cases the states. Its Nexus parser stops at a matrix line with a
// blank inside the states, which our writer puts after the second and every
// fifth state, so the Nexus sample has two characters only.
TEST(SequenceFiles, OurFilesAreReadByApeAsWritten) {
    // The states are kept as blank-separated lists, so that the output of ape can be compared with
    // the table by eye.
    struct Tape {
        const char *name, *nexus, *fasta; // as ape printed them
    };
    const Tape ape[] = {
        {"Alpha", "a c", "a c g t a c g t a c"},
        {"Beta", "a c", "a c ? t t c g t a a"},
        {"Gamma", "g g", "g g g t a c g a a c"},
    };
    // Builds the sheet behind one of the two samples. Upper case is restored here because the
    // table holds the lower-cased states ape printed, and the files hold what our writers were
    // given.
    auto sheetof = [&](bool nexus) {
        Tsheet s = fresh();
        for (int r = 0; r < 3; ++r) {
            s.setcell(namecol, r + 3, ape[r].name);
            std::istringstream states(nexus ? ape[r].nexus : ape[r].fasta);
            int c = firstdatacol;
            for (std::string state; states >> state;)
                s.setcell(c++, r + 3, state == "?" ? state : std::string(1, static_cast<char>(std::toupper(state[0]))));
        }
        return s;
    };
    // `ZORV_SOURCE_DIR` comes from the build, so the samples are found whatever directory the test
    // runs in.
    const std::filesystem::path dir = std::filesystem::path(ZORV_SOURCE_DIR) / "tests/sheet/data";
    auto slurp = [](const std::filesystem::path &p) {
        // Binary mode keeps each CR LF as it is; in text mode Windows would turn it into a single
        // LF and the comparison of bytes would fail.
        std::ifstream in(p, std::ios::binary);
        std::ostringstream o;
        o << in.rdbuf();
        return o.str();
    };
    // Compared byte for byte, since what ape read holds for exactly these files. After a
    // deliberate change to a writer's layout the samples have to be made anew and read by ape
    // again.
    EXPECT_EQ(encodefiletext(writenexustext(sheetof(true))), slurp(dir / "ape_sample.nex"));
    EXPECT_EQ(encodefiletext(writefastatext(sheetof(false))), slurp(dir / "ape_sample.fas"));
}

// ---- FASTA ----

TEST(FastaFiles, ReaderCases) {
    // Only a text that doesn't begin with > gives 2, and it does so without a message.
    // `sequencefilesreadsafely` below depends on this code being different from 1.
    const std::vector<Treadcase> cases{
        // The unknown base N is missing; the gap stays a gap (it was stored
        // as "?" too).
        {"two records", ">s1\r\nacg\r\nt-\r\n>s2\r\nNNAC\r\n", 0, "",
         [](const Tsheet &s) {
             EXPECT_EQ(s.cell(namecol, 3), "s1");
             // Lower-case states are read as capitals, and the two lines of the record are joined
             // into one row of five.
             EXPECT_EQ(states(s, 3, 8), (Tstrings{"A", "C", "G", "T", "-"}));
             EXPECT_EQ(s.cell(namecol, 4), "s2");
             // The second record is one state shorter. Its last cell stays empty rather than
             // becoming ?, so an absent site remains different from an unknown one.
             EXPECT_EQ(states(s, 4, 8), (Tstrings{"?", "?", "A", "C", ""}));
             EXPECT_EQ(s.cell(4, colnamerow), "4"); // named by the column index
             EXPECT_EQ(s.cell(colorcol, 4), "Black");
         }},
        {"a header with blanks", ">seq1 Homo sapiens  \r\nAC\r\n", 0, "",
         [](const Tsheet &s) { EXPECT_EQ(s.cell(namecol, 3), "seq1 Homo sapiens"); }},
        {"more than 26 sites", ">long\r\n" + std::string(40, 'G') + "\r\n", 0, "",
         [](const Tsheet &s) {
             EXPECT_EQ(s.colcount(), 44);
             EXPECT_EQ(s.cell(43, 3), "G");
             // An added column is named by its own index, 40, and not by its site number, 37. The
             // interleaved Nexus read numbers by site instead.
             EXPECT_EQ(s.cell(40, colnamerow), "40");
             EXPECT_EQ(s.cell(40, typerow), "-");
         }},
        {"blank lines between records", ">a\r\nAC\r\n\r\n   \r\n>b\r\nGT\r\n", 0, "",
         [](const Tsheet &s) {
             // Neither an empty line nor one of blanks ends a record or adds states to it.
             EXPECT_EQ(states(s, 3, 5), (Tstrings{"A", "C"}));
             EXPECT_EQ(s.cell(namecol, 4), "b");
             EXPECT_EQ(states(s, 4, 5), (Tstrings{"G", "T"}));
         }},
        {"not beginning with >", "ACGT\r\n>a\r\n", 2, "", nullptr},
        {"a header only", ">", 0, "", nullptr},
    };
    runcases(cases, readfastafile);
}

// An empty cell with states after it is written as ?, since leaving it out would move the later
// sites one place to the left. Empty cells after the last state are not written at all: row 4
// gives just G.
TEST(FastaFiles, WriterKeepsSitesAcrossEmptyCells) {
    Tsheet s = fresh();
    s.setcell(namecol, 3, "a b");
    for (int c = 4; c <= 8; ++c)
        s.setcell(c, 3, std::string(1, "ACGTA"[c - 4]));
    s.setcell(5, 3, "");
    s.setcell(namecol, 4, "c");
    s.setcell(4, 4, "G");
    EXPECT_EQ(writefastatext(s), ">a b\r\nA?GTA\r\n>c\r\nG\r\n");
}

// ---- PHYLIP ----

TEST(PhylipFiles, ReaderCases) {
    // One message serves for counts that are absent, not integers or negative.
    const std::string notcounts = "The PHYLIP file does not begin with the numbers of taxa and characters";
    // The name takes the first 10 characters of a taxon line, padded with blanks, and the states
    // follow. With 5 characters a line therefore needs at least 15, and the short line for Beta
    // has 12.
    const std::vector<Treadcase> cases{
        {"2 x 5", "2 5\r\nAlpha     ACGTA\r\nBeta      AC-TA\r\n", 0, "",
         [](const Tsheet &s) {
             // The sheet is cut to the size of the file: 3 rows above the data and 2 taxa, 4
             // leading columns and 5 states. The Nexus reader, by contrast, leaves a fresh sheet's
             // spare rows in place.
             EXPECT_EQ(s.rowcount(), 5);
             EXPECT_EQ(s.colcount(), 9);
             EXPECT_EQ(s.cell(namecol, 3), "Alpha");
             EXPECT_EQ(s.cell(namecol, 4), "Beta");
             EXPECT_EQ(states(s, 4, 8), (Tstrings{"A", "C", "-", "T", "A"}));
             // Columns are named by site, from 1, so column 4 is "1".
             for (int j = 1; j <= 5; ++j)
                 EXPECT_EQ(s.cell(j + 3, colnamerow), std::to_string(j));
             EXPECT_EQ(s.cell(symbolcol, 4), "Dot");
         }},
        {"counts on two lines after a blank one", "\r\n 1\r\n3 ignored\r\nOne       xyz\r\n", 0, "",
         [](const Tsheet &s) { EXPECT_EQ(states(s, 3, 6), (Tstrings{"x", "y", "z"})); }},
        {"no taxa and no characters", "0 0\r\n", 0, "",
         [](const Tsheet &s) {
             // Zero taxa with zero characters is an accepted file, and what remains is the heading
             // rows and leading columns. Zero taxa with a positive number of characters is refused
             // further down.
             EXPECT_EQ(s.rowcount(), 3);
             EXPECT_EQ(s.colcount(), 4);
         }},
        // Every refusal says why: the file then goes on to the text import.
        {"a short taxon line", "2 5\r\nAlpha     ACGTA\r\nBeta      AC\r\n", 1,
         "PHYLIP taxon line 2 is shorter than its 10-character name and 5 characters", nullptr},
        {"a missing line", "2 5\r\nAlpha     ACGTA\r\n", 1, "The PHYLIP file announces 2 taxa but ends after 1 of them",
         nullptr},
        {"counts that are not integers", "Name\tX\r\nA\t1\r\n", 1, notcounts, nullptr},
        {"a negative count", "-2 5\r\n", 1, notcounts, nullptr},
        {"far more taxa than lines", "1000000000 1000000000\r\n", 1,
         "The PHYLIP file announces 1000000000 taxa but ends after 0 of them", nullptr},
        {"characters without taxa", "0 22424401\n", 1, "The PHYLIP file announces 22424401 characters but no taxa",
         nullptr},
        {"empty", "", 1, notcounts, nullptr},
    };
    runcases(cases, readphylipfile);
}

// A refused file leaves the sheet it was given untouched, however large the
// counts it asked for.
TEST(PhylipFiles, RefusalsDoNotTouchTheSheet) {
    // The first text asks for far more than it contains. The second fails after one good taxon
    // line, so a reader that filled the sheet while reading would already have changed it.
    for (const char *text : {"1000000000 1000000000\r\n", "2 5\r\nAlpha     ACGTA\r\n"}) {
        Tsheet s = fresh();
        // This is the cell that Alpha's first state would overwrite.
        s.setcell(4, 3, "keep");
        std::string message;
        EXPECT_EQ(readphylipfile(text, s, message), 1);
        EXPECT_EQ(s.rowcount(), emptysheetrows);
        EXPECT_EQ(s.colcount(), emptysheetcols);
        EXPECT_EQ(s.cell(4, 3), "keep");
    }
}

// ---- Arlequin ----

std::string arlequin(const std::string &profile, const std::string &samples) {
    // `profile` and `samples` must end their lines with a line break, because the next section
    // heading is appended directly. NbSamples is 2 even where a case passes a single sample, and
    // such files are read all the same.
    return "[Profile]\r\n  Title=\"test\"\r\n  NbSamples=2\r\n" + profile + "[Data]\r\n[[Samples]]\r\n" + samples;
}

// `size` is written as given and not counted from `lines`. The last of the lines needs its line
// break, so that the closing brace stands on a line of its own.
std::string sequencefilessample(const char *name, int size, const std::string &lines) {
    return std::string("  SampleName=\"") + name + "\"\r\n  SampleSize=" + std::to_string(size) +
           "\r\n  SampleData= {\r\n" + lines + "}\r\n";
}

TEST(ArlequinFiles, ReaderCases) {
    // Four individuals with four loci each, two per sample. The last one has a - at its second
    // locus, which the MissingData cases turn into ? or leave alone.
    const std::string dna = sequencefilessample("p1", 2, "id1 1 A C G T\r\nid2 1 A C G A\r\n") +
                            sequencefilessample("p2", 2, "id3 1 T C G T\r\nid4 1 A - G T\r\n");
    // Two cases share this check, since the states must come out the same whether the loci are
    // separated by blanks or run together.
    const auto haploid = [](const Tsheet &s) {
        EXPECT_EQ(s.cell(namecol, 3), "id1");
        EXPECT_EQ(s.cell(namecol, 6), "id4");
        // Column 4 holds the number of the sample, counted from 0, so the states begin one column
        // later than in the other formats. The count field after the identifier isn't stored.
        EXPECT_EQ((Tstrings{s.cell(4, 3), s.cell(4, 4), s.cell(4, 5), s.cell(4, 6)}), (Tstrings{"0", "0", "1", "1"}));
        EXPECT_EQ(states(s, 3, 8), (Tstrings{"0", "A", "C", "G", "T"}));
        EXPECT_EQ(states(s, 6, 8), (Tstrings{"1", "A", "-", "G", "T"}));
        EXPECT_EQ(s.cell(4, typerow), "Group");
        EXPECT_EQ(s.cell(5, typerow), "-");
        EXPECT_EQ(s.cell(5, colnamerow), "5");
    };
    const std::vector<Treadcase> cases{
        {"haploid with separators", arlequin("  DataType=DNA\r\n  GenotypicData=0\r\n", dna), 0, "", haploid},
        {"haploid without separators",
         arlequin("  DataType=DNA\r\n  LocusSeparator=NONE\r\n",
                  sequencefilessample("p1", 2, "id1 1 ACGT\r\nid2 1 ACGA\r\n") +
                      sequencefilessample("p2", 2, "id3 1 TCGT\r\nid4 1 A-GT\r\n")),
         0, "", haploid},
        {"two lines per individual",
         arlequin("  GenotypicData=1\r\n", sequencefilessample("p1", 1, "id1 1 A C G T\r\n      C C G G\r\n")), 0, "",
         [](const Tsheet &s) {
             // The second line of an individual goes on in the same row: its four alleles follow
             // the first four, in columns 9 to 12.
             EXPECT_EQ(states(s, 3, 12), (Tstrings{"0", "A", "C", "G", "T", "C", "C", "G", "G"}));
         }},
        {"a short second line leaves cells empty",
         arlequin("  GenotypicData=1\r\n", sequencefilessample("p1", 1, "id1 1 A C G T\r\n      C\r\n")), 0, "",
         [](const Tsheet &s) {
             // The second line has one allele, in column 9. The width still allows for two full
             // lines, so columns 10 to 12 exist and are empty.
             EXPECT_EQ(states(s, 3, 12), (Tstrings{"0", "A", "C", "G", "T", "C", "", "", ""}));
         }},
        {"MissingData='-'", arlequin("  MissingData='-'\r\n", dna), 0, "",
         [](const Tsheet &s) {
             EXPECT_EQ(states(s, 6, 8), (Tstrings{"1", "A", "?", "G", "T"}));
         }},
        {"MissingData=- unquoted", arlequin("  MissingData=-\r\n", dna), 0, "",
         [](const Tsheet &s) {
             EXPECT_EQ(states(s, 6, 8), (Tstrings{"1", "A", "?", "G", "T"}));
         }},
        {"MissingData=?", arlequin("  MissingData=?\r\n", dna), 0, "",
         [](const Tsheet &s) {
             EXPECT_EQ(states(s, 6, 8), (Tstrings{"1", "A", "-", "G", "T"}));
         }},
        {"frequencies, the data type after a comment mark",
         arlequin("  DataType=FREQUENCY # haplotype frequencies\r\n",
                  sequencefilessample("p1", 2, "h1 0.25\r\nh2 0.75\r\n")),
         0, "",
         [](const Tsheet &s) {
             // With frequencies the label becomes the row's name and its value goes as text into
             // column 5.
             EXPECT_EQ(s.cell(namecol, 3), "h1");
             EXPECT_EQ(s.cell(5, 3), "0.25");
             EXPECT_EQ(s.cell(5, 4), "0.75");
         }},
        {"SampleSize 10 with 3 lines", arlequin("", "  SampleSize=10\r\n  SampleData={\r\na 1 A\r\nb 1 C\r\nc 1 G\r\n"),
         0, "",
         [](const Tsheet &s) {
             // The sample promises ten lines and has neither the remaining seven nor a closing
             // brace. The three that are there are read.
             EXPECT_EQ(s.cell(namecol, 5), "c");
             EXPECT_EQ(s.cell(5, 5), "G");
         }},
        {"SampleSize x", arlequin("", "  SampleSize=x\r\n  SampleData={\r\na 1 A\r\n}\r\n"), 1,
         "Invalid SampleSize in Arlequin file", nullptr},
        {"no [Data] line", "[Profile]\r\n  DataType=DNA\r\n", 1, "No [Data] section in Arlequin file", nullptr},
        {"an allele line without a count field", arlequin("", sequencefilessample("p", 1, "a\r\n")), 0, "",
         [](const Tsheet &s) { EXPECT_EQ(s.cell(namecol, 3), "a"); }},
    };
    runcases(cases, readarlequinFile);
    EXPECT_TRUE(isarlequinFile("[Profile]\r\n"));
    // The section name is matched with its case, unlike the Nexus header.
    EXPECT_FALSE(isarlequinFile("[profile]\r\n"));
}

// A line that would widen the sheet past the cell limit (102 rows of
// 1 400 004 columns) is refused before the sheet grows.
TEST(SequenceFiles, SheetsPastTheCellLimitAreRefused) {
    // 4 leading columns and 1 400 000 states give the width in the message; the 102 rows are those
    // the sheet already has.
    const std::string line(1400000, 'A');
    const std::string expected = "The file would make a sheet of 102 rows and 1400004 columns, more than the " +
                                 std::to_string(maxsheetcells) + " cells a sheet may have.";
    // 102 times 1 400 004 is 142 800 408 cells. Should the limit ever be raised beyond that, this
    // stops the test with a clear reason, and the line has to be made longer.
    ASSERT_LT(maxsheetcells, 142800408LL);
    const std::string fasta = ">a\r\n" + line + "\r\n";
    // One state fewer than in the FASTA text, because the sample number takes a column of its own.
    // Both files therefore reach the same width and share the expected message.
    const std::string arp =
        arlequin("  LocusSeparator=NONE\r\n", sequencefilessample("p", 1, "id 1 " + line.substr(1) + "\r\n"));
    for (const auto &[reader, text] : {std::pair{&readfastafile, fasta}, std::pair{&readarlequinFile, arp}}) {
        Tsheet s = fresh();
        std::string message;
        EXPECT_EQ(reader(text, s, message), 1);
        EXPECT_EQ(message, expected);
        // The unchanged width shows that the size was checked before the sheet was widened and not
        // afterwards.
        EXPECT_EQ(s.colcount(), emptysheetcols);
    }
}

// ---- files on disk: malformed corpus and fuzz seeds ----

std::vector<std::filesystem::path> sequencefilesfilesin(const std::filesystem::path &dir) {
    std::vector<std::filesystem::path> files;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file())
            files.push_back(e.path());
    // A directory is listed in no particular order; sorting makes the files run, and fail, in the
    // same order on each machine.
    std::sort(files.begin(), files.end());
    return files;
}

std::string sequencefilesslurp(const std::filesystem::path &p) {
    // Binary mode hands over the bytes as stored, so that the decoding step meets the line ends
    // and odd bytes the files were made for.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each reader takes any file: it reads it, or refuses it (Nexus, Arlequin
// and PHYLIP always saying why, FASTA unless the text does not begin as
// FASTA), never crashing or hanging.
void sequencefilesreadsafely(const std::string &bytes) {
    const std::string text = decodefiletext(bytes);
    std::string message;
    for (auto reader : {ReadNexusFile, readarlequinFile, readphylipfile}) {
        Tsheet s = fresh();
        if (reader(text, s, message) != 0) {
            EXPECT_FALSE(message.empty());
        }
    }
    // FASTA stands apart from the loop because its result 2 comes without a message, so just a
    // result of 1 has to be explained.
    Tsheet s = fresh();
    if (readfastafile(text, s, message) == 1) {
        EXPECT_FALSE(message.empty());
    }
}

TEST(SequenceFiles, MalformedCorpusIsRefusedOrReadSafely) {
    const auto files =
        sequencefilesfilesin(std::filesystem::path(ZORV_SOURCE_DIR) / "tests/sheet/data/malformed_sequence");
    // Without a minimum, an emptied folder would let the test pass without reading a file.
    ASSERT_GE(files.size(), 10u);
    for (const auto &f : files) {
        SCOPED_TRACE(f.filename().string());
        sequencefilesreadsafely(sequencefilesslurp(f));
    }
}

TEST(SequenceFiles, FuzzSeedCorporaReplay) {
    const std::filesystem::path root = std::filesystem::path(ZORV_SOURCE_DIR) / "fuzz/corpus";
    // Each seed goes through all four readers and not just the one its folder is named for, so
    // every reader also meets files of the other formats.
    for (const char *folder : {"fuzz_readnexusfile", "fuzz_readfastafile", "fuzz_readphylipfile", "fuzz_readarlequinfile"}) {
        const auto files = sequencefilesfilesin(root / folder);
        // An expectation and not an assertion, so that a folder with too few seeds is reported and
        // the remaining folders are still replayed.
        EXPECT_GE(files.size(), 3u) << folder;
        for (const auto &f : files) {
            SCOPED_TRACE(f.string());
            sequencefilesreadsafely(sequencefilesslurp(f));
        }
    }
}

} // namespace
