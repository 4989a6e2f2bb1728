// Every file format in every locale: what a writer writes depends on the
// sheet alone, never on the user's locale, and what a reader reads is the
// same numbers whichever locale it runs in. A file written by a colleague in
// Germany opens the same in Japan.
//
// The sheet below holds numbers typed with either decimal mark, in exponent
// form, missing cells, codes that stay texts and names in several scripts.
// Each writer runs under C and a comma locale and must give the same bytes;
// each reader then reads those bytes and the corpora's files under both
// locales and must give the same cells, a number cell possibly written with
// the locale's mark but standing for the same number.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/codepage.h"
#include "platform/numformat.h"
#include "sheet/arlequinfile.h"
#include "sheet/datumfile.h"
#include "sheet/document.h"
#include "sheet/filedispatch.h"
#include "sheet/nativefile.h"
#include "sheet/nexusfile.h"
#include "sheet/ntsysfile.h"
#include "sheet/oldnativefile.h"
#include "sheet/rascfile.h"
#include "sheet/sequencefile.h"
#include "sheet/sheetdisplay.h"
#include "sheet/textfile.h"
#include "sheet/tpsfile.h"
#include "sheet/xlsfile.h"
#include "support/testlocale.h"

// A namespace of its own: the file is compiled in one batch with the other
// file tests, whose helpers have the same names.
namespace localefiles {

namespace fs = std::filesystem;

constexpr const char *commalocale = "de_DE.UTF-8";

Tsheet mixedsheet() {
    Tsheet s;
    initializesheet(s);
    s.setcolcount(firstdatacol + 4);
    s.setrowcount(firstdatarow + 7);
    const char *names[] = {"Länge", "длина", "長さ", "note"};
    const char *types[] = {"-", "-", "-", "String"};
    const char *cells[7][4] = {
        {"1.5", "12.5", "0001", "Äsche"},
        {"2,25", "7,4", "-0.001", "°C"},
        {"1E-5", "1e300", "0.30000000000000004", "µm"},
        {"3", "?", "2.50", "a,b"},
        {"", "-4,125", "12345678901234567890", "1.5"},
        {"0.5", "0,0001", "-7", "x y"},
        {"1234.567", "6.02E23", "2,5e-3", "ο"},
    };
    for (int c = 0; c < 4; ++c) {
        s.setcell(firstdatacol + c, typerow, types[c]);
        s.setcell(firstdatacol + c, colnamerow, names[c]);
    }
    for (int r = 0; r < 7; ++r) {
        s.setcell(namecol, firstdatarow + r, r == 0 ? "Wörth" : r == 1 ? "Москва" : std::to_string(r + 1));
        for (int c = 0; c < 4; ++c)
            s.setcell(firstdatacol + c, firstdatarow + r, cells[r][c]);
    }
    return s;
}

// Two cells agree when their texts are equal, or when both are numbers
// (either mark) standing for the same double.
bool cellsagree(const std::string &a, const std::string &b) {
    if (a == b)
        return true;
    double x = 0, y = 0;
    return trystrtofloat(a, x) && trystrtofloat(b, y) && x == y;
}

void expectsamesheets(const Tsheet &a, const Tsheet &b, const std::string &what) {
    ASSERT_EQ(a.rowcount(), b.rowcount()) << what;
    ASSERT_EQ(a.colcount(), b.colcount()) << what;
    for (int r = 0; r < a.rowcount(); ++r)
        for (int c = 0; c < a.colcount(); ++c)
            EXPECT_TRUE(cellsagree(a.cell(c, r), b.cell(c, r)))
                << what << ": cell (" << c << ", " << r << ") \"" << a.cell(c, r) << "\" in C, \"" << b.cell(c, r)
                << "\" in " << commalocale;
}

// A reading: its return code, its message and the sheet it made.
struct Treading {
    int rc = 0;
    std::string message;
    Tsheet sheet;
};

using Treader = std::function<Treading(const std::string &bytes)>;

template <class F> Treader sheetreader(F read) {
    return [read](const std::string &bytes) {
        Treading r;
        initializesheet(r.sheet);
        r.rc = read(decodefiletext(bytes), r.sheet, r.message);
        return r;
    };
}

Treading readnative(const std::string &bytes) {
    Treading r;
    Tdocument doc;
    initializesheet(doc.sheet);
    r.rc = readzorvfile(decodefiletext(bytes), doc, r.message);
    r.sheet = std::move(doc.sheet);
    return r;
}

Treading readoldnative(const std::string &bytes) {
    Treading r;
    Tdocument doc;
    initializesheet(doc.sheet);
    r.rc = readoldzorvfile(decodefiletext(bytes), doc, r.message);
    r.sheet = std::move(doc.sheet);
    return r;
}

Treading readtext(const std::string &bytes) {
    Treading r;
    initializesheet(r.sheet);
    importtextlines(r.sheet, splittextlines(decodefiletext(bytes)), colorcol, typerow, Tseparator::tab);
    return r;
}

Treading readxls(const std::string &bytes) {
    Treading r;
    initializesheet(r.sheet);
    r.rc = readxlsbytes(bytes, r.sheet, colorcol, typerow, r.message);
    return r;
}

Treading readdatum(const std::string &bytes) {
    Treading r;
    initializesheet(r.sheet);
    std::vector<std::string> warnings;
    r.rc = readbgdatumfile(decodefiletext(bytes), r.sheet, r.message, warnings);
    return r;
}

// The reader File > Open would take for a file of this name and bytes.
Treader readerfor(const fs::path &path, const std::string &bytes) {
    switch (sniffformat(path.filename().string(), decodefiletext(bytes))) {
    case Tfileformat::excel:
        return readxls;
    case Tfileformat::ntsys:
        return sheetreader([](const std::string &t, Tsheet &s, std::string &m) { return readntsysfile(t, s, m); });
    case Tfileformat::phylip:
        return sheetreader([](const std::string &t, Tsheet &s, std::string &m) { return readphylipfile(t, s, m); });
    case Tfileformat::nexus:
        return sheetreader([](const std::string &t, Tsheet &s, std::string &m) { return ReadNexusFile(t, s, m); });
    case Tfileformat::tps:
        return sheetreader([](const std::string &t, Tsheet &s, std::string &m) { return readtpsfile(t, s, m); });
    case Tfileformat::bgdatum:
        return readdatum;
    case Tfileformat::fasta:
        return sheetreader([](const std::string &t, Tsheet &s, std::string &m) { return readfastafile(t, s, m); });
    case Tfileformat::arlequin:
        return sheetreader([](const std::string &t, Tsheet &s, std::string &m) { return readarlequinFile(t, s, m); });
    case Tfileformat::oldzorv:
        return readoldnative;
    case Tfileformat::zorv:
        return readnative;
    case Tfileformat::rasc: // three files: read as a set below
    case Tfileformat::unknown:
        return readtext;
    }
    return readtext;
}

void expectsamereading(const Treader &read, const std::string &bytes, const std::string &what) {
    const Treading c = read(bytes);
    Treading comma;
    {
        Testlocale guard(commalocale);
        comma = read(bytes);
    }
    EXPECT_EQ(c.rc, comma.rc) << what << ": " << c.message << " | " << comma.message;
    if (c.rc == 0 && comma.rc == 0)
        expectsamesheets(c.sheet, comma.sheet, what);
}

std::string filebytes(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Twriter {
    const char *name;
    std::function<std::string(const Tsheet &)> write;
    Treader read; // null: no reader takes the format back
};

std::vector<Twriter> writers() {
    auto native = [](const Tsheet &s) {
        Tdocument doc;
        doc.sheet = s;
        return writezorvtext(doc);
    };
    auto rasc = [](const Tsheet &s) {
        Trascfiles files;
        std::string message;
        const bool ok = rascfiles(s, files, message);
        return std::string(ok ? "ok" : "refused") + '\0' + message + '\0' + files.dictionary + '\0' +
               files.sequence + '\0' + files.depths;
    };
    return {
        {"native", native, readnative},
        {"text", [](const Tsheet &s) { return textexportfile(s); }, readtext},
        {"xls", [](const Tsheet &s) { return writexlsbytes(s); }, readxls},
        {"nexus", [](const Tsheet &s) { return writenexustext(s); },
         sheetreader([](const std::string &t, Tsheet &s, std::string &m) { return ReadNexusFile(t, s, m); })},
        {"fasta", [](const Tsheet &s) { return writefastatext(s); },
         sheetreader([](const std::string &t, Tsheet &s, std::string &m) { return readfastafile(t, s, m); })},
        {"rtf", [](const Tsheet &s) { return sheettortf(s); }, nullptr},
        {"rasc", rasc, nullptr},
    };
}

TEST(LocaleFiles, EveryWriterWritesTheSameBytesInEveryLocaleAndItsReaderReadsThemAlike) {
    const Tsheet sheet = mixedsheet();
    for (const Twriter &w : writers()) {
        SCOPED_TRACE(w.name);
        const std::string c = w.write(sheet);
        std::string comma;
        {
            Testlocale guard(commalocale);
            ASSERT_TRUE(guard.set());
            comma = w.write(sheet);
        }
        EXPECT_EQ(c, comma) << w.name << " writes other bytes under " << commalocale;
        if (w.read)
            expectsamereading(w.read, c, w.name);
    }
}

// The corpora of every reader, good files and malformed ones alike: each is
// read or refused the same way under both locales, with the same cells.
TEST(LocaleFiles, EveryReaderReadsTheCorporaAlikeInEveryLocale) {
    const fs::path data = fs::path(ZORV_SOURCE_DIR) / "tests" / "sheet" / "data";
    int files = 0;
    for (const auto &e : fs::recursive_directory_iterator(data)) {
        if (!e.is_regular_file() || e.path().extension() == ".py")
            continue;
        const std::string bytes = filebytes(e.path());
        expectsamereading(readerfor(e.path(), bytes), bytes, fs::relative(e.path(), data).string());
        ++files;
    }
    EXPECT_GT(files, 100);
}

} // namespace localefiles
