#pragma once
// Whole-file reads and safe writes for the saved files.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavo {

// A whole file in one buffer that is filled straight from the file, never cleared first.
class FileBytes {
public:
    std::span<const std::uint8_t> span() const { return {data_.get(), size_}; }
    operator std::span<const std::uint8_t>() const { return span(); }
    std::size_t size() const { return size_; }

private:
    friend std::optional<FileBytes> ReadWholeFile(const std::string& path);
    void reserve(std::size_t capacity);

    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<FileBytes> ReadWholeFile(const std::string& path);

enum class WriteResult { Ok, CannotCreate, WriteFailed };

// Writes a temporary file in the same directory, flushes it to disk and renames it over
// `path`. On any failure the old file is left as it was and the temporary file removed.
WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Renames an unreadable file to path + ".bad", replacing an older one.
bool MoveAside(const std::string& path);

}  // namespace tavo
