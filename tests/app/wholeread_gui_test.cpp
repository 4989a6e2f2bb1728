// Every reading of a whole file has its bound in itself: a file larger than
// its caller can take (a data file's 4 GiB, less for a script or a set-up
// file) is refused with a message naming the bound before any of it is read
// or any memory is taken for it, well within a second. A sparse file of
// 5 GB (it costs no disk) stands for the file a user picks by mistake.
// Before, File > Open alone refused it; the script window's Open, the
// basket's Load, the transfer function of the CABFAC reconstruction, the
// unitary associations' grids, the datum and RASC companions and the import
// window read it whole (37 s and 5 GB on the machine that showed it).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/importfileUnit.h"
#include "app/windowregistry.h"
#include "multivariate/cabreconUnit.h"
#include "plots/basketUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "scripting/scriptUnit.h"
#include "sheet/filedispatch.h"
#include "sheet/sheetdisplay.h"
#include "stratigraphy/unitaryUnit.h"
#include "support/filefixture.h"

namespace {

constexpr std::size_t fivegigabytes = std::size_t{5} << 30;

class WholeReadBound : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        // A reading of a large file that starts anyway is stopped at its
        // first read, before it costs more than the memory it asked for;
        // one read thread, so that the memory is asked for and not written.
        // The small files beside (a RASC sequence, a datum file) are read
        // in one call of less than a chunk.
        setwholereadsizes(chunk, std::size_t{1} << 62);
        setwholereadhook([this](long, std::size_t bytes) {
            if (bytes < chunk)
                return;
            ++reads;
            throw std::runtime_error("the file is being read");
        });
    }
    void TearDown() override {
        setwholereadhook(nullptr);
        setwholereadsizes(0, 0);
        FileFixture::TearDown();
    }
    // A sparse file of `bytes` bytes beginning with `head`.
    std::string sparse(const char *name, const std::string &head = {}) {
        const std::string p = path(name);
        writebytes(p, head);
        std::filesystem::resize_file(p, fivegigabytes);
        return p;
    }

    static constexpr std::size_t chunk = std::size_t{1} << 20;
    std::atomic<long> reads{0};
};

std::string toolarge(const char *what, std::size_t bound) {
    return "This file holds " + std::to_string(fivegigabytes) + " bytes, more than the " + std::to_string(bound) +
           " bytes " + what + " may have.";
}

} // namespace

TEST_F(WholeReadBound, EveryCallerRefusesAFiveGigabyteFileBeforeReadingIt) {
    type(4, 3, "kept");
    const std::size_t data = static_cast<std::size_t>(maxdatafilebytes);
    createstartupwindows();
    struct Tcaller {
        const char *what;
        std::function<void()> read;
        std::string expected; // the message, among those shown
        bool keepssheet = true; // false: the caller's own file opens
    };
    std::string scripterror;
    Tuagrid grid({"Taxon above", "Taxon below"}, 3);
    const std::vector<Tcaller> callers = {
        {"File > Open", [&] { form->openfile(sparse("big.dat", ":\t\t\t-\t\r\n")); },
         toolarge("a data file", data)},
        {"the import window", [&] { readtextfile(*form, sparse("big.txt", "1\t2\r\n")); },
         toolarge("a data file", data)},
        {"the RASC depth file",
         [&] {
             writebytes(path("set.dic"), "First event\r\nSecond\r\nLAST\r\n");
             writebytes(path("set.dat"), "Well A\r\n   2  -1-999\r\nLAST\r\n");
             sparse("set.dep");
             form->openfile(path("set.dat"));
         },
         toolarge("a data file", data)},
        {"the datum dictionary",
         [&] {
             writebytes(path("d.txt"), "DATUM SECTION Alpha top 1 bottom 3 A1 1 2 B2 2 3 X 5 2");
             sparse("d.dct");
             form->openfile(path("d.txt"));
         },
         toolarge("a data file", data), false},
        {"the script window's Open",
         [&] {
             std::string text;
             if (!readscriptfile(sparse("big.pas"), text, scripterror))
                 dialogs().error(scripterror);
         },
         "Cannot open file \"" + path("big.pas") + "\". " + toolarge("a script", scriptfilebound.bytes)},
        {"the basket's Load",
         [&] {
             auto *basket = dynamic_cast<TbasketForm *>(startupwindow(Tstartupwindow::basket));
             ASSERT_NE(basket, nullptr);
             Tfiledialogrecorder files;
             files.queue(Tfilechoice{sparse("big.bsk"), 1});
             basket->loadButton->click();
         },
         toolarge("a basket file", data)},
        {"a unitary associations grid", [&] { loaduagridfile(sparse("big.ua"), grid); },
         toolarge("a superposition or marker bed file", uagridfilebound.bytes)},
        {"the transfer function of the CABFAC reconstruction",
         [&] {
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c)
                     draftof(*form)->setcell(6 + c, firstdatarow + r, std::to_string(1 + r + c));
             selectcells(6, firstdatarow, 8, firstdatarow + 2);
             Tfiledialogrecorder files;
             files.queue(Tfilechoice{sparse("big.cab"), 1});
             form->findChild<QAction *>("MenuItemCabRecon")->trigger();
         },
         toolarge("a transfer function file", data)},
    };
    for (const Tcaller &c : callers) {
        SCOPED_TRACE(c.what);
        Tdialogrecorder rec;
        reads = 0;
        QElapsedTimer t;
        t.start();
        EXPECT_NO_THROW(c.read());
        QApplication::processEvents();
        EXPECT_LT(t.elapsed(), 1000);
        EXPECT_EQ(reads.load(), 0) << "no byte of it is read";
        const std::vector<std::string> errors = rec.errors();
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.expected), errors.end()) << rec.lasttext();
        if (c.keepssheet) {
            EXPECT_EQ(form->sheet.cell(4, 3), "kept");
        }
        type(4, 3, "kept");
    }
    deletewindows([](QWidget *w) { return dynamic_cast<TcabreconForm *>(w) != nullptr; });
    destroystartupwindows();
}
