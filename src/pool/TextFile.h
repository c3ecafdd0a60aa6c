#pragma once
#include <string>

namespace tavo {

// Creates or replaces the file at path with exactly these bytes: written to a temporary
// file beside it, flushed to disk and renamed over it, so a crash leaves either the old or
// the new file. On failure shows "Cannot write the file ..." with the system's reason,
// leaves any old file as it was and returns false.
bool SaveTextFile(const std::string& path, const std::string& text);

}  // namespace tavo
