#include "platform/fileio.h"

#include <algorithm>
#include <atomic>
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
#include <QSaveFile>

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
// write fails. QFileDevice reports a short write (a disk that fills up
// takes part of the bytes, then refuses the rest) as "Unknown error", the
// system's reason lost, so a save writes through the descriptor itself.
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

// The file a save of `path` replaces: QSaveFile follows a symbolic link (a
// chain of them, to a depth of 128) to the file it leads to and renames over
// that file, in that file's folder, so the folder to sync is the target's.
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

struct Tfilesaver::Impl {
    explicit Impl(const std::string &path) : file(qs(path)), target(savetarget(path)) {}
    QSaveFile file;
    std::string target; // the file the rename replaces
    long long flushed = 0, written = 0;
};

Tfilesaver::Tfilesaver(const std::string &path) : d_(std::make_unique<Impl>(path)), path_(path) {
    if (!d_->file.open(QIODevice::WriteOnly))
        fail(d_->file.errorString().toStdString());
}

Tfilesaver::~Tfilesaver() {
    if (d_->file.isOpen())
        d_->file.cancelWriting();
}

bool Tfilesaver::fail(const std::string &why) {
    if (!failed_) {
        failed_ = true;
        error_ = "Cannot create file \"" + path_ + "\". " + why;
    }
    if (d_->file.isOpen())
        d_->file.cancelWriting();
    return false;
}

bool Tfilesaver::write(std::string_view bytes) {
    if (failed_)
        return false;
    if (!writeall(d_->file.handle(), path_, bytes))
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
        const int fd = d_->file.handle();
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

namespace {

// Makes the folder's entry for a file just renamed into it durable: after a
// power cut the folder names the new file, not the old one. A folder the
// user may not read cannot be opened to be synced, and a file system that
// offers no sync of folders says EINVAL: both are left as they are, as
// nothing can be done there; any other failure is the disk's.
// The folder of `file`, opened for its sync after the rename: opened before
// it, so that once the new file has replaced the old one only the sync
// itself can fail (nothing is allocated). -1 with `skip` where the folder
// cannot be read (nothing can be synced there), -1 with an error otherwise.
struct Tfolderhandle {
    std::string folder;
    int fd = -1;
    bool skip = false;
    Tfolderhandle() = default;
    Tfolderhandle(const Tfolderhandle &) = delete;
    Tfolderhandle &operator=(const Tfolderhandle &) = delete;
    ~Tfolderhandle() {
        if (fd >= 0)
            close(fd);
    }
};

bool openfolder(const std::string &file, Tfolderhandle &h, std::string &error) {
#if defined(__linux__)
    h.folder = QFileInfo(qs(file)).absolutePath().toStdString();
    h.fd = open(h.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (h.fd < 0) {
        if (errno == EACCES || errno == EPERM) {
            h.skip = true;
            return true;
        }
        error = std::strerror(errno);
        return false;
    }
#else
    (void)file;
    (void)error;
    h.skip = true;
#endif
    return true;
}

bool syncfolder(const Tfolderhandle &h, std::string &error) {
#if defined(__linux__)
    if (h.skip)
        return true;
    const int fd = h.fd;
    const int done = savesync(Tsavesync::foldersync, h.folder, [fd] { return fsync(fd); });
    const int why = errno;
    if (done != 0 && why != EINVAL) {
        error = std::strerror(why);
        return false;
    }
#else
    (void)h;
    (void)error;
#endif
    return true;
}

} // namespace

bool Tfilesaver::commit() {
    if (failed_)
        return false;
    if (savefault)
        if (std::optional<std::string> why = savefault(path_))
            return fail(*why);
    // The data must be on the disk before the file replaces the old one.
    // QSaveFile's commit syncs too but goes on to the rename when that sync
    // fails, so the sync is ours, and its failure keeps the old file.
    if (!d_->file.flush())
        return fail(d_->file.errorString().toStdString());
#if defined(__linux__)
    const int fd = d_->file.handle();
    if (savesync(Tsavesync::datasync, path_, [fd] { return fdatasync(fd); }) != 0)
        return fail(std::strerror(errno));
#endif
    Tfolderhandle folder;
    std::string why;
    if (!openfolder(d_->target, folder, why))
        return fail(why);
    if (!d_->file.commit()) {
        failed_ = true;
        error_ = "Cannot create file \"" + path_ + "\". " + d_->file.errorString().toStdString();
        return false;
    }
    if (!syncfolder(folder, why)) {
        failed_ = true;
        error_ = "Cannot create file \"" + path_ + "\". " + why;
        return false;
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
