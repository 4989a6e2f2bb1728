// Saving a file in pieces: what arrives on the disk, and what a failure or
// an abandoned save leaves there; reading a file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <cerrno>
#include <cstring>

#include <csignal>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileio.h"
#include "support/wholefile.h"
#include "platform/readfile.h"

namespace {

std::string readall(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileSaverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = (std::filesystem::temp_directory_path() / "zorv_saver_XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override {
        setsavefault(nullptr);
        setsavesyncfault(nullptr);
        setwholereadhook(nullptr);
        setwholereadsizes(0, 0);
        setsavewritefault(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string path(const char *name) const { return (dir / name).string(); }
    std::size_t files() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
    }
    std::filesystem::path dir;
};

TEST_F(FileSaverTest, PiecesArriveInOrderAndReplaceTheOldFile) {
    const std::string target = path("a.dat");
    std::ofstream(target, std::ios::binary) << "old";
    // Pieces small and large, past the size at which the disk is asked to
    // start writing, so the file is flushed between pieces.
    std::string expected;
    Tfilesaver saver(target);
    for (int k = 0; k < 40; ++k) {
        const std::string piece(static_cast<std::size_t>(k % 3 == 0 ? 1 : (k % 3 == 1 ? 700000 : 17)),
                                static_cast<char>('a' + k % 26));
        expected += piece;
        ASSERT_TRUE(saver.write(piece));
    }
    EXPECT_EQ(readall(target), "old") << "nothing replaced before commit";
    ASSERT_TRUE(saver.commit()) << saver.error();
    EXPECT_EQ(readall(target), expected);
    EXPECT_EQ(files(), 1u) << "no temporary file is left behind";
}

TEST_F(FileSaverTest, AFailureOrAnAbandonedSaveKeepsTheOldFile) {
    const std::string target = path("keep.dat");
    std::ofstream(target, std::ios::binary) << "old bytes";
    {
        Tfilesaver abandoned(target);
        EXPECT_TRUE(abandoned.write(std::string(1 << 20, 'x')));
    }
    EXPECT_EQ(readall(target), "old bytes");
    EXPECT_EQ(files(), 1u);

    setsavefault([](const std::string &) { return std::optional<std::string>("No space left on device"); });
    Tfilesaver faulty(target);
    EXPECT_TRUE(faulty.write("new"));
    EXPECT_FALSE(faulty.commit());
    EXPECT_EQ(faulty.error(), "Cannot create file \"" + target + "\". No space left on device");
    EXPECT_FALSE(faulty.write("more")) << "a failed saver takes nothing more";
    EXPECT_EQ(readall(target), "old bytes");
    EXPECT_EQ(files(), 1u);

    // A folder that cannot be made: the parent is a plain file.
    std::ofstream(path("plain"), std::ios::binary) << "x";
    Tfilesaver nowhere(path("plain") + "/sub.dat");
    EXPECT_FALSE(nowhere.write("abc"));
    EXPECT_FALSE(nowhere.commit());
    EXPECT_TRUE(nowhere.error().starts_with("Cannot create file \"" + path("plain") + "/sub.dat\". "))
        << nowhere.error();
}

// Each call that puts a save on the disk failing in turn, as a disk that
// answers EIO does: the save fails with the system's text for the error
// and, where the failure comes before the rename, the old file stays whole
// and no temporary file is left. The folder's sync comes after the rename:
// the new file is in place, but the save is not known to be on the disk, so
// it still fails. Before, the sync's failure went unheeded and the save was
// reported done.
TEST_F(FileSaverTest, EachSyncFailingFailsTheSave) {
    struct Tcase {
        Tsavesync step;
        bool oldkept;
    };
    const Tcase cases[] = {
        {Tsavesync::writeback, true},
        {Tsavesync::datasync, true},
        {Tsavesync::foldersync, false},
    };
    // Three megabytes, so that the early write-back runs between pieces.
    const std::string piece(700000, 'n');
    std::string whole;
    for (int k = 0; k < 5; ++k)
        whole += piece;
    for (const Tcase &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        const std::string target = path("synced.dat");
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "old bytes";
        int asked = 0;
        setsavesyncfault([&](Tsavesync step, const std::string &) {
            if (step != c.step)
                return 0;
            ++asked;
            return EIO;
        });
        Tfilesaver saver(target);
        bool written = true;
        for (int k = 0; k < 5 && written; ++k)
            written = saver.write(piece);
        EXPECT_EQ(written, c.step != Tsavesync::writeback) << "an early write-back that fails ends the save";
        EXPECT_FALSE(saver.commit());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(saver.error(), "Cannot create file \"" + target + "\". " + std::strerror(EIO));
        EXPECT_EQ(readall(target) == "old bytes", c.oldkept);
        if (!c.oldkept) {
            EXPECT_TRUE(readall(target) == whole);
        }
        EXPECT_EQ(files(), 1u) << "no temporary file is left behind";
    }
    // Every call made and none failing: saved.
    std::vector<Tsavesync> steps;
    setsavesyncfault([&](Tsavesync step, const std::string &) {
        steps.push_back(step);
        return 0;
    });
    const std::string target = path("synced.dat");
    std::string error;
    ASSERT_TRUE(savewholefile(target, whole, error)) << error;
    EXPECT_TRUE(readall(target) == whole);
    EXPECT_EQ(steps, (std::vector<Tsavesync>{Tsavesync::writeback, Tsavesync::datasync, Tsavesync::foldersync}));
}

// The rename itself failing: between the start of the save and its commit
// another program puts a folder with a file in it where the file is to go
// (where there was no file, or where there was one). The rename cannot put
// a file over a folder: the save fails with the system's reason, the
// temporary file is removed, and the folder and its file are as they were.
TEST_F(FileSaverTest, ARenameTheSystemRefusesFailsTheSaveAndLeavesNoTemporaryFile) {
    for (const bool oldfile : {false, true}) {
        SCOPED_TRACE(oldfile ? "over an old file" : "no old file");
        const std::string target = path("turned.dat");
        if (oldfile)
            std::ofstream(target, std::ios::binary) << "old bytes";
        Tfilesaver saver(target);
        ASSERT_TRUE(saver.write("new bytes")) << saver.error();
        std::filesystem::remove(target);
        std::filesystem::create_directory(target);
        std::ofstream(target + "/inside.txt", std::ios::binary) << "kept";
        EXPECT_FALSE(saver.commit());
        EXPECT_EQ(saver.error(), "Cannot create file \"" + target + "\". " + std::strerror(EISDIR));
        EXPECT_EQ(files(), 1u) << "no temporary file is left behind";
        EXPECT_TRUE(std::filesystem::is_directory(target));
        EXPECT_EQ(readall(target + "/inside.txt"), "kept");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target), std::filesystem::directory_iterator()),
                  1);
        std::filesystem::remove_all(target);
    }
}

// A disk that fills up takes part of a write, then refuses the rest: the
// save fails with the system's reason, a full disk said so plainly, and the
// old file stays. A write refused at once, or cut short any number of times
// before the disk takes the rest, is the same case; so is a save in pieces.
TEST_F(FileSaverTest, AWriteTheDiskCutsShortSaysWhy) {
    const std::string full =
        "Cannot create file \"" + path("a.dat") + "\". The disk is full (" + std::strerror(ENOSPC) + ").";
    const struct {
        const char *what;
        std::vector<int> writes; // each write's bytes taken (> 0) or its errno (< 0)
        std::string error;       // "" when the save succeeds
    } cases[] = {
        {"cut short, then refused", {5, -ENOSPC}, full},
        {"refused at once", {-ENOSPC}, full},
        {"over the quota", {3, -EDQUOT},
         "Cannot create file \"" + path("a.dat") + "\". The disk is full (" + std::strerror(EDQUOT) + ")."},
        {"another failure", {-EIO}, "Cannot create file \"" + path("a.dat") + "\". " + std::strerror(EIO)},
        {"cut short, then taken", {5, 1, 2}, ""},
    };
    const std::string bytes(100, 'x');
    for (const auto &c : cases) {
        for (const bool pieces : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (pieces ? " (in pieces)" : ""));
            std::ofstream(path("a.dat"), std::ios::binary | std::ios::trunc) << "old";
            std::size_t call = 0;
            setsavewritefault([&](const std::string &, std::size_t &n) {
                const int w = call < c.writes.size() ? c.writes[call] : 0;
                ++call;
                if (w < 0)
                    return -w;
                if (w > 0)
                    n = std::min(n, static_cast<std::size_t>(w));
                return 0;
            });
            std::string error;
            bool saved;
            if (pieces) {
                Tfilesaver saver(path("a.dat"));
                saved = saver.write(bytes.substr(0, 50)) && saver.write(bytes.substr(50)) && saver.commit();
                error = saver.error();
            } else {
                saved = savewholefile(path("a.dat"), bytes, error);
            }
            EXPECT_EQ(saved, c.error.empty());
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(readall(path("a.dat")), c.error.empty() ? bytes : "old");
            EXPECT_EQ(files(), 1u) << "no temporary file is left behind";
        }
    }
}

// The same with the system's own limit on a file's size: the first write is
// cut short at the limit and the next one refused (EFBIG), which the save
// must name rather than call an unknown error.
TEST_F(FileSaverTest, AWriteCutShortByTheSystemNamesTheSystemsReason) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool saved = savewholefile(path("big.dat"), std::string(10000, 'x'), error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, "Cannot create file \"" + path("big.dat") + "\". " + std::strerror(EFBIG));
    EXPECT_EQ(files(), 0u) << "no temporary file is left behind";
}

// A file whose name is as long as the folder takes (255 bytes; a German or
// French name reaches it at half the characters) is created, then saved
// over, whole and in pieces, as Save does after Save as; no temporary file
// is left. Before, the temporary name made from the file's name did not
// fit, and every save after the first failed with "Unknown error". A name
// longer than the folder takes is refused before anything is written, with
// a message that says so.
TEST_F(FileSaverTest, AFileOfTheLongestNameTheFolderTakesIsSavedOver) {
    std::string accented;
    while (accented.size() < 250)
        accented += "\xC3\xA9"; // é
    const std::string names[] = {std::string(246, 'a') + ".dat", std::string(251, 'b') + ".dat",
                                 accented + "a.dat"};
    for (const std::string &name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        const std::string target = (dir / name).string();
        std::string error;
        ASSERT_TRUE(savewholefile(target, "first", error)) << error;
        ASSERT_TRUE(savewholefile(target, "second", error)) << error;
        EXPECT_EQ(readall(target), "second");
        Tfilesaver saver(target);
        EXPECT_TRUE(saver.write("thi") && saver.write("rd") && saver.commit()) << saver.error();
        EXPECT_EQ(readall(target), "third");
        EXPECT_EQ(files(), 1u) << "no temporary file is left behind";
        std::filesystem::remove(target);
    }
    const std::string toolong = path((std::string(252, 'c') + ".dat").c_str());
    std::string error;
    EXPECT_FALSE(savewholefile(toolong, "x", error));
    EXPECT_EQ(error, "Cannot create file \"" + toolong +
                         "\". The name is too long: it has 256 bytes, and this folder takes names of at most 255 bytes.");
    EXPECT_EQ(files(), 0u);
}

// A save keeps the permissions of the file it replaces, and one the user
// may not write (nor a folder by the name) is not replaced, with the
// system's reason.
TEST_F(FileSaverTest, ASaveKeepsTheOldFilesPermissions) {
    const std::string target = path("kept.dat");
    std::ofstream(target, std::ios::binary) << "old";
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(savewholefile(target, "new", error)) << error;
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::filesystem::create_directory(dir / "folder.dat");
    EXPECT_FALSE(savewholefile(path("folder.dat"), "x", error));
    EXPECT_EQ(error, "Cannot create file \"" + path("folder.dat") + "\". " + std::strerror(EISDIR));
    EXPECT_EQ(files(), 2u);
}

// A save through a symbolic link (and a chain of two) replaces the file the
// link leads to, in that file's folder, and the link stays a link: the folder
// synced is the one the rename happened in, not the link's.
TEST_F(FileSaverTest, ASaveThroughALinkSyncsTheTargetsFolder) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "links");
    fs::create_directories(dir / "data");
    const fs::path real = dir / "data" / "real.dat";
    std::ofstream(real, std::ios::binary) << "old";
    fs::create_symlink(fs::path("..") / "data" / "real.dat", dir / "links" / "one.dat");
    fs::create_symlink("one.dat", dir / "links" / "two.dat");
    for (const char *link : {"one.dat", "two.dat"}) {
        SCOPED_TRACE(link);
        std::vector<std::string> folders;
        setsavesyncfault([&](Tsavesync step, const std::string &p) {
            if (step == Tsavesync::foldersync)
                folders.push_back(p);
            return 0;
        });
        const std::string through = (dir / "links" / link).string();
        std::string error;
        ASSERT_TRUE(savewholefile(through, link, error)) << error;
        EXPECT_EQ(readall(real.string()), link);
        EXPECT_TRUE(fs::is_symlink(through));
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_EQ(fs::canonical(folders[0]), fs::canonical(dir / "data"));
    }
}

// Files of every size come back byte for byte: small ones read in one
// piece, large ones (a data file of many megabytes) in parts read side by
// side, of a size no part count divides; a folder or a missing file is
// refused.
TEST_F(FileSaverTest, WholeFilesReadBackByteForByte) {
    std::mt19937_64 gen(7);
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{70001}, (std::size_t{33} << 20) + 12345}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (char &c : bytes)
            c = static_cast<char>(gen());
        const std::string target = path("whole.dat");
        std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
        std::string got = "left from before";
        ASSERT_TRUE(readwholefile(target, got));
        EXPECT_TRUE(got == bytes) << "read " << got.size() << " bytes";
    }
    std::string got;
    EXPECT_FALSE(readwholefile(dir.string(), got));
    EXPECT_FALSE(readwholefile(path("missing.dat"), got));
}

// A file read in parts: any range inside it, none that runs past its end,
// and only a regular file opens.
TEST_F(FileSaverTest, ReadfileReadsRangesOfARegularFileOnly) {
    const std::string target = path("r.dat");
    std::ofstream(target, std::ios::binary) << "0123456789";
    const Treadfile file(target);
    ASSERT_TRUE(file.isopen());
    EXPECT_EQ(file.size(), 10u);
    std::string part(4, '\0');
    ASSERT_TRUE(file.read(3, 4, part.data()));
    EXPECT_EQ(part, "3456");
    EXPECT_TRUE(file.read(10, 0, part.data()));
    EXPECT_FALSE(file.read(8, 4, part.data()));
    EXPECT_FALSE(Treadfile(dir.string()).isopen());
    EXPECT_FALSE(Treadfile(path("missing.dat")).isopen());
}

// Neither reader waits on a FIFO (opening one for reading waits for a
// writer) or reads a device: each refuses at once what is not a regular
// file.
TEST_F(FileSaverTest, ReadersRefuseAFifoAndADeviceWithoutWaiting) {
    const std::string fifo = path("fifo.dat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &target : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(target);
        bool opened = true, whole = true;
        auto done = std::async(std::launch::async, [&] {
            opened = Treadfile(target).isopen();
            std::string bytes;
            whole = readwholefile(target, bytes);
        });
        if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "waited on the file";
            // A writer lets the waiting open go.
            for (int k = 0; k < 2 && done.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready; ++k) {
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
            done.wait();
        }
        EXPECT_FALSE(opened);
        EXPECT_FALSE(whole);
        EXPECT_FALSE(isregularfile(target));
    }
    std::size_t size = 0;
    std::ofstream(path("r.dat"), std::ios::binary) << "0123456789";
    EXPECT_TRUE(isregularfile(path("r.dat"), &size));
    EXPECT_EQ(size, 10u);
}

// A file read in several reads is one file's only while it keeps the size
// and times it had when it was opened: bytes written into it or added to it,
// or its modification time set back, each show.
TEST_F(FileSaverTest, ReadfileTellsWhetherTheFileIsTheOneOpened) {
    const std::string target = path("r.dat");
    const struct {
        const char *what;
        std::function<void()> change;
        bool same;
    } cases[] = {
        {"untouched", [] {}, true},
        {"read by another", [&] { readall(target); }, true},
        {"one byte appended", [&] { std::ofstream(target, std::ios::binary | std::ios::app) << "x"; }, false},
        {"rewritten to the same size, times set back",
         [&] {
             {
                 std::fstream f(target, std::ios::binary | std::ios::in | std::ios::out);
                 f.seekp(3);
                 f << "X";
             }
             const struct timespec times[2] = {{946684800, 0}, {946684800, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "0123456789";
        const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
        const Treadfile file(target);
        ASSERT_TRUE(file.isopen());
        c.change();
        EXPECT_EQ(file.unchanged(), c.same);
    }
}

} // namespace

namespace {

// Writes `bytes` as the file with its times set back to 2001, so that any
// later write moves its modification time even within the clock tick in
// which it was made.
void writeold(const std::string &target, const std::string &bytes) {
    std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
}

// The ways of reading a whole file: small reads on one thread, and parts
// read side by side.
struct Twholeway {
    const char *what;
    std::size_t chunk, part;
};
const Twholeway wholeways[] = {{"11-byte reads on one thread", 11, std::size_t{1} << 30},
                               {"parts of 40 bytes on two threads", 11, 40}};

} // namespace

// Another program writes the file after any one of the read calls: in
// place to the same size, shorter, longer, appended to, or replaced by a
// rename. The bytes taken are always those of one file, the old one or the
// new one, never a mix; one change is caught and read again, so the read
// succeeds. The reading asks for no more than the old file and the new one.
TEST_F(FileSaverTest, AWholeFileChangedAfterAnyReadIsTakenFromOneFileOnly) {
    const std::string target = path("w.dat"), before = "a1\tb1\tc1\r\n" + std::string(90, 'x') + "\r\nlast line\r\n";
    const struct {
        const char *what;
        std::string after;
        bool renamed;
    } changes[] = {
        {"rewritten in place to the same size", std::string(before).replace(40, 5, "YYYYY"), false},
        {"rewritten shorter", before.substr(0, 30) + "\r\n", false},
        {"rewritten longer", "Z" + before, false},
        {"appended to", before + "more\r\n", false},
        {"replaced by a rename", std::string(before).replace(40, 5, "ZZZZZ"), true},
    };
    for (const Twholeway &way : wholeways) {
        SCOPED_TRACE(way.what);
        setwholereadsizes(way.chunk, way.part);
        std::atomic<long> calls{0};
        setwholereadhook([&](long, std::size_t) { ++calls; });
        writeold(target, before);
        std::string got;
        ASSERT_TRUE(readwholefile(target, got));
        ASSERT_EQ(got, before);
        const long total = calls.load();
        ASSERT_GE(total, 2) << "too few reads to change the file between them";
        for (const auto &change : changes) {
            SCOPED_TRACE(change.what);
            for (long n = 1; n <= total; ++n) {
                SCOPED_TRACE("changed after read " + std::to_string(n) + " of " + std::to_string(total));
                writeold(target, before);
                std::atomic<std::size_t> asked{0};
                setwholereadhook([&](long call, std::size_t bytes) {
                    asked += bytes;
                    if (call != n)
                        return;
                    if (change.renamed) {
                        std::ofstream(path("new.dat"), std::ios::binary) << change.after;
                        std::filesystem::rename(path("new.dat"), target);
                    } else if (change.after.size() == before.size()) {
                        std::fstream f(target, std::ios::binary | std::ios::in | std::ios::out);
                        f << change.after;
                    } else if (change.after.size() > before.size() &&
                               change.after.compare(0, before.size(), before) == 0) {
                        std::ofstream(target, std::ios::binary | std::ios::app) << change.after.substr(before.size());
                    } else {
                        std::ofstream(target, std::ios::binary | std::ios::trunc) << change.after;
                    }
                });
                Treadfailure why;
                got = "left from before";
                ASSERT_TRUE(readwholefile(target, got, testfilebound, why)) << why.refusal;
                EXPECT_TRUE(got == before || got == change.after) << "a mix of two files: " << got;
                EXPECT_LE(asked.load(), before.size() + change.after.size());
            }
        }
    }
}

// A file another program keeps appending to is read up to the size it had
// when it was opened, read once more, and then refused with the reason:
// the reading ends however long the file grows, and takes nothing of it.
TEST_F(FileSaverTest, AWholeFileThatKeepsGrowingIsRefusedWithTheReason) {
    const std::string target = path("grows.dat"), start(100, 'g');
    for (const Twholeway &way : wholeways) {
        SCOPED_TRACE(way.what);
        setwholereadsizes(way.chunk, way.part);
        writeold(target, start);
        long calls = 0;
        std::size_t asked = 0;
        std::mutex m;
        setwholereadhook([&](long, std::size_t bytes) {
            const std::lock_guard<std::mutex> lock(m);
            ++calls;
            asked += bytes;
            std::ofstream(target, std::ios::binary | std::ios::app) << std::string(10, 'h');
        });
        std::string got = "left from before";
        Treadfailure why;
        EXPECT_FALSE(readwholefile(target, got, testfilebound, why));
        EXPECT_EQ(why.refusal, filechangedmessage);
        EXPECT_TRUE(got.empty());
        // The first reading asks for the 100 bytes there were, the second
        // for those and the 10 added after each call of the first.
        EXPECT_LE(asked, start.size() + start.size() + 10 * static_cast<std::size_t>(calls)) << asked;
        EXPECT_LT(calls, 2 * 100) << "read on as the file grew";
    }
}

// A file written past its caller's bound while it is read (another program
// saving a larger file under the name) is refused on its second reading with
// the bound's message, before any of the larger file is read.
TEST_F(FileSaverTest, AWholeFileThatGrowsPastItsBoundWhileReadIsRefusedWithTheBound) {
    const std::string target = path("grown.dat"), start(100, 'g');
    const Treadbound bound{150, "a test file"};
    for (const Twholeway &way : wholeways) {
        SCOPED_TRACE(way.what);
        setwholereadsizes(way.chunk, way.part);
        writeold(target, start);
        std::size_t asked = 0;
        setwholereadhook([&](long call, std::size_t bytes) {
            asked += bytes;
            if (call == 1)
                std::ofstream(target, std::ios::binary | std::ios::app) << std::string(100, 'h');
        });
        std::string got = "left from before";
        Treadfailure why;
        EXPECT_FALSE(readwholefile(target, got, bound, why));
        EXPECT_EQ(why.refusal, "This file holds 200 bytes, more than the 150 bytes a test file may have.");
        EXPECT_TRUE(got.empty());
        EXPECT_LE(asked, start.size()) << "nothing of the larger file is read";
    }
}
