// The structure check that .xls files pass before libfreexl reads them: the
// two files found by fuzzing that made the library read outside its buffers,
// a table of damage done to a file of our own writer, one kind at a time,
// each refused with its reason (and, under the sanitizers, never reaching the
// library), and valid files of two writers that still pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "sheet/sheetdisplay.h"
#include "sheet/xlscheck.h"
#include "sheet/xlsfile.h"

namespace {

const std::filesystem::path xlschecksource(ZORV_SOURCE_DIR);

std::string slurp(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

unsigned get16(const std::string &b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t get32(const std::string &b, std::size_t at) { return get16(b, at) | std::uint32_t{get16(b, at + 2)} << 16; }
void put16(std::string &b, std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string &b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Reads the bytes as an .xls file into an emptied sheet: the reason of a
// refusal, "" when read. A refused read leaves the sheet as it was.
std::string readbytes(const std::string &bytes) {
    Tsheet sheet, before;
    initializesheet(sheet);
    initializesheet(before);
    std::string message;
    const int rc = readxlsbytes(bytes, sheet, colorcol, typerow, message);
    if (rc != 0) {
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(sheet.rowcount(), before.rowcount());
        EXPECT_EQ(sheet.cell(firstdatacol, firstdatarow), before.cell(firstdatacol, firstdatarow));
    }
    return message;
}

TEST(XlsCheck, TheFilesThatMadeTheLibraryReadOutsideItsBuffersAreRefusedBeforeItSeesThem) {
    const std::filesystem::path dir = xlschecksource / "fuzz/corpus/fuzz_readxlsfile";
    // A directory entry whose name claims 65535 bytes in a file without an
    // allocation table (the library read it from the stack).
    EXPECT_EQ(readbytes(slurp(dir / "xls-stack-overread.xls")),
              "the file is damaged: its compound-file header is not valid.");
    // A workbook whose sector chain leaves the file after 102 of its 136
    // sectors (the library copied 82 KB out of a 64 KB block).
    EXPECT_EQ(readbytes(slurp(dir / "xls-heap-overread.xls")),
              "the file is damaged: the sector chain of its workbook is broken.");
    // Found by fuzzing the check with the library behind it: a DIMENSIONS
    // record whose first row lies above its last (the library freed a wild
    // pointer).
    EXPECT_EQ(readbytes(slurp(dir / "xls-dimensions-upside-down.xls")),
              "the file is damaged: a worksheet of the workbook is larger than a worksheet may be.");
}

// Our writer lays the workbook stream from sector 0 (file offset 512) in
// order, the directory after it and the allocation table last.
struct Txlschecklayout {
    std::string bytes;
    std::size_t stream = 512, directory = 0, fat = 0;

    // The file offset of the first record of `type` after stream offset
    // `from` (records walked from the stream's start).
    std::size_t record(unsigned type, std::size_t after = 0) const {
        for (std::size_t p = 0;; p += 4 + get16(bytes, stream + p + 2))
            if (get16(bytes, stream + p) == type && p >= after)
                return stream + p;
    }
};

Txlschecklayout written() {
    Tsheet s;
    initializesheet(s);
    s.setcell(namecol, firstdatarow, "a");
    s.setcell(firstdatacol, firstdatarow, "1.5");
    s.setcell(firstdatacol + 1, firstdatarow, "text");
    Txlschecklayout l;
    l.bytes = writexlsbytes(s);
    l.directory = 512 * (std::size_t{get32(l.bytes, 48)} + 1);
    l.fat = 512 * (std::size_t{get32(l.bytes, 76)} + 1);
    return l;
}

TEST(XlsCheck, EachKindOfDamageIsRefusedWithItsReason) {
    const std::string damaged = "the file is damaged: ";
    struct Tcase {
        const char *what;
        std::function<void(Txlschecklayout &)> damage;
        std::string reason;
    };
    const Tcase cases[] = {
        {"a big-endian byte order", [](Txlschecklayout &l) { put16(l.bytes, 28, 0xFEFF); },
         damaged + "its compound-file header is not valid."},
        {"a sector size of its own", [](Txlschecklayout &l) { put16(l.bytes, 30, 10); },
         damaged + "its compound-file header is not valid."},
        {"no allocation table", [](Txlschecklayout &l) { put32(l.bytes, 44, 0); },
         damaged + "its sector allocation table lies outside the file."},
        {"a table sector past the end", [](Txlschecklayout &l) { put32(l.bytes, 76, 100000); },
         damaged + "its sector allocation table lies outside the file."},
        {"a table sector beyond the count", [](Txlschecklayout &l) { put32(l.bytes, 80, 2); },
         damaged + "its sector allocation table lies outside the file."},
        {"a directory past the end", [](Txlschecklayout &l) { put32(l.bytes, 48, 100000); },
         damaged + "the sector chain of its directory is broken."},
        {"a workbook chain in a loop", [](Txlschecklayout &l) { put32(l.bytes, l.fat + 4 * 1, 0); },
         damaged + "the sector chain of its workbook is broken."},
        {"a workbook larger than its chain",
         [](Txlschecklayout &l) {
             put32(l.bytes, l.directory + 128 + 120, get32(l.bytes, l.directory + 128 + 120) + 8192);
         },
         damaged + "the sector chain of its workbook is broken."},
        {"a name of 65535 bytes", [](Txlschecklayout &l) { put16(l.bytes, l.directory + 128 + 64, 0xFFFF); },
         damaged + "an entry of its directory is not valid."},
        {"a name without its closing zero", [](Txlschecklayout &l) { put16(l.bytes, l.directory + 128 + 64, 16); },
         damaged + "an entry of its directory is not valid."},
        {"a link to an entry that does not exist", [](Txlschecklayout &l) { put32(l.bytes, l.directory + 76, 9); },
         damaged + "an entry of its directory is not valid."},
        {"no stream named Workbook", [](Txlschecklayout &l) { l.bytes[l.directory + 128] = 'X'; },
         "it holds no workbook."},
        {"no BOF record first", [](Txlschecklayout &l) { put16(l.bytes, l.stream, 0x0001); },
         damaged + "the workbook does not begin with a BOF record."},
        {"a record longer than a record may be", [](Txlschecklayout &l) { put16(l.bytes, l.stream + 2, 9000); },
         damaged + "a record of the workbook is longer than 8224 bytes."},
        {"a record past the end of the stream",
         [](Txlschecklayout &l) { put16(l.bytes, l.record(0x000A, get32(l.bytes, l.record(0x0085) + 4)) + 2, 8000); },
         damaged + "a record runs past the end of the workbook."},
        {"a worksheet where none begins",
         [](Txlschecklayout &l) { put32(l.bytes, l.record(0x0085) + 4, get32(l.bytes, l.record(0x0085) + 4) + 4); },
         damaged + "a worksheet does not begin where the workbook says."},
        {"rows upside down", [](Txlschecklayout &l) { put32(l.bytes, l.record(0x0200) + 4, 200); },
         damaged + "a worksheet of the workbook is larger than a worksheet may be."},
        {"more rows than a worksheet holds", [](Txlschecklayout &l) { put32(l.bytes, l.record(0x0200) + 8, 70000); },
         damaged + "a worksheet of the workbook is larger than a worksheet may be."},
        {"a second DIMENSIONS record", [](Txlschecklayout &l) { put16(l.bytes, l.record(0x023E), 0x0200); },
         damaged + "a worksheet of the workbook has no single size."},
        {"a cell outside its sheet", [](Txlschecklayout &l) { put16(l.bytes, l.record(0x0203) + 4, 60000); },
         damaged + "a record of the workbook does not hold what it says."},
        {"a text index past the string table", [](Txlschecklayout &l) { put32(l.bytes, l.record(0x00FD) + 10, 1000); },
         damaged + "a record of the workbook does not hold what it says."},
        {"more strings announced than the table holds",
         [](Txlschecklayout &l) { put32(l.bytes, l.record(0x00FC) + 8, 1000); },
         damaged + "its shared string table is cut short."},
        {"a font name longer than its record", [](Txlschecklayout &l) { l.bytes[l.record(0x0031) + 4 + 14] = 100; },
         damaged + "a record of the workbook does not hold what it says."},
    };
    EXPECT_EQ(xlsstructureproblem(written().bytes), "") << "undamaged";
    EXPECT_EQ(readbytes(written().bytes), "");
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        Txlschecklayout l = written();
        c.damage(l);
        EXPECT_EQ(xlsstructureproblem(l.bytes), c.reason);
        EXPECT_EQ(readbytes(l.bytes), c.reason);
    }
}

// Files of python3-xlwt (gen_xls_fixtures.py), another BIFF8 writer with a
// layout of its own, pass the check; so do our writer's files of every
// size, which the round-trip tests read back.
TEST(XlsCheck, ValidFilesOfAnotherWriterPass) {
    for (const char *name : {"mixed.xls", "layout.xls", "block.xls", "long.xls"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(xlsstructureproblem(slurp(xlschecksource / "tests/sheet/data/xls" / name)), "");
    }
}

} // namespace
