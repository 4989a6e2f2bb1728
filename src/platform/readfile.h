// A file opened for reading parts of it, from several threads at once: for
// the readers that go through a large file in blocks instead of holding its
// text whole. Plain C++ (POSIX pread); where that is missing the file never
// opens and the callers read the file whole.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// True when `path` names a regular file (following links), with its size in
// `size`. Asked before a file is opened: opening a FIFO waits for a writer,
// and a device or a folder holds no data file.
bool isregularfile(const std::string &path, std::size_t *size = nullptr);
// Why `path` names no regular file, for a message: the system's text when it
// cannot be looked at ("No such file or directory"), else what it is ("it is
// a folder", "it is a device", "it is not a regular file (a FIFO)"); "" for a
// regular file.
std::string notregularfilereason(const std::string &path);
// The most bytes a caller reads of a file, and what it calls such a file in
// the message of a refusal ("a data file", "a script").
struct Treadbound {
    std::size_t bytes;
    const char *what;
};
// "This file holds SIZE bytes, more than the BOUND bytes WHAT may have."
std::string toolargemessage(std::size_t size, const Treadbound &bound);

// The message for a file that could not be opened or read: the file's name
// and why, as the file is now ("Could not open file /data/x: it is a
// folder"); for a regular file the system's reason for the failed open or
// read, `error` (an errno value: "Permission denied"), or "it could not be
// read" when no reason is known (0).
std::string cannotopenmessage(const std::string &path, int error = 0);

// Tests: when set, called before each open of a file for reading (Treadfile)
// with its path; an errno value returned makes that open fail with it, as a
// file without read permission does for a user who is not root. 0 lets the
// open run.
using Treadopenfault = std::function<int(const std::string &path)>;
void setreadopenfault(Treadopenfault fault);

class Treadfile {
  public:
    // Opens a regular file; anything else (a folder, a FIFO, a device, a
    // missing file) does not open, and is never waited on.
    explicit Treadfile(const std::string &path);
    ~Treadfile();
    Treadfile(const Treadfile &) = delete;
    Treadfile &operator=(const Treadfile &) = delete;

    bool isopen() const { return fd_ >= 0; }
    // Why a regular file did not open (an errno value), or why the last
    // read failed; 0 when not known (or not a regular file).
    int error() const { return error_.load(std::memory_order_relaxed); }
    // The size when it was opened.
    std::size_t size() const { return size_; }
    // Copies bytes [offset, offset + n) into `to`; false when they cannot
    // all be read (a read error, a file cut shorter since it was opened).
    // Safe to call from several threads at once.
    bool read(std::size_t offset, std::size_t n, char *to) const;
    // True while the open file has the size, the modification time and the
    // status-change time it had when it was opened: bytes read in several
    // reads are one file's only when this still holds after the last read.
    bool unchanged() const;

  private:
    int fd_ = -1;
    mutable std::atomic<int> error_{0};
    std::size_t size_ = 0;
    long long mtime_ = 0, ctime_ = 0; // nanoseconds
};

// Bytes already read, in a file of this process's own, for a library that
// reads only by a file's name: it then parses the bytes that were read and
// checked, whatever another program does to the file they came from
// meanwhile. An anonymous file in memory where the system has one, else a
// temporary file only the user may read, removed when this is dropped.
class Tprivatefile {
  public:
    // Tests: when set, called before each private file is made; an errno
    // value returned makes it fail with that error, as a full temporary
    // folder or a process out of file descriptors does. 0 lets it be made.
    using Tfault = std::function<int()>;
    static void setfault(Tfault fault);

    explicit Tprivatefile(std::string_view bytes);
    ~Tprivatefile();
    Tprivatefile(const Tprivatefile &) = delete;
    Tprivatefile &operator=(const Tprivatefile &) = delete;

    // The name to open it by; empty when it could not be made, `error()`
    // then holding why (an errno value).
    const std::string &path() const { return path_; }
    int error() const { return error_; }

  private:
    bool fill(std::string_view bytes);
    int fd_ = -1;
    int error_ = 0;
    std::string path_;
    bool named_ = false; // a temporary file to remove
};
