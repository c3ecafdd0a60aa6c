#pragma once
// Whole-file reads and safe writes for the saved files.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavo {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

enum class WriteResult { Ok, CannotCreate, WriteFailed };

// Writes a temporary file in the same directory, flushes it to disk and renames it over
// `path`. On any failure the old file is left as it was and the temporary file removed.
WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Renames an unreadable file to path + ".bad", replacing an older one.
bool MoveAside(const std::string& path);

}  // namespace tavo
