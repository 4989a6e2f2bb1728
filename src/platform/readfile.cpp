#include "platform/readfile.h"

#if defined(__unix__)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

Treadfile::Treadfile(const std::string &path) {
#if defined(__unix__)
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::size_t>(st.st_size);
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
        const ssize_t got = ::pread(fd_, to, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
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
