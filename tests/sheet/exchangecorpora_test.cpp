// The malformed TPS, NTSYS, RASC and datum files and the seeds of their fuzz
// targets, replayed: each file is read or refused (with a message wherever the
// text started as the format, and always for NTSYS), never crashes or hangs,
// and a sheet read stays within the size a file may make.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "sheet/datumfile.h"
#include "sheet/filedispatch.h"
#include "sheet/nativefile.h"
#include "sheet/ntsysfile.h"
#include "sheet/rascfile.h"
#include "sheet/sequencefile.h"
#include "sheet/sheetdisplay.h"
#include "sheet/tpsfile.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> exchangecorporafilesin(const fs::path &dir) {
    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string exchangecorporaslurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return decodefiletext(s.str());
}

void expectsane(const Tsheet &sheet) {
    EXPECT_LE(static_cast<long long>(sheet.rowcount()) * sheet.colcount(), maxsheetcells);
}

void exchangecorporareadtps(const std::string &text) {
    Tsheet sheet;
    initializesheet(sheet);
    std::string message;
    const int rc = readtpsfile(text, sheet, message);
    EXPECT_EQ(isTpsFile(text), rc == 0 || !message.empty()) << message;
    if (rc == 0)
        expectsane(sheet);
}

// NTSYS has no sniffer (every .nts file comes here), so every refusal says
// why before the file goes to the text import.
void readnts(const std::string &text) {
    Tsheet sheet;
    initializesheet(sheet);
    std::string message;
    if (readntsysfile(text, sheet, message) == 0)
        expectsane(sheet);
    else
        EXPECT_FALSE(message.empty());
}

void exchangecorporareaddatum(const std::string &text) {
    Tsheet sheet;
    initializesheet(sheet);
    std::string message;
    std::vector<std::string> warnings;
    const int rc = readbgdatumfile(text, sheet, message, warnings);
    EXPECT_EQ(isbgdatumFile(text), rc == 0 || !message.empty()) << message;
    if (rc == 0)
        expectsane(sheet);
    EXPECT_LE(readbgdictionary(text).size(), static_cast<std::size_t>(maxdictionary));
}

void readrasc(const std::string &sequence, const std::string &depths, const std::string &dictionary) {
    Tsheet sheet;
    initializesheet(sheet);
    std::string message;
    if (readrascfile(sequence, depths, dictionary, sheet, message) != 0) {
        EXPECT_FALSE(message.empty());
        return;
    }
    expectsane(sheet);
    Trascfiles files;
    if (!rascfiles(sheet, files, message)) {
        EXPECT_FALSE(message.empty());
    }
}

const fs::path source(ZORV_SOURCE_DIR);

using Treader = void (*)(const std::string &);
struct Tcorpus {
    const char *folder;
    Treader reader;
};

TEST(ExchangeFiles, MalformedCorporaAreRefusedOrReadSafely) {
    const fs::path malformed = source / "tests/sheet/data/malformed";
    for (const auto &[folder, reader] : {Tcorpus{"tps", exchangecorporareadtps}, Tcorpus{"ntsys", readnts},
                                         Tcorpus{"datum", exchangecorporareaddatum}}) {
        const auto files = exchangecorporafilesin(malformed / folder);
        EXPECT_GE(files.size(), 10u) << folder;
        for (const fs::path &f : files) {
            SCOPED_TRACE(f.filename().string());
            reader(exchangecorporaslurp(f));
        }
    }
    // A RASC set is the .dat, .dep and .dic files of one name.
    std::map<std::string, std::map<std::string, std::string>> sets;
    for (const fs::path &f : exchangecorporafilesin(malformed / "rasc"))
        sets[f.stem().string()][f.extension().string()] = exchangecorporaslurp(f);
    EXPECT_GE(sets.size(), 10u);
    for (auto &[name, files] : sets) {
        SCOPED_TRACE(name);
        readrasc(files[".dat"], files[".dep"], files[".dic"]);
    }
}

TEST(ExchangeFiles, FuzzSeedCorporaReplay) {
    const fs::path corpus = source / "fuzz/corpus";
    for (const auto &[folder, reader] :
         {Tcorpus{"fuzz_readtpsfile", exchangecorporareadtps}, Tcorpus{"fuzz_readntsysfile", readnts},
          Tcorpus{"fuzz_readbgdatumfile", exchangecorporareaddatum}}) {
        const auto files = exchangecorporafilesin(corpus / folder);
        EXPECT_GE(files.size(), 3u) << folder;
        for (const fs::path &f : files) {
            SCOPED_TRACE(f.string());
            reader(exchangecorporaslurp(f));
        }
    }
    const auto files = exchangecorporafilesin(corpus / "fuzz_readrascfile");
    EXPECT_GE(files.size(), 3u);
    for (const fs::path &f : files) {
        SCOPED_TRACE(f.string());
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        const std::string bytes = s.str();
        std::string_view rest = bytes;
        std::string parts[3];
        for (std::string &part : parts) {
            const std::size_t nul = rest.find('\0');
            part = decodefiletext(rest.substr(0, nul));
            rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
        }
        readrasc(parts[0], parts[1], parts[2]);
    }
}

// Files of a few bytes found by fuzzing, each now a seed of its reader's fuzz
// target: counts that announce millions of rows or columns which nothing in
// the file fills. Each is refused with its reader's message before the sheet
// is sized, so the sheet handed to the reader keeps the emptied sheet's size
// (and the refusal takes no time).
TEST(ExchangeFiles, CountsTheFileContradictsAreRefusedBeforeTheSheetIsSized) {
    using Treadfn = std::function<int(const std::string &, Tsheet &, std::string &)>;
    struct Tcase {
        const char *file;
        Treadfn read;
        std::string message;
    };
    const Tcase cases[] = {
        {"fuzz_readphylipfile/phylip-huge-columns.phy",
         [](const std::string &t, Tsheet &s, std::string &m) { return readphylipfile(t, s, m); },
         "The PHYLIP file announces 22424401 characters but no taxa"},
        {"fuzz_readbgdatumfile/datum-four-million-levels.dat",
         [](const std::string &t, Tsheet &s, std::string &m) {
             std::vector<std::string> warnings;
             return readbgdatumfile(t, s, m, warnings);
         },
         "Section S spans 4000000 levels and no taxon is found on 4000000 of them; at most 10000 empty levels are "
         "read from a datum file"},
        {"fuzz_readntsysfile/ntsys-silent-refusal.nts",
         [](const std::string &t, Tsheet &s, std::string &m) { return readntsysfile(t, s, m); },
         "The NTSYS header announces a matrix of 1224003 rows by 1 columns, 2448006 fields with its labels, but "
         "the rest of the file holds 0"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.file);
        Tsheet sheet;
        initializesheet(sheet);
        std::string message;
        EXPECT_NE(c.read(exchangecorporaslurp(source / "fuzz/corpus" / c.file), sheet, message), 0);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(sheet.rowcount(), emptysheetrows);
        EXPECT_EQ(sheet.colcount(), emptysheetcols);
    }
}

} // namespace
