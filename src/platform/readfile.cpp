/*
 * Looks up what a path names, reads regular files at given offsets, and puts bytes into a private
 * file that can be opened by name. Treadfile checks the path, opens it and checks the open
 * descriptor again, then notes the size and times that unchanged() compares later. Tprivatefile
 * tries an anonymous memory file on Linux and falls back on a temporary one. Errors are kept as
 * errno values, the form cannotopenmessage() takes.
 */
#include "platform/readfile.h"

#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(__unix__)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Both hooks hold for the whole process and are read without a lock, so set them while no other
// thread opens files.
Treadopenfault openfault;
Tprivatefile::Tfault privatefault;

#if defined(__unix__)
long long nanoseconds(const struct timespec &t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }
#endif

} // namespace

bool isregularfile(const std::string &path, std::size_t *size) {
#if defined(__unix__)
    struct stat st {};
    // On failure *size is left untouched, so a caller must look at the result first.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return false;
    if (size)
        *size = static_cast<std::size_t>(st.st_size);
    return true;
#else
    (void)path;
    (void)size;
    return false;
#endif
}

std::string notregularfilereason(const std::string &path) {
#if defined(__unix__)
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    // The empty reason tells cannotopenmessage() that the file is regular and that the errno value
    // has to explain the failure.
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return "it is a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "it is a device";
    if (S_ISFIFO(st.st_mode))
        return "it is not a regular file (a FIFO)";
    if (S_ISSOCK(st.st_mode))
        return "it is not a regular file (a socket)";
    return "it is not a regular file";
#else
    (void)path;
    return "it is not a regular file";
#endif
}

std::string cannotopenmessage(const std::string &path, int error) {
    std::string reason = notregularfilereason(path);
    if (reason.empty())
        reason = error != 0 ? std::strerror(error) : "it could not be read";
    return "Could not open file " + path + ": " + reason;
}

std::string toolargemessage(std::size_t size, const Treadbound &bound) {
    return "This file holds " + std::to_string(size) + " bytes, more than the " + std::to_string(bound.bytes) +
           " bytes " + bound.what + " may have.";
}

void setreadopenfault(Treadopenfault fault) { openfault = std::move(fault); }

void Tprivatefile::setfault(Tfault fault) { privatefault = std::move(fault); }

Treadfile::Treadfile(const std::string &path) {
#if defined(__unix__)
    // Not opened unless it is a regular file; and opened without waiting, in
    // case a FIFO took the name in between.
    if (!isregularfile(path))
        return;
    // Asked after the regular-file check, so a folder or a missing file never reaches the hook and
    // leaves error() at 0.
    if (openfault)
        if (const int e = openfault(path)) {
            error_ = e;
            return;
        }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    struct stat st {};
    // The name may have come to mean another file since the first check, so the descriptor itself
    // is asked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        error_ = errno;
        ::close(fd);
        return;
    }
    // Set only once the checks have passed: an open Treadfile therefore has its size and times.
    fd_ = fd;
    size_ = static_cast<std::size_t>(st.st_size);
    mtime_ = nanoseconds(st.st_mtim);
    ctime_ = nanoseconds(st.st_ctim);
#else
    (void)path;
#endif
}

Treadfile::~Treadfile() {
#if defined(__unix__)
    if (fd_ >= 0)
        ::close(fd_);
#endif
}

bool Treadfile::read(std::size_t offset, std::size_t n, char *to) const {
#if defined(__unix__)
    if (fd_ < 0)
        return false;
    while (n > 0) {
        // pread leaves the descriptor's file position alone, which lets threads share it. It may
        // return less than asked: with n = 10 and 4 bytes read, the next round asks for 6 at
        // offset + 4.
        const ssize_t got = ::pread(fd_, to, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Reaching the end of the file sets no errno, so error_ then keeps its earlier value.
        if (got < 0)
            error_.store(errno, std::memory_order_relaxed);
        if (got <= 0)
            return false; // an error, or the end of a file that shrank
        to += got;
        offset += static_cast<std::size_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
#else
    (void)offset;
    (void)n;
    (void)to;
    return false;
#endif
}

bool Treadfile::unchanged() const {
#if defined(__unix__)
    struct stat st {};
    // The status-change time also shows a rewrite after which the modification time was set back.
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_size >= 0 && static_cast<std::size_t>(st.st_size) == size_ &&
           nanoseconds(st.st_mtim) == mtime_ && nanoseconds(st.st_ctim) == ctime_;
#else
    return false;
#endif
}

Tprivatefile::Tprivatefile(std::string_view bytes) {
    if (privatefault)
        if (const int e = privatefault()) {
            error_ = e;
            return;
        }
#if defined(__unix__)
#if defined(__linux__)
    fd_ = ::memfd_create("zorv-read", MFD_CLOEXEC);
    if (fd_ >= 0) {
        // The file is opened by its name in /proc, where a system without
        // /proc mounted has none: the temporary file then serves.
        std::string proc = "/proc/self/fd/" + std::to_string(fd_);
        if (fill(bytes) && ::access(proc.c_str(), R_OK) == 0) {
            // This name lasts only while fd_ is open, so the object must outlive the use of its
            // path.
            path_ = std::move(proc);
            return;
        }
        ::close(fd_);
        // Without this the early return below would leave the destructor to close the same number
        // twice.
        fd_ = -1;
    }
#endif
    std::error_code ec;
    std::string name = (std::filesystem::temp_directory_path(ec) / "zorv-read-XXXXXX").string();
    if (ec) {
        error_ = ec.value();
        return;
    }
    // mkstemp makes the file for the user alone.
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    named_ = true;
    path_ = std::move(name);
    // fill() has set error_ by now; the emptied path tells the caller of the failure, and the
    // destructor closes fd_.
    if (!fill(bytes)) {
        ::unlink(path_.c_str());
        named_ = false;
        path_.clear();
    }
#else
    (void)bytes;
    error_ = ENOSYS;
#endif
}

Tprivatefile::~Tprivatefile() {
#if defined(__unix__)
    if (named_)
        ::unlink(path_.c_str());
    if (fd_ >= 0)
        ::close(fd_);
#endif
}

bool Tprivatefile::fill(std::string_view bytes) {
#if defined(__unix__)
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // A write of 0 bytes sets no errno, so it counts as a full disk instead of being tried
            // forever.
            error_ = done < 0 ? errno : ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
#else
    (void)bytes;
    return false;
#endif
}
