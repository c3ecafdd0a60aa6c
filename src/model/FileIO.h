#pragma once
// Whole-file reads and safe writes for the saved files.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tavo {

// Largest status or scheme file read: a scheme holding every winner of a pool of millions
// stays far below it, and a larger file is refused before anything is allocated for it.
inline constexpr std::size_t kMaxSavedFileSize = std::size_t{256} << 20;

// A whole file in one buffer that is filled straight from the file, never cleared first.
class FileBytes {
public:
    std::span<const std::uint8_t> span() const { return {data_.get(), size_}; }
    operator std::span<const std::uint8_t>() const { return span(); }
    std::size_t size() const { return size_; }

private:
    friend struct FileRead ReadWholeFile(const std::string& path, std::size_t limit);
    void reserve(std::size_t capacity);

    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

enum class ReadResult { Ok, CannotOpen, TooLarge, ReadFailed };

// What ReadWholeFile found; tests like an optional: true and *read when the bytes are there.
struct FileRead {
    ReadResult result = ReadResult::CannotOpen;
    FileBytes bytes;

    explicit operator bool() const { return result == ReadResult::Ok; }
    const FileBytes& operator*() const { return bytes; }
    const FileBytes* operator->() const { return &bytes; }
};

// The file's bytes; TooLarge (nothing allocated) when it holds more than limit bytes.
FileRead ReadWholeFile(const std::string& path, std::size_t limit = kMaxSavedFileSize);

// Writes every byte to fd, retrying short writes; false with errno set when it cannot.
bool WriteAllBytes(int fd, std::span<const std::uint8_t> bytes);

enum class WriteResult { Ok, CannotCreate, WriteFailed };

// Writes a temporary file in the same directory, flushes it to disk and renames it over
// `path`. On any failure the old file is left as it was and the temporary file removed, and
// *error (when given) holds the errno of the step that failed.
WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                int* error = nullptr);

// Removes the temporary files that a save interrupted by a crash left in `directory`.
void RemoveStaleTemporaries(const std::string& directory);

// "Write Error!" with the file and the cause, for the operator.
std::string WriteErrorText(const std::string& path, int error);

// Renames an unreadable file to path + ".bad", replacing an older one.
bool MoveAside(const std::string& path);

}  // namespace tavo
