#pragma once
// One file of the number store: a POSIX descriptor with positioned reads and writes.
// Every call returns false on failure and keeps errno in lastError().

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavo::pool {

class StoreFile {
public:
    enum class Mode {
        OpenOrCreate,      // read and write, created when missing, never truncated
        CreateOrTruncate,  // read and write, emptied
    };

    StoreFile() = default;
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Opens the file and takes an exclusive lock on it, so that a second program on the
    // same directory fails with a sharing violation instead of corrupting the store.
    bool open(const std::string& path, Mode mode);
    bool close();  // flushes to disk first
    bool isOpen() const { return fd_ >= 0; }

    bool size(std::uint64_t& out);
    // Reads up to length bytes at offset; got receives how many (fewer only at the end).
    bool readAt(std::uint64_t offset, void* buffer, std::size_t length, std::size_t& got);
    bool writeAt(std::uint64_t offset, const void* buffer, std::size_t length);
    bool truncate(std::uint64_t length);
    bool sync();

    int lastError() const { return error_; }
    const std::string& path() const { return path_; }

private:
    bool fail();

    int fd_ = -1;
    int error_ = 0;
    std::string path_;
};

// Flushes a directory entry change (a rename) to disk; failures are ignored.
void syncDirectory(const std::string& dir);

}  // namespace tavo::pool
