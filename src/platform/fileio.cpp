#include "platform/fileio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/inparts.h"
#include "platform/readfile.h"
#include "platform/widgets.h"

#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <io.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

QStringList namefilters(const Tfilerequest &request) {
    QStringList list;
    for (const Tfilefilter &f : request.filters)
        list << qs(f.description);
    return list;
}

class Tqtfiledialogs : public Tfiledialogs {
  public:
    std::optional<Tfilechoice> openfilename(const Tfilerequest &request) override {
        return run(request, QFileDialog::AcceptOpen);
    }
    std::optional<Tfilechoice> savefilename(const Tfilerequest &request) override {
        return run(request, QFileDialog::AcceptSave);
    }

  private:
    static std::optional<Tfilechoice> run(const Tfilerequest &request, QFileDialog::AcceptMode mode) {
        QFileDialog dialog(QApplication::activeWindow(), QString(), qs(request.folder));
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        dialog.setSizeGripEnabled(true);
        const QStringList filters = namefilters(request);
        dialog.setNameFilters(filters);
        if (request.filterindex >= 1 && request.filterindex <= filters.size())
            dialog.selectNameFilter(filters.at(request.filterindex - 1));
        if (!request.filename.empty())
            dialog.selectFile(qs(request.filename));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        Tfilechoice choice;
        choice.path = dialog.selectedFiles().first().toStdString();
        choice.filterindex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        if (choice.filterindex < 1)
            choice.filterindex = 1;
        return choice;
    }
};

Tqtfiledialogs qtfiledialogs;
Tfiledialogs *current = nullptr;
Tsavefault savefault;
Tsavesyncfault savesyncfault;
Tsavewritefault savewritefault;

// Runs one of the calls that put a save on the disk, unless a test makes it
// fail; 0 or -1 with errno set, as the call itself.
int savesync(Tsavesync step, const std::string &path, const std::function<int()> &call) {
    if (savesyncfault)
        if (const int e = savesyncfault(step, path)) {
            errno = e;
            return -1;
        }
    return call();
}

// Writes all the bytes to the descriptor, a write the disk cut short
// continued and an interrupted one repeated; false with errno set when a
// write fails, so that the message names the system's reason (a disk that
// fills up takes part of the bytes, then refuses the rest).
bool writeall(int fd, const std::string &path, std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t n = bytes.size();
        if (savewritefault)
            if (const int e = savewritefault(path, n)) {
                errno = e;
                return false;
            }
#if defined(__unix__)
        const ssize_t done = ::write(fd, bytes.data(), std::min(n, bytes.size()));
#else
        const long done = _write(fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30)));
#endif
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (done == 0) {
            // Nothing taken and no reason given: the disk has no room.
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

// The system's text for a failed write, and plainly that the disk is full
// when that is the reason.
std::string writeerror(int e) {
    const std::string text = std::strerror(e);
    bool full = e == ENOSPC;
#if defined(EDQUOT)
    full = full || e == EDQUOT; // the user's share of the disk is full
#endif
    return full ? "The disk is full (" + text + ")." : text;
}

// The file a save of `path` replaces: a symbolic link (a chain of them, to a
// depth of 128) is followed to the file it leads to, and the save renames
// over that file, in that file's folder, so the link stays a link and the
// folder to sync is the target's.
std::string savetarget(const std::string &path) {
    QFileInfo info(qs(path));
    if (!info.isSymLink())
        return path;
    int depth = 128;
    while (--depth && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath().toStdString() : path;
}

} // namespace

Tfiledialogs &filedialogs() { return current ? *current : qtfiledialogs; }

void setfiledialogs(Tfiledialogs *service) { current = service; }

Tfiledialogrecorder::Tfiledialogrecorder() : previous_(current) { current = this; }

Tfiledialogrecorder::~Tfiledialogrecorder() { current = previous_; }

std::optional<Tfilechoice> Tfiledialogrecorder::answer() {
    if (answers_.empty())
        return std::nullopt;
    std::optional<Tfilechoice> a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<Tfilechoice> Tfiledialogrecorder::openfilename(const Tfilerequest &request) {
    asked_.push_back({false, request});
    return answer();
}

std::optional<Tfilechoice> Tfiledialogrecorder::savefilename(const Tfilerequest &request) {
    asked_.push_back({true, request});
    return answer();
}

namespace {

// Asks for the string's reserved room to be mapped in huge pages: a fresh
// 100 MB then takes a few dozen faults as it is first written instead of
// tens of thousands.
void hugepagesfor(std::string &bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto a = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t b = (a + huge - 1) / huge * huge, e = (a + bytes.capacity()) / huge * huge;
    if (e > b)
        madvise(reinterpret_cast<void *>(b), e - b, MADV_HUGEPAGE);
#else
    (void)bytes;
#endif
}

std::atomic<std::size_t> wholechunk{0}, wholepart{0};
Twholereadhook wholereadhook;

enum class Treading { whole, changed, failed, toolarge };

#if defined(__unix__)
#if defined(__linux__)
// Calls part(from, to) for the `parts` even parts [from, to) of [0, size),
// each on a thread of its own.
template <class F> void inparts(std::size_t size, std::size_t parts, F part) {
    eachpart(parts, [&](std::size_t k) { part(size / parts * k, k + 1 == parts ? size : size / parts * (k + 1)); });
}

// Reads the `size` bytes of a large file into `bytes` on `parts` threads:
// its memory is mapped in parallel first (in huge pages where the kernel
// gives them), as the first write of each page is what costs most in a
// fresh block, then the parts are read in parallel. False when a part could
// not be read whole.
template <class Read> bool readinparts(std::size_t size, std::size_t parts, std::string &bytes, Read read) {
    bytes.clear();
    bytes.reserve(size);
    hugepagesfor(bytes);
    char *const base = bytes.data();
#if defined(MADV_POPULATE_WRITE)
    // Maps the pages that hold the block, leaving what they hold as it is; a
    // kernel without the advice maps them as they are written, as usual.
    inparts(size, parts, [base](std::size_t from, std::size_t to) {
        constexpr std::uintptr_t page = 4096;
        const auto a = reinterpret_cast<std::uintptr_t>(base + from) / page * page;
        const auto e = (reinterpret_cast<std::uintptr_t>(base + to) + page - 1) / page * page;
        madvise(reinterpret_cast<void *>(a), e - a, MADV_POPULATE_WRITE);
    });
#endif
    bytes.resize(size);
    char *const out = bytes.data();
    std::atomic<bool> whole{true};
    inparts(size, parts, [&](std::size_t from, std::size_t to) {
        if (!read(from, to - from, out + from))
            whole.store(false, std::memory_order_relaxed);
    });
    return whole.load();
}
#endif

// One reading of the file as it is when opened: exactly the size it has
// then, taken only when it still has that size and its times after the
// last read. `calls` counts the read calls for the test hook.
Treading readonce(const std::string &path, std::string &bytes, const Treadbound &bound, std::atomic<long> &calls,
                  Treadfailure &failure) {
    const Treadfile file(path);
    if (!file.isopen()) {
        failure.error = file.error();
        return Treading::failed;
    }
    // Refused before anything is read or reserved for it.
    if (file.size() > bound.bytes) {
        failure.refusal = toolargemessage(file.size(), bound);
        return Treading::toolarge;
    }
    const Twholereadhook &hook = wholereadhook;
    const auto read = [&](std::size_t offset, std::size_t n, char *to) {
        const bool got = file.read(offset, n, to);
        if (hook)
            hook(++calls, n);
        return got;
    };
    const std::size_t size = file.size();
    bool got = true;
#if defined(__linux__)
    // A file of many megabytes (a data file of a million rows) is read on
    // several threads.
    const std::size_t partbytes = wholepart.load(std::memory_order_relaxed);
    const std::size_t parts = partsfor(size, partbytes > 0 ? partbytes : std::size_t{8} << 20);
    if (parts >= 2)
        got = readinparts(size, parts, bytes, read);
    else
#endif
    {
        // Into the caller's string through a small buffer: a large data file
        // is not held twice, and its pages are written once (a string grown
        // by resize is first filled with zeros, which on a fresh 100 MB takes
        // as long as reading the file). The file is read rather than mapped:
        // a mapped file cut short by another program while it is read would
        // end the program.
        bytes.clear();
        bytes.reserve(size);
        hugepagesfor(bytes);
        const std::size_t chunkbytes = wholechunk.load(std::memory_order_relaxed);
        const std::size_t chunk = chunkbytes > 0 ? chunkbytes : 256 * 1024;
        std::unique_ptr<char[]> buffer(new char[std::min(chunk, std::max<std::size_t>(size, 1))]);
        while (got && bytes.size() < size) {
            const std::size_t n = std::min(chunk, size - bytes.size());
            got = read(bytes.size(), n, buffer.get());
            if (got)
                bytes.append(buffer.get(), n);
        }
    }
    // A read cut short by a file that shrank is a change too; a read that
    // failed on a file that is still the one opened is the disk's.
    if (file.unchanged()) {
        if (got)
            return Treading::whole;
        failure.error = file.error();
        return Treading::failed;
    }
    return Treading::changed;
}
#else
// Where files cannot be read in parts: the size found at the start, read in
// one piece, and the size and modification time compared after it.
Treading readonce(const std::string &path, std::string &bytes, const Treadbound &bound, std::atomic<long> &calls,
                  Treadfailure &failure) {
    QFile file(qs(path));
    const QFileInfo before(file);
    if (!before.isFile() || !file.open(QIODevice::ReadOnly))
        return Treading::failed;
    const qint64 size = file.size();
    if (static_cast<std::size_t>(size) > bound.bytes) {
        failure.refusal = toolargemessage(static_cast<std::size_t>(size), bound);
        return Treading::toolarge;
    }
    const QByteArray got = file.read(size);
    if (wholereadhook)
        wholereadhook(++calls, static_cast<std::size_t>(size));
    const QFileInfo after(file);
    if (after.size() != size || after.lastModified() != before.lastModified() || got.size() != size)
        return file.error() == QFileDevice::NoError ? Treading::changed : Treading::failed;
    bytes.assign(got.constData(), static_cast<std::size_t>(got.size()));
    return Treading::whole;
}
#endif

} // namespace

const char *const filechangedmessage =
    "The file changed while it was read, and again when it was read once more: another program may be "
    "writing it. Try again when that program has finished.";

std::string Treadfailure::message(const std::string &path) const {
    return refusal.empty() ? cannotopenmessage(path, error) : refusal;
}

bool readwholefile(const std::string &path, std::string &bytes, const Treadbound &bound, Treadfailure &failure) {
    failure = {};
    // A file that changed is read again once from its start: a save by
    // another program that just ended then gives the new file whole. One
    // that changes again is refused rather than read for as long as it
    // grows.
    std::atomic<long> calls{0};
    for (int reading = 0; reading < 2; ++reading) {
        const Treading r = readonce(path, bytes, bound, calls, failure);
        if (r == Treading::whole)
            return true;
        if (r == Treading::failed || r == Treading::toolarge)
            break;
        if (reading == 1)
            failure.refusal = filechangedmessage;
    }
    bytes.clear();
    return false;
}

void setwholereadsizes(std::size_t chunk, std::size_t part) {
    wholechunk.store(chunk, std::memory_order_relaxed);
    wholepart.store(part, std::memory_order_relaxed);
}

void setwholereadhook(Twholereadhook hook) { wholereadhook = std::move(hook); }

// The save writes a temporary file of a short name of its own in the
// target's folder, rather than one made from the target's name: a name near
// the longest the file system takes (255 bytes on most, half as many
// accented characters) leaves no room for a suffix, and saving over such a
// file failed. The folder is held open from the start, so that the
// temporary file, the rename and the folder's sync all act on the one
// folder by its handle, whatever the length of its path.
struct Tfilesaver::Impl {
    std::string folder; // the folder of the file the rename replaces
    std::string name;   // that file's name in it
    std::string temp;   // the temporary file's name in it
    int dirfd = -1;
    bool syncable = true; // the folder could be opened for its sync
    int fd = -1;          // the temporary file, while it is written
    bool tempexists = false;
    long long flushed = 0, written = 0;

    // Closes and removes the temporary file, if any.
    void discard() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (tempexists)
            unlinkat(dirfd, temp.c_str(), 0);
        tempexists = false;
    }
    ~Impl() {
        discard();
        if (dirfd >= 0)
            ::close(dirfd);
    }
};

namespace {

// A name for the temporary file that no other save picks at the same time:
// the process, a count and the clock, as 12 letters and digits.
std::string temporaryname() {
    static std::atomic<unsigned long long> count{0};
    unsigned long long x = static_cast<unsigned long long>(
                               std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           (static_cast<unsigned long long>(getpid()) << 40) ^ (count.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    static constexpr char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".zorv-";
    for (int k = 0; k < 12; ++k) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        name += digits[(x >> 33) % 36];
    }
    return name + ".tmp";
}

} // namespace

Tfilesaver::Tfilesaver(const std::string &path) : d_(std::make_unique<Impl>()), path_(path) {
    const QFileInfo target(qs(savetarget(path)));
    d_->folder = target.absolutePath().toStdString();
    d_->name = target.fileName().toStdString();
    if (d_->name.empty()) {
        fail(std::strerror(EISDIR));
        return;
    }
    d_->dirfd = ::open(d_->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d_->dirfd < 0 && (errno == EACCES || errno == EPERM)) {
        // A folder the user may write but not read: its sync is left out,
        // as nothing can be synced there.
        d_->syncable = false;
#if defined(O_PATH)
        d_->dirfd = ::open(d_->folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    }
    if (d_->dirfd < 0) {
        fail(std::strerror(errno));
        return;
    }
    // A name longer than the folder takes is refused before anything is
    // written, saying so.
    long namemax = fpathconf(d_->dirfd, _PC_NAME_MAX);
    if (namemax <= 0)
        namemax = NAME_MAX;
    if (d_->name.size() > static_cast<std::size_t>(namemax)) {
        fail("The name is too long: it has " + std::to_string(d_->name.size()) +
             " bytes, and this folder takes names of at most " + std::to_string(namemax) + " bytes.");
        return;
    }
    // A file there already keeps its permissions; one the user may not
    // write, or a folder, is not replaced.
    struct stat old {};
    const bool exists = fstatat(d_->dirfd, d_->name.c_str(), &old, 0) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        fail(std::strerror(EISDIR));
        return;
    }
    if (exists && faccessat(d_->dirfd, d_->name.c_str(), W_OK, 0) != 0) {
        fail(std::strerror(errno));
        return;
    }
    for (int attempt = 0; attempt < 100 && d_->fd < 0; ++attempt) {
        d_->temp = temporaryname();
        d_->fd = openat(d_->dirfd, d_->temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (d_->fd < 0 && errno != EEXIST)
            break;
    }
    if (d_->fd < 0) {
        fail(std::strerror(errno));
        return;
    }
    d_->tempexists = true;
    // Permissions are the old file's; a file system without them refuses,
    // which changes nothing the user relies on.
    if (exists)
        (void)fchmod(d_->fd, old.st_mode & 07777);
}

Tfilesaver::~Tfilesaver() = default;

bool Tfilesaver::fail(const std::string &why) {
    if (!failed_) {
        failed_ = true;
        error_ = "Cannot create file \"" + path_ + "\". " + why;
    }
    d_->discard();
    return false;
}

bool Tfilesaver::write(std::string_view bytes) {
    if (failed_)
        return false;
    if (!writeall(d_->fd, path_, bytes))
        return fail(writeerror(errno));
    d_->written += static_cast<long long>(bytes.size());
#if defined(__linux__)
    // The disk starts on every megabyte as soon as it is written, while the
    // rest is still being made, so that the disk's work overlaps the making
    // and the wait for it at commit is for the last megabyte or so. Only a
    // start: commit still waits for every byte to be on the disk before the
    // file is replaced.
    constexpr long long unit = 1ll << 20;
    if (d_->written - d_->flushed >= unit) {
        const int fd = d_->fd;
        const long long from = d_->flushed, length = d_->written - d_->flushed;
        // A file system that offers no early write-back (EINVAL, ENOSYS)
        // leaves it all to the sync at commit; any other error is the disk's.
        if (savesync(Tsavesync::writeback, path_,
                     [&] { return sync_file_range(fd, from, length, SYNC_FILE_RANGE_WRITE); }) != 0 &&
            errno != EINVAL && errno != ENOSYS)
            return fail(std::strerror(errno));
        d_->flushed = d_->written;
    }
#endif
    return true;
}

bool Tfilesaver::commit() {
    if (failed_)
        return false;
    if (savefault)
        if (std::optional<std::string> why = savefault(path_))
            return fail(*why);
    // The data must be on the disk before the file replaces the old one.
    const int fd = d_->fd;
#if defined(__linux__)
    if (savesync(Tsavesync::datasync, path_, [fd] { return fdatasync(fd); }) != 0)
#else
    if (savesync(Tsavesync::datasync, path_, [fd] { return fsync(fd); }) != 0)
#endif
        return fail(std::strerror(errno));
    const int closed = ::close(fd);
    d_->fd = -1;
    if (closed != 0)
        return fail(std::strerror(errno));
    if (renameat(d_->dirfd, d_->temp.c_str(), d_->dirfd, d_->name.c_str()) != 0)
        return fail(std::strerror(errno));
    d_->tempexists = false;
    // Makes the folder's entry for the file just renamed into it durable:
    // after a power cut the folder names the new file, not the old one. A
    // file system that offers no sync of folders says EINVAL, which is left
    // as it is; any other failure is the disk's, and the save is not known
    // to be on it.
    if (d_->syncable) {
        const int dirfd = d_->dirfd;
        const int done = savesync(Tsavesync::foldersync, d_->folder, [dirfd] { return fsync(dirfd); });
        const int why = errno;
        if (done != 0 && why != EINVAL)
            return fail(std::strerror(why));
    }
    return true;
}

bool savewholefile(const std::string &path, std::string_view bytes, std::string &error) {
    Tfilesaver saver(path);
    if (saver.write(bytes) && saver.commit())
        return true;
    error = saver.error();
    return false;
}

void setsavefault(Tsavefault fault) { savefault = std::move(fault); }

void setsavesyncfault(Tsavesyncfault fault) { savesyncfault = std::move(fault); }

void setsavewritefault(Tsavewritefault fault) { savewritefault = std::move(fault); }
