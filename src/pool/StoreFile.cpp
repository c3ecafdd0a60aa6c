/*
 * Holds one descriptor under an exclusive, non-blocking lock from a successful open until close,
 * and moves bytes with pread and pwrite, so no step depends on a shared file position. Each
 * failing step copies errno into error_; apart from open, which clears it on success, nothing
 * resets it, so it is meaningful only right after a false result. The destructor closes too but
 * drops the outcome, so a caller that must know whether the data reached the disk calls close
 * itself.
 */
#include "pool/StoreFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavo::pool {

StoreFile::~StoreFile() {
    close();
}

bool StoreFile::fail() {
    error_ = errno;
    return false;
}

bool StoreFile::open(const std::string& path, Mode mode) {
    close();
    path_ = path;
    int flags = O_RDWR | O_CREAT | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        return fail();
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before ::close, which may overwrite it.
        error_ = errno;
        ::close(fd);
        return false;
    }
    // Truncate only once the lock is ours, so a running program's file is never emptied.
    if (mode == Mode::CreateOrTruncate && ::ftruncate(fd, 0) != 0) {
        error_ = errno;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    error_ = 0;
    return true;
}

bool StoreFile::close() {
    if (fd_ < 0) {
        return true;
    }
    bool ok = ::fdatasync(fd_) == 0;
    if (!ok) {
        error_ = errno;
    }
    // The first failure wins: a close error is recorded only when the flush succeeded.
    if (::close(fd_) != 0 && ok) {
        ok = fail();
    }
    // Given up even after a failed close, since a second ::close could hit an unrelated file that
    // has since received the same number.
    fd_ = -1;
    return ok;
}

bool StoreFile::size(std::uint64_t& out) {
    struct stat st {};
    if (fd_ < 0) {
        errno = EBADF;
        return fail();
    }
    if (::fstat(fd_, &st) != 0) {
        return fail();
    }
    out = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool StoreFile::readAt(std::uint64_t offset, void* buffer, std::size_t length, std::size_t& got) {
    got = 0;
    auto* p = static_cast<char*>(buffer);
    while (got < length) {
        ssize_t n = ::pread(fd_, p + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail();
        }
        // Zero bytes means the end of the file, which is a success with got below length; a short
        // read just continues.
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool StoreFile::writeAt(std::uint64_t offset, const void* buffer, std::size_t length) {
    const auto* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::pwrite(fd_, p + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail();
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool StoreFile::truncate(std::uint64_t length) {
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0 || fail();
}

bool StoreFile::sync() {
    return ::fdatasync(fd_) == 0 || fail();
}

void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace tavo::pool
