// A file opened for reading parts of it, from several threads at once: for
// the readers that go through a large file in blocks instead of holding its
// text whole. Plain C++ (POSIX pread); where that is missing the file never
// opens and the callers read the file whole.
#pragma once

#include <cstddef>
#include <string>

class Treadfile {
  public:
    // Opens a regular file (a folder, a device or a missing file does not
    // open).
    explicit Treadfile(const std::string &path);
    ~Treadfile();
    Treadfile(const Treadfile &) = delete;
    Treadfile &operator=(const Treadfile &) = delete;

    bool isopen() const { return fd_ >= 0; }
    // The size when it was opened.
    std::size_t size() const { return size_; }
    // Copies bytes [offset, offset + n) into `to`; false when they cannot
    // all be read (a read error, a file cut shorter since it was opened).
    // Safe to call from several threads at once.
    bool read(std::size_t offset, std::size_t n, char *to) const;

  private:
    int fd_ = -1;
    std::size_t size_ = 0;
};
