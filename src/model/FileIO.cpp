/*
 * Reads a whole file into one buffer and replaces a file through a temporary one, using POSIX
 * calls directly. A read checks the opened descriptor before sizing the buffer, then loops until
 * end of file. A save writes and flushes the temporary file, closes it, renames it and then syncs
 * the directory; that order keeps the old file intact until the new one is complete. The mark in
 * the temporary name links saving with the later cleanup.
 */
#include "model/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tavo {

// The new bytes are left uninitialised, so only the first size_ may be read. The capacity must be
// at least size_, or the copy overruns.
void FileBytes::reserve(std::size_t capacity) {
    std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[capacity]);
    if (size_ != 0) {
        std::memcpy(bigger.get(), data_.get(), size_);
    }
    data_ = std::move(bigger);
    capacity_ = capacity;
}

FileRead ReadWholeFile(const std::string& path, std::size_t limit) {
    FileRead read;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return read;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return read;
    }
    // Only a regular file has a meaningful st_size; for a pipe the limit is enforced in the read
    // loop.
    if (S_ISREG(st.st_mode) && std::uint64_t(st.st_size) > limit) {
        ::close(fd);
        read.result = ReadResult::TooLarge;
        return read;
    }
    // One byte more than the size, so that reaching the end needs no second buffer; a file
    // that grows while it is read, or a pipe, grows the buffer only up to the limit.
    FileBytes& file = read.bytes;
    // A 10-byte file gets 11 bytes: the first read can fill 10, and the next still has room to
    // return 0 for the end.
    file.reserve(S_ISREG(st.st_mode) ? std::size_t(st.st_size) + 1
                                     : std::min<std::size_t>(65536, limit + 1));
    read.result = ReadResult::Ok;
    for (;;) {
        if (file.size_ == file.capacity_) {
            // A full buffer above the limit proves the file is too large. With limit 100 the
            // buffer stops at 101 bytes, and filling it means at least one byte too many.
            if (file.capacity_ > limit) {
                read.result = ReadResult::TooLarge;
                break;
            }
            file.reserve(std::min(file.capacity_ * 2, limit + 1));
        }
        const ssize_t n = ::read(fd, file.data_.get() + file.size_, file.capacity_ - file.size_);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            read.result = ReadResult::ReadFailed;
            break;
        }
        if (n == 0) {
            break;
        }
        file.size_ += std::size_t(n);
    }
    ::close(fd);
    // A failed read gives up its partial bytes, so callers never see half a file.
    if (read.result != ReadResult::Ok) {
        read.bytes = FileBytes();
    }
    return read;
}

bool WriteAllBytes(int fd, std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the caller to report.
            if (w == 0) {
                errno = EIO;
            }
            return false;
        }
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

namespace {

// Marks the temporary files of a save, so that leftovers of a crash can be told apart.
constexpr const char* kTemporaryMark = ".tavotmp-";

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "/a/b" gives "/a", while "/b" gives "/" rather than an empty name.
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                int* error) {
    int ignored = 0;
    int& err = error ? *error : ignored;
    err = 0;
    // mkostemp overwrites the six X characters in place, so temp then holds the real name for the
    // rename or unlink.
    std::string temp = path + kTemporaryMark + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return WriteResult::CannotCreate;
    }
    // mkostemp makes the file private; saved files get the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    bool ok = WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) {
        err = errno != 0 ? errno : EIO;
    }
    // A close error counts only when nothing failed earlier, so err keeps the first cause.
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return WriteResult::WriteFailed;
    }
    // Make the rename itself durable.
    const int dfd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a failure to open or sync the directory does not
    // change the result.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return WriteResult::Ok;
}

bool MoveAside(const std::string& path) {
    return std::rename(path.c_str(), (path + ".bad").c_str()) == 0;
}

void RemoveStaleTemporaries(const std::string& directory) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        const std::size_t mark = name.rfind(kTemporaryMark);
        // The 6 matches the X characters of the template: "s.dat.tavotmp-a1B2c3" has its mark at
        // 5, and 5 + 9 + 6 is its length of 20.
        if (mark != std::string::npos && mark > 0 &&
            name.size() == mark + std::strlen(kTemporaryMark) + 6 && entry.is_regular_file(ec)) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

std::string WriteErrorText(const std::string& path, int error) {
    std::string text = "Write Error!";
    if (error != 0) {
        text += "\n" + path + ": " + std::strerror(error);
    }
    return text;
}

}  // namespace tavo
